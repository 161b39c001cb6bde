#include "platform/schedule/ScheduleTask.h"

#include "platform/automation/AutomationError.h"
#include "platform/schedule/ScheduleFieldBinding.h"
#include "platform/schedule/ScheduleFieldCatalogue.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>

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

// Minutes from the file's text in the binding's unit.
double minutesFrom(const QString &raw, int unit)
{
    switch (unit) {
    case ScheduleFieldBinding::IsoDuration:
        return ScheduleUnits::isoDurationMinutes(raw).value_or(raw.toDouble());
    case ScheduleFieldBinding::TenthsMinutes:
        return raw.toDouble() / 10.0;
    case ScheduleFieldBinding::ThousandthsMinutes:
        return raw.toDouble() / 1000.0;
    default:
        return raw.toDouble();
    }
}

double currencyFrom(const QString &raw, int unit)
{
    return unit == ScheduleFieldBinding::Hundredths ? raw.toDouble() / 100.0 : raw.toDouble();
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

Variant currencyValue(double units)
{
    return Variant::currency(static_cast<qint64>(std::llround(units * 10000.0)));
}

QString generalNumber(double value)
{
    QString text = QLocale().toString(value, 'g', 15);
    return text;
}

QString fixedNumber(double value, int digits)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', digits);
}

QString shortNumber(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = locale.toString(value, 'f', 2);
    const QString point = locale.decimalPoint();
    if (text.contains(point)) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(point))
            text.chop(point.size());
    }
    return text;
}

QString dateDisplay(double serial)
{
    const QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(serial)));
    const QLocale locale;
    return locale.toString(date, QStringLiteral("ddd ")) + locale.toString(date, QLocale::ShortFormat);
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
    // time zone (which would also cost a look-up per value).
    const QString trimmed = text.trimmed();
    const QDate date = QDate::fromString(trimmed.left(10), Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    if (trimmed.size() > 10) {
        if (trimmed[10] != QLatin1Char('T'))
            return std::nullopt;
        time = QTime::fromString(trimmed.mid(11), Qt::ISODate);
        if (!time.isValid())
            return std::nullopt;
    }
    const qint64 days = QDate(1899, 12, 30).daysTo(date);
    return static_cast<double>(days) + time.msecsSinceStartOfDay() / 86400000.0;
}

ScheduleTask::ScheduleTask(const ScheduleDocument &document, int position)
    : m_document(document), m_record(document.task(position)), m_position(position)
{
}

std::optional<QString> ScheduleTask::rawText(int fieldId, const QString &fieldName, int *unit) const
{
    const ScheduleFieldBinding &binding = bindingOf(fieldOrThrow(fieldId));
    *unit = binding.unit;
    auto uidList = [this](const QList<int> &uids, bool asIds) {
        QStringList parts;
        for (int uid : uids)
            parts.append(QString::number(asIds ? m_document.idByUid.value(uid) : uid));
        return parts.join(QLatin1Char(','));
    };
    switch (binding.source) {
    case ScheduleFieldBinding::Element:
        return m_record.element(binding.element.constData());
    case ScheduleFieldBinding::Baseline:
        return m_record.baselineElement(binding.baseline, binding.element.constData());
    case ScheduleFieldBinding::Extended: {
        const std::optional<QString> value = m_record.extendedAttribute(fieldId);
        if (!value)
            return std::nullopt;
        const auto type = fieldOrThrow(fieldId).type;
        if (type == Catalogue::Duration)
            *unit = ScheduleFieldBinding::IsoDuration;
        else if (type == Catalogue::Currency)
            *unit = ScheduleFieldBinding::Hundredths;
        return value;
    }
    case ScheduleFieldBinding::Predecessors:
        return uidList(m_record.predecessorUids, true);
    case ScheduleFieldBinding::Successors:
        return uidList(m_record.successorUids, true);
    case ScheduleFieldBinding::UidPredecessors:
        return uidList(m_record.predecessorUids, false);
    case ScheduleFieldBinding::UidSuccessors:
        return uidList(m_record.successorUids, false);
    case ScheduleFieldBinding::Index:
        return QString::number(m_position);
    case ScheduleFieldBinding::ProjectName:
        return m_document.title.isEmpty() ? m_document.name : m_document.title;
    case ScheduleFieldBinding::None:
        break;
    }
    Q_UNUSED(fieldName);
    return std::nullopt;
}

Variant ScheduleTask::property(int fieldId) const
{
    const Catalogue::Field &field = fieldOrThrow(fieldId);
    int unit = ScheduleFieldBinding::Plain;
    const std::optional<QString> raw = rawText(fieldId, field.name, &unit);
    const QString text = raw.value_or(QString());
    switch (field.type) {
    case Catalogue::Date: {
        const std::optional<double> serial = ScheduleUnits::dateSerial(text);
        return serial ? Variant::date(*serial) : Variant(notAvailable);
    }
    case Catalogue::Duration:
        return numberValue(raw ? minutesFrom(text, unit) : 0.0);
    case Catalogue::Currency:
        return currencyValue(raw ? currencyFrom(text, unit) : 0.0);
    case Catalogue::Number:
        return Variant(text.toDouble());
    case Catalogue::Percentage:
    case Catalogue::Integer:
        if (field.name == QLatin1String("Outline Level"))
            return Variant(text.toInt());
        return Variant(text.trimmed().toInt());
    case Catalogue::YesNo:
        return Variant(flagFrom(text));
    case Catalogue::Enumerated:
        if (field.name == QLatin1String("Task Calendar") || field.name == QLatin1String("Status Manager Name"))
            return Variant(text);
        if (field.name == QLatin1String("Manual"))
            return Variant(flagFrom(text));
        return Variant(text.trimmed().toInt());
    default:
        return Variant(text);
    }
}

QString ScheduleTask::GetField(int fieldId) const
{
    const Catalogue::Field &field = fieldOrThrow(fieldId);
    const Variant value = property(fieldId);
    switch (field.type) {
    case Catalogue::Date:
        return value.kind() == Variant::Kind::Date ? dateDisplay(value.toDouble()) : notAvailable;
    case Catalogue::Duration: {
        const double minutes = value.toDouble();
        if (isWorkField(field.name)) {
            const double hours = minutes / 60.0;
            return shortNumber(hours) + (std::fabs(hours) == 1.0 ? QStringLiteral(" hr") : QStringLiteral(" hrs"));
        }
        const double days = minutes / m_document.minutesPerDay;
        return shortNumber(days) + (std::fabs(days) == 1.0 ? QStringLiteral(" day") : QStringLiteral(" days"));
    }
    case Catalogue::Currency: {
        const QString amount = fixedNumber(std::fabs(value.toDouble()), m_document.currencyDigits);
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
        return QString::number(value.toInt()) + QLatin1Char('%');
    case Catalogue::YesNo:
        return value.toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
    case Catalogue::Number:
        return generalNumber(value.toDouble());
    default:
        if (value.kind() == Variant::Kind::String)
            return value.toText();
        if (value.kind() == Variant::Kind::Boolean)
            return value.toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
        return QString::number(value.toInt64());
    }
}
