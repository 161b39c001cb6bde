#include "base/DaySerial.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <optional>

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

namespace {

bool isoDigits(QStringView text, qsizetype from, qsizetype count, int &value)
{
    if (from + count > text.size())
        return false;
    value = 0;
    for (qsizetype at = from; at < from + count; ++at) {
        const char16_t c = text[at].unicode();
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c - u'0');
    }
    return true;
}

// A time of the ISO form from its "T": hh:mm, hh:mm:ss or hh:mm:ss.fff (a
// comma before the fraction too), then "Z", "+hh", "+hhmm" or "+hh:mm" (or
// "-") or nothing.
std::optional<QTime> isoTime(QStringView text)
{
    int hour = 0, minute = 0, second = 0, ms = 0;
    if (text.size() < 6 || text[0] != u'T' || !isoDigits(text, 1, 2, hour) || text[3] != u':' || !isoDigits(text, 4, 2, minute))
        return std::nullopt;
    qsizetype at = 6;
    if (at < text.size() && text[at] == u':') {
        if (!isoDigits(text, at + 1, 2, second))
            return std::nullopt;
        at += 3;
        if (at < text.size() && (text[at] == u'.' || text[at] == u',')) {
            const qsizetype first = ++at;
            while (at < text.size() && text[at] >= u'0' && text[at] <= u'9')
                ++at;
            if (at == first)
                return std::nullopt;
            const QString fraction = text.mid(first, std::min<qsizetype>(at - first, 3)).toString();
            ms = fraction.leftJustified(3, u'0').toInt();
        }
    }
    if (at < text.size()) {
        int zoneHours = 0, zoneMinutes = 0;
        const QStringView zone = text.mid(at);
        const bool hasSign = zone[0] == u'+' || zone[0] == u'-';
        const bool valid = zone == u"Z"
            || (hasSign && isoDigits(zone, 1, 2, zoneHours)
                && (zone.size() == 3 || (zone.size() == 5 && isoDigits(zone, 3, 2, zoneMinutes))
                    || (zone.size() == 6 && zone[3] == u':' && isoDigits(zone, 4, 2, zoneMinutes))));
        if (!valid || zoneHours > 23 || zoneMinutes > 59)
            return std::nullopt;
    }
    if (hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    return QTime(hour, minute, second, ms);
}

} // namespace

IsoReading readIsoText(QStringView text)
{
    IsoReading reading;
    int year = 0, month = 0, day = 0;
    if (!isoDigits(text, 0, 4, year) || text.size() < 10 || text[4] != u'-' || !isoDigits(text, 5, 2, month) || text[7] != u'-'
        || !isoDigits(text, 8, 2, day))
        return reading;
    if (text.size() > 10 && text[10] != u'T')
        return reading;
    reading.date = QDate(year, month, day);
    if (!reading.date.isValid()) {
        reading.status = IsoReading::Status::NoSuchDay;
        return reading;
    }
    reading.time = QTime(0, 0);
    if (text.size() > 10) {
        const std::optional<QTime> time = isoTime(text.mid(10));
        if (!time) {
            reading.status = IsoReading::Status::NoTime;
            reading.timeText = text.mid(10).toString();
            return reading;
        }
        reading.time = *time;
    }
    reading.status = IsoReading::Status::Read;
    return reading;
}

} // namespace DaySerial
