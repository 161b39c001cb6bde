#include "base/TextFormat.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

struct Spec {
    bool leftAlign = false;
    int width = -1;
    int precision = -1;
    QChar type;
};

long long asInteger(const FormatArg &arg)
{
    if (const auto *i = std::get_if<long long>(&arg))
        return *i;
    if (const auto *d = std::get_if<double>(&arg))
        return std::isfinite(*d) ? static_cast<long long>(std::llround(*d)) : 0;
    bool ok = false;
    const long long v = std::get<QString>(arg).trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

double asDouble(const FormatArg &arg)
{
    if (const auto *i = std::get_if<long long>(&arg))
        return static_cast<double>(*i);
    if (const auto *d = std::get_if<double>(&arg))
        return *d;
    bool ok = false;
    const double v = std::get<QString>(arg).trimmed().toDouble(&ok);
    return ok ? v : 0.0;
}

QString asText(const FormatArg &arg)
{
    if (const auto *s = std::get_if<QString>(&arg))
        return *s;
    if (const auto *i = std::get_if<long long>(&arg))
        return QString::number(*i);
    return QLocale().toString(std::get<double>(arg), 'g', 15);
}

QString render(const Spec &spec, const FormatArg *arg)
{
    QString text;
    const QChar type = spec.type.toLower();
    if (type == u's') {
        text = arg ? asText(*arg) : QString();
        if (spec.precision >= 0)
            text.truncate(spec.precision);
    } else if (type == u'd' || type == u'u') {
        long long v = arg ? asInteger(*arg) : 0;
        const bool negative = v < 0;
        QString digits = QString::number(negative ? -static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v));
        if (spec.precision > digits.size())
            digits = QString(spec.precision - digits.size(), u'0') + digits;
        text = negative ? u'-' + digits : digits;
    } else if (type == u'x') {
        text = QString::number(arg ? asInteger(*arg) : 0, 16).toUpper();
        if (spec.precision > text.size())
            text = QString(spec.precision - text.size(), u'0') + text;
    } else if (type == u'n' || type == u'm') {
        text = formatThousands(arg ? asDouble(*arg) : 0.0, spec.precision >= 0 ? spec.precision : 2);
    } else if (type == u'f') {
        const QLocale locale;
        const int decimals = spec.precision >= 0 ? spec.precision : 2;
        text = locale.toString(zeroWhenRounded(arg ? asDouble(*arg) : 0.0, decimals), 'f', decimals);
        text.remove(locale.groupSeparator());
    } else if (type == u'e') {
        text = QLocale().toString(arg ? asDouble(*arg) : 0.0, 'e', spec.precision >= 0 ? spec.precision : 15);
    } else if (type == u'g') {
        const QLocale locale;
        text = locale.toString(arg ? asDouble(*arg) : 0.0, 'g', spec.precision >= 0 ? spec.precision : 15);
        text.remove(locale.groupSeparator());
    }
    if (spec.width > text.size()) {
        const QString pad(spec.width - text.size(), u' ');
        text = spec.leftAlign ? text + pad : pad + text;
    }
    return text;
}

bool isTypeChar(QChar c)
{
    switch (c.toLower().unicode()) {
    case 's': case 'd': case 'u': case 'x': case 'n': case 'm': case 'f': case 'e': case 'g':
        return true;
    default:
        return false;
    }
}

int readNumber(const QString &format, qsizetype &pos)
{
    int value = 0;
    bool any = false;
    while (pos < format.size() && format[pos].isDigit()) {
        value = value * 10 + format[pos].digitValue();
        if (value > 100000)
            value = 100000; // a width beyond reason is a fault of the format, not a request for memory
        ++pos;
        any = true;
    }
    return any ? value : -1;
}

} // namespace

