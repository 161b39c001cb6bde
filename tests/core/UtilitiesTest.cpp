#include "core/Utilities.h"

#include "core/TvoAD.h"
#include "base/DaySerial.h"
#include "base/LocaleDate.h"
#include "base/Errors.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <cmath>
#include <string>
#include <vector>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

class UtilitiesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loadCatalogueForTests();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
    RecordingHost ui;
};

TEST_F(UtilitiesTest, CheckIndexRangeBoundsAndMessage)
{
    EXPECT_FALSE(CheckIndexRange(1, 1, 9, QStringLiteral("SDs.getItems")));
    EXPECT_FALSE(CheckIndexRange(9, 1, 9, QStringLiteral("SDs.getItems")));
    EXPECT_TRUE(ui.systemErrors.empty());
    EXPECT_TRUE(CheckIndexRange(0, 1, 9, QStringLiteral("SDs.getItems")));
    ASSERT_EQ(ui.systemErrors.size(), 1u);
    EXPECT_EQ(ui.systemErrors[0].text,
              QStringLiteral("SDs.getItems Index is invalid.\r\n\r\nValid Range: 1 to 9.\r\n\r\nIndex Value: 0."));
    EXPECT_TRUE(OutOfRange(-1, 0, 3));
    EXPECT_FALSE(OutOfRange(3, 0, 3));
}

TEST_F(UtilitiesTest, LooseNumbers)
{
    struct Case {
        const char *text;
        double value;
        bool isNumberText;
    };
    const Case cases[] = {
        {"$1,234.50", 1234.5, true}, {"(1,234.50)", -1234.5, false}, {"12.5 %", 12.5, true},
        {"- 7", -7, true},           {"7-", -7, false},              {"Rev 12", 12, true},
        {"Rev 12b", 12, false},      {"1.2.3", 1.2, false},          {".5", 0.5, true},
        {"-.5", -0.5, true},         {"abc", 0, false},              {"50%", 50, true},
        {"", 0, false},              {"  +3  ", 3, true},            {"0.00005", 0.00005, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(ParseLooseFloat(QString::fromUtf8(c.text)), c.value);
        EXPECT_EQ(IsLooseNumberText(QString::fromUtf8(c.text)), c.isNumberText);
    }
}

TEST_F(UtilitiesTest, LooseNumbersFollowTheLocaleSeparators)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_DOUBLE_EQ(ParseLooseFloat(QStringLiteral("1.234,5")), 1234.5);
    EXPECT_TRUE(IsLooseNumberText(QStringLiteral("1.234,5")));
}

TEST_F(UtilitiesTest, WholeNumbersAndWeekdays)
{
    EXPECT_EQ(StrToIntOrZero(QStringLiteral(" 42 ")), 42);
    EXPECT_EQ(StrToIntOrZero(QStringLiteral("-7")), -7);
    EXPECT_EQ(StrToIntOrZero(QString()), 0);
    EXPECT_EQ(StrToIntOrZero(QStringLiteral("4.5")), 0);
    EXPECT_EQ(StrToIntOrZero(QStringLiteral("99999999999")), 0);
    EXPECT_EQ(StripWeekday(QStringLiteral("  Tue 4/1/22")), QStringLiteral(" 4/1/22"));
    EXPECT_EQ(StripWeekday(QStringLiteral("Tuesday 4/1/22")), QStringLiteral("Tuesday 4/1/22"));
    EXPECT_EQ(StripWeekday(QStringLiteral("abc 4/1/22")), QStringLiteral("abc 4/1/22"));
}

TEST_F(UtilitiesTest, DateTexts)
{
    struct Case {
        const char *text;
        bool isDate;
    };
    const Case cases[] = {
        {"4/1/22", true},          {"12/31/2024 5:30 PM", true}, {"2024-03-01", true},
        {"1 Jan 2024", true},      {"Jan 15, 2024", true},       {"45000", true},
        {"10:30", true},           {"13/31/2024", false},        {"ab", false},
        {"12", false},             {"not a date", false},        {"Fri 4/1/22", true},
        {"Tue 4/1/22", false}, // 1 April 2022 is a Friday
        // Dates run from the year 100 to 9999, whatever form names them.
        {"0100-01-01", true},      {"0099-12-31", false},        {"0001-01-01", false},
        {"9999-12-31", true},      {"2958465", true},            {"2958466", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsDateText(QString::fromUtf8(c.text)), c.isDate);
    }
    const auto parsed = ParseDateTimeText(QStringLiteral("12/31/2024 5:30 PM"));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, QDateTime(QDate(2024, 12, 31), QTime(17, 30)));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    EXPECT_EQ(ParseDateTimeText(QStringLiteral("4/1/22"))->date(), QDate(2022, 1, 4));
    // A date as a locale with other digits and direction marks writes it
    // (the short date with its year in full), and a year past 2029.
    for (const char *name : {"ar_EG", "fa_IR", "en_US", "de_DE"}) {
        SCOPED_TRACE(name);
        const QLocale locale{QString::fromLatin1(name)};
        QLocale::setDefault(locale);
        QString format = locale.dateFormat(QLocale::ShortFormat);
        if (!format.contains(QStringLiteral("yyyy")))
            format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
        const auto read = ParseDateTimeText(locale.toString(QDate(2031, 3, 10), format));
        ASSERT_TRUE(read) << locale.toString(QDate(2031, 3, 10), format).toStdString();
        EXPECT_EQ(read->date(), QDate(2031, 3, 10));
    }
    // The long date of every month, in locales whose month names may be two
    // letters long (May in Bengali, Hindi and Marathi) and their own digits.
    for (const char *name : {"bn_BD", "hi_IN", "mr_IN", "en_US", "de_DE", "fr_FR"}) {
        SCOPED_TRACE(name);
        const QLocale locale{QString::fromLatin1(name)};
        QLocale::setDefault(locale);
        for (int month = 1; month <= 12; ++month) {
            const QString text = locale.toString(QDate(2031, month, 6), QLocale::LongFormat);
            const auto read = ParseDateTimeText(text);
            EXPECT_TRUE(read && read->date() == QDate(2031, month, 6)) << text.toStdString();
        }
    }
}

