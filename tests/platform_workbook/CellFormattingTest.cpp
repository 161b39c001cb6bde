/*
 * Checks how cell values turn into displayed text and how typed text turns back into values.
 * Tables pair a number and a format with the expected text, first in the stored English form and
 * then with the signs of a locale. A long comparison then runs formatNumber against
 * formatNumberReference over thousands of values, since the first reuses formats it has read. The
 * last tables go the other way, from text to a kind, a number and a cell format. Dates are day
 * serials throughout; 45366 is 15 March 2024.
 */
#include "platform/workbook/NumberFormat.h"
#include "platform/workbook/TextConversion.h"

#include "tests/platform_workbook/QtPrinting.h"

#include <QDate>
#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

namespace {

// One number shown without any locale, hence with English signs and month names.
struct DisplayCase {
    // For dates the whole part counts days from 1 January 1900 as 1, and the fraction is the time
    // of day: 45366.75 is 18:00 on 15 March 2024. Serial 60 is 29 February 1900, a day the
    // calendar never had but the spreadsheet numbering counts.
    double value;
    // Semicolons separate the sections for positive, negative and zero numbers and for text. A
    // negative section of its own replaces the minus sign, so -1234.5 shows as (1,234.50).
    const char *format;
    // Blanks count. An underscore leaves a space for the character after it, so 3.5 ends in one
    // blank, and a whole number under "# ?/?" keeps four blanks where the fraction would stand.
    const char *expected;
};

const DisplayCase kDisplayCases[] = {
    {1234.5, "General", "1234.5"},
    {0.1 + 0.2, "General", "0.3"},
    {-7, "General", "-7"},
    {123456789012.0, "General", "1.23457E+11"},
    {0.12345678901234, "General", "0.123456789"},
    {1234.567, "0", "1235"},
    {1234.567, "0.00", "1234.57"},
    {1234567.891, "#,##0", "1,234,568"},
    {1234567.891, "#,##0.00", "1,234,567.89"},
    {-1234.5, "#,##0.00", "-1,234.50"},
    {-1234.5, "#,##0.00;(#,##0.00)", "(1,234.50)"},
    {-1234.5, "#,##0 ;[Red](#,##0)", "(1,235)"},
    {0, "0.00;-0.00;\"zero\"", "zero"},
    {0.256, "0%", "26%"},
    {0.256, "0.00%", "25.60%"},
    {12345, "0.00E+00", "1.23E+04"},
    {5, "\"Day \"0", "Day 5"},
    {5, "0\" days\"", "5 days"},
    {3.5, "#,##0.0_);(#,##0.0)", "3.5 "},
    {1500, "[$$-409]#,##0", "$1,500"},
    {-0.001, "0.00", "0.00"},
    {45366, "m/d/yyyy", "3/15/2024"},
    {45366, "dd/mm/yyyy", "15/03/2024"},
    {45366, "d-mmm-yy", "15-Mar-24"},
    {45366, "dddd, mmmm d, yyyy", "Friday, March 15, 2024"},
    {45366, "mmm-yy", "Mar-24"},
    {45366.75, "m/d/yyyy h:mm", "3/15/2024 18:00"},
    {45366.75, "h:mm AM/PM", "6:00 PM"},
    {0.5208333333, "hh:mm:ss", "12:30:00"},
    {1.25, "[h]:mm", "30:00"},
    {45366, "[$-409]d-mmm-yyyy;@", "15-Mar-2024"},
    {45366, "yyyy-mm-dd", "2024-03-15"},
    {60, "m/d/yyyy", "2/29/1900"},
    {1, "m/d/yyyy", "1/1/1900"},
    // Fractions: the closest with as many denominator digits as placeholders;
    // a placeholder '?' without its digit shows a space.
    {1.5, "# ?/?", "1 1/2"},
    {2.25, "# ?/?", "2 1/4"},
    {1.5, "# ?\?/?\?", "1  1/2 "},
    {2.25, "# ?\?/?\?", "2  1/4 "},
    {3.14159, "# ?\?/?\?", "3 14/99"},
    {123.456, "# ?\?/?\?", "123 31/68"},
    {0.5, "# ?/?", " 1/2"},
    {-1.5, "# ?/?", "-1 1/2"},
    {2, "# ?/?", "2    "},
    {0.999, "# ?/?", "1    "},
    {0.01, "# ?\?/?\?", "  1/99"},
    {1.5, "?/?", "3/2"},
    {2, "?/?", "2/1"},
    {10.999, "# ?\?\?/?\?\?", "10 998/999"},
    {0.3, "0 ?/8", "0 2/8"},
};

TEST(CellFormattingTest, DisplayedTextFollowsTheNumberFormat)
{
    for (const DisplayCase &c : kDisplayCases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(NumberFormat::formatNumber(c.value, QString::fromUtf8(c.format)), QString::fromUtf8(c.expected)) << c.value;
    }
    // The third argument selects the 1904 date system, in which serial 0 is 1 January 1904.
    EXPECT_EQ(NumberFormat::formatNumber(0, QStringLiteral("m/d/yyyy"), true), QStringLiteral("1/1/1904"));
    EXPECT_EQ(NumberFormat::formatText(QStringLiteral("abc"), QStringLiteral("@")), QStringLiteral("abc"));
    // The fourth section applies to text, and @ marks where the text goes.
    EXPECT_EQ(NumberFormat::formatText(QStringLiteral("abc"), QStringLiteral("0;0;0;\"<\"@\">\"")), QStringLiteral("<abc>"));
    EXPECT_TRUE(NumberFormat::isDateFormat(QStringLiteral("[$-409]d-mmm-yy;@")));
    // The d and y stand inside quotes, so they are literal text and not date letters.
    EXPECT_FALSE(NumberFormat::isDateFormat(QStringLiteral("#,##0.00\" days\"")));
    // The d of a colour tag must not count as a day either.
    EXPECT_FALSE(NumberFormat::isDateFormat(QStringLiteral("[Red]0.00")));
}

// As the user sees a cell (Range.Text, a copy): the regional settings' signs
// and digits and the built-in short date with a four-digit year; without
// them the stored English form, whatever the locale.
TEST(CellFormattingTest, DisplayedTextTakesTheRegionalSettingsWhenAsked)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale french(QLocale::French, QLocale::France);
    const QLocale arabic(QLocale::Arabic, QLocale::Egypt);
    const QLocale american(QLocale::English, QLocale::UnitedStates);
    // The same day as serial 45366, from which the Arabic short date is built.
    const QDate march15(2024, 3, 15);
    // Some expectations are computed with QLocale, so they follow the locale data of the Qt in
    // use, while the German and American ones are spelled out. Only the built-in short date
    // m/d/yyyy is rearranged: in German it reads 15.03.2024, whereas yyyy-mm-dd stays as it is.
    // Fractions take the locale's digits but keep the slash.
    const struct {
        QLocale locale;
        double value;
        const char *format;
        QString expected;
    } cases[] = {
        {german, 61200, "#,##0.00", QStringLiteral("61.200,00")},
        {german, 0.5, "0.00", QStringLiteral("0,50")},
        {german, 393.75, "General", QStringLiteral("393,75")},
        {german, -1234.5, "#,##0.00;(#,##0.00)", QStringLiteral("(1.234,50)")},
        {german, -1.5, "0.0", QStringLiteral("-1,5")},
        {german, 0.256, "0.00%", QStringLiteral("25,60%")},
        {german, 12345, "0.00E+00", QStringLiteral("1,23E+04")},
        {german, 45366, "m/d/yyyy", QStringLiteral("15.03.2024")},
        {german, 45366.75, "m/d/yyyy h:mm", QStringLiteral("15.03.2024 18:00")},
        // A date format of the workbook's own shows as written.
        {german, 45366, "dddd, d mmmm yyyy", QStringLiteral("Friday, 15 March 2024")},
        {german, 45366, "yyyy-mm-dd", QStringLiteral("2024-03-15")},
        {german, 45366, "dd-mmm-yyyy", QStringLiteral("15-Mar-2024")},
        {arabic, 45366, "dd-mmm-yyyy", QStringLiteral("15-Mar-2024")},
        // The template's dates fix their language: shown as without the tag.
        {arabic, 45366, "[$-409]dd-mmm-yyyy", QStringLiteral("15-Mar-2024")},
        {german, 60, "m/d/yyyy", QStringLiteral("2/29/1900")}, // the day that never was keeps its stored form
        {german, 2.25, "# ?/?", QStringLiteral("2 1/4")},
        {arabic, 1.5, "# ?/?", arabic.toString(1) + u' ' + arabic.toString(1) + u'/' + arabic.toString(2)},
        {french, 61200, "#,##0.00", french.toString(61200.0, 'f', 2)},
        {french, 45366, "m/d/yyyy", QStringLiteral("15/03/2024")},
        {arabic, 61200, "#,##0.00", arabic.toString(61200.0, 'f', 2)},
        {arabic, -0.001, "0.00", arabic.toString(0.0, 'f', 2)}, // rounds to zero: no sign
        {arabic, -7, "0", arabic.toString(-7)},
        {arabic, 45366, "m/d/yyyy", arabic.toString(march15, QStringLiteral("d\u200f/M\u200f/yyyy"))},
        {american, 61200, "#,##0.00", QStringLiteral("61,200.00")},
        {american, 45366, "m/d/yyyy", QStringLiteral("3/15/2024")},
        {american, 45366.75, "h:mm AM/PM", QStringLiteral("6:00 PM")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString() + " " + c.format);
        // Passing these signs is what asks for the regional form.
        const NumberFormat::DisplaySigns signs(c.locale);
        EXPECT_EQ(NumberFormat::formatNumber(c.value, QString::fromUtf8(c.format), false, signs), c.expected) << c.value;
    }
    // The same values without signs must come out in English even though they were just formatted
    // for other locales: a kept format may not carry a locale's signs over.
    EXPECT_EQ(NumberFormat::formatNumber(61200, QStringLiteral("#,##0.00")), QStringLiteral("61,200.00"));
    EXPECT_EQ(NumberFormat::formatNumber(45366, QStringLiteral("m/d/yyyy")), QStringLiteral("3/15/2024"));
}

