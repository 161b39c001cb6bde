#include "controls/TvoGrid.h"

#include <QComboBox>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <array>
#include <optional>
#include <unordered_map>

// Merged cells, text measuring, least widths and heights, and fitting
// columns, rows, the header and the gutter to their contents.

namespace {

// Width (largest line) and height (all lines) of a text.  A wrapped text
// breaks at every line break; a text on one line loses its CR LF pairs.
struct TextExtent {
    int width = 0;
    int height = 0;
};

TextExtent measure(const GridTextOut &textOut, const QFont &font, QString text, bool wordWrap)
{
    TextExtent extent;
    if (!wordWrap) {
        text.remove(QStringLiteral("\r\n"));
        return {textOut.textWidth(font, text), textOut.lineHeight(font)};
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    text.replace(u'\n', u'\r');
    for (const QString &piece : text.split(u'\r')) {
        extent.width = std::max(extent.width, textOut.textWidth(font, piece));
        extent.height += textOut.lineHeight(font);
    }
    return extent;
}

QFont styled(QFont font, bool bold, bool italic, bool strikeOut, bool underline)
{
    font.setBold(bold);
    font.setItalic(italic);
    font.setStrikeOut(strikeOut);
    font.setUnderline(underline);
    return font;
}

int systemScrollBarWidth(const QWidget *widget)
{
    return widget->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, widget);
}

} // namespace

// ---- Merging ---------------------------------------------------------------------

void TvoGrid::MergeCells(int firstCol, int firstRow, int lastCol, int lastRow)
{
    const QString name = QStringLiteral("voGrid.MergeCells");
    if (GridCheckIndexRange(firstCol, 1, m_colCount, name) || GridCheckIndexRange(lastCol, 1, m_colCount, name)
        || GridCheckIndexRange(firstRow, 1, m_rowCount, name) || GridCheckIndexRange(lastRow, 1, m_rowCount, name))
        return;
    if (lastCol < firstCol || lastRow < firstRow)
        return;
    // Widen the rectangle to whole blocks; only the cells passed in are
    // looked at.
    const int givenFirstCol = firstCol;
    const int givenFirstRow = firstRow;
    const int givenLastCol = lastCol;
    const int givenLastRow = lastRow;
    for (int c = givenLastCol; c >= givenFirstCol; --c) {
        for (int r = givenLastRow; r >= givenFirstRow; --r) {
            const TGridCell &examined = cell(c, r);
            if (examined.mergedState == cmsTopLeft) {
                lastCol = std::max(lastCol, c + examined.mergedCols);
                lastRow = std::max(lastRow, r + examined.mergedRows);
            } else if (examined.mergedState == cmsMerged) {
                const int topLeftCol = c + examined.mergedCols;
                const int topLeftRow = r + examined.mergedRows;
                const TGridCell &topLeft = cell(topLeftCol, topLeftRow);
                firstCol = std::min(firstCol, topLeftCol);
                firstRow = std::min(firstRow, topLeftRow);
                lastCol = std::max(lastCol, topLeftCol + topLeft.mergedCols);
                lastRow = std::max(lastRow, topLeftRow + topLeft.mergedRows);
            }
        }
    }
    for (int c = firstCol; c <= lastCol; ++c) {
        for (int r = firstRow; r <= lastRow; ++r) {
            TGridCell &target = cell(c, r);
            if (c == firstCol && r == firstRow) {
                target.mergedState = cmsTopLeft;
                target.mergedCols = lastCol - firstCol;
                target.mergedRows = lastRow - firstRow;
            } else {
                target.mergedState = cmsMerged;
                target.mergedCols = firstCol - c;
                target.mergedRows = firstRow - r;
                target.text.clear();
            }
        }
    }
    if (m_col >= 1 && m_row >= 1)
        selectCurrentRange();
    InvalidateCells();
}

