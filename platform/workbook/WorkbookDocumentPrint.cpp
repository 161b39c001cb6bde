// How a worksheet prints: its paper, orientation and scale chosen so that a
// report's text and its charts can be read on paper.
#include "platform/workbook/WorkbookDocument.h"

#include "platform/workbook/XmlPart.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace {

// A drawing's unit: 12,700 to the point.
constexpr double kEmuPerPoint = 12700;
// What a chart's text is drawn at where the chart does not say.
constexpr double kChartTextPoints = 10;

enum class PaperUnit { Inch, Millimetre };

struct PrintPaper {
    int code;             // the sheet's pageSetup paperSize
    double width, height; // upright (the sheet's "portrait"), in the unit
    PaperUnit unit;

    double widthPoints() const { return points(width); }
    double heightPoints() const { return points(height); }
    double points(double length) const { return unit == PaperUnit::Inch ? length * 72 : length * 72 / 25.4; }
};

// Every paper code LibreOffice prints on a page of its own, in the unit the
// paper is made in: the workbook format's list (1 to 68) and the printer
// papers beyond it (69 to 90).  A few are wider than tall upright (Ledger,
// the fanfolds, the B6 envelope, the double postcard and the papers the
// codes from 75 name "rotated") and print so; set across, a paper turns.
// Where the spreadsheet programs print a code otherwise than the format's
// list reads, the table holds what they print: 12 and 13 as JIS B4 and B5,
// 53 235 mm wide, and 50, 51, 54 and 56 9.5 and 8.5 inches wide (the list's
// "9.275" and "8.275" are the one-half sign, code 275 octal, read as
// digits).  tools/paper-sizes/probe_paper_sizes.py asks LibreOffice for
// every code's page; tests/platform_workbook/fixtures/paper-sizes.tsv holds
// its answer, which the table is checked against.
constexpr PrintPaper kPrintPapers[] = {
    {1, 8.5, 11, PaperUnit::Inch},          // Letter
    {2, 8.5, 11, PaperUnit::Inch},          // Letter small
    {3, 11, 17, PaperUnit::Inch},           // Tabloid
    {4, 17, 11, PaperUnit::Inch},           // Ledger
    {5, 8.5, 14, PaperUnit::Inch},          // Legal
    {6, 5.5, 8.5, PaperUnit::Inch},         // Statement
    {7, 7.25, 10.5, PaperUnit::Inch},       // Executive
    {8, 297, 420, PaperUnit::Millimetre},   // A3
    {9, 210, 297, PaperUnit::Millimetre},   // A4
    {10, 210, 297, PaperUnit::Millimetre},  // A4 small
    {11, 148, 210, PaperUnit::Millimetre},  // A5
    {12, 257, 364, PaperUnit::Millimetre},  // B4 (JIS)
    {13, 182, 257, PaperUnit::Millimetre},  // B5 (JIS)
    {14, 8.5, 13, PaperUnit::Inch},         // Folio
    {15, 215, 275, PaperUnit::Millimetre},  // Quarto
    {16, 10, 14, PaperUnit::Inch},          // Standard 10 by 14
    {17, 11, 17, PaperUnit::Inch},          // Standard 11 by 17
    {18, 8.5, 11, PaperUnit::Inch},         // Note
    {19, 3.875, 8.875, PaperUnit::Inch},    // #9 envelope
    {20, 4.125, 9.5, PaperUnit::Inch},      // #10 envelope
    {21, 4.5, 10.375, PaperUnit::Inch},     // #11 envelope
    {22, 4.75, 11, PaperUnit::Inch},        // #12 envelope
    {23, 5, 11.5, PaperUnit::Inch},         // #14 envelope
    {24, 17, 22, PaperUnit::Inch},          // C
    {25, 22, 34, PaperUnit::Inch},          // D
    {26, 34, 44, PaperUnit::Inch},          // E
    {27, 110, 220, PaperUnit::Millimetre},  // DL envelope
    {28, 162, 229, PaperUnit::Millimetre},  // C5 envelope
    {29, 324, 458, PaperUnit::Millimetre},  // C3 envelope
    {30, 229, 324, PaperUnit::Millimetre},  // C4 envelope
    {31, 114, 162, PaperUnit::Millimetre},  // C6 envelope
    {32, 114, 229, PaperUnit::Millimetre},  // C65 envelope
    {33, 250, 353, PaperUnit::Millimetre},  // B4 envelope
    {34, 176, 250, PaperUnit::Millimetre},  // B5 envelope (B5 ISO)
    {35, 176, 125, PaperUnit::Millimetre},  // B6 envelope
    {36, 110, 230, PaperUnit::Millimetre},  // Italy envelope
    {37, 3.875, 7.5, PaperUnit::Inch},      // Monarch envelope
    {38, 3.625, 6.5, PaperUnit::Inch},      // 6 3/4 envelope
    {39, 14.875, 11, PaperUnit::Inch},      // US standard fanfold
    {40, 8.5, 12, PaperUnit::Inch},         // German standard fanfold
    {41, 8.5, 13, PaperUnit::Inch},         // German legal fanfold
    {42, 250, 353, PaperUnit::Millimetre},  // ISO B4
    {43, 200, 148, PaperUnit::Millimetre},  // Japanese double postcard
    {44, 9, 11, PaperUnit::Inch},           // Standard 9 by 11
    {45, 10, 11, PaperUnit::Inch},          // Standard 10 by 11
    {46, 15, 11, PaperUnit::Inch},          // Standard 15 by 11
    {47, 220, 220, PaperUnit::Millimetre},  // Invite envelope
    {50, 9.5, 12, PaperUnit::Inch},         // Letter extra
    {51, 9.5, 15, PaperUnit::Inch},         // Legal extra
    {52, 11.69, 18, PaperUnit::Inch},       // Tabloid extra
    {53, 235, 322, PaperUnit::Millimetre},  // A4 extra
    {54, 8.5, 11, PaperUnit::Inch},         // Letter transverse
    {55, 210, 297, PaperUnit::Millimetre},  // A4 transverse
    {56, 9.5, 12, PaperUnit::Inch},         // Letter extra transverse
    {57, 227, 356, PaperUnit::Millimetre},  // SuperA/A4
    {58, 305, 487, PaperUnit::Millimetre},  // SuperB/A3
    {59, 8.5, 12.69, PaperUnit::Inch},      // Letter plus
    {60, 210, 330, PaperUnit::Millimetre},  // A4 plus
    {61, 148, 210, PaperUnit::Millimetre},  // A5 transverse
    {62, 182, 257, PaperUnit::Millimetre},  // JIS B5 transverse
    {63, 322, 445, PaperUnit::Millimetre},  // A3 extra
    {64, 174, 235, PaperUnit::Millimetre},  // A5 extra
    {65, 201, 276, PaperUnit::Millimetre},  // ISO B5 extra
    {66, 420, 594, PaperUnit::Millimetre},  // A2
    {67, 297, 420, PaperUnit::Millimetre},  // A3 transverse
    {68, 322, 445, PaperUnit::Millimetre},  // A3 extra transverse
    {69, 200, 148, PaperUnit::Millimetre},  // Japanese double postcard
    {70, 105, 148, PaperUnit::Millimetre},  // A6
    {75, 11, 8.5, PaperUnit::Inch},         // Letter rotated
    {76, 420, 297, PaperUnit::Millimetre},  // A3 rotated
    {77, 297, 210, PaperUnit::Millimetre},  // A4 rotated
    {78, 210, 148, PaperUnit::Millimetre},  // A5 rotated
    {79, 364, 257, PaperUnit::Millimetre},  // JIS B4 rotated
    {80, 257, 182, PaperUnit::Millimetre},  // JIS B5 rotated
    {81, 148, 100, PaperUnit::Millimetre},  // Japanese postcard rotated
    {82, 148, 200, PaperUnit::Millimetre},  // Japanese double postcard rotated
    {83, 148, 105, PaperUnit::Millimetre},  // A6 rotated
    {88, 128, 182, PaperUnit::Millimetre},  // JIS B6
    {89, 182, 128, PaperUnit::Millimetre},  // JIS B6 rotated
    {90, 12, 11, PaperUnit::Inch},          // 12 by 11
};

