// Whole rows inserted and deleted: what refers to them moves as the
// spreadsheet program moves it.
#include "platform/workbook/ZipPackage.h"
#include "tests/platform_workbook/MiniWorkbook.h"
#include "tests/platform_workbook/QtPrinting.h"
#include "tests/platform_workbook/WorkbookTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cctype>
#include <vector>

#ifdef TVO_HAVE_XLSXWRITER
#include <xlsxwriter.h>

#include <locale.h>
#endif

namespace {

struct Expectation {
    const char *part;
    const char *text; // a leading '!' means the text must be absent
};

// One change of rows and what the saved parts must hold after it. Rows count from 1 and both ends
// are included: first 2 and last 3 means two rows. Only pointers are kept, so the texts must live
// as long as the tests, as literals do.
struct MoveCase {
    const char *name;
    const char *fixture; // nullptr: the small built workbook
    const char *sheet;
    bool insert;
    int first;
    int last;
    std::vector<Expectation> expectations;
};

const char kSheet1[] = "xl/worksheets/sheet1.xml";
const char kSheet2[] = "xl/worksheets/sheet2.xml";
const char kWorkbook[] = "xl/workbook.xml";
const char kChart[] = "xl/charts/chart1.xml";

// Many texts carry the angle bracket or quote on each side of a reference to fix both its ends:
// Sheet1!$A$2 closed by a bracket does not match Sheet1!$A$2:$E$7. The blank that ends the
// dataValidation text keeps it to the single element, since the list around it is called
// dataValidations.
const std::vector<MoveCase> &cases()
{
    // In the built workbook the data is B2:B4 with its sum in B5. Two rows inserted at 3 make that
    // B2:B6 and B7, and the chart's B2:B3 becomes B2:B5 with four points. Deleting rows 2 to 4
    // instead removes the whole range, so SUM(Data!B2:B4) is left with #REF!, while the reference
    // to the sum follows it from B5 to B2.
    static const std::vector<MoveCase> all = {
        {"names move with an inserted top row", "defined_name01.xlsx", "Sheet1", true, 1, 1,
         {{kWorkbook, ">Sheet1!$A$2<"}, {kWorkbook, ">Sheet1!$A$2:$E$7<"}, {kWorkbook, ">Sheet1!$F$2:$G$2<"},
          {kWorkbook, ">'Sheet 3'!$A$1<"}, {kWorkbook, ">Sheet2!$A$1<"}, {kWorkbook, ">0.98<"}}},
        {"a name on a deleted row is lost", "defined_name01.xlsx", "Sheet1", false, 1, 1,
         {{kWorkbook, ">Sheet1!#REF!<"}, {kWorkbook, ">Sheet1!$A$1:$E$5<"}, {kWorkbook, ">Sheet2!$A$1<"}}},
        {"merged cells move down", "merge_range01.xlsx", "Sheet1", true, 2, 3, {{kSheet1, "<mergeCell ref=\"B4:D4\"/>"}}},
        {"merged cells on a deleted row go", "merge_range01.xlsx", "Sheet1", false, 2, 2, {{kSheet1, "!<mergeCell"}}},
        {"a table grows over inserted rows", "table01.xlsx", "Sheet1", true, 5, 6, {{"xl/tables/table1.xml", "ref=\"C3:F15\""}}},
        {"chart ranges shrink with deleted rows", "chart_line01.xlsx", "Sheet1", false, 3, 5,
         {{kChart, "<c:f>Sheet1!$A$1:$A$2</c:f>"}, {kChart, "<c:f>Sheet1!$C$1:$C$2</c:f>"}, {kChart, "<c:ptCount val=\"2\"/>"}}},
        {"a chart below inserted rows moves down and grows with rows inside it", "chart_line01.xlsx", "Sheet1", true, 2, 3,
         {{kChart, "<c:f>Sheet1!$A$1:$A$7</c:f>"},
          {"xl/drawings/drawing1.xml", "<xdr:row>10</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from>"},
          {"xl/drawings/drawing1.xml", "<xdr:row>24</xdr:row><xdr:rowOff>76200</xdr:rowOff></xdr:to>"}}},
        {"everything moves with rows inserted inside the data", nullptr, "Data", true, 3, 4,
         {{kChart, "<c:f>Data!$B$2:$B$5</c:f>"}, // a two-row chart range grows over the new rows
          {kChart, "<c:ptCount val=\"4\"/>"},
          {kSheet1, "<c r=\"B7\"><f>SUM(B2:B6)</f>"},
          {kSheet1, "<c r=\"C6\"><f>B6*2</f>"},
          {kSheet1, "<c r=\"C2\"><f>B2*2</f>"},
          {kSheet1, "<f t=\"array\" ref=\"D2\">B2:B5</f>"},
          {kSheet1, "<c r=\"D7\"><f t=\"array\" ref=\"D7:E7\">B6:C6</f>"},
          {kSheet1, "<mergeCell ref=\"A8:B8\"/>"},
          {kSheet1, "sqref=\"B2:B6\""},
          {kSheet1, "<formula>B2&gt;1</formula>"},
          {kSheet1, "sqref=\"A2:A6\""},
          {kSheet1, "<formula1>$A$2:$A$6</formula1>"},
          {kSheet1, "<autoFilter ref=\"A1:B6\"/>"},
          {kSheet1, "<c r=\"B3\" s=\"1\"/>"}, // new rows take the formats of the row above
          {kSheet1, "activeCell=\"B5\""},
          {kSheet1, "<t xml:space=\"preserve\"> Third </t>"},
          {"xl/tables/table1.xml", "ref=\"A1:B6\""},
          {kWorkbook, ">Data!$B$2:$B$6<"},
          {kWorkbook, "fullCalcOnLoad=\"1\""},
          {kSheet2, "<f>Data!B7</f>"},
          {kSheet2, "<f>SUM(Data!B2:B6)</f>"},
          {kSheet2, "<f>Data!$B$5</f>"},
          {"[Content_Types].xml", "!calcChain"},
          {"xl/_rels/workbook.xml.rels", "!calcChain"}}},
        {"deleted rows leave #REF! where nothing remains", nullptr, "Data", false, 2, 4,
         {{kSheet2, "<f>Data!B2</f>"},
          {kSheet2, "<f>SUM(Data!#REF!)</f>"},
          {kSheet2, "<f>Data!#REF!</f>"},
          {kSheet1, "<mergeCell ref=\"A3:B3\"/>"},
          {kSheet1, "!conditionalFormatting"},
          {kSheet1, "!dataValidation "},
          {kChart, "<c:f>Data!#REF!</c:f>"},
          {kWorkbook, ">Data!#REF!<"}}},
    };
    return all;
}

// The file is opened and unpacked anew on each call, so the text is what is on disk, not what a
// session holds. A file that cannot be opened or read as a package gives an empty string.
QString partText(const QString &path, const QString &part)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const Result<ZipPackage> package = ZipPackage::read(file.readAll());
    return package ? QString::fromUtf8(package->part(part)) : QString();
}

