/*
 * Makes the busy error, whose message spells out its numeric code.
 */
#include "platform/schedule/ScheduleError.h"

ScheduleError ScheduleError::busy()
{
    return ScheduleError(Busy, QStringLiteral("OLE error 800AC472"));
}
