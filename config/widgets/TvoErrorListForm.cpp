/*
 * Shows a list of validation errors in a dialog and fits the window to its contents. The list
 * items hold just row numbers: when a row is painted or measured, rowCells asks the subclass for
 * its texts. The header's section widths drive both the drawing and the sideways scrolling.
 * AutoSizeForm computes the window's size, and the flags m_sizing and m_settingButton keep the
 * form's own changes apart from the user's. done() closes the window, empties the list and then
 * stores the Auto Size preference.
 */
#include "config/widgets/TvoErrorListForm.h"

#include "core/TvoUILs.h"
#include "core/TvoUP.h"
#include "core/UserInterface.h"
#include "core/widgets/FrameDrag.h"
#include "core/widgets/ScreenMetrics.h"
#include "base/TextFormat.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QScreen>
#include <QMoveEvent>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int ColumnGap = 4;    // pixels between a column's text and its neighbours
constexpr int ColumnMargin = 12; // room added to the widest text of a column

QString hintLines(const std::vector<int> &ids)
{
    QStringList lines;
    for (int id : ids)
        lines << uiText(id);
    return lines.join(QStringLiteral("\r\n"));
}

// Draws one row as columns under the header's sections; the texts are plain
// text, clipped at the column's edge.
class ErrorRowDelegate final : public QStyledItemDelegate {
public:
    ErrorRowDelegate(TvoErrorListForm *form, QHeaderView *header)
        : QStyledItemDelegate(form), m_form(form), m_header(header) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        // The item's own text is its row number, which the style would otherwise draw beneath the
        // columns.
        background.text.clear();
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

        // Model rows count from 0, entries from 1: row 0 asks for entry 1.
        const QStringList cells = m_form->rowCells(index.row() + 1);
        painter->save();
        const bool selected = option.state & QStyle::State_Selected;
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        int left = option.rect.left();
        for (int column = 0; column < cells.size() && column < m_header->count(); ++column) {
            // The viewport position already takes off the header's scroll offset, so the texts
            // move with the header. The first column starts at the row's edge, without a gap.
            const int sectionLeft = m_header->sectionViewportPosition(column);
            if (column > 0)
                left = sectionLeft + ColumnGap;
            // A column fitted to a text 40 wide is 52 wide, and the gaps of 4 leave it 44. A
            // section narrower than both gaps ends up with a cell of width 0.
            const int right = sectionLeft + m_header->sectionSize(column) - ColumnGap;
            const QRect cell(left, option.rect.top(), std::max(0, right - left), option.rect.height());
            painter->setClipRect(cell);
            painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, cells.at(column));
        }
        painter->restore();
    }

    // The row is as wide as all sections together, which gives the list its sideways scroll range.
    // The height, font height plus 3, is worked out again in setMinSize and AutoSizeForm; change
    // all three together, or the window no longer fits whole rows.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return {m_header->length(), option.fontMetrics.height() + 3};
    }

private:
    TvoErrorListForm *m_form;
    QHeaderView *m_header;
};

} // namespace

// The order counts: the captions need the controls, and the panel widths and the minimum size are
// measured from the captions.
TvoErrorListForm::TvoErrorListForm(const TvoErrorListLayout &layout, TvoDV *dv, QWidget *parent)
    : TvoForm(layout.splashTextId, QStringLiteral("UF_") + layout.suffix, parent), m_layout(layout), m_dv(dv)
{
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    buildControls();
    setCaptions();
    setHints();
    setAutoSizeButton(autoSizePreference());
    fitStatusPanels();
    setMinSize();
    usePlacement(m_layout.placementEntry, QSize(400, 360)); // the default size of the placement record
}

TvoErrorListForm::~TvoErrorListForm() = default;

