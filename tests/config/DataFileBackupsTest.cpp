#include "config/DataFileBackups.h"
#include "base/FileSave.h"
#include "config/DataFileWriter.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <set>

#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The data file and its ten backups as numbers: the data file, the backup,
// then the numbered backups 1 to 9.  A save numbered n writes "n".
using Editions = std::array<std::optional<int>, 11>;

// What a finished save numbered n makes of editions: where the backup
// holds the data file already, the data file alone; where there is no data
// file, nothing moves; else the backups below the first free place each
// move up one place into it (the oldest is dropped only where no place is
// free), the data file becomes the backup, and n the data file.
Editions finishedSave(Editions editions, int n)
{
    if (editions[0] && editions[1] == editions[0]) { // made by a save killed before the data file was written
        editions[0] = n;
        return editions;
    }
    if (!editions[0]) {
        editions[0] = n;
        return editions;
    }
    int top = 1;
    while (top < 10 && editions[top])
        ++top;
    for (int slot = top - 1; slot >= 1; --slot)
        editions[slot + 1] = editions[slot];
    editions[1] = editions[0];
    editions[0] = n;
    return editions;
}

class DataFileBackupsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // A world-writable sticky folder at path, as /tmp or a team's shared
    // folder is, with its parents made as needed.
    static void makeStickyFolder(const QString &path)
    {
        ASSERT_TRUE(QDir().mkpath(path));
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 01777), 0);
    }

    QString slotPath(int slot) const
    {
        if (slot == 0)
            return m_dir.filePath(QStringLiteral("plan.zave"));
        return m_dir.filePath(QStringLiteral("plan.~zave") + (slot == 1 ? QString() : QString::number(slot - 1)));
    }
    QStringList numbered() const
    {
        QStringList paths;
        for (int slot = 2; slot <= 10; ++slot)
            paths << slotPath(slot);
        return paths;
    }
    // A backup under two names (a killed rotation's step) is read at the
    // upper one, as the next save counts it.
    Editions read() const
    {
        Editions editions;
        for (int slot = 0; slot <= 10; ++slot) {
            QFile file(slotPath(slot));
            if (file.open(QIODevice::ReadOnly))
                editions[slot] = file.readAll().toInt();
            if (slot >= 2 && editions[slot - 1] && QFileInfo(slotPath(slot - 1)).isFile() && sameNode(slotPath(slot - 1), slotPath(slot)))
                editions[slot - 1].reset();
        }
        return editions;
    }
    static bool sameNode(const QString &first, const QString &second)
    {
        struct stat one {};
        struct stat other {};
        return ::lstat(QFile::encodeName(first).constData(), &one) == 0 && ::lstat(QFile::encodeName(second).constData(), &other) == 0
            && one.st_dev == other.st_dev && one.st_ino == other.st_ino;
    }
    void write(const Editions &editions)
    {
        for (int slot = 0; slot <= 10; ++slot) {
            QFile::remove(slotPath(slot));
            if (editions[slot]) {
                ASSERT_TRUE(writeDataFileBytes(slotPath(slot), QByteArray::number(*editions[slot])));
            }
        }
    }
    // One save as the data file's Save makes it.
    bool save(int n, DataFileBackups::Numbering numbering = DataFileBackups::Numbering::Kept)
    {
        DataFileBackups backups(slotPath(0), slotPath(1), numbered(), numbering);
        if (!backups.check() || !backups.make() || !writeDataFileBytes(slotPath(0), QByteArray::number(n)))
            return false;
        backups.keep();
        return true;
    }

    QTemporaryDir m_dir;
};

std::string describe(const Editions &editions)
{
    std::string text;
    for (const auto &edition : editions)
        text += edition ? std::to_string(*edition) + ' ' : std::string("- ");
    return text;
}

