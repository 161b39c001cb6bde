#include "platform/workbook/TextConversion.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <optional>

namespace TextConversion {

namespace {

const char *const kMonthNames[] = {"january", "february", "march", "april", "may", "june", "july",
                                   "august", "september", "october", "november", "december"};

// A month by its name or its first three letters ("Sept" too), in any case.
// Compared in place: the name is looked up for every text that could be a date.
int monthOfName(QStringView name)
{
    if (name.size() < 3)
        return 0;
    for (int m = 0; m < 12; ++m) {
        const QLatin1StringView full(kMonthNames[m]);
        if (name.compare(full, Qt::CaseInsensitive) == 0 || (name.size() == 3 && full.startsWith(name, Qt::CaseInsensitive)) ||
            (m == 8 && name.compare(QLatin1StringView("sept"), Qt::CaseInsensitive) == 0))
            return m + 1;
    }
    return 0;
}

// Whether a run of letters A-Z (the words the date forms read as a month's
// name) names a month.
bool namesAMonth(const QString &text)
{
    auto isLetter = [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool letter = i < text.size() && isLetter(text[i]);
        if (letter && start < 0) {
            start = i;
        } else if (!letter && start >= 0) {
            if (monthOfName(QStringView(text).mid(start, i - start)) != 0)
                return true;
            start = -1;
        }
    }
    return false;
}

// A two-digit year is taken in the window 1950 to 2049, as the program
// reads dates everywhere: "3/3/31" is 2031.
int expandYear(const QString &digits)
{
    const int year = digits.toInt();
    if (digits.size() <= 2)
        return year < 50 ? 2000 + year : 1900 + year;
    return year;
}

std::optional<double> dateSerial(int year, int month, int day)
{
    if (year < 1900 || year > 9999 || !QDate::isValid(year, month, day))
        return std::nullopt;
    return serialOfDate(year, month, day);
}

// The order of day, month and year in the locale's short date: "dmy", "mdy" or "ymd".
QString dateOrder(const QLocale &locale)
{
    const QString format = locale.dateFormat(QLocale::ShortFormat).toLower();
    const qsizetype d = format.indexOf(u'd');
    const qsizetype m = format.indexOf(u'm');
    const qsizetype y = format.indexOf(u'y');
    if (y >= 0 && y < d && y < m)
        return QStringLiteral("ymd");
    return (d >= 0 && m >= 0 && d < m) ? QStringLiteral("dmy") : QStringLiteral("mdy");
}

struct TimeOfDay {
    double fraction = 0;
    bool hasSeconds = false;
    bool twelveHour = false;
};

std::optional<TimeOfDay> parseTime(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}(?:\\.\\d+)?))?\\s*([AaPp][Mm]?)?$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    int hour = match.captured(1).toInt();
    const int minute = match.captured(2).toInt();
    const double second = match.captured(3).isEmpty() ? 0 : match.captured(3).toDouble();
    const QString half = match.captured(4).toLower();
    if (!half.isEmpty()) {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        hour = hour % 12 + (half.startsWith(u'p') ? 12 : 0);
    }
    if (hour > 23 || minute > 59 || second >= 60)
        return std::nullopt;
    TimeOfDay time;
    time.fraction = (hour * 3600 + minute * 60 + second) / 86400.0;
    time.hasSeconds = !match.captured(3).isEmpty();
    time.twelveHour = !half.isEmpty();
    return time;
}

struct DateForm {
    double serial;
    QString formatCode;
};

