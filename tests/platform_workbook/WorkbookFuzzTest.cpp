// Damaged packages: a bounded random run over broken zips and broken parts.
// The reader must answer every one with a workbook or an error: no crash, no
// hang, no unbounded memory.
#include "platform/automation/AutomationError.h"
#include "platform/workbook/WorkbookDocument.h"
#include "platform/workbook/ZipPackage.h"
#include "tests/platform_workbook/MiniWorkbook.h"
#include "tests/platform_workbook/WorkbookExercise.h"
#include "tests/support/TestEnvironment.h"
#include "base/TextFormat.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

namespace {

// A message with each "{n}" written as the messages write a byte count, in
// the user's grouping of thousands ("{4194305}": "4,194,305").
QString withByteCounts(const char *text)
{
    QString expanded = QString::fromLatin1(text);
    static const QRegularExpression count(QStringLiteral("\\{([0-9]+)\\}"));
    for (QRegularExpressionMatch match = count.match(expanded); match.hasMatch(); match = count.match(expanded))
        expanded.replace(match.capturedStart(), match.capturedLength(), thousandsLocale().toString(match.captured(1).toLongLong()));
    return expanded;
}

void feed(const QByteArray &bytes)
{
    Result<std::unique_ptr<WorkbookDocument>> document = WorkbookDocument::fromPackage(bytes);
    if (document)
        exerciseWorkbook(*document.value(), 20);
}

const char *const kHostileSnippets[] = {
    "<", ">", "\"", "&", "&bogus;", "<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>", "&e;",
    "r=\"A0\"", "r=\"XFE1\"", "r=\"A9999999\"", "s=\"99999999\"", "s=\"-5\"", "t=\"s\"", "t=\"e\"", "t=\"d\"",
    "<v>1e999</v>", "<v>-1</v>", "<v>nan</v>", "ref=\"A1:\"", "sqref=\"ZZZZ1\"", "<f t=\"shared\" si=\"9\"/>",
    "numFmtId=\"-1\"", "fontId=\"1000\"", "activeTab=\"-7\"", "<row r=\"0\">", "<row r=\"2000000\">",
    "Target=\"../../../../etc/passwd\"", "Target=\"/\"", "<c:f>(((((</c:f>", "\xff\xfe", "\0",
};

// Damages a copy of the seed's parts, round after round, and feeds each
// damaged package, a damaged zip of it and a cut-off zip to the reader.
void damageAndFeed(const std::map<QString, QByteArray> &seed, int rounds)
{
    std::mt19937 random(20261213);
    auto pick = [&random](std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); };
    for (int round = 0; round < rounds; ++round) {
        std::map<QString, QByteArray> parts = seed;
        auto part = parts.begin();
        std::advance(part, static_cast<long>(pick(parts.size())));
        QByteArray &bytes = part->second;
        switch (pick(5)) {
        case 0: // flip bytes
            for (std::size_t i = 0, n = 1 + pick(8); i < n && !bytes.isEmpty(); ++i)
                bytes[static_cast<qsizetype>(pick(static_cast<std::size_t>(bytes.size())))] = static_cast<char>(pick(256));
            break;
        case 1: // cut short
            bytes.truncate(static_cast<qsizetype>(pick(static_cast<std::size_t>(bytes.size()) + 1)));
            break;
        case 2: { // hostile text somewhere
            const char *snippet = kHostileSnippets[pick(std::size(kHostileSnippets))];
            bytes.insert(static_cast<qsizetype>(pick(static_cast<std::size_t>(bytes.size()) + 1)), snippet);
            break;
        }
        case 3: // a part goes missing
            parts.erase(part);
            break;
        default: { // a value attribute or number swapped for another
            const qsizetype at = bytes.indexOf("=\"", static_cast<qsizetype>(pick(static_cast<std::size_t>(bytes.size()) + 1)));
            if (at >= 0)
                bytes.insert(at + 2, QByteArray::number(static_cast<int>(pick(2000000)) - 1000));
            break;
        }
        }
        const QByteArray package = zipParts(parts);
        feed(package);
        // Damage the zip itself too.
        QByteArray zip = package;
        for (std::size_t i = 0, n = 1 + pick(4); i < n; ++i)
            zip[static_cast<qsizetype>(pick(static_cast<std::size_t>(zip.size())))] = static_cast<char>(pick(256));
        feed(zip);
        feed(zip.left(static_cast<qsizetype>(pick(static_cast<std::size_t>(zip.size())))));
    }
}

