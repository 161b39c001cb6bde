#include "dialogs/TvoListWindow.h"

#include "core/ProgressWindow.h"
#include "core/TvoAD.h"
#include "core/TvoWMs.h"
#include "core/TvoWindowHost.h"
#include "core/widgets/ScreenMetrics.h"
#include "core/widgets/WindowMetrics.h"
#include "dialogs/MainWindowFacet.h"
#include "dialogs/TvoColumnList.h"
#include "dialogs/TvoStatusPanels.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFrame>
#include <QResizeEvent>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>

namespace ListSizeRules {

int buttonRowWidth(int buttonWidths, int buttonCount)
{
    return buttonWidths + 8 * (buttonCount + 1);
}

int listHeight(int rows, int rowHeight)
{
    return std::max(rows, 3) * rowHeight + 4;
}

QSize listMinimumSize(const WindowMetrics &metrics, const ListMeasures &measures)
{
    const int height = 2 * metrics.frame + metrics.caption + measures.headerHeight + 3 * measures.rowHeight
                       + measures.dockedHeight + 4;
    const int width = 2 * metrics.frame + std::max(measures.buttonRowWidth, measures.otherRowWidth);
    return {width, height};
}

int fittedListHeight(const WindowMetrics &metrics, const ListMeasures &measures, int rows)
{
    return fittedHeight(metrics,
                        measures.headerHeight + listHeight(rows, measures.rowHeight) + measures.dockedHeight);
}

int fittedHeight(const WindowMetrics &metrics, int contentHeight)
{
    return 2 * metrics.frame + metrics.caption + contentHeight;
}

int fittedWidth(const WindowMetrics &metrics, std::initializer_list<int> candidates)
{
    return fittedWidth(metrics, std::vector<int>(candidates));
}

int fittedWidth(const WindowMetrics &metrics, const std::vector<int> &candidates)
{
    int widest = 0;
    for (const int candidate : candidates)
        widest = std::max(widest, candidate);
    return widest + 2 * metrics.frame;
}

namespace {

// One direction of the fit: start, length and minimum along it, and the
// work area's start and length.
struct Span {
    int start, length, minimum;
};

// The vertical rule: the top stays unless the window runs past the bottom.
Span placeDown(int top, int height, int minimum, int areaTop, int areaHeight)
{
    const int bottom = areaTop + areaHeight;
    if (top + height > bottom)
        top = std::max(bottom - height, areaTop);
    if (top + height > bottom) {
        top = areaTop;
        height = std::max(areaHeight, minimum);
    }
    return {top, height, minimum};
}

// The horizontal rule: the left edge always comes into the work area.
Span placeAcross(int left, int width, int minimum, int areaLeft, int areaWidth)
{
    const int right = areaLeft + areaWidth;
    left = std::max(left, areaLeft);
    if (left + width > right)
        left = std::max(right - width, areaLeft);
    if (left + width > right) {
        left = areaLeft;
        width = std::max(areaWidth, minimum);
    }
    return {left, width, minimum};
}

} // namespace

Fit autoSizeForm(const QRect &current, const QSize &wanted, const QSize &minimum, const QRect &area,
                 bool alignedElsewhere)
{
    Fit fit{current, minimum, {}};
    const int height = std::min(wanted.height(), area.height());
    if (height < fit.minimum.height())
        fit.minimum.setHeight(height);
    const int width = std::min(wanted.width(), area.width());
    if (width < fit.minimum.width())
        fit.minimum.setWidth(width);
    fit.autoSize = QSize(width, height);
    if (alignedElsewhere)
        return fit;
    const Span vertical = placeDown(current.top(), height, fit.minimum.height(), area.top(), area.height());
    const Span horizontal = placeAcross(current.left(), width, fit.minimum.width(), area.left(), area.width());
    fit.outer = QRect(horizontal.start, vertical.start, horizontal.length, vertical.length);
    return fit;
}

QRect autoAlignForm(const QRect &current, const QPoint &anchor, bool autoSizeDown, const QSize &autoSize,
                    const QSize &minimum, const QRect &area)
{
    const int alignTop = anchor.y();
    const int alignRight = anchor.x();
    const int bottom = area.top() + area.height();
    const int right = area.left() + area.width();
    int top = 0, height = 0, left = 0, width = 0;
    if (autoSizeDown) {
        if (alignTop + minimum.height() > bottom) {
            top = std::max(bottom - minimum.height(), area.top());
            height = minimum.height();
        } else if (alignTop + autoSize.height() > bottom) {
            top = alignTop;
            height = std::max(bottom - alignTop, minimum.height());
        } else {
            top = alignTop;
            height = autoSize.height();
        }
        left = std::max(alignRight - autoSize.width(), area.left());
        if (left + minimum.width() > right) {
            left = std::max(right - minimum.width(), area.left());
            width = minimum.width();
        } else if (left + autoSize.width() > right) {
            left = area.left();
            width = std::max(area.width(), minimum.width());
        } else {
            width = autoSize.width();
        }
    } else {
        height = current.height();
        top = alignTop;
        if (top + height > bottom)
            top = bottom - height;
        top = std::max(top, area.top());
        width = current.width();
        left = std::max(std::min(alignRight, right) - width, area.left());
    }
    return QRect(left, top, width, height);
}

QPoint mainWindowAnchor(const WindowMetrics &metrics, const MainWindowAnchorMeasures &measures)
{
    int top = metrics.caption + metrics.menu + measures.toolBarHeight + measures.bevelHeight + measures.tabSheetTop
              + measures.fieldBottom;
    int right = measures.definitionsPanelWidth + measures.splitterWidth + measures.buttonLeft + measures.buttonWidth
                + 4;
    if (measures.mainWindowNormal) {
        top += measures.mainWindowPosition.y() + metrics.frame;
        right += measures.mainWindowPosition.x() + metrics.frame;
    }
    return {right, top};
}

QPoint dialogAnchor(const WindowMetrics &metrics, const DialogAnchorMeasures &measures)
{
    return {measures.buttonRight + metrics.dialogFrame + measures.dialogPosition.x(),
            metrics.caption + measures.fieldBottom + metrics.dialogFrame + measures.dialogPosition.y()};
}

} // namespace ListSizeRules

