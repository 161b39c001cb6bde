#include "base/DaySerial.h"

#include <QLocale>

#include <cmath>

namespace DaySerial {

double fromDateTime(const QDateTime &when)
{
    const double days = fromDate(when.date());
    const double msOfDay = when.time().msecsSinceStartOfDay();
    return days + msOfDay / 86400000.0;
}

QDateTime toDateTime(double serial)
{
    // Workbook dates run from year 100 to 9999.
    if (!std::isfinite(serial) || serial < -657434.0 || serial > 2958465.99999)
        return {};
    double whole = std::floor(serial);
    long long ms = std::llround((serial - whole) * 86400000.0);
    if (ms >= 86400000) {
        whole += 1;
        ms = 0;
    }
    return QDateTime(toDate(static_cast<long long>(whole)), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

QString fixedDateText(const QDate &date, const QString &pattern)
{
    // The C locale's month names are the fixed English ones.
    return QLocale::c().toString(date, pattern);
}

QString fixedDateText(const QDate &date)
{
    return fixedDateText(date, QStringLiteral("dd-MMM-yyyy"));
}

QString isoText(double serial)
{
    const QDateTime when = toDateTime(serial);
    if (!when.isValid())
        return QString();
    const QTime time = when.time();
    // Whole seconds: a schedule's times are minutes, a cell's may carry a
    // residue of its fraction, which the run drops with the time of day.
    const QTime seconds(time.hour(), time.minute(), time.second());
    if (seconds == QTime(0, 0))
        return fixedDateText(when.date(), QStringLiteral("yyyy-MM-dd"));
    return fixedDateText(when.date(), QStringLiteral("yyyy-MM-dd")) + QLatin1Char('T')
           + seconds.toString(QStringLiteral("HH:mm:ss"));
}

} // namespace DaySerial