void TvoGrid::UpdateMergedCellColsRows(int col, int row)
{
    const QString name = QStringLiteral("TvoGrid.UpdateMergedCellColsRows");
    if (GridCheckIndexRange(col, 1, m_colCount, name) || GridCheckIndexRange(row, 1, m_rowCount, name))
        return;
    m_mergedFirstCol = m_mergedLastCol = col;
    m_mergedFirstRow = m_mergedLastRow = row;
    const TGridCell &target = cell(col, row);
    if (target.mergedState == cmsTopLeft) {
        m_mergedLastCol = col + target.mergedCols;
        m_mergedLastRow = row + target.mergedRows;
    } else if (target.mergedState == cmsMerged) {
        m_mergedFirstCol = col + target.mergedCols;
        m_mergedFirstRow = row + target.mergedRows;
        const TGridCell &topLeft = cell(m_mergedFirstCol, m_mergedFirstRow);
        m_mergedLastCol = m_mergedFirstCol + topLeft.mergedCols;
        m_mergedLastRow = m_mergedFirstRow + topLeft.mergedRows;
    }
}

// ---- Measuring --------------------------------------------------------------------

QFont TvoGrid::cellFont(const TGridCell &target) const
{
    return styled(font(), styleOf(target).fontBold, styleOf(target).fontItalic, styleOf(target).fontStrikeOut,
                  styleOf(target).fontUnderline);
}

// The widths of the texts a fit has measured, by style (bold, italic,
// struck out, underlined, wrapped): a column of ten thousand cells holds
// far fewer distinct texts, and shaping a text costs more than finding it.
struct TvoGrid::TextWidthMemo {
    std::array<std::unordered_map<QString, int>, 32> byStyle;
    std::array<std::optional<QFont>, 32> fonts; // the cell font of each style, made once
    // The advance of each character of the Basic Multilingual Plane below
    // the combining marks, by style, looked up once (-1: not yet).
    std::array<std::vector<float>, 32> advances;
};

namespace {

unsigned widthMemoKey(const TGridCellStyle &style)
{
    return (style.fontBold ? 1u : 0u) | (style.fontItalic ? 2u : 0u) | (style.fontStrikeOut ? 4u : 0u)
        | (style.fontUnderline ? 8u : 0u) | (style.wordWrap ? 16u : 0u);
}

// Characters from the combining marks on may be shaped together: no
// estimate from single advances is made for a text holding one.
constexpr char16_t kFirstShapedCharacter = 0x0300;

} // namespace

// A fit of a long column measures the texts most likely to be the widest:
// each text's width is estimated from its characters' advances (what the
// text measures when no pair of its characters is kerned), and texts are
// measured from the widest estimate down until an estimate falls clearly
// below the widest width measured, or kMaxMeasuredPerColumn texts have been
// measured: a column of a hundred thousand task names or numbers has as many
// distinct texts, and shaping each costs more than the rest of the fit.
// Shorter columns, wrapped texts and cells with an editor are measured one
// by one, as ever.
int TvoGrid::fitLongColumn(int col, bool merged, int width)
{
    std::vector<int> widths(static_cast<std::size_t>(col) + 1, 0);
    widths[static_cast<std::size_t>(col)] = width;
    fitLongColumns(col, col, merged, widths);
    return widths[static_cast<std::size_t>(col)];
}

