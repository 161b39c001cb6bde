#include "core/Utilities.h"

#include "base/DaySerial.h"
#include "tests/support/TestEnvironment.h"

#include "base/LocaleDate.h"

#include <QFile>
#include <QLocale>
#include <QSet>
#include <QTimeZone>
#include <QStringList>

#include <unicode/udat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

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

// Every locale of the machine: each name the C library can make a locale
// of (/usr/share/i18n/SUPPORTED), as Qt and the system's ICU read it, once
// each; a name neither knows (Qt's answer the C locale) is left out.  Qt's
// and ICU's locale data need no locale generated.
std::vector<std::pair<std::string, QLocale>> machineLocales()
{
    std::vector<std::pair<std::string, QLocale>> locales;
    QFile supported(QStringLiteral("/usr/share/i18n/SUPPORTED"));
    if (!supported.open(QIODevice::ReadOnly))
        return locales;
    QSet<QString> seen;
    for (const QByteArray &line : supported.readAll().split('\n')) {
        QString name = QString::fromLatin1(line.split(' ').value(0));
        name = name.section(u'.', 0, 0).section(u'@', 0, 0);
        if (name.isEmpty())
            continue;
        const QLocale locale(name);
        const QString key = locale.name() + u'/' + QLocale::scriptToCode(locale.script());
        if (locale.language() == QLocale::C || seen.contains(key))
            continue;
        seen.insert(key);
        locales.emplace_back(name.toStdString(), locale);
    }
    return locales;
}

// The full, long, medium and short dates ICU writes for the locale, in its
// own calendar (Thai: the Buddhist era's) and in the Gregorian one.
QStringList icuDateTexts(const std::string &name, const QDate &date)
{
    QStringList texts;
    for (const char *calendar : {"", "@calendar=gregorian"}) {
        const std::string icuName = name + calendar;
        for (const UDateFormatStyle style : {UDAT_FULL, UDAT_LONG, UDAT_MEDIUM, UDAT_SHORT}) {
            UErrorCode status = U_ZERO_ERROR;
            const UChar zone[] = {u'U', u'T', u'C'};
            UDateFormat *format = udat_open(UDAT_NONE, style, icuName.c_str(), zone, 3, nullptr, 0, &status);
            if (U_FAILURE(status)) {
                if (format)
                    udat_close(format);
                continue;
            }
            const UDate when = static_cast<UDate>(QDateTime(date, QTime(12, 0), QTimeZone::utc()).toMSecsSinceEpoch());
            UChar text[256];
            const int32_t size = udat_format(format, when, text, 256, nullptr, &status);
            if (U_SUCCESS(status) && size > 0 && size < 256)
                texts << QString(reinterpret_cast<const QChar *>(text), size);
            udat_close(format);
        }
    }
    return texts;
}