using namespace ListSizeRules;

TvoListWindow::Updating::Updating(TvoListWindow &window)
    : m_window(window)
    , m_was(window.m_updating)
{
    window.m_updating = true;
}

TvoListWindow::Updating::~Updating()
{
    m_window.m_updating = m_was;
}

TvoListWindow::TvoListWindow(const ListWindowSpec &spec, QWidget *parent)
    : TvoDialog(spec.splashTextId, spec.objectName, spec.cancelResult, parent)
    , m_spec(spec)
{
    Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (spec.maximisable)
        flags |= Qt::WindowMaximizeButtonHint;
    setWindowFlags(flags);
    setSizeGripEnabled(false);

    m_buttonPanel = new QFrame(this);
    m_buttonPanel->setObjectName(QStringLiteral("Pnl_%1_BBtn").arg(spec.objectName.mid(3)));
    m_autoSize = new QToolButton(m_buttonPanel);
    m_autoSize->setObjectName(QStringLiteral("SBtn_AutoSize"));
    m_autoSize->setCheckable(true);
    m_autoSize->setAutoRaise(false);
    connect(m_autoSize, &QToolButton::clicked, this, [this] { onAutoSizeClicked(); });
    if (spec.autoAlign) {
        m_autoAlign = new QToolButton(m_buttonPanel);
        m_autoAlign->setObjectName(QStringLiteral("SBtn_AutoAlign"));
        m_autoAlign->setCheckable(true);
        connect(m_autoAlign, &QToolButton::clicked, this, [this] { onAutoAlignClicked(); });
    }
    m_statusPanels = new TvoStatusPanels(spec.statusPanelCount, this);
    m_statusPanels->setObjectName(QStringLiteral("SB_%1").arg(spec.objectName.mid(3)));
    applyMinimumOuter(spec.interimMinimum);
}

