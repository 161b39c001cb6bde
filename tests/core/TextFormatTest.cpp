#include "base/TextFormat.h"

#include <QLocale>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(TextFormat, PlaceholderForms)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case {
        const char *format;
        FormatArgs args;
        const char *expected;
    };
    const Case cases[] = {
        {"Version %s", {fmtArg("8.0.0")}, "Version 8.0.0"},
        {"Task %d: Field Value", {fmtArg(7)}, "Task 7: Field Value"},
        {"Valid Range: %d to %d.", {fmtArg(0), fmtArg(2766)}, "Valid Range: 0 to 2766."},
        {"%d%% done", {fmtArg(50)}, "50% done"},
        {" [%.2d] %s ", {fmtArg(3), fmtArg("Step")}, " [03] Step "},
        {" [%.3d] %s ", {fmtArg(12), fmtArg("Step")}, " [012] Step "},
        {"If MS Excel %s is not activated, please activate MS Excel %0:s.", {fmtArg("2021")},
         "If MS Excel 2021 is not activated, please activate MS Excel 2021."},
        {"%1:s then %0:s then %s", {fmtArg("a"), fmtArg("b")}, "b then a then b"},
        {"%n tasks", {fmtArg(1234567.891)}, "1,234,567.89 tasks"},
        {"Missing %s and %d", {}, "Missing  and 0"},
        {"Text %d", {fmtArg("12")}, "Text 12"},
        {"100%", {}, "100%"},
        {"(%-5s)", {fmtArg("ab")}, "(ab   )"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(formatText(QString::fromUtf8(c.format), c.args), QString::fromUtf8(c.expected));
    }
    QLocale::setDefault(QLocale::c());
}