// A child saves the data file again and again and is killed at a random
// moment, over and over: whatever the moment, every edition that the save
// under way would keep is still there, none holds what another holds, and
// none is one that neither the last finished save nor the one under way
// left.  The next save clears what a killed one left beside the files.
TEST_F(DataFileBackupsTest, AKillAtAnyMomentLosesNoEditionAFinishedSaveKeeps)
{
    // Gaps below the top: the free place is filled first.
    write({20, 19, 18, 17, 16, std::nullopt, 14, 13, 12, 11, 10});
    // 200 kills; the sanitizer build, where each fork costs more, does 50
    // unless TVO_SAVE_KILLS asks for more.
#if defined(__SANITIZE_ADDRESS__)
    constexpr int defaultKills = 50;
#else
    constexpr int defaultKills = 200;
#endif
    const int kills = qEnvironmentVariableIntValue("TVO_SAVE_KILLS") > 0 ? qEnvironmentVariableIntValue("TVO_SAVE_KILLS") : defaultKills;
    int killedInside = 0;
    // Kills go on past the count asked for, up to four times it, until one
    // has landed inside a save.
    for (int round = 0; round < kills || (killedInside == 0 && round < 4 * kills); ++round) {
        const Editions before = read();
        const int first = *before[0] + 1;
        // The child makes one save first, with the pages it shares with
        // this process copied on the way, and says how long it took: the
        // kill falls over the span of about three saves as the child makes
        // them now, on this machine, loaded or not, under the sanitizers or not.
        int started[2];
        ASSERT_EQ(::pipe(started), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(started[0]);
            QElapsedTimer timer;
            timer.start();
            if (!save(first))
                ::_exit(3);
            const qint64 microseconds = std::max<qint64>(1, timer.nsecsElapsed() / 1000);
            if (::write(started[1], &microseconds, sizeof microseconds) != ssize_t(sizeof microseconds))
                ::_exit(4);
            for (int n = first + 1;; ++n) {
                if (!save(n))
                    ::_exit(3);
            }
        }
        ::close(started[1]);
        qint64 saveMicroseconds = 0;
        ASSERT_EQ(::read(started[0], &saveMicroseconds, sizeof saveMicroseconds), ssize_t(sizeof saveMicroseconds))
            << "the saving child failed its first save";
        ::close(started[0]);
        ::usleep(QRandomGenerator::global()->bounded(unsigned(std::clamp<qint64>(3 * saveMicroseconds, 1, 1000000))));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child failed";

        const Editions after = read();
        ASSERT_TRUE(after[0]) << describe(after);
        Editions finished = before;
        for (int n = first; n <= *after[0]; ++n)
            finished = finishedSave(finished, n);
        const Editions next = finishedSave(finished, *after[0] + 1);
        if (after != finished)
            ++killedInside;
        std::multiset<int> present;
        for (int slot = 1; slot <= 10; ++slot)
            if (after[slot])
                present.insert(*after[slot]);
        std::set<int> allowed{*after[0]};
        for (const Editions *e : std::array<const Editions *, 2>{&finished, &next})
            for (int slot = 1; slot <= 10; ++slot)
                if ((*e)[slot])
                    allowed.insert(*(*e)[slot]);
        const std::string states = describe(after) + "after " + describe(before);
        EXPECT_EQ(std::set<int>(present.begin(), present.end()).size(), present.size()) << "an edition doubled: " << states;
        for (int slot = 2; slot <= 10; ++slot) {
            if (next[slot]) {
                EXPECT_TRUE(present.count(*next[slot])) << "edition " << *next[slot] << " lost: " << states;
            }
        }
        for (int edition : present)
            EXPECT_TRUE(allowed.count(edition)) << "edition " << edition << " from nowhere: " << states;
        if (::testing::Test::HasFailure())
            break;
    }
    // Kills land inside saves, not only between two.
    EXPECT_GT(killedInside, 0);
    const Editions last = read();
    ASSERT_TRUE(save(*last[0] + 1));
    EXPECT_EQ(read(), finishedSave(last, *last[0] + 1));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QStringLiteral(".~tvo-")), QStringList());
}

