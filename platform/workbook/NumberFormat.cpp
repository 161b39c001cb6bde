#include "platform/workbook/NumberFormat.h"

#include "base/LocaleDate.h"

#include <QDate>
#include <QTime>
#include <QStringList>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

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

// A number's text in the signs of the user's regional settings: its digits,
// decimal mark, thousands separators and minus signs (of an exponent too).
QString localisedNumber(QStringView number, const DisplaySigns &signs)
{
    QString out;
    out.reserve(number.size() + 4);
    for (const QChar ch : number) {
        if (ch >= u'0' && ch <= u'9')
            out += QChar(static_cast<char16_t>(signs.zero + (ch.unicode() - u'0')));
        else if (ch == u'.')
            out += signs.point;
        else if (ch == u',')
            out += signs.group;
        else if (ch == u'-')
            out += signs.minus;
        else
            out += ch;
    }
    return out;
}

// The layout of a number section, read once for each format.
struct NumericLayout {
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
};

NumericLayout parseNumeric(const QString &section)
{
    // Gather the layout of the number part; literals before it and after it.
    NumericLayout layout;
    for (int i = 0; i < section.size();) {
        const QChar ch = section[i];
        QString literal;
        if (readLiteral(section, i, literal)) {
            (layout.seenDigit ? layout.suffix : layout.prefix) += literal;
            continue;
        }
        if (layout.exponent && (ch == u'0' || ch == u'#')) {
            ++layout.exponentDigits;
        } else if (ch == u'0' || ch == u'#' || ch == u'?') {
            if (layout.scaleCommas && !layout.seenPoint) { // a comma between digits groups
                layout.thousands = true;
                layout.scaleCommas = 0;
            }
            layout.seenDigit = true;
            if (layout.seenPoint) {
                ++layout.decimals;
                if (ch != u'#')
                    layout.decimalZeros = layout.decimals;
            } else if (ch != u'#') {
                ++layout.integerZeros;
            }
        } else if (ch == u'.' && !layout.seenPoint && !layout.exponent) {
            layout.seenPoint = true;
            layout.seenDigit = true;
        } else if (ch == u',' && layout.seenDigit) {
            ++layout.scaleCommas;
        } else if (ch == u'%') {
            ++layout.percents;
            (layout.seenDigit ? layout.suffix : layout.prefix) += u'%';
        } else if ((ch == u'E' || ch == u'e') && i + 1 < section.size() && (section[i + 1] == u'+' || section[i + 1] == u'-')) {
            layout.exponent = true;
            layout.exponentPlus = section[i + 1] == u'+';
            ++i;
        } else if (ch == u'@') {
            // a text placeholder in a number section shows nothing
        } else {
            (layout.seenDigit ? layout.suffix : layout.prefix) += ch;
        }
        ++i;
    }
    return layout;
}

// Whole numbers up to 2^53 are exact in a double: their digits need no
// rounding, so they are written straight from the integer.
constexpr double kExactIntegerLimit = 9007199254740992.0;

bool isExactWhole(double magnitude)
{
    return magnitude >= 0 && magnitude < kExactIntegerLimit && std::floor(magnitude) == magnitude;
}

// Appends the decimal digits of a non-negative whole number.
void appendWhole(QString &out, quint64 whole)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, whole).ptr;
    for (const char *at = digits; at != end; ++at)
        out += QLatin1Char(*at);
}

// Appends a number padded with zeros on the left to width (as
// QString::number(n).rightJustified(width, '0') writes it).
void appendPadded(QString &out, qint64 number, int width)
{
    if (number < 0) {
        out += QString::number(number).rightJustified(width, u'0');
        return;
    }
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    for (auto pad = end - digits; pad < width; ++pad)
        out += u'0';
    for (const char *at = digits; at != end; ++at)
        out += QLatin1Char(*at);
}

