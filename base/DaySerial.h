#pragma once

#include <QDate>
#include <QDateTime>

// Dates as day numbers: whole days since 30 December 1899, the form the data
// file and workbooks use.  The fraction of a day is the time.
namespace DaySerial {

inline QDate epoch() { return QDate(1899, 12, 30); }

inline int fromDate(const QDate &date) { return static_cast<int>(epoch().daysTo(date)); }
inline QDate toDate(long long days) { return epoch().addDays(days); }

double fromDateTime(const QDateTime &when);
// The date and time of a serial; an out-of-range serial gives an invalid value.
QDateTime toDateTime(double serial);

} // namespace DaySerial
