#include "base/FileSave.h"

#include "base/FilePaths.h"
#include "base/TextFormat.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/sysmacros.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// A file on a read-only mount is said to be so, in one text, whatever step
// of the save finds it.
QString saveReason(int error) { return error == EROFS ? readOnlyMountReason() : QString::fromLocal8Bit(std::strerror(error)); }

QByteArray encoded(const QString &name) { return QFile::encodeName(name); }

// A user's login name, or the number where the system knows none.
QString userName(uid_t uid)
{
    struct passwd entry {};
    struct passwd *found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr && found->pw_name != nullptr)
        return QString::fromLocal8Bit(found->pw_name);
    return QStringLiteral("user %1").arg(uid);
}

FileSystemRefusals &refusedForTests()
{
    static FileSystemRefusals refused;
    return refused;
}

// The system calls a file system may refuse (FAT and exFAT have no second
// names, no rename that replaces nothing and no modes), here so that a
// test can refuse them as such a file system does.
int linkEntry(int fromFolder, const char *from, int toFolder, const char *to, int flags)
{
    if (refusedForTests().secondNames) {
        errno = EPERM;
        return -1;
    }
    return ::linkat(fromFolder, from, toFolder, to, flags);
}

int renameEntryNoReplace(int folder, const char *from, const char *to)
{
    if (refusedForTests().noReplaceRename) {
        errno = EINVAL;
        return -1;
    }
    return ::renameat2(folder, from, folder, to, RENAME_NOREPLACE);
}

int changeMode(int descriptor, mode_t mode)
{
    if (refusedForTests().modes) {
        errno = ENOSYS;
        return -1;
    }
    return ::fchmod(descriptor, mode);
}

// The longest name of a folder's entry, in bytes, on the file systems the
// program saves to.
constexpr qsizetype kLongestNameBytes = NAME_MAX;

// The first characters of text whose UTF-8 takes at most limit bytes: a
// character is never cut in two.
QString cutToBytes(const QString &text, qsizetype limit)
{
    qsizetype bytes = 0;
    qsizetype at = 0;
    while (at < text.size()) {
        const bool pair = text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate();
        const char32_t code = pair ? QChar::surrogateToUcs4(text[at], text[at + 1]) : text[at].unicode();
        const qsizetype length = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
        if (bytes + length > limit)
            break;
        bytes += length;
        at += pair ? 2 : 1;
    }
    return text.left(at);
}

// part of whole, fitted to leave suffixBytes for the rest of a name; the
// digest is whole's, so that two names that begin alike differ.
QString fittedPart(const QString &part, const QString &whole, qsizetype suffixBytes)
{
    if (encoded(part).size() + suffixBytes <= kLongestNameBytes)
        return part;
    const QString tag = u'~' + QString::fromLatin1(QCryptographicHash::hash(encoded(whole), QCryptographicHash::Sha256).toHex().left(8));
    return cutToBytes(part, kLongestNameBytes - suffixBytes - tag.size()) + tag;
}

// What the program's names beside a file add to the part of its name they
// keep, in bytes: ".~tvo-" and "-" around it, and at most
// "complete-<inode, 16 hex>-<16 hex>.tmp" after it.
constexpr qsizetype kStemAroundBytes = 7;
constexpr qsizetype kLongestStemEndBytes = 46;

