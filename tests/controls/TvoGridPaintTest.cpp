/*
 * Renders a TvoGrid to images and checks single pixels, recorded text calls and the gutter's
 * picture labels against the settings made. The usual path is to set properties on the fixture's
 * grid, call f.grab() and compare pixels with f.color(), which gives the QColor for a grid colour
 * constant. Text is checked through the fixture's textOut: a test clears its calls, grabs, and
 * looks texts up with find(). That fake output counts two pixels a character and 13 a line, which
 * makes layouts exact. Focus and picture placement go through the event loop, so those tests wait
 * or process events before checking.
 */
#include "GridTestSupport.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A point well inside a data cell, clear of lines and text.
QPoint inside(const TvoGrid &grid, int col, int row)
{
    // Six pixels in also clears the two-pixel selection ring, so the point shows the cell's
    // background even when the cell is framed.
    const TRect rect = grid.DataToClientRect(grid.CellRect(col, row));
    return {rect.Left + 6, rect.Top + 5};
}

TEST(TvoGridPaint, UnusedAreaAndEmptyGrids)
{
    GridFixture f(2, 2, 400, 300);
    TvoGrid &grid = *f.grid;
    grid.SetUnUsedColor(clRed);
    QImage image = f.grab();
    // Two columns and two rows fill just the upper left part of the client area, so points near
    // its right and bottom edges lie beyond the cells.
    EXPECT_EQ(image.pixelColor(grid.ClientWidth() - 3, 10), f.color(clRed));
    EXPECT_EQ(image.pixelColor(10, grid.ClientHeight() - 3), f.color(clRed));
    EXPECT_EQ(image.pixelColor(inside(grid, 2, 2)), f.color(clWindow));

    grid.SetRowCount(0); // header and home stay, the gutter strip goes
    image = f.grab();
    // The point (10, 40) was gutter beside the rows and is now unused area, while (40, 8) is still
    // in the header. Once the columns go too, the header point turns red as well.
    EXPECT_EQ(image.pixelColor(10, 40), f.color(clRed));
    EXPECT_EQ(image.pixelColor(40, 8), f.color(clBtnFace));
    grid.SetColCount(0);
    image = f.grab();
    EXPECT_EQ(image.pixelColor(40, 8), f.color(clRed));
}

TEST(TvoGridPaint, SystemColoursFollowThePaletteWhenPainting)
{
    GridFixture f(2, 2);
    TvoGrid &grid = *f.grid;
    QPalette palette = grid.palette();
    palette.setColor(QPalette::Base, QColor(200, 220, 240));
    palette.setColor(QPalette::Button, QColor(90, 100, 110));
    // The palette changes after the grid was built. Colours turned into fixed values at
    // construction would fail here: clWindow has to follow Base and clBtnFace has to follow Button
    // at each paint.
    grid.setPalette(palette);
    const QImage image = f.grab();
    EXPECT_EQ(image.pixelColor(inside(grid, 2, 2)), QColor(200, 220, 240));
    EXPECT_EQ(image.pixelColor(50, 8), QColor(90, 100, 110)); // a header cell
}

TEST(TvoGridPaint, AlternateColoursAndTheSelection)
{
    GridFixture f(3, 3);
    TvoGrid &grid = *f.grid;
    grid.SetAlternateRowColor(clYellow);
    grid.SetAlternateColColor(clLime);
    grid.SetColorAlternateRow(true);
    grid.SetColorAlternateCol(true);
    grid.SetSelectionColor(clNavy);
    QImage image = f.grab();
    // Cell (2, 2) lies in both an alternate row and an alternate column, and the row's colour
    // wins. Cell (2, 1) is in the alternate column alone, and (3, 3) in neither.
    EXPECT_EQ(image.pixelColor(inside(grid, 2, 2)), f.color(clYellow));
    EXPECT_EQ(image.pixelColor(inside(grid, 2, 1)), f.color(clLime));
    EXPECT_EQ(image.pixelColor(inside(grid, 3, 3)), f.color(clWindow));

    grid.SetSelection({1, 1, 3, 3}); // the current cell is (1, 1)
    // Hiding the selection takes away the mark of the current cell, not the fill of the other
    // selected cells. That fill also covers the alternate colours, as (2, 1) and (1, 2) show.
    grid.SetShowSelection(false);
    image = f.grab();
    EXPECT_EQ(image.pixelColor(inside(grid, 1, 1)), f.color(clWindow));
    for (const QPoint cell : {QPoint(2, 1), QPoint(3, 3), QPoint(1, 2)})
        EXPECT_EQ(image.pixelColor(inside(grid, cell.x(), cell.y())), f.color(clNavy));
}

