// TvoGrid: moving the current cell, the searches under the wrap modes, the
// navigation and edit keys, the Shift extension and typing in place.

#include "controls/TvoGrid.h"

#include "controls/TF2Editor.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

#include <algorithm>
#include <functional>

namespace {

// Walks the cells of one line (a row, a column, or the whole grid in row or
// column order) from a first candidate and answers the first index that is
// selectable, or -1.  Without wrapping the walk stops at the line's end;
// with it, it goes round once.
int walk(int candidate, int length, bool forward, bool wrap, int maxSteps,
         const std::function<bool(int)> &selectable)
{
    // Also protects the remainder below from a division by zero.
    if (length <= 0)
        return -1;
    const int step = forward ? 1 : -1;
    if (wrap) {
        for (int s = 0; s < std::min(length, maxSteps); ++s) {
            // The remainder of a negative number is negative in C++, hence the added length and
            // second remainder. Going back from candidate 0 in a line of 5, step 1 gives -1, then
            // 4, the last index. Capping the steps at length means that no index is tried twice.
            const int index = ((candidate + step * s) % length + length) % length;
            if (selectable(index))
                return index;
        }
        return -1;
    }
    // maxSteps counts the candidates tried, the first one included. FindFirstCell uses it to end
    // the walk before the end of the grid.
    int steps = 0;
    for (int index = candidate; index >= 0 && index < length && steps < maxSteps; index += step, ++steps) {
        if (selectable(index))
            return index;
    }
    return -1;
}

} // namespace

// The bounds tests come first so that cell() is not reached with an index outside the grid. The
// searches use this as their predicate, and moveToTarget uses it as the last gate before a move.
bool TvoGrid::selectable(int col, int row) const
{
    return col >= 1 && col <= m_colCount && row >= 1 && row <= m_rowCount && styleOf(cell(col, row)).canSelect;
}

// False when there is no current cell. It doesn't look at the selection, so callers that must not
// act on a range test IsSingleSelection as well.
bool TvoGrid::currentWritable() const
{
    return m_col >= 1 && m_col <= m_colCount && m_row >= 1 && m_row <= m_rowCount
        && !styleOf(cell(m_col, m_row)).readOnly;
}

// ---- Searches ----------------------------------------------------------------------------

void TvoGrid::FindLeftCell()
{
    const int c = m_col;
    const int r = m_row;
    const int C = m_colCount;
    const int R = m_rowCount;
    // The target starts as the current cell, so a search that finds nothing leaves it there.
    // Searches towards the start write the m_prevTarget pair and those towards the end the
    // m_nextTarget pair; a caller must read the pair that belongs to its search.
    m_prevTargetCol = c;
    m_prevTargetRow = r;
    if (C < 1 || R < 1)
        return;
    if (m_MoveWrap == mwNone || m_MoveWrap == mwSameColRow) {
        const bool wrap = m_MoveWrap == mwSameColRow;
        // Columns count from 1 but walk indexes from 0, so the left neighbour of column 3 is index
        // 1. In column 1 without wrapping the candidate is index 0, the current cell itself, and
        // the search then simply answers the cell it started from.
        const int candidate = c > 1 ? c - 2 : (wrap ? C - 1 : 0);
        const int found = walk(candidate, C, false, wrap, C, [&](int i) { return selectable(i + 1, r); });
        if (found >= 0)
            m_prevTargetCol = found + 1;
        return;
    }
    // Backwards in row order over the whole grid.
    const int N = C * R;
    // Numbers the cells row by row from 0. With 4 columns, column 2 of row 3 is (3 - 1) * 4 + 1 =
    // 9; the candidate before it is 8, which converts back to column 8 % 4 + 1 = 1 and row 8 / 4 +
    // 1 = 3. From column 1 the walk thus goes on at the end of the row above.
    const int here = (r - 1) * C + (c - 1);
    const bool wrap = m_MoveWrap == mwGrid;
    const int candidate = here > 0 ? here - 1 : (wrap ? N - 1 : 0);
    const int found = walk(candidate, N, false, wrap, N, [&](int i) { return selectable(i % C + 1, i / C + 1); });
    if (found >= 0) {
        m_prevTargetCol = found % C + 1;
        m_prevTargetRow = found / C + 1;
    }
}

