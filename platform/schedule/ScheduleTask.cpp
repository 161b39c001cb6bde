#include "platform/schedule/ScheduleTask.h"

#include "base/DaySerial.h"
#include "base/LocaleDate.h"
#include "platform/automation/AutomationError.h"
#include "platform/schedule/ScheduleFieldBinding.h"
#include "platform/schedule/ScheduleFieldCatalogue.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

using Catalogue = ScheduleFieldCatalogue;

const QString notAvailable = QStringLiteral("NA");

const ScheduleFieldBinding &bindingOf(const Catalogue::Field &field)
{
    static QHash<int, ScheduleFieldBinding> cache;
    auto it = cache.find(field.id);
    if (it == cache.end())
        it = cache.insert(field.id, ScheduleFieldBinding::forField(field.id, field.name));
    return *it;
}

const Catalogue::Field &fieldOrThrow(int fieldId)
{
    const Catalogue::Field *field = Catalogue::instance().byId(fieldId);
    if (!field)
        throw AutomationError(AutomationCode::InvalidArgument,
                              QStringLiteral("The argument value is not valid (field %1).").arg(fieldId));
    return *field;
}

bool isWorkField(const QString &name)
{
    return name.endsWith(QLatin1String("Work")) || name.endsWith(QLatin1String("Work Protected"));
}

bool flagFrom(const QString &raw)
{
    const QString t = raw.trimmed();
    return t == QLatin1String("1") || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

Variant numberValue(double value)
{
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 2147483648.0)
        return Variant(static_cast<int>(value));
    return Variant(value);
}

// An amount as the automation's currency, in ten-thousandths held in 64
// bits.  An amount that is no number, or one the currency cannot hold, is
// handed on as a number that is not finite (NaN, or the sign's infinity), so
// that the task's field reads as invalid rather than as a wrapped amount.
Variant currencyValue(double units)
{
    const double tenThousandths = units * 10000.0;
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (std::isnan(tenThousandths))
        return Variant(tenThousandths);
    if (!(tenThousandths > -limit && tenThousandths < limit))
        return Variant(tenThousandths > 0 ? HUGE_VAL : -HUGE_VAL);
    return Variant::currency(static_cast<qint64>(std::llround(tenThousandths)));
}

QString generalNumber(double value, const QLocale &locale)
{
    return locale.toString(value, 'g', 15);
}

QString fixedNumber(double value, int digits, const QLocale &locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(value, 'f', digits);
}

QString shortNumber(double value, const QLocale &locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = plain.toString(value, 'f', 2);
    const QString point = plain.decimalPoint();
    if (text.contains(point)) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(point))
            text.chop(point.size());
    }
    return text;
}

// The day and the user's short date with a four-digit year ("Di. 28.07.2026"),
// as Microsoft Project shows a date under the regional settings.
QString dateDisplay(double serial, const QLocale &locale)
{
    const QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(serial)));
    return locale.toString(date, QStringLiteral("ddd ")) + LocaleDate::shortDateText(date, locale);
}

// The typed reads work on the file's bytes where their text has the plain
// form the format writes (digits, an ISO date or duration); any other text
// takes the general reading of the text, so both give the same value.
bool isBlankByte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trimmedBytes(std::string_view text)
{
    while (!text.empty() && isBlankByte(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlankByte(text.back()))
        text.remove_suffix(1);
    return text;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A date field the file leaves unset: no element, an empty one, or the
// "NA" by which an unset date is shown.
bool isUnsetDate(std::string_view bytes)
{
    const std::string_view text = trimmedBytes(bytes);
    return text.empty() || text == "NA";
}

QString textOfBytes(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// A number as the schedule's format writes it (an XML decimal: a sign, digits
// and a fraction, blanks around them), read the same under every locale.  An
// empty text holds no value and is 0.  Any other text that is not such a
// number (a word, "NaN", "Infinity", hexadecimal, an exponent) is NaN, so that
// the field reads as no finite number and the task is invalid for the kinds
// that read it; digits beyond a double's range are the sign's infinity.
double scheduleNumber(std::string_view raw)
{
    std::string_view text = trimmedBytes(raw);
    if (text.empty())
        return 0.0;
    const bool negative = text.front() == '-';
    if (text.front() == '-' || text.front() == '+')
        text.remove_prefix(1);
    std::size_t i = 0;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    const std::size_t wholeDigits = i;
    std::size_t fractionDigits = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i, ++fractionDigits;
    }
    if (i != text.size() || wholeDigits + fractionDigits == 0)
        return std::numeric_limits<double>::quiet_NaN();
    double value = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed).ec == std::errc::result_out_of_range) {
        const std::string_view whole = text.substr(0, wholeDigits);
        value = whole.find_first_not_of('0') == std::string_view::npos ? 0.0 : HUGE_VAL;
    }
    return negative ? -value : value;
}

