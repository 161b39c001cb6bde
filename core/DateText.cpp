#include "core/DateText.h"

#include "base/DaySerial.h"
#include "base/LocaleDate.h"
#include "base/TextFormat.h"

#include <QCalendar>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

enum class DateOrder { DayMonthYear, MonthDayYear, YearMonthDay };

DateOrder localeDateOrder(const QLocale &locale)
{
    const QString format = locale.dateFormat(QLocale::ShortFormat).toLower();
    const qsizetype d = format.indexOf(u'd');
    const qsizetype m = format.indexOf(u'm');
    const qsizetype y = format.indexOf(u'y');
    if (y >= 0 && y < d && y < m)
        return DateOrder::YearMonthDay;
    if (m >= 0 && d >= 0 && m < d)
        return DateOrder::MonthDayYear;
    return DateOrder::DayMonthYear;
}

// A word as it compares whatever its letter case: case-folded, and the
// Turkish dotted and dotless i as i ("MAYIS" is "Mayıs").
QString foldedWord(const QString &word)
{
    QString folded = word.toCaseFolded();
    folded.replace(QChar(0x0130), u'i');
    folded.replace(QChar(0x0131), u'i');
    folded.remove(QChar(0x0307));
    return folded;
}

// A word's folded form without the full stops that end an abbreviation
// ("sept." and "sept", Thai "พ.ค." and "พ.ค").
QString plainWord(const QString &name)
{
    QString word = foldedWord(name.trimmed());
    // And the signs that end a word so in other scripts (Tibetan's tsheg:
    // "ཟླ་").
    while (!word.isEmpty() && !word.back().isLetterOrNumber() && !word.back().isMark() && !word.back().isSpace())
        word.chop(1);
    return word;
}

bool isWordCharacter(QChar c) { return c.isLetterOrNumber() || c.isMark(); }

// Calls with where each word of text begins and ends (one past its end).
template <typename WithWord>
void forEachWord(const QString &text, WithWord withWord)
{
    for (qsizetype at = 0; at < text.size();) {
        if (!isWordCharacter(text[at])) {
            ++at;
            continue;
        }
        qsizetype end = at;
        while (end < text.size() && isWordCharacter(text[end]))
            ++end;
        withWord(at, end);
        at = end;
    }
}

