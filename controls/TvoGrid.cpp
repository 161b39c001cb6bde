/*
 * Builds the grid widget and keeps its columns, rows and cells in step while counts, sizes, fonts
 * and styles change. Columns, rows and cells are held with an extra entry 0, so real columns and
 * rows count from 1. A count change resizes the column or row list first and the cells second,
 * then brings the current cell back into range and lays the grid out. Cells hold style numbers
 * into one shared list, and a setting made for the grid, a column or a row goes into the defaults
 * for later cells as well as into the existing cells. Geometry works in data coordinates, which
 * the scroll position and the data area's corner turn into client coordinates.
 */
#include "controls/TvoGrid.h"

#include "controls/TF2Editor.h"

#include "core/UserInterface.h"

#include <QEvent>
#include <QLabel>
#include <QScrollBar>

#include <algorithm>

// The model: construction, storage and its resizing, the counts, and the
// properties whose setting does more than store and repaint.

namespace {

// Made at the first call and shared by the grids that have no text output of their own.
GridTextOut &defaultTextOut()
{
    static GridTextOut textOut;
    return textOut;
}

// One reporter serves all grids of the program; kept inside a function, it exists before its first
// use whatever the order in which static objects are made.
TvoGrid::TIndexErrorReporter &indexErrorReporter()
{
    static TvoGrid::TIndexErrorReporter reporter;
    return reporter;
}

} // namespace

TvoGrid::TvoGrid(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("TvoGrid"));
    resize(300, 200);
    setFocusPolicy(Qt::StrongFocus);
    // The grid paints every pixel of its client area itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    // Hover over a border shows the split cursor.
    viewport()->setMouseTracking(true);
    // The grid's menu shows only from its own right click: no automatic
    // context menu, and none of the parent's either.
    setContextMenuPolicy(Qt::PreventContextMenu);
    viewport()->setContextMenuPolicy(Qt::PreventContextMenu);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetBorderStyle(bsSingle);
    m_popUpTexts[0] = QStringLiteral("Cut");
    m_popUpTexts[1] = QStringLiteral("Copy");
    m_popUpTexts[2] = QStringLiteral("Paste");
    m_popUpTexts[3] = QStringLiteral("Clear");
    createPopUpMenu();
    m_f2Editor = new TF2Editor(this);

    // The fonts must be set before the storage below is made: newFixedCell copies the header and
    // gutter fonts' colour and style into each new fixed cell.
    m_cellFont = m_gutterFont = m_headerFont = m_homeFont = Font();

    // actionTriggered comes from the user's handling of a bar and not from setValue, so positions
    // set by the program do not come back through onScrollAction.
    for (Qt::Orientation bar : {Qt::Horizontal, Qt::Vertical}) {
        QScrollBar *scrollBar = bar == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
        connect(scrollBar, &QAbstractSlider::actionTriggered, this,
                [this, bar](int action) { onScrollAction(bar, action); });
    }
    m_caretTimer.setInterval(500);
    // The timer only flips the caret's phase. The strip repainted is 3 pixels wide, from one pixel
    // left of the caret to one right of it, and reaches one pixel above and below, so the old
    // caret is wiped without redrawing the cell.
    connect(&m_caretTimer, &QTimer::timeout, this, [this] {
        m_caretOn = !m_caretOn;
        if (m_caretVisible)
            viewport()->update(m_caretPos.x() - 1, m_caretPos.y() - 1, 3, m_caretHeight + 2);
    });

    // The default 2 columns and 2 rows, every entry new.
    ColumnStorageResize(2, 0);
    RowStorageResize(2, 0);
    // Comes last because it sets both counts and new cells may read the column and row defaults.
    // With 0 for both first-new arguments no cell counts as kept, and each takes the grid's own
    // style.
    CellStorageResize(2, 2, 0, 0);
}

TvoGrid::~TvoGrid()
{
    // Freed first, so that no focus change on the way down reaches a half-destroyed grid through it.
    delete m_f2Editor;
    m_f2Editor = nullptr;
}

// Replaces the reporter for all grids at once; an empty one brings the system error message back.
void TvoGrid::SetIndexErrorReporter(TIndexErrorReporter reporter)
{
    indexErrorReporter() = std::move(reporter);
}

// The grid keeps the bare pointer and does not delete it, so the object must outlive the grid or
// be replaced first. Null goes back to the shared default.
void TvoGrid::SetTextOut(GridTextOut *textOut)
{
    m_textOut = textOut;
    viewport()->update();
}

GridTextOut &TvoGrid::TextOut() const
{
    return m_textOut ? *m_textOut : defaultTextOut();
}

// Answers true when the index is bad, so callers leave at once on true. Both ends belong to the
// range; with low 1 and high 0, as in a grid without rows, each index is refused.
bool TvoGrid::GridCheckIndexRange(int index, int low, int high, const QString &name) const
{
    if (low <= index && index <= high)
        return false;
    const QString text = QStringLiteral(" %1 Index is invalid. \r\n Valid Range: %2 to %3. \r\n Index Value: %4. ")
                             .arg(name)
                             .arg(low)
                             .arg(high)
                             .arg(index);
    if (indexErrorReporter())
        indexErrorReporter()(text);
    else
        userInterface().showSystemError(productName(), text);
    return true;
}

