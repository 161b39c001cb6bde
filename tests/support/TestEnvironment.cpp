/*
 * Prepares the surroundings a test needs and reads back the state it compares: catalogues,
 * registry contents, odd file nodes, owners, access lists, locks and locales. Changes to process
 * or thread state are held by objects whose destructors put it back. Changes a process could not
 * easily undo, such as dropping its user or remounting paths, are made in a forked child whose
 * exit code carries the answer. The race of two saves goes further and steers two children through
 * pipes, so their order does not depend on timing.
 */
#include "tests/support/TestEnvironment.h"

#include "base/FileSave.h"
#include "core/TvoUILs.h"
#include "platform/registry/Registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <grp.h>
#include <unistd.h>

QString sourceDir()
{
    return QString::fromUtf8(TVO_SOURCE_DIR_FOR_SUPPORT);
}

QString sharedDir()
{
    const QString dir = QDir::cleanPath(sourceDir() + QStringLiteral("/../shared"));
    // The spec folder marks a usable copy: a shared folder without it counts as absent.
    return QFileInfo(dir + QStringLiteral("/spec")).isDir() ? dir : QString();
}

QString sharedFixture(const QString &relativePath)
{
    const QString shared = sharedDir();
    if (shared.isEmpty())
        return {};
    const QString path = shared + QStringLiteral("/fixtures/") + relativePath;
    // A missing fixture gives the same empty string as a missing shared folder, so a caller that
    // must tell them apart asks sharedDir() as well.
    return QFileInfo::exists(path) ? path : QString();
}

void loadCatalogueForTests()
{
    // Each catalogue is made only when it is missing, so repeated calls keep the objects an
    // earlier test loaded.
    if (!UILs) {
        UILIndex = 0;
        UILs = std::make_unique<TvoUILs>();
        LoadEnglish(*UILs, UILIndex);
    }
    if (!UILs_MP) {
        UILIndex_MP = 0;
        UILs_MP = std::make_unique<TvoUILs_MP>();
        LoadEnglishMP(*UILs_MP, UILIndex_MP);
    }
}

bool installScheduleServer()
{
    // Each entry pairs a key path with the name and data of its single value, which the loop below
    // writes as REG_SZ.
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
    // WriteOnly truncates, so whatever keys the file held before are replaced by these three.
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = QJsonDocument(QJsonObject{{"format", "Telvane ZAV Orvex registry"}, {"version", 1},
                                                      {"root", "HKEY_LOCAL_MACHINE"}, {"keys", keyArray}})
                                 .toJson();
    return file.write(bytes) == bytes.size();
}

