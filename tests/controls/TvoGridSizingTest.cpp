#include "GridTestSupport.h"

#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

QString chars(int count)
{
    return QString(count, u'x');
}

TEST(TvoGridSizing, MergingKeepsTheTopLeftTextAndPointsBack)
{
    GridFixture f(4, 4);
    TvoGrid &grid = *f.grid;
    for (int c = 2; c <= 3; ++c)
        for (int r = 2; r <= 3; ++r)
            grid.setCells(c, r, QStringLiteral("%1%2").arg(c).arg(r));
    grid.MergeCells(2, 2, 3, 3);
    EXPECT_EQ(grid.getCells(2, 2), QStringLiteral("22"));
    EXPECT_TRUE(grid.getCells(3, 2).isEmpty());
    EXPECT_TRUE(grid.getCells(2, 3).isEmpty());
    EXPECT_TRUE(grid.getCells(3, 3).isEmpty());
    EXPECT_EQ(grid.getCellMergedState(2, 2), cmsTopLeft);
    EXPECT_EQ(grid.getCellMergedState(3, 3), cmsMerged);
    for (int c = 2; c <= 3; ++c) {
        for (int r = 2; r <= 3; ++r) {
            grid.UpdateMergedCellColsRows(c, r);
            EXPECT_EQ(grid.MergedBlock(), (TGridRect{2, 2, 3, 3}));
        }
    }
    EXPECT_TRUE(f.reports.texts.isEmpty());
}

TEST(TvoGridSizing, MergingWidensToWholeBlocks)
{
    GridFixture f(5, 3);
    TvoGrid &grid = *f.grid;
    grid.MergeCells(2, 1, 3, 2);
    grid.MergeCells(3, 1, 3, 1); // inside the block: the block stays
    grid.UpdateMergedCellColsRows(3, 2);
    EXPECT_EQ(grid.MergedBlock(), (TGridRect{2, 1, 3, 2}));
    grid.MergeCells(3, 2, 4, 2); // overlapping: one block over both
    for (int c = 2; c <= 4; ++c) {
        grid.UpdateMergedCellColsRows(c, 1);
        EXPECT_EQ(grid.MergedBlock(), (TGridRect{2, 1, 4, 2}));
    }
    EXPECT_TRUE(f.reports.texts.isEmpty());

    grid.MergeCells(3, 1, 2, 1); // reversed: nothing, silently
    EXPECT_TRUE(f.reports.texts.isEmpty());
    grid.MergeCells(0, 1, 1, 1);
    ASSERT_EQ(f.reports.texts.size(), 1);
    EXPECT_TRUE(f.reports.texts[0].contains(QStringLiteral(" voGrid.MergeCells Index is invalid. ")));
    EXPECT_EQ(grid.getCellMergedState(1, 1), cmsNone);
}

TEST(TvoGridSizing, LeastCellWidthsByEditorKind)
{
    GridFixture f(3, 2);
    TvoGrid &grid = *f.grid;
    EXPECT_EQ(grid.CalcCellMinWidths(1, 1, true), 8);
    grid.setCells(1, 1, chars(20));
    EXPECT_EQ(grid.CalcCellMinWidths(1, 1, true), 48);

    QToolButton speed;
    speed.setFixedWidth(20);
    grid.setCellEditor(2, 1, ceSBtn);
    grid.setCellEditorControl(2, 1, &speed);
    EXPECT_EQ(grid.CalcCellMinWidths(2, 1, true), 26);
    grid.setCells(2, 1, chars(15)); // 30 pixels
    EXPECT_EQ(grid.CalcCellMinWidths(2, 1, true), 62);

    QPushButton glyph;
    glyph.setFixedWidth(24);
    grid.setCellEditor(3, 1, ceBBtn);
    grid.setCellEditorControl(3, 1, &glyph);
    EXPECT_EQ(grid.CalcCellMinWidths(3, 1, true), 25);
    grid.setCellEditor(3, 2, ceBBtn); // no control: the grid's minimum
    EXPECT_EQ(grid.CalcCellMinWidths(3, 2, true), 8);
    speed.setParent(nullptr);
}

TEST(TvoGridSizing, MergedColumnsShareTheBlocksWidth)
{
    GridFixture f(2, 2);
    TvoGrid &grid = *f.grid;
    grid.setCells(1, 2, chars(16)); // column 1 needs 40
    grid.setCells(2, 2, chars(11)); // column 2 needs 30
    grid.setCells(1, 1, chars(41)); // the block needs 90
    grid.MergeCells(1, 1, 2, 1);
    grid.AutoSizeColsMerged(false);
    EXPECT_EQ(grid.getColWidths(1), 45);
    EXPECT_EQ(grid.getColWidths(2), 45);

    // AutoSizeCols counts the whole text in the block's own column.
    grid.AutoSizeCols(false);
    EXPECT_EQ(grid.getColWidths(1), 90);
    EXPECT_EQ(grid.getColWidths(2), 30);
}