// The checks below name the operation only when an index is bad: they run
// at every write of a cell.
bool TvoGrid::checkCell(int col, int row, const char *operation, int low)
{
    // `low` bounds both coordinates: 0 lets column 0 and row 0 through, 1 keeps a caller to the
    // real cells. The name string is built only past this test.
    if (low <= col && col <= m_colCount && low <= row && row <= m_rowCount)
        return false;
    const QString name = QStringLiteral("voGrid.") + QLatin1String(operation);
    // The column first: when it fails the row is not looked at, so one call
    // reports at most once.
    return GridCheckIndexRange(col, low, m_colCount, name) || GridCheckIndexRange(row, low, m_rowCount, name);
}

// Column 0 is refused here although m_cols has an entry for it; a grid with no columns refuses
// each index.
bool TvoGrid::checkCol(int col, const char *operation)
{
    if (1 <= col && col <= m_colCount)
        return false;
    return GridCheckIndexRange(col, 1, m_colCount, QStringLiteral("voGrid.") + QLatin1String(operation));
}

bool TvoGrid::checkRow(int row, const char *operation)
{
    if (1 <= row && row <= m_rowCount)
        return false;
    return GridCheckIndexRange(row, 1, m_rowCount, QStringLiteral("voGrid.") + QLatin1String(operation));
}

// ---- Storage ----------------------------------------------------------------

void TvoGrid::copyFontStyle(TGridFixedCell &fixed, const TGridFont &font)
{
    // Only the colour and the four style flags go into a fixed cell. Family and size are not
    // copied, so a change of those alone alters nothing in the cell.
    fixed.fontColor = font.color;
    fixed.fontBold = font.font.bold();
    fixed.fontItalic = font.font.italic();
    fixed.fontStrikeOut = font.font.strikeOut();
    fixed.fontUnderline = font.font.underline();
}

// Starts from a fresh TGridFixedCell, so whatever the entry held before is gone, and then fills in
// the given font style and alignments.
void TvoGrid::newFixedCell(TGridFixedCell &fixed, const TGridFont &font, THorAlign horAlign, TVerAlign verAlign,
                           bool wordWrap) const
{
    fixed = TGridFixedCell();
    copyFontStyle(fixed, font);
    fixed.horAlign = horAlign;
    fixed.verAlign = verAlign;
    fixed.wordWrap = wordWrap;
}

// Sets up only the entries from firstNew on; earlier columns keep their widths, headers and
// defaults. Going from 2 to 5 columns with firstNew 3 fills 3, 4 and 5; going from 5 to 2 with
// firstNew 6 the loop does not run at all. A firstNew of 0 also fills entry 0.
void TvoGrid::ColumnStorageResize(int newCount, int firstNew)
{
    m_cols.resize(static_cast<std::size_t>(newCount) + 1);
    for (int c = std::max(firstNew, 0); c <= newCount; ++c) {
        TGridColumn &column = m_cols[static_cast<std::size_t>(c)];
        column.defaults = m_gridStyle;
        column.hide = false;
        column.minWidth = m_gridColMinWidth;
        column.width = m_defaultColWidth;
        newFixedCell(column.header, m_headerFont, m_headerHorAlign, m_headerVerAlign, m_headerWordWrap);
    }
}

void TvoGrid::RowStorageResize(int newCount, int firstNew)
{
    // Must run before the resize below, which destroys the row entries and with them the way to
    // reach their labels. deleteLater leaves the label alive until the event loop runs, in case
    // one of its own events is being handled.
    for (int r = newCount + 1; r < static_cast<int>(m_rows.size()); ++r) {
        if (QLabel *image = m_rows[static_cast<std::size_t>(r)].image)
            image->deleteLater(); // a removed row's picture control goes with it
    }
    m_rows.resize(static_cast<std::size_t>(newCount) + 1);
    // As with columns, rows before firstNew keep what they have.
    for (int r = std::max(firstNew, 0); r <= newCount; ++r) {
        TGridRowData &rowData = m_rows[static_cast<std::size_t>(r)];
        rowData.defaults = m_gridStyle;
        rowData.height = m_defaultRowHeight;
        rowData.minHeight = m_gridRowMinHeight;
        newFixedCell(rowData.gutter, m_gutterFont, m_gutterHorAlign, m_gutterVerAlign, m_gutterWordWrap);
        rowData.imageHint.clear();
        rowData.imageVisible = false;
        rowData.image.clear();
    }
    // Goes over old rows as well as new ones, so a change of the row count gives each row the
    // grid's gutter picture in place of the one it held.
    for (int r = 1; r <= newCount; ++r)
        m_rows[static_cast<std::size_t>(r)].picture = m_gutterImagePicture;
}

