/*
 * Checks how paths are judged: whether two of them name one file, whether a path may be read or
 * written, and whether a bare name is reserved. The fixture builds a fresh temporary folder for
 * each of its tests, holding one file with a symbolic link to it and a copy of it, and the tests
 * add what else they need there. The reserved-name test touches no disk and so does without the
 * fixture.
 */
#include "base/FilePaths.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

namespace {

QString S(const char *text) { return QString::fromUtf8(text); }

class FilePathsTest : public ::testing::Test {
protected:
    // The file has to exist before it is copied, and its path is what the link stores. A failed
    // ASSERT here keeps the test body from running on a half-built folder.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkdir(S("sub")));
        existing = make(S("sub/tasks.xlsx"));
        ASSERT_TRUE(QFile::link(existing, dir.filePath(S("link.xlsx"))));
        ASSERT_TRUE(QFile::copy(existing, dir.filePath(S("copy.xlsx"))));
    }
    // Opening for writing is what creates the file; nothing is written, so it stays empty. The
    // check is an EXPECT because ASSERT can only be used in a function returning void.
    QString make(const QString &name)
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return file.fileName();
    }
    QTemporaryDir dir;
    QString existing;
};

TEST_F(FilePathsTest, SameFileIsDecidedOnCanonicalPaths)
{
    const QString root = dir.path();
    // Some rows name nothing on disk, where Qt's canonical path is empty, so their answer has to
    // come from the text. The copy row has equal, empty contents on both sides and must still
    // differ.
    struct Case {
        const char *name;
        QString first, second;
        bool same;
    } cases[] = {
        {"the same text", existing, existing, true},
        {"dot and dot-dot", root + S("/sub/../sub/./tasks.xlsx"), existing, true},
        {"a symbolic link", root + S("/link.xlsx"), existing, true},
        {"doubled separators, not on disk", root + S("//sub//new.xlsx"), root + S("/sub/new.xlsx"), true},
        {"letter case counts", root + S("/sub/TASKS.xlsx"), existing, false},
        {"missing files differing in case", S("/nowhere/X.zave"), S("/nowhere/x.zave"), false},
        {"a copy is another file", root + S("/copy.xlsx"), existing, false},
        {"Windows paths ignore case", S("C:\\A\\x.xlsx"), S("c:\\a\\X.XLSX"), true},
        {"a network share", S("\\\\server\\share\\a.zave"), S("\\\\SERVER\\Share\\A.zave"), true},
        {"a Windows and a Linux path", S("C:\\a.zave"), S("/a.zave"), false},
        {"empty names no file", QString(), QString(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isSameFile(c.first, c.second), c.same);
        // The answer may not depend on which path comes first.
        EXPECT_EQ(isSameFile(c.second, c.first), c.same);
    }
}

TEST_F(FilePathsTest, AHardLinkIsTheSameFile)
{
    const QString hard = dir.filePath(S("hard.xlsx"));
    // Neither name is a link to the other, so their canonical paths differ although both lead to
    // one inode.
    ASSERT_EQ(::link(QFile::encodeName(existing).constData(), QFile::encodeName(hard).constData()), 0);
    EXPECT_TRUE(isSameFile(hard, existing));
}

// Reads and writes refuse what is no file in the same words, also through a
// link; a socket, which cannot even be opened, is named as one.  A file, a
// path that names nothing and a link that leads nowhere may be written.
TEST_F(FilePathsTest, WhatIsNoFileIsRefusedForReadsAndWritesAlike)
{
    for (const auto &[path, kind] : makeNonFileWriteTargets(dir.path(), S("zave"))) {
        SCOPED_TRACE(path.toStdString());
        const QString reason = S("it is %1, not a file").arg(kind);
        QFile file;
        const Status read = openFileForReading(file, path);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error(), reason);
        const Status write = checkPathForWriting(path);
        ASSERT_FALSE(write);
        EXPECT_EQ(write.error(), reason);
    }
    const QString loop = dir.filePath(S("loop.zave"));
    // The link's target is its own path, so following it never ends and the system reports ELOOP.
    ASSERT_TRUE(QFile::link(loop, loop));
    ASSERT_FALSE(checkPathForWriting(loop));
    EXPECT_EQ(checkPathForWriting(loop).error(), QString::fromLocal8Bit(std::strerror(ELOOP)));
    ASSERT_TRUE(QFile::link(dir.filePath(S("nowhere.zave")), dir.filePath(S("dangling.zave"))));
    for (const QString &writable : {existing, dir.filePath(S("link.xlsx")), dir.filePath(S("new.zave")), dir.filePath(S("dangling.zave"))}) {
        SCOPED_TRACE(writable.toStdString());
        EXPECT_TRUE(checkPathForWriting(writable));
    }
}

TEST(FilePaths, ReservedNamesInAnyCase)
{
    for (const char *name : {"CON", "con", "Aux", "NUL", "prn", "COM1", "lpt9"})
        EXPECT_TRUE(isReservedFileName(S(name))) << name;
    // Near misses: a port needs exactly one digit from 1 up, so "LPT", "COM0" and "COM10" fail,
    // and "con.x" shows that a name with an extension does not count.
    for (const char *name : {"", "CONS", "COM0", "COM10", "LPT", "tasks", "con.x"})
        EXPECT_FALSE(isReservedFileName(S(name))) << name;
}

} // namespace