bool allLatinDigits(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// What a word of a date may be in one language: a month's name (bit 0
// January), a weekday's (bit 0 Monday, as Qt numbers them from 1), a word
// between a date's fields ("de" in "6 de mayo de 2031"), or more than one.
struct DateWordMeaning {
    std::uint16_t months = 0;
    std::uint8_t weekdays = 0;
    bool linking = false;

    void add(const DateWordMeaning &other)
    {
        months |= other.months;
        weekdays |= other.weekdays;
        linking = linking || other.linking;
    }
};

// One language in one script, with the words of its dates from both of the
// system's sources (Qt's locale data and the system's ICU), every country's
// variant together ("Sep" and "Sept" are English): the names of its months
// and weekdays in full and abbreviated, as a date writes them and standing
// alone, and the words its own date patterns hold between their fields.
struct DateLanguage {
    QString name; // in English, for reasons ("Spanish")
    QHash<QString, DateWordMeaning> words;
    // Names with signs or blanks in them ("พ.ค", "th 3", "b.e"), under their
    // first word, longest first.
    QHash<QString, std::vector<std::pair<QString, DateWordMeaning>>> namesOfParts;
    QSet<QChar> signs; // signs its date patterns write beside their fields ("г." in Bulgaria)

    void add(const QString &name, const DateWordMeaning &meaning)
    {
        const QString word = plainWord(name);
        if (word.isEmpty() || allLatinDigits(word))
            return;
        // The signs that end its names ("׳" of Hebrew "ינו׳") stand in its dates.
        for (const QChar c : QStringView(name.trimmed()).mid(word.size())) {
            if (!c.isSpace())
                signs.insert(c);
        }
        if (std::all_of(word.begin(), word.end(), isWordCharacter)) {
            words[word].add(meaning);
            return;
        }
        qsizetype end = 0;
        while (end < word.size() && isWordCharacter(word[end]))
            ++end;
        if (end == 0)
            return;
        auto &list = namesOfParts[word.left(end)];
        const auto same = std::find_if(list.begin(), list.end(), [&word](const auto &entry) { return entry.first == word; });
        if (same != list.end()) {
            same->second.add(meaning);
            return;
        }
        list.emplace_back(word, meaning);
        std::stable_sort(list.begin(), list.end(), [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
    }
    void addLinking(const QString &literal)
    {
        forEachWord(literal, [&](qsizetype at, qsizetype end) {
            const QString word = foldedWord(literal.mid(at, end - at));
            if (!allLatinDigits(word))
                words[word].linking = true;
        });
        for (const QChar c : literal) {
            if (!isWordCharacter(c) && !c.isSpace() && c != u'\'')
                signs.insert(c);
        }
    }
};

struct DateLanguages {
    std::vector<DateLanguage> languages;
    // Each word of every name and linking word (of word characters), with
    // the languages (their indexes, ascending) that write it.
    QHash<QString, std::vector<int>> languagesOfWord;
    QHash<QString, int> indexOfKey; // dateLanguageKey's
};

QString dateLanguageKey(const QLocale &locale)
{
    return QLocale::languageToCode(locale.language()) + u'_' + QLocale::scriptToCode(locale.script());
}

// A language's name in English, with its script where it is not the
// language's first ("Serbian (Latin)").
QString dateLanguageName(const QLocale &locale)
{
    const QString language = QLocale::languageToString(locale.language());
    return QLocale(locale.language()).script() == locale.script()
        ? language
        : language + QStringLiteral(" (") + QLocale::scriptToString(locale.script()) + u')';
}

DateWordMeaning monthMeaning(int month) { return {std::uint16_t(1u << (month - 1)), 0, false}; }
DateWordMeaning weekdayMeaning(int day) { return {0, std::uint8_t(1u << (day - 1)), false}; }

void addNamesOfLocale(DateLanguage &language, const QLocale &locale)
{
    // Hebrew joins "in" to the month of a date: "6 במאי 2031".
    const bool hebrew = locale.language() == QLocale::Hebrew;
    for (int month = 1; month <= 12; ++month) {
        for (const QString &name : {locale.monthName(month, QLocale::LongFormat), locale.standaloneMonthName(month, QLocale::LongFormat),
                                    locale.monthName(month, QLocale::ShortFormat),
                                    locale.standaloneMonthName(month, QLocale::ShortFormat)}) {
            language.add(name, monthMeaning(month));
            if (hebrew && !name.isEmpty())
                language.add(QChar(0x05D1) + name, monthMeaning(month));
        }
    }
    for (int day = 1; day <= 7; ++day) {
        for (const QString &name : {locale.dayName(day, QLocale::LongFormat), locale.standaloneDayName(day, QLocale::LongFormat),
                                    locale.dayName(day, QLocale::ShortFormat), locale.standaloneDayName(day, QLocale::ShortFormat)})
            language.add(name, weekdayMeaning(day));
    }
    // The words of its long and short dates between their fields ("de",
    // "г." after a Russian year).
    for (const QLocale::FormatType format : {QLocale::LongFormat, QLocale::ShortFormat}) {
        for (const QString &literal : LocaleDate::literalsOfPattern(locale.dateFormat(format)))
            language.addLinking(literal);
    }
}

void addNamesOfLocaleData(DateLanguage &language, const LocaleDate::DateNames &names, bool hebrew)
{
    for (int month = 1; month <= 12; ++month) {
        for (const QString &name : names.months[month - 1]) {
            language.add(LocaleDate::withPlainBlanks(name), monthMeaning(month));
            if (hebrew)
                language.add(QChar(0x05D1) + name, monthMeaning(month));
        }
    }
    for (int day = 1; day <= 7; ++day) {
        for (const QString &name : names.weekdays[day - 1])
            language.add(LocaleDate::withPlainBlanks(name), weekdayMeaning(day));
    }
    for (const QString &word : names.linkingWords)
        language.addLinking(word);
}

// Every language the system knows, made once, when a date's words are
// neither of the locale's language nor English.
const DateLanguages &dateLanguages()
{
    static const DateLanguages table = [] {
        DateLanguages all;
        QHash<QString, int> &indexOf = all.indexOfKey;
        const auto languageOf = [&](const QString &key, const QString &name) -> DateLanguage & {
            auto found = indexOf.constFind(key);
            if (found == indexOf.constEnd()) {
                found = indexOf.insert(key, static_cast<int>(all.languages.size()));
                all.languages.push_back(DateLanguage{name, {}, {}, {}});
            }
            return all.languages[found.value()];
        };
        const auto keyOf = dateLanguageKey;
        const auto nameOf = dateLanguageName;
        for (const QLocale &locale : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
            if (locale.language() == QLocale::C)
                continue;
            addNamesOfLocale(languageOf(keyOf(locale), nameOf(locale)), locale);
        }
        const LocaleDate::AllDateNames localeData = LocaleDate::dateNamesOfAllLocaleData();
        for (const LocaleDate::DateNames &names : localeData.locales) {
            const QLocale locale(names.locale);
            const bool known = locale.language() != QLocale::C;
            const QString key = known ? keyOf(locale) : names.locale;
            addNamesOfLocaleData(languageOf(key, known ? nameOf(locale) : names.locale), names, locale.language() == QLocale::Hebrew);
        }
        for (int index = 0; index < static_cast<int>(all.languages.size()); ++index) {
            const DateLanguage &language = all.languages[index];
            const auto index_word = [&](const QString &word) {
                std::vector<int> &list = all.languagesOfWord[word];
                if (list.empty() || list.back() != index)
                    list.push_back(index);
            };
            for (auto word = language.words.cbegin(); word != language.words.cend(); ++word)
                index_word(word.key());
            for (const auto &list : language.namesOfParts) {
                for (const auto &entry : list) {
                    forEachWord(entry.first, [&](qsizetype at, qsizetype end) {
                        const QString part = entry.first.mid(at, end - at);
                        if (!allLatinDigits(part))
                            index_word(part);
                    });
                }
            }
        }
        return all;
    }();
    return table;
}

// The locale's language alone, as the table of every language holds it (its
// every country's names in Qt's data, the language's and the locale's own in
// ICU's): the locale's language and English are asked first, and a text of
// either reads without the table of every language.  The last few are kept.
const DateLanguage &dateLanguageAlone(const QLocale &locale)
{
    thread_local std::vector<std::pair<QString, std::unique_ptr<DateLanguage>>> made;
    const QString key = dateLanguageKey(locale);
    for (const auto &[madeKey, language] : made) {
        if (madeKey == key)
            return *language;
    }
    auto language = std::make_unique<DateLanguage>();
    language->name = dateLanguageName(locale);
    if (locale.language() != QLocale::C) {
        for (const QLocale &each : QLocale::matchingLocales(locale.language(), locale.script(), QLocale::AnyTerritory))
            addNamesOfLocale(*language, each);
        QString icuName = QLocale::languageToCode(locale.language());
        if (QLocale(locale.language()).script() != locale.script())
            icuName += u'_' + QLocale::scriptToCode(locale.script());
        const bool hebrew = locale.language() == QLocale::Hebrew;
        addNamesOfLocaleData(*language, LocaleDate::dateNamesAndWordsOfLocaleData(icuName), hebrew);
        if (locale.territory() != QLocale::AnyTerritory)
            addNamesOfLocaleData(*language, LocaleDate::dateNamesAndWordsOfLocaleData(icuName + u'_' + QLocale::territoryToCode(locale.territory())),
                                 hebrew);
    }
    if (made.size() >= 4)
        made.erase(made.begin());
    made.emplace_back(key, std::move(language));
    return *made.back().second;
}
// A two-digit year is taken in the window 1950 to 2049, the system's own
// default: a planner writing "31" means 2031.
int fullYear(int year, int digits)
{
    if (digits > 2)
        return year;
    return year < 50 ? 2000 + year : 1900 + year;
}

std::optional<QTime> parseTimePart(const QString &text)
{
    static const QRegularExpression timeRe(
        QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:[.,](\\d{1,3}))?)?\\s*([AaPp][Mm])?$"));
    const QRegularExpressionMatch m = timeRe.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    int hour = m.captured(1).toInt();
    const int minute = m.captured(2).toInt();
    const int second = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    const int ms = m.captured(4).isEmpty() ? 0 : m.captured(4).leftJustified(3, u'0').toInt();
    const QString ampm = m.captured(5).toUpper();
    if (!ampm.isEmpty()) {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        if (ampm == u"AM" && hour == 12)
            hour = 0;
        else if (ampm == u"PM" && hour != 12)
            hour += 12;
    }
    const QTime time(hour, minute, second, ms);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

struct DateReading {
    std::optional<QDateTime> when;
    DateTextFault fault = DateTextFault::None;
    QString word;
    QString calendar; // OtherEra: the calendar's name
    QDate date; // Weekday: the day the rest of the text names
};

DateReading dateFault(DateTextFault fault, const QString &word = QString())
{
    DateReading reading;
    reading.fault = fault;
    reading.word = word;
    return reading;
}

// The digits a date is written in, for its calendar: Persian digits (Iran,
// Afghanistan) write solar years as well as Gregorian ones, Arabic-Indic
// digits lunar ones too.
enum class DateDigits { Latin, Persian, ArabicIndic };

// The era a date may write beside its year: the Buddhist era ("พ.ศ.", 543
// years before the Gregorian year), the Republic of China's ("民國", 1911
// years after it) or the Christian one ("ค.ศ.").
enum class DateEra { Unwritten, Buddhist, RepublicOfChina, Christian, Unread };

struct DateCalendar {
    DateDigits digits = DateDigits::Latin;
    bool solarLocale = false; // the locale's country keeps the solar calendar
    bool thaiText = false;    // Thai or Lao letters or digits: its year may be of the Buddhist era
    bool thaiLocale = false;  // the Thai or Lao locale, whose short date writes the Buddhist year ("06/05/2574")
    DateEra era = DateEra::Unwritten;
};

DateCalendar dateCalendarOf(const QString &text, const QLocale &locale)
{
    DateCalendar calendar;
    for (const QChar c : text) {
        if (c.unicode() >= 0x06F0 && c.unicode() <= 0x06F9)
            calendar.digits = DateDigits::Persian;
        else if (c.unicode() >= 0x0660 && c.unicode() <= 0x0669 && calendar.digits == DateDigits::Latin)
            calendar.digits = DateDigits::ArabicIndic;
    }
    calendar.solarLocale = locale.territory() == QLocale::Iran || locale.territory() == QLocale::Afghanistan;
    calendar.thaiText = std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x0E00 && c.unicode() <= 0x0EFF; });
    calendar.thaiLocale = locale.language() == QLocale::Thai || locale.language() == QLocale::Lao;
    return calendar;
}

// Years below this, written in Persian digits, are solar years: the solar
// year 1600 is the Gregorian 2221, and no schedule holds a Gregorian year
// before 1600.
constexpr int firstGregorianYearOfPersianDigits = 1600;

// The day a year, month and day name in the calendar their digits tell: a
// year below 1600 is solar in Persian digits and refused in Arabic-Indic
// ones (solar or lunar) or under a solar locale (either); a two-digit year
// in those digits is refused too.  byName: the month was named (the
// Gregorian months' names), so no solar date.
// The first year of the Buddhist era written in four digits that a
// Gregorian date of a schedule never holds: the Buddhist year 2400 is the
// Gregorian 1857.
constexpr int firstBuddhistEraYear = 2400;
constexpr int buddhistEraYearsBeforeGregorian = 543;
constexpr int republicOfChinaYearsBeforeGregorian = 1911;

DateReading dayInCalendar(int year, int yearDigits, int month, int day, bool byName, const DateCalendar &calendar)
{
    // A Buddhist year written as one ("พ.ศ. 2574") is the Gregorian year 543
    // years on; a year that may be one (a Thai date's, or one of 2400 or
    // more where the locale writes the Buddhist year) is refused.
    // A year of the Republic of China follows its era ("民國120年5月6日");
    // every other year has four digits, or two.
    if (calendar.era == DateEra::RepublicOfChina) {
        if (yearDigits > 3)
            return dateFault(DateTextFault::YearDigits, QString::number(yearDigits));
        year += republicOfChinaYearsBeforeGregorian;
        yearDigits = 4;
    } else if (yearDigits != 2 && yearDigits != 4) {
        return dateFault(DateTextFault::YearDigits, QString::number(yearDigits));
    }
    if (calendar.era == DateEra::Buddhist) {
        if (yearDigits != 4)
            return dateFault(DateTextFault::BuddhistEra);
        year -= buddhistEraYearsBeforeGregorian;
    } else if (calendar.era == DateEra::Unwritten) {
        const bool mayBeBuddhist = yearDigits > 2 && year >= firstBuddhistEraYear;
        if ((calendar.thaiText && (yearDigits <= 2 || mayBeBuddhist)) || (calendar.thaiLocale && mayBeBuddhist))
            return dateFault(DateTextFault::BuddhistEra);
    }
    const bool earlyYear = yearDigits <= 2 || year < firstGregorianYearOfPersianDigits;
    if (earlyYear && calendar.digits != DateDigits::Latin && (yearDigits <= 2 || calendar.digits == DateDigits::ArabicIndic || byName))
        return dateFault(DateTextFault::OtherCalendar);
    if (earlyYear && yearDigits > 2 && calendar.digits == DateDigits::Latin && calendar.solarLocale)
        return dateFault(DateTextFault::OtherCalendar);
    QDate date;
    if (earlyYear && calendar.digits == DateDigits::Persian)
        date = QDate(year, month, day, QCalendar(QCalendar::System::Jalali));
    else
        date = QDate(fullYear(year, yearDigits), month, day);
    if (!date.isValid())
        return dateFault(DateTextFault::NoSuchDay);
    DateReading reading;
    reading.when = QDateTime(date, QTime(0, 0));
    return reading;
}

// A year, month and day each followed by its CJK marker (Chinese and
// Japanese 年月日, Korean 년월일), a weekday's name or other words of a date
// after them: one order everywhere.  Digits 0 to 9.
std::optional<std::array<QString, 3>> markedYearMonthDay(const QString &text, QString &rest)
{
    static const QRegularExpression markedRe(QStringLiteral("^(\\d{1,4})\\s*[\u5E74\uB144]\\s*(\\d{1,2})\\s*[\u6708\uC6D4]\\s*(\\d{1,2})\\s*[\u65E5\uC77C](.*)$"));
    const QRegularExpressionMatch m = markedRe.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    rest = m.captured(4);
    return std::array<QString, 3>{m.captured(1), m.captured(2), m.captured(3)};
}

QString withPlainDigits(const QString &text);

// The first sign of a part of a date that is neither a digit nor a letter
// ("(" in "2031(05)06"), as the text writes it; none where the part holds a
// letter: then it is a word.
QString signInPart(const QString &part)
{
    if (std::any_of(part.begin(), part.end(), [](QChar c) { return c.isLetter(); }))
        return QString();
    for (qsizetype at = 0; at < part.size(); ++at) {
        if (!part[at].isDigit())
            return part.mid(at, part[at].isHighSurrogate() ? 2 : 1);
    }
    return QString();
}

// The day, month and year of a date's numbers, the month by number: with
// full stops between them day, month, year on every machine (no locale
// writes the month first so); a year of four digits first or last wherever
// it stands; else in the locale's order.
void orderNumbers(const QStringList &numbers, bool fullStops, bool fullStopLast, const QLocale &locale, int &day, int &month, int &year,
                  int &yearDigits)
{
    // A full stop and a blank after each number, all of two digits at
    // most, is Korea's short date, year first ("31. 5. 6." is 6 May 2031),
    // and Bosnia's Croatian one, day first ("6. 5. 31."): such a date
    // follows the locale's order as a two-digit year with solidi does, the
    // year first where the locale writes it first, else the day.
    fullStopLast = fullStopLast && numbers[2].size() <= 2 && localeDateOrder(locale) == DateOrder::YearMonthDay;
    DateOrder order = fullStops ? (fullStopLast ? DateOrder::YearMonthDay : DateOrder::DayMonthYear) : localeDateOrder(locale);
    if (numbers[0].size() > 2)
        order = DateOrder::YearMonthDay;
    else if (numbers[2].size() > 2 && order == DateOrder::YearMonthDay)
        order = DateOrder::MonthDayYear; // the locale's month before its day
    const int a = numbers[0].toInt(), b = numbers[1].toInt(), c = numbers[2].toInt();
    switch (order) {
    case DateOrder::YearMonthDay:
        year = a; yearDigits = static_cast<int>(numbers[0].size()); month = b; day = c;
        break;
    case DateOrder::MonthDayYear:
        month = a; day = b; year = c; yearDigits = static_cast<int>(numbers[2].size());
        break;
    case DateOrder::DayMonthYear:
        day = a; month = b; year = c; yearDigits = static_cast<int>(numbers[2].size());
        break;
    }
}

// Where a word of a date's folded text is as the text writes it ("XII" in
// "6.XII.2031", "٦مايو" in Arabic-Indic digits); the folded form where no
// word of the text folds to it.
QString wordAsWritten(const QString &written, const QString &folded)
{
    // Where the folded text keeps the written one's length, at the same place.
    if (const QString foldedWritten = foldedWord(withPlainDigits(written)); foldedWritten.size() == written.size()) {
        for (qsizetype at = foldedWritten.indexOf(folded); at >= 0; at = foldedWritten.indexOf(folded, at + 1)) {
            const qsizetype end = at + folded.size();
            if ((at == 0 || !isWordCharacter(foldedWritten[at - 1]) || !isWordCharacter(folded[0]))
                && (end == foldedWritten.size() || !isWordCharacter(foldedWritten[end]) || !isWordCharacter(folded.back())))
                return written.mid(at, folded.size());
        }
    }
    QString found;
    forEachWord(written, [&](qsizetype at, qsizetype end) {
        const QString word = written.mid(at, end - at);
        if (found.isEmpty() && foldedWord(withPlainDigits(word)) == folded)
            found = word;
    });
    if (!found.isEmpty())
        return found;
    static const QRegularExpression splitRe(QStringLiteral("[\\s/\\-,\u060C]+"));
    for (const QString &part : written.split(splitRe, Qt::SkipEmptyParts)) {
        const QString plain = plainWord(withPlainDigits(part));
        if (plain == plainWord(folded))
            return part;
    }
    return folded;
}

// The day of a date's numbers and its month (0: the month by number too).
// text: the date's folded text; input: as written, without its time.
DateReading dayOfNumbers(const QStringList &numbers, int month, const QString &text, const QString &input, const QLocale &locale,
                         const DateCalendar &calendar)
{
    int day = 0, year = 0, yearDigits = 0;
    const bool byName = month > 0;
    const bool slashesOrHyphens = input.contains(u'/') || input.contains(u'-');
    if (byName) {
        if (numbers.size() != 2)
            return dateFault(DateTextFault::Form);
        // The year is the four-digit one, else the last.
        const int yearAt = numbers[0].size() > 2 ? 0 : 1;
        year = numbers[yearAt].toInt();
        yearDigits = static_cast<int>(numbers[yearAt].size());
        day = numbers[1 - yearAt].toInt();
        if (numbers[1 - yearAt].size() > 2)
            return dateFault(DateTextFault::Form);
    } else {
        if (numbers.size() != 3)
            return dateFault(DateTextFault::Form);
        // A number text is that number on every machine: no date's numbers
        // stand with a comma between them ("1,2,3"), and numbers with only
        // blanks between them are a date only where they are no number
        // ("1 23 456" is 123456, "6 5 2031" a date).
        // Where a year of four digits stands first or last, the text was
        // meant as a date, and its comma is at fault ("2031,05,06").
        static const QRegularExpression commaBetweenRe(QStringLiteral("\\d\\s*,\\s*\\d"));
        if (commaBetweenRe.match(text).hasMatch())
            return numbers[0].size() == 4 || numbers[2].size() == 4 ? dateFault(DateTextFault::Separator, QStringLiteral(","))
                                                                     : dateFault(DateTextFault::Form);
        const bool marked = input.contains(u'.') || slashesOrHyphens;
        if (!marked && readNumberTextReason(input).value)
            return dateFault(DateTextFault::Form);
        // Nor is a date of numbers and blanks alone read in the locale's
        // order ("6 5 2031" would be 6 May in one country and 5 June in
        // another): only with the year of four digits first.
        if (!marked && numbers[0].size() <= 2)
            return dateFault(DateTextFault::BlanksOnly);
        const bool fullStops = input.contains(u'.') && !slashesOrHyphens;
        // Korea's short date: a full stop and a blank after each number but
        // the last, and a full stop after it ("31. 5. 6."); Serbia writes
        // its day first without the blanks ("6.5.31.").
        static const QRegularExpression koreanShortDateRe(QStringLiteral("(^|\\s)\\d{1,2}\\.\\s+\\d{1,2}\\.\\s+\\d{1,2}\\.$"));
        const bool stopAfterLast = fullStops && koreanShortDateRe.match(input.trimmed()).hasMatch();
        if (numbers[1].size() > 2 || (numbers[0].size() > 2 && numbers[2].size() > 2))
            return dateFault(DateTextFault::Form);
        orderNumbers(numbers, fullStops, stopAfterLast, locale, day, month, year, yearDigits);
        if (calendar.thaiLocale && !fullStops && yearDigits <= 2 && calendar.era == DateEra::Unwritten)
            return dateFault(DateTextFault::BuddhistEra);
    }
    // Under the Thai and Lao locales a two-digit year with solidi or
    // hyphens is of either era: Qt's short date writes the Gregorian one
    // ("6/5/31"), ICU's the Buddhist one ("6/5/74").
    if (calendar.thaiLocale && slashesOrHyphens && yearDigits <= 2 && calendar.era == DateEra::Unwritten)
        return dateFault(DateTextFault::BuddhistEra);
    return dayInCalendar(year, yearDigits, month, day, byName, calendar);
}

// The day of a date of numbers alone (no letter in it).
DateReading dayOfNumbersAlone(const QString &text, const QString &input, const QString &written, const QLocale &locale,
                              const DateCalendar &calendar)
{
    static const QRegularExpression splitRe(QStringLiteral("[\\s/\\-.,\u060C]+"));
    QStringList numbers;
    for (const QString &part : text.split(splitRe, Qt::SkipEmptyParts)) {
        if (allLatinDigits(part)) {
            numbers.append(part);
            continue;
        }
        const QString asWritten = wordAsWritten(written, part);
        const QString sign = signInPart(asWritten);
        if (!sign.isEmpty())
            return dateFault(DateTextFault::Separator, sign);
        return dateFault(DateTextFault::UnknownWord, asWritten);
    }
    return dayOfNumbers(numbers, 0, text, input, locale, calendar);
}

// A word of a date's text as one language takes it.
struct DateItem {
    qsizetype at = 0;
    qsizetype size = 0;
    DateWordMeaning meaning;
    bool beforeNumber = false; // a number or a month's name follows it, signs between them or none ("ཟླ་༡")
};

// How one language reads a date's text: the one day its words and numbers
// make, or why none.
struct LanguageReading {
    std::optional<QDate> day;
    DateReading fault;
    bool weekdayDisagrees = false; // its words make a day whose weekday one of them does not name
    bool accounted = false;        // it writes every word of the text
};

// Scripts written without blanks between words (Thai, Lao, Khmer, CJK ...):
// a weekday's name and the word after it may be one run of letters
// ("วันอังคารที่").
bool writtenWithoutBlanks(QChar c) { return c.unicode() >= 0x0E00 && !(c.unicode() >= 0x1E00 && c.unicode() < 0x2000); }

// Signs that part a date's words and numbers in every language.
bool partingSign(QChar c)
{
    return c.isSpace() || c == u'/' || c == u'-' || c == u'.' || c == u',' || c == u'(' || c == u')' || c == QChar(0x060C);
}

// The day of a date's numbers and its month (0: by number), the text with
// its names blanked.
using DayOfNumbers = std::function<DateReading(const QStringList &numbers, int month, const QString &numbersText)>;

// numbersRead: the text's numbers are read already (the words after a CJK
// date's markers, before the ISO form), so that a word between a date's
// fields that is a weekday's name too can be only the weekday.
LanguageReading readInLanguage(const DateLanguage &language, const QString &text, const QString &written, const DayOfNumbers &dayOf,
                               bool numbersRead)
{
    LanguageReading result;
    std::vector<DateItem> items;
    QStringList numbers;
    const qsizetype n = text.size();
    for (qsizetype at = 0; at < n;) {
        const QChar c = text[at];
        if (!isWordCharacter(c)) {
            if (partingSign(c) || language.signs.contains(c)) {
                ++at;
                continue;
            }
            result.fault = dateFault(DateTextFault::Separator, QString(c));
            return result;
        }
        qsizetype end = at;
        while (end < n && isWordCharacter(text[end]))
            ++end;
        const QString run = text.mid(at, end - at);
        bool matched = false;
        if (const auto list = language.namesOfParts.constFind(run); list != language.namesOfParts.constEnd()) {
            for (const auto &[name, meaning] : *list) {
                const qsizetype after = at + name.size();
                if (QStringView(text).mid(at).startsWith(name)
                    && (after == n || !isWordCharacter(text[after]) || !isWordCharacter(name.back()))) {
                    items.push_back({at, name.size(), meaning});
                    at = after;
                    matched = true;
                    break;
                }
            }
        }
        if (matched)
            continue;
        if (allLatinDigits(run)) {
            numbers << run;
            at = end;
            continue;
        }
        if (const auto word = language.words.constFind(run); word != language.words.constEnd()) {
            items.push_back({at, end - at, word.value()});
            at = end;
            continue;
        }
        // A run of a script without blanks: its words one after another,
        // the longest first.
        bool parted = writtenWithoutBlanks(run[0]);
        for (qsizetype from = at; parted && from < end;) {
            parted = false;
            for (qsizetype size = end - from; size > 0; --size) {
                const auto word = language.words.constFind(text.mid(from, size));
                if (word != language.words.constEnd()) {
                    items.push_back({from, size, word.value()});
                    from += size;
                    parted = true;
                    break;
                }
            }
        }
        if (!parted) {
            result.fault = dateFault(DateTextFault::UnknownWord, wordAsWritten(written, run));
            return result;
        }
        at = end;
    }

    result.accounted = true;
    for (std::size_t i = 0; i < items.size(); ++i) {
        qsizetype after = items[i].at + items[i].size;
        while (after < n && !isWordCharacter(text[after]) && !text[after].isSpace())
            ++after;
        const bool monthNext = i + 1 < items.size() && items[i + 1].at == after && items[i + 1].meaning.months;
        items[i].beforeNumber = (after < n && text[after].isDigit()) || monthNext;
    }
    QString numbersText = text;
    for (const DateItem &item : items)
        numbersText.replace(item.at, item.size, QString(item.size, u' '));
    // Each word that may be a month is tried as the month, and the numbers
    // alone as the date; every other word must then be a weekday's name,
    // which names that day's weekday, or a word between the fields.
    QSet<QDate> days;
    std::optional<DateReading> weekdayFault, otherFault;
    int monthWords = 0;
    const auto tryMonth = [&](int month, qsizetype monthItem) {
        // Weekdays' names that name no one day together are no reading
        // ("جمعه د": Friday, and Monday in Uzbek, where Pashto's "د" is "of").
        // A word that is a weekday's name and a word between the fields of
        // the same language ("월", Monday and the month's marker in Korean;
        // Dzongkha's "ཟླ་") is the weekday where no other word names one,
        // unless a number or a month follows it as it follows a marker
        // ("ཟླ་༡", "ཟླ་ཟླ་དངཔ་").
        std::uint8_t weekdays = 0x7F, linkingWeekdays = 0x7F;
        bool named = false, linkingNamed = false;
        for (qsizetype i = 0; i < static_cast<qsizetype>(items.size()); ++i) {
            const DateWordMeaning &meaning = items[i].meaning;
            if (i == monthItem)
                continue;
            if (!meaning.weekdays && !meaning.linking)
                return;
            if (meaning.weekdays && !meaning.linking) {
                weekdays &= meaning.weekdays;
                named = true;
            } else if (meaning.weekdays && (numbersRead || !items[i].beforeNumber)) {
                linkingWeekdays &= meaning.weekdays;
                linkingNamed = true;
            }
        }
        if (named && !weekdays)
            return;
        const bool checkLinking = !named && linkingNamed && linkingWeekdays;
        const DateReading reading = dayOf(numbers, month, numbersText);
        if (!reading.when) {
            if (!otherFault || otherFault->fault == DateTextFault::Form)
                otherFault = reading;
            return;
        }
        const QDate date = reading.when->date();
        for (qsizetype i = 0; i < static_cast<qsizetype>(items.size()); ++i) {
            const DateWordMeaning &meaning = items[i].meaning;
            if (i == monthItem || !meaning.weekdays
                || (meaning.linking && (!checkLinking || (!numbersRead && items[i].beforeNumber))))
                continue;
            if (!(meaning.weekdays & (1u << (date.dayOfWeek() - 1)))) {
                if (!weekdayFault) {
                    weekdayFault = dateFault(DateTextFault::Weekday, wordAsWritten(written, text.mid(items[i].at, items[i].size)));
                    weekdayFault->date = date;
                }
                return;
            }
        }
        days.insert(date);
    };
    tryMonth(0, -1);
    for (qsizetype i = 0; i < static_cast<qsizetype>(items.size()); ++i) {
        if (!items[i].meaning.months)
            continue;
        ++monthWords;
        for (int month = 1; month <= 12; ++month) {
            if (items[i].meaning.months & (1u << (month - 1)))
                tryMonth(month, i);
        }
    }
    if (days.size() == 1) {
        result.day = *days.begin();
        return result;
    }
    if (days.size() > 1 || (days.empty() && !weekdayFault && monthWords >= 2)) {
        // Two months named, or a word that may be either with no other word
        // to tell: no one day.
        QStringList words;
        for (const DateItem &item : items) {
            if (item.meaning.months)
                words << wordAsWritten(written, text.mid(item.at, item.size));
        }
        words.removeDuplicates();
        result.fault = dateFault(DateTextFault::TwoMonths, words.join(QStringLiteral("\" and \"")));
        return result;
    }
    if (weekdayFault) {
        result.fault = *weekdayFault;
        result.weekdayDisagrees = true;
        return result;
    }
    result.fault = otherFault.value_or(dateFault(DateTextFault::Form));
    if (!otherFault && !items.empty() && monthWords == 0 && numbers.size() != 3) {
        // A word that is no month's name where the text needs one.
        for (const DateItem &item : items) {
            if (!item.meaning.weekdays && !item.meaning.linking) {
                result.fault = dateFault(DateTextFault::UnknownWord, wordAsWritten(written, text.mid(item.at, item.size)));
                break;
            }
        }
    }
    return result;
}

// The one reading rule of a date with words: it is a day only where one
// language (its own month's and weekday's names, the words between its
// fields) writes every word of it and makes that day, with the weekday it
// names.  Words are never taken from two languages.  The locale's own
// language, then English, is asked first: where it writes every word, its
// day stands, and so does a weekday of it that is not the day's.  Else
// every other language that writes every word and makes a day makes the
// same one, and none finds a weekday that is not that day's, or the text
// is refused naming them ("6 May 2031" is English, whatever "May" is in
// Basaa; "Lin 6/1/2031" is no date where 6 January is a Monday, Lin that
// day in Morisyen and Sunday in Filipino).
DateReading readByLanguages(const QString &text, const QString &written, const QLocale &locale, const DayOfNumbers &dayOf,
                            bool numbersRead = false)
{
    // The locale's language and English first.
    for (const QLocale &first : {locale, QLocale(QLocale::English, QLocale::LatinScript, QLocale::UnitedStates)}) {
        if (first.language() == QLocale::C)
            continue;
        const LanguageReading reading = readInLanguage(dateLanguageAlone(first), text, written, dayOf, numbersRead);
        if (reading.day) {
            DateReading day;
            day.when = QDateTime(*reading.day, QTime(0, 0));
            return day;
        }
        if (reading.weekdayDisagrees)
            return reading.fault;
    }
    const DateLanguages &all = dateLanguages();
    // The languages that write every word of the text.
    std::optional<std::vector<int>> candidates;
    QStringList words;
    QString unknown;
    forEachWord(text, [&](qsizetype at, qsizetype end) {
        const QString run = text.mid(at, end - at);
        if (allLatinDigits(run))
            return;
        words << wordAsWritten(written, run);
        const auto found = all.languagesOfWord.constFind(run);
        if (found == all.languagesOfWord.constEnd()) {
            if (!writtenWithoutBlanks(run[0]) && unknown.isEmpty())
                unknown = words.back();
            return;
        }
        if (!candidates) {
            candidates = found.value();
            return;
        }
        std::vector<int> both;
        std::set_intersection(candidates->begin(), candidates->end(), found->begin(), found->end(), std::back_inserter(both));
        *candidates = std::move(both);
    });
    if (!unknown.isEmpty()) {
        const QString sign = signInPart(unknown);
        return dateFault(sign.isEmpty() ? DateTextFault::UnknownWord : DateTextFault::Separator, sign.isEmpty() ? unknown : sign);
    }
    std::vector<int> every;
    if (!candidates) {
        every.resize(all.languages.size());
        for (int index = 0; index < static_cast<int>(every.size()); ++index)
            every[index] = index;
        candidates = std::move(every);
    }
    struct Read {
        QDate day;
        QStringList languages;
    };
    std::vector<Read> read;
    QStringList disagreeing;
    std::optional<DateReading> weekdayFault, otherFault;
    for (const int index : *candidates) {
        const DateLanguage &language = all.languages[index];
        const LanguageReading reading = readInLanguage(language, text, written, dayOf, numbersRead);
        if (reading.day) {
            auto same = std::find_if(read.begin(), read.end(), [&](const Read &r) { return r.day == *reading.day; });
            if (same == read.end())
                same = read.insert(read.end(), Read{*reading.day, {}});
            if (!same->languages.contains(language.name))
                same->languages << language.name;
        } else if (reading.weekdayDisagrees) {
            if (!disagreeing.contains(language.name))
                disagreeing << language.name;
            if (!weekdayFault)
                weekdayFault = reading.fault;
        } else if (!otherFault || (otherFault->fault == DateTextFault::UnknownWord && reading.fault.fault != DateTextFault::UnknownWord)) {
            otherFault = reading.fault;
        }
    }
    if (read.size() == 1 && disagreeing.isEmpty()) {
        DateReading reading;
        reading.when = QDateTime(read.front().day, QTime(0, 0));
        return reading;
    }
    if (!read.empty()) {
        QStringList meanings;
        for (const Read &r : read)
            meanings << DaySerial::fixedDateText(r.day, QStringLiteral("d MMMM yyyy")) + QStringLiteral(" in ")
                            + r.languages.join(QStringLiteral(", "));
        if (!disagreeing.isEmpty())
            meanings << QStringLiteral("another weekday than the day's in ") + disagreeing.join(QStringLiteral(", "));
        return dateFault(DateTextFault::LanguagesApart, meanings.join(QStringLiteral("; ")));
    }
    if (weekdayFault)
        return *weekdayFault;
    if (candidates->empty()) {
        words.removeDuplicates();
        return dateFault(DateTextFault::WordsOfLanguagesApart, words.join(QStringLiteral("\", \"")));
    }
    return otherFault.value_or(dateFault(DateTextFault::Form));
}

// The eras a date may write beside its year, in the calendars it is read
// in: the Buddhist era of Thailand and Laos (543 years before the Gregorian
// year), the Republic of China's (its year 1 the Gregorian 1912), and the
// Christian era, Gregorian.  Latin letters count as an era only beside a
// year of four digits ("B.e." is Monday in Azerbaijani).
struct EraWord {
    QString word;
    DateEra era;
    const char *calendar = nullptr; // Unread: the calendar's name
};

const std::vector<EraWord> &eraWords()
{
    static const std::vector<EraWord> words{
        {QStringLiteral("\u0E1E.\u0E28."), DateEra::Buddhist},        // พ.ศ.
        {QStringLiteral("\u0E9E.\u0EAA."), DateEra::Buddhist},        // ພ.ສ.
        {QStringLiteral("b.e."), DateEra::Buddhist},
        {QStringLiteral("be"), DateEra::Buddhist},
        {QStringLiteral("\u6C11\u570B"), DateEra::RepublicOfChina}, // 民國
        {QStringLiteral("\u6C11\u56FD"), DateEra::RepublicOfChina}, // 民国
        {QStringLiteral("\u0E04.\u0E28."), DateEra::Christian},       // ค.ศ.
        {QStringLiteral("\u0E84.\u0EAA."), DateEra::Christian},       // ຄ.ສ.
        // Eras of calendars whose months are not the Gregorian ones.
        {QStringLiteral("\u0647\u0640"), DateEra::Unread, "Islamic"}, // هـ
        {QStringLiteral("ap"), DateEra::Unread, "Persian"},
        {QStringLiteral("\u4EE4\u548C"), DateEra::Unread, "Japanese"}, // 令和
        {QStringLiteral("\u5E73\u6210"), DateEra::Unread, "Japanese"}, // 平成
    };
    return words;
}

// Where an era's word stands in the folded text, -1 where it does not.
qsizetype eraWordAt(const QString &text, const QString &word)
{
    const bool latin = word[0] < QChar(0x0250);
    for (qsizetype at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + 1)) {
        const qsizetype end = at + word.size();
        if (at > 0 && isWordCharacter(text[at - 1]))
            continue;
        if (!latin)
            return at;
        if (end < text.size() && isWordCharacter(text[end]))
            continue;
        static const QRegularExpression yearBeforeRe(QStringLiteral("(^|\\D)\\d{4}\\s*$"));
        static const QRegularExpression yearAfterRe(QStringLiteral("^\\s*\\d{4}(\\D|$)"));
        if (yearBeforeRe.match(text.left(at)).hasMatch() || yearAfterRe.match(text.mid(end)).hasMatch())
            return at;
    }
    return -1;
}

