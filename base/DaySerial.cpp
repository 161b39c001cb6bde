#include "base/DaySerial.h"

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

} // namespace DaySerial
