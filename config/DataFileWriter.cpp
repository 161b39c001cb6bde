#include "config/DataFileWriter.h"

#include "base/FilePaths.h"
#include "base/TextFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

DataFileWriteFault &writeFault()
{
    static DataFileWriteFault fault;
    return fault;
}

Status writeFailure(const QString &path, const QString &reason)
{
    return Status::failure(formatText(QStringLiteral("Cannot write \"%s\": %s"), path, reason));
}

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The temporary file's name stands for its target without a dot, so that no
// file filter of the program ("*.zave", "*.~zave*", "*.xls*", ...) lists a
// temporary left by a kill: ".~tvo-plant_~zave3-AbC123.tmp".
QString temporaryStem(const QString &path)
{
    QString name = QFileInfo(path).fileName().left(120);
    name.replace(u'.', u'_');
    return QStringLiteral(".~tvo-") + name + u'-';
}

// A save killed half-way leaves its temporary file; the next save of the same
// file removes it.  Only names of exactly our own pattern are touched.
void removeStaleTemporaries(const QString &path)
{
    const QDir folder(QFileInfo(path).absolutePath());
    const QString stem = temporaryStem(path);
    static const QRegularExpression randomPart(QStringLiteral("^[A-Za-z0-9]{6}\\.tmp$"));
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name.startsWith(stem) && randomPart.match(QStringView(name).mid(stem.size())).hasMatch())
            QFile::remove(folder.filePath(name));
    }
}

// From here on the file's descriptor writes to /dev/full: what a disk that
// fills up does, with the system's own error.
bool fillDiskForTests(QFile &file)
{
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (full < 0)
        return false;
    const bool redirected = ::dup2(full, file.handle()) >= 0;
    ::close(full);
    return redirected;
}

// Writes every byte or fails with the system's reason, straight to the
// file's descriptor: a buffered write that a full disk takes in part fails
// with no reason at all.
Status writeAll(QFile &file, const QByteArray &bytes, std::optional<qint64> failAfter)
{
    QByteArrayView rest(bytes);
    if (failAfter) {
        const qsizetype before = qBound<qsizetype>(0, *failAfter, bytes.size());
        if (const Status written = writeAllToDescriptor(file.handle(), rest.first(before)); !written)
            return written;
        if (!fillDiskForTests(file))
            return Status::failure(QStringLiteral("the disk could not be filled"));
        rest = rest.sliced(before);
    }
    return writeAllToDescriptor(file.handle(), rest);
}

} // namespace

void setDataFileWriteFaultForTests(DataFileWriteFault fault) { writeFault() = std::move(fault); }

QString dataFileTemporaryTemplate(const QString &path)
{
    return QDir(QFileInfo(path).absolutePath()).filePath(temporaryStem(path) + QStringLiteral("XXXXXX.tmp"));
}

Status writeDataFileBytes(const QString &requestedPath, const QByteArray &bytes)
{
    // A link is kept: the file it points to is replaced.
    const QFileInfo requested(requestedPath);
    const QString path = requested.isSymLink() ? requested.symLinkTarget() : requestedPath;
    // Only a file is replaced: a named pipe, a device, a socket or a folder
    // there (or where the link leads) is refused as what it is, untouched.
    if (const Status target = checkPathForWriting(requestedPath); !target)
        return writeFailure(requestedPath, target.error());
    removeStaleTemporaries(path);
    // Created readable by its owner only, since data files can hold open passwords.
    QTemporaryFile file(dataFileTemporaryTemplate(path));
    if (!file.open())
        return writeFailure(requestedPath, file.errorString());
    std::optional<qint64> failAfter;
    if (writeFault())
        failAfter = writeFault()(path);
    if (const Status written = writeAll(file, bytes, failAfter); !written)
        return writeFailure(requestedPath, written.error()); // the temporary file goes with `file`
    if (::fsync(file.handle()) != 0)
        return writeFailure(requestedPath, systemError(errno));
    file.close();
    // Looked at again just before the rename, which would replace whatever
    // took the file's place while it was written.
    if (const Status target = checkPathForWriting(requestedPath); !target)
        return writeFailure(requestedPath, target.error());
    // Until here the file may have had no name (see QTemporaryFile); asking
    // for it gives it one.  rename() replaces the old file in one step, so it is always whole.
    if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return writeFailure(requestedPath, systemError(errno));
    file.setAutoRemove(false);
    return {};
}

Status copyDataFile(const QString &source, const QString &target)
{
    QFile in(source);
    if (const Status opened = openFileForReading(in, source); !opened)
        return Status::failure(formatText(QStringLiteral("Cannot read \"%s\": %s."), source, opened.error()));
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return Status::failure(formatText(QStringLiteral("Cannot read \"%s\": %s"), source, in.errorString()));
    return writeDataFileBytes(target, bytes);
}
