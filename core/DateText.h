#pragma once

#include "base/TextFormat.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// Dates held as text: the one reader of a date a planner typed or a sheet
// holds, with the reason where a text is none.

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
    EndOfDay,    // the ISO form's end of the day, "T24:00:00", which is the next day's start too
    BuddhistEra, // a year that may be of the Buddhist era ("6 พ.ค. 2574", "06/05/2574" under Thai), or such an era's two-digit year
    Weekday,     // a weekday's name that is not the day's ("Mon, 6 May 2031": 6 May 2031 is a Tuesday)
    TwoMonths,   // two months' names, or a word that may be a month or a weekday with nothing to tell which
    LanguagesApart, // languages that write every word of it make different days ("15 listopad 2031": November in Czech, October in Croatian)
    WordsOfLanguagesApart, // no one language writes every word of it ("Sun, Mar 29, 2032": "Sun" is no Spanish word)
    YearDigits,  // a year of one, three, five or more digits ("6 May 120")
    Era,         // two eras ("6 May 2574 BE ค.ศ.")
    OtherEra,    // the era of a calendar that is not read ("٢٠ رمضان ١٤٥٢ هـ", "AP 1409 Dey 24")
};

struct DateTextReading {
    std::optional<double> day; // the whole day (day serial)
    DateTextFault fault = DateTextFault::None;
    QString word;                // UnknownWord, Time, Separator, Weekday, Era: the part at fault, as the text writes it;
                                 // TwoMonths: the months' names, joined by '" and "'; WordsOfLanguagesApart: the
                                 // words, joined by '", "'; LanguagesApart: each day with its languages;
                                 // YearDigits: the year's count of digits
    QDate date;                  // Weekday: the day the rest of the text names
    QString calendar;            // OtherEra: the calendar's name in English ("Islamic")
    NumberTextReading number;    // DayNumber: why it is no number
};

// A date text as a task sheet or a schedule's text field holds it, read
// with one meaning on every machine: the ISO form as it writes a date
// (DaySerial::readIsoText), a weekday's name that agrees before it or not;
// a date with full stops, solidi or hyphens between its numbers: with full
// stops day, month, year ("6.5.2031" is 6 May), a year of four digits first
// or last wherever it stands, else in the locale's order; numbers with only
// blanks between them only with the year of four digits first ("2031 5
// 6"); no other sign between them; a year of four digits or two, never one,
// three or five; a year, month and day with their CJK markers ("2031年5月6日",
// "2031년 5월 6일") anywhere; an optional time; a day number read as
// readNumberText reads any number ("45678,5"): a text that reader reads is
// never a date of numbers without full stops, solidi or hyphens
// ("1,23,456", "1 23 456"), and a comma between two numbers makes no date
// ("1,2,3").
// A text with words reads in one language at a time: one language and
// script (its month's and weekday's names from Qt's data and ICU's, the
// words between its date's fields) writes every word of it and makes the
// day, whose weekday, where one is named, is the day's; where several
// languages write every word, they make the same day, or the text is
// refused naming them (readByLanguages).  The locale's own dates as it
// writes them, with words glued to their numbers, read at home
// (LocaleDate::datePatternsToRead: "2031(e)ko maiatzaren 6(a)").
// A date in Persian digits whose year is below 1600 is a date of the solar
// calendar ("۱۴۱۰/۲/۱۶" is 6 May 2031); such a year in Arabic-Indic digits, a
// two-digit year in either, or, under a locale of Iran or Afghanistan, in
// other digits but the ISO form ("1410/02/16"), is refused.  A year after
// its era is the Gregorian year: the Buddhist era's ("พ.ศ.", "ພ.ສ.", "BE")
// 543 on, the Republic of China's ("民國") 1911 before; one that may be a
// Buddhist year unwritten is refused.  Blanks of every kind, hyphens of
// every kind and full-width forms are the plain ones.  The day, or why the
// text is none.
DateTextReading ReadDateText(const QString &text);
// The reason in a few words, in English as the program's own notes are.
QString dateTextFaultText(const DateTextReading &reading);

// Reads a date and time as ReadDateText reads a date (without day numbers),
// 2- or 4-digit years, an optional time with AM/PM.  This stands in for the
// system's automation date parsing.
std::optional<QDateTime> ParseDateTimeText(const QString &text);