// A date without its time: three numbers, or a month's name and two
// numbers, with a weekday's name and the words between a date's fields
// among them, an era beside its year; or a year, month and day with their
// CJK markers.
DateReading parseDatePart(const QString &input, const QString &written, const QLocale &locale, const DateCalendar &calendar)
{
    QString text = foldedWord(input);
    DateCalendar withEra = calendar;
    for (const EraWord &era : eraWords()) {
        for (qsizetype at = eraWordAt(text, era.word); at >= 0; at = eraWordAt(text, era.word)) {
            if (era.era == DateEra::Unread) {
                DateReading other = dateFault(DateTextFault::OtherEra, wordAsWritten(written, era.word));
                other.calendar = QString::fromLatin1(era.calendar);
                return other;
            }
            if (withEra.era != DateEra::Unwritten && withEra.era != era.era)
                return dateFault(DateTextFault::Era, wordAsWritten(written, era.word));
            text.replace(at, era.word.size(), QString(era.word.size(), u' '));
            withEra.era = era.era;
        }
    }
    QString rest;
    if (const auto marked = markedYearMonthDay(text.trimmed(), rest)) {
        const auto &[year, month, day] = *marked;
        const DateReading reading = dayInCalendar(year.toInt(), static_cast<int>(year.size()), month.toInt(), day.toInt(), false, withEra);
        if (!reading.when || !std::any_of(rest.begin(), rest.end(), [](QChar c) { return c.isLetter(); }))
            return reading;
        // A weekday's name after the markers is that day's: "2031年5月6日火曜日".
        return readByLanguages(rest, written, locale, [&](const QStringList &numbers, int month, const QString &) {
            return numbers.isEmpty() && month == 0 ? reading : dateFault(DateTextFault::Form);
        }, true);
    }
    const DayOfNumbers dayOf = [&](const QStringList &numbers, int month, const QString &numbersText) {
        return dayOfNumbers(numbers, month, numbersText, input, locale, withEra);
    };
    if (!std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); }))
        return dayOfNumbersAlone(text, input, written, locale, withEra);
    return readByLanguages(text, written, locale, dayOf);
}
// A date as a locale writes it may use other digits (Arabic-Indic, Persian)
// and direction marks between its parts: the digits 0 to 9 stand for them.
QString withPlainDigits(const QString &text)
{
    QString plain;
    plain.reserve(text.size());
    for (const QChar c : text) {
        if (c == QChar(0x200E) || c == QChar(0x200F) || c == QChar(0x061C))
            continue;
        if (c.isDigit())
            plain.append(QChar(u'0' + c.digitValue()));
        else if (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E) // full-width signs and letters: "２０３１／０５／０６"
            plain.append(QChar(c.unicode() - 0xFEE0));
        else if ((c.unicode() >= 0x2010 && c.unicode() <= 0x2013) || c == QChar(0x2212) || c == QChar(0xFE63))
            plain.append(u'-'); // a hyphen, a non-breaking hyphen, a figure or en dash, a minus sign
        else
            plain.append(c);
    }
    return plain;
}