// formatNumber keeps each format it has read and writes whole numbers straight
// from their digits; it must show exactly what reading the format afresh and
// rounding through the general path shows.  The formats are those the output
// template uses, the built-in ones and a few with sections, scaling and text.
TEST(CellFormattingTest, ShortcutsShowTheSameTextAsTheGeneralPath)
{
    // No expected texts are needed here, as only agreement with the reference counts. Each
    // trailing comma divides by a thousand, so "0.00,,\"M\"" shows 1234567 as 1.23M. The empty
    // format, empty sections and a lone @ take part as well.
    const char *const numberFormats[] = {
        "General", "", "0", "0.00", "#,##0", "#,##0.00", "0%", "0.00%", "0.0", "#,##0.0_);(#,##0.0)",
        "#,##0 ;(#,##0)", "#,##0 ;[Red](#,##0)", "#,##0.00;(#,##0.00)", "#,##0.00;[Red](#,##0.00)",
        "0.00;-0.00;\"zero\"", "\"Day \"0", "0\" days\"", "#,##0.00\" days\"", "[$$-409]#,##0", "#,##0,",
        "0.00,,\"M\"", "00000", "#.##", "0.", "#", "0.00E+00", "##0.0E+0", "@", "General;-General",
        "0;;", "0;\"neg\"", "[Red]0.00", "# ?/?", "#,##0.000;-#,##0.000;\"-\"",
    };
    // Held apart from the number formats because large values are skipped for them. The letters mm
    // mean minutes next to hours or seconds and months elsewhere, so mm:ss and dd/mm/yyyy read
    // them differently.
    const char *const dateFormats[] = {
        "dd-mmm-yyyy", "m/d/yyyy", "d-mmm-yy", "d-mmm", "mmm-yy", "h:mm AM/PM", "h:mm:ss AM/PM", "h:mm",
        "h:mm:ss", "m/d/yyyy h:mm", "mm:ss", "[h]:mm:ss", "mmss.0", "dddd, mmmm d, yyyy", "yyyy-mm-dd",
        "[$-409]d-mmm-yyyy;@", "ddd dd mmmmm yy", "hh:mm:ss.000", "[mm]:ss", "dd/mm/yyyy",
    };
    // Chosen at the edges: both zeros, the days around serial 60, the last day of the year 9999
    // (2958465), and the size near 1e11 where General turns to an exponent. 9007199254740992 is 2
    // to the 53rd, beyond which a double can't hold every whole number. 0.125 and 2.5 are exact
    // ties for rounding, while 1.005 and 2.675 only look like ties, as their binary values are
    // slightly off.
    std::vector<double> values = {0.0, -0.0, 1, -1, 2, 7, 10, 59, 60, 61, 99, 100, 999, 1000, 1001, 12345, -12345,
                                  999999, 1000000, 1234567, 45366, 45366.5, 45366.75, 2958465, 99999999999.0,
                                  1e11, -99999999999.0, 123456789012.0, 9007199254740991.0, 9007199254740992.0,
                                  9007199254740994.0, 1e20, -1e20, 0.5, 1.5, 2.5, -2.5, 0.125, 0.375, 0.005, 0.015,
                                  0.045, 1.005, 2.675, 0.1 + 0.2, 1e-9, 9.99e-10, -1e-12, 0.0001, 0.9999, 0.99999,
                                  0.256, 1234.5, -1234.5, 1234.567, 1234567.891, -0.001, 1.0 / 3, 2.0 / 3, 0.5208333333,
                                  1.25, 100.0 / 7};
    // Pseudo-random values of every magnitude, whole and not, reproducible.
    quint64 state = 0x9e3779b97f4a7c15ULL;
    // An xorshift generator: each call advances the captured state, which must not be zero or it
    // would stay zero. The values depend on the order of the calls, so an extra call shifts
    // everything after it.
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    // Each round adds three values, 9000 in all.
    for (int i = 0; i < 3000; ++i) {
        const double unit = static_cast<double>(next() % 1000000007ULL) / 1000000007.0;
        // Ranges from -10 to 13, so with a unit below 1 the value stays under 1e13.
        const int exponent = static_cast<int>(next() % 24) - 10;
        double value = unit * std::pow(10.0, exponent);
        // Rounding every third value and negating every second one overlap at multiples of six,
        // which gives whole and broken numbers of both signs.
        if (i % 3 == 0)
            value = std::round(value);
        if (i % 2 == 0)
            value = -value;
        values.push_back(value);
        values.push_back(static_cast<double>(next() % 3000000)); // day serials and counts
        // Quarters give times of day such as 06:00 and 18:00.
        values.push_back(static_cast<double>(next() % 3000000) / 4.0);
    }
    int compared = 0;
    for (const bool base1904 : {false, true}) {
        for (const char *format : numberFormats) {
            const QString code = QString::fromUtf8(format);
            for (const double value : values) {
                // Fatal, so that a disagreement stops at the first value instead of repeating for
                // thousands of others.
                ASSERT_EQ(NumberFormat::formatNumber(value, code, base1904), NumberFormat::formatNumberReference(value, code, base1904))
                    << format << " " << value;
                ++compared;
            }
        }
        for (const char *format : dateFormats) {
            const QString code = QString::fromUtf8(format);
            for (const double value : values) {
                // The limit lies just above serial 2958465 and is taken by size, so large negative
                // numbers are skipped too.
                if (std::fabs(value) > 3e6) // beyond the last day the spreadsheet program shows
                    continue;
                ASSERT_EQ(NumberFormat::formatNumber(value, code, base1904), NumberFormat::formatNumberReference(value, code, base1904))
                    << format << " " << value;
                ++compared;
            }
        }
    }
    // Formats taking turns, as the columns of a row do, keep their own texts.
    for (std::size_t i = 0; i < 2000; ++i) {
        // Two number formats follow each date format, so neighbouring calls never ask for the same
        // format and a mix-up between kept formats would show.
        const char *format = i % 3 == 0 ? dateFormats[i % std::size(dateFormats)] : numberFormats[i % std::size(numberFormats)];
        const QString code = QString::fromUtf8(format);
        // Folds values of any size into the range date formats can show: -12345678 becomes 345678.
        const double value = std::fmod(std::fabs(values[i]), 3e6);
        ASSERT_EQ(NumberFormat::formatNumber(value, code), NumberFormat::formatNumberReference(value, code)) << format << " " << value;
    }
    // Guards against the loops comparing next to nothing, say after a change to the lists or the
    // skip. The number formats alone give over 600,000 comparisons.
    EXPECT_GT(compared, 100000);
    // Infinite and undefined numbers show as the error, in every format.
    for (const double odd : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()}) {
        // Infinity and NaN are not among the values compared above, so both functions are checked
        // here against the written error text.
        for (const char *format : {"General", "0.00", "#,##0", "0.00E+00", "dd-mmm-yyyy", "[h]:mm:ss"}) {
            EXPECT_EQ(NumberFormat::formatNumber(odd, QString::fromUtf8(format)), QStringLiteral("#NUM!")) << format;
            EXPECT_EQ(NumberFormat::formatNumberReference(odd, QString::fromUtf8(format)), QStringLiteral("#NUM!")) << format;
        }
    }
    // Fixed texts again, because the comparison above would also pass if both paths were wrong in
    // the same way.
    EXPECT_EQ(NumberFormat::generalText(-42), QStringLiteral("-42"));
    EXPECT_EQ(NumberFormat::formatNumber(1234567, QStringLiteral("#,##0.00")), QStringLiteral("1,234,567.00"));
    EXPECT_EQ(NumberFormat::formatNumber(0, QStringLiteral("#,##0.00")), QStringLiteral("0.00"));
    EXPECT_EQ(NumberFormat::formatNumber(45366, QStringLiteral("dd-mmm-yyyy")), QStringLiteral("15-Mar-2024"));
    // Text values through the kept formats: only a text section changes them.
    const QString text = QStringLiteral("abc");
    // The second round asks for formats already seen in the first and must get the same answers.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(NumberFormat::formatText(text, QStringLiteral("General")), text);
        EXPECT_EQ(NumberFormat::formatText(text, QStringLiteral("#,##0.00")), text);
        // A fourth section that is present but empty hides the text, whereas a format without one
        // lets it through unchanged.
        EXPECT_EQ(NumberFormat::formatText(text, QStringLiteral("0;0;0;")), QString());
        EXPECT_EQ(NumberFormat::formatText(text, QStringLiteral("\"[\"@\"]\"")), QStringLiteral("[abc]"));
        EXPECT_TRUE(NumberFormat::isDateFormat(QStringLiteral("dd-mmm-yyyy")));
        EXPECT_FALSE(NumberFormat::isDateFormat(QStringLiteral("General")));
        EXPECT_FALSE(NumberFormat::isDateFormat(QStringLiteral(" general ")));
        EXPECT_FALSE(NumberFormat::isDateFormat(QString()));
        // The elapsed-time part stands in the second section and doesn't make this a date format;
        // the number in the first section decides.
        EXPECT_FALSE(NumberFormat::isDateFormat(QStringLiteral("0.00;[h]:mm")));
        EXPECT_TRUE(NumberFormat::isTextFormat(QStringLiteral(" @ ")));
    }
}

