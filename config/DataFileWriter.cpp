/*
 * Writes data files and their backups from bytes held in memory, and reads a data file whole for
 * copying. Both writers pass a callback that fills an open descriptor to the save functions, then
 * add the path to any error that comes back. A fault function set by a test is asked for each
 * write, by target path, whether the disk should seem to fill up, and after how many bytes.
 */
#include "config/DataFileWriter.h"

#include "base/FilePaths.h"
#include "base/FileSave.h"
#include "base/TextFormat.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace {

DataFileWriteFault &writeFault()
{
    // Built on first use, so it is ready even for a call made during static initialization.
    static DataFileWriteFault fault;
    return fault;
}

Status writeFailure(const QString &path, const QString &reason)
{
    return Status::failure(formatText(QStringLiteral("Cannot write \"%s\": %s"), path, reason));
}

// From here on the descriptor writes to /dev/full: what a disk that fills
// up does, with the system's own error.
bool fillDiskForTests(int descriptor)
{
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (full < 0)
        return false;
    // The descriptor keeps its number but now leads to /dev/full, so closing the extra one does
    // not end the redirection.
    const bool redirected = ::dup2(full, descriptor) >= 0;
    ::close(full);
    return redirected;
}

// Writes every byte or fails with the system's reason, straight to the
// file's descriptor: a buffered write that a full disk takes in part fails
// with no reason at all.
Status writeAll(int descriptor, const QByteArray &bytes, std::optional<qint64> failAfter)
{
    QByteArrayView rest(bytes);
    if (failAfter) {
        // Kept within the data: of 10 bytes, a limit of 4 writes 4 and sends 6 to the full disk,
        // while 50 writes all 10 and leaves none.
        const qsizetype before = qBound<qsizetype>(0, *failAfter, bytes.size());
        if (const Status written = writeAllToDescriptor(descriptor, rest.first(before)); !written)
            return written;
        if (!fillDiskForTests(descriptor))
            return Status::failure(QStringLiteral("the disk could not be filled"));
        rest = rest.sliced(before);
    }
    return writeAllToDescriptor(descriptor, rest);
}

} // namespace

void setDataFileWriteFaultForTests(DataFileWriteFault fault) { writeFault() = std::move(fault); }

Status writeDataFileBytes(const QString &path, const QByteArray &bytes, NewFileAccess access)
{
    std::optional<qint64> failAfter;
    if (writeFault())
        failAfter = writeFault()(path);
    const auto write = [&](int descriptor) { return writeAll(descriptor, bytes, failAfter); };
    if (const Status saved = saveFile(path, write, access); !saved)
        return writeFailure(path, saved.error());
    return {};
}

// The bytes are the caller's; dataFile is not read here.
Status writeDataFileBackup(const QString &backup, const QString &dataFile, const QByteArray &bytes)
{
    std::optional<qint64> failAfter;
    if (writeFault())
        failAfter = writeFault()(backup);
    const auto write = [&](int descriptor) { return writeAll(descriptor, bytes, failAfter); };
    if (const Status saved = saveFileBeside(backup, write, dataFile); !saved)
        return writeFailure(backup, saved.error());
    return {};
}

Result<QByteArray> readDataFileForCopy(const QString &source)
{
    QFile in(source);
    if (const Status opened = openFileForReading(in, source); !opened)
        return Result<QByteArray>::failure(formatText(QStringLiteral("Cannot read \"%s\": %s."), source, opened.error()));
    QByteArray bytes = in.readAll();
    // readAll returns what it got even after an error, so without this test a partial read would
    // pass for the whole file.
    if (in.error() != QFileDevice::NoError)
        return Result<QByteArray>::failure(formatText(QStringLiteral("Cannot read \"%s\": %s"), source, in.errorString()));
    return bytes;
}

Status copyDataFile(const QString &source, const QString &target, NewFileAccess access)
{
    // Read in full first, so a failed read leaves the target untouched.
    const Result<QByteArray> bytes = readDataFileForCopy(source);
    if (!bytes)
        return Status::failure(bytes.error());
    return writeDataFileBytes(target, bytes.value(), access);
}
