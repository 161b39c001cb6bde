#include "config/DataFileSnapshot.h"

#include <QCryptographicHash>
#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Who saved the file last: "<user id> <digest in hex>", written by the save
// after its bytes are in place.  Anyone who may write the file may write
// it too, so it is shown only as the name of a user of the system, and
// only while the file holds the bytes it names.
constexpr const char *kSaverAttribute = "user.tvo.saved-by";

qint64 changeTimeNs(const struct stat &status)
{
    return qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
}

QByteArray digestOf(const QByteArray &bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256); }

// The digest of the regular file open at descriptor, read a part at a
// time (a data file may be large), with its status.
std::optional<QByteArray> digestOfFile(int descriptor, struct stat &status)
{
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    QCryptographicHash digest(QCryptographicHash::Sha256);
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            return digest.result();
        digest.addData(QByteArrayView(buffer, got));
    }
}

int openForReading(const QString &path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

} // namespace

std::optional<DataFileSnapshot> DataFileSnapshot::of(const QString &path)
{
    const int descriptor = openForReading(path);
    if (descriptor < 0)
        return std::nullopt;
    struct stat status {};
    const std::optional<QByteArray> digest = digestOfFile(descriptor, status);
    ::close(descriptor);
    if (!digest)
        return std::nullopt;
    return DataFileSnapshot{path, status.st_dev, status.st_ino, qint64(status.st_size), changeTimeNs(status), *digest};
}

std::optional<DataFileSnapshot> DataFileSnapshot::written(const QString &path, const QByteArray &bytes)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    if (qint64(status.st_size) != bytes.size())
        return of(path);
    return DataFileSnapshot{path, status.st_dev, status.st_ino, qint64(status.st_size), changeTimeNs(status), digestOf(bytes)};
}

bool DataFileSnapshot::stillAt(const QString &at) const
{
    struct stat status {};
    if (::stat(QFile::encodeName(at).constData(), &status) != 0)
        return true;
    if (status.st_dev == device && status.st_ino == inode && qint64(status.st_size) == size && changeTimeNs(status) == changedNs)
        return true;
    const std::optional<DataFileSnapshot> now = of(at);
    // One that cannot be read now is no file this save may take for unchanged.
    return now && now->digest == digest;
}

QDateTime DataFileSnapshot::changed() const { return QDateTime::fromMSecsSinceEpoch(changedNs / 1000000); }

void noteDataFileSaver(const QString &path, const QByteArray &digest)
{
    const QByteArray note = QByteArray::number(::geteuid()) + ' ' + digest.toHex();
    (void)::setxattr(QFile::encodeName(path).constData(), kSaverAttribute, note.constData(), size_t(note.size()), 0);
}

QString dataFileSaver(const QString &path, const QByteArray &digest)
{
    char value[128];
    const ssize_t size = ::getxattr(QFile::encodeName(path).constData(), kSaverAttribute, value, sizeof value);
    if (size <= 0)
        return {};
    const QList<QByteArray> parts = QByteArray(value, size).split(' ');
    bool isNumber = false;
    const uint uid = parts.size() == 2 ? parts[0].toUInt(&isNumber) : 0;
    if (!isNumber || QByteArray::fromHex(parts[1]) != digest)
        return {};
    struct passwd entry {};
    struct passwd *found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(uid_t(uid), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr && found->pw_name != nullptr)
        return QString::fromLocal8Bit(found->pw_name);
    return {};
}
