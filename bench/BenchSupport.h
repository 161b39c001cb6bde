#pragma once

#include "platform/registry/Registry.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>
#include <utility>
#include <vector>

// What the benchmarks share.

// A small fixed-seed generator, so that every run times the same schedule.
class Lcg {
public:
    int below(int n) { return static_cast<int>((m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL) >> 33) % n; }

private:
    unsigned long long m_state = 20240601;
};

// Milliseconds on the clock since started.
inline double msSince(std::chrono::steady_clock::time_point started)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

// A whole file's bytes; empty when it cannot be read.
inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes a whole file; false unless every byte was written.
inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A figure of the process's status in kilobytes ("VmHWM:"); -1 when the system does not say.
inline long statusKilobytes(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// The process's peak resident memory in kilobytes; -1 when the system does not say.
inline long peakKilobytes() { return statusKilobytes("VmHWM:"); }
// The process's resident memory now, in kilobytes.
inline long residentKilobytes() { return statusKilobytes("VmRSS:"); }
// Sets the process's peak resident memory back to its resident memory now
// (Linux: "5" into /proc/self/clear_refs); false where the system does not allow it.
inline bool resetPeakResident()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// Microsoft Project 2021 as the install lays it down, this program carrying the schedule server.
inline bool installScheduleServer(const QString &folder)
{
    qputenv("TVO_REGISTRY_DIR", QFile::encodeName(folder));
    const std::vector<std::pair<QString, std::pair<QString, QString>>> keys = {
        {QStringLiteral("SOFTWARE\\Classes\\MSProject.Application\\CurVer"), {QString(), QStringLiteral("MSProject.Application.16")}},
        {QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\winproj.exe"),
         {QString(), QCoreApplication::applicationFilePath()}},
        {QStringLiteral("SOFTWARE\\Microsoft\\Office\\ClickToRun\\Configuration"),
         {QStringLiteral("ProductReleaseIds"), QStringLiteral("ProPlus2021Volume,ProjectPro2021Volume")}}};
    QJsonArray keyArray;
    for (const auto &[key, value] : keys) {
        const QJsonObject entry{{"name", value.first}, {"type", "REG_SZ"}, {"data", value.second}};
        keyArray.append(QJsonObject{{"key", key}, {"values", QJsonArray{entry}}});
    }
    QFile file(registry::filePath(registry::Root::LocalMachine));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(QJsonObject{{"format", "Telvane ZAV Orvex registry"}, {"version", 1},
                                         {"root", "HKEY_LOCAL_MACHINE"}, {"keys", keyArray}})
                   .toJson());
    return true;
}
