#pragma once

#include "base/Result.h"
#include "platform/automation/Variant.h"
#include "platform/workbook/CellReference.h"
#include "platform/workbook/NumberFormat.h"
#include "platform/workbook/ReferenceShifter.h"
#include "platform/workbook/XmlPart.h"
#include "platform/workbook/ZipPackage.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <QString>

#include <pugixml.hpp>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <memory>
#include <vector>

using XmlAttributes = std::vector<std::pair<QByteArray, QByteArray>>;

enum class CellKind : quint8 { Blank, Number, SharedText, InlineText, Boolean, Error, FormulaText };

// What few cells carry: texts and formulas.
struct CellExtra {
    QString text;    // inline text, error text (#N/A), or the text result of a formula
    QString formula; // without its '='; empty when the cell has none
    XmlAttributes formulaAttributes; // an array formula's t and ref, aca, ca
    XmlAttributes attributes;        // attributes of the cell we do not interpret (cm, vm, ph)
};

// A sheet of a million rows holds tens of millions of cells (a Task Summary
// row for every task ID): a cell is 24 bytes, its column and kind sharing a
// word (a column is at most 16,384).
struct Cell {
    int column : 24 = 0;
    CellKind kind : 8 = CellKind::Blank;
    int style = -1; // index into the cell formats; -1: none given
    double number = 0; // a number, a Boolean (0/1) or a shared-string index
    std::unique_ptr<CellExtra> extra;

    CellExtra &ensureExtra()
    {
        if (!extra)
            extra = std::make_unique<CellExtra>();
        return *extra;
    }
    bool hasFormula() const { return extra && !extra->formula.isEmpty(); }
};
static_assert(sizeof(Cell) == 24);

struct SheetRow {
    int index = 0;
    std::vector<Cell> cells; // sorted by column
    XmlAttributes attributes; // ht, hidden, customHeight, s, customFormat ... (never r or spans)
    // The row's fit reached the greatest height a row may have and cut its
    // text (kept while the workbook is open): its height reads as that
    // greatest height, though it is stored as the whole lines it shows.
    bool cutAtGreatestHeight = false;
};

// The first of a row's cells at or after a column.  Where the row has no gap
// up to the column (a table's rows, made with their formats), the cell is at
// its distance from the first: one look, not a search.
template <typename Cells>
auto firstCellFrom(Cells &cells, int column)
{
    if (!cells.empty() && column >= cells.front().column) {
        const auto at = static_cast<std::size_t>(column - cells.front().column);
        if (at < cells.size() && cells[at].column == column)
            return cells.begin() + static_cast<std::ptrdiff_t>(at);
    }
    return std::lower_bound(cells.begin(), cells.end(), column, [](const Cell &c, int index) { return c.column < index; });
}

// One open workbook: the package's parts, with the parts the server works on
// held parsed.  Cells of worksheets are held in rows (the worksheet's XML keeps
// everything else and gets its cells back when written); the other parts are
// written back only when something in them changed, byte for byte otherwise.
class WorkbookDocument {
public:
    struct Sheet {
        QString name;
        QString partName;
        bool isWorksheet = true;
        std::unique_ptr<XmlPart::Document> xml; // worksheets only; sheetData emptied
        std::vector<SheetRow> rows;              // sorted by index
        bool dirty = false;
        bool valuesChanged = false; // since the last save: charts over it need new copies
    };
    enum class SaveFormat { Workbook, MacroWorkbook };
    // The cells (and rows) that the worksheets of one workbook may hold when
    // read: each costs about 24 bytes, so a workbook read costs at most about
    // 240 MB of cells beside its parts (ZipPackage's limits).
    static constexpr qint64 kMaxCells = 10'000'000;
    // The XML parts read into a tree (every part but a worksheet's cells and
    // the shared texts, which are read as streams) are refused beyond this
    // size, the shared texts too: a tree costs a few times its text.
    static constexpr qint64 kMaxTreeBytes = 64LL * 1024 * 1024;
    // The nodes (elements, attributes, texts) that those trees may hold in
    // all, counted as the parts inflate: a node costs some 60 bytes whatever
    // its text, so a part of many small elements is refused by their count
    // before any tree is made (a workbook at every limit of its styles holds
    // about a million).
    static constexpr qint64 kMaxTreeNodes = 4'000'000;
    // Within that count, the elements of the kinds the program reads (the
    // rest of a part is kept as its text) are bounded in each part, counted
    // as the part streams before its tree is made: a relationships part or
    // the content types name at most every part of the package and every
    // hyperlink a worksheet holds (65,530); any other part at most twice what
    // the styles hold at every limit of their tables.
    static constexpr qint64 kMaxListedElements = ZipPackage::kMaxParts + 65'530;
    static constexpr qint64 kMaxReadElements = 2 * 1024 * 1024;
    // The longest text a cell holds, in characters (UTF-16 units), as the
    // spreadsheet format sets it: a longer one is damage.  Its UTF-8 text is
    // at most three bytes a character, which bounds what a cell's text costs
    // to read before it is known to be too long.
    static constexpr int kMaxCellTextCharacters = 32767;
    // The sheets a workbook may hold, and the entries of each table of its
    // styles (number formats, fonts, fills, borders, cell formats): the
    // spreadsheet program's own limit of cell formats is 64,000.
    static constexpr int kMaxSheets = 4096;
    static constexpr int kMaxStyles = 65536;
    static constexpr std::size_t kMaxCellTextBytes = 3 * kMaxCellTextCharacters;