// A two-digit year is taken in the window 1950 to 2049, in every locale's
// order of day, month and year: "03.03.31" is 3 March 2031 where the short
// date is written so, and each locale's short date with a two-digit year
// reads back as the day it was written for.
TEST_F(UtilitiesTest, TwoDigitYearsFallBetween1950And2049)
{
    for (const char *name : {"de_DE", "cs_CZ", "ru_RU"}) {
        SCOPED_TRACE(name);
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        const auto read = ParseDateTimeText(QStringLiteral("03.03.31"));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->date(), QDate(2031, 3, 3));
        EXPECT_EQ(DateTextWholeDay(QStringLiteral("03.03.31")), DaySerial::fromDate(QDate(2031, 3, 3)));
    }
    const QDate days[] = {QDate(2031, 3, 3), QDate(2049, 12, 31), QDate(1950, 1, 1), QDate(1999, 7, 14), QDate(2000, 2, 29)};
    // (Not Hungary's year-first form with full stops: a date with full stops
    // is day, month, year everywhere unless its year has four digits.)  In
    // Arabic-Indic and Persian digits, which write solar and lunar years
    // too, a two-digit year is refused: "۱۰/۲/۱۶" may be the solar 1410.
    for (const char *name : {"C", "en_US", "en_GB", "de_DE", "cs_CZ", "es_ES", "fr_FR", "pl_PL", "sv_SE", "tr_TR", "ar_EG",
                             "fa_IR", "ja_JP"}) {
        SCOPED_TRACE(name);
        const QLocale locale{QString::fromLatin1(name)};
        QLocale::setDefault(locale);
        QString format = locale.dateFormat(QLocale::ShortFormat);
        format.replace(QStringLiteral("yyyy"), QStringLiteral("yy"));
        const bool arabicScriptDigits = locale.zeroDigit() != QStringLiteral("0");
        for (const QDate &day : days) {
            const QString text = locale.toString(day, format);
            const auto read = ParseDateTimeText(text);
            if (arabicScriptDigits)
                EXPECT_FALSE(read) << text.toStdString();
            else
                EXPECT_TRUE(read && read->date() == day) << text.toStdString();
        }
    }
}

// A month's name matches whole, in each form the locale writes: the full
// name as a heading writes it and in a date (Czech "červen", "11. června"),
// and the abbreviations; a name is never taken for a longer one that starts
// with it ("červen", June, starts "červenec", July).
TEST_F(UtilitiesTest, MonthNamesMatchWhole)
{
    const struct {
        const char *locale;
        const char *text;
        QDate date; // invalid: no date
    } cases[] = {
        {"cs_CZ", "11 červen 2025", QDate(2025, 6, 11)},
        {"cs_CZ", "11. června 2025", QDate(2025, 6, 11)},
        {"cs_CZ", "11 červenec 2025", QDate(2025, 7, 11)},
        {"cs_CZ", "11. července 2025", QDate(2025, 7, 11)},
        {"cs_CZ", "11 ČERVEN 2025", QDate(2025, 6, 11)},
        {"cs_CZ", "11 June 2025", QDate(2025, 6, 11)},
        {"cs_CZ", "11 červe 2025", QDate()},
        {"pl_PL", "3 lipca 2031", QDate(2031, 7, 3)},
        {"de_DE", "3. Sept. 2031", QDate(2031, 9, 3)},
        {"en_US", "15 Sept 2024", QDate(2024, 9, 15)},
        {"en_US", "15 Sep 2024", QDate(2024, 9, 15)},
        {"en_US", "15 Janu 2024", QDate()},
        {"en_US", "15 Ju 2024", QDate()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.text);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        const auto read = ParseDateTimeText(QString::fromUtf8(c.text));
        EXPECT_EQ(read ? read->date() : QDate(), c.date);
    }
    // Every form of every month of locales whose names run into each other.
    for (const char *name : {"cs_CZ", "pl_PL", "ru_RU", "hr_HR", "fr_FR"}) {
        SCOPED_TRACE(name);
        const QLocale locale{QString::fromLatin1(name)};
        QLocale::setDefault(locale);
        for (int month = 1; month <= 12; ++month) {
            for (const QString &form : {locale.monthName(month), locale.standaloneMonthName(month),
                                        locale.monthName(month, QLocale::ShortFormat),
                                        locale.standaloneMonthName(month, QLocale::ShortFormat)}) {
                const QString text = QStringLiteral("11 ") + form + QStringLiteral(" 2025");
                const auto read = ParseDateTimeText(text);
                EXPECT_TRUE(read && read->date() == QDate(2025, month, 11)) << text.toStdString();
            }
        }
    }
}

