// TvoGrid: cutting, copying and pasting as tab-separated text, copying the
// whole grid, and the grid's own pop-up menu.

#include "controls/TvoGrid.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>

namespace {

// Ends each copied line, the last one included, and is also the break that CopyAllToClipboard
// looks for when it decides whether to quote a text. Pasting is more lenient and also splits at a
// lone CR or LF.
const QString lineEnd = QStringLiteral("\r\n");

bool clipboardHasText()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

} // namespace

// The index of an item is at once its place in m_popUpTexts and its position in the menu.
// PopUpMenuPopup relies on this when it addresses the actions as 0 to 3, so a new or moved item
// must be changed in both methods. The grid is the menu's parent and deletes it.
void TvoGrid::createPopUpMenu()
{
    m_popUpMenu = new QMenu(this);
    m_popUpMenu->setObjectName(QStringLiteral("DefaultPopUpMenu"));
    const std::pair<int, void (TvoGrid::*)()> items[] = {
        {0, &TvoGrid::PopUpCutClick},
        {1, &TvoGrid::PopUpCopyClick},
        {2, &TvoGrid::PopUpPasteClick},
        {3, &TvoGrid::PopUpClearClick},
    };
    for (const auto &[index, handler] : items) {
        QAction *action = m_popUpMenu->addAction(m_popUpTexts[index]);
        connect(action, &QAction::triggered, this, handler);
    }
    connect(m_popUpMenu, &QMenu::aboutToShow, this, &TvoGrid::PopUpMenuPopup);
}

void TvoGrid::PopUpMenuPopup()
{
    const QList<QAction *> actions = m_popUpMenu->actions();
    const bool single = IsSingleSelection();
    const bool writable = single && currentWritable();
    for (int i = 0; i < 4; ++i)
        actions[i]->setText(m_popUpTexts[i]); // the host may have changed a caption
    actions[0]->setEnabled(writable);
    actions[1]->setEnabled(true);
    actions[2]->setEnabled(writable && clipboardHasText());
    actions[3]->setEnabled(writable);
}

// The enabled state is worked out just when the menu is about to show, so the handler tests
// selection and read-only state again before it changes a cell.
void TvoGrid::PopUpCutClick()
{
    if (IsSingleSelection() && currentWritable())
        CutToClipboard();
}

void TvoGrid::PopUpCopyClick()
{
    CopyToClipboard();
}

void TvoGrid::PopUpPasteClick()
{
    if (IsSingleSelection() && currentWritable())
        PasteFromClipboard();
}

void TvoGrid::PopUpClearClick()
{
    if (IsSingleSelection() && currentWritable())
        clearCurrentCell();
}

void TvoGrid::popUpAt(const QPoint &globalPos)
{
    m_popUpMenu->popup(globalPos);
}

// With texts a, b, c, a hidden second column gives "a", tab, "c", while a hidden first column
// gives tab, "b", tab, "c". With empty set, each visible cell is cleared after its text has been
// taken; hidden cells are neither copied nor cleared. Read-only state isn't tested here, so that
// is up to the caller.
QString TvoGrid::rangeLine(int row, int firstCol, int lastCol, bool empty)
{
    QString line;
    for (int c = firstCol; c <= lastCol; ++c) {
        const bool hidden = m_cols[static_cast<std::size_t>(c)].hide;
        if (c == firstCol) {
            // The first column starts the line even when hidden (with an
            // empty text), so that the line then starts with a tab.
            if (!hidden)
                line = cell(c, row).text;
        } else if (!hidden) {
            line += QLatin1Char('\t') + cell(c, row).text;
        }
        if (empty && !hidden)
            InternalSetCell(c, row, QString(), true);
    }
    return line;
}

// Rows and columns count from 1, and a range that reaches outside the grid gives an empty text
// before any cell is read or cleared.
QString TvoGrid::rangeText(const TGridRect &range, bool empty)
{
    QString text;
    if (range.FirstCol < 1 || range.FirstRow < 1 || range.LastCol > m_colCount || range.LastRow > m_rowCount)
        return text;
    for (int r = range.FirstRow; r <= range.LastRow; ++r)
        text += rangeLine(r, range.FirstCol, range.LastCol, empty) + lineEnd;
    return text;
}

void TvoGrid::CutToClipboard()
{
    m_updating = true;
    const QString text = rangeText(m_selection, true);
    QGuiApplication::clipboard()->setText(text);
    m_updating = false;
    InvalidateCells();
}