// The columns' cells are estimated in one walk over the rows, as the cells
// are held (row by row): a walk down each column in turn would read every
// row's cells once per column.
void TvoGrid::fitLongColumns(int firstCol, int lastCol, bool merged, std::vector<int> &widths)
{
    struct Candidate {
        float estimate;
        int row;
    };
    // Widest estimate first (the upper row of equal ones).
    const auto narrower = [](const Candidate &a, const Candidate &b) {
        return a.estimate < b.estimate || (a.estimate == b.estimate && a.row > b.row);
    };
    // No more than kMaxMeasuredPerColumn texts of a column are ever measured,
    // the widest estimates first: each column keeps only its widest so many
    // as the walk goes (a long column keeps some kilobytes, not a list as
    // long as the column).  Once twice as many are kept, the narrower half
    // is let go, and estimates no wider than the narrowest kept are passed
    // over from then on.
    constexpr auto kKept = static_cast<std::size_t>(kMaxMeasuredPerColumn);
    struct Kept {
        std::vector<Candidate> candidates;
        std::optional<Candidate> floor; // the narrowest kept once some were let go
    };
    const auto columns = static_cast<std::size_t>(lastCol - firstCol + 1);
    std::vector<Kept> candidatesOf(columns);
    const auto keep = [&](Kept &kept, Candidate candidate) {
        if (kept.floor && !narrower(*kept.floor, candidate))
            return;
        kept.candidates.push_back(candidate);
        if (kept.candidates.size() < 2 * kKept)
            return;
        const auto widest = [&narrower](const Candidate &a, const Candidate &b) { return narrower(b, a); };
        std::nth_element(kept.candidates.begin(), kept.candidates.begin() + static_cast<std::ptrdiff_t>(kKept - 1),
                         kept.candidates.end(), widest);
        kept.candidates.resize(kKept);
        kept.floor = kept.candidates.back();
    };
    // The texts a column's cells share (a status, a small number: one string
    // held by many cells) are looked at once: the same text in the same
    // style has the same width.  The last few seen in each column, by their
    // characters' address.
    struct SharedText {
        const QChar *characters = nullptr;
        qsizetype size = 0;
        unsigned key = 0;
    };
    constexpr std::size_t kSharedTextsSeen = 8;
    std::vector<std::array<SharedText, kSharedTextsSeen>> seenOf(columns);
    std::vector<std::size_t> nextSeenOf(columns, 0);
    // The texts' characters lie all over the heap, a row's apart from the
    // next row's: those of a few rows ahead are asked for while this row's
    // are read.
    constexpr int kRowsAhead = 4;
    for (int r = 1; r <= m_rowCount; ++r) {
        if (OnFitStep && r % 256 == 0)
            OnFitStep();
        if (r + kRowsAhead <= m_rowCount) {
            for (int col = firstCol; col <= lastCol; ++col)
                __builtin_prefetch(cell(col, r + kRowsAhead).text.constData());
        }
        for (int col = firstCol; col <= lastCol; ++col) {
            int &width = widths[static_cast<std::size_t>(col)];
            const TGridCell &target = cell(col, r);
            if (styleOf(target).editor != ceNormal || styleOf(target).wordWrap
                || (!merged && target.mergedState == cmsTopLeft) || target.text.isEmpty()) {
                width = std::max(width, CalcCellMinWidths(col, r, merged));
                continue;
            }
            const unsigned key = widthMemoKey(styleOf(target));
            const std::size_t column = static_cast<std::size_t>(col - firstCol);
            auto &seen = seenOf[column];
            const QChar *characters = target.text.constData();
            const auto same = [&](const SharedText &text) {
                return text.characters == characters && text.size == target.text.size() && text.key == key;
            };
            if (std::any_of(seen.begin(), seen.end(), same))
                continue;
            seen[nextSeenOf[column]] = {characters, target.text.size(), key};
            nextSeenOf[column] = (nextSeenOf[column] + 1) % kSharedTextsSeen;
            std::vector<float> &advances = m_widthMemo->advances[key];
            if (advances.empty())
                advances.assign(kFirstShapedCharacter, -1.0f);
            float estimate = 0;
            bool shaped = false;
            for (const QChar c : target.text) {
                if (c.unicode() >= kFirstShapedCharacter) {
                    shaped = true;
                    break;
                }
                float &advance = advances[c.unicode()];
                if (advance < 0) {
                    std::optional<QFont> &font = m_widthMemo->fonts[key];
                    if (!font)
                        font = cellFont(target);
                    advance = static_cast<float>(TextOut().charAdvance(*font, c));
                }
                estimate += advance;
            }
            if (shaped)
                width = std::max(width, CalcCellMinWidths(col, r, merged));
            else
                keep(candidatesOf[column], {estimate, r});
        }
    }
    // Only the few widest are ever measured: they are taken off a heap one
    // by one rather than the kept ones sorted.
    for (int col = firstCol; col <= lastCol; ++col) {
        std::vector<Candidate> &candidates = candidatesOf[static_cast<std::size_t>(col - firstCol)].candidates;
        int &width = widths[static_cast<std::size_t>(col)];
        std::make_heap(candidates.begin(), candidates.end(), narrower);
        int measured = 0;
        for (auto end = candidates.end(); end != candidates.begin(); --end) {
            std::pop_heap(candidates.begin(), end, narrower);
            const Candidate &candidate = *(end - 1);
            // Kerning and rounding move a text's width a few pixels from its estimate.
            const float slack = 3.0f + candidate.estimate / 32.0f;
            if ((measured > 0 && candidate.estimate + 8.0f + slack < static_cast<float>(width))
                || measured >= kMaxMeasuredPerColumn)
                break;
            if (++measured % 256 == 0 && OnFitStep)
                OnFitStep();
            width = std::max(width, CalcCellMinWidths(col, candidate.row, merged));
        }
    }
}