// A date text has one meaning under every locale setup generates: full
// stops between day, month and year in that order (no locale writes the
// month first so), a year of four digits first or last wherever it stands,
// a day number read as any number is, a month's name in any letter case in
// the locale's words, English or any language where it names one month.
// A name of two months in two languages is read only where the locale's own
// words hold it.  None stands for a text that is no date.
TEST_F(UtilitiesTest, DateTextsReadAlikeUnderEveryLocale)
{
    const QDate none;
    const QDate may6(2031, 5, 6);
    const QDate dayNumber = DaySerial::toDate(45678);
    struct Reading {
        const char *locale;
        QDate date;
    };
    const struct {
        const char *text;
        QDate date; // in every locale but the ones named
        std::vector<Reading> others;
    } cases[] = {
        {"6.5.2031", may6, {}},
        {"6. 5. 2031", may6, {}},
        {"06.05.31", may6, {}},
        {"1.2.49", QDate(2049, 2, 1), {}},
        {"1.2.3", none, {}}, // a one-digit year
        {"2031.5.6", may6, {}},
        {"2031. 05. 06.", may6, {}},
        {"6.5.2031 08:30", may6, {}},
        // A full stop and a blank after each number of two digits: the
        // locale's order, year first where it writes the year first.
        {"31. 5. 6.", none,
         {{"ko_KR", may6}, {"ja_JP", may6}, {"zh_CN", may6}, {"hu_HU", may6}, {"sv_SE", may6}, {"fa_IR", may6}, {"ps_AF", may6},
          {"mn_MN", may6}}},
        {"6. 5. 31.", may6,
         {{"ko_KR", none}, {"ja_JP", none}, {"zh_CN", none}, {"hu_HU", none}, {"sv_SE", none}, {"fa_IR", none}, {"ps_AF", none},
          {"mn_MN", none}}},
        {"2031/5/6", may6, {}},
        {"2031-05-06", may6, {}},
        // A day number, as any number text is read.
        {"45678,5", dayNumber, {}},
        {"45678.5", dayNumber, {}},
        {"45678", dayNumber, {}},
        {"45.678,5", dayNumber, {}},
        // Month names in any letter case: English, and a language's own
        // forms wherever they name one month (Czech, Turkish, Thai and
        // Vietnamese abbreviations).
        {"6 May 2031", may6, {}},
        {"6-MAY-2031", may6, {}},
        {"Tuesday, May 6, 2031", may6, {}},
        {"15. června 2041", QDate(2041, 6, 15), {}},
        {"15 ČERVNA 2041", QDate(2041, 6, 15), {}},
        {"6 MAYIS 2031", may6, {}},
        {"6 Mayıs 2031 Salı", may6, {}},
        {"6 พ.ค. 2031", may6, {}},
        {"6 tháng 5, 2031", may6, {}},
        {"6 THG 5 2031", may6, {}},
        {"6. Mai 2031", may6, {}},
        // November in Czech and Polish, October in Croatian.
        {"15 listopad 2031", none, {{"cs_CZ", QDate(2031, 11, 15)}, {"pl_PL", QDate(2031, 11, 15)}}},
        // No date anywhere.
        {"31.2.2031", none, {}},
        {"6.13.2031", none, {}},
        {"6.5.20311", none, {}},
        {"15 Mya 2031", none, {}},
        {"8399,", none, {}},
        {"45678%", none, {}},
        {"6 May", none, {}},
    };
    for (const std::string &name : setupLocales()) {
        SCOPED_TRACE(name);
        QLocale::setDefault(QLocale(QString::fromStdString(name)));
        for (const auto &c : cases) {
            SCOPED_TRACE(c.text);
            QDate expected = c.date;
            for (const Reading &reading : c.others) {
                if (name == reading.locale)
                    expected = reading.date;
            }
            const std::optional<double> day = DateTextWholeDay(QString::fromUtf8(c.text));
            if (expected.isValid())
                EXPECT_EQ(day, DaySerial::fromDate(expected));
            else
                EXPECT_FALSE(day.has_value()) << DaySerial::toDate(static_cast<long long>(*day)).toString(Qt::ISODate).toStdString();
        }
    }
}

// Every locale reads the dates it writes: its long date, its short date with
// the year in full, and each form of each month's name.
TEST_F(UtilitiesTest, EachLocaleReadsTheDatesItWrites)
{
    for (const std::string &name : setupLocales()) {
        SCOPED_TRACE(name);
        const QLocale locale(QString::fromStdString(name));
        QLocale::setDefault(locale);
        for (int month = 1; month <= 12; ++month) {
            const QDate day(2031, month, 6);
            QStringList texts{locale.toString(day, QLocale::LongFormat), LocaleDate::shortDateText(day, locale)};
            for (const QString &form : {locale.monthName(month), locale.standaloneMonthName(month),
                                        locale.monthName(month, QLocale::ShortFormat),
                                        locale.standaloneMonthName(month, QLocale::ShortFormat)}) {
                texts << QStringLiteral("6 ") + form + QStringLiteral(" 2031") << QStringLiteral("6 ") + form.toUpper() + QStringLiteral(" 2031");
            }
            for (const QString &text : texts) {
                const auto read = ParseDateTimeText(text);
                EXPECT_TRUE(read && read->date() == day) << text.toStdString();
            }
        }
    }
}

