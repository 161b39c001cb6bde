/*
 * Tests the text box in which the grid edits a cell in place. A test makes a cell current, opens
 * the box with F2 sent to the grid, and types into the box; what is typed reaches the cell at
 * once, so results are read from the grid. F2, Return, Tab, Escape or a move of the current cell
 * closes the box again, and Escape also puts the old text back. Expected positions come from the
 * cell's rectangle and the fixed line height of FakeTextOut, so they do not depend on fonts.
 */
#include "GridTestSupport.h"

#include "controls/TF2Editor.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(TF2Editor, F2EditsInPlaceAndEscapeRestores)
{
    GridFixture f(3, 3);
    TvoGrid &grid = *f.grid;
    grid.setColHorAlign(2, haRight);
    grid.setCells(2, 2, QStringLiteral("abc"));
    grid.MoveToCell(2, 2);
    QStringList changes;
    grid.OnCellChange = [&](TvoGrid *, int, int, const QString &text) { changes << text; };
    // The box can be had while it is hidden, and the same one serves every cell, so the pointer
    // stays usable throughout the test.
    TF2Editor *box = grid.F2Editor();
    ASSERT_FALSE(box->isVisible());

    QTest::keyClick(&grid, Qt::Key_F2);
    ASSERT_TRUE(box->isVisible());
    EXPECT_TRUE(grid.F2Editing());
    EXPECT_EQ(box->text(), QStringLiteral("abc"));
    EXPECT_EQ(box->Alignment(), haRight);
    EXPECT_TRUE(box->alignment() & Qt::AlignRight);
    EXPECT_EQ(box->height(), FakeTextOut::height);
    const TRect cell = grid.DataToClientRect(grid.CellRect(2, 2));
    // The box keeps 4 pixels clear of the cell on either side, hence the 8 in the width.
    EXPECT_EQ(box->x(), cell.Left + 4);
    EXPECT_EQ(box->width(), cell.width() + 1 - 8); // right-aligned: one pixel further right
    EXPECT_TRUE(changes.isEmpty());

    // Puts the cursor behind the text with nothing selected, so that "d" is appended and does not
    // replace "abc".
    box->end(false);
    QTest::keyClicks(box, QStringLiteral("d"));
    EXPECT_EQ(grid.getCells(2, 2), QStringLiteral("abcd"));
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(grid.getCells(2, 2), QStringLiteral("abc"));
    // Escape is reported as a change of its own: the listener hears "abcd" for the key and then
    // "abc" for the restored text.
    EXPECT_EQ(changes, (QStringList{"abcd", "abc"}));
    EXPECT_FALSE(box->isVisible());
    EXPECT_FALSE(grid.F2Editing());

    // A read-only cell does not open the box.
    grid.setCellReadOnly(2, 2, true);
    QTest::keyClick(&grid, Qt::Key_F2);
    EXPECT_FALSE(box->isVisible());
}

TEST(TF2Editor, FilterMaximumLengthAndTheButtonEditor)
{
    GridFixture f(3, 3);
    TvoGrid &grid = *f.grid;
    grid.setCells(1, 1, QStringLiteral("abc"));
    grid.MoveToCell(1, 1);
    grid.OnFilterChar = [](TvoGrid *, int, int, QChar &, const TRect &, bool &allowed, const QString &) {
        allowed = false;
    };
    QTest::keyClick(&grid, Qt::Key_F2);
    TF2Editor *box = grid.F2Editor();
    box->end(false);
    QTest::keyClicks(box, QStringLiteral("xy"));
    EXPECT_EQ(grid.getCells(1, 1), QStringLiteral("abc"));
    // The filter refuses characters only: Backspace still removes the "c". F2 then closes the box
    // and, unlike Escape, keeps the change.
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(grid.getCells(1, 1), QStringLiteral("ab"));
    QTest::keyClick(box, Qt::Key_F2);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(grid.getCells(1, 1), QStringLiteral("ab"));

    // A filter may change the character; a maximum of 2 stops the third.
    grid.OnFilterChar = [](TvoGrid *, int, int, QChar &key, const TRect &, bool &, const QString &) {
        key = key.toUpper();
    };
    // The maximum is for column 2 only: "pqr" is turned into capitals one key at a time and ends
    // as "PQ".
    grid.setColMaxLength(2, 2);
    grid.MoveToCell(2, 1);
    QTest::keyClick(&grid, Qt::Key_F2);
    QTest::keyClicks(box, QStringLiteral("pqr"));
    EXPECT_EQ(grid.getCells(2, 1), QStringLiteral("PQ"));
    // A maximum of 0 is no limit.
    grid.MoveToCell(3, 1);
    QTest::keyClick(&grid, Qt::Key_F2);
    QTest::keyClicks(box, QStringLiteral("long text"));
    EXPECT_EQ(grid.getCells(3, 1), QStringLiteral("LONG TEXT"));

    // The box stops short of a button editor.
    QPushButton button(QStringLiteral("..."), grid.viewport());
    button.resize(20, 16);
    grid.setColEditor(2, ceBtn);
    grid.setColEditorControl(2, &button);
    grid.MoveToCell(2, 2);
    QTest::keyClick(&grid, Qt::Key_F2);
    ASSERT_TRUE(box->isVisible());
    const TRect cell = grid.DataToClientRect(grid.CellRect(2, 2));
    // 8 pixels are the usual margins and 20 the width of the button.
    EXPECT_EQ(box->width(), cell.width() - 8 - 20);
    EXPECT_LE(box->x() + box->width(), button.x());
    // The button is declared after the fixture and is destroyed before it, so the grid must let go
    // of the pointer first.
    grid.setColEditorControl(2, nullptr);
}

