#include "msproject/VariantText.h"

#include "platform/automation/AutomationError.h"
#include "base/DaySerial.h"

#include <cmath>

namespace {

QString currencyText(qint64 tenThousandths)
{
    // A whole amount (most of a schedule's) is its digits: what the general
    // form below gives it, without converting a double to text.
    if (tenThousandths % 10000 == 0)
        return QString::number(tenThousandths / 10000);
    // Up to four decimals, trailing zeros dropped.
    QString text = QString::number(static_cast<double>(tenThousandths) / 10000.0, 'f', 4);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QString dateText(double serial)
{
    const QString text = DaySerial::isoText(serial);
    return text.isEmpty() ? generalNumberText(serial) : text;
}

} // namespace

// The engine reads these texts back as numbers, so a magnitude that the
// general format would give in exponent notation is written out in full:
// its 15 significant digits with the decimal point moved by the exponent.
QString generalNumberText(double value)
{
    if (value == 0.0 || !std::isfinite(value))
        return value == 0.0 ? QStringLiteral("0") : QString::number(value);
    // A whole number below 10^15 (hours and amounts of a schedule mostly)
    // has no exponent and no decimals in the general form: its digits.
    if (std::fabs(value) < 1e15 && value == std::trunc(value))
        return QString::number(static_cast<qint64>(value));
    QString text = QString::number(value, 'g', 15);
    const qsizetype exponentAt = text.indexOf(QLatin1Char('e'));
    if (exponentAt >= 0) {
        const bool negative = text.startsWith(QLatin1Char('-'));
        const QString mantissa = text.mid(negative ? 1 : 0, exponentAt - (negative ? 1 : 0));
        const int exponent = text.mid(exponentAt + 1).toInt();
        const qsizetype dot = mantissa.indexOf(QLatin1Char('.'));
        QString digits = mantissa;
        digits.remove(QLatin1Char('.'));
        const qsizetype point = (dot < 0 ? mantissa.size() : dot) + exponent;
        if (point <= 0)
            text = QStringLiteral("0.") + QString(-point, QLatin1Char('0')) + digits;
        else if (point >= digits.size())
            text = digits + QString(point - digits.size(), QLatin1Char('0'));
        else
            text = digits.left(point) + QLatin1Char('.') + digits.mid(point);
        if (negative)
            text.prepend(QLatin1Char('-'));
    }
    return text;
}

QString variantToText(const Variant &value)
{
    switch (value.kind()) {
    case Variant::Kind::Empty:
        return QString();
    case Variant::Kind::Null:
        throw AutomationError(AutomationCode::TypeMismatch, QStringLiteral("Invalid use of Null"));
    case Variant::Kind::Integer:
    case Variant::Kind::Integer64:
        return QString::number(value.toInt64());
    case Variant::Kind::Double:
        return generalNumberText(value.toDouble());
    case Variant::Kind::Currency:
        return currencyText(value.currencyTenThousandths());
    case Variant::Kind::Date:
        return dateText(value.toDouble());
    case Variant::Kind::Boolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case Variant::Kind::String:
        return value.toText();
    default:
        throw AutomationError(AutomationCode::TypeMismatch, QStringLiteral("Type mismatch"));
    }
}
