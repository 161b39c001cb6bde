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

// Marks that set the direction of the text around a number (left-to-right,
// right-to-left, Arabic letter mark): a locale's minus and percent signs
// carry them, and they never change the value.
bool isDirectionMark(QChar c) { return c == QChar(0x200E) || c == QChar(0x200F) || c == QChar(0x061C); }

QString withoutDirectionMarks(const QString &text)
{
    QString plain;
    plain.reserve(text.size());
    for (const QChar c : text) {
        if (!isDirectionMark(c))
            plain.append(c);
    }
    return plain;
}

// The signs a number held as text may carry before or after its digits:
// the common forms and the locale's own.
struct NumberSigns {
    QString decimal;
    QString group;
    bool blankGroups = false;
    QStringList minus;
    QStringList plus;
    QStringList percent;
    QStringList currency;
};

void addSign(QStringList &list, const QString &sign)
{
    const QString plain = withoutDirectionMarks(sign).trimmed();
    if (!plain.isEmpty() && !list.contains(plain, Qt::CaseInsensitive))
        list.append(plain);
}

NumberSigns makeNumberSigns(const QString (&own)[6])
{
    const auto &[decimal, group, minus, plus, percent, currency] = own;
    NumberSigns signs;
    signs.decimal = withoutDirectionMarks(decimal);
    signs.group = withoutDirectionMarks(group);
    signs.blankGroups = signs.group.size() == 1 && isSpaceLike(signs.group.front());
    for (const char16_t sign : {u'-', u'\u2212'})
        addSign(signs.minus, QString(QChar(sign)));
    addSign(signs.minus, minus);
    addSign(signs.plus, QStringLiteral("+"));
    addSign(signs.plus, plus);
    for (const char16_t sign : {u'%', u'\u066a'})
        addSign(signs.percent, QString(QChar(sign)));
    addSign(signs.percent, percent);
    for (const char16_t sign : {u'$', u'\u20ac', u'\u00a3', u'\u00a5'})
        addSign(signs.currency, QString(QChar(sign)));
    addSign(signs.currency, currency);
    // The longest first, so that "kr." is never taken for "kr".
    std::sort(signs.currency.begin(), signs.currency.end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
    return signs;
}

// The signs of the locale, made again only when its own signs differ from
// the last ones seen on this thread: a task sheet's texts are read one by
// one, all in one locale.
const NumberSigns &numberSigns(const QLocale &locale)
{
    thread_local QString last[6];
    thread_local NumberSigns signs;
    thread_local bool made = false;
    const QString own[6] = {locale.decimalPoint(), locale.groupSeparator(), locale.negativeSign(),
                            locale.positiveSign(), locale.percent(),        locale.currencySymbol()};
    if (!made || !std::equal(std::begin(own), std::end(own), std::begin(last))) {
        signs = makeNumberSigns(own);
        std::copy(std::begin(own), std::end(own), std::begin(last));
        made = true;
    }
    return signs;
}

// How a number's digits before its decimal mark are grouped: the size of
// the last group and of the groups before it (3 and 3 in most of the world,
// 3 and 2 in India: 12,34,567).  Both are read in every locale: the digits
// are the same number either way.
struct Grouping {
    int last = 3;
    int higher = 3;
};

constexpr Grouping groupsOfThree{3, 3};
constexpr Grouping indianGroups{3, 2};

bool allDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool allZeros(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == u'0'; });
}

// The apostrophes of Swiss numbers ("1'234.5" as typed, "1’234.5" as the
// locale writes it).
bool isApostrophe(QChar c) { return c == u'\'' || c == QChar(0x2019); }

constexpr char16_t arabicDecimalMark = 0x066B;
constexpr char16_t arabicGroupMark = 0x066C;

// The marks that may stand between a number's digits, in every locale and
// in the locale's own: what may group thousands, what may mark decimals.
// A blank, an apostrophe or the Arabic thousands separator never marks
// decimals, and the Arabic decimal separator never groups.
bool isGroupMark(QChar c, const NumberSigns &signs)
{
    return c == u'.' || c == u',' || isSpaceLike(c) || isApostrophe(c) || c == QChar(arabicGroupMark)
           || (signs.group.size() == 1 && c == signs.group.front());
}

