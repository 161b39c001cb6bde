#pragma once

#include <QRect>
#include <QSize>

// The measures of a window's frame that the outer-size rules of the
// resizable windows work with: the sizing border, the fixed dialog border,
// the title bar, a menu bar, a scroll bar, a check box's mark and a sunken
// edge.  All in pixels.
struct WindowMetrics {
    int frame = 0; // sizing border, left = right = bottom
    int dialogFrame = 0; // border of a fixed-size dialog
    // Title bar height; where the bottom border is thicker than the sides
    // (a window manager's resize handle) the excess is counted here too, so
    // that every outer height (2 borders + caption + content) is right.
    int caption = 0;
    int menu = 0; // menu bar height
    int scrollBar = 0; // width of a vertical, height of a horizontal scroll bar
    int checkMark = 0; // a check box's mark
    int edge = 0; // a sunken edge
    int bottomExcess = 0; // the part of caption that lies below the client area

    bool operator==(const WindowMetrics &) const = default;
};

// The metrics in force: those a test set, else the window system's (the
// frame margins of a shown top-level window; none while no frame is known,
// as on a screen without decorations).
WindowMetrics windowMetrics();
// Sets the metrics for tests; a default-constructed value goes back to the
// window system's.
void setWindowMetricsForTests(const WindowMetrics &metrics);

// The rules compute a window's outer size and position (frame and title bar
// included) while the toolkit places and limits a window by its client area.
// These convert between the two for a sizable window (sizing border) or a
// fixed dialog (dialog border).
QSize clientSize(const QSize &outer, bool sizable);
QSize outerSize(const QSize &client, bool sizable);
QRect clientRect(const QRect &outer, bool sizable);
QRect outerRect(const QRect &client, bool sizable);
