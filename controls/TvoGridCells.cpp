/*
 * Accessors here check an index, read or change the record behind it, and then ask for the repaint
 * or new layout that the change needs. Data cells hold their own text, but only a number for their
 * style, so looks are read through styleOf and changed through helpers such as editStyle. Editor
 * controls are numbered in the same way. To show one, ShowCellEditor checks that the cell is in
 * view, showEditorControl places the control by editor kind, and placeComboBox handles combo
 * boxes. Changes to an editor's kind or control first hide the editors on screen, while the old
 * style still leads to them.
 */
#include "controls/TvoGrid.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <utility>

// The cell store: indexed reads and writes of data cells, columns, rows,
// gutter and header cells, and the host's editor controls over the current
// cell.

// ---- Data cells ---------------------------------------------------------------

QWidget *TvoGrid::editorControlOf(const TGridCellStyle &style) const
{
    // Numbers start at one so that 0 can mean no control: number 3 reads slot 2. The result can
    // still be null for a number other than 0, so callers test the pointer and not the number.
    return style.editorControl == 0 ? nullptr : m_editorControls[style.editorControl - 1u].data();
}

// Turns a control into the small number that a style carries, and adds the control to
// m_editorControls on first sight. Slots are only appended here, because styles already in use
// hold the numbers of the earlier ones.
std::uint16_t TvoGrid::editorControlNumber(QWidget *control)
{
    if (!control)
        return 0;
    // A control the grid has had keeps its number; one deleted since reads as none.
    const auto known = std::find(m_editorControls.begin(), m_editorControls.end(), control);
    // One control set on many cells gives them all the same number, so it takes up a single slot.
    if (known != m_editorControls.end())
        return static_cast<std::uint16_t>(known - m_editorControls.begin() + 1);
    if (m_editorControls.size() >= kMaxEditorControls)
        return 0; // beyond any host's need: the cell gets no control
    m_editorControls.emplace_back(control);
    // The size after the append is the new number: a third control sits in slot 2 and gets 3,
    // which is also what the search above would return for it later.
    return static_cast<std::uint16_t>(m_editorControls.size());
}

QString TvoGrid::getCells(int col, int row)
{
    // checkCell answers true for an index to refuse, so the guard means "bad index, leave".
    // Getters then return a fixed fallback and do not touch the store.
    if (checkCell(col, row, "getCells"))
        return QString();
    return cell(col, row).text;
}

void TvoGrid::setCells(int col, int row, const QString &text)
{
    if (checkCell(col, row, "setCells"))
        return;
    cell(col, row).text = text;
    InvalidateCells();
}

// The text is moved only once the index has passed, so after a refused call the caller still has
// its string.
void TvoGrid::setCells(int col, int row, QString &&text)
{
    if (checkCell(col, row, "setCells"))
        return;
    cell(col, row).text = std::move(text);
    InvalidateCells();
}

// Stores a run of texts in one row with a single range test and a single repaint request. Stored
// strings are moved out of the span, so the caller must not count on their old values.
void TvoGrid::setRowCells(int row, int firstCol, std::span<QString> texts)
{
    // Three texts from column 2 end at column 4.
    const int lastCol = firstCol + static_cast<int>(texts.size()) - 1;
    if (texts.empty() || row < 1 || row > m_rowCount || firstCol < 1 || lastCol > m_colCount) {
        // A run that does not fit goes cell by cell, so the part inside the grid is still stored.
        // With 4 columns, three texts from column 3 fill columns 3 and 4, and the one for column 5
        // is refused by checkCell.
        for (std::size_t n = 0; n < texts.size(); ++n)
            setCells(firstCol + static_cast<int>(n), row, std::move(texts[n]));
        return;
    }
    TGridCell *const cells = &cell(firstCol, row); // a row's cells lie side by side
    for (std::size_t n = 0; n < texts.size(); ++n)
        cells[n].text = std::move(texts[n]);
    InvalidateCells();
}

// The write path that can tell the host about a change. Text equal to what the cell holds ends the
// call early, so neither the event nor a redraw follows.
void TvoGrid::InternalSetCell(int col, int row, const QString &text, bool fire)
{
    if (checkCell(col, row, "InternalSetCell"))
        return;
    TGridCell &target = cell(col, row);
    if (target.text == text)
        return;
    target.text = text;
    // The new text is already stored when the event fires, so a handler that reads the cell gets
    // the same text as its argument.
    if (fire && OnCellChange)
        OnCellChange(this, col, row, text);
    // Redraws just this cell's text, where setCells asks for a repaint of the cells. Nothing is
    // drawn while any of the three states is on.
    if (!m_updating && !m_typing && !m_f2Editing)
        RedrawCellText(col, row, false);
}

// A refused index reads as selectable, unlike the other yes/no getters for cells, which fall back
// to false.
bool TvoGrid::getCellCanSelect(int col, int row)
{
    return checkCell(col, row, "getCellCanSelect") ? true : styleOf(cell(col, row)).canSelect;
}

void TvoGrid::setCellCanSelect(int col, int row, bool value)
{
    if (checkCell(col, row, "setCellCanSelect"))
        return;
    // Several cells can carry the same style number, so the change goes through editStyle. Writing
    // to the style behind the number directly would restyle every cell that shares it.
    editStyle(cell(col, row), [&](TGridCellStyle &s) { s.canSelect = value; });
    InvalidateCells();
}

TColor TvoGrid::getCellColor(int col, int row)
{
    return checkCell(col, row, "getCellColor") ? clWindow : styleOf(cell(col, row)).color;
}

