// A worksheet's cells read as a stream, and chart caches made again as text:
// what the tree parser read before (entities, CDATA, comments, prefixes,
// inline runs, shared formulas, line ends) still reads the same, damage is
// still refused, and the frame around the cells is kept.
#include "platform/workbook/WorkbookDocument.h"
#include "platform/workbook/ZipPackage.h"
#include "tests/platform_workbook/MiniWorkbook.h"
#include "tests/platform_workbook/WorkbookTestSupport.h"
#include "base/TextFormat.h"

#include <QBuffer>
#include <QLocale>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

const QByteArray kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";

// The mini workbook with its second sheet ("Report") made of the given cells' element and frame.
QByteArray withReportSheet(const QByteArray &sheetXml)
{
    auto parts = miniWorkbookParts();
    parts[QStringLiteral("xl/worksheets/sheet2.xml")] = kHeader + sheetXml;
    return zipParts(parts);
}

const QByteArray kPrefixedSheet =
    "<!-- made by hand --><x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<x:dimension ref=\"A1:D6\"/><x:sheetViews><x:sheetView workbookViewId=\"0\"/></x:sheetViews>"
    "<x:sheetData>\r\n"
    "<x:row r=\"1\" ht=\"20\" customHeight=\"1\" spans=\"1:4\">"
    "<x:c r=\"A1\" t=\"inlineStr\"><x:is><x:r><x:t>A &amp; B</x:t></x:r><x:r><x:rPr><x:b/></x:rPr>"
    "<x:t xml:space=\"preserve\"> &lt;c&gt;</x:t></x:r><x:rPh sb=\"0\" eb=\"1\"><x:t>phonetic</x:t></x:rPh></x:is></x:c>"
    "<x:c r=\"B1\"><x:v><![CDATA[42.5]]></x:v></x:c>"
    "<x:c r=\"C1\" t=\"str\"><x:f>\"a\"&amp;\"b\"</x:f><x:v>ab&#x263A;&#65;</x:v></x:c>"
    "<!-- between cells --><?pi here?>"
    "<x:c r=\"D1\" t=\"b\" cm=\"1\"><x:v>1</x:v></x:c></x:row>\n"
    "<x:row r=\"3\"/>"
    "<x:row r=\"4\"><x:c r=\"A4\"><x:f t=\"shared\" ref=\"A4:A5\" si=\"0\">B1*2</x:f><x:v>85</x:v></x:c></x:row>"
    "<x:row r=\"5\"><x:c r=\"A5\"><x:f t=\"shared\" si=\"0\"/><x:v>85</x:v></x:c>"
    "<x:c r=\"B5\" t=\"e\"><x:v>#N/A</x:v></x:c><x:c r=\"C5\" s=\"1\"/><x:c r=\"D5\"><x:f>1/0</x:f><x:v> </x:v></x:c></x:row>"
    "<x:row r=\"6\"><x:c t=\"inlineStr\"><x:is><x:t>one&#13;&#10;two\r\nthree\rfour</x:t></x:is></x:c>"
    "<x:c s=\"1\"><x:v>7</x:v></x:c></x:row>"
    "</x:sheetData><x:mergeCells count=\"1\"><x:mergeCell ref=\"A9:B9\"/></x:mergeCells></x:worksheet>";