// A new cell in a new row takes its column's defaults, one in a new column
// its row's, any other the grid's style.  Rows added or taken away at the
// end leave every other cell where it is (the cells are held row by row): a
// grid grown to a hundred thousand rows only writes its new cells, each with
// its style at once; other changes rebuild the cells in one pass in storage
// order.
void TvoGrid::CellStorageResize(int newColCount, int newRowCount, int firstNewCol, int firstNewRow)
{
    // m_colCount and m_rowCount still hold the old counts here, since this method is what updates
    // them. Callers must therefore not set them beforehand.
    const int oldCols = m_colCount;
    const int oldRows = m_rowCount;
    // The same counts with nothing new: every cell stays where it is.
    if (newColCount == oldCols && newRowCount == oldRows && !m_cells.empty()
        && (firstNewCol > oldCols || firstNewRow > oldRows))
        return;
    // A first-new argument of 0 means nothing is new in that direction. Growing from 2 to 4 rows
    // passes firstNewRow 3, so cell (1, 3) takes the defaults of column 1; growing the columns
    // from 2 to 3 passes firstNewCol 3, so cell (3, 1) takes the defaults of row 1.
    const auto newCell = [&](int c, int r) {
        TGridCell fresh;
        if (firstNewRow > 0 && r >= firstNewRow && c < static_cast<int>(m_cols.size()))
            setStyle(fresh, m_cols[static_cast<std::size_t>(c)].defaults);
        else if (firstNewCol > 0 && c >= firstNewCol && r < static_cast<int>(m_rows.size()))
            setStyle(fresh, m_rows[static_cast<std::size_t>(r)].defaults);
        else
            setStyle(fresh, m_gridStyle);
        return fresh;
    };
    // Kept cells are not altered when the grid shrinks, so a merged block's top-left cell may
    // still count columns or rows that are gone. currentCellRange cuts such a block at the counts.
    if (newColCount < oldCols || newRowCount < oldRows)
        m_blocksMayPassEdge = true;
    const auto newWidth = static_cast<std::size_t>(newColCount) + 1;
    const auto newRows = static_cast<std::size_t>(newRowCount) + 1;
    // The quick way for a change of rows only: the row width is the same, so each old cell stays
    // at its place in the blocks. It needs existing cells and a caller that declares only rows
    // past the old count new.
    if (newColCount == oldCols && !m_cells.empty() && firstNewRow > oldRows && firstNewCol <= 0) {
        if (newRows < m_cells.rowCount()) {
            m_cells.truncate(newRows);
        } else {
            // Every new row is alike (its columns' defaults): made once and copied.
            std::vector<TGridCell> fresh;
            fresh.reserve(newWidth);
            // Row oldRows + 1 is the first new one, so newCell gives these cells their columns'
            // defaults. Going from 2 to 5 rows, the store holds 3 rows with row 0 and needs 6, so
            // the copy is appended 3 times.
            for (int c = 0; c <= newColCount; ++c)
                fresh.push_back(newCell(c, oldRows + 1));
            m_cells.appendRows(newRows - m_cells.rowCount(), fresh);
        }
        m_rowCount = newRowCount;
        return;
    }
    TGridCellRows cells;
    cells.reset(newWidth);
    cells.reserveRows(newRows);
    const bool hadCells = !m_cells.empty();
    for (int r = 0; r <= newRowCount; ++r) {
        cells.appendRow([&](std::size_t column) {
            const int c = static_cast<int>(column);
            // A cell is new only when it lies at or past both first-new marks. SetColCount passes
            // 0 for the row mark, which each row meets, so the column alone decides: from 2 to 3
            // columns, 0 to 2 are kept and 3 is new.
            const bool kept = hadCells && c <= oldCols && r <= oldRows && !(c >= firstNewCol && r >= firstNewRow);
            // Kept cells are moved, so their texts are not copied; the old store is left with
            // emptied cells and must not be read after this loop.
            return kept ? std::move(cell(c, r)) : newCell(c, r);
        });
    }
    // Only now may the store and the counts change: the loop above still read the old cells by
    // their old places.
    m_cells = std::move(cells);
    m_colCount = newColCount;
    m_rowCount = newRowCount;
}

// ---- Counts -------------------------------------------------------------------

void TvoGrid::SetColCount(int value)
{
    // A negative count is taken as 0. The old count and coordinate are read before the storage
    // calls, because CellStorageResize overwrites the count.
    value = std::max(value, 0);
    const int oldCols = m_colCount;
    const int oldCol = m_col;
    ColumnStorageResize(value, oldCols + 1);
    CellStorageResize(value, m_rowCount, oldCols + 1, 0); // new cells with their row's defaults
    afterCountChange(true, oldCol);
}

// Mirrors SetColCount with rows and columns exchanged. The change stays cheap for a large grid, as
// CellStorageResize then only adds or drops rows at the end.
void TvoGrid::SetRowCount(int value)
{
    value = std::max(value, 0);
    const int oldRows = m_rowCount;
    const int oldRow = m_row;
    RowStorageResize(value, oldRows + 1);
    CellStorageResize(m_colCount, value, 0, oldRows + 1); // new cells with their column's defaults
    afterCountChange(false, oldRow);
}

// Makes room only; the row count and the cells stay as they are. The extra 1 is for row 0. It
// saves regrowing the lists when SetRowCount is then called many times with rising counts.
void TvoGrid::ReserveRows(int rows)
{
    rows = std::max(rows, 0);
    m_rows.reserve(static_cast<std::size_t>(rows) + 1);
    m_cells.reserveRows(static_cast<std::size_t>(rows) + 1);
}

// Shrinking the row count leaves the lists' capacity as it was, and this hands it back. Rows and
// cells may move in memory, so references to them must not be held across the call.
void TvoGrid::ReleaseSpareRows()
{
    m_rows.shrink_to_fit();
    m_cells.releaseSpare();
}

