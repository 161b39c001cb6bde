#include "base/FilePaths.h"
#include "base/FileSave.h"
#include "tests/support/TestEnvironment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <vector>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

class FileSaveTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString &name) const { return m_dir.filePath(name); }
    QByteArray readFile(const QString &name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList entries(const QString &folder = {}) const
    {
        return QDir(folder.isEmpty() ? m_dir.path() : folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    // Saves bytes as name in a child that a kill ends once the first part
    // of the file is written in place: true when it was ended there.
    bool saveCutShort(const QString &name, const QByteArray &bytes) const
    {
        const pid_t child = ::fork();
        if (child < 0)
            return false;
        if (child == 0) {
            setInPlaceWriteHookForTests([](qint64) { ::_exit(9); });
            (void)saveFile(path(name), QByteArrayView(bytes), NewFileAccess::OwnerOnly);
            ::_exit(0);
        }
        int status = 0;
        return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 9;
    }
    // name with a second name (a hard link) at second, its folder made.
    void makeWithSecondName(const QString &name, const QByteArray &bytes, const QString &second, unsigned mode = 0644) const
    {
        makeFileOf(path(name), bytes, {::geteuid(), ::getegid()}, mode);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path(second)).absolutePath()));
        ASSERT_EQ(::link(QFile::encodeName(path(name)).constData(), QFile::encodeName(path(second)).constData()), 0);
    }

    QTemporaryDir m_dir;
};

// The file replaced keeps its owner, group and mode, whoever saves it (as
// root, another user's file); only a file that must stay private is made
// the owner's alone, and still keeps its owner.
TEST_F(FileSaveTest, TheFileReplacedKeepsItsOwnerGroupAndMode)
{
    const FileOwner other = anotherUsersOwner();
    const QString owner = QStringLiteral("%1:%2 ").arg(other.uid).arg(other.gid);
    const struct {
        unsigned mode;
        NewFileAccess access;
        const char *kept;
    } cases[] = {
        {0664, NewFileAccess::AsUmask, "0664"},   {0640, NewFileAccess::AsUmask, "0640"},
        {0664, NewFileAccess::OwnerOnly, "0664"}, {0600, NewFileAccess::OwnerOnly, "0600"},
        {0444, NewFileAccess::AsUmask, "0444"},   {0664, NewFileAccess::AlwaysOwnerOnly, "0600"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.mode, 0, 8).arg(int(c.access)).toStdString());
        makeFileOf(path(QStringLiteral("plan.zave")), "old contents", other, c.mode);
        ASSERT_TRUE(saveFile(path(QStringLiteral("plan.zave")), QByteArrayView("new"), c.access));
        EXPECT_EQ(QFileInfo(path(QStringLiteral("plan.zave"))).size(), 3); // a mode that keeps even root out of it, without its rights
        EXPECT_EQ(ownerAndMode(path(QStringLiteral("plan.zave"))), owner + QLatin1String(c.kept));
    }
    EXPECT_EQ(entries(), QStringList{QStringLiteral("plan.zave")});
}

// A new file gets what any new file of the user gets, the umask's mode;
// one whose content may be secret is its owner's alone.
TEST_F(FileSaveTest, ANewFileGetsTheUmasksModeUnlessItIsPrivate)
{
    const mode_t saved = ::umask(027);
    const struct {
        NewFileAccess access;
        const char *mode;
    } cases[] = {{NewFileAccess::AsUmask, "0640"}, {NewFileAccess::OwnerOnly, "0600"}, {NewFileAccess::AlwaysOwnerOnly, "0600"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        const QString file = path(QStringLiteral("new-%1").arg(int(c.access)));
        EXPECT_TRUE(saveFile(file, QByteArrayView("new"), c.access));
        EXPECT_TRUE(ownerAndMode(file).endsWith(QLatin1String(c.mode))) << ownerAndMode(file).toStdString();
    }
    ::umask(saved);
}

// A chain of links is followed to its end, relative links from their own
// folders: the file there is replaced and both links stay as they were.
// A chain whose end is missing makes the file there; a loop is refused.
TEST_F(FileSaveTest, AChainOfLinksIsFollowedToTheFileAtItsEnd)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("real"))));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("links"))));
    makeFileOf(path(QStringLiteral("real/data.zave")), "old", anotherUsersOwner(), 0664);
    ASSERT_EQ(::symlink("../real/data.zave", QFile::encodeName(path(QStringLiteral("links/mid.zave"))).constData()), 0);
    ASSERT_EQ(::symlink("links/mid.zave", QFile::encodeName(path(QStringLiteral("top.zave"))).constData()), 0);
    const QString before = ownerAndMode(path(QStringLiteral("real/data.zave")));

    ASSERT_TRUE(saveFile(path(QStringLiteral("top.zave")), QByteArrayView("new"), NewFileAccess::OwnerOnly));
    EXPECT_EQ(readFile(QStringLiteral("real/data.zave")), "new");
    EXPECT_EQ(ownerAndMode(path(QStringLiteral("real/data.zave"))), before);
    EXPECT_EQ(QFileInfo(path(QStringLiteral("top.zave"))).symLinkTarget(), path(QStringLiteral("links/mid.zave")));
    EXPECT_EQ(QFileInfo(path(QStringLiteral("links/mid.zave"))).symLinkTarget(), path(QStringLiteral("real/data.zave")));
    EXPECT_EQ(entries(path(QStringLiteral("real"))), QStringList{QStringLiteral("data.zave")});
    EXPECT_EQ(entries(path(QStringLiteral("links"))), QStringList{QStringLiteral("mid.zave")});

    ASSERT_TRUE(QFile::remove(path(QStringLiteral("real/data.zave"))));
    ASSERT_TRUE(saveFile(path(QStringLiteral("top.zave")), QByteArrayView("made"), NewFileAccess::OwnerOnly));
    EXPECT_EQ(readFile(QStringLiteral("real/data.zave")), "made");
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("links/mid.zave"))).isSymLink());

    ASSERT_EQ(::symlink("loop.zave", QFile::encodeName(path(QStringLiteral("loop.zave"))).constData()), 0);
    const Status loop = saveFile(path(QStringLiteral("loop.zave")), QByteArrayView("new"), NewFileAccess::OwnerOnly);
    ASSERT_FALSE(loop);
    EXPECT_EQ(loop.error(), QString::fromLocal8Bit(std::strerror(ELOOP)));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("loop.zave"))).isSymLink());
}