int TvoGrid::CellTextWidth(const QString &text, int col, int row) const
{
    if (col < 0 || col > m_colCount || row < 0 || row > m_rowCount)
        return TextOut().textWidth(font(), text);
    const TGridCell &target = cell(col, row);
    if (!m_widthMemo)
        return measure(TextOut(), cellFont(target), text, styleOf(target).wordWrap).width;
    // While a fit measures every cell, each text is measured once per style.
    const TGridCellStyle &style = styleOf(target);
    const unsigned key = widthMemoKey(style);
    auto &widths = m_widthMemo->byStyle[key];
    const auto known = widths.find(text);
    if (known != widths.end())
        return known->second;
    std::optional<QFont> &font = m_widthMemo->fonts[key];
    if (!font)
        font = cellFont(target);
    const int width = measure(TextOut(), *font, text, style.wordWrap).width;
    widths.emplace(text, width);
    return width;
}

int TvoGrid::CellTextHeight(const QString &text, int col, int row) const
{
    if (col < 0 || col > m_colCount || row < 0 || row > m_rowCount)
        return TextOut().lineHeight(font());
    const TGridCell &target = cell(col, row);
    return measure(TextOut(), cellFont(target), text, styleOf(target).wordWrap).height;
}

namespace {

QFont fixedFont(const TGridFont &font, const TGridFixedCell &fixed)
{
    return styled(font.font, fixed.fontBold, fixed.fontItalic, fixed.fontStrikeOut, fixed.fontUnderline);
}

} // namespace

int TvoGrid::GutterTextWidth(const QString &text, int row) const
{
    const TGridFixedCell &gutter = m_rows[static_cast<std::size_t>(std::clamp(row, 0, m_rowCount))].gutter;
    return measure(TextOut(), fixedFont(m_gutterFont, gutter), text, gutter.wordWrap).width;
}

int TvoGrid::GutterTextHeight(const QString &text, int row) const
{
    const TGridFixedCell &gutter = m_rows[static_cast<std::size_t>(std::clamp(row, 0, m_rowCount))].gutter;
    return measure(TextOut(), fixedFont(m_gutterFont, gutter), text, gutter.wordWrap).height;
}

int TvoGrid::HeaderTextWidth(const QString &text, int col) const
{
    const TGridFixedCell &header = m_cols[static_cast<std::size_t>(std::clamp(col, 0, m_colCount))].header;
    return measure(TextOut(), fixedFont(m_headerFont, header), text, header.wordWrap).width;
}

int TvoGrid::HeaderTextHeight(const QString &text, int col) const
{
    const TGridFixedCell &header = m_cols[static_cast<std::size_t>(std::clamp(col, 0, m_colCount))].header;
    return measure(TextOut(), fixedFont(m_headerFont, header), text, header.wordWrap).height;
}

int TvoGrid::HomeTextWidth(const QString &text) const
{
    return measure(TextOut(), m_homeFont.font, text, m_HomeWordWrap).width;
}

int TvoGrid::HomeTextHeight(const QString &text) const
{
    return measure(TextOut(), m_homeFont.font, text, m_HomeWordWrap).height;
}

int TvoGrid::EditorCaptionHeight(const QString &text, int col, int row) const
{
    QFont captionFont = font();
    if (col >= 0 && col <= m_colCount && row >= 0 && row <= m_rowCount) {
        const TGridCell &target = cell(col, row);
        QWidget *control = editorControlOf(styleOf(target));
        const bool button = ((styleOf(target).editor == ceBtn || styleOf(target).editor == ceBBtn)
                             && qobject_cast<QPushButton *>(control))
            || (styleOf(target).editor == ceSBtn && qobject_cast<QToolButton *>(control));
        if (button)
            captionFont = control->font();
    }
    Q_UNUSED(text);
    return TextOut().lineHeight(captionFont);
}