// Steps shared by both counts: back to the top-left corner, the current
// cell brought into range, the selection made the current cell's range.
void TvoGrid::afterCountChange(bool columns, int oldCoordinate)
{
    m_horScrollPos = 0;
    m_verScrollPos = 0;
    // References let one body serve both directions: `own` is the coordinate whose count changed,
    // `other` the one across.
    int &own = columns ? m_col : m_row;
    int &other = columns ? m_row : m_col;
    // A current column of 5 in a grid cut to 3 columns becomes 3. After an empty grid the old
    // value is -1 and becomes 1. A count of 0 also gives 1 here, which the empty branch below
    // replaces with -1.
    own = std::max(std::min(oldCoordinate, columns ? m_colCount : m_rowCount), 1);
    if (m_colCount > 0 && m_rowCount > 0) {
        // After a count of 0 the other coordinate is still -1: bring it into
        // range before anything reads the current cell.
        if (other < 0)
            other = 1;
        // The selection is set before the layout, because ReLayout ends by showing the current
        // cell's editor and needs a valid current cell by then.
        selectCurrentRange();
        ReLayout();
    } else {
        // Without columns or rows there is no current cell, and -1 stands for that; CellRect
        // answers it with an empty rectangle instead of an error.
        m_col = m_row = -1;
        m_selection = {-1, -1, -1, -1};
        UpdateLayout();
        repaintAll();
    }
    // `own` refers to the member itself, so this compares the final value, -1 included. The
    // handler runs last, when storage, selection and layout agree, and may therefore use the grid.
    if (own != oldCoordinate && OnColRowChanged)
        OnColRowChanged(this, m_col, m_row);
}

// Needs a current cell in range, since it reads that cell at once. A cell outside any merged block
// gives a range of one cell.
TGridRect TvoGrid::currentCellRange() const
{
    TGridRect range{m_col, m_row, m_col, m_row};
    const TGridCell &current = cell(m_col, m_row);
    // In a block's top-left cell the merged counts are those beyond the cell itself: at column 2,
    // row 3 with mergedCols 2 and mergedRows 1 the range is columns 2 to 4, rows 3 to 4. The
    // counts cap it, as the grid may have shrunk since the merge.
    if (current.mergedState == cmsTopLeft) {
        range.LastCol = std::min(m_col + current.mergedCols, m_colCount);
        range.LastRow = std::min(m_row + current.mergedRows, m_rowCount);
    } else if (current.mergedState == cmsMerged) {
        // In a covered cell the same two fields are the steps back to the top-left cell, so they
        // are zero or negative: at column 4, row 4 with -2 and -1 the block starts at column 2,
        // row 3. The extent is then read from that cell.
        const int firstCol = m_col + current.mergedCols;
        const int firstRow = m_row + current.mergedRows;
        const TGridCell &topLeft = cell(firstCol, firstRow);
        range = {firstCol, firstRow, std::min(firstCol + topLeft.mergedCols, m_colCount),
                 std::min(firstRow + topLeft.mergedRows, m_rowCount)};
    }
    return range;
}

void TvoGrid::selectCurrentRange()
{
    SetSelection(currentCellRange());
}

// ---- Geometry -----------------------------------------------------------------

int TvoGrid::CalcColLeft(int col) const
{
    // A bad index is reported and answered with 0, so a caller still gets a usable number. Columns
    // 0 and 1 both give 0, as the sum starts with column 1.
    if (GridCheckIndexRange(col, 0, m_colCount, QStringLiteral("voGrid.CalcColLeft")))
        return 0;
    int left = 0;
    // Hidden columns take no room: with widths 50, 60 (hidden) and 40, column 4 starts at 90.
    for (int c = 1; c < col; ++c) {
        if (!m_cols[static_cast<std::size_t>(c)].hide)
            left += m_cols[static_cast<std::size_t>(c)].width;
    }
    return left;
}

// Each row above counts with its height; unlike columns, rows have no hidden state to test here.
int TvoGrid::CalcRowTop(int row) const
{
    if (GridCheckIndexRange(row, 0, m_rowCount, QStringLiteral("voGrid.CalcRowTop")))
        return 0;
    int top = 0;
    for (int r = 1; r < row; ++r)
        top += m_rows[static_cast<std::size_t>(r)].height;
    return top;
}

TRect TvoGrid::CellRect(int col, int row) const
{
    if (col == -1 || row == -1)
        return {};
    const int left = CalcColLeft(col);
    const int top = CalcRowTop(row);
    // CalcColLeft has only reported a bad index and answered 0, so the range is tested again
    // before m_cols is read. A hidden or bad column gets width 0.
    const int width = col >= 0 && col <= m_colCount && !m_cols[static_cast<std::size_t>(col)].hide
        ? m_cols[static_cast<std::size_t>(col)].width
        : 0;
    const int height = row >= 0 && row <= m_rowCount ? m_rows[static_cast<std::size_t>(row)].height : 0;
    // The rectangle starts one pixel left of and above the cell's own room, so neighbours overlap
    // there: with columns 50 wide and rows 20 high, cell (1, 1) gives -1, -1, 50, 20 and column 2
    // begins at 49.
    return {left - 1, top - 1, left + width, top + height};
}

// Data coordinates start at the left edge of column 1 and the top of row 1. With the data area at
// 30 and a scroll of 100, a data x of 120 lands at client x 50. CellAtPoint goes the other way.
TRect TvoGrid::DataToClientRect(const TRect &rect) const
{
    return rect.translated(m_dataLeft - m_horScrollPos, m_dataTop - m_verScrollPos);
}

// Answers 0 for a coordinate left of or above the data area, and the last column or row for one
// beyond the end, so callers that care must test for that themselves.
QPoint TvoGrid::CellAtPoint(int x, int y) const
{
    int col = 0;
    if (x >= m_dataLeft) {
        const int dataX = x + m_horScrollPos - m_dataLeft;
        int left = 0;
        for (int c = 1; c <= m_colCount; ++c) {
            // The comparison is strict, so a border pixel belongs to the column before it: with
            // two columns 50 wide, data x 50 gives column 1 and 51 gives column 2. A hidden column
            // adds no width, so the shown column after it takes the point.
            if (left < dataX)
                col = c;
            else
                break;
            if (!m_cols[static_cast<std::size_t>(c)].hide)
                left += m_cols[static_cast<std::size_t>(c)].width;
        }
    }
    int row = 0;
    if (y >= m_dataTop) {
        const int dataY = y + m_verScrollPos - m_dataTop;
        int top = 0;
        for (int r = 1; r <= m_rowCount; ++r) {
            if (top < dataY)
                row = r;
            else
                break;
            top += m_rows[static_cast<std::size_t>(r)].height;
        }
    }
    return {col, row};
}

