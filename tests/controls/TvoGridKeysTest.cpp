/*
 * Sends simulated keys to a TvoGrid and compares the current cell, selection, texts, events and
 * scroll positions that follow. Apart from one test that builds its own window, the grid comes
 * from a GridFixture; a test places the current cell with MoveToCell, clicks keys through QTest
 * and reads the state back through getters. Cells are named column first and counted from 1.
 * Callbacks log into local lists and counters, so the order and number of events can be checked,
 * and f.reports tells a silent refusal from a reported bad index.
 */
#include "GridTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

QPoint current(const TvoGrid &grid)
{
    return {grid.Col(), grid.Row()};
}

TEST(TvoGridKeys, WrapModesOfTheArrowKeys)
{
    // Both positions are (column, row). Left under mwSameColRow goes from (1,2) to (4,2) in the
    // same row; under mwColsRows it goes from (1,3) to the end of the row before, again (4,2).
    // mwColsRows still stops at the grid's first and last cells, where mwGrid goes on from (4,5)
    // to (1,1).
    struct Case {
        TMoveWrap wrap;
        QPoint from;
        Qt::Key key;
        QPoint to;
    };
    // A grid of 4 columns by 5 rows.
    const Case cases[] = {
        {mwNone, {1, 2}, Qt::Key_Left, {1, 2}},
        {mwNone, {4, 2}, Qt::Key_Right, {4, 2}},
        {mwNone, {2, 5}, Qt::Key_Down, {2, 5}},
        {mwSameColRow, {1, 2}, Qt::Key_Left, {4, 2}},
        {mwSameColRow, {4, 2}, Qt::Key_Right, {1, 2}},
        {mwSameColRow, {2, 5}, Qt::Key_Down, {2, 1}},
        {mwSameColRow, {2, 1}, Qt::Key_Up, {2, 5}},
        {mwColsRows, {1, 3}, Qt::Key_Left, {4, 2}},
        {mwColsRows, {2, 1}, Qt::Key_Up, {1, 5}},
        {mwColsRows, {4, 3}, Qt::Key_Right, {1, 4}},
        {mwColsRows, {2, 5}, Qt::Key_Down, {3, 1}},
        {mwColsRows, {4, 5}, Qt::Key_Right, {4, 5}},
        {mwColsRows, {1, 1}, Qt::Key_Left, {1, 1}},
        {mwGrid, {4, 5}, Qt::Key_Right, {1, 1}},
        {mwGrid, {4, 5}, Qt::Key_Down, {1, 1}},
        {mwGrid, {1, 1}, Qt::Key_Left, {4, 5}},
        {mwGrid, {1, 1}, Qt::Key_Up, {4, 5}},
    };
    GridFixture f(4, 5, 400, 300);
    TvoGrid &grid = *f.grid;
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("wrap %1 from (%2,%3) key %4")
                         .arg(c.wrap)
                         .arg(c.from.x())
                         .arg(c.from.y())
                         .arg(c.key)
                         .toStdString());
        grid.SetMoveWrap(c.wrap);
        grid.MoveToCell(c.from.x(), c.from.y());
        QTest::keyClick(&grid, c.key);
        EXPECT_EQ(current(grid), c.to);
    }
    EXPECT_TRUE(f.reports.texts.isEmpty());
}

TEST(TvoGridKeys, SearchesSkipUnselectableCells)
{
    GridFixture f(4, 5, 400, 300);
    TvoGrid &grid = *f.grid;
    // The starting cell is taken while column 1 is still selectable, since MoveToCell would refuse
    // it afterwards. Down then finds (1,4) and (1,5) closed, passes the whole of column 2 and
    // stops at (3,1).
    grid.MoveToCell(1, 3);
    grid.setColCanSelect(1, false);
    grid.setColCanSelect(2, false);
    grid.SetMoveWrap(mwColsRows);
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(current(grid), QPoint(3, 1));

    // Grid wrap from the last cell finds the first selectable one in row order.
    grid.MoveToCell(4, 5);
    grid.SetMoveWrap(mwGrid);
    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_EQ(current(grid), QPoint(3, 1));

    // Home goes to the row's first selectable cell; Ctrl+Home and Ctrl+End
    // to the grid's first and last ones.
    grid.MoveToCell(4, 4);
    QTest::keyClick(&grid, Qt::Key_Home);
    EXPECT_EQ(current(grid), QPoint(3, 4));
    // With the corner (4,5) closed too, Ctrl+End has to step back to (3,5).
    grid.setCellCanSelect(4, 5, false);
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(current(grid), QPoint(3, 5));
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(current(grid), QPoint(3, 1));

    // MoveToCell refuses an unselectable cell silently and a bad index loudly.
    grid.MoveToCell(1, 1);
    EXPECT_EQ(current(grid), QPoint(3, 1));
    EXPECT_TRUE(f.reports.texts.isEmpty());
    grid.MoveToCell(5, 1);
    EXPECT_EQ(current(grid), QPoint(3, 1));
    EXPECT_EQ(f.reports.texts.size(), 1);
}

