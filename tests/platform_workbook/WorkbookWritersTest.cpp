// Task sheets as the usual writers other than the spreadsheet program make
// them, written at test time and read as a data source is read: openpyxl
// (formulas it never calculates, dates, write-only mode), LibreOffice and
// libxlsxwriter (shared and inline strings).  A writer that is not installed
// is skipped.
#include "platform/automation/AutomationError.h"
#include "tests/platform_workbook/MiniWorkbook.h"
#include "tests/platform_workbook/QtPrinting.h"
#include "tests/platform_workbook/WorkbookTestSupport.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifdef TVO_HAVE_XLSXWRITER
#include <xlsxwriter.h>
#endif

#include <vector>

namespace {

// Every writer writes this sheet "Tasks":
//   Task       Start       Cost    Double
//   Dig ✓      2024-03-15  100.5   =C2*2
//   Pour       2024-04-01  7       =C3*2
struct WrittenSheet {
    QString writer;
    QString path;
    Variant firstFormulaValue; // what the writer cached for D2 (Empty: none)
};

const char kOpenpyxlScript[] = R"(
import sys, datetime, openpyxl
rows = [("Task", "Start", "Cost", "Double"),
        ("Dig \u2713", datetime.date(2024, 3, 15), 100.5, "=C2*2"),
        ("Pour", datetime.date(2024, 4, 1), 7, "=C3*2")]
book = openpyxl.Workbook()
sheet = book.active
sheet.title = "Tasks"
for row in rows:
    sheet.append(row)
book.save(sys.argv[1])
book = openpyxl.Workbook(write_only=True)
sheet = book.create_sheet("Tasks")
for row in rows:
    sheet.append(row)
book.save(sys.argv[2])
)";

void writeWithOpenpyxl(const QTemporaryDir &dir, std::vector<WrittenSheet> &sheets)
{
    const QString python = pythonWithOpenpyxl();
    if (python.isEmpty())
        return;
    const QString plain = dir.filePath(QStringLiteral("openpyxl.xlsx"));
    const QString writeOnly = dir.filePath(QStringLiteral("openpyxl-write-only.xlsx"));
    QString output;
    ASSERT_EQ(runProgram(python, {QStringLiteral("-c"), QString::fromUtf8(kOpenpyxlScript), plain, writeOnly}, &output), 0)
        << output.toStdString();
    sheets.push_back({QStringLiteral("openpyxl"), plain, Variant()});
    sheets.push_back({QStringLiteral("openpyxl write-only"), writeOnly, Variant()});
}

#ifdef TVO_HAVE_XLSXWRITER
void writeWithXlsxwriter(const QString &path, bool constantMemory)
{
    // Written as the library's users write it, under the C locale: it writes
    // its numbers through the C library, which would give them the user's
    // decimal comma ("100,5").
    const ThreadNumericLocale cNumbers("C");
    lxw_workbook_options options{};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE; // inline strings, rows written as they come
    const QByteArray name = path.toUtf8();
    lxw_workbook *book = workbook_new_opt(name.constData(), &options);
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Tasks");
    lxw_format *date = workbook_add_format(book);
    format_set_num_format(date, "dd/mm/yyyy");
    const char *headers[] = {"Task", "Start", "Cost", "Double"};
    for (lxw_col_t column = 0; column < 4; ++column)
        worksheet_write_string(sheet, 0, column, headers[column], nullptr);
    lxw_datetime first{2024, 3, 15, 0, 0, 0};
    lxw_datetime second{2024, 4, 1, 0, 0, 0};
    worksheet_write_string(sheet, 1, 0, "Dig \xe2\x9c\x93", nullptr);
    worksheet_write_datetime(sheet, 1, 1, &first, date);
    worksheet_write_number(sheet, 1, 2, 100.5, nullptr);
    worksheet_write_formula(sheet, 1, 3, "=C2*2", nullptr);
    worksheet_write_string(sheet, 2, 0, "Pour", nullptr);
    worksheet_write_datetime(sheet, 2, 1, &second, date);
    worksheet_write_number(sheet, 2, 2, 7, nullptr);
    worksheet_write_formula(sheet, 2, 3, "=C3*2", nullptr);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}
#endif