TEST(TvoGridPaint, SelectionFrameIsATwoPixelRingInTheFocusColour)
{
    GridFixture f(3, 3);
    TvoGrid &grid = *f.grid;
    grid.SetGridLineColor(clLime);
    grid.SetSelectionRectColor(clRed);
    // Selecting a cell other than the current one separates the selection's frame from anything
    // drawn for the current cell.
    grid.SetSelection({2, 2, 2, 2}); // the current cell stays (1, 1)
    // The rectangle can be taken once for both grabs, since focus changes colours but no
    // positions. Right and Bottom lie one pixel past the cell, hence the Right - 1 and Bottom - 1
    // below.
    const TRect rect = grid.DataToClientRect(grid.CellRect(2, 2));
    const QColor back = f.color(clHighlight);
    auto expectRing = [&](const QImage &image, const QColor &ring) {
        // The cell's left grid line and the pixel inside it; the same at
        // the right; the third pixel is the cell again.
        EXPECT_EQ(image.pixelColor(rect.Left, rect.Top + 8), ring);
        EXPECT_EQ(image.pixelColor(rect.Left + 1, rect.Top + 8), ring);
        EXPECT_EQ(image.pixelColor(rect.Left + 2, rect.Top + 8), back);
        EXPECT_EQ(image.pixelColor(rect.Right - 1, rect.Top + 8), ring);
        EXPECT_EQ(image.pixelColor(rect.Right - 2, rect.Top + 8), ring);
        EXPECT_EQ(image.pixelColor(rect.Right - 3, rect.Top + 8), back);
        EXPECT_EQ(image.pixelColor(rect.Left + 8, rect.Top - 1), f.color(clWindow)); // the cell above
        EXPECT_EQ(image.pixelColor(rect.Left + 8, rect.Top), ring);
        EXPECT_EQ(image.pixelColor(rect.Left + 8, rect.Bottom - 1), ring);
        // The ring must not spill over: the first pixel below the cell keeps the window colour,
        // like the one above it.
        EXPECT_EQ(image.pixelColor(rect.Left + 8, rect.Bottom), f.color(clWindow));
    };
    grid.clearFocus();
    ASSERT_FALSE(grid.hasFocus());
    expectRing(f.grab(), f.color(clLime)); // no focus: the grid-line colour
    // A widget gets keyboard focus only in an active window, and activation may arrive later from
    // the window system; hence this order and the wait.
    grid.activateWindow();
    grid.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.hasFocus(); }, 2000));
    expectRing(f.grab(), f.color(clRed));
}

// A grid with the focus shows it in its frame, as the style shows a
// focused field: a grid that shows no selection (the Summary window's) as
// well as one whose current cell's frame changes colour.  The cells, their
// outer grid lines among them, stay as they are, and the mark goes with the
// focus.
TEST(TvoGridPaint, AGridWithTheFocusShowsItInItsFrame)
{
    for (const bool showSelection : {false, true}) {
        SCOPED_TRACE(showSelection);
        GridFixture f(3, 3);
        TvoGrid &grid = *f.grid;
        grid.SetGridReadOnly(!showSelection);
        grid.SetShowSelection(showSelection);
        grid.clearFocus();
        ASSERT_FALSE(grid.hasFocus());
        // grid.grab() takes the whole widget with its frame, f.grab() the client area. The frame
        // must change with the focus and the cells must not, so both are kept for comparison.
        const QImage without = grid.grab().toImage();
        const QImage cellsWithout = f.grab();
        grid.activateWindow();
        grid.setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return grid.hasFocus(); }, 2000));
        const QImage with = grid.grab().toImage();
        // Taken from the Active group by name, so that the expected colour does not depend on
        // whether the window is active at this moment.
        const QColor highlight = grid.palette().color(QPalette::Active, QPalette::Highlight);
        const int frame = grid.frameWidth();
        // Without a frame there would be nothing to show the focus in, and the side points below
        // would fall on the cells.
        ASSERT_GT(frame, 0);
        // One point in the middle of each side: the frame's innermost column at the left and
        // innermost row at the bottom, its first column at the right, and the outermost row at the
        // top.
        const QPoint sides[] = {{frame - 1, grid.height() / 2}, {grid.width() - frame, grid.height() / 2},
                                {grid.width() / 2, 0}, {grid.width() / 2, grid.height() - frame}};
        for (const QPoint side : sides) {
            EXPECT_EQ(with.pixelColor(side), highlight) << side.x() << "," << side.y();
            EXPECT_NE(without.pixelColor(side), highlight) << side.x() << "," << side.y();
        }
        const QImage cellsWith = f.grab();
        // The last cell's right and bottom pixels are the outer grid lines, which lie next to the
        // frame and would be the first to suffer if the mark were drawn too wide.
        const TRect last = grid.DataToClientRect(grid.CellRect(3, 3));
        EXPECT_EQ(cellsWith.pixelColor(last.Right - 1, last.Top + 5), cellsWithout.pixelColor(last.Right - 1, last.Top + 5));
        EXPECT_EQ(cellsWith.pixelColor(last.Left + 5, last.Bottom - 1), cellsWithout.pixelColor(last.Left + 5, last.Bottom - 1));
        // The current cell (1, 1) is left out, since its own frame may change colour with the
        // focus.
        for (const QPoint cell : {QPoint(2, 2), QPoint(3, 3), QPoint(3, 1)})
            EXPECT_EQ(cellsWith.pixelColor(inside(grid, cell.x(), cell.y())), cellsWithout.pixelColor(inside(grid, cell.x(), cell.y())));
        grid.clearFocus();
        EXPECT_EQ(grid.grab().toImage(), without);
    }
}