std::optional<DateForm> parseDate(const QString &text, const QLocale &locale)
{
    // Numbers only: 2024-03-15, 3/15/2024, 15.03.2024
    static const QRegularExpression numeric(QStringLiteral("^(\\d{1,4})([-/.])(\\d{1,2})\\2(\\d{1,4})$"));
    // (which begin with a digit: the pattern is not tried on other texts)
    const bool startsWithDigit = !text.isEmpty() && text.front() >= u'0' && text.front() <= u'9';
    QRegularExpressionMatch match = startsWithDigit ? numeric.match(text) : QRegularExpressionMatch();
    // A dot separates the parts of a date only where the locale writes dates so.
    if (match.hasMatch() && match.captured(2) == u"." && !locale.dateFormat(QLocale::ShortFormat).contains(u'.'))
        return std::nullopt;
    if (match.hasMatch()) {
        const QString a = match.captured(1), b = match.captured(3), c = match.captured(4);
        std::optional<double> serial;
        if (a.size() == 4)
            serial = dateSerial(a.toInt(), b.toInt(), c.toInt());
        else if (c.size() != 3) {
            const QString order = dateOrder(locale);
            serial = order == u"dmy" ? dateSerial(expandYear(c), b.toInt(), a.toInt())
                                     : dateSerial(expandYear(c), a.toInt(), b.toInt());
        }
        if (serial)
            return DateForm{*serial, QStringLiteral("m/d/yyyy")};
        return std::nullopt;
    }
    // The forms below name their month: a text none of whose words is a
    // month's name (a task called "Task 12") is none of them, and is not
    // tried against each.
    if (!namesAMonth(text))
        return std::nullopt;
    // 15-Mar-2024, 15 March 2024
    static const QRegularExpression dayMonthYear(QStringLiteral("^(\\d{1,2})[- /]([A-Za-z]{3,9})[- /,]+(\\d{2}|\\d{4})$"));
    match = dayMonthYear.match(text);
    if (match.hasMatch()) {
        const int month = monthOfName(match.captured(2));
        if (const auto serial = month ? dateSerial(expandYear(match.captured(3)), month, match.captured(1).toInt()) : std::nullopt)
            return DateForm{*serial, QStringLiteral("d-mmm-yy")};
        return std::nullopt;
    }
    // March 15, 2024
    static const QRegularExpression monthDayYear(QStringLiteral("^([A-Za-z]{3,9})[ -](\\d{1,2}),?[ -](\\d{2}|\\d{4})$"));
    match = monthDayYear.match(text);
    if (match.hasMatch()) {
        const int month = monthOfName(match.captured(1));
        if (const auto serial = month ? dateSerial(expandYear(match.captured(3)), month, match.captured(2).toInt()) : std::nullopt)
            return DateForm{*serial, QStringLiteral("d-mmm-yy")};
        return std::nullopt;
    }
    // Mar-24, March 2024: the first of the month
    static const QRegularExpression monthYear(QStringLiteral("^([A-Za-z]{3,9})[- ](\\d{2}|\\d{4})$"));
    match = monthYear.match(text);
    if (match.hasMatch()) {
        const int month = monthOfName(match.captured(1));
        if (const auto serial = month ? dateSerial(expandYear(match.captured(2)), month, 1) : std::nullopt)
            return DateForm{*serial, QStringLiteral("mmm-yy")};
    }
    return std::nullopt;
}

