#pragma once

#include "platform/schedule/ScheduleDocument.h"
#include "platform/schedule/ScheduleFieldCatalogue.h"
#include "platform/automation/Variant.h"

#include <QLocale>

#include <optional>

// Reads one task of a schedule: what Microsoft Project's Task object gives
// for a task field, by the field's PjField constant.
class ScheduleTask {
public:
    ScheduleTask(const ScheduleDocument &document, int position);

    // The field's text as Microsoft Project displays it.  A constant that
    // names no task field raises AutomationError.
    QString GetField(int fieldId) const;
    // The same in the numbers' and dates' forms of locale.
    QString GetField(int fieldId, const QLocale &locale) const;
    // The fixed form of the display texts, the same on every machine: a full
    // stop for decimals, a comma between thousands, English day names and
    // the United States' short date with a four-digit year ("Mon 3/4/2024").
    static const QLocale &fixedTextLocale();
    // The field's value, in the units and types of the automation interface:
    // dates as dates ("NA" when unset), durations and work in minutes,
    // currency as currency, flags as Booleans.  A text the file holds that is
    // no value of the field's kind (a number "1e2", a date "6.5.2031" or one
    // before the year 100) is a number that is not finite, for which
    // GetField gives that text.
    Variant property(int fieldId) const;

    int position() const { return m_position; }

private:
    struct Raw;
    Raw raw(int fieldId, const ScheduleFieldCatalogue::Field &field, int *unit) const;

    const ScheduleDocument &m_document;
    const ScheduleTaskRecord &m_record;
    int m_position;
};

// Conversions of the file's texts, shared with the tests.
namespace ScheduleUnits {
// PT8H0M0S, -PT1H30M0S, P1DT2H...: minutes; nullopt when it is no duration.
std::optional<double> isoDurationMinutes(const QString &text);
// 2018-10-18T08:00:00: the day serial; nullopt when it is no date.
std::optional<double> dateSerial(const QString &text);
} // namespace ScheduleUnits
