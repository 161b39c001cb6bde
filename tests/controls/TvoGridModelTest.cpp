/*
 * Checks the data behind TvoGrid: its defaults, and what happens to cells, styles, sizes and fonts
 * when counts or settings change. Tests write through setters at cell, row, column or grid level,
 * then change a count or a wider setting and read single cells back to see which value won. Where
 * a flag or colour shows only in drawing, the fixture paints the grid and the recorded text calls
 * are searched. Bad-index reports are collected alongside, and several tests end by requiring that
 * there were none.
 */
#include "GridTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(TvoGridModel, NewGridHasTheDocumentedDefaults)
{
    // No fixture here, since its counts would hide the defaults. The current cell of a new grid is
    // (0,0), outside the data cells, although there are already 2 columns and 2 rows.
    IndexReports reports;
    TvoGrid grid;
    EXPECT_EQ(grid.ColCount(), 2);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.Col(), 0);
    EXPECT_EQ(grid.Row(), 0);
    EXPECT_EQ(grid.Selection(), (TGridRect{0, 0, 0, 0}));
    EXPECT_EQ(grid.DefaultColWidth(), 64);
    EXPECT_EQ(grid.DefaultRowHeight(), 18);
    EXPECT_EQ(grid.GridColMinWidth(), 8);
    EXPECT_EQ(grid.GridRowMinHeight(), 4);
    EXPECT_EQ(grid.HeaderHeight(), 18);
    EXPECT_EQ(grid.GutterWidth(), 20);
    EXPECT_EQ(grid.GutterKind(), gkBlank);
    EXPECT_EQ(grid.Color(), clWindow);
    EXPECT_EQ(grid.GridFontColor(), clBtnText);
    EXPECT_EQ(grid.GridLineColor(), clSilver);
    EXPECT_EQ(grid.SelectionColor(), clHighlight);
    EXPECT_EQ(grid.SelectionRectColor(), clBlack);
    EXPECT_EQ(grid.DisabledColor(), clBtnFace);
    EXPECT_EQ(grid.DisabledGridFontColor(), clGrayText);
    EXPECT_EQ(grid.DisabledGridLineColor(), clWhite);
    EXPECT_EQ(grid.F2EditorRectColor(), clBlue);
    EXPECT_EQ(grid.GridHorAlign(), haLeft);
    EXPECT_EQ(grid.GridVerAlign(), vaCenter);
    EXPECT_EQ(grid.HeaderHorAlign(), haCenter);
    EXPECT_EQ(grid.HomeHorAlign(), haCenter);
    EXPECT_EQ(grid.GutterImageHorAlign(), haRight);
    EXPECT_TRUE(grid.GutterImageTransparent());
    EXPECT_TRUE(grid.Flat());
    EXPECT_TRUE(grid.Enabled());
    EXPECT_TRUE(grid.ShowHeader());
    EXPECT_TRUE(grid.ShowSelection());
    EXPECT_TRUE(grid.ShowGridLines());
    EXPECT_TRUE(grid.SmoothHorScroll());
    EXPECT_FALSE(grid.SmoothVerScroll());
    EXPECT_TRUE(grid.ProportionalThumb());
    EXPECT_EQ(grid.ScrollBarKind(), ssBoth);
    EXPECT_TRUE(grid.MoveDown());
    EXPECT_TRUE(grid.MoveOnReturn());
    EXPECT_EQ(grid.MoveWrap(), mwNone);
    EXPECT_EQ(grid.Options(), 0);
    EXPECT_EQ(grid.PopUpCutText(), QStringLiteral("Cut"));
    EXPECT_EQ(grid.PopUpClearText(), QStringLiteral("Clear"));
    EXPECT_TRUE(grid.getCellCanSelect(1, 1));
    EXPECT_EQ(grid.getCellDDLItemIndex(2, 2), -1);
    EXPECT_EQ(grid.getColWidths(2), 64);
    EXPECT_EQ(grid.getRowHeights(2), 18);
    EXPECT_TRUE(grid.HomeText().isEmpty());
    EXPECT_TRUE(reports.texts.isEmpty());
}

// A large grid holds millions of cells (the Summary's task rows): a cell
// keeps its text and its own values, its style a number in the grid's list.
TEST(TvoGridModel, ACellIsSmall)
{
    // The bound is paid for each cell: at 40 bytes, a million cells take 40 MB before their texts.
    EXPECT_LE(sizeof(TGridCell), 40u);
}