double zeroWhenRounded(double value, int decimals)
{
    // The powers of ten are exact in a double: the same values pow gives, without its cost per number.
    static constexpr double powersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double scale = powersOfTen[std::clamp(decimals, 0, 15)];
    return std::isfinite(value) && std::abs(value) * scale < 0.5 ? 0.0 : value;
}

QLocale thousandsLocale()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    return locale;
}

// A separator between every three digits of the integer part, in every
// locale: QLocale leaves out the separator where the locale's least group is
// two digits (es_ES writes 2968,50 and, past a million, even 2968.941,29),
// and groups some locales' numbers by twos; a figure here groups as the
// workbook's "#,##0.00" shows it, in the locale's signs and digits.
QString formatThousands(const QLocale &locale, double value, int decimals)
{
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    const QString text = plain.toString(zeroWhenRounded(value, decimals), 'f', decimals);
    const QString group = locale.groupSeparator();
    // The integer part: the first run of digits (a locale's digits may lie
    // beyond the first plane, two code units each).
    std::vector<qsizetype> digitStarts;
    qsizetype end = 0;
    for (qsizetype i = 0; i < text.size();) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const char32_t code = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        const qsizetype width = pair ? 2 : 1;
        if (QChar::isDigit(code)) {
            digitStarts.push_back(i);
            end = i + width;
        } else if (!digitStarts.empty()) {
            break;
        }
        i += width;
    }
    const qsizetype digits = static_cast<qsizetype>(digitStarts.size());
    if (digits <= 3 || group.isEmpty())
        return text;
    QString grouped;
    grouped.reserve(text.size() + (digits / 3) * group.size());
    grouped += QStringView(text).left(digitStarts.front());
    for (qsizetype d = 0; d < digits; ++d) {
        if (d > 0 && (digits - d) % 3 == 0)
            grouped += group;
        const qsizetype from = digitStarts[static_cast<std::size_t>(d)];
        const qsizetype to = d + 1 < digits ? digitStarts[static_cast<std::size_t>(d + 1)] : end;
        grouped += QStringView(text).mid(from, to - from);
    }
    grouped += QStringView(text).mid(end);
    return grouped;
}

QString formatThousands(double value, int decimals)
{
    return formatThousands(thousandsLocale(), value, decimals);
}

ThousandsFormat::ThousandsFormat(const QLocale &locale, int decimals)
    : m_locale(locale), m_decimals(std::clamp(decimals, 0, 15)), m_minus(locale.negativeSign()),
      m_group(locale.groupSeparator()), m_point(locale.decimalPoint())
{
    if (locale.zeroDigit() != QLatin1String("0"))
        return;
    // Numbers of every length of integer part, both signs, and the
    // rounding up of a last decimal into the integer part.
    static constexpr double samples[] = {0.0,        0.3,          7.0,           -7.25,           42.5,
                                         999.999,    1234.5,       -12345.678,    123456.7,        1234567.891,
                                         -9876543.21, 12345678.9,  123456789.01,  -1234567890.12,  98765432109.87};
    m_direct = true;
    for (const double sample : samples) {
        QString direct;
        if (writeDirectly(sample, direct) && direct != formatThousands(m_locale, sample, m_decimals)) {
            m_direct = false;
            return;
        }
    }
}

QString ThousandsFormat::operator()(double value) const
{
    QString out;
    appendTo(out, value);
    return out;
}

void ThousandsFormat::appendTo(QString &text, double value) const
{
    if (!m_direct || !writeDirectly(value, text))
        text += formatThousands(m_locale, value, m_decimals);
}

