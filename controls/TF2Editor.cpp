/*
 * Edits a grid cell's text in a line edit laid over the cell. EditCell loads the text, colours and
 * font and places the box; from then on each text change goes straight into the cell through
 * Change, so there is no separate commit. m_editCol and m_editRow name the cell that receives the
 * text, and the grid's m_textBeforeTyping holds what Escape puts back. Leaving the box, by key or
 * by loss of focus, clears the grid's editing flags.
 */
#include "controls/TF2Editor.h"

#include "controls/GridPalette.h"
#include "controls/TvoGrid.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

// The viewport is the parent, so the box is placed in viewport coordinates and is deleted along
// with it.
TF2Editor::TF2Editor(TvoGrid *grid)
    : QLineEdit(grid->viewport())
    , m_grid(grid)
{
    setObjectName(QStringLiteral("F2Editor"));
    setFrame(false);
    setAutoFillBackground(true);
    move(-200, -200);
    hide();
    connect(this, &QLineEdit::textChanged, this, &TF2Editor::Change);
}

void TF2Editor::SetAlignment(THorAlign value)
{
    m_alignment = value;
    const Qt::Alignment horizontal = value == haRight ? Qt::AlignRight
        : value == haCenter                            ? Qt::AlignHCenter
                                                       : Qt::AlignLeft;
    setAlignment(horizontal | Qt::AlignVCenter);
}

void TF2Editor::EditCell(int col, int row)
{
    TvoGrid &grid = *m_grid;
    grid.InvalidateCells();
    grid.m_caretVisible = false;
    m_editCol = col;
    m_editRow = row;

    const TColor back = grid.UseF2EditorColor() ? grid.F2EditorColor() : grid.GetCellBackColor(col, row);
    QPalette colours = palette();
    // Colours are resolved with the grid's palette, because the box's own still carries the
    // colours of the cell edited before.
    colours.setColor(QPalette::Base, ResolveColor(back, grid.palette()));
    colours.setColor(QPalette::Window, ResolveColor(back, grid.palette()));
    setPalette(colours);
    // The column's alignment counts, not the cell's.
    SetAlignment(grid.getColHorAlign(col));
    const QString text = grid.getCells(col, row);
    grid.m_textBeforeTyping = text;
    setFont(grid.CellFont().font);

    // A cell covered by a merge gets no box; the merge is edited through its top left cell.
    const TCellMergedState merged = grid.getCellMergedState(col, row);
    if (merged == cmsMerged)
        return;
    TRect rect = grid.CellRect(col, row);
    // mergedCols and mergedRows count the cells beyond the first: column 2 with mergedCols 1
    // reaches to the right edge of column 3.
    if (merged == cmsTopLeft) {
        const TGridCell &first = grid.cell(col, row);
        const TRect last = grid.CellRect(col + first.mergedCols, row + first.mergedRows);
        rect.Right = last.Right;
        rect.Bottom = last.Bottom;
    }
    rect = grid.DataToClientRect(rect);
    if (m_alignment == haRight)
        rect.Right += 1;
    const TRect inner = rect.adjusted(4, 2, -4, -2);
    int width = inner.width();
    // The box stops short of a button editor so that the button stays usable.
    const TGridCell &target = grid.cell(col, row);
    if (QWidget *control = grid.editorControlOf(grid.styleOf(target))) {
        // Just a button that matches the cell's editor style takes room away: a cell 100 wide
        // leaves 92 inside the margins, and a button of 20 cuts that to 72. Other controls leave
        // the width alone.
        const bool button = ((grid.styleOf(target).editor == ceBtn || grid.styleOf(target).editor == ceBBtn)
                             && qobject_cast<QPushButton *>(control))
            || (grid.styleOf(target).editor == ceSBtn && qobject_cast<QToolButton *>(control));
        if (button)
            width -= control->width();
    }
    // Measured from a fixed sample with a descender and a capital, so the box's height does not
    // depend on the cell's text.
    const int height = grid.CellTextHeight(QStringLiteral("gM"), col, row);
    int top = inner.Top - 1;
    switch (grid.getCellVerAlign(col, row)) {
    case vaTop:
        top = inner.Top - 1;
        break;
    case vaCenter:
        // With 20 pixels inside and a text height of 16, the box starts 2 below the inner top.
        top = inner.Top + (inner.height() - height) / 2;
        break;
    case vaBottom:
        top = inner.Bottom - height + 1;
        break;
    }
    // A maximum length of 0 means no limit; QLineEdit's 0 would take nothing.
    setMaxLength(grid.styleOf(target).maxLength > 0 ? grid.styleOf(target).maxLength : 32767);
    {
        const QSignalBlocker quiet(this); // the cell already holds this text
        setText(text);
    }
    setGeometry(inner.Left, top, std::max(width, 0), height);
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
}

