#include "base/LocaleDate.h"

#include <QSet>
#include <QStringList>

#include <unicode/udat.h>
#include <unicode/uloc.h>

#include <optional>
#include <utility>
#include <vector>

namespace LocaleDate {

QString shortDatePattern(const QLocale &locale)
{
    const QString pattern = locale.dateFormat(QLocale::ShortFormat);
    QString out;
    out.reserve(pattern.size() + 2);
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == u'\'') {
            quoted = !quoted;
            out += c;
            ++i;
            continue;
        }
        if (!quoted && c == u'y') {
            while (i < pattern.size() && pattern[i] == u'y')
                ++i;
            out += QStringLiteral("yyyy");
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

QString shortDateText(const QDate &date, const QLocale &locale)
{
    if (!date.isValid())
        return QString();
    return locale.toString(date, shortDatePattern(locale));
}

QString shortDateTimeText(const QDateTime &when, const QLocale &locale)
{
    if (!when.isValid())
        return QString();
    const QString date = shortDateText(when.date(), locale);
    if (when.time() == QTime(0, 0))
        return date;
    return date + QLatin1Char(' ') + locale.toString(when.time(), locale.timeFormat(QLocale::ShortFormat));
}

QStringList literalsOfPattern(const QString &pattern)
{
    QStringList literals;
    QString literal;
    bool quoted = false;
    const auto end = [&] {
        if (!literal.trimmed().isEmpty())
            literals << withPlainBlanks(literal);
        literal.clear();
    };
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'\'') {
            if (i + 1 < pattern.size() && pattern[i + 1] == u'\'') {
                literal += c;
                ++i;
            } else {
                quoted = !quoted;
            }
            continue;
        }
        if (!quoted && ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))) {
            end();
            continue;
        }
        literal += c;
    }
    end();
    return literals;
}

namespace {

// A date pattern in its parts: fields (a run of one pattern letter) and the
// literals between them, quotes kept as written.
struct DatePatternPart {
    QString text;
    bool field = false;
};

std::vector<DatePatternPart> datePatternParts(const QString &pattern)
{
    std::vector<DatePatternPart> parts;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        const bool fieldLetter = !quoted && (c == u'd' || c == u'M' || c == u'y');
        if (fieldLetter) {
            qsizetype end = i;
            while (end < pattern.size() && pattern[end] == c)
                ++end;
            QString run = pattern.mid(i, end - i);
            if (c == u'y')
                run = QStringLiteral("yyyy");
            parts.push_back({run, true});
            i = end;
            continue;
        }
        if (c == u'\'')
            quoted = !quoted;
        if (parts.empty() || parts.back().field)
            parts.push_back({QString(), false});
        parts.back().text += c;
        ++i;
    }
    return parts;
}

QString joinedPattern(const std::vector<DatePatternPart> &parts)
{
    QString pattern;
    for (const DatePatternPart &part : parts)
        pattern += part.text;
    return pattern;
}

// The locale's name as the locale data of the system's ICU knows it
// ("sr_Latn_RS"), in the Gregorian calendar whatever the country keeps.
QByteArray icuLocaleName(const QLocale &locale)
{
    QString name = QLocale::languageToCode(locale.language());
    if (locale.script() != QLocale::AnyScript)
        name += u'_' + QLocale::scriptToCode(locale.script());
    if (locale.territory() != QLocale::AnyTerritory)
        name += u'_' + QLocale::territoryToCode(locale.territory());
    return name.toLatin1() + "@calendar=gregorian";
}

QString icuText(const UChar *text, int32_t size)
{
    return QString(reinterpret_cast<const QChar *>(text), size);
}

// The name of the present era ("ค.ศ." in Thai), quoted for a pattern.
QString quotedEraName(UDateFormat *format, bool wide)
{
    UChar name[64];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t size = udat_getSymbols(format, wide ? UDAT_ERA_NAMES : UDAT_ERAS, 1, name, 64, &status);
    if (U_FAILURE(status) || size <= 0 || size > 64)
        return QString();
    return u'\'' + icuText(name, size).replace(QStringLiteral("'"), QStringLiteral("''")) + u'\'';
}