TEST(TvoGridPaint, FixedCellsAreFlatOrRaised)
{
    GridFixture f(2, 2);
    TvoGrid &grid = *f.grid;
    grid.SetHeaderColor(clYellow);
    // Column 1's header cell: x 19 to 83 (its frame), y up to 17.
    QImage image = f.grab();
    // Flat cells have a single shadow line at the right and bottom (x 83, y 17) and a highlight
    // line at the left and top; the pixel inside the shadow is already the header colour.
    EXPECT_EQ(image.pixelColor(83, 8), f.color(clBtnShadow));
    EXPECT_EQ(image.pixelColor(82, 8), f.color(clYellow));
    EXPECT_EQ(image.pixelColor(50, 16), f.color(clYellow));
    EXPECT_EQ(image.pixelColor(20, 8), f.color(clBtnHighlight));
    EXPECT_EQ(image.pixelColor(50, 0), f.color(clBtnHighlight));
    EXPECT_EQ(image.pixelColor(50, 17), f.color(clBtnShadow));

    grid.SetFlat(false);
    image = f.grab();
    // Raised cells have two dark lines: black outside at x 83 and the shadow moved in to x 82 and
    // y 16. The highlight at the left stays.
    EXPECT_EQ(image.pixelColor(83, 8), f.color(clBlack));
    EXPECT_EQ(image.pixelColor(82, 8), f.color(clBtnShadow));
    EXPECT_EQ(image.pixelColor(50, 16), f.color(clBtnShadow));
    EXPECT_EQ(image.pixelColor(20, 8), f.color(clBtnHighlight));
}