    static Result<std::unique_ptr<WorkbookDocument>> fromPackage(const QByteArray &bytes);
    // A package already read (or made part by part): read as fromPackage
    // reads the package's parts.  The size limits of its parts are the
    // caller's to keep.
    static Result<std::unique_ptr<WorkbookDocument>> fromParts(ZipPackage package);
    // An Excel 97-2003 (BIFF) file, read for its values only.
    static Result<std::unique_ptr<WorkbookDocument>> fromBiffFile(const QString &path);

    bool isReadOnlyFormat() const { return m_biff; }
    bool isMacroEnabled() const;
    bool usesDate1904() const { return m_date1904; }

    int sheetCount() const { return static_cast<int>(m_sheets.size()); }
    const Sheet &sheet(int index) const { return m_sheets[static_cast<std::size_t>(index)]; }
    // The worksheets, in order (chart sheets are not worksheets): sheet indexes.
    std::vector<int> worksheetIndexes() const;
    int sheetIndexByName(const QString &name) const; // -1 when none, names without regard to case

    int activeSheet() const { return m_activeSheet; }
    void setActiveSheet(int sheetIndex);

    // Cells.  Rows and columns 1-based.
    const Cell *cell(int sheetIndex, int row, int column) const;
    // Value2: numbers (dates as day serials), texts, Booleans, errors as error variants, Empty.
    Variant value2(int sheetIndex, int row, int column) const;
    // Value: as Value2, but a date-formatted number gives a date.
    Variant value(int sheetIndex, int row, int column) const;
    // The same for a cell held in a sheet's rows (a block read walks them).
    Variant value2Of(const Cell &cell) const;
    Variant valueOf(const Cell &cell) const;
    // The cell's text through its number format, in the stored (English)
    // form: what the server writes into a file or measures for a column.
    QString displayedText(int sheetIndex, int row, int column) const;
    // The same as the user sees it under the regional settings of signs.
    QString displayedText(int sheetIndex, int row, int column, const NumberFormat::DisplaySigns &signs) const;
    // Either of the two: the stored form where signs is null.
    QString displayedTextIn(int sheetIndex, int row, int column, const NumberFormat::DisplaySigns *signs) const;
    QString numberFormatOf(int sheetIndex, int row, int column) const;
    // Assigns a value as the automation Value does: texts converted unless the
    // cell is formatted as text.  Raises AutomationError for a value no cell takes.
    void setValue(int sheetIndex, int row, int column, const Variant &value, const QLocale &locale)
    {
        setValue(sheetIndex, row, column, value, &locale);
    }
    // typing null: a text is stored as that text.
    void setValue(int sheetIndex, int row, int column, const Variant &value, const QLocale *typing);
    CellReference::Area usedRange(int sheetIndex) const;

    // Colours as red + 256 green + 65536 blue.
    void setFontColour(int sheetIndex, const CellReference::Area &area, quint32 colour);
    void setFillColour(int sheetIndex, const CellReference::Area &area, quint32 colour);
    std::optional<quint32> fontColour(int sheetIndex, int row, int column) const;
    std::optional<quint32> fillColour(int sheetIndex, int row, int column) const;

    // Rows and columns.
    void insertRows(int sheetIndex, int firstRow, int count);
    void deleteRows(int sheetIndex, int firstRow, int count);
    // Refuses (AutomationError naming the array's range) a write into the
    // area that would change part of a multi-cell array formula, as the
    // spreadsheet program does; a write over a whole array is taken.
    void checkArraysWholeIn(int sheetIndex, const CellReference::Area &area) const;
    void setColumnsHidden(int sheetIndex, int firstColumn, int lastColumn, bool hidden);
    void setRowsHidden(int sheetIndex, int firstRow, int lastRow, bool hidden);
    bool isColumnHidden(int sheetIndex, int column) const;
    bool isRowHidden(int sheetIndex, int row) const;
    double columnWidth(int sheetIndex, int column) const;
    void setColumnWidth(int sheetIndex, int firstColumn, int lastColumn, double width);
    void autoFitColumns(int sheetIndex, int firstColumn, int lastColumn);
    // Whether a cell's text wraps within its column (the automation WrapText).
    void setWrapText(int sheetIndex, const CellReference::Area &area, bool wrap);
    bool wrapsText(int sheetIndex, int row, int column) const;
    // A row's height in points: the sheet's default where the row has none of its own.
    double rowHeight(int sheetIndex, int row) const;
    // Each row of first..last as high as its cells' text needs, wrapped
    // texts estimated line by line (see autoFitRows).
    void autoFitRows(int sheetIndex, int firstRow, int lastRow);