// A column of thousands of distinct texts is fitted to its widest text
// while measuring only the texts that may be the widest.
TEST(TvoGridSizing, ALongColumnIsFittedToItsWidestTextMeasuringFew)
{
    constexpr int rows = 3000;
    GridFixture f(2, rows);
    TvoGrid &grid = *f.grid;
    for (int r = 1; r <= rows; ++r) {
        grid.setCells(1, r, chars(r % 200) + QString::number(r)); // the widest: 199 x and four digits
        grid.setCells(2, r, QString::number(r));
    }
    grid.setCells(2, 1234, chars(30)); // one wide text among short ones
    f.textOut.widthCalls = 0;
    grid.AutoSizeColsMerged(false);
    EXPECT_EQ(grid.getColWidths(1), (199 + 4) * FakeTextOut::charWidth + 8);
    EXPECT_EQ(grid.getColWidths(2), 30 * FakeTextOut::charWidth + 8);
    EXPECT_LT(f.textOut.widthCalls, rows / 4);
}

// A column of more distinct texts than a fit keeps in mind at once (it
// keeps the widest estimates as it walks down): the widest text is found
// wherever it lies, the first row, the last, or among many wide ones.
TEST(TvoGridSizing, AColumnOfManyMoreTextsThanAreKeptIsFittedToItsWidest)
{
    constexpr int rows = 12000;
    GridFixture f(3, rows);
    TvoGrid &grid = *f.grid;
    for (int r = 1; r <= rows; ++r) {
        grid.setCells(1, r, chars(100 - r / 200) + QString::number(r)); // wider towards the top
        grid.setCells(2, r, chars(r % 97) + QString::number(r));        // wide ones all the way down
        grid.setCells(3, r, chars(r / 200) + QString::number(r));       // wider towards the bottom
    }
    grid.setCells(1, 1, chars(120));
    grid.setCells(2, 7777, chars(150));
    grid.setCells(3, rows, chars(140));
    grid.AutoSizeColsMerged(false);
    EXPECT_EQ(grid.getColWidths(1), 120 * FakeTextOut::charWidth + 8);
    EXPECT_EQ(grid.getColWidths(2), 150 * FakeTextOut::charWidth + 8);
    EXPECT_EQ(grid.getColWidths(3), 140 * FakeTextOut::charWidth + 8);
}

// Cells that hold one shared text (a status written to thousands of task
// rows) are fitted as any others: more shared texts than a fit keeps in
// mind at once, the widest of them in one cell only, and beside them the
// same texts in unshared copies.
TEST(TvoGridSizing, ALongColumnOfSharedTextsIsFittedToTheWidest)
{
    constexpr int rows = 3000;
    GridFixture f(2, rows);
    TvoGrid &grid = *f.grid;
    std::vector<QString> shared;
    for (int n = 1; n <= 12; ++n)
        shared.push_back(chars(n));
    for (int r = 1; r <= rows; ++r) {
        grid.setCells(1, r, shared[static_cast<std::size_t>(r % 11)]); // never the twelfth
        grid.setCells(2, r, r % 2 == 0 ? shared[static_cast<std::size_t>(r % 7)] : chars(r % 7 + 1));
    }
    grid.setCells(1, 2345, shared[11]);
    grid.AutoSizeColsMerged(false);
    EXPECT_EQ(grid.getColWidths(1), 12 * FakeTextOut::charWidth + 8);
    EXPECT_EQ(grid.getColWidths(2), 7 * FakeTextOut::charWidth + 8);
}

// Long columns fitted together: each keeps its own header, its cells with
// an editor and its empty cells, as a fit of that column alone gives them.
TEST(TvoGridSizing, LongColumnsFittedTogetherMatchEachColumnFittedAlone)
{
    constexpr int rows = 2500;
    GridFixture f(4, rows);
    TvoGrid &grid = *f.grid;
    for (int r = 1; r <= rows; ++r) {
        grid.setCells(1, r, QString::number(r));
        grid.setCells(2, r, chars(r % 20));
        if (r % 3 != 0)
            grid.setCells(3, r, chars(r % 7));
    }
    grid.setHeaderCellText(1, chars(50)); // wider than its cells
    grid.setCells(3, 2000, chars(40));    // the widest of a column with empty cells
    grid.setCellEditor(4, 17, ceBtn);     // measured one by one
    grid.setCells(4, 17, chars(12));
    std::vector<int> alone;
    for (int c = 1; c <= 4; ++c)
        alone.push_back(grid.CalcColMinWidths(c, true, false));
    EXPECT_EQ(alone[0], 50 * FakeTextOut::charWidth + 8);
    EXPECT_EQ(alone[2], 40 * FakeTextOut::charWidth + 8);
    grid.AutoSizeColsMerged(true);
    for (int c = 1; c <= 4; ++c)
        EXPECT_EQ(grid.getColWidths(c), alone[static_cast<std::size_t>(c - 1)]) << "column " << c;
}