// ---- Grid-level writes ----------------------------------------------------------

template <typename T>
void TvoGrid::writeGridLevel(T TGridCellStyle::*field, const T &value)
{
    // Writes all four levels, the grid, its columns, its rows and its cells, so cells added later
    // agree with the present ones. Values set for single columns, rows or cells are overwritten.
    // Repainting is left to the caller.
    m_gridStyle.*field = value;
    for (int c = 1; c <= m_colCount; ++c)
        m_cols[static_cast<std::size_t>(c)].defaults.*field = value;
    for (int r = 1; r <= m_rowCount; ++r)
        m_rows[static_cast<std::size_t>(r)].defaults.*field = value;
    writeCells(1, m_colCount, 1, m_rowCount, field, value);
}

// The column's default is written too, so that rows added later get the value in this column.
// `col` is used unchecked: callers must have tested it, and must repaint afterwards.
template <typename T>
void TvoGrid::writeColumn(int col, T TGridCellStyle::*field, const T &value)
{
    m_cols[static_cast<std::size_t>(col)].defaults.*field = value;
    writeCells(col, col, 1, m_rowCount, field, value);
}

// The row's counterpart of writeColumn: the default serves columns added later, and `row` must
// already be tested.
template <typename T>
void TvoGrid::writeRow(int row, T TGridCellStyle::*field, const T &value)
{
    m_rows[static_cast<std::size_t>(row)].defaults.*field = value;
    writeCells(1, m_colCount, row, row, field, value);
}

// The same change to each style: each style the range holds is changed once.
template <typename T>
void TvoGrid::writeCells(int firstCol, int lastCol, int firstRow, int lastRow, T TGridCellStyle::*field, const T &value)
{
    // Has to come before `changed` is sized, because renumbering gives the cells other style
    // numbers and shortens the list.
    if (m_styles.size() > m_stylesRenumberAt)
        renumberStyles();
    constexpr TGridStyles::Number kNotYet = ~TGridStyles::Number(0);
    // One slot per style, so the work of finding the new style is done once for each style met and
    // not for each cell. kNotYet cannot clash with a real number, as those stay below kMaxNumbers.
    std::vector<TGridStyles::Number> changed(m_styles.size(), kNotYet); // by the number before the change
    for (int r = firstRow; r <= lastRow; ++r) {
        for (int c = firstCol; c <= lastCol; ++c) {
            TGridCell &target = cell(c, r);
            // Each cell is visited once, so the number read here is one from before the change and
            // lies within `changed`, even though m_styles may grow during the loop.
            TGridStyles::Number &to = changed[target.style];
            if (to == kNotYet) {
                // Works on a copy, since other cells outside the range may share the style and
                // `of` may move the list when it adds one. The old number goes along as the likely
                // answer: when the field already had this value, it comes back without a search.
                TGridCellStyle style = m_styles[target.style];
                style.*field = value;
                to = m_styles.of(style, target.style);
            }
            target.style = to;
        }
    }
}

// Drops the styles no cell uses any more, which pile up because writeCells adds styles and removes
// none. Numbers are given anew in the order the cells are met, after the default style at 0.
void TvoGrid::renumberStyles()
{
    TGridStyles kept;
    constexpr TGridStyles::Number kNotYet = ~TGridStyles::Number(0);
    std::vector<TGridStyles::Number> renumbered(m_styles.size(), kNotYet);
    // Starts at row 0 and column 0, unlike the setters: those cells hold style numbers too and
    // would point at the wrong style if left out.
    for (std::size_t r = 0; r < m_cells.rowCount(); ++r) {
        for (std::size_t c = 0; c < m_cells.width(); ++c) {
            TGridCell &target = m_cells.at(c, r);
            TGridStyles::Number &to = renumbered[target.style];
            if (to == kNotYet)
                to = kept.of(m_styles[target.style]);
            target.style = to;
        }
    }
    // The cells already carry the new numbers, so the new list must take over before any cell's
    // style is looked up.
    m_styles = std::move(kept);
    m_lookMemos.clear();
    m_rowLookMemos.clear();
    // Renumbered again only once the list has doubled (a grid whose cells
    // all differ renumbers seldom, whatever its size), and always before it
    // nears the end of the numbers a cell holds.
    m_stylesRenumberAt = std::max(kStylesRenumberedPast,
                                  std::min(2 * m_styles.size(), TGridStyles::kMaxNumbers - kStylesRenumberedPast));
}

// The templates are defined in this source file, so other files can link only against the field
// types listed here. Calling writeColumn or writeRow elsewhere with another type needs a line of
// its own.
template void TvoGrid::writeColumn(int, bool TGridCellStyle::*, const bool &);
template void TvoGrid::writeColumn(int, TColor TGridCellStyle::*, const TColor &);
template void TvoGrid::writeColumn(int, TCellEditor TGridCellStyle::*, const TCellEditor &);
template void TvoGrid::writeColumn(int, THorAlign TGridCellStyle::*, const THorAlign &);
template void TvoGrid::writeColumn(int, std::int32_t TGridCellStyle::*, const std::int32_t &);
template void TvoGrid::writeRow(int, bool TGridCellStyle::*, const bool &);
template void TvoGrid::writeRow(int, TColor TGridCellStyle::*, const TColor &);