// ---- Least sizes ---------------------------------------------------------------------

int TvoGrid::CalcCellMinWidths(int col, int row, bool merged)
{
    const QString name = QStringLiteral("TvoGrid.CalcCellMinWidths");
    if (GridCheckIndexRange(col, 0, m_colCount, name) || GridCheckIndexRange(row, 0, m_rowCount, name))
        return m_gridColMinWidth;
    const TGridCell &target = cell(col, row);
    if (!merged && target.mergedState == cmsTopLeft)
        return m_gridColMinWidth;
    const bool empty = target.text.isEmpty();
    const int textWidth = empty ? 0 : CellTextWidth(target.text, col, row);
    QWidget *control = editorControlOf(styleOf(target));
    switch (styleOf(target).editor) {
    case ceNormal:
        return textWidth + 8;
    case ceBtn:
    case ceBBtn:
        if (qobject_cast<QPushButton *>(control))
            return empty ? control->width() + 1 : textWidth + control->width() + 8;
        break;
    case ceDD:
        if (qobject_cast<QComboBox *>(control))
            return empty ? CalcDDLMinWidth(col, row) + 5
                         : std::max(CalcDDLMinWidth(col, row), textWidth + systemScrollBarWidth(this) + 12);
        break;
    case ceDDL:
        if (qobject_cast<QComboBox *>(control))
            return CalcDDLMinWidth(col, row) + 5;
        break;
    case ceSBtn:
        if (qobject_cast<QToolButton *>(control))
            return empty ? control->width() + 6 : textWidth + control->width() + 12;
        break;
    }
    return m_gridColMinWidth;
}

int TvoGrid::CalcDDLMinWidth(int col, int row)
{
    const QString name = QStringLiteral("TvoGrid.CalcDDLMinWidth");
    if (GridCheckIndexRange(col, 1, m_colCount, name) || GridCheckIndexRange(row, 1, m_rowCount, name))
        return col >= 0 && col <= m_colCount ? m_cols[static_cast<std::size_t>(col)].width : m_defaultColWidth;
    const TGridCell &target = cell(col, row);
    auto *combo = qobject_cast<QComboBox *>(editorControlOf(styleOf(target)));
    if ((styleOf(target).editor != ceDD && styleOf(target).editor != ceDDL) || !combo)
        return m_cols[static_cast<std::size_t>(col)].width;
    int width = m_gridColMinWidth;
    for (int i = 0; i < combo->count(); ++i)
        width = std::max(width, CellTextWidth(combo->itemText(i), col, row) + systemScrollBarWidth(this) + 8);
    return width;
}

int TvoGrid::CalcCellMinHeights(int col, int row, bool merged)
{
    const QString name = QStringLiteral("TvoGrid.CalcCellMinHeights");
    if (GridCheckIndexRange(col, 0, m_colCount, name) || GridCheckIndexRange(row, 0, m_rowCount, name))
        return m_gridRowMinHeight;
    const TGridCell &target = cell(col, row);
    if (!merged && target.mergedState == cmsTopLeft)
        return m_gridRowMinHeight;
    const int height = CellTextHeight(target.text, col, row) + 4;
    QWidget *control = editorControlOf(styleOf(target));
    switch (styleOf(target).editor) {
    case ceNormal:
        return height;
    case ceBtn:
    case ceBBtn:
        if (auto *button = qobject_cast<QPushButton *>(control))
            return std::max(height, EditorCaptionHeight(button->text(), col, row) + 4);
        break;
    case ceSBtn:
        if (auto *button = qobject_cast<QToolButton *>(control))
            return std::max(height, EditorCaptionHeight(button->text(), col, row) + 4);
        break;
    case ceDD:
    case ceDDL:
        if (qobject_cast<QComboBox *>(control))
            return control->height() + 3;
        break;
    }
    return m_gridRowMinHeight;
}

// Where a column's fit starts: the grid's least width, or its header's text.
int TvoGrid::colFitStart(int col, bool header)
{
    int width = m_gridColMinWidth;
    if (header)
        width = std::max(width, HeaderTextWidth(m_cols[static_cast<std::size_t>(col)].header.text, col) + 8);
    return width;
}