// The month's and weekday's names of ICU's data for the locale where Qt's
// differ, each with Qt's name of the same month or day and form (the name
// in full, then abbreviated), longest first.
std::vector<std::pair<QString, QString>> icuNamesForQtNames(const QLocale &locale)
{
    std::vector<std::pair<QString, QString>> names;
    const LocaleDate::DateNames icu = LocaleDate::dateNamesOfLocaleData(locale);
    const auto add = [&names](const QStringList &icuNames, const QString &full, const QString &abbreviated) {
        const QString qt[] = {full, abbreviated};
        for (qsizetype at = 0; at < std::min<qsizetype>(icuNames.size(), 2); ++at) {
            if (!icuNames[at].isEmpty() && !qt[at].isEmpty() && icuNames[at].compare(qt[at], Qt::CaseInsensitive) != 0)
                names.emplace_back(LocaleDate::withPlainBlanks(icuNames[at]), qt[at]);
        }
    };
    for (int month = 1; month <= 12; ++month)
        add(icu.months[month - 1], locale.monthName(month, QLocale::LongFormat), locale.monthName(month, QLocale::ShortFormat));
    for (int day = 1; day <= 7; ++day)
        add(icu.weekdays[day - 1], locale.dayName(day, QLocale::LongFormat), locale.dayName(day, QLocale::ShortFormat));
    std::stable_sort(names.begin(), names.end(), [](const auto &a, const auto &b) { return a.first.size() > b.first.size(); });
    return names;
}

