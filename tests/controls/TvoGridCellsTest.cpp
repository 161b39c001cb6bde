#include "GridTestSupport.h"

#include <QComboBox>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

const QString reportFor(const QString &name, int low, int high, int index)
{
    return QStringLiteral(" %1 Index is invalid. \r\n Valid Range: %2 to %3. \r\n Index Value: %4. ")
        .arg(name)
        .arg(low)
        .arg(high)
        .arg(index);
}

TEST(TvoGridCells, BadIndexesAreReportedOnceAndAnswerTheFallback)
{
    GridFixture f(2, 2);
    TvoGrid &grid = *f.grid;
    EXPECT_EQ(grid.getCellColor(0, 1), clWindow);
    ASSERT_EQ(f.reports.texts.size(), 1);
    EXPECT_EQ(f.reports.texts[0], reportFor(QStringLiteral("voGrid.getCellColor"), 1, 2, 0));

    struct Case {
        const char *name;
        std::function<bool(TvoGrid &)> fallbackHolds;
        QString report;
    };
    const Case cases[] = {
        {"column checked first", [](TvoGrid &g) { return g.getCellCanSelect(9, 9); },
         reportFor(QStringLiteral("voGrid.getCellCanSelect"), 1, 2, 9)},
        {"row", [](TvoGrid &g) { return g.getCells(1, 3).isEmpty(); },
         reportFor(QStringLiteral("voGrid.getCells"), 1, 2, 3)},
        {"column width", [](TvoGrid &g) { return g.getColWidths(9) == 64; },
         reportFor(QStringLiteral("voGrid.getColWidths"), 1, 2, 9)},
        {"row height", [](TvoGrid &g) { return g.getRowHeights(9) == 18; },
         reportFor(QStringLiteral("voGrid.getRowHeights"), 1, 2, 9)},
        {"drop-down item", [](TvoGrid &g) { return g.getCellDDLItemIndex(3, 1) == -1; },
         reportFor(QStringLiteral("voGrid.getCellDDLItemIndex"), 1, 2, 3)},
        {"editor kind allows the gutter", [](TvoGrid &g) { return g.getCellEditor(-1, 0) == ceNormal; },
         reportFor(QStringLiteral("voGrid.getCellEditor"), 0, 2, -1)},
        {"header text", [](TvoGrid &g) { return g.getHeaderCellText(0).isEmpty(); },
         reportFor(QStringLiteral("voGrid.getHeaderCellText"), 1, 2, 0)},
        {"row position", [](TvoGrid &g) { return g.RowTop(5) == 18; },
         reportFor(QStringLiteral("TvoGrid.RowTop"), 0, 2, 5)},
        {"column left", [](TvoGrid &g) { return g.CalcColLeft(3) == 0; },
         reportFor(QStringLiteral("voGrid.CalcColLeft"), 0, 2, 3)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        f.reports.texts.clear();
        EXPECT_TRUE(c.fallbackHolds(grid));
        ASSERT_EQ(f.reports.texts.size(), 1);
        EXPECT_EQ(f.reports.texts[0], c.report);
    }
    f.reports.texts.clear();
    grid.setCells(3, 3, QStringLiteral("lost"));
    grid.setColWidths(0, 100);
    EXPECT_EQ(f.reports.texts.size(), 2);
}

TEST(TvoGridCells, GridLinesAreSharedWithTheNeighbour)
{
    GridFixture f(3, 3);
    TvoGrid &grid = *f.grid;
    grid.setCellGridLineRightColor(1, 2, clRed);
    grid.setCellGridLineRightColor(3, 2, clLime); // the last column has no neighbour
    grid.setCellGridLineBottomColor(2, 2, clNavy);
    f.textOut.calls.clear();
    const QImage image = f.grab();
    // Cell (1, 2)'s right line is the pixel column its neighbour starts on.
    const TRect cell2 = grid.DataToClientRect(grid.CellRect(2, 2));
    EXPECT_EQ(image.pixelColor(cell2.Left, cell2.Top + 5), f.color(clRed));
    const TRect cell3 = grid.DataToClientRect(grid.CellRect(3, 2));
    EXPECT_EQ(image.pixelColor(cell3.Right - 1, cell3.Top + 5), f.color(clLime));
    const TRect below = grid.DataToClientRect(grid.CellRect(2, 3));
    EXPECT_EQ(image.pixelColor(below.Left + 5, below.Top), f.color(clNavy));
    EXPECT_TRUE(f.reports.texts.isEmpty());
}

// A cell's look set in one call leaves every cell, its neighbours' shared
// grid lines among them, as the five setters in their order do.
TEST(TvoGridCells, ALookInOneCallLeavesTheCellsAsTheFiveSettersDo)
{
    GridFixture bySetters(3, 2);
    GridFixture byLook(3, 2);
    const TCellLook looks[] = {
        {haRight, clRed, clLime, clNavy, clYellow},
        {haCenter, clBlue, 0x00000080, clWhite, 0x00808080},
        {haLeft, 0x00800080, 0x00808000, clRed, clBtnFace}, // the last column: no neighbour on the right
    };
    for (int col = 1; col <= 3; ++col) {
        const TCellLook &look = looks[col - 1];
        TvoGrid &grid = *bySetters.grid;
        grid.setCellHorAlign(col, 2, look.horAlign);
        grid.setCellGridLineLeftColor(col, 2, look.gridLineLeftColor);
        grid.setCellGridLineRightColor(col, 2, look.gridLineRightColor);
        grid.setCellFontColor(col, 2, look.fontColor);
        grid.setCellColor(col, 2, look.color);
        byLook.grid->setCellLook(col, 2, look);
    }
    for (int row = 1; row <= 2; ++row) {
        for (int col = 1; col <= 3; ++col) {
            SCOPED_TRACE(testing::Message() << "cell " << col << "," << row);
            const TGridCellStyle &want = bySetters.grid->styleOf(*bySetters.grid->cellAt(col, row));
            const TGridCellStyle &got = byLook.grid->styleOf(*byLook.grid->cellAt(col, row));
            EXPECT_EQ(got.horAlign, want.horAlign);
            EXPECT_EQ(got.gridLineLeftColor, want.gridLineLeftColor);
            EXPECT_EQ(got.gridLineRightColor, want.gridLineRightColor);
            EXPECT_EQ(got.gridLineTopColor, want.gridLineTopColor);
            EXPECT_EQ(got.gridLineBottomColor, want.gridLineBottomColor);
            EXPECT_EQ(got.fontColor, want.fontColor);
            EXPECT_EQ(got.color, want.color);
        }
    }
    // The middle cell's right line is the one its right neighbour set last.
    EXPECT_EQ(byLook.grid->styleOf(*byLook.grid->cellAt(2, 2)).gridLineRightColor, 0x00800080u);
    byLook.grid->setCellLook(4, 2, looks[0]);
    ASSERT_EQ(byLook.reports.texts.size(), 1);
    EXPECT_EQ(byLook.reports.texts[0], reportFor(QStringLiteral("voGrid.setCellLook"), 1, 3, 4));
}

// A few looks the tests set again and again, and the same draws of
// numbers at every run.
const TCellLook kFewLooks[] = {
    {haRight, clRed, clLime, clNavy, clYellow},
    {haLeft, clRed, clRed, clBlack, clWhite},
    {haCenter, clNavy, clLime, clRed, clBtnFace},
};

struct RepeatableDraws {
    std::uint32_t state;
    std::uint32_t below(std::uint32_t bound)
    {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % bound;
    }
};

// Looks over many cells in one call each, the same few looks again and
// again over cells whose own lines and those of the cells beside them
// differ (set one at a time in between), and many looks each used once (so
// many styles that the grid renumbers them on the way), leave every cell as
// the setters do, the lines between cells too.
TEST(TvoGridCells, ManyLooksLeaveTheCellsAsTheSettersDo)
{
    GridFixture bySetters(6, 300);
    GridFixture byLook(6, 300);
    const TColor colours[] = {clRed, clLime, clNavy, clYellow};
    const auto &few = kFewLooks;
    RepeatableDraws draws{12345u};
    const auto next = [&draws](std::uint32_t below) { return draws.below(below); };
    for (int i = 0; i < 20000; ++i) {
        const int col = 1 + static_cast<int>(next(6));
        const int row = 1 + static_cast<int>(next(300));
        if (i % 3 == 0) { // a line of one cell (and the cell beside) by itself
            const TColor colour = colours[next(4)];
            for (TvoGrid *grid : {bySetters.grid.get(), byLook.grid.get()}) {
                if (i % 2 == 0)
                    grid->setCellGridLineLeftColor(col, row, colour);
                else
                    grid->setCellGridLineRightColor(col, row, colour);
            }
            continue;
        }
        TCellLook look = few[next(3)];
        if (i % 2 == 1)
            look.color = static_cast<TColor>(0x10000 + i); // a look used once
        TvoGrid &grid = *bySetters.grid;
        grid.setCellHorAlign(col, row, look.horAlign);
        grid.setCellGridLineLeftColor(col, row, look.gridLineLeftColor);
        grid.setCellGridLineRightColor(col, row, look.gridLineRightColor);
        grid.setCellFontColor(col, row, look.fontColor);
        grid.setCellColor(col, row, look.color);
        byLook.grid->setCellLook(col, row, look);
    }
    for (int row = 1; row <= 300; ++row) {
        for (int col = 1; col <= 6; ++col) {
            ASSERT_TRUE(byLook.grid->styleOf(*byLook.grid->cellAt(col, row))
                        == bySetters.grid->styleOf(*bySetters.grid->cellAt(col, row)))
                << "cell " << col << "," << row;
        }
    }
    EXPECT_LT(byLook.grid->StyleCount(), 6000u); // 6,667 looks used once: renumbered on the way
    EXPECT_TRUE(byLook.reports.texts.isEmpty());
}

// Rows of looks in one call each (the same few patterns again and again,
// over cells whose lines were set one at a time in between, and patterns
// used once, so many that the styles are renumbered on the way) leave every
// cell as the looks one cell at a time do, the cells beside each row's span
// too; rows of texts leave the texts the one-cell calls leave.  A row that
// reaches out of the grid is reported as its cells one by one are.
TEST(TvoGridCells, RowsOfLooksAndTextsLeaveTheCellsAsCellByCell)
{
    constexpr int cols = 8;
    constexpr int rows = 200;
    GridFixture byCell(cols, rows);
    GridFixture byRow(cols, rows);
    const auto &few = kFewLooks;
    RepeatableDraws draws{54321u};
    const auto next = [&draws](std::uint32_t below) { return draws.below(below); };
    for (int i = 0; i < 12000; ++i) {
        const int row = 1 + static_cast<int>(next(rows));
        const int firstCol = 1 + static_cast<int>(next(3));
        const int count = 1 + static_cast<int>(next(static_cast<std::uint32_t>(cols - firstCol + 1)));
        if (i % 4 == 0) { // a line of one cell by itself
            const int col = firstCol + static_cast<int>(next(static_cast<std::uint32_t>(count)));
            for (TvoGrid *grid : {byCell.grid.get(), byRow.grid.get()})
                grid->setCellGridLineRightColor(col, row, i % 8 == 0 ? clRed : clNavy);
            continue;
        }
        std::vector<TCellLook> looks;
        for (int n = 0; n < count; ++n) {
            TCellLook look = few[(static_cast<std::size_t>(i % 3) + static_cast<std::size_t>(n)) % 3];
            if (i % 3 == 1)
                look.color = static_cast<TColor>(0x10000 + i * cols + n); // a pattern used once
            looks.push_back(look);
        }
        std::vector<QString> texts;
        for (int n = 0; n < count; ++n)
            texts.push_back(QString::number(i * cols + n));
        for (int n = 0; n < count; ++n) {
            byCell.grid->setCellLook(firstCol + n, row, looks[static_cast<std::size_t>(n)]);
            byCell.grid->setCells(firstCol + n, row, texts[static_cast<std::size_t>(n)]);
        }
        byRow.grid->setRowLooks(row, firstCol, looks);
        byRow.grid->setRowCells(row, firstCol, texts);
    }
    for (int row = 1; row <= rows; ++row) {
        for (int col = 1; col <= cols; ++col) {
            ASSERT_TRUE(byRow.grid->styleOf(*byRow.grid->cellAt(col, row)) == byCell.grid->styleOf(*byCell.grid->cellAt(col, row)))
                << "cell " << col << "," << row;
            ASSERT_EQ(byRow.grid->getCells(col, row), byCell.grid->getCells(col, row)) << "cell " << col << "," << row;
        }
    }
    EXPECT_LT(byRow.grid->StyleCount(), 4096u); // some 8,000 patterns used once: renumbered on the way
    EXPECT_TRUE(byRow.reports.texts.isEmpty());

    // Out of the grid: each cell out of it reported, the others written.
    std::vector<TCellLook> two(2, few[0]);
    byRow.grid->setRowLooks(3, cols, two);
    std::vector<QString> texts{QStringLiteral("in"), QStringLiteral("out")};
    byRow.grid->setRowCells(rows + 1, 1, texts);
    ASSERT_EQ(byRow.reports.texts.size(), 3);
    EXPECT_EQ(byRow.reports.texts[0], reportFor(QStringLiteral("voGrid.setCellLook"), 1, cols, cols + 1));
    EXPECT_EQ(byRow.reports.texts[1], reportFor(QStringLiteral("voGrid.setCells"), 1, rows, rows + 1));
    EXPECT_EQ(byRow.reports.texts[2], reportFor(QStringLiteral("voGrid.setCells"), 1, rows, rows + 1));
    EXPECT_EQ(byRow.grid->styleOf(*byRow.grid->cellAt(cols, 3)).color, few[0].color);

    // A row's pattern met before the styles are renumbered, then again over
    // cells of the default style after: written afresh, not from the
    // numbers it had before.
    {
        GridFixture once(cols, 4);
        GridFixture again(cols, 4);
        const std::vector<TCellLook> pattern(few, few + 3);
        for (GridFixture *f : {&once, &again})
            f->grid->setCellColor(1, 2, 0x20000); // a style that is gone by the renumbering
        once.grid->setRowLooks(1, 2, pattern);
        for (int n = 0; n < 3; ++n)
            again.grid->setCellLook(2 + n, 1, pattern[static_cast<std::size_t>(n)]);
        for (GridFixture *f : {&once, &again}) {
            for (int n = 0; n < 4200; ++n) // styles that are gone at once
                f->grid->setCellColor(1, 2, static_cast<TColor>(0x30000 + n));
        }
        once.grid->setRowLooks(3, 2, pattern);
        for (int n = 0; n < 3; ++n)
            again.grid->setCellLook(2 + n, 3, pattern[static_cast<std::size_t>(n)]);
        for (int col = 1; col <= cols; ++col) {
            EXPECT_TRUE(once.grid->styleOf(*once.grid->cellAt(col, 3)) == again.grid->styleOf(*again.grid->cellAt(col, 3)))
                << "cell " << col << ",3";
        }
        EXPECT_LT(once.grid->StyleCount(), 200u); // renumbered
    }
}

TEST(TvoGridCells, LimitsAndWidthsAreBounded)
{
    GridFixture f(2, 2);
    TvoGrid &grid = *f.grid;
    grid.setCells(2, 1, QStringLiteral("abcdef"));
    grid.setCells(2, 2, QStringLiteral("ab"));
    grid.setColMaxLength(2, 3);
    EXPECT_EQ(grid.getCells(2, 1), QStringLiteral("abc"));
    EXPECT_EQ(grid.getCells(2, 2), QStringLiteral("ab"));
    grid.setColMaxLength(2, 0);
    grid.setCells(2, 1, QStringLiteral("abcdef"));
    EXPECT_EQ(grid.getCells(2, 1), QStringLiteral("abcdef"));

    grid.setColWidths(1, 2);
    EXPECT_EQ(grid.getColWidths(1), 8);
    grid.setColMinWidths(2, 100);
    EXPECT_EQ(grid.getColWidths(2), 100);
    grid.setColWidths(2, 50);
    EXPECT_EQ(grid.getColWidths(2), 100);
}

TEST(TvoGridCells, EllipsisFlagsOfACell)
{
    GridFixture f(2, 2);
    TvoGrid &grid = *f.grid;
    grid.setCells(1, 1, QStringLiteral("x"));
    auto flags = [&] {
        f.textOut.calls.clear();
        f.grab();
        return f.textOut.find(QStringLiteral("x"))->flags;
    };
    grid.setCellEllipsifyText(1, 1, true);
    grid.setCellEllipsifyPath(1, 1, false);
    EXPECT_TRUE(flags() & GridText::WordEllipsis);
    grid.setCellEllipsifyPath(1, 1, true);
    EXPECT_FALSE(flags() & GridText::WordEllipsis);
    EXPECT_TRUE(flags() & GridText::PathEllipsis);

    // A column's: every cell of it, and of the rows to come, without the path's.
    grid.setColEllipsifyText(1, true);
    EXPECT_TRUE(flags() & GridText::WordEllipsis);
    EXPECT_FALSE(flags() & GridText::PathEllipsis);
    grid.SetRowCount(5);
    EXPECT_TRUE(grid.styleOf(*grid.cellAt(1, 5)).ellipsifyText);
    EXPECT_FALSE(grid.styleOf(*grid.cellAt(2, 5)).ellipsifyText);
}

TEST(TvoGridCells, InternalSetCellFiresOnlyForAChange)
{
    GridFixture f(2, 2);
    TvoGrid &grid = *f.grid;
    QStringList changes;
    grid.OnCellChange = [&](TvoGrid *, int col, int row, const QString &text) {
        changes << QStringLiteral("%1,%2=%3").arg(col).arg(row).arg(text);
    };
    grid.setCells(1, 1, QStringLiteral("host"));
    grid.InternalSetCell(1, 1, QStringLiteral("host"), true);
    grid.InternalSetCell(1, 1, QStringLiteral("typed"), true);
    grid.InternalSetCell(2, 1, QStringLiteral("quiet"), false);
    EXPECT_EQ(changes, QStringList{QStringLiteral("1,1=typed")});
    EXPECT_EQ(grid.getCells(2, 1), QStringLiteral("quiet"));
}

TEST(TvoGridCells, AColumnEditorRaisesTheRowsToWhatItNeeds)
{
    GridFixture f(2, 3);
    TvoGrid &grid = *f.grid;
    QComboBox combo(grid.parentWidget());
    combo.setFixedHeight(27); // the cells then need 30 pixels
    grid.setColEditor(2, ceDDL);
    grid.setColEditorControl(2, &combo);
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(grid.getRowHeights(r), 30);
    EXPECT_EQ(grid.DefaultRowHeight(), 30);
    grid.SetRowCount(4);
    EXPECT_EQ(grid.getRowHeights(4), 30);
    EXPECT_TRUE(f.reports.texts.isEmpty());
}

TEST(TvoGridCells, DropDownListSelectsTheItemThatMatchesTheCell)
{
    QWidget host;
    host.resize(400, 300);
    IndexReports reports;
    FakeTextOut textOut;
    auto *grid = new TvoGrid(&host);
    grid->SetTextOut(&textOut);
    grid->setGeometry(10, 20, 300, 200);
    auto *combo = new QComboBox(&host);
    combo->addItems({QStringLiteral("Excel"), QStringLiteral("Microsoft Project")});
    host.show();
    grid->SetColCount(2);
    grid->SetRowCount(2);
    grid->setCells(2, 1, QStringLiteral("  microsoft PROJECT "));
    grid->setCellEditor(2, 1, ceDDL);
    grid->setCellEditorControl(2, 1, combo);
    grid->ShowCellEditor(2, 1);
    EXPECT_TRUE(combo->isVisible());
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(grid->getCellDDLItemIndex(2, 1), 1);
    EXPECT_TRUE(grid->getCellEditorVisible(2, 1));
    // Placed over the cell, seen from the viewport's position in the host.
    const TRect rect = grid->DataToClientRect(grid->CellRect(2, 1));
    const QPoint origin = grid->viewport()->mapTo(&host, QPoint(0, 0));
    EXPECT_EQ(combo->x(), origin.x() + rect.Left + 5);
    EXPECT_EQ(combo->width(), rect.width() - 5);

    // An empty cell takes the first item without an event.
    bool changed = false;
    grid->OnCellChange = [&](TvoGrid *, int, int, const QString &) { changed = true; };
    grid->setCellEditor(1, 2, ceDDL);
    grid->setCellEditorControl(1, 2, combo);
    grid->ShowCellEditor(1, 2);
    EXPECT_EQ(grid->getCells(1, 2), QStringLiteral("Excel"));
    EXPECT_FALSE(changed);

    // A read-only cell shows no drop-down.
    grid->HideCellEditors(true);
    grid->setCellReadOnly(2, 1, true);
    grid->ShowCellEditor(2, 1);
    EXPECT_FALSE(combo->isVisible());
    EXPECT_TRUE(reports.texts.isEmpty());
}

TEST(TvoGridCells, SpeedButtonSitsInsideTheCellsRightEnd)
{
    GridFixture f(2, 2);
    TvoGrid &grid = *f.grid;
    QToolButton button;
    button.setFixedWidth(20);
    grid.setCellEditor(1, 1, ceSBtn);
    grid.setCellEditorControl(1, 1, &button);
    EXPECT_EQ(button.parentWidget(), grid.viewport());
    grid.ShowCellEditor(1, 1);
    const TRect rect = grid.DataToClientRect(grid.CellRect(1, 1));
    EXPECT_TRUE(button.isVisible());
    EXPECT_EQ(button.geometry(), QRect(rect.Right - 20 - 2, rect.Top + 2, 20, rect.height() - 4));
    button.setParent(nullptr);
}

// A cell's button sits at the right of the cell's visible part: in a
// column wider than the grid's room it stays where the mouse reaches it.
TEST(TvoGridCells, CellButtonsSitInsideTheVisiblePartOfTheirCell)
{
    for (const int width : {100, 1000}) {
        SCOPED_TRACE(width);
        GridFixture f(2, 2);
        TvoGrid &grid = *f.grid;
        grid.setColWidths(1, width);
        QPushButton browse(&grid);
        browse.setFixedWidth(24);
        QToolButton speed;
        speed.setFixedWidth(20);
        grid.setCellEditor(1, 1, ceBBtn);
        grid.setCellEditorControl(1, 1, &browse);
        grid.setCellEditor(1, 2, ceSBtn);
        grid.setCellEditorControl(1, 2, &speed);
        grid.ShowCellEditor(1, 1);
        grid.ShowCellEditor(1, 2);
        const int cellRight = grid.DataToClientRect(grid.CellRect(1, 1)).Right;
        const int right = std::min(cellRight, grid.ClientWidth());
        EXPECT_EQ(width < 200, right == cellRight);
        EXPECT_TRUE(browse.isVisible());
        EXPECT_EQ(browse.geometry().right() + 1, grid.viewport()->x() + right);
        EXPECT_EQ(speed.geometry().right() + 1 + 2, right);
        speed.setParent(nullptr);
    }
}

TEST(TvoGridCells, ClearingAndEmptiness)
{
    GridFixture f(2, 2);
    TvoGrid &grid = *f.grid;
    EXPECT_TRUE(grid.IsEmpty());
    grid.setCells(1, 2, QStringLiteral("  "));
    EXPECT_TRUE(grid.IsEmpty());
    grid.setCells(2, 2, QStringLiteral("x"));
    grid.setCellDDLItemIndex(2, 2, 3);
    EXPECT_FALSE(grid.IsEmpty());
    grid.ClearRow(2);
    EXPECT_TRUE(grid.IsEmpty());
    EXPECT_EQ(grid.getCellDDLItemIndex(2, 2), -1);
}

} // namespace