int TvoGrid::CalcColMinWidths(int col, bool header, bool merged)
{
    if (GridCheckIndexRange(col, 1, m_colCount, QStringLiteral("TvoGrid.CalcColMinWidths")))
        return col >= 0 && col <= m_colCount ? m_cols[static_cast<std::size_t>(col)].width : m_defaultColWidth;
    int width = colFitStart(col, header);
    if (m_widthMemo && m_rowCount > kMaxMeasuredPerColumn)
        return fitLongColumn(col, merged, width);
    for (int r = 1; r <= m_rowCount; ++r) {
        if (OnFitStep && r % 256 == 0)
            OnFitStep();
        width = std::max(width, CalcCellMinWidths(col, r, merged));
    }
    return width;
}

int TvoGrid::CalcRowMinHeights(int row, bool gutter, bool merged)
{
    if (GridCheckIndexRange(row, 1, m_rowCount, QStringLiteral("TvoGrid.CalcRowMinHeights")))
        return row >= 0 && row <= m_rowCount ? m_rows[static_cast<std::size_t>(row)].height : m_defaultRowHeight;
    int height = m_gridRowMinHeight;
    if (gutter) {
        const TGridRowData &rowData = m_rows[static_cast<std::size_t>(row)];
        int need = 0;
        if (m_gutterKind == gkPointer) {
            need = 12;
        } else if (m_gutterKind == gkNumber || m_gutterKind == gkString) {
            const QString text = m_gutterKind == gkNumber ? QString::number(row) : rowData.gutter.text;
            need = GutterTextHeight(text, row) + 4;
            if (!rowData.picture.isNull())
                need = std::max(need, rowData.picture.height() + 4);
        }
        height = std::max(height, need);
    }
    for (int c = 1; c <= m_colCount; ++c)
        height = std::max(height, CalcCellMinHeights(c, row, merged));
    return height;
}

// ---- Fitting -------------------------------------------------------------------------

// A fitted width held to the column's maximum and raised to the grid's and
// the column's minimum (where set).
int TvoGrid::withColumnLimits(int width, const TGridColumn &column) const
{
    if (column.maxWidth != 0)
        width = std::min(width, column.maxWidth);
    if (m_gridColMinWidth != 0)
        width = std::max(width, m_gridColMinWidth);
    if (column.minWidth != 0)
        width = std::max(width, column.minWidth);
    return width;
}

TvoGrid::WidthMemoScope::WidthMemoScope(const TvoGrid &grid) : m_grid(grid)
{
    if (!m_grid.m_widthMemo) {
        m_memo = std::make_unique<TextWidthMemo>();
        m_grid.m_widthMemo = m_memo.get();
    }
}

TvoGrid::WidthMemoScope::~WidthMemoScope()
{
    if (m_memo)
        m_grid.m_widthMemo = nullptr;
}

void TvoGrid::AutoSizeCols(bool header)
{
    const WidthMemoScope memo(*this);
    const int last = (m_Options & goAutoSizeLastCol) ? m_colCount - 1 : m_colCount;
    if (last < 1)
        return;
    for (int c = 1; c <= last; ++c) {
        TGridColumn &column = m_cols[static_cast<std::size_t>(c)];
        if (column.hide)
            continue;
        const int width = withColumnLimits(CalcColMinWidths(c, header, true), column);
        if (width > 0)
            column.width = width;
    }
    ReLayout();
}

