#include "base/TextFormat.h"

#include "tests/support/TestEnvironment.h"

#include <QLocale>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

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

// Makes a locale the machine's for the test's thread: Qt's default locale
// and the C library's numbers, as the application object sets them from the
// user's settings.
class MachineLocale {
public:
    explicit MachineLocale(const char *name)
        : m_numbers((std::string(name) + ".UTF-8").c_str())
    {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
    }
    ~MachineLocale() { QLocale::setDefault(m_previous); }
    MachineLocale(const MachineLocale &) = delete;
    MachineLocale &operator=(const MachineLocale &) = delete;
    bool isValid() const { return m_numbers.isValid(); }

private:
    QLocale m_previous;
    ThreadNumericLocale m_numbers;
};

// A number held as text reads as its writer meant it: a text with one
// reading (groups of three with a decimal mark of another kind after them,
// blanks or apostrophes between groups, India's groups, a mark before digits
// that are no group, digits beginning with 0 before a mark, the Arabic
// decimal mark, the one mark of an exponent form) the same in every locale
// setup generates; one with two readings ("1.234") as the locale writes it
// (grouped in threes for any number of digits), else in the plain form with
// a full stop; with its signs before or after the digits only (a plus
// before them), and the digits of one script.  Anything else is no number,
// never a value read from part of it.  NaN stands for none below.
TEST(TextFormat, NumberTextsReadAsEachLocaleWritesThem)
{
    const std::vector<std::string> locales = setupLocales();
    ASSERT_GE(locales.size(), 30u);
    const double none = std::nan("");
    struct Reading {
        const char *locale;
        double value;
    };
    struct Case {
        const char *text;
        double value; // in every locale but the ones named
        std::vector<Reading> others;
    };
    // The locales whose full stop groups thousands, and those whose comma
    // marks decimals: there "1.234" and "1,234" read as the locale writes them.
    std::vector<std::string> dotGroups;
    std::vector<std::string> commaDecimals;
    for (const std::string &name : locales) {
        const QLocale locale(QString::fromStdString(name));
        if (locale.groupSeparator() == u".")
            dotGroups.push_back(name);
        if (locale.decimalPoint() == u",")
            commaDecimals.push_back(name);
    }
    ASSERT_GE(dotGroups.size(), 5u);
    ASSERT_GE(commaDecimals.size(), 15u);
    const auto inLocales = [](const std::vector<std::string> &names, double value) {
        std::vector<Reading> readings;
        for (const std::string &name : names)
            readings.push_back({name.c_str(), value});
        return readings;
    };
    const Case cases[] = {
        // The same in every locale: a full stop before one or two decimals
        // (no thousands group has fewer than three digits), or a comma.
        {"7.5", 7.5, {}},
        {"1.5", 1.5, {}},
        {"92,5", 92.5, {}},
        {"1,23", 1.23, {}},
        {"1,234.5", 1234.5, {}},
        {"1234.5", 1234.5, {}},
        {"- 7", -7, {}},
        {"7-", -7, {}},
        {"+7", 7, {}},
        {"(1,234.50)", -1234.5, {}},
        {"5E-05", 5e-5, {}},
        {"1e400", HUGE_VAL, {}},
        // A percent sign means hundredths, as the spreadsheet program reads it.
        {"1%", 0.01, {}},
        {"12.5 %", 0.125, {}},
        {"0,5%", 0.005, {}},
        {"%50", 0.5, {}},
        {"50\u066a", 0.5, {}},
        {"\u0665\u0660\u066a\u061c", 0.5, {}},
        // Any common currency sign, in any locale.
        {"$1,000.00", 1000, {}},
        {"\u20ac 5", 5, {}},
        {"5\u00a3", 5, {}},
        {"-\u00a55", -5, {}},
        // The minus signs and direction marks of the locales that write them.
        {"\u2212" "12", -12, {}},
        {"\u200e-1,234.5", -1234.5, {}},
        {"\u200e\u2212\u06f1\u06f2\u06f3\u06f4", -1234, {}},
        {"\u061c-\u0661\u066c\u0662\u0663\u0664\u066b\u0665", -1234.5, {}},
        {"3\u066b5", 3.5, {}},
        // One reading in any locale: groups of three and a decimal mark of
        // another kind after them, blanks of any kind between groups, two
        // marks of a kind, a mark before digits that are no group of three,
        // and a lone 0 before one, since no grouped number begins with 0.
        {"1.234,5", 1234.5, {}},
        {"8.093,75", 8093.75, {}},
        {"1.234.567,25", 1234567.25, {}},
        {"1,234,567.5", 1234567.5, {}},
        {"1.234.567", 1234567, {}},
        {"1 234,5", 1234.5, {}},
        {"1\u00a0084,5", 1084.5, {}},
        {"310\u00a0887,5", 310887.5, {}},
        {"1\u202f234,5", 1234.5, {}},
        {"1 234.5", 1234.5, {}},
        {"1 234", 1234, {}},
        {"\u22121\u00a0234\u00a0567", -1234567, {}},
        {"3.14159", 3.14159, {}},
        {"0,500", 0.5, {}},
        {"0.500", 0.5, {}},
        {"0,001", 0.001, {}},
        {"0.000", 0, {}},
        // The Arabic decimal mark never groups; digits that begin with 0
        // begin no group, so the mark after them is a decimal mark.
        {"1234\u066b500", 1234.5, {}},
        {"\u06f1\u06f2\u06f3\u06f4\u066b\u06f5\u06f0\u06f0", 1234.5, {}},
        {"1\u066b234", 1.234, {}},
        {"00,500", 0.5, {}},
        {"007.500", 7.5, {}},
        {"0007.500", 7.5, {}},
        {"-00,250", -0.25, {}},
        // Apostrophes group as in Switzerland; India's groups (two, then
        // three) are groups everywhere.
        {"1'234.5", 1234.5, {}},
        {"1\u2019234.5", 1234.5, {}},
        {"1'234'567", 1234567, {}},
        {"1'234,5", 1234.5, {}},
        {"1'234", 1234, {}},
        {"1,23,456.5", 123456.5, {}},
        {"12,34,567.5", 1234567.5, {}},
        {"1.23.456,5", 123456.5, {}},
        {"1,23,45,678", 12345678, {}},
        // The one mark of an exponent form's digits is its decimal mark.
        {"1.500E+03", 1500, {}},
        {"1,500E+03", 1500, {}},
        {"1,5e3", 1500, {}},
        {"1\u066b5E3", 1500, {}},
        {"1e3", 1000, {}},
        {"1 234,50 z\u0142", none, {{"pl_PL", 1234.5}}},
        // Two readings: the locale's marks, else the plain form's; a group
        // mark never marks decimals before three digits.
        {"1.234", 1.234, inLocales(dotGroups, 1234)},
        {"2.500", 2.5, inLocales(dotGroups, 2500)},
        {"1,234", 1234, inLocales(commaDecimals, 1.234)},
        {"1000.000", 1000, inLocales(dotGroups, none)},
        {"1000,000", none, inLocales(commaDecimals, 1000)},
        // Ill-formed groups: a first group of a lone 0 or of more than three
        // digits, a blank that is no group separator.
        {"0,500,000", none, {}},
        {"00,500,000", none, {}},
        {"01,234.5", none, {}},
        {"1000\u00a0000", none, {}},
        {"1,2345,678", none, {}},
        {"123,45,678", none, {}},
        {"12'34", none, {}},
        {"1,234.5E3", none, {}},
        {"1 500E3", none, {}},
        {"1\u066b234\u066b5", none, {}},
        // No number in any reading: signs, a percent or a currency sign
        // between digits, two signs, blanks that are no group separator.
        {"5+3", none, {}},
        // A plus after the digits, a mark after the last digit, an exponent
        // with another script's digits.
        {"5+", none, {}},
        {"6e4+", none, {}},
        {"5 +", none, {}},
        {"8399,", none, {}},
        {"8399.", none, {}},
        {"1,234.", none, {}},
        {"\u0661e\u0663", none, {}},
        {"\u06f1\u066b\u06f5E\u06f3", none, {}},
        {"10%5", none, {}},
        {"6995+6995", none, {}},
        {"5 \u20ac 5", none, {}},
        {"-2\u20ac3", none, {}},
        {"1  2", none, {}},
        {"5115  1850", none, {}},
        {"12 34", none, {}},
        {"(-5)", none, {}},
        {"--5", none, {}},
        // A sign after a percent sign, a currency and a percent sign
        // together, digits of two scripts.
        {"5%-", none, {}},
        {"%-5", none, {}},
        {"-5%", -0.05, {}},
        {"(5%)", -0.05, {}},
        {"$5%", none, {}},
        {"5%\u20ac", none, {}},
        {"1\u0662" "3", none, {}},
        {"4\u0665" "65\u00a3", none, {}},
        {"\u0661\u0662\u0663", 123, {}},
        {"(5", none, {}},
        {"5%%", none, {}},
        {"1.2.3", none, {}},
        {"92,5,0", none, {}},
        {"Rev 12", none, {}},
        {"12 hrs", none, {}},
        {"nan", none, {}},
        {"Infinity", none, {}},
        {"-", none, {}},
        {"", none, {}},
    };
    for (const std::string &localeName : locales) {
        const char *name = localeName.c_str();
        SCOPED_TRACE(name);
        const MachineLocale machine(name);
        ASSERT_TRUE(machine.isValid()) << missingLocale((localeName + ".UTF-8").c_str());
        for (const Case &c : cases) {
            SCOPED_TRACE(c.text);
            double expected = c.value;
            for (const Reading &reading : c.others) {
                if (std::strcmp(reading.locale, name) == 0)
                    expected = reading.value;
            }
            const std::optional<double> read = readNumberText(QString::fromUtf8(c.text));
            if (std::isnan(expected))
                EXPECT_FALSE(read.has_value()) << *read;
            else
                EXPECT_TRUE(read && *read == expected) << (read ? *read : -1.0);
        }
        // What the locale writes reads back, as a number and as an amount.
        const QLocale locale;
        for (const double value : {-123456.25, 1234.5, -0.5, 1000.0}) {
            SCOPED_TRACE(value);
            const QString number = locale.toString(value, 'f', 2);
            EXPECT_EQ(readNumberText(number), value) << number.toStdString();
            const QString amount = locale.toCurrencyString(std::round(value));
            EXPECT_EQ(readNumberText(amount), std::round(value)) << amount.toStdString();
            const QString exponent = locale.toString(value, 'E', 8);
            if (exponent.contains(u'E')) { // not "1,5×10^+03", "١٫٥اس+٠٣" or a Cyrillic Е
                EXPECT_EQ(readNumberText(exponent), value) << exponent.toStdString();
            }
        }
    }
}

