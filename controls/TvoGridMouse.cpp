// TvoGrid: the mouse.  Clicks move the current cell, column and row borders
// drag or (double-clicked) fit their contents, and OnCellClick reports the
// cell under the released button, gutter and header included; a cell whose
// text does not show whole shows it in its tip.

#include "controls/TvoGrid.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QTextDocument>
#include <QToolTip>

#include <algorithm>

int TvoGrid::BorderHitTest(int x, int y)
{
    if ((m_Options & goResizeCol) && y <= m_dataTop) {
        const int e = x + m_horScrollPos - m_dataLeft;
        for (int c = 2; c <= m_colCount; ++c) {
            const int left = CalcColLeft(c);
            if (left - 3 < e && e < left + 3) {
                m_resizeCol = c - 1;
                return hkColBorder;
            }
        }
    }
    if ((m_Options & goResizeRow) && x <= m_dataLeft) {
        const int e = y + m_verScrollPos - m_dataTop;
        for (int r = 2; r <= m_rowCount; ++r) {
            const int top = CalcRowTop(r);
            if (top - 3 < e && e < top + 3) {
                m_resizeRow = r - 1;
                return hkRowBorder;
            }
        }
    }
    if (x > m_dataLeft && y > m_dataTop) {
        const QPoint at = CellAtPoint(x, y);
        if (at.x() >= 1 && at.y() >= 1 && styleOf(cell(at.x(), at.y())).url)
            return hkURL;
    }
    return hkNone;
}

void TvoGrid::setHitKind(int kind)
{
    // The grid remembers what it shows rather than reading the cursor back:
    // a host's cursor or the platform's own must not start a drag.
    m_hitKind = kind;
    switch (kind) {
    case hkColBorder:
        viewport()->setCursor(Qt::SplitHCursor);
        break;
    case hkRowBorder:
        viewport()->setCursor(Qt::SplitVCursor);
        break;
    case hkURL:
        viewport()->setCursor(Qt::PointingHandCursor);
        break;
    default:
        viewport()->unsetCursor();
        break;
    }
}

void TvoGrid::DoUserColWidthChanged(int col)
{
    if (OnUserColWidthChanged)
        OnUserColWidthChanged(this, col);
}

void TvoGrid::DoUserRowHeightChanged(int row)
{
    if (OnUserRowHeightChanged)
        OnUserRowHeightChanged(this, row);
}

void TvoGrid::mouseMoveEvent(QMouseEvent *event)
{
    const int x = event->position().toPoint().x();
    const int y = event->position().toPoint().y();
    if (!m_enabled) {
        setHitKind(hkNone);
    } else if (!(event->buttons() & Qt::LeftButton)) {
        setHitKind(BorderHitTest(x, y));
    } else if (m_hitKind == hkColBorder && m_resizeCol >= 1 && m_resizeCol <= m_colCount) {
        TGridColumn &column = m_cols[static_cast<std::size_t>(m_resizeCol)];
        const int least = ColHasEditor(m_resizeCol) ? CalcColMinWidths(m_resizeCol, true, true)
                                                    : std::max(m_gridColMinWidth, column.minWidth);
        column.width = std::max(std::max(least, x + m_horScrollPos - m_resizeColLeft - m_dataLeft), column.minWidth);
        m_colWidthDragged = true;
        UpdateLayout();
        InvalidateRightOf(m_dataLeft);
        showCurrentEditor();
    } else if (m_hitKind == hkRowBorder && m_resizeRow >= 1 && m_resizeRow <= m_rowCount) {
        TGridRowData &rowData = m_rows[static_cast<std::size_t>(m_resizeRow)];
        const int least = RowHasEditor(m_resizeRow) ? CalcRowMinHeights(m_resizeRow, true, true)
                                                    : std::max(m_gridRowMinHeight, rowData.minHeight);
        rowData.height = std::max(std::max(least, y + m_verScrollPos - m_resizeRowTop - m_dataTop), rowData.minHeight);
        m_rowHeightDragged = true;
        UpdateLayout();
        InvalidateBelow(m_dataTop);
        showCurrentEditor();
    }
    event->accept();
}

void TvoGrid::mousePressEvent(QMouseEvent *event)
{
    MouseDown(event, false);
}

void TvoGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt delivers the second press of a double click here, not as a press.
    MouseDown(event, true);
}

