/*
 * Turns column widths, row heights, header and gutter into the grid's scroll geometry, and keeps
 * scroll positions, scroll bars, selection and typing caret in step with it. UpdateLayout comes
 * first: it sets the data origin, scroll limits and visible extents that the scrolling, stepping
 * and selection code reads. Positions are data pixels held in m_horScrollPos and m_verScrollPos.
 * Bar movements arrive through onScrollAction and scrollContentsBy, while the wheel and
 * ScrollCellIntoView change the members first and then push them to the bars through
 * UpdateScrollInfo. Two flags break the feedback loops: m_inLayout for resizes caused by the
 * layout, and m_settingBars for bar changes the grid makes itself.
 */
#include "controls/TvoGrid.h"

#include "controls/TF2Editor.h"

#include <QFocusEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>

// Layout, scroll bars, scrolling, the selection, the typing caret and the
// window events the grid answers itself.

namespace {

// The scroll positions of the grid are pixels into the data area; a wheel
// notch is 120 units and scrolls 120 pixels.
constexpr int wheelNotch = 120;

} // namespace

int TvoGrid::ClientWidth() const
{
    // ShowScrollBars sets a policy to always on or always off, so before the window is shown the
    // policy alone tells whether a bar will take space.
    if (isVisible())
        return viewport()->width();
    // Before the window is shown the viewport has not been laid out yet.
    const int bar = verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ? verticalBarWidth() : 0;
    return std::max(0, contentsRect().width() - bar);
}

int TvoGrid::ClientHeight() const
{
    if (isVisible())
        return viewport()->height();
    const int bar = horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ? horizontalBarHeight() : 0;
    return std::max(0, contentsRect().height() - bar);
}

// Taken from the size hint, so it also works for a bar that is hidden; UpdateLayout needs the
// width before it decides to show the bar.
int TvoGrid::verticalBarWidth() const
{
    return verticalScrollBar()->sizeHint().width();
}

int TvoGrid::horizontalBarHeight() const
{
    return horizontalScrollBar()->sizeHint().height();
}

// ---- Layout ------------------------------------------------------------------------

