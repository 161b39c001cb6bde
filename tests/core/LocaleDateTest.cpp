#include "base/LocaleDate.h"

#include <QDate>
#include <QLocale>
#include <QStringList>

#include <vector>

#include <gtest/gtest.h>

namespace {

// The short date of each locale with its year in four digits, whatever the
// locale's own short date holds; the rest of the pattern as the locale has it.
TEST(LocaleDateTest, ShortDatePatternHasAFourDigitYear)
{
    const struct {
        QLocale locale;
        const char *pattern;
        const char *march10;
    } cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), "dd.MM.yyyy", "10.03.2031"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "M/d/yyyy", "3/10/2031"},
        {QLocale(QLocale::Spanish, QLocale::Spain), "d/M/yyyy", "10/3/2031"},
        {QLocale(QLocale::Korean, QLocale::SouthKorea), "yyyy. M. d.", "2031. 3. 10."},
        {QLocale(QLocale::French, QLocale::France), "dd/MM/yyyy", "10/03/2031"},
        {QLocale(QLocale::Japanese, QLocale::Japan), "yyyy/MM/dd", "2031/03/10"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        EXPECT_EQ(LocaleDate::shortDatePattern(c.locale), QString::fromUtf8(c.pattern));
        EXPECT_EQ(LocaleDate::shortDateText(QDate(2031, 3, 10), c.locale), QString::fromUtf8(c.march10));
    }
    EXPECT_TRUE(LocaleDate::shortDateText(QDate()).isEmpty());
}

// The dates a locale writes, to read them back: the long date QLocale
// writes and the full, long, medium and short dates of the locale's data,
// each with the names in full and abbreviated; no form made by taking a
// field out (Mongolian's weekday takes its word "гараг" with it), every
// year in four digits, an era by its name.
TEST(LocaleDateTest, DatePatternsToReadAreTheLocaleDatasForms)
{
    const struct {
        QLocale locale;
        std::vector<const char *> patterns;
    } cases[] = {
        {QLocale(QLocale::Spanish, QLocale::Spain),
         {"dddd, d 'de' MMMM 'de' yyyy", "ddd, d 'de' MMMM 'de' yyyy", "dddd, d 'de' MMM 'de' yyyy", "ddd, d 'de' MMM 'de' yyyy",
          "d 'de' MMMM 'de' yyyy", "d 'de' MMM 'de' yyyy", "d MMM yyyy", "d MMMM yyyy", "d/M/yyyy"}},
        {QLocale(QLocale::Mongolian, QLocale::Mongolia),
         {"yyyy 'оны' MMMM'ын' d, dddd 'гараг'", "yyyy 'оны' MMM'ын' d, ddd 'гараг'", "yyyy 'оны' MMMM'ын' d",
          "yyyy 'оны' MMM'ын' d", "yyyy.MM.dd"}},
        {QLocale(QLocale::Japanese, QLocale::Japan), {"yyyy年M月d日dddd", "yyyy年M月d日", "yyyy/MM/dd"}},
        {QLocale(QLocale::Danish, QLocale::Denmark),
         {"dddd 'den' d. MMMM yyyy", "ddd 'den' d. MMM yyyy", "d. MMMM yyyy", "d. MMM yyyy", "dd.MM.yyyy"}},
        {QLocale(QLocale::Thai, QLocale::Thailand),
         {"ddddที่ d MMMM yyyy", "dddที่ d MMM yyyy", "d MMMM 'ค.ศ.' yyyy", "d MMM yyyy", "d/M/yyyy"}},
        {QLocale(QLocale::Hebrew, QLocale::Israel), {"dddd, d בMMMM yyyy", "ddd, d בMMM yyyy", "d בMMMM yyyy", "d.M.yyyy"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        const QStringList patterns = LocaleDate::datePatternsToRead(c.locale);
        for (const char *pattern : c.patterns)
            EXPECT_TRUE(patterns.contains(QString::fromUtf8(pattern))) << pattern << " in " << patterns.join(u'|').toStdString();
        EXPECT_EQ(QStringList(patterns).removeDuplicates(), 0);
        for (const QString &pattern : patterns) {
            EXPECT_FALSE(pattern.contains(QStringLiteral("'гараг'")) && !pattern.contains(QStringLiteral("ddd"))) << pattern.toStdString();
            EXPECT_FALSE(pattern.contains(u'y') && !pattern.contains(QStringLiteral("yyyy"))) << pattern.toStdString();
        }
    }
    // C has QLocale's own forms alone.
    EXPECT_EQ(LocaleDate::datePatternsToRead(QLocale::c()).size(), 5);
}

// Under the user's own locale (the system's): the year whole, in the
// locale's digits, and the date reads back as itself by that pattern; a
// time of day follows the date, midnight shows none.
TEST(LocaleDateTest, TheUsersShortDateShowsTheWholeYear)
{
    const QLocale locale;
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    for (const QDate date : {QDate(1931, 3, 21), QDate(2031, 3, 10), QDate(9999, 12, 31)}) {
        SCOPED_TRACE(date.toString(Qt::ISODate).toStdString());
        const QString text = LocaleDate::shortDateText(date);
        EXPECT_TRUE(text.contains(plain.toString(date.year()))) << text.toStdString();
        EXPECT_EQ(locale.toDate(text, LocaleDate::shortDatePattern()), date) << text.toStdString();
    }
    const QDate day(2031, 3, 10);
    EXPECT_EQ(LocaleDate::shortDateTimeText(QDateTime(day, QTime(0, 0))), LocaleDate::shortDateText(day));
    EXPECT_EQ(LocaleDate::shortDateTimeText(QDateTime(day, QTime(8, 30))),
              LocaleDate::shortDateText(day) + u' ' + locale.toString(QTime(8, 30), locale.timeFormat(QLocale::ShortFormat)));
}

} // namespace