// The user's files beside the one saved stay, whatever they are named and
// hold; only the program's own leftovers of a killed save go, and a failed
// save leaves nothing of its own.
TEST_F(FileSaveTest, ASaveRemovesNothingButItsOwnLeftovers)
{
    const QByteArray workbook("PK\x03\x04 a workbook", 16);
    const QStringList users{QStringLiteral("Plan.xlsx.Friday"), QStringLiteral("Plan.xlsx.Backup"), QStringLiteral("Plan.xlsx.AbcDEf"),
                            QStringLiteral(".~tvo-Plan_xlsx-AbC12.tmp"), QStringLiteral(".~tvo-Plan_xlsx-AbC123.tmp.keep"),
                            QStringLiteral(".~tvo-Other_xlsx-AbC123.tmp")};
    for (const QString &name : users)
        makeFileOf(path(name), workbook, anotherUsersOwner(), 0644);
    makeFileOf(path(QStringLiteral("Plan.xlsx")), workbook, anotherUsersOwner(), 0644);
    makeFileOf(path(QStringLiteral(".~tvo-Plan_xlsx-QaWs12.tmp")), workbook, {::geteuid(), ::getegid()}, 0600); // a killed save's
    QStringList expected = entries();
    expected.removeOne(QStringLiteral(".~tvo-Plan_xlsx-QaWs12.tmp"));
    // A teammate's killed save's, in a folder that lets the saver remove it:
    // made with the mode of the file it was to replace, so that the saver
    // can open it to see that no save holds it.
    makeFileOf(path(QStringLiteral(".~tvo-Plan_xlsx-ZxCv34.tmp")), workbook, anotherUsersOwner(), 0644);

    ASSERT_TRUE(saveFile(path(QStringLiteral("Plan.xlsx")), QByteArrayView("new"), NewFileAccess::AsUmask));
    EXPECT_EQ(entries(), expected);
    for (const QString &name : users)
        EXPECT_EQ(readFile(name), workbook) << name.toStdString();

    const Status failed = saveFile(path(QStringLiteral("Plan.xlsx")), [](int) { return Status::failure(QStringLiteral("no room")); },
                                   NewFileAccess::AsUmask);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), QStringLiteral("no room"));
    EXPECT_EQ(readFile(QStringLiteral("Plan.xlsx")), "new");
    EXPECT_EQ(entries(), expected);
}

// The link's text is read from the real folder the link is in, after the
// folder link before it: "../shared/plan.zave" in team, a link to
// store/2026/team, leads to store/2026/shared, never to the shared folder
// beside team that the text alone would name.
TEST_F(FileSaveTest, LinksAreResolvedAsTheSystemResolvesThem)
{
    for (const char *folder : {"store/2026/team", "store/2026/shared", "shared"})
        ASSERT_TRUE(QDir().mkpath(path(QLatin1String(folder))));
    makeFileOf(path(QStringLiteral("store/2026/shared/plan.zave")), "old", anotherUsersOwner(), 0664);
    ASSERT_EQ(::symlink("store/2026/team", QFile::encodeName(path(QStringLiteral("team"))).constData()), 0);
    ASSERT_EQ(::symlink("../shared/plan.zave", QFile::encodeName(path(QStringLiteral("store/2026/team/plan.zave"))).constData()), 0);
    const QString named = path(QStringLiteral("team/plan.zave"));

    ASSERT_EQ(fileAtEndOfLinks(named).value(), QFileInfo(path(QStringLiteral("store/2026/shared/plan.zave"))).canonicalFilePath());
    ASSERT_TRUE(saveFile(named, QByteArrayView("new"), NewFileAccess::AsUmask));
    EXPECT_EQ(readFile(QStringLiteral("store/2026/shared/plan.zave")), "new");
    EXPECT_EQ(ownerAndMode(path(QStringLiteral("store/2026/shared/plan.zave"))),
              QStringLiteral("%1:%2 0664").arg(anotherUsersOwner().uid).arg(anotherUsersOwner().gid));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("store/2026/team/plan.zave"))).isSymLink());
    EXPECT_EQ(entries(path(QStringLiteral("shared"))), QStringList());
    EXPECT_EQ(entries(path(QStringLiteral("store/2026/shared"))), QStringList{QStringLiteral("plan.zave")});
}

// A sticky folder that everyone may write (as /tmp): another user's link
// there is not followed to a file the saver may write and its maker may
// not, whoever saves (root too, as the system's own guard does), and the
// save says which link it is.  The saver's own link is followed.
TEST_F(FileSaveTest, AnotherUsersLinkInAStickyFolderIsNotFollowed)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("shared"))));
    ASSERT_EQ(::chmod(QFile::encodeName(path(QStringLiteral("shared"))).constData(), 01777), 0);
    makeFileOf(path(QStringLiteral("notes.txt")), "private notes", {::geteuid(), ::getegid()}, 0600);
    const QString planted = path(QStringLiteral("shared/Out.xlsx"));
    ASSERT_EQ(::symlink(QFile::encodeName(path(QStringLiteral("notes.txt"))).constData(), QFile::encodeName(planted).constData()), 0);
    const uid_t planter = ::geteuid() == 0 ? 65534 : ::geteuid();
    ASSERT_EQ(::lchown(QFile::encodeName(planted).constData(), planter, planter), 0);
    if (planter == ::geteuid())
        GTEST_SKIP() << "run as root, as CI runs the tests";

    const Status refused = saveFile(planted, QByteArrayView("report"), NewFileAccess::AsUmask);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().contains(QFileInfo(planted).absoluteFilePath())) << refused.error().toStdString();
    EXPECT_EQ(readFile(QStringLiteral("notes.txt")), "private notes");
    EXPECT_TRUE(QFileInfo(planted).isSymLink());
    EXPECT_EQ(entries(path(QStringLiteral("shared"))), QStringList{QStringLiteral("Out.xlsx")});

    ASSERT_EQ(::lchown(QFile::encodeName(planted).constData(), ::geteuid(), ::getegid()), 0);
    ASSERT_TRUE(saveFile(planted, QByteArrayView("report"), NewFileAccess::AsUmask));
    EXPECT_EQ(readFile(QStringLiteral("notes.txt")), "report");
}

// A file the program makes beside another is never followed: a link at its
// path is replaced, whatever it leads to, and the new file takes the
// copied file's owner, group and mode.
TEST_F(FileSaveTest, AFileBesideAnotherReplacesALinkAtItsPath)
{
    makeFileOf(path(QStringLiteral("notes.txt")), "private notes", {::geteuid(), ::getegid()}, 0600);
    makeFileOf(path(QStringLiteral("plan.zave")), "plan", anotherUsersOwner(), 0664);
    ASSERT_EQ(::symlink("notes.txt", QFile::encodeName(path(QStringLiteral("plan.~zave"))).constData()), 0);
    const auto write = [](int descriptor) { return writeAllToDescriptor(descriptor, QByteArrayView("plan")); };
    ASSERT_TRUE(saveFileBeside(path(QStringLiteral("plan.~zave")), write, path(QStringLiteral("plan.zave"))));
    EXPECT_EQ(readFile(QStringLiteral("notes.txt")), "private notes");
    EXPECT_FALSE(QFileInfo(path(QStringLiteral("plan.~zave"))).isSymLink());
    EXPECT_EQ(readFile(QStringLiteral("plan.~zave")), "plan");
    EXPECT_EQ(ownerAndMode(path(QStringLiteral("plan.~zave"))), ownerAndMode(path(QStringLiteral("plan.zave"))));
}