void TvoGrid::UpdateLayout()
{
    if (m_inLayout)
        return; // a bar shown below resized the viewport: the layout reads the client size again itself
    // Switching a bar can resize the viewport and call resizeEvent while this runs. Both exits
    // below must clear the flag, or no later layout would run.
    m_inLayout = true;
    int visibleCols = 0;
    for (int c = 1; c <= m_colCount; ++c)
        visibleCols += m_cols[static_cast<std::size_t>(c)].hide ? 0 : 1;
    // With no visible column there is nothing to scroll. Leaving here also keeps the auto-size
    // step from writing to m_cols[0] when the grid has no columns at all.
    if (visibleCols == 0) {
        m_dataTop = 0;
        m_totalColsWidth = 0;
        m_totalRowsHeight = 0;
        ShowScrollBars(false, false);
        m_inLayout = false;
        return;
    }
    m_dataLeft = m_gutterKind != gkNone ? m_GutterWidth : 0;
    m_dataTop = m_ShowHeader ? m_headerHeight : 0;
    if (m_Options & goAutoSizeLastCol) {
        int others = 0;
        for (int c = 1; c < m_colCount; ++c)
            others += m_cols[static_cast<std::size_t>(c)].hide ? 0 : m_cols[static_cast<std::size_t>(c)].width;
        // The last column takes what the others leave: a client of 300 with a gutter of 20 and
        // other columns of 200 gives it 80. When nothing is left it keeps 1 pixel, so its width
        // never becomes zero or negative.
        const int width = ClientWidth() - m_dataLeft - others;
        m_cols[static_cast<std::size_t>(m_colCount)].width = width > 0 ? width : 1;
    }
    m_totalColsWidth = 0;
    for (int c = 1; c <= m_colCount; ++c)
        m_totalColsWidth += m_cols[static_cast<std::size_t>(c)].hide ? 0 : m_cols[static_cast<std::size_t>(c)].width;
    m_totalRowsHeight = 0;
    for (int r = 1; r <= m_rowCount; ++r)
        m_totalRowsHeight += m_rows[static_cast<std::size_t>(r)].height;

    if (m_totalColsWidth < ClientWidth() - m_dataLeft)
        m_horScrollPos = 0;
    if (m_totalRowsHeight < ClientHeight() - m_dataTop)
        m_verScrollPos = 0;

    const bool horAllowed = m_scrollBarKind == ssHorizontal || m_scrollBarKind == ssBoth;
    const bool verAllowed = m_scrollBarKind == ssVertical || m_scrollBarKind == ssBoth;
    // The bars are decided on the size without them; a bar that appears
    // narrows the client, which can make the other bar needed as well.
    const int outerWidth = contentsRect().width();
    // contentsRect is used rather than ClientHeight because the client size still reflects the
    // bars of the previous layout.
    const int outerHeight = contentsRect().height();
    bool verNeeded = verAllowed && outerHeight - m_dataTop < m_totalRowsHeight;
    bool horNeeded = horAllowed && outerWidth - m_dataLeft < m_totalColsWidth;
    // Example: outer width 300, gutter 20 and columns of 270 fit without a bar (280). A vertical
    // bar of 17 leaves 263, so the horizontal bar is needed too. The test below is the same in the
    // other direction; a single pass is enough because each bar can only add the other.
    if (verNeeded && !horNeeded)
        horNeeded = horAllowed && outerWidth - verticalBarWidth() - m_dataLeft < m_totalColsWidth;
    if (horNeeded && !verNeeded)
        verNeeded = verAllowed && outerHeight - horizontalBarHeight() - m_dataTop < m_totalRowsHeight;
    ShowScrollBars(horNeeded, verNeeded);

    // Read again, since ShowScrollBars may just have changed the viewport size.
    const int clientWidth = ClientWidth();
    const int clientHeight = ClientHeight();
    // The largest position puts the right edge of the last column at the client's right edge:
    // columns of 500, a gutter of 20 and a client of 300 give 220. The old position is then
    // clamped, because columns may have shrunk or the window grown.
    m_horScrollMax = std::max(0, m_totalColsWidth + m_dataLeft - clientWidth);
    m_horScrollPos = std::clamp(m_horScrollPos, 0, m_horScrollMax);
    // Where the columns end or the client ends, whichever comes first. ScrollCellIntoView compares
    // this with the client width to see whether there is free space beside the data.
    m_visibleRight = std::min(clientWidth, m_dataLeft + m_totalColsWidth);
    m_dataVisibleWidth = m_visibleRight - m_dataLeft;
    if (horNeeded)
        UpdateScrollInfo(Qt::Horizontal, m_horScrollMax, m_horScrollPos, m_dataVisibleWidth, true);

    m_verScrollMax = std::max(0, m_totalRowsHeight + m_dataTop - clientHeight);
    m_verScrollPos = std::clamp(m_verScrollPos, 0, m_verScrollMax);
    m_visibleBottom = std::min(clientHeight, m_dataTop + m_totalRowsHeight);
    m_dataVisibleHeight = m_visibleBottom - m_dataTop;
    if (verNeeded)
        UpdateScrollInfo(Qt::Vertical, m_verScrollMax, m_verScrollPos, m_dataVisibleHeight, true);

    // Left, top, right and bottom in client pixels. The rectangle reaches the client's edges even
    // where the cells end earlier.
    m_dataRect = {m_dataLeft, m_dataTop, clientWidth, clientHeight};
    m_inLayout = false;
    scheduleGutterImages();
}

void TvoGrid::ShowScrollBars(bool horizontal, bool vertical)
{
    // Each bar is on or off: a bar left to appear as needed would follow
    // the scroll range, not the grid's own rule.
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // These flags are the grid's own record of the shown bars: applyScrollPosition ignores a bar
    // marked hidden, and the page steps allow for one marked visible.
    m_horInfo.visible = horizontal;
    m_verInfo.visible = vertical;
}