TEST(WorkbookFuzzTest, DamagedPackagesGiveErrorsNeverCrashes)
{
    damageAndFeed(miniWorkbookParts(), 600);
}

// Every workbook of the spreadsheet program's own is a seed of its own test,
// so a new file in the folder is covered and each test stays short.
QStringList excelMadeWorkbooks()
{
    const QString shared = sharedDir();
    if (shared.isEmpty())
        return {};
    return QDir(shared + QStringLiteral("/fixtures/xlsx-excel-made")).entryList({QStringLiteral("*.xlsx")}, QDir::Files, QDir::Name);
}

class WorkbookFuzzOfExcelMade : public ::testing::TestWithParam<QString> {};
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(WorkbookFuzzOfExcelMade);

TEST_P(WorkbookFuzzOfExcelMade, DamagedCopiesGiveErrorsNeverCrashes)
{
    QFile file(sharedDir() + QStringLiteral("/fixtures/xlsx-excel-made/") + GetParam());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const Result<ZipPackage> read = ZipPackage::read(file.readAll());
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    std::map<QString, QByteArray> parts;
    for (const QString &part : read->partNames())
        parts[part] = read->part(part);
    damageAndFeed(parts, 150);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, WorkbookFuzzOfExcelMade, ::testing::ValuesIn(excelMadeWorkbooks()),
                         [](const ::testing::TestParamInfo<QString> &info) {
                             std::string name;
                             for (const QChar c : info.param) {
                                 if (c.isLetterOrNumber() && c.unicode() < 128)
                                     name += static_cast<char>(c.unicode());
                             }
                             return name;
                         });

// A shared-text cell whose index is no index of the shared texts (past any
// whole number, negative, past the last text) shows no text, and is saved
// as such.
TEST(WorkbookFuzzTest, ASharedTextIndexOfNoTextShowsNone)
{
    for (const char *value : {"9223372036854775807", "99999999999999999999", "-9223372036854775809", "-1", "4"}) {
        SCOPED_TRACE(value);
        std::map<QString, QByteArray> parts = miniWorkbookParts();
        QByteArray &sheet = parts[QStringLiteral("xl/worksheets/sheet1.xml")];
        ASSERT_TRUE(sheet.contains("<c r=\"A1\" t=\"s\"><v>0</v>"));
        sheet.replace("<c r=\"A1\" t=\"s\"><v>0</v>", QByteArray("<c r=\"A1\" t=\"s\"><v>") + value + "</v>");
        auto document = WorkbookDocument::fromPackage(zipParts(parts));
        if (!document)
            continue; // refused as damage: as good
        EXPECT_EQ(document.value()->displayedText(0, 1, 1), QString());
        exerciseWorkbook(*document.value(), 20);
    }
}

TEST(WorkbookFuzzTest, DeepNestingAndOversizedPartsAreBounded)
{
    auto parts = miniWorkbookParts();
    QByteArray deep = "<?xml version=\"1.0\"?><worksheet><sheetData/>";
    for (int i = 0; i < 200000; ++i)
        deep += "<a>";
    parts[QStringLiteral("xl/worksheets/sheet2.xml")] = deep;
    feed(zipParts(parts)); // refused or read: the depth costs no stack

    // A document type (and with it any entity) is refused outright.
    parts = miniWorkbookParts();
    parts[QStringLiteral("xl/workbook.xml")].insert(parts[QStringLiteral("xl/workbook.xml")].indexOf("<workbook"),
                                                    "<!DOCTYPE workbook [<!ENTITY secret SYSTEM \"file:///etc/passwd\">]>");
    const auto refused = WorkbookDocument::fromPackage(zipParts(parts));
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().contains(QStringLiteral("document type"))) << refused.error().toStdString();

    // A part that inflates beyond the limit is refused while it is read.
    std::map<QString, QByteArray> bomb{{QStringLiteral("[Content_Types].xml"), QByteArray(3 * 1024 * 1024, ' ')}};
    ZipPackage::Limits limits;
    limits.partBytes = 1024 * 1024;
    const Result<ZipPackage> read = ZipPackage::read(zipParts(bomb), limits);
    EXPECT_FALSE(read.ok());
    limits = ZipPackage::Limits();
    limits.parts = 3;
    EXPECT_FALSE(ZipPackage::read(miniWorkbook(), limits).ok());
}