bool isDecimalMark(QChar c, const NumberSigns &signs)
{
    if (isSpaceLike(c) || isApostrophe(c) || c == QChar(arabicGroupMark))
        return false;
    return c == u'.' || c == u',' || c == QChar(arabicDecimalMark)
           || (signs.decimal.size() == 1 && c == signs.decimal.front());
}

// Blanks of any kind are one mark, and so are both apostrophes.
bool isSameMark(QChar a, QChar b)
{
    return a == b || (isSpaceLike(a) && isSpaceLike(b)) || (isApostrophe(a) && isApostrophe(b));
}

bool isLocaleGroup(QChar c, const NumberSigns &signs) { return signs.group.size() == 1 && isSameMark(c, signs.group.front()); }

bool isLocaleDecimal(QChar c, const NumberSigns &signs) { return signs.decimal.size() == 1 && c == signs.decimal.front(); }

// Whether a full stop or comma groups thousands under the locale: its group
// mark does, its decimal mark does not, and one that is neither reads as in
// the plain form, where a comma groups and a full stop marks decimals.  The
// Arabic decimal separator groups nowhere.
bool groupsHere(QChar mark, const NumberSigns &signs)
{
    if (mark == QChar(arabicDecimalMark))
        return false;
    return isLocaleGroup(mark, signs) || (!isLocaleDecimal(mark, signs) && mark != u'.');
}

// A number's digits as its marks split them: runs[0] marks[0] runs[1] ...
struct MarkedDigits {
    std::vector<QStringView> runs;
    QString marks;
};

// Whether the first count runs are digits grouped as the grouping says: the
// first of one to three digits (fewer where the higher digits are grouped in
// twos) and not beginning with 0 unless the whole is 0, the others whole
// groups.
bool isGrouped(const MarkedDigits &number, std::size_t count, Grouping grouping)
{
    if (count < 2)
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        const qsizetype size = number.runs[i].size();
        const bool fits = i == 0           ? size >= 1 && size <= grouping.higher
                          : i + 1 == count ? size == grouping.last
                                           : size == grouping.higher;
        if (!fits)
            return false;
    }
    if (number.runs[0].front() == u'0')
        return std::all_of(number.runs.begin(), number.runs.begin() + static_cast<std::ptrdiff_t>(count), allZeros);
    return true;
}

// Whether the first count runs are grouped by one kind of group mark, in
// threes or as India groups them.
bool isGroupedBy(const MarkedDigits &number, std::size_t count, const NumberSigns &signs)
{
    const QChar mark = number.marks.front();
    for (std::size_t k = 0; k + 1 < count; ++k) {
        if (!isGroupMark(number.marks[k], signs) || !isSameMark(number.marks[k], mark))
            return false;
    }
    return isGrouped(number, count, groupsOfThree) || isGrouped(number, count, indianGroups);
}

struct MantissaReading {
    std::optional<QString> digits; // in the plain form: "1234.5"
    NumberTextFault fault = NumberTextFault::None;
    QChar mark;
};

MantissaReading mantissaFault(NumberTextFault fault, QChar mark = QChar())
{
    MantissaReading reading;
    reading.fault = fault;
    reading.mark = mark;
    return reading;
}

QString joinedRuns(const MarkedDigits &number, std::size_t from, std::size_t to)
{
    QString digits;
    for (std::size_t i = from; i < to; ++i)
        digits += number.runs[i];
    return digits;
}

