/*
 * Checks string slicing, file name splitting and system queries against fixed results; only the
 * last test touches shared state, the RunningObjectTable that IsComServerRunning consults.
 */
#include "core/StringUtils.h"

#include "platform/automation/RunningObjectTable.h"

#include <gtest/gtest.h>

namespace {

TEST(StringUtils, Slicing)
{
    const QString abcde = QStringLiteral("abcde");
    // Positions count from 1, and a count of 0 means the rest of the text, whereas a negative
    // count yields nothing.
    EXPECT_EQ(StrMid(abcde, 3, 0), QStringLiteral("cde"));
    EXPECT_EQ(StrMid(abcde, 6, 1), QString());
    EXPECT_EQ(StrMid(abcde, 5, 10), QStringLiteral("e"));
    EXPECT_EQ(StrMid(abcde, 0, 2), QStringLiteral("ab"));
    EXPECT_EQ(StrMid(abcde, 2, -1), QString());
    EXPECT_EQ(StrLeft(abcde, 10), abcde);
    EXPECT_EQ(StrLeft(abcde, 0), QString());
    EXPECT_EQ(StrRight(abcde, 10), abcde);
    EXPECT_EQ(StrRight(abcde, 2), QStringLiteral("de"));
    EXPECT_EQ(StrRight(abcde, -2), QString());
    // The result counts from the start position, not the text's beginning: the slash is character
    // 9, so from 4 it is 9 - 4 + 1 = 6.
    EXPECT_EQ(PosFrom(4, QStringLiteral("//server/share/x"), QStringLiteral("/")), 6);
    EXPECT_EQ(PosFrom(0, abcde, QStringLiteral("c")), 3);
    EXPECT_EQ(PosFrom(4, abcde, QStringLiteral("c")), 0);
    EXPECT_EQ(LineFeedsToSpaces(QStringLiteral("a\r\nb\nc")), QStringLiteral("a\r b c"));
}

TEST(StringUtils, FileNameParts)
{
    EXPECT_EQ(FileNameNoExt(QStringLiteral("/home/ann/Plan.v2.zave")), QStringLiteral("Plan.v2"));
    EXPECT_EQ(FileNameNoExt(QStringLiteral("/home/ann/README")), QStringLiteral("README"));
    EXPECT_EQ(FileExtNoDot(QStringLiteral("/data/Book.XLSX")), QStringLiteral("XLSX"));
    EXPECT_EQ(FileExtNoDot(QStringLiteral("/data/Book.XLSX"), true), QStringLiteral(".XLSX"));
    // A dot in a folder name must not be taken for the start of an extension.
    EXPECT_EQ(FileExtNoDot(QStringLiteral("/data.d/Book")), QString());
    EXPECT_EQ(PathWithoutDrive(QStringLiteral("/home/ann/Plan.zave")), QStringLiteral("/home/ann/"));
}

TEST(StringUtils, SystemQueries)
{
    EXPECT_FALSE(IsWow64());
    EXPECT_EQ(ProgramFilesNativeFolder(), QString());
    EXPECT_EQ(ProgramFilesX86Folder(), QString());
    EXPECT_FALSE(IsComServerRunning(QStringLiteral("Excel.Application")));
    RunningObjectTable::registerServer(QStringLiteral("Excel.Application"));
    // Registered in mixed case and found in lower case: the lookup ignores case.
    EXPECT_TRUE(IsComServerRunning(QStringLiteral("excel.application")));
    // Emptying the table keeps the registration from reaching later tests in the same process.
    RunningObjectTable::clear();
    EXPECT_FALSE(IsComServerRunning(QStringLiteral("Excel.Application")));
}

} // namespace