// A save keeps the file's access control list: a teammate's "u:nobody:rw"
// stays, and the owning group keeps "r--" though the mode's group bits,
// the list's mask, read "rw-".
TEST_F(FileSaveTest, ASaveKeepsTheAccessControlList)
{
    const QString file = path(QStringLiteral("Out.xlsx"));
    makeFileOf(file, "old", {::geteuid(), ::getegid()}, 0644);
    ASSERT_TRUE(giveUserReadWriteAccess(file, 65534)) << "the file system has no access control lists";
    const QString list = accessControlList(file);
    ASSERT_EQ(list, QStringLiteral("u::rw-,u:65534:rw-,g::r--,m::rw-,o::r--"));
    for (const NewFileAccess access : {NewFileAccess::AsUmask, NewFileAccess::OwnerOnly}) {
        ASSERT_TRUE(saveFile(file, QByteArrayView("new"), access));
        EXPECT_EQ(readFile(QStringLiteral("Out.xlsx")), "new");
        EXPECT_EQ(accessControlList(file), list);
        EXPECT_TRUE(ownerAndMode(file).endsWith(QLatin1String("0664"))) << ownerAndMode(file).toStdString();
    }
}

// A file with a second name (a hard link) is saved under both names: it is
// written in place once the new bytes are complete, and keeps its owner and
// mode.  A failed save leaves both as they were.  (A file the user may not
// write is replaced as before, under the name saved: its other name is not
// the user's to change.)
TEST_F(FileSaveTest, AFileWithASecondNameKeepsIt)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("team"))));
    makeFileOf(path(QStringLiteral("plan.zave")), "a longer old content", anotherUserOfOurGroup(), 0664);
    ASSERT_EQ(::link(QFile::encodeName(path(QStringLiteral("plan.zave"))).constData(),
                     QFile::encodeName(path(QStringLiteral("team/plan.zave"))).constData()),
              0);
    const QString before = ownerAndMode(path(QStringLiteral("plan.zave")));
    ASSERT_TRUE(saveFile(path(QStringLiteral("plan.zave")), QByteArrayView("new"), NewFileAccess::OwnerOnly));
    EXPECT_EQ(readFile(QStringLiteral("plan.zave")), "new");
    EXPECT_EQ(readFile(QStringLiteral("team/plan.zave")), "new");
    EXPECT_EQ(QFileInfo(path(QStringLiteral("plan.zave"))).size(), 3);
    EXPECT_EQ(ownerAndMode(path(QStringLiteral("team/plan.zave"))), before);
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("plan.zave"), QStringLiteral("team")}));

    ASSERT_FALSE(saveFile(path(QStringLiteral("plan.zave")), [](int) { return Status::failure(QStringLiteral("no room")); },
                          NewFileAccess::OwnerOnly));
    EXPECT_EQ(readFile(QStringLiteral("team/plan.zave")), "new");
}

// A save of a file with a second name that is killed while it writes the
// file in place (here, once its first part is written) leaves the file
// holding part of the new bytes and part of the old, and its complete copy
// beside the name saved: an open by either name finds the copy, and putting
// it in place makes both names whole and keeps what the file held beside
// the name opened.
TEST_F(FileSaveTest, ASaveKilledWhileItWritesInPlaceIsFoundByEveryName)
{
    const QByteArray before(200000, 'o');
    const QByteArray saved(150000, 'n');
    makeWithSecondName(QStringLiteral("Plan.zave"), before, QStringLiteral("alias/Team.zave"));
    ASSERT_TRUE(saveCutShort(QStringLiteral("Plan.zave"), saved)) << "the save never wrote in place";
    const QByteArray mixed = readFile(QStringLiteral("Plan.zave"));
    ASSERT_NE(mixed, before);
    ASSERT_NE(mixed, saved);
    const QString copy = cutShortSaveCopy(path(QStringLiteral("Plan.zave")));
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_EQ(QFileInfo(copy).absolutePath(), m_dir.path()) << "the copy lies beside the name saved";
    EXPECT_EQ(cutShortSaveCopy(path(QStringLiteral("alias/Team.zave"))), copy);
    EXPECT_EQ(readFile(QFileInfo(copy).fileName()), saved);

    ASSERT_TRUE(finishCutShortSave(path(QStringLiteral("alias/Team.zave"))));
    EXPECT_EQ(readFile(QStringLiteral("Plan.zave")), saved);
    EXPECT_EQ(readFile(QStringLiteral("alias/Team.zave")), saved);
    EXPECT_EQ(readFile(QStringLiteral("alias/Team.zave.cut-short")), mixed) << "what the recovery replaced is kept";
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("Plan.zave"), QStringLiteral("alias")}));
    EXPECT_EQ(cutShortSaveCopy(path(QStringLiteral("Plan.zave"))), QString());
}

// Two files whose names differ only where one has a dot and the other a
// line never share a complete copy: the one never cut short is never
// offered the other's, and its saves leave the other's copy alone.
TEST_F(FileSaveTest, TwoLikeNamedFilesNeverShareACompleteCopy)
{
    const QByteArray saved(150000, 'n');
    makeWithSecondName(QStringLiteral("Plan.v2.zave"), QByteArray(200000, 'o'), QStringLiteral("alias/Plan.zave"));
    makeFileOf(path(QStringLiteral("Plan_v2.zave")), "never cut short", {::geteuid(), ::getegid()}, 0644);
    ASSERT_TRUE(saveCutShort(QStringLiteral("Plan.v2.zave"), saved));
    EXPECT_EQ(cutShortSaveCopy(path(QStringLiteral("Plan_v2.zave"))), QString());
    EXPECT_NE(cutShortSaveCopy(path(QStringLiteral("Plan.v2.zave"))), QString());
    ASSERT_TRUE(finishCutShortSave(path(QStringLiteral("Plan_v2.zave"))));
    EXPECT_EQ(readFile(QStringLiteral("Plan_v2.zave")), "never cut short");
    ASSERT_TRUE(saveFile(path(QStringLiteral("Plan_v2.zave")), QByteArrayView("saved again"), NewFileAccess::AsUmask));
    ASSERT_TRUE(finishCutShortSave(path(QStringLiteral("Plan.v2.zave"))));
    EXPECT_EQ(readFile(QStringLiteral("Plan.v2.zave")), saved);
    EXPECT_EQ(readFile(QStringLiteral("alias/Plan.zave")), saved);
    EXPECT_EQ(readFile(QStringLiteral("Plan_v2.zave")), "saved again");
}

