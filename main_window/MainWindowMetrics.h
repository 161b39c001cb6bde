#pragma once

#include <QRect>

// The measures the main window is laid out by, apart from any widget: the
// system font's text height and average character width, the pads that
// make the button heights, and the rules of the definitions panel's
// splitter, the minimum size and the fit to the work area.  A test sets the
// quantities directly; the window takes them from the interface metrics the
// application data measured at start-up.
struct LayoutQuantities {
    int textHeight = 13;       // H: height of "gH" in the window's font
    int avgCharWidth = 6;      // A: average character width
    int statusImageWidth = 22; // IW
    int statusImageHeight = 21; // IH
    int buttonPad = 11;        // push buttons: H + pad, at least 24
    int smallButtonPad = 8;    // glyph buttons beside edit boxes: at least 21
    int speedButtonPad = 11;   // Auto Size, Enable Filter: at least 24

    // The quantities of a font of text height H and average width A, with
    // the pads grown so the buttons keep their least heights.
    static LayoutQuantities forFont(int textHeight, int avgCharWidth);
    // The interface metrics in force (core/TvoAD.h).
    static LayoutQuantities current();
};

class MainWindowMetrics {
public:
    explicit MainWindowMetrics(const LayoutQuantities &quantities = LayoutQuantities::current())
        : m_q(quantities)
    {
    }

    const LayoutQuantities &quantities() const { return m_q; }

    // A design width (laid out for a 6-pixel average character) scaled to
    // the font, rounded to the nearest pixel.
    int scaled(int designWidth) const;
    int buttonHeight() const { return m_q.textHeight + m_q.buttonPad; }
    int smallButtonHeight() const { return m_q.textHeight + m_q.smallButtonPad; }
    int speedButtonHeight() const { return m_q.textHeight + m_q.speedButtonPad; }
    // Heading panels, note panels, the definitions header, the status bar.
    int panelHeight() const { return m_q.textHeight + 8; }
    // The grids' heading row and data rows.
    int gridHeadingHeight() const { return m_q.textHeight + 8; }
    int gridRowHeight() const { return m_q.textHeight + 11; }

    // The definitions list's two button columns (Add, Rename, Copy on the
    // left; Delete, Move Up, Move Down on the right) and the panel they make.
    int definitionsLeftButtonWidth() const { return scaled(80); }
    int definitionsRightButtonWidth() const { return scaled(100); }
    int definitionsPanelWidth() const { return definitionsLeftButtonWidth() + definitionsRightButtonWidth(); }

    // The seven buttons of the Data Source Filter tab's first row, which set
    // the window's least width.
    int filterButtonRowWidth() const;

    // The least outer width of the window: the definitions panel, the
    // splitter, the filter buttons, their margins and the sizing borders.
    int minimumWidth(int definitionsPanelWidth, int splitterWidth, int frame) const;

private:
    LayoutQuantities m_q;
};

// The definitions panel's splitter: a drag may widen the panel up to half
// again its least width, and no further.
struct SplitterProposal {
    int width;     // the width the drag line stays at
    bool accepted; // false: the proposal was refused and capped
};
int splitterMaximum(int minimumWidth);
SplitterProposal proposeSplitterWidth(int proposedWidth, int minimumWidth);

// The widths of the definitions list's button columns after the panel took
// a new width: the left column takes half the change (truncated toward
// zero), the right column the rest of the button panel.
struct DefinitionButtonColumns {
    int leftWidth;
    int rightWidth; // also the right column's Left is leftWidth
};
DefinitionButtonColumns shareDefinitionButtons(int panelWidth, int leftWidth, int rightWidth, int buttonPanelWidth);

// A window smaller than its least size grows to it around its centre, never
// past the work area's top or left edge; a least size larger than the work
// area is lowered to it, and the window is kept within the work area (cut
// to it, moved back in).  Outer rectangles.
struct FittedWindow {
    QRect geometry;
    QSize minimumSize;
};
FittedWindow fitToWorkArea(const QRect &window, QSize minimumSize, const QRect &workArea);
