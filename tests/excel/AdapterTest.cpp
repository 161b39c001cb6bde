/*
 * Drives the TvoXL facade against a workbook server and judges it by what it returns, what it
 * leaves in ErrorList, what the call journal recorded and what the saved file holds. A test opens
 * a small generated workbook in the order the facade needs: OpenExcel, OpenWorkbook,
 * WorksheetExists, InitWorksheet, and then works on cells. Failures are provoked through fault
 * injection, bad addresses, missing files or a simulated Cancel. The journal, the injected faults
 * and the progress window are shared by the whole process, so the fixture resets them around each
 * test. Saved workbooks are opened again by a second server, so the checks rest on the file and
 * not on the facade's memory.
 */
#include "base/Clock.h"
#include "core/ProgressWindow.h"
#include "core/TvoUP.h"
#include "base/Errors.h"
#include "base/LocaleDate.h"
#include "base/TextFormat.h"
#include "config/TvoSD.h"
#include "config/TvoSDs.h"
#include "excel/TvoXL.h"
#include "excel/versions/TvoXLAdapter.h"
#include "platform/automation/AutomationObject.h"
#include "platform/automation/CallJournal.h"
#include "platform/automation/FaultInjection.h"
#include "platform/workbook/WorkbookServer.h"
#include "tests/excel/ExcelTestSupport.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/TestEnvironment.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// Passed as the open password and then searched for in messages, error lines and journal lines, so
// it must be a text that cannot turn up there by chance.
const QString kSecret = QStringLiteral("S3cret-Pa55");

// Tasks: a header row and three tasks; Notes and Report beside it.
QByteArray planWorkbook()
{
    // The odd cells are deliberate: B1 has blanks around its text, row 3 has no C cell, D3 holds
    // an error and D4 a text in a column of numbers. The dates are Excel serial numbers: 45000 is
    // 15 March 2023, and 45001.5 is noon on the 16th. Many expected values below depend on these
    // cells.
    const QString tasks = QStringLiteral("<row r=\"1\">") + textCell(QStringLiteral("A1"), QStringLiteral("ID")) +
                          textCell(QStringLiteral("B1"), QStringLiteral(" Name ")) + textCell(QStringLiteral("C1"), QStringLiteral("Start")) +
                          textCell(QStringLiteral("D1"), QStringLiteral("Cost")) + QStringLiteral("</row><row r=\"2\">") +
                          numberCell(QStringLiteral("A2"), 1) + textCell(QStringLiteral("B2"), QStringLiteral("Design")) +
                          numberCell(QStringLiteral("C2"), 45000, 1) + numberCell(QStringLiteral("D2"), 1234.5, 2) +
                          QStringLiteral("</row><row r=\"3\">") + numberCell(QStringLiteral("A3"), 2) +
                          textCell(QStringLiteral("B3"), QStringLiteral("Build")) + errorCell(QStringLiteral("D3"), QStringLiteral("#N/A")) +
                          QStringLiteral("</row><row r=\"4\">") + numberCell(QStringLiteral("A4"), 3) +
                          textCell(QStringLiteral("B4"), QStringLiteral("Test")) + numberCell(QStringLiteral("C4"), 45001.5, 1) +
                          textCell(QStringLiteral("D4"), QStringLiteral("n/a")) + QStringLiteral("</row>");
    // Column C is saved hidden and a filter covers A1:D4, so that opening the sheet has a filter
    // to switch off and reading displayed texts has a column to show.
    return buildWorkbook({
        {QStringLiteral("Tasks"), tasks, QStringLiteral("<cols><col min=\"3\" max=\"3\" width=\"9\" hidden=\"1\" customWidth=\"1\"/></cols>"),
         QStringLiteral("<autoFilter ref=\"A1:D4\"/>")},
        {QStringLiteral("Notes"), QStringLiteral("<row r=\"1\">") + textCell(QStringLiteral("A1"), QStringLiteral("note")) + QStringLiteral("</row>")},
        {QStringLiteral("Report"), QStringLiteral("<row r=\"1\">") + textCell(QStringLiteral("A1"), QStringLiteral("Report")) + QStringLiteral("</row>")},
    });
}