// A pattern of the locale data (its letters: y, M and L, d, E and c, G)
// in QLocale's form: every year "yyyy", a weekday's and a month's name in
// full or abbreviated, the era as its name.  None where it holds a field
// QLocale does not read (a narrow name, a week number).
std::optional<QString> patternOfLocaleData(const QString &pattern, UDateFormat *format)
{
    QString out;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == u'\'') {
            // A quoted literal ("''" an apostrophe), copied as it is: QLocale
            // quotes alike.
            qsizetype end = i + 1;
            while (end < pattern.size()) {
                if (pattern[end] == u'\'' && end + 1 < pattern.size() && pattern[end + 1] == u'\'')
                    end += 2;
                else if (pattern[end] == u'\'')
                    break;
                else
                    ++end;
            }
            out += pattern.mid(i, end + 1 - i);
            i = end + 1;
            continue;
        }
        if (!(c >= u'a' && c <= u'z') && !(c >= u'A' && c <= u'Z')) {
            out += c;
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < pattern.size() && pattern[end] == c)
            ++end;
        const qsizetype run = end - i;
        i = end;
        switch (c.unicode()) {
        case u'y':
        case u'u':
            out += QStringLiteral("yyyy");
            break;
        case u'M':
        case u'L':
            if (run > 4)
                return std::nullopt;
            out += QString(run, u'M');
            break;
        case u'd':
            if (run > 2)
                return std::nullopt;
            out += QString(run, u'd');
            break;
        case u'E':
        case u'c':
        case u'e':
            if (run > 4 || (c != u'E' && run < 3))
                return std::nullopt;
            out += run == 4 ? QStringLiteral("dddd") : QStringLiteral("ddd");
            break;
        case u'G': {
            const QString era = quotedEraName(format, run == 4);
            if (era.isEmpty() || run > 4)
                return std::nullopt;
            out += era;
            break;
        }
        default:
            return std::nullopt;
        }
    }
    return out;
}

// Calls with each of the full, long, medium and short date patterns that
// ICU holds for the locale name (as ICU writes them) and its format.
template <typename WithPattern>
void forEachDatePatternOfIcu(const QByteArray &name, WithPattern withPattern)
{
    for (const UDateFormatStyle style : {UDAT_FULL, UDAT_LONG, UDAT_MEDIUM, UDAT_SHORT}) {
        UErrorCode status = U_ZERO_ERROR;
        UDateFormat *format = udat_open(UDAT_NONE, style, name.constData(), nullptr, 0, nullptr, 0, &status);
        if (U_FAILURE(status)) {
            if (format)
                udat_close(format);
            continue;
        }
        UChar pattern[256];
        const int32_t size = udat_toPattern(format, false, pattern, 256, &status);
        if (U_SUCCESS(status) && size > 0 && size <= 256)
            withPattern(icuText(pattern, size), format);
        udat_close(format);
    }
}

// The locale's full, long, medium and short dates as its data (the CLDR's,
// through the system's ICU) writes them, in QLocale's form.
QStringList datePatternsOfLocaleData(const QLocale &locale)
{
    QStringList patterns;
    if (locale.language() == QLocale::C)
        return patterns;
    forEachDatePatternOfIcu(icuLocaleName(locale), [&](const QString &pattern, UDateFormat *format) {
        if (const std::optional<QString> converted = patternOfLocaleData(pattern, format))
            patterns << *converted;
    });
    return patterns;
}

// A pattern with its weekday's and its month's names each in full and
// abbreviated, in every combination: "dddd, d 'de' MMMM" gives also
// "ddd, d 'de' MMMM", "dddd, d 'de' MMM" and "ddd, d 'de' MMM".
QStringList withNamesInFullAndAbbreviated(const QString &pattern)
{
    QStringList patterns;
    for (const bool weekdayInFull : {true, false}) {
        for (const bool monthInFull : {true, false}) {
            std::vector<DatePatternPart> parts = datePatternParts(pattern);
            for (DatePatternPart &part : parts) {
                if (part.field && part.text.startsWith(QStringLiteral("ddd")))
                    part.text = weekdayInFull ? QStringLiteral("dddd") : QStringLiteral("ddd");
                else if (part.field && part.text.startsWith(QStringLiteral("MMM")))
                    part.text = monthInFull ? QStringLiteral("MMMM") : QStringLiteral("MMM");
            }
            patterns << joinedPattern(parts);
        }
    }
    return patterns;
}

// The names of one kind of the date format's symbols (from index first,
// count of them).
QStringList icuSymbols(UDateFormat *format, UDateFormatSymbolType type, int first, int count)
{
    QStringList names;
    for (int index = first; index < first + count; ++index) {
        UChar name[128];
        UErrorCode status = U_ZERO_ERROR;
        const int32_t size = udat_getSymbols(format, type, index, name, 128, &status);
        names << (U_SUCCESS(status) && size > 0 && size <= 128 ? icuText(name, size) : QString());
    }
    return names;
}