// Minutes from the file's text in the binding's unit: an ISO duration, or a
// number of the unit.
double minutesFrom(std::string_view raw, int unit)
{
    switch (unit) {
    case ScheduleFieldBinding::IsoDuration:
        return ScheduleUnits::isoDurationMinutes(textOfBytes(raw)).value_or(scheduleNumber(raw));
    case ScheduleFieldBinding::TenthsMinutes:
        return scheduleNumber(raw) / 10.0;
    case ScheduleFieldBinding::ThousandthsMinutes:
        return scheduleNumber(raw) / 1000.0;
    default:
        return scheduleNumber(raw);
    }
}

// QString::toInt of the text (trimmed first when asked).
int intOf(std::string_view bytes, bool trimmed)
{
    int value = 0;
    const bool plain = !bytes.empty() && std::all_of(bytes.begin() + (bytes[0] == '-' ? 1 : 0), bytes.end(), isDigit) &&
                       bytes != "-";
    if (plain) {
        const auto [end, error] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), value);
        if (error == std::errc() && end == bytes.data() + bytes.size())
            return value;
    }
    const QString text = textOfBytes(bytes);
    return trimmed ? text.trimmed().toInt() : text.toInt();
}

bool isAscii(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// An ISO duration of the plain ASCII form; nullopt for any other text.
// The same grammar and sum as ScheduleUnits::isoDurationMinutes.
std::optional<std::optional<double>> plainIsoMinutes(std::string_view raw)
{
    if (!isAscii(raw))
        return std::nullopt;
    const std::string_view text = trimmedBytes(raw);
    std::size_t i = 0;
    const bool negative = i < text.size() && text[i] == '-';
    if (negative)
        ++i;
    if (i >= text.size() || text[i] != 'P' || text.size() < 2)
        return std::optional<double>();
    ++i;
    double parts[6] = {0, 0, 0, 0, 0, 0}; // years, months, days, hours, minutes, seconds
    auto component = [&](const char *letters, int firstPart, int &next) -> int {
        // A number and its letter; -1 when there is none here, -2 when the text is no duration.
        if (i >= text.size() || !isDigit(text[i]))
            return -1;
        const std::size_t from = i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        if (i < text.size() && text[i] == '.') {
            ++i;
            const std::size_t fraction = i;
            while (i < text.size() && isDigit(text[i]))
                ++i;
            if (i == fraction)
                return -2;
        }
        if (i >= text.size())
            return -2;
        for (int k = next; k < 3; ++k) {
            if (text[i] == letters[k]) {
                double value = 0;
                // A number beyond a double's range is infinite, as the general
                // reading gives it, never none; one too small for it is 0.
                if (std::from_chars(text.data() + from, text.data() + i, value).ec == std::errc::result_out_of_range) {
                    const std::string_view digits = text.substr(from, i - from);
                    const std::string_view whole = digits.substr(0, digits.find('.'));
                    value = whole.find_first_not_of('0') == std::string_view::npos ? 0.0 : HUGE_VAL;
                }
                parts[firstPart + k] = value;
                next = k + 1;
                ++i;
                return k;
            }
        }
        return -2;
    };
    int next = 0;
    for (;;) {
        const int got = component("YMD", 0, next);
        if (got == -2)
            return std::optional<double>();
        if (got == -1)
            break;
    }
    if (i < text.size() && text[i] == 'T') {
        ++i;
        next = 0;
        for (;;) {
            const int got = component("HMS", 3, next);
            if (got == -2)
                return std::optional<double>();
            if (got == -1)
                break;
        }
    }
    if (i != text.size())
        return std::optional<double>();
    const double minutes = parts[0] * 365.0 * 1440.0 + parts[1] * 30.0 * 1440.0 + parts[2] * 1440.0 + parts[3] * 60.0
                           + parts[4] + parts[5] / 60.0;
    return std::optional<double>(negative ? -minutes : minutes);
}

// A date of the plain form (2018-10-18 or 2018-10-18T08:00:00) as its day
// serial; nullopt for any other text.
std::optional<double> plainDateSerial(std::string_view raw)
{
    const std::string_view text = trimmedBytes(raw);
    if (text.size() != 10 && text.size() != 19)
        return std::nullopt;
    auto number = [&](std::size_t from, std::size_t count, int &value) {
        value = 0;
        for (std::size_t k = from; k < from + count; ++k) {
            if (!isDigit(text[k]))
                return false;
            value = value * 10 + (text[k] - '0');
        }
        return true;
    };
    int year, month, day, hour = 0, minute = 0, second = 0;
    if (!number(0, 4, year) || text[4] != '-' || !number(5, 2, month) || text[7] != '-' || !number(8, 2, day))
        return std::nullopt;
    if (text.size() == 19 && (text[10] != 'T' || !number(11, 2, hour) || text[13] != ':' || !number(14, 2, minute) ||
                              text[16] != ':' || !number(17, 2, second) || hour > 23 || minute > 59 || second > 59))
        return std::nullopt;
    // The day's serial counted here, as QDate counts it (the proleptic
    // Gregorian calendar): a schedule holds hundreds of thousands of dates.
    static constexpr int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > monthDays[month - 1] + (month == 2 && leap ? 1 : 0))
        return std::nullopt;
    const int y = month <= 2 ? year - 1 : year;
    const int era = y / 400; // y >= 0
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // Days from 1 March of year 0 to the date, less those to 30 December 1899.
    const qint64 days = qint64(era) * 146097 + dayOfEra - 693899;
    const int msecs = ((hour * 60 + minute) * 60 + second) * 1000;
    return static_cast<double>(days) + msecs / 86400000.0;
}

} // namespace