class Adapter : public ::testing::Test {
protected:
    // A failed ASSERT in here makes the framework skip the test body, so no test runs without its
    // plan file.
    void SetUp() override
    {
        loadCatalogueForTests();
        // Lists the facade extracts land in ui.caches while this is true. With false they go to
        // the active definition, as the ListsGoIntoTheActiveDefinition test shows.
        ui.recordCaches = true;
        // Emptied before it starts, so counts such as "one SaveAs call" refer to this test alone.
        CallJournal::clear();
        CallJournal::start();
        FaultInjection::clear();
        UF_Progress().ResetProgress();
        planPath = folder.filePath(QStringLiteral("Plan.xlsx"));
        // A local file object: its destructor closes the file on return, so the bytes are on disk
        // before a test opens the plan.
        QFile file(planPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(planWorkbook());
    }
    // Runs after the locals of the test body are destroyed, so a TvoXL that goes out of scope
    // still meets the injected faults and is still journalled. Only then is the shared state put
    // back for the next test.
    void TearDown() override
    {
        FaultInjection::clear();
        CallJournal::stop();
        CallJournal::clear();
        UF_Progress().setCancelled(false);
    }

    // Opens the plan as the engine does, on the Tasks worksheet.
    void openPlan(TvoXL &xl, const QString &password = QString())
    {
        // The labels come first because the error lines are built from them: a failed open reads
        // "Unable to open the Data Source File." only if the label is already set.
        xl.setFileLabel(QStringLiteral("Data Source File"));
        xl.setSheetLabel(QStringLiteral("Task Worksheet"));
        xl.OpenExcel(false);
        xl.OpenWorkbook(planPath, password, QString(), true);
        ASSERT_TRUE(xl.WorksheetExists(QStringLiteral("tasks")));
        xl.InitWorksheet();
    }

    // Takes the first column of a one-based array as texts, so a number 1 becomes "1" and an empty
    // cell an empty text. The Variant must hold an array.
    static QStringList texts(const Variant &values)
    {
        QStringList list;
        for (int i = 1; i <= values.array().rowCount(); ++i)
            list << values.array().at(i, 1).toText();
        return list;
    }

    // ErrorList keeps an empty line after each line of text. This checks that pairing and returns
    // the texts alone: eight entries give four lines.
    static QStringList lines(const QStringList &withBlanks)
    {
        QStringList list;
        for (int i = 0; i < withBlanks.size(); i += 2) {
            // The size is tested first, so a list of odd length fails the expectation without
            // reading past its end.
            EXPECT_TRUE(i + 1 < withBlanks.size() && withBlanks[i + 1].isEmpty()) << "each line is followed by an empty line";
            list << withBlanks[i];
        }
        return list;
    }

    // The message of the TvoError that call raises.
    static QString failure(const std::function<void()> &call)
    {
        try {
            call();
        } catch (const TvoError &error) {
            return error.message();
        }
        // An empty message is a valid result, as for a column that does not exist, so the case
        // where nothing was raised has to be reported separately.
        ADD_FAILURE() << "nothing raised";
        return {};
    }

    // Counts the separators between the first opening and the last closing bracket: "call
    // Range.Insert(-4121, <missing>)" has one, hence two arguments. An omitted argument counts
    // because the journal writes it as <missing>. A text argument that itself contains a comma and
    // a blank would be counted as two.
    static int argumentCount(const QString &journalLine)
    {
        const qsizetype open = journalLine.indexOf(u'(');
        const QString inside = journalLine.mid(open + 1, journalLine.lastIndexOf(u')') - open - 1);
        return inside.isEmpty() ? 0 : static_cast<int>(inside.count(QStringLiteral(", ")) + 1);
    }

    // A second server that reads a saved workbook back.
    static std::shared_ptr<AutomationObject> readBack(const QString &path, const QString &sheet)
    {
        // Static, so the server outlives this function while the caller works with the returned
        // worksheet. The next call replaces it with a fresh server.
        static std::shared_ptr<WorkbookApplication> reader;
        reader = WorkbookApplication::create();
        // The arguments after the path are Excel's UpdateLinks and ReadOnly: links are left alone
        // and the file is opened for reading only.
        reader->object(QStringLiteral("Workbooks"))->call(QStringLiteral("Open"), {path, false, true});
        return reader->object(QStringLiteral("ActiveWorkbook"))->object(QStringLiteral("Worksheets"), {sheet});
    }

    // Deletes the folder with all files in it when the fixture ends. It is declared first and
    // therefore destroyed last.
    QTemporaryDir folder;
    QString planPath;
    RecordingHost ui;
    // A short name for ui.caches. It must stay below ui, since members are initialised in the
    // order of their declaration.
    RecordingCaches &caches = ui.caches;
};

TEST_F(Adapter, ReadsValuesTextsWorksheetNamesAndFieldLists)
{
    TvoXL xl(9);
    openPlan(xl);
    EXPECT_EQ(xl.FilePath, planPath);
    // The facade keeps the name as it was asked for, not as the workbook spells it: "tasks" finds
    // the sheet Tasks and stays "tasks".
    EXPECT_EQ(xl.SheetName, QStringLiteral("tasks"));
    EXPECT_EQ(xl.ColCount, 4);
    EXPECT_EQ(xl.RowCount, 4);
    // The plan was saved with a filter, and opening the sheet must switch it off.
    EXPECT_FALSE(CallJournal::linesStartingWith(QStringLiteral("put Worksheet.AutoFilterMode(")).isEmpty());

    // Raw values: numbers as doubles, an empty cell Empty, an error as its displayed text.
    xl.ExtractRawValues(QStringLiteral("D"), 2, 4);
    // The result is one-based and counted from the first row asked for: with rows 2 to 4, entry 1
    // is D2, entry 2 is D3 and entry 3 is D4.
    ASSERT_TRUE(xl.Values.isArray());
    EXPECT_EQ(xl.Values.array().at(1, 1).toDouble(), 1234.5);
    EXPECT_EQ(xl.Values.array().at(2, 1).toText(), QStringLiteral("#N/A"));
    EXPECT_EQ(xl.Values.array().at(3, 1).toText(), QStringLiteral("n/a"));
    xl.ExtractRawValues(QStringLiteral("C"), 2, 3);
    EXPECT_EQ(xl.Values.array().at(1, 1).toDouble(), 45000.0);
    EXPECT_TRUE(xl.Values.array().at(2, 1).isEmpty());
    // One row: the value as a block's cell holds it (a number stays the
    // number, never a text read back), an empty cell Empty.
    xl.ExtractRawValues(QStringLiteral("A"), 2, 2);
    EXPECT_EQ(texts(xl.Values), QStringList{QStringLiteral("1")});
    xl.ExtractRawValues(QStringLiteral("D"), 2, 2);
    ASSERT_TRUE(xl.Values.isArray());
    EXPECT_EQ(xl.Values.array().at(1, 1), Variant(1234.5));
    xl.ExtractRawValues(QStringLiteral("C"), 3, 3);
    EXPECT_TRUE(xl.Values.array().at(1, 1).isEmpty());

    // Displayed texts through the clipboard; the hidden column is shown again.
    xl.ExtractFmtValues(QStringLiteral("B"), 1, 4);
    // The header is stored as " Name " and comes back without its blanks.
    EXPECT_EQ(texts(xl.Values), (QStringList{QStringLiteral("Name"), QStringLiteral("Design"), QStringLiteral("Build"), QStringLiteral("Test")}));
    xl.ExtractFmtValues(QStringLiteral("C"), 2, 3);
    EXPECT_EQ(texts(xl.Values).at(1), QString());
    // The texts a filter compares: the built-in short date and "0.00" in the
    // one fixed form, whatever the regional settings (German in a second run).
    EXPECT_EQ(texts(xl.Values).at(0), QStringLiteral("3/15/2023"));
    xl.ExtractFmtValues(QStringLiteral("D"), 2, 2);
    // The cell's two-decimal format applies here: 1234.5 is read as "1234.50", while the raw read
    // above gave the bare number.
    EXPECT_EQ(texts(xl.Values).at(0), QStringLiteral("1234.50"));
    EXPECT_FALSE(CallJournal::linesStartingWith(QStringLiteral("put Range.Hidden() := False")).isEmpty());

    xl.ExtractWSNames(1);
    EXPECT_EQ(caches.worksheetNames(1), (QStringList{QStringLiteral("Tasks"), QStringLiteral("Notes"), QStringLiteral("Report")}));
    EXPECT_TRUE(UF_Progress().progressLines().last().contains(QStringLiteral("Extracting Worksheet Names: 3 of 3...")));

    xl.ExtractFldList(1);
    // The names are column letters, one for each of the four columns; the descriptions are the
    // trimmed texts of the header row passed in, here row 1.
    EXPECT_EQ(caches.fieldNames(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}));
    EXPECT_EQ(caches.descriptions(), (QStringList{QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Start"), QStringLiteral("Cost")}));
    // Fields are keyed by column number and samples by distance from the header: field 2, sample 1
    // is B2, and field 4, sample 2 is D3.
    EXPECT_EQ(caches.fieldList.at(2).samples[1], QStringLiteral("Design"));
    EXPECT_EQ(caches.fieldList.at(4).samples[2], QStringLiteral("#N/A"));
    EXPECT_EQ(caches.fieldList.at(4).samples[3], QStringLiteral("n/a"));
    EXPECT_TRUE(caches.fieldList.at(3).samples[2].isEmpty());
    // Samples as the user reads them: a date in the short form of the
    // regional settings with its year in four digits (with its time where it
    // has one), a number with the locale's decimal mark.
    EXPECT_EQ(caches.fieldList.at(3).samples[1], LocaleDate::shortDateText(QDate(2023, 3, 15)));
    // C4 holds 45001.5: the whole part is the day and the half is twelve hours, so this sample
    // carries a time where C2, a whole number, has none.
    EXPECT_EQ(caches.fieldList.at(3).samples[3], LocaleDate::shortDateTimeText(QDateTime(QDate(2023, 3, 16), QTime(12, 0))));
    // The sample ignores the cell's two-decimal format and has no thousands separator: "1234.5" in
    // an English locale, not "1,234.50".
    EXPECT_EQ(caches.fieldList.at(4).samples[1], QLocale().toString(1234.5, 'f', 1).remove(QLocale().groupSeparator()));
    EXPECT_TRUE(UF_Progress().progressLines().last().contains(QStringLiteral("Extracting Task Fields: 4 of 4...")));

    // The list is kept under the column's number, 2, and rows 2 to 4 give the three values that
    // the progress line counts.
    xl.ExtractValList(QStringLiteral("B"), 2, 2, 4);
    EXPECT_EQ(caches.values(2), (QStringList{QStringLiteral("Design"), QStringLiteral("Build"), QStringLiteral("Test")}));
    EXPECT_TRUE(UF_Progress().progressLines().last().contains(QStringLiteral("Extracting Task Field Values: 3 of 3...")));

    // Closing goes in two steps: the workbook is let go while Excel stays held, and CloseExcel
    // then lets go of Excel itself.
    xl.CloseWorkbook(false);
    EXPECT_TRUE(xl.adapter()->Application);
    EXPECT_FALSE(xl.adapter()->Workbook);
    xl.CloseExcel();
    EXPECT_FALSE(xl.adapter()->Application);
    EXPECT_TRUE(xl.ErrorList.isEmpty());
}

TEST_F(Adapter, WritesValuesTextsNumbersAndColoursAndSavesByExtension)
{
    TvoXL xl(9);
    openPlan(xl);
    // The same facade moves to another sheet by repeating both calls: the first records the name,
    // the second makes that sheet the current one.
    ASSERT_TRUE(xl.WorksheetExists(QStringLiteral("Report")));
    xl.InitWorksheet();
    // The array must match the target: three rows by one column for C2 to C4. It mixes a text, a
    // number and an empty text.
    VariantArray column(3, 1);
    column.set(1, 1, QStringLiteral("x"));
    column.set(2, 1, 2.5);
    column.set(3, 1, QString());
    // InsertValues takes no values as arguments; it writes what InsertArray holds, so this has to
    // be set first.
    xl.InsertArray = Variant(column);
    xl.InsertValues(QStringLiteral("C"), 2, 4);
    xl.InsertText(QStringLiteral("B2"), QStringLiteral("No Data"));
    xl.InsertNumber(QStringLiteral("B3"), 1234.5);
    // Excel colour numbers hold red in the lowest byte: 255 is red, 65535 yellow, 0x00FF00 green
    // and 0xFF0000 blue.
    xl.SetCellFontColour(QStringLiteral("B2"), 255);
    xl.SetCellBackColour(QStringLiteral("B3"), 65535);
    xl.SetRangeFontColour(QStringLiteral("C2"), QStringLiteral("C4"), 0x00FF00);
    xl.SetRangeBackColour(QStringLiteral("C2"), QStringLiteral("C3"), 0xFF0000);
    // The whole column is written in a single call with the array, not cell by cell.
    EXPECT_FALSE(CallJournal::linesStartingWith(QStringLiteral("put Range.Value(10) := <array 3x1>")).isEmpty());

    const QString output = folder.filePath(QStringLiteral("Output.xlsx"));
    xl.SaveWorkbookAs(QStringLiteral("Output File"), output);
    // A successful save makes the output the facade's current file: label and path both move to
    // it, so later error lines name the output. A failed save leaves the label alone, which
    // EachFailureLeavesItsOperationsLines checks.
    EXPECT_EQ(xl.FileLabel, QStringLiteral("Output File"));
    EXPECT_EQ(xl.FilePath, output);
    const QStringList saves = CallJournal::linesStartingWith(QStringLiteral("call Workbook.SaveAs("));
    ASSERT_EQ(saves.size(), 1);
    EXPECT_EQ(argumentCount(saves[0]), 13);
    // 51 is Excel's format number for .xlsx workbooks, chosen here from the extension of the
    // output path.
    EXPECT_TRUE(saves[0].contains(QStringLiteral(", 51, ")));
    xl.CloseWorkbook(false);
    xl.CloseExcel();

    // Excel is already closed at this point, so what is read now can only come from the saved
    // file.
    auto report = readBack(output, QStringLiteral("Report"));
    auto cell = [&](const char *address) { return report->object(QStringLiteral("Range"), {QString::fromLatin1(address), QString::fromLatin1(address)}); };
    EXPECT_EQ(cell("C2")->get(QStringLiteral("Value2")).toText(), QStringLiteral("x"));
    EXPECT_EQ(cell("C3")->get(QStringLiteral("Value2")).toDouble(), 2.5);
    EXPECT_EQ(cell("B2")->get(QStringLiteral("Value2")).toText(), QStringLiteral("No Data"));
    EXPECT_EQ(cell("B3")->get(QStringLiteral("Value2")).toDouble(), 1234.5);
    EXPECT_EQ(cell("B2")->object(QStringLiteral("Font"))->get(QStringLiteral("Color")).toInt(), 255);
    EXPECT_EQ(cell("B3")->object(QStringLiteral("Interior"))->get(QStringLiteral("Color")).toInt(), 65535);
    // C4 and C3 are the last cells of the two coloured ranges, so these lines also show that a
    // range includes its end cell.
    EXPECT_EQ(cell("C4")->object(QStringLiteral("Font"))->get(QStringLiteral("Color")).toInt(), 0x00FF00);
    EXPECT_EQ(cell("C3")->object(QStringLiteral("Interior"))->get(QStringLiteral("Color")).toInt(), 0xFF0000);
}

TEST_F(Adapter, InsertsAndDeletesRowsFitsAndHidesColumns)
{
    TvoXL xl(7);
    openPlan(xl);
    // Both row numbers are included: 3 to 4 inserts two rows, and the old row 3 moves to row 5.
    // Column A then reads 1, empty, empty, 2, 3 from row 2 to row 6, and deleting the same rows
    // restores it.
    xl.InsertRows(3, 4);
    xl.ExtractRawValues(QStringLiteral("A"), 2, 6);
    EXPECT_EQ(texts(xl.Values), (QStringList{QStringLiteral("1"), QString(), QString(), QStringLiteral("2"), QStringLiteral("3")}));
    xl.DeleteRows(3, 4);
    xl.ExtractRawValues(QStringLiteral("A"), 2, 4);
    EXPECT_EQ(texts(xl.Values), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    const QStringList inserts = CallJournal::linesStartingWith(QStringLiteral("call Range.Insert("));
    // Two rows are inserted by one call on the whole block. -4121 is Excel's constant for shifting
    // cells down.
    ASSERT_EQ(inserts.size(), 1);
    EXPECT_EQ(inserts[0], QStringLiteral("call Range.Insert(-4121, <missing>)"));

    xl.AutoFitCols(QStringLiteral("A"), QStringLiteral("b"));
    // A text longer than a row of the greatest height holds (409.5 points: 28 lines of 11 points).
    xl.InsertText(QStringLiteral("A3"), QStringList(60, QStringLiteral("line")).join(u'\n'));
    // A column of long texts: B, fitted wider than 3, is made 3 wide; A, narrower than 50, keeps its fit.
    // The rows are fitted, and the one at the greatest height named.
    EXPECT_EQ(xl.WrapCols({{QStringLiteral("A"), 50}, {QStringLiteral("B"), 3}}, 2, 4), std::vector<int>{3});
    // The numbers given to WrapCols are upper limits, so only a column wider than its limit is
    // set. B gets its 3 and A causes no call.
    EXPECT_EQ(CallJournal::linesStartingWith(QStringLiteral("put Range.ColumnWidth")),
              QStringList{QStringLiteral("put Range.ColumnWidth() := 3")});
    // One for each column given, whether or not its width was changed.
    EXPECT_EQ(CallJournal::linesStartingWith(QStringLiteral("put Range.WrapText")).size(), 2);
    EXPECT_EQ(CallJournal::linesStartingWith(QStringLiteral("call Range.AutoFit")).size(), 2); // the columns', then the rows'
    xl.HideCol(QStringLiteral("d"));
    // The column letter reaches Excel as it was typed, in lower case.
    EXPECT_FALSE(CallJournal::linesStartingWith(QStringLiteral("get Worksheet.Range(\"d1\", \"d1\")")).isEmpty());
    const QString output = folder.filePath(QStringLiteral("Shaped.xlsx"));
    xl.SaveWorkbookAs(QStringLiteral("Output File"), output);
    xl.CloseExcel();
    auto tasks = readBack(output, QStringLiteral("Tasks"));
    auto range = [&](const char *address) {
        return tasks->object(QStringLiteral("Range"), {QString::fromLatin1(address), QString::fromLatin1(address)});
    };
    // Hidden belongs to a whole column, so the single cell is first widened to its EntireColumn.
    auto hidden = [&](const char *address) {
        return range(address)->object(QStringLiteral("EntireColumn"))->get(QStringLiteral("Hidden")).toBool();
    };
    EXPECT_TRUE(hidden("D1"));
    EXPECT_TRUE(hidden("C1")); // hidden in the plan, and nothing showed it
    EXPECT_FALSE(hidden("A1"));
    EXPECT_EQ(range("B1")->get(QStringLiteral("ColumnWidth")).toDouble(), 3.0);
    // The limit of 50 must not have widened the column; it keeps the narrower fitted width.
    EXPECT_LT(range("A1")->get(QStringLiteral("ColumnWidth")).toDouble(), 50.0);
    EXPECT_TRUE(range("B2")->get(QStringLiteral("WrapText")).toBool());
    EXPECT_FALSE(range("B1")->get(QStringLiteral("WrapText")).toBool()); // above the rows given
}

// A failed wrap of long-text columns names the worksheet and the workbook.
TEST_F(Adapter, AFailedWrapOfColumnsNamesTheSheetAndTheWorkbook)
{
    TvoXL xl(9);
    openPlan(xl);
    // The labels may change after the workbook is open. Error lines use the labels of the moment,
    // while the sheet name and the path remain those of the open workbook.
    xl.setSheetLabel(QStringLiteral("Task Summary Worksheet"));
    xl.setFileLabel(QStringLiteral("Template File"));
    FaultInjection::failOn(QStringLiteral("Range.WrapText"), AutomationError(AutomationCode::Fail, QStringLiteral("Refused")));
    // The raised message is the server's own text; which operation failed, and on which sheet and
    // file, is told by ErrorList alone.
    EXPECT_EQ(failure([&] { xl.WrapCols({{QStringLiteral("B"), 25}}, 2, 4); }), QStringLiteral("Refused"));
    EXPECT_EQ(lines(xl.ErrorList),
              (QStringList{QStringLiteral("Unable to adjust column widths in the Task Summary Worksheet in the Template File."),
                           QStringLiteral("Task Summary Worksheet: tasks"), QStringLiteral("Template File: ") + planPath}));
}

TEST_F(Adapter, FindsWorksheetsByNameMeasuresThemAndListsTheirFields)
{
    const QString path = folder.filePath(QStringLiteral("Layout.xlsx"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The sheet Used has cells only at C3 and E10, so its used range starts neither in column A
    // nor in row 1. It is also saved with a split window.
    file.write(buildWorkbook({
        {QStringLiteral("Été"), QStringLiteral("<row r=\"1\">") + textCell(QStringLiteral("A1"), QStringLiteral("x")) + QStringLiteral("</row>")},
        {QStringLiteral("Used"),
         QStringLiteral("<row r=\"3\">") + textCell(QStringLiteral("C3"), QStringLiteral("Head")) + QStringLiteral("</row><row r=\"10\">") +
             numberCell(QStringLiteral("E10"), 7) + QStringLiteral("</row>"),
         QStringLiteral("<sheetViews><sheetView workbookViewId=\"0\"><pane xSplit=\"2000\" ySplit=\"1000\" topLeftCell=\"B2\"/></sheetView></sheetViews>")},
    }));
    file.close();

    TvoXL xl(9);
    xl.setFileLabel(QStringLiteral("Data Source File"));
    xl.OpenExcel(false);
    xl.OpenWorkbook(path, QString(), QString(), true);
    // Case is ignored for plain letters alone: "ÉTé" matches "Été" because T and t are equal, and
    // the accented letters are already identical.
    EXPECT_TRUE(xl.WorksheetExists(QStringLiteral("ÉTé")));
    EXPECT_FALSE(xl.WorksheetExists(QStringLiteral("été"))); // only a to z change case
    // The leading blank is not trimmed, so nothing is found. The name is recorded all the same,
    // and callers have to look at the result.
    EXPECT_FALSE(xl.WorksheetExists(QStringLiteral(" Used")));
    EXPECT_EQ(xl.SheetName, QStringLiteral(" Used"));
    ASSERT_TRUE(xl.WorksheetExists(QStringLiteral("USED")));
    xl.InitWorksheet();
    // The counts are the size of the used range, not the last column and row: C to E are 3
    // columns, and rows 3 to 10 are 8 rows.
    EXPECT_EQ(xl.ColCount, 3);
    EXPECT_EQ(xl.RowCount, 8);
    EXPECT_FALSE(CallJournal::linesStartingWith(QStringLiteral("put Window.Split() := False")).isEmpty());

    // Field c is column c from A, whatever column the used range begins in;
    // samples below the last row stay empty.
    UP = std::make_unique<TvoUP>();
    // Sets how many samples are read for each field; 5 gives the five entries checked below.
    UP->setImportTaskFldValueCount(5);
    xl.ExtractFldList(3);
    EXPECT_EQ(caches.fieldNames(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    // Row 3 is the header row. A3 and B3 are empty, and C3 holds the only heading.
    EXPECT_EQ(caches.descriptions(), (QStringList{QString(), QString(), QStringLiteral("Head")}));
    EXPECT_EQ(caches.fieldList.at(3).samples.size(), 5u);
    // Only two rows lie below this header row, fewer than the five samples wanted. The read must
    // stay within the sheet, keep sample 2 and go no further than the five.
    xl.ExtractFldList(xl.GetMaxRows() - 2);
    EXPECT_TRUE(caches.fieldList.at(1).samples.count(2) && !caches.fieldList.at(1).samples.count(6));
    UP->setImportTaskFldValueCount(0);
    // A count of zero is allowed: the fields are still listed, each without samples.
    xl.ExtractFldList(3);
    EXPECT_TRUE(std::all_of(caches.fieldList.begin(), caches.fieldList.end(),
                            [](const RecordingCaches::Field &field) { return field.samples.empty(); }));
    // UP is shared by the whole process and the fixture does not reset it, so the test has to.
    UP.reset();

    // A value list whose column cannot be read names the field and the files.
    xl.setSheetLabel(QStringLiteral("Task Worksheet"));
    // Four letters are past Excel's last column, XFD. The error is raised with an empty message,
    // and ErrorList carries the explanation.
    EXPECT_EQ(failure([&] { xl.ExtractValList(QStringLiteral("ABCD"), 1, 2, 4); }), QString());
    EXPECT_EQ(lines(xl.ErrorList), (QStringList{QStringLiteral("Unable to extract Task Field Values from the Task Worksheet in the Data Source File."),
                                                QStringLiteral("Task Field: ABCD"), QStringLiteral("Task Worksheet: USED"),
                                                QStringLiteral("Data Source File: ") + path}));
    xl.CloseExcel();
}

// What differs between the nine adapters, as the calls show it.
TEST_F(Adapter, EachVersionCallsExcelAsItsRowSays)
{
    // One row of expectations for each version tested: how many arguments Open and SaveAs receive,
    // the exact journal lines for inserting a row and writing a text, and the file format passed
    // on saving.
    struct Case {
        int version;
        int openArguments;
        const char *insert;
        const char *valuePut;
        int saveArguments;
        const char *fileFormat;
    };
    // Version 1 stands apart with its shorter calls and a Value without a parameter. Versions 1 to
    // 3 leave the file format out, later ones pass 51, and from version 8 SaveAs takes a
    // thirteenth argument. Versions 5 and 6 have no row here.
    const Case cases[] = {
        {1, 13, "call Range.Insert(-4121)", "put Range.Value() := \"t\"", 11, "<missing>"},
        {2, 15, "call Range.Insert(-4121, <missing>)", "put Range.Value(10) := \"t\"", 12, "<missing>"},
        {3, 15, "call Range.Insert(-4121, <missing>)", "put Range.Value(10) := \"t\"", 12, "<missing>"},
        {4, 15, "call Range.Insert(-4121, <missing>)", "put Range.Value(10) := \"t\"", 12, "51"},
        {7, 15, "call Range.Insert(-4121, <missing>)", "put Range.Value(10) := \"t\"", 12, "51"},
        {8, 15, "call Range.Insert(-4121, <missing>)", "put Range.Value(10) := \"t\"", 13, "51"},
        {9, 15, "call Range.Insert(-4121, <missing>)", "put Range.Value(10) := \"t\"", 13, "51"},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.version);
        // Each round starts with an empty journal; otherwise the calls of the previous version
        // would break the counts of one below.
        CallJournal::clear();
        TvoXL xl(row.version);
        openPlan(xl, kSecret);
        xl.InsertRows(2, 2);
        xl.InsertText(QStringLiteral("F1"), QStringLiteral("t"));
        xl.SaveWorkbookAs(QStringLiteral("Output File"), folder.filePath(QStringLiteral("Out%1.xlsx").arg(row.version)));
        xl.CloseExcel();

        const QStringList opens = CallJournal::linesStartingWith(QStringLiteral("call Workbooks.Open("));
        ASSERT_EQ(opens.size(), 1);
        EXPECT_EQ(argumentCount(opens[0]), row.openArguments);
        // The journal writes both password arguments of Open as ***, so the password given must
        // not show in the line.
        EXPECT_TRUE(opens[0].contains(QStringLiteral(", ***, ***, "))) << opens[0].toStdString();
        // Comparing with a list of one entry checks the text of the call and that it was made
        // exactly once.
        EXPECT_EQ(CallJournal::linesStartingWith(QStringLiteral("call Range.Insert(")), QStringList{QLatin1String(row.insert)});
        EXPECT_EQ(CallJournal::linesStartingWith(QStringLiteral("put Range.Value(")), QStringList{QLatin1String(row.valuePut)});
        const QStringList saves = CallJournal::linesStartingWith(QStringLiteral("call Workbook.SaveAs("));
        ASSERT_EQ(saves.size(), 1);
        EXPECT_EQ(argumentCount(saves[0]), row.saveArguments);
        // The format is looked for directly behind the path, where SaveAs expects it, so a 51
        // elsewhere in the line would not pass.
        EXPECT_TRUE(saves[0].contains(QStringLiteral(".xlsx\", ") + QLatin1String(row.fileFormat) + QStringLiteral(", "))) << saves[0].toStdString();
        for (const QString &line : CallJournal::lines())
            EXPECT_FALSE(line.contains(kSecret));
    }
}

TEST_F(Adapter, AFailedOpenNamesTheFileAndNeverThePassword)
{
    TvoXL xl(9);
    xl.setFileLabel(QStringLiteral("Data Source File"));
    xl.OpenExcel(false);
    const QString missing = folder.filePath(QStringLiteral("Missing.xlsx"));
    // Only the presence of a message is checked here, because its wording comes from the server;
    // the lines in ErrorList are the facade's own and are compared exactly.
    const QString message = failure([&] { xl.OpenWorkbook(missing, kSecret, QString(), true); });
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(xl.ErrorList, (QStringList{QStringLiteral("Unable to open the Data Source File."), QString(),
                                         QStringLiteral("Data Source File: ") + missing, QString()}));

    // An encrypted workbook: opened when the server can decrypt it, else a clear failure.
    const QString encrypted = folder.filePath(QStringLiteral("Locked.xlsx"));
    QFile file(encrypted);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // This is not a complete encrypted workbook, just a signature, filler and an entry name in
    // two-byte letters. The explicit length of 32 is needed: without it the text would end at the
    // first zero byte, after the E.
    file.write(QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(512, '\0') +
               QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32));
    file.close();
    const QString lockedMessage = failure([&] { xl.OpenWorkbook(encrypted, kSecret, QString(), true); });
    EXPECT_FALSE(lockedMessage.isEmpty());
    EXPECT_FALSE(lockedMessage.contains(kSecret));
    EXPECT_EQ(lines(xl.ErrorList).first(), QStringLiteral("Unable to open the Data Source File."));
    // The password could leak through either channel, so the error lines and the whole journal are
    // searched together.
    for (const QString &line : xl.ErrorList + CallJournal::lines())
        EXPECT_FALSE(line.contains(kSecret));
    xl.CloseExcel();
}

TEST_F(Adapter, EachFailureLeavesItsOperationsLines)
{
    TvoXL xl(9);
    openPlan(xl);
    const QString book = QStringLiteral("Data Source File: ") + planPath;
    const QString sheet = QStringLiteral("Task Worksheet: tasks");

    // Letters that name no column: the map's hint, and no details.
    EXPECT_EQ(failure([&] { xl.ExtractRawValues(QStringLiteral("ABCD"), 2, 4); }), QString());
    // A bad column letter is blamed on the map, so the hint takes the place of the sheet and file
    // lines that other failures end with.
    EXPECT_EQ(lines(xl.ErrorList), (QStringList{QStringLiteral("Unable to extract Task Field Values from the Task Worksheet in the Data Source File."),
                                                QStringLiteral("Task Field: ABCD"),
                                                QStringLiteral("Please ensure the Data Source Map Task Fields are valid.")}));
    EXPECT_EQ(failure([&] { xl.ExtractFmtValues(QStringLiteral("ABCD"), 2, 4); }), QString());
    EXPECT_EQ(lines(xl.ErrorList).first(), QStringLiteral("Unable to extract formatted Task Field Values from the Task Worksheet in the Data Source File."));

    // Here the address is passed on and refused, so unlike the bad column above the error has a
    // message of its own.
    EXPECT_FALSE(failure([&] { xl.SelectCell(QStringLiteral("1A")); }).isEmpty());
    EXPECT_EQ(lines(xl.ErrorList), (QStringList{QStringLiteral("Unable to select the following cell in the Task Worksheet in the Data Source File."),
                                                QStringLiteral("Cell: 1A"), sheet, book}));

    xl.setSheetLabel(QStringLiteral("Task Summary Worksheet"));
    xl.setFileLabel(QStringLiteral("Template File"));
    FaultInjection::failOn(QStringLiteral("Interior.Color"), AutomationError(AutomationCode::Fail, QStringLiteral("Refused")));
    EXPECT_EQ(failure([&] { xl.SetRangeBackColour(QStringLiteral("A6"), QStringLiteral("Q40"), 255); }), QStringLiteral("Refused"));
    // Four lines, each followed by an empty one. The count also shows that the lines of the
    // earlier failures were replaced, not added to.
    EXPECT_EQ(xl.ErrorList.size(), 8);
    EXPECT_EQ(lines(xl.ErrorList),
              (QStringList{QStringLiteral("Unable to apply background colour to the following Range in the Task Summary Worksheet in the Template File."),
                           QStringLiteral("Range: A6:Q40"), QStringLiteral("Task Summary Worksheet: tasks"),
                           QStringLiteral("Template File: ") + planPath}));

    FaultInjection::failOn(QStringLiteral("Range.Value"), AutomationError(AutomationCode::Fail, QStringLiteral("Refused")));
    // The returned message is not needed, but the helper still fails the test if nothing is
    // raised.
    failure([&] { xl.InsertNumber(QStringLiteral("B3"), 1234.5); });
    // Thousands separators and two decimals, as the user's locale writes them ("1,234.50" in English).
    EXPECT_EQ(lines(xl.ErrorList).mid(1, 2), (QStringList{QStringLiteral("Value: ") + formatThousands(1234.5, 2), QStringLiteral("Cell: B3")}));

    // A worksheet that is not there: the current one and the used range stay.
    const auto current = xl.adapter()->Worksheet;
    // Setting the name directly skips the lookup of WorksheetExists, so InitWorksheet itself meets
    // a name that is not in the workbook.
    xl.setSheetName(QStringLiteral("Gone"));
    failure([&] { xl.InitWorksheet(); });
    EXPECT_EQ(lines(xl.ErrorList).first(), QStringLiteral("Unable to initialise the Task Summary Worksheet in the Template File."));
    // The sheet is replaced only after the new one was found. The four columns measured when the
    // plan was opened therefore still belong to the current sheet.
    EXPECT_EQ(xl.adapter()->Worksheet, current);
    EXPECT_EQ(xl.ColCount, 4);

    // Saving in a format the server does not write.
    const QString old = folder.filePath(QStringLiteral("Output.xls"));
    EXPECT_FALSE(failure([&] { xl.SaveWorkbookAs(QStringLiteral("Output File"), old); }).isEmpty());
    EXPECT_EQ(lines(xl.ErrorList), (QStringList{QStringLiteral("Unable to save the Template File as the Output File."),
                                                QStringLiteral("Template File: ") + planPath, QStringLiteral("Output File: ") + old}));
    // The label changes only after a successful save, so the facade still stands for the file it
    // has open.
    EXPECT_EQ(xl.FileLabel, QStringLiteral("Template File"));
    // 56 is Excel's format number for .xls. The SaveAs call was really made and was the last one,
    // so the refusal came from the server.
    EXPECT_TRUE(CallJournal::lines().last().contains(QStringLiteral(".xls\", 56, ")));

    FaultInjection::failOn(QStringLiteral("Workbook.Close"), AutomationError(AutomationCode::Fail, QStringLiteral("Refused")));
    failure([&] { xl.CloseWorkbook(false); });
    EXPECT_EQ(lines(xl.ErrorList).first(), QStringLiteral("Unable to close the Template File."));
    // After a refused close the workbook is still held, so it can be closed again; CloseExcel then
    // ends everything.
    EXPECT_TRUE(xl.adapter()->Workbook);
    xl.CloseExcel();
}

TEST_F(Adapter, CancelStopsAnOperationBeforeExcelIsCalled)
{
    TvoXL xl(9);
    xl.OpenExcel(false);
    // Two entries planted in advance: a cancel is not an error, so it must neither clear them nor
    // add to them.
    xl.ErrorList = {QStringLiteral("earlier"), QString()};
    // Cleared after Excel was started, so that the journal can show that the cancelled open made
    // no call at all.
    CallJournal::clear();
    UF_Progress().setCancelled(true);
    EXPECT_THROW(xl.OpenWorkbook(planPath, QString(), QString(), true), TvoAbort);
    // Raising the abort uses up the cancel request; otherwise the next operation would be stopped
    // as well.
    EXPECT_FALSE(UF_Progress().Cancelled());
    // The path is recorded before Cancel is looked at, so it is set although nothing was opened.
    EXPECT_EQ(xl.FilePath, planPath);
    EXPECT_EQ(xl.ErrorList.size(), 2);
    EXPECT_TRUE(CallJournal::lines().isEmpty());
    xl.CloseExcel();
}

// Opening or saving a workbook of many rows is one long call: the step bar
// follows the server's progress, and a Cancel pressed meanwhile abandons the
// call (no workbook left open, the file saved over left as it was).
TEST_F(Adapter, ALongOpenOrSaveMovesTheStepBarAndAnswersCancel)
{
    QString rows;
    for (int r = 1; r <= 5000; ++r)
        rows += QStringLiteral("<row r=\"%1\">").arg(r) + numberCell(QStringLiteral("A%1").arg(r), r) + QStringLiteral("</row>");
    const QString bigPath = folder.filePath(QStringLiteral("Big.xlsx"));
    const QString savedPath = folder.filePath(QStringLiteral("Saved.xlsx"));
    // Two files with the same content: one is opened, the other is there to be saved over. The
    // bytes of the second are kept to prove that an abandoned save did not touch it.
    for (const QString &path : {bigPath, savedPath}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(buildWorkbook({{QStringLiteral("Tasks"), rows}}));
    }
    const QByteArray savedBytes = [&] {
        QFile file(savedPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    Clock::setMonotonicMs(0, 100); // every look at the clock sees time pass
    // Puts the real clock back even when a failed ASSERT or an exception leaves the test early. It
    // is declared before the facade and so is destroyed after it.
    struct ClockBack {
        ~ClockBack() { Clock::reset(); }
    } clockBack;
    RecordingProgress &progress = ui.progress;
    TvoXL xl(9);
    xl.setFileLabel(QStringLiteral("Data Source File"));
    xl.setSheetLabel(QStringLiteral("Task Worksheet"));
    xl.OpenExcel(false);

    // The frame looks at Cancel once before the call; the rest are the server's reports.
    progress.cancelAtPoll(progress.polls + 3);
    // The cancel is set for the third look from now: the first is the frame's, so it falls on the
    // second report of the server, in the middle of the call.
    EXPECT_THROW(xl.OpenWorkbook(bigPath, QString(), QString(), false), TvoAbort);
    EXPECT_FALSE(progress.stepBarShown);
    // With no workbook open this must raise an ordinary error. Had the abandoned open left one
    // behind, it could succeed.
    EXPECT_THROW(xl.InitWorksheet(), TvoError) << "a cancelled open left a workbook";

    progress.cancelAtPoll(0);
    // Zeroed so that values left by the cancelled open cannot satisfy the checks that follow.
    progress.stepBarMaximum = progress.stepBarPosition = 0;
    xl.OpenWorkbook(bigPath, QString(), QString(), false);
    EXPECT_EQ(progress.stepBarMaximum, 1000);
    // The last report need not fall on the very end of the call, so the bar only has to have
    // passed the middle of its 1000 steps.
    EXPECT_GT(progress.stepBarPosition, 500);
    EXPECT_FALSE(progress.stepBarShown);
    ASSERT_TRUE(xl.WorksheetExists(QStringLiteral("Tasks")));
    xl.InitWorksheet();
    xl.InsertNumber(QStringLiteral("B1"), 7); // a changed worksheet is written again

    progress.cancelAtPoll(progress.polls + 3);
    EXPECT_THROW(xl.SaveWorkbookAs(QStringLiteral("Output File"), savedPath), TvoAbort);
    QFile saved(savedPath);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), savedBytes);
    // Closed before the second save, since some systems, Windows among them, can refuse to replace
    // a file that is still open.
    saved.close();
    progress.cancelAtPoll(0);
    progress.stepBarMaximum = progress.stepBarPosition = 0;
    xl.SaveWorkbookAs(QStringLiteral("Output File"), savedPath);
    EXPECT_EQ(progress.stepBarMaximum, 1000);
    EXPECT_GT(progress.stepBarPosition, 500);
    EXPECT_EQ(readBack(savedPath, QStringLiteral("Tasks"))->object(QStringLiteral("Range"), {QStringLiteral("B1")})->get(QStringLiteral("Value2")).toDouble(), 7);
    xl.CloseWorkbook(false);
    xl.CloseExcel();
}

TEST_F(Adapter, ABusyExcelIsAskedAgainUntilItQuits)
{
    // Version 5 with false as second argument is named "MS Excel 2010 (32 Bit)" in the messages;
    // version 9 without that argument is "MS Excel 2021 (64 Bit)".
    TvoXL xl(5, false);
    xl.OpenExcel(false);
    // The first two attempts to quit find Excel busy and the third succeeds. Each busy attempt
    // asks the user once, so two answers must be queued before CloseExcel is called.
    FaultInjection::busyOn(QStringLiteral("Application.Quit"), 2);
    ui.queueAnswer(ModalResult::Retry);
    ui.queueAnswer(ModalResult::Retry);
    xl.CloseExcel();
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].messageId, QStringLiteral("XL003"));
    EXPECT_EQ(ui.messages[0].lines.first(), QStringLiteral("MS Excel 2010 (32 Bit) is busy, and not responding to Telvane ZAV Orvex."));
    EXPECT_EQ(ui.messages[0].lines.last(), QStringLiteral("Click Retry to close MS Excel 2010 (32 Bit)."));
    EXPECT_FALSE(xl.adapter()->Application);
    // Attempts that were retried with success leave no error lines behind.
    EXPECT_TRUE(xl.ErrorList.isEmpty());
    xl.CloseExcel(); // nothing held: nothing happens
    EXPECT_EQ(ui.messages.size(), 2u);
}

TEST_F(Adapter, GivingUpOnABusyExcelKeepsItAndSaysHowToEndIt)
{
    TvoXL xl(9);
    xl.OpenExcel(false);
    FaultInjection::busyOn(QStringLiteral("Application.Quit"), 1);
    ui.queueAnswer(ModalResult::Cancel);
    EXPECT_EQ(failure([&] { xl.CloseExcel(); }), QStringLiteral("OLE error 800AC472"));
    // The first message is the question with Retry, answered here with Cancel; the second tells
    // the user how to end Excel by hand.
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[1].messageId, QStringLiteral("XL004"));
    EXPECT_EQ(lines(xl.ErrorList), (QStringList{QStringLiteral("MS Excel 2021 (64 Bit) is busy, and is not responding to Telvane ZAV Orvex."),
                                                QStringLiteral("Unable to close MS Excel 2021 (64 Bit)."),
                                                QStringLiteral("If MS Excel 2021 (64 Bit) is not activated, please activate MS Excel 2021 (64 Bit).")}));
    // Excel is still held after giving up, so a later CloseExcel can try again, as the next step
    // does.
    EXPECT_TRUE(xl.adapter()->Application);

    // A failure other than busy is not worth a retry: it is raised at once with a single line, and
    // the number of messages stays at two.
    FaultInjection::failOn(QStringLiteral("Application.Quit"), AutomationError(AutomationCode::Fail, QStringLiteral("Refused")));
    EXPECT_EQ(failure([&] { xl.CloseExcel(); }), QStringLiteral("Refused"));
    EXPECT_EQ(xl.ErrorList, (QStringList{QStringLiteral("Unable to close MS Excel 2021 (64 Bit)."), QString()}));
    EXPECT_EQ(ui.messages.size(), 2u);
    // The facade's end quits the Excel still held.
    CallJournal::clear();
}

} // namespace

namespace {

// Without a test's caches, what the adapters list goes into the active definition.
TEST_F(Adapter, ListsGoIntoTheActiveDefinition)
{
    ui.recordCaches = false;
    SDs = std::make_unique<TvoSDs>();
    // Two definitions with the second active, so that a list written to the wrong one would show.
    SDs->AddDefinition();
    SDs->AddDefinition();
    SDs->setActiveSD(2);

    TvoXL xl(9);
    openPlan(xl);
    xl.ExtractWSNames(1);
    xl.ExtractFldList(1);

    // Definitions are counted from 1. The reference is valid only until SDs is reset at the end of
    // the test.
    const TvoSD &active = *SDs->getItems(2);
    ASSERT_EQ(active.getWSL_Count(1), 3);
    // List 1 is the number given to ExtractWSNames, and 3 is the place of the sheet in the
    // workbook.
    EXPECT_EQ(active.getWSL_WS(1, 3), QStringLiteral("Report"));
    ASSERT_EQ(active.FL_Count(), 4);
    EXPECT_EQ(active.getFL_TaskFldDesc(2), QStringLiteral("Name"));
    // The definition that is not active must stay untouched.
    EXPECT_EQ(SDs->getItems(1)->getWSL_Count(1), 0);
    // SDs is shared by the whole process and not cleared by the fixture, so it is released here
    // before other tests run.
    SDs.reset();
}

} // namespace

namespace {

// A workbook saved with an open password by a real spreadsheet program opens
// with the definition's password, and never with a wrong one or none.
TEST_F(Adapter, OpensAPasswordProtectedWorkbookWithItsPassword)
{
    const QString source = sourceDir() + QStringLiteral("/tests/platform_officecrypto/fixtures/standard-libreoffice.xlsx");
    // The test works on a copy, so the fixture in the source tree is not opened itself.
    const QString locked = folder.filePath(QStringLiteral("Locked.xlsx"));
    ASSERT_TRUE(QFile::copy(source, locked));
    TvoXL xl(9);
    xl.setFileLabel(QStringLiteral("Data Source File"));
    xl.setSheetLabel(QStringLiteral("Task Worksheet"));
    xl.OpenExcel(false);
    // No password, and one that differs only in the case of a letter. Both failures happen on the
    // same facade, which must still be able to open the file afterwards.
    for (const QString &wrong : {QString(), QStringLiteral("Secret")}) {
        EXPECT_FALSE(failure([&] { xl.OpenWorkbook(locked, wrong, QString(), true); }).isEmpty());
        EXPECT_EQ(lines(xl.ErrorList).first(), QStringLiteral("Unable to open the Data Source File."));
    }
    xl.OpenWorkbook(locked, QStringLiteral("secret"), QString(), true);
    ASSERT_TRUE(xl.WorksheetExists(QStringLiteral("Tasks")));
    xl.InitWorksheet();
    xl.ExtractRawValues(QStringLiteral("B"), 2, 2);
    // Reading a known number from B2 shows that the content was really decrypted, not merely that
    // the open raised no error.
    EXPECT_EQ(xl.Values.array().at(1, 1).toDouble(), 42.0);
    for (const QString &line : CallJournal::lines())
        EXPECT_FALSE(line.contains(QStringLiteral("secret")));
    xl.CloseExcel();
}

} // namespace
