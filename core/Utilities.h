#pragma once

#include "base/TextFormat.h"

#include <QDateTime>
#include <QString>

#include <optional>

// Index checks.  A bad index is a fault of the program: the user is told in
// the system's standard error box, and the caller skips the access.
// True when index lies outside low..high (after telling the user).
bool CheckIndexRange(int index, int low, int high, const QString &name);
// True when value < low or value > high; no message.
inline bool OutOfRange(int value, int low, int high) { return value < low || value > high; }

// Reporting file checks: when the question itself cannot be answered they
// show a warning ("U001", "U004", "U005", "U006") and answer false.
// label names the kind of path in the user's words ("Data File").
bool CheckDirExists(const QString &label, const QString &path);
bool CheckFileExists(const QString &label, const QString &fileName, bool driveTest = false);
bool DeleteFileChecked(const QString &label, const QString &fileName);
bool FileIsReadOnly(const QString &label, const QString &fileName);

// Logging file checks: on an error they append their lines to the operation
// log and throw TvoError, so that the operation's handler shows the log.
bool ForceDirCreate(const QString &label, const QString &path);
bool FileExistsLogged(const QString &label, const QString &fileName, bool driveTest = false);
// True when the file cannot be opened for reading and writing, or another
// holder keeps it locked (a workbook open in the workbook server).
bool FileInUse(const QString &label, const QString &fileName);
// The lock file that an office program leaves beside a file it has open, as
// a path: LibreOffice's ".~lock.NAME#" or the spreadsheet program's "~$NAME"
// in the file's folder.  Empty when neither is there as a regular file.
// Such a program holds no lock on the file itself, so only this tells.
QString OfficeLockFileBeside(const QString &fileName);

// Numbers and dates in free text (cells, task fields).  None of these throws.
double ParseLooseFloat(const QString &text);
bool IsLooseNumberText(const QString &text);
int StrToIntOrZero(const QString &text);
bool IsDateText(const QString &text);
// The whole day (day serial) of a text IsDateText accepts: a date as typed,
// or a day number; none for any other text.
std::optional<double> DateTextWholeDay(const QString &text);

// Why a text is no date in ReadDateText's readings.
enum class DateTextFault {
    None,
    Empty,
    TooShort,    // two characters or fewer
    Form,        // no day, month and year, nor a date and time
    UnknownWord, // a word that is no month's name nor a weekday's ("15 Mya 2031")
    NoSuchDay,   // "31.2.2031"
    OutOfRange,  // before the year 100 or after 9999
    DayNumber,   // a number text that is no number ("8399,")
    OtherCalendar, // a year before 1600 that may be a solar or lunar one ("١٤١٠/٢/١٦")
    Time,        // the ISO form's date with no time of that form after its T ("2024-03-05T8:00:00")
    Separator,   // a sign between numbers that joins no date's ("2031:05:06")
    BlanksOnly,  // numbers with only blanks between them, the year not first ("6 5 2031")
    DayNumberOutOfRange, // a number read as a day number, before the year 100 or after 9999
    MonthOfLanguagesApart, // a name of two months in two languages, neither the locale's ("15 listopad 2031" in Germany)
    EndOfDay,    // the ISO form's end of the day, "T24:00:00", which is the next day's start too
    BuddhistEra, // a year that may be of the Buddhist era ("6 พ.ค. 2574", "06/05/2574" under Thai), or such an era's two-digit year
    Weekday,     // a weekday's name that is not the day's ("Mon, 6 May 2031": 6 May 2031 is a Tuesday)
    TwoMonths,   // two months' names, or a word that may be a month or a weekday with nothing to tell which
};

struct DateTextReading {
    std::optional<double> day; // the whole day (day serial)
    DateTextFault fault = DateTextFault::None;
    QString word;                // UnknownWord, Time, Separator, Weekday: the part at fault, as the text writes it;
                                 // TwoMonths: the months' names, quoted and joined by commas
    QDate date;                  // Weekday: the day the rest of the text names
    NumberTextReading number;    // DayNumber: why it is no number
};

// A date text as a task sheet or a schedule's text field holds it, read
// with one meaning on every machine: the ISO form as it writes a date
// (DaySerial::readIsoText); a date with full stops, solidi or hyphens
// between its numbers: with full stops day, month, year ("6.5.2031" is 6
// May), a year of four digits first or last wherever it stands, else in the
// locale's order; numbers with only blanks between them only with the year
// of four digits first ("2031 5 6"); no other sign between them; a
// month's name in any letter case, the locale's (every form it writes), then
// English, then one that names the same month in every language that has it
// ("15. června 2041" anywhere); a year, month and day with their CJK
// markers ("2031年5月6日", "2031년 5월 6일") anywhere; the locale's own dates
// as it writes them (LocaleDate::datePatternsToRead: "6 במאי 2031" under
// Hebrew, "mar, 6 de may de 2031" under Spanish); an optional time; a day number read as readNumberText reads any
// number ("45678,5"): a text that reader reads is never a date of numbers
// without full stops, solidi or hyphens ("1,23,456", "1 23 456"), and a comma
// between two numbers makes no date ("1,2,3").  A date in Persian digits
// whose year is below 1600 is a date of the solar calendar ("۱۴۱۰/۲/۱۶" is
// 6 May 2031); such a year in Arabic-Indic digits, a two-digit year in
// either, or, under a locale of Iran or Afghanistan, in other digits but the
// ISO form ("1410/02/16"), is refused.  Every word agrees with the day: a
// weekday's name (any language's, Qt's or ICU's) must be that day's, a word
// that may be a month or a weekday ("mar") is what the whole text makes it,
// two months' names make no date.  A Buddhist year after "พ.ศ." is the
// Gregorian year 543 on; one that may be such a year unwritten is refused.
// Blanks of every kind, hyphens of every kind and full-width forms are the
// plain ones.  The day, or why the text is none.
DateTextReading ReadDateText(const QString &text);
// The reason in a few words, in English as the program's own notes are.
QString dateTextFaultText(const DateTextReading &reading);
QString StripWeekday(const QString &text);

// Reads a date and time as ReadDateText reads a date (without day numbers),
// 2- or 4-digit years, an optional time with AM/PM.  This stands in for the
// system's automation date parsing.
std::optional<QDateTime> ParseDateTimeText(const QString &text);