// GoogleTest finds this through the namespace of MoveCase and prints the name in its messages;
// without it a case would be shown as raw bytes.
void PrintTo(const MoveCase &c, std::ostream *out)
{
    *out << c.name;
}

class WorkbookRowMoves : public ::testing::TestWithParam<MoveCase> {};

// Each case makes one change of rows in its own session, saves to a temporary name and searches
// the saved parts as plain text, so the order and quoting of attributes count.
TEST_P(WorkbookRowMoves, MoveFormulasNamesMergesTablesAndCharts)
{
    const MoveCase &c = GetParam();
    QTemporaryDir dir;
    QString source = dir.filePath(QStringLiteral("mini.xlsx"));
    if (c.fixture) {
        source = sharedFixture(QStringLiteral("xlsx-excel-made/") + QString::fromUtf8(c.fixture));
        if (source.isEmpty())
            GTEST_SKIP() << "../shared/fixtures/xlsx-excel-made/" << c.fixture << " is absent";
    } else {
        // The file is local to this branch: leaving it closes the file and flushes the bytes
        // before the session opens the path.
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(miniWorkbook());
    }
    ServerSession session;
    auto workbook = session.open(source);
    auto sheet = ServerSession::sheet(workbook, QString::fromUtf8(c.sheet));
    sheet->call(QStringLiteral("Activate"));
    if (c.insert)
        ServerSession::insertRows(sheet, c.first, c.last);
    else
        ServerSession::deleteRows(sheet, c.first, c.last);
    const QString saved = dir.filePath(QStringLiteral("moved.xlsx"));
    ServerSession::saveAs(workbook, saved);
    for (const Expectation &e : c.expectations) {
        const QString text = QString::fromUtf8(e.text);
        const QString content = partText(saved, QString::fromUtf8(e.part));
        if (text.startsWith(u'!'))
            EXPECT_FALSE(content.contains(text.mid(1))) << e.part << " still holds " << e.text + 1;
        else
            EXPECT_TRUE(content.contains(text)) << e.part << " lacks " << e.text;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WorkbookRowMoves, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<MoveCase> &info) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names and wants each one once, so blanks and marks are dropped:
                             // "merged cells move down" becomes mergedcellsmovedown. Two case
                             // names that differ only in blanks or marks would collide.
                             std::string name;
                             for (const char *p = info.param.name; *p; ++p) {
                                 // isalnum is undefined for most negative values, and plain char
                                 // may be signed.
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             }
                             return name;
                         });