TEST(TvoGridKeys, EventOrderOfOneMove)
{
    GridFixture f(4, 5);
    TvoGrid &grid = *f.grid;
    grid.MoveToCell(1, 1);
    QStringList events;
    grid.OnColRowChanged = [&](TvoGrid *, int c, int r) { events << QStringLiteral("colrow %1,%2").arg(c).arg(r); };
    grid.OnSelectCell = [&](TvoGrid *, int c, int r) { events << QStringLiteral("select %1,%2").arg(c).arg(r); };
    QTest::keyClick(&grid, Qt::Key_Right);
    // One step fires OnColRowChanged twice, both times with the new position, and OnSelectCell
    // after them. A host's handler must bear being called again for the same cell.
    EXPECT_EQ(events, (QStringList{"colrow 2,1", "colrow 2,1", "select 2,1"}));
    EXPECT_EQ(grid.Selection(), (TGridRect{2, 1, 2, 1}));

    // A move onto the current cell fires only OnSelectCell and ends typing.
    events.clear();
    grid.MoveToCell(1, 1);
    events.clear();
    QTest::keyClicks(&grid, QStringLiteral("q"));
    ASSERT_TRUE(grid.Typing());
    // Under the default mwNone, Left at column 1 has nowhere to go, which makes it a move onto the
    // same cell. The single entry also shows that typing the q fired neither handler.
    QTest::keyClick(&grid, Qt::Key_Left);
    EXPECT_EQ(events, QStringList{"select 1,1"});
    EXPECT_FALSE(grid.Typing());
}