void TvoGrid::FindUpCell()
{
    const int c = m_col;
    const int r = m_row;
    const int C = m_colCount;
    const int R = m_rowCount;
    m_prevTargetCol = c;
    m_prevTargetRow = r;
    if (C < 1 || R < 1)
        return;
    if (m_MoveWrap == mwNone || m_MoveWrap == mwSameColRow) {
        const bool wrap = m_MoveWrap == mwSameColRow;
        const int candidate = r > 1 ? r - 2 : (wrap ? R - 1 : 0);
        const int found = walk(candidate, R, false, wrap, R, [&](int i) { return selectable(c, i + 1); });
        if (found >= 0)
            m_prevTargetRow = found + 1;
        return;
    }
    // Backwards in column order.
    const int N = C * R;
    // Numbers the cells column by column, so division gives the column and the remainder the row,
    // the reverse of FindLeftCell. With 5 rows, the top of column 2 is index 5; the candidate 4 is
    // row 5 of column 1.
    const int here = (c - 1) * R + (r - 1);
    const bool wrap = m_MoveWrap == mwGrid;
    const int candidate = here > 0 ? here - 1 : (wrap ? N - 1 : 0);
    const int found = walk(candidate, N, false, wrap, N, [&](int i) { return selectable(i / R + 1, i % R + 1); });
    if (found >= 0) {
        m_prevTargetCol = found / R + 1;
        m_prevTargetRow = found % R + 1;
    }
}

void TvoGrid::FindRightCell()
{
    const int c = m_col;
    const int r = m_row;
    const int C = m_colCount;
    const int R = m_rowCount;
    m_nextTargetCol = c;
    m_nextTargetRow = r;
    if (C < 1 || R < 1)
        return;
    if (m_MoveWrap == mwNone || m_MoveWrap == mwSameColRow) {
        const bool wrap = m_MoveWrap == mwSameColRow;
        // No offset is needed here: the 1-based number of the current column is already the
        // 0-based index of its right neighbour. In the last column the candidate is the first
        // column when wrapping, else the current cell.
        const int candidate = c < C ? c : (wrap ? 0 : C - 1);
        const int found = walk(candidate, C, true, wrap, C, [&](int i) { return selectable(i + 1, r); });
        if (found >= 0)
            m_nextTargetCol = found + 1;
        return;
    }
    const int N = C * R;
    const int here = (r - 1) * C + (c - 1);
    const bool wrap = m_MoveWrap == mwGrid;
    // Under mwGrid the last cell is followed by the first. In the remaining modes that reach this
    // point, the walk runs on from row to row but ends at the last cell.
    const int candidate = here < N - 1 ? here + 1 : (wrap ? 0 : N - 1);
    const int found = walk(candidate, N, true, wrap, N, [&](int i) { return selectable(i % C + 1, i / C + 1); });
    if (found >= 0) {
        m_nextTargetCol = found % C + 1;
        m_nextTargetRow = found / C + 1;
    }
}

void TvoGrid::FindDownCell()
{
    const int c = m_col;
    const int r = m_row;
    const int C = m_colCount;
    const int R = m_rowCount;
    m_nextTargetCol = c;
    m_nextTargetRow = r;
    if (C < 1 || R < 1)
        return;
    if (m_MoveWrap == mwNone || m_MoveWrap == mwSameColRow) {
        const bool wrap = m_MoveWrap == mwSameColRow;
        const int candidate = r < R ? r : (wrap ? 0 : R - 1);
        const int found = walk(candidate, R, true, wrap, R, [&](int i) { return selectable(c, i + 1); });
        if (found >= 0)
            m_nextTargetRow = found + 1;
        return;
    }
    const int N = C * R;
    const int here = (c - 1) * R + (r - 1);
    const bool wrap = m_MoveWrap == mwGrid;
    // With 3 rows, the bottom of column 1 is index 2, and the candidate 3 is row 1 of column 2.
    const int candidate = here < N - 1 ? here + 1 : (wrap ? 0 : N - 1);
    const int found = walk(candidate, N, true, wrap, N, [&](int i) { return selectable(i / R + 1, i % R + 1); });
    if (found >= 0) {
        m_nextTargetCol = found / R + 1;
        m_nextTargetRow = found % R + 1;
    }
}