// Each locale's own forms of twelve dates (the 14th to the 25th of each
// month of 2031, so that no day could be a month): the patterns it reads
// (Qt's long date, the CLDR's forms with names in full and abbreviated, the
// short date with the year in full), its short date as Qt writes it, the
// forms ICU writes, and the schedule's display form ("Di. 06.05.2031"),
// read under every locale of the machine: as meant, refused, or another day.
// Slices for parallel runs: DATE_COUNTS_SLICE=i/n reads under every n-th
// locale from the i-th.
TEST(DateReadingCounts, DISABLED_OverEveryLocaleOfTheMachine)
{
    const std::vector<std::pair<std::string, QLocale>> locales = machineLocales();
    ASSERT_FALSE(locales.empty());
    struct Text {
        QString text;
        QDate date;
        std::size_t home;
    };
    std::vector<Text> texts;
    for (std::size_t home = 0; home < locales.size(); ++home) {
        const QLocale &locale = locales[home].second;
        QSet<QString> own;
        for (int month = 1; month <= 12; ++month) {
            const QDate date(2031, month, 13 + month);
            QStringList forms;
            for (const QString &pattern : LocaleDate::datePatternsToRead(locale))
                forms << locale.toString(date, pattern);
            forms << locale.toString(date, QLocale::ShortFormat);
            forms << locale.toString(date, QStringLiteral("ddd ")) + LocaleDate::shortDateText(date, locale);
            forms << icuDateTexts(locales[home].first, date);
            for (const QString &form : std::as_const(forms)) {
                if (!own.contains(form)) {
                    own.insert(form);
                    texts.push_back({form, date, home});
                }
            }
        }
    }
    std::size_t first = 0, step = 1;
    if (const char *slice = std::getenv("DATE_COUNTS_SLICE"))
        std::sscanf(slice, "%zu/%zu", &first, &step);
    // Another day of a text of numbers alone is the locale's order of a
    // date with slashes or dashes and a two-digit year ("14/01/31"), which
    // the rules keep; of a text with words, a fault.
    long long read = 0, refused = 0, other = 0, otherNumbers = 0, homeRead = 0, homeRefused = 0, homeOther = 0;
    // DATE_COUNTS_HOME=1: each locale's own forms at home only (a minute).
    const bool homeOnly = std::getenv("DATE_COUNTS_HOME") != nullptr;
    // DATE_COUNTS_EXAMPLES=n: the first n refusals at home shown (40).
    const int exampleCount = std::getenv("DATE_COUNTS_EXAMPLES") ? std::atoi(std::getenv("DATE_COUNTS_EXAMPLES")) : 40;
    std::map<std::string, int> examples;
    for (std::size_t at = first; at < locales.size(); at += step) {
        QLocale::setDefault(locales[at].second);
        for (const Text &text : texts) {
            if (homeOnly && text.home != at)
                continue;
            const DateTextReading reading = ReadDateText(text.text);
            const bool home = text.home == at;
            if (!reading.day) {
                ++refused;
                homeRefused += home;
                if (home && examples["refused at home"]++ < exampleCount)
                    std::printf("refused at home %s: %s (%s)\n", locales[at].first.c_str(), text.text.toUtf8().constData(),
                                dateTextFaultText(reading).toUtf8().constData());
            } else if (*reading.day == DaySerial::fromDate(text.date)) {
                ++read;
                homeRead += home;
            } else {
                ++other;
                homeOther += home;
                const bool numbersAlone = std::none_of(text.text.begin(), text.text.end(), [](QChar c) { return c.isLetter(); });
                otherNumbers += numbersAlone;
                if ((home || !numbersAlone) && examples[locales[text.home].first]++ < 2)
                    std::printf("another day under %s: %s of %s read as %s\n", locales[at].first.c_str(),
                                text.text.toUtf8().constData(), locales[text.home].first.c_str(),
                                DaySerial::toDate(static_cast<long long>(*reading.day)).toString(Qt::ISODate).toUtf8().constData());
            }
        }
    }
    std::printf("%zu locales of the machine, %zu own forms\n", locales.size(), texts.size());
    std::printf("under every locale: read as meant %lld  refused %lld  another day %lld (of numbers alone %lld)\n", read,
                refused, other, otherNumbers);
    std::printf("at home:            read as meant %lld  refused %lld  another day %lld\n", homeRead, homeRefused, homeOther);
    QLocale::setDefault(QLocale::c());
}

// A pattern with its weekday's field, or its month's name, written as
// another day's or month's name: "dddd" becomes "'Thursday'".
QString withNameOf(QString pattern, const QString &field, const QString &name)
{
    QString quoted = name;
    quoted.replace(u'\'', QStringLiteral("''"));
    quoted = u'\'' + quoted + u'\'';
    // Outside quotes only, the longest field first.
    QString out;
    bool inQuotes = false;
    for (qsizetype i = 0; i < pattern.size();) {
        if (pattern[i] == u'\'') {
            inQuotes = !inQuotes;
            out += pattern[i++];
            continue;
        }
        if (!inQuotes && QStringView(pattern).mid(i).startsWith(field)
            && (i + field.size() == pattern.size() || pattern[i + field.size()] != field[0])) {
            out += quoted;
            i += field.size();
            continue;
        }
        out += pattern[i++];
    }
    return out;
}