void writeWithXlsxwriter(const QTemporaryDir &dir, std::vector<WrittenSheet> &sheets)
{
#ifdef TVO_HAVE_XLSXWRITER
    const QString shared = dir.filePath(QStringLiteral("xlsxwriter.xlsx"));
    const QString inlined = dir.filePath(QStringLiteral("xlsxwriter-constant-memory.xlsx"));
    writeWithXlsxwriter(shared, false);
    writeWithXlsxwriter(inlined, true);
    // libxlsxwriter caches 0 for a formula it cannot calculate.
    sheets.push_back({QStringLiteral("libxlsxwriter"), shared, Variant(0.0)});
    sheets.push_back({QStringLiteral("libxlsxwriter constant memory"), inlined, Variant(0.0)});
#else
    (void)dir;
    (void)sheets;
#endif
}

// Reads the sheet as a data source is read.
void checkTaskSheet(const WrittenSheet &written)
{
    SCOPED_TRACE(written.writer.toStdString());
    ServerSession session;
    std::shared_ptr<AutomationObject> workbook;
    try {
        workbook = session.open(written.path);
    } catch (const AutomationError &error) {
        ADD_FAILURE() << "refused: " << error.message().toStdString();
        return;
    }
    auto sheet = ServerSession::sheet(workbook, QStringLiteral("Tasks"));
    auto cell = [&sheet](const char *reference, const char *member = "Value2") {
        return ServerSession::range(sheet, QString::fromLatin1(reference))->get(QString::fromLatin1(member));
    };
    EXPECT_EQ(cell("A1"), Variant(QStringLiteral("Task")));
    EXPECT_EQ(cell("A2"), Variant(QStringLiteral("Dig \u2713")));
    EXPECT_EQ(cell("A3"), Variant(QStringLiteral("Pour")));
    EXPECT_EQ(cell("B2"), Variant(45366.0));
    EXPECT_EQ(cell("B3", "Value"), Variant::date(45383.0));
    EXPECT_EQ(cell("C2"), Variant(100.5));
    EXPECT_EQ(cell("C3"), Variant(7.0));
    EXPECT_EQ(cell("D2", "Formula"), Variant(QStringLiteral("=C2*2")));
    EXPECT_EQ(cell("D2"), written.firstFormulaValue);
    EXPECT_EQ(sheet->object(QStringLiteral("UsedRange"))->get(QStringLiteral("Address")), Variant(QStringLiteral("$A$1:$D$3")));
    workbook->call(QStringLiteral("Close"), {false});
}

TEST(WorkbookWritersTest, TaskSheetsOfTheUsualWritersOpenAndRead)
{
    QTemporaryDir dir;
    std::vector<WrittenSheet> sheets;
    writeWithOpenpyxl(dir, sheets);
    writeWithXlsxwriter(dir, sheets);
    if (sheets.empty())
        GTEST_SKIP() << "neither python3-openpyxl nor libxlsxwriter is at hand";
    for (const WrittenSheet &written : sheets)
        checkTaskSheet(written);
}

// LibreOffice, where it is installed, in one start: it writes openpyxl's task
// sheet again in its own form (and calculates it), which the server reads, and
// opens a workbook whose tables the server moved, writing it again with the
// tables where they were.
TEST(WorkbookWritersTest, LibreOfficeWritesWhatTheServerReadsAndReadsWhatItWrites)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString python = pythonWithOpenpyxl();
    if (soffice.isEmpty() || python.isEmpty())
        GTEST_SKIP() << "LibreOffice or python3-openpyxl is absent";
    QTemporaryDir dir;
    std::vector<WrittenSheet> sheets;
    writeWithOpenpyxl(dir, sheets);
    ASSERT_FALSE(sheets.empty());
    const QString twoTables = dir.filePath(QStringLiteral("two-tables.xlsx"));
    {
        QFile file(twoTables);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(twoTableWorkbook());
    }
    const QString processed = dir.filePath(QStringLiteral("processed.xlsx"));
    saveWithTablesMoved(twoTables, processed);

    const QString outDir = dir.filePath(QStringLiteral("libreoffice"));
    QString output;
    runProgram(soffice, {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
                         QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("xlsx"),
                         QStringLiteral("--outdir"), outDir, sheets.front().path, processed},
               &output);
    const QString taskSheet = outDir + QStringLiteral("/openpyxl.xlsx");
    const QString tables = outDir + QStringLiteral("/processed.xlsx");
    ASSERT_TRUE(QFile::exists(taskSheet) && QFile::exists(tables)) << output.toStdString();
    checkTaskSheet({QStringLiteral("LibreOffice"), taskSheet, Variant(201.0)});
    EXPECT_EQ(tablesAsOpenpyxlReadsThem(python, {tables}), kMovedTablesAsRead);
}

} // namespace
