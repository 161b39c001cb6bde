#include "GridTestSupport.h"

#include <QApplication>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// Resizes the grid so that its client area (without scroll bars) is the
// given size.
void setClientSize(TvoGrid &grid, int width, int height)
{
    grid.resize(width + 2 * grid.frameWidth(), height + 2 * grid.frameWidth());
    QApplication::processEvents();
}

void expectBarsSetOnOrOff(const TvoGrid &grid)
{
    EXPECT_NE(grid.horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_NE(grid.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}

TEST(TvoGridLayout, ColumnsWiderThanTheClientShowTheHorizontalBar)
{
    GridFixture f(3, 2);
    TvoGrid &grid = *f.grid;
    setClientSize(grid, 150, 200);
    EXPECT_EQ(grid.TotalColsWidth(), 192);
    EXPECT_EQ(grid.DataLeft(), 20);
    EXPECT_TRUE(grid.HorScrollInfo().visible);
    EXPECT_FALSE(grid.VerScrollInfo().visible);
    EXPECT_EQ(grid.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(grid.ClientWidth(), 150);
    EXPECT_EQ(grid.HorScrollMax(), 192 + 20 - 150);
    EXPECT_EQ(grid.VisibleRight(), 150);
    // The bar took its height from the client, and the layout saw it.
    EXPECT_EQ(grid.ClientHeight(), grid.viewport()->height());
    EXPECT_EQ(grid.DataRect(), (TRect{20, 18, 150, grid.viewport()->height()}));
    expectBarsSetOnOrOff(grid);
}

TEST(TvoGridLayout, ABarThatAppearsReLaysOutOnceAndStaysConsistent)
{
    GridFixture f(3, 20);
    TvoGrid &grid = *f.grid;
    // Rows too high for the client: the vertical bar narrows the client,
    // which then needs the horizontal bar too.
    setClientSize(grid, 20 + 192 + 5, 200);
    EXPECT_TRUE(grid.VerScrollInfo().visible);
    EXPECT_TRUE(grid.HorScrollInfo().visible);
    for (int width : {400, 120, 260, 217}) {
        setClientSize(grid, width, 200);
        expectBarsSetOnOrOff(grid);
        EXPECT_EQ(grid.DataRect().Right, grid.viewport()->width());
        EXPECT_EQ(grid.DataRect().Bottom, grid.viewport()->height());
        EXPECT_EQ(grid.HorScrollMax(), std::max(0, 192 + 20 - grid.viewport()->width()));
        EXPECT_EQ(grid.VerScrollMax(), std::max(0, 20 * 18 + 18 - grid.viewport()->height()));
    }
}

TEST(TvoGridLayout, TheBorderIsTwoPixelsSoTheTotalSizeShowsEverything)
{
    GridFixture f(3, 4);
    TvoGrid &grid = *f.grid;
    EXPECT_EQ(grid.frameWidth(), 2);
    EXPECT_EQ(grid.CalcTotalWidth(), 20 + 3 * 64 + 4);
    EXPECT_EQ(grid.CalcTotalHeight(), 18 + 4 * 18 + 4);
    grid.resize(grid.CalcTotalWidth(), grid.CalcTotalHeight());
    QApplication::processEvents();
    EXPECT_FALSE(grid.HorScrollInfo().visible);
    EXPECT_FALSE(grid.VerScrollInfo().visible);
    EXPECT_EQ(grid.VisibleRight(), grid.ClientWidth());
    EXPECT_EQ(grid.VisibleBottom(), grid.ClientHeight());
    grid.SetBorderStyle(bsNone);
    EXPECT_EQ(grid.frameWidth(), 0);
}

TEST(TvoGridLayout, ScrollInfoCountsThePageWhenTheThumbIsProportional)
{
    GridFixture f(4, 2);
    TvoGrid &grid = *f.grid;
    setClientSize(grid, 20 + 200, 150); // 256 pixels of columns in 200
    ASSERT_EQ(grid.DataVisibleWidth(), 200);
    ASSERT_EQ(grid.HorScrollMax(), 56);
    EXPECT_EQ(grid.HorScrollInfo().max, 256);
    EXPECT_EQ(grid.HorScrollInfo().page, 200);
    grid.SetProportionalThumb(false);
    EXPECT_EQ(grid.HorScrollInfo().max, 56);
    EXPECT_EQ(grid.HorScrollInfo().page, 0);
}

TEST(TvoGridLayout, AutoSizedLastColumnFillsTheClient)
{
    GridFixture f(3, 2);
    TvoGrid &grid = *f.grid;
    setClientSize(grid, 300, 150);
    grid.SetOptions(goAutoSizeLastCol);
    EXPECT_EQ(grid.getColWidths(3), 300 - 20 - 128);
    setClientSize(grid, 100, 150);
    EXPECT_EQ(grid.getColWidths(3), 1);
}

TEST(TvoGridLayout, WheelScrollsByPixelsAndSnapsToRows)
{
    GridFixture f(2, 40);
    TvoGrid &grid = *f.grid;
    setClientSize(grid, 200, 200);
    auto wheel = [&](int delta) {
        QWheelEvent event(QPointF(50, 50), grid.mapToGlobal(QPoint(50, 50)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid.viewport(), &event);
    };
    wheel(120); // away from the user at the top: stays
    EXPECT_EQ(grid.VerScrollPos(), 0);
    wheel(-120); // 120 pixels down, then the first row top at or below
    EXPECT_EQ(grid.VerScrollPos(), 126);
    grid.SetSmoothVerScroll(true);
    wheel(-120);
    EXPECT_EQ(grid.VerScrollPos(), 246);
    EXPECT_EQ(grid.verticalScrollBar()->value(), 246);

    // Only horizontal scroll bars: the wheel still scrolls.
    grid.SetScrollBarKind(ssHorizontal);
    EXPECT_FALSE(grid.VerScrollInfo().visible);
    wheel(120);
    EXPECT_EQ(grid.VerScrollPos(), 126);
}

TEST(TvoGridLayout, ScrollBarStepsFollowColumnWidthsAndSnap)
{
    GridFixture f(10, 2);
    TvoGrid &grid = *f.grid;
    grid.setColWidths(1, 50);
    grid.setColWidths(2, 70);
    setClientSize(grid, 220, 120);
    QScrollBar *bar = grid.horizontalScrollBar();
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(grid.HorScrollPos(), 50);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(grid.HorScrollPos(), 120);
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(grid.HorScrollPos(), 50);
    grid.SetSmoothHorScroll(false);
    grid.SetHorScrollPos(0);
    bar->setSliderPosition(30); // a thumb drag between two column edges
    EXPECT_EQ(grid.HorScrollPos(), 50);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(grid.HorScrollPos(), grid.HorScrollMax());
}

// Whole columns at a time, with a column wider than the grid's room: the
// column edges alone would never show its right edge (where a cell's Browse
// button sits). A step right shows that edge first, the next one brings the
// following column to the left edge; narrower columns step whole again.
TEST(TvoGridLayout, AWholeColumnStepShowsTheRightEdgeOfAColumnWiderThanTheRoom)
{
    GridFixture f(8, 2);
    TvoGrid &grid = *f.grid;
    grid.SetSmoothHorScroll(false);
    for (int col = 1; col <= 8; ++col)
        grid.setColWidths(col, col == 2 ? 400 : 80);
    setClientSize(grid, 260, 120);
    const int room = grid.DataVisibleWidth();
    ASSERT_LT(room, 400);
    QScrollBar *bar = grid.horizontalScrollBar();
    const int expected[] = {80, 480 - room, 480, 560};
    for (const int position : expected) {
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        EXPECT_EQ(grid.HorScrollPos(), position);
    }
}

// Scrolling paints the moved strip anew: nothing is copied, the viewport
// paints every pixel itself.
TEST(TvoGridLayout, ScrollingRepaintsTheStripAndCopiesNoPixels)
{
    GridFixture f(10, 30);
    TvoGrid &grid = *f.grid;
    setClientSize(grid, 250, 200);
    EXPECT_TRUE(grid.viewport()->testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_FALSE(grid.viewport()->autoFillBackground());

    struct PaintSpy : QObject {
        QRegion painted;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                painted += static_cast<QPaintEvent *>(event)->region();
            return false;
        }
    } spy;
    grid.viewport()->installEventFilter(&spy);
    QApplication::processEvents();
    spy.painted = QRegion();
    grid.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ASSERT_EQ(grid.HorScrollPos(), 64);
    QApplication::processEvents();
    const QRect strip(grid.DataLeft(), 0, grid.ClientWidth() - grid.DataLeft(), grid.ClientHeight());
    EXPECT_TRUE(spy.painted.contains(strip)) << spy.painted.boundingRect().x();

    spy.painted = QRegion();
    grid.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QApplication::processEvents();
    EXPECT_TRUE(spy.painted.contains(QRect(0, grid.DataTop(), grid.ClientWidth(), grid.ClientHeight() - grid.DataTop())));

    // A click that leaves the position where it is repaints nothing.
    grid.SetVerScrollPos(0);
    QApplication::processEvents();
    spy.painted = QRegion();
    grid.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QApplication::processEvents();
    EXPECT_TRUE(spy.painted.isEmpty());
    grid.viewport()->removeEventFilter(&spy);
}

TEST(TvoGridLayout, ScrollCellIntoViewAndRowTop)
{
    GridFixture f(10, 30);
    TvoGrid &grid = *f.grid;
    setClientSize(grid, 220, 150);
    grid.ScrollCellIntoView(1, 20);
    EXPECT_EQ(grid.VerScrollPos(), 20 * 18 + 18 - grid.ClientHeight());
    EXPECT_EQ(grid.HorScrollPos(), 0);
    EXPECT_EQ(grid.RowTop(20) + 18, grid.ClientHeight());
    grid.ScrollCellIntoView(10, 1);
    EXPECT_EQ(grid.VerScrollPos(), 0);
    EXPECT_EQ(grid.HorScrollPos(), grid.HorScrollMax());

    // A new grid's current cell is (0, 0) until its counts are set: a small
    // window must not report it.
    IndexReports reports;
    TvoGrid fresh;
    fresh.resize(40, 30);
    fresh.show();
    QApplication::processEvents();
    EXPECT_TRUE(reports.texts.isEmpty());

    GridFixture small(2, 3);
    EXPECT_EQ(small.grid->RowTop(5), 36);
    EXPECT_EQ(small.reports.texts.size(), 1);
    EXPECT_EQ(small.grid->RowTop(2), 18 + 18);
}

TEST(TvoGridLayout, SelectionRepaintsOnlyWhatChangedAndKnowsBlocks)
{
    GridFixture f(5, 5);
    TvoGrid &grid = *f.grid;
    QApplication::processEvents();
    grid.SetSelection({1, 1, 1, 1});
    EXPECT_TRUE(grid.IsSingleSelection());
    grid.MergeCells(2, 2, 2, 3);
    grid.SetSelection({2, 2, 2, 3});
    EXPECT_TRUE(grid.IsSingleSelection());
    grid.SetSelection({2, 2, 3, 2});
    EXPECT_FALSE(grid.IsSingleSelection());

    // A block cut by a lower count ends at the grid's edge.
    grid.MergeCells(2, 5, 5, 5);
    grid.SetColCount(3);
    EXPECT_EQ(grid.getCellMergedState(2, 5), cmsTopLeft);
    grid.UpdateMergedCellColsRows(2, 5);
    EXPECT_EQ(grid.MergedBlock(), (TGridRect{2, 5, 3, 5}));

    // So does one cut by a lower row count, also after the grid grew again;
    // a block cut down to one cell is no block.
    grid.MergeCells(1, 3, 1, 5);
    grid.SetRowCount(4);
    grid.SetRowCount(6);
    grid.UpdateMergedCellColsRows(1, 3);
    EXPECT_EQ(grid.MergedBlock(), (TGridRect{1, 3, 1, 4}));
    grid.SetRowCount(3);
    EXPECT_EQ(grid.getCellMergedState(1, 3), cmsNone);
}

TEST(TvoGridLayout, EnabledIsTheGridsOwnFlag)
{
    GridFixture f(2, 2);
    TvoGrid &grid = *f.grid;
    grid.SetEnabled(false);
    EXPECT_FALSE(grid.Enabled());
    EXPECT_TRUE(grid.isEnabled());
    EXPECT_EQ(grid.focusPolicy(), Qt::StrongFocus);
    grid.activateWindow();
    grid.setFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid.hasFocus(); }, 2000));
}

TEST(TvoGridLayout, CaretIsDrawnByTheGridAndGoneAfterAFontChange)
{
    GridFixture f(2, 2);
    TvoGrid &grid = *f.grid;
    QFocusEvent focusIn(QEvent::FocusIn);
    QApplication::sendEvent(&grid, &focusIn);
    EXPECT_TRUE(grid.CaretExists());
    EXPECT_EQ(grid.CaretHeight(), FakeTextOut::height + 2);
    EXPECT_FALSE(grid.CaretVisible());
    grid.SetCaretPos(QPoint(60, 30));
    grid.ShowTypingCaret();
    EXPECT_TRUE(grid.CaretVisible());
    EXPECT_TRUE(grid.Typing());
    EXPECT_EQ(f.pixel(60, 32), f.color(clWindowText));
    grid.EndTyping();
    EXPECT_FALSE(grid.CaretVisible());
    EXPECT_NE(f.pixel(60, 32), f.color(clWindowText));

    QFont other = grid.font();
    other.setPixelSize(15);
    grid.SetFont({other, clWindowText});
    grid.ShowTypingCaret();
    EXPECT_FALSE(grid.CaretExists());
    EXPECT_NE(f.pixel(60, 32), f.color(clWindowText));
    QApplication::sendEvent(&grid, &focusIn);
    EXPECT_TRUE(grid.CaretExists());
}

} // namespace