TEST(TvoGridKeys, ReturnFollowsMoveOnReturnAndMoveDown)
{
    GridFixture f(4, 5);
    TvoGrid &grid = *f.grid;
    grid.MoveToCell(2, 2);
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_EQ(current(grid), QPoint(2, 3));
    QTest::keyClick(&grid, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(current(grid), QPoint(2, 2));
    grid.SetMoveDown(false);
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_EQ(current(grid), QPoint(3, 2));
    grid.MoveToNextCell();
    EXPECT_EQ(current(grid), QPoint(4, 2));
    grid.MoveToPrevCell();
    EXPECT_EQ(current(grid), QPoint(3, 2));
    grid.SetMoveOnReturn(false);
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_EQ(current(grid), QPoint(3, 2));
}

TEST(TvoGridKeys, ShiftExtendsAlongTheAnchorRow)
{
    GridFixture f(5, 3);
    TvoGrid &grid = *f.grid;
    grid.MoveToCell(2, 2);
    QTest::keyClick(&grid, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(grid.Selection(), (TGridRect{2, 2, 2, 2})); // off without AllowSelectCells

    // From here Shift+Right widens the selection and leaves the current cell behind as its anchor:
    // two presses from (2,2) give left 2, top 2, right 4, bottom 2.
    grid.SetAllowSelectCells(true);
    QTest::keyClick(&grid, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&grid, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(grid.Selection(), (TGridRect{2, 2, 4, 2}));
    EXPECT_EQ(current(grid), QPoint(2, 2));
    EXPECT_TRUE(grid.ShiftSelecting());

    // A wide selection stops the single-cell keys, but they end the extension.
    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_EQ(current(grid), QPoint(2, 2));
    EXPECT_FALSE(grid.ShiftSelecting());
    // The plain Right ended the extension, so this one starts anew at the anchor instead of
    // pulling the right edge in from 4 to 3. Going left from column 2 gives 1 to 2: the smaller
    // column still comes first, and the anchor is now the right edge.
    QTest::keyClick(&grid, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(grid.Selection(), (TGridRect{1, 2, 2, 2}));
    // Shift+Up and Shift+Down are taken and do nothing.
    QTest::keyClick(&grid, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(grid.Selection(), (TGridRect{1, 2, 2, 2}));
    EXPECT_EQ(current(grid), QPoint(2, 2));
}

TEST(TvoGridKeys, DeleteClearsAWritableCell)
{
    GridFixture f(3, 3);
    TvoGrid &grid = *f.grid;
    grid.setCells(1, 1, QStringLiteral("keep"));
    grid.setCells(2, 1, QStringLiteral("gone"));
    grid.setCellReadOnly(1, 1, true);
    int changes = 0;
    grid.OnCellChange = [&](TvoGrid *, int, int, const QString &) { ++changes; };
    grid.MoveToCell(1, 1);
    QTest::keyClick(&grid, Qt::Key_Delete);
    EXPECT_EQ(grid.getCells(1, 1), QStringLiteral("keep"));
    grid.MoveToCell(2, 1);
    QTest::keyClick(&grid, Qt::Key_Delete);
    EXPECT_EQ(grid.getCells(2, 1), QString());
    EXPECT_EQ(changes, 1);
}

TEST(TvoGridKeys, DisabledOrEmptyGridTakesNoKey)
{
    GridFixture f(3, 3);
    TvoGrid &grid = *f.grid;
    grid.MoveToCell(1, 1);
    // The flag is the grid's own and does not disable the widget for Qt, so key events still reach
    // the grid and it has to turn them down itself.
    grid.SetEnabled(false);
    QTest::keyClick(&grid, Qt::Key_Right);
    QTest::keyClicks(&grid, QStringLiteral("z"));
    EXPECT_EQ(current(grid), QPoint(1, 1));
    EXPECT_EQ(grid.getCells(1, 1), QString());
}

// Qt traps: QAbstractScrollArea's own key handling scrolls on arrows; Tab
// must still move the focus between widgets; Ctrl+letter is no character.
TEST(TvoGridKeys, HandledKeysNeverScrollAndTabStillMovesTheFocus)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *grid = new TvoGrid;
    auto *edit = new QLineEdit;
    layout->addWidget(grid);
    layout->addWidget(edit);
    FakeTextOut textOut;
    grid->SetTextOut(&textOut);
    window.resize(300, 200);
    window.show();
    grid->SetColCount(3);
    grid->SetRowCount(60);
    QApplication::processEvents();
    // Without a scroll range the checks for a position of 0 below would prove nothing. The layout
    // has sized the grid by now, as the events were processed.
    ASSERT_GT(grid->VerScrollMax(), 0);
    grid->MoveToCell(1, 1);

    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(grid->VerScrollPos(), 0);
    QTest::keyClick(grid, Qt::Key_End);
    EXPECT_EQ(grid->VerScrollPos(), 0);

    QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(grid->getCells(1, 2), QString());
    EXPECT_FALSE(grid->Typing());

    window.activateWindow();
    grid->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(grid->hasFocus());
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(grid->Row(), 2);
    // Qt delivers Shift+Tab as Key_Backtab together with the Shift modifier, hence the pair.
    QTest::keyClick(edit, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(grid->hasFocus());
    // The text output is declared after the window and so destroyed before it, while the grid
    // still lives; the grid must let go of it first.
    grid->SetTextOut(nullptr);
}

TEST(TvoGridKeys, LeavingACellTakesItsComboValue)
{
    GridFixture f(3, 3);
    TvoGrid &grid = *f.grid;
    QComboBox combo(grid.viewport());
    combo.setEditable(true);
    combo.hide();
    grid.setColEditor(2, ceDD);
    grid.setColEditorControl(2, &combo);
    int changes = 0;
    grid.OnCellChange = [&](TvoGrid *, int, int, const QString &) { ++changes; };
    grid.MoveToCell(2, 1);
    EXPECT_TRUE(combo.isVisible());
    combo.setEditText(QStringLiteral("picked"));
    // Leaving the cell copies the combo's edit text into it, hides the combo and clears the cell's
    // editor flag. OnCellChange is not called for this, unlike for typed characters.
    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_EQ(grid.getCells(2, 1), QStringLiteral("picked"));
    EXPECT_FALSE(combo.isVisible());
    EXPECT_FALSE(grid.getCellEditorVisible(2, 1));
    EXPECT_EQ(changes, 0);
    grid.setColEditorControl(2, nullptr);
}

} // namespace

namespace {

// Sends one press that carries text but no key code. sendEvent delivers at once and does not take
// ownership, so the event can live on the stack.
void sendText(QWidget *widget, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
}

TEST(TvoGridTyping, TypingReplacesAndEscapeRestores)
{
    GridFixture f(3, 3);
    TvoGrid &grid = *f.grid;
    grid.setCells(2, 2, QStringLiteral("xyz"));
    grid.MoveToCell(2, 2);
    QStringList changes;
    grid.OnCellChange = [&](TvoGrid *, int, int, const QString &text) { changes << text; };
    // The first character replaces the old text and the next one adds to it: xyz becomes a, then
    // ab. OnCellChange gets the whole new text at each step, and Escape's return to xyz is
    // reported as well.
    QTest::keyClicks(&grid, QStringLiteral("ab"));
    EXPECT_EQ(grid.getCells(2, 2), QStringLiteral("ab"));
    EXPECT_TRUE(grid.Typing());
    EXPECT_TRUE(grid.CaretVisible());
    QTest::keyClick(&grid, Qt::Key_Escape);
    EXPECT_EQ(grid.getCells(2, 2), QStringLiteral("xyz"));
    EXPECT_EQ(changes, (QStringList{"a", "ab", "xyz"}));
    EXPECT_FALSE(grid.Typing());
    EXPECT_EQ(grid.TypingText(), QString());

    // Backspace on a cell not being typed into empties it.
    grid.setCells(1, 1, QStringLiteral("x"));
    grid.MoveToCell(1, 1);
    QTest::keyClick(&grid, Qt::Key_Backspace);
    EXPECT_EQ(grid.getCells(1, 1), QString());
    // A character above 255 is not typed in place.
    sendText(&grid, QStringLiteral("\u20AC"));
    EXPECT_EQ(grid.getCells(1, 1), QString());
    sendText(&grid, QStringLiteral("\u00E9"));
    EXPECT_EQ(grid.getCells(1, 1), QStringLiteral("\u00E9"));
}

TEST(TvoGridTyping, MaximumLengthFilterAndReadOnly)
{
    GridFixture f(3, 3);
    TvoGrid &grid = *f.grid;
    grid.setColMaxLength(1, 2);
    grid.MoveToCell(1, 1);
    QTest::keyClicks(&grid, QStringLiteral("abc"));
    EXPECT_EQ(grid.getCells(1, 1), QStringLiteral("ab"));

    // A maximum of 0 is no limit.
    grid.MoveToCell(2, 1);
    QTest::keyClicks(&grid, QStringLiteral("abcdef"));
    EXPECT_EQ(grid.getCells(2, 1), QStringLiteral("abcdef"));

    // The filter sees the buffer before the character and may change or
    // refuse it; its rectangle is as high as the row, in screen coordinates.
    QStringList buffers;
    TRect seen;
    // The handler answers through its references key and allowed. For axb the buffers are empty, A
    // and A again: x was refused and never entered the buffer, so b is filtered against the same
    // A, and the upper-case letters are what the cell keeps.
    grid.OnFilterChar = [&](TvoGrid *, int, int, QChar &key, const TRect &rect, bool &allowed, const QString &buffer) {
        buffers << buffer;
        seen = rect;
        if (key == QLatin1Char('x'))
            allowed = false;
        key = key.toUpper();
    };
    grid.MoveToCell(3, 1);
    QTest::keyClicks(&grid, QStringLiteral("axb"));
    EXPECT_EQ(grid.getCells(3, 1), QStringLiteral("AB"));
    EXPECT_EQ(buffers, (QStringList{"", "A", "A"}));
    EXPECT_EQ(seen.height(), grid.getRowHeights(1));
    const TRect cellRect = grid.DataToClientRect(grid.CellRect(3, 1));
    EXPECT_EQ(seen.Bottom, grid.viewport()->mapToGlobal(QPoint(0, cellRect.Bottom)).y());

    grid.OnFilterChar = nullptr;
    grid.setCellReadOnly(1, 2, true);
    grid.MoveToCell(1, 2);
    QTest::keyClicks(&grid, QStringLiteral("q"));
    QTest::keyClick(&grid, Qt::Key_Backspace);
    EXPECT_EQ(grid.getCells(1, 2), QString());
    EXPECT_FALSE(grid.Typing());
}

} // namespace

namespace {

TEST(TvoGridKeys, PageKeysScrollAndKeepTheRowsDistance)
{
    GridFixture f(3, 40, 300, 200);
    TvoGrid &grid = *f.grid;
    ASSERT_GT(grid.VerScrollMax(), 0);
    // Row 3 is two below the top row. PgDn must keep that distance from whatever row is then at
    // the top, and PgUp must bring back both the scroll position and the row.
    grid.MoveToCell(2, 3);
    QTest::keyClick(&grid, Qt::Key_PageDown);
    EXPECT_GT(grid.VerScrollPos(), 0);
    EXPECT_EQ(grid.Col(), 2);
    EXPECT_EQ(grid.Row(), grid.TopVisibleRow() + 2); // three rows from the top, as before
    QTest::keyClick(&grid, Qt::Key_PageUp);
    EXPECT_EQ(grid.VerScrollPos(), 0);
    EXPECT_EQ(grid.Row(), 3);

    // With the last row in view and a row starting exactly at the top, PgDn
    // reaches the last row.
    grid.SetVerScrollPos(grid.VerScrollMax());
    // The largest scroll position need not fall on a row's edge, so it is snapped to one. The
    // ASSERTs then confirm the starting state: row 40 in view and the top row not cut off.
    grid.SetVerScrollPos(grid.VerSnapPos());
    grid.MoveToCell(2, grid.TopVisibleRow());
    ASSERT_EQ(grid.BottomVisibleRow(), 40);
    ASSERT_EQ(grid.CalcRowTop(grid.TopVisibleRow()), grid.VerScrollPos());
    QTest::keyClick(&grid, Qt::Key_PageDown);
    EXPECT_EQ(grid.Row(), 40);
}

} // namespace

namespace {

TEST(TvoGridTyping, EventOrderOfATypedCharacter)
{
    GridFixture f(2, 2);
    TvoGrid &grid = *f.grid;
    grid.MoveToCell(1, 1);
    QStringList events;
    // OnKeyPress comes first and can replace the key through its reference. A null QChar ends the
    // handling there: for the minus sign neither filter nor change follows, and the cell keeps its
    // k.
    grid.OnKeyPress = [&](TvoGrid *, QChar &key) {
        events << QStringLiteral("key ") + key;
        if (key == QLatin1Char('-'))
            key = QChar(); // the host swallows it
    };
    grid.OnFilterChar = [&](TvoGrid *, int, int, QChar &key, const TRect &, bool &, const QString &) {
        events << QStringLiteral("filter ") + key;
    };
    grid.OnCellChange = [&](TvoGrid *, int, int, const QString &text) { events << QStringLiteral("change ") + text; };
    QTest::keyClicks(&grid, QStringLiteral("k-"));
    EXPECT_EQ(events, (QStringList{"key k", "filter k", "change k", "key -"}));
    EXPECT_EQ(grid.getCells(1, 1), QStringLiteral("k"));
}

// Cells name their controls through the grid's list: a column shares one
// control, a cell can have its own, a control deleted since reads as none
// and one made later is a control of its own.
TEST(TvoGridKeys, CellsKeepTheirOwnControlsAndForgetADeletedOne)
{
    GridFixture f(3, 3);
    TvoGrid &grid = *f.grid;
    QComboBox shared(grid.viewport());
    shared.hide();
    grid.setColEditor(2, ceDDL);
    grid.setColEditorControl(2, &shared);
    grid.setColEditor(3, ceDDL);
    grid.setColEditorControl(3, &shared);
    // Held by a unique_ptr so that the test can delete it midway. The viewport is its parent too,
    // but a deleted QObject takes itself off its parent's list and is not deleted twice.
    auto own = std::make_unique<QComboBox>(grid.viewport());
    own->hide();
    grid.setCellEditorControl(2, 3, own.get());
    // The lookup goes from cell to style to control. Columns 2 and 3 lead to the same combo, (2,3)
    // to its own in spite of its column, and (1,1), never given one, to null.
    EXPECT_EQ(grid.editorControlOf(grid.styleOf(*grid.cellAt(2, 1))), &shared);
    EXPECT_EQ(grid.editorControlOf(grid.styleOf(*grid.cellAt(3, 2))), &shared);
    EXPECT_EQ(grid.editorControlOf(grid.styleOf(*grid.cellAt(2, 3))), own.get());
    EXPECT_EQ(grid.editorControlOf(grid.styleOf(*grid.cellAt(1, 1))), nullptr);
    grid.MoveToCell(2, 3);
    EXPECT_TRUE(own->isVisible());
    EXPECT_FALSE(shared.isVisible());

    grid.MoveToCell(2, 1);
    own.reset();
    EXPECT_EQ(grid.editorControlOf(grid.styleOf(*grid.cellAt(2, 3))), nullptr);
    grid.MoveToCell(2, 3); // no control to show, none shown in its place
    EXPECT_FALSE(shared.isVisible());
    QComboBox later(grid.viewport());
    later.hide();
    grid.setCellEditorControl(3, 3, &later);
    // The control added since must not be taken for the deleted one, so (2,3) goes on reading
    // null.
    EXPECT_EQ(grid.editorControlOf(grid.styleOf(*grid.cellAt(2, 3))), nullptr);
    EXPECT_EQ(grid.editorControlOf(grid.styleOf(*grid.cellAt(3, 3))), &later);
    EXPECT_EQ(grid.editorControlOf(grid.styleOf(*grid.cellAt(3, 1))), &shared);
    grid.setColEditorControl(2, nullptr);
    grid.setColEditorControl(3, nullptr);
}

} // namespace

namespace {

// A grid laid out at its whole size in a page that scrolls (a main window
// page at scale 2) had nothing of its own to scroll: the arrow keys moved
// its current cell out of sight.  The page is scrolled to the current cell.
TEST(TvoGridKeys, ArrowKeysScrollThePageThatHoldsTheGridToTheCurrentCell)
{
    GridFixture f(4, 40, 300, 200);
    TvoGrid &grid = *f.grid;
    // Room for the header, the 40 rows and 8 pixels more: with default sizes 702 + 18 + 18 + 8 =
    // 746. A grid this high has nothing of its own to scroll, so the page has to.
    const int wholeHeight = grid.CalcRowTop(40) + grid.getRowHeights(40) + grid.DataTop() + 8;
    QScrollArea page;
    auto *content = new QWidget;
    content->resize(300, wholeHeight);
    page.setWidget(content);
    grid.setParent(content);
    grid.setGeometry(0, 0, 300, wholeHeight);
    grid.show();
    page.resize(330, 120);
    page.show();
    // Two opposite corners, one pixel inside the cell, are mapped to the page's viewport, so the
    // whole cell must be in sight. mapTo needs that viewport to be an ancestor of the grid's,
    // which setParent above arranged.
    const auto cellInSight = [&] {
        const TRect cell = grid.DataToClientRect(grid.CellRect(grid.Col(), grid.Row()));
        const QPoint topLeft = grid.viewport()->mapTo(page.viewport(), QPoint(cell.Left + 1, cell.Top + 1));
        const QPoint bottomRight = grid.viewport()->mapTo(page.viewport(), QPoint(cell.Right - 1, cell.Bottom - 1));
        return page.viewport()->rect().contains(topLeft) && page.viewport()->rect().contains(bottomRight);
    };
    grid.MoveToCell(1, 1);
    for (int step = 0; step < 30; ++step) {
        QTest::keyClick(&grid, Qt::Key_Down);
        ASSERT_TRUE(cellInSight()) << "row " << grid.Row();
    }
    EXPECT_EQ(grid.Row(), 31);
    EXPECT_GT(page.verticalScrollBar()->value(), 0);
    for (int step = 0; step < 30; ++step)
        QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_TRUE(cellInSight());
    // Row 1 would already be in sight with the page a few pixels down; a value of 0 asks that it
    // go all the way back, header included.
    EXPECT_EQ(page.verticalScrollBar()->value(), 0);
    grid.setParent(nullptr); // the fixture's to delete
}

} // namespace
