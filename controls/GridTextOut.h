#pragma once

#include "controls/TvoGridTypes.h"

#include <QString>

class QFont;
class QPainter;

// Layout flags of a text drawn into a rectangle: one horizontal and one
// vertical alignment, always on one line, never with mnemonics; an ellipsis
// at the cut word, or one in the middle of a path that keeps its end.
namespace GridText {
enum Flag : unsigned {
    Left = 0x0,
    Center = 0x1,
    Right = 0x2,
    Top = 0x0,
    VCenter = 0x4,
    Bottom = 0x8,
    SingleLine = 0x20,
    NoPrefix = 0x800,
    PathEllipsis = 0x4000,
    WordEllipsis = 0x40000,
};
} // namespace GridText

// The one way the grid measures and puts out text.  The default measures with
// the font's metrics and draws with the painter; tests install one that
// records every call and measures with fixed figures, so that no result
// depends on the fonts of the machine.
class GridTextOut {
public:
    virtual ~GridTextOut() = default;

    // Width of text on one line, and the height of one line, in pixels.
    virtual int textWidth(const QFont &font, const QString &text) const;
    virtual int lineHeight(const QFont &font) const;
    // The advance of one character, unrounded: what it adds to the width of
    // a text where it is kerned with neither neighbour.
    virtual double charAdvance(const QFont &font, QChar c) const;

    // Text laid out in rect by flags (see GridText), clipped to rect.
    virtual void drawText(QPainter &painter, const TRect &rect, unsigned flags, const QString &text);
    // One line starting at (x, y), clipped to clip.
    virtual void drawTextAt(QPainter &painter, const TRect &clip, int x, int y, const QString &text);

    // What drawText shows of text in a rectangle width pixels wide: the text
    // itself, or its shortened form when an ellipsis flag is set and it does
    // not fit.
    static QString shownText(const QString &text, const QFontMetrics &metrics, int width, unsigned flags);
};
