#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class QWidget;

// The screen and font facts every window sizes itself by.

// The primary screen's work area (the screen without panels); tests set
// their own.  An empty rectangle restores the screen's.
QRect workArea();
void setWorkAreaForTests(const QRect &area);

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