std::optional<double> ScheduleUnits::isoDurationMinutes(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^(-)?P(?:(\\d+(?:\\.\\d+)?)Y)?(?:(\\d+(?:\\.\\d+)?)M)?(?:(\\d+(?:\\.\\d+)?)D)?"
        "(?:T(?:(\\d+(?:\\.\\d+)?)H)?(?:(\\d+(?:\\.\\d+)?)M)?(?:(\\d+(?:\\.\\d+)?)S)?)?$"));
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch() || text.trimmed().size() < 2)
        return std::nullopt;
    // Years and months do not occur in schedules; they count as elapsed time.
    double minutes = m.captured(2).toDouble() * 365.0 * 1440.0 + m.captured(3).toDouble() * 30.0 * 1440.0
                     + m.captured(4).toDouble() * 1440.0 + m.captured(5).toDouble() * 60.0
                     + m.captured(6).toDouble() + m.captured(7).toDouble() / 60.0;
    return m.captured(1).isEmpty() ? minutes : -minutes;
}

std::optional<double> ScheduleUnits::dateSerial(const QString &text)
{
    // Local date-times without a zone: read as they stand, never through a
    // time zone (which would also cost a look-up per value).  Only the ISO
    // form as it is written: "1410/02/16" is no date of a schedule.
    const DaySerial::IsoReading iso = DaySerial::readIsoText(text.trimmed());
    if (iso.status != DaySerial::IsoReading::Status::Read)
        return std::nullopt;
    const qint64 days = QDate(1899, 12, 30).daysTo(iso.date);
    return static_cast<double>(days) + iso.time.msecsSinceStartOfDay() / 86400000.0;
}

ScheduleTask::ScheduleTask(const ScheduleDocument &document, int position)
    : m_document(document), m_record(document.task(position)), m_position(position)
{
}

// The field's value where the file keeps it: the bytes of a task, baseline
// or extended-attribute value, or a text made from the task (its links, its
// position, the project's name).
struct ScheduleTask::Raw {
    bool present = false;
    bool isText = false;
    std::string_view bytes;
    QString text;

