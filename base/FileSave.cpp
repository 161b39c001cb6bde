#include "base/FileSave.h"

#include "base/FilePaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace {

QString saveReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The marker and the target's name without a dot, so that no file filter
// of the program ("*.zave", "*.~zave*", "*.xls*", ...) lists a leftover:
// ".~tvo-plant_~zave3-".
QString saveTemporaryStem(const QString &path)
{
    QString name = QFileInfo(path).fileName().left(120);
    name.replace(u'.', u'_');
    return QStringLiteral(".~tvo-") + name + u'-';
}

QString randomSaveSuffix()
{
    static const char symbols[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    for (int i = 0; i < 6; ++i)
        suffix += QLatin1Char(symbols[QRandomGenerator::global()->bounded(62)]);
    return suffix;
}

// The temporary file of one save: unnamed until it is complete where the
// file system offers that (a kill then leaves nothing), else named at once.
class SaveTemporary {
public:
    ~SaveTemporary()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        if (!m_name.isEmpty())
            ::unlink(QFile::encodeName(m_name).constData());
    }

    Status create(const QString &target, mode_t mode)
    {
        const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
        // The unnamed file is named later through its /proc entry, which a
        // process without /proc lacks.
        if (::access("/proc/self/fd", X_OK) == 0) {
            m_descriptor = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
            if (m_descriptor >= 0)
                return {};
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
                return Status::failure(saveReason(errno));
        }
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QString name = newSaveTemporaryName(target);
            m_descriptor = ::open(QFile::encodeName(name).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode);
            if (m_descriptor >= 0) {
                m_name = name;
                return {};
            }
            if (errno != EEXIST)
                return Status::failure(saveReason(errno));
        }
        return Status::failure(saveReason(EEXIST));
    }

    int descriptor() const { return m_descriptor; }

    // Gives the complete file its name beside target, then moves it there.
    Status replace(const QString &target)
    {
        if (m_name.isEmpty()) {
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_descriptor);
            for (int attempt = 0; attempt < 100 && m_name.isEmpty(); ++attempt) {
                const QString name = newSaveTemporaryName(target);
                if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, QFile::encodeName(name).constData(), AT_SYMLINK_FOLLOW) == 0)
                    m_name = name;
                else if (errno != EEXIST)
                    return Status::failure(saveReason(errno));
            }
            if (m_name.isEmpty())
                return Status::failure(saveReason(EEXIST));
        }
        if (::rename(QFile::encodeName(m_name).constData(), QFile::encodeName(target).constData()) != 0)
            return Status::failure(saveReason(errno));
        m_name.clear();
        return {};
    }

private:
    int m_descriptor = -1;
    QString m_name;
};

// The replaced file's owner, group and mode on the new one.  The owner is
// set first: a change of owner may clear the mode's special bits.  A user
// who may not give the file away keeps at least its group, where a member.
Status keepAttributes(int descriptor, const struct stat &old, NewFileAccess access)
{
    struct stat now {};
    if (::fstat(descriptor, &now) != 0)
        return Status::failure(saveReason(errno));
    if (now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
        if (::fchown(descriptor, old.st_uid, old.st_gid) != 0 && now.st_gid != old.st_gid)
            (void)::fchown(descriptor, static_cast<uid_t>(-1), old.st_gid);
    }
    const mode_t mode = access == NewFileAccess::AlwaysOwnerOnly ? (S_IRUSR | S_IWUSR) : (old.st_mode & 07777);
    if (::fchmod(descriptor, mode) != 0)
        return Status::failure(saveReason(errno));
    return {};
}

void syncFolder(const QString &file)
{
    const int folder = ::open(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    ::fsync(folder); // the rename on disk too; a file system that cannot says so, and the rename stands
    ::close(folder);
}

} // namespace

Result<QString> fileAtEndOfLinks(const QString &path)
{
    QString current = QFileInfo(path).absoluteFilePath();
    // As many links as the system itself follows in one path.
    for (int hop = 0; hop <= 40; ++hop) {
        const QByteArray name = QFile::encodeName(current);
        struct stat status {};
        if (::lstat(name.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
            return current; // what is there, or nothing yet: the write says more
        char target[PATH_MAX];
        const ssize_t length = ::readlink(name.constData(), target, sizeof target);
        if (length < 0)
            return Result<QString>::failure(saveReason(errno));
        if (static_cast<size_t>(length) == sizeof target)
            return Result<QString>::failure(saveReason(ENAMETOOLONG));
        const QString next = QFile::decodeName(QByteArray(target, length));
        current = next.startsWith(u'/') ? next : QFileInfo(current).path() + u'/' + next;
    }
    return Result<QString>::failure(saveReason(ELOOP));
}

QString saveTemporaryTemplate(const QString &path)
{
    return QDir(QFileInfo(path).absolutePath()).filePath(saveTemporaryStem(path) + QStringLiteral("XXXXXX.tmp"));
}

QString newSaveTemporaryName(const QString &path)
{
    return QDir(QFileInfo(path).absolutePath()).filePath(saveTemporaryStem(path) + randomSaveSuffix() + QStringLiteral(".tmp"));
}

void removeSaveLeftovers(const QString &path)
{
    const QDir folder(QFileInfo(path).absolutePath());
    const QString stem = saveTemporaryStem(path);
    static const QRegularExpression randomPart(QStringLiteral("^[A-Za-z0-9]{6}\\.tmp$"));
    // Listed whole: a name filter would read brackets in the file's name as a pattern.
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!name.startsWith(stem) || !randomPart.match(QStringView(name).sliced(stem.size())).hasMatch())
            continue;
        const QByteArray file = QFile::encodeName(folder.filePath(name));
        struct stat status {};
        if (::lstat(file.constData(), &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid())
            ::unlink(file.constData());
    }
}

Status saveFile(const QString &path, const SaveWriter &write, NewFileAccess access)
{
    const Result<QString> end = fileAtEndOfLinks(path);
    if (!end)
        return Status::failure(end.error());
    const QString target = end.value();
    if (const Status kind = checkPathForWriting(target); !kind)
        return kind;
    struct stat old {};
    const bool replacing = ::stat(QFile::encodeName(target).constData(), &old) == 0;
    removeSaveLeftovers(target);

    SaveTemporary file;
    const mode_t newMode = access == NewFileAccess::AsUmask ? 0666 : (S_IRUSR | S_IWUSR);
    if (const Status created = file.create(target, newMode); !created)
        return created;
    if (const Status written = write(file.descriptor()); !written)
        return written;
    if (replacing) {
        if (const Status kept = keepAttributes(file.descriptor(), old, access); !kept)
            return kept;
    }
    if (::fsync(file.descriptor()) != 0)
        return Status::failure(saveReason(errno));
    // Looked at again just before the rename: the writing took a while, and
    // something else may have taken the file's place meanwhile.
    if (const Status kind = checkPathForWriting(target); !kind)
        return kind;
    if (const Status replaced = file.replace(target); !replaced)
        return replaced;
    syncFolder(target);
    return {};
}

Status saveFile(const QString &path, QByteArrayView bytes, NewFileAccess access)
{
    return saveFile(path, [bytes](int descriptor) { return writeAllToDescriptor(descriptor, bytes); }, access);
}