// One text as typed into a cell, and what the cell should hold afterwards.
struct ConversionCase {
    const char *text;
    ConvertedText::Kind kind;
    // Means something for the Number kind only; the 0 in text and boolean rows is a filler.
    double number;
    const char *format; // the format the cell gets; "" keeps the cell's own
};

// Text becomes a number only if all of it fits a known form. Commas must group by threes, so
// "1,23" stays text, and so do 30 February and the cut-off month "Marc", though "Sept" is
// accepted. A month with a year means its first day: "Mar-24" is 45352, 1 March 2024. Around the
// two-digit limit "15-Mar-49" is in 2049 and "Mar-50" in 1950. Times are fractions of a day: 10:30
// is 10.5 / 24 = 0.4375. Brackets make a number negative, and a leading apostrophe forces text.
const ConversionCase kConversions[] = {
    {"42", ConvertedText::Kind::Number, 42, ""},
    {" -3.25 ", ConvertedText::Kind::Number, -3.25, ""},
    {"(12)", ConvertedText::Kind::Number, -12, ""},
    {"1,234", ConvertedText::Kind::Number, 1234, "#,##0"},
    {"1,234.5", ConvertedText::Kind::Number, 1234.5, "#,##0.00"},
    {"1,23", ConvertedText::Kind::Text, 0, ""},
    {"12%", ConvertedText::Kind::Number, 0.12, "0%"},
    {"12.5%", ConvertedText::Kind::Number, 0.125, "0.00%"},
    {"1E3", ConvertedText::Kind::Number, 1000, "0.00E+00"},
    {"3/15/2024", ConvertedText::Kind::Number, 45366, "m/d/yyyy"},
    {"2024-03-15", ConvertedText::Kind::Number, 45366, "m/d/yyyy"},
    {"15-Mar-2024", ConvertedText::Kind::Number, 45366, "d-mmm-yy"},
    {"March 15, 2024", ConvertedText::Kind::Number, 45366, "d-mmm-yy"},
    {"Mar-24", ConvertedText::Kind::Number, 45352, "mmm-yy"},
    // Two-digit years fall between 1950 and 2049.
    {"3/3/31", ConvertedText::Kind::Number, 47910, "m/d/yyyy"},
    {"15-Mar-49", ConvertedText::Kind::Number, 54497, "d-mmm-yy"},
    {"Mar-50", ConvertedText::Kind::Number, 18323, "mmm-yy"},
    {"march-24", ConvertedText::Kind::Number, 45352, "mmm-yy"},
    {"Sept 15, 2024", ConvertedText::Kind::Number, 45550, "d-mmm-yy"},
    {"15 SEPTEMBER 2024", ConvertedText::Kind::Number, 45550, "d-mmm-yy"},
    {"Task 2024", ConvertedText::Kind::Text, 0, ""},
    {"15 Marc 2024", ConvertedText::Kind::Text, 0, ""},
    {"2/30/2024", ConvertedText::Kind::Text, 0, ""},
    {"10:30", ConvertedText::Kind::Number, 0.4375, "h:mm"},
    {"6:00 PM", ConvertedText::Kind::Number, 0.75, "h:mm AM/PM"},
    {"3/15/2024 18:00", ConvertedText::Kind::Number, 45366.75, "m/d/yyyy h:mm"},
    {"TRUE", ConvertedText::Kind::Boolean, 0, ""},
    {" false ", ConvertedText::Kind::Boolean, 0, ""},
    {"In Progress", ConvertedText::Kind::Text, 0, ""},
    {"'42", ConvertedText::Kind::Text, 0, ""},
    {"=SUM(A1:A3)", ConvertedText::Kind::Text, 0, ""},
    {"Phase 1", ConvertedText::Kind::Text, 0, ""},
    {"N/A", ConvertedText::Kind::Text, 0, ""},
    {"1.2.3", ConvertedText::Kind::Text, 0, ""},
};