void TvoListWindow::createListWindow()
{
    usePlacement(m_spec.placementIndex, m_spec.defaultSize);
    setToggles();
    SetCaptions();
    SetHints();
    SetFonts();
    SetControlSizes();
    ArrangeControls();
    SetMinSize();
}

void TvoListWindow::setAlignAnchor(const QPoint &anchor)
{
    m_alignRight = anchor.x();
    m_alignTop = anchor.y();
}

void TvoListWindow::setContent(QWidget *content)
{
    m_content = content;
}

void TvoListWindow::addDockedPanel(QWidget *panel)
{
    m_docked.push_back(panel);
}

void TvoListWindow::addLeftButton(QAbstractButton *button)
{
    m_leftButtons.push_back(button);
}

void TvoListWindow::addRightButton(QAbstractButton *button)
{
    m_rightButtons.push_back(button);
}

void TvoListWindow::SetControlSizes()
{
    const int speedHeight = UITextHeight + UISpeedButtonPad;
    const int buttonWidth = scaledWidth(80);
    m_autoSize->setFixedSize(buttonWidth, speedHeight);
    if (m_autoAlign)
        m_autoAlign->setFixedSize(buttonWidth, speedHeight);
    for (QAbstractButton *button : m_leftButtons)
        button->setFixedSize(buttonWidth, buttonHeight());
    for (QAbstractButton *button : m_rightButtons)
        button->setFixedSize(buttonWidth, buttonHeight());
    m_buttonPanel->setFixedHeight(buttonPanelHeight(width()));
    m_statusPanels->setFixedHeight(UITextHeight + 8);
    if (m_columnList) {
        m_columnList->setHeaderHeight(UITextHeight + 8);
        m_columnList->setRowHeight(UITextHeight + 3);
    }
}

void TvoListWindow::ArrangeControls()
{
    placeLeftButtons();
    layoutDocked();
}

void TvoListWindow::placeLeftButtons()
{
    int left = 8;
    const int top = 6;
    m_autoSize->move(left, top);
    left += m_autoSize->width() + 8;
    if (m_autoAlign) {
        m_autoAlign->move(left, top);
        left += m_autoAlign->width() + 8;
    }
    for (QAbstractButton *button : m_leftButtons) {
        button->move(left, top);
        left += button->width() + 8;
    }
}

std::vector<QWidget *> TvoListWindow::panelButtons() const
{
    std::vector<QWidget *> buttons{m_autoSize};
    if (m_autoAlign)
        buttons.push_back(m_autoAlign);
    buttons.insert(buttons.end(), m_leftButtons.begin(), m_leftButtons.end());
    buttons.insert(buttons.end(), m_rightButtons.begin(), m_rightButtons.end());
    return buttons;
}

int TvoListWindow::buttonRows(int panelWidth) const
{
    if (panelWidth <= 0 || panelWidth >= buttonRowWidth())
        return 1;
    int rows = 1;
    int left = 8;
    for (QWidget *button : panelButtons()) {
        if (button->isHidden())
            continue;
        if (left > 8 && left + button->width() + 8 > panelWidth) {
            ++rows;
            left = 8;
        }
        left += button->width() + 8;
    }
    return rows;
}

int TvoListWindow::buttonPanelHeight(int panelWidth) const
{
    const int rows = buttonRows(panelWidth);
    return rows * buttonHeight() + (rows - 1) * 6 + 12;
}

