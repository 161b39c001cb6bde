/*
 * Checks the TvoXL members that can be exercised without a running Excel: column conversion,
 * argument limits, plain setters and the reading of clipboard text. The number given to the
 * constructor selects the sheet limits, which the expected messages spell out. Argument errors are
 * caught and compared as whole message texts through two small helpers. The clipboard and the
 * progress window's cancel flag outlive a single TvoXL object, so the tests that use them set them
 * first and check or clear them afterwards.
 */
#include "core/ProgressWindow.h"
#include "base/Errors.h"
#include "excel/TvoXL.h"
#include "platform/automation/Clipboard.h"
#include "tests/excel/ExcelTestSupport.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

class Facade : public ::testing::Test {
protected:
    void SetUp() override
    {
        loadCatalogueForTests();
    }

    // Built anew with the fixture for each test and before SetUp runs, so no test sees what
    // another one left in it.
    RecordingHost ui;
};

// The message of the index error an argument check raises.
QString indexError(const std::function<void()> &call)
{
    // Only TvoError is turned into text. When the call returns normally, the placeholder below
    // makes the mismatch readable instead of comparing against an empty string.
    try {
        call();
    } catch (const TvoError &error) {
        return error.message();
    }
    return QStringLiteral("<nothing raised>");
}

// The arguments are filled in one after another, so a name must not itself contain a marker such
// as %2, or a later number would land in it.
QString indexLines(const QString &name, int low, int high, int value)
{
    return QStringLiteral("%1 Index is invalid.\r\nValid Range: %2 to %3.\r\nIndex Value: %4.").arg(name).arg(low).arg(high).arg(value);
}

TEST_F(Facade, ColumnLettersConvertBothWays)
{
    TvoXL xl(9);
    // The pairs sit on the carries: 26 is Z and 27 is AA, 702 is ZZ and 703 is AAA. The last is
    // XFD = 24*676 + 6*26 + 4 = 16384.
    const std::pair<int, const char *> columns[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {702, "ZZ"}, {703, "AAA"}, {16384, "XFD"}};
    for (const auto &[column, letters] : columns) {
        EXPECT_EQ(xl.ColToLetters(column), QLatin1String(letters));
        EXPECT_EQ(TvoXL::LettersToCol(QLatin1String(letters), 16384), column);
    }
    EXPECT_EQ(xl.ColToLetters(0), QString());
    EXPECT_EQ(xl.ColToLetters(-1), QString());
    EXPECT_EQ(xl.ColToLetters(16385), QString());
    // An .xls path lowers the column limit to 256 even for version 9, so this must follow the
    // conversions above.
    xl.setFilePath(QStringLiteral("/data/old.xls"));
    EXPECT_EQ(xl.ColToLetters(257), QString());
    EXPECT_EQ(TvoXL(3).ColToLetters(257), QString());

    // Lower case is accepted: 1*26 + 2 = 28.
    EXPECT_EQ(TvoXL::LettersToCol(QStringLiteral("ab"), 16384), 28);
    for (const char *bad : {"", "ABCD", "A1", " A"})
        EXPECT_EQ(TvoXL::LettersToCol(QLatin1String(bad), 16384), 0) << bad;
    // IW is 9*26 + 23 = 257, one past the given maximum, and yields 0 just as malformed letters
    // do; IV is exactly 256.
    EXPECT_EQ(TvoXL::LettersToCol(QStringLiteral("IW"), 256), 0);
    EXPECT_EQ(TvoXL::LettersToCol(QStringLiteral("IV"), 256), 256);
}

TEST_F(Facade, ArgumentChecksRaiseTheIndexErrorBeforeExcelIsCalled)
{
    TvoXL xl2003(3);
    // Seeded so that the comparison after the failing calls shows that a rejected argument neither
    // adds to the list nor clears it.
    xl2003.ErrorList = {QStringLiteral("earlier"), QString()};
    // Letters beyond the limit convert to 0, so the message reports 0 and not 257.
    EXPECT_EQ(indexError([&] { xl2003.HideCol(QStringLiteral("IW")); }), indexLines(QStringLiteral("TvoXL.HideCol: intCol"), 1, 256, 0));
    EXPECT_EQ(indexError([&] { xl2003.ExtractFldList(65536); }), indexLines(QStringLiteral("TvoXL.ExtractFldList: intHeaderRow"), 1, 65535, 65536));
    EXPECT_EQ(indexError([&] { xl2003.AutoFitCols(QStringLiteral("A"), QStringLiteral("")); }),
              indexLines(QStringLiteral("TvoXL.AutoFitCols: strLastCol"), 1, 256, 0));
    // The first pair is valid and the second is not, so the check has to go past the first entry.
    EXPECT_EQ(indexError([&] { xl2003.WrapCols({{QStringLiteral("B"), 20}, {QStringLiteral("IW"), 20}}, 13, 20); }),
              indexLines(QStringLiteral("TvoXL.WrapCols: strCol"), 1, 256, 0));
    EXPECT_EQ(indexError([&] { xl2003.WrapCols({{QStringLiteral("B"), 20}}, 13, 65537); }),
              indexLines(QStringLiteral("TvoXL.WrapCols: intLastRow"), 13, 65536, 65537));
    EXPECT_EQ(xl2003.ErrorList, (QStringList{QStringLiteral("earlier"), QString()}));

    TvoXL xl2007(4);
    // The lower bound for a last row is the first row given, here 10, so 9 is refused although it
    // is a valid row by itself.
    EXPECT_EQ(indexError([&] { xl2007.DeleteRows(10, 9); }), indexLines(QStringLiteral("TvoXL.DeleteRows: intLastRow"), 10, 1048576, 9));
    EXPECT_EQ(indexError([&] { xl2007.InsertRows(0, 9); }), indexLines(QStringLiteral("TvoXL.InsertRows: intFirstRow"), 1, 1048576, 0));
    EXPECT_EQ(indexError([&] { xl2007.ExtractRawValues(QStringLiteral("A"), 2, 1048577); }),
              indexLines(QStringLiteral("TvoXL.ExtractRawValues: intLastRow"), 2, 1048576, 1048577));
    EXPECT_EQ(indexError([&] { xl2007.ExtractValList(QStringLiteral("A"), 1, 5, 4); }),
              indexLines(QStringLiteral("TvoXL.ExtractValList: intLastRow"), 5, 1048576, 4));
}