void TvoErrorListForm::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_headerModel = new QStandardItemModel(0, static_cast<int>(m_layout.headerTextIds.size()), this);
    m_header = new QHeaderView(Qt::Horizontal, this);
    m_header->setObjectName(QStringLiteral("HC_") + m_layout.suffix);
    m_header->setModel(m_headerModel);
    m_header->setSectionsClickable(false);
    m_header->setHighlightSections(false);
    m_header->setSectionResizeMode(QHeaderView::Interactive);
    m_header->setStretchLastSection(false);
    for (size_t i = 0; i < m_layout.headerWidths.size(); ++i)
        m_header->resizeSection(static_cast<int>(i), m_layout.headerWidths[i]);
    m_header->setFixedHeight(m_header->fontMetrics().height() + 8);
    layout->addWidget(m_header);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("LB_") + m_layout.suffix);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // The list may measure one row and reuse the result, as the delegate's size does not depend on
    // the row.
    m_list->setUniformItemSizes(true);
    // setItemDelegate takes no ownership; the form, as the delegate's parent, deletes it.
    m_list->setItemDelegate(new ErrorRowDelegate(this, m_header));
    // Columns wider than the window scroll sideways, the header with them.
    m_list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    layout->addWidget(m_list, 1);
    // setOffset counts pixels, so this link relies on the per-pixel scroll mode set above.
    connect(m_list->horizontalScrollBar(), &QScrollBar::valueChanged, m_header, &QHeaderView::setOffset);
    // A row is as wide as the columns: the list measures its rows again.
    connect(m_header, &QHeaderView::sectionResized, m_list, [this] {
        m_list->doItemsLayout();
        m_list->viewport()->update();
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        rowActivated(m_list->row(item) + 1);
        if (m_list->isEnabled())
            m_list->setFocus();
    });

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("Pnl_") + m_layout.suffix + QStringLiteral("_BBtn"));
    auto *buttons = new QHBoxLayout(m_panel);
    buttons->setContentsMargins(8, 6, 8, 6);
    m_autoSize = new QToolButton(m_panel);
    m_autoSize->setObjectName(QStringLiteral("SBtn_AutoSize"));
    m_autoSize->setCheckable(true);
    m_autoSize->setAutoRaise(true);
    m_close = new QPushButton(m_panel);
    m_close->setObjectName(QStringLiteral("BBtn_Close"));
    m_close->setAutoDefault(false);
    buttons->addWidget(m_autoSize);
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    layout->addWidget(m_panel);
    connect(m_autoSize, &QToolButton::toggled, this, &TvoErrorListForm::autoSizeToggled);
    connect(m_close, &QPushButton::clicked, this, [this] { done(ModalResult::Close); });

    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("SB_") + m_layout.suffix);
    m_statusBar->setSizeGripEnabled(false);
    m_totalPanel = new QLabel(m_statusBar);
    m_totalPanel->setObjectName(QStringLiteral("SB_") + m_layout.suffix + QStringLiteral("_Total"));
    m_countPanel = new QLabel(m_statusBar);
    m_countPanel->setObjectName(QStringLiteral("SB_") + m_layout.suffix + QStringLiteral("_Count"));
    for (QLabel *panel : {m_totalPanel, m_countPanel}) {
        panel->setAlignment(Qt::AlignCenter);
        panel->setTextFormat(Qt::PlainText);
        m_statusBar->addWidget(panel);
    }
    m_totalPanel->setFixedWidth(m_layout.totalPanelWidth);
    m_countPanel->setFixedWidth(40);
    if (m_layout.extraPanelWidth > 0) {
        m_extraPanel = new QLabel(m_statusBar);
        m_extraPanel->setObjectName(QStringLiteral("SB_") + m_layout.suffix + QStringLiteral("_Extra"));
        m_extraPanel->setFixedWidth(m_layout.extraPanelWidth);
        m_statusBar->addWidget(m_extraPanel);
    }
    layout->addWidget(m_statusBar);
    m_list->setFocus();
}

