#include "core/widgets/TUF_Progress.h"

#include "core/TvoAD.h"
#include "core/TvoUILs.h"
#include "base/Clock.h"
#include "base/TextFormat.h"
#include "core/CoreTexts.h"
#include "core/widgets/ScreenMetrics.h"
#include "core/widgets/WindowMetrics.h"
#include "platform/taskbar/TaskbarProgress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStaticText>
#include <QStatusBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int ListLines = 15;
constexpr int BarGap = 6;
constexpr int Margin = 8;
// The bars' width when nothing has stretched them yet.
constexpr int DesignBarWidth = 100;
// The progress texts of the catalogue, the widest of which the window fits.
constexpr int FirstProgressText = 521;
constexpr int LastProgressText = 681;

int mulDiv(int number, int numerator, int denominator)
{
    return (number * numerator + denominator / 2) / denominator;
}

QProgressBar *makeBar(QWidget *parent, const char *name)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setTextVisible(false);
    bar->setRange(0, 100);
    bar->setValue(0);
    return bar;
}

QLabel *makeLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

bool taskbarShown()
{
    return !AD || AD->IsWin7OrLater;
}

// Draws the step lines as the list's own drawing does, each line's text laid
// out once: the list draws every shown line again whenever a line is added,
// and laying out each line's text (shaped twice, once to see whether it must
// be elided) cost a run's progress window more than the rest of its paints.
// A line that does not fit (elided), and any item the lines never hold (an
// icon, a check box, wrapped text, right to left), is drawn by the list's own
// drawing.
class ProgressLineDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QWidget *widget = item.widget;
        const QStyle *style = widget ? widget->style() : QApplication::style();
        constexpr auto others = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration
            | QStyleOptionViewItem::WrapText;
        if ((item.features & others) || item.text.isEmpty() || item.direction != Qt::LeftToRight
            || item.displayAlignment != (Qt::AlignLeft | Qt::AlignVCenter) || (item.state & QStyle::State_Editing)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const Line &line = laidOut(item.text, item.font);
        // The room the style gives a line's text is the item's, less margins,
        // whatever the text: looked up without it, which the style would shape.
        QStyleOptionViewItem bare = item;
        bare.text.clear();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &bare, widget).adjusted(margin, 0, -margin, 0);
        if (line.width > room.width()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The background (the current line's highlight) and the focus frame as the style draws them.
        style->drawControl(QStyle::CE_ItemViewItem, &bare, painter, widget);
        QPalette::ColorGroup group = (item.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(item.state & QStyle::State_Active))
            group = QPalette::Inactive;
        painter->save();
        painter->setClipRect(item.rect);
        painter->setFont(item.font);
        painter->setPen(item.palette.color(group, (item.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                         : QPalette::Text));
        // Centred in the room by the line's height, as the style places a line.
        painter->drawStaticText(QPointF(room.x(), room.y() + (room.height() - line.height) / 2), line.text);
        painter->restore();
    }

private:
    struct Line {
        QStaticText text;
        qreal width = 0;
        int height = 0;
    };

    const Line &laidOut(const QString &text, const QFont &font) const
    {
        if (font != m_font) {
            m_lines.clear();
            m_font = font;
        }
        const auto known = m_lines.constFind(text);
        if (known != m_lines.cend())
            return *known;
        // The lines of a run are a few hundred; the newest are the ones shown.
        if (m_lines.size() >= 256)
            m_lines.clear();
        QTextLayout layout(text, font);
        QTextOption options;
        options.setWrapMode(QTextOption::ManualWrap);
        options.setTextDirection(Qt::LeftToRight);
        options.setAlignment(Qt::AlignLeft);
        layout.setTextOption(options);
        layout.beginLayout();
        QTextLine first = layout.createLine();
        first.setLineWidth(1e6); // one line, however long
        layout.endLayout();
        Line line;
        line.text = QStaticText(text);
        line.text.setTextFormat(Qt::PlainText);
        line.text.setTextOption(options);
        line.text.prepare(QTransform(), font);
        line.width = first.naturalTextWidth();
        line.height = static_cast<int>(first.height());
        return *m_lines.insert(text, std::move(line));
    }

    mutable QHash<QString, Line> m_lines;
    mutable QFont m_font;
};

} // namespace

