#include "core/DateText.h"

#include "base/DaySerial.h"

#include <QLocale>

#include <string>

#include <gtest/gtest.h>

namespace {

class DateTextTest : public ::testing::Test {
protected:
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

struct DateTextCase {
    const char *locale;
    const char *text;
    QDate date;          // invalid: refused
    DateTextFault fault; // of a refusal
    const char *words;   // in the refusal's reason
};

void expectReading(const DateTextCase &c)
{
    SCOPED_TRACE(std::string(c.locale) + " \"" + c.text + '"');
    QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
    const DateTextReading reading = ReadDateText(QString::fromUtf8(c.text));
    if (c.date.isValid()) {
        EXPECT_EQ(reading.day, DaySerial::fromDate(c.date)) << dateTextFaultText(reading).toStdString();
        return;
    }
    EXPECT_FALSE(reading.day) << DaySerial::toDate(static_cast<long long>(reading.day.value_or(0))).toString(Qt::ISODate).toStdString();
    EXPECT_EQ(reading.fault, c.fault) << dateTextFaultText(reading).toStdString();
    EXPECT_TRUE(dateTextFaultText(reading).contains(QString::fromUtf8(c.words))) << dateTextFaultText(reading).toStdString();
}

const QDate none;

// A text's words are all of one language: a word is never a month in one
// language and the weekday beside it a weekday in another, and the weekday
// a language names must be the day's.  The locale's language, then English,
// where it writes every word; else every language that writes them agrees.
TEST_F(DateTextTest, WordsAreOfOneLanguageAndTheWeekdayAgrees)
{
    const DateTextCase cases[] = {
        // 29 March 2032 is a Monday: "Sun" is June in Tongan, "Mar" Tuesday in Spanish.
        {"en_US", "Sun, Mar 29, 2032", none, DateTextFault::Weekday, "\"Sun\" is no name of the weekday of 29 March 2032, a Monday"},
        {"de_DE", "Sun, 29 Mar 2032", none, DateTextFault::Weekday, "\"Sun\" is no name of the weekday of 29 March 2032"},
        {"en_IN", "Sun, 29 Mar, 2032", none, DateTextFault::Weekday, "\"Sun\""},
        {"is_IS", "sun., 29. mar. 2032", none, DateTextFault::Weekday, "\"sun\""},
        {"en_US", "Sun, 9 August 2031", none, DateTextFault::Weekday, "\"Sun\" is no name of the weekday of 9 August 2031"},
        {"es_ES", "lun, 6 may 2042", none, DateTextFault::Weekday, "\"lun\" is no name of the weekday of 6 May 2042"},
        // A weekday's abbreviation that names another day in another language.
        {"fr_FR", "dim. 1 juillet 2031", none, DateTextFault::Weekday, "\"dim\" is no name of the weekday of 1 July 2031"},
        {"fr_FR", "mer. 31 janvier 2031", none, DateTextFault::Weekday, "\"mer\""},
        {"de_DE", "So., 9. August 2031", none, DateTextFault::Weekday, "\"So\" is no name of the weekday of 9 August 2031"},
        {"de_DE", "Di., 31. Mai 2031", none, DateTextFault::Weekday, "\"Di\" is no name of the weekday of 31 May 2031"},
        {"de_DE", "Di. 10.05.2031", none, DateTextFault::Weekday, "\"Di\""},
        {"de_DE", "Di. 06.05.2031", QDate(2031, 5, 6), DateTextFault::None, ""},
        // Sunday 1 June in Filipino, Monday in Morisyen: 6 January 2031 is a Monday.
        {"fil_PH", "Lin 6/1/2031", QDate(2031, 6, 1), DateTextFault::None, ""},
        {"en_GB", "Lin 6/1/2031", none, DateTextFault::LanguagesApart, "Filipino"},
        {"en_US", "di 06-05-2031", none, DateTextFault::LanguagesApart, "German"},
        // A weekday after the CJK markers, in brackets or not.
        {"en_US", "2031年5月6日水曜日", none, DateTextFault::Weekday, "\"水曜日\" is no name of the weekday of 6 May 2031"},
        {"zh_CN", "2031年5月6日星期三", none, DateTextFault::Weekday, "\"星期三\""},
        {"ko_KR", "2031년 5월 6일 수요일", none, DateTextFault::Weekday, "\"수요일\""},
        {"ja_JP", "2031年5月6日(水)", none, DateTextFault::Weekday, "\"水\""},
        {"en_US", "2031年5月6日(火)", QDate(2031, 5, 6), DateTextFault::None, ""},
        {"en_US", "2031년 5월 6일 화요일", QDate(2031, 5, 6), DateTextFault::None, ""},
        // A weekday's name that is a marker of the date too: the weekday
        // where it stands as one, the marker before a number or a month.
        {"ko_KR", "2031년 1월 14일 월", none, DateTextFault::Weekday, "\"월\" is no name of the weekday of 14 January 2031"},
        {"dz_BT", "ཟླ་, སྤྱི་ལོ་༢༠༣༡ ཟླ་དངཔ་ ཚེས་༡༤", none, DateTextFault::Weekday, "of 14 January 2031, a Tuesday"},
        {"dz_BT", "སྤྱི་ལོ་༢༠༣༡ ཟླ་ཟླ་དངཔ་ ཚེས་༡༤", QDate(2031, 1, 14), DateTextFault::None, ""},
        {"dz_BT", "སྤྱི་ལོ་༢༠༣༡ ཟླ་༡ ཚེས་༡༤", QDate(2031, 1, 14), DateTextFault::None, ""},
        // Own forms whose words another language would split or blame.
        {"az_AZ", "B.e. 31.03.2031", QDate(2031, 3, 31), DateTextFault::None, ""},
        {"uz_UZ", "Pay, 31-iyul, 2031", QDate(2031, 7, 31), DateTextFault::None, ""},
        {"en_US", "جمعه د ۲۰۳۱ د جون ۶", QDate(2031, 6, 6), DateTextFault::None, ""},
        {"th_TH", "วันอังคารที่ 6 พฤษภาคม พ.ศ. 2574", QDate(2031, 5, 6), DateTextFault::None, ""},
        // Words of two languages that no one language writes together.
        {"en_US", "Tuesday, 6 mayo 2031", none, DateTextFault::WordsOfLanguagesApart, "\"Tuesday\", \"mayo\""},
    };
    for (const DateTextCase &c : cases)
        expectReading(c);
}

// A year has four digits, or two; another calendar's year reads only after
// its era, and is then the Gregorian year.
TEST_F(DateTextTest, YearsOfOtherLengthsAndCalendars)
{
    const DateTextCase cases[] = {
        {"zh_TW", "120/05/06", none, DateTextFault::YearDigits, "its year has three digits, where a year has four, or two (a year of the Republic of China"},
        {"en_US", "120/5/6", none, DateTextFault::YearDigits, "three digits"},
        {"zh_TW", "120年5月6日", none, DateTextFault::YearDigits, "three digits"},
        {"en_US", "6.5.1", none, DateTextFault::YearDigits, "its year has one digit, where a year has four, or two"},
        {"en_US", "6 May 20311", none, DateTextFault::YearDigits, "five digits"},
        {"zh_TW", "民國120年5月6日", QDate(2031, 5, 6), DateTextFault::None, ""},
        {"en_US", "民國120/5/6", QDate(2031, 5, 6), DateTextFault::None, ""},
        // Lao's short date and its month with its Buddhist year, the era unwritten.
        {"lo_LA", "06/05/2574", none, DateTextFault::BuddhistEra, "Buddhist era"},
        {"lo_LA", "6 ພ.ພ. 2574", none, DateTextFault::BuddhistEra, "Buddhist era"},
        {"en_US", "6 ພ.ພ. 2574", none, DateTextFault::BuddhistEra, "Buddhist era"},
        {"en_US", "6 ພ.ພ. ພ.ສ. 2574", QDate(2031, 5, 6), DateTextFault::None, ""},
        {"en_US", "6 May 2574 BE", QDate(2031, 5, 6), DateTextFault::None, ""},
        {"en_US", "6 May B.E. 2574", QDate(2031, 5, 6), DateTextFault::None, ""},
        {"en_US", "6 พ.ค. พ.ศ.2574", QDate(2031, 5, 6), DateTextFault::None, ""},
        // Two-digit years with hyphens are of either era under the Thai locale.
        {"th_TH", "10-May-31", none, DateTextFault::BuddhistEra, "Buddhist era"},
        {"en_US", "10-May-31", QDate(2031, 5, 10), DateTextFault::None, ""},
        // Eras of calendars whose months are not read are named.
        {"ar_SA", "٢٠ رمضان ١٤٥٢ هـ", none, DateTextFault::OtherEra, "\"هـ\" is the era of the Islamic calendar"},
        {"fa_IR", "AP 1409 Dey 24", none, DateTextFault::OtherEra, "\"AP\" is the era of the Persian calendar"},
        {"ja_JP", "令和13年5月6日", none, DateTextFault::OtherEra, "\"令和\" is the era of the Japanese calendar"},
    };
    for (const DateTextCase &c : cases)
        expectReading(c);
}

// A weekday that agrees stands before every form, the ISO form with its
// time too; numbers in another order than the locale's follow one rule with
// a weekday before them or without.
TEST_F(DateTextTest, AWeekdayBeforeAnyForm)
{
    const DateTextCase cases[] = {
        {"en_US", "Tue 2031-05-06T08:00:00", QDate(2031, 5, 6), DateTextFault::None, ""},
        {"de_DE", "Di., 2031-05-06T08:00:00", QDate(2031, 5, 6), DateTextFault::None, ""},
        {"en_US", "Mon 2031-05-06T08:00:00", none, DateTextFault::Weekday, "\"Mon\" is no name of the weekday of 6 May 2031"},
        {"en_US", "24/12/2022", none, DateTextFault::NoSuchDay, "no day of the calendar"},
        {"en_US", "Sat 24/12/2022", none, DateTextFault::NoSuchDay, "no day of the calendar"},
        {"ko_KR", "Sat 24/12/2022", none, DateTextFault::NoSuchDay, "no day of the calendar"},
        {"en_US", "Tue 13/05/2031", none, DateTextFault::NoSuchDay, "no day of the calendar"},
        {"en_GB", "Sat 24/12/2022", QDate(2022, 12, 24), DateTextFault::None, ""},
    };
    for (const DateTextCase &c : cases)
        expectReading(c);
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    EXPECT_EQ(ParseDateTimeText(QStringLiteral("Tue 2031-05-06T08:30:00")), QDateTime(QDate(2031, 5, 6), QTime(8, 30)));
}

// A cell of blanks of any kind is empty, as unset as an empty one.
TEST_F(DateTextTest, BlanksAloneAreEmpty)
{
    for (const char *text : {"   ", "\u00a0", "\u3000\u00a0 ", "\u202f\u202f\u202f"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ReadDateText(QString::fromUtf8(text)).fault, DateTextFault::Empty);
    }
}

} // namespace