// The package with a 32-bit field of one part's headers rewritten, in its
// local header and in the central directory alike (offsets in each).
QByteArray withHeaderField(QByteArray zip, const QByteArray &partName, int localAt, int centralAt, quint32 value)
{
    auto number = [&zip](qsizetype at, int bytes) {
        quint32 value = 0;
        for (int i = bytes - 1; i >= 0; --i)
            value = value << 8 | static_cast<quint8>(zip[at + i]);
        return static_cast<qsizetype>(value);
    };
    auto store = [&zip](qsizetype at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            zip[at + i] = static_cast<char>(value >> (8 * i) & 0xff);
    };
    struct Header {
        const char *signature;
        int fieldAt, nameLengthAt, nameAt;
    };
    for (const Header &header : {Header{"PK\x03\x04", localAt, 26, 30}, Header{"PK\x01\x02", centralAt, 28, 46}}) {
        for (qsizetype at = zip.indexOf(header.signature); at >= 0; at = zip.indexOf(header.signature, at + 4)) {
            if (zip.mid(at + header.nameAt, number(at + header.nameLengthAt, 2)) == partName)
                store(at + header.fieldAt, value);
        }
    }
    return zip;
}

// The package with one part's declared (uncompressed) size rewritten.
QByteArray withDeclaredSize(const QByteArray &zip, const QByteArray &partName, quint32 size)
{
    return withHeaderField(zip, partName, 22, 24, size);
}

// A compressed bomb is refused on the sizes the package declares, before a
// byte is inflated; a part that inflates to other than its declared size is
// damaged, so a lie in the directory buys no memory either.
TEST(WorkbookFuzzTest, CompressedBombsAreRefusedOnTheirDeclaredSizes)
{
    const QByteArray zip = miniWorkbook();
    const QByteArray sheet = "xl/worksheets/sheet1.xml";
    const qsizetype sheetBytes = miniWorkbookParts()[QString::fromLatin1(sheet)].size();
    struct Case {
        const char *name;
        QByteArray package;
        const char *message;
        const char *documentMessage = nullptr; // where the workbook's reader says more (its XML parts' own limit)
    };
    QByteArray manyLargeParts = zip;
    for (const char *part : {"xl/workbook.xml", "xl/styles.xml", "xl/sharedStrings.xml", "xl/worksheets/sheet2.xml"})
        manyLargeParts = withDeclaredSize(manyLargeParts, part, 200u * 1024 * 1024);
    const Case cases[] = {
        {"one part declares a gigabyte", withDeclaredSize(zip, sheet, 1u << 30),
         "too large: its part xl/worksheets/sheet1.xml holds {1073741824} bytes, more than the 256 MB ({268435456} bytes) a part may hold"},
        {"one part declares 4 GB", withDeclaredSize(zip, sheet, 0xfffffff0u),
         "too large: its part xl/worksheets/sheet1.xml holds {4294967280} bytes, more than the 256 MB ({268435456} bytes) a part may hold"},
        {"parts declare more than all parts may hold", manyLargeParts,
         "too large: its parts hold more than the 768 MB ({805306368} bytes) a workbook may hold (reached at its part xl/",
         "too large: its part xl/"},
        {"an XML part declares more than a tree may hold", withDeclaredSize(zip, "xl/styles.xml", 65u * 1024 * 1024),
         "damaged", "too large: its part xl/styles.xml holds {68157440} bytes of XML, more than the 64 MB ({67108864} bytes) this program reads"},
        {"a part inflates past its declared size", withDeclaredSize(zip, sheet, static_cast<quint32>(sheetBytes / 2)), "damaged"},
        {"a part inflates short of its declared size", withDeclaredSize(zip, sheet, static_cast<quint32>(sheetBytes * 2)), "damaged"},
        {"a part's checksum is not its bytes'", withHeaderField(zip, sheet, 14, 16, 0x12345678), "damaged"},
        {"a part claims two gigabytes of stored bytes", withHeaderField(zip, sheet, 18, 20, 0x7fffffffu), "damaged"},
    };
    ASSERT_TRUE(ZipPackage::read(withDeclaredSize(zip, sheet, static_cast<quint32>(sheetBytes))).ok());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Result<ZipPackage> read = ZipPackage::read(c.package);
        ASSERT_FALSE(read.ok());
        EXPECT_TRUE(read.error().contains(withByteCounts(c.message))) << read.error().toStdString();
        const auto document = WorkbookDocument::fromPackage(c.package);
        ASSERT_FALSE(document.ok());
        EXPECT_TRUE(document.error().contains(withByteCounts(c.documentMessage ? c.documentMessage : c.message)))
            << document.error().toStdString();
    }
}