TEST(TvoGridPaint, GutterPointerNumbersAndPictures)
{
    GridFixture f(2, 1);
    TvoGrid &grid = *f.grid;
    grid.SetGutterKind(gkPointer);
    grid.SetGutterColor(clYellow);
    grid.SetRowCount(3);
    // The current row 1 spans y 17 to 35: the pointer's upright edge is at
    // x (20 - 8) / 2 = 6 from y 31 up to y 23.
    QImage image = f.grab();
    EXPECT_EQ(image.pixelColor(6, 27), f.color(clBtnShadow));
    // The same x in row 2, which spans y 35 to 53: the pointer marks the current row alone, so
    // this is plain gutter colour.
    EXPECT_EQ(image.pixelColor(6, 45), f.color(clYellow));

    QPixmap picture(8, 8);
    picture.fill(Qt::red);
    grid.SetGutterImagePicture(&picture);
    grid.SetRowCount(4); // the rows take a copy of the picture
    grid.SetGutterKind(gkNumber);
    grid.setGutterImageVisible(2, true);
    grid.setGutterImageHint(2, QStringLiteral("Row two"));
    f.textOut.calls.clear();
    f.grab();
    QCoreApplication::processEvents(); // the pictures are placed after the change
    // Row 3 has no picture, so its number must have gone to the text output in this grab.
    ASSERT_NE(f.textOut.find(QStringLiteral("3")), nullptr);
    // Each picture is a child label of the viewport, named after its row. The pointer is used
    // again below, so hiding must keep the label and not delete it.
    auto *image2 = grid.viewport()->findChild<QLabel *>(QStringLiteral("GutterImage2"));
    ASSERT_NE(image2, nullptr);
    EXPECT_TRUE(image2->isVisible());
    EXPECT_EQ(image2->toolTip(), QStringLiteral("Row two"));
    const int rowTop = grid.RowTop(2) - 1;
    // The picture ends 4 pixels before the gutter's right edge, 20 - 8 - 4 = 8, and is centred in
    // the 18-pixel row, (18 - 8) / 2 = 5 pixels down.
    EXPECT_EQ(image2->geometry(), QRect(20 - 8 - 4, rowTop + (18 - 8) / 2, 8, 8));
    auto *image1 = grid.viewport()->findChild<QLabel *>(QStringLiteral("GutterImage1"));
    // A row without a picture may have no label or a hidden one; both are right.
    EXPECT_TRUE(image1 == nullptr || !image1->isVisible());
    // A disabled grid hides its pictures and brings them back when enabled. As placement follows
    // the change through the event loop, each step processes events before it looks.
    grid.SetEnabled(false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(image2->isVisible());
    grid.SetEnabled(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(image2->isVisible());
    // Row 2 scrolled out of sight: its picture goes with it.
    grid.resize(grid.width(), 40); // room for the header and one row
    QCoreApplication::processEvents();
    // The scroll below proves something only if the smaller grid has rows out of view.
    ASSERT_GT(grid.VerScrollMax(), 0);
    grid.SetVerScrollPos(grid.VerScrollMax());
    QCoreApplication::processEvents();
    EXPECT_FALSE(image2->isVisible());
}

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    // The filter sits on this one widget, so paints of its child labels are not counted. Qt
    // removes the filter when the counter is destroyed, which lets each round of a test use its
    // own.
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // The base class returns false, so the paint still reaches the widget and counting does
        // not alter what is measured.
        return QObject::eventFilter(watched, event);
    }
};

// A grid that shows marks in its gutter rests once it is painted: a paint
// changes nothing that asks for the next one.
TEST(TvoGridPaint, AShownGridWithMarksPaintsNoMoreWithoutInput)
{
    for (const TGutterKind kind : {gkString, gkNumber}) {
        SCOPED_TRACE(kind);
        GridFixture f(3, 1);
        TvoGrid &grid = *f.grid;
        QPixmap picture(8, 8);
        picture.fill(Qt::red);
        grid.SetGutterImagePicture(&picture);
        grid.SetRowCount(6);
        grid.SetGutterKind(kind);
        for (const int row : {2, 5}) {
            grid.setGutterImageHint(row, QStringLiteral("The Task Name Task Field is invalid."));
            grid.setGutterImageVisible(row, true);
        }
        // Lets the first paints and the placing of the pictures finish; the counter is attached
        // afterwards, so they are not counted.
        QTest::qWait(100);
        auto *mark = grid.viewport()->findChild<QLabel *>(QStringLiteral("GutterImage5"));
        ASSERT_NE(mark, nullptr);
        EXPECT_TRUE(mark->isVisible());
        EXPECT_EQ(mark->toolTip(), QStringLiteral("The Task Name Task Field is invalid."));
        PaintCounter paints(grid.viewport());
        QTest::qWait(1000);
        // A paint that touched a mark and so asked for the next paint would give a steady stream
        // within the second. Two leave room for a stray one.
        EXPECT_LE(paints.count, 2) << "paints in a second without input";
    }
}

