#pragma once

#include <QString>

#include <cstdint>

// A value as the schedule server hands it to its callers: the kinds that
// Microsoft Project's automation puts into a Variant.  Dates are day serials
// (days since 1899-12-30, the time of day as the fraction); currency amounts
// are kept in ten-thousandths of the unit, as automation currency is.
struct ScheduleValue {
    enum Kind { Empty, Null, Integer, Short, Double, Currency, Date, Boolean, String };

    Kind kind = Empty;
    std::int64_t integer = 0; // Integer, Short, Currency (ten-thousandths), Boolean (0/1)
    double number = 0.0;      // Double, Date
    QString text;             // String

    static ScheduleValue empty() { return {}; }
    static ScheduleValue null() { ScheduleValue v; v.kind = Null; return v; }
    static ScheduleValue fromInt(std::int64_t i) { ScheduleValue v; v.kind = Integer; v.integer = i; return v; }
    static ScheduleValue fromShort(int i) { ScheduleValue v; v.kind = Short; v.integer = i; return v; }
    static ScheduleValue fromDouble(double d) { ScheduleValue v; v.kind = Double; v.number = d; return v; }
    static ScheduleValue fromCurrencyUnits(double units);
    static ScheduleValue fromDate(double serial) { ScheduleValue v; v.kind = Date; v.number = serial; return v; }
    static ScheduleValue fromBool(bool b) { ScheduleValue v; v.kind = Boolean; v.integer = b ? 1 : 0; return v; }
    static ScheduleValue fromString(QString s) { ScheduleValue v; v.kind = String; v.text = std::move(s); return v; }

    bool isEmpty() const { return kind == Empty; }
    // The value as a number (currency in units, Boolean 0/-1 as automation
    // converts it); 0 for text and empty.
    double toDouble() const;
    bool operator==(const ScheduleValue &other) const = default;
};
