/*
 * Repaints are asked for in strips: the Invalidate functions pass client rectangles to the
 * viewport, and a later paintEvent draws from the grid's current state. paintGrid lays down the
 * data cells, the unused area, the selection frame, the gutter and the header in that order, and
 * the caret goes on last. Data cells get their place from CellRect and DataToClientRect, while
 * gutter and header cells add up row heights and column widths themselves. DrawCellText holds the
 * text layout for painting and for finding the caret point, so the two agree. The gutter's
 * pictures are child labels, which a queued call places outside the paint.
 */
#include "controls/TvoGrid.h"

#include "controls/GridPalette.h"

#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <set>
#include <utility>

// Painting.  Every rectangle here is right and bottom exclusive and every
// line leaves out its end point; the helpers below turn both into what
// QPainter draws, with antialiasing off, so that neighbouring cells share
// exactly one line of pixels.

namespace {

// Breaks a text at its line breaks, whichever of the three forms they have: "a\r\nb\nc" gives
// three lines. An empty text gives one empty line, so a loop over the result still runs once and a
// caret in an empty cell still gets its point.
QStringList splitLines(QString text)
{
    // The pair goes first. If single line feeds were replaced before it, "\r\n" would become two
    // carriage returns and add an empty line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    text.replace(u'\n', u'\r');
    return text.split(u'\r');
}

// For text drawn in one call on one line. An alignment that is neither right nor centre counts as
// left, and one that is neither bottom nor centre counts as top.
unsigned alignmentFlags(THorAlign horAlign, TVerAlign verAlign)
{
    unsigned flags = GridText::SingleLine | GridText::NoPrefix;
    flags |= horAlign == haRight ? GridText::Right : horAlign == haCenter ? GridText::Center : GridText::Left;
    flags |= verAlign == vaBottom ? GridText::Bottom : verAlign == vaCenter ? GridText::VCenter : GridText::Top;
    return flags;
}

// The pixels of a line from (x1, y1) towards (x2, y2), the end point left out.
void plotLine(QPainter &painter, int x1, int y1, int x2, int y2)
{
    // Straight lines are filled as one rectangle; the colour comes from the painter's pen, which
    // drawLine has just set.
    if (y1 == y2) {
        if (x1 == x2)
            return;
        // The start pixel is in and the end pixel out in both directions: from x 2 to 5 fills 2 to
        // 4, from 5 to 2 fills 3 to 5.
        const int from = x1 < x2 ? x1 : x2 + 1;
        const int to = x1 < x2 ? x2 - 1 : x1;
        painter.fillRect(QRect(from, y1, to - from + 1, 1), painter.pen().color());
        return;
    }
    if (x1 == x2) {
        const int from = y1 < y2 ? y1 : y2 + 1;
        const int to = y1 < y2 ? y2 - 1 : y1;
        painter.fillRect(QRect(x1, from, 1, to - from + 1), painter.pen().color());
        return;
    }
    // Bresenham's line, with dy kept negative so that one error term serves both axes. From (0,0)
    // to (4,4) the error starts at 0, both tests hold on each pass, and the line steps diagonally.
    // The loop stops on reaching the end point, before plotting it.
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    int error = dx + dy;
    while (x1 != x2 || y1 != y2) {
        painter.fillRect(QRect(x1, y1, 1, 1), painter.pen().color());
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x1 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y1 += sy;
        }
    }
}

} // namespace

// The colour is resolved against the widget's palette at the time of the call; nothing is kept, so
// a paint after a palette change uses the new one.
QColor TvoGrid::qcolor(TColor color) const
{
    return ResolveColor(color, palette());
}

// An empty rectangle is skipped, so callers may pass one that insets or clamping have used up
// without testing it first.
void TvoGrid::fillRect(QPainter &painter, const TRect &rect, TColor color) const
{
    if (!rect.isEmpty())
        painter.fillRect(toQRect(rect), qcolor(color));
}

// Leaves the painter's pen in the line's colour. Code that draws text after a line must set the
// text's pen again, as drawCellBox does.
void TvoGrid::drawLine(QPainter &painter, int x1, int y1, int x2, int y2, TColor color) const
{
    painter.setPen(qcolor(color));
    plotLine(painter, x1, y1, x2, y2);
}

// ---- Repaints ----------------------------------------------------------------

// Whether a change is to be painted now: not while a batch is open (its end
// repaints the whole grid) nor while the grid is not shown (it is painted
// whole when it is).  Answered before the strip is worked out: the client
// size asks the scroll bars for theirs, which costs more than the write.
bool TvoGrid::invalidating() const
{
    return m_batchDepth == 0 && viewport()->isVisible() && viewport()->updatesEnabled();
}

void TvoGrid::invalidate(const TRect &rect)
{
    if (!invalidating())
        return;
    if (!rect.isEmpty())
        viewport()->update(toQRect(rect));
}