void TvoGrid::SetColor(TColor value)
{
    writeGridLevel(&TGridCellStyle::color, value);
    InvalidateCells();
}

void TvoGrid::SetGridCanSelect(bool value)
{
    writeGridLevel(&TGridCellStyle::canSelect, value);
    repaintAll();
}

void TvoGrid::SetGridEllipsifyText(bool value)
{
    writeGridLevel(&TGridCellStyle::ellipsifyText, value);
    // The two ellipsis kinds exclude each other at every level but the grid's own.
    const bool keepPath = m_gridStyle.ellipsifyPath;
    // writeGridLevel clears the grid's own flag as well, so it is saved before and put back after.
    // With both flags set at grid level, the columns, rows and cells still end up with only the
    // one written last.
    writeGridLevel(&TGridCellStyle::ellipsifyPath, false);
    m_gridStyle.ellipsifyPath = keepPath;
    repaintAll();
}

void TvoGrid::SetGridEllipsifyPath(bool value)
{
    writeGridLevel(&TGridCellStyle::ellipsifyPath, value);
    const bool keepText = m_gridStyle.ellipsifyText;
    writeGridLevel(&TGridCellStyle::ellipsifyText, false);
    m_gridStyle.ellipsifyText = keepText;
    repaintAll();
}

void TvoGrid::SetGridFontBold(bool value)
{
    writeGridLevel(&TGridCellStyle::fontBold, value);
    repaintAll();
}

void TvoGrid::SetGridFontColor(TColor value)
{
    writeGridLevel(&TGridCellStyle::fontColor, value);
    repaintAll();
}

void TvoGrid::SetGridFontItalic(bool value)
{
    writeGridLevel(&TGridCellStyle::fontItalic, value);
    repaintAll();
}

void TvoGrid::SetGridFontStrikeOut(bool value)
{
    writeGridLevel(&TGridCellStyle::fontStrikeOut, value);
    repaintAll();
}

void TvoGrid::SetGridFontUnderline(bool value)
{
    writeGridLevel(&TGridCellStyle::fontUnderline, value);
    repaintAll();
}

void TvoGrid::SetGridHorAlign(THorAlign value)
{
    HideCellEditors(false);
    writeGridLevel(&TGridCellStyle::horAlign, value);
    InvalidateCells();
    showCurrentEditor();
}

void TvoGrid::SetGridVerAlign(TVerAlign value)
{
    HideCellEditors(false);
    writeGridLevel(&TGridCellStyle::verAlign, value);
    InvalidateCells();
    showCurrentEditor();
}

void TvoGrid::SetGridLineColor(TColor value)
{
    // Four passes, one per side. Each may add a style in which only some of the sides have the new
    // colour; those in between are left unused and go when the styles are next renumbered.
    writeGridLevel(&TGridCellStyle::gridLineLeftColor, value);
    writeGridLevel(&TGridCellStyle::gridLineTopColor, value);
    writeGridLevel(&TGridCellStyle::gridLineRightColor, value);
    writeGridLevel(&TGridCellStyle::gridLineBottomColor, value);
    InvalidateCells();
}

void TvoGrid::SetGridMaxLen(int value)
{
    // 0 means no limit, and negative values count as 0. With a limit of 5 the text "abcdefg"
    // becomes "abcde" at once, and raising the limit later does not bring the rest back.
    value = std::max(value, 0);
    writeGridLevel(&TGridCellStyle::maxLength, value);
    if (value > 0) {
        for (int r = 1; r <= m_rowCount; ++r) {
            for (int c = 1; c <= m_colCount; ++c) {
                QString &text = cell(c, r).text;
                if (text.size() > value)
                    text.truncate(value);
            }
        }
    }
    InvalidateCells();
}

void TvoGrid::SetGridReadOnly(bool value)
{
    writeGridLevel(&TGridCellStyle::readOnly, value);
    InvalidateCells();
}

void TvoGrid::SetGridURL(bool value)
{
    writeGridLevel(&TGridCellStyle::url, value);
    InvalidateCells();
}

void TvoGrid::SetGridWordWrap(bool value)
{
    writeGridLevel(&TGridCellStyle::wordWrap, value);
    InvalidateCells();
}

// ---- Sizes ------------------------------------------------------------------------

void TvoGrid::SetDefaultColWidth(int value)
{
    // The grid's minimum wins over the value asked for: 3 with a minimum of 8 gives 8. Each column
    // takes the result, including those whose width was set singly.
    m_defaultColWidth = std::max(std::max(value, 0), m_gridColMinWidth);
    for (int c = 1; c <= m_colCount; ++c)
        m_cols[static_cast<std::size_t>(c)].width = m_defaultColWidth;
    ReLayout();
}

void TvoGrid::SetDefaultRowHeight(int value)
{
    m_defaultRowHeight = std::max(std::max(value, 0), m_gridRowMinHeight);
    for (int r = 1; r <= m_rowCount; ++r)
        m_rows[static_cast<std::size_t>(r)].height = m_defaultRowHeight;
    ReLayout();
}