void TvoGrid::setCellColor(int col, int row, TColor color)
{
    if (checkCell(col, row, "setCellColor"))
        return;
    editStyle(cell(col, row), [&](TGridCellStyle &s) { s.color = color; });
    InvalidateCells();
}

int TvoGrid::getCellDDLItemIndex(int col, int row)
{
    return checkCell(col, row, "getCellDDLItemIndex") ? -1 : cell(col, row).ddlItemIndex;
}

// Only the number is stored: the text stays and nothing repaints. For a drop-down list,
// placeComboBox sets the index again from the cell's text when it finds a match.
void TvoGrid::setCellDDLItemIndex(int col, int row, int index)
{
    if (checkCell(col, row, "setCellDDLItemIndex"))
        return;
    cell(col, row).ddlItemIndex = index;
}

TCellEditor TvoGrid::getCellEditor(int col, int row)
{
    return checkCell(col, row, "getCellEditor", 0) ? ceNormal : styleOf(cell(col, row)).editor;
}

void TvoGrid::setCellEditor(int col, int row, TCellEditor kind)
{
    if (checkCell(col, row, "setCellEditor", 0))
        return;
    // This has to come before the kind changes. HideCellEditors passes over ceNormal cells, so
    // after a change to ceNormal it would miss this cell and leave its control on screen.
    HideCellEditors(true);
    TGridCell &target = cell(col, row);
    editStyle(target, [&](TGridCellStyle &s) { s.editor = kind; });
    // The flag is only ever raised here, since other cells may still have editors when this one
    // goes back to ceNormal.
    m_hasEditors = m_hasEditors || kind != ceNormal;
    // showEditorControl places a tool button only when the viewport is its parent.
    // setCellEditorControl takes the same step, so kind and control can be set in either order.
    if (kind == ceSBtn) {
        if (auto *speedButton = qobject_cast<QToolButton *>(editorControlOf(styleOf(target))))
            speedButton->setParent(viewport());
    }
    InvalidateCells();
}

void TvoGrid::setCellEditorControl(int col, int row, QWidget *control)
{
    if (checkCell(col, row, "setCellEditorControl", 0))
        return;
    // The old control must be hidden before its number is replaced, because afterwards this cell
    // no longer leads to it.
    HideCellEditors(true);
    TGridCell &target = cell(col, row);
    editStyle(target, [&](TGridCellStyle &s) { s.editorControl = editorControlNumber(control); });
    if (styleOf(target).editor == ceSBtn && qobject_cast<QToolButton *>(control))
        control->setParent(viewport());
    // Heights only grow to fit the control. If the cell needs 24 and both the default and the row
    // are at 18, both are raised; a row already at 30 keeps its height.
    const int height = CalcCellMinHeights(col, row, false);
    if (m_defaultRowHeight < height)
        SetDefaultRowHeight(height);
    if (getRowHeights(row) < height)
        setRowHeights(row, height);
    InvalidateCells();
    // The hiding above took away the current cell's editor too, and setParent also hides a widget,
    // so the editor is shown again once the heights are settled.
    showCurrentEditor();
}

bool TvoGrid::getCellEditorVisible(int col, int row)
{
    return checkCell(col, row, "getCellEditorVisible") ? false : cell(col, row).editorVisible;
}

void TvoGrid::setCellEditorVisible(int col, int row, bool value)
{
    if (checkCell(col, row, "setCellEditorVisible"))
        return;
    cell(col, row).editorVisible = value;
}

// Turning this kind on turns path ellipsis off in the same edit, so a cell never has both through
// these setters. Turning it off leaves the other kind as it is.
void TvoGrid::setCellEllipsifyText(int col, int row, bool value)
{
    if (checkCell(col, row, "setCellEllipsifyText"))
        return;
    editStyle(cell(col, row), [&](TGridCellStyle &style) {
        style.ellipsifyText = value;
        if (value)
            style.ellipsifyPath = false;
    });
    InvalidateCells();
}

void TvoGrid::setCellEllipsifyPath(int col, int row, bool value)
{
    if (checkCell(col, row, "setCellEllipsifyPath"))
        return;
    editStyle(cell(col, row), [&](TGridCellStyle &style) {
        style.ellipsifyPath = value;
        if (value)
            style.ellipsifyText = false;
    });
    InvalidateCells();
}

bool TvoGrid::getCellFontBold(int col, int row)
{
    return checkCell(col, row, "getCellFontBold") ? false : styleOf(cell(col, row)).fontBold;
}

void TvoGrid::setCellFontBold(int col, int row, bool value)
{
    if (checkCell(col, row, "setCellFontBold"))
        return;
    editStyle(cell(col, row), [&](TGridCellStyle &s) { s.fontBold = value; });
    InvalidateCells();
}

void TvoGrid::setCellFontColor(int col, int row, TColor color)
{
    if (checkCell(col, row, "setCellFontColor"))
        return;
    editStyle(cell(col, row), [&](TGridCellStyle &s) { s.fontColor = color; });
    InvalidateCells();
}

bool TvoGrid::getCellFontItalic(int col, int row)
{
    return checkCell(col, row, "getCellFontItalic") ? false : styleOf(cell(col, row)).fontItalic;
}

bool TvoGrid::getCellFontStrikeOut(int col, int row)
{
    return checkCell(col, row, "getCellFontStrikeOut") ? false : styleOf(cell(col, row)).fontStrikeOut;
}

