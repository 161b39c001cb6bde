#pragma once

#include <QDate>
#include <QDateTime>

#include <functional>

// The one source of "now".  Tests set a fixed time so that results never
// depend on the day the tests run.
class Clock {
public:
    static QDateTime now();
    static QDate today() { return now().date(); }
    // Milliseconds of a monotonic clock; tests can drive it.
    static qint64 monotonicMs();

    static void setFixedNow(const QDateTime &when);
    // A fixed monotonic time; with a step, each reading moves it on by the
    // step (a loop that looks at the clock sees time pass).
    static void setMonotonicMs(qint64 ms, qint64 stepMs = 0);
    static void advanceMs(qint64 ms);
    static void reset();
};