// A worksheet large enough to be watched is refused at the first cell text
// that passes the limit, or the first row or cell out of order, while it
// inflates (the rest is never inflated), naming the cell and the part; texts
// that no cell reader limits, cell texts within the limit, and what the
// reader reads in order, pass.  The limits are small here; the real ones
// once, through the workbook's reader.
TEST(WorkbookFuzzTest, DamageInALargeWorksheetIsRefusedWhileItInflates)
{
    const QByteArray sheet = "xl/worksheets/sheet1.xml";
    const QByteArray open = "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData><row r=\"1\">";
    const QByteArray close = "</row></sheetData></worksheet>";
    ZipPackage::Limits limits;
    limits.cellTextBytes = 100;
    limits.cellTextCharacters = 33;
    limits.watchedPartBytes = 0;
    const struct {
        const char *title;
        QByteArray cells;
        const char *says; // nullptr: read
    } cases[] = {
        {"a value", "<c r=\"B1\"><v>" + QByteArray(103, '1') + "</v></c>",
         "The file is damaged: the text in cell B1 of its part xl/worksheets/sheet1.xml is longer than the 33 characters a cell holds"},
        {"an inline text with a prefix, an entity one character", "<x:c s=\"1\" r='C1' t='inlineStr'><x:is><x:t>" + QByteArray("&amp;").repeated(103)
                                                                 + "</x:t></x:is></x:c>",
         "the text in cell C1 of its part"},
        {"a formula in a CDATA section", "<c r=\"D1\"><f><![CDATA[" + QByteArray(110, '>') + "]]></f></c>", "the text in cell D1 of"},
        {"a cell without its reference", "<c><v>" + QByteArray(103, '2') + "</v></c>", "a text of its part xl/worksheets/sheet1.xml is longer"},
        // Rows and cells out of order, refused at the first, named as the reader names it.
        {"the same cell twice", "<c r=\"A1\"/><c r=\"A1\"><v>1</v></c>",
         "The file is damaged: the cell A1 of the worksheet part xl/worksheets/sheet1.xml is misplaced"},
        {"a cell of another row, prefixed", "<x:c r='B3'/>", "the cell B3 of the worksheet part"},
        {"a malformed reference", "<c r=\"a1\"/>", "the cell a1 of the worksheet part"},
        {"a cell past the last column", "<c r=\"XFD1\"/><c/>", "the cell XFE1 of the worksheet part"},
        {"a row again", "</row><row r=\"1\">", "the rows of the worksheet part xl/worksheets/sheet1.xml are out of order"},
        {"a row past the last", "</row><row r=\"1048577\">", "are out of order"},
        {"cells and rows as the reader takes them",
         "<c r=\"A1\"/><c/><c r=\"D1\"/></row><row><c r=\"A2\"/><extLst><c r=\"A1\"/></extLst><c r=\"B2\"/></row>"
         "<row r=\" 5\"><c r=\"E5\"><v>1</v></c></row><row r=\"7\"><c r=\"&#65;7\"/><c r=\"B7\"/>",
         nullptr},
        {"texts within the limit, line ends and what no cell reads", "<c r=\"E1\"><v>" + QByteArray(100, '3') + "</v></c><c r=\"F1\" t=\"inlineStr\"><is><t>"
                                                                         + QByteArray("a\r\n").repeated(50) + "</t></is></c><c r=\"G1\" t=\"x" + QByteArray(300, '>')
                                                                         + "\"/><!-- " + QByteArray(300, 'c') + " --><c r=\"H1\"><v/></c>",
         nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        auto parts = miniWorkbookParts();
        parts[QString::fromLatin1(sheet)] = open + c.cells + "</row></sheetData><extLst><ext><x>" + QByteArray(300, 'e') + "</x></ext></extLst></worksheet>";
        const Result<ZipPackage> read = ZipPackage::read(zipParts(parts), limits);
        if (!c.says) {
            EXPECT_TRUE(read.ok()) << read.error().toStdString();
            const auto document = WorkbookDocument::fromPackage(zipParts(parts)); // the reader agrees
            EXPECT_TRUE(document.ok()) << document.error().toStdString();
            continue;
        }
        ASSERT_FALSE(read.ok());
        EXPECT_TRUE(read.error().contains(QString::fromLatin1(c.says))) << read.error().toStdString();
    }

    // A 20 MB text through the workbook's reader: refused by its cell.
    auto parts = miniWorkbookParts();
    parts[QString::fromLatin1(sheet)] = open + "<c r=\"A1\" t=\"inlineStr\"><is><t>" + QByteArray(20 * 1024 * 1024, 'y') + "</t></is></c>" + close;
    const auto document = WorkbookDocument::fromPackage(zipParts(parts));
    ASSERT_FALSE(document.ok());
    EXPECT_TRUE(document.error().contains(QStringLiteral(
        "the text in cell A1 of its part xl/worksheets/sheet1.xml is longer than the 32767 characters a cell holds")))
        << document.error().toStdString();

    // Through the workbook's reader, a worksheet of 17 MB of one cell: refused
    // at its second cell, named by its sheet, before the damage at its end
    // (a checksum that is not its bytes') is inflated.
    parts = miniWorkbookParts();
    parts[QString::fromLatin1(sheet)] = open + QByteArray("<c r=\"A1\"/>").repeated(1600000) + close;
    const auto misplaced = WorkbookDocument::fromPackage(withHeaderField(zipParts(parts), sheet, 14, 16, 0x12345678));
    ASSERT_FALSE(misplaced.ok());
    EXPECT_EQ(misplaced.error(), QStringLiteral("The file is damaged: the cell A1 of the worksheet Data is misplaced"));
}

// The XML read into trees is counted as it inflates, a node (element,
// attribute or text) at a time against a budget of the whole package, so
// that a part of many small elements is refused before its tree costs many
// times its text; a worksheet's cells and the shared texts are read as
// streams and not counted.
TEST(WorkbookFuzzTest, XmlOfManySmallElementsIsRefusedOnItsCount)
{
    const auto parts = miniWorkbookParts();
    ZipPackage::Limits limits;
    limits.treeNodes = 1'000'000;
    const Result<ZipPackage> mini = ZipPackage::read(zipParts(parts), limits);
    ASSERT_TRUE(mini.ok());
    limits.treeNodes = 2 * mini->treeNodesRead();
    using Parts = std::map<QString, QByteArray>;
    const auto insert = [](Parts &changed, const char *part, const char *before, const QByteArray &what) {
        QByteArray &xml = changed[QString::fromLatin1(part)];
        xml.insert(xml.lastIndexOf(before), what);
    };
    // Each case passes the budget within its part, whatever the other parts hold.
    const int over = static_cast<int>(limits.treeNodes) + 1;
    const QByteArray empties = QByteArray("<a/>").repeated(over);
    const struct {
        const char *title;
        std::function<void(Parts &)> change;
        const char *reachedAt; // nullptr: read
    } cases[] = {
        {"styles of empty elements", [&](Parts &p) { insert(p, "xl/styles.xml", "</styleSheet>", empties); }, "xl/styles.xml"},
        {"nested elements in the workbook",
         [&](Parts &p) { insert(p, "xl/workbook.xml", "</workbook>", QByteArray("<a>").repeated(over) + QByteArray("</a>").repeated(over)); },
         "xl/workbook.xml"},
        {"attributes and blanks",
         [&](Parts &p) { insert(p, "[Content_Types].xml", "</Types>", "<a " + QByteArray("b=\"\" ").repeated(over / 2) + "/>" + QByteArray(" <a/>").repeated(over / 4)); },
         "[Content_Types].xml"},
        {"a worksheet's XML after its cells",
         [&](Parts &p) { insert(p, "xl/worksheets/sheet2.xml", "</worksheet>", "<extLst>" + empties + "</extLst>"); }, "xl/worksheets/sheet2.xml"},
        {"a few in each of two parts",
         [&](Parts &p) {
             insert(p, "xl/styles.xml", "</styleSheet>", QByteArray("<a/>").repeated(over / 2 + 1));
             insert(p, "xl/workbook.xml", "</workbook>", QByteArray("<a/>").repeated(over / 2 + 1));
         },
         "xl/workbook.xml"},
        {"after a '&' that begins no entity", [&](Parts &p) { insert(p, "xl/styles.xml", "</styleSheet>", "<x>&amp</x>" + empties); }, "xl/styles.xml"},
        {"after an instruction's stray quote", [&](Parts &p) { insert(p, "xl/workbook.xml", "</workbook>", "<?x '?>" + empties); }, "xl/workbook.xml"},
        {"after a document type whose comment holds a quote",
         [&](Parts &p) {
             insert(p, "[Content_Types].xml", "<Types", "<!DOCTYPE Types [<!-- ' -->]>");
             insert(p, "[Content_Types].xml", "</Types>", QByteArray("<a/>").repeated(over / 2 + 1));
         },
         "[Content_Types].xml"},
        {"a second part named as the shared texts are",
         [&](Parts &p) { p[QStringLiteral("xl/sharedStrings2.xml")] = "<sst>" + empties + "</sst>"; }, "xl/sharedStrings2.xml"},
        {"cells and shared texts",
         [&](Parts &p) {
             insert(p, "xl/sharedStrings.xml", "</sst>", QByteArray("<si><t>x</t></si>").repeated(over));
             insert(p, "xl/worksheets/sheet2.xml", "</sheetData>", "<row r=\"100\">" + QByteArray("<c><v>1</v></c>").repeated(over) + "</row>");
         },
         nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        Parts changed = parts;
        c.change(changed);
        const Result<ZipPackage> read = ZipPackage::read(zipParts(changed), limits);
        if (!c.reachedAt) {
            EXPECT_TRUE(read.ok()) << read.error().toStdString();
            continue;
        }
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.error(), QStringLiteral("The file is too large: its XML outside the cells holds more than %1 elements, attributes and "
                                               "texts (reached at its part %2), more than this program reads")
                                    .arg(QLocale(QLocale::English).toString(limits.treeNodes), QString::fromLatin1(c.reachedAt)));
    }

    // Through the workbook's reader, at its own budget: styles of four
    // million empty elements (16 MB), and styles named as shared texts are,
    // which the package does not count, but the workbook does by their use.
    for (const char *stylesPart : {"xl/styles.xml", "xl/sharedStringsOfStyles.xml"}) {
        SCOPED_TRACE(stylesPart);
        Parts changed = parts;
        insert(changed, "xl/styles.xml", "</styleSheet>", QByteArray("<a/>").repeated(WorkbookDocument::kMaxTreeNodes));
        if (std::strcmp(stylesPart, "xl/styles.xml") != 0) {
            changed[QString::fromLatin1(stylesPart)] = changed.extract(QStringLiteral("xl/styles.xml")).mapped();
            changed[QStringLiteral("xl/_rels/workbook.xml.rels")].replace("Target=\"styles.xml\"", "Target=\"sharedStringsOfStyles.xml\"");
        }
        const auto document = WorkbookDocument::fromPackage(zipParts(changed));
        ASSERT_FALSE(document.ok());
        EXPECT_TRUE(document.error().contains(QStringLiteral("more than 4,000,000 elements, attributes and texts (reached at its part %1)")
                                                  .arg(QString::fromLatin1(stylesPart))))
            << document.error().toStdString();
    }
}

// A part is watched a piece at a time as it inflates (a megabyte each), and
// its count is the same as of the part whole wherever a piece ends: inside a
// tag, a quoted value, an entity, a comment or a CDATA section and their
// ends.  Each shape goes across a piece's end once at each of its bytes,
// and counts what it always has: a '>' in a quoted value or a comment ends
// no tag, a CDATA section is one node, an entity is part of its text.
TEST(WorkbookFuzzTest, APartCountsTheSameWhereverItsPiecesEnd)
{
    constexpr qsizetype kPiece = 1024 * 1024; // what the package inflates at a time
    const struct {
        const char *title;
        QByteArray xml;
        qint64 nodes;
    } shapes[] = {
        {"quoted values holding '>' and '='", "<a b=\"x>y\" c='=>'/>", 3},
        {"a CDATA section holding tags and ']]'", "<a><![CDATA[<b/>]]x]]></a>", 2},
        {"a comment holding a tag and dashes", "<a><!-- <b c=\"1\"/> -- --></a>", 1},
        {"an empty comment", "<!----><a/>", 1},
        {"a processing instruction holding '>' quoted", "<?pi x=\"1\" y='>'?>", 2},
        {"entities in a text", "<a>x &amp; y &#60;</a>", 2},
        {"texts, line ends and prefixes", "t<b/>\r\n<x:c x:d=\"1\"/>", 5},
        // What the parser passes over hides nothing after it: a '&' that
        // begins no entity is text, and an instruction ends at its "?>".
        {"a '&' that begins no entity", "<a>x & y</a><b/>", 3},
        {"an entity without its ';'", "<a>&lt<b/>;</a>", 4},
        {"an instruction's stray quote", "<?x '?><a/>", 1},
        {"an instruction holding '>'", "<?pi a>b?><c/>", 1},
    };
    ZipPackage::Limits limits;
    limits.treeNodes = 1'000'000;
    limits.watchedPartBytes = 0; // every part watched a piece at a time
    for (const auto &shape : shapes) {
        SCOPED_TRACE(shape.title);
        EXPECT_EQ(ZipPackage::countTreeNodes(shape.xml, false, limits.treeNodes), shape.nodes);
        // The shape at each piece's end, a byte further in each time; a
        // comment fills the rest of each piece.
        QByteArray part;
        for (qsizetype cut = 1; cut < shape.xml.size(); ++cut) {
            const qsizetype fill = cut * kPiece - cut - part.size() - 7;
            ASSERT_GE(fill, 0);
            part += "<!--" + QByteArray(fill, 'p') + "-->" + shape.xml;
        }
        const qint64 expected = shape.nodes * (shape.xml.size() - 1);
        EXPECT_EQ(ZipPackage::countTreeNodes(part, false, limits.treeNodes), expected);
        const Result<ZipPackage> read = ZipPackage::read(zipParts({{QStringLiteral("xl/styles.xml"), part}}), limits);
        ASSERT_TRUE(read.ok()) << read.error().toStdString();
        EXPECT_EQ(read->treeNodes(QStringLiteral("xl/styles.xml")), expected);
    }
    // After a document type (its internal subset a grammar of its own) every
    // '<', '=' and '>' counts, wherever "<!DOCTYPE" is cut.
    const QByteArray declared = "<!DOCTYPE a [<!-- ' -->]><a b='1'/>";
    EXPECT_EQ(ZipPackage::countTreeNodes(declared, false, limits.treeNodes), 7);
    for (qsizetype cut = 1; cut <= 9; ++cut) {
        SCOPED_TRACE(cut);
        const QByteArray part = "<!--" + QByteArray(kPiece - cut - 7, 'p') + "-->" + declared;
        const Result<ZipPackage> read = ZipPackage::read(zipParts({{QStringLiteral("xl/styles.xml"), part}}), limits);
        ASSERT_TRUE(read.ok()) << read.error().toStdString();
        EXPECT_EQ(read->treeNodes(QStringLiteral("xl/styles.xml")), 7);
    }

    // A large worksheet's checks, across a piece's end at each byte of the
    // cells that show the damage: the first cell out of order, or a cell's
    // text just past the limit (as an entity, a line end and a CDATA
    // section count in it).
    const QByteArray open = "<worksheet><sheetData><row r=\"1\"><!--";
    const QByteArray close = "</row></sheetData></worksheet>";
    limits.cellTextBytes = 10;
    limits.cellTextCharacters = 3;
    const struct {
        const char *title;
        QByteArray cells;
        const char *says;
    } damaged[] = {
        {"a cell before the one before", "--><c r=\"B1\"><v>1</v></c><x:c r='A1'/>", "the cell A1 of the worksheet part xl/worksheets/sheet1.xml is misplaced"},
        {"a text too long", "--><c r=\"C1\"><v>1&amp;\r3456<![CDATA[7890]]></v></c>", "the text in cell C1 of its part xl/worksheets/sheet1.xml is longer than the 3"},
    };
    for (const auto &c : damaged) {
        SCOPED_TRACE(c.title);
        for (qsizetype cut = 1; cut < c.cells.size(); ++cut) {
            SCOPED_TRACE(cut);
            const QByteArray sheet = open + QByteArray(kPiece - cut - open.size(), 'p') + c.cells + close;
            const Result<ZipPackage> read = ZipPackage::read(zipParts({{QStringLiteral("xl/worksheets/sheet1.xml"), sheet}}), limits);
            ASSERT_FALSE(read.ok());
            EXPECT_TRUE(read.error().contains(QString::fromLatin1(c.says))) << read.error().toStdString();
        }
    }
}

// The count of parts is the package directory's own: a package of more parts
// than the limit is called too large, with the count and the limit, before
// any part is inflated (not damaged, which it is not).
TEST(WorkbookFuzzTest, PackageOfTooManyPartsIsRefusedOnItsCount)
{
    auto parts = miniWorkbookParts();
    for (int n = 0; n < 20000; ++n)
        parts[QStringLiteral("xl/extra/part%1.bin").arg(n)] = QByteArray();
    const QByteArray package = zipParts(parts);
    const Result<ZipPackage> read = ZipPackage::read(package);
    ASSERT_FALSE(read.ok());
    EXPECT_TRUE(read.error().startsWith(QStringLiteral("The file is too large: its package holds 20,0"))) << read.error().toStdString();
    EXPECT_TRUE(read.error().contains(QStringLiteral("parts, more than the 10,000 this program opens"))) << read.error().toStdString();
}

// Sheets and style tables are counted before their cost is paid: more than
// the limit is refused with the count and the limit; two sheet entries of
// one worksheet part are damage (each would be read and written apart).
TEST(WorkbookFuzzTest, SheetsAndStylesBeyondTheirLimitsAreRefusedWithTheirCounts)
{
    const auto withEntries = [](int extra, bool samePart) {
        auto parts = miniWorkbookParts();
        QByteArray &workbook = parts[QStringLiteral("xl/workbook.xml")];
        const QByteArray relation = workbook.mid(workbook.indexOf("r:id=\"") + 6, 4); // the first sheet's id
        QByteArray more;
        for (int n = 0; n < extra; ++n)
            more += "<sheet name=\"X" + QByteArray::number(n) + "\" sheetId=\"" + QByteArray::number(100 + n) + "\" r:id=\""
                    + (samePart ? relation : QByteArray("rIdNone")) + "\"/>";
        workbook.replace("</sheets>", more + "</sheets>");
        return zipParts(parts);
    };
    auto opened = WorkbookDocument::fromPackage(withEntries(WorkbookDocument::kMaxSheets, false));
    ASSERT_FALSE(opened);
    EXPECT_TRUE(opened.error().startsWith(QStringLiteral("The file is too large: it holds 4,09"))) << opened.error().toStdString();
    EXPECT_TRUE(opened.error().endsWith(QStringLiteral("sheets, more than the 4,096 this program opens"))) << opened.error().toStdString();
    opened = WorkbookDocument::fromPackage(withEntries(1, true));
    ASSERT_FALSE(opened);
    EXPECT_TRUE(opened.error().contains(QStringLiteral("and X0 are one part, xl/worksheets/sheet"))) << opened.error().toStdString();

    auto parts = miniWorkbookParts();
    QByteArray &styles = parts[QStringLiteral("xl/styles.xml")];
    QByteArray formats;
    for (int n = 0; n <= WorkbookDocument::kMaxStyles; ++n)
        formats += "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>";
    ASSERT_GT(styles.indexOf("</cellXfs>"), 0);
    styles.insert(styles.indexOf("</cellXfs>"), formats);
    opened = WorkbookDocument::fromPackage(zipParts(parts));
    ASSERT_FALSE(opened);
    EXPECT_TRUE(opened.error().contains(QStringLiteral("its styles hold 65,5"))) << opened.error().toStdString();
    EXPECT_TRUE(opened.error().contains(QStringLiteral("entries of cellXfs, more than the 65,536 this program reads")))
        << opened.error().toStdString();
    // Far more are refused on their count in the text, before a tree is made of them.
    styles.insert(styles.indexOf("</cellXfs>"), formats);
    opened = WorkbookDocument::fromPackage(zipParts(parts));
    ASSERT_FALSE(opened);
    EXPECT_TRUE(opened.error().contains(QStringLiteral("its styles hold 131,07"))) << opened.error().toStdString();
    EXPECT_TRUE(opened.error().contains(QStringLiteral("cell formats, more than the 65,536 of each table this program reads")))
        << opened.error().toStdString();
}

} // namespace
