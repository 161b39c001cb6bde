#include "base/Clock.h"

#include <QElapsedTimer>

#include <optional>

namespace {
std::optional<QDateTime> fixedNow;
std::optional<qint64> fixedMonotonic;

QElapsedTimer &monotonicTimer()
{
    static QElapsedTimer timer = [] { QElapsedTimer t; t.start(); return t; }();
    return timer;
}
} // namespace

QDateTime Clock::now()
{
    if (fixedNow)
        return *fixedNow;
    return QDateTime::currentDateTime();
}

qint64 Clock::monotonicMs()
{
    if (fixedMonotonic)
        return *fixedMonotonic;
    return monotonicTimer().elapsed();
}

void Clock::setFixedNow(const QDateTime &when) { fixedNow = when; }
void Clock::setMonotonicMs(qint64 ms) { fixedMonotonic = ms; }
void Clock::advanceMs(qint64 ms)
{
    fixedMonotonic = monotonicMs() + ms;
    if (fixedNow)
        fixedNow = fixedNow->addMSecs(ms);
}
void Clock::reset()
{
    fixedNow.reset();
    fixedMonotonic.reset();
}