// Characters of the longest text read as a date, blanks and a time
// included: the longest forms of the locales' data are under 80.
constexpr qsizetype longestDateText = 200;

DateReading readDateTime(const QString &input)
{
    // Blanks of every kind are spaces (a no-break space between a date's
    // numbers, an ideographic one after a CJK date's marker).
    const QString trimmed = trimText(LocaleDate::withPlainBlanks(input));
    const QString text = withPlainDigits(trimmed);
    if (text.isEmpty())
        return dateFault(DateTextFault::Empty);
    // No date of any language is this long: a longer text (a cell of a
    // page's text, a clipboard's page) is refused before its words are
    // looked at, which costs more than in proportion to its length.
    if (text.size() > longestDateText)
        return dateFault(DateTextFault::Form);
    const QLocale locale;
    const DateCalendar calendar = dateCalendarOf(trimmed, locale);

    // ISO form first, only as it writes a date: it is unambiguous, and
    // Gregorian by its standard where its digits are 0 to 9.  Other signs
    // between its numbers ("1410/02/16", "2031,05,06") go by the rules of
    // every numeric date below.
    // A weekday's name before the ISO form, time and all, is that day's
    // ("Tue 2031-05-06T08:00:00").
    static const QRegularExpression wordsBeforeIsoRe(QStringLiteral("^(\\D*[^\\d\\s,])[\\s,]+(\\d{4}-\\d{2}-\\d{2}T\\S*)$"));
    if (const QRegularExpressionMatch before = wordsBeforeIsoRe.match(text); before.hasMatch()) {
        const DaySerial::IsoReading tail = DaySerial::readIsoText(before.captured(2));
        if (tail.status == DaySerial::IsoReading::Status::Read && calendar.digits == DateDigits::Latin && !calendar.thaiText) {
            DateReading day;
            day.when = QDateTime(tail.date, QTime(0, 0));
            DateReading reading = readByLanguages(foldedWord(before.captured(1)), trimmed, locale,
                                                  [&](const QStringList &numbers, int month, const QString &) {
                return numbers.isEmpty() && month == 0 ? day : dateFault(DateTextFault::Form);
            }, true);
            if (reading.when)
                reading.when->setTime(tail.time);
            return reading;
        }
    }
    const DaySerial::IsoReading iso = DaySerial::readIsoText(text);
    switch (iso.status) {
    case DaySerial::IsoReading::Status::NotIso: {
        // The ISO form's date, then no "T" and a blank, but other signs
        // ("2031-05-06t08:00:00", "2031-05-06Z"): the part after the date
        // is at fault.  A year of more than four digits lies past 9999.
        static const QRegularExpression isoThenRe(QStringLiteral("^(\\d{4,})-\\d{2}-\\d{2}([^\\s].*)?$"));
        const QRegularExpressionMatch then = isoThenRe.match(text);
        if (then.hasMatch() && then.captured(1).size() > 4)
            return dateFault(DateTextFault::OutOfRange);
        if (then.hasMatch() && !then.captured(2).isEmpty())
            return dateFault(DateTextFault::Time, trimmed.right(then.captured(2).size()));
        break;
    }
    case DaySerial::IsoReading::Status::NoSuchDay:
        return dateFault(DateTextFault::NoSuchDay);
    case DaySerial::IsoReading::Status::NoTime:
        if (iso.timeText.startsWith(QStringLiteral("T24:00")))
            return dateFault(DateTextFault::EndOfDay, trimmed.right(iso.timeText.size()));
        return dateFault(DateTextFault::Time, trimmed.right(iso.timeText.size()));
    case DaySerial::IsoReading::Status::Read: {
        DateReading reading;
        if (calendar.digits != DateDigits::Latin || calendar.thaiText)
            reading = dayInCalendar(iso.date.year(), 4, iso.date.month(), iso.date.day(), false, calendar);
        else
            reading.when = QDateTime(iso.date, QTime(0, 0));
        if (reading.when)
            reading.when->setTime(iso.time);
        return reading;
    }
    }

    // A time alone is a time on the day numbered 0.
    if (const auto time = parseTimePart(text)) {
        DateReading reading;
        reading.when = QDateTime(DaySerial::epoch(), *time);
        return reading;
    }

    // "<date> <time>": try the longest time suffix that parses.
    // Hours and minutes with a full stop between them follow a date
    // without full stops ("2031-05-06 08.30", as Lithuania and Sweden write
    // them).
    static const QRegularExpression timeSuffix(
        QStringLiteral("\\s+(\\d{1,2}[:.]\\d{2}(?::\\d{2}(?:[.,]\\d{1,3})?)?(?:\\s*[AaPp][Mm])?)$"));
    QString datePart = text;
    QTime time(0, 0);
    QRegularExpressionMatch m = timeSuffix.match(text);
    const bool timeWithFullStop = m.hasMatch() && m.captured(1).indexOf(u'.') == m.captured(1).indexOf(QRegularExpression(QStringLiteral("\\D")));
    if (timeWithFullStop && text.left(m.capturedStart(0)).contains(u'.'))
        m = QRegularExpressionMatch();
    if (m.hasMatch()) {
        QString timeText = m.captured(1);
        if (timeWithFullStop)
            timeText[timeText.indexOf(u'.')] = u':';
        const auto parsed = parseTimePart(timeText);
        if (!parsed)
            return dateFault(DateTextFault::Form);
        time = *parsed;
        datePart = text.left(m.capturedStart(0));
    }
    DateReading reading = parseDatePart(datePart, trimmed, locale, calendar);
    if (reading.when) {
        reading.when->setTime(time);
        return reading;
    }
    // A text whose words contradict themselves, or whose year or era is at
    // fault, stays refused; other texts may be the locale's own form.
    switch (reading.fault) {
    case DateTextFault::OtherCalendar:
    case DateTextFault::BuddhistEra:
    case DateTextFault::Weekday:
    case DateTextFault::LanguagesApart:
    case DateTextFault::YearDigits:
    case DateTextFault::Era:
    case DateTextFault::OtherEra:
        return reading;
    default:
        break;
    }
    if (m.hasMatch())
        return reading;
    // The locale's own dates as it writes them, with words glued to their
    // numbers: short, medium and long, with the weekday and without.  The
    // last locale's patterns are kept.
    // The names ICU's data writes where Qt's own differ ("maiatza" in
    // "2031(e)ko maiatzaren 6(a)", Qt's "maiatzak") stand for Qt's, which
    // the patterns read.
    thread_local std::optional<QLocale> patternsLocale;
    thread_local QStringList patterns;
    thread_local std::vector<std::pair<QString, QString>> otherNames; // ICU's name, Qt's; longest first
    if (!patternsLocale || *patternsLocale != locale) {
        patterns = LocaleDate::datePatternsToRead(locale);
        otherNames = icuNamesForQtNames(locale);
        patternsLocale = locale;
    }
    QStringList texts{trimmed};
    QString withQtNames = trimmed;
    for (const auto &[icuName, qtName] : otherNames)
        withQtNames.replace(icuName, qtName, Qt::CaseInsensitive);
    if (withQtNames != trimmed)
        texts << withQtNames;
    for (const QString &candidate : std::as_const(texts)) {
        for (const QString &pattern : std::as_const(patterns)) {
            const QDate own = locale.toDate(candidate, pattern);
            // Only a text the pattern writes so for that day: its weekday's
            // name is that day's.
            if (own.isValid() && LocaleDate::withPlainBlanks(locale.toString(own, pattern)).compare(candidate, Qt::CaseInsensitive) == 0) {
                const DateReading checked = dayInCalendar(own.year(), 4, own.month(), own.day(), pattern.contains(QStringLiteral("MMM")), calendar);
                if (checked.when || checked.fault == DateTextFault::OtherCalendar || checked.fault == DateTextFault::BuddhistEra)
                    return checked;
            }
        }
    }
    return reading;
}

