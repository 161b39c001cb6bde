// How a report sheet with charts is made to print readably on its paper
// (WorkbookDocument::fitPrintToPaper), on the default template's Project
// Summary: 9-point text over columns some 1,000 points wide, a chart a page
// after a page break, 593 points high.  The print test prints the outcome.
#include "platform/workbook/WorkbookDocument.h"
#include "platform/workbook/ZipPackage.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

constexpr auto kSummaryPart = "xl/worksheets/sheet1.xml"; // the Project Summary
constexpr auto kDrawingPart = "xl/drawings/drawing1.xml";  // its charts

// The template with the summary's paper, orientation and fit (0: a scale of 100%) changed.
ZipPackage templateOnPaper(int paper, const char *orientation, int pagesWide)
{
    QFile file(sourceDir() + QStringLiteral("/Templates/Telvane_ZAV_Orvex_Template.xlsx"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    auto read = ZipPackage::read(file.readAll());
    EXPECT_TRUE(read);
    ZipPackage package = std::move(read).value();
    QString sheet = QString::fromUtf8(package.part(QString::fromLatin1(kSummaryPart)));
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
    bool changed;
    bool landscape;
    int lowestScale, highestScale; // where changed
    int chartsShrunk;
};

// Kept where the template's own settings read and keep each chart on a
// page; else one page wide, across where upright is too narrow, at a scale
// that keeps the report and each chart on a page; on A5, only over pages
// across, upright (each chart's page of rows fits it), its charts made
// smaller to fit the first page across.
TEST(PrintFitTest, ASummaryPrintsReadableWithEachChartOnAPageOnAnyPaper)
{
    const PaperCase cases[] = {
        {"A4 across, fitted one page wide (the template)", 9, "landscape", 1, false, true, 0, 0, 0},
        {"A3 upright", 8, "portrait", 1, false, false, 0, 0, 0},
        {"A4 upright", 9, "portrait", 1, true, true, 67, 73, 0},
        {"Letter upright", 1, "portrait", 1, true, true, 67, 69, 0},
        {"Legal upright: its report on a page", 5, "portrait", 1, true, true, 67, 85, 0},
        {"Legal across at 100%: a chart runs off its page", 5, "landscape", 0, true, true, 67, 85, 0},
        {"Letter across, fitted two pages wide: every chart cut in two", 1, "landscape", 2, true, true, 67, 69, 0},
        {"A5 upright", 11, "portrait", 1, true, false, 67, 67, 13},
        {"a paper of unknown size", 70, "portrait", 1, false, false, 0, 0, 0},
    };
    for (const PaperCase &c : cases) {
        SCOPED_TRACE(c.what);
        auto book = WorkbookDocument::fromParts(templateOnPaper(c.paper, c.orientation, c.pagesWide));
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
        if (c.chartsShrunk > 0) {
            // The charts end within the first page's columns (A and B) and
            // keep their corner at A50 and their proportions.
            const QString drawing = QString::fromUtf8(package->part(QString::fromLatin1(kDrawingPart)));
            static const QRegularExpression anchors(QStringLiteral(
                "<xdr:from><xdr:col>0</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>49</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from>"
                "<xdr:to><xdr:col>(\\d+)</xdr:col><xdr:colOff>\\d+</xdr:colOff><xdr:row>(\\d+)</xdr:row>"));
            const QRegularExpressionMatch first = anchors.match(drawing);
            ASSERT_TRUE(first.hasMatch()) << drawing.left(600).toStdString();
            EXPECT_LE(first.captured(1).toInt(), 1);
            EXPECT_GE(first.captured(2).toInt(), 60);
            EXPECT_LE(first.captured(2).toInt(), 75);
        }
    }
}

} // namespace