// Every workbook of the spreadsheet program's own: rows inserted into each
// worksheet and deleted again give back the values where they were, and the
// saved package opens again.
TEST(WorkbookRowMovesTest, EveryExcelMadeWorkbookTakesInsertedAndDeletedRows)
{
    TVO_SKIP_WITHOUT_SHARED();
    const QString fixtures = sharedDir() + QStringLiteral("/fixtures/xlsx-excel-made");
    const QStringList names = QDir(fixtures).entryList({QStringLiteral("*.xlsx")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(names.isEmpty());
    QTemporaryDir dir;
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        ServerSession session;
        auto workbook = session.open(fixtures + u'/' + name);
        const int count = workbook->object(QStringLiteral("Worksheets"))->get(QStringLiteral("Count")).toInt();
        for (int index = 1; index <= count; ++index) {
            auto sheet = ServerSession::sheet(workbook, index);
            auto used = sheet->object(QStringLiteral("UsedRange"));
            const Variant before = used->get(QStringLiteral("Value2"));
            const QString address = used->get(QStringLiteral("Address")).toText();
            // Three rows go in at 2 and the same three come out: what was in row 2 goes to row 5
            // and returns.
            ServerSession::insertRows(sheet, 2, 4);
            ServerSession::deleteRows(sheet, 2, 4);
            auto after = sheet->object(QStringLiteral("UsedRange"));
            EXPECT_EQ(after->get(QStringLiteral("Address")).toText(), address) << "sheet " << index;
            EXPECT_EQ(after->get(QStringLiteral("Value2")), before) << "sheet " << index;
        }
        const QString saved = dir.filePath(name);
        ServerSession::saveAs(workbook, saved);
        workbook->call(QStringLiteral("Close"), {false});
        ServerSession reader;
        // A second session opens the saved book, so nothing held by the first can help. An
        // exception counts as a failure of this book, and the loop goes on to the next.
        EXPECT_NO_THROW(reader.open(saved)->call(QStringLiteral("Close"), {false}));
    }
}

// The range of a table part's own <table> element and of its filter.
std::pair<QString, QString> tableRanges(const QString &path, const QString &part)
{
    const QByteArray bytes = partText(path, part).toUtf8();
    pugi::xml_document document;
    if (!document.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size())))
        return {};
    const pugi::xml_node table = document.document_element();
    // pugixml answers a missing attribute or child with an empty string, so a table without a
    // filter gives an empty second range. The values are copied into QStrings before the document
    // that owns them goes.
    return {QString::fromUtf8(table.attribute("ref").value()), QString::fromUtf8(table.child("autoFilter").attribute("ref").value())};
}

struct TableMoveCase {
    const char *name;
    bool insert;
    int first;
    int last;
    // Entry i belongs to the part numbered i + 1 and is expected of both the table and its filter.
    std::vector<const char *> refs; // of table1.xml, table2.xml ...
};

