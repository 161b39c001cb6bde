#include "msproject/VariantText.h"

#include "platform/automation/AutomationError.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace {

QString withLocaleSeparator(QString text)
{
    const QLocale locale;
    if (locale.decimalPoint() != QLatin1String("."))
        text.replace(QLatin1Char('.'), locale.decimalPoint());
    return text;
}

QString currencyText(qint64 tenThousandths)
{
    // Up to four decimals, trailing zeros dropped.
    QString text = QString::number(static_cast<double>(tenThousandths) / 10000.0, 'f', 4);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return withLocaleSeparator(text);
}

QString dateText(double serial)
{
    const double whole = std::floor(serial);
    const QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(whole));
    const int seconds = static_cast<int>(std::llround((serial - whole) * 86400.0)) % 86400;
    const QLocale locale;
    const QString dateText = locale.toString(date, QLocale::ShortFormat);
    if (seconds == 0)
        return dateText;
    const QString timeText = locale.toString(QTime(0, 0).addSecs(seconds), QStringLiteral("HH:mm:ss"));
    return whole == 0.0 ? timeText : dateText + QLatin1Char(' ') + timeText;
}

} // namespace

QString generalNumberText(double value)
{
    if (value == 0.0)
        return QStringLiteral("0");
    QString text = QString::number(value, 'g', 15);
    text.replace(QLatin1Char('e'), QLatin1Char('E'));
    return withLocaleSeparator(text);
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
