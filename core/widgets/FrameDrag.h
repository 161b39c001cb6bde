#pragma once

#include <optional>

class QWidget;

// Whether the user is moving or resizing the window now: inside the window
// manager's grab of an interactive move or resize (or at its closing
// configure), dragging a border or the title bar (a mouse button held down
// that the program's own widgets never saw pressed, because the press went
// to the window manager's frame, with the pointer on or near the window), or
// one of the window's size grips.
//
// A window manager also moves and resizes windows on its own: it keeps a
// new window's frame on the work area, fits a window larger than the screen,
// and confirms sizes late, in its own order.  None of that happens inside
// such a grab or while the user holds a button on the window's frame, so a
// resize or move counts as the user's only while this answers true.
bool userDraggingWindow(const QWidget &window);
// Starts watching for the window manager's grabs; a window calls it when
// it is shown, before the user can drag it.
void watchUserDrags();

// Tests: what userDraggingWindow answers (nullopt: the pointer's state).
void setUserDraggingWindowForTests(std::optional<bool> dragging);
