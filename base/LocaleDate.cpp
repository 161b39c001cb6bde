#include "base/LocaleDate.h"

#include <QStringList>

#include <algorithm>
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

bool isWeekdayField(const DatePatternPart &part) { return part.field && part.text.startsWith(QStringLiteral("ddd")); }

// A literal without the blanks and commas at its side toward the weekday.
QString withoutJoiningMarks(QString literal, bool atEnd)
{
    const auto joining = [](QChar c) { return c.isSpace() || c == u',' || c == QChar(0x060C); };
    if (atEnd) {
        while (!literal.isEmpty() && joining(literal.back()))
            literal.chop(1);
    } else {
        while (!literal.isEmpty() && joining(literal.front()))
            literal.remove(0, 1);
    }
    return literal;
}

// The pattern without its weekday field and the blanks and commas that
// join it to the rest; where it comes first, also without the whole
// literal after it ("den", Thai "ที่").
QStringList withoutWeekday(const std::vector<DatePatternPart> &parts)
{
    QStringList patterns;
    for (size_t at = 0; at < parts.size(); ++at) {
        if (!isWeekdayField(parts[at]))
            continue;
        // The literal joining it: after it where it comes first, else before.
        const bool first = std::none_of(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(at),
                                        [](const DatePatternPart &p) { return p.field; });
        const size_t joint = first ? at + 1 : at - 1;
        for (const bool whole : {false, true}) {
            if (whole && !first)
                break;
            std::vector<DatePatternPart> rest = parts;
            if (joint < rest.size() && !rest[joint].field) {
                if (whole)
                    rest[joint].text.clear();
                else
                    rest[joint].text = withoutJoiningMarks(rest[joint].text, !first);
            }
            rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(at));
            patterns << joinedPattern(rest).trimmed();
        }
        break;
    }
    return patterns;
}

} // namespace

QStringList datePatternsToRead(const QLocale &locale)
{
    QStringList longForms;
    const std::vector<DatePatternPart> parts = datePatternParts(locale.dateFormat(QLocale::LongFormat));
    longForms << joinedPattern(parts) << withoutWeekday(parts);
    QStringList patterns;
    for (const QString &form : longForms) {
        patterns << form;
        std::vector<DatePatternPart> medium = datePatternParts(form);
        for (DatePatternPart &part : medium) {
            if (part.field && part.text == QStringLiteral("MMMM"))
                part.text = QStringLiteral("MMM");
        }
        patterns << joinedPattern(medium);
    }
    patterns << shortDatePattern(locale);
    patterns.removeDuplicates();
    patterns.removeAll(QString());
    return patterns;
}

} // namespace LocaleDate
