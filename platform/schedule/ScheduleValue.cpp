/*
 * Converts between plain doubles and the tagged value, holding currency as whole ten-thousandths
 * so that amounts compare exactly.
 */
#include "platform/schedule/ScheduleValue.h"

#include <cmath>

ScheduleValue ScheduleValue::fromCurrencyUnits(double units)
{
    ScheduleValue v;
    v.kind = Currency;
    // llround rounds to the nearest ten-thousandth: 12.34567 units are stored as 123457.
    v.integer = static_cast<std::int64_t>(std::llround(units * 10000.0));
    return v;
}

double ScheduleValue::toDouble() const
{
    switch (kind) {
    case Integer:
    case Short:
        return static_cast<double>(integer);
    case Currency:
        return static_cast<double>(integer) / 10000.0;
    case Boolean:
        return integer ? -1.0 : 0.0;
    case Double:
    case Date:
        return number;
    default:
        return 0.0;
    }
}