// The month's and weekday's names of a date format of ICU.
void addNamesOfIcuFormat(DateNames &names, UDateFormat *format)
{
    for (const UDateFormatSymbolType type : {UDAT_MONTHS, UDAT_SHORT_MONTHS, UDAT_STANDALONE_MONTHS, UDAT_STANDALONE_SHORT_MONTHS}) {
        const QStringList months = icuSymbols(format, type, 0, 12);
        for (int month = 0; month < 12; ++month)
            names.months[month] << months[month];
    }
    // ICU counts weekdays from Sunday, 1.
    for (const UDateFormatSymbolType type : {UDAT_WEEKDAYS, UDAT_SHORT_WEEKDAYS, UDAT_STANDALONE_WEEKDAYS, UDAT_STANDALONE_SHORT_WEEKDAYS}) {
        const QStringList weekdays = icuSymbols(format, type, 1, 7);
        for (int day = 0; day < 7; ++day)
            names.weekdays[(day + 6) % 7] << weekdays[day];
    }
    for (QStringList &list : names.months) {
        list.removeAll(QString());
        list.removeDuplicates();
    }
    for (QStringList &list : names.weekdays) {
        list.removeAll(QString());
        list.removeDuplicates();
    }
}

DateNames dateNamesOfIcuLocale(const char *name)
{
    DateNames names;
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray gregorian = QByteArray(name) + "@calendar=gregorian";
    UDateFormat *format = udat_open(UDAT_NONE, UDAT_FULL, gregorian.constData(), nullptr, 0, nullptr, 0, &status);
    if (U_FAILURE(status)) {
        if (format)
            udat_close(format);
        return names;
    }
    addNamesOfIcuFormat(names, format);
    udat_close(format);
    return names;
}

// The words a pattern of the locale data holds between its fields ("'den'",
// "'г'.", Pashto's unquoted "د").
void addQuotedWords(QStringList &words, const QString &pattern)
{
    for (const QString &literal : literalsOfPattern(pattern))
        words << literal.split(u' ', Qt::SkipEmptyParts);
}

} // namespace

DateNames dateNamesAndWordsOfLocaleData(const QString &name)
{
    // The full date's format holds the names too: one format fewer to open.
    DateNames names;
    names.locale = name;
    bool named = false;
    forEachDatePatternOfIcu(name.toLatin1() + "@calendar=gregorian", [&](const QString &pattern, UDateFormat *format) {
        if (!named) {
            addNamesOfIcuFormat(names, format);
            named = true;
        }
        addQuotedWords(names.linkingWords, pattern);
    });
    names.linkingWords.removeDuplicates();
    return names;
}

DateNames dateNamesOfLocaleData(const QLocale &locale)
{
    if (locale.language() == QLocale::C)
        return DateNames();
    QByteArray name = icuLocaleName(locale);
    name.chop(int(sizeof("@calendar=gregorian")) - 1);
    return dateNamesOfIcuLocale(name.constData());
}

AllDateNames dateNamesOfAllLocaleData()
{
    AllDateNames all;
    // One locale of each language and script: a country's variant names
    // its months and weekdays as the language does, and asking ICU for
    // every variant's formats costs a noticeable moment.
    const int32_t count = uloc_countAvailable();
    QSet<QByteArray> languages;
    for (int32_t index = 0; index < count; ++index) {
        const char *name = uloc_getAvailable(index);
        char language[32] = {};
        char script[32] = {};
        UErrorCode status = U_ZERO_ERROR;
        uloc_getLanguage(name, language, sizeof language - 1, &status);
        uloc_getScript(name, script, sizeof script - 1, &status);
        const QByteArray key = QByteArray(language) + '_' + script;
        if (U_FAILURE(status) || languages.contains(key))
            continue;
        languages.insert(key);
        DateNames names = dateNamesAndWordsOfLocaleData(QString::fromLatin1(name));
        all.linkingWords << names.linkingWords;
        all.locales.push_back(std::move(names));
    }
    all.linkingWords.removeDuplicates();
    return all;
}

QString withPlainBlanks(QString text)
{
    for (QChar &c : text) {
        if (c.category() == QChar::Separator_Space)
            c = u' ';
    }
    return text;
}

QStringList datePatternsToRead(const QLocale &locale)
{
    // The long date QLocale writes first, then the locale data's forms;
    // each with its names in full and abbreviated.
    QStringList forms{joinedPattern(datePatternParts(locale.dateFormat(QLocale::LongFormat)))};
    forms << datePatternsOfLocaleData(locale);
    QStringList patterns;
    for (const QString &form : std::as_const(forms))
        patterns << withNamesInFullAndAbbreviated(form);
    patterns << shortDatePattern(locale);
    for (QString &pattern : patterns)
        pattern = withPlainBlanks(pattern);
    patterns.removeDuplicates();
    patterns.removeAll(QString());
    return patterns;
}

} // namespace LocaleDate