void TvoGrid::MouseDown(QMouseEvent *event, bool doubleClick)
{
    const int x = event->position().toPoint().x();
    const int y = event->position().toPoint().y();
    const Qt::MouseButton button = event->button();
    event->accept();
    auto inherited = [&] {
        if (OnMouseDown)
            OnMouseDown(this, button, event->modifiers(), x, y);
    };
    m_colWidthDragged = false;
    m_rowHeightDragged = false;
    if (!m_enabled) {
        inherited();
        return;
    }
    if (m_gridStyle.readOnly && !m_ShowSelection) {
        setFocus(Qt::MouseFocusReason);
        inherited();
        return;
    }
    // The press comes where the last move left the cursor; a press without
    // a move before it (a touch, a synthetic click) tests the point itself.
    if (!(event->buttons() & ~button))
        setHitKind(BorderHitTest(x, y));

    if (m_hitKind == hkColBorder) {
        if (doubleClick && (m_Options & goAutoSizeCol)) {
            setHitKind(hkNone);
            TGridColumn &column = m_cols[static_cast<std::size_t>(m_resizeCol)];
            column.width = std::max(CalcColMinWidths(m_resizeCol, true, true), column.minWidth);
            DoUserColWidthChanged(m_resizeCol);
            UpdateLayout();
            InvalidateRightOf(m_dataLeft);
            showCurrentEditor();
        } else {
            EndTyping();
            m_resizeColLeft = CalcColLeft(m_resizeCol);
        }
        setFocus(Qt::MouseFocusReason);
        inherited();
        return;
    }
    if (m_hitKind == hkRowBorder) {
        if (doubleClick && (m_Options & goAutoSizeRow)) {
            setHitKind(hkNone);
            TGridRowData &rowData = m_rows[static_cast<std::size_t>(m_resizeRow)];
            rowData.height = std::max(CalcRowMinHeights(m_resizeRow, true, true), rowData.minHeight);
            DoUserRowHeightChanged(m_resizeRow);
            UpdateLayout();
            InvalidateBelow(m_dataTop);
            showCurrentEditor();
        } else {
            EndTyping();
            m_resizeRowTop = CalcRowTop(m_resizeRow);
        }
        setFocus(Qt::MouseFocusReason);
        inherited();
        return;
    }

    m_typingText.clear();
    m_textBeforeTyping.clear();
    const QPoint at = CellAtPoint(x, y);
    const int col = at.x();
    const int row = at.y();
    const QPoint globalPos = event->globalPosition().toPoint();
    if (col == m_col && row == m_row && col >= 1 && row >= 1) {
        ScrollCellIntoView(m_col, m_row);
        if (doubleClick && currentWritable()) {
            startF2Editing(); // the focus goes to the box
            inherited();
            return;
        }
        if (button == Qt::RightButton && m_ShowPopUp)
            popUpAt(globalPos);
        setFocus(Qt::MouseFocusReason);
        inherited();
        return;
    }
    if (col == 0 || row == 0) {
        setFocus(Qt::MouseFocusReason);
        inherited();
        return;
    }
    if (selectable(col, row)) {
        moveStep(col, row);
        if (button == Qt::RightButton && m_ShowPopUp)
            popUpAt(globalPos);
        setFocus(Qt::MouseFocusReason);
    }
    inherited();
}

void TvoGrid::mouseReleaseEvent(QMouseEvent *event)
{
    const int x = event->position().toPoint().x();
    const int y = event->position().toPoint().y();
    event->accept();
    if (!(event->buttons() & Qt::LeftButton))
        setHitKind(m_enabled ? BorderHitTest(x, y) : hkNone);
    if (m_col >= 1 && m_row >= 1 && m_col <= m_colCount && m_row <= m_rowCount) {
        const TCellEditor kind = styleOf(cell(m_col, m_row)).editor;
        if (kind == ceDD || kind == ceDDL)
            ShowCellEditor(m_col, m_row);
    }
    const QPoint at = CellAtPoint(x, y);
    if (OnCellClick)
        OnCellClick(this, at.x(), at.y());
    if (m_colWidthDragged)
        DoUserColWidthChanged(m_resizeCol);
    if (m_rowHeightDragged)
        DoUserRowHeightChanged(m_resizeRow);
    m_colWidthDragged = false;
    m_rowHeightDragged = false;
    if (OnMouseUp)
        OnMouseUp(this, event->button(), event->modifiers(), x, y);
}

bool TvoGrid::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        showCellTip(static_cast<QHelpEvent *>(event));
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// A data cell drawn on one line whose text is wider than its cell (elided,
// or cut at the cell's edge) shows the whole text in its tip, as plain text:
// a text of more than kMaxTipCharacters (a task name of 32,767 characters,
// which no screen holds) shows that many and an ellipsis, from its start.
void TvoGrid::showCellTip(QHelpEvent *event)
{
    const QPoint at = CellAtPoint(event->pos().x(), event->pos().y());
    int col = at.x();
    int row = at.y();
    if (col < 1 || col > m_colCount || row < 1 || row > m_rowCount) {
        QToolTip::hideText();
        return;
    }
    const TGridCell *target = &cell(col, row);
    if (target->mergedState == cmsMerged) {
        col += target->mergedCols;
        row += target->mergedRows;
        target = &cell(col, row);
    }
    TRect rect = CellRect(col, row);
    if (target->mergedState == cmsTopLeft) {
        const TRect last = CellRect(std::min(col + target->mergedCols, m_colCount), std::min(row + target->mergedRows, m_rowCount));
        rect.Right = last.Right;
        rect.Bottom = last.Bottom;
    }
    // The text is drawn 4 pixels in from either side.
    const bool cut = !target->text.isEmpty() && !styleOf(*target).wordWrap && !target->editorVisible
        && CellTextWidth(target->text, col, row) > rect.width() - 8;
    if (!cut) {
        QToolTip::hideText();
        return;
    }
    QString tip = target->text;
    if (tip.size() > kMaxTipCharacters) {
        tip.truncate(tip.at(kMaxTipCharacters).isLowSurrogate() ? kMaxTipCharacters - 1 : kMaxTipCharacters);
        tip += QStringLiteral("...");
    }
    QToolTip::showText(event->globalPos(), Qt::convertFromPlainText(tip, Qt::WhiteSpaceNormal), viewport(),
                       toQRect(DataToClientRect(rect)));
}