QString renderNumeric(double value, const NumericLayout &layout, bool fast, const DisplaySigns *signs)
{
    const bool localised = signs && !signs->plainNumbers;
    if (!layout.seenDigit)
        return layout.prefix + layout.suffix;
    for (int p = 0; p < layout.percents; ++p)
        value *= 100;
    for (int c = 0; c < layout.scaleCommas; ++c) // commas after the last digit scale by thousands
        value /= 1000;
    value = std::fabs(value);

    const int decimals = layout.decimals;
    QString number;
    if (layout.exponent) {
        int power = value == 0 ? 0 : static_cast<int>(std::floor(std::log10(value)));
        double mantissa = value == 0 ? 0 : value / std::pow(10.0, power);
        QString mantissaText = QString::number(mantissa, 'f', decimals);
        if (mantissaText.startsWith(QStringLiteral("10"))) { // rounding carried over
            ++power;
            mantissaText = QString::number(mantissa / 10, 'f', decimals);
        }
        const QString powerText = QString::number(std::abs(power)).rightJustified(std::max(layout.exponentDigits, 1), u'0');
        number = mantissaText + u'E' + (power < 0 ? QStringLiteral("-") : (layout.exponentPlus ? QStringLiteral("+") : QString())) + powerText;
    } else if (fast) {
        // The digits come from the same fixed-point conversion; a whole
        // number's fixed text is its digits and zero decimals.  Either way the
        // text is put together here in one string, without cutting it up.
        QString fixed;
        QStringView integerPart;
        QStringView fraction;
        char digits[24];
        QString wholeDigits;
        const bool whole = isExactWhole(value);
        if (whole) {
            const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<quint64>(value)).ptr;
            wholeDigits = QString::fromLatin1(digits, end - digits);
            integerPart = wholeDigits;
        } else {
            fixed = QString::number(value, 'f', decimals);
            const qsizetype point = fixed.indexOf(u'.');
            integerPart = QStringView(fixed).left(point < 0 ? fixed.size() : point);
            if (decimals && point >= 0)
                fraction = QStringView(fixed).mid(point + 1);
        }
        while (fraction.size() > layout.decimalZeros && fraction.endsWith(u'0'))
            fraction.chop(1);
        if (integerPart == u"0" && layout.integerZeros == 0)
            integerPart = {};
        const int count = static_cast<int>(integerPart.size());
        const int shown = std::max(count, layout.integerZeros);
        QString out;
        out.reserve(layout.prefix.size() + layout.suffix.size() + shown + shown / 3 + fraction.size() + 2);
        out += layout.prefix;
        const qsizetype numberStart = out.size();
        for (int i = 0; i < shown; ++i) {
            out += i < shown - count ? QChar(u'0') : integerPart[i - (shown - count)];
            const int left = shown - 1 - i;
            if (layout.thousands && left > 0 && left % 3 == 0)
                out += u',';
        }
        if (layout.seenPoint) {
            out += u'.';
            if (whole) {
                for (int z = 0; z < layout.decimalZeros; ++z)
                    out += u'0';
            } else {
                out += fraction;
            }
        }
        if (localised) {
            const QString number = localisedNumber(QStringView(out).mid(numberStart), *signs);
            out.truncate(numberStart);
            out += number;
        }
        out += layout.suffix;
        return out;
    } else {
        QString fixed = QString::number(value, 'f', decimals);
        QString integerPart = fixed.section(u'.', 0, 0);
        QString fraction = decimals ? fixed.section(u'.', 1, 1) : QString();
        while (fraction.size() > layout.decimalZeros && fraction.endsWith(u'0'))
            fraction.chop(1);
        if (integerPart == u"0" && layout.integerZeros == 0)
            integerPart.clear();
        if (integerPart.size() < layout.integerZeros)
            integerPart = integerPart.rightJustified(layout.integerZeros, u'0');
        if (layout.thousands)
            integerPart = withThousands(integerPart);
        number = integerPart;
        if (layout.seenPoint)
            number += u'.' + fraction;
    }
    return layout.prefix + (localised ? localisedNumber(number, *signs) : number) + layout.suffix;
}

// A fraction section ("# ?/?", "# ??/??", "?/?", "# ?/8"): an optional
// whole part, the numerator's and the denominator's placeholders, or a
// denominator of fixed digits, and the literals between them.
struct FractionLayout {
    QString prefix;
    QString integerPlaceholders; // empty: no whole part, the fraction is improper
    bool thousands = false;
    QString separator; // between the whole part and the numerator
    QString numerator;
    QString denominator; // placeholders, or the fixed denominator's digits
    int fixedDenominator = 0;
    QString suffix;
};

bool isPlaceholder(QChar ch)
{
    return ch == u'0' || ch == u'#' || ch == u'?';
}

