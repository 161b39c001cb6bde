/*
 * Measures and draws single lines of text for the grid. The measuring methods use the font they
 * are given, while the drawing ones use the painter's, so the painter must carry the same font for
 * widths to agree. drawText aligns and may shorten its text through shownText; drawTextAt does
 * neither and just clips.
 */
#include "controls/GridTextOut.h"

#include "core/widgets/GuiUtils.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>

int GridTextOut::textWidth(const QFont &font, const QString &text) const
{
    return QFontMetrics(font).horizontalAdvance(text);
}

int GridTextOut::lineHeight(const QFont &font) const
{
    return QFontMetrics(font).height();
}

double GridTextOut::charAdvance(const QFont &font, QChar c) const
{
    return QFontMetricsF(font).horizontalAdvance(c);
}

QString GridTextOut::shownText(const QString &text, const QFontMetrics &metrics, int width, unsigned flags)
{
    // With both flags the path form wins: it keeps the file name, and falls
    // back to the word form when even that does not fit.
    if (flags & GridText::PathEllipsis)
        return EllipsisPath(text, metrics, width);
    if (flags & GridText::WordEllipsis)
        return EllipsisWord(text, metrics, width);
    return text;
}

void GridTextOut::drawText(QPainter &painter, const TRect &rect, unsigned flags, const QString &text)
{
    if (rect.isEmpty() || text.isEmpty())
        return;
    int alignment = Qt::TextSingleLine;
    // Left and Top are 0 and cannot be tested, so they are the fallback. Right wins over Center,
    // and Bottom over VCenter.
    alignment |= (flags & GridText::Right) ? Qt::AlignRight
        : (flags & GridText::Center)       ? Qt::AlignHCenter
                                           : Qt::AlignLeft;
    alignment |= (flags & GridText::Bottom) ? Qt::AlignBottom
        : (flags & GridText::VCenter)       ? Qt::AlignVCenter
                                            : Qt::AlignTop;
    const QString shown = shownText(text, painter.fontMetrics(), rect.width(), flags);
    painter.save();
    painter.setClipRect(toQRect(rect), Qt::IntersectClip);
    painter.drawText(toQRect(rect), alignment, shown);
    painter.restore();
}

void GridTextOut::drawTextAt(QPainter &painter, const TRect &clip, int x, int y, const QString &text)
{
    if (clip.isEmpty() || text.isEmpty())
        return;
    painter.save();
    painter.setClipRect(toQRect(clip), Qt::IntersectClip);
    const QFontMetrics metrics = painter.fontMetrics();
    // y is the top of the line, but the painter wants the baseline: y 10 with an ascent of 12
    // draws at 22.
    painter.drawText(QPoint(x, y + metrics.ascent()), text);
    painter.restore();
}