TEST(WorkbookStreamedCells, ReadsEveryKindOfCellAsWritten)
{
    auto book = openPackage(withReportSheet(kPrefixedSheet));
    ASSERT_TRUE(book);
    const int sheet = book->sheetIndexByName(QStringLiteral("Report"));
    ASSERT_GE(sheet, 0);
    EXPECT_EQ(book->value2(sheet, 1, 1).toText(), QStringLiteral("A & B <c>"));
    EXPECT_EQ(book->value2(sheet, 1, 2).toDouble(), 42.5);
    EXPECT_EQ(book->value2(sheet, 1, 3).toText(), QStringLiteral("ab\u263A" "A"));
    EXPECT_EQ(book->cell(sheet, 1, 3)->extra->formula, QStringLiteral("\"a\"&\"b\""));
    EXPECT_EQ(book->value2(sheet, 1, 4).kind(), Variant::Kind::Boolean);
    ASSERT_EQ(book->cell(sheet, 1, 4)->extra->attributes.size(), 1u);
    EXPECT_EQ(book->cell(sheet, 1, 4)->extra->attributes[0].first, QByteArray("cm"));
    // A shared formula's later cell gets the first cell's text, moved.
    EXPECT_EQ(book->cell(sheet, 5, 1)->extra->formula, QStringLiteral("B2*2"));
    EXPECT_TRUE(book->value2(sheet, 5, 2).isError());
    ASSERT_NE(book->cell(sheet, 5, 3), nullptr);
    EXPECT_EQ(book->cell(sheet, 5, 3)->style, 1);
    // A formula never calculated has no value.
    EXPECT_EQ(book->cell(sheet, 5, 4)->kind, CellKind::Blank);
    EXPECT_EQ(book->value2(sheet, 6, 1).toText(), QStringLiteral("one\r\ntwo\nthree\nfour"));
    EXPECT_EQ(book->value2(sheet, 6, 2).toDouble(), 7.0);
    // A row that holds and says nothing costs nothing; the row's own attributes stay.
    const auto &rows = book->sheet(sheet).rows;
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1].index, 4);
    ASSERT_EQ(rows[0].attributes.size(), 2u);
    EXPECT_EQ(rows[0].attributes[0], std::make_pair(QByteArray("ht"), QByteArray("20")));
    const auto used = book->usedRange(sheet);
    EXPECT_EQ(used.lastRow, 6);
    EXPECT_EQ(used.lastColumn, 4);

    // The frame around the cells is kept, with its prefix, and the cells written back in it.
    book->setValue(sheet, 2, 1, Variant(3.0), QLocale::c());
    auto saved = book->save(WorkbookDocument::SaveFormat::Workbook);
    ASSERT_TRUE(saved);
    auto package = ZipPackage::read(*saved);
    ASSERT_TRUE(package);
    const QByteArray xml = package->part(QStringLiteral("xl/worksheets/sheet2.xml"));
    EXPECT_TRUE(xml.contains("<x:sheetViews><x:sheetView workbookViewId=\"0\"/></x:sheetViews>")) << xml.constData();
    EXPECT_TRUE(xml.contains("<x:mergeCells count=\"1\"><x:mergeCell ref=\"A9:B9\"/></x:mergeCells>"));
    EXPECT_TRUE(xml.contains("<x:c r=\"A2\"><x:v>3</x:v></x:c>"));
    auto reopened = openPackage(*saved);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->value2(sheet, 1, 1).toText(), QStringLiteral("A & B <c>"));
    EXPECT_EQ(reopened->value2(sheet, 6, 1).toText(), QStringLiteral("one\r\ntwo\nthree\nfour"));
}