// One save of the data file at dataFile with a backup and no numbered ones,
// as the data file's Save makes it; the failure's text, or empty.
QString saveWithBackup(const QString &dataFile, const QByteArray &bytes)
{
    const QString backup = dataFile.left(dataFile.lastIndexOf(u'.')) + QStringLiteral(".~zave");
    DataFileBackups backups(dataFile, backup, {});
    if (const Status checked = backups.check(); !checked)
        return checked.error();
    if (const Status made = backups.make(); !made)
        return made.error();
    if (const Status written = writeDataFileBytes(dataFile, bytes); !written)
        return written.error();
    backups.keep();
    return {};
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A link planted at the backup's path by another user in a sticky folder
// (as /tmp) is never written through: root, who may clear it, replaces it
// with the backup; an ordinary user, who may not, is refused with the
// link's name before anything moves.  The file the link names (one its
// planter may not write) keeps its bytes, and nothing is left behind.
TEST_F(DataFileBackupsTest, ALinkPlantedAtTheBackupsPathIsNeverWrittenThrough)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "run as root, as CI runs the tests";
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755), 0);
    const struct {
        const char *saver;
        uid_t uid;
        uid_t planter;
    } cases[] = {{"root", 0, 65534}, {"an ordinary user", 65534, 65533}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.saver);
        const QString top = m_dir.filePath(QString::fromLatin1(c.saver).replace(u' ', u'-'));
        const QString shared = top + QStringLiteral("/shared");
        ASSERT_NO_FATAL_FAILURE(makeStickyFolder(shared));
        ASSERT_EQ(::chmod(QFile::encodeName(top).constData(), 0755), 0);
        // The saver's private notes, in a folder only the saver may enter.
        ASSERT_TRUE(QDir().mkpath(top + QStringLiteral("/private")));
        const QString notes = top + QStringLiteral("/private/notes.txt");
        makeFileOf(notes, "private notes", {c.uid, c.uid}, 0600);
        ASSERT_EQ(::chown(QFile::encodeName(top + QStringLiteral("/private")).constData(), c.uid, c.uid), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(top + QStringLiteral("/private")).constData(), 0700), 0);
        const QString dataFile = shared + QStringLiteral("/plan.zave");
        makeFileOf(dataFile, "saved before", {c.uid, c.uid}, 0644);
        const QString planted = shared + QStringLiteral("/plan.~zave");
        ASSERT_EQ(::symlink(QFile::encodeName(notes).constData(), QFile::encodeName(planted).constData()), 0);
        ASSERT_EQ(::lchown(QFile::encodeName(planted).constData(), c.planter, c.planter), 0);

        QString failure;
        if (c.uid == 0) {
            failure = saveWithBackup(dataFile, "saved now");
            EXPECT_EQ(failure, QString());
            EXPECT_EQ(fileBytes(planted), "saved before");
            EXPECT_FALSE(QFileInfo(planted).isSymLink());
            EXPECT_EQ(fileBytes(dataFile), "saved now");
        } else {
            const int refused = runAsUser(c.uid, c.uid, [&] {
                const QString reason = saveWithBackup(dataFile, "saved now");
                return reason.contains(QStringLiteral("Cannot write \"%1\"").arg(planted))
                    && reason.contains(QStringLiteral("a link that another user made"));
            });
            EXPECT_EQ(refused, 0) << "1: not refused with the link's name; 2: the child could not become the user";
            EXPECT_TRUE(QFileInfo(planted).isSymLink());
            EXPECT_EQ(fileBytes(dataFile), "saved before");
        }
        // Read as the saver, the only user who may.
        EXPECT_EQ(runAsUser(c.uid, c.uid, [&] { return fileBytes(notes) == "private notes"; }), 0);
        EXPECT_EQ(entriesOf(shared), (QStringList{QStringLiteral("plan.zave"), QStringLiteral("plan.~zave")}));
        ASSERT_EQ(::chmod(QFile::encodeName(top + QStringLiteral("/private")).constData(), 0777), 0); // for the clean-up
    }
}

// In a sticky folder an ordinary user's save of another user's data file
// (one that everyone may write) is refused, however often it is tried, and
// leaves nothing beside the files: no held copy of the backup under the
// program's marker, which the saver could not remove again.
TEST_F(DataFileBackupsTest, RefusedSavesInAStickyFolderLeaveNothingBehind)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "run as root, as CI runs the tests";
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755), 0);
    const QString shared = m_dir.filePath(QStringLiteral("shared"));
    ASSERT_NO_FATAL_FAILURE(makeStickyFolder(shared));
    const QString dataFile = shared + QStringLiteral("/plan.zave");
    makeFileOf(dataFile, "saved before", {65533, 65533}, 0666);
    makeFileOf(shared + QStringLiteral("/plan.~zave"), "older", {65533, 65533}, 0666);
    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_EQ(runAsUser(65534, 65534, [&] {
                      const QString reason = saveWithBackup(dataFile, "saved now");
                      return reason.contains(QStringLiteral("it is another user's file in a shared folder"));
                  }),
                  0);
    }
    EXPECT_EQ(entriesOf(shared), (QStringList{QStringLiteral("plan.zave"), QStringLiteral("plan.~zave")}));
    EXPECT_EQ(fileBytes(dataFile), "saved before");
    EXPECT_EQ(fileBytes(shared + QStringLiteral("/plan.~zave")), "older");
}