bool TvoGrid::getCellFontUnderline(int col, int row)
{
    return checkCell(col, row, "getCellFontUnderline") ? false : styleOf(cell(col, row)).fontUnderline;
}

void TvoGrid::setCellFontUnderline(int col, int row, bool value)
{
    if (checkCell(col, row, "setCellFontUnderline"))
        return;
    editStyle(cell(col, row), [&](TGridCellStyle &s) { s.fontUnderline = value; });
    InvalidateCells();
}

// A grid line lies between two cells: each side's colour is kept by both.
void TvoGrid::setCellGridLineLeftColor(int col, int row, TColor color)
{
    if (checkCell(col, row, "setCellGridLineLeftColor"))
        return;
    // The left side of cell (3, 5) is the right side of cell (2, 5), so both styles get the colour
    // and it does not matter which of the two is read when the line is drawn.
    editStyle(cell(col, row), [&](TGridCellStyle &s) { s.gridLineLeftColor = color; });
    // Column 1 has no data cell to its left, so only its own style changes.
    if (col > 1)
        editStyle(cell(col - 1, row), [&](TGridCellStyle &s) { s.gridLineRightColor = color; });
    InvalidateCells();
}

void TvoGrid::setCellGridLineTopColor(int col, int row, TColor color)
{
    if (checkCell(col, row, "setCellGridLineTopColor"))
        return;
    editStyle(cell(col, row), [&](TGridCellStyle &s) { s.gridLineTopColor = color; });
    if (row > 1)
        editStyle(cell(col, row - 1), [&](TGridCellStyle &s) { s.gridLineBottomColor = color; });
    InvalidateCells();
}

void TvoGrid::setCellGridLineRightColor(int col, int row, TColor color)
{
    if (checkCell(col, row, "setCellGridLineRightColor"))
        return;
    editStyle(cell(col, row), [&](TGridCellStyle &s) { s.gridLineRightColor = color; });
    // The last column has no neighbour to the right; reading col + 1 there would run past the row.
    if (col < m_colCount)
        editStyle(cell(col + 1, row), [&](TGridCellStyle &s) { s.gridLineLeftColor = color; });
    InvalidateCells();
}

void TvoGrid::setCellGridLineBottomColor(int col, int row, TColor color)
{
    if (checkCell(col, row, "setCellGridLineBottomColor"))
        return;
    editStyle(cell(col, row), [&](TGridCellStyle &s) { s.gridLineBottomColor = color; });
    if (row < m_rowCount)
        editStyle(cell(col, row + 1), [&](TGridCellStyle &s) { s.gridLineTopColor = color; });
    InvalidateCells();
}

void TvoGrid::setCellHorAlign(int col, int row, THorAlign align)
{
    if (checkCell(col, row, "setCellHorAlign"))
        return;
    editStyle(cell(col, row), [&](TGridCellStyle &s) { s.horAlign = align; });
    afterLooksChanged();
}

void TvoGrid::setCellLook(int col, int row, const TCellLook &look)
{
    if (checkCell(col, row, "setCellLook"))
        return;
    // Renumbering after a cell's number has been read, but before the memo is written, would leave
    // the memo with numbers that no longer name the same styles.
    if (m_styles.size() > m_stylesRenumberAt)
        renumberStyles(); // before the numbers are kept below
    applyLook(col, row, look);
    afterLooksChanged();
}

// Gives the same result as setCellLook on each cell in turn, but remembers whole runs. When
// another row starts from the same styles and gets the same looks, its style numbers are copied
// from the memo without any style being worked out.
void TvoGrid::setRowLooks(int row, int firstCol, std::span<const TCellLook> looks)
{
    const int lastCol = firstCol + static_cast<int>(looks.size()) - 1;
    if (looks.empty() || row < 1 || row > m_rowCount || firstCol < 1 || lastCol > m_colCount) {
        // As in setRowCells, a run that does not fit is applied cell by cell, so the columns
        // inside the grid still get their looks.
        for (std::size_t n = 0; n < looks.size(); ++n)
            setCellLook(firstCol + static_cast<int>(n), row, looks[n]);
        return;
    }
    if (m_styles.size() > m_stylesRenumberAt)
        renumberStyles(); // before the numbers are kept below
    // The cells the looks touch: those given and the ones beside them.
    const int first = std::max(1, firstCol - 1);
    // In a grid of 10 columns, looks for columns 2 to 4 touch 1 to 5, so touched is 5. In a grid
    // of 3 columns, looks for 1 to 3 touch just those three.
    const int last = std::min(m_colCount, lastCol + 1);
    const auto touched = static_cast<std::size_t>(last - first + 1);
    TGridCell *const cells = &cell(first, row); // a row's cells lie side by side
    constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15ull;
    // The hash only picks a memo slot, and the full comparison below decides whether it fits. Two
    // runs that land on one slot therefore cost a recalculation, not a wrong look.
    std::uint64_t hash = static_cast<std::uint64_t>(firstCol) * kMix;
    for (std::size_t n = 0; n < touched; ++n)
        hash = (hash ^ cells[n].style) * kMix;
    for (const TCellLook &look : looks) {
        hash = (hash ^ (std::uint64_t(look.gridLineLeftColor) << 32 | look.gridLineRightColor)) * kMix;
        hash = (hash ^ (std::uint64_t(look.fontColor) << 32 | look.color) ^ (std::uint64_t(look.horAlign) << 24)) * kMix;
    }
    if (m_rowLookMemos.empty())
        m_rowLookMemos.resize(kRowLookMemos);
    RowLookMemo &memo = m_rowLookMemos[(hash >> 40) % kRowLookMemos];
    // The styles the cells have now must match as well as the looks. A look sets only some fields,
    // and the rest of the result comes from the old style.
    const auto sameFrom = [&] {
        for (std::size_t n = 0; n < touched; ++n) {
            if (memo.from[n] != cells[n].style)
                return false;
        }
        return true;
    };
    // The sizes are compared before the contents, which keeps sameFrom and std::equal inside the
    // memo's arrays. Since touched is at least 1, a memo with no recorded styles cannot match.
    if (memo.firstCol == firstCol && memo.from.size() == touched && memo.looks.size() == looks.size() && sameFrom()
        && std::equal(looks.begin(), looks.end(), memo.looks.begin())) {
        for (std::size_t n = 0; n < touched; ++n)
            cells[n].style = memo.to[n];
    } else {
        // Everything that identifies the run is recorded before applyLook, which overwrites the
        // style numbers copied here.
        memo.firstCol = firstCol;
        memo.looks.assign(looks.begin(), looks.end());
        memo.from.resize(touched);
        for (std::size_t n = 0; n < touched; ++n)
            memo.from[n] = cells[n].style;
        // Looks go on from left to right, so where two neighbours disagree about their shared line
        // the later one wins. If look 1 has a red right side and look 2 a blue left side, both
        // cells end with blue.
        for (std::size_t n = 0; n < looks.size(); ++n)
            applyLook(firstCol + static_cast<int>(n), row, looks[n]);
        // Read back only after the last look, because each look may also change the cells on
        // either side of it.
        memo.to.resize(touched);
        for (std::size_t n = 0; n < touched; ++n)
            memo.to[n] = cells[n].style;
    }
    afterLooksChanged();
}

