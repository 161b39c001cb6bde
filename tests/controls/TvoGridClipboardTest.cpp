/*
 * Drives a grid with key presses, menu calls and mouse events, then compares its cells and the
 * clipboard with exact expected texts. Each test builds its own fixture, but the clipboard belongs
 * to the whole application and outlives a test, so a test puts a known text there or makes a copy
 * before relying on it. Steps within a test build on one another: current cell, hidden columns,
 * read-only flags and clipboard text carry over to the checks that follow, so moving a step
 * changes what later ones expect.
 */
#include "GridTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QString clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

// Writes one string per grid row, starting at cell (1,1), with fields parted by single spaces. A
// lone "-" stands for an empty cell, so "- c d -" empties columns 1 and 4. A text that itself
// holds a space can't be given this way.
void fill(TvoGrid &grid, const QStringList &rows)
{
    for (int r = 0; r < rows.size(); ++r) {
        const QStringList texts = rows[r].split(QLatin1Char(' '));
        for (int c = 0; c < texts.size(); ++c)
            grid.setCells(c + 1, r + 1, texts[c] == QLatin1String("-") ? QString() : texts[c]);
    }
}

// PopUpMenuPopup has to run first: it brings the enabled states up to date with the current cell
// and the clipboard. The texts come back in menu order, so callers can compare whole lists.
QStringList enabledItems(TvoGrid &grid)
{
    grid.PopUpMenuPopup();
    QStringList names;
    for (QAction *action : grid.DefaultPopUpMenu()->actions()) {
        if (action->isEnabled())
            names << action->text();
    }
    return names;
}

