#pragma once

#include <QRect>
#include <QSize>

// What window placement needs of a window.  Rectangles are the window's
// client area in screen pixels; the work area is the screen without panels.
class PlacedWindow {
public:
    virtual ~PlacedWindow() = default;
    // The normal (not maximised) rectangle, also while maximised or minimised.
    virtual QRect normalRect() const = 0;
    virtual void setNormalRect(const QRect &rect) = 0;
    virtual QSize minimumWindowSize() const = 0;
    virtual bool isWindowMaximized() const = 0;
    virtual bool isWindowMinimized() const = 0;
    virtual void setWindowMaximized(bool maximized) = 0;
    // The room the client area may take: a window whose frame the
    // placement must keep on the screen gives the work area less its frame.
    virtual QRect windowWorkArea() const = 0;
};

// The store of the resizable windows' placements (records 1 to 9: 1 main
// window, 2 Browse File, 3 Browse Field, 4 Browse Value, 5 Browse Worksheet,
// 6 configuration errors, 7 data-file errors, 8 Preview Data Source Filter,
// 9 Summary).  Window placement installs it; without one a window opens at
// its default size, centred in the work area.
class WindowPlacementStore {
public:
    virtual ~WindowPlacementStore() = default;
    // At creation: set the record's default size, apply it, save it.
    virtual void restorePlacement(int index, PlacedWindow &window, QSize defaultSize) = 0;
    // At each activation: centre the window when the placements were reset.
    virtual void windowActivated(int index, PlacedWindow &window) = 0;
    // When the window closes: take its placement into the record, save it.
    virtual void capturePlacement(int index, PlacedWindow &window) = 0;
    // The Options dialog's reset: default size, centred.
    virtual void resetPlacement(int index, PlacedWindow &window) = 0;
};

// Installs the store (not owned); nullptr removes it.
void setWindowPlacementStore(WindowPlacementStore *store);
WindowPlacementStore *windowPlacementStore();
