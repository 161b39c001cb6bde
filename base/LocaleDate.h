#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

// Dates as a window shows them to the user: the user's short date with the
// year in four digits ("28.07.2026" in Germany, "7/28/2026" in the United
// States, "28/07/2026" in France), in the locale's digits.  A short date
// with a two-digit year reads as another century; the windows never show
// one.  For display only: a text made here is never read back as a date
// (the run's texts take DaySerial's fixed forms).
namespace LocaleDate {

// The locale's short date pattern (QLocale's form) with every year field,
// "yy" or "y", written as "yyyy": "dd.MM.yy" becomes "dd.MM.yyyy".  Quoted
// literals are left as they are.
QString shortDatePattern(const QLocale &locale = QLocale());

// The date in that pattern; the empty text for an invalid date.
QString shortDateText(const QDate &date, const QLocale &locale = QLocale());

// The short date and the locale's short time ("28.07.2026 08:30"); the date
// alone when the time is midnight.
QString shortDateTimeText(const QDateTime &when, const QLocale &locale = QLocale());

// The patterns (QLocale's form) of the dates the locale writes, for reading
// such a text back: its long date with and without the weekday, each with
// the month's name in full and abbreviated (the medium date), then its
// short date; every year field "yyyy" (Qt reads no "y" alone).  Without the
// weekday is the long date less that field and the blanks and commas that
// join it to the rest ("yyyy年M月d日dddd" gives "yyyy年M月d日"), and, where
// the weekday comes first, also less the whole literal after it
// ("dddd 'den' d. MMMM yyyy" gives "d. MMMM yyyy").  No pattern twice.
QStringList datePatternsToRead(const QLocale &locale = QLocale());

} // namespace LocaleDate