// The pictures are scheduled even while a batch is open. Should the queued call arrive before the
// batch ends, placeGutterImages returns without touching a label.
void TvoGrid::repaintAll()
{
    scheduleGutterImages();
    if (m_batchDepth > 0)
        return;
    viewport()->update();
}

// Does nothing while the grid is enabled, so it suits just those changes that the disabled look
// alone shows, such as one to m_DisabledColor.
void TvoGrid::repaintWhileDisabled()
{
    if (!m_enabled)
        repaintAll();
}

void TvoGrid::InvalidateCells()
{
    // invalidate makes the same test, but by then its arguments, the client size among them, have
    // already been worked out.
    if (!invalidating())
        return;
    // TRect takes edges, not a width and height: the strip runs to the client's right and bottom
    // edges. It starts 2 pixels before the data area, so the border lines shared with the gutter
    // and header are redrawn too.
    invalidate({m_dataLeft - 2, m_dataTop - 2, ClientWidth(), ClientHeight()});
}

void TvoGrid::InvalidateGutter()
{
    // Comes before the test below, so the labels are brought up to date even when no repaint is
    // asked for now.
    scheduleGutterImages();
    if (!invalidating())
        return;
    invalidate({0, m_dataTop, m_dataLeft, ClientHeight()});
}

void TvoGrid::InvalidateHeader()
{
    if (!invalidating())
        return;
    invalidate({0, 0, ClientWidth(), m_dataTop});
}

void TvoGrid::InvalidateBelow(int y)
{
    scheduleGutterImages();
    if (!invalidating())
        return;
    invalidate({0, y, ClientWidth(), ClientHeight()});
}

// Schedules no label placement, unlike InvalidateBelow: where a picture sits depends on row
// heights, the vertical scroll position and the gutter's width, not on the columns.
void TvoGrid::InvalidateRightOf(int x)
{
    if (!invalidating())
        return;
    invalidate({x, 0, ClientWidth(), ClientHeight()});
}

// ---- Paint order ----------------------------------------------------------------

void TvoGrid::paintEvent(QPaintEvent *)
{
    // The event's region is not looked at. paintGrid goes through whatever is in view, and Qt
    // clips the output to the part that was invalidated.
    if (m_updating)
        return;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    paintGrid(painter);
    drawCaret(painter);
}

// A grid with the focus shows it in its frame, as the platform's style
// shows a focused field: the frame's ring in the style's highlight colour
// instead of its sunken edge.  A read-only grid shows no current cell, and
// a selection frame alone tells little of where the keys go; the cells
// themselves, whose colours and lines have their meanings, stay as they are.
void TvoGrid::drawFocusFrame()
{
    // Paints on the grid itself, not on its viewport, so it has to be called while the grid's own
    // paint event is being handled; Qt does not allow painting on a widget at other times.
    const int width = frameWidth();
    if (!hasFocus() || !m_enabled || width <= 0)
        return;
    const QRect outer = frameRect();
    const QRegion ring = QRegion(outer) - QRegion(outer.adjusted(width, width, -width, -width));
    QPainter painter(this);
    for (const QRect &part : ring)
        painter.fillRect(part, palette().color(QPalette::Active, QPalette::Highlight));
}

// The region of the selection frame in client coordinates, used both to keep cells off it and to
// fill it. It is empty when there is no current cell or the selection reaches outside the grid.
QRegion TvoGrid::selectionRing() const
{
    if (m_col == -1 || m_row == -1 || m_selection.FirstCol < 1 || m_selection.FirstRow < 1
        || m_selection.LastCol > m_colCount || m_selection.LastRow > m_rowCount)
        return QRegion();
    const TRect first = DataToClientRect(CellRect(m_selection.FirstCol, m_selection.FirstRow));
    const TRect last = DataToClientRect(CellRect(m_selection.LastCol, m_selection.LastRow));
    // With cells spanning x 100 to 150 (150 left out), the frame is 101 to 149, grown 100 to 150
    // and shrunk 102 to 148. The band then covers pixels 100 and 101 on the left, 148 and 149 on
    // the right, and so lies inside the selected cells.
    const TRect frame{first.Left + 1, first.Top + 1, last.Right - 1, last.Bottom - 1};
    // A band 2 pixels wide: the frame grown by one pixel less the frame
    // shrunk by one.
    return QRegion(toQRect(frame.adjusted(-1, -1, 1, 1))) - QRegion(toQRect(frame.adjusted(1, 1, -1, -1)));
}