// Writes a position, and with rangeToo the limits as well, into the grid's record and then into
// the Qt bar. A direction that m_scrollBarKind rules out is left alone, so callers need not check
// it.
void TvoGrid::UpdateScrollInfo(Qt::Orientation bar, int maximum, int position, int page, bool rangeToo)
{
    const bool horizontal = bar == Qt::Horizontal;
    if (m_scrollBarKind == ssNone || (horizontal && m_scrollBarKind == ssVertical)
        || (!horizontal && m_scrollBarKind == ssHorizontal))
        return;
    TScrollInfo &info = horizontal ? m_horInfo : m_verInfo;
    info.pos = position;
    if (rangeToo) {
        info.min = 0;
        info.max = maximum;
        info.page = 0;
        if (m_proportionalThumb) {
            // The thumb shows the visible part: the platform's maximum then
            // counts the page in.
            info.page = page;
            // A maximum of 220 with a page of 280 is recorded as 500, the whole extent. A maximum
            // of 0 stays 0, as there is nothing to scroll.
            if (maximum != 0)
                info.max = maximum + page;
        }
    }
    QScrollBar *scrollBar = horizontal ? horizontalScrollBar() : verticalScrollBar();
    // setRange and setValue can both change the bar's value and so reach scrollContentsBy. The
    // flag makes that call return, otherwise a value clamped halfway through would be taken for a
    // scroll by the user.
    m_settingBars = true;
    // The Qt range comes from the members, not from the maximum argument, and is set on every
    // call. The members must therefore be up to date before calling. The range goes first because
    // setValue clamps to it.
    scrollBar->setRange(0, horizontal ? m_horScrollMax : m_verScrollMax);
    scrollBar->setPageStep(m_proportionalThumb ? std::max(page, 1) : 1);
    scrollBar->setSingleStep(1);
    scrollBar->setValue(position);
    m_settingBars = false;
}

// ---- Scrolling ------------------------------------------------------------------------

void TvoGrid::onScrollAction(Qt::Orientation bar, int action)
{
    // The caret is kept in viewport pixels and does not travel with the cells, so typing ends
    // before they move.
    EndTyping();
    const bool horizontal = bar == Qt::Horizontal;
    QScrollBar *scrollBar = horizontal ? horizontalScrollBar() : verticalScrollBar();
    const int old = horizontal ? m_horScrollPos : m_verScrollPos;
    const int maximum = horizontal ? m_horScrollMax : m_verScrollMax;
    int position = old;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        position = old - (horizontal ? HorLineLeftStep() : VerLineUpStep());
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        position = old + (horizontal ? HorLineRightStep() : VerLineDownStep());
        break;
    case QAbstractSlider::SliderPageStepSub:
        position = old - (horizontal ? HorPageLeftStep() : VerPageUpStep());
        break;
    case QAbstractSlider::SliderPageStepAdd:
        position = old + (horizontal ? HorPageRightStep() : VerPageDownStep());
        break;
    case QAbstractSlider::SliderMove:
        // During a drag the slider position already holds the new place, while m_horScrollPos and
        // m_verScrollPos still hold the old one.
        position = scrollBar->sliderPosition();
        break;
    case QAbstractSlider::SliderToMinimum:
        position = 0;
        break;
    case QAbstractSlider::SliderToMaximum:
        position = maximum;
        break;
    default:
        break;
    }
    position = std::clamp(position, 0, maximum);
    // A column wider than the view would be jumped over by a whole-column step. This path stops at
    // its right end first, and returns before the snapping below, which would round that position
    // up to the column's far edge.
    if (horizontal && !m_SmoothHorScroll && action == QAbstractSlider::SliderSingleStepAdd) {
        if (const int inside = HorStepRightInsideColumn(old); inside > old) {
            scrollBar->setSliderPosition(std::min(inside, maximum));
            return;
        }
    }
    // Without smooth scrolling the target is rounded to a column or row edge. The snap functions
    // read the position member, so the target is swapped in for the call. The result is clamped
    // because rounding up can pass the maximum.
    if (!(horizontal ? m_SmoothHorScroll : m_SmoothVerScroll)) {
        if (horizontal) {
            std::swap(m_horScrollPos, position);
            position = std::clamp(HorSnapPos(), 0, maximum);
            // The old position must be put back: applyScrollPosition returns without repainting
            // when the new value equals the member.
            m_horScrollPos = old;
        } else {
            std::swap(m_verScrollPos, position);
            position = std::clamp(VerSnapPos(), 0, maximum);
            m_verScrollPos = old;
        }
    }
    // The slider takes the grid's position; the value follows when the
    // action ends and reaches scrollContentsBy only when it changed.
    scrollBar->setSliderPosition(position);
}

void TvoGrid::scrollContentsBy(int, int)
{
    // Nothing is moved by copying pixels: the strips that scroll are painted
    // anew at the new position.
    if (m_settingBars)
        return;
    // The bar values are used instead of the deltas, so both directions can be applied each time;
    // the one that did not change returns at once.
    applyScrollPosition(Qt::Horizontal, horizontalScrollBar()->value());
    applyScrollPosition(Qt::Vertical, verticalScrollBar()->value());
}