TEST(TF2Editor, ReturnAndTabHandBackAndMove)
{
    GridFixture f(3, 3);
    TvoGrid &grid = *f.grid;
    TF2Editor *box = grid.F2Editor();
    grid.MoveToCell(2, 2);
    QTest::keyClick(&grid, Qt::Key_F2);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_FALSE(box->isVisible());
    // Return moves down, from row 2 to row 3, and with Shift back up.
    EXPECT_EQ(QPoint(grid.Col(), grid.Row()), QPoint(2, 3));
    QTest::keyClick(&grid, Qt::Key_F2);
    QTest::keyClick(box, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(QPoint(grid.Col(), grid.Row()), QPoint(2, 2));

    // Tab reaches the box, not the focus chain: it moves the current cell.
    grid.SetMoveDown(false);
    QTest::keyClick(&grid, Qt::Key_F2);
    ASSERT_TRUE(box->isVisible());
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(QPoint(grid.Col(), grid.Row()), QPoint(3, 2));
    QTest::keyClick(&grid, Qt::Key_F2);
    // Qt reports Shift+Tab as a key of its own, Key_Backtab, so that is what is sent.
    QTest::keyClick(box, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QPoint(grid.Col(), grid.Row()), QPoint(2, 2));

    // A double click on the current cell opens the box too.
    const TRect cell = grid.DataToClientRect(grid.CellRect(2, 2));
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, QPoint(cell.Left + 5, cell.Top + 5));
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(grid.F2Editing());
    // Any move of the current cell ends the editing.
    grid.MoveToCell(1, 1);
    EXPECT_FALSE(box->isVisible());
}

} // namespace

namespace {

TEST(TF2Editor, VerticalPlacementAndColour)
{
    GridFixture f(3, 3);
    TvoGrid &grid = *f.grid;
    // A row of 40 pixels leaves room around the line of 13, so the three alignments give three
    // different positions.
    grid.setRowHeights(2, 40);
    TF2Editor *box = grid.F2Editor();
    const TRect cell = grid.DataToClientRect(grid.CellRect(1, 2));
    const TRect inner = cell.adjusted(4, 2, -4, -2);
    struct Case {
        TVerAlign align;
        int top;
    };
    const Case cases[] = {
        {vaTop, inner.Top - 1},
        {vaCenter, inner.Top + (inner.height() - FakeTextOut::height) / 2},
        {vaBottom, inner.Bottom - FakeTextOut::height + 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.align));
        grid.SetGridVerAlign(c.align);
        grid.MoveToCell(1, 2);
        QTest::keyClick(&grid, Qt::Key_F2);
        ASSERT_TRUE(box->isVisible());
        EXPECT_EQ(box->y(), c.top);
        // Leaving the cell closes the box, so the next case opens it afresh with its own
        // alignment.
        grid.MoveToCell(2, 2);
    }
    // The cell gets a colour of its own to show that the editor colour wins over it once it is
    // switched on.
    grid.setCellColor(1, 2, clRed);
    grid.SetF2EditorColor(clYellow);
    grid.SetUseF2EditorColor(true);
    grid.MoveToCell(1, 2);
    QTest::keyClick(&grid, Qt::Key_F2);
    EXPECT_EQ(box->palette().color(QPalette::Base), f.color(clYellow));
    // The inner cell of a merged block shows no box.
    grid.MoveToCell(3, 3);
    // Cell 3, 3 is now the last cell of the block that starts at 2, 1.
    grid.MergeCells(2, 1, 3, 3);
    // Hidden first, so that a visible box could only come from the EditCell call below.
    box->HideEditor();
    box->EditCell(3, 3);
    EXPECT_FALSE(box->isVisible());
}

} // namespace