void TvoGrid::paintGrid(QPainter &painter)
{
    const TRect client{0, 0, ClientWidth(), ClientHeight()};
    // Without columns the whole client takes the unused colour and neither gutter nor header is
    // drawn. Without rows both still are.
    if (m_colCount == 0) {
        fillRect(painter, client, m_UnUsedColor);
        return;
    }
    if (m_rowCount == 0) {
        DrawUnusedArea(painter);
    } else {
        // The band of the frame is cut out of the clip, so that cells and unused area leave it
        // alone until DrawSelectionFrame fills it. An unframed grid gets an empty region, which
        // takes nothing away from the clip.
        const bool framed = m_enabled && m_ShowSelection;
        const QRegion ring = framed ? selectionRing() : QRegion();
        painter.setClipRegion(QRegion(toQRect(m_dataRect)) - ring);
        // Only the columns and rows in view are visited; a block whose
        // top-left cell lies outside them is drawn through its first cell
        // in view.
        std::set<std::pair<int, int>> blocksDrawn;
        // left is the running client position of the next column's start. Hidden columns add
        // nothing to it.
        int left = m_dataLeft - m_horScrollPos;
        for (int c = 1; c <= m_colCount; ++c) {
            const TGridColumn &column = m_cols[static_cast<std::size_t>(c)];
            if (column.hide)
                continue;
            const int colLeft = left;
            left += column.width;
            // With a data area from x 40 to 200, m_dataLeft at 40 and a scroll position of 100, a
            // first column 80 wide runs from -60 to 20 and is skipped. The 1 taken from colLeft
            // stands for the border line a cell shares with the one before it.
            if (left < m_dataRect.Left || colLeft - 1 >= m_dataRect.Right)
                continue;
            int top = m_dataTop - m_verScrollPos;
            for (int r = 1; r <= m_rowCount; ++r) {
                const int rowTop = top;
                top += m_rows[static_cast<std::size_t>(r)].height;
                if (top < m_dataRect.Top)
                    continue;
                // Rows further on lie lower still, so the first one that starts below the data
                // area ends the loop.
                if (rowTop - 1 >= m_dataRect.Bottom)
                    break;
                const TGridCell &current = cell(c, r);
                if (current.mergedState == cmsNone) {
                    DrawCell(painter, c, r);
                } else {
                    // mergedCols and mergedRows mean two things. In the top-left cell they are the
                    // distance to the block's last cell, in a covered cell the distance back to
                    // the top-left one. For a block over columns 2 to 4 and rows 5 to 6, cell
                    // (2,5) holds 2 and 1, and cell (4,6) holds -2 and -1.
                    const int topLeftCol = current.mergedState == cmsTopLeft ? c : c + current.mergedCols;
                    const int topLeftRow = current.mergedState == cmsTopLeft ? r : r + current.mergedRows;
                    // A block is drawn through its top-left column: with that column hidden the
                    // block is not drawn, even where its other columns show.
                    if (m_cols[static_cast<std::size_t>(topLeftCol)].hide)
                        continue;
                    // insert reports true just for the first cell of the block met in this paint,
                    // so a block is drawn once however many of its cells are in view.
                    if (blocksDrawn.insert({topLeftCol, topLeftRow}).second)
                        DrawMergedCell(painter, topLeftCol, topLeftRow);
                }
            }
        }
        // The unused area reaches beyond the data rectangle, beside the header and below the
        // gutter, so the clip is widened to the client for it and narrowed again for the frame. A
        // selection that is partly scrolled away must not draw its frame over the gutter or
        // header.
        painter.setClipRegion(QRegion(toQRect(client)) - ring);
        DrawUnusedArea(painter);
        painter.setClipRect(toQRect(m_dataRect));
        if (framed)
            DrawSelectionFrame(painter);
        painter.setClipping(false);
    }
    // Drawn unclipped and after the cells. A gutter cell partly scrolled past the top reaches into
    // the home cell's place, and the header, coming next, paints over that part.
    DrawGutter(painter);
    DrawHeader(painter);
}

// ---- Data cells -------------------------------------------------------------------

TColor TvoGrid::GetCellBackColor(int col, int row) const
{
    // Later choices override earlier ones: the cell's style, then the alternate column colour,
    // then the alternate row colour, then the selection. With both alternations on, cell (2,4)
    // takes the row's colour. A disabled grid uses one colour throughout.
    if (!m_enabled)
        return m_DisabledColor;
    const TGridCell &target = cell(col, row);
    TColor color = styleOf(target).color;
    if (m_ColorAlternateCol && col % 2 == 0)
        color = m_AlternateColColor;
    if (m_ColorAlternateRow && row % 2 == 0)
        color = m_AlternateRowColor;
    // While the selection counts as single, a merged block keeps its normal colour even though the
    // selection's range may cover it.
    if (IsSingleSelection() && target.mergedState == cmsTopLeft)
        return color;
    const bool inSelection = col >= m_selection.FirstCol && col <= m_selection.LastCol
        && row >= m_selection.FirstRow && row <= m_selection.LastRow;
    // The current cell keeps its own colour inside a wider selection, which tells it apart from
    // the cells around it.
    if (inSelection && !(col == m_col && row == m_row))
        return m_SelectionColor;
    return color;
}