void TvoGrid::FindRowStartCell()
{
    m_prevTargetCol = m_col;
    m_prevTargetRow = m_row;
    // Takes the first selectable column of the row, not blindly column 1. The walk begins at index
    // 0 and covers the whole row, so the wrap flag makes no difference.
    const int found = walk(0, m_colCount, true, true, m_colCount, [&](int i) { return selectable(i + 1, m_row); });
    if (found >= 0)
        m_prevTargetCol = found + 1;
}

void TvoGrid::FindFirstCell()
{
    m_prevTargetCol = m_col;
    m_prevTargetRow = m_row;
    const int C = m_colCount;
    const int N = C * m_rowCount;
    if (N <= 0)
        return;
    // No further than the current cell: it is the last candidate.
    const int place = (m_row - 1) * C + m_col;
    const int found = walk(0, N, true, false, place, [&](int i) { return selectable(i % C + 1, i / C + 1); });
    if (found >= 0) {
        m_prevTargetCol = found % C + 1;
        m_prevTargetRow = found / C + 1;
    }
}

void TvoGrid::FindLastCell()
{
    m_nextTargetCol = m_col;
    m_nextTargetRow = m_row;
    const int C = m_colCount;
    const int N = C * m_rowCount;
    if (N <= 0)
        return;
    // Walks backwards from the bottom right corner, so unselectable cells at the end are passed
    // over until a selectable one turns up.
    const int found = walk(N - 1, N, false, false, N, [&](int i) { return selectable(i % C + 1, i / C + 1); });
    if (found >= 0) {
        m_nextTargetCol = found % C + 1;
        m_nextTargetRow = found / C + 1;
    }
}

// Turns a wanted scroll position into one the grid can take: within 0 and the maximum and, unless
// scrolling is smooth, on a snap position.
int TvoGrid::pageTargetScroll(int position) const
{
    // The inner max keeps the upper bound from falling below 0, since std::clamp requires bounds
    // in order.
    position = std::clamp(position, 0, std::max(0, m_verScrollMax));
    if (m_SmoothVerScroll)
        return position;
    // The snap position is that of the row the position falls in.
    auto *self = const_cast<TvoGrid *>(this);
    // VerSnapPos takes no position, so the wanted one is put into m_verScrollPos for the call and
    // restored right after it. This changes a member inside a const method, so the real position
    // must be back before anything else reads it.
    const int saved = self->m_verScrollPos;
    self->m_verScrollPos = position;
    const int snapped = VerSnapPos();
    self->m_verScrollPos = saved;
    return std::clamp(snapped, 0, std::max(0, m_verScrollMax));
}

void TvoGrid::FindPageUpCell()
{
    m_prevTargetCol = m_col;
    m_prevTargetRow = m_row;
    if (m_colCount < 1 || m_rowCount < 1)
        return;
    // The grid is scrolled first and the row is chosen from the new view, so the view moves even
    // when no selectable row is found. keep is the distance of the current row from the top row,
    // which holds its place on the screen. When row 1 is already on top, keep is 0 and the target
    // becomes row 1.
    const int top = TopVisibleRow();
    const int keep = top == 1 ? 0 : std::max(0, m_row - top);
    // Goes back by the height of the data area, which is the client height less m_dataTop. From
    // position 500 with a client height of 320 and a data top of 20, the wanted position is 200.
    SetVerScrollPos(pageTargetScroll(m_verScrollPos + m_dataTop - ClientHeight()));
    const int candidate = std::min(TopVisibleRow() + keep, m_rowCount);
    const int found = walk(candidate - 1, m_rowCount, false, false, m_rowCount,
                           [&](int i) { return selectable(m_col, i + 1); });
    if (found >= 0)
        m_prevTargetRow = found + 1;
}

