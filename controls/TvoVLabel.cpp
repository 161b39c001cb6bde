#include "controls/TvoVLabel.h"

#include "controls/GridPalette.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

TvoVLabel::TvoVLabel(QWidget *parent)
    : QWidget(parent)
{
}

void TvoVLabel::SetCaption(const QString &value)
{
    m_caption = value;
    applyAutoSize();
    update();
}

void TvoVLabel::SetAlignment(TAlignment value)
{
    m_alignment = value;
    update();
}

void TvoVLabel::SetAutoSize(bool value)
{
    m_autoSize = value;
    applyAutoSize();
    update();
}

void TvoVLabel::SetColor(TColor value)
{
    m_color = value;
    update();
}

void TvoVLabel::SetFontColor(TColor value)
{
    m_fontColor = value;
    update();
}

void TvoVLabel::SetTransparent(bool value)
{
    m_transparent = value;
    update();
}

int TvoVLabel::GetTextHeight() const
{
    return QFontMetrics(font()).height();
}

int TvoVLabel::GetTextWidth() const
{
    return QFontMetrics(font()).horizontalAdvance(m_caption);
}

void TvoVLabel::applyAutoSize()
{
    // A resize from paintEvent would paint again with the old geometry and
    // move the layout under the painter, so the size follows the caption
    // and the font here instead.
    if (m_autoSize)
        resize(GetTextHeight(), GetTextWidth());
    updateGeometry();
}

QSize TvoVLabel::sizeHint() const
{
    return m_autoSize ? QSize(GetTextHeight(), GetTextWidth()) : QWidget::sizeHint();
}

void TvoVLabel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        applyAutoSize();
    if (event->type() == QEvent::FontChange || event->type() == QEvent::EnabledChange)
        update();
}

void TvoVLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_transparent)
        painter.fillRect(rect(), ResolveColor(m_color, palette()));
    painter.setBrush(Qt::NoBrush);
    DrawCaption(painter, rect());
}

void TvoVLabel::DrawCaption(QPainter &painter, const QRect &rect)
{
    painter.setFont(font());
    if (isEnabled()) {
        DrawRotatedText(painter, rect, m_caption, ResolveColor(m_fontColor, palette()));
        return;
    }
    // The embossed look of a disabled caption: a light copy one pixel up,
    // then a shadow copy one pixel left.
    DrawRotatedText(painter, rect.translated(0, -1), m_caption, ResolveColor(clBtnHighlight, palette()));
    DrawRotatedText(painter, rect.translated(-1, 0), m_caption, ResolveColor(clBtnShadow, palette()));
}

void TvoVLabel::DrawRotatedText(QPainter &painter, const QRect &rect, const QString &text, const QColor &color)
{
    QPoint origin = rect.topLeft();
    MeasureCaption(text, origin);
    const QFontMetrics metrics(painter.font());
    painter.save();
    painter.setPen(color);
    painter.translate(origin);
    painter.rotate(-90); // counter-clockwise: the text runs upwards from the origin
    // No mnemonic flag: an ampersand is shown as it is.
    painter.drawText(QRect(0, 0, metrics.horizontalAdvance(text), metrics.height()),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    painter.restore();
}

void TvoVLabel::MeasureCaption(const QString &text, QPoint &origin) const
{
    const QFontMetrics metrics(font());
    const int length = metrics.horizontalAdvance(text);
    origin.ry() += length;
    if (m_autoSize)
        return;
    switch (m_alignment) {
    case taLeftJustify:
        origin.ry() += height() - length;
        break;
    case taCenter:
        origin.ry() += (height() - length) / 2;
        break;
    case taRightJustify:
        break;
    }
}
