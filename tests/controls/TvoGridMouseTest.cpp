/*
 * Drives a TvoGrid with mouse and tooltip events and checks which cell becomes current, which
 * handlers fire and in what order, how borders resize columns and rows, and when a cell's text
 * appears in a tip. Each test builds its own GridFixture, finds client points from the grid's own
 * geometry and sends events straight to the viewport. The sending is synchronous, so the grid has
 * handled an event before the next check runs. Where handler calls matter, a Recorder is attached
 * after any set-up move, so that its list starts with the first tested event.
 */
#include "GridTestSupport.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

// Mouse events straight to the client area, with the held buttons given
// (QTest's moves carry no buttons).
void mouse(TvoGrid &grid, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    // Both positions start from the viewport, the widget that gets the event, so the global one
    // has to be mapped from it as well. sendEvent takes no ownership, which lets the event live on
    // the stack.
    QWidget *client = grid.viewport();
    QMouseEvent event(type, QPointF(pos), QPointF(client->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(client, &event);
}

void click(TvoGrid &grid, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    // Qt gives the held buttons as they are after the event: the button counts as held at the
    // press and no longer at the release.
    mouse(grid, QEvent::MouseButtonPress, pos, button, button);
    mouse(grid, QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
}

QPoint mouseCellPoint(const TvoGrid &grid, int col, int row)
{
    // Five pixels in from the corner keeps the point clear of the cell's edges, and asking the
    // grid for the rectangle keeps it right after widths or heights change.
    const TRect rect = grid.DataToClientRect(grid.CellRect(col, row));
    return {rect.Left + 5, rect.Top + 5};
}

// The client x of the border between a column and the next one.
int borderX(const TvoGrid &grid, int nextCol)
{
    // CalcColLeft counts within the data columns; DataLeft adds what stands before them, and the
    // scroll position takes off what has moved out at the left. With 64-pixel columns and no
    // scrolling, the border before column 2 lies 64 pixels right of DataLeft.
    return grid.DataLeft() + grid.CalcColLeft(nextCol) - grid.HorScrollPos();
}

// Writes the grid's callbacks into one list, so that a test can compare their order as well as
// their arguments. The lambdas hold this, so a Recorder must stay where it was built and must live
// as long as the grid can still fire events.
struct Recorder {
    explicit Recorder(TvoGrid &grid)
    {
        grid.OnColRowChanged = [this](TvoGrid *, int c, int r) { add("colrow", c, r); };
        grid.OnSelectCell = [this](TvoGrid *, int c, int r) { add("select", c, r); };
        grid.OnCellClick = [this](TvoGrid *, int c, int r) { add("click", c, r); };
        grid.OnMouseDown = [this](TvoGrid *, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { events << "down"; };
        grid.OnMouseUp = [this](TvoGrid *, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { events << "up"; };
        grid.OnUserColWidthChanged = [this](TvoGrid *, int c) { add("width", c, 0); };
        grid.OnUserRowHeightChanged = [this](TvoGrid *, int r) { add("height", 0, r); };
    }
    // The unused half of a column or row event is 0: a new width of column 1 reads "width 1,0", a
    // new height of row 1 reads "height 0,1".
    void add(const char *what, int a, int b) { events << QStringLiteral("%1 %2,%3").arg(what).arg(a).arg(b); }
    QStringList events;
};

TEST(TvoGridMouse, EventOrderOfOneClick)
{
    GridFixture f(4, 5, 400, 300);
    TvoGrid &grid = *f.grid;
    grid.MoveToCell(1, 1);
    Recorder recorder(grid);
    click(grid, mouseCellPoint(grid, 3, 2));
    // The move to the new cell comes first, with OnColRowChanged fired twice, then OnSelectCell;
    // only then is the press itself reported. The click falls between down and up.
    EXPECT_EQ(recorder.events,
              (QStringList{"colrow 3,2", "colrow 3,2", "select 3,2", "down", "click 3,2", "up"}));
    EXPECT_EQ(grid.Selection(), (TGridRect{3, 2, 3, 2}));

    // On the current cell: no move, the click still reported.
    recorder.events.clear();
    click(grid, mouseCellPoint(grid, 3, 2));
    EXPECT_EQ(recorder.events, (QStringList{"down", "click 3,2", "up"}));

    // A non-selectable cell: nothing moves.
    grid.setCellCanSelect(4, 4, false);
    click(grid, mouseCellPoint(grid, 4, 4));
    EXPECT_EQ(QPoint(grid.Col(), grid.Row()), QPoint(3, 2));
}

TEST(TvoGridMouse, HeaderGutterAndRightClicksMoveNothing)
{
    GridFixture f(4, 5, 400, 300);
    TvoGrid &grid = *f.grid;
    grid.SetGutterKind(gkNumber);
    // With the popup allowed, the right click below would have the chance to open one; the last
    // check shows that the gutter does not.
    grid.SetShowPopUp(true);
    grid.MoveToCell(1, 1);
    Recorder recorder(grid);

    click(grid, {borderX(grid, 2) + 10, 5}); // header of column 2
    click(grid, {5, mouseCellPoint(grid, 1, 3).y()}); // gutter of row 3
    click(grid, {5, mouseCellPoint(grid, 1, 4).y()}, Qt::RightButton);
    click(grid, {2, 2}); // home cell
    // Row 0 stands for the header and column 0 for the gutter, so the home cell is 0,0. No
    // "colrow" or "select" may appear in the list.
    EXPECT_EQ(recorder.events, (QStringList{"down", "click 2,0", "up", "down", "click 0,3", "up", "down",
                                            "click 0,4", "up", "down", "click 0,0", "up"}));
    EXPECT_EQ(QPoint(grid.Col(), grid.Row()), QPoint(1, 1));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST(TvoGridMouse, ColumnBorderDragStopsAtTheMinimum)
{
    GridFixture f(3, 3, 400, 300);
    TvoGrid &grid = *f.grid;
    grid.SetOptions(goResizeCol | goResizeRow);
    grid.setColMinWidths(1, 30);
    Recorder recorder(grid);

    // Hover over the border shows the split cursor.
    const QPoint border(borderX(grid, 2), 3);
    mouse(grid, QEvent::MouseMove, border, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(grid.HitKind(), TvoGrid::hkColBorder);
    EXPECT_EQ(grid.ResizeCol(), 1);
    EXPECT_EQ(grid.viewport()->cursor().shape(), Qt::SplitHCursor);
    // Ten pixels off the border the hit kind must fall back to hkNone; otherwise a press in the
    // header would still start a resize.
    mouse(grid, QEvent::MouseMove, {border.x() + 10, 3}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(grid.HitKind(), TvoGrid::hkNone);

    mouse(grid, QEvent::MouseMove, border, Qt::NoButton, Qt::NoButton);
    mouse(grid, QEvent::MouseButtonPress, border, Qt::LeftButton, Qt::LeftButton);
    // The press was exactly on the border, so the width follows the mouse: 64 + 20 = 84.
    mouse(grid, QEvent::MouseMove, {border.x() + 20, 3}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(grid.getColWidths(1), 84);
    // This point asks for a width of about 5 pixels; the minimum of 30 set above holds instead.
    mouse(grid, QEvent::MouseMove, {grid.DataLeft() + 5, 3}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(grid.getColWidths(1), 30);
    EXPECT_TRUE(recorder.events.filter("width").isEmpty()); // only at release
    mouse(grid, QEvent::MouseButtonRelease, {grid.DataLeft() + 5, 3}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(recorder.events.filter("width"), QStringList{"width 1,0"});
    EXPECT_EQ(QPoint(grid.Col(), grid.Row()), QPoint(1, 1)); // a drag selects nothing

    // A row border in the gutter.
    grid.SetGutterKind(gkBlank);
    // The row counterpart of borderX: the client y of the border between rows 1 and 2. It is
    // computed after the gutter is switched on, since row borders are grabbed there.
    const int rowBorderY = grid.DataTop() + grid.CalcRowTop(2) - grid.VerScrollPos();
    mouse(grid, QEvent::MouseMove, {3, rowBorderY}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(grid.HitKind(), TvoGrid::hkRowBorder);
    mouse(grid, QEvent::MouseButtonPress, {3, rowBorderY}, Qt::LeftButton, Qt::LeftButton);
    mouse(grid, QEvent::MouseMove, {3, rowBorderY + 12}, Qt::NoButton, Qt::LeftButton);
    mouse(grid, QEvent::MouseButtonRelease, {3, rowBorderY + 12}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(grid.getRowHeights(1), grid.DefaultRowHeight() + 12);
    EXPECT_EQ(recorder.events.filter("height"), QStringList{"height 0,1"});
}

TEST(TvoGridMouse, DoubleClickOnABorderFitsTheColumnOnce)
{
    GridFixture f(3, 3, 400, 300);
    TvoGrid &grid = *f.grid;
    grid.SetOptions(goResizeCol | goAutoSizeCol);
    grid.setCells(1, 2, QStringLiteral("a rather long text for the first column"));
    Recorder recorder(grid);
    const QPoint border(borderX(grid, 2), 3);
    mouse(grid, QEvent::MouseMove, border, Qt::NoButton, Qt::NoButton);
    // Qt sends a double click as press, release, double click, release. The first pair starts and
    // ends a drag without movement, which must not report a width change.
    mouse(grid, QEvent::MouseButtonPress, border, Qt::LeftButton, Qt::LeftButton);
    mouse(grid, QEvent::MouseButtonRelease, border, Qt::LeftButton, Qt::NoButton);
    mouse(grid, QEvent::MouseButtonDblClick, border, Qt::LeftButton, Qt::LeftButton);
    // The width is already fitted at the double click, before the last release, and the long text
    // makes it wider than the 64 pixels the column began with.
    EXPECT_EQ(grid.getColWidths(1), grid.CalcColMinWidths(1, true, true));
    EXPECT_GT(grid.getColWidths(1), 64);
    mouse(grid, QEvent::MouseButtonRelease, border, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(recorder.events.filter("width"), QStringList{"width 1,0"});
}

TEST(TvoGridMouse, ColumnBordersWithoutHeaderOnlyOnTheTopPixelRow)
{
    GridFixture f(3, 3, 400, 300);
    TvoGrid &grid = *f.grid;
    grid.SetOptions(goResizeCol);
    grid.SetShowHeader(false);
    // Without a header there is no strip to grab the border in, so just y 0 counts as one and y 1
    // already belongs to the cells.
    EXPECT_EQ(grid.BorderHitTest(borderX(grid, 2), 0), TvoGrid::hkColBorder);
    EXPECT_EQ(grid.BorderHitTest(borderX(grid, 2), 1), TvoGrid::hkNone);
    // The right edge of the last column is no border.
    EXPECT_EQ(grid.BorderHitTest(borderX(grid, 3) + grid.getColWidths(3), 0), TvoGrid::hkNone);
    // The same hit test also tells a link cell, here at a point away from its borders.
    grid.setCellURL(2, 2, true);
    EXPECT_EQ(grid.BorderHitTest(mouseCellPoint(grid, 2, 2).x(), mouseCellPoint(grid, 2, 2).y()), TvoGrid::hkURL);
}

} // namespace

namespace {

TEST(TvoGridMouse, AHostCursorStartsNoDrag)
{
    GridFixture f(3, 3, 400, 300);
    TvoGrid &grid = *f.grid;
    grid.SetOptions(goResizeCol);
    // The grid decides by what lies under the mouse, never by the cursor shown.
    grid.viewport()->setCursor(Qt::SplitHCursor);
    const QPoint point = mouseCellPoint(grid, 2, 2);
    mouse(grid, QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton);
    // The mouse ends 25 pixels left of column 2, inside column 1, so a drag wrongly begun would
    // change a width. The press alone has made (2, 2) current.
    mouse(grid, QEvent::MouseMove, {point.x() - 30, point.y()}, Qt::NoButton, Qt::LeftButton);
    mouse(grid, QEvent::MouseButtonRelease, {point.x() - 30, point.y()}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(QPoint(grid.Col(), grid.Row()), QPoint(2, 2));
    EXPECT_EQ(grid.getColWidths(1), 64);
    EXPECT_EQ(grid.getColWidths(2), 64);
}

} // namespace

namespace {

TEST(TvoGridMouse, ReadOnlyWithoutSelectionAndDisabledGridsMoveNothing)
{
    GridFixture f(3, 3, 400, 300);
    TvoGrid &grid = *f.grid;
    grid.MoveToCell(1, 1);
    grid.SetGridReadOnly(true);
    grid.SetShowSelection(false);
    Recorder recorder(grid);
    click(grid, mouseCellPoint(grid, 2, 2));
    EXPECT_EQ(QPoint(grid.Col(), grid.Row()), QPoint(1, 1));
    // Read-only together with a hidden selection stops the move, yet the press, click and release
    // still reach the handlers.
    EXPECT_EQ(recorder.events, (QStringList{"down", "click 2,2", "up"}));

    grid.SetGridReadOnly(false);
    grid.SetShowSelection(true);
    grid.SetEnabled(false);
    click(grid, mouseCellPoint(grid, 3, 3));
    EXPECT_EQ(QPoint(grid.Col(), grid.Row()), QPoint(1, 1));
}

// A cell whose text does not show whole shows it in its tip, as plain text
// (a cell's text comes from outside): an elided or cut text, a merged
// block's wider than the block; a text that fits, a wrapped one and an
// empty one show none; a text longer than a tip holds shows its head.
TEST(TvoGridMouse, ACellWhoseTextIsCutShowsItWholeInItsTip)
{
    GridFixture f(3, 6, 400, 300);
    TvoGrid &grid = *f.grid;
    for (int c = 1; c <= 3; ++c)
        grid.setColWidths(c, 60); // 52 pixels of text: 26 characters
    const QString markup = QStringLiteral("<b>Install</b> & commission the pumps");
    // Three characters beyond the limit, so that the tip has to drop "ame" and put dots in its
    // place.
    const QString tooLong = QString(TvoGrid::kMaxTipCharacters, u'n') + QStringLiteral("ame");
    grid.setCells(1, 1, markup);
    grid.setCellEllipsifyText(1, 1, true);
    grid.setCells(2, 1, QString(26, u'x')); // fits exactly
    // 30 characters take 60 pixels, more than the 52 available, so this text is cut although no
    // ellipsis is asked for.
    grid.setCells(1, 2, QString(30, u'y')); // cut at the edge, no ellipsis
    grid.setRowWordWrap(6, true);
    grid.setCells(1, 6, QString(30, u'z'));
    grid.setCells(1, 3, tooLong);
    grid.setCells(1, 4, QString(40, u'm'));
    grid.MergeCells(1, 4, 2, 4); // 120 pixels: 40 characters do not fit
    // 70 characters take 140 pixels, wider than the whole 120-pixel block, while the 40 characters
    // of the block above take 80 and show whole. That is why row 5 expects a tip and row 4 none.
    grid.setCells(1, 5, QString(70, u'w'));
    grid.MergeCells(1, 5, 2, 5);
    const struct {
        int col, row;
        QString tip; // empty: none
    } cases[] = {
        {1, 1, markup},
        {2, 1, {}},
        {1, 2, QString(30, u'y')},
        {1, 6, {}},
        {3, 2, {}},
        {1, 3, QString(TvoGrid::kMaxTipCharacters, u'n') + QStringLiteral("...")},
        {1, 4, {}},
        {2, 5, QString(70, u'w')}, // the block's text, over any of its cells
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.col << "," << c.row);
        // hideText closes a tip with a delay. Without the wait, the tip of the case before would
        // still be visible and spoil a case that expects none.
        QToolTip::hideText(); // a tip goes after a moment
        ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
        const QPoint at = mouseCellPoint(grid, c.col, c.row);
        // Sending the help event directly spares the hover delay.
        QHelpEvent event(QEvent::ToolTip, at, grid.viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid.viewport(), &event);
        if (c.tip.isEmpty()) {
            EXPECT_FALSE(QToolTip::isVisible());
        } else {
            ASSERT_TRUE(QToolTip::isVisible());
            // The conversion escapes markup, so "<b>" and "&" in the first case must show as typed
            // and not act as rich text.
            EXPECT_EQ(QToolTip::text(), Qt::convertFromPlainText(c.tip, Qt::WhiteSpaceNormal));
        }
    }
    // Leaves no tip on screen for the tests that run after this one.
    QToolTip::hideText();
}

} // namespace