TEST(TvoGridPaint, DisabledGridUsesTheDisabledColours)
{
    GridFixture f(3, 3);
    TvoGrid &grid = *f.grid;
    grid.SetDisabledColor(clYellow);
    grid.SetDisabledGridLineColor(clLime);
    grid.SetDisabledGridFontColor(clNavy);
    grid.SetRowIndicatorColor(clRed);
    grid.SetShowRowIndicator(true);
    grid.setCells(2, 2, QStringLiteral("text"));
    grid.setHeaderCellText(1, QStringLiteral("head"));
    // The row indicator is switched on beforehand, so its absence at x 8 comes from disabling and
    // not from a default.
    grid.SetEnabled(false);
    f.textOut.calls.clear();
    const QImage image = f.grab();
    const TRect current = grid.DataToClientRect(grid.CellRect(1, 1));
    EXPECT_EQ(image.pixelColor(inside(grid, 1, 1)), f.color(clYellow));
    EXPECT_EQ(image.pixelColor(inside(grid, 3, 3)), f.color(clYellow));
    EXPECT_EQ(image.pixelColor(current.Right - 1, current.Top + 8), f.color(clLime)); // no frame
    // Next to the grid line lies the plain disabled colour, where an enabled grid would show the
    // second pixel of the current cell's ring.
    EXPECT_EQ(image.pixelColor(current.Right - 2, current.Top + 8), f.color(clYellow));
    EXPECT_EQ(image.pixelColor(8, current.Top + 8), f.color(clBtnFace)); // no indicator
    ASSERT_NE(f.textOut.find(QStringLiteral("text")), nullptr);
    EXPECT_EQ(f.textOut.find(QStringLiteral("text"))->color, f.color(clNavy));
    ASSERT_NE(f.textOut.find(QStringLiteral("head")), nullptr);
    EXPECT_EQ(f.textOut.find(QStringLiteral("head"))->color, f.color(clNavy));
}

TEST(TvoGridPaint, TextLayoutsGoOutAsRecorded)
{
    GridFixture f(3, 3);
    TvoGrid &grid = *f.grid;
    grid.setCells(1, 1, QStringLiteral("/home/planner/Schedule.xlsx"));
    grid.setCellEllipsifyPath(1, 1, true);
    grid.setCells(2, 1, QStringLiteral("Baseline Early Start"));
    grid.setCellEllipsifyText(2, 1, true);
    grid.setColHorAlign(2, haRight);
    grid.setCells(3, 1, QStringLiteral(" under "));
    grid.setCellFontUnderline(3, 1, true);
    grid.setRowHeights(3, 60);
    grid.setRowWordWrap(3, true);
    grid.setCells(1, 3, QStringLiteral("one\r\ntwo\nthree"));
    grid.setCellHorAlign(2, 3, haCenter);
    grid.setCells(2, 3, QStringLiteral("a\rbbbb"));
    // Drops the outputs of earlier paints; find() would otherwise be able to return a call made
    // before the settings above.
    f.textOut.calls.clear();
    f.grab();

    const FakeTextOut::Call *path = f.textOut.find(QStringLiteral("/home/planner/Schedule.xlsx"));
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->flags, GridText::Left | GridText::VCenter | GridText::SingleLine | GridText::NoPrefix
                  | GridText::PathEllipsis);
    // Text is kept 4 pixels from the cell's sides and 2 from its top and bottom; the same insets
    // come back in the rectangles below.
    EXPECT_EQ(path->rect, grid.DataToClientRect(grid.CellRect(1, 1)).adjusted(4, 2, -4, -2));
    const FakeTextOut::Call *words = f.textOut.find(QStringLiteral("Baseline Early Start"));
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words->flags, GridText::Right | GridText::VCenter | GridText::SingleLine | GridText::NoPrefix
                  | GridText::WordEllipsis);
    EXPECT_NE(f.textOut.find(QStringLiteral("under")), nullptr); // underlined: spaces trimmed

    // Word wrap, centred vertically: three lines of 13 in the inset rectangle.
    const TRect inset = grid.DataToClientRect(grid.CellRect(1, 3)).adjusted(4, 2, -4, -2);
    // Three lines of 13 make a block of 39 pixels, and half of the height left over goes above it.
    // "\r\n" and "\n" must both count as one line break each, or the block would have another
    // height.
    const int top = inset.Top + (inset.height() - 3 * FakeTextOut::height) / 2;
    const char *lines[] = {"one", "two", "three"};
    for (int i = 0; i < 3; ++i) {
        const FakeTextOut::Call *line = f.textOut.find(QString::fromLatin1(lines[i]));
        ASSERT_NE(line, nullptr) << lines[i];
        // Wrapped lines are put out at a point, one call a line, where the single-line texts above
        // go out with a rectangle and flags.
        EXPECT_TRUE(line->at);
        EXPECT_EQ(line->x, inset.Left);
        EXPECT_EQ(line->y, top + i * FakeTextOut::height);
    }
    const TRect centred = grid.DataToClientRect(grid.CellRect(2, 3)).adjusted(4, 2, -4, -2);
    // A lone "\r" breaks the line too. "bbbb" is 8 pixels wide, so in the 56-pixel text area it
    // starts (56 - 8) / 2 = 24 pixels from the left.
    EXPECT_EQ(f.textOut.find(QStringLiteral("bbbb"))->x, centred.Left + (centred.width() - 8) / 2);

    // Bottom: the block ends one pixel above the inset bottom.
    grid.SetGridVerAlign(vaBottom);
    grid.setRowWordWrap(3, true);
    grid.setCells(1, 3, QStringLiteral("one\r\ntwo\nthree"));
    f.textOut.calls.clear();
    f.grab();
    EXPECT_EQ(f.textOut.find(QStringLiteral("one"))->y, inset.Bottom - 3 * FakeTextOut::height - 1);
    // A single-line cell follows the grid's alignment as well, but through a flag and not through
    // a computed y.
    EXPECT_EQ(f.textOut.find(QStringLiteral("/home/planner/Schedule.xlsx"))->flags & GridText::Bottom,
              unsigned(GridText::Bottom));
}