// A remainder that rounds to zero shows as zero, never as "-0.00"; a value
// that rounds away from zero keeps its sign.
TEST(TextFormat, AValueThatRoundsToZeroShowsAsZero)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const struct {
        const char *format;
        double value;
        const char *expected;
    } cases[] = {
        {"%n", -1.8189894035458565e-12, "0.00"}, {"%n", -0.004, "0.00"},   {"%n", -0.0, "0.00"},
        {"%n", -0.006, "-0.01"},                 {"%.0n", -0.4, "0"},      {"%.1n", -0.04, "0.0"},
        {"%f", -2.2e-13, "0.00"},                {"%.3f", -0.0004, "0.000"}, {"%f", -1234.5, "-1234.50"},
        {"%m", -1e-9, "0.00"},                   {"%n", 0.004, "0.00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatText(QString::fromLatin1(c.format), c.value), QString::fromLatin1(c.expected)) << c.format << ' ' << c.value;
    EXPECT_EQ(formatThousands(-3e-12), QStringLiteral("0.00"));
    EXPECT_FALSE(std::signbit(zeroWhenRounded(-1e-12)));
    EXPECT_EQ(zeroWhenRounded(-0.006), -0.006);
}

// The Summary's numbers are written by ThousandsFormat: whatever the
// locale, each as formatThousands writes it, written directly where the
// locale groups in threes with the digits 0 to 9.
TEST(TextFormat, ThousandsFormatWritesWhatFormatThousandsWrites)
{
    const struct {
        QLocale locale;
        bool direct;
    } locales[] = {
        {QLocale::c(), true},
        {QLocale(QLocale::English, QLocale::UnitedStates), true},
        {QLocale(QLocale::German, QLocale::Germany), true},
        {QLocale(QLocale::French, QLocale::France), true},       // a narrow no-break space between groups
        {QLocale(QLocale::Spanish, QLocale::Spain), true},       // no group in four digits by QLocale's rule
        {QLocale(QLocale::Swedish, QLocale::Sweden), true},      // the minus sign U+2212
        {QLocale(QLocale::English, QLocale::India), true},       // groups of three here too
        {QLocale(QLocale::Arabic, QLocale::Egypt), false},       // its own digits
    };
    const double values[] = {0.0,     -0.0,   -1e-12, 0.004,    -0.004,  0.005,     -0.006,  0.125,
                             -0.375,  2.675,  1.005,  999.995,  999.994, -999.995,  1000.0,  1234.5,
                             -12345.6789,     123456.0,         1e7,     -98765432.105,     1234567890123.45,
                             2e15,    -7e18,  std::nan(""),     INFINITY,          -INFINITY};
    for (const auto &[locale, direct] : locales) {
        QLocale numbers = locale;
        numbers.setNumberOptions(QLocale::DefaultNumberOptions);
        for (const int decimals : {2, 0, 3}) {
            const ThousandsFormat format(numbers, decimals);
            EXPECT_EQ(format.writesDirectly(), direct) << qPrintable(locale.name());
            for (const double value : values)
                EXPECT_EQ(format(value), formatThousands(numbers, value, decimals))
                    << qPrintable(locale.name()) << ' ' << decimals << ' ' << value;
        }
    }
}

// A separator between every three digits in every locale, as the
// workbook's "#,##0.00" groups them, where QLocale leaves out the first group
// (Spanish and Polish numbers of four digits, and past a million even the
// millions' separator) or groups by twos (India).
TEST(TextFormat, ThousandsAreGroupedInThreesInEveryLocale)
{
    const struct {
        QLocale locale;
        double value;
        const char *expected;
    } cases[] = {
        {QLocale(QLocale::Spanish, QLocale::Spain), 2968941.29, "2.968.941,29"},
        {QLocale(QLocale::Spanish, QLocale::Spain), 1234.5, "1.234,50"},
        {QLocale(QLocale::Spanish, QLocale::Spain), -999.5, "-999,50"},
        {QLocale(QLocale::Polish, QLocale::Poland), 3299114.56, "3\u00a0299\u00a0114,56"},
        {QLocale(QLocale::Swedish, QLocale::Sweden), -1234.5, "\u22121\u00a0234,50"},
        {QLocale(QLocale::German, QLocale::Germany), 1234567.891, "1.234.567,89"},
        {QLocale(QLocale::English, QLocale::India), 1234567, "1,234,567.00"},
        {QLocale(QLocale::Arabic, QLocale::Egypt), 1234.5, "\u0661\u066c\u0662\u0663\u0664\u066b\u0665\u0660"},
    };
    for (const auto &c : cases) {
        QLocale numbers = c.locale;
        numbers.setNumberOptions(QLocale::DefaultNumberOptions);
        const QString expected = QString::fromUtf8(c.expected);
        EXPECT_EQ(formatThousands(numbers, c.value), expected) << qPrintable(c.locale.name()) << ' ' << c.value;
        EXPECT_EQ(ThousandsFormat(numbers)(c.value), expected) << qPrintable(c.locale.name()) << ' ' << c.value;
    }
}

// Many numbers of every size, and numbers a hair either side of halfway
// between two last decimals, as QLocale writes them.
TEST(TextFormat, ThousandsFormatWritesManyNumbersAsQLocaleDoes)
{
    QLocale locale(QLocale::English, QLocale::UnitedStates);
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    const ThousandsFormat format(locale);
    ASSERT_TRUE(format.writesDirectly());
    std::uint64_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(seed >> 11) / 9007199254740992.0; // [0, 1)
    };
    for (int n = 0; n < 20000; ++n) {
        const double magnitude = std::pow(10.0, static_cast<int>(next() * 16) - 3);
        double value = next() * magnitude * (n % 2 ? -1 : 1);
        if (n % 5 == 0) // near halfway: k.kk5 and its neighbours
            value = std::nextafter(std::round(value * 100) / 100 + 0.005, n % 3 ? INFINITY : -INFINITY);
        ASSERT_EQ(format(value), formatThousands(locale, value)) << value;
    }
}

TEST(TextFormat, ArgumentsAreNeverScannedAgain)
{
    EXPECT_EQ(formatText(QStringLiteral("File %s: %d"), QStringLiteral("/tmp/100%d %1.xlsx"), 3),
              QStringLiteral("File /tmp/100%d %1.xlsx: 3"));
}