// Every locale reads its own dates as Qt's locale data writes them: short,
// medium and long, with the weekday and without; a year, month and day with
// CJK markers and a Hebrew month with its "in" read everywhere.
TEST_F(UtilitiesTest, EachLocaleReadsItsOwnDatesWithAndWithoutTheWeekday)
{
    const QDate may6(2031, 5, 6);
    const char *everywhere[] = {"2031年5月6日", "2031年5月6日火曜日", "2031年5月6日 星期二", "2031년 5월 6일",
                                "2031년 5월 6일 화요일", "6 במאי 2031"};
    for (const std::string &name : setupLocales()) {
        SCOPED_TRACE(name);
        const QLocale locale(QString::fromStdString(name));
        QLocale::setDefault(locale);
        for (const char *text : everywhere)
            EXPECT_EQ(DateTextWholeDay(QString::fromUtf8(text)), DaySerial::fromDate(may6)) << text;
        const QStringList patterns = LocaleDate::datePatternsToRead(locale);
        for (const QDate day : {may6, QDate(2031, 11, 23), QDate(1999, 2, 1)}) {
            for (const QString &pattern : patterns) {
                const QString text = locale.toString(day, pattern);
                EXPECT_EQ(DateTextWholeDay(text), DaySerial::fromDate(day)) << text.toStdString() << " (" << pattern.toStdString() << ")";
            }
        }
    }
}

// A date in the solar calendar of Iran and Afghanistan reads as its day or is
// refused, on every machine alike: a year below 1600 in Persian digits is a
// solar year; in Arabic-Indic digits (a solar or a lunar one) or with two
// digits it is refused; in the digits 0 to 9 it is Gregorian, but refused
// under the locales whose country keeps the solar calendar.
TEST_F(UtilitiesTest, SolarDatesReadAsTheirDayOrAreRefused)
{
    const QDate may6(2031, 5, 6);
    const QDate refused;
    const struct {
        const char *text;
        QDate date;
        QDate atSolarLocale;
    } cases[] = {
        {"۱۴۱۰/۲/۱۶", may6, may6},
        {"۱۴۱۰/۰۲/۱۶ ۰۸:۳۰", may6, may6},
        {"۱۴۱۰-۰۲-۱۶", may6, may6},
        {"۱۴۱۰/۶/۳۱", QDate(2031, 9, 22), QDate(2031, 9, 22)}, // no 31 June in the Gregorian calendar
        {"۱۴۱۰/۱۲/۳۱", refused, refused},
        {"۲۰۳۱/۵/۶", may6, may6},
        {"۶ مه ۲۰۳۱", may6, may6},
        {"۱۶ مه ۱۴۱۰", refused, refused}, // a Gregorian month's name
        {"١٤١٠/٢/١٦", refused, refused},
        {"٢٠٣١/٥/٦", may6, may6},
        {"۱۰/۲/۱۶", refused, refused},
        {"1410/2/16", QDate(1410, 2, 16), refused},
        // With leading zeros, with solidi, full stops or a time: the same rule.
        {"1410/02/16", QDate(1410, 2, 16), refused},
        {"1410.02.16", QDate(1410, 2, 16), refused},
        {"1405/05/05", QDate(1405, 5, 5), refused},
        {"1410/02/16 08:30", QDate(1410, 2, 16), refused},
        {"1410-02-16", QDate(1410, 2, 16), QDate(1410, 2, 16)}, // the ISO form is Gregorian
        {"1410-02-16T08:00:00", QDate(1410, 2, 16), QDate(1410, 2, 16)},
    };
    for (const std::string &name : setupLocales()) {
        SCOPED_TRACE(name);
        const QLocale locale(QString::fromStdString(name));
        QLocale::setDefault(locale);
        const bool solar = locale.territory() == QLocale::Iran || locale.territory() == QLocale::Afghanistan;
        for (const auto &c : cases) {
            SCOPED_TRACE(c.text);
            const QDate expected = solar ? c.atSolarLocale : c.date;
            const DateTextReading reading = ReadDateText(QString::fromUtf8(c.text));
            if (expected.isValid()) {
                EXPECT_EQ(reading.day, DaySerial::fromDate(expected));
            } else {
                EXPECT_FALSE(reading.day.has_value()) << DaySerial::toDate(static_cast<long long>(*reading.day)).toString(Qt::ISODate).toStdString();
                EXPECT_FALSE(dateTextFaultText(reading).isEmpty());
            }
        }
    }
}

// Only the ISO form as it writes itself (year-month-day with hyphens, a time
// after T) reads as the ISO form; other signs between a year's, a month's
// and a day's numbers go by the rules of every numeric date: full stops,
// solidi and hyphens join them, a comma or another sign makes no date, and
// numbers with only blanks between them are no date unless the year of four
// digits comes first (no locale's order decides).
TEST_F(UtilitiesTest, OnlyTheIsoFormReadsAsTheIsoForm)
{
    const QDate may6(2031, 5, 6);
    const QDate none;
    const struct {
        const char *text;
        QDate date;
        QTime time;
    } cases[] = {
        {"2031-05-06", may6, QTime(0, 0)},
        {"2031-05-06T08:30:00", may6, QTime(8, 30)},
        {"2031-05-06T08:30", may6, QTime(8, 30)},
        {"2031-05-06T08:30:15.250", may6, QTime(8, 30, 15, 250)},
        {"2031/05/06", may6, QTime(0, 0)},
        {"2031.05.06", may6, QTime(0, 0)},
        {"2031-5-6", may6, QTime(0, 0)},
        {"2031 5 6", may6, QTime(0, 0)},
        {"2031,05,06", none, {}},
        {"2031:05:06", none, {}},
        {"2031(05)06", none, {}},
        {"2031;05;06", none, {}},
        {"2031_05_06", none, {}},
        {"2031'05'06", none, {}},
        {"2031-05-06T8:30:00", none, {}},
        {"2031-05-06 T08:30:00", none, {}},
        {"6 5 2031", none, {}},
        {"06 05 2031", none, {}},
        {"6 5 31", none, {}},
    };
    for (const std::string &name : setupLocales()) {
        SCOPED_TRACE(name);
        QLocale::setDefault(QLocale(QString::fromStdString(name)));
        for (const auto &c : cases) {
            SCOPED_TRACE(c.text);
            const auto read = ParseDateTimeText(QString::fromUtf8(c.text));
            if (c.date.isValid()) {
                ASSERT_TRUE(read);
                EXPECT_EQ(*read, QDateTime(c.date, c.time));
            } else {
                EXPECT_FALSE(read) << read->toString(Qt::ISODateWithMs).toStdString();
                EXPECT_FALSE(ReadDateText(QString::fromUtf8(c.text)).day.has_value());
            }
        }
    }
}