TEST(TvoGridPaint, TypingLayoutKeepsTheEndInViewAndPlacesTheCaret)
{
    GridFixture f(2, 2);
    TvoGrid &grid = *f.grid;
    grid.setCells(1, 1, QString(40, u'w')); // 80 pixels in a 56-pixel text area
    grid.setCellEllipsifyText(1, 1, true);
    // Switches the text to the typing layout; without it the cell would go out with an ellipsis,
    // as set above.
    grid.ShowTypingCaret();
    const QPoint caret = grid.RedrawCellText(1, 1, true);
    const TRect inset = grid.DataToClientRect(grid.CellRect(1, 1)).adjusted(4, 2, -4, -2);
    // The end of an 80-pixel text would lie beyond the cell, so the caret is held at the right
    // edge of the text area.
    EXPECT_EQ(caret.x(), inset.Right); // at most the right text edge
    f.textOut.calls.clear();
    f.grab();
    const FakeTextOut::Call *typed = f.textOut.find(QString(40, u'w'));
    ASSERT_NE(typed, nullptr);
    EXPECT_TRUE(typed->at); // clipped output, no ellipsis
    // The start moves left by the overflow, 56 - 80 = -24 pixels, so the last typed character ends
    // exactly at the right edge.
    EXPECT_EQ(typed->x, inset.Left + inset.width() - 80);
}

TEST(TvoGridPaint, EllipsisHelperShortensWordsAndPaths)
{
    // These checks use real font metrics. Widths are taken as a share of the measured text, so
    // they hold even if another font stands in for this one.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    const QFontMetrics metrics(font);
    const QString path = QStringLiteral("/home/planner/projects/2026/Schedule.xlsx");
    // Half the width forces a cut. Path shortening drops the middle and keeps the last separator
    // and the file name whole.
    const QString shortPath = GridTextOut::shownText(path, metrics, metrics.horizontalAdvance(path) / 2,
                                                     GridText::PathEllipsis);
    EXPECT_TRUE(shortPath.endsWith(QStringLiteral(".../Schedule.xlsx"))) << shortPath.toStdString();
    const QString windowsPath = QStringLiteral("C:\\Projects\\Plant 2026\\Schedule.xlsx");
    // With backslashes the separator kept must be a backslash. Two thirds are given because the
    // file name takes a larger share of this shorter path.
    const QString shortWindows = GridTextOut::shownText(
        windowsPath, metrics, metrics.horizontalAdvance(windowsPath) * 2 / 3, GridText::PathEllipsis);
    EXPECT_TRUE(shortWindows.endsWith(QStringLiteral("...\\Schedule.xlsx"))) << shortWindows.toStdString();
    const QString words = QStringLiteral("Baseline Early Start Date");
    const QString shortWords = GridTextOut::shownText(words, metrics, metrics.horizontalAdvance(words) / 2,
                                                      GridText::WordEllipsis);
    EXPECT_TRUE(shortWords.endsWith(QStringLiteral("..."))) << shortWords.toStdString();
    // Text that fits comes back unchanged even with the flag set, and without a flag it is never
    // shortened, however narrow the space: at 10 pixels the whole text returns.
    EXPECT_EQ(GridTextOut::shownText(words, metrics, 1000, GridText::WordEllipsis), words);
    EXPECT_EQ(GridTextOut::shownText(words, metrics, 10, 0), words);
}

} // namespace