void TvoGrid::CopyToClipboard()
{
    QGuiApplication::clipboard()->setText(rangeText(m_selection, false));
}

// The block is written from the current cell to the right and down, and what falls beyond the last
// column or row is dropped. For "a", tab, "b", CRLF, "c", CRLF there are two lines and two fields:
// the second line is padded, so the cell below "b" is emptied.
void TvoGrid::PasteFromClipboard()
{
    if (!clipboardHasText() || m_col < 1 || m_row < 1)
        return;
    EndTyping();
    m_updating = true;
    QStringList lines = QGuiApplication::clipboard()->text().split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast(); // a final line break adds no line
    qsizetype fieldCount = 1;
    for (const QString &line : lines)
        fieldCount = std::max(fieldCount, line.count(QLatin1Char('\t')) + 1);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QStringList fields = lines[i].split(QLatin1Char('\t'));
        while (fields.size() < fieldCount)
            fields << QString();
        const int row = m_row + static_cast<int>(i);
        int col = m_col;
        for (const QString &field : fields) {
            // The bounds test must come before the look into m_cols, since col runs past
            // m_colCount when the line has more fields than there are columns left.
            while (col <= m_colCount && m_cols[static_cast<std::size_t>(col)].hide)
                ++col; // a hidden column takes no field
            if (col <= m_colCount && row <= m_rowCount) {
                TGridCell &target = cell(col, row);
                // A read-only cell keeps its text: a wide paste must not
                // change what the user cannot otherwise change.
                if (!styleOf(target).readOnly) {
                    // A maximum length of 0 leaves the field whole; otherwise it is cut to fit, so
                    // a paste can't exceed what the style allows.
                    const int maxLength = styleOf(target).maxLength;
                    InternalSetCell(col, row, maxLength > 0 ? field.left(maxLength) : field, true);
                }
            }
            ++col;
        }
    }
    m_updating = false;
    InvalidateCells();
}

// The gutter and the header decide the shape. For a row with texts a and b, a number gutter gives
// "1", tab, "a", tab, "b"; without a gutter the line is "a", tab, "b". The current selection plays
// no part.
void TvoGrid::CopyAllToClipboard()
{
    const bool gutter = m_gutterKind != gkNone;
    const bool header = m_ShowHeader;
    QString text;
    // Puts a tab before each visible text, the first included, because a gutter field or the home
    // text always stands in front of it.
    auto visibleTexts = [&](const std::function<QString(int)> &textOf) {
        QString line;
        for (int c = 1; c <= m_colCount; ++c) {
            if (!m_cols[static_cast<std::size_t>(c)].hide)
                line += QLatin1Char('\t') + textOf(c);
        }
        return line;
    };
    // A gutter kind without a text of its own still yields an empty field, which keeps the columns
    // lined up under the header line.
    auto gutterField = [&](int r) {
        switch (m_gutterKind) {
        case gkNumber:
            return QString::number(r);
        case gkString:
            return m_rows[static_cast<std::size_t>(r)].gutter.text;
        default:
            return QString();
        }
    };
    // The line of the selection's rules: the first column starts it (empty
    // when hidden), every further visible column adds a tab and its text.
    auto modelLine = [&](const std::function<QString(int)> &textOf) {
        QString line;
        for (int c = 1; c <= m_colCount; ++c) {
            const bool hidden = m_cols[static_cast<std::size_t>(c)].hide;
            if (c == 1)
                line = hidden ? QString() : textOf(c);
            else if (!hidden)
                line += QLatin1Char('\t') + textOf(c);
        }
        return line;
    };
    auto headerText = [&](int c) { return m_cols[static_cast<std::size_t>(c)].header.text; };
    if (header)
        text += (gutter ? m_HomeText + visibleTexts(headerText) : modelLine(headerText)) + lineEnd;
    for (int r = 1; r <= m_rowCount; ++r) {
        auto cellText = [&](int c) { return cell(c, r).text; };
        if (gutter) {
            text += gutterField(r) + visibleTexts(cellText);
        } else if (header) {
            text += modelLine(cellText);
        } else {
            // Only this variant quotes: a text holding a line break stays
            // one cell for a spreadsheet that reads it back.
            text += modelLine([&](int c) {
                const QString &value = cell(c, r).text;
                return value.contains(lineEnd) ? QLatin1Char('"') + value + QLatin1Char('"') : value;
            });
        }
        text += lineEnd;
    }
    QGuiApplication::clipboard()->setText(text);
}