// Call this after the captions are set, as the button size hints follow their texts. The floors
// are 200 by 168: a height that adds up to 150 still gives 168.
void TvoErrorListForm::setMinSize()
{
    // Room for the header, three rows, the buttons and the status bar.
    const int itemHeight = m_list->fontMetrics().height() + 3;
    const int height = m_header->sizeHint().height() + 3 * itemHeight + m_panel->sizeHint().height()
        + m_statusBar->sizeHint().height() + 4;
    const int width = m_autoSize->sizeHint().width() + m_close->sizeHint().width() + 24;
    setMinimumSize(std::max(width, 200), std::max(height, 168));
}

void TvoErrorListForm::setCaptions()
{
    setWindowTitle(framed(formatText(uiText(m_layout.captionTextId), productName())));
    for (size_t i = 0; i < m_layout.headerTextIds.size(); ++i)
        m_headerModel->setHeaderData(static_cast<int>(i), Qt::Horizontal, framed(uiText(m_layout.headerTextIds[i])));
    m_autoSize->setText(framed(uiText(m_layout.autoSizeTextId)));
    m_close->setText(framed(uiText(m_layout.closeTextId)));
    m_totalPanel->setText(framed(uiText(m_layout.totalTextId)));
}

void TvoErrorListForm::setHints()
{
    m_list->setToolTip(hintLines(m_layout.listHintIds));
    m_autoSize->setToolTip(uiText(m_layout.autoSizeHintId));
    m_close->setToolTip(hintLines(m_layout.closeHintIds));
}

bool TvoErrorListForm::autoSizePreference() const
{
    return UP && m_layout.autoSize ? m_layout.autoSize(*UP) : true;
}

// Without UP nothing is stored; with it, the layout must name a setter, which is called through
// the member pointer.
void TvoErrorListForm::storeAutoSizePreference(bool on)
{
    if (!UP)
        return;
    (UP.get()->*m_layout.setAutoSize)(on);
    UP->WritePreferences();
}

// setChecked emits toggled before it returns, so the flag is up for just that call and
// autoSizeToggled ignores it. Without the flag, restoring the preference would resize the window.
void TvoErrorListForm::setAutoSizeButton(bool down)
{
    m_settingButton = true;
    m_autoSize->setChecked(down);
    m_settingButton = false;
}

// Replaces all rows: a count of 3 gives items 1, 2 and 3 with the first one current; 0 leaves the
// list empty. The count panel and the column widths keep their old values until
// UpdateCountAndColumns runs.
void TvoErrorListForm::RefillRows(int count)
{
    m_list->clear();
    for (int number = 1; number <= count; ++number)
        m_list->addItem(QString::number(number));
    if (count > 0)
        m_list->setCurrentRow(0);
}

int TvoErrorListForm::rowCount() const
{
    return m_list->count();
}

// Painting and measuring both take their texts from here, so a fitted column matches what is
// drawn.
QStringList TvoErrorListForm::rowCells(int number) const
{
    QStringList cells{framed(QString::number(number))};
    for (const QString &text : entryTexts(number))
        cells << framed(text);
    return cells;
}

// The count is set first, because fitStatusPanels measures the panel's text.
void TvoErrorListForm::UpdateCountAndColumns()
{
    m_countPanel->setText(framed(QString::number(rowCount())));
    FitColumns();
    fitStatusPanels();
}

// Each column takes its widest text, title included, plus the margin: a title of 60 and cells of
// 45 and 83 give 95. Columns can shrink as well as grow. The texts of all entries are read again,
// so the time grows with the list.
void TvoErrorListForm::FitColumns()
{
    const QFontMetrics metrics(m_list->font());
    const QFontMetrics headerMetrics(m_header->font());
    std::vector<int> widths;
    for (int column = 0; column < m_header->count(); ++column)
        widths.push_back(headerMetrics.horizontalAdvance(m_headerModel->headerData(column, Qt::Horizontal).toString()) + ColumnMargin);
    for (int number = 1; number <= rowCount(); ++number) {
        const QStringList cells = rowCells(number);
        for (int column = 0; column < cells.size() && column < static_cast<int>(widths.size()); ++column)
            widths[static_cast<size_t>(column)] = std::max(widths[static_cast<size_t>(column)],
                                                           metrics.horizontalAdvance(cells.at(column)) + ColumnMargin);
    }
    for (int column = 0; column < static_cast<int>(widths.size()); ++column)
        m_header->resizeSection(column, widths[static_cast<size_t>(column)]);
    m_list->viewport()->update();
}