std::optional<ConvertedText> parseNumber(const QString &text, const QLocale &locale)
{
    QString body = text;
    // The locale's own minus, as its numbers are written and typed under it:
    // U+2212 in Sweden and Finland, a direction mark before the minus in
    // Arabic, Persian and Hebrew settings.
    // (Looked up only for a text that starts outside ASCII: a locale is slow to ask.)
    if (!body.isEmpty() && body.front().unicode() > 0x7f) {
        const QString minus = locale.negativeSign();
        if (minus != QLatin1String("-") && body.startsWith(minus))
            body = u'-' + body.mid(minus.size());
    }
    bool negative = false;
    bool percent = false;
    if (body.startsWith(u'(') && body.endsWith(u')')) {
        negative = true;
        body = body.mid(1, body.size() - 2).trimmed();
    }
    if (body.endsWith(u'%')) {
        percent = true;
        body.chop(1);
        body = body.trimmed();
    }
    if (body.startsWith(u'-') || body.startsWith(u'+')) {
        if (negative && body.startsWith(u'-'))
            return std::nullopt;
        negative = negative || body.startsWith(u'-');
        body = body.mid(1);
    }
    if (body.isEmpty())
        return std::nullopt;
    const QChar point = locale.decimalPoint().isEmpty() ? u'.' : locale.decimalPoint().at(0);
    const QChar group = locale.groupSeparator().isEmpty() ? u',' : locale.groupSeparator().at(0);
    QString integerPart;
    QString fraction;
    QString exponent;
    bool grouped = false;
    int i = 0;
    const int n = static_cast<int>(body.size());
    int groupDigits = -1; // digits since the last group separator
    while (i < n && (body[i].isDigit() || body[i] == group)) {
        if (body[i] == group) {
            if (integerPart.isEmpty() || (groupDigits >= 0 && groupDigits != 3))
                return std::nullopt;
            grouped = true;
            groupDigits = 0;
        } else {
            integerPart += QChar(u'0' + body[i].digitValue()); // a locale's own digits too
            if (groupDigits >= 0)
                ++groupDigits;
        }
        ++i;
    }
    if (grouped && groupDigits != 3)
        return std::nullopt;
    if (i < n && body[i] == point) {
        ++i;
        while (i < n && body[i].isDigit())
            fraction += QChar(u'0' + body[i++].digitValue());
    }
    if (integerPart.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    if (i < n && (body[i] == u'e' || body[i] == u'E')) {
        ++i;
        if (i < n && (body[i] == u'+' || body[i] == u'-'))
            exponent += body[i++];
        const int digitsStart = i;
        while (i < n && body[i].isDigit())
            exponent += body[i++];
        if (i == digitsStart)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;
    QString plain = (integerPart.isEmpty() ? QStringLiteral("0") : integerPart);
    if (!fraction.isEmpty())
        plain += u'.' + fraction;
    if (!exponent.isEmpty())
        plain += u'e' + exponent;
    bool ok = false;
    double value = plain.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    if (negative)
        value = -value;
    ConvertedText converted;
    converted.kind = ConvertedText::Kind::Number;
    if (percent) {
        converted.number = value / 100.0;
        converted.isPercent = true;
        converted.formatCode = fraction.isEmpty() ? QStringLiteral("0%") : QStringLiteral("0.00%");
    } else {
        converted.number = value;
        if (!exponent.isEmpty())
            converted.formatCode = QStringLiteral("0.00E+00");
        else if (grouped)
            converted.formatCode = fraction.isEmpty() ? QStringLiteral("#,##0") : QStringLiteral("#,##0.00");
    }
    return converted;
}

} // namespace

double serialOfDate(int year, int month, int day)
{
    const QDate date(year, month, day);
    const double serial = static_cast<double>(QDate(1899, 12, 30).daysTo(date));
    return date < QDate(1900, 3, 1) ? serial - 1 : serial;
}

ConvertedText convert(const QString &input, const QLocale &locale)
{
    ConvertedText result;
    result.text = input;
    if (input.startsWith(u'\'')) {
        result.text = input.mid(1);
        return result;
    }
    const QString text = input.trimmed();
    if (text.isEmpty() || text.startsWith(u'='))
        return result;
    if (text.compare(QStringLiteral("TRUE"), Qt::CaseInsensitive) == 0 ||
        text.compare(QStringLiteral("FALSE"), Qt::CaseInsensitive) == 0) {
        result.kind = ConvertedText::Kind::Boolean;
        result.truth = text.compare(QStringLiteral("TRUE"), Qt::CaseInsensitive) == 0;
        return result;
    }
    // Every number, time and date form has a digit: a text without one (a
    // name, a status word) stays text without being tried against each form.
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); }))
        return result;
    if (const auto number = parseNumber(text, locale))
        return *number;
    // Only a time has a colon: a text without one is not tried against the time forms.
    const bool hasColon = text.contains(u':');
    if (const auto time = hasColon ? parseTime(text) : std::nullopt) {
        result.kind = ConvertedText::Kind::Number;
        result.isDate = true;
        result.number = time->fraction;
        result.formatCode = time->twelveHour ? (time->hasSeconds ? QStringLiteral("h:mm:ss AM/PM") : QStringLiteral("h:mm AM/PM"))
                                             : (time->hasSeconds ? QStringLiteral("h:mm:ss") : QStringLiteral("h:mm"));
        return result;
    }
    // A date, possibly followed by a time.
    QString datePart = text;
    std::optional<TimeOfDay> time;
    static const QRegularExpression trailingTime(QStringLiteral("^(.*\\S)\\s+(\\d{1,2}:\\d{1,2}(?::\\d{1,2}(?:\\.\\d+)?)?(?:\\s*[AaPp][Mm]?)?)$"));
    const QRegularExpressionMatch split = hasColon ? trailingTime.match(text) : QRegularExpressionMatch();
    if (split.hasMatch()) {
        time = parseTime(split.captured(2));
        if (!time)
            return result;
        datePart = split.captured(1);
    }
    if (const auto date = parseDate(datePart, locale)) {
        result.kind = ConvertedText::Kind::Number;
        result.isDate = true;
        result.number = date->serial + (time ? time->fraction : 0);
        result.formatCode = time ? QStringLiteral("m/d/yyyy h:mm") : date->formatCode;
        return result;
    }
    return result;
}

} // namespace TextConversion