TEST(TextFormat, TrimTextRemovesControlCharactersOnly)
{
    EXPECT_EQ(trimText(QStringLiteral(" \t\r\nabc \x01")), QStringLiteral("abc"));
    EXPECT_EQ(trimText(QString(QChar(0x00A0)) + u'x'), QString(QChar(0x00A0)) + u'x');
    EXPECT_EQ(trimText(QStringLiteral("   ")), QString());
}

// A number held as text reads as the value it shows in the locale, or as
// the plain form with a full stop, or as a short decimal with either mark;
// anything else is no number, never a value read from part of it.  NaN
// stands for none below.
TEST(TextFormat, NumberTextsReadWithTheLocaleThenThePlainForm)
{
    const double none = std::nan("");
    const char *const locales[] = {"C", "en_US", "de_DE", "fr_FR", "tr_TR", "ar_EG", "es_ES"};
    const struct {
        const char *text;
        double value[7]; // in the order of locales
    } cases[] = {
        // The same in every locale: a full stop before one or two decimals
        // (no thousands group has fewer than three digits), or a comma.
        {"7.5", {7.5, 7.5, 7.5, 7.5, 7.5, 7.5, 7.5}},
        {"92,5", {92.5, 92.5, 92.5, 92.5, 92.5, 92.5, 92.5}},
        {"1,23", {1.23, 1.23, 1.23, 1.23, 1.23, 1.23, 1.23}},
        {"1,234.5", {1234.5, 1234.5, 1234.5, 1234.5, 1234.5, 1234.5, 1234.5}},
        {"1234.5", {1234.5, 1234.5, 1234.5, 1234.5, 1234.5, 1234.5, 1234.5}},
        {"12.5 %", {12.5, 12.5, 12.5, 12.5, 12.5, 12.5, 12.5}},
        {"- 7", {-7, -7, -7, -7, -7, -7, -7}},
        {"7-", {-7, -7, -7, -7, -7, -7, -7}},
        {"(1,234.50)", {-1234.5, -1234.5, -1234.5, -1234.5, -1234.5, -1234.5, -1234.5}},
        {"5E-05", {5e-5, 5e-5, 5e-5, 5e-5, 5e-5, 5e-5, 5e-5}},
        {"1e400", {HUGE_VAL, HUGE_VAL, HUGE_VAL, HUGE_VAL, HUGE_VAL, HUGE_VAL, HUGE_VAL}},
        // The locale's own forms.
        {"8.093,75", {none, none, 8093.75, none, 8093.75, none, none}},
        {"1.234", {1.234, 1.234, 1234, 1.234, 1234, 1.234, 1.234}},
        {"1\u00a0234,5", {none, none, none, 1234.5, none, none, none}},
        {"1 234,5", {none, none, none, 1234.5, none, none, none}},
        {"3\u066b5", {none, none, none, none, none, 3.5, none}},
        // No number in any reading.
        {"1.2.3", {none, none, none, none, none, none, none}},
        {"92,5,0", {none, none, none, none, none, none, none}},
        {"12 34", {none, none, none, none, none, none, none}},
        {"Rev 12", {none, none, none, none, none, none, none}},
        {"12 hrs", {none, none, none, none, none, none, none}},
        {"nan", {none, none, none, none, none, none, none}},
        {"Infinity", {none, none, none, none, none, none, none}},
        {"", {none, none, none, none, none, none, none}},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        for (int l = 0; l < 7; ++l) {
            SCOPED_TRACE(std::string(locales[l]) + ": " + c.text);
            const std::optional<double> read = readNumberText(text, QLocale(QString::fromLatin1(locales[l])));
            if (std::isnan(c.value[l]))
                EXPECT_FALSE(read.has_value()) << *read;
            else
                EXPECT_TRUE(read && *read == c.value[l]) << (read ? *read : -1.0);
        }
    }
}

} // namespace