// A code the table lacks (0, 48, 49, the Japanese envelopes 71 to 74 and 84
// to 87, and every code from 91) prints on the paper LibreOffice takes by
// default, which follows the machine's region (A4 or Letter): the smallest
// page it may print on is the one both hold, A4's width and Letter's
// height, which the fit takes, so that the text is drawn at the size asked
// for and each chart is whole on either.
constexpr PrintPaper kUnknownPaper{0, 210, 279.4, PaperUnit::Millimetre};

const PrintPaper &paperOfCode(int code, bool &known)
{
    const auto paper = std::find_if(std::begin(kPrintPapers), std::end(kPrintPapers),
                                    [&](const PrintPaper &each) { return each.code == code; });
    known = paper != std::end(kPrintPapers);
    return known ? *paper : kUnknownPaper;
}

// A column's printed width in points, at least and at most: the spreadsheet
// programs draw a character of the default font 7 to 7.5 pixels wide, and
// add a few pixels of padding.
double narrowColumnPoints(double characters) { return characters * 7 * 0.75; }
double wideColumnPoints(double characters) { return (characters * 7.5 + 5) * 0.75; }

// The first area of a defined name's formula ("'Sheet'!$A$1:$G$60,..."), without its sheet.
QString firstAreaOf(const QString &formula)
{
    QString area = formula.section(u',', 0, 0);
    area = area.mid(area.lastIndexOf(u'!') + 1);
    return area.remove(u'$').remove(u'\'');
}