void TvoGrid::DrawCell(QPainter &painter, int col, int row)
{
    const TRect rect = DataToClientRect(CellRect(col, row));
    if (!rect.intersects(m_dataRect))
        return;
    const TGridCell &target = cell(col, row);
    // A cell whose editor is visible is drawn as an empty box in the button face colour; its text
    // is left out so that it does not show beside the editor.
    const TColor back = target.editorVisible ? clBtnFace : GetCellBackColor(col, row);
    QString text = target.editorVisible ? QString() : target.text;
    // Blanks at either end would be underlined along with the words.
    if (styleOf(target).fontUnderline)
        text = text.trimmed();
    drawCellBox(painter, rect, target, back, text, col, row);
}

void TvoGrid::DrawMergedCell(QPainter &painter, int col, int row)
{
    const TGridCell &topLeft = cell(col, row);
    // The extent is clamped to the grid: a block starting at column 2 with mergedCols 2 ends at
    // column 3 if the grid has 3 columns. The rectangle then runs from the first cell's top left
    // to the last cell's bottom right.
    const int lastCol = std::min(col + topLeft.mergedCols, m_colCount);
    const int lastRow = std::min(row + topLeft.mergedRows, m_rowCount);
    const TRect first = CellRect(col, row);
    const TRect last = CellRect(lastCol, lastRow);
    const TRect rect = DataToClientRect({first.Left, first.Top, last.Right, last.Bottom});
    if (!rect.intersects(m_dataRect))
        return;
    drawCellBox(painter, rect, topLeft, GetCellBackColor(col, row), topLeft.text, col, row);
}

void TvoGrid::drawCellBox(QPainter &painter, const TRect &rect, const TGridCell &styleCell, TColor back,
                          const QString &text, int col, int row)
{
    painter.setFont(cellFont(styleCell));
    TColor textColor = styleOf(styleCell).fontColor;
    if (m_enabled) {
        fillRect(painter, rect, back);
        if (m_ShowGridLines) {
            // The four lines run round the box, each leaving out its end point, which is where the
            // next one starts, so each corner pixel is drawn once. As paintGrid goes down each
            // column and then to the right, a cell's left and top lines are laid over the right
            // and bottom lines of the neighbours drawn before it.
            const int l = rect.Left, t = rect.Top, r = rect.Right, b = rect.Bottom;
            drawLine(painter, l, b - 1, l, t, styleOf(styleCell).gridLineLeftColor);
            drawLine(painter, l, t, r - 1, t, styleOf(styleCell).gridLineTopColor);
            drawLine(painter, r - 1, t, r - 1, b - 1, styleOf(styleCell).gridLineRightColor);
            drawLine(painter, r - 1, b - 1, l, b - 1, styleOf(styleCell).gridLineBottomColor);
        }
    } else {
        textColor = m_DisabledGridFontColor;
        fillRect(painter, rect, back);
        if (m_ShowGridLines) {
            // Disabled cells have one line colour on all four sides, whatever their style says.
            // QRect's right() and bottom() are the last pixels inside, so these strips cover the
            // same edges as the lines above.
            const QColor line = qcolor(m_DisabledGridLineColor);
            const QRect frame = toQRect(rect);
            painter.fillRect(QRect(frame.left(), frame.top(), frame.width(), 1), line);
            painter.fillRect(QRect(frame.left(), frame.bottom(), frame.width(), 1), line);
            painter.fillRect(QRect(frame.left(), frame.top(), 1, frame.height()), line);
            painter.fillRect(QRect(frame.right(), frame.top(), 1, frame.height()), line);
        }
    }
    // Must follow the grid lines, since drawLine changes the pen.
    painter.setPen(qcolor(textColor));
    // A cell drawn on one line by its alignment needs no measure of its text
    // (the text is laid out once, as it is drawn): measuring it besides cost
    // every paint of every cell two more layouts of a text of any length.
    const bool measured = styleOf(styleCell).wordWrap || (m_typing && col == m_col && row == m_row);
    const int textWidth = measured ? CellTextWidth(text, col, row) : 0;
    int textHeight = measured ? CellTextHeight(text, col, row) : 0;
    // An unmeasured or empty text counts as one line high. For an unmeasured one the value has no
    // effect: DrawCellText returns from its one-line branch before using it.
    if (textHeight == 0)
        textHeight = TextOut().lineHeight(painter.font());
    // The inset of 4 and 2 pixels is the same in RedrawCellText; if the two differed, the caret
    // would stand away from the painted text.
    DrawCellText(&painter, m_typing, rect.adjusted(4, 2, -4, -2), text, textWidth, textHeight, col, row);
}