// A complete save through any name retires the copy a save cut short left:
// it is never offered over the later save, and it goes.
TEST_F(FileSaveTest, ALaterSaveThroughTheOtherNameRetiresTheCopy)
{
    makeWithSecondName(QStringLiteral("Plan.zave"), QByteArray(200000, 'o'), QStringLiteral("alias/Team.zave"));
    ASSERT_TRUE(saveCutShort(QStringLiteral("Plan.zave"), QByteArray(150000, 'n')));
    const QByteArray later(120000, 'l');
    ASSERT_TRUE(saveFile(path(QStringLiteral("alias/Team.zave")), QByteArrayView(later), NewFileAccess::OwnerOnly));
    EXPECT_EQ(cutShortSaveCopy(path(QStringLiteral("Plan.zave"))), QString());
    ASSERT_TRUE(finishCutShortSave(path(QStringLiteral("Plan.zave"))));
    EXPECT_EQ(readFile(QStringLiteral("Plan.zave")), later);
    EXPECT_EQ(readFile(QStringLiteral("alias/Team.zave")), later);
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("Plan.zave"), QStringLiteral("alias")}));
}

// In a team folder a copy another hand put beside the file (under the
// name a copy has) is never offered; a copy that changed since its save
// is not put in place; a teammate's own cut-short save is offered with
// whose it is.
TEST_F(FileSaveTest, OnlyTheCopyItsSaveWroteIsOfferedWithWhoseItIs)
{
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0777), 0);
    makeWithSecondName(QStringLiteral("Plan.zave"), QByteArray(200000, 'o'), QStringLiteral("private/Plan.zave"), 0666);
    struct stat file {};
    ASSERT_EQ(::stat(QFile::encodeName(path(QStringLiteral("Plan.zave"))).constData(), &file), 0);
    for (const QString &planted : {QStringLiteral(".~tvo-Plan_zave-complete.tmp"),
                                   QStringLiteral(".~tvo-Plan_zave-complete-%1-0123456789abcdef.tmp").arg(quint64(file.st_ino), 0, 16)})
        makeFileOf(path(planted), "his content", anotherUsersOwner(), 0644);
    EXPECT_EQ(cutShortSaveCopy(path(QStringLiteral("Plan.zave"))), QString());
    EXPECT_EQ(cutShortSaveCopy(path(QStringLiteral("private/Plan.zave"))), QString());
    ASSERT_TRUE(finishCutShortSave(path(QStringLiteral("Plan.zave"))));
    EXPECT_EQ(readFile(QStringLiteral("private/Plan.zave")), QByteArray(200000, 'o'));

    const QByteArray saved(150000, 'n');
    if (::geteuid() == 0) {
        const FileOwner teammate = anotherUsersOwner();
        EXPECT_EQ(runAsUser(teammate.uid, teammate.gid, [&] { return saveCutShort(QStringLiteral("Plan.zave"), saved); }), 0);
        const std::optional<CutShortSave> found = cutShortSave(path(QStringLiteral("private/Plan.zave")));
        ASSERT_TRUE(found);
        EXPECT_FALSE(found->savedByReader);
        EXPECT_EQ(found->problem, QString());
        EXPECT_FALSE(found->saver.isEmpty());
    } else {
        ASSERT_TRUE(saveCutShort(QStringLiteral("Plan.zave"), saved));
    }
    const QString copy = cutShortSaveCopy(path(QStringLiteral("Plan.zave")));
    ASSERT_FALSE(copy.isEmpty());
    const QByteArray mixed = readFile(QStringLiteral("Plan.zave"));
    QFile changed(copy);
    ASSERT_TRUE(changed.open(QIODevice::ReadWrite));
    ASSERT_TRUE(changed.seek(100));
    changed.write("his");
    changed.close();
    const std::optional<CutShortSave> found = cutShortSave(path(QStringLiteral("Plan.zave")));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->problem, QStringLiteral("its complete copy is no longer what that save wrote"));
    EXPECT_FALSE(finishCutShortSave(path(QStringLiteral("Plan.zave"))));
    EXPECT_EQ(readFile(QStringLiteral("private/Plan.zave")), mixed);
}

// A mark is the file's bytes, which anyone who may write the file could
// have written: one that names another file of the reader's, of its very
// size and digest and with the file's own inode, is never read as a
// complete copy, and the next whole save removes nothing it names.
TEST_F(FileSaveTest, AMarkWrittenIntoAFileNamesNothingButTheProgramsOwnCopy)
{
    makeWithSecondName(QStringLiteral("Plan.zave"), "the plan", QStringLiteral("private/Plan.zave"));
    const QByteArray work("my own work");
    makeFileOf(path(QStringLiteral("private/thesis.txt")), work, {::geteuid(), ::getegid()}, 0600);
    struct stat file {};
    ASSERT_EQ(::stat(QFile::encodeName(path(QStringLiteral("Plan.zave"))).constData(), &file), 0);
    QByteArray mark = QByteArray("\0\ntvo cut-short save\n", 21) + "copy " + QFile::encodeName(path(QStringLiteral("private/thesis.txt"))).toHex()
        + "\nsaver " + QByteArray::number(::geteuid()) + "\nfile " + QByteArray::number(quint64(file.st_dev)) + ' '
        + QByteArray::number(quint64(file.st_ino)) + "\nsize " + QByteArray::number(work.size()) + "\nsha256 "
        + QCryptographicHash::hash(work, QCryptographicHash::Sha256).toHex() + "\nlength ";
    const QByteArray end("\0tvo cut-short save end\n", 24);
    mark += QByteArray::number(mark.size() + 11 + end.size()).rightJustified(10, '0') + '\n' + end;
    {
        QFile planted(path(QStringLiteral("Plan.zave")));
        ASSERT_TRUE(planted.open(QIODevice::Append));
        ASSERT_EQ(planted.write(mark), mark.size());
    }

    const std::optional<CutShortSave> found = cutShortSave(path(QStringLiteral("private/Plan.zave")));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->problem, QStringLiteral("its mark names a complete copy of another file"));
    EXPECT_FALSE(finishCutShortSave(path(QStringLiteral("Plan.zave"))));
    ASSERT_TRUE(saveFile(path(QStringLiteral("Plan.zave")), QByteArrayView("saved whole"), NewFileAccess::AsUmask));
    EXPECT_EQ(readFile(QStringLiteral("private/Plan.zave")), "saved whole");
    EXPECT_EQ(readFile(QStringLiteral("private/thesis.txt")), work);
}