// The layout of a section whose numerator's placeholders stand right before
// a slash and whose denominator's right after it; none for any other section.
std::optional<FractionLayout> parseFraction(const QString &section)
{
    // The section as runs: each a literal's text or a run of placeholders
    // (a comma among the whole part's placeholders groups its thousands).
    struct Run {
        QString text;
        bool placeholders = false;
    };
    std::vector<Run> runs;
    for (int i = 0; i < section.size();) {
        QString literal;
        if (readLiteral(section, i, literal)) {
            if (runs.empty() || runs.back().placeholders)
                runs.push_back({});
            runs.back().text += literal;
            continue;
        }
        const QChar ch = section[i];
        const bool digit = isPlaceholder(ch) || (ch >= u'1' && ch <= u'9')
                           || (ch == u',' && !runs.empty() && runs.back().placeholders);
        if (runs.empty() || runs.back().placeholders != digit)
            runs.push_back({QString(), digit});
        runs.back().text += ch;
        ++i;
    }
    // The slash: a literal "/" between the numerator and the denominator.
    for (std::size_t slash = 1; slash + 1 < runs.size(); ++slash) {
        if (runs[slash].placeholders || runs[slash].text != u"/" || !runs[slash - 1].placeholders || !runs[slash + 1].placeholders)
            continue;
        FractionLayout layout;
        layout.numerator = runs[slash - 1].text;
        layout.denominator = runs[slash + 1].text;
        const auto isFixedDigit = [](QChar ch) { return ch >= u'0' && ch <= u'9'; };
        if (std::all_of(layout.denominator.begin(), layout.denominator.end(), isFixedDigit) && layout.denominator.toInt() > 0)
            layout.fixedDenominator = layout.denominator.toInt();
        else if (!std::all_of(layout.denominator.begin(), layout.denominator.end(), isPlaceholder))
            return std::nullopt;
        if (!std::all_of(layout.numerator.begin(), layout.numerator.end(), isPlaceholder))
            return std::nullopt;
        std::size_t first = slash - 1;
        if (slash >= 3 && runs[slash - 3].placeholders) {
            layout.integerPlaceholders = runs[slash - 3].text;
            layout.thousands = layout.integerPlaceholders.contains(u',');
            layout.integerPlaceholders.remove(u',');
            layout.separator = runs[slash - 2].text;
            first = slash - 3;
        }
        for (std::size_t r = 0; r < first; ++r)
            layout.prefix += runs[r].text;
        for (std::size_t r = slash + 2; r < runs.size(); ++r)
            layout.suffix += runs[r].text;
        return layout;
    }
    return std::nullopt;
}

// The closest fraction n/d to value (0 <= value) with d at most maxDenominator:
// the smallest such d where two are as close.
std::pair<double, int> closestFraction(double value, int maxDenominator)
{
    std::pair<double, int> best{std::round(value), 1};
    double bestError = std::fabs(value - best.first);
    for (int d = 2; d <= maxDenominator && bestError > 0; ++d) {
        const double n = std::round(value * d);
        const double error = std::fabs(value - n / d);
        if (error < bestError) {
            best = {n, d};
            bestError = error;
        }
    }
    return best;
}

// A number's digits padded to its placeholders: a '?' missing a digit shows a
// space, a '0' a zero, a '#' nothing; padded on the left, or on the right for
// a denominator.
QString paddedDigits(const QString &digits, const QString &placeholders, bool padRight)
{
    const qsizetype missing = placeholders.size() - digits.size();
    if (missing <= 0)
        return digits;
    QString pad;
    for (qsizetype i = 0; i < missing; ++i) {
        const QChar ch = placeholders[padRight ? digits.size() + i : i];
        if (ch == u'?')
            pad += u' ';
        else if (ch == u'0')
            pad += u'0';
    }
    return padRight ? digits + pad : pad + digits;
}

QString wholeNumberText(double whole)
{
    return QString::number(whole, 'f', 0);
}