// The digits of a number without its signs and exponent, read as its writer
// meant them (see readNumberText): every mark a group mark, or the last one a
// decimal mark after group marks of another kind.  Where both readings hold
// (one mark between one to three digits and three), the locale decides.  In
// the mantissa of an exponent form a mark groups nothing: its one mark is a
// decimal mark.
MantissaReading readMantissa(QStringView text, const NumberSigns &signs, bool hasExponent)
{
    MarkedDigits number;
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9')
            continue;
        if (!isGroupMark(c, signs) && !isDecimalMark(c, signs))
            return mantissaFault(NumberTextFault::Characters);
        number.runs.push_back(text.mid(from, i - from));
        number.marks.append(c);
        from = i + 1;
    }
    number.runs.push_back(text.mid(from));
    const std::size_t marks = static_cast<std::size_t>(number.marks.size());
    if (marks == 0)
        return text.isEmpty() ? mantissaFault(NumberTextFault::Characters) : MantissaReading{text.toString(), {}, {}};
    // "8399,": a mark with no digit after it ends a list or a sentence, not a number.
    if (number.runs.back().isEmpty())
        return mantissaFault(number.runs.front().isEmpty() && marks == 1 ? NumberTextFault::Characters
                                                                          : NumberTextFault::MarkAtEnd);

    const QChar last = number.marks.back();
    if (hasExponent) {
        if (marks > 1 || !isDecimalMark(last, signs))
            return mantissaFault(NumberTextFault::ExponentMarks);
        const QStringView whole = number.runs.front();
        return {(whole.isEmpty() ? QStringLiteral("0") : whole.toString()) + u'.' + number.runs.back().toString(), {}, {}};
    }

    const bool grouped = isGroupedBy(number, marks + 1, signs);
    bool decimal = isDecimalMark(last, signs);
    if (decimal && marks > 1)
        decimal = !isSameMark(number.marks.front(), last) && isGroupedBy(number, marks, signs);

    bool readGrouped = grouped;
    if (grouped && decimal) {
        // "1.234", "1,234": two readings, of which the locale's is meant.
        readGrouped = groupsHere(last, signs);
    } else if (decimal && marks == 1 && number.runs[1].size() == 3 && number.runs[0].size() > 3
               && number.runs[0].front() != u'0' && groupsHere(last, signs)) {
        // "1000.000" where the full stop groups thousands (as some locales
        // write a million): a grouped number whose first group is too long,
        // never a thousand.  Digits that begin with 0 begin no group.
        return mantissaFault(NumberTextFault::GroupMarkAsDecimal, last);
    } else if (!grouped && !decimal) {
        return mantissaFault(NumberTextFault::Grouping);
    }
    if (readGrouped)
        return {joinedRuns(number, 0, marks + 1), {}, {}};
    QString whole = joinedRuns(number, 0, marks);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    return {whole + u'.' + number.runs.back().toString(), {}, {}};
}

// The digits of a number without its signs, in the plain form ("1234.5" or
// "5e-05"), or why it is none.
MantissaReading plainNumber(QStringView text, const NumberSigns &signs)
{
    QStringView mantissa = text;
    QString exponent;
    const qsizetype e = std::max(text.lastIndexOf(u'e'), text.lastIndexOf(u'E'));
    if (e >= 0) {
        QStringView power = text.mid(e + 1);
        // The minus sign U+2212 as Finland and Norway write "5,0E−01".
        if (!power.isEmpty() && (power.front() == u'+' || power.front() == u'-' || power.front() == u'\u2212'))
            exponent = power.front() == u'+' ? u'+' : u'-';
        power = power.mid(exponent.size());
        if (power.isEmpty() || !allDigits(power))
            return mantissaFault(NumberTextFault::Characters);
        exponent = u'e' + exponent + power.toString();
        mantissa = text.left(e);
    }
    MantissaReading reading = readMantissa(mantissa, signs, e >= 0);
    if (reading.digits)
        *reading.digits += exponent;
    return reading;
}

// A number read whole in the plain form, or none; an overflow is infinite.
std::optional<double> wholeNumber(const QString &text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    if (ok)
        return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
    if (std::isinf(value))
        return value;
    return std::nullopt;
}

// The first of the signs that text holds at from (or ends with before to).
qsizetype signAt(const QString &text, qsizetype from, qsizetype to, const QStringList &signs, bool atEnd)
{
    for (const QString &sign : signs) {
        if (to - from < sign.size())
            continue;
        const qsizetype at = atEnd ? to - sign.size() : from;
        if (QStringView(text).mid(at, sign.size()).compare(sign, Qt::CaseInsensitive) == 0)
            return sign.size();
    }
    return 0;
}