// Cells whose look changed repaint, and the editor over the current cell
// is placed again; in a batch its end does both once.
void TvoGrid::afterLooksChanged()
{
    if (m_batchDepth > 0)
        return;
    HideCellEditors(false);
    InvalidateCells();
    showCurrentEditor();
}

// Writes a look into one cell and its line colours into the neighbours, through a memo keyed by
// the three style numbers and the look. Callers must have checked the index, and they see to the
// repaint.
void TvoGrid::applyLook(int col, int row, const TCellLook &look)
{
    // The cell, and the cells beside it that share its grid lines.
    constexpr TGridStyles::Number kNoCell = ~TGridStyles::Number(0);
    TGridCell &target = cell(col, row);
    TGridCell *const left = col > 1 ? &cell(col - 1, row) : nullptr;
    TGridCell *const right = col < m_colCount ? &cell(col + 1, row) : nullptr;
    // kNoCell stands for a missing neighbour, so a result worked out at the grid's edge is not
    // reused for a cell that has neighbours on both sides.
    const std::array<TGridStyles::Number, 3> from {left ? left->style : kNoCell, target.style,
                                                   right ? right->style : kNoCell};
    constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15ull;
    const std::uint64_t hash = ((std::uint64_t(from[0]) << 32 | from[1]) * kMix) ^ ((std::uint64_t(from[2]) << 8 | look.horAlign) * kMix)
        ^ ((std::uint64_t(look.gridLineLeftColor) << 32 | look.gridLineRightColor) * kMix)
        ^ (((std::uint64_t(look.fontColor) << 32 | look.color) + 1) * kMix);
    if (m_lookMemos.empty())
        m_lookMemos.resize(kLookMemos);
    LookMemo &memo = m_lookMemos[(hash >> 40) % kLookMemos];
    // On a match the three numbers are copied and no style is built. The neighbours are tested
    // because the first and last columns lack one.
    if (memo.from == from && memo.look == look) {
        target.style = memo.to[1];
        if (left)
            left->style = memo.to[0];
        if (right)
            right->style = memo.to[2];
    } else {
        // (restyle: the numbers above stay the cells' until the memo is written)
        restyle(target, [&](TGridCellStyle &style) {
            style.horAlign = look.horAlign;
            style.gridLineLeftColor = look.gridLineLeftColor;
            style.gridLineRightColor = look.gridLineRightColor;
            style.fontColor = look.fontColor;
            style.color = look.color;
        });
        if (left)
            restyle(*left, [&](TGridCellStyle &style) { style.gridLineRightColor = look.gridLineLeftColor; });
        if (right)
            restyle(*right, [&](TGridCellStyle &style) { style.gridLineLeftColor = look.gridLineRightColor; });
        // The numbers after the change are read only now, when all three cells have been restyled.
        memo = {from, look, {left ? left->style : kNoCell, target.style, right ? right->style : kNoCell}};
    }
}

bool TvoGrid::getCellReadOnly(int col, int row)
{
    return checkCell(col, row, "getCellReadOnly") ? false : styleOf(cell(col, row)).readOnly;
}

void TvoGrid::setCellReadOnly(int col, int row, bool value)
{
    if (checkCell(col, row, "setCellReadOnly"))
        return;
    editStyle(cell(col, row), [&](TGridCellStyle &s) { s.readOnly = value; });
}

void TvoGrid::setCellURL(int col, int row, bool value)
{
    if (checkCell(col, row, "setCellURL"))
        return;
    editStyle(cell(col, row), [&](TGridCellStyle &s) { s.url = value; });
    InvalidateCells();
}