    // Printing.  How a sheet of a report and its charts prints on its paper:
    // its text drawn at smallestPoints or more (a font's size times the print
    // scale) and each chart on one page, whole.  The sheet's own settings
    // stay where they already print so; otherwise the sheet prints one page
    // wide at the largest scale that keeps each chart on a page, upright or
    // across (its own orientation first), and where no scale does, at the
    // smallest readable scale over the pages across its columns need, each
    // chart made smaller to fit the first of them, the pages across broken
    // between columns so that no page holds one column alone where the page
    // before it can spare one.  The first column (a report's labels) prints
    // with at least the column after it: the orientation where it does comes
    // first, and where neither does at that scale, the scale that does.
    // Column widths are estimated both ways a spreadsheet program may draw
    // them, so that what is said here holds for either.  A paper code
    // LibreOffice prints on no page of its own is taken to be the page A4
    // and Letter both hold (the printing program's default paper).
    struct PrintFit {
        bool changed = false;    // false: the sheet's own settings are kept
        bool landscape = false;
        int scale = 100;         // percent, once changed
        int chartsShrunk = 0;    // charts made smaller to fit a page
        int pagesAcross = 1;     // where changed: the pages its columns print over
        bool paperKnown = true;  // false: a paper code without a page of its own
        double paperWidth = 0;   // the page fitted to, upright, in points
        double paperHeight = 0;
    };
    PrintFit fitPrintToPaper(int sheetIndex, double smallestPoints);

    // Views.
    bool hasAutoFilter(int sheetIndex) const;
    void removeAutoFilter(int sheetIndex);
    bool hasFrozenPanes(int sheetIndex) const;
    bool hasSplit(int sheetIndex) const;
    void removeSplit(int sheetIndex);
    void select(int sheetIndex, const CellReference::Area &area);
    QString selection(int sheetIndex) const;

    // Defined names: name to formula, in file order ("Print_Area" etc. as stored).
    std::vector<std::pair<QString, QString>> definedNames() const;
    // The c:f range texts of every chart in the package, by chart part.
    std::vector<std::pair<QString, QStringList>> chartRanges() const;

    Result<QByteArray> save(SaveFormat format);
    // As save, with the package written straight into a device open for writing.
    Status saveTo(SaveFormat format, QIODevice &device);

    // How many calls have changed the workbook (or saved it) since it was
    // read: 0 while it is as its file gave it.
    quint64 changeCount() const { return m_changeCount; }

private:
    WorkbookDocument() = default;

    struct XmlEntry {
        std::unique_ptr<XmlPart::Document> document;
        bool dirty = false;
    };

    Status load();
    Status loadStyles();
    Status loadSharedStrings();
    Status loadSheet(Sheet &sheet);
    Status checkTreeSize(const QString &partName, qint64 bytes) const;
    // Counts a part about to be read into a tree that was not counted as it
    // was read; false (with m_treeRefusal said) when it passes the nodes left.
    bool countTreeNodes(const QString &partName, const QByteArray &bytes, bool isWorksheet) const;
    pugi::xml_document *xmlPart(const QString &partName) const;
    void markDirty(const QString &partName);
    QString relationshipTarget(const QString &sourcePart, const QString &typeSuffix) const;
    QStringList relationshipTargets(const QString &sourcePart, const QString &typeSuffix) const;

    Sheet &sheetAt(int index) { return m_sheets[static_cast<std::size_t>(index)]; }
    SheetRow *findRow(int sheetIndex, int row);
    const SheetRow *findRow(int sheetIndex, int row) const;
    SheetRow &ensureRow(int sheetIndex, int row);
    Cell &ensureCell(int sheetIndex, int row, int column);
    void forEachCellIn(int sheetIndex, const CellReference::Area &area, const std::function<void(Cell &)> &visit);
    void cellChanged(int sheetIndex);