int runProgram(const QString &program, const QStringList &arguments, QString *output)
{
    QProcess process;
    // Standard error joins standard output, so the one readAll() below returns both in the order
    // they arrived.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return -1;
    process.waitForFinished(300000);
    if (output)
        *output = QString::fromUtf8(process.readAll());
    // A program that crashed also gives -1, since its exit code means nothing then.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

FileSizeLimit::FileSizeLimit(unsigned long long bytes)
{
    rlimit limit {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    m_savedLimit = limit.rlim_cur;
    // Going past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, write() fails with EFBIG instead and the code under test can handle it.
    m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit moves. Lowering the hard one too would keep an unprivileged process from
    // raising the limit again in the destructor.
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit limit {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(m_savedLimit);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // The handler goes back after the limit, so no write can meet the low limit while the signal
    // is deadly again.
    std::signal(SIGXFSZ, m_savedHandler);
}

std::vector<NonFilePath> makeNonFilePaths(const QString &folder, const QString &extension)
{
    const QDir in(folder);
    const NonFilePath paths[] = {{in.filePath(QStringLiteral("pipe.") + extension), QStringLiteral("a named pipe")},
                                 {in.filePath(QStringLiteral("zero.") + extension), QStringLiteral("a device")},
                                 {in.filePath(QStringLiteral("folder.") + extension), QStringLiteral("a folder")}};
    EXPECT_EQ(::mkfifo(QFile::encodeName(paths[0].path).constData(), 0600), 0);
    // QFile::link() takes the target first: the new symbolic link is paths[1], and it leads to the
    // device.
    EXPECT_TRUE(QFile::link(QStringLiteral("/dev/zero"), paths[1].path));
    EXPECT_TRUE(QDir().mkdir(paths[2].path));
    return {std::begin(paths), std::end(paths)};
}

std::vector<NonFilePath> makeNonFileWriteTargets(const QString &folder, const QString &extension)
{
    const QDir in(folder);
    const auto named = [&](const char *name) { return in.filePath(QLatin1String(name) + u'.' + extension); };
    const NonFilePath pipe{named("pipe"), QStringLiteral("a named pipe")};
    const NonFilePath device{named("device"), QStringLiteral("a device")};
    const NonFilePath socket{named("socket"), QStringLiteral("a socket")};
    const NonFilePath folderPath{named("folder"), QStringLiteral("a folder")};
    EXPECT_EQ(::mkfifo(QFile::encodeName(pipe.path).constData(), 0600), 0);
    if (::mknod(QFile::encodeName(device.path).constData(), S_IFCHR | 0600, makedev(1, 3)) != 0) {
        // Kept at once, because later calls may overwrite errno before the message is built.
        const int error = errno;
        // Root without the right to make nodes could replace /dev/zero itself.
        if (::geteuid() == 0)
            ADD_FAILURE() << "mknod: " << std::strerror(error);
        else
            EXPECT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device.path));
    }
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(socket.path);
    // sun_path is a small fixed array, so a deep test folder can be too long for it. The copy
    // below stops one byte short, which leaves the terminating zero from the initialised address
    // in place.
    EXPECT_LT(static_cast<size_t>(native.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, native.constData(), std::min(sizeof(address.sun_path) - 1, static_cast<size_t>(native.size())));
    // bind() is what creates the socket's node in the file system; nothing ever listens on it.
    EXPECT_EQ(::bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof(address)), 0);
    ::close(listener); // the socket's node stays
    EXPECT_TRUE(QDir().mkdir(folderPath.path));
    std::vector<NonFilePath> paths{pipe, device, socket, folderPath};
    // The folder gets no link, so four nodes and three links make seven paths. With the extension
    // "xml", the pipe's link is "link-to-pipe.xml", and it carries the kind of its target.
    for (const NonFilePath &target : {pipe, device, socket}) {
        const QString link = in.filePath(QStringLiteral("link-to-") + QFileInfo(target.path).completeBaseName() + u'.' + extension);
        EXPECT_TRUE(QFile::link(target.path, link));
        paths.push_back({link, target.kind});
    }
    return paths;
}

QString nodeIdentity(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat own {};
    // lstat() looks at the link itself, where stat() would already report its target.
    if (::lstat(native.constData(), &own) != 0)
        return QStringLiteral("nothing");
    // The kind is printed in decimal: a regular file (octal 0100000) with inode 42 reads
    // "32768:42".
    QString identity = QStringLiteral("%1:%2").arg(own.st_mode & S_IFMT).arg(own.st_ino);
    struct stat end {};
    // A dangling link keeps only its own half, since stat() fails on the missing end.
    if (S_ISLNK(own.st_mode) && ::stat(native.constData(), &end) == 0)
        identity += QStringLiteral(" -> %1:%2").arg(end.st_mode & S_IFMT).arg(end.st_ino);
    return identity;
}

PipeRelease::PipeRelease(const QString &path)
    : m_thread([this, native = QFile::encodeName(path)] {
          using namespace std::chrono_literals;
          // The thread starts while the object is still being constructed. That works because
          // m_thread is declared last, after the mutex, the condition and the flags it uses.
          std::unique_lock lock(m_mutex);
          // True only once the destructor has set m_ending, so a test that ends within five
          // seconds never has its pipe touched.
          if (m_ended.wait_for(lock, 5s, [this] { return m_ending; }))
              return;
          // Without a reader the opening fails at once (ENXIO): tried again
          // until one waits or the test ends.
          while (!m_ended.wait_for(lock, 50ms, [this] { return m_ending; })) {
              // A blocking open would wait for a reader that may never come, and the destructor's
              // join() would then hang with it.
              const int descriptor = ::open(native.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
              if (descriptor >= 0) {
                  ::close(descriptor);
                  // The loop goes on after a release, so a second reader that blocks on the same
                  // pipe is let go too.
                  m_released = true;
              }
          }
      })
{
}

PipeRelease::~PipeRelease()
{
    {
        // Set under the mutex, or the thread could test the flag, miss the change and then sleep
        // through the notification. The lock ends before notify_all() so that the woken thread can
        // take it, and join() keeps the members alive until the thread is done.
        std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_ended.notify_all();
    m_thread.join();
}

ThreadNumericLocale::ThreadNumericLocale(const char *name)
{
    // A null argument only asks for the thread's current locale. It is duplicated because
    // newlocale() may modify or free the base it is given.
    const locale_t base = ::duplocale(::uselocale(static_cast<locale_t>(nullptr)));
    if (!base)
        return;
    m_locale = ::newlocale(LC_NUMERIC_MASK, name, base);
    // On failure the base is untouched and still ours to free; on success it has become part of
    // m_locale and must not be freed separately.
    if (!m_locale) {
        ::freelocale(base);
        return;
    }
    m_previous = ::uselocale(m_locale);
}

ThreadNumericLocale::~ThreadNumericLocale()
{
    // Null means the constructor changed nothing. Otherwise the thread must leave the locale
    // before it is freed, and since uselocale() acts on the calling thread, the object has to be
    // destroyed on the thread that made it.
    if (!m_locale)
        return;
    ::uselocale(m_previous);
    ::freelocale(m_locale);
}

std::string missingLocale(const char *name)
{
    return std::string(name) + " is not generated on this machine: scripts/setup.sh generates it";
}

std::vector<std::string> setupLocales()
{
    std::vector<std::string> names{"C"};
    QFile script(sourceDir() + QStringLiteral("/scripts/setup.sh"));
    if (!script.open(QIODevice::ReadOnly))
        return names;
    const QString text = QString::fromUtf8(script.readAll());
    // Only the list between the loop's head and its "; do" is searched, so locale names elsewhere
    // in the script do not count.
    const qsizetype from = text.indexOf(QStringLiteral("for locale in "));
    const qsizetype to = text.indexOf(QStringLiteral("; do"), from);
    // The capture leaves out the encoding: "de_DE.UTF-8" is returned as "de_DE".
    static const QRegularExpression name(QStringLiteral("\\b([a-z]{2,3}_[A-Z]{2})\\.UTF-8\\b"));
    for (const QRegularExpressionMatch &match : name.globalMatch(text.mid(from, to - from)))
        names.push_back(match.captured(1).toStdString());
    return names;
}

FileOwner anotherUsersOwner()
{
    if (::geteuid() == 0)
        return {65534, 65534};
    return {::geteuid(), ::getegid()};
}

FileOwner anotherUserOfOurGroup()
{
    return {anotherUsersOwner().uid, ::getegid()};
}

void makeFileOf(const QString &path, const QByteArray &bytes, FileOwner owner, unsigned mode)
{
    QFile::remove(path); // another user's file may not be ours to write
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        ADD_FAILURE() << "cannot write " << path.toStdString();
    file.write(bytes);
    file.close();
    const QByteArray native = QFile::encodeName(path);
    // The mode comes last because chown() may clear the set-user-ID and set-group-ID bits.
    if (::chown(native.constData(), owner.uid, owner.gid) != 0 || ::chmod(native.constData(), mode) != 0)
        ADD_FAILURE() << "cannot give " << path.toStdString() << " its owner and mode: " << std::strerror(errno);
}

int runAsUser(uid_t uid, gid_t gid, const std::function<bool()> &what)
{
    const pid_t child = ::fork();
    if (child < 0)
        return 2;
    if (child == 0) {
        // The order matters: once setuid() has given up root, the process may no longer change its
        // groups. _exit() then ends the child without running the exit handlers and static
        // destructors copied from the test process.
        const bool dropped = ::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0;
        ::_exit(!dropped ? 2 : what() ? 0 : 1);
    }
    int status = 0;
    // 3 stands for a child that was ended by a signal or could not be waited for.
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return 3;
    return WEXITSTATUS(status);
}

int runWithReadOnlyMounts(const QStringList &paths, const std::function<bool()> &what)
{
    const pid_t child = ::fork();
    if (child < 0)
        return 3;
    if (child == 0) {
        // A new namespace may still share mount events with the old one; making the whole tree
        // private keeps the mounts below from appearing outside the child.
        bool mounted = ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        for (const QString &path : paths) {
            const QByteArray native = QFile::encodeName(path);
            // Two calls are needed because a plain bind mount ignores the read-only flag, which
            // takes effect only on the remount. After one failure the remaining paths are skipped.
            mounted = mounted && ::mount(native.constData(), native.constData(), nullptr, MS_BIND, nullptr) == 0
                && ::mount(nullptr, native.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
        }
        ::_exit(!mounted ? 2 : what() ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return 3;
    return WEXITSTATUS(status);
}

namespace {

// The access control list's form as the kernel keeps it in the
// "system.posix_acl_access" attribute: a version, then entries of a tag,
// rights and an id, sorted by tag and id.
struct AclEntry {
    // Two 16-bit fields and one of 32 bits make 8 bytes without padding, so entries can be copied
    // to and from the attribute as they lie in memory.
    quint16 tag;
    quint16 rights;
    quint32 id;
};
constexpr quint32 kAclVersion = 2;
// Carried by entries that name no particular user or group.
constexpr quint32 kNoId = 0xffffffffu;
const char *const kAclAttribute = "system.posix_acl_access";

} // namespace

bool giveUserReadWriteAccess(const QString &path, uid_t uid)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    // Owner, named user, owning group, mask and others, in the rising order of tags the kernel
    // requires. From mode 0640 the shift yields 6 for the owner, and the low three bits yield 0
    // for the others.
    const AclEntry entries[] = {
        {0x01, quint16((status.st_mode >> 6) & 7), kNoId}, {0x02, 6, quint32(uid)}, {0x04, 4, kNoId},
        {0x10, 6, kNoId},                                  {0x20, quint16(status.st_mode & 7), kNoId},
    };
    // The value is the 4-byte version followed by five entries of 8 bytes, 44 bytes in all.
    QByteArray value(reinterpret_cast<const char *>(&kAclVersion), sizeof kAclVersion);
    value.append(reinterpret_cast<const char *>(entries), sizeof entries);
    return ::setxattr(QFile::encodeName(path).constData(), kAclAttribute, value.constData(), size_t(value.size()), 0) == 0;
}

QString accessControlList(const QString &path)
{
    char value[1024];
    const ssize_t size = ::getxattr(QFile::encodeName(path).constData(), kAclAttribute, value, sizeof value);
    // Also catches the -1 of a failed call; without the cast, the comparison would be unsigned and
    // -1 would pass as a huge size.
    if (size < ssize_t(sizeof kAclVersion))
        return {};
    QStringList entries;
    for (ssize_t at = sizeof kAclVersion; at + ssize_t(sizeof(AclEntry)) <= size; at += sizeof(AclEntry)) {
        AclEntry entry {};
        // Copied out because the byte buffer promises no alignment for an AclEntry.
        std::memcpy(&entry, value + at, sizeof entry);
        const char *kind = entry.tag == 0x01 || entry.tag == 0x02 ? "u"
            : entry.tag == 0x04 || entry.tag == 0x08             ? "g"
            : entry.tag == 0x10                                  ? "m"
                                                                 : "o";
        const QString id = entry.id == kNoId ? QString() : QString::number(entry.id);
        const QString rights = QString(QChar(entry.rights & 4 ? u'r' : u'-')) + QChar(entry.rights & 2 ? u'w' : u'-')
            + QChar(entry.rights & 1 ? u'x' : u'-');
        // Tag 0x02 with rights 6 and id 65534 gives "u:65534:rw-"; an entry without an id leaves
        // nothing between the colons.
        entries << QStringLiteral("%1:%2:%3").arg(QLatin1String(kind), id, rights);
    }
    return entries.join(u',');
}

int holdAsAnotherSave(const QString &path, bool withFlock)
{
    const int file = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
    if (file < 0)
        return -1;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = std::numeric_limits<off_t>::max() - 1;
    lock.l_len = 1;
    // A lock of the open file description conflicts with one taken through another descriptor even
    // within this process, which an ordinary process lock would not. F_OFD_SETLK fails at once
    // when the byte is taken, whereas flock() here waits.
    if (::fcntl(file, F_OFD_SETLK, &lock) != 0 || (withFlock && ::flock(file, LOCK_EX) != 0)) {
        ::close(file);
        return -1;
    }
    return file;
}

QString ownerAndMode(const QString &path)
{
    // stat() follows links, so a link reads as the owner and mode of its target.
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return QStringLiteral("%1:%2 %3").arg(status.st_uid).arg(status.st_gid).arg(status.st_mode & 07777, 4, 8, QLatin1Char('0'));
}

namespace {

bool exitedWith(pid_t child, int code)
{
    int status = 0;
    // The check for a positive id matters: waitpid(-1) would collect whichever child ended first.
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == code;
}

} // namespace

SaveRace raceTwoSaves(const std::function<bool()> &first, const std::function<bool()> &second, int secondWaitMilliseconds)
{
    SaveRace race;
    // One pipe per message: first has paused, first may go on, second is waiting.
    int paused[2], resume[2], waiting[2];
    if (::pipe2(paused, O_CLOEXEC) != 0 || ::pipe2(resume, O_CLOEXEC) != 0 || ::pipe2(waiting, O_CLOEXEC) != 0)
        return race;
    const pid_t firstSaver = ::fork();
    if (firstSaver == 0) {
        ::close(paused[0]);
        ::close(resume[1]);
        ::close(waiting[0]);
        ::close(waiting[1]);
        bool told = false;
        setInPlaceWriteHookForTests([&](qint64) {
            // Only the first call stops; later parts of the same save are written without a pause.
            if (std::exchange(told, true))
                return;
            char byte = 'p';
            (void)!::write(paused[1], &byte, 1);
            (void)!::read(resume[0], &byte, 1);
        });
        ::_exit(first() ? 0 : 1);
    }
    ::close(paused[1]);
    ::close(resume[0]);
    char byte = 0;
    // The parent has closed its own writing end, so if first ends without writing in place, read()
    // returns 0 instead of blocking, and second is never started.
    race.firstWroteInPlace = firstSaver > 0 && ::read(paused[0], &byte, 1) == 1;
    pid_t secondSaver = -1;
    if (race.firstWroteInPlace) {
        secondSaver = ::fork();
        if (secondSaver == 0) {
            ::close(waiting[0]);
            const int told = waiting[1];
            setSaveWaitForTests(secondWaitMilliseconds, [told] {
                char waits = 'w';
                (void)!::write(told, &waits, 1);
            });
            ::_exit(second() ? 0 : 1);
        }
    }
    ::close(waiting[1]);
    // A byte once second waits; the end of the pipe once it has ended.
    race.secondWaited = secondSaver > 0 && ::read(waiting[0], &byte, 1) == 1;
    byte = 'g';
    (void)!::write(resume[1], &byte, 1);
    ::close(resume[1]);
    ::close(paused[0]);
    ::close(waiting[0]);
    // Collected only after the go-ahead: until then first sits in its hook, and waiting for it
    // would never end.
    race.firstSucceeded = exitedWith(firstSaver, 0);
    // Still -1 when second was never started, which exitedWith() answers with false.
    race.secondSucceeded = exitedWith(secondSaver, 0);
    return race;
}