TEST(TvoGridClipboard, CopyAndCutTheSelection)
{
    GridFixture f(4, 3);
    TvoGrid &grid = *f.grid;
    fill(grid, {"x a b y", "- c d -"});
    grid.SetAllowSelectCells(true);
    grid.MoveToCell(2, 1);
    // Extends the selection from (2,1) to (3,1), which relies on SetAllowSelectCells above.
    QTest::keyClick(&grid, Qt::Key_Right, Qt::ShiftModifier);
    // Copy on a two-cell range: the keys need a single selection, the menu does not.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
    // The marker text is still there, which shows that the key wrote nothing, not even an empty
    // string.
    EXPECT_EQ(clipboardText(), QStringLiteral("before"));
    grid.PopUpCopyClick();
    EXPECT_EQ(clipboardText(), QStringLiteral("a\tb\r\n"));

    // (2,1)-(3,2) as a merged block is a single selection.
    grid.MergeCells(2, 1, 3, 2);
    fill(grid, {"x a b y", "- c d -"}); // the block's cells keep texts of their own
    grid.MoveToCell(2, 1);
    QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboardText(), QStringLiteral("a\tb\r\nc\td\r\n"));
    // A hidden column gives neither text nor tab here, so the two rows shrink to "a" and "c". It
    // is shown again before the cut, which must reach all four cells.
    grid.setColHide(3, true);
    QTest::keyClick(&grid, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(clipboardText(), QStringLiteral("a\r\nc\r\n"));
    grid.setColHide(3, false);

    // Cut empties every cell that held text, one OnCellChange each.
    QStringList changes;
    grid.OnCellChange = [&](TvoGrid *, int c, int r, const QString &) { changes << QStringLiteral("%1,%2").arg(c).arg(r); };
    QTest::keyClick(&grid, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(clipboardText(), QStringLiteral("a\tb\r\nc\td\r\n"));
    // The order is row by row, left to right.
    EXPECT_EQ(changes, (QStringList{"2,1", "3,1", "2,2", "3,2"}));
    EXPECT_EQ(grid.getCells(3, 2), QString());
    changes.clear();
    // A second cut over cells that are now empty still writes the block's shape, one tab per row
    // for two columns, but reports no change.
    QTest::keyClick(&grid, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(clipboardText(), QStringLiteral("\t\r\n\t\r\n"));
    EXPECT_TRUE(changes.isEmpty());
}

TEST(TvoGridClipboard, PasteFillsRowsAndKeepsReadOnlyCells)
{
    GridFixture f(3, 3);
    TvoGrid &grid = *f.grid;
    fill(grid, {"a b c", "d e f", "g h i"});
    grid.MoveToCell(2, 2);
    // Pasted at (2,2), the first line fills columns 2 and 3 of row 2 and the second starts again
    // at column 2 of row 3. Column 1 lies outside the block and keeps its "g".
    QGuiApplication::clipboard()->setText(QStringLiteral("1\t2\r\n3"));
    QTest::keyClick(&grid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(grid.getCells(2, 2), QStringLiteral("1"));
    EXPECT_EQ(grid.getCells(3, 2), QStringLiteral("2"));
    EXPECT_EQ(grid.getCells(2, 3), QStringLiteral("3"));
    EXPECT_EQ(grid.getCells(3, 3), QString()); // the short line empties up to N fields
    EXPECT_EQ(grid.getCells(1, 3), QStringLiteral("g"));

    // Fields beyond the grid are dropped; a field is cut to the maximum length;
    // a read-only target keeps its text and still takes its field.
    grid.setColMaxLength(2, 3);
    grid.setCellReadOnly(3, 1, true);
    grid.MoveToCell(1, 1);
    // From (1,1), "p" lands in column 1, "abcdef" is cut to "abc" in column 2, "q" is used up by
    // the read-only column 3, and "r" falls beyond the last column.
    QGuiApplication::clipboard()->setText(QStringLiteral("p\tabcdef\tq\tr\n"));
    QTest::keyClick(&grid, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(grid.getCells(1, 1), QStringLiteral("p"));
    EXPECT_EQ(grid.getCells(2, 1), QStringLiteral("abc"));
    EXPECT_EQ(grid.getCells(3, 1), QStringLiteral("c"));
    EXPECT_EQ(grid.getCells(1, 2), QStringLiteral("d")); // the final line break adds no line

    // A hidden column takes no field; a read-only current cell takes no paste.
    grid.setColHide(2, true);
    QGuiApplication::clipboard()->setText(QStringLiteral("s\tt"));
    // With column 2 hidden, "s" goes to column 1 and "t" to column 3.
    grid.MoveToCell(1, 3);
    QTest::keyClick(&grid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(grid.getCells(1, 3), QStringLiteral("s"));
    EXPECT_EQ(grid.getCells(3, 3), QStringLiteral("t"));
    grid.setCellReadOnly(1, 3, true);
    QGuiApplication::clipboard()->setText(QStringLiteral("u"));
    QTest::keyClick(&grid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(grid.getCells(1, 3), QStringLiteral("s"));
}

TEST(TvoGridClipboard, CopyAllInItsFourVariants)
{
    GridFixture f(2, 2);
    TvoGrid &grid = *f.grid;
    fill(grid, {"a b", "c d"});
    // The line break inside this cell tells the variants apart: it is quoted only when both gutter
    // and header are off, and written bare in the other three.
    grid.setCells(2, 2, QStringLiteral("two\r\nlines"));
    grid.setHeaderCellText(1, QStringLiteral("H1"));
    grid.setHeaderCellText(2, QStringLiteral("H2"));
    // The home text shows up only in the variant with both a gutter and a header, as the first
    // field of the header line.
    grid.SetHomeText(QStringLiteral("#"));

    struct Case {
        TGutterKind gutter;
        bool header;
        QString text;
    };
    const Case cases[] = {
        {gkNone, false, "a\tb\r\nc\t\"two\r\nlines\"\r\n"},
        {gkNumber, false, "1\ta\tb\r\n2\tc\ttwo\r\nlines\r\n"},
        {gkBlank, true, "#\tH1\tH2\r\n\ta\tb\r\n\tc\ttwo\r\nlines\r\n"},
        {gkNone, true, "H1\tH2\r\na\tb\r\nc\ttwo\r\nlines\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        grid.SetGutterKind(c.gutter);
        grid.SetShowHeader(c.header);
        grid.CopyAllToClipboard();
        EXPECT_EQ(clipboardText(), c.text);
    }
    // A hidden first column leaves the line starting with a tab.
    grid.setColHide(1, true);
    // The last case left the header on and the gutter off, hence "H2" in the first line. Unlike
    // the selection copy above, the hidden column keeps its tab.
    grid.CopyAllToClipboard();
    EXPECT_EQ(clipboardText(), QStringLiteral("\tH2\r\n\tb\r\n\ttwo\r\nlines\r\n"));
}

TEST(TvoGridClipboard, MenuEnablingIsTestedAgainAtTheClick)
{
    GridFixture f(3, 3);
    TvoGrid &grid = *f.grid;
    EXPECT_EQ(grid.DefaultPopUpMenu()->objectName(), QStringLiteral("DefaultPopUpMenu"));
    grid.setCells(1, 1, QStringLiteral("text"));
    grid.MoveToCell(1, 1);
    QGuiApplication::clipboard()->setText(QStringLiteral("x"));
    EXPECT_EQ(enabledItems(grid), (QStringList{"Cut", "Copy", "Paste", "Clear"}));
    // Paste drops out of the enabled items once the clipboard holds no text.
    QGuiApplication::clipboard()->clear();
    EXPECT_EQ(enabledItems(grid), (QStringList{"Cut", "Copy", "Clear"}));

    grid.setCellReadOnly(1, 1, true);
    grid.SetPopUpCopyText(QStringLiteral("Copy cells"));
    // Copy is the one item left for a read-only cell, now under its new caption.
    EXPECT_EQ(enabledItems(grid), QStringList{"Copy cells"});
    // The click itself checks again: the menu enabled Clear while the cell
    // was writable, and the cell became read-only before the click.
    grid.setCellReadOnly(1, 1, false);
    EXPECT_TRUE(enabledItems(grid).contains(QStringLiteral("Clear")));
    grid.setCellReadOnly(1, 1, true);
    // Index 3 is Clear, after Cut, Copy and Paste. The menu was not refreshed since the cell
    // became read-only, so the action is still enabled and trigger() really reaches the handler; a
    // disabled action would ignore it and prove nothing.
    grid.DefaultPopUpMenu()->actions()[3]->trigger();
    EXPECT_EQ(grid.getCells(1, 1), QStringLiteral("text"));
    grid.setCellReadOnly(1, 1, false);
    grid.DefaultPopUpMenu()->actions()[3]->trigger();
    EXPECT_EQ(grid.getCells(1, 1), QString());
}

TEST(TvoGridClipboard, RightClickShowsTheMenuOnlyOverDataCells)
{
    GridFixture f(3, 3);
    TvoGrid &grid = *f.grid;
    grid.SetGutterKind(gkBlank);
    grid.MoveToCell(1, 1);
    QMenu *menu = grid.DefaultPopUpMenu();
    // Sends press and release straight to the viewport, in its own coordinates. The release
    // carries NoButton because a mouse event's button state is the one after the event.
    auto rightClick = [&](QPoint pos) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(pos), QPointF(grid.viewport()->mapToGlobal(pos)),
                          Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(pos), QPointF(grid.viewport()->mapToGlobal(pos)),
                            Qt::RightButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &release);
    };
    const TRect cell22 = grid.DataToClientRect(grid.CellRect(2, 2));
    rightClick({cell22.Left + 4, cell22.Top + 4});
    EXPECT_FALSE(menu->isVisible()); // ShowPopUp off
    // The right click moves the current cell even while the menu is switched off.
    EXPECT_EQ(QPoint(grid.Col(), grid.Row()), QPoint(2, 2));

    grid.SetShowPopUp(true);
    rightClick({3, cell22.Top + 4}); // the gutter
    EXPECT_FALSE(menu->isVisible());
    // A click in the gutter opens nothing and leaves the current cell where it was.
    EXPECT_EQ(QPoint(grid.Col(), grid.Row()), QPoint(2, 2));
    rightClick({cell22.Left + 4, cell22.Top + 4});
    EXPECT_TRUE(menu->isVisible());
    // Closes the popup so that it doesn't stay open past the test.
    menu->hide();
}

TEST(TvoGridClipboard, IsEmptyIgnoresBlanks)
{
    GridFixture f(2, 2);
    TvoGrid &grid = *f.grid;
    grid.setCells(2, 2, QStringLiteral("  \t "));
    EXPECT_TRUE(grid.IsEmpty());
    grid.setCells(1, 2, QStringLiteral(" x "));
    EXPECT_FALSE(grid.IsEmpty());
    // Both texts are in row 2, so clearing that row alone empties the grid.
    grid.ClearRow(2);
    EXPECT_TRUE(grid.IsEmpty());
}

} // namespace
