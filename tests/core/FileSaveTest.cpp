#include "base/FileSave.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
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
    if (::geteuid() == 0) // another user's file under our marker is not ours to remove
        makeFileOf(path(QStringLiteral(".~tvo-Plan_xlsx-ZxCv34.tmp")), workbook, anotherUsersOwner(), 0600);
    QStringList expected = entries();
    expected.removeOne(QStringLiteral(".~tvo-Plan_xlsx-QaWs12.tmp"));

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

} // namespace
