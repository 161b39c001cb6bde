#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class QScreen;
class QWidget;

// The screen and font facts every window sizes itself by.

// The primary screen's work area (the screen without panels); tests set
// their own, as the screen gives it.  An empty rectangle restores the
// screen's.  Either is kept within the screen's device pixels.
QRect workArea();
void setWorkAreaForTests(const QRect &area);
// A screen's work area within its device pixels (the primary screen's when
// screen is null; the primary's is the test's own where one is set).
QRect workAreaOf(const QScreen *screen);
// The part of a work area, given in logical pixels as the toolkit rounds
// it at a device pixel ratio, that certainly lies on the screen's device
// pixels.  At a fractional ratio the toolkit rounds each edge to the
// nearest logical pixel: a screen 1024 device pixels wide is 683 logical
// pixels wide at 1.5, and a window that wide ends 1024.5 device pixels to
// the right, past the screen's edge; and a window's position and size are
// rounded to device pixels apart.  Whole ratios keep the area.
QRect withinDevicePixels(const QRect &area, qreal ratio);

// The system's interface font (Tahoma is shown as DejaVu Sans here).
QFont systemFont();
// Gives the widget the system font.
void ApplySystemFont(QWidget *widget);
// Lets the application data measure the system font (before it is made).
void installSystemFontMeasurer();

// Width a window needs for text as its caption: the text in the title font
// plus 4, with room for the small caption buttons and for the icon.
int CaptionTextWidth(const QString &text, bool withButtons, bool withIcon);

// A text framed as " %s ", as captions and message lines are shown.
inline QString framed(const QString &text)
{
    return u' ' + text + u' ';
}

// Centres size in area (including the area's origin), never above or left
// of it.
QRect centredIn(const QRect &area, const QSize &size);
// The rectangle moved onto the area: a part past the area's right or
// bottom edge comes back first, then one left of or above it, so that a
// rectangle larger than the area keeps its top left (a title bar) on it.
QRect keptOn(const QRect &area, const QRect &rect);
// A window of the given size grown or shrunk around the centre of old, then
// kept on the area.
QRect centredOnOld(const QRect &area, const QRect &old, const QSize &size);