// With a null painter this draws nothing and just works out the caret point. The point is {-1, -1}
// unless caretMode is set and the cell is the current one. Text on one line goes out in a single
// call with alignment flags; wrapped text and the cell being typed in are placed here by hand,
// line by line.
QPoint TvoGrid::DrawCellText(QPainter *painter, bool caretMode, const TRect &rect, const QString &text,
                             int textWidth, int textHeight, int col, int row)
{
    const TGridCell &target = cell(col, row);
    const TGridCellStyle &style = styleOf(target);
    const QFont font = painter ? painter->font() : cellFont(target);
    const bool typingLayout = caretMode && col == m_col && row == m_row;
    const int l = rect.Left, t = rect.Top, r = rect.Right, b = rect.Bottom;
    const int w = rect.width(), h = rect.height();
    // The width left over, negative when the text is too wide. With 100 pixels for a text of 130
    // it is -30: a left-aligned line being typed then starts 30 pixels left of the rectangle, and
    // its end meets the right edge.
    const int d = w - textWidth;
    if (!typingLayout && !style.wordWrap) {
        unsigned flags = alignmentFlags(style.horAlign, style.verAlign);
        if (style.ellipsifyPath)
            flags |= GridText::PathEllipsis;
        if (style.ellipsifyText)
            flags |= GridText::WordEllipsis;
        if (painter)
            TextOut().drawText(*painter, rect, flags, text);
        return {-1, -1};
    }
    const int charHeight = TextOut().lineHeight(font);
    // RedrawCellText passes the measured height as it is, so it may be 0 for an empty text. The
    // cell being typed in still needs the height of a line to place its caret.
    const int blockHeight = typingLayout && textHeight == 0 ? charHeight : textHeight;
    // Wrapped text is broken at the line breaks it contains; a line too wide for the cell is not
    // broken further here.
    const QStringList lines = style.wordWrap ? splitLines(text) : QStringList{text};
    // For a rectangle from y 10, 40 high, and a block of 16, centring gives 10 + 24 / 2 = 22. A
    // block taller than the rectangle starts above it when centred or at the bottom.
    int y = t;
    if (style.verAlign == vaBottom)
        y = b - blockHeight - (style.wordWrap ? 1 : 0);
    else if (style.verAlign == vaCenter)
        y = t + (h - blockHeight) / 2;
    QPoint caret{-1, -1};
    TRect clip = rect;
    for (const QString &line : lines) {
        const int lineWidth = style.wordWrap ? TextOut().textWidth(font, line) : textWidth;
        int x = l;
        if (style.horAlign == haRight)
            x = r - lineWidth;
        else if (style.horAlign == haCenter)
            x = l + (w - lineWidth) / 2;
        else if (typingLayout && lineWidth > w)
            x = l + d; // the end of what is typed stays in view
        // The clip starts at the line's own top, but not above the rectangle, so the part of a
        // tall block that lies higher is cut off.
        clip.Top = std::max(rect.Top, y);
        if (painter)
            TextOut().drawTextAt(*painter, clip, x, y, line);
        // Each line overwrites the point, so the end of the last line remains, one pixel after the
        // text. It is held at the right edge: a line of 130 starting at l - 30 would give l + 101,
        // and in a rectangle 100 wide that becomes l + 100.
        if (typingLayout)
            caret = {std::min(lineWidth + x + 1, r), y};
        y += style.wordWrap ? TextOut().lineHeight(font) : blockHeight;
    }
    return caret;
}

// Asks for a repaint of the cell's text area, leaving its border lines alone, and returns the
// caret point. The point is {-1, -1} for a cell outside the grid, one covered by a merged block,
// one scrolled out of view, or one not laid out for typing.
QPoint TvoGrid::RedrawCellText(int col, int row, bool caretMode)
{
    if (col < 1 || col > m_colCount || row < 1 || row > m_rowCount)
        return {-1, -1};
    const TGridCell &target = cell(col, row);
    if (target.mergedState == cmsMerged)
        return {-1, -1};
    TRect rect = CellRect(col, row);
    // The top-left cell of a block stands for the whole block, clamped to the grid as in
    // DrawMergedCell.
    if (target.mergedState == cmsTopLeft) {
        const TRect last = CellRect(std::min(col + target.mergedCols, m_colCount),
                                    std::min(row + target.mergedRows, m_rowCount));
        rect.Right = last.Right;
        rect.Bottom = last.Bottom;
    }
    rect = DataToClientRect(rect);
    if (!rect.intersects(m_dataRect))
        return {-1, -1};
    const TRect inset = rect.adjusted(4, 2, -4, -2);
    // Widgets paint in their paint event: the text area is repainted there,
    // and the caret point is worked out now from the same layout.
    invalidate(inset);
    const QString text = target.editorVisible ? QString() : target.text;
    return DrawCellText(nullptr, caretMode, inset, text, CellTextWidth(text, col, row),
                        CellTextHeight(text, col, row), col, row);
}

// ---- Gutter, header and home cell ---------------------------------------------------------

QLabel *TvoGrid::gutterImage(int row)
{
    // Makes the row's label at the first call and returns the same one afterwards. The viewport is
    // its parent and so deletes it at the latest; it starts hidden until placeGutterImages has
    // positioned it.
    TGridRowData &rowData = m_rows[static_cast<std::size_t>(row)];
    if (!rowData.image) {
        auto *label = new QLabel(viewport());
        label->setObjectName(QStringLiteral("GutterImage%1").arg(row));
        label->hide();
        rowData.image = label;
    }
    return rowData.image;
}