// Each locale reads its long date with the weekday's and the month's names
// in full or abbreviated, in every combination, and its dates without the
// weekday as its data writes them (Mongolian: the weekday's word "гараг" goes
// with it).
TEST_F(UtilitiesTest, EachLocaleReadsItsDatesWithNamesInFullOrAbbreviated)
{
    for (const std::string &name : setupLocales()) {
        SCOPED_TRACE(name);
        const QLocale locale(QString::fromStdString(name));
        QLocale::setDefault(locale);
        const QString longDate = locale.dateFormat(QLocale::LongFormat);
        QStringList forms{longDate};
        for (const auto &[full, abbreviated] : {std::pair{"dddd", "ddd"}, std::pair{"MMMM", "MMM"}}) {
            for (const QString &form : QStringList(forms))
                forms << QString(form).replace(QLatin1String(full), QLatin1String(abbreviated));
        }
        forms.removeDuplicates();
        for (int month = 1; month <= 12; ++month) {
            const QDate day(2031, month, 6 + month % 7);
            for (const QString &form : std::as_const(forms)) {
                const QString text = locale.toString(day, form);
                EXPECT_EQ(DateTextWholeDay(text), DaySerial::fromDate(day)) << text.toStdString() << " (" << form.toStdString() << ")";
            }
        }
    }
    const QDate may6(2031, 5, 6);
    const struct {
        const char *locale, *text;
    } own[] = {
        {"mn_MN", "2031 оны тавдугаар сарын 6"},
        {"mn_MN", "2031 оны 5-р сарын 6"},
        {"mn_MN", "2031 оны тавдугаар сарын 6, мягмар гараг"},
        {"es_ES", "mar, 6 de may de 2031"},
        {"es_ES", "6 may 2031"},
        {"it_IT", "mar 6 mag 2031"},
        {"th_TH", "อ.ที่ 6 พ.ค. 2031"},
        {"vi_VN", "Th 3, 6 thg 5, 2031"},
    };
    for (const auto &c : own) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.text);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        const DateTextReading reading = ReadDateText(QString::fromUtf8(c.text));
        EXPECT_EQ(reading.day, DaySerial::fromDate(may6)) << dateTextFaultText(reading).toStdString();
    }
}

// Every word of a date agrees with the day read, the same under every
// locale: a weekday's name must be that day's; a word that names a month
// and a weekday ("mar": March in English, Tuesday in Spanish, Italian and
// Albanian) is decided by the whole text; two months' names, or a word that
// is neither, make no date.
TEST_F(UtilitiesTest, EveryWordOfADateAgreesWithTheDay)
{
    const QDate none;
    const struct {
        const char *text;
        QDate date;
        DateTextFault fault; // where none
        const char *words;
    } cases[] = {
        {"Mar, 30 sht 2031", QDate(2031, 9, 30), DateTextFault::None, ""},
        {"Mar, 6 maj 2031", QDate(2031, 5, 6), DateTextFault::None, ""},
        {"mar, 6 may 2042", QDate(2042, 5, 6), DateTextFault::None, ""},
        {"mar, 6 de may de 2031", QDate(2031, 5, 6), DateTextFault::None, ""},
        {"Tuesday, May 6, 2031", QDate(2031, 5, 6), DateTextFault::None, ""},
        {"Sun 19.05.2019", QDate(2019, 5, 19), DateTextFault::None, ""},
        {"6 Mayıs 2031 Salı", QDate(2031, 5, 6), DateTextFault::None, ""},
        {"Mon, 6 May 2031", none, DateTextFault::Weekday, "\"Mon\" is no name of the weekday of 6 May 2031, a Tuesday"},
        {"Mar, 30 mar 2031", none, DateTextFault::Weekday, "\"Mar\" is no name of the weekday of 30 March 2031, a Sunday"},
        {"Sat 19.05.2019", none, DateTextFault::Weekday, "\"Sat\" is no name of the weekday of 19 May 2019, a Sunday"},
        {"Jan, 6 maj 2031", none, DateTextFault::TwoMonths, "\"Jan\" and \"maj\" name two months"},
        {"6 May 2031 June", none, DateTextFault::TwoMonths, "\"May\" and \"June\" name two months"},
        {"Tuesday 6 Mya 2031", none, DateTextFault::UnknownWord, "\"Mya\" is neither"},
        // May in Luganda, another month elsewhere: never a weekday's name
        // that makes "Sab" a month.
        {"Sab, 18 Maa 2031", QDate(2031, 5, 18), DateTextFault::None, ""},
        {"Th 3, 06.05.2031", QDate(2031, 5, 6), DateTextFault::None, ""}, // Tuesday in Vietnamese
        {"Th 4, 06.05.2031", none, DateTextFault::Weekday, "\"Th 4\" is no name of the weekday of 6 May 2031"},
    };
    for (const std::string &name : setupLocales()) {
        SCOPED_TRACE(name);
        QLocale::setDefault(QLocale(QString::fromStdString(name)));
        for (const auto &c : cases) {
            SCOPED_TRACE(c.text);
            const DateTextReading reading = ReadDateText(QString::fromUtf8(c.text));
            if (c.date.isValid()) {
                EXPECT_EQ(reading.day, DaySerial::fromDate(c.date)) << dateTextFaultText(reading).toStdString();
                continue;
            }
            EXPECT_FALSE(reading.day.has_value()) << DaySerial::toDate(static_cast<long long>(*reading.day)).toString(Qt::ISODate).toStdString();
            EXPECT_EQ(reading.fault, c.fault);
            EXPECT_TRUE(dateTextFaultText(reading).contains(QString::fromUtf8(c.words))) << dateTextFaultText(reading).toStdString();
        }
    }
}