TEST(TextFormat, NumberTextTellsWhetherItWasAPercentage)
{
    bool percent = false;
    EXPECT_EQ(readNumberText(QStringLiteral("1 %"), QLocale::c(), &percent), 0.01);
    EXPECT_TRUE(percent);
    EXPECT_EQ(readNumberText(QStringLiteral("1"), QLocale::c(), &percent), 1);
    EXPECT_FALSE(percent);
}

} // namespace

// A text that is no number says why, in words that name what is wrong.
TEST(TextFormat, NumberTextSaysWhyItIsNoNumber)
{
    const QLocale spain(QStringLiteral("es_ES"));
    const QLocale c = QLocale::c();
    const struct {
        const char *text;
        const QLocale &locale;
        NumberTextFault fault;
        const char *words;
    } cases[] = {
        {"1\u0662" "3", c, NumberTextFault::DigitScripts, "two scripts"},
        {"5%-", c, NumberTextFault::SignAfterPercent, "after its percent sign"},
        {"$5%", c, NumberTextFault::CurrencyAndPercent, "both a currency sign and a percent sign"},
        {"(5", c, NumberTextFault::Signs, "bracket"},
        {"12 hrs", c, NumberTextFault::Characters, "letters"},
        {"0,500,000", c, NumberTextFault::Grouping, "first group of 1 to 3 digits"},
        {"1000.000", spain, NumberTextFault::GroupMarkAsDecimal, "the full stop separates thousands"},
        {"1000,000", c, NumberTextFault::GroupMarkAsDecimal, "the comma separates thousands"},
        {"  ", c, NumberTextFault::Empty, "empty"},
        {"5+", c, NumberTextFault::PlusAtEnd, "a plus sign stands after its digits"},
        {"8399,", c, NumberTextFault::MarkAtEnd, "a mark stands after its last digit"},
        {"1,234.5E3", c, NumberTextFault::ExponentMarks, "other than one decimal mark"},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(t.text);
        const NumberTextReading reading = readNumberTextReason(QString::fromUtf8(t.text), t.locale);
        EXPECT_FALSE(reading.value.has_value());
        EXPECT_EQ(reading.fault, t.fault);
        EXPECT_TRUE(numberTextFaultText(reading).contains(QString::fromUtf8(t.words))) << numberTextFaultText(reading).toStdString();
    }
    // The million that Spain's form writes with every group is one.
    const NumberTextReading read = readNumberTextReason(QStringLiteral("1.000.000"), spain);
    EXPECT_EQ(read.value, 1e6);
    EXPECT_EQ(numberTextFaultText(read), QString());
}
