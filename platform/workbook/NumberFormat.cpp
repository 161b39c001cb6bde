#include "platform/workbook/NumberFormat.h"

#include <QDate>
#include <QStringList>

#include <algorithm>
#include <array>
#include <vector>
#include <cmath>

namespace NumberFormat {

namespace {

struct BuiltIn {
    int id;
    const char *code;
};

// Id 14 shows the short date of the program's locale; workbooks made in the
// United States show it as m/d/yyyy, which we use.
constexpr std::array<BuiltIn, 28> kBuiltIns{{
    {0, "General"}, {1, "0"}, {2, "0.00"}, {3, "#,##0"}, {4, "#,##0.00"},
    {9, "0%"}, {10, "0.00%"}, {11, "0.00E+00"}, {12, "# ?/?"}, {13, "# ?\?/?\?"},
    {14, "m/d/yyyy"}, {15, "d-mmm-yy"}, {16, "d-mmm"}, {17, "mmm-yy"}, {18, "h:mm AM/PM"},
    {19, "h:mm:ss AM/PM"}, {20, "h:mm"}, {21, "h:mm:ss"}, {22, "m/d/yyyy h:mm"},
    {37, "#,##0 ;(#,##0)"}, {38, "#,##0 ;[Red](#,##0)"}, {39, "#,##0.00;(#,##0.00)"},
    {40, "#,##0.00;[Red](#,##0.00)"}, {45, "mm:ss"}, {46, "[h]:mm:ss"}, {47, "mmss.0"},
    {48, "##0.0E+0"}, {49, "@"},
}};

const char *const kMonths[] = {"January", "February", "March", "April", "May", "June", "July",
                               "August", "September", "October", "November", "December"};
const char *const kDays[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

// Splits a format into its sections at ';' outside quotes, brackets and escapes.
QStringList sections(const QString &code)
{
    QStringList parts;
    QString current;
    bool quoted = false;
    int bracket = 0;
    for (int i = 0; i < code.size(); ++i) {
        const QChar ch = code[i];
        if (ch == u'\\' && !quoted && i + 1 < code.size()) {
            current += ch;
            current += code[++i];
            continue;
        }
        if (ch == u'"')
            quoted = !quoted;
        else if (!quoted && ch == u'[')
            ++bracket;
        else if (!quoted && ch == u']')
            bracket = std::max(0, bracket - 1);
        else if (!quoted && !bracket && ch == u';') {
            parts.append(current);
            current.clear();
            continue;
        }
        current += ch;
    }
    parts.append(current);
    return parts;
}

// The format without its quoted literals, escapes and bracketed tags, in lower case:
// what decides the kind of a section.
QString skeleton(const QString &section)
{
    QString bare;
    bool quoted = false;
    for (int i = 0; i < section.size(); ++i) {
        const QChar ch = section[i];
        if (ch == u'"') {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        if ((ch == u'\\' || ch == u'_' || ch == u'*') && i + 1 < section.size()) {
            ++i;
            continue;
        }
        if (ch == u'[') {
            const qsizetype close = section.indexOf(u']', i);
            const QString tag = section.mid(i + 1, close - i - 1).toLower();
            if (tag == u"h" || tag == u"hh" || tag == u"m" || tag == u"mm" || tag == u"s" || tag == u"ss")
                bare += u'h';
            i = close < 0 ? section.size() : static_cast<int>(close);
            continue;
        }
        bare += ch.toLower();
    }
    return bare;
}

bool sectionIsDate(const QString &section)
{
    const QString bare = skeleton(section);
    if (bare == u"general")
        return false;
    for (const QChar ch : bare) {
        if (ch == u'y' || ch == u'd' || ch == u'h' || ch == u's' || ch == u'm')
            return true;
    }
    return false;
}

// Reads the literal at i (quoted text, escaped char, padding, tag); advances i.
// Returns false when the character at i is not a literal.
bool readLiteral(const QString &section, int &i, QString &out)
{
    const QChar ch = section[i];
    if (ch == u'"') {
        const qsizetype close = section.indexOf(u'"', i + 1);
        out += section.mid(i + 1, (close < 0 ? section.size() : close) - i - 1);
        i = close < 0 ? static_cast<int>(section.size()) : static_cast<int>(close) + 1;
        return true;
    }
    if (ch == u'\\' && i + 1 < section.size()) {
        out += section[i + 1];
        i += 2;
        return true;
    }
    if (ch == u'_' && i + 1 < section.size()) { // space as wide as the next character
        out += u' ';
        i += 2;
        return true;
    }
    if (ch == u'*' && i + 1 < section.size()) { // fill: nothing in a fitting column
        i += 2;
        return true;
    }
    if (ch == u'[') {
        const qsizetype close = section.indexOf(u']', i);
        const QString tag = section.mid(i + 1, (close < 0 ? section.size() : close) - i - 1);
        if (tag.startsWith(u'$')) { // [$€-407]: a currency symbol, then the locale
            const qsizetype dash = tag.indexOf(u'-');
            out += tag.mid(1, (dash < 0 ? tag.size() : dash) - 1);
        }
        i = close < 0 ? static_cast<int>(section.size()) : static_cast<int>(close) + 1;
        return true;
    }
    return false;
}

QString withThousands(const QString &digits)
{
    QString out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        out += digits[i];
        const int left = n - 1 - i;
        if (left > 0 && left % 3 == 0)
            out += u',';
    }
    return out;
}

QString formatNumeric(double value, const QString &section)
{
    // Gather the layout of the number part; literals before it and after it.
    QString prefix;
    QString suffix;
    int integerZeros = 0;
    int decimals = 0;
    int decimalZeros = 0;
    bool seenPoint = false;
    bool seenDigit = false;
    bool thousands = false;
    int scaleCommas = 0;
    int percents = 0;
    bool exponent = false;
    int exponentDigits = 0;
    bool exponentPlus = false;
    for (int i = 0; i < section.size();) {
        const QChar ch = section[i];
        QString literal;
        if (readLiteral(section, i, literal)) {
            (seenDigit ? suffix : prefix) += literal;
            continue;
        }
        if (exponent && (ch == u'0' || ch == u'#')) {
            ++exponentDigits;
        } else if (ch == u'0' || ch == u'#' || ch == u'?') {
            if (scaleCommas && !seenPoint) { // a comma between digits groups
                thousands = true;
                scaleCommas = 0;
            }
            seenDigit = true;
            if (seenPoint) {
                ++decimals;
                if (ch != u'#')
                    decimalZeros = decimals;
            } else if (ch != u'#') {
                ++integerZeros;
            }
        } else if (ch == u'.' && !seenPoint && !exponent) {
            seenPoint = true;
            seenDigit = true;
        } else if (ch == u',' && seenDigit) {
            ++scaleCommas;
        } else if (ch == u'%') {
            ++percents;
            (seenDigit ? suffix : prefix) += u'%';
        } else if ((ch == u'E' || ch == u'e') && i + 1 < section.size() && (section[i + 1] == u'+' || section[i + 1] == u'-')) {
            exponent = true;
            exponentPlus = section[i + 1] == u'+';
            ++i;
        } else if (ch == u'@') {
            // a text placeholder in a number section shows nothing
        } else {
            (seenDigit ? suffix : prefix) += ch;
        }
        ++i;
    }
    if (!seenDigit)
        return prefix + suffix;
    for (int p = 0; p < percents; ++p)
        value *= 100;
    for (int c = 0; c < scaleCommas; ++c) // commas after the last digit scale by thousands
        value /= 1000;
    value = std::fabs(value);

    QString number;
    if (exponent) {
        int power = value == 0 ? 0 : static_cast<int>(std::floor(std::log10(value)));
        double mantissa = value == 0 ? 0 : value / std::pow(10.0, power);
        QString mantissaText = QString::number(mantissa, 'f', decimals);
        if (mantissaText.startsWith(QStringLiteral("10"))) { // rounding carried over
            ++power;
            mantissaText = QString::number(mantissa / 10, 'f', decimals);
        }
        const QString powerText = QString::number(std::abs(power)).rightJustified(std::max(exponentDigits, 1), u'0');
        number = mantissaText + u'E' + (power < 0 ? QStringLiteral("-") : (exponentPlus ? QStringLiteral("+") : QString())) + powerText;
    } else {
        QString fixed = QString::number(value, 'f', decimals);
        QString integerPart = fixed.section(u'.', 0, 0);
        QString fraction = decimals ? fixed.section(u'.', 1, 1) : QString();
        while (fraction.size() > decimalZeros && fraction.endsWith(u'0'))
            fraction.chop(1);
        if (integerPart == u"0" && integerZeros == 0)
            integerPart.clear();
        if (integerPart.size() < integerZeros)
            integerPart = integerPart.rightJustified(integerZeros, u'0');
        if (thousands)
            integerPart = withThousands(integerPart);
        number = integerPart;
        if (seenPoint)
            number += u'.' + fraction;
    }
    return prefix + number + suffix;
}

// Day serial to date and time; Excel's day 60 is the 29 February 1900 that
// never was, and days before it are one day later than the plain count.
struct DateParts {
    QDate date;
    int millisecond = 0; // of the day
    bool fakeLeapDay = false;
};

DateParts dateParts(double serial, bool base1904, int fractionDigits)
{
    DateParts parts;
    double days = std::floor(serial);
    double fraction = serial - days;
    const double unit = std::pow(10.0, -fractionDigits) / 86400.0;
    fraction = std::round(fraction / unit) * unit;
    if (fraction >= 1.0) {
        days += 1;
        fraction -= 1;
    }
    parts.millisecond = static_cast<int>(std::llround(fraction * 86400000.0));
    const qint64 dayNumber = static_cast<qint64>(days);
    if (base1904) {
        parts.date = QDate(1904, 1, 1).addDays(dayNumber);
    } else if (dayNumber == 60) {
        parts.date = QDate(1900, 2, 28);
        parts.fakeLeapDay = true;
    } else if (dayNumber < 60) {
        parts.date = QDate(1899, 12, 31).addDays(dayNumber);
    } else {
        parts.date = QDate(1899, 12, 30).addDays(dayNumber);
    }
    return parts;
}

QString formatDate(double value, const QString &section, bool base1904)
{
    // Tokens of the section, so that "m" can be told minutes from months.
    struct Token {
        QChar kind; // y m d h s a(m/pm) e(lapsed hours) 0(fraction) l(literal)
        int length;
        QString text;
    };
    std::vector<Token> tokens;
    bool twelveHour = false;
    int fractionDigits = 0;
    for (int i = 0; i < section.size();) {
        const QChar ch = section[i].toLower();
        QString literal;
        if (section[i] == u'[') {
            const qsizetype close = section.indexOf(u']', i);
            const QString tag = section.mid(i + 1, close - i - 1).toLower();
            if (!tag.isEmpty() && (tag[0] == u'h' || tag[0] == u'm' || tag[0] == u's') && tag.count(tag[0]) == tag.size()) {
                tokens.push_back({u'e', static_cast<int>(tag.size()), tag.left(1)});
                i = static_cast<int>(close) + 1;
                continue;
            }
        }
        if (readLiteral(section, i, literal)) {
            tokens.push_back({u'l', 0, literal});
            continue;
        }
        if (section.mid(i, 5).compare(QStringLiteral("AM/PM"), Qt::CaseInsensitive) == 0) {
            tokens.push_back({u'a', 5, section.mid(i, 5)});
            twelveHour = true;
            i += 5;
            continue;
        }
        if (section.mid(i, 3).compare(QStringLiteral("A/P"), Qt::CaseInsensitive) == 0) {
            tokens.push_back({u'a', 3, section.mid(i, 3)});
            twelveHour = true;
            i += 3;
            continue;
        }
        if (ch == u'y' || ch == u'm' || ch == u'd' || ch == u'h' || ch == u's') {
            int length = 1;
            while (i + length < section.size() && section[i + length].toLower() == ch)
                ++length;
            tokens.push_back({ch, length, {}});
            i += length;
            continue;
        }
        if (ch == u'.' && i + 1 < section.size() && section[i + 1] == u'0' && !tokens.empty() &&
            (tokens.back().kind == u's' || (tokens.back().kind == u'e' && tokens.back().text == u"s"))) {
            int length = 0;
            while (i + 1 + length < section.size() && section[i + 1 + length] == u'0')
                ++length;
            tokens.push_back({u'0', length, {}});
            fractionDigits = std::min(length, 3);
            i += 1 + length;
            continue;
        }
        tokens.push_back({u'l', 0, QString(section[i])});
        ++i;
    }
    // "m" right after hours or right before seconds means minutes.
    for (std::size_t t = 0; t < tokens.size(); ++t) {
        if (tokens[t].kind != u'm' || tokens[t].length > 2)
            continue;
        bool minutes = false;
        for (std::size_t p = t; p-- > 0;) {
            if (tokens[p].kind == u'l')
                continue;
            minutes = tokens[p].kind == u'h' || (tokens[p].kind == u'e' && tokens[p].text == u"h");
            break;
        }
        for (std::size_t q = t + 1; !minutes && q < tokens.size(); ++q) {
            if (tokens[q].kind == u'l')
                continue;
            minutes = tokens[q].kind == u's' || (tokens[q].kind == u'e' && tokens[q].text == u"s");
            break;
        }
        if (minutes)
            tokens[t].kind = u'n';
    }

    if (value < 0 && !std::any_of(tokens.begin(), tokens.end(), [](const Token &t) { return t.kind == u'e'; }))
        return QString(255, u'#'); // the spreadsheet program shows negative dates as hashes
    const DateParts parts = dateParts(value, base1904, fractionDigits);
    const QDate date = parts.date;
    const int ms = parts.millisecond;
    const int hour = ms / 3600000;
    const int minute = ms / 60000 % 60;
    const int second = ms / 1000 % 60;
    const double totalSeconds = std::round(value * 86400.0 * std::pow(10, fractionDigits)) / std::pow(10, fractionDigits);

    QString out;
    for (const Token &token : tokens) {
        const int len = token.length;
        switch (token.kind.unicode()) {
        case u'l':
            out += token.text;
            break;
        case u'y':
            out += len <= 2 ? QString::number(date.year() % 100).rightJustified(2, u'0') : QString::number(date.year());
            break;
        case u'm':
            if (len == 1)
                out += QString::number(date.month());
            else if (len == 2)
                out += QString::number(date.month()).rightJustified(2, u'0');
            else if (len == 3)
                out += QString::fromLatin1(kMonths[date.month() - 1]).left(3);
            else if (len == 5)
                out += QString::fromLatin1(kMonths[date.month() - 1]).left(1);
            else
                out += QString::fromLatin1(kMonths[date.month() - 1]);
            break;
        case u'd': {
            const int day = parts.fakeLeapDay ? 29 : date.day();
            if (len == 1)
                out += QString::number(day);
            else if (len == 2)
                out += QString::number(day).rightJustified(2, u'0');
            else if (len == 3)
                out += QString::fromLatin1(kDays[date.dayOfWeek() - 1]).left(3);
            else
                out += QString::fromLatin1(kDays[date.dayOfWeek() - 1]);
            break;
        }
        case u'h': {
            int shown = hour;
            if (twelveHour) {
                shown = hour % 12;
                if (shown == 0)
                    shown = 12;
            }
            out += len >= 2 ? QString::number(shown).rightJustified(2, u'0') : QString::number(shown);
            break;
        }
        case u'n':
            out += len >= 2 ? QString::number(minute).rightJustified(2, u'0') : QString::number(minute);
            break;
        case u's':
            out += len >= 2 ? QString::number(second).rightJustified(2, u'0') : QString::number(second);
            break;
        case u'0':
            out += u'.' + QString::number(ms % 1000).rightJustified(3, u'0').left(token.length).leftJustified(token.length, u'0');
            break;
        case u'a': {
            const bool pm = hour >= 12;
            if (token.length == 5)
                out += pm ? QStringLiteral("PM") : QStringLiteral("AM");
            else
                out += pm ? QStringLiteral("P") : QStringLiteral("A");
            break;
        }
        case u'e': {
            const qint64 whole = static_cast<qint64>(std::floor(std::fabs(totalSeconds)));
            qint64 amount = token.text == u"h" ? whole / 3600 : token.text == u"m" ? whole / 60 : whole;
            out += QString::number(amount).rightJustified(token.length, u'0');
            break;
        }
        default:
            break;
        }
    }
    return out;
}

} // namespace

QString builtInCode(int id)
{
    for (const BuiltIn &entry : kBuiltIns) {
        if (entry.id == id)
            return QString::fromLatin1(entry.code);
    }
    return {};
}

int builtInId(const QString &code)
{
    for (const BuiltIn &entry : kBuiltIns) {
        if (code.compare(QString::fromLatin1(entry.code), Qt::CaseInsensitive) == 0)
            return entry.id;
    }
    return -1;
}

bool isDateFormat(const QString &code)
{
    return sectionIsDate(sections(code).first());
}

bool isTextFormat(const QString &code)
{
    return code.trimmed() == u"@";
}

bool isPercentFormat(const QString &code)
{
    return skeleton(sections(code).first()).contains(u'%');
}

QString generalText(double value)
{
    if (value == 0)
        return QStringLiteral("0");
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e11 || magnitude < 1e-9) {
        QString text = QString::number(value, 'E', 5); // 1.23457E+011 style from Qt: normalise below
        const qsizetype e = text.indexOf(u'E');
        QString mantissa = text.left(e);
        while (mantissa.contains(u'.') && (mantissa.endsWith(u'0') || mantissa.endsWith(u'.')))
            mantissa.chop(1);
        const int power = text.mid(e + 1).toInt();
        return mantissa + u'E' + (power < 0 ? u'-' : u'+') + QString::number(std::abs(power)).rightJustified(2, u'0');
    }
    // Fit eleven characters: the integer digits and sign first, then decimals.
    const QString integerText = QString::number(static_cast<qint64>(std::trunc(magnitude)));
    const int used = static_cast<int>(integerText.size()) + (value < 0 ? 1 : 0);
    int decimals = std::max(0, 11 - used - 1);
    decimals = std::min(decimals, std::max(0, 15 - static_cast<int>(integerText == u"0" ? 0 : integerText.size())));
    QString text = QString::number(value, 'f', decimals);
    while (text.contains(u'.') && (text.endsWith(u'0') || text.endsWith(u'.')))
        text.chop(1);
    if (text == u"-0")
        text = QStringLiteral("0");
    return text;
}

QString formatNumber(double value, const QString &code, bool serialBase1904)
{
    const QString trimmedCode = code.trimmed();
    if (trimmedCode.isEmpty() || trimmedCode.compare(QStringLiteral("General"), Qt::CaseInsensitive) == 0)
        return generalText(value);
    const QStringList parts = sections(code);
    QString section = parts[0];
    bool showMinus = true;
    if (value < 0 && parts.size() >= 2 && !parts[1].isEmpty()) {
        section = parts[1];
        showMinus = false;
    } else if (value == 0 && parts.size() >= 3) {
        section = parts[2];
    } else if (value < 0 && parts.size() >= 2) {
        section = parts[1];
        showMinus = false;
    }
    if (sectionIsDate(section))
        return formatDate(value, section, serialBase1904);
    if (skeleton(section).trimmed() == u"general")
        return (value < 0 && !showMinus) ? generalText(-value) : generalText(value);
    if (skeleton(section).trimmed() == u"@")
        return generalText(value);
    QString text = formatNumeric(value, section);
    // A negative value that rounds to zero shows without its sign.
    if (value < 0 && showMinus) {
        bool anyDigit = false;
        for (const QChar ch : text) {
            if (ch.isDigit() && ch != u'0') {
                anyDigit = true;
                break;
            }
        }
        if (anyDigit)
            text.prepend(u'-');
    }
    return text;
}

QString formatText(const QString &text, const QString &code)
{
    const QStringList parts = sections(code);
    QString section;
    if (parts.size() >= 4)
        section = parts[3];
    else if (parts.size() == 1 && skeleton(parts[0]).contains(u'@'))
        section = parts[0];
    else
        return text;
    QString out;
    for (int i = 0; i < section.size();) {
        if (section[i] == u'@') {
            out += text;
            ++i;
            continue;
        }
        if (!readLiteral(section, i, out)) {
            out += section[i];
            ++i;
        }
    }
    return out;
}

} // namespace NumberFormat