// A save removes what killed saves left beside the file, a teammate's
// too where the folder lets the saver remove it; what a running save holds
// (it locks its own) stays.
TEST_F(FileSaveTest, TheNextSaveRemovesAKilledSavesLeftoversOnly)
{
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0777), 0);
    makeFileOf(path(QStringLiteral("Plan.zave")), "saved before", {::geteuid(), ::getegid()}, 0666);
    makeFileOf(path(QStringLiteral(".~tvo-Plan_zave-AbC123.tmp")), "killed", anotherUsersOwner(), 0644);
    makeFileOf(path(QStringLiteral(".~tvo-Plan_zave-XyZ789.tmp")), "running", anotherUsersOwner(), 0644);
    QFile running(path(QStringLiteral(".~tvo-Plan_zave-XyZ789.tmp")));
    ASSERT_TRUE(running.open(QIODevice::ReadOnly));
    ASSERT_EQ(::flock(running.handle(), LOCK_EX | LOCK_NB), 0);
    ASSERT_TRUE(saveFile(path(QStringLiteral("Plan.zave")), QByteArrayView("saved now"), NewFileAccess::AsUmask));
    EXPECT_EQ(entries(), (QStringList{QStringLiteral(".~tvo-Plan_zave-XyZ789.tmp"), QStringLiteral("Plan.zave")}));
}

// A save killed once it named its complete copy and before it marked the
// file leaves a copy that no mark names beside the name it saved, and
// names it on the file itself: the next save through the other name, in
// another folder, removes it.
TEST_F(FileSaveTest, ALaterSaveThroughAnotherFolderRemovesAStrayCopy)
{
    makeWithSecondName(QStringLiteral("Plan.zave"), QByteArray(200000, 'o'), QStringLiteral("alias/Team.zave"));
    struct stat file {};
    ASSERT_EQ(::stat(QFile::encodeName(path(QStringLiteral("Plan.zave"))).constData(), &file), 0);
    const QString stray = path(QStringLiteral(".~tvo-Plan_zave-complete-%1-0123456789abcdef.tmp").arg(quint64(file.st_ino), 0, 16));
    makeFileOf(stray, QByteArray(150000, 'n'), {::geteuid(), ::getegid()}, 0600);
    const QByteArray named = QFile::encodeName(stray);
    const QByteArray plan = QFile::encodeName(path(QStringLiteral("Plan.zave")));
    if (::lsetxattr(plan.constData(), "user.tvo.complete-copy", named.constData(), size_t(named.size()), 0) != 0)
        GTEST_SKIP() << "the file system here keeps no extended attributes of users";
    ASSERT_TRUE(saveFile(path(QStringLiteral("alias/Team.zave")), QByteArrayView("saved through the other name"), NewFileAccess::OwnerOnly));
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("Plan.zave"), QStringLiteral("alias")}));
    EXPECT_EQ(readFile(QStringLiteral("Plan.zave")), "saved through the other name");
    EXPECT_LT(::lgetxattr(plan.constData(), "user.tvo.complete-copy", nullptr, 0), 0) << "the file still names a copy";
}

// A value of that attribute the program would not have written (a NUL in
// it, a relative path) names no copy: the file it seems to name stays.
TEST_F(FileSaveTest, AStrayCopyNamedOddlyByTheFileIsKept)
{
    const QByteArray plan = QFile::encodeName(path(QStringLiteral("Plan.zave")));
    for (const bool relative : {false, true}) {
        SCOPED_TRACE(relative ? "relative path" : "NUL in it");
        QFile::remove(path(QStringLiteral("Plan.zave")));
        QFile::remove(path(QStringLiteral("alias/Team.zave")));
        makeWithSecondName(QStringLiteral("Plan.zave"), QByteArray(200000, 'o'), QStringLiteral("alias/Team.zave"));
        struct stat file {};
        ASSERT_EQ(::stat(plan.constData(), &file), 0);
        const QString name = QStringLiteral(".~tvo-Plan_zave-complete-%1-0123456789abcdef.tmp").arg(quint64(file.st_ino), 0, 16);
        const QString stray = path(name);
        makeFileOf(stray, QByteArray(150000, 'n'), {::geteuid(), ::getegid()}, 0600);
        const QByteArray named = relative ? QFile::encodeName(QDir::current().relativeFilePath(stray))
                                          : QFile::encodeName(stray) + QByteArray("\0x", 2);
        if (::lsetxattr(plan.constData(), "user.tvo.complete-copy", named.constData(), size_t(named.size()), 0) != 0)
            GTEST_SKIP() << "the file system here keeps no extended attributes of users";
        ASSERT_TRUE(saveFile(path(QStringLiteral("alias/Team.zave")), QByteArrayView("saved through the other name"), NewFileAccess::OwnerOnly));
        EXPECT_EQ(entries(), (QStringList{name, QStringLiteral("Plan.zave"), QStringLiteral("alias")}));
        EXPECT_EQ(readFile(QStringLiteral("Plan.zave")), "saved through the other name");
        ASSERT_EQ(::unlink(QFile::encodeName(stray).constData()), 0);
    }
}

// A save that finds the file held names the user whose save holds it now,
// not the saver a mark of an earlier killed save names; a watcher of the
// wait is told the file and that user at its steps, and once when the
// wait ends, and gives the save up when it answers so.
TEST_F(FileSaveTest, AWaitNamesTheSaveThatHoldsTheFileNowAndCanBeGivenUp)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "run as root, as CI runs the tests";
    ASSERT_EQ(::chmod(QFile::encodeName(path(QString())).constData(), 0755), 0);
    makeWithSecondName(QStringLiteral("Plan.zave"), QByteArray(200000, 'o'), QStringLiteral("alias/Team.zave"), 0666);
    ASSERT_TRUE(saveCutShort(QStringLiteral("Plan.zave"), QByteArray(150000, 'n'))); // a mark naming root is left
    const QByteArray held = readFile(QStringLiteral("Plan.zave"));
    const QString other = QString::fromLocal8Bit(::getpwuid(65534)->pw_name);

    int told[2], go[2];
    ASSERT_EQ(::pipe(told), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool dropped = ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0;
        FileSaveHold hold;
        const bool taken = dropped && hold.take(path(QStringLiteral("Plan.zave")));
        (void)!::write(told[1], taken ? "h" : "x", 1);
        char byte = 0;
        (void)!::read(go[0], &byte, 1);
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(told[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'h') << "the other user's save could not hold the file";

    setSaveWaitForTests(0, {});
    const Status refused = saveFile(path(QStringLiteral("Plan.zave")), QByteArrayView("mine"), NewFileAccess::OwnerOnly);
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.error(), beingSavedReason(other));

    setSaveWaitForTests(30000, {});
    std::vector<SaveWaitState> states;
    const SaveWaitWatcher before = setSaveWaitWatcher([&](const SaveWaitState &state) {
        states.push_back(state);
        return states.size() < 3;
    });
    const Status cancelled = saveFile(path(QStringLiteral("alias/Team.zave")), QByteArrayView("mine"), NewFileAccess::OwnerOnly);
    setSaveWaitWatcher(before);
    setSaveWaitForTests(-1, {});
    (void)!::write(go[1], "g", 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);

    EXPECT_FALSE(cancelled);
    EXPECT_EQ(cancelled.error(), saveWaitCancelledReason());
    ASSERT_EQ(states.size(), 4u);
    for (const SaveWaitState &state : states) {
        EXPECT_EQ(state.file, path(QStringLiteral("alias/Team.zave"))); // the name the save went through
        EXPECT_EQ(state.saver, other);
        EXPECT_EQ(state.limitMilliseconds, 30000);
    }
    EXPECT_FALSE(states[2].ended);
    EXPECT_TRUE(states[3].ended);
    EXPECT_EQ(readFile(QStringLiteral("Plan.zave")), held);
    for (int end : {told[0], told[1], go[0], go[1]})
        ::close(end);
}