void TvoGrid::FindPageDownCell()
{
    m_nextTargetCol = m_col;
    m_nextTargetRow = m_row;
    if (m_colCount < 1 || m_rowCount < 1)
        return;
    const int top = TopVisibleRow();
    int bottom = BottomVisibleRow();
    // The bottom visible row becomes the new top row, and the current row keeps its distance from
    // the top. With rows 11 to 20 in view and row 14 current, keep is 3; once row 20 is on top,
    // the candidate is row 23, or the last row if there are fewer.
    int keep = std::max(0, m_row - top);
    if (bottom == m_rowCount && CalcRowTop(top) == m_verScrollPos)
        keep = m_rowCount - top; // the last row is in view: go to it
    // When the current row is itself the bottom one and taller than the data area, scrolling to
    // its own top would make no headway, so the row after it is taken.
    if (bottom == m_row && m_rows[static_cast<std::size_t>(m_row)].height > ClientHeight() - m_dataTop)
        bottom = std::min(bottom + 1, m_rowCount);
    SetVerScrollPos(pageTargetScroll(CalcRowTop(bottom)));
    const int candidate = std::min(TopVisibleRow() + keep, m_rowCount);
    const int found = walk(candidate - 1, m_rowCount, true, false, m_rowCount,
                           [&](int i) { return selectable(m_col, i + 1); });
    if (found >= 0)
        m_nextTargetRow = found + 1;
}

// ---- Moves --------------------------------------------------------------------------------

void TvoGrid::DoColRowChanged()
{
    if (OnColRowChanged)
        OnColRowChanged(this, m_col, m_row);
}

// Column 0 and row 0 lie outside the cells, which count from 1, and are not reported to the host.
void TvoGrid::DoSelectCell(int col, int row)
{
    if (OnSelectCell && col != 0 && row != 0)
        OnSelectCell(this, col, row);
}

// The order matters: UpdateCurrentCell needs the new position in m_col and m_row and the old one
// as arguments, and it puts away the old cell's control before ShowCellEditor deals with the new
// cell. OnSelectCell is raised even when the target is the cell that was already current, as
// happens at an edge without wrapping.
void TvoGrid::moveStep(int col, int row)
{
    const int oldCol = m_col;
    const int oldRow = m_row;
    m_col = col;
    m_row = row;
    UpdateCurrentCell(oldCol, oldRow);
    revealCurrentCellInPages();
    if (oldCol != m_col || oldRow != m_row)
        DoColRowChanged();
    ShowCellEditor(m_col, m_row);
    DoSelectCell(col, row);
}

// A grid laid out at its whole size in a page that scrolls (a main window
// page on a small or scaled screen) has nothing of its own to scroll: the
// pages that hold it are scrolled to its current cell, as its own scroll
// bars would be.
void TvoGrid::revealCurrentCellInPages()
{
    const TRect cell = DataToClientRect(CellRect(m_col, m_row));
    if (cell.isEmpty())
        return;
    const QPoint centre(cell.Left + cell.width() / 2, cell.Top + cell.height() / 2);
    // The loop doesn't stop at the first scrolling page, so nested pages are each scrolled in
    // turn.
    for (QWidget *holder = parentWidget(); holder; holder = holder->parentWidget()) {
        auto *page = qobject_cast<QScrollArea *>(holder);
        if (!page || !page->widget() || !page->widget()->isAncestorOf(this))
            continue;
        // The first row is shown under the column headings.
        if (m_row <= 1) {
            // The grid's top left corner is brought into view before the cell. If the page can't
            // show both, the cell wins because it is handled last.
            const QPoint top = mapTo(page->widget(), QPoint(0, 0));
            page->ensureVisible(top.x(), top.y(), 0, 0);
        }
        const QPoint inPage = viewport()->mapTo(page->widget(), centre);
        // Half the cell's size as margin around its centre asks for the whole cell, and the extra
        // 2 pixels leave a little room around it.
        page->ensureVisible(inPage.x(), inPage.y(), cell.width() / 2 + 2, cell.height() / 2 + 2);
    }
}