TUF_Progress::TUF_Progress(QWidget *parent)
    : TvoForm(CoreText::InitialisingProgressText, QStringLiteral("UF_Progress"), parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(false);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("LB_Progress"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Every line is one line of the same font: the list measures one of them
    // when it lays itself out (at each line added or made current), not all,
    // which at a few hundred lines cost a run more than its own work.
    m_list->setUniformItemSizes(true);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setItemDelegate(new ProgressLineDelegate(m_list));

    m_pnlBars = new QWidget(this);
    m_pnlBars->setObjectName(QStringLiteral("Pnl_Progress_PB"));
    m_lblTotal = makeLabel(m_pnlBars, "Lbl_Total");
    m_pbTotal = makeBar(m_pnlBars, "PB_Total");
    m_lblStep = makeLabel(m_pnlBars, "Lbl_Step");
    m_pbStep = makeBar(m_pnlBars, "PB_Step");

    m_pnlButton = new QWidget(this);
    m_pnlButton->setObjectName(QStringLiteral("Pnl_Progress_BBtn"));
    m_pnlButton->setFocusPolicy(Qt::StrongFocus);
    m_bvlButton = new QFrame(m_pnlButton);
    m_bvlButton->setObjectName(QStringLiteral("Bvl_Progress_BBtn"));
    m_bvlButton->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    m_btnCancel = new QPushButton(m_pnlButton);
    m_btnCancel->setObjectName(QStringLiteral("BBtn_Cancel"));
    m_btnCancel->setAutoDefault(false);
    connect(m_btnCancel, &QPushButton::clicked, this, &TUF_Progress::pressCancel);

    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("SB_Progress"));
    m_statusBar->setSizeGripEnabled(false);
    for (int index = 0; index < 5; ++index) {
        m_panels[index] = new QLabel(m_statusBar);
        m_panels[index]->setTextFormat(Qt::PlainText);
        m_panels[index]->setObjectName(QStringLiteral("SB_Progress_Panel_%1").arg(index));
        m_statusBar->addWidget(m_panels[index]);
    }

    ResetProgress();
    prepareForm();
}

TUF_Progress::~TUF_Progress() = default;

// ---- Preparation ------------------------------------------------------------

void TUF_Progress::SetCaptions()
{
    m_lblStep->setText(caption(CoreText::StepProgressCaption));
    m_lblTotal->setText(caption(CoreText::TotalProgressCaption));
    m_btnCancel->setText(caption(CoreText::ProgressCancelCaption));
    setPanel(0, caption(CoreText::StepPanelCaption));
    setPanel(2, caption(CoreText::OfPanelCaption));
    setPanel(4, QString());
    m_panels[4]->setFixedWidth(0);
}

void TUF_Progress::SetHints()
{
    m_btnCancel->setToolTip(uiText(CoreText::CancelProcessHintText) + u'\n' + uiText(CoreText::EscapeShortcutHintText));
}

void TUF_Progress::SetFonts()
{
    TvoForm::SetFonts();
    m_advances.clear(); // measured again in the new font
    m_list->setFont(font());
    m_statusBar->setFont(font());
}

void TUF_Progress::SetControlSizes()
{
    const int barHeight = mulDiv(14, UITextHeight, 13);
    for (QProgressBar *bar : {m_pbTotal, m_pbStep})
        bar->resize(std::max(bar->width(), DesignBarWidth), barHeight);
    m_pnlBars->resize(m_pnlBars->width(), 2 * barHeight + 18);
    m_btnCancel->resize(mulDiv(80, UIAvgCharWidth, 6), buttonHeight());
    m_pnlButton->resize(m_pnlButton->width(), m_btnCancel->height() + 12);
    m_statusBar->setFixedHeight(UITextHeight + 8);
    for (QLabel *label : {m_lblTotal, m_lblStep})
        label->adjustSize();
}