TVerAlign TvoGrid::getCellVerAlign(int col, int row)
{
    return checkCell(col, row, "getCellVerAlign") ? vaCenter : styleOf(cell(col, row)).verAlign;
}

// Unlike the getters above, a bad index gives null without going through checkCell. The pointer
// leads into the grid's own store, so the caller does not own it.
const TGridCell *TvoGrid::cellAt(int col, int row) const
{
    if (col < 1 || col > m_colCount || row < 1 || row > m_rowCount)
        return nullptr;
    return &cell(col, row);
}

TCellMergedState TvoGrid::getCellMergedState(int col, int row) const
{
    // Index 0 is accepted here, while cellAt starts at 1.
    if (col < 0 || col > m_colCount || row < 0 || row > m_rowCount)
        return cmsNone;
    return cell(col, row).mergedState;
}

// ---- Columns --------------------------------------------------------------------

void TvoGrid::setColCanSelect(int col, bool value)
{
    if (checkCol(col, "setColCanSelect"))
        return;
    writeColumn(col, &TGridCellStyle::canSelect, value);
    InvalidateCells();
}

void TvoGrid::setColColor(int col, TColor color)
{
    if (checkCol(col, "setColColor"))
        return;
    writeColumn(col, &TGridCellStyle::color, color);
    InvalidateCells();
}

void TvoGrid::setColEditor(int col, TCellEditor kind)
{
    if (checkCol(col, "setColEditor"))
        return;
    HideCellEditors(true);
    writeColumn(col, &TGridCellStyle::editor, kind);
    m_hasEditors = m_hasEditors || kind != ceNormal;
    InvalidateCells();
}

void TvoGrid::setColEditorControl(int col, QWidget *control)
{
    if (checkCol(col, "setColEditorControl"))
        return;
    HideCellEditors(true);
    const std::uint16_t number = editorControlNumber(control);
    // The column's defaults are given the number besides the cells that exist now.
    m_cols[static_cast<std::size_t>(col)].defaults.editorControl = number;
    int largest = 0;
    for (int r = 1; r <= m_rowCount; ++r) {
        editStyle(cell(col, r), [&](TGridCellStyle &s) { s.editorControl = number; });
        largest = std::max(largest, CalcCellMinHeights(col, r, false));
        if (m_rows[static_cast<std::size_t>(r)].height < largest)
            setRowHeights(r, largest);
    }
    if (m_defaultRowHeight < largest)
        SetDefaultRowHeight(largest);
    InvalidateCells();
    showCurrentEditor();
}

void TvoGrid::setColHide(int col, bool value)
{
    if (checkCol(col, "setColHide"))
        return;
    m_cols[static_cast<std::size_t>(col)].hide = value;
    ReLayout();
}

// Column 0 is allowed, and an index out of range simply reads as not hidden.
bool TvoGrid::getColHide(int col) const
{
    return col >= 0 && col <= m_colCount && m_cols[static_cast<std::size_t>(col)].hide;
}

// The answer comes from the column's defaults, so a cell aligned on its own through
// setCellHorAlign does not show here.
THorAlign TvoGrid::getColHorAlign(int col)
{
    return checkCol(col, "getColHorAlign") ? haLeft : m_cols[static_cast<std::size_t>(col)].defaults.horAlign;
}

void TvoGrid::setColHorAlign(int col, THorAlign align)
{
    if (checkCol(col, "setColHorAlign"))
        return;
    // The editors are put away around the change, and the current one is placed again once the new
    // alignment is in the cells.
    HideCellEditors(false);
    writeColumn(col, &TGridCellStyle::horAlign, align);
    InvalidateCells();
    showCurrentEditor();
}

// Raises the column to its new minimum but never narrows it: a minimum of 80 widens a column of 64
// to 80 and leaves one of 100 alone. The grid-wide minimum is a floor for the value itself.
void TvoGrid::setColMinWidths(int col, int width)
{
    if (checkCol(col, "setColMinWidths"))
        return;
    width = std::max(std::max(width, 0), m_gridColMinWidth);
    TGridColumn &column = m_cols[static_cast<std::size_t>(col)];
    column.minWidth = width;
    // A column that is wide enough keeps its width, so a repaint will do and no new layout is
    // needed.
    if (column.width >= width) {
        repaintAll();
        return;
    }
    column.width = width;
    ReLayout();
}

int TvoGrid::getColMaxWidths(int col)
{
    return checkCol(col, "getColMaxWidths") ? 0 : m_cols[static_cast<std::size_t>(col)].maxWidth;
}

// Only records the limit, with negative values taken as 0. The current width stays and nothing is
// laid out again.
void TvoGrid::setColMaxWidths(int col, int width)
{
    if (checkCol(col, "setColMaxWidths"))
        return;
    m_cols[static_cast<std::size_t>(col)].maxWidth = std::max(width, 0);
}

void TvoGrid::setColEllipsifyText(int col, bool value)
{
    if (checkCol(col, "setColEllipsifyText"))
        return;
    writeColumn(col, &TGridCellStyle::ellipsifyText, value);
    // The two ellipsis kinds exclude each other.
    if (value)
        writeColumn(col, &TGridCellStyle::ellipsifyPath, false);
    InvalidateCells();
}

