#include "platform/workbook/NumberFormat.h"
#include "platform/workbook/TextConversion.h"

#include "tests/platform_workbook/QtPrinting.h"

#include <gtest/gtest.h>

namespace {

struct DisplayCase {
    double value;
    const char *format;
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
};

TEST(CellFormattingTest, DisplayedTextFollowsTheNumberFormat)
{
    for (const DisplayCase &c : kDisplayCases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(NumberFormat::formatNumber(c.value, QString::fromUtf8(c.format)), QString::fromUtf8(c.expected)) << c.value;
    }
    EXPECT_EQ(NumberFormat::formatNumber(0, QStringLiteral("m/d/yyyy"), true), QStringLiteral("1/1/1904"));
    EXPECT_EQ(NumberFormat::formatText(QStringLiteral("abc"), QStringLiteral("@")), QStringLiteral("abc"));
    EXPECT_EQ(NumberFormat::formatText(QStringLiteral("abc"), QStringLiteral("0;0;0;\"<\"@\">\"")), QStringLiteral("<abc>"));
    EXPECT_TRUE(NumberFormat::isDateFormat(QStringLiteral("[$-409]d-mmm-yy;@")));
    EXPECT_FALSE(NumberFormat::isDateFormat(QStringLiteral("#,##0.00\" days\"")));
    EXPECT_FALSE(NumberFormat::isDateFormat(QStringLiteral("[Red]0.00")));
}

struct ConversionCase {
    const char *text;
    ConvertedText::Kind kind;
    double number;
    const char *format; // the format the cell gets; "" keeps the cell's own
};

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
        if (c.kind == ConvertedText::Kind::Number) {
            EXPECT_NEAR(converted.number, c.number, 1e-9);
            EXPECT_EQ(converted.formatCode, QString::fromUtf8(c.format));
        }
    }
    EXPECT_EQ(TextConversion::convert(QStringLiteral("'42"), english).text, QStringLiteral("42"));
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_NEAR(TextConversion::convert(QStringLiteral("1.234,5"), german).number, 1234.5, 1e-9);
    EXPECT_NEAR(TextConversion::convert(QStringLiteral("15.03.2024"), german).number, 45366, 1e-9);
}

} // namespace