// The digits of a value at least zero with the decimals, as std::to_chars
// writes them in fixed form ("1234.50"); nullptr when they do not fit.
// Most values are scaled to whole units of the last decimal and written as
// a whole number, far faster: where the scaled value lies so near halfway
// between two units that the scaling's rounding may have moved it across,
// std::to_chars writes them from the exact value.
const char *ThousandsFormat::fixedDigits(double value, char *digits, std::size_t size) const
{
    static constexpr double powersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double scaled = value * powersOfTen[m_decimals];
    const double below = std::floor(scaled);
    // Below 2^40 a scaled value is within 2^-13 of the exact product.
    if (scaled < 0x1p40 && std::abs(scaled - below - 0.5) > 0x1p-12) {
        const auto units = static_cast<std::uint64_t>(scaled - below > 0.5 ? below + 1 : below);
        char reversed[24];
        int count = 0;
        for (std::uint64_t rest = units; count <= m_decimals || rest > 0; rest /= 10)
            reversed[count++] = static_cast<char>('0' + rest % 10);
        if (static_cast<std::size_t>(count) + 2 > size)
            return nullptr;
        char *out = digits;
        for (int i = count - 1; i >= 0; --i) {
            if (i == m_decimals - 1)
                *out++ = '.';
            *out++ = reversed[i];
        }
        return out;
    }
    const auto [end, error] = std::to_chars(digits, digits + size, value, std::chars_format::fixed, m_decimals);
    return error == std::errc() ? end : nullptr;
}

bool ThousandsFormat::writeDirectly(double value, QString &out) const
{
    value = zeroWhenRounded(value, m_decimals);
    if (!std::isfinite(value) || std::abs(value) >= 1e15)
        return false;
    // Halfway between two last decimals (value times 10^decimals ends in
    // exactly .5, which needs value times 2^(decimals+1) to be an odd whole
    // number): QLocale rounds away from zero, std::to_chars to even.
    const double halves = std::ldexp(std::abs(value), m_decimals + 1);
    if (halves == std::trunc(halves) && std::fmod(halves, 2.0) == 1.0)
        return false;
    char digits[40];
    const char *const begin = digits;
    const char *end = fixedDigits(std::abs(value), digits, sizeof digits);
    if (!end)
        return false;
    const char *point = std::find(begin, end, '.');
    const bool negative = value < 0;
    if (negative && std::all_of(begin, end, [](char c) { return c == '0' || c == '.'; }))
        return false; // a negative value shown as zero: as QLocale has it
    const auto whole = static_cast<int>(point - begin);
    // Written into room on the stack and added at once: a text's appends check its room each.
    char16_t written[128];
    char16_t *next = written;
    const auto add = [&next](QStringView text) { next = std::copy(text.utf16(), text.utf16() + text.size(), next); };
    if (whole + (whole / 3 + 2) * std::max({m_group.size(), m_point.size(), m_minus.size()}) + m_decimals
        > qsizetype(std::size(written)))
        return false;
    if (negative)
        add(m_minus);
    for (int i = 0; i < whole; ++i) {
        if (i > 0 && (whole - i) % 3 == 0)
            add(m_group);
        *next++ = static_cast<char16_t>(digits[i]);
    }
    if (point != end) {
        add(m_point);
        next = std::copy(point + 1, end, next);
    }
    out.append(QStringView(written, next - written));
    return true;
}

QString formatText(const QString &format, const FormatArgs &args)
{
    QString out;
    out.reserve(format.size() + 16);
    size_t nextArg = 0;
    qsizetype pos = 0;
    while (pos < format.size()) {
        // The text up to the next placeholder goes in at once: progress
        // lines are formatted once for every task and day of a run.
        const qsizetype percent = format.indexOf(u'%', pos);
        if (percent != pos) {
            const qsizetype end = percent < 0 ? format.size() : percent;
            out += QStringView(format).mid(pos, end - pos);
            pos = end;
            continue;
        }
        const qsizetype start = pos++;
        if (pos < format.size() && format[pos] == u'%') {
            out += u'%';
            ++pos;
            continue;
        }
        Spec spec;
        qsizetype look = pos;
        const int maybeIndex = readNumber(format, look);
        if (maybeIndex >= 0 && look < format.size() && format[look] == u':') {
            nextArg = static_cast<size_t>(maybeIndex);
            pos = look + 1;
        }
        if (pos < format.size() && format[pos] == u'-') {
            spec.leftAlign = true;
            ++pos;
        }
        spec.width = readNumber(format, pos);
        if (pos < format.size() && format[pos] == u'.') {
            ++pos;
            spec.precision = readNumber(format, pos);
            if (spec.precision < 0)
                spec.precision = 0;
        }
        if (pos >= format.size() || !isTypeChar(format[pos])) {
            // Not a placeholder after all: keep the text as written.
            out += format.mid(start, pos - start);
            continue;
        }
        spec.type = format[pos++];
        const FormatArg *arg = nextArg < args.size() ? &args.at(nextArg) : nullptr;
        ++nextArg;
        out += render(spec, arg);
    }
    return out;
}