// A large grid's cells are held in blocks of rows: every cell keeps its
// text and style as rows come and go at the end and columns change, across
// the blocks' edges, checked against a plain model of the texts.
TEST(TvoGridModel, CellsKeepTheirValuesAsRowsAndColumnsComeAndGo)
{
    IndexReports reports;
    TvoGrid grid;
    std::vector<std::vector<QString>> model; // [row][col], data cells only
    // The model is cut and extended along with the grid. A vector keeps its leading elements and
    // adds empty strings, which is what the grid should do with its cells.
    const auto resize = [&](int cols, int rows) {
        grid.SetColCount(cols);
        grid.SetRowCount(rows);
        model.resize(static_cast<std::size_t>(rows));
        for (auto &line : model)
            line.resize(static_cast<std::size_t>(cols));
    };
    // Text and colour both follow from the position, so a cell that ends up in the wrong place
    // shows: (3,2) gets 2 * 64 + 3 = 131. The step is part of the text, so a later fill can be
    // told from the first.
    const auto fill = [&](int step) {
        for (int r = 1; r <= grid.RowCount(); r += step) {
            for (int c = 1; c <= grid.ColCount(); ++c) {
                const QString text = QStringLiteral("%1:%2:%3").arg(c).arg(r).arg(step);
                grid.setCells(c, r, text);
                grid.setCellColor(c, r, static_cast<TColor>(r * 64 + c));
                model[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)] = text;
            }
        }
    };
    // An empty text in the model stands for a cell not written since it came fresh, which must
    // also have the default colour and not one left from a removed cell. A failed ASSERT leaves
    // this lambda only; the test goes on.
    const auto check = [&](const char *when) {
        SCOPED_TRACE(when);
        ASSERT_EQ(grid.RowCount(), static_cast<int>(model.size()));
        for (int r = 1; r <= grid.RowCount(); ++r) {
            for (int c = 1; c <= grid.ColCount(); ++c) {
                const QString &want = model[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)];
                ASSERT_EQ(grid.getCells(c, r), want) << c << "," << r;
                if (!want.isEmpty())
                    ASSERT_EQ(grid.getCellColor(c, r), static_cast<TColor>(r * 64 + c)) << c << "," << r;
                else
                    ASSERT_EQ(grid.getCellColor(c, r), clWindow) << c << "," << r;
            }
        }
    };
    resize(6, 2000); // several blocks of rows
    fill(1);
    check("filled");
    resize(6, 1500); // ends inside a block
    resize(6, 2600); // the new rows come fresh
    check("shrunk and grown");
    // Rewrites rows 1, 8, 15 and so on. The rows between keep their first texts up to row 1500 and
    // are empty beyond it, so the next resize has to carry old, new and fresh cells side by side.
    fill(7);
    resize(9, 2600); // new columns: every row rebuilt
    check("columns added");
    resize(4, 700);
    check("columns and rows taken away");
    resize(4, 0);
    resize(4, 300);
    check("emptied and grown");
    EXPECT_TRUE(reports.texts.isEmpty());
}

// Cells share their styles: a grid keeps only about as many as its cells
// differ by, however often its cells have changed.
TEST(TvoGridModel, AGridKeepsAboutTheStylesItsCellsHave)
{
    IndexReports reports;
    TvoGrid grid;
    grid.SetColCount(20);
    grid.SetRowCount(200);
    EXPECT_LE(grid.StyleCount(), 2u);
    for (int r = 1; r <= 200; ++r) {
        // r * 20 + c differs for each cell, from 21 to 4020, so no two of the 4,000 cells can
        // share a style.
        for (int c = 1; c <= 20; ++c)
            grid.setCellColor(c, r, static_cast<TColor>(r * 20 + c)); // 4,000 styles
    }
    EXPECT_GE(grid.StyleCount(), 4000u);
    grid.SetColor(clYellow); // one style again
    // At the end 20 cells of row 1 differ and the others share one style, about 21 in use. The
    // bound below is far higher because unused styles need not go at once, but well under the
    // 24,000 made.
    for (int i = 0; i < 20000; ++i)
        grid.setCellFontColor(1 + i % 20, 1, static_cast<TColor>(i)); // one row, a new style at each change
    EXPECT_LE(grid.StyleCount(), 8200u); // 24,000 styles made, those no cell has dropped
    EXPECT_EQ(grid.getCellColor(7, 150), clYellow);
    EXPECT_EQ(grid.styleOf(*grid.cellAt(20, 1)).fontColor, static_cast<TColor>(19999));
    // The cell below shared its style with row 1 before the loop; changing one cell must not reach
    // others through a shared style.
    EXPECT_EQ(grid.styleOf(*grid.cellAt(20, 2)).fontColor, clBtnText);
    EXPECT_TRUE(reports.texts.isEmpty());
}

