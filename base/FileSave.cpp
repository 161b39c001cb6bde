#include "base/FileSave.h"

#include "base/FilePaths.h"
#include "base/TextFormat.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// A file on a read-only mount is said to be so, in one text, whatever step
// of the save finds it.
QString saveReason(int error) { return error == EROFS ? readOnlyMountReason() : QString::fromLocal8Bit(std::strerror(error)); }

QByteArray encoded(const QString &name) { return QFile::encodeName(name); }

// The marker and the target's name without a dot, so that no file filter
// of the program ("*.zave", "*.~zave*", "*.xls*", ...) lists a leftover:
// ".~tvo-plant_~zave3-".
QString saveTemporaryStem(const QString &fileName)
{
    QString name = fileName.left(120);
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

QString newTemporaryName(const QString &fileName) { return saveTemporaryStem(fileName) + randomSaveSuffix() + QStringLiteral(".tmp"); }

// The path as the user gave it, made absolute without cleaning its text:
// ".." is the system's to resolve, after the links before it.
QString absoluteText(const QString &path) { return path.startsWith(u'/') ? path : QDir::currentPath() + u'/' + path; }

// The folder part and the last part of a path, as text.
QString folderText(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

QString lastPart(const QString &path) { return path.mid(path.lastIndexOf(u'/') + 1); }

QString joined(const QString &folder, const QString &name) { return folder + u'/' + name; }

// The real path of a folder, every link and ".." in it resolved by the
// system; "" for the root, so that joined() makes "/name".
Result<QString> realFolder(const QString &folder)
{
    char real[PATH_MAX];
    if (::realpath(encoded(folder).constData(), real) == nullptr)
        return Result<QString>::failure(saveReason(errno));
    const QString path = QFile::decodeName(real);
    return path == u"/" ? QString() : path;
}

// Whether this process may remove or replace another user's entries in a
// sticky folder (root's CAP_FOWNER).
bool mayOverrideStickyFolders()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    return (data[CAP_FOWNER / 32].effective & (1u << (CAP_FOWNER % 32))) != 0;
}

// A folder where anyone may make names and only an entry's owner (or the
// folder's) may remove or replace it, as /tmp.
bool isSticky(const struct stat &folder) { return (folder.st_mode & S_ISVTX) != 0; }

QString anotherUsersEntryReason(const struct stat &entry)
{
    return S_ISLNK(entry.st_mode)
        ? QStringLiteral("it is a link that another user made in a shared folder, where only its owner may replace it; it is not followed")
        : QStringLiteral("it is another user's file in a shared folder, where only its owner may replace it");
}

// The system's guard for links in shared folders, done here whether or not
// the system has it on: a link in a sticky folder that everyone may write
// is followed only when it is the follower's own or the folder owner's.
bool mayFollowLinkIn(const struct stat &folder, const struct stat &link)
{
    if (!isSticky(folder) || (folder.st_mode & S_IWOTH) == 0)
        return true;
    return link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

// The real folder and the name at the end of path's links.
struct LinkEnd {
    QString folder;
    QString name;
};

Result<LinkEnd> followLinks(const QString &path)
{
    QString current = absoluteText(path);
    // As many links as the system itself follows in one path.
    for (int hop = 0; hop <= 40; ++hop) {
        QString name = lastPart(current);
        QString folderPart = folderText(current);
        if (name.isEmpty() || name == u"." || name == u"..") {
            // Names a folder: what it is is said by the kind check.
            folderPart = current;
            name = QStringLiteral(".");
        }
        const Result<QString> folder = realFolder(folderPart);
        if (!folder)
            return Result<LinkEnd>::failure(folder.error());
        const QByteArray entry = encoded(joined(folder.value(), name));
        struct stat status {};
        if (::lstat(entry.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
            return LinkEnd{folder.value(), name}; // what is there, or nothing yet: the write says more
        struct stat folderStatus {};
        if (::stat(encoded(folder.value().isEmpty() ? QStringLiteral("/") : folder.value()).constData(), &folderStatus) != 0)
            return Result<LinkEnd>::failure(saveReason(errno));
        if (!mayFollowLinkIn(folderStatus, status))
            return Result<LinkEnd>::failure(formatText(
                QStringLiteral("\"%s\" is a link that another user made in a folder that everyone may write, and is not followed"),
                joined(folder.value(), name)));
        char target[PATH_MAX];
        const ssize_t length = ::readlink(entry.constData(), target, sizeof target);
        if (length < 0)
            return Result<LinkEnd>::failure(saveReason(errno));
        if (static_cast<size_t>(length) == sizeof target)
            return Result<LinkEnd>::failure(saveReason(ENAMETOOLONG));
        const QString next = QFile::decodeName(QByteArray(target, length));
        current = next.startsWith(u'/') ? next : joined(folder.value(), next);
    }
    return Result<LinkEnd>::failure(saveReason(ELOOP));
}

QString kindProblem(const struct stat &status)
{
    if (S_ISREG(status.st_mode))
        return {};
    const QString kind = S_ISDIR(status.st_mode) ? QStringLiteral("a folder")
        : S_ISFIFO(status.st_mode)              ? QStringLiteral("a named pipe")
        : S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode) ? QStringLiteral("a device")
        : S_ISSOCK(status.st_mode)              ? QStringLiteral("a socket")
                                                : QStringLiteral("a special file");
    return notAFileReason(kind);
}

// The temporary file of one save: unnamed until it is complete where the
// file system offers that (a kill then leaves nothing), else named at once.
class SaveTemporary {
public:
    explicit SaveTemporary(int folder) : m_folder(folder) {}
    ~SaveTemporary()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        if (!m_name.isEmpty())
            ::unlinkat(m_folder, encoded(m_name).constData(), 0);
    }

    Status create(const QString &target, mode_t mode)
    {
        // The unnamed file is named later through its /proc entry, which a
        // process without /proc lacks.
        if (::access("/proc/self/fd", X_OK) == 0) {
            m_descriptor = ::openat(m_folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
            if (m_descriptor >= 0)
                return {};
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
                return Status::failure(saveReason(errno));
        }
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QString name = newTemporaryName(target);
            m_descriptor = ::openat(m_folder, encoded(name).constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC | O_NOFOLLOW, mode);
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
    Status replace(const QString &target) { return moveTo(target, target); }

    // Gives the complete file its name beside target, then moves it to
    // name, which it replaces (never followed).
    Status moveTo(const QString &target, const QString &name)
    {
        if (m_name.isEmpty()) {
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_descriptor);
            for (int attempt = 0; attempt < 100 && m_name.isEmpty(); ++attempt) {
                const QString temporary = newTemporaryName(target);
                if (::linkat(AT_FDCWD, self.constData(), m_folder, encoded(temporary).constData(), AT_SYMLINK_FOLLOW) == 0)
                    m_name = temporary;
                else if (errno != EEXIST)
                    return Status::failure(saveReason(errno));
            }
            if (m_name.isEmpty())
                return Status::failure(saveReason(EEXIST));
        }
        if (::renameat(m_folder, encoded(m_name).constData(), m_folder, encoded(name).constData()) != 0)
            return Status::failure(saveReason(errno));
        m_name.clear();
        return {};
    }

private:
    int m_folder;
    int m_descriptor = -1;
    QString m_name;
};

// The extended attributes of source (its access control list among them)
// on the new file.  Those the system keeps for itself (security.*: labels,
// file capabilities) are its own to set; one the file system or the user's
// rights refuse is left, as a file system without them would.
void copyExtendedAttributes(const QString &source, bool followLink, int descriptor)
{
    const QByteArray path = encoded(source);
    const auto list = [&](char *names, size_t size) {
        return followLink ? ::listxattr(path.constData(), names, size) : ::llistxattr(path.constData(), names, size);
    };
    const ssize_t size = list(nullptr, 0);
    if (size <= 0)
        return;
    QByteArray names(size, '\0');
    const ssize_t listed = list(names.data(), names.size());
    if (listed <= 0)
        return;
    for (const QByteArray &name : names.left(listed).split('\0')) {
        if (name.isEmpty() || name.startsWith("security."))
            continue;
        const auto get = [&](void *value, size_t valueSize) {
            return followLink ? ::getxattr(path.constData(), name.constData(), value, valueSize)
                              : ::lgetxattr(path.constData(), name.constData(), value, valueSize);
        };
        const ssize_t valueSize = get(nullptr, 0);
        if (valueSize < 0)
            continue;
        QByteArray value(valueSize, '\0');
        const ssize_t read = get(value.data(), value.size());
        if (read >= 0)
            (void)::fsetxattr(descriptor, name.constData(), value.constData(), size_t(read), 0);
    }
}

// The owner, group, extended attributes and mode of old (found at source)
// on the new file.  The owner is set first: a change of owner may clear the
// mode's special bits; the mode last, so that the access control list's
// mask is the one the mode's group bits were.  A user who may not give the
// file away keeps at least its group, where a member.
Status keepAttributes(int descriptor, const struct stat &old, const QString &source, bool followLink, NewFileAccess access)
{
    struct stat now {};
    if (::fstat(descriptor, &now) != 0)
        return Status::failure(saveReason(errno));
    if (now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
        if (::fchown(descriptor, old.st_uid, old.st_gid) != 0 && now.st_gid != old.st_gid)
            (void)::fchown(descriptor, static_cast<uid_t>(-1), old.st_gid);
    }
    copyExtendedAttributes(source, followLink, descriptor);
    const mode_t mode = access == NewFileAccess::AlwaysOwnerOnly ? (S_IRUSR | S_IWUSR) : (old.st_mode & 07777);
    if (::fchmod(descriptor, mode) != 0)
        return Status::failure(saveReason(errno));
    return {};
}

std::function<void(qint64)> &inPlaceWriteHook()
{
    static std::function<void(qint64)> hook;
    return hook;
}

// Writes the complete temporary file's bytes into the file itself, for a
// file with more than one name: the room they need is taken first, so that
// a full disk refuses the save before the file changes.  changed tells
// whether any byte of the file was written.
Status writeInPlace(int folder, const QString &name, const struct stat &old, int temporary, NewFileAccess access, bool &changed)
{
    const int file = ::openat(folder, encoded(name).constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (file < 0)
        return Status::failure(saveReason(errno));
    const auto failed = [file](int error) {
        ::close(file);
        return Status::failure(saveReason(error));
    };
    struct stat status {};
    struct stat bytes {};
    if (::fstat(file, &status) != 0 || ::fstat(temporary, &bytes) != 0)
        return failed(errno);
    if (status.st_dev != old.st_dev || status.st_ino != old.st_ino || !S_ISREG(status.st_mode))
        return failed(EAGAIN); // something took the file's place meanwhile
    if (bytes.st_size > 0 && ::fallocate(file, FALLOC_FL_KEEP_SIZE, 0, bytes.st_size) != 0 && errno != EOPNOTSUPP)
        return failed(errno);
    if (access == NewFileAccess::AlwaysOwnerOnly && ::fchmod(file, S_IRUSR | S_IWUSR) != 0)
        return failed(errno);
    char buffer[65536];
    for (off_t offset = 0; offset < bytes.st_size;) {
        const ssize_t read = ::pread(temporary, buffer, sizeof buffer, offset);
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            return failed(read < 0 ? errno : EIO);
        changed = true;
        if (const Status written = writeAllToDescriptor(file, QByteArrayView(buffer, read)); !written) {
            ::close(file);
            return written;
        }
        offset += read;
        if (inPlaceWriteHook())
            inPlaceWriteHook()(offset);
    }
    changed = true;
    if (::ftruncate(file, bytes.st_size) != 0 || ::fsync(file) != 0)
        return failed(errno);
    ::close(file);
    return {};
}

// The complete copy of a file being written in place, beside it under the
// program's marker: ".~tvo-plan_zave-complete.tmp".  It is there only
// while the file is written, and only a kill (or a failure of the disk)
// part of the way leaves it.
QString completeCopyName(const QString &name) { return saveTemporaryStem(name) + QStringLiteral("complete.tmp"); }

// Writes the file in place, its complete copy kept beside it until the
// file holds every byte on disk: a save cut short at any moment leaves the
// file as it was, or the copy beside it for the next open to find.
Status writeInPlaceWithCopy(const BesideFolder &folder, SaveTemporary &file, const QString &name, const struct stat &old,
                            NewFileAccess access)
{
    const QString copy = completeCopyName(name);
    if (const QString problem = folder.replaceProblem(copy); !problem.isEmpty())
        return Status::failure(formatText(QStringLiteral("its complete copy \"%s\" cannot be written: %s"), joined(folder.path(), copy), problem));
    if (const Status kept = file.moveTo(name, copy); !kept)
        return kept;
    if (::fsync(folder.descriptor()) != 0 && errno != EINVAL) {
        const int error = errno;
        folder.remove(copy);
        return Status::failure(saveReason(error));
    }
    const int copyDescriptor = ::openat(folder.descriptor(), encoded(copy).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (copyDescriptor < 0) {
        const int error = errno;
        folder.remove(copy);
        return Status::failure(saveReason(error));
    }
    bool changed = false;
    const Status written = writeInPlace(folder.descriptor(), name, old, copyDescriptor, access, changed);
    ::close(copyDescriptor);
    if (!written && changed)
        return Status::failure(formatText(QStringLiteral("%s; the complete file is kept as \"%s\""), written.error(), joined(folder.path(), copy)));
    folder.remove(copy);
    return written;
}

// What one save needs to know of its target.
struct SaveTarget {
    QString name;             // in the folder
    QString attributesSource; // the file whose owner, group, mode and attributes the new file takes
    bool followSource = false;
    bool removeLeftovers = true;
    bool keepSecondNames = true; // a file with a second name is written in place
};

Status saveInFolder(const BesideFolder &folder, const SaveTarget &target, const SaveWriter &write, NewFileAccess access)
{
    if (!folder.problem().isEmpty())
        return Status::failure(folder.problem());
    if (const QString problem = folder.replaceProblem(target.name); !problem.isEmpty())
        return Status::failure(problem);
    const int descriptor = folder.descriptor();
    const QByteArray name = encoded(target.name);
    struct stat present {};
    const bool replacing = ::fstatat(descriptor, name.constData(), &present, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(present.st_mode);
    struct stat source {};
    const bool hasSource = !target.attributesSource.isEmpty()
        && (target.followSource ? ::stat(encoded(target.attributesSource).constData(), &source)
                                : ::lstat(encoded(target.attributesSource).constData(), &source))
               == 0
        && S_ISREG(source.st_mode);
    // A file mounted read-only where it is (a bind mount of its own) could
    // not be replaced by the rename, which the system would refuse as busy.
    if (replacing && onReadOnlyMount(joined(folder.path(), target.name)))
        return Status::failure(readOnlyMountReason());
    if (target.removeLeftovers)
        folder.removeLeftovers(target.name);

    SaveTemporary file(descriptor);
    const mode_t newMode = access == NewFileAccess::AsUmask ? 0666 : (S_IRUSR | S_IWUSR);
    if (const Status created = file.create(target.name, newMode); !created)
        return created;
    if (const Status written = write(file.descriptor()); !written)
        return written;
    if (hasSource) {
        if (const Status kept = keepAttributes(file.descriptor(), source, target.attributesSource, target.followSource, access); !kept)
            return kept;
    }
    if (::fsync(file.descriptor()) != 0)
        return Status::failure(saveReason(errno));
    // Looked at again just before the rename: the writing took a while, and
    // something else may have taken the file's place meanwhile.
    if (const QString problem = folder.replaceProblem(target.name); !problem.isEmpty())
        return Status::failure(problem);
    if (target.keepSecondNames && replacing && present.st_nlink > 1
        && ::faccessat(descriptor, encoded(target.name).constData(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0) {
        if (const Status written = writeInPlaceWithCopy(folder, file, target.name, present, access); !written)
            return written;
    } else if (const Status replaced = file.replace(target.name); !replaced) {
        return replaced;
    }
    ::fsync(descriptor); // the rename on disk too; a file system that cannot says so, and the rename stands
    return {};
}

} // namespace

QString readOnlyMountReason() { return QStringLiteral("it is on a file system mounted read-only"); }

bool onReadOnlyMount(const QString &path)
{
    struct statvfs fileSystem {};
    return ::statvfs(encoded(path).constData(), &fileSystem) == 0 && (fileSystem.f_flag & ST_RDONLY) != 0;
}

BesideFolder::BesideFolder(const QString &path)
{
    const Result<QString> folder = realFolder(folderText(absoluteText(path)));
    if (!folder) {
        m_problem = folder.error();
        return;
    }
    m_path = folder.value();
    m_descriptor = ::open(encoded(m_path.isEmpty() ? QStringLiteral("/") : m_path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_descriptor < 0)
        m_problem = saveReason(errno);
}

BesideFolder::~BesideFolder()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

QString BesideFolder::replaceProblem(const QString &name) const
{
    struct stat entry {};
    if (::fstatat(m_descriptor, encoded(name).constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
        return {};
    if (!S_ISLNK(entry.st_mode)) {
        if (const QString kind = kindProblem(entry); !kind.isEmpty())
            return kind;
    }
    struct stat folder {};
    if (::fstat(m_descriptor, &folder) != 0)
        return saveReason(errno);
    if (!isSticky(folder) || entry.st_uid == ::geteuid() || folder.st_uid == ::geteuid() || mayOverrideStickyFolders())
        return {};
    return anotherUsersEntryReason(entry);
}

bool BesideFolder::holds(const QString &name) const
{
    struct stat entry {};
    return ::fstatat(m_descriptor, encoded(name).constData(), &entry, AT_SYMLINK_NOFOLLOW) == 0;
}

QString BesideFolder::holdAside(const QString &name) const
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString aside = newTemporaryName(name);
        // A link is held as itself: never followed.
        if (::linkat(m_descriptor, encoded(name).constData(), m_descriptor, encoded(aside).constData(), 0) == 0)
            return aside;
        if (errno == EEXIST)
            continue;
        if (rename(name, aside))
            return aside;
        return {};
    }
    errno = EEXIST;
    return {};
}

bool BesideFolder::rename(const QString &from, const QString &to) const
{
    return ::renameat(m_descriptor, encoded(from).constData(), m_descriptor, encoded(to).constData()) == 0;
}

bool BesideFolder::remove(const QString &name) const { return ::unlinkat(m_descriptor, encoded(name).constData(), 0) == 0; }

void BesideFolder::removeLeftovers(const QString &name) const
{
    const int listing = ::openat(m_descriptor, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return;
    DIR *entries = ::fdopendir(listing);
    if (entries == nullptr) {
        ::close(listing);
        return;
    }
    const QString stem = saveTemporaryStem(name);
    static const QRegularExpression randomPart(QStringLiteral("^[A-Za-z0-9]{6}\\.tmp$"));
    QStringList leftovers;
    // Listed whole: a name filter would read brackets in the file's name as a pattern.
    while (const dirent *entry = ::readdir(entries)) {
        const QString found = QFile::decodeName(entry->d_name);
        if (found.startsWith(stem) && randomPart.match(QStringView(found).sliced(stem.size())).hasMatch())
            leftovers << found;
    }
    ::closedir(entries);
    for (const QString &leftover : std::as_const(leftovers)) {
        struct stat status {};
        if (::fstatat(m_descriptor, encoded(leftover).constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode)
            && status.st_uid == ::geteuid())
            remove(leftover);
    }
}

Result<QString> fileAtEndOfLinks(const QString &path)
{
    const Result<LinkEnd> end = followLinks(path);
    if (!end)
        return Result<QString>::failure(end.error());
    return joined(end.value().folder, end.value().name);
}

QString saveTemporaryTemplate(const QString &path)
{
    const QString absolute = absoluteText(path);
    return joined(folderText(absolute) == u"/" ? QString() : folderText(absolute), saveTemporaryStem(lastPart(absolute)) + QStringLiteral("XXXXXX.tmp"));
}

QString newSaveTemporaryName(const QString &path)
{
    const QString absolute = absoluteText(path);
    return joined(folderText(absolute) == u"/" ? QString() : folderText(absolute), newTemporaryName(lastPart(absolute)));
}

void removeSaveLeftovers(const QString &path)
{
    const BesideFolder folder(path);
    if (folder.problem().isEmpty())
        folder.removeLeftovers(lastPart(absoluteText(path)));
}

Status saveFile(const QString &path, const SaveWriter &write, NewFileAccess access)
{
    const Result<LinkEnd> end = followLinks(path);
    if (!end)
        return Status::failure(end.error());
    const QString target = joined(end.value().folder, end.value().name);
    // A path that the system cannot look through (a file where a folder
    // should be) is left to the write, whose reason says more.
    if (const Status kind = checkPathForWriting(target); !kind)
        return kind;
    const BesideFolder folder(target);
    return saveInFolder(folder, {end.value().name, target, false, true, true}, write, access);
}

Status saveFile(const QString &path, QByteArrayView bytes, NewFileAccess access)
{
    return saveFile(path, [bytes](int descriptor) { return writeAllToDescriptor(descriptor, bytes); }, access);
}

Status saveFileBeside(const QString &path, const SaveWriter &write, const QString &copiedFile)
{
    const BesideFolder folder(path);
    // The backup is the program's: it keeps no second name of its own, and
    // only the copied file's attributes, never those of what it replaces.
    return saveInFolder(folder, {lastPart(absoluteText(path)), copiedFile, true, false, false}, write, NewFileAccess::OwnerOnly);
}

void setInPlaceWriteHookForTests(std::function<void(qint64 written)> hook) { inPlaceWriteHook() = std::move(hook); }

namespace {

QByteArray bytesAt(int folder, const QString &name, struct stat *status)
{
    const int descriptor = ::openat(folder, encoded(name).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0)
        return {};
    QFile file;
    if (::fstat(descriptor, status) != 0 || !S_ISREG(status->st_mode)
        || !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return {};
    }
    return file.readAll();
}

} // namespace

QString cutShortSaveCopy(const QString &path)
{
    const Result<LinkEnd> end = followLinks(path);
    if (!end)
        return {};
    const BesideFolder folder(joined(end.value().folder, end.value().name));
    if (!folder.problem().isEmpty())
        return {};
    const QString copy = completeCopyName(end.value().name);
    struct stat copyStatus {};
    struct stat fileStatus {};
    struct stat folderStatus {};
    if (::fstatat(folder.descriptor(), encoded(copy).constData(), &copyStatus, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(copyStatus.st_mode)
        || ::fstat(folder.descriptor(), &folderStatus) != 0)
        return {};
    const QByteArray fileBytes = bytesAt(folder.descriptor(), end.value().name, &fileStatus);
    // In a shared sticky folder only a copy its saver could have made
    // there counts: the reader's own, the file's owner's or the folder's.
    if (isSticky(folderStatus) && copyStatus.st_uid != ::geteuid() && copyStatus.st_uid != fileStatus.st_uid
        && copyStatus.st_uid != folderStatus.st_uid)
        return {};
    if (bytesAt(folder.descriptor(), copy, &copyStatus) == fileBytes && fileStatus.st_size == copyStatus.st_size) {
        folder.remove(copy); // killed once the file was whole: nothing was cut short
        return {};
    }
    return joined(folder.path(), copy);
}

Status finishCutShortSave(const QString &path)
{
    const QString copy = cutShortSaveCopy(path);
    if (copy.isEmpty())
        return {};
    const BesideFolder folder(copy);
    struct stat status {};
    const QByteArray bytes = bytesAt(folder.descriptor(), lastPart(copy), &status);
    if (bytes.size() != status.st_size)
        return Status::failure(saveReason(EIO));
    if (const Status saved = saveFile(path, QByteArrayView(bytes), NewFileAccess::OwnerOnly); !saved)
        return saved;
    // Saved whole: the copy is no longer needed (a save in place removed it already).
    if (folder.holds(lastPart(copy)))
        folder.remove(lastPart(copy));
    return {};
}