namespace {

bool isSpaceLike(QChar c) { return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F) || c == QChar(0x2009); }

// A number read whole by a locale, or none; an overflow is infinite.
std::optional<double> wholeNumber(const QLocale &locale, const QString &text)
{
    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    if (ok)
        return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
    if (std::isinf(value))
        return value;
    return std::nullopt;
}

// Digits, one full stop or comma, then one or two digits: a decimal whichever
// mark it has, since no thousands group has fewer than three digits.
std::optional<double> shortDecimal(const QString &text)
{
    qsizetype mark = -1;
    qsizetype i = text.startsWith(u'-') ? 1 : 0;
    const qsizetype first = i;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'.' || c == u',') {
            if (mark >= 0)
                return std::nullopt;
            mark = i;
        } else if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
    }
    const qsizetype decimals = text.size() - mark - 1;
    if (mark <= first || decimals < 1 || decimals > 2)
        return std::nullopt;
    QString plain = text;
    plain[mark] = u'.';
    return wholeNumber(QLocale::c(), plain);
}

} // namespace

std::optional<double> readNumberText(const QString &input, const QLocale &locale)
{
    QString text = trimText(input);
    if (text.isEmpty())
        return std::nullopt;
    // Blanks and the signs a person types around a number.
    const QString group = locale.groupSeparator();
    const bool spaceGroups = group.size() == 1 && isSpaceLike(group.front());
    QString kept;
    kept.reserve(text.size());
    const QString currency = locale.currencySymbol();
    if (!currency.isEmpty())
        text.replace(currency, QString(), Qt::CaseInsensitive);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'%' || c == u'+') {
            // An exponent's sign stays: "5E+05".
            if (c == u'+' && i > 0 && (text[i - 1] == u'e' || text[i - 1] == u'E'))
                kept.append(c);
            continue;
        }
        if (isSpaceLike(c)) {
            // Blanks between digits are a locale's thousands separator, where
            // it is one; anywhere else they are dropped.
            const bool between = i > 0 && i + 1 < text.size() && text[i - 1].isDigit() && text[i + 1].isDigit();
            if (between && spaceGroups)
                kept.append(group);
            else if (between)
                return std::nullopt;
            continue;
        }
        kept.append(c);
    }
    if (kept.isEmpty())
        return std::nullopt;
    bool negative = false;
    if (kept.size() > 2 && kept.startsWith(u'(') && kept.endsWith(u')')) {
        kept = kept.mid(1, kept.size() - 2);
        negative = true;
    } else if (kept.size() > 1 && kept.endsWith(u'-') && !kept.startsWith(u'-')) {
        kept.chop(1);
        negative = true;
    }
    std::optional<double> value = wholeNumber(locale, kept);
    if (!value)
        value = wholeNumber(QLocale::c(), kept);
    if (!value)
        value = shortDecimal(kept);
    if (value && negative)
        *value = -*value;
    return value;
}

QString trimText(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size() - 1;
    while (first <= last && text[first].unicode() <= 32)
        ++first;
    while (last >= first && text[last].unicode() <= 32)
        --last;
    if (first == 0 && last == text.size() - 1)
        return text;
    return text.mid(first, last - first + 1);
}