TEST(TvoGridModel, NewColumnsTakeTheirRowsDefaultsAndNewRowsTheirColumns)
{
    GridFixture f(3, 3);
    TvoGrid &grid = *f.grid;
    grid.setRowColor(2, clRed);
    grid.SetColCount(4);
    EXPECT_EQ(grid.getCellColor(4, 2), clRed);
    EXPECT_EQ(grid.getCellColor(4, 1), clWindow);
    grid.setColColor(3, clLime);
    grid.SetRowCount(5);
    EXPECT_EQ(grid.getCellColor(3, 5), clLime);
    EXPECT_EQ(grid.getCellColor(2, 5), clWindow);
    // The grid level reaches every column, row and cell.
    grid.SetColor(clYellow);
    grid.SetColCount(5);
    EXPECT_EQ(grid.getCellColor(5, 2), clYellow);
    EXPECT_TRUE(f.reports.texts.isEmpty());
}

TEST(TvoGridModel, RemovedColumnsComeBackFresh)
{
    GridFixture f(5, 2);
    TvoGrid &grid = *f.grid;
    grid.setCells(4, 1, QStringLiteral("four"));
    grid.setCellColor(5, 2, clRed);
    grid.SetColCount(3);
    grid.SetColCount(5);
    EXPECT_TRUE(grid.getCells(4, 1).isEmpty());
    EXPECT_EQ(grid.getCellColor(5, 2), clWindow);
}

TEST(TvoGridModel, NegativeColCountLeavesNoDataCells)
{
    GridFixture f(3, 3);
    TvoGrid &grid = *f.grid;
    std::vector<std::pair<int, int>> changes;
    grid.OnColRowChanged = [&](TvoGrid *, int col, int row) { changes.emplace_back(col, row); };
    // A negative count is taken as 0. With no columns left there is no current cell, so the row
    // becomes -1 as well, and the change is announced once, not once per coordinate.
    grid.SetColCount(-5);
    EXPECT_EQ(grid.ColCount(), 0);
    EXPECT_EQ(grid.Col(), -1);
    EXPECT_EQ(grid.Row(), -1);
    EXPECT_EQ(grid.Selection(), (TGridRect{-1, -1, -1, -1}));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], std::make_pair(-1, -1));
    EXPECT_TRUE(f.reports.texts.isEmpty());
}

// Mend: after a count of 0 both coordinates are -1; the count that comes
// back must not read the cell at row -1.
TEST(TvoGridModel, RaisingACountAfterZeroBringsBothCoordinatesIntoRange)
{
    GridFixture f(2, 2);
    TvoGrid &grid = *f.grid;
    grid.SetColCount(0);
    // Rows alone give no cell to stand on, so the row stays -1 until columns return. The second
    // half takes the counts in the other order.
    grid.SetRowCount(3);
    EXPECT_EQ(grid.Row(), -1);
    grid.SetColCount(2);
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.Selection(), (TGridRect{1, 1, 1, 1}));
    grid.SetRowCount(0);
    grid.SetColCount(4);
    grid.SetRowCount(2);
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_TRUE(f.reports.texts.isEmpty());
}

TEST(TvoGridModel, SettingTheSameCountKeepsCellsButResetsScrollAndSelection)
{
    GridFixture f(30, 30, 200, 150);
    TvoGrid &grid = *f.grid;
    grid.setCells(2, 2, QStringLiteral("kept"));
    grid.SetVerScrollPos(40);
    grid.SetHorScrollPos(40);
    ASSERT_EQ(grid.VerScrollPos(), 40);
    // Setting 30 rows on 30 rows is not a no-op: the texts stay, but both scroll positions go back
    // to 0, the horizontal one too.
    grid.SetRowCount(30);
    EXPECT_EQ(grid.getCells(2, 2), QStringLiteral("kept"));
    EXPECT_EQ(grid.VerScrollPos(), 0);
    EXPECT_EQ(grid.HorScrollPos(), 0);
}