    QString asText() const { return isText ? text : textOfBytes(bytes); }
    // The value's bytes; those of a text made from the task are kept in holder.
    std::string_view utf8(QByteArray &holder) const
    {
        if (!isText)
            return bytes;
        holder = text.toUtf8();
        return std::string_view(holder.constData(), static_cast<std::size_t>(holder.size()));
    }
    // The number the value stands for, by the schedule's rule for numbers.
    double number() const
    {
        QByteArray holder;
        return scheduleNumber(utf8(holder));
    }
};

ScheduleTask::Raw ScheduleTask::raw(int fieldId, const ScheduleFieldCatalogue::Field &field, int *unit) const
{
    const ScheduleFieldBinding &binding = bindingOf(field);
    *unit = binding.unit;
    Raw raw;
    auto bytes = [&raw](std::optional<std::string_view> value) {
        raw.present = value.has_value();
        raw.bytes = value.value_or(std::string_view());
        return raw;
    };
    auto text = [&raw](QString value) {
        raw.present = true;
        raw.isText = true;
        raw.text = std::move(value);
        return raw;
    };
    auto uidList = [this](const QList<int> &uids, bool asIds) {
        QStringList parts;
        for (int uid : uids)
            parts.append(QString::number(asIds ? m_document.idByUid.value(uid) : uid));
        return parts.join(QLatin1Char(','));
    };
    switch (binding.source) {
    case ScheduleFieldBinding::Element:
        return bytes(m_record.elementBytes(std::string_view(binding.element.constData(), static_cast<std::size_t>(binding.element.size()))));
    case ScheduleFieldBinding::Baseline:
        if (binding.baseline < 0 || binding.baseline > 10)
            return raw;
        return bytes(m_record.elementBytes(std::string_view(binding.element.constData(), static_cast<std::size_t>(binding.element.size())),
                                           binding.baseline));
    case ScheduleFieldBinding::Extended: {
        const std::optional<std::string_view> value = m_record.find(ScheduleTaskTexts::extendedKey(fieldId));
        if (!value)
            return raw;
        const auto type = field.type;
        if (type == Catalogue::Duration)
            *unit = ScheduleFieldBinding::IsoDuration;
        else if (type == Catalogue::Currency)
            *unit = ScheduleFieldBinding::Hundredths;
        return bytes(value);
    }
    case ScheduleFieldBinding::Predecessors:
        return text(uidList(m_record.predecessorUids, true));
    case ScheduleFieldBinding::Successors:
        return text(uidList(m_record.successorUids, true));
    case ScheduleFieldBinding::UidPredecessors:
        return text(uidList(m_record.predecessorUids, false));
    case ScheduleFieldBinding::UidSuccessors:
        return text(uidList(m_record.successorUids, false));
    case ScheduleFieldBinding::Index:
        return text(QString::number(m_position));
    case ScheduleFieldBinding::ProjectName:
        return text(m_document.title.isEmpty() ? m_document.name : m_document.title);
    case ScheduleFieldBinding::None:
        break;
    }
    return raw;
}