// The list fills the space above the bars' panel, the button panel and the
// status bar, docked at the bottom in that order from the top.
void TUF_Progress::ArrangeControls()
{
    int bottom = height() - m_statusBar->height();
    m_statusBar->setGeometry(0, bottom, width(), m_statusBar->height());
    bottom -= m_pnlButton->height();
    m_pnlButton->setGeometry(0, bottom, width(), m_pnlButton->height());
    bottom -= m_pnlBars->height();
    m_pnlBars->setGeometry(0, bottom, width(), m_pnlBars->height());
    m_list->setGeometry(0, 0, width(), std::max(0, bottom));

    m_bvlButton->setGeometry(0, 0, width(), 2);
    m_btnCancel->move(width() - Margin - m_btnCancel->width(), 6);

    const int barsLeft = std::max(m_lblTotal->width(), m_lblStep->width()) + Margin + Margin;
    m_pbTotal->move(barsLeft, BarGap);
    m_pbStep->move(barsLeft, m_pbTotal->y() + m_pbTotal->height() + BarGap);
    m_lblTotal->move(Margin, m_pbTotal->y() + (m_pbTotal->height() - m_lblTotal->height()) / 2);
    m_lblStep->move(Margin, m_pbStep->y() + (m_pbStep->height() - m_lblStep->height()) / 2);
    stretchBars();
}

void TUF_Progress::stretchBars()
{
    for (QProgressBar *bar : {m_pbTotal, m_pbStep})
        bar->resize(std::max(0, m_pnlBars->width() - Margin - bar->x()), bar->height());
}

void TUF_Progress::SetMinSize()
{
    const QFontMetrics listMetrics(m_list->font());
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int minimumHeight = ListLines * listMetrics.height() + m_pnlBars->height() + m_pnlButton->height()
        + m_statusBar->height() + 4;

    int minimumWidth = CaptionTextWidth(windowTitle(), false, true);
    for (int id = FirstProgressText; id <= LastProgressText; ++id) {
        const QString widest = QStringLiteral(" [888] ") + uiText(id) + QStringLiteral("8888888888");
        minimumWidth = std::max(minimumWidth, listMetrics.horizontalAdvance(widest) + scrollBar + 4);
    }
    minimumWidth = std::max(minimumWidth, m_lblTotal->width() + DesignBarWidth + 24);
    minimumWidth = std::max(minimumWidth, m_lblStep->width() + DesignBarWidth + 24);
    minimumWidth = std::max(minimumWidth, m_btnCancel->width() + 16);
    int panels = m_statusBar->height();
    for (int index = 0; index < 4; ++index)
        panels += m_panels[index]->width();
    minimumWidth = std::max(minimumWidth, panels);
    setMinimumSize(minimumWidth, minimumHeight);
}

// The minimum size, lowered to the work area; the window keeps its centre
// but stays inside the work area, its frame and title bar included.
void TUF_Progress::FitToWorkArea()
{
    const QRect area = workArea();
    const QSize outer = outerSize(minimumSize(), true).boundedTo(area.size());
    setMinimumSize(minimumSize().boundedTo(clientSize(outer, true)));
    const QRect placed = isVisible() ? centredOnOld(area, outerRect(geometry(), true), outer) : centredIn(area, outer);
    setGeometry(clientRect(placed, true));
    stretchBars();
}

// Fitted before the window manager framed it, the window counted no frame:
// it is kept on the work area with the frame it now has.
void TUF_Progress::refitToFrame()
{
    const QRect area = workArea();
    const QRect outer = outerRect(geometry(), true);
    const QSize size = outer.size().boundedTo(area.size());
    setMinimumSize(minimumSize().boundedTo(clientSize(size, true)));
    setGeometry(clientRect(keptOn(area, QRect(outer.topLeft(), size)), true));
    stretchBars();
}

