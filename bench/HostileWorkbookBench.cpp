// What hostile task sheets cost: a Process run of the sample data file's
// Excel definition over copies of the sample task sheet made hostile, each in
// a child process of its own, printing its time, CPU time, peak memory and
// how it ended.
//   - one value at the sheet's last cell, XFD1048576, of the task sheet;
//   - a second worksheet of [worksheet MB] megabytes of XML (100 by default),
//     small when compressed;
//   - optionally a second worksheet of [large MB] (the 480 MB case);
//   - XML of many small elements: nine parts (the package's lists, the
//     workbook, its relationships, styles, theme, properties and the task
//     sheet after its cells) of 60 MB of empty elements each, the styles
//     alone, 8 million nested elements in the styles or after the cells;
//   - within the package's count of 4,000,000 elements, attributes and
//     texts: nine such parts of 430,000 empty elements each, the styles of
//     3,000,000, the styles of 1,500,000 each followed by a blank, and
//     elements the program reads: 65,536 fonts and cell formats in the
//     styles, 2,000,000 colours in a font, 3,500,000 relationships of the
//     workbook;
//   - a shared text of a million rich-text runs, of a letter each (used by
//     a cell) and empty (before the text its cell shows);
//   - the task sheet's cells replaced by one cell 11.6 million times (255 MB).
// Under 10 [worksheet MB] these cases are made small (the test suite's run).
// It never fails on a figure; a run that cannot start is a broken benchmark.
//
//   HostileWorkbookBench [worksheet MB] [large MB]
#include "bench/BenchSupport.h"
#include "bench/ProcessBenchSetup.h"
#include "base/HeapPages.h"
#include "config/TvoDSF.h"
#include "engine/TvoProcess.h"
#include "platform/workbook/CellReference.h"
#include "platform/workbook/WorkbookDocument.h"
#include "platform/workbook/ZipPackage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstring>
#include <functional>

namespace {

// The sample task sheet with one value at its last cell.
bool writeStrayCell(const QString &samplePath, const QString &sheetName, const QString &path)
{
    auto opened = WorkbookDocument::fromPackage(readFile(samplePath));
    if (!opened)
        return false;
    const int sheet = (*opened)->sheetIndexByName(sheetName);
    if (sheet < 0)
        return false;
    (*opened)->setValue(sheet, CellReference::kMaxRows, CellReference::kMaxColumns, Variant(1.0), QLocale::c());
    auto saved = (*opened)->save(WorkbookDocument::SaveFormat::Workbook);
    return saved && writeFile(path, *saved);
}

// The sample workbook with a second worksheet of about megabytes MB of XML:
// rows of a thousand small numbers.
bool writeLargeSheet(const QString &samplePath, const QString &path, int megabytes)
{
    auto read = ZipPackage::read(readFile(samplePath));
    if (!read)
        return false;
    ZipPackage package = std::move(read).value();
    QByteArray workbook = package.part(QStringLiteral("xl/workbook.xml"));
    QByteArray relationships = package.part(QStringLiteral("xl/_rels/workbook.xml.rels"));
    QByteArray types = package.part(QStringLiteral("[Content_Types].xml"));
    workbook.replace("</sheets>", "<sheet name=\"Bulk\" sheetId=\"99\" r:id=\"rIdBulk\"/></sheets>");
    relationships.replace("</Relationships>",
                          "<Relationship Id=\"rIdBulk\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                          "relationships/worksheet\" Target=\"worksheets/bulk.xml\"/></Relationships>");
    types.replace("</Types>", "<Override PartName=\"/xl/worksheets/bulk.xml\" ContentType=\"application/"
                              "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></Types>");
    QByteArray row;
    for (int c = 0; c < 1000; ++c)
        row += "<c><v>1</v></c>";
    const qint64 target = qint64(megabytes) * 1024 * 1024;
    QByteArray sheet;
    sheet.reserve(target + row.size() + 1024);
    sheet += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
             "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    for (int r = 1; sheet.size() < target && r <= CellReference::kMaxRows; ++r) {
        sheet += "<row r=\"" + QByteArray::number(r) + "\">";
        sheet += row;
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";
    package.setPart(QStringLiteral("xl/workbook.xml"), workbook);
    package.setPart(QStringLiteral("xl/_rels/workbook.xml.rels"), relationships);
    package.setPart(QStringLiteral("[Content_Types].xml"), types);
    package.setPart(QStringLiteral("xl/worksheets/bulk.xml"), std::move(sheet));
    auto written = package.write();
    return written && writeFile(path, *written);
}

// A part with what inserted before its root's end tag (before the end of the
// task sheet's worksheet: after its cells).
void insertBeforeEnd(ZipPackage &package, const QString &part, const QByteArray &what)
{
    QByteArray xml = package.part(part);
    xml.insert(xml.lastIndexOf("</"), what);
    package.setPart(part, xml);
}

// Empty elements of about megabytes MB, or count elements each in the one before.
QByteArray emptyElements(int megabytes)
{
    return QByteArray("<a/>").repeated(megabytes * 1024 * 1024 / 4);
}
QByteArray emptyElementCount(int count, const char *element = "<a/>")
{
    return QByteArray(element).repeated(count);
}
QByteArray nestedElements(int count)
{
    return QByteArray("<a>").repeated(count) + QByteArray("</a>").repeated(count);
}

// The child's side: the sample's Excel definition over the given task sheet.
int runProduct(const QString &sources, const QString &tasksPath, const QString &outputPath)
{
    if (!bench::prepareRun(sources))
        return 2;
    TvoSD &definition = *SDs->getItems(1);
    definition.SCF->setDSF_DrivePathFilenameExtnXL(tasksPath);
    definition.SCF->setTF_DrivePathFilenameExtnXL(sources + QStringLiteral("/Templates/Telvane_ZAV_Orvex_Template.xlsx"));
    definition.SCF->setOF_DrivePathFilenameExtnXL(outputPath);
    SDs->setActiveSD(1);
    TvoProcess engine;
    const bool saved = engine.ProcessDefinition(1);
    std::printf("    %s: %d tasks, %d days\n", saved ? "saved" : "failed", engine.TotalTasks, engine.DayCount);
    if (!saved && AD) {
        for (const QString &line : AD->ErrorList) {
            if (!line.trimmed().isEmpty())
                std::printf("      %s\n", qPrintable(line));
        }
    }
    bench::finishRun();
    // Its own peak: the figure the parent takes from wait4 is at least the
    // parent's memory when it forked.
    std::printf("    own peak memory %.1f MB\n", double(peakKilobytes()) / 1024.0);
    return 0; // refusing a hostile file is an answer, not a failure
}

} // namespace