// A column of long texts is fitted no wider than its maximum, by either
// fit and however many rows it holds; the merged blocks over it are shared
// out at that width, and a column without a maximum fits its texts.
TEST(TvoGridSizing, AColumnIsFittedNoWiderThanItsMaximum)
{
    for (const int rows : {3, 2500}) { // measured cell by cell, and estimated in one walk
        SCOPED_TRACE(rows);
        GridFixture f(3, rows);
        TvoGrid &grid = *f.grid;
        for (int r = 2; r <= rows; ++r)
            grid.setCells(1, r, chars(5));
        grid.setCells(2, 2, chars(32767)); // a task name cut to what a cell holds
        grid.setCells(3, 2, chars(100));
        grid.setCells(1, 1, chars(200)); // a block over the three columns
        grid.MergeCells(1, 1, 3, 1);
        grid.setColMaxWidths(2, 120);
        EXPECT_EQ(grid.getColMaxWidths(2), 120);
        grid.AutoSizeColsMerged(false);
        EXPECT_EQ(grid.getColWidths(2), 120);
        EXPECT_EQ(grid.getColWidths(3), 100 * FakeTextOut::charWidth + 8);
        // The block's 408 pixels: column 1 grows from 18 until the block is as wide.
        EXPECT_EQ(grid.getColWidths(1) + grid.getColWidths(2) + grid.getColWidths(3), 200 * FakeTextOut::charWidth + 8);
        grid.AutoSizeCols(false);
        EXPECT_EQ(grid.getColWidths(2), 120);
        grid.setColMaxWidths(2, 0);
        grid.AutoSizeCols(false);
        EXPECT_EQ(grid.getColWidths(2), 32767 * FakeTextOut::charWidth + 8);
    }
}

TEST(TvoGridSizing, AutoSizeColsLeavesTheLastColumnToTheLayout)
{
    GridFixture one(1, 1);
    one.grid->SetOptions(goAutoSizeLastCol);
    const int before = one.grid->getColWidths(1);
    one.grid->setCells(1, 1, chars(100));
    one.grid->AutoSizeCols(false);
    EXPECT_EQ(one.grid->getColWidths(1), before);

    GridFixture f(3, 1);
    TvoGrid &grid = *f.grid;
    grid.SetOptions(goAutoSizeLastCol);
    grid.setCells(1, 1, chars(10));
    grid.setCells(2, 1, chars(20));
    grid.setHeaderCellText(2, chars(30));
    grid.AutoSizeCols(true);
    EXPECT_EQ(grid.getColWidths(1), 28);
    EXPECT_EQ(grid.getColWidths(2), 68);
    EXPECT_EQ(grid.getColWidths(3), grid.ClientWidth() - 20 - 28 - 68);
}

TEST(TvoGridSizing, GutterAndHeaderFitTheirTexts)
{
    GridFixture f(2, 120);
    TvoGrid &grid = *f.grid;
    grid.SetGutterKind(gkNumber);
    grid.AutoSizeGutter(false);
    EXPECT_EQ(grid.GutterWidth(), 3 * FakeTextOut::charWidth + 8);
    grid.SetHomeText(chars(10));
    grid.AutoSizeGutter(true);
    EXPECT_EQ(grid.GutterWidth(), 28);
    grid.SetGutterKind(gkNone);
    grid.AutoSizeGutter(true);
    EXPECT_EQ(grid.GutterWidth(), 0);

    grid.SetHeaderWordWrap(true);
    grid.setHeaderCellText(1, QStringLiteral("Two\r\nlines"));
    grid.AutoSizeHeader(false);
    EXPECT_EQ(grid.HeaderHeight(), 2 * FakeTextOut::height + 4);

    GridFixture empty(0, 2);
    empty.grid->SetHeaderHeight(33);
    empty.grid->AutoSizeHeader(false);
    EXPECT_EQ(empty.grid->HeaderHeight(), 33);
}

TEST(TvoGridSizing, RowHeightFitsWrappedTextAndTheGutter)
{
    GridFixture f(2, 3);
    TvoGrid &grid = *f.grid;
    grid.setRowWordWrap(2, true);
    grid.setCells(1, 2, QStringLiteral("one\ntwo\r\nthree"));
    grid.AdjustRowHeight(2, true);
    EXPECT_EQ(grid.getRowHeights(2), 3 * FakeTextOut::height + 4);
    grid.SetGutterKind(gkPointer);
    EXPECT_EQ(grid.CalcRowMinHeights(1, true, true), FakeTextOut::height + 4);
    grid.SetGridRowMinHeight(4);
    EXPECT_EQ(grid.CalcRowMinHeights(1, false, true), FakeTextOut::height + 4);
    grid.AdjustRowHeight(9, true);
    EXPECT_EQ(f.reports.texts.size(), 1);
    EXPECT_TRUE(f.reports.texts[0].contains(QStringLiteral("TvoGrid.AdjustRowHeight")));
}

} // namespace