void TUF_Progress::ResetPosition()
{
    FitToWorkArea();
    setGeometry(clientRect(centredIn(workArea(), outerRect(geometry(), true).size()), true));
}

void TUF_Progress::resizeEvent(QResizeEvent *event)
{
    TvoForm::resizeEvent(event);
    ArrangeControls();
}

// ---- Operations -------------------------------------------------------------

// While an operation runs the window is painted at most every
// PaintIntervalMs: a paint of its list and status bar at every line cost a
// run of a few hundred steps seconds, more than the run's own work.  What
// changed in between is painted by the next paint, or when the message loop
// runs once the interval is up (every operation lets it run at least twice
// a second; see event()).
// A paint draws only what the setters marked as changed (a line, a bar, a
// panel): drawing the whole window each time laid out and drew every shown
// line again, which on a desktop cost a run about a tenth of its work.
// A progress bar paints itself at once whenever its value moves by a chunk
// of the bar; here the new value is marked, and painted with the rest.
void TUF_Progress::setBarValue(QProgressBar &bar, int value)
{
    bar.setUpdatesEnabled(false);
    bar.setValue(value);
    bar.setUpdatesEnabled(true);
}

void TUF_Progress::paintNow()
{
    const qint64 now = Clock::monotonicMs();
    if (m_paintedAtMs >= 0 && now >= m_paintedAtMs && now - m_paintedAtMs < PaintIntervalMs)
        return; // the widgets' own setters have marked what changed for the message loop
    m_paintedAtMs = now;
    scrollToShownLine();
    QEvent paintMarked(QEvent::UpdateRequest);
    m_paintingNow = true;
    QCoreApplication::sendEvent(this, &paintMarked);
    m_paintingNow = false;
}

void TUF_Progress::setPanel(int index, const QString &text)
{
    QLabel *panel = m_panels[index];
    panel->setText(text);
    panel->setFixedWidth(QFontMetrics(m_statusBar->font()).horizontalAdvance(text) + 10);
}

QString TUF_Progress::numberedFormat() const
{
    return currentNumberedLineFormat(TaskbarTotal);
}

QString TUF_Progress::unnumberedFormat() const
{
    return currentUnnumberedLineFormat(TaskbarTotal);
}

void TUF_Progress::ResetProgress()
{
    if (taskbarShown())
        TaskbarProgress::setNoProgress();
    StepCount = 0;
    m_list->clear();
    m_pbTotal->setValue(0);
    m_stepBarHiding = false;
    m_lblStep->hide();
    m_pbStep->hide();
    m_pbStep->setValue(0);
    setPanel(1, formatText(QStringLiteral(" %d "), 0));
    setPanel(3, formatText(QStringLiteral(" %d "), 0));
}

void TUF_Progress::SetTotalSteps(int steps)
{
    TaskbarTotal = steps;
    m_pbTotal->setMaximum(std::max(steps, 0));
    m_pbTotal->setValue(0);
    setPanel(3, formatText(QStringLiteral(" %d "), steps));
    paintNow();
}

void TUF_Progress::setCancelled(bool value)
{
    if (m_cancelled != value)
        m_cancelled = value;
}

// The step bar is hidden when the window next paints: a run hides it
// at the end of each counted step and shows it again at the next, often
// before any paint, and each showing under the pointer costs a look at the
// pointer (a round trip to the display).  A bar hidden and shown again
// before a paint is never seen.
void TUF_Progress::ShowStepBar(bool visible)
{
    m_stepBarHiding = !visible && isVisible();
    if (m_stepBarHiding) {
        m_pnlBars->update(); // a paint to hide it in
        return;
    }
    m_lblStep->setVisible(visible);
    m_pbStep->setVisible(visible);
}