void TvoGrid::applyScrollPosition(Qt::Orientation bar, int position)
{
    if (bar == Qt::Horizontal) {
        if (!m_horInfo.visible || position == m_horScrollPos)
            return;
        // The member and the record are updated without touching the bar, since the bar is where
        // this value came from.
        m_horScrollPos = std::clamp(position, 0, m_horScrollMax);
        m_horInfo.pos = m_horScrollPos;
        InvalidateRightOf(m_dataLeft);
    } else {
        if (!m_verInfo.visible || position == m_verScrollPos)
            return;
        m_verScrollPos = std::clamp(position, 0, m_verScrollMax);
        m_verInfo.pos = m_verScrollPos;
        InvalidateBelow(m_dataTop);
    }
    showCurrentEditor();
}

void TvoGrid::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    // Accepted even when there is no vertical movement, so the event is not passed on to the
    // parent widget.
    event->accept();
    if (delta == 0)
        return;
    const int old = m_verScrollPos;
    // A positive delta moves towards the top: from 200, a notch of 120 leads to 80 and a notch of
    // -120 to 320, within the scroll limits.
    int position = std::clamp(old - delta * wheelNotch / 120, 0, m_verScrollMax);
    if (!m_SmoothVerScroll) {
        m_verScrollPos = position;
        position = std::clamp(VerSnapPos(), 0, m_verScrollMax);
        m_verScrollPos = old;
    }
    if (position == old)
        return;
    // The member is set before the bar, and the repaint is done here because UpdateScrollInfo
    // mutes scrollContentsBy. The grid also scrolls when m_scrollBarKind allows no vertical bar,
    // since the limit is computed regardless.
    m_verScrollPos = position;
    UpdateScrollInfo(Qt::Vertical, m_verScrollMax, position, m_dataVisibleHeight, false);
    InvalidateBelow(m_dataTop);
    showCurrentEditor();
}

// Moves the grid from code: the member, then the bar, then the repaint. The current editor is not
// placed again here; resizeEvent does that itself after scrolling.
void TvoGrid::SetHorScrollPos(int position)
{
    if (position == m_horScrollPos)
        return;
    m_horScrollPos = std::clamp(position, 0, m_horScrollMax);
    UpdateScrollInfo(Qt::Horizontal, m_horScrollMax, m_horScrollPos, m_dataVisibleWidth, false);
    InvalidateRightOf(m_dataLeft);
}

void TvoGrid::SetVerScrollPos(int position)
{
    if (position == m_verScrollPos)
        return;
    m_verScrollPos = std::clamp(position, 0, m_verScrollMax);
    UpdateScrollInfo(Qt::Vertical, m_verScrollMax, m_verScrollPos, m_dataVisibleHeight, false);
    InvalidateBelow(m_dataTop);
}

void TvoGrid::ScrollCellIntoView(int col, int row)
{
    // Index 0 passes this test, so m_cols and m_rows must have an entry at 0.
    if (col < 0 || col > m_colCount || row < 0 || row > m_rowCount)
        return;
    const int clientWidth = ClientWidth();
    const int clientHeight = ClientHeight();
    if (clientWidth > m_visibleRight && clientHeight > m_visibleBottom)
        return;
    // From data pixels to client pixels: a column starting at 400, scrolled by 220 behind a gutter
    // of 20, appears at 200.
    const int left = CalcColLeft(col) - m_horScrollPos + m_dataLeft;
    const TGridColumn &column = m_cols[static_cast<std::size_t>(col)];
    const int right = left + (column.hide ? 0 : column.width);
    const bool colOut = left < m_dataLeft || right > clientWidth;
    int horTarget = m_horScrollPos;
    if (left < m_dataLeft)
        horTarget = std::max(0, left - m_dataLeft + m_horScrollPos);
    // Scrolls just far enough to bring the right edge in: with a client of 300 and a right edge at
    // 360, the target grows by 60.
    if (right > clientWidth)
        horTarget = std::min(horTarget + (right - clientWidth), m_horScrollMax);

    const int top = CalcRowTop(row) - m_verScrollPos + m_dataTop;
    const int bottom = top + m_rows[static_cast<std::size_t>(row)].height;
    const bool rowOut = top < m_dataTop || bottom > clientHeight;
    int verTarget = m_verScrollPos;
    if (top < m_dataTop)
        verTarget = std::max(0, top - m_dataTop + m_verScrollPos);
    if (bottom > clientHeight)
        verTarget = std::min(verTarget + (bottom - clientHeight), m_verScrollMax);

    // With one direction out of view the setter repaints only its own strip. With both out, the
    // two positions are stored first and a single full repaint follows.
    if (rowOut && !colOut) {
        SetVerScrollPos(verTarget);
    } else if (colOut && !rowOut) {
        SetHorScrollPos(horTarget);
    } else if (colOut && rowOut) {
        m_horScrollPos = std::clamp(horTarget, 0, m_horScrollMax);
        m_verScrollPos = std::clamp(verTarget, 0, m_verScrollMax);
        UpdateScrollInfo(Qt::Horizontal, m_horScrollMax, m_horScrollPos, m_dataVisibleWidth, false);
        UpdateScrollInfo(Qt::Vertical, m_verScrollMax, m_verScrollPos, m_dataVisibleHeight, false);
        repaintAll();
    }
}

