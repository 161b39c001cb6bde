#pragma once

#include <QString>

// The displayed text of a cell value through its number format, as the
// spreadsheet program shows it in a column wide enough for it (a column's
// width never turns the text into "###").  Handles the formats templates and
// task sheets use: General; digits, decimals and thousands separators ("0",
// "#,##0.00"); percentages; scientific ("0.00E+00"); literal text, escaped
// characters, colours and locale tags; up to four sections
// (positive;negative;zero;text); dates and times (d dd ddd dddd m mm mmm mmmm
// yy yyyy h hh m mm s ss AM/PM, [h] elapsed hours, fractions of seconds).
// Digits and separators are shown in the English (United States) style, as the
// workbook files store the formats.
namespace NumberFormat {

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
// The same text worked out from the format's text on every call, without the
// shortcuts formatNumber takes for whole numbers and the formats it has read
// before: what those shortcuts are checked against.
QString formatNumberReference(double value, const QString &code, bool serialBase1904 = false);
// Text values: the text section of the format, if any ("@" stands for the text).
QString formatText(const QString &text, const QString &code);

// General: up to eleven characters, in exponent form beyond that.
QString generalText(double value);

} // namespace NumberFormat