void TvoGrid::AutoSizeColsMerged(bool header)
{
    const WidthMemoScope memo(*this);
    std::vector<int> widths(static_cast<std::size_t>(m_colCount) + 1, 0);
    if (m_rowCount > kMaxMeasuredPerColumn) {
        // Long columns: every column's cells estimated in one walk over the rows.
        for (int c = 1; c <= m_colCount; ++c)
            widths[static_cast<std::size_t>(c)] = colFitStart(c, header);
        fitLongColumns(1, m_colCount, false, widths);
    } else {
        for (int c = 1; c <= m_colCount; ++c)
            widths[static_cast<std::size_t>(c)] = CalcColMinWidths(c, header, false);
    }
    // A column held to a maximum shares out the merged blocks over it at that width.
    for (int c = 1; c <= m_colCount; ++c) {
        const int most = m_cols[static_cast<std::size_t>(c)].maxWidth;
        if (most != 0)
            widths[static_cast<std::size_t>(c)] = std::min(widths[static_cast<std::size_t>(c)], most);
    }
    // The blocks spanning columns, found row by row as the cells are held,
    // shared out from the last column up and, within it, from the last row up.
    std::vector<std::pair<int, int>> blocks; // (column, row) of each top-left cell
    for (int l = 1; l <= m_rowCount; ++l) {
        for (int j = 1; j <= m_colCount; ++j) {
            const TGridCell &topLeft = cell(j, l);
            if (topLeft.mergedState == cmsTopLeft && topLeft.mergedCols > 0)
                blocks.emplace_back(j, l);
        }
    }
    std::sort(blocks.begin(), blocks.end(), std::greater<>());
    for (const auto &[j, l] : blocks) {
        UpdateMergedCellColsRows(j, l);
        const int last = std::min(m_mergedLastCol, m_colCount);
        int blockWidth = 0;
        for (int c = j; c <= last; ++c)
            blockWidth += widths[static_cast<std::size_t>(c)];
        const int need = CalcCellMinWidths(j, l, true);
        // Share the lack a pixel at a time, always to the narrowest
        // column (the leftmost of equally narrow ones).
        while (blockWidth < need) {
            int narrowest = j;
            for (int c = j + 1; c <= last; ++c) {
                if (widths[static_cast<std::size_t>(c)] < widths[static_cast<std::size_t>(narrowest)])
                    narrowest = c;
            }
            ++widths[static_cast<std::size_t>(narrowest)];
            ++blockWidth;
        }
    }
    for (int c = 1; c <= m_colCount; ++c) {
        TGridColumn &column = m_cols[static_cast<std::size_t>(c)];
        if (column.hide)
            continue;
        const int width = withColumnLimits(widths[static_cast<std::size_t>(c)], column);
        if (width > 0)
            column.width = width;
    }
    ReLayout();
}

void TvoGrid::AutoSizeHeader(bool home)
{
    int height = home ? HomeTextHeight(m_HomeText) + 4 : 0;
    for (int c = 1; c <= m_colCount; ++c)
        height = std::max(height, HeaderTextHeight(m_cols[static_cast<std::size_t>(c)].header.text, c) + 4);
    if (height < 1)
        return;
    m_headerHeight = height;
    UpdateLayout();
    repaintAll();
    HideCellEditors(false);
    showCurrentEditor();
}

void TvoGrid::AutoSizeGutter(bool home)
{
    int width = home ? HomeTextWidth(m_HomeText) + 8 : 0;
    switch (m_gutterKind) {
    case gkNone:
        m_GutterWidth = 0;
        ReLayout();
        return;
    case gkBlank:
        width = std::max(width, 8);
        break;
    case gkPointer:
        width = std::max(width, 16);
        break;
    case gkNumber:
    case gkString:
        for (int r = 1; r <= m_rowCount; ++r) {
            const TGridRowData &rowData = m_rows[static_cast<std::size_t>(r)];
            const QString text = m_gutterKind == gkNumber ? QString::number(r) : rowData.gutter.text;
            const int textWidth = GutterTextWidth(text, r);
            int need = textWidth + 8;
            if (!rowData.picture.isNull())
                need = m_GutterImageHorAlign == haCenter ? 0 : textWidth + rowData.picture.width() + 12;
            width = std::max(width, need);
        }
        break;
    }
    if (width > 0) {
        m_GutterWidth = width;
        ReLayout();
    }
}

void TvoGrid::AdjustRowHeight(int row, bool gutter)
{
    if (GridCheckIndexRange(row, 1, m_rowCount, QStringLiteral("TvoGrid.AdjustRowHeight")))
        return;
    TGridRowData &rowData = m_rows[static_cast<std::size_t>(row)];
    int height = CalcRowMinHeights(row, gutter, true);
    if (m_gridRowMinHeight != 0)
        height = std::max(height, m_gridRowMinHeight);
    if (rowData.minHeight != 0)
        height = std::max(height, rowData.minHeight);
    if (height > 0)
        rowData.height = height;
    ReLayout();
}