// ---- Scroll steps -----------------------------------------------------------------------

namespace {

// The first visible column (row) whose leading edge is at or beyond pos, or 0.
template <typename Extent, typename Hidden>
int firstAtOrBeyond(int count, int pos, Extent extent, Hidden hidden)
{
    // Example: widths 50, 80 and 60 start at 0, 50 and 130, so position 100 gives the third.
    // Hidden entries take no space and are never returned.
    int edge = 0;
    for (int i = 1; i <= count; ++i) {
        if (hidden(i))
            continue;
        if (edge >= pos)
            return i;
        edge += extent(i);
    }
    // The last visible entry starts before pos. The steps below then fall back to the size of the
    // last column or row.
    return 0;
}

} // namespace

// The step is the width of the column before the first one that starts at or beyond the position.
// With widths 100, 80 and 60, position 180 finds column 3 and steps back 80, to 100.
int TvoGrid::HorLineLeftStep() const
{
    auto width = [this](int c) { return m_cols[static_cast<std::size_t>(c)].width; };
    auto hidden = [this](int c) { return m_cols[static_cast<std::size_t>(c)].hide; };
    if (m_colCount == 0)
        return 0;
    const int first = firstAtOrBeyond(m_colCount, m_horScrollPos, width, hidden);
    if (first == 0)
        return std::max(0, width(m_colCount));
    return std::max(0, width(first > 1 ? first - 1 : 1));
}

// The step is the width of the first column that starts at or beyond the position: with widths
// 100, 80 and 60, position 100 finds column 2 and moves on to 180.
int TvoGrid::HorLineRightStep() const
{
    auto width = [this](int c) { return m_cols[static_cast<std::size_t>(c)].width; };
    auto hidden = [this](int c) { return m_cols[static_cast<std::size_t>(c)].hide; };
    if (m_colCount == 0)
        return 0;
    const int first = firstAtOrBeyond(m_colCount, m_horScrollPos, width, hidden);
    return std::max(0, width(first != 0 ? first : m_colCount));
}

int TvoGrid::HorPageLeftStep() const
{
    auto width = [this](int c) { return m_cols[static_cast<std::size_t>(c)].width; };
    auto hidden = [this](int c) { return m_cols[static_cast<std::size_t>(c)].hide; };
    if (m_colCount == 0)
        return 0;
    const int bar = m_verInfo.visible ? verticalBarWidth() : 0;
    const int first = firstAtOrBeyond(m_colCount, m_horScrollPos, width, hidden);
    // One column less than a page, so that part of the old view stays visible. The floor of 0
    // keeps a wide column from giving a negative step, which would scroll the other way.
    return std::max(0, m_dataVisibleWidth - width(first != 0 ? first : m_colCount) - bar);
}

int TvoGrid::HorPageRightStep() const
{
    auto width = [this](int c) { return m_cols[static_cast<std::size_t>(c)].width; };
    auto hidden = [this](int c) { return m_cols[static_cast<std::size_t>(c)].hide; };
    if (m_colCount == 0)
        return 0;
    const int bar = m_verInfo.visible ? verticalBarWidth() : 0;
    // Going right, the column is looked up at the far edge of the view instead of the near one.
    // With columns of 100, a view of 300 and no bar, position 0 finds column 4 and steps 200, so
    // column 3 becomes the first one shown.
    const int first = firstAtOrBeyond(m_colCount, m_horScrollPos + m_dataVisibleWidth - bar, width, hidden);
    return std::max(0, m_dataVisibleWidth - width(first != 0 ? first : m_colCount) - bar);
}