void TvoListWindow::AlignButtons()
{
    const int width = m_buttonPanel->width();
    if (buttonRows(width) > 1) {
        // Narrower than the row of buttons (a small screen, where the
        // window's minimum gave way): the buttons flow onto further rows,
        // in their order, the right ones at the right of the last row.
        int left = 8;
        int top = 6;
        for (QWidget *button : panelButtons()) {
            if (button->isHidden())
                continue;
            if (left > 8 && left + button->width() + 8 > width) {
                left = 8;
                top += buttonHeight() + 6;
            }
            button->move(left, top);
            left += button->width() + 8;
        }
        int right = width - 8;
        for (auto it = m_rightButtons.rbegin(); it != m_rightButtons.rend(); ++it) {
            QAbstractButton *button = *it;
            if (button->isHidden() || button->y() != top)
                break;
            right -= button->width();
            button->move(std::max(right, button->x()), top);
            right -= 8;
        }
        return;
    }
    placeLeftButtons();
    int right = width - 8;
    for (auto it = m_rightButtons.rbegin(); it != m_rightButtons.rend(); ++it) {
        QAbstractButton *button = *it;
        right -= button->width();
        button->move(right, 6);
        right -= 8;
    }
}

void TvoListWindow::layoutDocked()
{
    const int width = this->width();
    int bottom = height();
    const int statusHeight = m_statusPanels->height();
    bottom -= statusHeight;
    m_statusPanels->setGeometry(0, bottom, width, statusHeight);
    m_buttonPanel->setFixedHeight(buttonPanelHeight(width));
    bottom -= m_buttonPanel->height();
    m_buttonPanel->setGeometry(0, bottom, width, m_buttonPanel->height());
    for (QWidget *panel : m_docked) {
        if (panel->isHidden())
            continue;
        bottom -= panel->height();
        panel->setGeometry(0, bottom, width, panel->height());
    }
    if (m_content)
        m_content->setGeometry(0, 0, width, std::max(bottom, 0));
    AlignButtons();
}

void TvoListWindow::resizeEvent(QResizeEvent *event)
{
    TvoDialog::resizeEvent(event);
    layoutDocked();
}

void TvoListWindow::refitToFrame()
{
    if (m_autoSize->isEnabled() && m_autoSize->isChecked())
        AutoSizeForm();
    if (m_autoAlign && m_autoAlign->isChecked())
        AutoAlignForm();
    fitRestoredPlacement();
}

int TvoListWindow::dockedPanelsHeight() const
{
    int height = m_buttonPanel->height() + m_statusPanels->height();
    for (QWidget *panel : m_docked)
        if (!panel->isHidden())
            height += panel->height();
    return height;
}

int TvoListWindow::buttonRowWidth() const
{
    int widths = m_autoSize->width();
    int count = 1;
    if (m_autoAlign) {
        widths += m_autoAlign->width();
        ++count;
    }
    for (QAbstractButton *button : m_leftButtons) {
        widths += button->width();
        ++count;
    }
    for (QAbstractButton *button : m_rightButtons) {
        widths += button->width();
        ++count;
    }
    return ListSizeRules::buttonRowWidth(widths, count);
}

ListMeasures TvoListWindow::listMeasures() const
{
    ListMeasures measures;
    if (m_columnList) {
        measures.headerHeight = m_columnList->headerHeight();
        measures.rowHeight = m_columnList->rowHeight();
    }
    measures.dockedHeight = dockedPanelsHeight();
    measures.buttonRowWidth = buttonRowWidth();
    measures.otherRowWidth = otherRowWidth();
    return measures;
}

QSize TvoListWindow::computeMinimumSize() const
{
    return listMinimumSize(windowMetrics(), listMeasures());
}

QSize TvoListWindow::wantedSize() const
{
    const WindowMetrics metrics = windowMetrics();
    const int rows = m_columnList ? m_columnList->rowCount() : 0;
    // The columns inside the list's own edge, so that no scroll bar is needed.
    const int columns = m_columnList ? m_columnList->columnsWidth() + 2 * m_columnList->frameWidth() : 0;
    std::vector<int> widths{captionWidth(), columns, buttonRowWidth(), statusPanelsWidth()};
    for (const int width : otherWidthCandidates())
        widths.push_back(width);
    return {fittedWidth(metrics, widths), fittedListHeight(metrics, listMeasures(), rows)};
}