void TvoGrid::setColMaxLength(int col, int length)
{
    if (checkCol(col, "setColMaxLength"))
        return;
    length = std::max(length, 0);
    writeColumn(col, &TGridCellStyle::maxLength, std::int32_t(length));
    // A length of 0 cuts nothing, and a negative one has become 0 above. With 5, "abcdefg" becomes
    // "abcde"; the cut is made directly in the store without OnCellChange, and a larger limit
    // later does not bring the text back.
    if (length > 0) {
        for (int r = 1; r <= m_rowCount; ++r) {
            QString &text = cell(col, r).text;
            if (text.size() > length)
                text.truncate(length);
        }
    }
    InvalidateCells();
}

void TvoGrid::setColReadOnly(int col, bool value)
{
    if (checkCol(col, "setColReadOnly"))
        return;
    writeColumn(col, &TGridCellStyle::readOnly, value);
}

int TvoGrid::getColWidths(int col)
{
    return checkCol(col, "getColWidths") ? 64 : m_cols[static_cast<std::size_t>(col)].width;
}

// The width asked for is raised to the largest floor that applies. Asking for 30 with a grid
// minimum of 10 and a column minimum of 50 gives 50.
void TvoGrid::setColWidths(int col, int width)
{
    if (checkCol(col, "setColWidths"))
        return;
    width = std::max(std::max(width, 0), m_gridColMinWidth);
    width = std::max(width, m_cols[static_cast<std::size_t>(col)].minWidth);
    // The editor's need is worked out only when some cell of the column has an editor kind, and it
    // can widen the column beyond both minimums.
    if (ColHasEditor(col))
        width = std::max(width, CalcColMinWidths(col, true, true));
    m_cols[static_cast<std::size_t>(col)].width = width;
    ReLayout();
}

// ---- Rows ---------------------------------------------------------------------------

void TvoGrid::setRowColor(int row, TColor color)
{
    if (checkRow(row, "setRowColor"))
        return;
    writeRow(row, &TGridCellStyle::color, color);
    InvalidateCells();
}

void TvoGrid::setRowFontColor(int row, TColor color)
{
    if (checkRow(row, "setRowFontColor"))
        return;
    writeRow(row, &TGridCellStyle::fontColor, color);
    InvalidateCells();
}

int TvoGrid::getRowHeights(int row)
{
    return checkRow(row, "getRowHeights") ? 18 : m_rows[static_cast<std::size_t>(row)].height;
}

// Follows the same steps as setColWidths: the height is raised to the grid's minimum, to the row's
// own, and to what the editors in the row need. A caller may therefore find the row taller than it
// asked for.
void TvoGrid::setRowHeights(int row, int height)
{
    if (checkRow(row, "setRowHeights"))
        return;
    height = std::max(std::max(height, 0), m_gridRowMinHeight);
    height = std::max(height, m_rows[static_cast<std::size_t>(row)].minHeight);
    if (RowHasEditor(row))
        height = std::max(height, CalcRowMinHeights(row, true, true));
    m_rows[static_cast<std::size_t>(row)].height = height;
    ReLayout();
}

void TvoGrid::setRowWordWrap(int row, bool value)
{
    if (checkRow(row, "setRowWordWrap"))
        return;
    writeRow(row, &TGridCellStyle::wordWrap, value);
    InvalidateCells();
}

// ---- Gutter and header cells ----------------------------------------------------------

QString TvoGrid::getGutterCellText(int row)
{
    return checkRow(row, "getGutterCellText") ? QString() : m_rows[static_cast<std::size_t>(row)].gutter.text;
}

void TvoGrid::setGutterCellText(int row, const QString &text)
{
    if (checkRow(row, "setGutterCellText"))
        return;
    m_rows[static_cast<std::size_t>(row)].gutter.text = text;
    // Gutter cells are kept in the row records and have their own repaint request, so the data
    // cells are not redrawn.
    InvalidateGutter();
}

void TvoGrid::setGutterCellFontColor(int row, TColor color)
{
    if (checkRow(row, "setGutterCellFontColor"))
        return;
    m_rows[static_cast<std::size_t>(row)].gutter.fontColor = color;
    InvalidateGutter();
}

bool TvoGrid::getGutterCellFontBold(int row)
{
    return checkRow(row, "getGutterCellFontBold") ? false : m_rows[static_cast<std::size_t>(row)].gutter.fontBold;
}

bool TvoGrid::getGutterCellFontItalic(int row)
{
    return checkRow(row, "getGutterCellFontItalic") ? false
                                                    : m_rows[static_cast<std::size_t>(row)].gutter.fontItalic;
}

bool TvoGrid::getGutterCellFontStrikeOut(int row)
{
    return checkRow(row, "getGutterCellFontStrikeOut") ? false
                                                       : m_rows[static_cast<std::size_t>(row)].gutter.fontStrikeOut;
}

bool TvoGrid::getGutterCellFontUnderline(int row)
{
    return checkRow(row, "getGutterCellFontUnderline") ? false
                                                       : m_rows[static_cast<std::size_t>(row)].gutter.fontUnderline;
}

QString TvoGrid::getGutterImageHint(int row)
{
    return checkRow(row, "getGutterImageHint") ? QString() : m_rows[static_cast<std::size_t>(row)].imageHint;
}

void TvoGrid::setGutterImageHint(int row, const QString &text)
{
    if (checkRow(row, "setGutterImageHint"))
        return;
    m_rows[static_cast<std::size_t>(row)].imageHint = text;
    // A new hint goes through scheduleGutterImages, while the other gutter setters here ask for a
    // repaint.
    scheduleGutterImages();
}

bool TvoGrid::getGutterImageVisible(int row)
{
    return checkRow(row, "getGutterImageVisible") ? false : m_rows[static_cast<std::size_t>(row)].imageVisible;
}