// The rows a print-titles formula repeats ("'Sheet'!$A:$A,'Sheet'!$1:$2"): first and last, or none.
std::pair<int, int> titleRowsOf(const QString &formula)
{
    static const QRegularExpression rows(QStringLiteral("!\\$?(\\d+):\\$?(\\d+)(?:,|$)"));
    const QRegularExpressionMatch match = rows.match(formula);
    if (!match.hasMatch())
        return {0, 0};
    return {match.captured(1).toInt(), match.captured(2).toInt()};
}

pugi::xml_node printChild(const pugi::xml_node &node, const char *name) { return XmlPart::child(node, name); }

void setPrintAttribute(pugi::xml_node node, const char *name, const QString &value)
{
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute)
        attribute = node.append_attribute(name);
    attribute.set_value(value.toUtf8().constData());
}

// The elements a worksheet's pageSetup comes before, in the order the format sets.
constexpr const char *kAfterPageSetup[] = {"headerFooter", "rowBreaks", "colBreaks", "customProperties", "cellWatches",
                                           "ignoredErrors", "smartTags", "drawing", "legacyDrawing", "legacyDrawingHF",
                                           "picture", "oleObjects", "controls", "webPublishItems", "tableParts", "extLst"};

// The last column of each page across that columns first..last (1-based)
// print over, a page holding pageWidth points of the sheet, where right[c]
// is where column c ends.  Each page holds the columns that fit, but the
// last is not left one column alone where the page before can spare it one
// and keep two: a report's last column apart from its headings reads as
// nothing.
std::vector<int> columnPages(const std::vector<double> &right, int first, int last, double pageWidth)
{
    auto end = [&](int column) { return right[static_cast<std::size_t>(column)]; };
    auto shown = [&](int from, int to) {
        int count = 0;
        for (int column = from; column <= to; ++column)
            count += end(column) > end(column - 1) ? 1 : 0;
        return count;
    };
    std::vector<int> lastColumns;
    for (int start = first; start <= last;) {
        int column = start;
        while (column < last && end(column + 1) - end(start - 1) <= pageWidth)
            ++column;
        lastColumns.push_back(column);
        start = column + 1;
    }
    if (lastColumns.size() >= 2) {
        int &before = lastColumns[lastColumns.size() - 2];
        const int pageStart = lastColumns.size() >= 3 ? lastColumns[lastColumns.size() - 3] + 1 : first;
        while (shown(before + 1, last) < 2 && shown(pageStart, before) > 2 && end(last) - end(before - 1) <= pageWidth)
            --before;
    }
    return lastColumns;
}