// Two programs save one file with a second name at the same moment, by
// either name: the one that comes second waits for the first, and the file
// ends as its whole save under both names; both say they succeeded, and
// nothing is left beside.  One that may not wait is refused, says that
// another program saves the file and whose save it is, and changes nothing.
TEST_F(FileSaveTest, TwoSavesOfOneFileAtOnceNeverMix)
{
    const QByteArray first(150000, 'f');
    const QByteArray second(90000, 's');
    makeWithSecondName(QStringLiteral("Plan.zave"), QByteArray(200000, 'o'), QStringLiteral("alias/Team.zave"));
    const auto save = [this](const char *name, const QByteArray &bytes) {
        return [this, name, &bytes] { return bool(saveFile(path(QString::fromLatin1(name)), QByteArrayView(bytes), NewFileAccess::OwnerOnly)); };
    };
    const SaveRace race = raceTwoSaves(save("Plan.zave", first), save("alias/Team.zave", second));
    ASSERT_TRUE(race.firstWroteInPlace);
    EXPECT_TRUE(race.secondWaited) << "the second save did not wait for the first";
    EXPECT_TRUE(race.firstSucceeded);
    EXPECT_TRUE(race.secondSucceeded);
    EXPECT_EQ(readFile(QStringLiteral("Plan.zave")), second);
    EXPECT_EQ(readFile(QStringLiteral("alias/Team.zave")), second);
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("Plan.zave"), QStringLiteral("alias")}));

    const QString saver = QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name);
    const SaveRace refused = raceTwoSaves(save("alias/Team.zave", first), [&] {
        const Status saved = saveFile(path(QStringLiteral("Plan.zave")), QByteArrayView(second), NewFileAccess::OwnerOnly);
        return !saved && saved.error() == beingSavedReason(saver);
    }, 0);
    EXPECT_TRUE(refused.firstSucceeded);
    EXPECT_TRUE(refused.secondSucceeded) << "the save that may not wait was not refused as being saved by " << saver.toStdString();
    EXPECT_EQ(readFile(QStringLiteral("Plan.zave")), first);
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("Plan.zave"), QStringLiteral("alias")}));

    // A program that has the file open under a lock of its own (no save)
    // is not waited for, as it never was.
    QFile reader(path(QStringLiteral("Plan.zave")));
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
    struct flock whole {};
    whole.l_type = F_RDLCK;
    whole.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(reader.handle(), F_SETLK, &whole), 0);
    setSaveWaitForTests(0, {});
    const Status besideReader = saveFile(path(QStringLiteral("alias/Team.zave")), QByteArrayView("beside a reader"), NewFileAccess::OwnerOnly);
    setSaveWaitForTests(-1, {});
    EXPECT_TRUE(besideReader) << besideReader.error().toStdString();
    EXPECT_EQ(readFile(QStringLiteral("Plan.zave")), "beside a reader");
}

// While a third program keeps the whole file locked (reading or writing
// it), which covers every byte of it, two saves of it at once still never
// mix: the second waits for the first.
TEST_F(FileSaveTest, TwoSavesNeverMixWhileAnotherProgramLocksTheFile)
{
    const QByteArray first(150000, 'f');
    const QByteArray second(90000, 's');
    const auto save = [this](const char *name, const QByteArray &bytes) {
        return [this, name, &bytes] { return bool(saveFile(path(QString::fromLatin1(name)), QByteArrayView(bytes), NewFileAccess::OwnerOnly)); };
    };
    for (const short type : {short(F_RDLCK), short(F_WRLCK)}) {
        SCOPED_TRACE(type == F_RDLCK ? "read lock" : "write lock");
        QFile::remove(path(QStringLiteral("Plan.zave")));
        QFile::remove(path(QStringLiteral("alias/Team.zave")));
        makeWithSecondName(QStringLiteral("Plan.zave"), QByteArray(200000, 'o'), QStringLiteral("alias/Team.zave"));
        QFile program(path(QStringLiteral("Plan.zave")));
        ASSERT_TRUE(program.open(QIODevice::ReadWrite));
        struct flock whole {};
        whole.l_type = type;
        whole.l_whence = SEEK_SET;
        ASSERT_EQ(::fcntl(program.handle(), F_SETLK, &whole), 0);
        const SaveRace race = raceTwoSaves(save("Plan.zave", first), save("alias/Team.zave", second));
        ASSERT_TRUE(race.firstWroteInPlace);
        EXPECT_TRUE(race.secondWaited) << "the second save did not wait for the first";
        EXPECT_TRUE(race.firstSucceeded && race.secondSucceeded);
        EXPECT_EQ(readFile(QStringLiteral("Plan.zave")), second);
        EXPECT_EQ(readFile(QStringLiteral("alias/Team.zave")), second);
        EXPECT_EQ(entries(), (QStringList{QStringLiteral("Plan.zave"), QStringLiteral("alias")}));
    }
}