int TvoListWindow::captionWidth() const
{
    return std::max(0, CaptionTextWidth(windowTitle(), m_spec.maximisable, true));
}

int TvoListWindow::statusPanelsWidth() const
{
    return m_statusPanels->panelsWidth(m_statusPanels->panelCount() - 1) + m_statusPanels->height();
}

void TvoListWindow::applyMinimumOuter(const QSize &minimum)
{
    m_minimumOuter = minimum;
    setMinimumSize(clientSize(minimum, true).expandedTo(QSize(0, 0)));
}

void TvoListWindow::SetMinSize()
{
    const QSize minimum = computeMinimumSize();
    applyMinimumOuter(minimum);
    m_autoWidth = minimum.width();
    m_autoHeight = minimum.height();
}

void TvoListWindow::AutoSizeForm()
{
    beginMeasure();
    QSize wanted = wantedSize();
    endMeasure();
    // More rows than the work area holds scroll: the vertical scroll bar
    // takes room beside the columns, which the width gives back, so that no
    // column is cut and no horizontal bar appears.  Columns wider than the
    // work area scroll sideways: that bar takes the room of a row, which the
    // height gives back, so that every row still shows without a vertical
    // scroll bar.
    const QRect area = workArea();
    if (m_columnList && wanted.height() > area.height())
        wanted.rwidth() += m_columnList->verticalScrollBar()->sizeHint().width();
    if (m_columnList && wanted.width() > area.width())
        wanted.rheight() += m_columnList->horizontalScrollBar()->sizeHint().height();
    // Buttons that flow onto further rows in a window narrower than their
    // row take room from the content, which the height gives back.
    const int clientWidth = clientSize(QSize(std::min(wanted.width(), area.width()), 0), true).width();
    wanted.rheight() += buttonPanelHeight(clientWidth) - m_buttonPanel->height();
    const bool aligned = m_autoAlign && m_autoAlign->isChecked();
    const QRect current = outerGeometry();
    const Fit fit = ListSizeRules::autoSizeForm(current, wanted, m_minimumOuter, workArea(), aligned);
    applyMinimumOuter(fit.minimum);
    m_autoWidth = fit.autoSize.width();
    m_autoHeight = fit.autoSize.height();
    if (fit.outer != current)
        setProgramGeometry(fit.outer);
    AlignButtons();
}

void TvoListWindow::AutoAlignForm()
{
    const QRect current = outerGeometry();
    const QRect placed = ListSizeRules::autoAlignForm(current, QPoint(m_alignRight, m_alignTop),
                                                      m_autoSize->isChecked(), QSize(m_autoWidth, m_autoHeight),
                                                      m_minimumOuter, workArea());
    if (placed != current)
        setProgramGeometry(placed);
}

void TvoListWindow::setToggles()
{
    Updating updating(*this);
    m_autoSize->setChecked(m_spec.autoSize ? m_spec.autoSize.read() : true);
    if (m_autoAlign)
        m_autoAlign->setChecked(m_spec.autoAlign.read());
}

void TvoListWindow::storeToggles()
{
    if (m_spec.autoSize)
        m_spec.autoSize.write(m_autoSize->isChecked());
    if (m_autoAlign && m_spec.autoAlign)
        m_spec.autoAlign.write(m_autoAlign->isChecked());
    if (UP)
        UP->WritePreferences();
}

void TvoListWindow::onAutoSizeClicked()
{
    if (m_updating || !m_autoSize->isChecked())
        return;
    AutoSizeForm();
    if (m_autoAlign && m_autoAlign->isChecked())
        AutoAlignForm();
}

void TvoListWindow::onAutoAlignClicked()
{
    if (m_updating || !m_autoAlign->isChecked())
        return;
    AutoAlignForm();
}

QWidget *TvoListWindow::focusTarget() const
{
    return m_content;
}