// Numbers are read to the value the C library's reading gives them in the C
// locale, in the plain form workbooks write and in the forms a hand-made
// file may hold (leading blanks or plus sign, trailing text, hexadecimal,
// subnormals); the same under a user's locale with a decimal comma, under
// which the C library's own reading takes " 12.5" for 12.
TEST(WorkbookStreamedCells, NumbersReadAsTheCLibraryReadsThem)
{
    const ThreadNumericLocale commaLocale(kCommaLocale);
    ASSERT_TRUE(commaLocale.isValid()) << missingLocale(kCommaLocale);
    static const locale_t cLocale = ::newlocale(LC_NUMERIC_MASK, "C", nullptr);
    const std::vector<std::string> texts = {"46828", "81.91", "79383.75999999999", "-0", "0.1", "1E+300", "2.5e-3",
                                            "4.9406564584124654E-324", "2.2250738585072011e-308", "123456789012345678901234567890",
                                            "0.30000000000000004", " 12", "+5", "12abc", "0x1A", ".5", "5.", "1e5x",
                                            " 12.5", "+0.25", "7.5kg"};
    QByteArray rows;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const QByteArray r = QByteArray::number(static_cast<int>(i) + 1);
        rows += "<row r=\"" + r + "\"><c r=\"A" + r + "\"><v>" + QByteArray::fromStdString(texts[i]) + "</v></c></row>";
    }
    auto book = openPackage(withReportSheet("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + rows
                                     + "</sheetData></worksheet>"));
    ASSERT_TRUE(book);
    const int sheet = book->sheetIndexByName(QStringLiteral("Report"));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i]);
        const double expected = ::strtod_l(texts[i].c_str(), nullptr, cLocale);
        const Variant read = book->value2(sheet, static_cast<int>(i) + 1, 1);
        ASSERT_EQ(read.kind(), Variant::Kind::Double);
        const double got = read.toDouble();
        EXPECT_EQ(std::memcmp(&expected, &got, sizeof got), 0) << got; // the same bits, the sign of zero too
    }
    // Beyond what a double holds, the number is unreadable.
    EXPECT_FALSE(WorkbookDocument::fromPackage(withReportSheet(
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData><row r=\"1\"><c r=\"A1\"><v>1e400</v></c></row>"
        "</sheetData></worksheet>")));
}

// A sheet's standard column width is read as written whatever the user's
// locale: under a decimal comma the C library read "10.5" as 10, and a
// column hidden or fitted to nothing took that width.
TEST(WorkbookStreamedCells, TheStandardColumnWidthReadsAsWrittenInAnyLocale)
{
    const ThreadNumericLocale commaLocale(kCommaLocale);
    ASSERT_TRUE(commaLocale.isValid()) << missingLocale(kCommaLocale);
    auto book = openPackage(withReportSheet("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                            "<sheetFormatPr defaultColWidth=\"10.5\" defaultRowHeight=\"15\"/><sheetData/></worksheet>"));
    ASSERT_TRUE(book);
    const int sheet = book->sheetIndexByName(QStringLiteral("Report"));
    EXPECT_EQ(book->columnWidth(sheet, 3), 10.5);
    book->setColumnsHidden(sheet, 3, 3, true);
    auto saved = book->save(WorkbookDocument::SaveFormat::Workbook);
    ASSERT_TRUE(saved);
    const QByteArray xml = ZipPackage::read(*saved)->part(QStringLiteral("xl/worksheets/sheet2.xml"));
    EXPECT_TRUE(xml.contains("<col min=\"3\" max=\"3\" width=\"10.5\" hidden=\"1\"/>")) << xml.constData();
}