// The sheet's column breaks made those after each of the columns (1-based):
// the pages across end there however wide a program draws the columns.
void setColumnBreaks(pugi::xml_node root, const std::vector<int> &afterColumns)
{
    while (pugi::xml_node old = printChild(root, "colBreaks"))
        root.remove_child(old);
    if (afterColumns.empty())
        return;
    pugi::xml_node before;
    const auto following = std::find_if(std::begin(kAfterPageSetup), std::end(kAfterPageSetup),
                                         [](const char *name) { return std::strcmp(name, "colBreaks") == 0; });
    for (auto name = following + 1; name != std::end(kAfterPageSetup) && !before; ++name)
        before = printChild(root, *name);
    pugi::xml_node breaks = before ? root.insert_child_before("colBreaks", before) : root.append_child("colBreaks");
    const QString count = QString::number(afterColumns.size());
    setPrintAttribute(breaks, "count", count);
    setPrintAttribute(breaks, "manualBreakCount", count);
    for (const int column : afterColumns) {
        pugi::xml_node brk = breaks.append_child("brk");
        setPrintAttribute(brk, "id", QString::number(column));
        setPrintAttribute(brk, "max", QString::number(CellReference::kMaxRows - 1));
        setPrintAttribute(brk, "man", QStringLiteral("1"));
    }
}

} // namespace