// The way the keys take: a target that is outside the grid or not selectable is silently ignored.
// MoveToCell adds the range check with its message text for callers that pass their own numbers.
void TvoGrid::moveToTarget(int col, int row)
{
    if (selectable(col, row))
        moveStep(col, row);
}

void TvoGrid::MoveToCell(int col, int row)
{
    if (GridCheckIndexRange(col, 1, m_colCount, QStringLiteral("voGrid.MoveToCell"))
        || GridCheckIndexRange(row, 1, m_rowCount, QStringLiteral("voGrid.MoveToCell")))
        return;
    moveToTarget(col, row);
}

// m_MoveDown picks the axis: up and down when set, left and right otherwise. MoveToNextCell and
// the Return key follow the same flag, so going back retraces the direction of going forward.
void TvoGrid::MoveToPrevCell()
{
    if (m_MoveDown)
        FindUpCell();
    else
        FindLeftCell();
    MoveToCell(m_prevTargetCol, m_prevTargetRow);
}

void TvoGrid::MoveToNextCell()
{
    if (m_MoveDown)
        FindDownCell();
    else
        FindRightCell();
    MoveToCell(m_nextTargetCol, m_nextTargetRow);
}

void TvoGrid::UpdateCurrentCell(int oldCol, int oldRow)
{
    // Typing is ended and both texts are emptied because KeyPress takes two empty texts as the
    // sign that a new entry begins. A leftover text would be carried into the next cell or be
    // restored there by Escape.
    EndTyping();
    m_updating = true;
    m_typingText.clear();
    m_textBeforeTyping.clear();
    ScrollCellIntoView(m_col, m_row);
    m_updating = false;
    if (m_ShowColIndicator && oldCol != m_col)
        InvalidateHeader();
    if (m_ShowRowIndicator && oldRow != m_row)
        InvalidateGutter();
    // Moving drops any wider selection: the current cell alone is selected again.
    SetSelection(currentCellRange());

    // The old cell's editor control gives its value back to the cell and goes.
    if (oldCol >= 1 && oldCol <= m_colCount && oldRow >= 1 && oldRow <= m_rowCount
        && (oldCol != m_col || oldRow != m_row)) {
        // Reached just when the position has changed and the old one still lies within the grid.
        // Each control is cast to the expected widget class first, so a control of another class
        // is left as it is.
        TGridCell &old = cell(oldCol, oldRow);
        QWidget *control = editorControlOf(styleOf(old));
        if (control) {
            switch (styleOf(old).editor) {
            case ceBtn:
            case ceBBtn:
                if (qobject_cast<QPushButton *>(control))
                    control->hide();
                break;
            case ceDD:
            case ceDDL:
                if (auto *combo = qobject_cast<QComboBox *>(control)) {
                    old.text = combo->currentText(); // the host's value: no OnCellChange
                    old.ddlItemIndex = combo->currentIndex();
                    combo->hide();
                    old.editorVisible = false;
                }
                break;
            case ceSBtn:
                if (auto *button = qobject_cast<QToolButton *>(control)) {
                    // A checkable button keeps a lasting state, which is what has to be stored;
                    // for a plain one there is just the momentary pressed state.
                    old.sBtnDown = button->isCheckable() ? button->isChecked() : button->isDown();
                    button->hide();
                }
                break;
            case ceNormal:
                break;
            }
        }
    }
    if (oldCol != m_col || oldRow != m_row)
        DoColRowChanged();
}

// ---- Keys ---------------------------------------------------------------------------------

