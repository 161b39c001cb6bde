#pragma once

#include <QLocale>
#include <QString>

// The displayed text of a cell value through its number format, as the
// spreadsheet program shows it in a column wide enough for it (a column's
// width never turns the text into "###").  Handles the formats templates and
// task sheets use: General; digits, decimals and thousands separators ("0",
// "#,##0.00"); percentages; scientific ("0.00E+00"); literal text, escaped
// characters, colours and locale tags; up to four sections
// (positive;negative;zero;text); dates and times (d dd ddd dddd m mm mmm mmmm
// yy yyyy h hh m mm s ss AM/PM, [h] elapsed hours, fractions of seconds).
// Without DisplaySigns, digits and separators are shown in the English
// (United States) style, as the workbook files store the formats: the form
// of every text the server writes into a file (a chart's cached labels) or
// measures for a column's width.  With them, as the spreadsheet program shows
// a cell under the user's regional settings (Range.Text, a copy).
namespace NumberFormat {

// The signs of the user's regional settings a cell's text takes, looked up
// once (a locale answers each question slowly): the decimal mark, thousands
// separator, minus sign and digits of numbers, and the short date, with a
// four-digit year, of the built-in short-date format (id 14, "m/d/yyyy",
// and id 22 with the short time).  A date format of the workbook's own
// ("dd-mmm-yyyy") shows as written, in the English month names the
// program's own dates take too, so that a window shows one form.
struct DisplaySigns {
    explicit DisplaySigns(const QLocale &locale = QLocale());

    QLocale locale;
    QString point;
    QString group;
    QString minus;
    char16_t zero = u'0';
    bool plainNumbers = true; // point ".", group ",", minus "-", digits 0 to 9
    QString shortDatePattern; // QLocale's form
    QString shortTimePattern;
};

// The code of a built-in format id (0..49); empty for ids with no built-in code.
QString builtInCode(int id);
// The built-in id whose code is code, or -1.
int builtInId(const QString &code);

bool isDateFormat(const QString &code);
bool isTextFormat(const QString &code);
bool isPercentFormat(const QString &code);

// serialBase1904: the workbook counts days from 1904 (a date serial is then
// 1462 days less).
QString formatNumber(double value, const QString &code, bool serialBase1904 = false);
// The same as the user sees it under the regional settings of signs.
QString formatNumber(double value, const QString &code, bool serialBase1904, const DisplaySigns &signs);
// The same text worked out from the format's text on every call, without the
// shortcuts formatNumber takes for whole numbers and the formats it has read
// before: what those shortcuts are checked against.
QString formatNumberReference(double value, const QString &code, bool serialBase1904 = false);
// Text values: the text section of the format, if any ("@" stands for the text).
QString formatText(const QString &text, const QString &code);

// General: up to eleven characters, in exponent form beyond that.
QString generalText(double value);

} // namespace NumberFormat