int main(int argc, char **argv)
{
    // The product's run sets up its heap as the program's main does.
    const bool product = argc == 4 && std::strcmp(argv[1], "--product") == 0;
    if (product)
        HeapPages::adviseHeap();
    QCoreApplication app(argc, argv);
    const QString sources = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../.."));
    if (product)
        return runProduct(sources, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));

    const int megabytes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    const int largeMegabytes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 0;
    const QString sample = sources + QStringLiteral("/Samples/Sample_Schedule.xlsx");
    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "no working folder\n");
        return 1;
    }
    struct Case {
        QString title;
        QString path;
    };
    std::vector<Case> cases;
    const QString stray = folder.filePath(QStringLiteral("stray.xlsx"));
    if (!writeStrayCell(sample, QStringLiteral("Task_Table1"), stray)) {
        std::fprintf(stderr, "cannot write the task sheet with a stray cell\n");
        return 1;
    }
    cases.push_back({QStringLiteral("a value at XFD1048576 of the task sheet"), stray});
    for (int size : {megabytes, largeMegabytes}) {
        if (size <= 0)
            continue;
        const QString path = folder.filePath(QStringLiteral("large%1.xlsx").arg(size));
        if (!writeLargeSheet(sample, path, size)) {
            std::fprintf(stderr, "cannot write the workbook with a %d MB worksheet\n", size);
            return 1;
        }
        cases.push_back({QStringLiteral("a second worksheet of %1 MB of XML").arg(size), path});
    }
    const bool small = megabytes < 10;
    const int elementMegabytes = small ? 1 : 60;
    const int nested = small ? 100000 : 8000000;
    const int runs = small ? 10000 : 1000000;
    const qint64 cellCopies = small ? 100000 : 11600000;
    const int underCount = small ? 10000 : 430000; // nine parts of them stay under the package's count
    const int stylesCount = small ? 30000 : 3000000;
    const int readCount = small ? 35000 : 3500000;
    const int styleEntries = small ? 1000 : 65536;
    const QString sheet = QStringLiteral("xl/worksheets/sheet1.xml");
    const QString styles = QStringLiteral("xl/styles.xml");
    const QString strings = QStringLiteral("xl/sharedStrings.xml");
    const struct {
        QString title;
        std::function<void(ZipPackage &)> change;
    } changes[] = {
        {QStringLiteral("nine XML parts of %1 MB of empty elements each").arg(elementMegabytes),
         [&](ZipPackage &package) {
             for (const char *part : {"[Content_Types].xml", "_rels/.rels", "xl/_rels/workbook.xml.rels", "xl/workbook.xml", "xl/theme/theme1.xml",
                                      "xl/styles.xml", "docProps/core.xml", "docProps/app.xml", "xl/worksheets/sheet1.xml"})
                 insertBeforeEnd(package, QString::fromLatin1(part), emptyElements(elementMegabytes));
         }},
        {QStringLiteral("nine XML parts of %1 empty elements each").arg(underCount),
         [&](ZipPackage &package) {
             for (const char *part : {"[Content_Types].xml", "_rels/.rels", "xl/_rels/workbook.xml.rels", "xl/workbook.xml", "xl/theme/theme1.xml",
                                      "xl/styles.xml", "docProps/core.xml", "docProps/app.xml", "xl/worksheets/sheet1.xml"})
                 insertBeforeEnd(package, QString::fromLatin1(part), emptyElementCount(underCount));
         }},
        {QStringLiteral("styles of %1 empty elements").arg(stylesCount),
         [&](ZipPackage &package) { insertBeforeEnd(package, styles, emptyElementCount(stylesCount)); }},
        {QStringLiteral("styles of %1 empty elements each followed by a blank").arg(stylesCount / 2),
         [&](ZipPackage &package) { insertBeforeEnd(package, styles, emptyElementCount(stylesCount / 2, "<a/>\n")); }},
        {QStringLiteral("styles of %1 fonts and %1 cell formats").arg(styleEntries),
         [&](ZipPackage &package) {
             QByteArray xml = package.part(styles);
             xml.replace("</fonts>", emptyElementCount(styleEntries - 64, "<font/>") + "</fonts>");
             xml.replace("</cellXfs>", emptyElementCount(styleEntries - 64, "<xf numFmtId=\"0\" fontId=\"0\"/>") + "</cellXfs>");
             package.setPart(styles, xml);
         }},
        {QStringLiteral("a font of the styles with %1 colours").arg(readCount * 4 / 7),
         [&](ZipPackage &package) {
             QByteArray xml = package.part(styles);
             const qsizetype end = xml.indexOf("</font>");
             if (end >= 0)
                 xml.insert(end, emptyElementCount(readCount * 4 / 7, "<color/>"));
             package.setPart(styles, xml);
         }},
        {QStringLiteral("the workbook's relationships of %1 empty relationships").arg(readCount),
         [&](ZipPackage &package) {
             insertBeforeEnd(package, QStringLiteral("xl/_rels/workbook.xml.rels"), emptyElementCount(readCount, "<Relationship/>"));
         }},
        {QStringLiteral("styles of %1 MB of empty elements").arg(elementMegabytes),
         [&](ZipPackage &package) { insertBeforeEnd(package, styles, emptyElements(elementMegabytes)); }},
        {QStringLiteral("%1 nested elements in the styles").arg(nested), [&](ZipPackage &package) { insertBeforeEnd(package, styles, nestedElements(nested)); }},
        {QStringLiteral("%1 nested elements after the cells").arg(nested), [&](ZipPackage &package) { insertBeforeEnd(package, sheet, nestedElements(nested)); }},
        {QStringLiteral("a shared text of %1 runs, a letter each").arg(runs),
         [&](ZipPackage &package) {
             QByteArray xml = package.part(strings);
             xml.replace("<si><t>Task ID</t></si>", "<si>" + QByteArray("<r><t>a</t></r>").repeated(runs) + "</si>");
             package.setPart(strings, xml);
         }},
        {QStringLiteral("a shared text of %1 empty runs").arg(runs),
         [&](ZipPackage &package) {
             QByteArray xml = package.part(strings);
             xml.replace("<si><t>Task ID</t></si>", "<si>" + QByteArray("<r><t/></r>").repeated(runs) + "<r><t>Task ID</t></r></si>");
             package.setPart(strings, xml);
         }},
        {QStringLiteral("the task sheet's cells one cell %1 times").arg(cellCopies),
         [&](ZipPackage &package) {
             QByteArray xml = package.part(sheet);
             const qsizetype from = xml.indexOf("<sheetData>");
             const qsizetype to = xml.indexOf("</sheetData>");
             if (from < 0 || to < 0)
                 return;
             QByteArray cells = "<sheetData><row r=\"1\">";
             cells.reserve(cellCopies * 22 + 64);
             for (qint64 n = 0; n < cellCopies; ++n)
                 cells += "<c r=\"A1\"><v>1</v></c>";
             cells += "</row>";
             xml.replace(from, to - from, cells);
             package.setPart(sheet, xml);
         }},
    };
    for (const auto &[title, change] : changes) {
        const QString path = folder.filePath(QStringLiteral("changed%1.xlsx").arg(cases.size()));
        if (!bench::writeTaskSheet(sample, path, change)) {
            std::fprintf(stderr, "cannot write the workbook with %s\n", qPrintable(title));
            return 1;
        }
        cases.push_back({title, path});
    }
    std::printf("Process runs over hostile task sheets (the sample's Excel definition)\n");
    const std::string self = QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
    bool allRan = true;
    int n = 0;
    for (const Case &each : cases) {
        std::printf("  %s (file %.1f MB):\n", qPrintable(each.title), double(QFileInfo(each.path).size()) / (1024.0 * 1024.0));
        const std::string output = QFile::encodeName(folder.filePath(QStringLiteral("out%1.xlsx").arg(++n))).toStdString();
        const bench::ChildFigures figures = bench::runChild({self, "--product", QFile::encodeName(each.path).toStdString(), output});
        std::printf("    %.2f s, %.2f s CPU, peak memory %.1f MB\n", figures.wallSeconds, figures.cpuSeconds, figures.peakMegabytes);
        allRan = allRan && figures.ran && figures.exitCode == 0;
    }
    return allRan ? 0 : 1;
}