TEST(CellFormattingTest, AssignedTextConvertsAsTyped)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (const ConversionCase &c : kConversions) {
        SCOPED_TRACE(c.text);
        const ConvertedText converted = TextConversion::convert(QString::fromUtf8(c.text), english);
        EXPECT_EQ(converted.kind, c.kind);
        // Number and format are compared for numeric rows alone, with a small tolerance because
        // percentages and times are computed.
        if (c.kind == ConvertedText::Kind::Number) {
            EXPECT_NEAR(converted.number, c.number, 1e-9);
            EXPECT_EQ(converted.formatCode, QString::fromUtf8(c.format));
        }
    }
    // The apostrophe only marks the entry as text and is dropped from it.
    EXPECT_EQ(TextConversion::convert(QStringLiteral("'42"), english).text, QStringLiteral("42"));
    const QLocale german(QLocale::German, QLocale::Germany);
    // Under German settings the point groups thousands and the comma starts the decimals, the
    // reverse of the table above.
    EXPECT_NEAR(TextConversion::convert(QStringLiteral("1.234,5"), german).number, 1234.5, 1e-9);
    EXPECT_NEAR(TextConversion::convert(QStringLiteral("15.03.2024"), german).number, 45366, 1e-9);
    // The two-digit year rule holds here as well: this is 3 March 2031, the serial that "3/3/31"
    // gives in English.
    EXPECT_NEAR(TextConversion::convert(QStringLiteral("03.03.31"), german).number, 47910, 1e-9);
}