// Finds a stop within the column at the position, or returns 0, which makes onScrollAction take
// its normal step. With widths 100 and 500 and a view of 300, position 100 gives 300, where the
// wide column's right end is in view; position 300 then gives 600, the column's end.
int TvoGrid::HorStepRightInsideColumn(int position) const
{
    const int room = m_dataVisibleWidth;
    int left = 0;
    for (int c = 1; c <= m_colCount; ++c) {
        const TGridColumn &column = m_cols[static_cast<std::size_t>(c)];
        if (column.hide)
            continue;
        const int right = left + column.width;
        if (right > position) {
            // Already inside the column: the next stop is its right edge.
            if (left < position)
                return right;
            if (column.width > room && right > position + room && room > 0)
                return right - room;
            return 0;
        }
        left = right;
    }
    return 0;
}

// Rounds m_horScrollPos up to the next column edge: with widths 100 and 80, position 120 becomes
// 180 and 100 stays. It rounds up whichever way the grid is scrolling, and callers clamp the
// result.
int TvoGrid::HorSnapPos() const
{
    if (m_colCount == 0 || m_horScrollPos == 0)
        return 0;
    int sum = 0;
    for (int c = 1; c <= m_colCount; ++c) {
        sum += m_cols[static_cast<std::size_t>(c)].width;
        if (sum >= m_horScrollPos)
            return sum;
    }
    return sum;
}

// With rows of 20, position 45 finds row 4 and steps back by the height of row 3, to 25;
// VerSnapPos then makes that 40 unless scrolling is smooth.
int TvoGrid::VerLineUpStep() const
{
    auto height = [this](int r) { return m_rows[static_cast<std::size_t>(r)].height; };
    auto never = [](int) { return false; };
    if (m_rowCount == 0)
        return 0;
    const int first = firstAtOrBeyond(m_rowCount, m_verScrollPos, height, never);
    if (first == 0)
        return std::max(0, height(m_rowCount));
    return std::max(0, height(first > 1 ? first - 1 : 1));
}

// Takes the height of the first row starting at or beyond the position, or of the last row when
// there is none.
int TvoGrid::VerLineDownStep() const
{
    auto height = [this](int r) { return m_rows[static_cast<std::size_t>(r)].height; };
    auto never = [](int) { return false; };
    if (m_rowCount == 0)
        return 0;
    const int first = firstAtOrBeyond(m_rowCount, m_verScrollPos, height, never);
    return std::max(0, height(first != 0 ? first : m_rowCount));
}

// A page less the height of the first row at or beyond the top, never below 0.
int TvoGrid::VerPageUpStep() const
{
    auto height = [this](int r) { return m_rows[static_cast<std::size_t>(r)].height; };
    auto never = [](int) { return false; };
    if (m_rowCount == 0)
        return 0;
    const int bar = m_horInfo.visible ? horizontalBarHeight() : 0;
    const int first = firstAtOrBeyond(m_rowCount, m_verScrollPos, height, never);
    return std::max(0, m_dataVisibleHeight - height(first != 0 ? first : m_rowCount) - bar);
}

// Measures the row at the bottom edge: with rows of 20, a view of 100 and no bar, position 0 finds
// row 6 and steps 80, leaving row 5 at the top.
int TvoGrid::VerPageDownStep() const
{
    auto height = [this](int r) { return m_rows[static_cast<std::size_t>(r)].height; };
    auto never = [](int) { return false; };
    if (m_rowCount == 0)
        return 0;
    const int bar = m_horInfo.visible ? horizontalBarHeight() : 0;
    const int first = firstAtOrBeyond(m_rowCount, m_verScrollPos + m_dataVisibleHeight - bar, height, never);
    return std::max(0, m_dataVisibleHeight - height(first != 0 ? first : m_rowCount) - bar);
}

// Rounds m_verScrollPos up to a row edge. onScrollAction and wheelEvent put their target into the
// member for the call and restore it afterwards.
int TvoGrid::VerSnapPos() const
{
    if (m_rowCount == 0 || m_verScrollPos == 0)
        return 0;
    int sum = 0;
    for (int r = 1; r <= m_rowCount; ++r) {
        sum += m_rows[static_cast<std::size_t>(r)].height;
        if (sum >= m_verScrollPos)
            return sum;
    }
    return sum;
}