TEST(TvoGridModel, MinimumWidthsAndHeightsHaveFloors)
{
    GridFixture f(3, 3);
    TvoGrid &grid = *f.grid;
    grid.SetGridColMinWidth(3);
    EXPECT_EQ(grid.GridColMinWidth(), 8);
    grid.SetDefaultColWidth(5);
    EXPECT_EQ(grid.DefaultColWidth(), 8);
    for (int c = 1; c <= 3; ++c)
        EXPECT_EQ(grid.getColWidths(c), 8);
    grid.SetGridRowMinHeight(2);
    EXPECT_EQ(grid.GridRowMinHeight(), 4);
    grid.setRowHeights(2, 30);
    // Raising the minimum lifts the rows below it, 18 to 20, and leaves the row of 30 alone. The
    // default height set next is held to this new minimum, so -4 gives 20 and not 4.
    grid.SetGridRowMinHeight(20);
    EXPECT_EQ(grid.getRowHeights(1), 20);
    EXPECT_EQ(grid.getRowHeights(2), 30);
    grid.SetDefaultRowHeight(-4);
    EXPECT_EQ(grid.DefaultRowHeight(), 20);
    grid.SetHeaderHeight(-1);
    EXPECT_EQ(grid.HeaderHeight(), 0);
}

TEST(TvoGridModel, EllipsisKindsExcludeEachOtherBelowTheGridLevel)
{
    GridFixture f(2, 2);
    TvoGrid &grid = *f.grid;
    grid.SetGridEllipsifyPath(true);
    // Below the grid level, setting one kind clears the other even when the value set is false.
    // The grid's own two values do not affect each other.
    grid.SetGridEllipsifyText(false);
    EXPECT_TRUE(grid.GridEllipsifyPath());
    EXPECT_FALSE(grid.GridEllipsifyText());
    // The cells lost their path flag; a new column's default takes both
    // grid values, and so do the cells a new row then gives it.
    f.textOut.calls.clear();
    grid.setCells(1, 1, QStringLiteral("a/b"));
    grid.SetColCount(3);
    grid.SetRowCount(3);
    grid.setCells(3, 3, QStringLiteral("c/d"));
    f.grab();
    // find gives null for a text that was not drawn, so this must stop the test before the result
    // is dereferenced.
    ASSERT_NE(f.textOut.find(QStringLiteral("a/b")), nullptr);
    EXPECT_FALSE(f.textOut.find(QStringLiteral("a/b"))->flags & GridText::PathEllipsis);
    ASSERT_NE(f.textOut.find(QStringLiteral("c/d")), nullptr);
    EXPECT_TRUE(f.textOut.find(QStringLiteral("c/d"))->flags & GridText::PathEllipsis);
}

TEST(TvoGridModel, GutterFontOverwritesGutterColoursAndMaxLenCutsTexts)
{
    GridFixture f(3, 3);
    TvoGrid &grid = *f.grid;
    grid.setGutterCellFontColor(2, clRed);
    TGridFont font = grid.GutterFont();
    font.color = clNavy;
    font.font.setBold(true);
    grid.SetGutterFont(font);
    EXPECT_TRUE(grid.getGutterCellFontBold(2));
    // The default kind is gkBlank; the gutter text is looked for among the drawn ones, so the kind
    // has to be gkString.
    grid.SetGutterKind(gkString);
    grid.setGutterCellText(2, QStringLiteral("G2"));
    f.textOut.calls.clear();
    f.grab();
    ASSERT_NE(f.textOut.find(QStringLiteral("G2")), nullptr);
    EXPECT_EQ(f.textOut.find(QStringLiteral("G2"))->color, f.color(clNavy));

    grid.setCells(1, 1, QStringLiteral("abcdef"));
    grid.setCells(2, 1, QStringLiteral("ab"));
    grid.SetGridMaxLen(3);
    EXPECT_EQ(grid.getCells(1, 1), QStringLiteral("abc"));
    EXPECT_EQ(grid.getCells(2, 1), QStringLiteral("ab"));
    grid.SetGridMaxLen(0);
    grid.setCells(1, 1, QStringLiteral("abcdef"));
    EXPECT_EQ(grid.getCells(1, 1), QStringLiteral("abcdef"));
}

TEST(TvoGridModel, FontFollowsIntoLinkedFontsOnly)
{
    GridFixture f(2, 2);
    TvoGrid &grid = *f.grid;
    grid.SetLinkHeaderFont(false);
    QFont bigger = grid.font();
    bigger.setPixelSize(20);
    grid.SetFont({bigger, clRed});
    EXPECT_EQ(grid.CellFont().font.pixelSize(), 20);
    EXPECT_EQ(grid.GutterFont().font.pixelSize(), 20);
    EXPECT_EQ(grid.GutterFont().color, clRed);
    EXPECT_EQ(grid.HomeFont().font.pixelSize(), 20);
    EXPECT_NE(grid.HeaderFont().font.pixelSize(), 20);
    // The QFont is equal to the one already set, so a comparison of fonts alone would miss the new
    // colour.
    grid.SetFont({bigger, clLime}); // the same font in another colour
    EXPECT_EQ(grid.CellFont().color, clLime);
}

} // namespace