// A number the program writes in the locale's own form (a negative Task ID)
// is typed in as a number under that locale: its own minus sign (U+2212 in
// Sweden, a direction mark before it in Arabic, Persian and Hebrew settings)
// and its own digits.  Under another locale such a text stays a text.
TEST(CellFormattingTest, TheLocalesOwnMinusAndDigitsTypeANumber)
{
    const struct {
        QLocale locale;
        const char *text;
        double number;
    } cases[] = {
        {QLocale(QLocale::Swedish, QLocale::Sweden), "\u22124", -4},
        {QLocale(QLocale::Swedish, QLocale::Sweden), "\u22121,5", -1.5},
        {QLocale(QLocale::Arabic, QLocale::Egypt), "\u061C-4", -4},
        {QLocale(QLocale::Arabic, QLocale::Egypt), "\u061C-\u0664\u066B\u0665", -4.5},
        {QLocale(QLocale::Persian, QLocale::Iran), "\u200E\u22124", -4},
        {QLocale(QLocale::Hebrew, QLocale::Israel), "\u200E-4", -4},
        {QLocale(QLocale::German, QLocale::Germany), "-4", -4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString() + " " + c.text);
        const ConvertedText converted = TextConversion::convert(QString::fromUtf8(c.text), c.locale);
        // Fatal, since the number says nothing if the text was not read as one.
        ASSERT_EQ(converted.kind, ConvertedText::Kind::Number);
        // An exact comparison works because -4, -1.5 and -4.5 have exact binary forms.
        EXPECT_EQ(converted.number, c.number);
    }
    // The very text that Swedish settings read as -4.
    EXPECT_EQ(TextConversion::convert(QString::fromUtf8("\u22124"), QLocale(QLocale::German, QLocale::Germany)).kind,
              ConvertedText::Kind::Text);
}

} // namespace
