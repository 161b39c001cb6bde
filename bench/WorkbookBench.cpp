// Time and peak memory of the workbook server on an output-sized job: open a
// template, insert the rows of a 20,000-row report inside its two-row chart
// range, write 40 numeric columns one column at a time (as the engine
// writes), colour a header, fit the columns and save.
//   WorkbookBench [rows] [template.xlsx]   (without a template, a small one is built)
#include "platform/automation/AutomationObject.h"
#include "platform/workbook/CellReference.h"
#include "platform/workbook/WorkbookServer.h"
#include "platform/workbook/ZipPackage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Number of data rows, not counting the header: they fill sheet rows 2 to kRows + 1, so 20,000
// rows end at row 20001. main() replaces the value from the command line before anything reads it.
int kRows = 20000;
// Column 40 is AN, and that letter is written by hand in the built template's defined name Data
// ($A$2:$AN$3), as the 40 is in the printed label of the write step. A change here needs both
// changed too.
constexpr int kColumns = 40;

// Builds the workbook in memory, part by part, and returns the bytes of the whole package. The
// parts refer to one another by text: the sheet's r:id in xl/workbook.xml must match an Id in
// xl/_rels/workbook.xml.rels, whose Target gives the part's path relative to xl. A renamed part
// must therefore be renamed there and in [Content_Types].xml as well.
QByteArray builtTemplate()
{
    const QByteArray header = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray relationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    ZipPackage package;
    package.setPart(QStringLiteral("[Content_Types].xml"), header +
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
        "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
        "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
        "<Override PartName=\"/xl/charts/chart1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.drawingml.chart+xml\"/></Types>");
    package.setPart(QStringLiteral("_rels/.rels"), header +
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
        "Type=\"" + relationships + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
    package.setPart(QStringLiteral("xl/workbook.xml"), header + "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + relationships +
        "\"><sheets><sheet name=\"Chart Data\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
        "<definedNames><definedName name=\"Data\">'Chart Data'!$A$2:$AN$3</definedName></definedNames></workbook>");
    package.setPart(QStringLiteral("xl/_rels/workbook.xml.rels"), header +
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"" + relationships + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"" + relationships + "/styles\" Target=\"styles.xml\"/></Relationships>");
    // Only the header row gets cells, Field 1 in A1 to Field 40 in AN1. Their text is held inline,
    // so the package needs no shared strings part. Rows 2 and 3, which the name and the chart
    // formulas refer to, start out empty.
    QByteArray cells = "<row r=\"1\">";
    for (int column = 1; column <= kColumns; ++column)
        cells += "<c r=\"" + CellReference::columnLetters(column).toUtf8() + "1\" t=\"inlineStr\"><is><t>Field " + QByteArray::number(column) + "</t></is></c>";
    cells += "</row>";
    package.setPart(QStringLiteral("xl/worksheets/sheet1.xml"), header + "<worksheet xmlns=\"" + main +
        "\"><sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews><sheetData>" + cells +
        "</sheetData></worksheet>");
    package.setPart(QStringLiteral("xl/styles.xml"), header + "<styleSheet xmlns=\"" + main + "\">"
        "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
        "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill></fills>"
        "<borders count=\"1\"><border/></borders><cellStyleXfs count=\"1\"><xf/></cellStyleXfs>"
        "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs></styleSheet>");
    package.setPart(QStringLiteral("xl/charts/chart1.xml"), header +
        "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"><c:chart><c:plotArea><c:lineChart><c:ser>"
        "<c:cat><c:numRef><c:f>'Chart Data'!$A$2:$A$3</c:f></c:numRef></c:cat>"
        "<c:val><c:numRef><c:f>'Chart Data'!$B$2:$B$3</c:f></c:numRef></c:val></c:ser></c:lineChart></c:plotArea></c:chart></c:chartSpace>");
    return package.write().value();
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes. It is the highest value since the process began and does
    // not fall when memory is freed, so building the template counts towards it too.
    return usage.ru_maxrss / 1024.0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The folder is deleted with all it holds when main() returns, so the saved workbook does not
    // outlive the run.
    QTemporaryDir dir;
    // atoi() gives 0 for text that is no number, which becomes 2 rows here, not the default.
    if (argc > 1)
        kRows = std::max(2, std::atoi(argv[1]));
    QString templatePath = argc > 2 ? QString::fromLocal8Bit(argv[2]) : dir.filePath(QStringLiteral("template.xlsx"));
    if (argc <= 2) {
        // The file object lives only in this block: its destructor closes the file and so flushes
        // it before the server opens the path below.
        QFile file(templatePath);
        if (!file.open(QIODevice::WriteOnly) || file.write(builtTemplate()) < 0)
            return 1;
    }
    auto application = WorkbookApplication::create();
    QElapsedTimer total;
    // Started after the template is built and the application object is created, so neither counts
    // in the total.
    total.start();
    QElapsedTimer step;
    step.start();

    application->object(QStringLiteral("Workbooks"))->call(QStringLiteral("Open"), {templatePath, false, true, Variant::missing(), QString(), QString()});
    auto workbook = application->object(QStringLiteral("ActiveWorkbook"));
    auto sheet = workbook->object(QStringLiteral("Worksheets"), {1});
    sheet->call(QStringLiteral("Activate"));
    // restart() returns the time elapsed and begins the next step in one call, so no time falls
    // between two steps.
    const qint64 openMs = step.restart();

    // The template's two data rows become kRows: insert the rest between them.
    auto rows = sheet->object(QStringLiteral("Range"), {QStringLiteral("A3"), QStringLiteral("A%1").arg(kRows)});
    // A3 to A20000 spans 19,998 rows, kRows - 2, as the template already has two. The old row 3
    // moves down to row 20001, and a range over rows 2 to 3 has the new rows inside it, not after
    // its end.
    rows->object(QStringLiteral("EntireRow"))->object(QStringLiteral("Rows"))->call(QStringLiteral("Insert"), {-4121, Variant::missing()});
    const qint64 insertMs = step.restart();

    for (int column = 1; column <= kColumns; ++column) {
        // A fresh array for each column, since the write below moves it away. Its indexes start at
        // 1: array row 1 lands in sheet row 2, under the header.
        VariantArray values(kRows, 1);
        for (int row = 1; row <= kRows; ++row)
            values.set(row, 1, row * 0.5 + column);
        const QString letters = CellReference::columnLetters(column);
        // The whole column goes over in one call, for column 1 to A2:A20001; the range has exactly
        // as many rows as the array.
        sheet->object(QStringLiteral("Range"), {letters + u'2', letters + QString::number(kRows + 1)})
            ->put(QStringLiteral("Value"), {10}, Variant(std::move(values)));
    }
    const qint64 writeMs = step.restart();

    auto header = sheet->object(QStringLiteral("Range"), {QStringLiteral("A1"), CellReference::columnLetters(kColumns) + u'1'});
    header->object(QStringLiteral("Interior"))->put(QStringLiteral("Color"), 65535);
    // EntireColumn widens the one-row header range to full columns, so the fit is asked for with
    // the data rows included.
    header->object(QStringLiteral("EntireColumn"))->call(QStringLiteral("AutoFit"));
    const qint64 formatMs = step.restart();

    // A path of its own in the temporary folder, so a template named on the command line is not
    // the file saved to.
    const QString output = dir.filePath(QStringLiteral("output.xlsx"));
    workbook->call(QStringLiteral("SaveAs"), {output, 51});
    // Read before the workbook is closed: the closing counts in the total only, which can thus
    // exceed the sum of the steps.
    const qint64 saveMs = step.restart();
    workbook->call(QStringLiteral("Close"), {false});

    std::printf("WorkbookBench: %d rows x %d numeric columns\n", kRows, kColumns);
    std::printf("  open template       %6lld ms\n", static_cast<long long>(openMs));
    std::printf("  insert rows         %6lld ms\n", static_cast<long long>(insertMs));
    std::printf("  write 40 columns    %6lld ms\n", static_cast<long long>(writeMs));
    std::printf("  colour and fit      %6lld ms\n", static_cast<long long>(formatMs));
    std::printf("  save                %6lld ms  (%.1f MB written)\n", static_cast<long long>(saveMs),
                QFileInfo(output).size() / 1048576.0);
    std::printf("  total               %6lld ms\n", static_cast<long long>(total.elapsed()));
    std::printf("  peak memory         %6.1f MB\n", peakMegabytes());
    return 0;
}