void TvoGrid::clearCurrentCell()
{
    // Doesn't test for read-only: the menu and key handlers do so through currentWritable before
    // they call this.
    m_updating = true;
    InternalSetCell(m_col, m_row, QString(), true);
    m_updating = false;
    InvalidateCells();
}

void TvoGrid::extendSelection(bool right)
{
    // The first step of an extension fixes the anchor at the current cell; later steps leave the
    // anchor alone and move just m_shiftCol. From column 3, two steps right select 3 to 5, one
    // step left gives 3 to 4, and two more give 2 to 3. The current cell doesn't move.
    if (!m_shiftSelecting) {
        m_shiftAnchorCol = m_col;
        m_shiftAnchorRow = m_row;
        m_shiftCol = m_col;
        m_shiftRow = m_row;
    }
    bool moved = false;
    // An unselectable neighbour blocks the extension; unlike the searches, it isn't skipped.
    if (!right && m_shiftCol > 1 && selectable(m_shiftCol - 1, m_shiftRow)) {
        m_shiftSelecting = true;
        --m_shiftCol;
        moved = true;
    } else if (right && m_shiftCol < m_colCount && selectable(m_shiftCol + 1, m_shiftRow)) {
        m_shiftSelecting = true;
        ++m_shiftCol;
        moved = true;
    }
    if (moved) {
        // The moving end may lie on either side of the anchor, so min and max put the columns in
        // order. The row isn't changed here, so the range stays within one row.
        SetSelection({std::min(m_shiftAnchorCol, m_shiftCol), m_shiftAnchorRow, std::max(m_shiftAnchorCol, m_shiftCol),
                      m_shiftRow});
        ScrollCellIntoView(m_shiftCol, m_shiftRow);
    }
    if (right && m_shiftAnchorCol == 1 && m_shiftCol == 1)
        m_shiftSelecting = false;
}

// True means that the key is used up, even if nothing was done, for example an arrow key while
// several cells are selected. Ctrl is looked at before Shift, and a combination that neither block
// lists falls through to the plain keys: Ctrl+Left moves like Left, and Ctrl+Shift+Left extends
// the selection.
bool TvoGrid::KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    const bool single = IsSingleSelection();
    const bool writable = single && currentWritable();

    if (modifiers & Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_End:
            if (single) {
                FindLastCell();
                moveToTarget(m_nextTargetCol, m_nextTargetRow);
            }
            return true;
        case Qt::Key_Home:
            if (single) {
                FindFirstCell();
                moveToTarget(m_prevTargetCol, m_prevTargetRow);
            }
            return true;
        case Qt::Key_Delete:
            if (writable)
                clearCurrentCell();
            return true;
        case Qt::Key_C:
        case Qt::Key_Insert:
            if (single)
                CopyToClipboard();
            return true;
        case Qt::Key_V:
            if (writable)
                PasteFromClipboard();
            return true;
        case Qt::Key_X:
            if (writable)
                CutToClipboard();
            return true;
        case Qt::Key_Space:
            return true;
        default:
            break;
        }
    }
    if (modifiers & Qt::ShiftModifier) {
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (m_MoveOnReturn && single) {
                if (m_MoveDown)
                    FindUpCell();
                else
                    FindLeftCell();
                moveToTarget(m_prevTargetCol, m_prevTargetRow);
            }
            return true;
        case Qt::Key_Insert:
            if (writable)
                PasteFromClipboard();
            return true;
        case Qt::Key_Delete:
            if (writable)
                CutToClipboard();
            return true;
        case Qt::Key_Left:
        case Qt::Key_Right:
            if (m_AllowSelectCells)
                extendSelection(key == Qt::Key_Right);
            return true;
        // These are consumed without effect; otherwise they would drop into the switch below, and
        // Shift+Up, for one, would move the current cell.
        case Qt::Key_Space:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_End:
        case Qt::Key_Home:
        case Qt::Key_Up:
        case Qt::Key_Down:
            return true;
        default:
            break;
        }
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Ends a running extension, so the next Shift+Left or Shift+Right takes its anchor from
        // the current cell again.
        m_shiftSelecting = false;
        if (m_MoveOnReturn && single) {
            if (m_MoveDown)
                FindDownCell();
            else
                FindRightCell();
            moveToTarget(m_nextTargetCol, m_nextTargetRow);
        }
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
        m_shiftSelecting = false;
        if (single) {
            if (key == Qt::Key_PageUp)
                FindPageUpCell();
            else if (key == Qt::Key_Home)
                FindRowStartCell();
            else if (key == Qt::Key_Left)
                FindLeftCell();
            else
                FindUpCell();
            moveToTarget(m_prevTargetCol, m_prevTargetRow);
        }
        return true;
    case Qt::Key_PageDown:
    case Qt::Key_Right:
    case Qt::Key_Down:
        m_shiftSelecting = false;
        if (single) {
            if (key == Qt::Key_PageDown)
                FindPageDownCell();
            else if (key == Qt::Key_Right)
                FindRightCell();
            else
                FindDownCell();
            moveToTarget(m_nextTargetCol, m_nextTargetRow);
        }
        return true;
    case Qt::Key_End:
    case Qt::Key_Insert:
        m_shiftSelecting = false;
        return true;
    case Qt::Key_Delete:
        m_shiftSelecting = false;
        if (writable)
            clearCurrentCell();
        return true;
    case Qt::Key_F2:
        m_shiftSelecting = false;
        if (writable)
            startF2Editing();
        return true;
    default:
        return false;
    }
}