// A row that is partly scrolled off still counts as the top one: with rows of 20, position 40
// gives row 3 and so does 45. An empty grid gives 0.
int TvoGrid::TopVisibleRow() const
{
    int top = 0;
    for (int r = 1; r <= m_rowCount; ++r) {
        if (top == m_verScrollPos)
            return r;
        if (top > m_verScrollPos)
            return std::max(1, r - 1);
        top += m_rows[static_cast<std::size_t>(r)].height;
    }
    return std::max(0, m_rowCount);
}

int TvoGrid::BottomVisibleRow() const
{
    const int bar = m_horInfo.visible ? horizontalBarHeight() : 0;
    // The lower edge of the view in data pixels. The first row reaching it is the answer, even if
    // only partly shown; when the rows end sooner it is the last row.
    const int limit = m_verScrollPos + m_dataVisibleHeight - bar;
    int bottom = 0;
    for (int r = 1; r <= m_rowCount; ++r) {
        bottom += m_rows[static_cast<std::size_t>(r)].height;
        if (bottom >= limit)
            return r;
    }
    return m_rowCount;
}

// ---- Selection -------------------------------------------------------------------------

void TvoGrid::SetSelection(const TGridRect &range)
{
    // Blocks cut by a lower count end at the grid's edge.  Only a count
    // that dropped can cut one: a grid that only grew (a run adding tens of
    // thousands of rows) is not swept cell by cell at every selection.
    if (m_blocksMayPassEdge) {
        // Cleared first, so one drop in the counts costs one sweep. The sweep stands before the
        // equality test below and so runs even when the selection stays the same.
        m_blocksMayPassEdge = false;
        for (int r = 1; r <= m_rowCount; ++r) {
            for (int c = 1; c <= m_colCount; ++c) {
                TGridCell &target = cell(c, r);
                if (target.mergedState == cmsNone)
                    continue;
                // mergedCols and mergedRows count the cells beyond the block's first one. In a
                // grid of 5 columns, a block at column 4 with mergedCols 3 is cut to 1. A block
                // cut to nothing in both directions becomes an ordinary cell again.
                target.mergedCols = std::min(target.mergedCols, m_colCount - c);
                target.mergedRows = std::min(target.mergedRows, m_rowCount - r);
                if (target.mergedCols == 0 && target.mergedRows == 0)
                    target.mergedState = cmsNone;
            }
        }
    }
    if (range == m_selection)
        return;
    EndTyping();
    const TGridRect old = m_selection;
    m_selection = range;
    // The area covers the old and the new range together, so the old frame is erased as the new
    // one is drawn. It is held to the current counts because the old range may date from a larger
    // grid.
    const int firstCol = std::min(std::min(old.FirstCol, range.FirstCol), m_colCount);
    const int firstRow = std::min(std::min(old.FirstRow, range.FirstRow), m_rowCount);
    const int lastCol = std::min(std::max(old.LastCol, range.LastCol), m_colCount);
    const int lastRow = std::min(std::max(old.LastRow, range.LastRow), m_rowCount);
    if (firstCol >= 0 && firstRow >= 0 && lastCol >= 0 && lastRow >= 0) {
        const TRect topLeft = CellRect(firstCol, firstRow);
        const TRect bottomRight = CellRect(lastCol, lastRow);
        // One more pixel on each side: the selection frame reaches over the
        // grid lines around the range.
        invalidate(DataToClientRect({topLeft.Left, topLeft.Top, bottomRight.Right, bottomRight.Bottom})
                       .adjusted(-1, -1, 1, 1));
    }
    if (m_gutterKind == gkPointer)
        InvalidateGutter();
}

// A selection that exactly covers one merged block counts as a single cell: a block at column 2,
// row 3 with mergedCols 2 and mergedRows 1 matches columns 2 to 4 and rows 3 to 4.
bool TvoGrid::IsSingleSelection() const
{
    const TGridRect &s = m_selection;
    if (s.FirstCol == s.LastCol && s.FirstRow == s.LastRow)
        return true;
    // The indexes are checked before cell() is called, as a selection may lie outside the grid.
    if (s.FirstCol < 1 || s.FirstCol > m_colCount || s.FirstRow < 1 || s.FirstRow > m_rowCount)
        return false;
    const TGridCell &first = cell(s.FirstCol, s.FirstRow);
    return first.mergedState == cmsTopLeft && s.FirstCol + first.mergedCols == s.LastCol
        && s.FirstRow + first.mergedRows == s.LastRow;
}