void TvoGrid::setGutterImageVisible(int row, bool value)
{
    if (checkRow(row, "setGutterImageVisible"))
        return;
    m_rows[static_cast<std::size_t>(row)].imageVisible = value;
    InvalidateGutter();
}

QString TvoGrid::getHeaderCellText(int col)
{
    return checkCol(col, "getHeaderCellText") ? QString() : m_cols[static_cast<std::size_t>(col)].header.text;
}

void TvoGrid::setHeaderCellText(int col, const QString &text)
{
    if (checkCol(col, "setHeaderCellText"))
        return;
    m_cols[static_cast<std::size_t>(col)].header.text = text;
    // Header cells are kept in the column records, so only the header needs a repaint.
    InvalidateHeader();
}

void TvoGrid::setHeaderCellFontColor(int col, TColor color)
{
    if (checkCol(col, "setHeaderCellFontColor"))
        return;
    m_cols[static_cast<std::size_t>(col)].header.fontColor = color;
    InvalidateHeader();
}

bool TvoGrid::getHeaderCellFontBold(int col)
{
    return checkCol(col, "getHeaderCellFontBold") ? false : m_cols[static_cast<std::size_t>(col)].header.fontBold;
}

bool TvoGrid::getHeaderCellFontItalic(int col)
{
    return checkCol(col, "getHeaderCellFontItalic") ? false
                                                    : m_cols[static_cast<std::size_t>(col)].header.fontItalic;
}

bool TvoGrid::getHeaderCellFontStrikeOut(int col)
{
    return checkCol(col, "getHeaderCellFontStrikeOut") ? false
                                                       : m_cols[static_cast<std::size_t>(col)].header.fontStrikeOut;
}

bool TvoGrid::getHeaderCellFontUnderline(int col)
{
    return checkCol(col, "getHeaderCellFontUnderline") ? false
                                                       : m_cols[static_cast<std::size_t>(col)].header.fontUnderline;
}

// ---- Editor controls ------------------------------------------------------------------

bool TvoGrid::ColHasEditor(int col) const
{
    if (col < 1 || col > m_colCount)
        return false;
    // What counts is the editor kind, not whether a control is attached. The search ends at the
    // first cell found, so a column without editors costs a pass over all its rows.
    for (int r = 1; r <= m_rowCount; ++r) {
        if (styleOf(cell(col, r)).editor != ceNormal)
            return true;
    }
    return false;
}

bool TvoGrid::RowHasEditor(int row) const
{
    if (row < 1 || row > m_rowCount)
        return false;
    for (int c = 1; c <= m_colCount; ++c) {
        if (styleOf(cell(c, row)).editor != ceNormal)
            return true;
    }
    return false;
}

// Hides the control but leaves it attached, so ShowCellEditor can bring it back. Controls other
// than combo boxes, push buttons and tool buttons are left as they are.
void TvoGrid::HideCellEditor(int col, int row)
{
    if (col < 0 || col > m_colCount || row < 0 || row > m_rowCount)
        return;
    TGridCell &target = cell(col, row);
    QWidget *control = editorControlOf(styleOf(target));
    if (!control)
        return;
    if (qobject_cast<QComboBox *>(control)) {
        control->hide();
        // Only the combo box branch clears this flag, matching placeComboBox, which sets it;
        // showing a button does not.
        target.editorVisible = false;
    } else if (qobject_cast<QPushButton *>(control) || qobject_cast<QToolButton *>(control)) {
        control->hide();
    }
}

// With all set, the current cell's control is hidden too. Without it, that control stays up, so
// the editor the user is working in does not lose its place.
void TvoGrid::HideCellEditors(bool all)
{
    if (!m_hasEditors)
        return; // no cell has a control to hide
    for (int c = 1; c <= m_colCount; ++c) {
        for (int r = 1; r <= m_rowCount; ++r) {
            // The kind decides whether a cell is looked at, which is why callers hide editors
            // before they change it.
            if (styleOf(cell(c, r)).editor == ceNormal)
                continue;
            if (!all && c == m_col && r == m_row)
                continue;
            // A control shared by a column stays with the current cell.
            QWidget *control = editorControlOf(styleOf(cell(c, r)));
            // With one combo box for all of column 2 and the current cell at (2, 4), cell (2, 1)
            // leads to the same widget. Hiding it for (2, 1) would take it away from (2, 4).
            if (!all && m_col >= 0 && m_row >= 0 && control && control == editorControlOf(styleOf(cell(m_col, m_row))))
                continue;
            HideCellEditor(c, r);
        }
    }
}

// Leaves without showing anything if the grid is disabled, the index is bad, or the cell lacks an
// editor kind or a live control. It does not hide the editors of other cells while this one is in
// view.
void TvoGrid::ShowCellEditor(int col, int row)
{
    if (!m_enabled)
        return;
    if (GridCheckIndexRange(col, 0, m_colCount, QStringLiteral("voGrid.ShowCellEditor"))
        || GridCheckIndexRange(row, 0, m_rowCount, QStringLiteral("voGrid.ShowCellEditor")))
        return;
    const TGridCell &target = cell(col, row);
    if (styleOf(target).editor == ceNormal || !editorControlOf(styleOf(target)))
        return;
    const TRect rect = DataToClientRect(CellRect(col, row));
    if (!rect.intersects(m_dataRect)) {
        // This call spares the current cell and any control shared with it, so the separate call
        // below is needed to hide that one as well.
        HideCellEditors(false);
        // The current cell is scrolled out of view: its control goes too,
        // rather than float over the header or the gutter.
        HideCellEditor(col, row);
        return;
    }
    showEditorControl(col, row, editorControlOf(styleOf(target)));
}