bool TvoGrid::isClipboardKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Just these four modifiers count, so the keypad flag doesn't stop Insert or Delete on the
    // keypad from matching. The comparison is exact: Ctrl+Shift+C is not a clipboard key and stays
    // free for a shortcut.
    const Qt::KeyboardModifiers held = modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    if (held == Qt::ControlModifier)
        return key == Qt::Key_C || key == Qt::Key_X || key == Qt::Key_V || key == Qt::Key_Insert;
    if (held == Qt::ShiftModifier)
        return key == Qt::Key_Insert || key == Qt::Key_Delete;
    return false;
}

// A window's Edit menu may claim Ctrl+C, Ctrl+X and Ctrl+V as shortcuts: the
// focused grid takes them first, as an edit box does, so that they act on
// its cells.
bool TvoGrid::event(QEvent *event)
{
    // Accepting the override tells Qt to deliver the combination as an ordinary key press instead
    // of firing the shortcut; the work is then done in KeyDown. A disabled grid leaves the keys to
    // the window.
    if (event->type() == QEvent::ShortcutOverride && m_enabled) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (isClipboardKey(key->key(), key->modifiers())) {
            event->accept();
            return true;
        }
    }
    // The grid's own paint is its frame's (the cells are the viewport's).
    if (event->type() == QEvent::Paint) {
        // The base class paints first, so the focus frame is drawn on top and not covered.
        const bool handled = QAbstractScrollArea::event(event);
        drawFocusFrame();
        return handled;
    }
    return QAbstractScrollArea::event(event);
}

void TvoGrid::keyPressEvent(QKeyEvent *event)
{
    // One Qt key event carries both the key-down and the typed character:
    // the key logic runs first, then the character is typed in place.
    // QAbstractScrollArea::keyPressEvent would scroll on arrows and page
    // keys behind the grid's back, so it never sees a key the grid handles.
    // Tab and Shift+Tab never get here: QWidget::event moves the focus.
    if (!m_enabled || m_colCount == 0 || m_rowCount == 0) {
        event->ignore();
        return;
    }
    bool handled = KeyDown(event->key(), event->modifiers());
    const QString text = event->text();
    // Ctrl+letter is a control character, never a typed one (QTest and some
    // input methods give the plain letter with the Ctrl modifier).
    if (!handled && text.size() == 1 && !(event->modifiers() & Qt::ControlModifier)) {
        const QChar key = text.front();
        // Ctrl+letter gives a control character: typing ignores it.
        // Escape is the grid's only while it restores a typed text; else
        // it stays with the dialog.
        const bool escape = key.unicode() == 27;
        // Lets through Backspace, the characters from 32 to 255, and Escape while the typing caret
        // shows. Everything else goes on to the parent.
        if ((escape && m_caretVisible) || key.unicode() == 8 || (key.unicode() >= 32 && key.unicode() <= 255)) {
            KeyPress(key);
            handled = true;
        }
    }
    if (handled)
        event->accept();
    else
        QWidget::keyPressEvent(event); // leaves it to the parent
}