// What the setters marked is painted at most every PaintIntervalMs, however
// often the message loop turns (a run lets it turn every 50 ms): each paint
// draws the marked lines, bars and panels and waits for the display to take
// the last picture.  A request that comes sooner is kept for the interval's
// end.  Exposing the window paints it at once, as ever.
bool TUF_Progress::event(QEvent *event)
{
    if (event->type() != QEvent::UpdateRequest)
        return TvoForm::event(event);
    const qint64 now = Clock::monotonicMs();
    if (!m_paintingNow && m_paintedAtMs >= 0 && now >= m_paintedAtMs && now - m_paintedAtMs < PaintIntervalMs) {
        if (!m_paintQueued) {
            m_paintQueued = true;
            QTimer::singleShot(static_cast<int>(PaintIntervalMs - (now - m_paintedAtMs)), this, [this] {
                m_paintQueued = false;
                QEvent paintMarked(QEvent::UpdateRequest);
                QCoreApplication::sendEvent(this, &paintMarked);
            });
        }
        return true;
    }
    m_paintedAtMs = now;
    if (m_stepBarHiding) {
        m_stepBarHiding = false;
        m_lblStep->hide();
        m_pbStep->hide();
    }
    return TvoForm::event(event);
}

void TUF_Progress::StartStepBar(int maximum)
{
    m_pbStep->setMaximum(std::max(maximum, 0));
    m_pbStep->setValue(0);
    ShowStepBar(true);
    paintNow();
}

void TUF_Progress::StepStepBar(int delta)
{
    setBarValue(*m_pbStep, std::min(m_pbStep->value() + delta, m_pbStep->maximum()));
}

// The new line is made current and scrolled into view when the window is
// next painted: doing it at every line lays out the whole list each time.
void TUF_Progress::showLine(int row)
{
    m_lineToShow = row;
    if (!m_lineQueued) {
        m_lineQueued = true;
        QTimer::singleShot(0, this, [this] { scrollToShownLine(); });
    }
    paintNow();
}

void TUF_Progress::scrollToShownLine()
{
    m_lineQueued = false;
    if (m_lineToShow < 0 || m_lineToShow >= m_list->count())
        return;
    m_list->setCurrentRow(m_lineToShow);
    m_list->scrollToBottom();
    m_lineToShow = -1;
}

void TUF_Progress::AddProgressStep(const QString &text)
{
    AddProgressStepIndex(text);
}

int TUF_Progress::AddProgressStepIndex(const QString &text)
{
    ++StepCount;
    m_list->addItem(formatText(numberedFormat(), StepCount, text));
    const int row = m_list->count() - 1;
    showLine(row);
    if (taskbarShown())
        TaskbarProgress::setProgressValue(StepCount, TaskbarTotal);
    setBarValue(*m_pbTotal, std::min(m_pbTotal->value() + 1, m_pbTotal->maximum()));
    setPanel(1, formatText(QStringLiteral(" %d "), m_pbTotal->value()));
    paintNow();
    widenFor(text);
    return row;
}

void TUF_Progress::AddProgressNote(const QString &text)
{
    m_list->addItem(formatText(unnumberedFormat(), text));
    showLine(m_list->count() - 1);
    widenFor(text);
}

void TUF_Progress::UpdateLastStep(const QString &text)
{
    if (m_list->count() == 0)
        return;
    m_list->item(m_list->count() - 1)->setText(formatText(numberedFormat(), StepCount, text));
    paintNow();
    widenFor(text);
    StepStepBar(1);
}

void TUF_Progress::AppendLastStep(const QString &text)
{
    if (m_list->count() == 0)
        return;
    QListWidgetItem *last = m_list->item(m_list->count() - 1);
    last->setText(formatText(QStringLiteral(" %s %s "), trimText(last->text()), text));
    paintNow();
    widenFor(text);
}

