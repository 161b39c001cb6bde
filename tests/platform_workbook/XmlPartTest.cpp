// The XML parts kept as trees: what the program never reads is kept as its
// text, costs no tree, and comes back as it was when the part is rewritten.
#include "platform/workbook/WorkbookDocument.h"
#include "platform/workbook/XmlPart.h"
#include "platform/workbook/ZipPackage.h"
#include "tests/platform_workbook/MiniWorkbook.h"
#include "tests/platform_workbook/QtPrinting.h"
#include "tests/platform_workbook/WorkbookTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

struct XmlPartCase {
    const char *name;
    std::string text;
    std::string written; // what write() gives, after the declaration; empty: the part is refused
    int maxNodes; // the tree's nodes, the document's own included
};

int treeNodeCount(const pugi::xml_node &root)
{
    int count = 1;
    std::vector<pugi::xml_node> stack{root};
    while (!stack.empty()) {
        const pugi::xml_node node = stack.back();
        stack.pop_back();
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            ++count;
            stack.push_back(child);
        }
    }
    return count;
}

// The parts as a workbook in dir, opened by the server, changed by `change`,
// saved as dir's "saved.xlsx" and read back; a failure fails the test.
Result<ZipPackage> savedWorkbookParts(const QTemporaryDir &dir, const std::map<QString, QByteArray> &parts,
                                      const std::function<void(const std::shared_ptr<AutomationObject> &)> &change)
{
    const QString source = dir.filePath(QStringLiteral("source.xlsx"));
    QFile written(source);
    EXPECT_TRUE(written.open(QIODevice::WriteOnly));
    written.write(zipParts(parts));
    written.close();
    ServerSession session;
    auto workbook = session.open(source);
    change(workbook);
    const QString saved = dir.filePath(QStringLiteral("saved.xlsx"));
    ServerSession::saveAs(workbook, saved);
    QFile read(saved);
    EXPECT_TRUE(read.open(QIODevice::ReadOnly));
    Result<ZipPackage> package = ZipPackage::read(read.readAll());
    EXPECT_TRUE(package) << package.error().toStdString();
    return package;
}

std::string manyUnreadElements(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "<u><v/></u>\n";
    return text;
}

const XmlPart::ReadNames kXmlPartTestNames = {"keep", "t"};

TEST(XmlPartTest, UnreadElementsAreKeptAsTheirTextAndBlanksBetweenElementsAreLeftOut)
{
    const std::vector<XmlPartCase> cases = {
        {"blanks between elements go, a blank text stays", "<r>\n  <keep a=\"1\"/>\n  <keep><t> </t></keep>\n</r>",
         "<r><keep a=\"1\"/><keep><t> </t></keep></r>", 6},
        {"a run of unread siblings comes back byte for byte, comments, instructions and quotes as they were",
         "<r><keep/>\n <x b='2'><!--c--><?p q?>&#65;<y/></x> <z/>\n<keep/></r>",
         "<r><keep/><x b='2'><!--c--><?p q?>&#65;<y/></x> <z/><keep/></r>", 5},
        {"an element that holds a read one is in the tree, its other children are text",
         "<r><a><b><t>x</t></b><c  d='1'/></a></r>", "<r><a><b><t>x</t></b><c  d='1'/></a></r>", 7},
        {"the part's own instructions between read elements are left out, as always",
         "<r><?p q?><keep/><x/></r>", "<r><keep/><x/></r>", 4},
        {"ten thousand unread elements stand as one mark", "<r><keep/>" + manyUnreadElements(10000) + "</r>",
         "<r><keep/>" + manyUnreadElements(10000).substr(0, 12 * 10000 - 1) + "</r>", 4},
        {"prefixed elements keep their namespaces on the kept root",
         "<p:r xmlns:p=\"urn:p\"><p:keep/><p:x p:a=\"1\"><p:y/></p:x></p:r>",
         "<p:r xmlns:p=\"urn:p\"><p:keep/><p:x p:a=\"1\"><p:y/></p:x></p:r>", 4},
        {"elements beside the root, which the parser allows, are text too", "<r><keep/></r><x/>\n<y/>", "<r><keep/></r><x/>\n<y/>", 4},
        {"damage inside an unread run is refused", "<r><keep/><x><y></x></r>", "", 0},
        {"an end tag that closes nothing is refused", "<r><x/></r></r>", "", 0},
    };
    for (const XmlPartCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray text = QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n") + c.text.c_str();
        auto parsed = XmlPart::parse(text, QStringLiteral("xl/part.xml"), &kXmlPartTestNames);
        if (c.written.empty()) {
            ASSERT_FALSE(parsed);
            EXPECT_TRUE(parsed.error().startsWith(QStringLiteral("The part xl/part.xml of the workbook is damaged"))) << parsed.error().toStdString();
            continue;
        }
        ASSERT_TRUE(parsed) << parsed.error().toStdString();
        EXPECT_LE(treeNodeCount(*parsed.value()), c.maxNodes + 1); // and the declaration
        const QByteArray written = XmlPart::write(*parsed.value());
        EXPECT_EQ(written.mid(written.indexOf("?>") + 2).toStdString(), c.written);
    }
}