// The rows' pictures are labels on the viewport (each shows its row's hint).
// They are placed once the change that moves or alters them is done, never
// while painting: a label changed in a paint asks for another paint of the
// gutter beneath it, and the grid would paint for as long as it is shown.
void TvoGrid::scheduleGutterImages()
{
    // Many changes in a row lead to one placement, which sees the state after the last of them.
    // The grid is the queued call's context object, so the call is dropped if the grid is
    // destroyed first.
    if (m_gutterImagesPending)
        return;
    m_gutterImagesPending = true;
    QMetaObject::invokeMethod(this, [this] { placeGutterImages(); }, Qt::QueuedConnection);
}

void TvoGrid::placeGutterImages()
{
    // Cleared before the early return below. If it stayed set when a batch is open, later changes
    // would find a placement pending and none would be queued again.
    m_gutterImagesPending = false;
    // A grid never given a picture has no row with one (the rows copy the
    // grid's as they are made).
    if (m_batchDepth > 0 || m_gutterImagePicture.isNull())
        return; // a batch's end lays the grid out again and places them then
    // Pictures show beside row numbers or gutter strings; with another gutter kind, a disabled
    // grid or no gutter width, the loop hides the existing labels.
    const bool pictured = m_enabled && (m_gutterKind == gkNumber || m_gutterKind == gkString) && m_GutterWidth > 0;
    const TRect below{0, m_dataTop, ClientWidth(), ClientHeight()};
    const int pictureWidth = m_gutterImagePicture.width();
    const int pictureHeight = m_gutterImagePicture.height();
    // With a gutter 40 wide and a picture of 16, the label goes to x 20 by default, 4 when aligned
    // left and 12 when centred.
    int imageX = m_GutterWidth - pictureWidth - 4;
    if (m_GutterImageHorAlign == haLeft)
        imageX = 4;
    else if (m_GutterImageHorAlign == haCenter)
        imageX = (m_GutterWidth - pictureWidth) / 2;
    const Qt::Alignment alignment = m_gutterImageCenter ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop;
    int top = 0;
    for (int r = 1; r <= m_rowCount; ++r) {
        TGridRowData &rowData = m_rows[static_cast<std::size_t>(r)];
        const int rowHeight = rowData.height;
        // Has to match the rectangle DrawGutter works out for the same row, or the pictures drift
        // away from their cells.
        const TRect rect = TRect{-1, top - 1, m_GutterWidth, top + rowHeight}.translated(0, m_dataTop - m_verScrollPos);
        top += rowHeight;
        if (!pictured || rowData.picture.isNull() || !rect.intersects(below)) {
            if (rowData.image)
                rowData.image->hide(); // scrolled away with its row, or no picture shows
            continue;
        }
        if (!rowData.image && !rowData.imageVisible)
            continue; // no label until the row's picture first shows
        int imageY = rect.Top + (rowHeight - pictureHeight) / 2;
        if (m_GutterImageVerAlign == vaTop)
            imageY = rect.Top + 2;
        else if (m_GutterImageVerAlign == vaBottom)
            imageY = rect.Bottom - pictureHeight - 2;
        // Each setter repaints the label (and the gutter under it) even
        // with its value unchanged: only changes are passed on.
        QLabel *image = gutterImage(r);
        // The keys tell whether both are the same pixmap data without comparing pixels; a copy of
        // a QPixmap keeps its key until one of the two is changed.
        if (image->pixmap().cacheKey() != rowData.picture.cacheKey())
            image->setPixmap(rowData.picture);
        image->setScaledContents(m_gutterImageStretch);
        image->setAlignment(alignment);
        if (image->testAttribute(Qt::WA_TranslucentBackground) != m_gutterImageTransparent)
            image->setAttribute(Qt::WA_TranslucentBackground, m_gutterImageTransparent);
        if (image->toolTip() != rowData.imageHint)
            image->setToolTip(rowData.imageHint);
        const QRect geometry(imageX, imageY, rowData.picture.width(), rowData.picture.height());
        if (image->geometry() != geometry)
            image->setGeometry(geometry);
        // True when the label's state and the wanted one differ. isHidden tells whether the label
        // itself was hidden, whereas isVisible would also be false while the grid is not on
        // screen.
        if (image->isHidden() == rowData.imageVisible)
            image->setVisible(rowData.imageVisible);
    }
}