void TvoGrid::SetGridColMinWidth(int value)
{
    // The minimum itself cannot go below 8. Columns are only ever widened here, and lowering the
    // grid's minimum leaves their own minimums as they are.
    m_gridColMinWidth = std::max(value, 8);
    bool changed = false;
    for (int c = 1; c <= m_colCount; ++c) {
        TGridColumn &column = m_cols[static_cast<std::size_t>(c)];
        const int before = column.width;
        column.width = std::max(column.width, m_gridColMinWidth);
        column.minWidth = std::max(column.minWidth, m_gridColMinWidth);
        // The column's own minimum may exceed the grid's, hence the second step: width 10, own
        // minimum 20 and a new grid minimum of 15 give first 15, then 20.
        column.width = std::max(column.width, column.minWidth);
        changed = changed || column.width != before;
    }
    if (changed)
        ReLayout();
    else
        repaintAll();
}

void TvoGrid::SetGridRowMinHeight(int value)
{
    // Works as SetGridColMinWidth does, with 4 as the lowest minimum. The full layout runs only
    // when some row's height really changed.
    m_gridRowMinHeight = std::max(value, 4);
    bool changed = false;
    for (int r = 1; r <= m_rowCount; ++r) {
        TGridRowData &rowData = m_rows[static_cast<std::size_t>(r)];
        const int before = rowData.height;
        rowData.height = std::max(rowData.height, m_gridRowMinHeight);
        rowData.minHeight = std::max(rowData.minHeight, m_gridRowMinHeight);
        rowData.height = std::max(rowData.height, rowData.minHeight);
        changed = changed || rowData.height != before;
    }
    if (changed)
        ReLayout();
    else
        repaintAll();
}

void TvoGrid::SetHeaderHeight(int value)
{
    m_headerHeight = std::max(value, 0);
    ReLayout();
}

void TvoGrid::SetGutterKind(TGutterKind value)
{
    // Must be worked out before m_gutterKind is overwritten. When the gutter appears or goes, the
    // data area shifts and all has to be redrawn; a change between two visible kinds touches the
    // gutter alone.
    const bool wholeControl = value == gkNone || m_gutterKind == gkNone;
    m_gutterKind = value;
    HideCellEditors(false);
    UpdateLayout();
    if (wholeControl)
        repaintAll();
    else
        InvalidateGutter();
    showCurrentEditor();
}

// ---- Gutter and header settings that reach every fixed cell ---------------------------

template <typename T>
void TvoGrid::writeGutterCells(T TGridFixedCell::*field, const T &value)
{
    // Reaches only the rows there are. The caller stores the same value in the grid's own member
    // first, from which newFixedCell sets up rows added later.
    for (int r = 1; r <= m_rowCount; ++r)
        m_rows[static_cast<std::size_t>(r)].gutter.*field = value;
    InvalidateGutter();
}

template <typename T>
void TvoGrid::writeHeaderCells(T TGridFixedCell::*field, const T &value)
{
    // As for the gutter: present columns are written here, later ones take the grid's member, and
    // a header's single setting is lost.
    for (int c = 1; c <= m_colCount; ++c)
        m_cols[static_cast<std::size_t>(c)].header.*field = value;
    InvalidateHeader();
}

void TvoGrid::SetGutterHorAlign(THorAlign value)
{
    m_gutterHorAlign = value;
    writeGutterCells(&TGridFixedCell::horAlign, value);
}

void TvoGrid::SetGutterVerAlign(TVerAlign value)
{
    m_gutterVerAlign = value;
    writeGutterCells(&TGridFixedCell::verAlign, value);
}

void TvoGrid::SetGutterWordWrap(bool value)
{
    m_gutterWordWrap = value;
    writeGutterCells(&TGridFixedCell::wordWrap, value);
}

void TvoGrid::SetHeaderHorAlign(THorAlign value)
{
    m_headerHorAlign = value;
    writeHeaderCells(&TGridFixedCell::horAlign, value);
}

void TvoGrid::SetHeaderVerAlign(TVerAlign value)
{
    m_headerVerAlign = value;
    writeHeaderCells(&TGridFixedCell::verAlign, value);
}

void TvoGrid::SetHeaderWordWrap(bool value)
{
    m_headerWordWrap = value;
    writeHeaderCells(&TGridFixedCell::wordWrap, value);
}

void TvoGrid::SetGutterImagePicture(const QPixmap *picture)
{
    // A null picture leaves the stored one in place. The rows receive the stored picture in
    // RowStorageResize.
    if (picture)
        m_gutterImagePicture = *picture;
    InvalidateGutter();
}

void TvoGrid::SetGutterImageCenter(bool value)
{
    m_gutterImageCenter = value;
    InvalidateGutter();
}

void TvoGrid::SetGutterImageStretch(bool value)
{
    m_gutterImageStretch = value;
    InvalidateGutter();
}

void TvoGrid::SetGutterImageTransparent(bool value)
{
    m_gutterImageTransparent = value;
    InvalidateGutter();
}

// ---- Window-level properties --------------------------------------------------------

void TvoGrid::SetEnabled(bool value)
{
    // The grid's own flag: the window keeps taking the focus, and only the
    // grid's mouse and key handling and its colours change.
    m_enabled = value;
    if (value)
        showCurrentEditor();
    else
        HideCellEditors(true);
    repaintAll();
}

void TvoGrid::SetBorderStyle(TBorderStyle value)
{
    m_borderStyle = value;
    // The sunken client edge is 2 pixels on every side: CalcTotalWidth and
    // CalcTotalHeight allow 4 pixels for it.
    if (value == bsSingle) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(2);
    } else {
        setFrameStyle(QFrame::NoFrame);
    }
    // The frame's width changes the room left for the viewport, so the layout is worked out after
    // the new frame is set.
    UpdateLayout();
    repaintAll();
}