TEST(XmlPartTest, CopiedAndRemovedElementsTakeTheirUnreadTextWithThem)
{
    const QByteArray text = "<r><keep id=\"1\"><x><!--one--></x></keep><keep id=\"2\"><y/></keep></r>";
    auto parsed = XmlPart::parse(text, QStringLiteral("xl/part.xml"), &kXmlPartTestNames);
    ASSERT_TRUE(parsed) << parsed.error().toStdString();
    pugi::xml_node root = parsed.value()->document_element();
    root.append_copy(root.first_child());
    root.remove_child(root.first_child().next_sibling());
    const QByteArray written = XmlPart::write(*parsed.value());
    EXPECT_EQ(written.mid(written.indexOf("?>") + 4).toStdString(),
              "<r><keep id=\"1\"><x><!--one--></x></keep><keep id=\"1\"><x><!--one--></x></keep></r>");
}

// Elements of the kinds the program reads are counted as the part streams:
// too many is refused, naming the part, before a tree is made.
TEST(XmlPartTest, TooManyElementsOfReadKindsAreRefusedNamingThePart)
{
    auto four = XmlPart::parse("<r><keep/><keep/><x/><keep/><keep/></r>", QStringLiteral("xl/part.xml"), &kXmlPartTestNames, 3);
    ASSERT_FALSE(four);
    EXPECT_EQ(four.error(), QStringLiteral("The file is too large: its part xl/part.xml holds more than 3 elements of the kinds "
                                           "this program reads, more than it reads of one part"));
    EXPECT_TRUE(XmlPart::parse("<r><keep/><keep/><x/><keep/></r>", QStringLiteral("xl/part.xml"), &kXmlPartTestNames, 3));

    const struct {
        const char *part;
        QByteArray elements;
        const char *said;
    } cases[] = {
        {"xl/_rels/workbook.xml.rels", QByteArray("<Relationship/>").repeated(80000),
         "its part xl/_rels/workbook.xml.rels holds more than 75,530 elements"},
        {"[Content_Types].xml", QByteArray("<Override/>").repeated(80000), "its part [Content_Types].xml holds more than 75,530 elements"},
        {"xl/styles.xml", QByteArray("<f/>").repeated(2200000), "its part xl/styles.xml holds more than 2,097,152 elements"},
        {"xl/worksheets/sheet1.xml", QByteArray("<f/>").repeated(2200000),
         "its part xl/worksheets/sheet1.xml holds more than 2,097,152 elements"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.part);
        std::map<QString, QByteArray> parts = miniWorkbookParts();
        QByteArray &xml = parts[QString::fromLatin1(c.part)];
        xml.insert(xml.lastIndexOf("</"), c.elements);
        const auto opened = WorkbookDocument::fromPackage(zipParts(parts));
        ASSERT_FALSE(opened);
        EXPECT_TRUE(opened.error().contains(QString::fromLatin1(c.said))) << opened.error().toStdString();
    }
}