// A year of the Buddhist era is never read as a Gregorian year: written
// after its era ("พ.ศ.") it is the Gregorian year 543 years on; a Thai
// date's year that may be one (2400 or more, or two digits), and under the
// Thai locale a year of 2400 or more (its C library's short date writes the
// Buddhist year), is refused with the reason.
TEST_F(UtilitiesTest, BuddhistEraYearsAreNeverReadAsGregorianYears)
{
    const QDate may6(2031, 5, 6);
    const QDate none;
    const struct {
        const char *text;
        QDate date;
        QDate atThai;
    } cases[] = {
        {"6 พฤษภาคม พ.ศ. 2574", may6, may6},
        {"6 พ.ค. พ.ศ. 2574", may6, may6},
        {"6 พฤษภาคม ค.ศ. 2031", may6, may6},
        {"6 พ.ค. 2031", may6, may6},
        {"6 พฤษภาคม 2574", none, none},
        {"6 พ.ค. 2574", none, none},
        {"6 พ.ค. 74", none, none},
        {"6 พ.ค. พ.ศ. 74", none, none},
        {"๖/๕/๒๕๗๔", none, none},
        {"06/05/2574", QDate(2574, 6, 5), none}, // en_US's order elsewhere
        {"6/5/74", QDate(1974, 6, 5), none},     // Qt's Thai short date writes the Gregorian year so, ICU's the Buddhist
        {"2574-05-06", QDate(2574, 5, 6), QDate(2574, 5, 6)}, // the ISO form is Gregorian
    };
    for (const char *name : {"en_US", "de_DE", "th_TH"}) {
        SCOPED_TRACE(name);
        const QLocale locale{QString::fromLatin1(name)};
        QLocale::setDefault(locale);
        for (const auto &c : cases) {
            SCOPED_TRACE(c.text);
            QDate expected = locale.language() == QLocale::Thai ? c.atThai : c.date;
            if (c.text == std::string("06/05/2574") && locale.language() == QLocale::German)
                expected = QDate(2574, 5, 6);
            if (c.text == std::string("6/5/74") && locale.language() == QLocale::German)
                expected = QDate(1974, 5, 6);
            const DateTextReading reading = ReadDateText(QString::fromUtf8(c.text));
            if (expected.isValid()) {
                EXPECT_EQ(reading.day, DaySerial::fromDate(expected)) << dateTextFaultText(reading).toStdString();
            } else {
                EXPECT_FALSE(reading.day.has_value()) << DaySerial::toDate(static_cast<long long>(*reading.day)).toString(Qt::ISODate).toStdString();
                EXPECT_EQ(reading.fault, DateTextFault::BuddhistEra);
                EXPECT_TRUE(dateTextFaultText(reading).contains(QStringLiteral("Buddhist era")));
            }
        }
    }
}

// Blanks of every kind are blanks, full-width digits and signs and every
// hyphen are the plain ones, a time may have a full stop after a date
// without any, all under every locale.
TEST_F(UtilitiesTest, DatesWithEveryKindOfBlankHyphenAndFullWidthForm)
{
    const QDate may6(2031, 5, 6);
    const struct {
        const char *text;
        QDateTime when;
    } cases[] = {
        {"6.\u00A05.\u00A02031", QDateTime(may6, QTime(0, 0))},
        {"6.05.31\u00A0г.", QDateTime(may6, QTime(0, 0))},
        {"6\u202FMay\u20092031", QDateTime(may6, QTime(0, 0))},
        {"2031年\u30005月\u30006日", QDateTime(may6, QTime(0, 0))},
        {"6.5.31.", QDateTime(may6, QTime(0, 0))}, // Serbia's short date
        {"２０３１／０５／０６", QDateTime(may6, QTime(0, 0))},
        {"２０３１－０５－０６", QDateTime(may6, QTime(0, 0))},
        {"2031\u201005\u201006", QDateTime(may6, QTime(0, 0))},
        {"2031\u201105\u201106", QDateTime(may6, QTime(0, 0))},
        {"2031\u201305\u201306", QDateTime(may6, QTime(0, 0))},
        {"2031\u221205\u221206", QDateTime(may6, QTime(0, 0))},
        {"2031-05-06 08.30", QDateTime(may6, QTime(8, 30))},
        {"6.5.2031 08.30", QDateTime()},
    };
    for (const std::string &name : setupLocales()) {
        SCOPED_TRACE(name);
        QLocale::setDefault(QLocale(QString::fromStdString(name)));
        for (const auto &c : cases) {
            SCOPED_TRACE(c.text);
            const auto read = ParseDateTimeText(QString::fromUtf8(c.text));
            if (c.when.isValid())
                EXPECT_EQ(read, c.when);
            else
                EXPECT_FALSE(read) << read->toString(Qt::ISODate).toStdString();
        }
    }
}