void TUF_Progress::AppendStepLine(const QString &text, int index)
{
    if (index < 0 || index >= m_list->count())
        return;
    QListWidgetItem *line = m_list->item(index);
    line->setText(formatText(QStringLiteral(" %s %s "), trimText(line->text()), text));
    widenFor(text);
}

// The window grows for a long line (never shrinks here), keeping its centre,
// up to the work area's width.
void TUF_Progress::widenFor(const QString &text)
{
    const int room = width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 4;
    if (plainlyFits(text, room))
        return;
    const int needed = QFontMetrics(m_list->font()).horizontalAdvance(framed(text))
        + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4;
    if (width() >= needed)
        return;
    const QRect area = workArea();
    const QRect outer = outerRect(geometry(), true);
    const int newWidth = std::min(outerSize(QSize(needed, height()), true).width(), area.width());
    const QRect widened = centredOnOld(area, outer, QSize(newWidth, outer.height()));
    setGeometry(clientRect(widened, true));
    stretchBars();
}

// Whether a line's text (framed) is far narrower than the room, by its
// characters' advances, each looked up once: most lines are, and measuring
// every line as it is shaped cost a run's progress more than its paints.
// Kerning moves a text's width a few pixels from that sum: a text within
// that of the room is measured.
bool TUF_Progress::plainlyFits(const QString &text, int room)
{
    constexpr char16_t firstShaped = 0x0300; // from the combining marks on, characters may be shaped together
    if (m_advances.empty())
        m_advances.assign(firstShaped, -1.0f);
    const QFontMetricsF metrics(m_list->font());
    float estimate = 2 * static_cast<float>(metrics.horizontalAdvance(u' '));
    for (const QChar c : text) {
        if (c.unicode() >= firstShaped)
            return false;
        float &advance = m_advances[c.unicode()];
        if (advance < 0)
            advance = static_cast<float>(metrics.horizontalAdvance(c));
        estimate += advance;
    }
    return estimate + 8.0f + estimate / 16.0f < static_cast<float>(room);
}

void TUF_Progress::setProgressCaption(const QString &text)
{
    setWindowTitle(text);
}

void TUF_Progress::showProgress()
{
    show();
    // Fitted when it was made, perhaps before any window had a frame.
    refitToFrame();
    raise();
    watchFrame();
}

void TUF_Progress::closeProgress()
{
    close();
}

QStringList TUF_Progress::progressLines() const
{
    QStringList lines;
    for (int row = 0; row < m_list->count(); ++row)
        lines << m_list->item(row)->text();
    return lines;
}

QStringList TUF_Progress::statusPanels() const
{
    QStringList texts;
    for (const QLabel *panel : m_panels)
        texts << panel->text();
    return texts;
}

// ---- Cancel, activation and closing -----------------------------------------

void TUF_Progress::pressCancel()
{
    QCoreApplication::processEvents();
    m_pnlButton->setFocus();
    if (!CancelNoted)
        appendToOperationLog({uiText(CoreText::CancelledByUserText), QString()});
    setCancelled(true);
    CancelNoted = true;
    ResetProgress();
    QCoreApplication::processEvents();
}

void TUF_Progress::reject()
{
    m_btnCancel->click();
}

void TUF_Progress::showEvent(QShowEvent *event)
{
    TvoForm::showEvent(event);
    m_paintedAtMs = -1; // the first line of an operation is painted at once
    restoreMinimisedMainWindow();
    CancelNoted = false;
    m_pnlButton->setFocus();
}

// The operation closes the window; a user closing it through the window
// manager asks to cancel instead, so the operation never runs on unseen.
void TUF_Progress::closeEvent(QCloseEvent *event)
{
    if (event->spontaneous()) {
        event->ignore();
        m_btnCancel->click();
        return;
    }
    // Not the dialog's own close handling, which would press Cancel.
    setCancelled(false);
    ResetProgress();
    restoreMinimisedMainWindow();
    event->accept();
}