bool holdsLetter(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

} // namespace

std::optional<QDateTime> ParseDateTimeText(const QString &input)
{
    return readDateTime(input).when;
}

DateTextReading ReadDateText(const QString &text)
{
    DateTextReading reading;
    // Blanks of every kind are none: a cell of blanks is an empty one.
    const QString trimmed = trimText(LocaleDate::withPlainBlanks(text)).trimmed();
    if (trimmed.isEmpty()) {
        reading.fault = DateTextFault::Empty;
        return reading;
    }
    if (trimmed.size() <= 2) {
        reading.fault = DateTextFault::TooShort;
        return reading;
    }
    // Dates run from 1 January 100 to 31 December 9999: an ISO text may
    // name an earlier year, which no worksheet or schedule date holds.
    const DateReading date = readDateTime(text);
    if (date.when) {
        const double day = DaySerial::fromDate(date.when->date());
        if (DaySerial::toDateTime(day).isValid())
            reading.day = day;
        else
            reading.fault = DateTextFault::OutOfRange;
        return reading;
    }
    // A day number, read as any number is ("45678,5" everywhere).
    const NumberTextReading number = readNumberTextReason(trimmed);
    if (number.value && !number.percent) {
        if (DaySerial::toDateTime(*number.value).isValid()) {
            reading.day = std::trunc(*number.value);
        } else {
            reading.fault = DateTextFault::DayNumberOutOfRange;
            reading.number = number;
        }
        return reading;
    }
    reading.fault = date.fault;
    reading.word = date.word;
    reading.date = date.date;
    reading.calendar = date.calendar;
    // A text of digits, marks and signs that is no date was meant as a day
    // number: why it is none tells more ("8399,").
    if (date.fault == DateTextFault::Form && !holdsLetter(trimmed) && !number.value
        && number.fault != NumberTextFault::Characters) {
        reading.fault = DateTextFault::DayNumber;
        reading.number = number;
    }
    return reading;
}