void TvoGrid::startF2Editing()
{
    // Scrolling comes before EditCell, so the cell is in view by the time the editor opens on it.
    ScrollCellIntoView(m_col, m_row);
    m_f2Editing = true;
    m_f2Editor->EditCell(m_col, m_row);
}

// ---- Typing in place ----------------------------------------------------------------------

void TvoGrid::typingStep()
{
    // The cell receives the whole typed text each time, not just the new character, so the first
    // character typed replaces the old content. The redraw follows the scrolling because it yields
    // the caret position, which depends on where the cell is drawn.
    InternalSetCell(m_col, m_row, m_typingText, true);
    ScrollCellIntoView(m_col, m_row);
    SetCaretPos(RedrawCellText(m_col, m_row, true));
    ShowTypingCaret();
}

void TvoGrid::KeyPress(QChar key)
{
    // The host's handler sees the character first and may change it.
    if (OnKeyPress)
        OnKeyPress(this, key);
    if (!m_enabled || m_colCount == 0 || m_rowCount == 0 || !currentWritable())
        return;
    const ushort code = key.unicode();
    TGridCell &current = cell(m_col, m_row);
    if (code == 8) {
        // On the first key of an entry the cell's text is kept, so that Escape can bring it back.
        if (m_typingText.isEmpty() && m_textBeforeTyping.isEmpty())
            m_textBeforeTyping = current.text;
        EndTyping();
        m_typing = true;
        // Chopping an empty text leaves it empty, so Backspace as the first key clears the cell.
        // After "xy" has been typed, it leaves "x".
        m_typingText.chop(1);
        typingStep();
        return;
    }
    if (code == 27) {
        if (!m_caretVisible)
            return;
        EndTyping();
        InternalSetCell(m_col, m_row, m_textBeforeTyping, true);
        // Called with the unchanged position, this skips the parts meant for a move and serves to
        // end the entry: both texts are emptied and the selection is set to the cell.
        UpdateCurrentCell(m_col, m_row);
        return;
    }
    if (code < 32 || code > 255)
        return;
    if (m_typingText.isEmpty() && m_textBeforeTyping.isEmpty())
        m_textBeforeTyping = current.text;
    bool allowed = true;
    if (OnFilterChar) {
        const TRect rect = DataToClientRect(CellRect(m_col, m_row));
        const QPoint screen = viewport()->mapToGlobal(QPoint(m_caretPos.x(), rect.Bottom));
        const int height = m_rows[static_cast<std::size_t>(m_row)].height;
        // A rectangle without width at the caret, in screen coordinates, as high as the row and
        // ending at the cell's bottom edge. With the bottom at 300 and a row height of 20 it spans
        // 280 to 300. The host's filter gets the typed text as it was before this character and
        // can refuse the character through allowed.
        const TRect rectCell{screen.x(), screen.y() - height, screen.x(), screen.y()};
        OnFilterChar(this, m_col, m_row, key, rectCell, allowed, m_typingText);
    }
    // A maximum length of 0 means no limit.
    const int maxLength = styleOf(current).maxLength;
    // The limit isn't applied to the first character, because that one replaces the text: in a
    // full cell of 5 characters with a limit of 5, typing "x" leaves just "x". From then on a
    // character is refused once the cell holds 5.
    if (!m_typingText.isEmpty() && maxLength > 0 && current.text.size() >= maxLength)
        allowed = false;
    if (!allowed)
        return;
    EndTyping();
    m_typing = true;
    m_typingText.append(key);
    typingStep();
}