// ---- Sizes for hosts ----------------------------------------------------------------------

int TvoGrid::CalcTotalWidth() const
{
    // Summed from the columns themselves, so the result depends neither on the scroll position nor
    // on a layout having run.
    int width = m_gutterKind != gkNone ? m_GutterWidth : 0;
    for (int c = 1; c <= m_colCount; ++c)
        width += m_cols[static_cast<std::size_t>(c)].hide ? 0 : m_cols[static_cast<std::size_t>(c)].width;
    return width + 4;
}

int TvoGrid::CalcTotalHeight() const
{
    int height = m_ShowHeader ? m_headerHeight : 0;
    for (int r = 1; r <= m_rowCount; ++r)
        height += m_rows[static_cast<std::size_t>(r)].height;
    return height + 4;
}

int TvoGrid::RowTop(int row)
{
    // A rejected index yields the nominal top of the last row, 180 for 10 rows of 20, or 0 for an
    // empty grid. A valid one yields client pixels, with the header added and the scroll position
    // taken off.
    if (GridCheckIndexRange(row, 0, m_rowCount, QStringLiteral("TvoGrid.RowTop")))
        return std::max(0, m_defaultRowHeight * (m_rowCount - 1));
    return CalcRowTop(row) + m_dataTop - m_verScrollPos;
}

// ---- Typing caret ------------------------------------------------------------------------

void TvoGrid::SetCaretPos(const QPoint &point)
{
    // The old place is repainted before m_caretPos changes, the new place after it. Each rectangle
    // leaves a pixel of margin around the caret.
    if (m_caretVisible)
        viewport()->update(m_caretPos.x() - 1, m_caretPos.y() - 1, 3, m_caretHeight + 2);
    m_caretPos = point;
    m_caretOn = true;
    if (m_caretVisible)
        viewport()->update(m_caretPos.x() - 1, m_caretPos.y() - 1, 3, m_caretHeight + 2);
}

void TvoGrid::EndTyping()
{
    // Only a visible caret has a running timer and pixels to erase, so calling this again when no
    // typing is under way does no harm.
    if (m_caretVisible) {
        m_caretTimer.stop();
        viewport()->update(m_caretPos.x() - 1, m_caretPos.y() - 1, 3, m_caretHeight + 2);
    }
    m_caretVisible = false;
    m_typing = false;
    // Hiding the box also ends F2Editing and repaints the data area; a scroll
    // with no box about repaints nothing more.
    if (m_f2Editor && (m_f2Editing || m_f2Editor->isVisible()))
        m_f2Editor->HideEditor();
}

void TvoGrid::ShowTypingCaret()
{
    // The blink timer starts only while the grid has its caret, between focusInEvent and
    // focusOutEvent, and a repeated call does not restart it. Typing is marked as begun in either
    // case.
    if (!m_caretVisible && m_caretExists) {
        m_caretOn = true;
        m_caretTimer.start();
        viewport()->update(m_caretPos.x() - 1, m_caretPos.y() - 1, 3, m_caretHeight + 2);
    }
    m_caretVisible = true;
    m_typing = true;
}

void TvoGrid::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The grid draws its own caret: a line as tall as a character plus 2,
    // hidden until typing shows it.
    m_caretExists = true;
    m_caretHeight = TextOut().lineHeight(m_cellFont.font) + 2;
    m_caretVisible = false;
    m_caretTimer.stop();
    InvalidateCells();
}

void TvoGrid::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // The focus going to the F2 box continues the editing.
    if (!m_f2Editing)
        EndTyping();
    // EndTyping had to come first, as it needs m_caretVisible to know there is a caret to erase.
    // When the F2 box takes the focus it is skipped, so the caret and timer are switched off here.
    m_caretExists = false;
    m_caretVisible = false;
    m_caretTimer.stop();
    if (!m_f2Editing)
        InvalidateCells();
}

void TvoGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (m_inLayout)
        return;
    // The order matters: scrolling the current cell into view relies on the limits and visible
    // extents of the new layout, and the editor is placed once the final position is known.
    UpdateLayout();
    if (m_colCount > 0)
        ScrollCellIntoView(m_col, m_row);
    showCurrentEditor();
}
