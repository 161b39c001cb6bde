// How a report sheet with charts is made to print readably on its paper
// (WorkbookDocument::fitPrintToPaper), on the default template's Project
// Summary: 9-point text over columns some 1,000 points wide, a chart a page
// after a page break, 593 points high.  The print test prints the outcome.
#include "platform/workbook/WorkbookDocument.h"
#include "platform/workbook/ZipPackage.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QRegularExpression>

#include <cstring>

#include <gtest/gtest.h>

namespace {

constexpr auto kSummaryPart = "xl/worksheets/sheet1.xml"; // the Project Summary
constexpr auto kDrawingPart = "xl/drawings/drawing1.xml";  // its charts

const QByteArray &templateBytes()
{
    static const QByteArray bytes = [] {
        QFile file(sourceDir() + QStringLiteral("/Templates/Telvane_ZAV_Orvex_Template.xlsx"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }();
    return bytes;
}

// The template with the summary's paper, orientation and fit (0: a scale of
// 100%) changed, and its margins where given (centimetres all round).
ZipPackage templateOnPaper(int paper, const char *orientation, int pagesWide, double marginCentimetres = 0)
{
    auto read = ZipPackage::read(templateBytes());
    EXPECT_TRUE(read);
    ZipPackage package = std::move(read).value();
    QString sheet = QString::fromUtf8(package.part(QString::fromLatin1(kSummaryPart)));
    if (marginCentimetres > 0) {
        const QString margins = QStringLiteral("<pageMargins left=\"0.4\" right=\"0.4\" top=\"0.5\" bottom=\"0.6\"");
        EXPECT_TRUE(sheet.contains(margins));
        sheet.replace(margins, QStringLiteral("<pageMargins left=\"%1\" right=\"%1\" top=\"%1\" bottom=\"%1\"")
                                   .arg(marginCentimetres / 2.54, 0, 'f', 4));
    }
    EXPECT_TRUE(sheet.contains(QStringLiteral("<pageSetup paperSize=\"9\" fitToHeight=\"0\" orientation=\"landscape\"/>")));
    const QString setup = pagesWide > 0 ? QStringLiteral("<pageSetup paperSize=\"%1\" fitToWidth=\"%2\" fitToHeight=\"0\" orientation=\"%3\"/>")
                                              .arg(paper)
                                              .arg(pagesWide)
                                              .arg(QLatin1String(orientation))
                                        : QStringLiteral("<pageSetup paperSize=\"%1\" orientation=\"%2\"/>").arg(paper).arg(QLatin1String(orientation));
    sheet.replace(QStringLiteral("<pageSetup paperSize=\"9\" fitToHeight=\"0\" orientation=\"landscape\"/>"), setup);
    if (pagesWide == 0)
        sheet.replace(QStringLiteral("<pageSetUpPr fitToPage=\"1\"/>"), QStringLiteral("<pageSetUpPr/>"));
    package.setPart(QString::fromLatin1(kSummaryPart), sheet.toUtf8());
    return package;
}

struct PaperCase {
    const char *what;
    int paper;
    const char *orientation;
    int pagesWide;
    double marginCentimetres; // 0: the template's
    bool changed;
    bool landscape;
    int lowestScale, highestScale; // where changed
    int chartsShrunk;
    int pagesAcross;     // where changed
    int chartEndRow = 0; // where shrunk: the row (0-based) the first chart ends in, to within 5
};

// The columns (1-based, first and last) of each page across that the
// sheet's column breaks make of the report's seven.
std::vector<std::pair<int, int>> pagesOfColumns(const QString &xml)
{
    static const QRegularExpression breaks(QStringLiteral("<colBreaks[^>]*>(.*?)</colBreaks>"));
    static const QRegularExpression ids(QStringLiteral("<brk id=\"(\\d+)\""));
    std::vector<std::pair<int, int>> pages;
    int first = 1;
    for (QRegularExpressionMatchIterator brk = ids.globalMatch(breaks.match(xml).captured(1)); brk.hasNext();) {
        const int last = brk.next().captured(1).toInt();
        pages.emplace_back(first, last);
        first = last + 1;
    }
    pages.emplace_back(first, 7);
    return pages;
}

// Kept where the template's own settings read and keep each chart on a
// page; else one page wide, across where upright is too narrow, at a scale
// that keeps the report and each chart on a page; on A5, B5 and within
// margins of 3 cm, only over pages across (on A5 upright: each chart's page
// of rows fits it), its charts made smaller to fit the first page across,
// the pages broken so that none holds one column alone (the last, G, went
// alone on a page of its own; on the narrow envelopes and A6 the labels, A,
// went alone on the first, their figures without them on the next: these
// print across, A with the figures beside it; within margins of 3 cm A6
// holds both only at a smaller scale, which it takes).  A paper LibreOffice prints
// on the region's A4 or Letter is fitted as the page both hold: as on
// Letter.
TEST(PrintFitTest, ASummaryPrintsReadableWithEachChartOnAPageOnAnyPaper)
{
    const PaperCase cases[] = {
        {"A4 across, fitted one page wide (the template)", 9, "landscape", 1, 0, false, true, 0, 0, 0, 1},
        {"A3 upright", 8, "portrait", 1, 0, false, false, 0, 0, 0, 1},
        {"A4 upright", 9, "portrait", 1, 0, true, true, 67, 73, 0, 1},
        {"Letter upright", 1, "portrait", 1, 0, true, true, 67, 69, 0, 1},
        {"Legal upright: its report on a page", 5, "portrait", 1, 0, true, true, 67, 85, 0, 1},
        {"Legal across at 100%: a chart runs off its page", 5, "landscape", 0, 0, true, true, 67, 85, 0, 1},
        {"Letter across, fitted two pages wide: every chart cut in two", 1, "landscape", 2, 0, true, true, 67, 69, 0, 1},
        {"A5 upright", 11, "portrait", 1, 0, true, false, 67, 67, 13, 3, 67},
        {"B5 ISO upright", 34, "portrait", 1, 0, true, true, 67, 67, 13, 2, 85},
        {"B5 JIS upright", 13, "portrait", 1, 0, true, true, 67, 67, 13, 2, 85},
        {"A4 across, fitted one page wide, within margins of 3 cm", 9, "landscape", 1, 3, true, true, 67, 67, 13, 2, 85},
        {"a paper LibreOffice prints on the region's (Japanese envelope Kaku 2)", 71, "portrait", 1, 0, true, true, 67, 69, 0, 1},
        {"A6 (beyond the format's list) upright", 70, "portrait", 1, 0, true, true, 67, 67, 13, 3, 69},
        {"DL envelope upright", 27, "portrait", 1, 0, true, true, 67, 67, 13, 2, 70},
        {"Monarch envelope upright", 37, "portrait", 1, 0, true, true, 67, 67, 13, 2, 70},
        {"B6 envelope (wider than tall) upright", 35, "portrait", 1, 0, true, false, 67, 67, 13, 2, 70},
        {"#9 envelope upright", 19, "portrait", 1, 0, true, true, 67, 67, 13, 2, 70},
        {"A6 within margins of 3 cm: the labels beside a column of figures only below 67%", 70, "portrait", 1, 3, true, true, 54, 54, 13, 3, 60},
        {"no paper size (0)", 0, "portrait", 1, 0, true, true, 67, 69, 0, 1},
    };
    for (const PaperCase &c : cases) {
        SCOPED_TRACE(c.what);
        auto book = WorkbookDocument::fromParts(templateOnPaper(c.paper, c.orientation, c.pagesWide, c.marginCentimetres));
        ASSERT_TRUE(book);
        WorkbookDocument &document = **book;
        const int sheet = document.sheetIndexByName(QStringLiteral("Project Summary"));
        const WorkbookDocument::PrintFit fit = document.fitPrintToPaper(sheet, 6);
        EXPECT_EQ(fit.changed, c.changed);
        EXPECT_EQ(fit.chartsShrunk, c.chartsShrunk);
        auto saved = document.save(WorkbookDocument::SaveFormat::Workbook);
        ASSERT_TRUE(saved);
        auto package = ZipPackage::read(*saved);
        ASSERT_TRUE(package);
        const QString xml = QString::fromUtf8(package->part(QString::fromLatin1(kSummaryPart)));
        if (!c.changed)
            continue;
        EXPECT_EQ(fit.landscape, c.landscape);
        EXPECT_GE(fit.scale, c.lowestScale);
        EXPECT_LE(fit.scale, c.highestScale);
        // As saved: at that scale, not fitted to pages, which would choose another.
        EXPECT_TRUE(xml.contains(QStringLiteral("orientation=\"%1\"").arg(c.landscape ? "landscape" : "portrait"))) << xml.toStdString();
        EXPECT_TRUE(xml.contains(QStringLiteral("scale=\"%1\"").arg(fit.scale))) << xml.toStdString();
        EXPECT_FALSE(xml.contains(QStringLiteral("fitToPage=\"1\"")));
        EXPECT_EQ(fit.pagesAcross, c.pagesAcross);
        const std::vector<std::pair<int, int>> pages = pagesOfColumns(xml);
        EXPECT_EQ(pages.size(), static_cast<std::size_t>(c.pagesAcross));
        for (const auto &[first, last] : pages)
            EXPECT_GE(last - first + 1, 2) << "a page across holds column " << first << " alone";
        if (c.chartsShrunk > 0) {
            // The charts end within the first page's columns and keep their
            // corner at A50 and their proportions (the first ended in row 96).
            const QString drawing = QString::fromUtf8(package->part(QString::fromLatin1(kDrawingPart)));
            static const QRegularExpression anchors(QStringLiteral(
                "<xdr:from><xdr:col>0</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>49</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from>"
                "<xdr:to><xdr:col>(\\d+)</xdr:col><xdr:colOff>\\d+</xdr:colOff><xdr:row>(\\d+)</xdr:row>"));
            const QRegularExpressionMatch first = anchors.match(drawing);
            ASSERT_TRUE(first.hasMatch()) << drawing.left(600).toStdString();
            EXPECT_LT(first.captured(1).toInt(), pages.front().second);
            EXPECT_NEAR(first.captured(2).toInt(), c.chartEndRow, 5);
        }
    }
}

// Every paper code LibreOffice prints on a page of its own has that page's
// size, as tools/paper-sizes/probe_paper_sizes.py read it from LibreOffice's
// PDFs (code 70, A6, was fitted as A4 and Letter and its summaries drawn at
// 3.1 points); a code it prints on the region's A4 or Letter is fitted to
// the page both hold.  On each, upright or across, the summary's 9-point
// text prints at 6 points or more (B5 ISO, 34, printed it at 3.9).
TEST(PrintFitTest, EveryPaperCodeLibreOfficePrintsHasItsSize)
{
    QFile table(sourceDir() + QStringLiteral("/tests/platform_workbook/fixtures/paper-sizes.tsv"));
    ASSERT_TRUE(table.open(QIODevice::ReadOnly | QIODevice::Text));
    int highestKnown = 0, codes = 0;
    while (!table.atEnd()) {
        const QStringList fields = QString::fromUtf8(table.readLine()).trimmed().split(u'\t');
        if (fields.front().startsWith(u'#'))
            continue;
        const int code = fields.front().toInt();
        EXPECT_EQ(code, codes++) << "the table skips a code";
        const bool known = fields.size() == 3;
        const double width = known ? fields[1].toDouble() : 210 * 72 / 25.4; // A4's width
        const double height = known ? fields[2].toDouble() : 11 * 72.0;       // Letter's height
        if (known)
            highestKnown = code;
        // A code without a page of its own is fitted as code 0 is, either way.
        for (const char *orientation : {"portrait", "landscape"}) {
            if (!known && code > 0 && std::strcmp(orientation, "landscape") == 0)
                continue;
            SCOPED_TRACE(testing::Message() << "paper " << code << ' ' << orientation);
            auto book = WorkbookDocument::fromParts(templateOnPaper(code, orientation, 1));
            ASSERT_TRUE(book);
            WorkbookDocument &document = **book;
            const WorkbookDocument::PrintFit fit = document.fitPrintToPaper(document.sheetIndexByName(QStringLiteral("Project Summary")), 6);
            EXPECT_EQ(fit.paperKnown, known);
            EXPECT_NEAR(fit.paperWidth, width, 0.5);
            EXPECT_NEAR(fit.paperHeight, height, 0.5);
            if (fit.changed) {
                EXPECT_GE(fit.scale * 9, 600);
            }
        }
    }
    EXPECT_EQ(highestKnown, 90);
    EXPECT_GT(codes, highestKnown + 100);
}

} // namespace