void TvoListWindow::FormActivate()
{
    if (auto *mainWindow = windowHostAs<MainWindowFacet>())
        mainWindow->RestoreIfMinimised();
    if (m_spec.closesProgress && windowHost() && windowHost()->progressWindow())
        windowHost()->progressWindow()->closeProgress();
    if (!prepareContent()) {
        setModalResult(ModalResult::Cancel);
        return;
    }
    if (m_spec.maximisable)
        restoreFromMaximised();
    {
        Updating updating(*this);
        setToggles();
        restorePreferenceControls();
    }
    prepareActivation();
    if (!m_shownBefore) {
        m_shownBefore = true;
        fitRestoredPlacement();
    }
    if (m_autoSize->isEnabled() && m_autoSize->isChecked())
        AutoSizeForm();
    centreAfterReset();
    if (m_autoAlign && m_autoAlign->isChecked())
        AutoAlignForm();
    watchFrame();
    showSelection();
    raise();
    activateWindow();
    if (QWidget *target = focusTarget(); target && target->isEnabled())
        target->setFocus();
}

void TvoListWindow::centreAfterReset()
{
    const bool reset = WMs && m_spec.placementIndex > 0 && WMs->getItems(m_spec.placementIndex).FormPositionReset;
    applyPositionReset();
    // The record centres the client area; the whole window, title bar
    // included, is what the user sees centred.
    if (reset)
        setProgramGeometry(centredIn(workArea(), outerGeometry().size()));
}

void TvoListWindow::fitRestoredPlacement()
{
    // The placement was restored when the window was made, perhaps before
    // any frame was known; on the screen, the whole window, title bar
    // included, must lie on the work area (a window manager pushing it back
    // would seem the user's move). Later showings keep where the user left it.
    if (isMaximized())
        return;
    const QRect area = workArea();
    const QRect current = outerGeometry();
    if (area.contains(current))
        return;
    const QSize size = current.size().boundedTo(area.size());
    const int left = std::clamp(current.left(), area.left(), area.left() + area.width() - size.width());
    const int top = std::clamp(current.top(), area.top(), area.top() + area.height() - size.height());
    setProgramGeometry(QRect(QPoint(left, top), size));
}

void TvoListWindow::restoreFromMaximised()
{
    const bool storedMaximised = WMs && m_spec.placementIndex > 0
                                 && WMs->getItems(m_spec.placementIndex).WindowSize != 0;
    if (isMaximized() && !storedMaximised) {
        ProgramGeometry guard(*this);
        setWindowState(windowState() & ~Qt::WindowMaximized);
        setProgramGeometry(centredIn(workArea(), outerGeometry().size()));
    }
    m_autoSize->setEnabled(!isMaximized());
}

void TvoListWindow::FormCloseQuery()
{
    emptyContent();
    TvoDialog::FormCloseQuery();
    storeToggles();
}

void TvoListWindow::userResized()
{
    if (isMaximized())
        return;
    {
        Updating updating(*this);
        m_autoSize->setChecked(false);
        if (m_autoAlign)
            m_autoAlign->setChecked(false);
    }
    if (m_spec.autoSize)
        m_spec.autoSize.write(false);
    if (UP)
        UP->WritePreferences();
}

void TvoListWindow::userMoved()
{
    Updating updating(*this);
    if (m_autoAlign)
        m_autoAlign->setChecked(false);
    const QSize size = outerGeometry().size();
    if (m_autoSize->isChecked() && (size.width() < m_autoWidth || size.height() < m_autoHeight))
        m_autoSize->setChecked(false);
}

void TvoListWindow::changeEvent(QEvent *event)
{
    TvoDialog::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !m_spec.maximisable)
        return;
    const bool maximised = isMaximized();
    if (maximised == m_wasMaximised)
        return;
    m_wasMaximised = maximised;
    m_autoSize->setEnabled(!maximised);
    if (!maximised && m_autoSize->isChecked())
        AutoSizeForm();
}