// Each move starts from the unchanged source in a new session, so the cases do not build on one
// another and their order does not matter. Table and filter are held to the same range, which
// suits only tables without a totals row.
void checkTableMoves(const QString &source, const char *sheetName, const std::vector<TableMoveCase> &moves)
{
    QTemporaryDir dir;
    int caseNumber = 0;
    for (const TableMoveCase &c : moves) {
        SCOPED_TRACE(c.name);
        ServerSession session;
        auto workbook = session.open(source);
        auto sheet = ServerSession::sheet(workbook, QString::fromUtf8(sheetName));
        if (c.insert)
            ServerSession::insertRows(sheet, c.first, c.last);
        else
            ServerSession::deleteRows(sheet, c.first, c.last);
        const QString saved = dir.filePath(QStringLiteral("tables%1.xlsx").arg(++caseNumber));
        ServerSession::saveAs(workbook, saved);
        for (std::size_t i = 0; i < c.refs.size(); ++i) {
            const auto [tableRef, filterRef] = tableRanges(saved, QStringLiteral("xl/tables/table%1.xml").arg(i + 1));
            EXPECT_EQ(tableRef, QString::fromUtf8(c.refs[i])) << "table " << i + 1;
            EXPECT_EQ(filterRef, QString::fromUtf8(c.refs[i])) << "filter of table " << i + 1;
        }
    }
}

