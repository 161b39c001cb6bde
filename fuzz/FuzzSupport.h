#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

// What every fuzz target needs once: an application object (some readers ask
// it for the program's folder) and silence, since Qt's warnings about broken
// input would cost more than the reading.
inline void fuzzSetUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

inline QByteArray fuzzBytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

// A folder for the files a target writes, in memory (/dev/shm) where the
// machine has it: writing and replacing a file on a disk waits for the disk
// on every input, which made those targets slower than their readers.
inline QTemporaryDir &fuzzScratchFolder()
{
    static QTemporaryDir folder(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                    ? QStringLiteral("/dev/shm/tvo-fuzz-XXXXXX")
                                    : QDir::tempPath() + QStringLiteral("/tvo-fuzz-XXXXXX"));
    if (!folder.isValid())
        __builtin_trap();
    return folder;
}