// Each locale's own forms (as above, Qt's patterns) as written, with the
// weekday's name changed to each other day's, and with the month's name
// swapped for each other month's: a changed text reads only as the day its
// words name (a swapped month with no weekday), or is refused.  Read at home
// and under every n-th other locale (DATE_COUNTS_STRIDE, 8 unless set).
TEST(DateReadingCounts, DISABLED_ChangedWeekdaysAndMonthsOverEveryLocale)
{
    const std::vector<std::pair<std::string, QLocale>> locales = machineLocales();
    ASSERT_FALSE(locales.empty());
    std::size_t stride = 8;
    if (const char *text = std::getenv("DATE_COUNTS_STRIDE"))
        stride = std::max<std::size_t>(1, std::strtoul(text, nullptr, 10));
    struct Text {
        QString text;
        QDate date; // invalid: no day (the weekday is not the day's)
        std::size_t home;
        int kind;   // 0 as written, 1 weekday changed, 2 month swapped
    };
    std::vector<Text> texts;
    for (std::size_t home = 0; home < locales.size(); ++home) {
        const QLocale &locale = locales[home].second;
        QSet<QString> own;
        const auto add = [&](const QString &text, const QDate &date, int kind) {
            if (!own.contains(text)) {
                own.insert(text);
                texts.push_back({text, date, home, kind});
            }
        };
        for (int month = 1; month <= 12; ++month) {
            const QDate date(2031, month, 13 + month);
            for (const QString &pattern : LocaleDate::datePatternsToRead(locale)) {
                add(locale.toString(date, pattern), date, 0);
                for (const char *field : {"dddd", "ddd"}) {
                    if (!pattern.contains(QLatin1String(field)) || (QLatin1String(field) == QLatin1String("ddd") && pattern.contains(QLatin1String("dddd"))))
                        continue;
                    for (int day = 1; day <= 7; ++day) {
                        if (day == date.dayOfWeek())
                            continue;
                        const QString name = QLatin1String(field) == QLatin1String("dddd") ? locale.dayName(day) : locale.dayName(day, QLocale::ShortFormat);
                        add(locale.toString(date, withNameOf(pattern, QLatin1String(field), name)), QDate(), 1);
                    }
                }
                for (const char *field : {"MMMM", "MMM"}) {
                    if (!pattern.contains(QLatin1String(field)) || (QLatin1String(field) == QLatin1String("MMM") && pattern.contains(QLatin1String("MMMM"))))
                        continue;
                    const bool weekday = pattern.contains(QLatin1String("ddd"));
                    for (int other = 1; other <= 12; ++other) {
                        if (other == month)
                            continue;
                        const QDate named(2031, other, date.day());
                        const QString name = QLatin1String(field) == QLatin1String("MMMM") ? locale.monthName(other) : locale.monthName(other, QLocale::ShortFormat);
                        add(locale.toString(date, withNameOf(pattern, QLatin1String(field), name)),
                            !weekday || named.dayOfWeek() == date.dayOfWeek() ? named : QDate(), 2);
                    }
                }
            }
        }
    }
    const char *kinds[] = {"as written", "weekday changed", "month swapped"};
    long long read[3] = {}, refused[3] = {}, other[3] = {}, homeRead[3] = {}, homeRefused[3] = {}, homeOther[3] = {};
    std::map<std::string, int> examples;
    for (std::size_t at = 0; at < locales.size(); ++at) {
        QLocale::setDefault(locales[at].second);
        for (const Text &text : texts) {
            const bool home = text.home == at;
            if (!home && (at + text.home) % stride != 0)
                continue;
            const DateTextReading reading = ReadDateText(text.text);
            if (!reading.day) {
                ++(home ? homeRefused : refused)[text.kind];
            } else if (text.date.isValid() && *reading.day == DaySerial::fromDate(text.date)) {
                ++(home ? homeRead : read)[text.kind];
            } else {
                ++(home ? homeOther : other)[text.kind];
                if (examples[std::string(kinds[text.kind]) + locales[text.home].first]++ < 1)
                    std::printf("another day under %s (%s): %s of %s read as %s\n", locales[at].first.c_str(), kinds[text.kind],
                                text.text.toUtf8().constData(), locales[text.home].first.c_str(),
                                DaySerial::toDate(static_cast<long long>(*reading.day)).toString(Qt::ISODate).toUtf8().constData());
            }
        }
    }
    std::printf("%zu locales of the machine, %zu texts, other locales every %zu-th\n", locales.size(), texts.size(), stride);
    for (int kind = 0; kind < 3; ++kind) {
        std::printf("%-16s at home: read as meant %lld  refused %lld  another day %lld;  elsewhere: read as meant %lld  refused "
                    "%lld  another day %lld\n",
                    kinds[kind], homeRead[kind], homeRefused[kind], homeOther[kind], read[kind], refused[kind], other[kind]);
    }
    QLocale::setDefault(QLocale::c());
}

} // namespace
