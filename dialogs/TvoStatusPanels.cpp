/*
 * Lays out a row of sunken text labels over stored pixel widths, with a size grip in the corner.
 * Labels and widths sit in two vectors sharing one index, both filled once in the constructor.
 * Width changes and resizes all end in layoutPanels, while a text change alone moves nothing until
 * FitStatusPanels measures again.
 */
#include "dialogs/TvoStatusPanels.h"

#include <QFontMetrics>
#include <QLabel>
#include <QSizeGrip>

TvoStatusPanels::TvoStatusPanels(int panelCount, QWidget *parent)
    : QWidget(parent)
    , m_grip(new QSizeGrip(this))
{
    for (int i = 0; i < panelCount; ++i) {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("Panel_%1").arg(i));
        label->setTextFormat(Qt::PlainText);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_panels.push_back(label);
        m_widths.push_back(50);
    }
}

void TvoStatusPanels::setPanelText(int panel, const QString &text)
{
    m_panels.at(static_cast<size_t>(panel))->setText(text);
}

QString TvoStatusPanels::panelText(int panel) const
{
    return m_panels.at(static_cast<size_t>(panel))->text();
}

int TvoStatusPanels::panelWidth(int panel) const
{
    return m_widths.at(static_cast<size_t>(panel));
}

void TvoStatusPanels::setPanelWidth(int panel, int width)
{
    m_widths.at(static_cast<size_t>(panel)) = width;
    layoutPanels();
}

void TvoStatusPanels::FitStatusPanels()
{
    const QFontMetrics metrics(font());
    // Written as i + 1 < size() because size() - 1 would wrap round on an unsigned zero when there
    // are no panels.
    for (size_t i = 0; i + 1 < m_panels.size(); ++i)
        m_widths[i] = metrics.horizontalAdvance(m_panels[i]->text()) + 10;
    layoutPanels();
}

int TvoStatusPanels::panelsWidth(int count) const
{
    int width = 0;
    for (int i = 0; i < count && i < panelCount(); ++i)
        width += m_widths[static_cast<size_t>(i)];
    return width;
}

void TvoStatusPanels::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutPanels();
}

void TvoStatusPanels::layoutPanels()
{
    const int h = height();
    int left = 0;
    for (size_t i = 0; i < m_panels.size(); ++i) {
        const bool last = i + 1 == m_panels.size();
        // The last panel ignores its stored width. With a 400 by 20 widget and three panels of
        // stored width 50, it gets 400 - 100 - 20 = 280 and the grip starts at 380. The max stops
        // a narrow window from giving a negative width.
        const int width = last ? std::max(0, this->width() - left - h) : m_widths[i];
        m_panels[i]->setGeometry(left, 0, width, h);
        left += width;
    }
    m_grip->setGeometry(width() - h, 0, h, h);
}