WorkbookDocument::PrintFit WorkbookDocument::fitPrintToPaper(int sheetIndex, double smallestPoints)
{
    ++m_changeCount;
    PrintFit fit;
    Sheet &target = sheetAt(sheetIndex);
    if (m_biff || !target.xml)
        return fit;
    pugi::xml_node root = target.xml->document_element();
    pugi::xml_node setup = printChild(root, "pageSetup");
    const pugi::xml_node margins = printChild(root, "pageMargins");
    const pugi::xml_node fitProperties = printChild(printChild(root, "sheetPr"), "pageSetUpPr");

    const PrintPaper &paper = paperOfCode(setup ? setup.attribute("paperSize").as_int(1) : 1, fit.paperKnown);
    fit.paperWidth = paper.widthPoints();
    fit.paperHeight = paper.heightPoints();
    const bool ownLandscape = setup && QByteArray(setup.attribute("orientation").value()) == "landscape";
    const double left = XmlPart::decimal(margins.attribute("left"), 0.7);
    const double right = XmlPart::decimal(margins.attribute("right"), 0.7);
    const double top = XmlPart::decimal(margins.attribute("top"), 0.75);
    const double bottom = XmlPart::decimal(margins.attribute("bottom"), 0.75);
    // The printable width and height of a page, in points.
    auto printable = [&](bool landscape) {
        const double width = landscape ? paper.heightPoints() : paper.widthPoints();
        const double height = landscape ? paper.widthPoints() : paper.heightPoints();
        return std::pair{width - (left + right) * 72, height - (top + bottom) * 72};
    };

    // The print area and the rows repeated on every page.
    CellReference::Area area = usedRange(sheetIndex);
    std::pair<int, int> titles{0, 0};
    if (const pugi::xml_document *workbook = xmlPart(m_workbookPart)) {
        for (pugi::xml_node name : XmlPart::child(workbook->document_element(), "definedNames").children()) {
            if (name.type() != pugi::node_element || name.attribute("localSheetId").as_int(-1) != sheetIndex)
                continue;
            const QByteArray which = name.attribute("name").value();
            const QString formula = QString::fromUtf8(name.text().get());
            if (which == "_xlnm.Print_Area") {
                if (const auto given = CellReference::parseArea(firstAreaOf(formula)))
                    area = *given;
            } else if (which == "_xlnm.Print_Titles") {
                titles = titleRowsOf(formula);
            }
        }
    }

    // Where each column starts, in points from the sheet's left edge, both ways.
    const int lastColumn = std::max(area.lastColumn, 1);
    std::vector<double> narrowX(static_cast<std::size_t>(lastColumn) + 2, 0), wideX(narrowX.size(), 0);
    for (int column = 1; column <= lastColumn + 1; ++column) {
        const double characters = isColumnHidden(sheetIndex, column) ? 0 : columnWidth(sheetIndex, column);
        narrowX[static_cast<std::size_t>(column)] = narrowX[static_cast<std::size_t>(column - 1)] + narrowColumnPoints(characters);
        wideX[static_cast<std::size_t>(column)] = wideX[static_cast<std::size_t>(column - 1)] + (characters > 0 ? wideColumnPoints(characters) : 0);
    }
    auto columnStart = [&](const std::vector<double> &x, int zeroBasedColumn) {
        return x[static_cast<std::size_t>(std::clamp(zeroBasedColumn, 0, lastColumn + 1))];
    };
    const double areaNarrow = columnStart(narrowX, lastColumn) - columnStart(narrowX, area.firstColumn - 1);
    const double areaWide = columnStart(wideX, lastColumn) - columnStart(wideX, area.firstColumn - 1);
    if (areaWide <= 0)
        return fit;
    // The first shown column (a report's labels) and the next (its first
    // figures; past the last where there is none), and how wide both are.
    int labelsColumn = area.firstColumn;
    while (labelsColumn < lastColumn && columnStart(wideX, labelsColumn) <= columnStart(wideX, labelsColumn - 1))
        ++labelsColumn;
    int figuresColumn = labelsColumn + 1;
    while (figuresColumn <= lastColumn && columnStart(wideX, figuresColumn) <= columnStart(wideX, figuresColumn - 1))
        ++figuresColumn;
    const double labelsAndFigures = columnStart(wideX, figuresColumn) - columnStart(wideX, labelsColumn - 1);
    // Where each row starts, in points from the sheet's top (rows are
    // as high on paper as the sheet says).
    std::vector<double> rowY{0};
    auto rowStart = [&](int zeroBasedRow) {
        while (static_cast<int>(rowY.size()) <= zeroBasedRow) {
            const int row = static_cast<int>(rowY.size());
            rowY.push_back(rowY.back() + (isRowHidden(sheetIndex, row) ? 0 : rowHeight(sheetIndex, row)));
        }
        return rowY[static_cast<std::size_t>(zeroBasedRow)];
    };
    double titlePoints = 0;
    if (titles.first > 0 && titles.second >= titles.first)
        titlePoints = rowStart(titles.second) - rowStart(titles.first - 1);

    // The manual page breaks: the rows that start a page (0-based).
    std::vector<int> breaks;
    for (pugi::xml_node brk : printChild(root, "rowBreaks").children()) {
        if (brk.type() == pugi::node_element)
            breaks.push_back(brk.attribute("id").as_int());
    }
    std::sort(breaks.begin(), breaks.end());

    // The smallest text: of the cells that print, and of the charts.
    double smallestText = std::numeric_limits<double>::max();
    const std::vector<TextLook> looks = textLooks();
    for (const SheetRow &row : target.rows) {
        if (row.index < area.firstRow || row.index > area.lastRow)
            continue;
        for (const Cell &cell : row.cells) {
            if (cell.kind == CellKind::Blank || cell.column < area.firstColumn || cell.column > area.lastColumn)
                continue;
            const auto style = static_cast<std::size_t>(std::max(cell.style, 0));
            smallestText = std::min(smallestText, style < looks.size() ? looks[style].fontPoints : 11.0);
        }
    }

    // The charts, in points both ways across and exactly down.
    struct PrintedChart {
        pugi::xml_node anchor;
        QString drawingPart;
        int column = 0, row = 0; // of the top left corner, 0-based
        double narrowLeft = 0, narrowWidth = 0, wideLeft = 0, wideWidth = 0, top = 0, height = 0;
        double band = 0; // from its top to the next page break, where one follows
    };
    std::vector<PrintedChart> charts;
    static const QRegularExpression textSize(QStringLiteral("<(?:\\w+:)?(?:defRPr|rPr)\\b[^>]*\\bsz=\"(\\d+)\""));
    for (const QString &drawingPart : relationshipTargets(target.partName, QStringLiteral("/drawing"))) {
        pugi::xml_document *drawing = xmlPart(drawingPart);
        if (!drawing)
            continue;
        for (const QString &chartPart : relationshipTargets(drawingPart, QStringLiteral("/chart"))) {
            smallestText = std::min(smallestText, kChartTextPoints);
            const QString text = QString::fromUtf8(m_package.part(chartPart));
            for (QRegularExpressionMatchIterator sizes = textSize.globalMatch(text); sizes.hasNext();)
                smallestText = std::min(smallestText, sizes.next().captured(1).toDouble() / 100);
        }
        for (pugi::xml_node anchor : drawing->document_element().children()) {
            if (anchor.type() != pugi::node_element || !printChild(anchor, "graphicFrame"))
                continue;
            const bool twoCells = XmlPart::hasLocalName(anchor, "twoCellAnchor");
            if (!twoCells && !XmlPart::hasLocalName(anchor, "oneCellAnchor"))
                continue; // placed on the page rather than on the sheet
            PrintedChart chart;
            chart.anchor = anchor;
            chart.drawingPart = drawingPart;
            const pugi::xml_node from = printChild(anchor, "from");
            chart.column = printChild(from, "col").text().as_int();
            chart.row = printChild(from, "row").text().as_int();
            const double fromX = printChild(from, "colOff").text().as_llong() / kEmuPerPoint;
            const double fromY = printChild(from, "rowOff").text().as_llong() / kEmuPerPoint;
            chart.narrowLeft = columnStart(narrowX, chart.column) + fromX;
            chart.wideLeft = columnStart(wideX, chart.column) + fromX;
            chart.top = rowStart(chart.row) + fromY;
            if (twoCells) {
                const pugi::xml_node to = printChild(anchor, "to");
                const int toColumn = printChild(to, "col").text().as_int();
                const double toX = printChild(to, "colOff").text().as_llong() / kEmuPerPoint;
                chart.narrowWidth = columnStart(narrowX, toColumn) + toX - chart.narrowLeft;
                chart.wideWidth = columnStart(wideX, toColumn) + toX - chart.wideLeft;
                chart.height = rowStart(printChild(to, "row").text().as_int()) + printChild(to, "rowOff").text().as_llong() / kEmuPerPoint - chart.top;
            } else {
                const pugi::xml_node extent = printChild(anchor, "ext");
                chart.narrowWidth = chart.wideWidth = extent.attribute("cx").as_llong() / kEmuPerPoint;
                chart.height = extent.attribute("cy").as_llong() / kEmuPerPoint;
            }
            chart.band = chart.height;
            const auto next = std::upper_bound(breaks.begin(), breaks.end(), chart.row);
            if (chart.row > 0 && std::binary_search(breaks.begin(), breaks.end(), chart.row) && next != breaks.end())
                chart.band = std::max(chart.height, rowStart(*next) - chart.top);
            charts.push_back(chart);
        }
    }
    if (smallestText == std::numeric_limits<double>::max())
        smallestText = 11;

    const double textScale = 100 * smallestPoints / smallestText; // the least scale that reads
    // The greatest scale at which every chart, with the repeated rows, is whole on a page.
    auto chartScale = [&](double pageHeight) {
        double scale = 400;
        for (const PrintedChart &chart : charts)
            scale = std::min(scale, 100 * pageHeight / (chart.band + titlePoints));
        return scale;
    };
    // Where the charts start pages of their own, the report above the first
    // is kept on a page too where a scale allows.
    double reportPoints = 0;
    const auto firstBreak = std::upper_bound(breaks.begin(), breaks.end(), area.firstRow - 1);
    if (!charts.empty() && firstBreak != breaks.end() &&
        std::any_of(charts.begin(), charts.end(), [&](const PrintedChart &chart) { return chart.row == *firstBreak; })) {
        reportPoints = rowStart(*firstBreak) - rowStart(area.firstRow - 1);
        if (titles.first < area.firstRow)
            reportPoints += titlePoints;
    }

    // The sheet's own settings: kept where they print so.
    {
        const auto [pageWidth, pageHeight] = printable(ownLandscape);
        const bool fitted = fitProperties.attribute("fitToPage").as_bool(false);
        double lowest, highest;
        int across = 1;
        if (fitted) {
            const int wide = setup.attribute("fitToWidth").as_int(1);
            const int tall = setup.attribute("fitToHeight").as_int(1);
            lowest = wide > 0 ? 100 * wide * pageWidth / areaWide : 100;
            highest = wide > 0 ? 100 * wide * pageWidth / areaNarrow : 100;
            if (tall > 0) {
                const double areaHeight = rowStart(area.lastRow) - rowStart(area.firstRow - 1);
                const double tallScale = 100 * tall * pageHeight / (areaHeight + tall * titlePoints);
                lowest = std::min(lowest, tallScale);
                highest = std::min(highest, tallScale);
            }
            lowest = std::clamp(lowest, 10.0, 100.0);
            highest = std::clamp(highest, 10.0, 100.0);
            if (wide != 1)
                across = static_cast<int>(std::ceil(areaWide * highest / 100 / pageWidth - 1e-9));
        } else {
            lowest = highest = std::clamp(static_cast<double>(setup.attribute("scale").as_int(100)), 10.0, 400.0);
            across = static_cast<int>(std::ceil(areaWide * highest / 100 / pageWidth - 1e-9));
        }
        bool printsWell = highest <= chartScale(pageHeight) + 1e-9;
        // Over pages across, the labels print beside a column of figures.
        if (across > 1 && figuresColumn <= lastColumn && labelsAndFigures * highest / 100 > pageWidth)
            printsWell = false;
        for (const PrintedChart &chart : charts) {
            if (across > 1 && (chart.wideLeft - columnStart(wideX, area.firstColumn - 1) + chart.wideWidth) * highest / 100 > pageWidth)
                printsWell = false;
        }
        if (lowest + 1e-9 >= textScale && printsWell)
            return fit;
    }

    auto applySetup = [&](bool landscape, int scale) {
        if (!setup) {
            pugi::xml_node before;
            for (const char *name : kAfterPageSetup) {
                if ((before = printChild(root, name)))
                    break;
            }
            setup = margins ? root.insert_child_after("pageSetup", margins)
                            : before ? root.insert_child_before("pageSetup", before) : root.append_child("pageSetup");
        }
        setPrintAttribute(setup, "orientation", landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
        setPrintAttribute(setup, "scale", QString::number(scale));
        if (fitProperties && fitProperties.attribute("fitToPage"))
            fitProperties.attribute("fitToPage").set_value("0");
        target.dirty = true;
        fit.changed = true;
        fit.landscape = landscape;
        fit.scale = scale;
    };

    // One page wide, at the greatest scale that keeps each chart on a page.
    const int leastScale = std::clamp(static_cast<int>(std::ceil(textScale - 1e-9)), 10, 400);
    for (const bool landscape : {ownLandscape, !ownLandscape}) {
        const auto [pageWidth, pageHeight] = printable(landscape);
        double greatest = std::min({100.0, 100 * pageWidth / areaWide, chartScale(pageHeight)});
        if (reportPoints > 0 && 100 * pageHeight / reportPoints >= leastScale)
            greatest = std::min(greatest, 100 * pageHeight / reportPoints);
        if (std::floor(greatest) >= leastScale) {
            applySetup(landscape, static_cast<int>(std::floor(greatest)));
            return fit;
        }
    }

    // No scale prints it one page wide and readable: at the least readable
    // scale over the pages across its columns need, each chart made smaller
    // to lie within the columns of the first of them and a page tall.  The
    // first column, the report's labels, is never a page alone (its figures
    // would print without them): the orientation where the first page holds
    // it and the column after it comes first, then the one where each
    // chart's band of rows fits a page (no page of the band's empty rows
    // after it), then the larger charts.  Where no orientation holds the
    // labels with a column of figures at that scale (a page narrower than
    // both either way), the scale is lowered until one does, the greater
    // scale first, the text then under the size asked for: figures without
    // their labels cannot be read at all, and repeating the labels on every
    // page would leave no room for a figure beside them on such a page.
    struct Choice {
        bool landscape = false;
        int scale = 0;
        bool labelsAlone = false;
        bool bandsFit = false;
        double smallestShrink = 0;
        std::vector<double> shrinks;
        std::vector<int> pageLastColumns; // of each page across
    };
    auto choose = [&](bool landscape, int scale) {
        const auto [pageWidth, pageHeight] = printable(landscape);
        const double sheetWidth = pageWidth * 100 / scale;   // a page's width on the sheet
        const double sheetHeight = pageHeight * 100 / scale; // and its height
        // The columns each page across surely holds, the charts within the first's.
        Choice choice{landscape, scale, false, true, 1, {}, columnPages(wideX, area.firstColumn, lastColumn, sheetWidth)};
        choice.labelsAlone = figuresColumn <= lastColumn && choice.pageLastColumns.front() < figuresColumn;
        const double pageRight = columnStart(narrowX, choice.pageLastColumns.front());
        for (const PrintedChart &chart : charts) {
            double shrink = 1;
            if (chart.narrowWidth > 0)
                shrink = std::min(shrink, (pageRight - 1 - chart.narrowLeft) / chart.narrowWidth); // a point inside
            if (chart.height > 0)
                shrink = std::min(shrink, (sheetHeight - titlePoints) / chart.height);
            shrink = std::max(shrink, 0.05);
            choice.shrinks.push_back(shrink);
            choice.smallestShrink = std::min(choice.smallestShrink, shrink);
            choice.bandsFit = choice.bandsFit && chart.band + titlePoints <= sheetHeight;
        }
        return choice;
    };
    auto better = [](const Choice &choice, const Choice &than) {
        if (choice.labelsAlone != than.labelsAlone)
            return !choice.labelsAlone;
        if (choice.scale != than.scale)
            return choice.scale > than.scale;
        if (choice.bandsFit != than.bandsFit)
            return choice.bandsFit;
        return choice.smallestShrink > than.smallestShrink + 1e-9;
    };
    std::optional<Choice> best;
    for (const bool landscape : {ownLandscape, !ownLandscape}) {
        const Choice choice = choose(landscape, leastScale);
        if (!best || better(choice, *best))
            best = choice;
    }
    if (best->labelsAlone) {
        // The greatest scale at which the labels and the figures' first column fit a page across.
        for (const bool landscape : {ownLandscape, !ownLandscape}) {
            const int scale = std::clamp(static_cast<int>(std::floor(100 * printable(landscape).first / labelsAndFigures)), 10, leastScale);
            const Choice choice = choose(landscape, scale);
            if (better(choice, *best))
                best = choice;
        }
    }
    applySetup(best->landscape, best->scale);
    fit.pagesAcross = static_cast<int>(best->pageLastColumns.size());
    setColumnBreaks(root, {best->pageLastColumns.begin(), best->pageLastColumns.end() - 1});
    // A chart made smaller keeps its top left corner and its proportions.
    for (std::size_t n = 0; n < charts.size(); ++n) {
        const PrintedChart &chart = charts[n];
        const double shrink = best->shrinks[n];
        if (shrink >= 1)
            continue;
        ++fit.chartsShrunk;
        pugi::xml_node anchor = chart.anchor;
        if (XmlPart::hasLocalName(anchor, "oneCellAnchor")) {
            pugi::xml_node extent = printChild(anchor, "ext");
            setPrintAttribute(extent, "cx", QString::number(std::floor(chart.narrowWidth * shrink * kEmuPerPoint), 'f', 0));
            setPrintAttribute(extent, "cy", QString::number(std::floor(chart.height * shrink * kEmuPerPoint), 'f', 0));
        } else {
            // The new bottom right corner as a cell and an offset into it,
            // across by the narrow widths, so that it lies within the cell
            // however wide the program draws it.
            const double rightEdge = chart.narrowLeft + chart.narrowWidth * shrink;
            int column = chart.column;
            while (column < lastColumn && columnStart(narrowX, column + 1) < rightEdge)
                ++column;
            const double bottomEdge = chart.top + chart.height * shrink;
            int row = chart.row;
            while (row + 1 < CellReference::kMaxRows && rowStart(row + 1) < bottomEdge)
                ++row;
            pugi::xml_node to = printChild(anchor, "to");
            printChild(to, "col").text().set(column);
            printChild(to, "colOff").text().set(QString::number(std::floor((rightEdge - columnStart(narrowX, column)) * kEmuPerPoint), 'f', 0).toUtf8().constData());
            printChild(to, "row").text().set(row);
            printChild(to, "rowOff").text().set(QString::number(std::floor((bottomEdge - rowStart(row)) * kEmuPerPoint), 'f', 0).toUtf8().constData());
        }
        markDirty(chart.drawingPart);
    }
    return fit;
}
