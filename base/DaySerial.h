#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// Dates as day numbers: whole days since 30 December 1899, the form the data
// file and workbooks use.  The fraction of a day is the time.
namespace DaySerial {

inline QDate epoch() { return QDate(1899, 12, 30); }

inline int fromDate(const QDate &date) { return static_cast<int>(epoch().daysTo(date)); }
inline QDate toDate(long long days) { return epoch().addDays(days); }

double fromDateTime(const QDateTime &when);
// The date and time of a serial; an out-of-range serial gives an invalid value.
QDateTime toDateTime(double serial);

// A date written with a pattern such as "dd-MMM-yyyy" in fixed English month
// names ("02-Sep-2024"), whatever the user's locale: these texts go into
// messages and into workbooks that turn them back into dates, and a
// locale's own abbreviations ("Sept", "Okt.", "févr.") would not read back.
QString fixedDateText(const QDate &date, const QString &pattern);
QString fixedDateText(const QDate &date);

// A serial in one fixed form whatever the locale, "2031-03-10", or
// "2031-03-10T08:30:00" when it holds a time of day: how a date read from a
// schedule or a date cell travels as text to the run, which reads it back
// (a locale's short form may hold a two-digit year or other digits).  The
// empty text for a serial outside 1 January 100 to 31 December 9999.
QString isoText(double serial);

} // namespace DaySerial