void TvoGrid::showCurrentEditor()
{
    // Without a current cell either index may be negative, and ShowCellEditor would treat that as
    // a range error.
    if (m_col >= 0 && m_row >= 0)
        ShowCellEditor(m_col, m_row);
}

// Places the control in the coordinates of its own parent, which need not be the viewport. A
// control whose class does not suit the cell's editor kind is left untouched.
void TvoGrid::showEditorControl(int col, int row, QWidget *control)
{
    const TGridCell &target = cell(col, row);
    const TRect rect = DataToClientRect(CellRect(col, row));
    // The control's parent sees the viewport (the client area) at this offset.
    const QPoint origin = control->parentWidget()
        ? viewport()->mapToGlobal(QPoint(0, 0)) - control->parentWidget()->mapToGlobal(QPoint(0, 0))
        : QPoint(0, 0);
    // With the viewport at (110, 240) on screen and the parent at (100, 200), the offset is (10,
    // 40).
    const int gl = origin.x();
    const int gt = origin.y();
    // A button sits at the right of the cell's visible part: a cell running
    // past the grid's right edge (a column wider than the room) keeps its
    // button where the mouse reaches it.
    const int right = std::min(rect.Right, m_dataRect.Right);
    switch (styleOf(target).editor) {
    case ceBtn:
    case ceBBtn:
        if (qobject_cast<QPushButton *>(control)) {
            // ceBtn sits one pixel further left than ceBBtn. With gl 10, right 200 and a width of
            // 20, the button starts at 189 for ceBtn and 190 for ceBBtn.
            const int shift = styleOf(target).editor == ceBtn ? 1 : 0;
            control->setGeometry(gl + right - control->width() - shift, gt + rect.Top + 4, control->width(),
                                 rect.height() - 4);
            control->show();
            control->raise();
        }
        break;
    case ceDD:
    case ceDDL:
        // A read-only cell does not get its combo box. This class test is also what makes the cast
        // in placeComboBox valid.
        if (!styleOf(target).readOnly && qobject_cast<QComboBox *>(control))
            placeComboBox(col, row, rect.translated(gl, gt), control, styleOf(target).editor == ceDDL);
        break;
    case ceSBtn:
        // No offset is added here, because the button's parent is the viewport itself.
        if (qobject_cast<QToolButton *>(control) && control->parentWidget() == viewport()) {
            control->setGeometry(right - control->width() - 2, rect.Top + 2, control->width(),
                                 rect.height() - 4);
            control->show();
            control->raise();
        }
        break;
    case ceNormal:
        break;
    }
}

// Expects a control already known to be a QComboBox and a rectangle already moved into the
// parent's coordinates. It may also write to the cell: a list can fill in an empty text, and it
// sets the item index.
void TvoGrid::placeComboBox(int col, int row, const TRect &rect, QWidget *control, bool dropDownList)
{
    auto *combo = static_cast<QComboBox *>(control);
    TGridCell &target = cell(col, row);
    // Set first, since a QComboBox has a line edit only while it is editable, and the text and
    // selection steps below depend on that.
    combo->setEditable(!dropDownList);
    const int height = combo->height();
    int top = rect.Top + 3;
    // For a cell from 100 to 130 and a box 20 high, the top is 100 + 10 / 2 = 105, or 108 for a
    // list. Without centre or bottom alignment the box starts 3 below the cell's top.
    if (styleOf(target).verAlign == vaCenter)
        top = rect.Top + (rect.Bottom - height - rect.Top) / 2 + (dropDownList ? 3 : 0);
    else if (styleOf(target).verAlign == vaBottom)
        top = rect.Bottom - height;
    combo->setGeometry(rect.Left + (dropDownList ? 5 : 3), top, rect.width() - 5, height);
    if (dropDownList) {
        if (combo->count() > 0) {
            // The first item is the starting point, and the search below moves on from it if the
            // cell's text is in the list. Text that matches no item leaves item 0 showing and the
            // cell's text unchanged.
            combo->setCurrentIndex(0);
            // An empty cell takes over the first item, so what it stores agrees with what the box
            // shows. The text goes straight into the store and not through InternalSetCell.
            if (target.text.isEmpty()) {
                target.text = combo->currentText();
                target.ddlItemIndex = 0;
            }
        }
        // Spaces at the ends and letter case do not count, so " open" finds "Open". If two items
        // match, the first one wins.
        const QString wanted = target.text.trimmed().toUpper();
        for (int i = 0; i < combo->count(); ++i) {
            if (combo->itemText(i).trimmed().toUpper() == wanted) {
                combo->setCurrentIndex(i);
                target.ddlItemIndex = i;
                break;
            }
        }
    } else {
        // An editable box may hold text that is not in its list, so the cell's text goes in as it
        // stands and ddlItemIndex is not changed.
        combo->setEditText(target.text);
    }
    combo->show();
    combo->raise();
    target.editorVisible = true;
    // A drop-down list has no line edit, so the selection applies only to the editable kind, where
    // typing then replaces the old text.
    if (combo->lineEdit())
        combo->lineEdit()->selectAll();
    // The box can still be invisible after show() if one of its parents is hidden, and then it
    // does not ask for the focus.
    if (combo->isEnabled() && combo->isVisible())
        combo->setFocus();
}
