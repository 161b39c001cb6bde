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
    // As toDateTime reads a serial, without a QDateTime: one in local time
    // looks up the time zone, which a task sheet's date columns would pay
    // for in every cell.
    if (!std::isfinite(serial) || serial < -657434.0 || serial > 2958465.99999)
        return QString();
    double whole = std::floor(serial);
    long long ms = std::llround((serial - whole) * 86400000.0);
    if (ms >= 86400000) {
        whole += 1;
        ms = 0;
    }
    // Written digit by digit: a task sheet's date columns give one a cell.
    int year = 0, month = 0, day = 0;
    toDate(static_cast<long long>(whole)).getDate(&year, &month, &day);
    // Whole seconds: a schedule's times are minutes, a cell's may carry a
    // residue of its fraction, which the run drops with the time of day.
    const int seconds = static_cast<int>(ms / 1000);
    const int fields[] = {year, month, day, seconds / 3600, seconds / 60 % 60, seconds % 60};
    const bool withTime = fields[3] != 0 || fields[4] != 0 || fields[5] != 0;
    char16_t text[19];
    auto put = [&text](int at, int value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            text[at + i] = static_cast<char16_t>(u'0' + value % 10);
    };
    put(0, fields[0], 4);
    text[4] = u'-';
    put(5, fields[1], 2);
    text[7] = u'-';
    put(8, fields[2], 2);
    if (!withTime)
        return QString(reinterpret_cast<const QChar *>(text), 10);
    text[10] = u'T';
    put(11, fields[3], 2);
    text[13] = u':';
    put(14, fields[4], 2);
    text[16] = u':';
    put(17, fields[5], 2);
    return QString(reinterpret_cast<const QChar *>(text), 19);
}

} // namespace DaySerial