// A lock that a user who may only read the file can take (of its hold's
// byte, of the whole file, of flock()) never holds a save back, and while
// such a lock stays two saves at once still keep apart.
TEST_F(FileSaveTest, AReadersLockNeverHoldsASaveBack)
{
    const QByteArray first(150000, 'f');
    const QByteArray second(90000, 's');
    const auto save = [this](const char *name, const QByteArray &bytes) {
        return [this, name, &bytes] { return bool(saveFile(path(QString::fromLatin1(name)), QByteArrayView(bytes), NewFileAccess::OwnerOnly)); };
    };
    enum Kind { OpenFileByte, OpenFileWhole, ProcessWhole, FlockShared, FlockExclusive };
    const std::pair<Kind, const char *> kinds[] = {{OpenFileByte, "a read lock of the open file on the hold's byte"},
                                                   {OpenFileWhole, "a read lock of the open file on the whole file"},
                                                   {ProcessWhole, "a read lock of the process on the whole file"},
                                                   {FlockShared, "a shared lock of flock()"},
                                                   {FlockExclusive, "an exclusive lock of flock()"}};
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755), 0); // the reader may read, not write, it
    for (const auto &[kind, what] : kinds) {
        SCOPED_TRACE(what);
        QFile::remove(path(QStringLiteral("Plan.zave")));
        QFile::remove(path(QStringLiteral("alias/Team.zave")));
        makeWithSecondName(QStringLiteral("Plan.zave"), QByteArray(200000, 'o'), QStringLiteral("alias/Team.zave"));
        // The reader: another user (where the test may become one), the
        // file open for reading only, its lock held until the pipe closes.
        int held[2], done[2];
        ASSERT_EQ(::pipe(held), 0);
        ASSERT_EQ(::pipe(done), 0);
        const FileOwner reader = anotherUsersOwner();
        const QByteArray file = QFile::encodeName(path(QStringLiteral("Plan.zave")));
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(held[0]);
            ::close(done[1]);
            if (::getuid() == 0 && (::setgid(reader.gid) != 0 || ::setuid(reader.uid) != 0))
                ::_exit(2);
            const int descriptor = ::open(file.constData(), O_RDONLY);
            struct flock lock {};
            lock.l_type = F_RDLCK;
            lock.l_whence = SEEK_SET;
            if (kind == OpenFileByte) {
                lock.l_start = std::numeric_limits<off_t>::max() - 1;
                lock.l_len = 1;
            }
            const bool locked = descriptor >= 0
                && (kind == FlockShared      ? ::flock(descriptor, LOCK_SH) == 0
                    : kind == FlockExclusive ? ::flock(descriptor, LOCK_EX) == 0
                                             : ::fcntl(descriptor, kind == ProcessWhole ? F_SETLK : F_OFD_SETLK, &lock) == 0);
            char byte = locked ? 'l' : 'n';
            (void)!::write(held[1], &byte, 1);
            (void)!::read(done[0], &byte, 1);
            ::_exit(0);
        }
        ::close(held[1]);
        ::close(done[0]);
        char byte = 0;
        ASSERT_EQ(::read(held[0], &byte, 1), 1);
        ::close(held[0]);
        ASSERT_EQ(byte, 'l');

        setSaveWaitForTests(0, {});
        const Status alone = saveFile(path(QStringLiteral("Plan.zave")), QByteArrayView("beside a reader"), NewFileAccess::OwnerOnly);
        setSaveWaitForTests(-1, {});
        EXPECT_TRUE(alone) << alone.error().toStdString();
        if (alone) {
            EXPECT_EQ(readFile(QStringLiteral("alias/Team.zave")), "beside a reader");
            const SaveRace race = raceTwoSaves(save("Plan.zave", first), save("alias/Team.zave", second));
            ASSERT_TRUE(race.firstWroteInPlace);
            EXPECT_TRUE(race.secondWaited) << "the second save did not wait for the first";
            EXPECT_TRUE(race.firstSucceeded && race.secondSucceeded);
            EXPECT_EQ(readFile(QStringLiteral("Plan.zave")), second);
            EXPECT_EQ(readFile(QStringLiteral("alias/Team.zave")), second);
            EXPECT_EQ(entries(), (QStringList{QStringLiteral("Plan.zave"), QStringLiteral("alias")}));
        }
        ::close(done[1]);
        int status = 0;
        ::waitpid(child, &status, 0);
    }
}

// A program that takes and drops its lock of the whole file (writing or
// reading it) lets no two saves run together: a save that began under the
// lock still holds the file once the lock is gone.
TEST_F(FileSaveTest, TwoSavesNeverMixWhenAnotherProgramDropsItsLockBetweenThem)
{
    const QByteArray first(150000, 'f');
    const QByteArray second(90000, 's');
    for (const short type : {short(F_RDLCK), short(F_WRLCK)}) {
        SCOPED_TRACE(type == F_RDLCK ? "read lock" : "write lock");
        QFile::remove(path(QStringLiteral("Plan.zave")));
        QFile::remove(path(QStringLiteral("alias/Team.zave")));
        makeWithSecondName(QStringLiteral("Plan.zave"), QByteArray(200000, 'o'), QStringLiteral("alias/Team.zave"));
        // The program: a process of its own that locks the whole file,
        // and drops the lock when told, just before the second save.
        int told[2], answered[2];
        ASSERT_EQ(::pipe(told), 0);
        ASSERT_EQ(::pipe(answered), 0);
        const QByteArray file = QFile::encodeName(path(QStringLiteral("Plan.zave")));
        const pid_t program = ::fork();
        if (program == 0) {
            ::close(told[1]);
            ::close(answered[0]);
            const int descriptor = ::open(file.constData(), type == F_RDLCK ? O_RDONLY : O_RDWR);
            struct flock whole {};
            whole.l_type = type;
            whole.l_whence = SEEK_SET;
            char byte = descriptor >= 0 && ::fcntl(descriptor, F_SETLK, &whole) == 0 ? 'l' : 'n';
            (void)!::write(answered[1], &byte, 1);
            while (::read(told[0], &byte, 1) == 1) {
                whole.l_type = F_UNLCK;
                byte = ::fcntl(descriptor, F_SETLK, &whole) == 0 ? 'd' : 'n';
                (void)!::write(answered[1], &byte, 1);
            }
            ::_exit(0);
        }
        ::close(told[0]);
        ::close(answered[1]);
        char byte = 0;
        ASSERT_EQ(::read(answered[0], &byte, 1), 1);
        ASSERT_EQ(byte, 'l');
        const SaveRace race = raceTwoSaves(
            [&] { return bool(saveFile(path(QStringLiteral("Plan.zave")), QByteArrayView(first), NewFileAccess::OwnerOnly)); },
            [&] {
                char reply = 'd';
                return ::write(told[1], &reply, 1) == 1 && ::read(answered[0], &reply, 1) == 1 && reply == 'd'
                    && saveFile(path(QStringLiteral("alias/Team.zave")), QByteArrayView(second), NewFileAccess::OwnerOnly);
            });
        ::close(told[1]);
        ::close(answered[0]);
        int status = 0;
        ::waitpid(program, &status, 0);
        ASSERT_TRUE(race.firstWroteInPlace);
        EXPECT_TRUE(race.secondWaited) << "the second save did not wait for the first";
        EXPECT_TRUE(race.firstSucceeded && race.secondSucceeded);
        EXPECT_EQ(readFile(QStringLiteral("Plan.zave")), second);
        EXPECT_EQ(readFile(QStringLiteral("alias/Team.zave")), second);
        EXPECT_EQ(entries(), (QStringList{QStringLiteral("Plan.zave"), QStringLiteral("alias")}));
    }
}

