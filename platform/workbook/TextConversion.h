#pragma once

#include <QLocale>
#include <QString>

// What the spreadsheet program makes of a text typed or assigned into a cell
// that is not formatted as text: a number ("1,234.5", "-7", "(7)", "1E3"), a
// percentage ("12.5%"), a date ("3/15/2024", "2024-03-15", "15-Mar-2024",
// "March 15, 2024", "Mar-24"), a time ("10:30", "10:30:15 PM"), a date and
// time, a truth value ("TRUE"), or else the text itself.  A leading apostrophe
// keeps the rest as text.  Numbers and day/month order follow the locale.
// A converted value brings the number format the program would give the cell
// (empty: leave the cell's format alone).  A text beginning with "=" stays
// text: nothing assigned ever becomes a formula.
struct ConvertedText {
    enum class Kind { Text, Number, Boolean };
    Kind kind = Kind::Text;
    double number = 0; // the number, or the day serial of a date (1900 system)
    bool truth = false;
    QString text;       // the text to store when kind is Text
    QString formatCode; // the format that goes with a number of this form
    bool isDate = false;
    bool isPercent = false;
};

namespace TextConversion {

ConvertedText convert(const QString &text, const QLocale &locale);
// Day serial of a date in the 1900 date system (the day that never was,
// 29 February 1900, is serial 60: earlier days count one more).
double serialOfDate(int year, int month, int day);

} // namespace TextConversion