// The file is closed when the function returns, so the caller can open the path at once. The
// directory belongs to the caller and must outlive the use of the path, since the file is removed
// with it.
QString writeTwoTables(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("two-tables.xlsx"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(twoTableWorkbook());
    return path;
}

// The tables start at A2:B4 and A7:B9. Inserting at row 2 pushes the first header down, so the
// table moves whole to A3:B5; inserting rows 3 to 4 comes under the header, so it grows to A2:B6.
// Row 9 is the second table's last row, and inserting there still grows it. Deleting 5 and 6
// closes the gap, and A5:B7 follows right under A2:B4.
TEST(WorkbookRowMovesTest, TablesMoveWholeAboveAndGrowOrShrinkInside)
{
    QTemporaryDir dir;
    checkTableMoves(writeTwoTables(dir), "Tasks",
                    {
                        {"insert above both", true, 1, 1, {"A3:B5", "A8:B10"}},
                        {"insert at the first table's header", true, 2, 2, {"A3:B5", "A8:B10"}},
                        {"insert inside the first", true, 3, 4, {"A2:B6", "A9:B11"}},
                        {"insert between them", true, 6, 6, {"A2:B4", "A8:B10"}},
                        {"insert inside the second", true, 9, 9, {"A2:B4", "A7:B10"}},
                        {"insert below both", true, 12, 14, {"A2:B4", "A7:B9"}},
                        {"delete above both", false, 1, 1, {"A1:B3", "A6:B8"}},
                        {"delete inside the first", false, 3, 3, {"A2:B3", "A6:B8"}},
                        {"delete between them", false, 5, 6, {"A2:B4", "A5:B7"}},
                        {"delete inside the second", false, 8, 8, {"A2:B4", "A7:B8"}},
                        {"delete below both", false, 11, 11, {"A2:B4", "A7:B9"}},
                    });
}

// Rows deleted through a table's header take the table with them, as a
// spreadsheet program does: its part, the worksheet's reference to it and
// its content type go.  A table whose data rows all go keeps one, empty.
TEST(WorkbookRowMovesTest, DeletingATablesHeaderRemovesTheTable)
{
    QTemporaryDir dir;
    const QString source = writeTwoTables(dir);
    // From A2:B4 and A7:B9, deleting rows 1 to 3 takes the first header, so that table goes and
    // the second moves up three rows to A4:B6. Rows 3 to 4 are all the first table's data: its
    // range keeps the header and one blank row, A2:B3, while the second still moves up by two, to
    // A5:B7.
    const struct {
        const char *name;
        int first;
        int last;
        const char *upper; // the tables' ranges after; empty when removed
        const char *lower;
    } cases[] = {
        {"every row of the first", 2, 4, "", "A4:B6"},
        {"the first's header only", 2, 2, "", "A6:B8"},
        {"from above the first into it", 1, 3, "", "A4:B6"},
        {"every row of both", 1, 20, "", ""},
        {"every data row of the first", 3, 4, "A2:B3", "A5:B7"},
        {"every data row of the second", 8, 9, "A2:B4", "A7:B8"},
    };
    int caseNumber = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ServerSession session;
        auto workbook = session.open(source);
        ServerSession::deleteRows(ServerSession::sheet(workbook, QStringLiteral("Tasks")), c.first, c.last);
        const QString saved = dir.filePath(QStringLiteral("deleted%1.xlsx").arg(++caseNumber));
        ServerSession::saveAs(workbook, saved);
        workbook->call(QStringLiteral("Close"), {false});
        const QString sheet = partText(saved, QStringLiteral("xl/worksheets/sheet1.xml"));
        const QString rels = partText(saved, QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels"));
        const QString types = partText(saved, QStringLiteral("[Content_Types].xml"));
        // The number names both the part and the relationship: table 1 is table1.xml under rId1. A
        // table that stays keeps its number when the other goes, so after the first is removed the
        // second is still looked for as table2.xml and rId2.
        for (const auto &[number, ref] : {std::pair{1, c.upper}, std::pair{2, c.lower}}) {
            SCOPED_TRACE(number);
            const QString part = QStringLiteral("xl/tables/table%1.xml").arg(number);
            const QString id = QStringLiteral("r:id=\"rId%1\"").arg(number);
            // An empty range means the table was removed; the relationship must then go with the
            // rest, or the sheet would still point at a part that is gone.
            if (*ref == 0) {
                EXPECT_TRUE(partText(saved, part).isEmpty());
                EXPECT_FALSE(sheet.contains(id)) << sheet.toStdString();
                EXPECT_FALSE(rels.contains(QStringLiteral("table%1.xml").arg(number))) << rels.toStdString();
                EXPECT_FALSE(types.contains(QStringLiteral("/") + part)) << types.toStdString();
            } else {
                EXPECT_EQ(tableRanges(saved, part), std::pair(QString::fromUtf8(ref), QString::fromUtf8(ref)));
                EXPECT_TRUE(sheet.contains(id)) << sheet.toStdString();
            }
        }
        // Each comparison counts as 0 or 1, so left is the number of tables that remain. The count
        // written in tableParts must agree with it, and with none left the element itself must go.
        const int left = (*c.upper != 0) + (*c.lower != 0);
        if (left == 0) {
            EXPECT_FALSE(sheet.contains(QStringLiteral("tableParts"))) << sheet.toStdString();
        } else {
            EXPECT_TRUE(sheet.contains(QStringLiteral("<tableParts count=\"%1\">").arg(left))) << sheet.toStdString();
        }
        ServerSession reader;
        EXPECT_NO_THROW(reader.open(saved)->call(QStringLiteral("Close"), {false}));
    }
}

// The table starts at C3:F13: three rows inserted above move it to C6:F16, and two deleted inside
// leave C3:F11. Row 20 lies below it, so changes there leave the range alone.
TEST(WorkbookRowMovesTest, AnExcelMadeTableMovesWithRows)
{
    const QString source = sharedFixture(QStringLiteral("xlsx-excel-made/table01.xlsx"));
    if (source.isEmpty())
        GTEST_SKIP() << "../shared/fixtures/xlsx-excel-made/table01.xlsx is absent";
    checkTableMoves(source, "Sheet1",
                    {
                        {"insert above", true, 1, 3, {"C6:F16"}},
                        {"insert inside", true, 5, 6, {"C3:F15"}},
                        {"insert below", true, 20, 20, {"C3:F13"}},
                        {"delete above", false, 1, 1, {"C2:F12"}},
                        {"delete inside", false, 5, 6, {"C3:F11"}},
                        {"delete below", false, 20, 22, {"C3:F13"}},
                    });
}

#ifdef TVO_HAVE_XLSXWRITER
// A table "Costs" on A1:B5 written by libxlsxwriter: three data rows and a
// totals row (a label and a sum).  The writer prints its numbers with the C
// library, so it writes under the C locale whatever the test's locale.
bool writeTableWithTotalsRow(const QString &path)
{
    const locale_t plain = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const locale_t previous = uselocale(plain);
    const QByteArray name = path.toUtf8();
    lxw_workbook *book = workbook_new(name.constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Tasks");
    const double costs[] = {100.5, 7, 12.25};
    // libxlsxwriter counts rows from 0: row 0 is left for the header and rows 1 to 3 hold the
    // data, so the index into costs is one behind the row.
    for (lxw_row_t row = 1; row <= 3; ++row) {
        worksheet_write_string(sheet, row, 0, row == 2 ? "Pour" : "Dig", nullptr);
        worksheet_write_number(sheet, row, 1, costs[row - 1], nullptr);
    }
    lxw_table_column task{};
    task.header = const_cast<char *>("Task");
    task.total_string = const_cast<char *>("Total");
    lxw_table_column cost{};
    cost.header = const_cast<char *>("Cost");
    cost.total_function = LXW_TABLE_FUNCTION_SUM;
    lxw_table_column *columns[] = {&task, &cost, nullptr};
    lxw_table_options options{};
    options.name = const_cast<char *>("Costs");
    options.total_row = LXW_TRUE;
    options.columns = columns;
    // Rows 0 to 4 and columns 0 to 1 are A1:B5; the totals row counts as part of the range.
    worksheet_add_table(sheet, 0, 0, 4, 1, &options);
    // Closing is what writes the file and frees the book, so it must come before the old locale
    // returns.
    const bool written = workbook_close(book) == LXW_NO_ERROR;
    // The old locale goes back first, since a locale still in use must not be freed.
    uselocale(previous);
    freelocale(plain);
    return written;
}
#endif

// Deleting a table's totals row removes it from the table: its last data row
// stays a data row, inside the filter, and the table has no totals row.
TEST(WorkbookRowMovesTest, ATableMadeElsewhereLosesItsTotalsRowWithTheRow)
{
#ifndef TVO_HAVE_XLSXWRITER
    GTEST_SKIP() << "libxlsxwriter is absent";
#else
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("totals.xlsx"));
    ASSERT_TRUE(writeTableWithTotalsRow(source));
    // Makes sure that there is a totals row to lose; otherwise the cases that expect none would
    // prove nothing.
    ASSERT_TRUE(partText(source, QStringLiteral("xl/tables/table1.xml")).contains(QStringLiteral("totalsRowCount=\"1\"")));
    // The table is A1:B5 with its totals in row 5. Deleting row 3 shortens it and moves the totals
    // up to row 4. Deleting rows 5 to 9 takes only one row of it, so A1:B4 remains; deleting 4 to
    // 5 takes the last data row too and leaves A1:B3.
    const struct {
        const char *name;
        int first;
        int last;
        const char *ref;
        int totalsRows;
    } cases[] = {
        {"a data row deleted", 3, 3, "A1:B4", 1},
        {"the totals row deleted", 5, 5, "A1:B4", 0},
        {"the totals row and rows below it deleted", 5, 9, "A1:B4", 0},
        {"the last data row and the totals row deleted", 4, 5, "A1:B3", 0},
    };
    int caseNumber = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ServerSession session;
        auto workbook = session.open(source);
        ServerSession::deleteRows(ServerSession::sheet(workbook, QStringLiteral("Tasks")), c.first, c.last);
        const QString saved = dir.filePath(QStringLiteral("deleted%1.xlsx").arg(++caseNumber));
        ServerSession::saveAs(workbook, saved);
        const QByteArray bytes = partText(saved, QStringLiteral("xl/tables/table1.xml")).toUtf8();
        pugi::xml_document document;
        ASSERT_TRUE(document.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size())));
        const pugi::xml_node table = document.document_element();
        EXPECT_STREQ(table.attribute("ref").value(), c.ref);
        // A missing attribute reads as 0, so leaving it out and writing 0 both pass.
        EXPECT_EQ(table.attribute("totalsRowCount").as_int(0), c.totalsRows);
        // With a totals row the filter leaves it out; without one it spans every data row.
        const QString filter = c.totalsRows == 0 ? QString::fromLatin1(c.ref) : QStringLiteral("A1:B3");
        // Only the first case keeps its totals row: the table is A1:B4 with the totals in row 4,
        // so its filter ends at B3.
        EXPECT_EQ(QString::fromUtf8(table.child("autoFilter").attribute("ref").value()), filter);
    }