// In a team folder where the group may write the folder but not the file,
// a teammate's save (which replaces the file by a rename) holds the file
// as every save does: it waits for the owner's save, and no mark of it is
// left.
TEST_F(FileSaveTest, ATeammateWhoMayOnlyReplaceTheFileHoldsItAllTheSame)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "becoming a teammate needs root";
    const QByteArray first(150000, 'f');
    const QByteArray second(90000, 's');
    const FileOwner teammate = anotherUserOfOurGroup();
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.path()).constData(), 0775), 0);
    makeWithSecondName(QStringLiteral("Plan.zave"), QByteArray(200000, 'o'), QStringLiteral("alias/Team.zave"), 0644);
    const SaveRace race = raceTwoSaves(
        [&] { return bool(saveFile(path(QStringLiteral("Plan.zave")), QByteArrayView(first), NewFileAccess::AsUmask)); },
        [&] {
            return ::setgroups(0, nullptr) == 0 && ::setgid(teammate.gid) == 0 && ::setuid(teammate.uid) == 0
                && saveFile(path(QStringLiteral("Plan.zave")), QByteArrayView(second), NewFileAccess::AsUmask);
        });
    ASSERT_TRUE(race.firstWroteInPlace);
    EXPECT_TRUE(race.secondWaited) << "the teammate's save did not wait for the owner's";
    EXPECT_TRUE(race.firstSucceeded && race.secondSucceeded);
    // The teammate's file replaced the name; the owner's, written in
    // place, is whole under the other name.
    EXPECT_EQ(readFile(QStringLiteral("Plan.zave")), second);
    EXPECT_EQ(readFile(QStringLiteral("alias/Team.zave")), first);
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("Plan.zave"), QStringLiteral("alias")}));
}

// Every name the file system takes (255 bytes, in any script, a line break
// in it too) is saved, and with a second name written in place, cut short
// and recovered by its other name: the program's names beside it fit.
TEST_F(FileSaveTest, EveryNameTheFileSystemTakesIsSavedAndRecovered)
{
    const QString cyrillic = QString(125, QChar(0x0434)) + QStringLiteral(".zave");          // 255 bytes
    const QString chinese = QString(83, QChar(0x8ba1)) + QStringLiteral("a.zave");           // 255 bytes
    const QString lineBreak = QStringLiteral("Plan\n2026.zave");
    // Each name is tried whole, whatever the one before it did.
    const auto saveAndRecover = [this](const QString &name) {
        ASSERT_LE(QFile::encodeName(name).size(), 255);
        ASSERT_TRUE(saveFile(path(name), QByteArrayView("alone"), NewFileAccess::OwnerOnly));
        ASSERT_TRUE(saveFile(path(name), QByteArrayView("alone again"), NewFileAccess::OwnerOnly));
        EXPECT_EQ(readFile(name), "alone again");
        EXPECT_EQ(entries(), QStringList{name});

        ASSERT_EQ(::link(QFile::encodeName(path(name)).constData(), QFile::encodeName(path(QStringLiteral("Team.zave"))).constData()), 0);
        const QByteArray saved(150000, 'n');
        const Status inPlace = saveFile(path(name), QByteArrayView(QByteArray(200000, 'o')), NewFileAccess::OwnerOnly);
        ASSERT_TRUE(inPlace) << inPlace.error().toStdString();
        ASSERT_TRUE(saveCutShort(name, saved));
        const std::optional<CutShortSave> found = cutShortSave(path(QStringLiteral("Team.zave")));
        ASSERT_TRUE(found);
        EXPECT_EQ(found->problem, QString());
        const Result<QString> finished = finishCutShortSave(path(name));
        ASSERT_TRUE(finished) << finished.error().toStdString();
        EXPECT_EQ(readFile(name), saved);
        EXPECT_EQ(readFile(QStringLiteral("Team.zave")), saved);
        EXPECT_EQ(entries().size(), 3) << "the file, its second name and what the recovery kept";
    };
    for (const QString &name : {cyrillic, chinese, lineBreak}) {
        SCOPED_TRACE(name.left(8).toStdString());
        saveAndRecover(name);
        for (const QString &entry : entries())
            ASSERT_TRUE(QFile::remove(path(entry)));
    }
}

// On a file system without second names, the rename that replaces nothing
// or modes (FAT, exFAT), a save of a file whose mode it cannot keep is
// made all the same, as often as asked.
TEST_F(FileSaveTest, AFileSystemWithoutSecondNamesOrModesSavesAllTheSame)
{
    setFileSystemRefusalsForTests({true, true, true});
    makeWithSecondName(QStringLiteral("Plan.zave"), "saved before", QStringLiteral("Team.zave"), 0640);
    for (const char *bytes : {"first", "second"}) {
        const Status saved = saveFile(path(QStringLiteral("Plan.zave")), QByteArrayView(bytes), NewFileAccess::OwnerOnly);
        EXPECT_TRUE(saved) << saved.error().toStdString();
        EXPECT_EQ(readFile(QStringLiteral("Plan.zave")), bytes);
        EXPECT_EQ(readFile(QStringLiteral("Team.zave")), bytes);
    }
    setFileSystemRefusalsForTests({});
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("Plan.zave"), QStringLiteral("Team.zave")}));
}

// A file that cannot be written because its mount is read-only is said to
// be so, in one text: a read-only bind mount of the file itself (which the
// system would refuse to replace as busy) and a file in a read-only mounted
// folder alike.  The mounts are made in a mount namespace of a child of
// the test's own, which needs root's right to mount.
TEST_F(FileSaveTest, AFileOnAReadOnlyMountIsSaidToBeSo)
{
    makeFileOf(path(QStringLiteral("plan.zave")), "saved before", {::geteuid(), ::getegid()}, 0644);
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("shelf"))));
    makeFileOf(path(QStringLiteral("shelf/out.xlsx")), "saved before", {::geteuid(), ::getegid()}, 0644);
    const int status = runWithReadOnlyMounts({path(QStringLiteral("plan.zave")), path(QStringLiteral("shelf"))}, [&] {
        int wrong = 0;
        for (const char *name : {"plan.zave", "shelf/out.xlsx", "shelf/new.xlsx"}) {
            const Status saved = saveFile(path(QString::fromLatin1(name)), QByteArrayView("saved now"), NewFileAccess::AsUmask);
            if (saved || saved.error() != readOnlyMountReason()) {
                std::fprintf(stderr, "%s: %s\n", name, qPrintable(saved.error()));
                ++wrong;
            }
        }
        return wrong == 0 && onReadOnlyMount(path(QStringLiteral("plan.zave")));
    });
    if (status == 2)
        GTEST_SKIP() << "no right to make a mount namespace here";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readFile(QStringLiteral("plan.zave")), "saved before");
    EXPECT_FALSE(onReadOnlyMount(path(QStringLiteral("plan.zave"))));
}

} // namespace