Variant ScheduleTask::property(int fieldId) const
{
    const Catalogue::Field &field = fieldOrThrow(fieldId);
    int unit = ScheduleFieldBinding::Plain;
    const Raw raw = this->raw(fieldId, field, &unit);
    switch (field.type) {
    case Catalogue::Date: {
        std::optional<double> serial = raw.isText ? std::nullopt : plainDateSerial(raw.bytes);
        if (!serial)
            serial = ScheduleUnits::dateSerial(raw.asText());
        // A date holds 1 January 100 to 31 December 9999 (the serials
        // DaySerial reads); an earlier one the file names
        // ("0099-12-31T08:00:00") is no date of a task.
        if (serial && *serial >= -657434.0 && *serial <= 2958465.99999)
            return Variant::date(*serial);
        // No date at all ("NA"), or a text the file holds that is no date:
        // not finite, as a number's is, so that GetField names the text.
        QByteArray holder;
        if (isUnsetDate(raw.utf8(holder)))
            return Variant(notAvailable);
        return Variant(std::numeric_limits<double>::quiet_NaN());
    }
    case Catalogue::Duration: {
        if (!raw.present)
            return numberValue(0.0);
        if (unit == ScheduleFieldBinding::IsoDuration && !raw.isText) {
            if (const auto plain = plainIsoMinutes(raw.bytes))
                return numberValue(plain->has_value() ? **plain : raw.number());
        }
        QByteArray holder;
        return numberValue(minutesFrom(raw.utf8(holder), unit));
    }
    case Catalogue::Currency: {
        if (!raw.present)
            return currencyValue(0.0);
        const double value = raw.number();
        return currencyValue(unit == ScheduleFieldBinding::Hundredths ? value / 100.0 : value);
    }
    case Catalogue::Number:
        return Variant(raw.number());
    case Catalogue::Percentage:
    case Catalogue::Integer:
        // A whole number as an integer; a fraction (a percentage of 50.5), a
        // number beyond an integer or no finite number as the number it is,
        // for the reader to judge as it judges a task sheet's numbers.
        return numberValue(raw.number());
    case Catalogue::YesNo:
        return Variant(flagFrom(raw.asText()));
    case Catalogue::Enumerated:
        if (field.name == QLatin1String("Task Calendar") || field.name == QLatin1String("Status Manager Name"))
            return Variant(raw.asText());
        if (field.name == QLatin1String("Manual"))
            return Variant(flagFrom(raw.asText()));
        if (raw.isText)
            return Variant(raw.text.trimmed().toInt());
        return Variant(intOf(raw.bytes, true));
    default:
        return Variant(raw.asText());
    }
}

const QLocale &ScheduleTask::fixedTextLocale()
{
    static const QLocale fixed(QLocale::English, QLocale::UnitedStates);
    return fixed;
}

QString ScheduleTask::GetField(int fieldId) const
{
    return GetField(fieldId, QLocale());
}

QString ScheduleTask::GetField(int fieldId, const QLocale &locale) const
{
    const Catalogue::Field &field = fieldOrThrow(fieldId);
    const Variant value = property(fieldId);
    // A number field whose text is no number ("n/a", "Infinity", digits
    // beyond a double) shows the text the file holds, never a value made
    // from it ("nan").
    if (value.kind() == Variant::Kind::Double && !std::isfinite(value.toDouble())) {
        int unit = ScheduleFieldBinding::Plain;
        return this->raw(fieldId, field, &unit).asText().trimmed();
    }
    switch (field.type) {
    case Catalogue::Date:
        return value.kind() == Variant::Kind::Date ? dateDisplay(value.toDouble(), locale) : notAvailable;
    case Catalogue::Duration: {
        const double minutes = value.toDouble();
        if (isWorkField(field.name)) {
            const double hours = minutes / 60.0;
            return shortNumber(hours, locale) + (std::fabs(hours) == 1.0 ? QStringLiteral(" hr") : QStringLiteral(" hrs"));
        }
        const double days = minutes / m_document.minutesPerDay;
        return shortNumber(days, locale) + (std::fabs(days) == 1.0 ? QStringLiteral(" day") : QStringLiteral(" days"));
    }
    case Catalogue::Currency: {
        const QString amount = fixedNumber(std::fabs(value.toDouble()), m_document.currencyDigits, locale);
        const QString symbol = m_document.currencySymbol;
        QString text;
        switch (m_document.currencySymbolPosition) {
        case 1: text = amount + symbol; break;
        case 2: text = symbol + QLatin1Char(' ') + amount; break;
        case 3: text = amount + QLatin1Char(' ') + symbol; break;
        default: text = symbol + amount; break;
        }
        return value.toDouble() < 0 ? QStringLiteral("(") + text + QStringLiteral(")") : text;
    }
    case Catalogue::Percentage:
        // A percentage that is no whole number (50.5, or none at all) shows as it is.
        if (value.kind() == Variant::Kind::Double)
            return generalNumber(value.toDouble(), locale) + QLatin1Char('%');
        return QString::number(value.toInt()) + QLatin1Char('%');
    case Catalogue::YesNo:
        return value.toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
    case Catalogue::Number:
        return generalNumber(value.toDouble(), locale);
    default:
        if (value.kind() == Variant::Kind::String)
            return value.toText();
        if (value.kind() == Variant::Kind::Boolean)
            return value.toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
        if (value.kind() == Variant::Kind::Double)
            return generalNumber(value.toDouble(), locale);
        return QString::number(value.toInt64());
    }
}
