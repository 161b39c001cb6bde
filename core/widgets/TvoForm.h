#pragma once

#include "core/WindowPlacement.h"

#include <QDialog>

// The window pattern every window of the program follows.  At creation it
// writes its own line into the splash window; the derived window then calls
// prepareForm(), which runs the preparation steps in order: captions, hints,
// fonts, control sizes, arrangement, minimum size, fit to the work area.
// Nothing is shown.  ResetPosition() fits and centres the window again (the
// Options dialog's reset).  A resizable window names its placement record
// with usePlacement(): the record is applied at creation, consulted at each
// activation and captured when the window closes.
class TvoForm : public QDialog, public PlacedWindow {
    Q_OBJECT
public:
    // splashTextId 0 writes no splash line (a window made outside start-up).
    TvoForm(int splashTextId, const QString &objectName, QWidget *parent = nullptr);

    virtual void ResetPosition();

    // The program's main window while it is shown, else none.
    static QWidget *shownMainWindow();
    // Makes window (a top-level window without a parent) owned by the shown
    // main window, before it is mapped: the window manager keeps it above.
    static void ownByMainWindow(QWidget &window);

    // PlacedWindow
    QRect normalRect() const override;
    void setNormalRect(const QRect &rect) override;
    QSize minimumWindowSize() const override;
    bool isWindowMaximized() const override;
    bool isWindowMinimized() const override;
    void setWindowMaximized(bool maximized) override;
    QRect windowWorkArea() const override;

    int placementIndex() const { return m_placementIndex; }

protected:
    void prepareForm();

    virtual void SetCaptions() {}
    virtual void SetHints() {}
    virtual void SetFonts();
    virtual void SetControlSizes() {}
    virtual void ArrangeControls() {}
    virtual void SetMinSize() {}
    // Takes the minimum size, lowered to the work area, centred in it.
    virtual void FitToWorkArea();

    // Record index 1..9 of the window placements and the default size.
    void usePlacement(int index, QSize defaultSize);

    // Sizes from the interface metrics: a push button's height, and a design
    // width scaled by the average character width against 6.
    static int buttonHeight();
    static int scaledWidth(int designWidth);
    // Activation of a dialog brings back a minimised main window first.
    static void restoreMinimisedMainWindow();
    // A catalogue text framed as " %s ".
    static QString caption(int textId);

    // A window fitted before the window manager framed it counted no frame,
    // or another one.  Called after a fit: each time the window's frame
    // differs from the one the last fit counted (seen on a move, a resize,
    // a paint, the activation, or a second after), refitToFrame() fits it
    // again, until the window is hidden.
    void watchFrame();
    virtual void refitToFrame() {}

    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void frameMayBeKnown();

    bool m_awaitingFrame = false; // the frame may still come or change after the fit
    QMargins m_fitMargins;        // the frame the fit counted

    int m_placementIndex = 0;
    QSize m_defaultSize;
};