void TvoGrid::DrawGutter(QPainter &painter)
{
    if (m_gutterKind == gkNone || m_GutterWidth == 0)
        return;
    const TRect below{0, m_dataTop, ClientWidth(), ClientHeight()};
    int top = 0;
    for (int r = 1; r <= m_rowCount; ++r) {
        const TGridRowData &rowData = m_rows[static_cast<std::size_t>(r)];
        const int rowHeight = rowData.height;
        const TRect rect = TRect{-1, top - 1, m_GutterWidth, top + rowHeight}.translated(0, m_dataTop - m_verScrollPos);
        top += rowHeight;
        if (!rect.intersects(below))
            continue;
        QString text;
        if (m_gutterKind == gkNumber)
            text = QString::number(r);
        else if (m_gutterKind == gkString)
            text = rowData.gutter.text;
        const TColor back = m_enabled && m_ShowRowIndicator && r == m_row ? m_RowIndicatorColor : m_GutterColor;
        DrawFixedCell(painter, rect, back, r, 0, rowData.gutter.fontColor, m_gutterFont, text);
        if (m_gutterKind == gkPointer && r == m_row) {
            // A triangle 8 pixels wide pointing right, centred in the gutter: a width of 24 puts
            // its left side at x 8 and its tip at 16. Each line starts at the end point the one
            // before left out, which closes the outline.
            const int e = (m_GutterWidth - 8) / 2;
            const int h = (rowHeight - 8) / 2;
            drawLine(painter, e, rect.Bottom - h, e, rect.Top + h, clBtnShadow);
            drawLine(painter, e, rect.Top + h, e + 8, rect.Top + rowHeight / 2, clBtnShadow);
            drawLine(painter, e + 8, rect.Top + rowHeight / 2, e, rect.Bottom - h, clBtnHighlight);
        }
    }
}

void TvoGrid::DrawHeader(QPainter &painter)
{
    if (!m_ShowHeader)
        return;
    const TRect rightOfGutter{m_dataLeft, 0, ClientWidth(), ClientHeight()};
    int left = 0;
    for (int c = 1; c <= m_colCount; ++c) {
        const TGridColumn &column = m_cols[static_cast<std::size_t>(c)];
        if (column.hide)
            continue;
        // Shifted by the horizontal scroll position alone, so the header stays in place when the
        // rows scroll. Like the gutter's cells, it starts one pixel early to share a border line.
        const TRect rect = TRect{left - 1, -1, left + column.width, m_headerHeight}.translated(
            m_dataLeft - m_horScrollPos, 0);
        left += column.width;
        if (!rect.intersects(rightOfGutter))
            continue;
        const TColor back = m_enabled && m_ShowColIndicator && c == m_col ? m_ColIndicatorColor : m_HeaderColor;
        DrawFixedCell(painter, rect, back, 0, c, column.header.fontColor, m_headerFont, column.header.text);
    }
    // Drawn last, so that it covers header cells scrolled to the left of the data area. With the
    // header off there is no home cell either.
    DrawFixedCell(painter, {-1, -1, m_dataLeft, m_dataTop}, m_HomeColor, 0, 0, m_homeFont.color, m_homeFont,
                  m_HomeText);
}

void TvoGrid::DrawFixedCell(QPainter &painter, const TRect &rect, TColor background, int gutterRow, int headerCol,
                            TColor textColor, const TGridFont &font, const QString &text)
{
    const TColor pen = m_Flat ? clBtnShadow : clBlack;
    const int l = rect.Left, t = rect.Top, r = rect.Right, b = rect.Bottom;
    // The border is what remains of the first fill once the second has covered the inside, one
    // pixel on each side.
    fillRect(painter, rect, pen);
    fillRect(painter, rect.adjusted(1, 1, -1, -1), background);
    painter.setFont(font.font);
    painter.setPen(qcolor(m_enabled ? textColor : m_DisabledGridFontColor));
    DrawFixedText(painter, text, gutterRow, headerCol, rect.adjusted(4, 2, -4, -2));
    drawLine(painter, l + 1, b - 2, l + 1, t + 1, clBtnHighlight);
    drawLine(painter, l + 1, t + 1, r - 1, t + 1, clBtnHighlight);
    // The highlight inside the left and top border is drawn in both looks. The shadow at the right
    // and bottom makes the cell look raised, and a flat grid goes without it.
    if (!m_Flat) {
        drawLine(painter, r - 2, t + 1, r - 2, b - 2, clBtnShadow);
        drawLine(painter, r - 2, b - 2, l, b - 2, clBtnShadow);
    }
}