// Each locale's own forms read at home, as either of the system's sources
// of names writes them (Qt's data and ICU's name some months and weekdays
// otherwise), and so do the schedule's dates as the program shows them
// (the weekday's short name and the short date with the year in full).
TEST_F(UtilitiesTest, OwnFormsOfBothSourcesAndTheScheduleDisplayReadAtHome)
{
    const struct {
        const char *locale, *text;
        QDate date;
    } own[] = {
        {"eu_ES", "2031(e)ko maiatzaren 6(a)", QDate(2031, 5, 6)},
        {"eu_ES", "2031(e)ko maiatzaren 6(a), asteartea", QDate(2031, 5, 6)},
        {"da_DK", "tirs. den 6. maj 2031", QDate(2031, 5, 6)},
        {"bn_BD", "১৫ জুল, ২০৩১", QDate(2031, 7, 15)},
        {"bn_BD", "১৫ সেপ, ২০৩১", QDate(2031, 9, 15)},
        {"bg_BG", "6.05.31\u00A0г.", QDate(2031, 5, 6)},
        {"ko_KR", "31. 5. 6.", QDate(2031, 5, 6)},
        {"ko_KR", "31. 10. 1.", QDate(2031, 10, 1)},
        {"hr_BA", "6. 5. 31.", QDate(2031, 5, 6)},
        {"hr_BA", "13. 5. 31.", QDate(2031, 5, 13)},
        {"th_TH", "6 พ.ค. พ.ศ. 2574", QDate(2031, 5, 6)},
        {"sv_SE", "2031-05-06 08.30", QDate(2031, 5, 6)},
    };
    for (const auto &c : own) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.text);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        const DateTextReading reading = ReadDateText(QString::fromUtf8(c.text));
        EXPECT_EQ(reading.day, DaySerial::fromDate(c.date)) << dateTextFaultText(reading).toStdString();
    }
    for (const std::string &name : setupLocales()) {
        SCOPED_TRACE(name);
        const QLocale locale(QString::fromStdString(name));
        QLocale::setDefault(locale);
        for (const QDate day : {QDate(2031, 5, 6), QDate(2031, 8, 9), QDate(2031, 12, 28)}) {
            const QString shown = locale.toString(day, QStringLiteral("ddd ")) + LocaleDate::shortDateText(day, locale);
            const DateTextReading reading = ReadDateText(shown);
            EXPECT_EQ(reading.day, DaySerial::fromDate(day)) << shown.toStdString() << ": " << dateTextFaultText(reading).toStdString();
        }
    }
}

// A number text in a date field has one reading everywhere, the number
// reader's: grouped digits are a day number, never a date in the locale's
// order; numbers with commas between them are no date.
TEST_F(UtilitiesTest, NumberTextsInADateFieldReadAlikeEverywhere)
{
    const std::optional<double> none;
    const struct {
        const char *text;
        std::optional<double> day;
    } cases[] = {
        {"1,23,456", 123456}, {"1 23 456", 123456}, {"1,01,999", 101999}, {"1,234,567", 1234567},
        {"1,2,3", none},      {"12,12,2031", none}, {"6, 5, 2031", none},
    };
    for (const std::string &name : setupLocales()) {
        SCOPED_TRACE(name);
        QLocale::setDefault(QLocale(QString::fromStdString(name)));
        for (const auto &c : cases) {
            const DateTextReading reading = ReadDateText(QString::fromUtf8(c.text));
            EXPECT_EQ(reading.day, c.day) << c.text;
        }
    }
    const DateTextReading threeDates = ReadDateText(QStringLiteral("1,2,3"));
    EXPECT_EQ(threeDates.fault, DateTextFault::DayNumber);
}

// A text that is no date says why, naming the part at fault as the text
// writes it, under every locale setup generates.
TEST_F(UtilitiesTest, DateTextSaysWhyItIsNoDate)
{
    const struct {
        const char *text;
        DateTextFault fault;
        const char *words;
    } cases[] = {
        {"  ", DateTextFault::Empty, "empty"},
        {"12", DateTextFault::TooShort, "two characters"},
        {"6/5", DateTextFault::Form, "neither a day, a month and a year"},
        // The word as the text writes it.
        {"15 Mya 2031", DateTextFault::UnknownWord, "\"Mya\" is neither a month's name"},
        {"6.XII.2031", DateTextFault::UnknownWord, "\"XII\" is neither a month's name"},
        {"31.2.2031", DateTextFault::NoSuchDay, "no day of the calendar"},
        {"0099-12-31", DateTextFault::OutOfRange, "outside the years 100 to 9999"},
        {"١٤١٠/٢/١٦", DateTextFault::OtherCalendar, "solar or the lunar calendar"},
        {"8399,", DateTextFault::DayNumber, "as a day number, a mark stands after its last digit"},
        // The part at fault, as the text writes it.
        {"2031-13-01T08:00:00", DateTextFault::NoSuchDay, "no day of the calendar"},
        {"2031-02-29T17:00:00", DateTextFault::NoSuchDay, "no day of the calendar"},
        {"2024-03-05T8:00:00", DateTextFault::Time, "\"T8:00:00\" is no time as the ISO form writes one (T08:00:00)"},
        {"2024-03-05T08:00:00+", DateTextFault::Time, "\"T08:00:00+\" is no time"},
        {"\u0666\u0645\u0627\u064a\u0648 2031", DateTextFault::UnknownWord, "\"\u0666\u0645\u0627\u064a\u0648\" is neither"},
        {"20310506", DateTextFault::DayNumberOutOfRange, "as a day number, it lies past 31 December 9999"},
        {"-700000", DateTextFault::DayNumberOutOfRange, "as a day number, it lies before 1 January 100"},
        {"2031:05:06", DateTextFault::Separator, "\":\" stands between its numbers"},
        {"2031(05)06", DateTextFault::Separator, "\"(\" stands between its numbers"},
        {"6 5 2031", DateTextFault::BlanksOnly, "only blanks stand between its numbers"},
        {"2031,05,06", DateTextFault::Separator, "\",\" stands between its numbers"},
        {"2031-05-06t08:00:00", DateTextFault::Time, "\"t08:00:00\" is no time as the ISO form writes one"},
        {"2031-05-06Z", DateTextFault::Time, "\"Z\" is no time as the ISO form writes one"},
        {"10000-01-01", DateTextFault::OutOfRange, "outside the years 100 to 9999"},
        {"2031-05-06T24:00:00", DateTextFault::EndOfDay, "\"T24:00:00\" is the end of the day"},
        {"6 Mya ค.ศ. 2031", DateTextFault::UnknownWord, "\"Mya\" is neither"},
        {"6\u00A0Mya\u00A02031", DateTextFault::UnknownWord, "\"Mya\" is neither"},
    };
    for (const std::string &name : setupLocales()) {
        SCOPED_TRACE(name);
        QLocale::setDefault(QLocale(QString::fromStdString(name)));
        for (const auto &c : cases) {
            SCOPED_TRACE(c.text);
            const DateTextReading reading = ReadDateText(QString::fromUtf8(c.text));
            EXPECT_FALSE(reading.day.has_value());
            EXPECT_EQ(reading.fault, c.fault);
            EXPECT_TRUE(dateTextFaultText(reading).contains(QString::fromUtf8(c.words))) << dateTextFaultText(reading).toStdString();
        }
    }
    // A page of text (a clipboard's, a cell's) is no date, however many of
    // its words are dates' words.
    QString page = QStringLiteral("Tue, 6 May 2031");
    while (page.size() <= 200)
        page += QStringLiteral(" Mar, 6 May 2031");
    const DateTextReading reading = ReadDateText(page);
    EXPECT_FALSE(reading.day.has_value());
    EXPECT_EQ(reading.fault, DateTextFault::Form);
}