// A save whose data-file write fails after the backup was made leaves the
// backup and every numbered one byte for byte as they were.
TEST_F(DataFileBackupsTest, AFailedDataFileWriteKeepsEveryBackupAsItWas)
{
    for (const bool numberedToo : {false, true}) {
        SCOPED_TRACE(numberedToo ? "with numbered backups" : "without numbered backups");
        write({5, 4, 3, 2, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
        const Editions before = read();
        setDataFileWriteFaultForTests([&](const QString &target) -> std::optional<qint64> {
            return target == slotPath(0) ? std::optional<qint64>(0) : std::nullopt;
        });
        {
            DataFileBackups backups(slotPath(0), slotPath(1), numberedToo ? numbered() : QStringList());
            ASSERT_TRUE(backups.check());
            ASSERT_TRUE(backups.make());
            EXPECT_FALSE(writeDataFileBytes(slotPath(0), "6"));
        }
        setDataFileWriteFaultForTests({});
        EXPECT_EQ(describe(read()), describe(before));
        EXPECT_EQ(entriesOf(m_dir.path()).filter(QStringLiteral(".~tvo-")), QStringList());
    }
}

// On a file system without second names, without the rename that
// replaces nothing and without modes (FAT and exFAT refuse them, as the
// seam does here), a save moves the backups up by renames and saves the
// data file whatever mode it had; a failed one puts every backup back, and
// leaves no held copy for the next save to remove.
TEST_F(DataFileBackupsTest, WithoutSecondNamesModesOrTheNoReplaceRenameEveryBackupComesBack)
{
    setFileSystemRefusalsForTests({true, true, true});
    write({5, 4, 3, 2, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    ASSERT_EQ(::chmod(QFile::encodeName(slotPath(0)).constData(), 0640), 0);
    const Editions before = read();
    setDataFileWriteFaultForTests([&](const QString &target) -> std::optional<qint64> {
        return target == slotPath(0) ? std::optional<qint64>(0) : std::nullopt;
    });
    {
        DataFileBackups backups(slotPath(0), slotPath(1), numbered());
        ASSERT_TRUE(backups.check());
        ASSERT_TRUE(backups.make());
        EXPECT_FALSE(writeDataFileBytes(slotPath(0), "6"));
    }
    setDataFileWriteFaultForTests({});
    EXPECT_EQ(describe(read()), describe(before));
    EXPECT_EQ(entriesOf(m_dir.path()).filter(QStringLiteral(".~tvo-")), QStringList());
    EXPECT_TRUE(save(6));
    EXPECT_TRUE(save(7));
    setFileSystemRefusalsForTests({});
    EXPECT_EQ(describe(read()), describe(finishedSave(finishedSave(before, 6), 7)));
}

// A save in a folder mounted read-only, its backups on, says so in the one
// text every save gives.
TEST_F(DataFileBackupsTest, AReadOnlyFolderIsSaidToBeSoWithTheBackupsOn)
{
    write({5, 4, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    const int status = runWithReadOnlyMounts({m_dir.path()}, [&] {
        DataFileBackups backups(slotPath(0), slotPath(1), numbered());
        const Status checked = backups.check();
        if (checked || !checked.error().endsWith(readOnlyMountReason()))
            std::fprintf(stderr, "%s\n", qPrintable(checked.error()));
        return !checked && checked.error().endsWith(readOnlyMountReason());
    });
    if (status == 2)
        GTEST_SKIP() << "no right to make a mount namespace here";
    EXPECT_EQ(status, 0);
}

// A backup gets the owner, group, mode and access control list of the data
// file it copies, so that a team reads its backups as it reads the data
// file: a nobody:nogroup 0664 data file in a setgid folder has a
// nobody:nogroup 0664 backup, and "u:nobody:rw" on the data file is on the
// backup too.
TEST_F(DataFileBackupsTest, TheBackupTakesTheDataFilesOwnerGroupModeAndList)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "run as root, as CI runs the tests";
    const QString team = m_dir.filePath(QStringLiteral("team"));
    ASSERT_TRUE(QDir().mkpath(team));
    ASSERT_EQ(::chown(QFile::encodeName(team).constData(), 0, 65534), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(team).constData(), 02775), 0);
    const QString dataFile = team + QStringLiteral("/plan.zave");
    makeFileOf(dataFile, "saved before", {65534, 65534}, 0664);
    makeFileOf(team + QStringLiteral("/plan.~zave"), "older", {0, 0}, 0600);
    ASSERT_EQ(saveWithBackup(dataFile, "saved now"), QString());
    EXPECT_EQ(fileBytes(team + QStringLiteral("/plan.~zave")), "saved before");
    EXPECT_EQ(ownerAndMode(team + QStringLiteral("/plan.~zave")), QStringLiteral("65534:65534 0664"));

    ASSERT_TRUE(giveUserReadWriteAccess(dataFile, 65533)) << "the file system has no access control lists";
    ASSERT_EQ(saveWithBackup(dataFile, "saved again"), QString());
    EXPECT_EQ(accessControlList(team + QStringLiteral("/plan.~zave")), QStringLiteral("u::rw-,u:65533:rw-,g::r--,m::rw-,o::r--"));
    EXPECT_EQ(accessControlList(dataFile), QStringLiteral("u::rw-,u:65533:rw-,g::r--,m::rw-,o::r--"));
}

// A save retried after a killed one fills the free place the killed save
// left and drops nothing; a new data file saved where the numbered backups
// of a former one remain moves none of them: a rotation runs only when
// there is something to back up, and the oldest is dropped only when no
// place is free.
TEST_F(DataFileBackupsTest, ASaveFillsAFreePlaceFirstAndMovesNothingWithNothingToBackUp)
{
    constexpr std::nullopt_t none = std::nullopt;
    const struct {
        const char *state;
        Editions before;
        Editions after; // of a save numbered 11
    } cases[] = {
        {"killed between moving the numbered backups up and writing the backup",
         {10, none, 9, 8, 7, 6, 5, 4, 3, 2, 1}, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {"killed half-way through moving them up", {10, 9, 8, 7, 6, none, 5, 4, 3, 2, 1}, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {"every place taken", {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {"a new data file beside a former one's backups", {none, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, {11, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {"a new data file beside a former one's numbered backups", {none, none, 8, 7, 6, 5, 4, 3, 2, 1, 0},
         {11, none, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state);
        write(c.before);
        ASSERT_TRUE(save(11));
        EXPECT_EQ(describe(read()), describe(c.after));
        EXPECT_EQ(entriesOf(m_dir.path()).filter(QStringLiteral(".~tvo-")), QStringList());
    }
}

// A saver who keeps no numbered backups moves the numbered editions beside
// the file up as one who keeps them does; where none is there (a link at a
// numbered name is none), only the backup is replaced and the numbered
// names are left as they are.
TEST_F(DataFileBackupsTest, ASaverWhoKeepsNoNumberedBackupsMovesTheOnesBesideTheFile)
{
    constexpr std::nullopt_t none = std::nullopt;
    const struct {
        const char *state;
        Editions before;
        Editions after; // of a save numbered 11
    } cases[] = {
        {"a teammate's nine editions", {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, none}, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {"every place taken", {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {"one numbered edition above a free place", {10, 9, none, none, 8, none, none, none, none, none, none},
         {11, 10, 9, none, 8, none, none, none, none, none, none}},
        {"no numbered edition", {10, 9, none, none, none, none, none, none, none, none, none},
         {11, 10, none, none, none, none, none, none, none, none, none}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state);
        write(c.before);
        ASSERT_TRUE(save(11, DataFileBackups::Numbering::WhereFound));
        EXPECT_EQ(describe(read()), describe(c.after));
    }
    const QString neighbours = m_dir.filePath(QStringLiteral("neighbours.txt"));
    ASSERT_TRUE(writeDataFileBytes(neighbours, "the neighbour's"));
    ASSERT_TRUE(QFile::link(neighbours, slotPath(3)));
    ASSERT_TRUE(save(12, DataFileBackups::Numbering::WhereFound));
    const Editions after = read();
    EXPECT_EQ(after[0], 12);
    EXPECT_EQ(after[1], 11);
    EXPECT_FALSE(after[2]);
    EXPECT_TRUE(QFileInfo(slotPath(3)).isSymLink());
    EXPECT_EQ(fileBytes(neighbours), "the neighbour's");
}

// An entry at a backup's name that the program did not make there (a link
// a neighbour planted in a folder the team writes, another user's file) is
// a free place: the backup below replaces it, and it is never moved up to
// be opened later as a backup.  The file a link names keeps its bytes.
TEST_F(DataFileBackupsTest, OnlyTheBackupsTheProgramMadeMoveUp)
{
    const QString neighbours = m_dir.filePath(QStringLiteral("neighbours.txt"));
    const struct {
        const char *entry;
        int slot;
        bool link;
    } cases[] = {
        {"a link at the backup", 1, true},
        {"a link at a numbered backup", 3, true},
        {"another user's file at a numbered backup", 2, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entry);
        if (!c.link && ::geteuid() != 0)
            continue; // only root gives a file away
        write({5, 4, 3, 2, 1, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt});
        makeFileOf(neighbours, "the neighbour's", anotherUsersOwner(), 0644);
        Editions expected = {6, 5, 4, 3, 2, 1, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
        QFile::remove(slotPath(c.slot));
        if (c.link) {
            ASSERT_TRUE(QFile::link(neighbours, slotPath(c.slot)));
        } else {
            makeFileOf(slotPath(c.slot), "99", {65533, 65533}, 0644);
        }
        // What stood below the planted entry moves up into its place; the
        // editions above it stay.
        for (int slot = 1; slot <= 10; ++slot)
            if (slot > c.slot)
                expected[slot] = read()[slot];
        ASSERT_TRUE(save(6));
        EXPECT_EQ(describe(read()), describe(expected));
        for (int slot = 1; slot <= 10; ++slot)
            EXPECT_FALSE(QFileInfo(slotPath(slot)).isSymLink()) << slot;
        EXPECT_EQ(fileBytes(neighbours), "the neighbour's");
        QFile::remove(neighbours);
    }
}

// A neighbour who renames a link of theirs onto the backup's name at the
// very moment the backup is written, in a sticky folder where the saver
// may not replace it, never costs a backup: the backup's name is never
// free for it, and every edition the save had is still there after it.
TEST_F(DataFileBackupsTest, ANeighbourRacingTheSaveNeverCostsABackup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "run as root, as CI runs the tests";
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755), 0);
    const QString shared = m_dir.filePath(QStringLiteral("shared"));
    ASSERT_NO_FATAL_FAILURE(makeStickyFolder(shared));
    const QString dataFile = shared + QStringLiteral("/plan.zave");
    QStringList numberedNames;
    for (int n = 1; n <= 9; ++n)
        numberedNames << shared + QStringLiteral("/plan.~zave") + QString::number(n);
    const QString backup = shared + QStringLiteral("/plan.~zave");
    makeFileOf(dataFile, "5", {65534, 65534}, 0644);
    makeFileOf(backup, "4", {65534, 65534}, 0644);
    makeFileOf(numberedNames[0], "3", {65534, 65534}, 0644);
    makeFileOf(numberedNames[1], "2", {65534, 65534}, 0644);
    for (const bool numberedToo : {true, false}) {
        SCOPED_TRACE(numberedToo ? "with numbered backups" : "without numbered backups");
        // The neighbour renames its link onto the backup's name when told,
        // and answers whether it could.
        int go[2];
        int done[2];
        ASSERT_EQ(::pipe(go), 0);
        ASSERT_EQ(::pipe(done), 0);
        const pid_t neighbour = ::fork();
        ASSERT_GE(neighbour, 0);
        if (neighbour == 0) {
            if (::setgid(65533) != 0 || ::setuid(65533) != 0)
                ::_exit(2);
            const QByteArray link = QFile::encodeName(shared + QStringLiteral("/neighbour.lnk"));
            ::unlink(link.constData());
            if (::symlink("/etc/hostname", link.constData()) != 0)
                ::_exit(2);
            char command = 0;
            if (::read(go[0], &command, 1) != 1)
                ::_exit(0);
            const char answer = ::rename(link.constData(), QFile::encodeName(backup).constData()) == 0 ? 'y' : 'n';
            ::_exit(::write(done[1], &answer, 1) == 1 ? 0 : 2);
        }
        QStringList before;
        for (const QString &name : QStringList{backup} + numberedNames)
            before << QString::fromLatin1(fileBytes(name));
        const int result = runAsUser(65534, 65534, [&] {
            setDataFileWriteFaultForTests([&](const QString &target) -> std::optional<qint64> {
                if (target == backup) {
                    char answer = 0;
                    if (::write(go[1], "g", 1) != 1 || ::read(done[0], &answer, 1) != 1)
                        ::_exit(2);
                }
                return std::nullopt;
            });
            DataFileBackups backups(dataFile, backup, numberedToo ? numberedNames : QStringList());
            if (!backups.check() || !backups.make() || !writeDataFileBytes(dataFile, "6"))
                return false;
            backups.keep();
            return true;
        });
        // A save that never reached the backup lets the neighbour go.
        for (int fd : {go[0], go[1], done[0], done[1]})
            ::close(fd);
        int status = 0;
        ASSERT_EQ(::waitpid(neighbour, &status, 0), neighbour);
        EXPECT_NE(result, 2);
        // Each edition the save had is under a backup's name, the data
        // file's own one included where the save went through.
        QStringList after;
        for (const QString &name : QStringList{backup} + numberedNames)
            after << QString::fromLatin1(fileBytes(name));
        for (const QString &edition : before) {
            if (!edition.isEmpty() && !(!numberedToo && edition == before.first() && result == 0)) {
                EXPECT_TRUE(after.contains(edition)) << "edition " << edition.toStdString() << " lost: " << after.join(u' ').toStdString();
            }
        }
        EXPECT_FALSE(QFileInfo(backup).isSymLink());
        EXPECT_EQ(entriesOf(shared).filter(QStringLiteral(".~tvo-")), QStringList());
        QFile::remove(shared + QStringLiteral("/neighbour.lnk"));
    }
}

// Where the system refuses a second name for a teammate's backup (one the
// saver may read but not write), the rotation moves it and those below it
// by renames: a save that fails puts every backup back byte for byte, and
// one that goes through moves each up by one.
TEST_F(DataFileBackupsTest, ATeammatesBackupMovesByRenameAndComesBackOnFailure)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "run as root, as CI runs the tests";
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755), 0);
    const QString team = m_dir.filePath(QStringLiteral("team"));
    ASSERT_TRUE(QDir().mkpath(team));
    ASSERT_EQ(::chmod(QFile::encodeName(team).constData(), 0777), 0);
    const QString dataFile = team + QStringLiteral("/plan.zave");
    const QStringList names{team + QStringLiteral("/plan.~zave"), team + QStringLiteral("/plan.~zave1"),
                            team + QStringLiteral("/plan.~zave2"), team + QStringLiteral("/plan.~zave3")};
    QStringList numberedNames;
    for (int n = 1; n <= 9; ++n)
        numberedNames << team + QStringLiteral("/plan.~zave") + QString::number(n);
    const auto contents = [&] {
        QStringList found;
        for (const QString &name : QStringList{dataFile} + names)
            found << QString::fromLatin1(fileBytes(name));
        return found.join(u' ');
    };
    for (const bool fails : {true, false}) {
        SCOPED_TRACE(fails ? "the data file's write fails" : "the save goes through");
        QFile::remove(names[3]);
        makeFileOf(dataFile, "5", {65534, 65533}, 0664);
        makeFileOf(names[0], "4", {65534, 65533}, 0664);
        makeFileOf(names[1], "3", {65533, 65533}, 0644); // the teammate's: no second name for the saver
        makeFileOf(names[2], "2", {65534, 65533}, 0664);
        EXPECT_EQ(runAsUser(65534, 65534, [&] {
                      setDataFileWriteFaultForTests([&](const QString &target) -> std::optional<qint64> {
                          return fails && target == dataFile ? std::optional<qint64>(0) : std::nullopt;
                      });
                      DataFileBackups backups(dataFile, names[0], numberedNames);
                      if (!backups.check() || !backups.make())
                          return false;
                      if (!writeDataFileBytes(dataFile, "6"))
                          return fails;
                      backups.keep();
                      return !fails;
                  }),
                  0);
        EXPECT_EQ(contents(), fails ? QStringLiteral("5 4 3 2 ") : QStringLiteral("6 5 4 3 2"));
        EXPECT_EQ(entriesOf(team).filter(QStringLiteral(".~tvo-")), QStringList());
    }
}

} // namespace