QString dateTextFaultText(const DateTextReading &reading)
{
    switch (reading.fault) {
    case DateTextFault::None: return QString();
    case DateTextFault::Empty: return QStringLiteral("it is empty");
    case DateTextFault::TooShort: return QStringLiteral("it has two characters or fewer");
    case DateTextFault::Form:
        return QStringLiteral("it is neither a day, a month and a year (with a time or without) nor a day number");
    case DateTextFault::UnknownWord:
        return formatText(QStringLiteral("\"%s\" is neither a month's name nor another word of a date"), reading.word);
    case DateTextFault::NoSuchDay: return QStringLiteral("its day, month and year name no day of the calendar");
    case DateTextFault::OutOfRange: return QStringLiteral("it lies outside the years 100 to 9999");
    case DateTextFault::DayNumber: return QStringLiteral("as a day number, ") + numberTextFaultText(reading.number);
    case DateTextFault::OtherCalendar:
        return QStringLiteral("its year, written so, may be of the solar or the lunar calendar rather than the Gregorian");
    case DateTextFault::Time:
        return formatText(QStringLiteral("\"%s\" is no time as the ISO form writes one (T08:00:00)"), reading.word);
    case DateTextFault::Separator:
        return formatText(QStringLiteral("\"%s\" stands between its numbers, where a date has a full stop, a solidus or a hyphen"),
                          reading.word);
    case DateTextFault::BlanksOnly:
        return QStringLiteral("only blanks stand between its numbers, which leaves open which is the day and which the "
                              "month (2031-05-06 names one day everywhere)");
    case DateTextFault::DayNumberOutOfRange:
        return reading.number.value && *reading.number.value < 0
            ? QStringLiteral("as a day number, it lies before 1 January 100")
            : QStringLiteral("as a day number, it lies past 31 December 9999");
    case DateTextFault::EndOfDay:
        return formatText(QStringLiteral("\"%s\" is the end of the day, which the ISO form writes as the next day's "
                                         "start too: a date names the day by a time within it (T00:00:00 to T23:59:59)"),
                          reading.word);
    case DateTextFault::BuddhistEra:
        return QStringLiteral("its year, written so, may be of the Buddhist era rather than the Gregorian (a Buddhist "
                              "year is written after its era, as in 6 \u0E1E.\u0E04. \u0E1E.\u0E28. 2574 or 6 May 2574 BE)");
    case DateTextFault::Weekday:
        return formatText(QStringLiteral("\"%s\" is no name of the weekday of %s, a %s"), reading.word,
                          DaySerial::fixedDateText(reading.date, QStringLiteral("d MMMM yyyy")),
                          DaySerial::fixedDateText(reading.date, QStringLiteral("dddd")));
    case DateTextFault::TwoMonths:
        return formatText(QStringLiteral("\"%s\" name two months, where a date names one"), reading.word);
    case DateTextFault::LanguagesApart:
        return formatText(QStringLiteral("its words read as different days in different languages: %s"), reading.word);
    case DateTextFault::WordsOfLanguagesApart:
        return formatText(QStringLiteral("\"%s\" are words of different languages, where a date's words are of one"),
                          reading.word);
    case DateTextFault::YearDigits: {
        static const char *const counts[] = {"no digit", "one digit", "two digits", "three digits", "four digits", "five digits"};
        const int count = reading.word.toInt();
        const QString digits = count >= 0 && count <= 5 ? QString::fromLatin1(counts[count]) : reading.word + QStringLiteral(" digits");
        return formatText(QStringLiteral("its year has %s, where a year has four, or two%s"), digits,
                          count == 3 ? QStringLiteral(" (a year of the Republic of China is written after \u6C11\u570B, as in "
                                                      "\u6C11\u570B120\u5E745\u67086\u65E5)")
                                     : QString());
    }
    case DateTextFault::OtherEra:
        return formatText(QStringLiteral("\"%s\" is the era of the %s calendar: a date is read in the Gregorian one, or "
                                         "after the Buddhist era or the Republic of China's"),
                          reading.word, reading.calendar);
    case DateTextFault::Era:
        return formatText(QStringLiteral("\"%s\" names a second era beside its year"), reading.word);
    }
    return QString();
}

std::optional<double> DateTextWholeDay(const QString &text)
{
    return ReadDateText(text).day;
}

bool IsDateText(const QString &text)
{
    // A plain number counts as a date serial.
    return DateTextWholeDay(text).has_value();
}