TEST(WorkbookStreamedCells, DamagedCellsAreRefused)
{
    const QByteArray open = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    const QByteArray close = "</sheetData></worksheet>";
    const struct {
        const char *title;
        QByteArray xml;
        const char *says;
    } cases[] = {
        {"tags that do not match", open + "<row r=\"1\"><c r=\"A1\"><v>1</c></row>" + close, "damaged"},
        {"text that ends inside a cell", open + "<row r=\"1\"><c r=\"A1\"><v>1", "damaged"},
        {"a document type among the cells", open + "<!DOCTYPE x [<!ENTITY a \"b\">]>" + close, "damaged"},
        {"an attribute without quotes", open + "<row r=1/>" + close, "damaged"},
        {"an unclosed comment", open + "<!-- " + close, "damaged"},
        {"rows out of order", open + "<row r=\"2\"/><row r=\"1\"/>" + close, "out of order"},
        {"a row past the last", open + "<row r=\"1048577\"/>" + close, "out of order"},
        {"cells out of order", open + "<row r=\"1\"><c r=\"B1\"/><c r=\"A1\"/></row>" + close, "the cell A1 of the worksheet Report is misplaced"},
        {"a cell in another row", open + "<row r=\"1\"><c r=\"A2\"/></row>" + close, "the cell A2 of the worksheet Report is misplaced"},
        {"a cell past the last column", open + "<row r=\"3\"><c r=\"XFD3\"/><c/></row>" + close, "the cell XFE3 of the worksheet Report is misplaced"},
        {"a number that is none", open + "<row r=\"7\"><c r=\"C7\"><v>x</v></c></row>" + close,
         "the number in cell C7 of the worksheet Report is unreadable"},
        {"an inline text that is not UTF-8", open + "<row r=\"3\"><c r=\"B3\" t=\"inlineStr\"><is><t>caf\xE9</t></is></c></row>" + close,
         "the text in cell B3 of the worksheet Report is not UTF-8 text"},
        {"a formula's text that is not UTF-8", open + "<row r=\"2\"><c r=\"D2\" t=\"str\"><f>A1</f><v>\xC0\xAF</v></c></row>" + close,
         "the text in cell D2 of the worksheet Report is not UTF-8 text"},
        {"a text one character too long", open + "<row r=\"4\"><c r=\"A4\" t=\"inlineStr\"><is><t>" + QByteArray(32768, 'x')
                                                + "</t></is></c></row>" + close,
         "the text in cell A4 of the worksheet Report holds 32768 characters, more than the 32767 a cell holds"},
        {"a text far too long, not read to its end", open + "<row r=\"5\"><c r=\"E5\" t=\"inlineStr\"><is><t>"
                                                         + QByteArray(400000, 'y') + "</t></is></c></row>" + close,
         "the text in cell E5 of the worksheet Report is longer than the 32767 characters a cell holds"},
        {"no cells' element", QByteArray("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"/>"), "no cells part"},
        {"damage after the cells", open + close.left(12) + "<x></worksheet>", "damaged"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        auto opened = WorkbookDocument::fromPackage(withReportSheet(c.xml));
        ASSERT_FALSE(opened);
        EXPECT_TRUE(opened.error().contains(QLatin1String(c.says))) << opened.error().toStdString();
    }
}

// A shared text that cannot be shown as written is reported with the first
// cell that shows it; one that no cell shows costs nothing.  The longest
// text a cell holds, and characters outside ASCII, read as they are.
TEST(WorkbookStreamedCells, SharedTextsThatCannotBeShownNameTheirCell)
{
    const auto withStrings = [](const QByteArray &items, const QByteArray &reportCells) {
        auto parts = miniWorkbookParts();
        QByteArray &strings = parts[QStringLiteral("xl/sharedStrings.xml")];
        strings.insert(strings.indexOf("</sst>"), items);
        parts[QStringLiteral("xl/worksheets/sheet2.xml")] =
            kHeader + "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + reportCells
            + "</sheetData></worksheet>";
        return zipParts(parts);
    };
    // Runs are read as one text, cut once it is surely too long (a run at a
    // time: a text of many runs costs no more than one of few); the texts
    // after a cut one keep their places.
    const QByteArray items = "<si><t>Stra\xDF" "e</t></si><si><r><t>ok</t></r><r><t>\xFF</t></r></si><si><t>"
                             + QByteArray(32768, 'z') + "</t></si><si><t>" + QByteArray(32767, 'w') + "</t></si><si><t>\xC3\xA9t\xC3\xA9</t></si>"
                             + "<si>" + QByteArray("<r><rPr><b/></rPr><t>ab</t></r>").repeated(120000) + "<rPh><t>x</t></rPh></si>"
                             + "<si><t>after</t></si><si>" + QByteArray("<r><t/></r>").repeated(100000) + "<r><t>kept</t></r></si>";
    struct {
        const char *title;
        int index; // among the items above
        const char *says; // empty: read as it is
        const char *shows = nullptr;
    } cases[] = {
        {"a Windows-1252 byte", 0, "the text in cell C9 of the worksheet Report is not UTF-8 text"},
        {"a broken byte in a run", 1, "the text in cell C9 of the worksheet Report is not UTF-8 text"},
        {"one character too long", 2, "the text in cell C9 of the worksheet Report holds 32768 characters, more than the 32767 a cell holds"},
        {"the longest a cell holds", 3, ""},
        {"accented letters", 4, "", "\xC3\xA9t\xC3\xA9"},
        {"many runs, too long", 5, "the text in cell C9 of the worksheet Report is longer than the 32767 characters a cell holds"},
        {"a text after one cut", 6, "", "after"},
        {"many empty runs", 7, "", "kept"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        const QByteArray cell = "<row r=\"9\"><c r=\"C9\" t=\"s\"><v>" + QByteArray::number(4 + c.index) + "</v></c></row>";
        auto opened = WorkbookDocument::fromPackage(withStrings(items, cell));
        if (*c.says) {
            ASSERT_FALSE(opened);
            EXPECT_TRUE(opened.error().contains(QLatin1String(c.says))) << opened.error().toStdString();
        } else {
            ASSERT_TRUE(opened) << opened.error().toStdString();
            const QString text = (*opened)->value2((*opened)->sheetIndexByName(QStringLiteral("Report")), 9, 3).toText();
            EXPECT_FALSE(text.isEmpty());
            if (c.shows) {
                EXPECT_EQ(text, QString::fromUtf8(c.shows));
            }
        }
    }
    // Unused, the same texts harm nothing.
    EXPECT_TRUE(WorkbookDocument::fromPackage(withStrings(items, QByteArray())));
}

// The shared texts are never rewritten from a tree: texts added by a save go
// in before the part's end and its counts are set in place, everything else
// of it (comments, quotes, prefixes) kept as it was.  A new text shares a
// plain item of the same text, never a rich one.
TEST(WorkbookStreamedCells, AddedTextsGoIntoTheSharedTextsAsText)
{
    auto parts = miniWorkbookParts();
    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    QByteArray &strings = parts[QStringLiteral("xl/sharedStrings.xml")];
    strings = kHeader + "<!-- kept --><x:sst xmlns:x=\"" + main + "\" count='4' uniqueCount = \"4\">"
              "<x:si><x:t>Task</x:t></x:si><x:si><x:t>Cost</x:t></x:si><x:si><x:t>First</x:t></x:si>"
              "<x:si><x:r><x:t>Sec</x:t></x:r><x:r><x:rPr><x:b/></x:rPr><x:t>ond</x:t></x:r></x:si><?keep this?></x:sst>\r\n";
    const QByteArray original = strings;
    auto book = openPackage(zipParts(parts));
    ASSERT_TRUE(book);
    const QStringList texts = {QStringLiteral("Fresh"), QStringLiteral("Task"), QStringLiteral("Second"), QStringLiteral("a<b&c"),
                               QStringLiteral("two\nlines")};
    for (int i = 0; i < texts.size(); ++i)
        book->setValue(0, 20 + i, 1, Variant(texts[i]), QLocale::c());
    auto saved = book->save(WorkbookDocument::SaveFormat::Workbook);
    ASSERT_TRUE(saved);
    const QByteArray expected = QByteArray(original).replace("count='4' uniqueCount = \"4\"", "count='8' uniqueCount = \"8\"")
                                    .replace("</x:sst>", "<x:si><x:t>Fresh</x:t></x:si><x:si><x:t>Second</x:t></x:si><x:si><x:t>a&lt;b&amp;c</x:t></x:si>"
                                                         "<x:si><x:t xml:space=\"preserve\">two\nlines</x:t></x:si></x:sst>");
    EXPECT_EQ(ZipPackage::read(*saved)->part(QStringLiteral("xl/sharedStrings.xml")).toStdString(), expected.toStdString());
    auto reopened = openPackage(*saved);
    ASSERT_TRUE(reopened);
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(reopened->value2(0, 20 + i, 1).toText(), texts[i]);
}

// What is read into a tree costs a few times its text: such a part beyond
// 64 MB is refused with its name, before any tree is built; a worksheet's
// cells are read as a stream and are not bound by it, but the frame around them is.
TEST(WorkbookStreamedCells, PartsReadAsTreesAreLimited)
{
    const QByteArray padding(static_cast<qsizetype>(WorkbookDocument::kMaxTreeBytes) + 1024, ' ');
    auto parts = miniWorkbookParts();
    QByteArray &strings = parts[QStringLiteral("xl/sharedStrings.xml")];
    strings.insert(strings.indexOf("</sst>"), padding);
    auto opened = WorkbookDocument::fromPackage(zipParts(parts));
    ASSERT_FALSE(opened);
    // To the byte: in whole megabytes the part was said to hold what the limit allows.
    const QLocale locale = thousandsLocale();
    EXPECT_EQ(opened.error(), QStringLiteral("The file is too large: its part xl/sharedStrings.xml holds %1 bytes of XML, more than "
                                             "the 64 MB (%2 bytes) this program reads")
                                  .arg(locale.toString(qint64(strings.size())), locale.toString(WorkbookDocument::kMaxTreeBytes)));

    const QByteArray framed = withReportSheet("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                              "<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData>" +
                                              padding + "</worksheet>");
    opened = WorkbookDocument::fromPackage(framed);
    ASSERT_FALSE(opened);
    EXPECT_TRUE(opened.error().contains(QStringLiteral("its part xl/worksheets/sheet2.xml holds "))) << opened.error().toStdString();
    EXPECT_FALSE(opened.error().contains(QStringLiteral("holds 64 MB"))) << opened.error().toStdString();

    // The same bytes among the cells cost nothing.
    const QByteArray spacious = withReportSheet("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                                "<sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row>" +
                                                padding + "</sheetData></worksheet>");
    auto book = openPackage(spacious);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->value2(book->sheetIndexByName(QStringLiteral("Report")), 1, 1).toDouble(), 1.0);
}

QByteArray chartPart(const QByteArray &package)
{
    auto read = ZipPackage::read(package);
    return read ? read->part(QStringLiteral("xl/charts/chart1.xml")) : QByteArray();
}

TEST(WorkbookStreamedCells, ChartCachesAreMadeAgainOnEverySave)
{
    auto book = openPackage(miniWorkbook());
    ASSERT_TRUE(book);
    const int data = book->sheetIndexByName(QStringLiteral("Data"));
    book->setValue(data, 2, 2, Variant(5.0), QLocale::c());
    auto first = book->save(WorkbookDocument::SaveFormat::Workbook);
    ASSERT_TRUE(first);
    const QByteArray expectedFirst = "<c:numCache><c:formatCode>General</c:formatCode><c:ptCount val=\"2\"/>"
                                     "<c:pt idx=\"0\"><c:v>5</c:v></c:pt><c:pt idx=\"1\"><c:v>2</c:v></c:pt></c:numCache>";
    EXPECT_TRUE(chartPart(*first).contains(expectedFirst)) << chartPart(*first).constData();

    book->setValue(data, 3, 2, Variant(7.25), QLocale::c());
    auto second = book->save(WorkbookDocument::SaveFormat::Workbook);
    ASSERT_TRUE(second);
    const QByteArray chart = chartPart(*second);
    EXPECT_TRUE(chart.contains("<c:numCache><c:formatCode>General</c:formatCode><c:ptCount val=\"2\"/>"
                               "<c:pt idx=\"0\"><c:v>5</c:v></c:pt><c:pt idx=\"1\"><c:v>7.25</c:v></c:pt></c:numCache>"))
        << chart.constData();
    EXPECT_EQ(chart.count("numCache>"), 2); // one cache, opened and closed
    EXPECT_FALSE(chart.contains("tvo-cache"));

    // A save with nothing changed writes the same chart again.
    auto third = book->save(WorkbookDocument::SaveFormat::Workbook);
    ASSERT_TRUE(third);
    EXPECT_EQ(chartPart(*third), chart);

    // A chart whose caches were written is read again from its saved part:
    // rows moved under it after a save move its range and keep one cache.
    book->insertRows(data, 1, 1);
    auto fourth = book->save(WorkbookDocument::SaveFormat::Workbook);
    ASSERT_TRUE(fourth);
    const QByteArray moved = chartPart(*fourth);
    EXPECT_TRUE(moved.contains("Data!$B$3:$B$4")) << moved.constData();
    EXPECT_TRUE(moved.contains("<c:pt idx=\"0\"><c:v>5</c:v></c:pt><c:pt idx=\"1\"><c:v>7.25</c:v></c:pt></c:numCache>"))
        << moved.constData();
    EXPECT_EQ(moved.count("numCache>"), 2);
    EXPECT_FALSE(moved.contains("tvo-cache"));
}

// Charts that plot one range share its copy, each keeping its own number
// format; both follow every change.
TEST(WorkbookStreamedCells, ChartsOverOneRangeEachGetItsCopy)
{
    auto parts = miniWorkbookParts();
    parts[QStringLiteral("xl/charts/chart2.xml")] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"><c:chart><c:plotArea><c:barChart>"
        "<c:ser><c:val><c:numRef><c:f>Data!$B$2:$B$3</c:f></c:numRef></c:val></c:ser>"
        "<c:ser><c:val><c:numRef><c:f>Data!$B$2:$B$3</c:f><c:numCache><c:formatCode>0.00</c:formatCode><c:ptCount val=\"2\"/>"
        "</c:numCache></c:numRef></c:val></c:ser></c:barChart></c:plotArea></c:chart></c:chartSpace>";
    auto book = openPackage(zipParts(parts));
    ASSERT_TRUE(book);
    const int data = book->sheetIndexByName(QStringLiteral("Data"));
    const QByteArray points[] = {"<c:pt idx=\"0\"><c:v>5</c:v></c:pt><c:pt idx=\"1\"><c:v>2</c:v></c:pt>",
                                 "<c:pt idx=\"0\"><c:v>5</c:v></c:pt><c:pt idx=\"1\"><c:v>7.25</c:v></c:pt>"};
    for (const QByteArray &expected : points) {
        SCOPED_TRACE(expected.constData());
        if (expected == points[0])
            book->setValue(data, 2, 2, Variant(5.0), QLocale::c());
        else
            book->setValue(data, 3, 2, Variant(7.25), QLocale::c());
        auto saved = book->save(WorkbookDocument::SaveFormat::Workbook);
        ASSERT_TRUE(saved);
        const auto package = ZipPackage::read(*saved);
        ASSERT_TRUE(package);
        const QByteArray general = "<c:numCache><c:formatCode>General</c:formatCode><c:ptCount val=\"2\"/>" + expected + "</c:numCache>";
        const QByteArray twoPlaces = "<c:numCache><c:formatCode>0.00</c:formatCode><c:ptCount val=\"2\"/>" + expected + "</c:numCache>";
        const QByteArray first = package->part(QStringLiteral("xl/charts/chart1.xml"));
        const QByteArray second = package->part(QStringLiteral("xl/charts/chart2.xml"));
        EXPECT_TRUE(first.contains(general)) << first.constData();
        EXPECT_TRUE(second.contains(general) && second.contains(twoPlaces)) << second.constData();
        EXPECT_EQ(second.count("<c:numCache>"), 2);
        EXPECT_FALSE(second.contains("tvo-cache"));
    }
}

// A save straight into a file being written holds the very parts of a save
// into memory; a device that takes no bytes is a failure, never a success.
TEST(WorkbookStreamedCells, APackageWrittenIntoADeviceHoldsThePartsOfOneInMemory)
{
    auto book = openPackage(miniWorkbook());
    ASSERT_TRUE(book);
    book->setValue(book->sheetIndexByName(QStringLiteral("Data")), 2, 2, Variant(5.0), QLocale::c());
    QBuffer streamed;
    ASSERT_TRUE(streamed.open(QIODevice::WriteOnly));
    ASSERT_TRUE(book->saveTo(WorkbookDocument::SaveFormat::Workbook, streamed));
    auto inMemory = book->save(WorkbookDocument::SaveFormat::Workbook); // nothing changed since: the same parts
    ASSERT_TRUE(inMemory);
    auto fromDevice = ZipPackage::read(streamed.data());
    auto fromMemory = ZipPackage::read(*inMemory);
    ASSERT_TRUE(fromDevice);
    ASSERT_TRUE(fromMemory);
    EXPECT_EQ(fromDevice->partNames(), fromMemory->partNames());
    for (const QString &name : fromMemory->partNames())
        EXPECT_EQ(fromDevice->part(name), fromMemory->part(name)) << name.toStdString();

    QByteArray nothing;
    QBuffer readOnly(&nothing);
    ASSERT_TRUE(readOnly.open(QIODevice::ReadOnly));
    const Status refused = book->saveTo(WorkbookDocument::SaveFormat::Workbook, readOnly);
    EXPECT_FALSE(refused);
    EXPECT_TRUE(refused.error().startsWith(QStringLiteral("The workbook package could not be written"))) << refused.error().toStdString();
}

// A sheet whose text outgrows what is packed whole (a Task Summary of a
// million rows) is packed as it is written, and reads back cell for cell.
TEST(WorkbookStreamedCells, ASheetLargerThanAPieceIsPackedAsItIsWritten)
{
    auto book = openPackage(miniWorkbook());
    ASSERT_TRUE(book);
    const int sheet = book->sheetIndexByName(QStringLiteral("Data"));
    constexpr int kColumns = 17;
    constexpr int kRows = 50000; // about 20 MB of text, more than a piece (16 MB)
    book->setFillColour(sheet, CellReference::Area{2, 1, 2, kColumns}, 0xC0C0C0);
    book->insertRows(sheet, 3, kRows);
    for (int row = 2; row < 2 + kRows; row += 7) {
        book->setValue(sheet, row, 1, Variant(double(row)), QLocale::c());
        book->setValue(sheet, row, 5, Variant(QStringLiteral("text %1 & <more>").arg(row)), QLocale::c());
    }
    QBuffer streamed;
    ASSERT_TRUE(streamed.open(QIODevice::WriteOnly));
    ASSERT_TRUE(book->saveTo(WorkbookDocument::SaveFormat::Workbook, streamed));
    auto package = ZipPackage::read(streamed.data());
    ASSERT_TRUE(package);
    EXPECT_GT(package->part(book->sheet(sheet).partName).size(), 16 * 1024 * 1024);
    auto read = openPackage(streamed.data());
    ASSERT_TRUE(read);
    const auto &written = book->sheet(sheet).rows;
    const auto &back = read->sheet(sheet).rows;
    ASSERT_EQ(back.size(), written.size());
    EXPECT_GE(back.back().index, 2 + kRows);
    // Counted, not asserted cell by cell: a million cells.
    int differing = 0;
    for (std::size_t r = 0; r < written.size(); ++r) {
        ASSERT_EQ(back[r].index, written[r].index);
        ASSERT_EQ(back[r].cells.size(), written[r].cells.size()) << "row " << written[r].index;
        for (std::size_t c = 0; c < written[r].cells.size(); ++c) {
            const Cell &a = written[r].cells[c];
            const Cell &b = back[r].cells[c];
            const bool same = a.column == b.column && a.style == b.style && a.kind == b.kind && a.number == b.number &&
                              (a.kind != CellKind::SharedText || read->value2Of(b).toText() == book->value2Of(a).toText());
            differing += same ? 0 : 1;
        }
    }
    EXPECT_EQ(differing, 0);
}

} // namespace
