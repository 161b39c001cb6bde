/*
 * Reads the real clocks until a fixed value is set; the date-time and the monotonic overrides are
 * independent, and reset drops both.
 */
#include "base/Clock.h"

#include <QElapsedTimer>

#include <optional>

namespace {
std::optional<QDateTime> fixedNow;
std::optional<qint64> fixedMonotonic;
qint64 monotonicStep = 0;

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
    if (fixedMonotonic) {
        // The reading comes before the step: from 100 with a step of 10, calls give 100, 110, 120.
        const qint64 now = *fixedMonotonic;
        *fixedMonotonic += monotonicStep;
        return now;
    }
    return monotonicTimer().elapsed();
}

void Clock::setFixedNow(const QDateTime &when) { fixedNow = when; }
void Clock::setMonotonicMs(qint64 ms, qint64 stepMs)
{
    fixedMonotonic = ms;
    monotonicStep = stepMs;
}
void Clock::advanceMs(qint64 ms)
{
    // Without an override the timer's current reading becomes the fixed base: at 200 ms, advancing
    // by 50 fixes 250.
    fixedMonotonic = (fixedMonotonic ? *fixedMonotonic : monotonicTimer().elapsed()) + ms;
    if (fixedNow)
        fixedNow = fixedNow->addMSecs(ms);
}
void Clock::reset()
{
    fixedNow.reset();
    fixedMonotonic.reset();
    monotonicStep = 0;
}