// The marker and the target's name without a dot, so that no file filter
// of the program ("*.zave", "*.~zave*", "*.xls*", ...) lists a leftover:
// ".~tvo-plant_~zave3-".  At most 120 characters of the name, and no more
// bytes than leave room for the longest of the program's names.
QString saveTemporaryStem(const QString &fileName)
{
    QString name = fileName.left(120);
    if (name.size() == 120 && name.back().isHighSurrogate())
        name.chop(1);
    name = fittedPart(name, fileName, kStemAroundBytes + kLongestStemEndBytes);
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
        ? formatText(QStringLiteral("it is a link that another user made in a shared folder (its owner is %s), where only its owner may "
                                    "replace it; it is not followed"),
                     userName(entry.st_uid))
        : formatText(QStringLiteral("it is another user's file in a shared folder (its owner is %s), where only its owner may replace it"),
                     userName(entry.st_uid));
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
        // process without /proc lacks, by a second name, which a file
        // system without them (FAT, exFAT) refuses.  Either file is held
        // locked while this save runs: a leftover no save holds is a killed
        // save's, which the next save may remove.
        if (::access("/proc/self/fd", X_OK) == 0 && !refusedForTests().secondNames) {
            m_descriptor = ::openat(m_folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
            if (m_descriptor >= 0) {
                (void)::flock(m_descriptor, LOCK_EX | LOCK_NB);
                return {};
            }
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
                return Status::failure(saveReason(errno));
        }
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QString name = newTemporaryName(target);
            m_descriptor = ::openat(m_folder, encoded(name).constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC | O_NOFOLLOW, mode);
            if (m_descriptor >= 0) {
                (void)::flock(m_descriptor, LOCK_EX | LOCK_NB);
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
                if (linkEntry(AT_FDCWD, self.constData(), m_folder, encoded(temporary).constData(), AT_SYMLINK_FOLLOW) == 0)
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

// Where a save that writes a file in place keeps its complete copy, on the
// file itself from before the copy has its name until it is gone: a save
// killed before its mark is written leaves a copy no mark names, which the
// next save by any of the file's names, in any folder, finds by it.
constexpr char kCopyAttribute[] = "user.tvo.complete-copy";

// What a save holding a file it cannot lock puts on the file (followed by
// its own random part): it is that save's, never carried to another file.
constexpr char kSavingAttributePrefix[] = "user.tvo.saving.";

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
        if (name.isEmpty() || name.startsWith("security.") || name == kCopyAttribute || name.startsWith(kSavingAttributePrefix))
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
    // A file system without modes (FAT, exFAT) gives every file the mode of
    // its mount: a mode it cannot keep is no reason to refuse the save.
    (void)changeMode(descriptor, mode);
    return {};
}

std::function<void(qint64)> &inPlaceWriteHook()
{
    static std::function<void(qint64)> hook;
    return hook;
}

// While a file is written in place it holds a mark at its end, written
// before any of its bytes change and cut off by the last step: a reader
// that opens the file by any of its names finds the mark and never takes
// what the file holds for whole.  The mark names the complete copy kept
// beside the name saved, who saved, the file it belongs to and the copy's
// size and digest, so that only that save's copy is ever offered:
//   "\0\ntvo cut-short save\n" "copy <path, hex>\n" "saver <uid>\n"
//   "file <device> <inode>\n" "size <bytes>\n" "sha256 <hex>\n"
//   "name <the path saved, hex>\n" (where the user's way on is told)
//   "length <10 digits: the whole mark's>\n" "\0tvo cut-short save end\n"
// The file's first bytes say so too until they are written last, so that
// a reader that knows nothing of the mark refuses the file.
constexpr char kMarkBegin[] = "\0\ntvo cut-short save\n";
constexpr char kMarkEnd[] = "\0tvo cut-short save end\n";
constexpr char kMarkHead[] = "\0tvo cut short\n";
constexpr qint64 kMarkLengthDigits = 10;
constexpr qint64 kLongestMark = 5 * PATH_MAX + 1024;

QByteArray markPart(const char *text, size_t size) { return QByteArray(text, qsizetype(size - 1)); }

struct CutShortMark {
    QString copy;
    uid_t saver = 0;
    dev_t device = 0;
    ino_t inode = 0;
    qint64 size = 0;
    QByteArray digest; // SHA-256, as hex
    QString savedAs;   // the path the save wrote through (a mark of an earlier build has none)
};

QByteArray markBytes(const CutShortMark &mark)
{
    QByteArray body = markPart(kMarkBegin, sizeof kMarkBegin) + "copy " + encoded(mark.copy).toHex() + "\nsaver "
        + QByteArray::number(mark.saver) + "\nfile " + QByteArray::number(quint64(mark.device)) + ' '
        + QByteArray::number(quint64(mark.inode)) + "\nsize " + QByteArray::number(mark.size) + "\nsha256 " + mark.digest + "\nname " + encoded(mark.savedAs).toHex() + "\nlength ";
    const QByteArray end = markPart(kMarkEnd, sizeof kMarkEnd);
    const qint64 length = body.size() + kMarkLengthDigits + 1 + end.size();
    return body + QByteArray::number(length).rightJustified(kMarkLengthDigits, '0') + '\n' + end;
}

bool readAllAt(int descriptor, char *into, qint64 size, off_t offset)
{
    for (qint64 done = 0; done < size;) {
        const ssize_t read = ::pread(descriptor, into + done, size_t(size - done), offset + done);
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            return false;
        done += read;
    }
    return true;
}

// The mark at the end of what descriptor reads, if it holds one.
std::optional<CutShortMark> markAtEnd(int descriptor, qint64 fileSize)
{
    const QByteArray end = markPart(kMarkEnd, sizeof kMarkEnd);
    const qint64 trailer = qint64(sizeof "length ") - 1 + kMarkLengthDigits + 1 + end.size();
    if (fileSize < trailer)
        return std::nullopt;
    QByteArray last(trailer, '\0');
    if (!readAllAt(descriptor, last.data(), trailer, off_t(fileSize - trailer)) || !last.endsWith(end) || !last.startsWith("length "))
        return std::nullopt;
    bool read = false;
    const qint64 length = last.mid(7, kMarkLengthDigits).toLongLong(&read);
    if (!read || length < trailer || length > kLongestMark || length > fileSize)
        return std::nullopt;
    QByteArray bytes(length, '\0');
    if (!readAllAt(descriptor, bytes.data(), length, off_t(fileSize - length)) || !bytes.startsWith(markPart(kMarkBegin, sizeof kMarkBegin)))
        return std::nullopt;
    CutShortMark mark;
    int fields = 0;
    for (const QByteArray &line : bytes.mid(qsizetype(sizeof kMarkBegin) - 1).split('\n')) {
        const qsizetype blank = line.indexOf(' ');
        const QByteArray key = line.left(blank);
        const QByteArray value = line.mid(blank + 1);
        bool number = true;
        if (key == "copy") {
            mark.copy = QFile::decodeName(QByteArray::fromHex(value));
        } else if (key == "saver") {
            mark.saver = uid_t(value.toULongLong(&number));
        } else if (key == "file") {
            const QList<QByteArray> parts = value.split(' ');
            bool inode = parts.size() == 2;
            mark.device = dev_t(parts.value(0).toULongLong(&number));
            mark.inode = ino_t(parts.value(1).toULongLong(&inode));
            number = number && inode;
        } else if (key == "size") {
            mark.size = value.toLongLong(&number);
        } else if (key == "sha256") {
            mark.digest = value;
        } else if (key == "name") {
            mark.savedAs = QFile::decodeName(QByteArray::fromHex(value));
            continue;
        } else {
            continue;
        }
        if (!number)
            return std::nullopt;
        ++fields;
    }
    if (fields != 5 || mark.copy.isEmpty())
        return std::nullopt;
    return mark;
}

// The mark at the end of the regular file at name, if it holds one; the
// file's status into status where given.
std::optional<CutShortMark> markOfEntry(int folder, const QString &name, struct stat *status = nullptr)
{
    const int descriptor = ::openat(folder, encoded(name).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0)
        return std::nullopt;
    struct stat own {};
    struct stat &file = status ? *status : own;
    std::optional<CutShortMark> mark;
    if (::fstat(descriptor, &file) == 0 && S_ISREG(file.st_mode))
        mark = markAtEnd(descriptor, file.st_size);
    ::close(descriptor);
    return mark;
}

// The SHA-256 digest (as hex) and size of what descriptor reads.
QByteArray digestOf(int descriptor, qint64 &size)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    char buffer[65536];
    size = 0;
    for (;;) {
        const ssize_t read = ::pread(descriptor, buffer, sizeof buffer, off_t(size));
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            return {};
        if (read == 0)
            return hash.result().toHex();
        hash.addData(QByteArrayView(buffer, read));
        size += read;
    }
}

bool writeAllAt(int descriptor, const char *bytes, qint64 size, off_t offset)
{
    for (qint64 done = 0; done < size;) {
        const ssize_t written = ::pwrite(descriptor, bytes + done, size_t(size - done), offset + done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        done += written;
    }
    return true;
}

// Writes the complete temporary file's bytes into the file itself, for a
// file with more than one name: the room they need is taken first, so that
// a full disk refuses the save before the file changes.  The mark goes
// after the file's last byte and is on disk before anything else changes;
// then the file's first bytes say it is cut short, the rest is written,
// the first bytes last, and cutting off the mark makes the file whole in
// one step.  changed tells whether the file was changed at all.
Status writeInPlace(int folder, const QString &name, const struct stat &old, int temporary, const CutShortMark &mark, NewFileAccess access,
                    bool &changed)
{
    const int file = ::openat(folder, encoded(name).constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (file < 0)
        return Status::failure(saveReason(errno));
    const auto failed = [file](int error) {
        ::close(file);
        return Status::failure(saveReason(error));
    };
    struct stat status {};
    if (::fstat(file, &status) != 0)
        return failed(errno);
    if (status.st_dev != old.st_dev || status.st_ino != old.st_ino || !S_ISREG(status.st_mode))
        return failed(EAGAIN); // something took the file's place meanwhile
    const qint64 size = mark.size;
    const QByteArray markText = markBytes(mark);
    const off_t markAt = off_t(std::max<qint64>(status.st_size, size));
    if (::fallocate(file, FALLOC_FL_KEEP_SIZE, 0, markAt + markText.size()) != 0 && errno != EOPNOTSUPP)
        return failed(errno);
    if (access == NewFileAccess::AlwaysOwnerOnly)
        (void)changeMode(file, S_IRUSR | S_IWUSR);
    changed = true;
    if (!writeAllAt(file, markText.constData(), markText.size(), markAt) || ::fdatasync(file) != 0)
        return failed(errno);
    const qint64 head = qint64(sizeof kMarkHead) - 1;
    const bool headLast = size >= head;
    if (headLast && !writeAllAt(file, kMarkHead, head, 0))
        return failed(errno);
    char buffer[65536];
    for (off_t offset = headLast ? off_t(head) : 0; offset < size;) {
        const ssize_t read = ::pread(temporary, buffer, size_t(std::min<qint64>(sizeof buffer, size - offset)), offset);
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            return failed(read < 0 ? errno : EIO);
        if (!writeAllAt(file, buffer, read, offset))
            return failed(errno);
        offset += read;
        if (inPlaceWriteHook())
            inPlaceWriteHook()(offset);
    }
    if (headLast && (!readAllAt(temporary, buffer, head, 0) || !writeAllAt(file, buffer, head, 0)))
        return failed(errno);
    if (::fdatasync(file) != 0 || ::ftruncate(file, off_t(size)) != 0 || ::fsync(file) != 0)
        return failed(errno);
    ::close(file);
    return {};
}

// The complete copies of one file (by its inode) beside its name: that of
// plan.zave ".~tvo-plan_zave-complete-1f2e-0123456789abcdef.tmp".  One is
// there only while the file is written in place, or after a kill or a
// failure of the disk part of the way, which leaves the file marked.
QString completeCopyStem(const QString &name, ino_t inode)
{
    return saveTemporaryStem(name) + QStringLiteral("complete-") + QString::number(quint64(inode), 16) + u'-';
}

// Whether copy's last part is a complete copy's name of the file with that
// inode, as newCompleteCopyName makes it: a mark is read from the file's
// bytes, which anyone who may write the file could have written, so the
// copy it names is read or removed only where the program could have made
// it.
bool namesACompleteCopyOf(const QString &copy, ino_t inode)
{
    // Any byte the file's name may hold, a line break included.
    static const QRegularExpression form(QStringLiteral("^\\.~tvo-.+-complete-([0-9a-f]+)-[0-9a-f]{16}\\.tmp$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = form.match(lastPart(copy));
    return match.hasMatch() && match.captured(1) == QString::number(quint64(inode), 16);
}

// Whether mark is the file's own: one copied into another file, or one
// naming a file the program would not have made, names nothing that
// belongs to it.
bool markIsTheFilesOwn(const CutShortMark &mark, const struct stat &file)
{
    return mark.device == file.st_dev && mark.inode == file.st_ino && namesACompleteCopyOf(mark.copy, file.st_ino);
}

QString newCompleteCopyName(const QString &name, ino_t inode)
{
    QString random;
    for (int i = 0; i < 16; ++i)
        random += QString::number(QRandomGenerator::global()->bounded(16), 16);
    return completeCopyStem(name, inode) + random + QStringLiteral(".tmp");
}

// Whether no running save holds the file at name (its saver locks it).
bool unlockedEntry(int folder, const QString &name, const struct stat &expected)
{
    const int descriptor = ::openat(folder, encoded(name).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0)
        return false;
    struct stat status {};
    const bool free = ::fstat(descriptor, &status) == 0 && status.st_dev == expected.st_dev && status.st_ino == expected.st_ino
        && ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
    ::close(descriptor);
    return free;
}

// Writes the file in place, its complete copy kept beside it until the
// file holds every byte on disk: a save cut short at any moment leaves the
// file as it was, or marked with the copy beside it for the next open.
Status writeInPlaceWithCopy(const BesideFolder &folder, SaveTemporary &file, const QString &name, const struct stat &old,
                            NewFileAccess access)
{
    CutShortMark mark;
    mark.copy = joined(folder.path(), newCompleteCopyName(name, old.st_ino));
    const QString copy = lastPart(mark.copy);
    if (const QString problem = folder.replaceProblem(copy); !problem.isEmpty())
        return Status::failure(formatText(QStringLiteral("its complete copy \"%s\" cannot be written: %s"), mark.copy, problem));
    mark.digest = digestOf(file.descriptor(), mark.size);
    if (mark.digest.isEmpty())
        return Status::failure(saveReason(errno));
    mark.saver = ::geteuid();
    mark.device = old.st_dev;
    mark.inode = old.st_ino;
    mark.savedAs = joined(folder.path(), name);
    // Where the file system keeps no such attribute the copy is found by
    // the next save beside this name only.
    const QByteArray filePath = encoded(mark.savedAs);
    const bool told = ::lsetxattr(filePath.constData(), kCopyAttribute, encoded(mark.copy).constData(), size_t(encoded(mark.copy).size()), 0) == 0;
    const auto untell = [&] {
        if (told)
            (void)::lremovexattr(filePath.constData(), kCopyAttribute);
    };
    if (const Status kept = file.moveTo(name, copy); !kept) {
        untell();
        return kept;
    }
    if (::fsync(folder.descriptor()) != 0 && errno != EINVAL) {
        const int error = errno;
        folder.remove(copy);
        untell();
        return Status::failure(saveReason(error));
    }
    bool changed = false;
    const Status written = writeInPlace(folder.descriptor(), name, old, file.descriptor(), mark, access, changed);
    if (!written && changed)
        return Status::failure(formatText(QStringLiteral("%s; the complete file is kept as \"%s\""), written.error(), mark.copy));
    folder.remove(copy);
    untell();
    return written;
}

// After a save that left the file whole (written in place, or its only
// name replaced), the complete copies a save of it cut short left are no
// longer needed: the one its mark named, wherever it lies, and any beside
// the name saved that no running save holds.
void retireCompleteCopies(const BesideFolder &folder, const QString &name, const struct stat &file, const std::optional<CutShortMark> &mark,
                          const QString &toldCopy)
{
    if (mark && markIsTheFilesOwn(*mark, file)) {
        const BesideFolder copyFolder(mark->copy);
        struct stat copy {};
        if (copyFolder.problem().isEmpty()
            && ::fstatat(copyFolder.descriptor(), encoded(lastPart(mark->copy)).constData(), &copy, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISREG(copy.st_mode) && copy.st_uid == mark->saver && copy.st_size == mark->size && unlockedEntry(copyFolder.descriptor(), lastPart(mark->copy), copy))
            copyFolder.remove(lastPart(mark->copy));
    }
    // The copy the file's attribute names, left beside another of its
    // names by a save killed before its mark: as anyone who may write the
    // file could have set it, only a file named as this file's copies are,
    // on the file's own file system (the copy is renamed beside one of its
    // names), that no running save holds and that this user may remove goes.
    if (!toldCopy.isEmpty() && namesACompleteCopyOf(toldCopy, file.st_ino)) {
        const BesideFolder copyFolder(toldCopy);
        struct stat copy {};
        if (copyFolder.problem().isEmpty()
            && ::fstatat(copyFolder.descriptor(), encoded(lastPart(toldCopy)).constData(), &copy, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISREG(copy.st_mode) && copy.st_dev == file.st_dev && copyFolder.mayRemove(copy)
            && unlockedEntry(copyFolder.descriptor(), lastPart(toldCopy), copy))
            copyFolder.remove(lastPart(toldCopy));
    }
    const QString stem = completeCopyStem(name, file.st_ino);
    for (const QString &found : folder.entryNames()) {
        if (!found.startsWith(stem) || !found.endsWith(QStringLiteral(".tmp")))
            continue;
        struct stat copy {};
        if (::fstatat(folder.descriptor(), encoded(found).constData(), &copy, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(copy.st_mode)
            && folder.mayRemove(copy) && unlockedEntry(folder.descriptor(), found, copy))
            folder.remove(found);
    }
}

// The complete copy a file's attribute names, else empty.
QString toldCompleteCopy(const QString &path)
{
    // Anyone who may write the file may set it: a value the program would
    // not have written (a NUL in it, a relative path) names nothing.
    char value[PATH_MAX];
    const ssize_t size = ::lgetxattr(encoded(path).constData(), kCopyAttribute, value, sizeof value);
    if (size <= 0 || value[0] != '/' || std::memchr(value, '\0', size_t(size)) != nullptr)
        return {};
    return QFile::decodeName(QByteArray(value, size));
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
    bool replacing = ::fstatat(descriptor, name.constData(), &present, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(present.st_mode);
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
    // No other save of the file runs from here until it is whole: one that
    // does waits, and then the file is looked at anew.
    FileSaveHold hold;
    if (replacing) {
        if (const Status held = hold.takeIn(folder, target.name); !held)
            return held;
        replacing = ::fstatat(descriptor, name.constData(), &present, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(present.st_mode);
    }
    // Looked at again just before the rename: the writing took a while, and
    // something else may have taken the file's place meanwhile.
    if (const QString problem = folder.replaceProblem(target.name); !problem.isEmpty())
        return Status::failure(problem);
    // What a save of the file cut short left: retired once this save has
    // made the file whole.
    const std::optional<CutShortMark> mark = replacing ? markOfEntry(descriptor, target.name) : std::nullopt;
    const QString toldCopy = replacing ? toldCompleteCopy(joined(folder.path(), target.name)) : QString();
    const bool inPlace = target.keepSecondNames && replacing && present.st_nlink > 1
        && ::faccessat(descriptor, encoded(target.name).constData(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0;
    if (inPlace) {
        if (const Status written = writeInPlaceWithCopy(folder, file, target.name, present, access); !written)
            return written;
    } else if (const Status replaced = file.replace(target.name); !replaced) {
        // Refused in a shared folder: the entry that took the place
        // meanwhile is named, with its owner.
        if (const QString problem = folder.replaceProblem(target.name); !problem.isEmpty())
            return Status::failure(problem);
        return replaced;
    }
    ::fsync(descriptor); // the rename on disk too; a file system that cannot says so, and the rename stands
    // A file replaced under one of several names keeps its other names,
    // and what they hold: the copy stays theirs.
    if (replacing && (inPlace || present.st_nlink <= 1))
        retireCompleteCopies(folder, target.name, present, mark, toldCopy);
    return {};
}

// What a save puts on the file it holds, so that every other save of it
// finds it held.
enum class HoldKind {
    None,
    Byte,      // its lock of the hold's byte
    Attribute, // its attribute on the file (another program's lock covers the byte)
    Entry,     // its entry beside the name saved (a save that may replace the file but not write it)
    Flock,     // its lock of flock() alone (where the file system keeps no attributes)
};

// The files this thread holds for saving: a save inside a hold of the
// same file (the data file's save, held around its backups) goes on.
struct HeldFile {
    dev_t device;
    ino_t inode;
    int descriptor;
    int count;
    HoldKind kind;
    QByteArray mark;   // the attribute's name, or the entry's
    int folder;        // where the entry is (-1 for the other kinds)
};

std::vector<HeldFile> &heldFiles()
{
    thread_local std::vector<HeldFile> held;
    return held;
}

struct SaveWait {
    int limitMilliseconds = 30000;
    std::function<void()> waiting;
};

SaveWait &saveWait()
{
    static SaveWait wait;
    return wait;
}

SaveWaitWatcher &saveWaitWatcher()
{
    thread_local SaveWaitWatcher watcher;
    return watcher;
}

// The user of the process that holds a save's lock of flock() on the file
// (device and inode), as the system's list of locks names it: the one
// save that holds the file now, never one a mark names from before.
QString saverHoldingFile(dev_t device, ino_t inode)
{
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return {};
    const QByteArray file = QByteArray::number(major(device), 16).rightJustified(2, '0') + ':'
        + QByteArray::number(minor(device), 16).rightJustified(2, '0') + ':' + QByteArray::number(quint64(inode));
    const QList<QByteArray> lines = locks.readAll().split('\n');
    for (const QByteArray &line : lines) {
        // "1: FLOCK  ADVISORY  WRITE 4242 08:01:1234 0 EOF"
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || fields[1] != "FLOCK" || fields[3] != "WRITE" || fields[5] != file)
            continue;
        bool isNumber = false;
        const int pid = fields[4].toInt(&isNumber);
        if (!isNumber || pid <= 0)
            continue;
        // Its user as the system's status of it says (the process's own
        // folder may be root's, once its user changed).
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &entry : status.readAll().split('\n')) {
            // "Uid:\t1000\t1000\t1000\t1000": real, effective, saved, file system.
            const QList<QByteArray> ids = entry.simplified().split(' ');
            if (ids.size() >= 3 && ids[0] == "Uid:") {
                const uint uid = ids[2].toUInt(&isNumber);
                return isNumber ? userName(uid_t(uid)) : QString();
            }
        }
    }
    return {};
}

// The hold is a lock of the open file (one per open, not per process, so
// that no other open of the file in this process lets it go) on one byte
// far past any file's end: it keeps out other saves only, never a program
// that locks what the file holds.  Only a write lock of exactly that byte
// with no process named (a lock of the open file) is a save's: every other
// lock there (a reader's lock of the byte or of the whole file, a lock of
// another program's of the whole file) is another program's, which no save
// waits for.  Where such a lock keeps the byte from a save, the save marks
// the file with an attribute instead, which only a user who may write the
// file may put there; a save by a user who may replace the file through its
// folder but not write it marks it by an entry beside its name, which only
// a user who may write the folder may make.  Each save puts its mark first
// and then looks for the others' marks: the marks rank (an entry above an
// attribute above the byte, and among marks of one kind by their random
// parts), a save that finds one above its own takes its own away and
// waits, and one that finds only marks below its own keeps its own and
// waits for them to go.  Two saves thus never both go on, and one always
// does.  A mark names its saver's process as the system knows it at this
// boot: one that a killed save left is passed over, and removed where this
// user may.
constexpr off_t kHoldOffset = std::numeric_limits<off_t>::max() - 1;

// A write lock of the hold's byte, to take or to look at.
struct flock holdLock()
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kHoldOffset;
    lock.l_len = 1;
    return lock;
}

bool lockForSave(int descriptor)
{
    struct flock lock = holdLock();
    return ::fcntl(descriptor, F_OFD_SETLK, &lock) == 0;
}

// Whether what keeps the hold's byte from this save is another save's
// lock of it (a write lock of that one byte, of an open file, not of a
// process); where it is, the lock's own name says nothing of its saver.
bool byteHeldBySave(int descriptor)
{
    struct flock lock = holdLock();
    return ::fcntl(descriptor, F_OFD_GETLK, &lock) == 0 && lock.l_type == F_WRLCK && lock.l_start == kHoldOffset && lock.l_len == 1
        && lock.l_pid == -1;
}

void unlockByte(int descriptor)
{
    struct flock lock = holdLock();
    lock.l_type = F_UNLCK;
    (void)::fcntl(descriptor, F_OFD_SETLK, &lock);
}

// Whether a lock of flock() on the file is apart from locks of fcntl(), as
// on local file systems; network file systems make it one of those.
bool flockApartFromFcntl(int descriptor)
{
    constexpr long kNfs = 0x6969, kSmb = 0x517B, kCifs = long(0xFF534D42), kSmb2 = long(0xFE534D42);
    struct statfs fileSystem {};
    if (::fstatfs(descriptor, &fileSystem) != 0)
        return false;
    const long type = long(fileSystem.f_type);
    return type != kNfs && type != kSmb && type != kCifs && type != kSmb2;
}

// Told when the file changes as a save lets it go: its last write-open
// closes (the lock goes with it), or its name is moved or removed.
class HoldWatch {
public:
    HoldWatch() = default;
    ~HoldWatch()
    {
        if (m_notify >= 0)
            ::close(m_notify);
    }
    HoldWatch(const HoldWatch &) = delete;
    HoldWatch &operator=(const HoldWatch &) = delete;

    // Watches the file open at descriptor (found again at path where the
    // process has no /proc).
    void watch(int descriptor, const QByteArray &path)
    {
        constexpr uint32_t events = IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;
        if (m_notify < 0)
            m_notify = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (m_notify < 0)
            return;
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(descriptor);
        if (::inotify_add_watch(m_notify, self.constData(), events) < 0
            && ::inotify_add_watch(m_notify, path.constData(), events | IN_DONT_FOLLOW) < 0) {
            ::close(m_notify); // nothing to be told by: waited for a short while at a time
            m_notify = -1;
        }
    }
    // Waits up to milliseconds for a change, then takes what was told.
    // Without a watch (the system's limit of them reached) it waits a
    // short while instead.
    void wait(qint64 milliseconds)
    {
        if (m_notify < 0) {
            ::poll(nullptr, 0, int(std::min<qint64>(milliseconds, 50)));
            return;
        }
        // At most a short while too: the close is told before its lock
        // goes, so a try woken by it may still find the lock, and no
        // further change may come.
        pollfd told{m_notify, POLLIN, 0};
        if (::poll(&told, 1, int(std::min<qint64>(milliseconds, 100))) > 0)
            drain();
    }
    void drain()
    {
        char events[4096];
        while (m_notify >= 0 && ::read(m_notify, events, sizeof events) > 0) {
        }
    }

private:
    int m_notify = -1;
};

// This boot of the system, so that a mark of an earlier boot is stale.
QByteArray bootId()
{
    static const QByteArray boot = [] {
        QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray("-");
    }();
    return boot;
}

// When the process pid began, in the system's ticks since boot; 0 where
// it is not running (or there is no /proc).
quint64 processStart(pid_t pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = file.read(4096);
    // The fields after the command's name, which may hold blanks and
    // brackets: the state is the first, the start the twentieth.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 1).simplified().split(' ');
    return fields.size() > 19 ? fields[19].toULongLong() : 0;
}

// What a mark says of its save: "<user> <process> <its start> <boot>".
QByteArray saverText()
{
    return QByteArray::number(::geteuid()) + ' ' + QByteArray::number(::getpid()) + ' ' + QByteArray::number(processStart(::getpid()))
        + ' ' + bootId();
}

struct MarkSaver {
    uid_t user = 0;
    bool live = false;
};

MarkSaver readSaverText(const QByteArray &text)
{
    const QList<QByteArray> parts = text.trimmed().split(' ');
    MarkSaver saver;
    bool known = parts.size() == 4;
    const uint user = known ? parts[0].toUInt(&known) : 0;
    bool isPid = false;
    const int pid = known ? parts[1].toInt(&isPid) : 0;
    saver.user = uid_t(user);
    const quint64 start = known ? parts[2].toULongLong() : 0;
    if (!known || !isPid || pid <= 0 || parts[3] != bootId())
        return saver;
    // Where the process cannot be looked at (no /proc, or another user's
    // hidden), whether it runs at all.
    const quint64 now = processStart(pid);
    saver.live = now != 0 ? now == start : (::kill(pid, 0) == 0 || errno == EPERM);
    return saver;
}

// Drawn from the system each time: a process forked from another draws
// apart from it.
QByteArray newMarkPart()
{
    QByteArray random;
    for (int i = 0; i < 16; ++i)
        random += QByteArray::number(QRandomGenerator::system()->bounded(16), 16);
    return random;
}

// The entry a save that may not write the file puts beside its name.
QString holdEntryStem(const QString &name) { return saveTemporaryStem(name) + QStringLiteral("saving-"); }
QString holdEntryName(const QString &name, const QByteArray &part) { return holdEntryStem(name) + QString::fromLatin1(part) + QStringLiteral(".tmp"); }

// Puts the entry name, whole at once: a save that finds it finds what it
// says, never an empty file on its way to being written.
bool putHoldEntry(int folder, const QString &name)
{
    const QByteArray text = saverText();
    const QByteArray entry = encoded(name);
    const auto written = [&](int descriptor) {
        (void)::fchmod(descriptor, 0644); // every saver of the file reads it, whatever the umask
        return ::write(descriptor, text.constData(), size_t(text.size())) == text.size();
    };
    int descriptor = -1;
    if (::access("/proc/self/fd", X_OK) == 0 && !refusedForTests().secondNames)
        descriptor = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
    if (descriptor >= 0) {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(descriptor);
        const bool put = written(descriptor) && ::linkat(AT_FDCWD, self.constData(), folder, entry.constData(), AT_SYMLINK_FOLLOW) == 0;
        ::close(descriptor);
        return put;
    }
    // Written under a name no save looks at, then given its own.
    const QByteArray writing = entry.chopped(4) + ".new";
    descriptor = ::openat(folder, writing.constData(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return false;
    const bool put = written(descriptor) && ::renameat(folder, writing.constData(), folder, entry.constData()) == 0;
    ::close(descriptor);
    if (!put)
        ::unlinkat(folder, writing.constData(), 0);
    return put;
}

// The marks of other saves of the file, as this save finds them.
struct OtherSaves {
    bool any = false;
    bool above = false; // one ranks above this save's own mark
    std::optional<uid_t> saver;
};

int rankOf(HoldKind kind) { return kind == HoldKind::Entry ? 2 : kind == HoldKind::Attribute ? 1 : 0; }

void noteOther(OtherSaves &others, HoldKind kind, const QByteArray &part, HoldKind ownKind, const QByteArray &ownPart,
               std::optional<uid_t> saver)
{
    others.any = true;
    if (rankOf(kind) > rankOf(ownKind) || (kind == ownKind && part > ownPart))
        others.above = true;
    if (!others.saver)
        others.saver = saver;
}

// Looks for the marks of other saves of the file open at descriptor
// (name in folder), this save's own being of kind ownKind with random part
// ownPart; stale ones are removed where this user may.
OtherSaves otherSaves(int descriptor, bool writable, const BesideFolder &folder, const QString &name, HoldKind ownKind,
                      const QByteArray &ownPart)
{
    OtherSaves others;
    if (ownKind != HoldKind::Byte && byteHeldBySave(descriptor)) {
        const std::optional<CutShortMark> mark = markOfEntry(folder.descriptor(), name);
        noteOther(others, HoldKind::Byte, {}, ownKind, ownPart, mark ? std::optional<uid_t>(mark->saver) : std::nullopt);
    }
    // Listed again where another save's mark came between the size and
    // the list: a list cut short would miss the mark.
    QByteArray names;
    for (;;) {
        const ssize_t size = ::flistxattr(descriptor, nullptr, 0);
        names = QByteArray(std::max<ssize_t>(size, 0), '\0');
        const ssize_t listed = size > 0 ? ::flistxattr(descriptor, names.data(), size_t(names.size())) : 0;
        if (listed >= 0) {
            names.truncate(listed);
            break;
        }
        if (errno != ERANGE) {
            names.clear();
            break;
        }
    }
    for (const QByteArray &attribute : names.split('\0')) {
        if (!attribute.startsWith(kSavingAttributePrefix))
            continue;
        const QByteArray part = attribute.mid(qsizetype(sizeof kSavingAttributePrefix) - 1);
        if (ownKind == HoldKind::Attribute && part == ownPart)
            continue;
        char value[256];
        const ssize_t length = ::fgetxattr(descriptor, attribute.constData(), value, sizeof value);
        const MarkSaver saver = length > 0 ? readSaverText(QByteArray(value, length)) : MarkSaver{};
        if (saver.live)
            noteOther(others, HoldKind::Attribute, part, ownKind, ownPart, saver.user);
        else if (writable)
            (void)::fremovexattr(descriptor, attribute.constData());
    }
    const QString stem = holdEntryStem(name);
    const QString own = ownKind == HoldKind::Entry ? holdEntryName(name, ownPart) : QString();
    for (const QString &found : folder.entryNames()) {
        if (!found.startsWith(stem) || !found.endsWith(QStringLiteral(".tmp")) || found == own)
            continue;
        const int entry = ::openat(folder.descriptor(), encoded(found).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (entry < 0)
            continue;
        struct stat status {};
        char text[256];
        const bool regular = ::fstat(entry, &status) == 0 && S_ISREG(status.st_mode);
        const ssize_t length = regular ? ::read(entry, text, sizeof text) : -1;
        ::close(entry);
        if (!regular)
            continue;
        // A mark names its own maker, the entry's owner.
        const MarkSaver saver = length > 0 ? readSaverText(QByteArray(text, length)) : MarkSaver{};
        if (saver.live && saver.user == status.st_uid)
            noteOther(others, HoldKind::Entry, encoded(found.mid(stem.size()).chopped(4)), ownKind, ownPart, saver.user);
        else if (folder.mayRemove(status))
            folder.remove(found);
    }
    return others;
}

} // namespace

QString beingSavedReason(const QString &saver)
{
    return saver.isEmpty()
        ? QStringLiteral("it is being saved by another program; try again once that save is done")
        : formatText(QStringLiteral("it is being saved by another program (by %s); try again once that save is done"), saver);
}

SaveWaitWatcher setSaveWaitWatcher(SaveWaitWatcher watcher) { return std::exchange(saveWaitWatcher(), std::move(watcher)); }

QString saveWaitCancelledReason() { return QStringLiteral("the save was cancelled while it waited for another save of the file"); }

void setSaveWaitForTests(int limitMilliseconds, std::function<void()> waiting)
{
    saveWait().limitMilliseconds = limitMilliseconds < 0 ? 30000 : limitMilliseconds;
    saveWait().waiting = std::move(waiting);
}

QString fittedName(const QString &name, qsizetype suffixBytes) { return fittedPart(name, name, suffixBytes); }

Status FileSaveHold::take(const QString &path)
{
    release();
    const Result<LinkEnd> end = followLinks(path);
    if (!end)
        return {}; // the save says what is wrong
    const BesideFolder folder(joined(end.value().folder, end.value().name));
    if (!folder.problem().isEmpty())
        return {};
    return takeIn(folder, end.value().name);
}

Status FileSaveHold::takeIn(const BesideFolder &folder, const QString &name)
{
    release();
    const QByteArray entry = encoded(name);
    const QByteArray path = encoded(joined(folder.path(), name));
    HoldWatch watch;
    QElapsedTimer waited;
    waited.start();
    bool toldWaiting = false;
    bool watching = false;
    // What the watcher was told; it is told too when the wait ends.
    std::optional<SaveWaitState> watched;
    const auto endWatch = qScopeGuard([&] {
        if (watched.has_value() && saveWaitWatcher()) {
            watched->ended = true;
            watched->waitedMilliseconds = waited.elapsed();
            (void)saveWaitWatcher()(*watched);
        }
    });
    int descriptor = -1;
    bool writable = false;
    struct stat file {};
    HoldKind kind = HoldKind::None;
    const QByteArray part = newMarkPart();
    const QByteArray attribute = kSavingAttributePrefix + part;
    const QString holdEntry = holdEntryName(name, part);
    // This save's mark taken away: another save ranks above it, or the
    // file it marked is no longer the one at the name.
    const auto dropMark = [&] {
        if (kind == HoldKind::Byte || kind == HoldKind::Flock) {
            if (kind == HoldKind::Byte)
                unlockByte(descriptor);
            (void)::flock(descriptor, LOCK_UN);
        } else if (kind == HoldKind::Attribute) {
            (void)::fremovexattr(descriptor, attribute.constData());
        } else if (kind == HoldKind::Entry) {
            folder.remove(holdEntry);
        }
        kind = HoldKind::None;
    };
    const auto closeFile = [&] {
        if (descriptor >= 0) {
            dropMark();
            ::close(descriptor);
        }
        descriptor = -1;
        watch.drain(); // what closing it told
        watching = false;
    };
    for (;;) {
        if (descriptor < 0) {
            // Opened for writing where the user may write the file; a user
            // who may only replace it through its folder (by a rename,
            // which mixes nothing) holds it all the same, by an entry
            // beside its name.
            descriptor = ::openat(folder.descriptor(), entry.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
            writable = descriptor >= 0;
            if (descriptor < 0 && (errno == EACCES || errno == EPERM))
                descriptor = ::openat(folder.descriptor(), entry.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
            if (descriptor < 0)
                return {};
            if (::fstat(descriptor, &file) != 0 || !S_ISREG(file.st_mode)) {
                closeFile();
                return {};
            }
            for (HeldFile &held : heldFiles()) {
                if (held.device == file.st_dev && held.inode == file.st_ino) {
                    ++held.count;
                    closeFile();
                    m_device = file.st_dev;
                    m_inode = file.st_ino;
                    m_held = true;
                    return {};
                }
            }
        }
        if (kind == HoldKind::None) {
            if (!writable) {
                // A user who may not write the folder either cannot save
                // the file at all: the save says why.
                if (!putHoldEntry(folder.descriptor(), holdEntry)) {
                    closeFile();
                    return {};
                }
                kind = HoldKind::Entry;
            } else if (lockForSave(descriptor)) {
                kind = HoldKind::Byte;
                // Where a file system keeps no attributes, a save that
                // another program's lock keeps from the byte holds the file
                // by this lock alone (below).
                if (flockApartFromFcntl(descriptor))
                    (void)::flock(descriptor, LOCK_EX | LOCK_NB);
            } else if (errno != EAGAIN && errno != EACCES) {
                closeFile(); // a file system without locks: saved as before
                return {};
            } else if (!byteHeldBySave(descriptor)) {
                // Another program's lock (a reader's too) covers the byte:
                // this save marks the file otherwise.
                if (::fsetxattr(descriptor, attribute.constData(), saverText().constData(), size_t(saverText().size()), XATTR_CREATE) == 0) {
                    kind = HoldKind::Attribute;
                } else if (errno != ENOTSUP || !flockApartFromFcntl(descriptor)) {
                    closeFile(); // saved as before
                    return {};
                } else if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
                    kind = HoldKind::Flock;
                } else if (errno != EWOULDBLOCK) {
                    closeFile();
                    return {};
                }
            }
        }
        OtherSaves others;
        if (kind == HoldKind::None)
            others.any = true; // another save holds the byte
        else if (kind != HoldKind::Flock)
            others = otherSaves(descriptor, writable, folder, name, kind, part);
        if (others.above)
            dropMark();
        if (!others.any) {
            // The file may have been replaced while this save waited: then
            // the one at the name now is held instead.
            struct stat now {};
            if (::fstatat(folder.descriptor(), entry.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == file.st_dev
                && now.st_ino == file.st_ino) {
                heldFiles().push_back({file.st_dev, file.st_ino, descriptor, 1, kind,
                                       kind == HoldKind::Entry ? encoded(holdEntry) : attribute,
                                       kind == HoldKind::Entry ? ::fcntl(folder.descriptor(), F_DUPFD_CLOEXEC, 0) : -1});
                m_device = file.st_dev;
                m_inode = file.st_ino;
                m_held = true;
                return {};
            }
            closeFile();
            continue;
        }
        if (!watching) {
            // Watched from now, and the marks looked at again at once: a
            // release between the two looks is not missed.
            watch.watch(descriptor, path);
            watching = true;
            continue;
        }
        const qint64 left = saveWait().limitMilliseconds - waited.elapsed();
        if (left <= 0) {
            // Whose the other save is: the one that holds the file now, by
            // its mark where it holds the file by one, else by its lock.
            const QString saver = others.saver ? userName(*others.saver) : saverHoldingFile(file.st_dev, file.st_ino);
            closeFile();
            return Status::failure(beingSavedReason(saver));
        }
        if (!toldWaiting && saveWait().waiting) {
            toldWaiting = true;
            saveWait().waiting();
        }
        if (const SaveWaitWatcher &watcher = saveWaitWatcher()) {
            // Told at short steps, so that a window goes on answering.
            if (!watched.has_value())
                watched = SaveWaitState{joined(folder.path(), name), {}, 0, saveWait().limitMilliseconds, false};
            // Whose save holds the file, looked at again each second: another may take it over.
            if (watched->waitedMilliseconds == 0 || waited.elapsed() / 1000 != watched->waitedMilliseconds / 1000)
                watched->saver = others.saver ? userName(*others.saver) : saverHoldingFile(file.st_dev, file.st_ino);
            watch.wait(std::min<qint64>(left, 20));
            watched->waitedMilliseconds = std::max<qint64>(1, waited.elapsed());
            if (!watcher(*watched)) {
                closeFile();
                return Status::failure(saveWaitCancelledReason());
            }
        } else {
            watch.wait(left);
        }
        // Moved or removed meanwhile: the file at the name is held instead.
        struct stat now {};
        if (::fstatat(folder.descriptor(), entry.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0 || now.st_dev != file.st_dev
            || now.st_ino != file.st_ino)
            closeFile();
    }
}

void FileSaveHold::release()
{
    if (!m_held)
        return;
    m_held = false;
    std::vector<HeldFile> &held = heldFiles();
    for (auto it = held.begin(); it != held.end(); ++it) {
        if (it->device != m_device || it->inode != m_inode)
            continue;
        if (--it->count == 0) {
            // The mark goes before the lock: a save that finds the file
            // free finds no stale mark of this one.
            if (it->kind == HoldKind::Attribute)
                (void)::fremovexattr(it->descriptor, it->mark.constData());
            if (it->folder >= 0) {
                ::unlinkat(it->folder, it->mark.constData(), 0);
                ::close(it->folder);
            }
            ::close(it->descriptor); // lets the lock go, and tells who waits
            held.erase(it);
        }
        return;
    }
}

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
    for (const int lock : std::as_const(m_locks))
        ::close(lock);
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
        if (linkEntry(m_descriptor, encoded(name).constData(), m_descriptor, encoded(aside).constData(), 0) == 0)
            return lockedAside(aside);
        if (errno == EEXIST)
            continue;
        if (rename(name, aside))
            return lockedAside(aside);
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

QStringList BesideFolder::entryNames() const
{
    QStringList names;
    const int listing = ::openat(m_descriptor, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return names;
    DIR *entries = ::fdopendir(listing);
    if (entries == nullptr) {
        ::close(listing);
        return names;
    }
    while (const dirent *entry = ::readdir(entries))
        names << QFile::decodeName(entry->d_name);
    ::closedir(entries);
    return names;
}

bool BesideFolder::mayRemove(const struct stat &entry) const
{
    if (entry.st_uid == ::geteuid())
        return true;
    struct stat folder {};
    return ::fstat(m_descriptor, &folder) == 0 && ::faccessat(m_descriptor, ".", W_OK | X_OK, AT_EACCESS) == 0
        && (!isSticky(folder) || folder.st_uid == ::geteuid() || mayOverrideStickyFolders());
}

void BesideFolder::removeLeftovers(const QString &name) const
{
    const QString stem = saveTemporaryStem(name);
    static const QRegularExpression randomPart(QStringLiteral("^[A-Za-z0-9]{6}\\.tmp$"));
    // Listed whole: a name filter would read brackets in the file's name as
    // a pattern.  A leftover is a killed save's when no running save holds
    // it locked; a teammate's goes too where the folder lets this user
    // remove it.
    for (const QString &found : entryNames()) {
        if (!found.startsWith(stem) || !randomPart.match(QStringView(found).sliced(stem.size())).hasMatch())
            continue;
        struct stat status {};
        if (::fstatat(m_descriptor, encoded(found).constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode)
            && mayRemove(status) && unlockedEntry(m_descriptor, found, status))
            remove(found);
    }
}

bool BesideFolder::link(const QString &from, const QString &to) const
{
    return linkEntry(m_descriptor, encoded(from).constData(), m_descriptor, encoded(to).constData(), 0) == 0;
}

bool BesideFolder::renameNoReplace(const QString &from, const QString &to) const
{
    if (renameEntryNoReplace(m_descriptor, encoded(from).constData(), encoded(to).constData()) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return false;
    // A file system without that rename (exFAT, FAT through FUSE): looked
    // at first, then renamed.
    if (holds(to)) {
        errno = EEXIST;
        return false;
    }
    return rename(from, to);
}

QString BesideFolder::lockedAside(const QString &aside) const
{
    // Locked while this save runs, so that no other save takes it for a
    // killed save's leftover.
    const int descriptor = ::openat(m_descriptor, encoded(aside).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor >= 0) {
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0)
            m_locks.append(descriptor);
        else
            ::close(descriptor);
    }
    return aside;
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

void setFileSystemRefusalsForTests(FileSystemRefusals refusals) { refusedForTests() = refusals; }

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

// Where a recovery keeps what the file holds: "plan.zave.cut-short", or
// the first of "plan.zave.cut-short-2", "-3", ... that is free.
QString keptName(const BesideFolder &folder, const QString &name)
{
    // Room for ".cut-short-999" after the name.
    const QString fitted = fittedName(name, 14);
    for (int n = 1; n < 1000; ++n) {
        const QString kept = fitted + QStringLiteral(".cut-short") + (n == 1 ? QString() : QStringLiteral("-%1").arg(n));
        if (!folder.holds(kept))
            return kept;
    }
    return {};
}

// The complete copy's bytes, if they are still what the mark says that
// save wrote; else empty, with the reason.
QByteArray markedCopyBytes(const CutShortMark &mark, QString &problem)
{
    const BesideFolder folder(mark.copy);
    struct stat status {};
    if (!folder.problem().isEmpty() || ::fstatat(folder.descriptor(), encoded(lastPart(mark.copy)).constData(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        problem = QStringLiteral("its complete copy is gone");
        return {};
    }
    if (S_ISREG(status.st_mode) && !unlockedEntry(folder.descriptor(), lastPart(mark.copy), status)) {
        problem = QStringLiteral("that save is still running");
        return {};
    }
    QByteArray bytes;
    if (S_ISREG(status.st_mode) && status.st_uid == mark.saver && status.st_size == mark.size)
        bytes = bytesAt(folder.descriptor(), lastPart(mark.copy), &status);
    if (bytes.size() != mark.size || status.st_uid != mark.saver
        || QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() != mark.digest) {
        problem = QStringLiteral("its complete copy is no longer what that save wrote");
        return {};
    }
    return bytes;
}

} // namespace

std::optional<CutShortSave> cutShortSave(const QString &path)
{
    const Result<LinkEnd> end = followLinks(path);
    if (!end)
        return std::nullopt;
    const BesideFolder folder(joined(end.value().folder, end.value().name));
    if (!folder.problem().isEmpty())
        return std::nullopt;
    struct stat status {};
    const std::optional<CutShortMark> mark = markOfEntry(folder.descriptor(), end.value().name, &status);
    if (!mark)
        return std::nullopt;
    CutShortSave found;
    found.copy = mark->copy;
    found.saver = userName(mark->saver);
    found.savedByReader = mark->saver == ::geteuid();
    if (!markIsTheFilesOwn(*mark, status)) {
        found.problem = QStringLiteral("its mark names a complete copy of another file");
    } else {
        found.savedAs = mark->savedAs; // only a mark the program could have written is told
        (void)markedCopyBytes(*mark, found.problem);
        found.stillRunning = found.problem == QStringLiteral("that save is still running");
    }
    found.keptAs = joined(folder.path(), keptName(folder, end.value().name));
    return found;
}

QString cutShortSaveCopy(const QString &path)
{
    const std::optional<CutShortSave> found = cutShortSave(path);
    return found ? found->copy : QString();
}

Result<QString> finishCutShortSave(const QString &path)
{
    const Result<LinkEnd> end = followLinks(path);
    if (!end)
        return Result<QString>::failure(end.error());
    const QString target = joined(end.value().folder, end.value().name);
    const BesideFolder folder(target);
    if (!folder.problem().isEmpty())
        return Result<QString>::failure(folder.problem());
    // Two recoveries, or a recovery and a save, never run at once: the one
    // that waited finds the file whole.
    FileSaveHold hold;
    if (const Status taken = hold.takeIn(folder, end.value().name); !taken)
        return Result<QString>::failure(taken.error());
    struct stat status {};
    const QByteArray held = bytesAt(folder.descriptor(), end.value().name, &status);
    const std::optional<CutShortMark> mark = markOfEntry(folder.descriptor(), end.value().name);
    if (!mark)
        return QString(); // nothing cut short
    if (!markIsTheFilesOwn(*mark, status))
        return Result<QString>::failure(QStringLiteral("its mark names a complete copy of another file"));
    QString problem;
    const QByteArray bytes = markedCopyBytes(*mark, problem);
    if (!problem.isEmpty())
        return Result<QString>::failure(problem);
    // What the file holds is kept first, beside it: nothing a recovery
    // replaces is lost.
    const QString kept = keptName(folder, end.value().name);
    if (kept.isEmpty())
        return Result<QString>::failure(saveReason(EEXIST));
    const QString keptPath = joined(folder.path(), kept);
    if (const Status saved = saveFileBeside(keptPath, [&held](int out) { return writeAllToDescriptor(out, held); }, target); !saved)
        return Result<QString>::failure(formatText(QStringLiteral("what it holds cannot be kept as \"%s\": %s"), keptPath, saved.error()));
    // Saved as any save is: written in place under every name, the copy
    // retired once the file is whole.
    if (const Status saved = saveFile(target, QByteArrayView(bytes), NewFileAccess::OwnerOnly); !saved)
        return Result<QString>::failure(saved.error());
    return keptPath;
}