// Every part the program rewrites (the content types, the workbook's
// relationships, the workbook, styles, a chart, a table and a worksheet)
// carries what it does not read as it was.
TEST(XmlPartTest, RewrittenPartsCarryWhatTheProgramDoesNotReadAsItWas)
{
    const QByteArray unread = "<x:kept xmlns:x='urn:tvo-test' a='1'><!-- carried --><x:in>&#65;</x:in>\n  <x:in/></x:kept>";
    const char *partsWithUnread[] = {"[Content_Types].xml", "xl/_rels/workbook.xml.rels", "xl/workbook.xml", "xl/styles.xml",
                                     "xl/charts/chart1.xml", "xl/tables/table1.xml", "xl/worksheets/sheet1.xml"};
    std::map<QString, QByteArray> parts = miniWorkbookParts();
    for (const char *name : partsWithUnread) {
        QByteArray &xml = parts[QString::fromLatin1(name)];
        xml.insert(xml.lastIndexOf("</"), unread);
    }
    // Inside a kept element as well: the styles' fonts and the worksheet's view.
    QByteArray &styles = parts[QStringLiteral("xl/styles.xml")];
    styles.replace("<sz val=\"11\"/>", "<sz val=\"11\"/><u val='double'><!-- underline --></u>");
    QByteArray &sheet = parts[QStringLiteral("xl/worksheets/sheet1.xml")];
    sheet.replace("<pageMargins", "<x:m xmlns:x='urn:m'><!-- margins --></x:m><pageMargins");

    QTemporaryDir dir;
    const Result<ZipPackage> package = savedWorkbookParts(dir, parts, [](const std::shared_ptr<AutomationObject> &workbook) {
        auto data = ServerSession::sheet(workbook, QStringLiteral("Data"));
        ServerSession::insertRows(data, 3, 4);
        ServerSession::range(data, QStringLiteral("B2"))->object(QStringLiteral("Font"))->put(QStringLiteral("Color"), 255);
    });
    ASSERT_TRUE(package);
    for (const char *name : partsWithUnread)
        EXPECT_TRUE(package->part(QString::fromLatin1(name)).contains(unread)) << name;
    const QByteArray savedStyles = package->part(QStringLiteral("xl/styles.xml"));
    EXPECT_EQ(savedStyles.count("<u val='double'><!-- underline --></u>"), 2) << "the new font is a copy of the first, unread text and all";
    EXPECT_TRUE(savedStyles.contains("<color rgb=\"FFFF0000\"/>")) << savedStyles.toStdString();
    EXPECT_TRUE(package->part(QStringLiteral("xl/worksheets/sheet1.xml")).contains("<x:m xmlns:x='urn:m'><!-- margins --></x:m><pageMargins"));
    // And what the program does read moved with the rows.
    EXPECT_TRUE(package->part(QStringLiteral("xl/workbook.xml")).contains(">Data!$B$2:$B$6<"));
    EXPECT_TRUE(package->part(QStringLiteral("xl/charts/chart1.xml")).contains("<c:f>Data!$B$2:$B$5</c:f>"));
    EXPECT_TRUE(package->part(QStringLiteral("xl/tables/table1.xml")).contains("ref=\"A1:B6\""));
    EXPECT_TRUE(package->part(QStringLiteral("xl/worksheets/sheet1.xml")).contains("<mergeCell ref=\"A8:B8\"/>"));
    EXPECT_FALSE(package->part(QStringLiteral("[Content_Types].xml")).contains("calcChain"));
    EXPECT_FALSE(package->part(QStringLiteral("xl/_rels/workbook.xml.rels")).contains("calcChain"));
}

// The program finds its own marks again in the text it writes (a chart's
// cache, where a worksheet's cells go): a part's text that imitates them is
// carried as text, never taken for them.
TEST(XmlPartTest, TextThatImitatesTheProgramsMarksIsCarriedAsText)
{
    std::map<QString, QByteArray> parts = miniWorkbookParts();
    const QByteArray cacheLike = "<c:extLst><?tvo-cache 0?><?tvo-cache 1?></c:extLst>";
    QByteArray &chart = parts[QStringLiteral("xl/charts/chart1.xml")];
    chart.replace("</c:chart>", "</c:chart>" + cacheLike);
    const QByteArray cellsLike = "<sheetPr codeName=\"tvo-sheet-data-goes-here\"/>";
    QByteArray &sheet = parts[QStringLiteral("xl/worksheets/sheet1.xml")];
    sheet.replace("<dimension", cellsLike + "<dimension");

    QTemporaryDir dir;
    const Result<ZipPackage> package = savedWorkbookParts(dir, parts, [](const std::shared_ptr<AutomationObject> &workbook) {
        ServerSession::insertRows(ServerSession::sheet(workbook, QStringLiteral("Data")), 3, 4);
    });
    ASSERT_TRUE(package);
    const QByteArray savedChart = package->part(QStringLiteral("xl/charts/chart1.xml"));
    EXPECT_TRUE(savedChart.contains(cacheLike)) << savedChart.toStdString();
    EXPECT_EQ(savedChart.count("<c:numCache>"), 1) << savedChart.toStdString();
    const QByteArray savedSheet = package->part(QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(savedSheet.contains(cellsLike + "<dimension")) << savedSheet.left(400).toStdString();
    ServerSession reader;
    auto reopened = ServerSession::sheet(reader.open(dir.filePath(QStringLiteral("saved.xlsx"))), QStringLiteral("Data"));
    EXPECT_EQ(ServerSession::range(reopened, QStringLiteral("B7"))->get(QStringLiteral("Formula")).toText(), QStringLiteral("=SUM(B2:B6)"));
}

} // namespace