TEST_F(UtilitiesTest, ReportingChecks)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("plan.zave"));
    EXPECT_FALSE(CheckDirExists(QStringLiteral("Data File"), QStringLiteral("   ")));
    EXPECT_TRUE(CheckDirExists(QStringLiteral("Data File"), dir.path()));
    EXPECT_FALSE(CheckDirExists(QStringLiteral("Data File"), dir.filePath(QStringLiteral("missing"))));
    EXPECT_FALSE(CheckFileExists(QStringLiteral("Data File"), file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(CheckFileExists(QStringLiteral("Data File"), file));
    EXPECT_FALSE(FileIsReadOnly(QStringLiteral("Data File"), file));
    EXPECT_TRUE(ui.messages.empty());

    EXPECT_TRUE(DeleteFileChecked(QStringLiteral("Data File"), file));
    EXPECT_FALSE(DeleteFileChecked(QStringLiteral("Data File"), file));
    ASSERT_EQ(ui.messages.size(), 1u);
    const StdDlgMessage &box = ui.messages[0];
    EXPECT_EQ(box.messageId, QStringLiteral("U005"));
    EXPECT_EQ(box.kind, sdkWarning);
    ASSERT_GE(box.lines.size(), 5);
    EXPECT_EQ(box.lines[0], QStringLiteral("Unable to delete the following Data File."));
    EXPECT_EQ(box.lines[2], file);
    EXPECT_TRUE(box.lines[4].startsWith(QStringLiteral("Details: ")));
    ASSERT_TRUE(box.buttons[2]);
    EXPECT_EQ(box.buttons[2]->caption, QStringLiteral("&Close"));
    EXPECT_EQ(box.buttons[2]->modalResult, ModalResult::Close);
    EXPECT_FALSE(box.buttons[0] || box.buttons[1]);
}

TEST_F(UtilitiesTest, LoggingChecks)
{
    AD = std::make_unique<TvoAD>();
    QTemporaryDir dir;
    const QString nested = dir.filePath(QStringLiteral("a/b/c"));
    EXPECT_TRUE(ForceDirCreate(QStringLiteral("Output File Folder"), nested));
    EXPECT_FALSE(ForceDirCreate(QStringLiteral("Output File Folder"), nested));
    EXPECT_FALSE(ForceDirCreate(QStringLiteral("Output File Folder"), QString()));
    EXPECT_FALSE(ForceDirCreate(QStringLiteral("Output File Folder"), QStringLiteral("bare")));

    // A file standing where a folder must go: the creation fails, is logged and raised.
    const QString blocker = dir.filePath(QStringLiteral("file"));
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_THROW(ForceDirCreate(QStringLiteral("Output File Folder"), blocker + QStringLiteral("/sub")), TvoError);
    ASSERT_EQ(AD->ErrorList.size(), 4);
    EXPECT_EQ(AD->ErrorList[0], QStringLiteral("Unable to create the following Output File Folder."));

    EXPECT_TRUE(FileExistsLogged(QStringLiteral("Output File"), blocker));
    EXPECT_FALSE(FileInUse(QStringLiteral("Output File"), blocker));
    const int holder = ::open(QFile::encodeName(blocker).constData(), O_RDONLY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_SH), 0);
    EXPECT_TRUE(FileInUse(QStringLiteral("Output File"), blocker));
    ::close(holder);
    // Only a lock or a busy file is in use: a missing file is nobody's.
    EXPECT_FALSE(FileInUse(QStringLiteral("Output File"), dir.filePath(QStringLiteral("missing"))));
    AD.reset();
}

} // namespace
