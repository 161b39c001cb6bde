#pragma once

#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <locale.h>
#include <sys/types.h>

// Where the shared material (data-table tools, fixtures) lies beside the
// repository; empty when it is absent, so that tests can skip cleanly.
QString sharedDir();
QString sharedFixture(const QString &relativePath);
QString sourceDir();

// Makes the text catalogue and the vocabulary for tests that need texts.
void loadCatalogueForTests();

// Describes Microsoft Project 2021 in the machine part of the registry in
// force (TVO_REGISTRY_DIR), as its install lays it down, with this program
// carrying the schedule server.  False when the registry cannot be written.
bool installScheduleServer();

// Runs a program; returns its exit code (-1 when it could not start).
int runProgram(const QString &program, const QStringList &arguments, QString *output = nullptr);

#define TVO_SKIP_WITHOUT_SHARED()                                          \
    do {                                                                   \
        if (sharedDir().isEmpty())                                         \
            GTEST_SKIP() << "../shared is absent";                         \
    } while (false)

// Lets the process write files of up to `bytes` only while it lives, as a
// nearly full disk does: a write past the limit is taken in part, and the
// next one fails with the system's own error ("File too large").
class FileSizeLimit {
public:
    explicit FileSizeLimit(unsigned long long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    unsigned long long m_savedLimit = 0;
    void (*m_savedHandler)(int) = nullptr;
};

// Paths in folder that name no file, each with the words a message uses for
// it: a named pipe, a link to /dev/zero (a device), a folder; each named
// "<kind>.<extension>".
struct NonFilePath {
    QString path;
    QString kind;
};
std::vector<NonFilePath> makeNonFilePaths(const QString &folder, const QString &extension);

// Paths in folder where a write must be refused, each with the words a
// message uses for it: a named pipe, a device (a private character node
// made with mknod; without the right to make one, a link to /dev/zero, which
// such a user cannot replace either), a socket, a folder, and a link to each
// of the first three; each named "<name>.<extension>".
std::vector<NonFilePath> makeNonFileWriteTargets(const QString &folder, const QString &extension);

// What a path is, as a text to compare before and after: the kind and
// number of the node itself and of where its links lead.  A node replaced by
// a file, or a link whose end was replaced, reads differently.
QString nodeIdentity(const QString &path);

// The owner a test gives a file "of another user": nobody and nogroup when
// the tests run as root (as CI runs them, with the right to give files
// away), the test's own user and group otherwise.
struct FileOwner {
    uid_t uid;
    gid_t gid;
};
FileOwner anotherUsersOwner();
// Another user of the test's own group, as a team shares its files: as
// root without the right to override file modes (as CI runs the tests),
// the group's write bit is what lets it write such a file.
FileOwner anotherUserOfOurGroup();

// Makes path a file of owner with mode, holding bytes.
void makeFileOf(const QString &path, const QByteArray &bytes, FileOwner owner, unsigned mode);

// The owner, group and mode of what path names, as a text to compare
// ("65534:65534 0664"); empty where nothing is.
QString ownerAndMode(const QString &path);

// Holds path as another program's save does: a write lock of the byte
// before the largest offset on a descriptor of its own (and flock(), where
// asked, as a save of an older build took).  The byte is spelled here as
// other programs spell it, not taken from the save's own source, so that a
// change of it shows.  The descriptor, closed to let go; -1 where the file
// cannot be held.
int holdAsAnotherSave(const QString &path, bool withFlock = false);

// Runs what in a child process that is the user uid of group gid (root can
// become anyone; another user cannot): 0 when what answered true, 1 when
// false, 2 when the child could not become that user.
int runAsUser(uid_t uid, gid_t gid, const std::function<bool()> &what);

// Runs what in a child process in a mount namespace of its own, where each
// of paths (a file or a folder) is bind-mounted read-only over itself: 0
// when what answered true, 1 when false, 2 when the child had no right to
// make the mounts (root's right to mount is needed), 3 when it was lost.
int runWithReadOnlyMounts(const QStringList &paths, const std::function<bool()> &what);

// Two saves of one file at the same moment, each in a process of its own:
// first runs until it has written the first part of the file in place and
// stays there; second starts then, and first goes on once second waits for
// it (or has ended, where nothing made it wait).  second waits up to
// secondWaitMilliseconds (the program's limit unless given).
struct SaveRace {
    bool firstWroteInPlace = false;
    bool secondWaited = false;
    bool firstSucceeded = false; // what each function answered: its save said it succeeded
    bool secondSucceeded = false;
};
SaveRace raceTwoSaves(const std::function<bool()> &first, const std::function<bool()> &second, int secondWaitMilliseconds = -1);

// Gives path an access control list (as setfacl does): the owner's and the
// other users' rights as its mode has them, read for the owning group, and
// read and write for the user uid ("u:UID:rw"), which makes the list's mask
// read and write.  False where the file system has no such lists.
bool giveUserReadWriteAccess(const QString &path, uid_t uid);
// path's access control list as text to compare ("u::rw-,u:65534:rw-,
// g::r--,m::rw-,o::r--"); empty where it has none.
QString accessControlList(const QString &path);

// While it lives, a reader that waits on the named pipe at path (one that
// opened it without care) is let go after a few seconds: the pipe's writing
// end is opened and closed, so that the reader reads an empty pipe, and the
// test fails on what it read instead of hanging.  released() says whether
// it had to.
class PipeRelease {
public:
    explicit PipeRelease(const QString &path);
    ~PipeRelease();
    PipeRelease(const PipeRelease &) = delete;
    PipeRelease &operator=(const PipeRelease &) = delete;
    bool released() const { return m_released; }

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_ending = false;
    std::atomic<bool> m_released{false};
    std::thread m_thread;
};

// The C library's conversions of numbers (strtod, printf) follow the
// LC_NUMERIC of the calling thread, which the application object sets from
// the user's locale: this object gives the thread another one while it
// lives.  A fixture that another library writes through them (libxlsxwriter)
// is written under "C", as that library's users write it; a reading that must
// not depend on the user's locale is tested under kCommaLocale, whose decimal
// comma ends a number at its full stop.  isValid() is false where the locale
// is not generated (scripts/setup.sh generates it).
class ThreadNumericLocale {
public:
    explicit ThreadNumericLocale(const char *name);
    ~ThreadNumericLocale();
    ThreadNumericLocale(const ThreadNumericLocale &) = delete;
    ThreadNumericLocale &operator=(const ThreadNumericLocale &) = delete;
    bool isValid() const { return m_locale != nullptr; }

private:
    locale_t m_locale = nullptr;
    locale_t m_previous = nullptr;
};

// A locale with a decimal comma and other date and number forms; the
// tests that need it fail where it is missing, since a skip proves nothing.
inline constexpr const char *kCommaLocale = "de_DE.UTF-8";
std::string missingLocale(const char *name);
// The locales scripts/setup.sh generates ("de_DE", "ja_JP" ...), read from
// its list, and "C": the tests of number and date texts read each under all.
std::vector<std::string> setupLocales();