void TvoGrid::DrawFixedText(QPainter &painter, const QString &text, int gutterRow, int headerCol, const TRect &rect)
{
    THorAlign horAlign;
    TVerAlign verAlign;
    bool wordWrap;
    enum { header, home, gutter } kind;
    if (rect.Left >= m_dataLeft) {
        kind = header;
        // Columns and rows count from 1 and their arrays have a slot 0 as well, so the clamp
        // yields a valid index even for a number outside the grid.
        const TGridFixedCell &fixed = m_cols[static_cast<std::size_t>(std::clamp(headerCol, 0, m_colCount))].header;
        horAlign = fixed.horAlign;
        verAlign = fixed.verAlign;
        wordWrap = fixed.wordWrap;
    } else if (m_ShowHeader && rect.Top < m_dataTop) {
        kind = home;
        horAlign = m_HomeHorAlign;
        verAlign = m_HomeVerAlign;
        wordWrap = m_HomeWordWrap;
    } else {
        kind = gutter;
        const TGridFixedCell &fixed = m_rows[static_cast<std::size_t>(std::clamp(gutterRow, 0, m_rowCount))].gutter;
        horAlign = fixed.horAlign;
        verAlign = fixed.verAlign;
        wordWrap = fixed.wordWrap;
    }
    if (!wordWrap) {
        TextOut().drawText(painter, rect, alignmentFlags(horAlign, verAlign), text);
        return;
    }
    // Width and height are measured by the functions of the same kind of cell, so that the
    // alignment fits the font that cell is drawn in.
    auto lineWidth = [&](const QString &line) {
        return kind == header ? HeaderTextWidth(line, headerCol)
            : kind == home    ? HomeTextWidth(line)
                              : GutterTextWidth(line, gutterRow);
    };
    auto linesHeight = [&](const QString &lines) {
        return kind == header ? HeaderTextHeight(lines, headerCol)
            : kind == home    ? HomeTextHeight(lines)
                              : GutterTextHeight(lines, gutterRow);
    };
    const int blockHeight = linesHeight(text);
    // In a rectangle from y 2 to 38, a block 30 high starts at 7 when aligned to the bottom, one
    // pixel being kept free below it, and at 5 when centred.
    int y = rect.Top;
    if (verAlign == vaBottom)
        y = rect.Bottom - blockHeight - 1;
    else if (verAlign == vaCenter)
        y = rect.Top + (rect.height() - blockHeight) / 2;
    TRect clip = rect;
    for (const QString &line : splitLines(text)) {
        const int width = lineWidth(line);
        int x = rect.Left;
        if (horAlign == haRight)
            x = rect.Right - width;
        else if (horAlign == haCenter)
            x = rect.Left + (rect.width() - width) / 2;
        clip.Top = std::max(rect.Top, y);
        TextOut().drawTextAt(painter, clip, x, y, line);
        // Moves on by the height of the line just drawn, measured on its own.
        y += linesHeight(line);
    }
}

// ---- Selection frame, unused area, caret ---------------------------------------------------

void TvoGrid::DrawSelectionFrame(QPainter &painter)
{
    if (m_col == -1 || m_row == -1)
        return;
    // Editing by F2 takes precedence over the focus. With neither, the frame has the colour of the
    // grid's left lines and so stands out less.
    TColor color = m_gridStyle.gridLineLeftColor;
    if (m_f2Editing)
        color = m_F2EditorRectColor;
    else if (hasFocus())
        color = m_SelectionRectColor;
    // A filled band, not a wide pen: a pen 2 pixels wide would straddle the
    // frame's path and spread by half a pixel either way.
    const QColor fill = qcolor(color);
    // The same region that paintGrid cut out of its clip. Both must come from the same selection
    // and scroll position, or part of the band would be left unpainted.
    for (const QRect &part : selectionRing())
        painter.fillRect(part, fill);
}

void TvoGrid::DrawUnusedArea(QPainter &painter)
{
    const int width = ClientWidth();
    const int height = ClientHeight();
    // Needs at least one column, which paintGrid has made sure of; the row count may be 0.
    const TGridColumn &lastCol = m_cols[static_cast<std::size_t>(m_colCount)];
    const int lastColWidth = lastCol.hide ? 0 : lastCol.width;
    if (m_visibleRight < width)
        fillRect(painter, {m_visibleRight, 0, width, height}, m_UnUsedColor);
    if (width - lastColWidth - m_dataLeft > 0) {
        // The end of the last column in client coordinates: a left of 200, m_dataLeft 40, a width
        // of 80 and a scroll position of 50 give 270. The fill starts at y 0, so it also covers
        // the space beside the header.
        const int from = std::max(0, CalcColLeft(m_colCount) + m_dataLeft + lastColWidth - m_horScrollPos);
        fillRect(painter, {from, 0, width, height}, m_UnUsedColor);
    }
    const int lastRowHeight = m_rowCount > 0 ? m_rows[static_cast<std::size_t>(m_rowCount)].height : 0;
    if (m_visibleBottom < height)
        fillRect(painter, {0, m_visibleBottom, width, height}, m_UnUsedColor);
    if (height - lastRowHeight - m_dataTop > 0) {
        const int from = std::max(0, CalcRowTop(m_rowCount) + m_dataTop + lastRowHeight - m_verScrollPos);
        fillRect(painter, {0, from, width, height}, m_UnUsedColor);
    }
}

void TvoGrid::drawCaret(QPainter &painter)
{
    // A negative x is what DrawCellText returns when there is no caret point.
    if (!m_caretExists || !m_caretVisible || !m_caretOn || m_caretPos.x() < 0)
        return;
    painter.setClipping(false);
    painter.fillRect(QRect(m_caretPos.x(), m_caretPos.y(), 1, m_caretHeight), qcolor(clWindowText));
}
