#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <vector>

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
// such a text back: the long date QLocale writes, then the full, long,
// medium and short dates of the locale's data (the CLDR's, as the system's
// ICU holds it, in the Gregorian calendar: "EEEE, d 'de' MMMM 'de' y",
// "d 'de' MMMM 'de' y", "d MMM y", "d/M/yy" in Spain), each with the
// weekday's and the month's names in full and abbreviated in every
// combination; then the short date with the year in full.  Every year
// field is "yyyy" (Qt reads no "y" alone), an era its name; a form with a
// field QLocale does not read is left out.  Blanks of every kind are spaces
// (the data writes a narrow no-break space in places, a user a space): read
// a text with withPlainBlanks.  No pattern twice.
QStringList datePatternsToRead(const QLocale &locale = QLocale());

// The names of the months and weekdays as the locale data of the system's
// ICU writes them (the CLDR's, where Qt's own data may name them otherwise:
// Danish "tirs." beside Qt's "tir."), in the Gregorian calendar: each in
// full and abbreviated, as a date writes it and standing alone.  months[0]
// is January; weekdays[0] Monday, as Qt numbers them from 1.
struct DateNames {
    QStringList months[12];
    QStringList weekdays[7];
    QString locale;           // ICU's name of the locale ("sr_Latn")
    QStringList linkingWords; // dateNamesOfAllLocaleData: the words its date patterns hold between their fields
};
DateNames dateNamesOfLocaleData(const QLocale &locale);
// The same for the locale ICU names so ("de", "sr_Latn"), with its name and
// the words its date patterns hold between their fields.
DateNames dateNamesAndWordsOfLocaleData(const QString &name);

// The same for every locale the system's ICU holds data for, and the
// words its date patterns hold between their fields ("den" of Danish
// "EEEE 'den' d. MMMM y"), each once, and each locale's own.
struct AllDateNames {
    std::vector<DateNames> locales;
    QStringList linkingWords;
};
AllDateNames dateNamesOfAllLocaleData();

// The texts a date pattern (Qt's or ICU's) writes between its fields,
// quoted or not ("de" of "d 'de' MMMM", "د" of Pashto's "dddd د yyyy"), each
// with its blanks as spaces.
QStringList literalsOfPattern(const QString &pattern);

// The text with its blanks of every kind (no-break, narrow no-break, thin,
// figure, ideographic spaces ...) as spaces.
QString withPlainBlanks(QString text);

} // namespace LocaleDate