// Hiding a focused box also runs focusOutEvent, which clears the same flags; they are cleared here
// as well for a box that was not visible or had no focus.
void TF2Editor::HideEditor()
{
    if (isVisible())
        hide();
    m_grid->m_f2Editing = false;
    m_grid->m_typing = false;
    m_grid->InvalidateCells();
}

void TF2Editor::Change()
{
    m_grid->InternalSetCell(m_editCol, m_editRow, text(), true);
}

void TF2Editor::giveBackFocus()
{
    if (m_grid->Enabled())
        m_grid->setFocus(Qt::OtherFocusReason);
}

bool TF2Editor::event(QEvent *event)
{
    // The focus chain would take Tab and Shift+Tab before keyPressEvent:
    // the box wants them to move the grid's current cell.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QLineEdit::event(event);
}

// Asks the grid's OnFilterChar about a typed character. The handler can refuse it through allowed,
// which starts as true, or replace it through key. It also gets a zero-width screen rectangle, at
// the caret or, with the caret at the start, at the cell's left edge, and the text before the key,
// empty while something is selected.
bool TF2Editor::filterChar(QChar &key)
{
    TvoGrid &grid = *m_grid;
    bool allowed = true;
    if (!grid.OnFilterChar)
        return true;
    const TRect rect = grid.DataToClientRect(grid.CellRect(m_editCol, m_editRow));
    QPoint point(rect.Left, rect.Bottom);
    if (cursorPosition() > 0)
        point.rx() = x() + cursorRect().center().x();
    const QPoint screen = grid.viewport()->mapToGlobal(point);
    const int height = grid.getRowHeights(grid.Row());
    const TRect rectCell{screen.x(), screen.y() - height, screen.x(), screen.y()};
    grid.OnFilterChar(&grid, m_editCol, m_editRow, key, rectCell, allowed, hasSelectedText() ? QString() : text());
    return allowed;
}

void TF2Editor::keyPressEvent(QKeyEvent *event)
{
    TvoGrid &grid = *m_grid;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Backtab:
    case Qt::Key_Tab:
        // Handing the focus back triggers focusOutEvent, which ends the editing state before the
        // grid moves on. A disabled grid swallows the key.
        if (grid.Enabled()) {
            giveBackFocus();
            if (event->key() == Qt::Key_Backtab || shift)
                grid.MoveToPrevCell();
            else
                grid.MoveToNextCell();
        }
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        HideEditor();
        if (grid.Enabled()) {
            giveBackFocus();
            if (shift)
                grid.MoveToPrevCell();
            else
                grid.MoveToNextCell();
        }
        event->accept();
        return;
    case Qt::Key_F2:
        HideEditor();
        giveBackFocus();
        event->accept();
        return;
    case Qt::Key_Escape:
        setText(grid.m_textBeforeTyping); // puts the old text back through Change
        HideEditor();
        grid.m_textBeforeTyping.clear();
        giveBackFocus();
        event->accept();
        return;
    default:
        break;
    }
    const QString typed = event->text();
    // Backspace arrives as a character below 32 and so needs its own test; other control
    // characters and Ctrl combinations skip the filter.
    if (typed.size() == 1 && !(event->modifiers() & Qt::ControlModifier)
        && (typed.front().unicode() >= 32 || event->key() == Qt::Key_Backspace)) {
        QChar key = typed.front();
        const bool allowed = filterChar(key);
        if (event->key() == Qt::Key_Backspace) {
            QLineEdit::keyPressEvent(event); // never refused
            return;
        }
        if (!allowed) {
            event->accept();
            return;
        }
        if (key != typed.front()) {
            // insert() replaces a selection as typing would, and the change reaches the cell
            // through Change.
            insert(QString(key)); // the filter changed the character
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

// Ends the editing state without hiding the box; HideEditor does both.
void TF2Editor::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    m_grid->m_f2Editing = false;
    m_grid->m_typing = false;
    m_grid->InvalidateCells();
}