void TvoGrid::SetScrollBarKind(TScrollBarKind value)
{
    m_scrollBarKind = value;
    HideCellEditors(false);
    UpdateLayout();
    repaintAll();
    showCurrentEditor();
}

void TvoGrid::SetProportionalThumb(bool value)
{
    m_proportionalThumb = value;
    HideCellEditors(false);
    UpdateLayout();
    repaintAll();
    showCurrentEditor();
}

void TvoGrid::EndUpdate()
{
    // Batches nest: at depth 2 the first call only lowers it to 1, the second reaches 0 and lays
    // out once for all changes. A call without an open batch does nothing, so the depth cannot
    // fall below 0.
    if (m_batchDepth == 0 || --m_batchDepth > 0)
        return;
    ReLayout();
}

// The order matters: the cell editor is put away while the old layout holds and shown again last,
// so that it is placed by the new one. Setters that change alignment or scroll bars keep to the
// same order.
void TvoGrid::ReLayout()
{
    HideCellEditors(false);
    UpdateLayout();
    repaintAll();
    showCurrentEditor();
}

// ---- Fonts ----------------------------------------------------------------------------

void TvoGrid::SetFont(const TGridFont &value)
{
    // The colour is stored first because setFont may send the change event before it returns, and
    // CMFontChanged then already takes over the font. changeEvent sets m_fontChangeSeen, which
    // keeps CMFontChanged from running twice.
    m_fontColor = value.color;
    m_fontChangeSeen = false;
    setFont(value.font);
    if (!m_fontChangeSeen) // the same font in another colour: no change event comes
        CMFontChanged();
}

void TvoGrid::SetGutterFont(const TGridFont &value)
{
    m_gutterFont = value;
    GutterFontChange();
}

void TvoGrid::SetHeaderFont(const TGridFont &value)
{
    m_headerFont = value;
    HeaderFontChange();
}

void TvoGrid::SetHomeFont(const TGridFont &value)
{
    m_homeFont = value;
    InvalidateHeader();
}

// Switching the link on copies the grid's font at once, and CMFontChanged repeats that at later
// font changes. Switching it off leaves the gutter with the font it has.
void TvoGrid::SetLinkGutterFont(bool value)
{
    m_linkGutterFont = value;
    if (value)
        SetGutterFont(Font());
    else
        InvalidateGutter();
}

void TvoGrid::SetLinkHeaderFont(bool value)
{
    m_linkHeaderFont = value;
    if (value)
        SetHeaderFont(Font());
    else
        InvalidateHeader();
}

// The home font has no copies in fixed cells, so storing it is enough and one repaint serves both
// cases.
void TvoGrid::SetLinkHomeFont(bool value)
{
    m_linkHomeFont = value;
    if (value)
        m_homeFont = Font();
    InvalidateHeader();
}

// Brings the rows' copies of colour and style flags into line with m_gutterFont, replacing those
// set for a single gutter cell.
void TvoGrid::GutterFontChange()
{
    for (int r = 1; r <= m_rowCount; ++r)
        copyFontStyle(m_rows[static_cast<std::size_t>(r)].gutter, m_gutterFont);
    InvalidateGutter();
}

void TvoGrid::HeaderFontChange()
{
    for (int c = 1; c <= m_colCount; ++c)
        copyFontStyle(m_cols[static_cast<std::size_t>(c)].header, m_headerFont);
    InvalidateHeader();
}

// Reached from changeEvent, or from SetFont when only the colour differs. Linked fonts follow the
// new font; unlinked ones stay as they are.
void TvoGrid::CMFontChanged()
{
    m_cellFont = Font();
    if (m_linkGutterFont)
        SetGutterFont(Font());
    if (m_linkHeaderFont)
        SetHeaderFont(Font());
    if (m_linkHomeFont)
        m_homeFont = Font();
    EndTyping();
    // The caret keeps the old character height: it is made again when the
    // grid next receives the focus.
    m_caretExists = false;
    m_caretVisible = false;
    m_caretTimer.stop();
    repaintAll();
}

// Also catches font changes that bypass SetFont, such as one inherited from the parent widget, so
// linked fonts and the caret follow those too.
void TvoGrid::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_fontChangeSeen = true;
        CMFontChanged();
    }
}

// ---- Host conveniences ----------------------------------------------------------------

void TvoGrid::ClearCells()
{
    // Only contents are reset: styles, merges and the cells of row 0 and column 0 stay as they
    // are.
    for (int r = 1; r <= m_rowCount; ++r) {
        for (int c = 1; c <= m_colCount; ++c) {
            TGridCell &target = cell(c, r);
            target.text.clear();
            target.sBtnDown = false;
            target.ddlItemIndex = -1;
        }
    }
    InvalidateCells();
}

void TvoGrid::ClearRow(int row)
{
    // A bad row, 0 included, is reported and nothing is cleared.
    if (checkRow(row, "ClearRow"))
        return;
    for (int c = 1; c <= m_colCount; ++c) {
        TGridCell &target = cell(c, row);
        target.text.clear();
        target.ddlItemIndex = -1;
    }
    InvalidateCells();
}

bool TvoGrid::IsEmpty() const
{
    for (int r = 1; r <= m_rowCount; ++r) {
        for (int c = 1; c <= m_colCount; ++c) {
            // A text of white space alone counts as empty, and so does a grid without rows or
            // columns. The search stops at the first cell with other text.
            if (!cell(c, r).text.trimmed().isEmpty())
                return false;
        }
    }
    return true;
}
