/*
 * Paints the status bar's panels itself and lays a progress bar over panel 3. The setters store a
 * text or flag and ask for a repaint, while paintEvent finds each place through panelRect. A new
 * text does not widen its panel until SizeStatusPanels measures it.
 */
#include "main_window/MainStatusBar.h"

#include <QPainter>
#include <QProgressBar>
#include <QStyleOption>

#include <algorithm>

MainStatusBar::MainStatusBar(QWidget *parent)
    : QStatusBar(parent)
{
    setObjectName(QStringLiteral("SB_Main"));
    setSizeGripEnabled(false);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("PB_Main"));
    m_progress->setTextVisible(false);
    m_progress->resize(94, 16);
    m_progress->hide();
}

void MainStatusBar::setPanelText(int panel, const QString &text)
{
    // A panel number out of range is ignored, which keeps the write inside m_texts.
    if (panel < 0 || panel >= PanelCount)
        return;
    m_texts[panel] = text;
    update();
}

int MainStatusBar::panelWidth(int panel) const
{
    // Panel 2 takes what the others leave: a bar 800 wide with others of 80, 60, 100 and 20 gives
    // it 540, and never less than 0.
    if (panel == 2) {
        const int others = m_widths[0] + m_widths[1] + m_widths[3] + m_widths[4];
        return std::max(0, width() - others);
    }
    return m_widths[panel];
}

void MainStatusBar::setModified(bool modified)
{
    if (m_modified == modified)
        return;
    m_modified = modified;
    update();
}

void MainStatusBar::SizeStatusPanels()
{
    // A text 50 wide gets a panel of 60; paintEvent takes 2 from each side, which leaves 56 for
    // drawing.
    for (int panel : {0, 1})
        m_widths[panel] = fontMetrics().horizontalAdvance(m_texts[panel]) + 10;
    m_widths[4] = height();
    placeProgressBar();
    update();
}

QRect MainStatusBar::panelRect(int panel) const
{
    int left = 0;
    for (int i = 0; i < panel; ++i)
        left += panelWidth(i);
    return QRect(left, 0, panelWidth(panel), height());
}

void MainStatusBar::placeProgressBar()
{
    // One pixel inside the panel on each side, so the painted frame stays visible around the bar.
    m_progress->setGeometry(panelRect(3).adjusted(1, 1, -1, -1));
}

void MainStatusBar::resizeEvent(QResizeEvent *event)
{
    QStatusBar::resizeEvent(event);
    // Comes before the placing, because panel 4's width changes panel 2's and so moves panel 3.
    m_widths[4] = height();
    placeProgressBar();
}

void MainStatusBar::paintEvent(QPaintEvent *event)
{
    (void)event;
    QPainter painter(this);
    const QPalette &colours = palette();
    painter.fillRect(rect(), colours.color(QPalette::Window));
    for (int panel = 0; panel < PanelCount; ++panel) {
        const QRect area = panelRect(panel);
        // A sunken frame around every panel but the last.
        if (panel < PanelCount - 1) {
            painter.setPen(colours.color(QPalette::Mid));
            painter.drawLine(area.topLeft(), area.topRight() - QPoint(1, 0));
            painter.drawLine(area.topLeft(), area.bottomLeft());
            painter.setPen(colours.color(QPalette::Light));
            painter.drawLine(area.bottomLeft(), area.bottomRight() - QPoint(1, 0));
            painter.drawLine(area.topRight() - QPoint(1, 0), area.bottomRight() - QPoint(1, 0));
        }
        const QRect inside = area.adjusted(2, 1, -2, -1);
        switch (panel) {
        case 0:
            // The text of panel 0 is drawn either way; the modified state changes only its colour.
            painter.setPen(colours.color(m_modified ? QPalette::WindowText : QPalette::Dark));
            painter.drawText(inside, Qt::AlignCenter | Qt::TextSingleLine, m_texts[0]);
            break;
        case 1:
            painter.setPen(colours.color(QPalette::WindowText));
            painter.drawText(inside, Qt::AlignCenter | Qt::TextSingleLine, m_texts[1]);
            break;
        case 2: {
            // Plain text (no access keys), shortened in the middle of the path.
            painter.setPen(colours.color(QPalette::WindowText));
            const QString shown = fontMetrics().elidedText(m_texts[2], Qt::ElideMiddle, inside.width());
            painter.drawText(inside, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
            break;
        }
        // Panels 3 and 4 get no text, whatever setPanelText stored for them.
        default:
            break;
        }
    }
}
