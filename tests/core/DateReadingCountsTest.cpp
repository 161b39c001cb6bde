#include "core/Utilities.h"

#include "base/DaySerial.h"
#include "tests/support/TestEnvironment.h"

#include <QLocale>
#include <QStringList>

#include <cstdio>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace {

// Not a check but a measure, run by hand
// (--gtest_also_run_disabled_tests --gtest_filter='DateReadingCounts.*'):
// how many texts of each kind read as their day, are refused as they should
// be, are refused where they name a day, or read as another day (or read
// where they name none), over the locales setup generates.
TEST(DateReadingCounts, DISABLED_OverSetupLocales)
{
    const QDate none;
    struct Count {
        int texts = 0, readRight = 0, refusedRight = 0, refusedWrongly = 0, readWrongly = 0;
    };
    const auto tally = [](Count &count, const QString &text, const QDate &expected) {
        const DateTextReading reading = ReadDateText(text);
        ++count.texts;
        if (!reading.day)
            ++(expected.isValid() ? count.refusedWrongly : count.refusedRight);
        else if (expected.isValid() && *reading.day == DaySerial::fromDate(expected))
            ++count.readRight;
        else
            ++count.readWrongly;
    };
    Count solar, separators, blanks, ownForms, reasons;
    int reasonsRight = 0;
    const char *solarTexts[] = {"1410/02/16", "1410.02.16", "1405/05/05", "1410/02/16 08:30"};
    const char *separatorTexts[] = {"2031,05,06", "2031:05:06", "2031(05)06", "2031;05;06", "2031_05_06"};
    const char *blankTexts[] = {"6 5 2031", "06 05 2031", "5 6 2031"};
    const struct {
        const char *text, *words;
    } reasonTexts[] = {
        {"2031-13-01T08:00:00", "no day of the calendar"},
        {"2031-02-29T17:00:00", "no day of the calendar"},
        {"2024-03-05T8:00:00", "\"T8:00:00\""},
        {"\u0666\u0645\u0627\u064a\u0648 2031", "\"\u0666\u0645\u0627\u064a\u0648\""},
        {"20310506", "as a day number"},
        {"2031:05:06", "\":\""},
    };
    for (const std::string &name : setupLocales()) {
        const QLocale locale(QString::fromStdString(name));
        QLocale::setDefault(locale);
        const bool solarLocale = locale.territory() == QLocale::Iran || locale.territory() == QLocale::Afghanistan;
        for (const char *text : solarTexts) {
            const QString written = QString::fromUtf8(text);
            const QDate gregorian = QDate::fromString(written.left(10).replace(u'/', u'-').replace(u'.', u'-'), Qt::ISODate);
            tally(solar, written, solarLocale ? none : gregorian);
        }
        for (const char *text : separatorTexts)
            tally(separators, QString::fromUtf8(text), none);
        for (const char *text : blankTexts)
            tally(blanks, QString::fromUtf8(text), none);
        QStringList forms{locale.dateFormat(QLocale::LongFormat)};
        for (const auto &[full, abbreviated] : {std::pair{"dddd", "ddd"}, std::pair{"MMMM", "MMM"}}) {
            for (const QString &form : QStringList(forms))
                forms << QString(form).replace(QLatin1String(full), QLatin1String(abbreviated));
        }
        forms.removeDuplicates();
        for (int month = 1; month <= 12; ++month) {
            const QDate day(2031, month, 6 + month % 7);
            for (const QString &form : std::as_const(forms))
                tally(ownForms, locale.toString(day, form), day);
        }
        if (name == "mn_MN") {
            for (const char *text : {"2031 оны тавдугаар сарын 6", "2031 оны 5-р сарын 6"})
                tally(ownForms, QString::fromUtf8(text), QDate(2031, 5, 6));
        }
        for (const auto &r : reasonTexts) {
            const DateTextReading reading = ReadDateText(QString::fromUtf8(r.text));
            ++reasons.texts;
            reasonsRight += !reading.day && dateTextFaultText(reading).contains(QString::fromUtf8(r.words));
        }
    }
    const auto show = [](const char *what, const Count &count) {
        std::printf("%-40s texts %6d  read right %6d  refused right %6d  refused wrongly %6d  read wrongly %6d\n", what,
                    count.texts, count.readRight, count.refusedRight, count.refusedWrongly, count.readWrongly);
    };
    std::printf("over %zu locales\n", setupLocales().size());
    show("zero-padded solar years in 0 to 9", solar);
    show("ISO numbers with other signs", separators);
    show("numbers with only blanks", blanks);
    show("long dates, names in full or abbreviated", ownForms);
    std::printf("%-40s texts %6d  naming the part at fault %6d\n", "refusals' reasons", reasons.texts, reasonsRight);
    QLocale::setDefault(QLocale::c());
}

} // namespace