#endif
}

// An independent reader finds both tables over their own header rows after a
// run's kind of changes (LibreOffice's reading is in the writers test).
TEST(WorkbookRowMovesTest, MovedTablesOpenInAnIndependentReader)
{
    const QString python = pythonWithOpenpyxl();
    if (python.isEmpty())
        GTEST_SKIP() << "python3-openpyxl is absent";
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("processed.xlsx"));
    saveWithTablesMoved(writeTwoTables(dir), saved);
    EXPECT_EQ(tablesAsOpenpyxlReadsThem(python, {saved}), kMovedTablesAsRead);
}

// The chart plots B2:B3. Three rows inserted at 3 stretch it to B2:B6, and the old B3, holding 2,
// moves to B6. The new cells then get 10, 20 and 30 as text that must become numbers, and the
// chart's stored points must show them as well as the moved value.
TEST(WorkbookRowMovesTest, InsertedRowsInsideAChartRangeAreWrittenAndPlotted)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("mini.xlsx"));
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(miniWorkbook());
    // This file object lives to the end of the test, so it is closed by hand to get the bytes to
    // disk before the session opens them.
    file.close();
    ServerSession session;
    auto workbook = session.open(source);
    auto sheet = ServerSession::sheet(workbook, QStringLiteral("Data"));
    sheet->call(QStringLiteral("Activate"));
    ServerSession::insertRows(sheet, 3, 5);
    VariantArray values(3, 1);
    for (int i = 1; i <= 3; ++i)
        values.set(i, 1, QString::number(i * 10));
    ServerSession::range(sheet, QStringLiteral("B3"), QStringLiteral("B5"))->put(QStringLiteral("Value"), {10}, values);
    EXPECT_EQ(ServerSession::range(sheet, QStringLiteral("B6"))->get(QStringLiteral("Value2")), Variant(2.0));
    const QString saved = dir.filePath(QStringLiteral("written.xlsx"));
    ServerSession::saveAs(workbook, saved);
    const QString chart = partText(saved, QString::fromUtf8(kChart));
    EXPECT_TRUE(chart.contains(QStringLiteral("<c:f>Data!$B$2:$B$6</c:f>")));
    // Points count from 0 at B2, so index 2 is B4, the second written value, and index 4 is B6,
    // the value that was in B3.
    EXPECT_TRUE(chart.contains(QStringLiteral("<c:pt idx=\"2\"><c:v>20</c:v></c:pt>"))) << chart.toStdString();
    EXPECT_TRUE(chart.contains(QStringLiteral("<c:pt idx=\"4\"><c:v>2</c:v></c:pt>")));
}

} // namespace

