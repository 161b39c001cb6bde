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

// A text read as the ISO form, only as that form writes a date: a year of
// four digits, a month and a day of two, joined by hyphens ("2031-05-06"),
// then nothing, or "T" and a time of two-digit hours and minutes, with
// seconds and a fraction of them or without, and a zone ("Z", "+02:00")
// or none ("2031-05-06T08:00:00").  The time is taken as it stands, a zone
// moves nothing: dates are local.  Digits 0 to 9 only.
struct IsoReading {
    enum class Status {
        NotIso,    // no year-month-day of the ISO form, or other text after it than "T"
        Read,
        NoSuchDay, // the form, but no day of the calendar ("2031-02-29")
        NoTime,    // the date, then "T" and no time of the form ("T8:00:00")
    };
    Status status = Status::NotIso;
    QDate date;
    QTime time;       // midnight without one
    QString timeText; // NoTime: the text from its "T"
};
IsoReading readIsoText(QStringView text);

} // namespace DaySerial