void TvoErrorListForm::fitStatusPanels()
{
    for (QLabel *panel : {m_totalPanel, m_countPanel})
        panel->setFixedWidth(panel->fontMetrics().horizontalAdvance(panel->text()) + 10);
}

// What the title bar and borders add to the height: a frame of 430 around a window of 400 gives
// 30. The result is 0 while the frame is no taller than the window.
int TvoErrorListForm::frameExtraHeight() const
{
    const QRect frame = frameGeometry();
    return frame.height() > height() ? frame.height() - height() : 0;
}

int TvoErrorListForm::frameExtraWidth() const
{
    const QRect frame = frameGeometry();
    return frame.width() > width() ? frame.width() - width() : 0;
}

void TvoErrorListForm::AutoSizeForm()
{
    if (isMaximized())
        return;
    const QRect work = workAreaOf(screen());
    const int itemHeight = m_list->fontMetrics().height() + 3;
    // Room for at least three rows: with rows 19 high, two entries still get 3 * 19 + 4 = 61
    // pixels plus the list's frame.
    const int listHeight = std::max(rowCount(), 3) * itemHeight + 4 + 2 * m_list->frameWidth();

    // The columns must be fitted first, as the header's length is the width asked for.
    FitColumns();
    const int columnsWidth = m_header->length() + 2 * m_list->frameWidth();
    int clientWidth = std::max(columnsWidth, m_autoSize->sizeHint().width() + m_close->sizeHint().width() + 24);
    clientWidth = std::max(clientWidth, m_statusBar->sizeHint().width());
    int clientHeight = m_header->sizeHint().height() + listHeight + m_panel->sizeHint().height()
        + m_statusBar->sizeHint().height();
    // Columns wider than the work area scroll sideways: the bar takes the
    // room of a row, which the height gives back.
    if (clientWidth > work.width() - frameExtraWidth())
        clientHeight += m_list->horizontalScrollBar()->sizeHint().height();

    // Never larger than the work area, which may start anywhere.
    clientWidth = std::min(clientWidth, work.width() - frameExtraWidth());
    clientHeight = std::min(clientHeight, work.height() - frameExtraHeight());
    // The minimum is applied after the upper limit, but is itself cut to the work area: a minimum
    // of 200 on an area 180 wide counts as 180.
    clientWidth = std::max(clientWidth, std::min(minimumWidth(), work.width()));
    clientHeight = std::max(clientHeight, std::min(minimumHeight(), work.height()));

    // The top left corner stays put where the frame fits. A frame 400 wide at 1700 ends at 2099;
    // if the area ends at 1919, it moves to 1520. Left and top are checked last, so they win when
    // the frame sticks out on both sides.
    QRect frame = frameGeometry();
    frame.setSize({clientWidth + frameExtraWidth(), clientHeight + frameExtraHeight()});
    if (frame.right() > work.right())
        frame.moveRight(work.right());
    if (frame.bottom() > work.bottom())
        frame.moveBottom(work.bottom());
    if (frame.left() < work.left())
        frame.moveLeft(work.left());
    if (frame.top() < work.top())
        frame.moveTop(work.top());

    // resize() and move() can deliver their events before they return; the flag keeps resizeEvent
    // and moveEvent from taking those for the user's. resize() takes the size without the frame,
    // move() the corner with it.
    m_sizing = true;
    resize(clientWidth, clientHeight);
    move(frame.topLeft());
    m_sizing = false;
    m_computedSize = QSize(clientWidth, clientHeight);
}