    QString formatCode(int style) const;
    bool isDateStyle(int style) const;
    // What a row's fit reads of each cell format: its font's size and whether it wraps.
    struct TextLook {
        double fontPoints = 11;
        // The height of a line in sizes of the font: the ascent, descent and
        // gap of the face a spreadsheet program draws it with (its metric
        // twin where the face itself is absent).
        double lineSpacing = 1.22;
        bool bold = false;
        // The font's name, which the machine resolves to the faces it prints with.
        QString face;
        bool wraps = false;
    };
    std::vector<TextLook> textLooks() const;
    int styleWith(int style, const QString &what, const QString &value);
    void restyleArea(int sheetIndex, const CellReference::Area &area, const QString &what, const QString &value);
    int numberFormatId(const QString &code);
    void setCellText(Cell &cell, const QString &text);
    void setCellNumber(Cell &cell, double number);
    QString cellText(const Cell &cell) const;

    void applyRowShift(int sheetIndex, const RowShift &shift);
    void shiftSheetXml(int sheetIndex, const RowShift &shift);
    void shiftFormulaElements(int sheetIndex, const RowShift &shift);
    void shiftNamesAndCharts(const RowShift &shift);
    void shiftTablesAndDrawings(int sheetIndex, const RowShift &shift);
    void removeTable(int sheetIndex, const QString &tablePart);
    void shiftNotes(int sheetIndex, const RowShift &shift);
    // The multi-cell array formulas of a sheet, found when first asked for
    // and moved with its rows.
    const std::vector<CellReference::Area> &arrayAreas(int sheetIndex) const;
    void refuseArraysCutBy(int sheetIndex, const RowShift &shift) const;
    void moveArrayAreas(int sheetIndex, const RowShift &shift);
    void updateChartCaches();
    // One range's values as a chart keeps them (c:numCache or c:strCache).
    struct ChartCacheRequest {
        int sheetIndex = -1;
        CellReference::Area area;
        bool isNumbers = true;
        const char *cacheName = "numCache";
        std::string prefix;  // the chart's namespace prefix with its colon ("c:"), or none
        QByteArray formatCode; // numbers only
        std::string key() const;
    };
    std::string chartCacheText(const ChartCacheRequest &request) const;
    void dropCalculationChain();
    // The sheet's text, packed as the package's part while it is written.
    std::optional<ZipEntryData> writeSheet(const Sheet &sheet) const;
    QByteArray withChartCaches(QByteArray written, std::vector<int> &used) const;
    Status applySaveFormat(SaveFormat format);
    Status writeParts(SaveFormat format);
    // The shared texts' part with the texts added since it was read, as text.
    std::optional<ZipEntryData> sharedStringsWithAdded() const;

    ZipPackage m_package;
    mutable std::map<QString, XmlEntry> m_xml; // parsed parts by lower-case name
    mutable std::map<QString, qint64> m_treeNodesCounted; // by countTreeNodes (lower-case names), beyond the package's own count
    mutable QString m_treeRefusal;             // why a part was not read into a tree
    QString m_workbookPart;
    QString m_stylesPart;
    QString m_sharedStringsPart;
    std::vector<Sheet> m_sheets;
    int m_activeSheet = 0;
    bool m_date1904 = false;
    bool m_biff = false;
    bool m_cellsChanged = false;
    qint64 m_loadedCells = 0; // cells and rows read, against kMaxCells
    // Where ensureRow found its last row: a guess it checks before use.
    std::size_t m_rowHint = 0;
    int m_rowHintSheet = -1;
    quint64 m_changeCount = 0;
    // Chart caches made again, held as text: the chart's tree holds a mark in each one's place.
    struct ChartCacheText {
        std::shared_ptr<const std::string> text; // shared by the charts that plot one range
        QString formatCode;
    };
    std::map<int, ChartCacheText> m_chartCacheTexts;
    int m_nextChartCache = 0;
    QSet<QString> m_changedSheetNames; // lower case: sheets whose values or rows changed
    mutable std::map<int, std::vector<CellReference::Area>> m_arrayAreas; // by sheet, once looked for

    // Styles: the number format code of every cell format, the font and fill of each.
    std::vector<QString> m_xfFormatCodes;
    std::vector<int> m_xfFonts;
    std::vector<int> m_xfFills;
    mutable std::vector<qint8> m_xfIsDate; // by format: -1 not yet known, 0 no, 1 shows dates
    std::map<int, QString> m_customFormats;
    QHash<QString, int> m_clonedStyles; // "style|kind|value" -> cloned style

    std::vector<QString> m_sharedStrings;
    std::vector<bool> m_sharedStringIsPlain; // one t and nothing else, as read: new texts may share it
    // Shared texts that no cell may show (not UTF-8, or longer than a cell
    // holds), with why: the first cell that uses one names it.
    QHash<int, QString> m_unreadableSharedStrings;
    QHash<QString, int> m_sharedStringIndex; // plain texts only, built when first needed
    bool m_sharedStringIndexBuilt = false;
    int m_sharedStringsAdded = 0;
};