// As the spreadsheet program shows a value through a fraction format: 1.5
// in "# ?/?" is "1 1/2", in "# ??/??" "1  1/2 ", in "?/?" "3/2"; a value
// whose fraction rounds away shows its whole part and blanks in the
// fraction's place ("2    ").
QString renderFraction(double value, const FractionLayout &layout, const DisplaySigns *signs)
{
    const bool localised = signs && !signs->plainNumbers;
    const auto local = [&](const QString &digits) { return localised ? localisedNumber(digits, *signs) : digits; };
    value = std::fabs(value);
    const bool hasWhole = !layout.integerPlaceholders.isEmpty();
    double whole = hasWhole ? std::floor(value) : 0;
    const double part = value - whole;
    const int maxDenominator = layout.fixedDenominator > 0
                                   ? layout.fixedDenominator
                                   : static_cast<int>(std::pow(10.0, std::min<qsizetype>(layout.denominator.size(), 4))) - 1;
    auto [numerator, denominator] = layout.fixedDenominator > 0
                                        ? std::pair<double, int>{std::round(part * layout.fixedDenominator), layout.fixedDenominator}
                                        : closestFraction(part, maxDenominator);
    if (!std::isfinite(numerator)) // a fixed denominator times a value near the largest
        return QStringLiteral("#NUM!");
    if (hasWhole && numerator >= denominator) {
        whole += 1;
        numerator = 0;
    }
    QString out = layout.prefix;
    if (hasWhole) {
        QString digits;
        if (whole != 0 || numerator == 0)
            digits = wholeNumberText(whole);
        digits = paddedDigits(digits, layout.integerPlaceholders, false);
        if (layout.thousands)
            digits = withThousands(digits);
        out += local(digits);
        if (numerator == 0) {
            const qsizetype width = layout.separator.size() + layout.numerator.size() + 1 + layout.denominator.size();
            return out + QString(width, u' ') + layout.suffix;
        }
        out += layout.separator;
    }
    out += local(paddedDigits(wholeNumberText(numerator), layout.numerator, false));
    out += u'/';
    const QString denominatorDigits = QString::number(denominator);
    out += local(layout.fixedDenominator > 0 ? denominatorDigits : paddedDigits(denominatorDigits, layout.denominator, true));
    return out + layout.suffix;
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

// Tokens of a date section, so that "m" can be told minutes from months.
struct DateToken {
    QChar kind; // y m d h s a(m/pm) e(lapsed hours) 0(fraction) l(literal) n(minutes)
    int length;
    QString text;
};

struct DateLayout {
    std::vector<DateToken> tokens;
    bool twelveHour = false;
    int fractionDigits = 0;
    bool elapsed = false;
};

DateLayout parseDate(const QString &section)
{
    using Token = DateToken;
    DateLayout layout;
    std::vector<Token> &tokens = layout.tokens;
    bool &twelveHour = layout.twelveHour;
    int &fractionDigits = layout.fractionDigits;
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
    layout.elapsed = std::any_of(tokens.begin(), tokens.end(), [](const Token &t) { return t.kind == u'e'; });
    return layout;
}

QString renderDate(double value, const DateLayout &layout, bool base1904, bool fast)
{
    const int fractionDigits = layout.fractionDigits;
    const bool twelveHour = layout.twelveHour;
    if (value < 0 && !layout.elapsed)
        return QString(255, u'#'); // the spreadsheet program shows negative dates as hashes
    const DateParts parts = dateParts(value, base1904, fractionDigits);
    const QDate date = parts.date;
    const int ms = parts.millisecond;
    const int hour = ms / 3600000;
    const int minute = ms / 60000 % 60;
    const int second = ms / 1000 % 60;
    const double totalSeconds = std::round(value * 86400.0 * std::pow(10, fractionDigits)) / std::pow(10, fractionDigits);

    QString out;
    if (fast)
        out.reserve(32);
    // A number right-justified with zeros to width (width 1: as it is).
    auto put = [&out, fast](qint64 number, int width) {
        if (fast)
            appendPadded(out, number, width);
        else
            out += QString::number(number).rightJustified(width, u'0');
    };
    for (const DateToken &token : layout.tokens) {
        const int len = token.length;
        switch (token.kind.unicode()) {
        case u'l':
            out += token.text;
            break;
        case u'y':
            len <= 2 ? put(date.year() % 100, 2) : put(date.year(), 1);
            break;
        case u'm':
            if (len <= 2)
                put(date.month(), len);
            else if (len == 3)
                out += QLatin1String(kMonths[date.month() - 1]).left(3);
            else if (len == 5)
                out += QLatin1String(kMonths[date.month() - 1]).left(1);
            else
                out += QString::fromLatin1(kMonths[date.month() - 1]);
            break;
        case u'd': {
            const int day = parts.fakeLeapDay ? 29 : date.day();
            if (len <= 2)
                put(day, len);
            else if (len == 3)
                out += QLatin1String(kDays[date.dayOfWeek() - 1]).left(3);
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
            put(shown, len >= 2 ? 2 : 1);
            break;
        }
        case u'n':
            put(minute, len >= 2 ? 2 : 1);
            break;
        case u's':
            put(second, len >= 2 ? 2 : 1);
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
            put(amount, token.length);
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

namespace {

// A workbook holds no infinite or undefined numbers (the spreadsheet program
// shows the error of a result it cannot hold); they must not reach the
// integer conversions below.
QString nonFiniteText()
{
    return QStringLiteral("#NUM!");
}

QString generalTextOf(double value, bool fast)
{
    if (!std::isfinite(value))
        return nonFiniteText();
    if (value == 0)
        return QStringLiteral("0");
    const double magnitude = std::fabs(value);
    if (fast && magnitude < 1e11 && std::floor(magnitude) == magnitude) {
        // A whole number that fits: its digits and sign, no decimals to trim.
        QString text;
        text.reserve(12);
        if (value < 0)
            text += u'-';
        appendWhole(text, static_cast<quint64>(magnitude));
        return text;
    }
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

// A format read once: its sections and what each shows.
struct CompiledSection {
    enum class Kind { Numeric, Fraction, Date, General, Text };
    Kind kind = Kind::Numeric;
    bool empty = false;
    NumericLayout numeric;
    FractionLayout fraction;
    DateLayout date;
};

struct CompiledFormat {
    bool general = false; // empty or "General": the whole format is General
    int shortDateId = -1; // 14 or 22: the built-in short date (and time), shown in the user's form
    std::vector<CompiledSection> sections;
    bool hasTextSection = false; // text values show through textSection
    QString textSection;
};

CompiledFormat compile(const QString &code)
{
    CompiledFormat compiled;
    const QStringList parts = sections(code);
    if (parts.size() >= 4) {
        compiled.hasTextSection = true;
        compiled.textSection = parts[3];
    } else if (parts.size() == 1 && skeleton(parts[0]).contains(u'@')) {
        compiled.hasTextSection = true;
        compiled.textSection = parts[0];
    }
    const QString trimmedCode = code.trimmed();
    if (const int id = builtInId(trimmedCode); id == 14 || id == 22)
        compiled.shortDateId = id;
    if (trimmedCode.isEmpty() || trimmedCode.compare(QStringLiteral("General"), Qt::CaseInsensitive) == 0) {
        compiled.general = true;
        return compiled;
    }
    for (const QString &section : parts) {
        CompiledSection part;
        part.empty = section.isEmpty();
        if (sectionIsDate(section)) {
            part.kind = CompiledSection::Kind::Date;
            part.date = parseDate(section);
        } else if (skeleton(section).trimmed() == u"general") {
            part.kind = CompiledSection::Kind::General;
        } else if (skeleton(section).trimmed() == u"@") {
            part.kind = CompiledSection::Kind::Text;
        } else if (std::optional<FractionLayout> fraction = skeleton(section).contains(u'/') ? parseFraction(section) : std::nullopt) {
            part.kind = CompiledSection::Kind::Fraction;
            part.fraction = std::move(*fraction);
        } else {
            part.numeric = parseNumeric(section);
        }
        compiled.sections.push_back(std::move(part));
    }
    return compiled;
}

// The General text in the user's signs.
QString generalTextIn(double value, bool fast, const DisplaySigns *signs)
{
    if (!signs || signs->plainNumbers || !std::isfinite(value))
        return generalTextOf(value, fast);
    return localisedNumber(generalTextOf(value, fast), *signs);
}

// The built-in short date (id 14) and short date with time (id 22) show the
// user's short date, with a four-digit year, as the spreadsheet program shows
// them under the regional settings; the date that never was (29 February
// 1900) has no such form and takes the stored one.
std::optional<QString> userShortDate(double value, int id, bool base1904, const DisplaySigns &signs)
{
    const DateParts parts = dateParts(value, base1904, 0);
    if (parts.fakeLeapDay || !parts.date.isValid())
        return std::nullopt;
    QString text = signs.locale.toString(parts.date, signs.shortDatePattern);
    if (id == 22)
        text += u' ' + signs.locale.toString(QTime::fromMSecsSinceStartOfDay(parts.millisecond % 86400000), signs.shortTimePattern);
    return text;
}

QString render(double value, const CompiledFormat &format, bool serialBase1904, bool fast, const DisplaySigns *signs = nullptr)
{
    if (!std::isfinite(value))
        return nonFiniteText();
    if (format.general)
        return generalTextIn(value, fast, signs);
    const std::vector<CompiledSection> &parts = format.sections;
    const CompiledSection *section = &parts[0];
    bool showMinus = true;
    if (value < 0 && parts.size() >= 2 && !parts[1].empty) {
        section = &parts[1];
        showMinus = false;
    } else if (value == 0 && parts.size() >= 3) {
        section = &parts[2];
    } else if (value < 0 && parts.size() >= 2) {
        section = &parts[1];
        showMinus = false;
    }
    switch (section->kind) {
    case CompiledSection::Kind::Date:
        if (signs && format.shortDateId > 0 && value >= 0) {
            if (std::optional<QString> text = userShortDate(value, format.shortDateId, serialBase1904, *signs))
                return *text;
        }
        return renderDate(value, section->date, serialBase1904, fast);
    case CompiledSection::Kind::General:
        return (value < 0 && !showMinus) ? generalTextIn(-value, fast, signs) : generalTextIn(value, fast, signs);
    case CompiledSection::Kind::Text:
        return generalTextIn(value, fast, signs);
    case CompiledSection::Kind::Numeric:
    case CompiledSection::Kind::Fraction:
        break;
    }
    QString text = section->kind == CompiledSection::Kind::Fraction ? renderFraction(value, section->fraction, signs)
                                                                     : renderNumeric(value, section->numeric, fast, signs);
    // A negative value that rounds to zero shows without its sign.
    if (value < 0 && showMinus) {
        const char16_t zero = signs ? signs->zero : u'0';
        bool anyDigit = false;
        for (const QChar ch : text) {
            if (ch.isDigit() && ch != u'0' && ch != QChar(zero)) {
                anyDigit = true;
                break;
            }
        }
        if (anyDigit)
            text.prepend(signs ? signs->minus : QStringLiteral("-"));
    }
    return text;
}

// Filling an output sheet and fitting its columns show the same few formats
// over and over: each format is read once for each thread.  The last format
// asked for is kept at hand, as runs of cells share one.
const CompiledFormat &compiledFormat(const QString &code)
{
    struct Cache {
        QString lastCode;
        const CompiledFormat *last = nullptr;
        std::unordered_map<QString, std::unique_ptr<const CompiledFormat>> formats;
    };
    thread_local Cache cache;
    if (cache.last && code == cache.lastCode)
        return *cache.last;
    auto found = cache.formats.find(code);
    if (found == cache.formats.end()) {
        if (cache.formats.size() >= 256) { // a workbook with very many formats: start again
            cache.last = nullptr;
            cache.formats.clear();
        }
        found = cache.formats.emplace(code, std::make_unique<const CompiledFormat>(compile(code))).first;
    }
    cache.lastCode = code;
    cache.last = found->second.get();
    return *cache.last;
}

} // namespace

bool isDateFormat(const QString &code)
{
    const CompiledFormat &compiled = compiledFormat(code);
    return !compiled.general && compiled.sections.front().kind == CompiledSection::Kind::Date;
}

bool isTextFormat(const QString &code)
{
    return QStringView(code).trimmed() == u"@";
}

bool isPercentFormat(const QString &code)
{
    return skeleton(sections(code).first()).contains(u'%');
}

QString generalText(double value)
{
    return generalTextOf(value, true);
}

QString formatNumber(double value, const QString &code, bool serialBase1904)
{
    return render(value, compiledFormat(code), serialBase1904, true);
}

QString formatNumber(double value, const QString &code, bool serialBase1904, const DisplaySigns &signs)
{
    return render(value, compiledFormat(code), serialBase1904, true, &signs);
}

DisplaySigns::DisplaySigns(const QLocale &userLocale)
    : locale(userLocale), point(userLocale.decimalPoint()), group(userLocale.groupSeparator()),
      minus(userLocale.negativeSign()), shortDatePattern(LocaleDate::shortDatePattern(userLocale)),
      shortTimePattern(userLocale.timeFormat(QLocale::ShortFormat))
{
    const QString zeroDigit = userLocale.zeroDigit();
    // A locale whose digits lie beyond one UTF-16 unit keeps 0 to 9.
    if (zeroDigit.size() == 1)
        zero = zeroDigit.front().unicode();
    plainNumbers = point == u"." && group == u"," && minus == u"-" && zero == u'0';
}

QString formatNumberReference(double value, const QString &code, bool serialBase1904)
{
    return render(value, compile(code), serialBase1904, false, nullptr);
}

QString formatText(const QString &text, const QString &code)
{
    const CompiledFormat &compiled = compiledFormat(code);
    if (!compiled.hasTextSection)
        return text;
    const QString &section = compiled.textSection;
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