NumberTextReading readingFault(NumberTextFault fault, QChar mark = QChar())
{
    NumberTextReading reading;
    reading.fault = fault;
    reading.mark = mark;
    return reading;
}

// The text with a locale's own digits (Arabic-Indic, Persian, Devanagari
// ...) as the digits 0 to 9 and without direction marks; none where its
// digits are of two scripts.  ownDigits tells whether they were another
// script's.
std::optional<QString> latinDigits(const QString &input, bool &ownDigits)
{
    QString text;
    text.reserve(input.size());
    char16_t zero = 0;
    for (const QChar c : input) {
        if (isDirectionMark(c))
            continue;
        if (c.category() == QChar::Number_DecimalDigit) {
            const auto ownZero = static_cast<char16_t>(c.unicode() - c.digitValue());
            if (zero != 0 && ownZero != zero)
                return std::nullopt;
            zero = ownZero;
            ownDigits = ownZero != u'0';
            text.append(QChar(u'0' + c.digitValue()));
        } else {
            text.append(c);
        }
    }
    return text;
}

} // namespace

NumberTextReading readNumberTextReason(const QString &input, const QLocale &locale)
{
    bool ownDigits = false;
    const std::optional<QString> latin = latinDigits(input, ownDigits);
    if (!latin)
        return readingFault(NumberTextFault::DigitScripts);
    const QString text = trimText(*latin);
    if (text.isEmpty())
        return readingFault(NumberTextFault::Empty);

    // The signs a person writes around a number, before or after its digits:
    // one minus or plus sign or a pair of brackets, a percent sign or a
    // currency sign, with blanks between them.  Anywhere else they make the
    // text no number ("5+3", "10%5", "5 € 5"); so does a minus or plus sign
    // after a percent sign ("5%-"), and a percent and a currency sign together.
    const NumberSigns &signs = numberSigns(locale);
    qsizetype from = 0;
    qsizetype to = text.size();
    int signCount = 0;
    int percentCount = 0;
    int currencyCount = 0;
    bool negative = false;
    bool opened = false;
    bool closed = false;
    bool signAfterPercent = false;
    bool percentAtStart = false;
    bool signAtEnd = false;
    bool plusAtEnd = false;
    for (const bool atEnd : {false, true}) {
        for (;;) {
            if (atEnd) {
                while (to > from && isSpaceLike(text[to - 1]))
                    --to;
            } else {
                while (from < to && isSpaceLike(text[from]))
                    ++from;
            }
            if (from >= to)
                break;
            const QChar bracket = atEnd ? QChar(u')') : QChar(u'(');
            qsizetype length = 0;
            bool isSign = false;
            if (text[atEnd ? to - 1 : from] == bracket) {
                length = 1;
                (atEnd ? closed : opened) = true;
                ++signCount;
            } else if ((length = signAt(text, from, to, signs.minus, atEnd)) > 0) {
                negative = true;
                isSign = true;
            } else if ((length = signAt(text, from, to, signs.plus, atEnd)) > 0) {
                isSign = true;
                plusAtEnd = plusAtEnd || atEnd;
            } else if ((length = signAt(text, from, to, signs.percent, atEnd)) > 0) {
                ++percentCount;
                // Read from the end, a sign met before the percent sign stands after it.
                if (atEnd ? signAtEnd : false)
                    signAfterPercent = true;
                percentAtStart = percentAtStart || !atEnd;
            } else if ((length = signAt(text, from, to, signs.currency, atEnd)) > 0) {
                ++currencyCount;
            } else {
                break;
            }
            if (isSign) {
                ++signCount;
                if (atEnd)
                    signAtEnd = true;
                if (percentAtStart)
                    signAfterPercent = true;
            }
            (atEnd ? to : from) += atEnd ? -length : length;
        }
    }
    // A pair of brackets counts as one sign, and makes the number negative.
    if (opened != closed)
        return readingFault(NumberTextFault::Signs);
    if (opened) {
        --signCount;
        negative = true;
    }
    if (from >= to)
        return readingFault(NumberTextFault::Characters);
    if (signCount > 1 || percentCount > 1 || currencyCount > 1)
        return readingFault(NumberTextFault::Signs);
    if (percentCount > 0 && currencyCount > 0)
        return readingFault(NumberTextFault::CurrencyAndPercent);
    if (signAfterPercent)
        return readingFault(NumberTextFault::SignAfterPercent);
    // "5+" reads as the start of a sum; a minus after the digits is the
    // accountant's negative ("7-").
    if (plusAtEnd)
        return readingFault(NumberTextFault::PlusAtEnd);

    const QStringView number = QStringView(text).mid(from, to - from);
    // An exponent's e is a Latin letter: "١e٣" mixes two scripts' writing.
    if (ownDigits && (number.contains(u'e') || number.contains(u'E')))
        return readingFault(NumberTextFault::Characters);
    const MantissaReading plain = plainNumber(number, signs);
    if (!plain.digits)
        return readingFault(plain.fault, plain.mark);
    QString digits = *plain.digits;
    NumberTextReading reading;
    if (percentCount > 0) {
        // Hundredths, moved in the digits' exponent so that "1%" is exactly
        // the number "0.01" is.
        const qsizetype e = digits.indexOf(u'e');
        long long power = 0;
        if (e >= 0) {
            bool ok = false;
            power = digits.mid(e + 1).toLongLong(&ok);
            // An exponent beyond what a double holds stays beyond it.
            if (!ok || power > 100000 || power < -100000)
                power = digits[e + 1] == u'-' ? -100000 : 100000;
        }
        digits = (e >= 0 ? digits.left(e) : digits) + u'e' + QString::number(power - 2);
        reading.percent = true;
    }
    reading.value = wholeNumber(digits);
    if (!reading.value) {
        reading.percent = false;
        reading.fault = NumberTextFault::Characters;
    } else if (negative) {
        *reading.value = -*reading.value;
    }
    return reading;
}