void TvoErrorListForm::autoSizeToggled(bool down)
{
    if (m_settingButton || !down)
        return;
    AutoSizeForm();
}

// With no rows the window is not opened at all; showEvent handles an empty list when the window is
// shown some other way.
int TvoErrorListForm::ShowModal()
{
    if (rowCount() == 0)
        return ModalResult::Cancel;
    return exec();
}

void TvoErrorListForm::showEvent(QShowEvent *event)
{
    TvoForm::showEvent(event);
    watchUserDrags();
    if (TvoErrorListHost *mainWindow = host())
        mainWindow->RestoreIfMinimised();
    m_autoSize->setEnabled(!isMaximized());
    setAutoSizeButton(autoSizePreference());
    if (m_autoSize->isEnabled() && m_autoSize->isChecked())
        AutoSizeForm();
    watchFrame();
    // The close is queued so that this event can finish first. It is bound to the form, so it is
    // dropped if the form is destroyed before it runs.
    if (rowCount() == 0) {
        // Nothing to list: close at once with Cancel.
        QMetaObject::invokeMethod(this, [this] { TvoErrorListForm::done(ModalResult::Cancel); }, Qt::QueuedConnection);
        return;
    }
    if (m_list->currentRow() < 0)
        m_list->setCurrentRow(0);
    m_list->scrollToItem(m_list->currentItem(), QAbstractItemView::PositionAtTop);
    raise();
    activateWindow();
    if (m_list->isEnabled())
        m_list->setFocus();
}

void TvoErrorListForm::refitToFrame()
{
    if (m_autoSize->isEnabled() && m_autoSize->isChecked())
        AutoSizeForm();
}

void TvoErrorListForm::resizeEvent(QResizeEvent *event)
{
    TvoForm::resizeEvent(event);
    // The user dragged the border: Auto Size is off from now on.  The window
    // manager's own resizes (a late confirmation, a fit to the screen) are
    // not the user's.
    if (!m_sizing && isVisible() && !isMaximized() && m_autoSize->isChecked() && event->spontaneous()
        && userDraggingWindow(*this)) {
        setAutoSizeButton(false);
        storeAutoSizePreference(false);
    }
}

// m_computedSize is invalid until the first AutoSizeForm, so nothing is released before that. With
// a computed size of 600 by 500, a drag that leaves 600 by 450 releases the button: one smaller
// dimension is enough.
void TvoErrorListForm::moveEvent(QMoveEvent *event)
{
    TvoForm::moveEvent(event);
    // Moved by the user against a screen edge that made it smaller: Auto
    // Size no longer holds, but the preference stays.
    if (!m_sizing && m_autoSize->isChecked() && m_computedSize.isValid()
        && (width() < m_computedSize.width() || height() < m_computedSize.height()) && userDraggingWindow(*this))
        setAutoSizeButton(false);
}

// Minimizing and restoring also arrive as WindowStateChange, so a pressed button fits the window
// again then, not just on the way back from maximized.
void TvoErrorListForm::changeEvent(QEvent *event)
{
    TvoForm::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const bool maximized = isMaximized();
    m_autoSize->setEnabled(!maximized);
    if (!maximized && m_autoSize->isChecked())
        AutoSizeForm();
}

// Cancel is the result for an empty list, so closing by key must report Close for the caller to
// tell the two apart.
void TvoErrorListForm::reject()
{
    done(ModalResult::Close); // Escape presses Close
}

// Off the screen first: the window system gives the keys to the window
// beneath at once, while the preference's write (a settings file, which a
// busy disk can hold for a second) would keep them here, and the keys typed
// meanwhile would be lost with the hidden window.
void TvoErrorListForm::done(int result)
{
    TvoForm::done(result);
    // The rows do not outlive the dialog: ShowModal returns Cancel on a second call unless
    // RefillRows has run in between.
    m_list->clear();
    storeAutoSizePreference(m_autoSize->isChecked());
}
