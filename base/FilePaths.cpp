/*
 * Resolves, compares and classifies paths through the POSIX calls, and opens or writes files with
 * the system's reason carried in a Status. The checks share kindOfMode, where an empty text stands
 * for a regular file and other text goes straight into a message. Since stat follows symbolic
 * links, the kind reported is that of the target. A default Status means that no obstacle was
 * found.
 */
#include "base/FilePaths.h"

#include "base/TextFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Device and inode together identify a file, so two hard links match although their paths differ.
// Both paths must exist.
bool sameInode(const QString &first, const QString &second)
{
    struct stat a {};
    struct stat b {};
    if (::stat(QFile::encodeName(first).constData(), &a) != 0 || ::stat(QFile::encodeName(second).constData(), &b) != 0)
        return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

QString canonicalPath(const QString &path)
{
    QFileInfo info(path);
    QStringList tail;
    // Walks up until a part exists; the depth bound only guards against a
    // path whose parent never reaches the root.
    for (int depth = 0; depth < 4096; ++depth) {
        const QString canonical = info.canonicalFilePath();
        if (!canonical.isEmpty())
            return QDir::cleanPath(tail.isEmpty() ? canonical : canonical + u'/' + tail.join(u'/'));
        const QString parent = info.path();
        // A path that is its own parent, such as the root, leaves nothing further up to try.
        if (parent == info.filePath())
            break;
        tail.prepend(info.fileName());
        info = QFileInfo(parent);
    }
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool isWindowsPath(const QString &path)
{
    const bool driveLetter = path.size() >= 2 && path.at(0).isLetter() && path.at(0).unicode() < 128 && path.at(1) == u':';
    return driveLetter || path.startsWith(QLatin1String("\\\\"));
}

bool isSameFile(const QString &first, const QString &second)
{
    if (first.isEmpty() || second.isEmpty())
        return false;
    // Such paths are compared as text, ignoring case, without asking the file system.
    if (isWindowsPath(first) || isWindowsPath(second))
        return first.compare(second, Qt::CaseInsensitive) == 0;
    // The canonical comparison also covers files not yet created; the inode comparison adds hard
    // links.
    return canonicalPath(first) == canonicalPath(second) || sameInode(first, second);
}

bool isReservedFileName(const QString &name)
{
    const QString upper = name.toUpper();
    if (upper == u"AUX" || upper == u"CON" || upper == u"NUL" || upper == u"PRN")
        return true;
    return upper.size() == 4 && (upper.startsWith(QLatin1String("COM")) || upper.startsWith(QLatin1String("LPT")))
        && upper[3] >= u'1' && upper[3] <= u'9';
}

namespace {

QString kindOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return {};
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("a special file");
}

} // namespace

// Empty for a regular file and also when stat fails, so an empty result does not prove that the
// file exists.
QString nonRegularFileKind(const QString &path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return kindOfMode(status.st_mode);
}

QString notAFileReason(const QString &kind)
{
    return QStringLiteral("it is ") + kind + QStringLiteral(", not a file");
}

Status checkPathForWriting(const QString &path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        // A loop of symbolic links is reported here. Other stat failures pass, a missing file
        // among them, since the write may create it.
        if (errno == ELOOP)
            return Status::failure(QString::fromLocal8Bit(std::strerror(errno)));
        return {};
    }
    if (const QString kind = kindOfMode(status.st_mode); !kind.isEmpty())
        return Status::failure(notAFileReason(kind));
    return {};
}

Status openFileForReading(QFile &file, const QString &path)
{
    int descriptor = -1;
    // Without O_NONBLOCK, opening a named pipe that has no writer would hang before its kind could
    // be checked. O_NOCTTY keeps a terminal from becoming the controlling one, and a signal's
    // interruption just repeats the call.
    do
        descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        // A socket cannot be opened at all ("No such device or address"):
        // what the path names says more than the system's reason.
        const int error = errno;
        // The lookup may overwrite errno, hence the copy taken before it.
        if (const QString kind = nonRegularFileKind(path); !kind.isEmpty())
            return Status::failure(notAFileReason(kind));
        return Status::failure(QString::fromLocal8Bit(std::strerror(error)));
    }
    struct stat status {};
    // Asks the descriptor, not the path, so the check holds for what was opened even if the path
    // has since been replaced.
    if (::fstat(descriptor, &status) != 0) {
        const int error = errno;
        ::close(descriptor);
        return Status::failure(QString::fromLocal8Bit(std::strerror(error)));
    }
    if (const QString kind = kindOfMode(status.st_mode); !kind.isEmpty()) {
        ::close(descriptor);
        return Status::failure(notAFileReason(kind));
    }
    // A regular file's reads never wait; the flag goes all the same, so that
    // the descriptor reads as any other.
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    // On success the QFile owns the descriptor and closes it; on failure it is still ours to
    // close.
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        const QString reason = file.errorString();
        ::close(descriptor);
        return Status::failure(reason);
    }
    return {};
}

QString byteCountText(qint64 bytes)
{
    return formatThousands(static_cast<double>(bytes), 0) + (bytes == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
}

// 5242880 gives "5 MB" with the byte count in brackets; 5242881 is no whole number of megabytes
// and gives the byte count alone.
QString byteLimitText(qint64 bytes)
{
    constexpr qint64 megabyte = 1024 * 1024;
    if (bytes % megabyte != 0)
        return byteCountText(bytes);
    return QString::number(bytes / megabyte) + QStringLiteral(" MB (") + byteCountText(bytes) + u')';
}

// One write may take only part of the bytes, so the loop goes on from where it stopped. After a
// failure the part already written stays, and the descriptor is left open for the caller.
Status writeAllToDescriptor(int descriptor, QByteArrayView bytes)
{
    const char *at = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(descriptor, at, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return Status::failure(QString::fromLocal8Bit(std::strerror(errno)));
        if (written == 0) // no error and no progress: never seen from a file, but never a loop either
            return Status::failure(QString::fromLocal8Bit(std::strerror(ENOSPC)));
        at += written;
        left -= written;
    }
    return {};
}

// Finds what blocks a folder path by cutting it from the end. If /data/report.txt is a file,
// /data/report.txt/out fails with ENOTDIR, is cut to /data/report.txt, and that part is returned
// as "a file". An empty result means no such part was found.
NonFolderPart nonFolderInFolderPath(const QString &folder)
{
    QString part = QDir::cleanPath(folder);
    while (!part.isEmpty()) {
        struct stat status {};
        if (::stat(QFile::encodeName(part).constData(), &status) == 0) {
            if (S_ISDIR(status.st_mode))
                return {};
            const QString kind = kindOfMode(status.st_mode);
            return {part, kind.isEmpty() ? QStringLiteral("a file") : kind};
        }
        // Only "not a folder" says that a part above is something else;
        // a part that is missing, or that cannot be looked at, leaves the
        // making of the folder to say what stops it.
        if (errno != ENOTDIR)
            return {};
        const qsizetype slash = part.lastIndexOf(u'/');
        // Stops at a single relative name or just below the root, where no parent is left to
        // examine.
        if (slash <= 0)
            return {};
        part.truncate(slash);
    }
    return {};
}