std::optional<double> readNumberText(const QString &text, const QLocale &locale, bool *percent)
{
    const NumberTextReading reading = readNumberTextReason(text, locale);
    if (percent)
        *percent = reading.percent;
    return reading.value;
}

QString numberTextFaultText(const NumberTextReading &reading)
{
    switch (reading.fault) {
    case NumberTextFault::None: return QString();
    case NumberTextFault::Empty: return QStringLiteral("it is empty");
    case NumberTextFault::Characters: return QStringLiteral("it holds letters or signs that are no part of a number");
    case NumberTextFault::DigitScripts: return QStringLiteral("its digits are of two scripts");
    case NumberTextFault::Signs: return QStringLiteral("it has more than one sign, or a bracket without its pair");
    case NumberTextFault::SignAfterPercent: return QStringLiteral("a sign stands after its percent sign");
    case NumberTextFault::CurrencyAndPercent: return QStringLiteral("it has both a currency sign and a percent sign");
    case NumberTextFault::Grouping:
        return QStringLiteral("its marks neither group its digits in threes after a first group of 1 to 3 digits "
                              "nor stand before its decimals");
    case NumberTextFault::PlusAtEnd: return QStringLiteral("a plus sign stands after its digits");
    case NumberTextFault::MarkAtEnd: return QStringLiteral("a mark stands after its last digit");
    case NumberTextFault::ExponentMarks:
        return QStringLiteral("its digits before the exponent hold a mark other than one decimal mark");
    case NumberTextFault::GroupMarkAsDecimal: {
        const QString mark = reading.mark == u'.'   ? QStringLiteral("full stop")
                             : reading.mark == u',' ? QStringLiteral("comma")
                                                    : QStringLiteral("\"") + reading.mark + u'"';
        return QStringLiteral("the %1 separates thousands here, and the digits before it are more than a group of 1 to 3")
            .arg(mark);
    }
    }
    return QString();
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