TEST_F(Facade, WithoutExcelEveryOperationReturnsAtOnce)
{
    TvoXL xl(0);
    xl.OpenExcel(false);
    xl.OpenWorkbook(QStringLiteral("/nowhere.xlsx"), QString(), QString(), true);
    EXPECT_FALSE(xl.WorksheetExists(QStringLiteral("Tasks")));
    // XFD and row 1048576 are the largest values allowed, so these calls pass the argument checks
    // and reach the return for a missing Excel.
    xl.HideCol(QStringLiteral("XFD"));
    xl.DeleteRows(1, 1048576);
    xl.SaveWorkbookAs(QStringLiteral("Output File"), QStringLiteral("/nowhere.xlsx"));
    xl.CloseExcel();
    EXPECT_TRUE(xl.ErrorList.isEmpty());
    // The checks still hold the version-0 limits.
    EXPECT_EQ(indexError([&] { xl.HideCol(QStringLiteral("XFE")); }), indexLines(QStringLiteral("TvoXL.HideCol: intCol"), 1, 16384, 0));
}

TEST_F(Facade, SettersStoreExactlyWhatTheyAreGiven)
{
    TvoXL xl(9);
    xl.setFilePath(QStringLiteral("/data/Plan.xlsx"));
    // Differs from the stored path only in case; a setter that skipped "equal" paths without
    // regard to case would keep the old spelling.
    xl.setFilePath(QStringLiteral("/data/PLAN.xlsx"));
    EXPECT_EQ(xl.FilePath, QStringLiteral("/data/PLAN.xlsx"));
    xl.setSheetName(QStringLiteral("Tasks"));
    xl.setSheetLabel(QStringLiteral("Task Worksheet"));
    xl.setFileLabel(QStringLiteral("Data Source File"));
    xl.setColCount(3);
    xl.setRowCount(8);
    EXPECT_EQ(xl.SheetName, QStringLiteral("Tasks"));
    EXPECT_EQ(xl.ColCount, 3);
    xl.ResetUsedRange();
    EXPECT_EQ(xl.ColCount + xl.RowCount, 0);
}

QStringList valuesOf(const Variant &values)
{
    QStringList texts;
    // The array is indexed from 1, and only its first column is read.
    for (int i = 1; i <= values.array().rowCount(); ++i)
        texts << values.array().at(i, 1).toText();
    return texts;
}

TEST_F(Facade, ClipboardTextBecomesOneValuePerRow)
{
    struct Case {
        const char *name;
        QString text;
        int count;
        QStringList expected;
    };
    // Only a carriage return followed by a line feed ends a row, and text after the last such pair
    // is dropped, so "c" without one gives an empty value. The result has exactly the requested
    // number of rows, padded or cut. In the last case the first row is "a\rb\r", whose outer
    // return is trimmed while the inner one stays.
    const Case cases[] = {
        {"three lines", QStringLiteral(" a \r\nb\t\r\nc\r\n"), 3, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {"last line without a break", QStringLiteral("a\r\nb\r\nc"), 3, {QStringLiteral("a"), QStringLiteral("b"), QString()}},
        {"cell of two lines", QStringLiteral("\"one\ntwo\"\r\nx\r\n"), 2, {QStringLiteral("onetwo"), QStringLiteral("x")}},
        {"more lines than rows", QStringLiteral("1\r\n2\r\n3\r\n4\r\n5\r\n"), 3, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}},
        {"empty clipboard", QString(), 2, {QString(), QString()}},
        {"a carriage return alone ends no row", QStringLiteral("a\rb\r\r\nc\n\r\n"), 2, {QStringLiteral("a\rb"), QStringLiteral("c")}},
    };
    TvoXL xl(9);
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        Clipboard::setText(row.text);
        xl.ReadClipboardValues(QStringLiteral("A"), row.count);
        EXPECT_EQ(valuesOf(xl.Values), row.expected);
        // Reading empties the clipboard, which is why each case sets its own text.
        EXPECT_FALSE(Clipboard::hasText());
    }
}

TEST_F(Facade, CancelBeforeTheClipboardIsReadIsSilent)
{
    TvoXL xl(9);
    xl.ErrorList = {QStringLiteral("earlier"), QString()};
    Clipboard::setText(QStringLiteral("a\r\n"));
    // The flag is raised before the call, and the abort must lower it again, or the next operation
    // would be cancelled too.
    UF_Progress().setCancelled(true);
    EXPECT_THROW(xl.ReadClipboardValues(QStringLiteral("A"), 1), TvoAbort);
    EXPECT_FALSE(UF_Progress().Cancelled());
    EXPECT_EQ(xl.ErrorList.size(), 2);
    Clipboard::clear();
}

} // namespace
