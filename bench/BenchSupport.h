#pragma once

#include <QByteArray>
#include <QFile>

// What the benchmarks share.

// A small fixed-seed generator, so that every run times the same schedule.
class Lcg {
public:
    int below(int n) { return static_cast<int>((m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL) >> 33) % n; }

private:
    unsigned long long m_state = 20240601;
};

// The process's peak resident memory in kilobytes; -1 when the system does not say.
inline long peakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}