// A long table's rows go in a block at a time, each block under the same
// row: that leaves the workbook byte for byte as one insert of them all (the
// rows' formats, and what refers to rows, moved as often as they should be).
TEST(WorkbookRowMovesTest, RowsInsertedInBlocksUnderOneRowEqualOneInsert)
{
    QStringList books{sourceDir() + QStringLiteral("/Templates/Telvane_ZAV_Orvex_Template.xlsx")};
    if (!sharedDir().isEmpty()) {
        const QString fixtures = sharedDir() + QStringLiteral("/fixtures/xlsx-excel-made");
        for (const QString &name : QDir(fixtures).entryList({QStringLiteral("*.xlsx")}, QDir::Files, QDir::Name))
            books << fixtures + u'/' + name;
    }
    QTemporaryDir dir;
    for (const QString &book : books) {
        SCOPED_TRACE(book.toStdString());
        // Gives back the package as saved after the blocks went into each worksheet of a newly
        // opened book. The checks inside are EXPECTs because a failing ASSERT returns without a
        // value, which a function with a result cannot do; a package that cannot be read comes
        // back empty.
        const auto insertAndSave = [&](const std::vector<int> &blocks, const QString &saved) {
            ServerSession session;
            auto workbook = session.open(book);
            const int count = workbook->object(QStringLiteral("Worksheets"))->get(QStringLiteral("Count")).toInt();
            for (int index = 1; index <= count; ++index) {
                auto sheet = ServerSession::sheet(workbook, index);
                // Blocks of 3 and 4 take rows 14 to 16 and then 14 to 17, so the later one pushes
                // the earlier one down. Rows 14 to 20 are then new, as with one block of 7.
                for (int rows : blocks)
                    ServerSession::insertRows(sheet, 14, 14 + rows - 1);
            }
            ServerSession::saveAs(workbook, saved);
            workbook->call(QStringLiteral("Close"), {false});
            QFile file(saved);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            auto package = ZipPackage::read(file.readAll());
            EXPECT_TRUE(package) << package.error().toStdString();
            return package ? std::move(package).value() : ZipPackage();
        };
        const ZipPackage once = insertAndSave({7}, dir.filePath(QStringLiteral("once.xlsx")));
        const ZipPackage blocks = insertAndSave({3, 4}, dir.filePath(QStringLiteral("blocks.xlsx")));
        // The names must agree, order included, before the parts are compared: the loop walks the
        // first package only, so a part found just in the second would not come up there.
        ASSERT_EQ(once.partNames(), blocks.partNames());
        for (const QString &part : once.partNames()) {
            if (part.startsWith(QLatin1String("docProps/")))
                continue; // the time of the save
            EXPECT_EQ(once.part(part), blocks.part(part)) << part.toStdString();
        }
    }
}
