#include "core/widgets/TvoForm.h"

#include "core/Splash.h"
#include "core/TvoAD.h"
#include "core/TvoUILs.h"
#include "core/UserInterface.h"
#include "core/widgets/ScreenMetrics.h"

#include <QApplication>
#include <QCloseEvent>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>

TvoForm::TvoForm(int splashTextId, const QString &objectName, QWidget *parent)
    : QDialog(parent)
{
    if (splashTextId != 0)
        WriteSplashLine(splashTextId);
    setObjectName(objectName);
    setWindowTitle(framed(productName()));
}

void TvoForm::prepareForm()
{
    SetCaptions();
    SetHints();
    SetFonts();
    SetControlSizes();
    ArrangeControls();
    SetMinSize();
    FitToWorkArea();
}

void TvoForm::SetFonts()
{
    ApplySystemFont(this);
}

void TvoForm::FitToWorkArea()
{
    const QRect area = workArea();
    const QSize size = minimumSize().boundedTo(area.size());
    setMinimumSize(size);
    setGeometry(centredIn(area, size));
}

void TvoForm::ResetPosition()
{
    if (m_placementIndex != 0 && windowPlacementStore()) {
        windowPlacementStore()->resetPlacement(m_placementIndex, *this);
        return;
    }
    FitToWorkArea();
    setGeometry(centredIn(workArea(), size()));
}

void TvoForm::usePlacement(int index, QSize defaultSize)
{
    m_placementIndex = index;
    m_defaultSize = defaultSize;
    if (WindowPlacementStore *store = windowPlacementStore()) {
        store->restorePlacement(index, *this, defaultSize);
        return;
    }
    const QRect area = workArea();
    const QSize size = defaultSize.expandedTo(minimumSize()).boundedTo(area.size());
    setGeometry(centredIn(area, size));
}

int TvoForm::buttonHeight()
{
    return UITextHeight + UIButtonPad;
}

int TvoForm::scaledWidth(int designWidth)
{
    // Rounded, as the window toolkit scales design sizes.
    return (designWidth * UIAvgCharWidth + 3) / 6;
}

void TvoForm::restoreMinimisedMainWindow()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->inherits("QMainWindow") && window->isMinimized()) {
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
            window->show();
        }
    }
}

QWidget *TvoForm::shownMainWindow()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->inherits("QMainWindow") && window->isVisible())
            return window;
    return nullptr;
}

// Every window of the program is owned by the main window (transient for it,
// as the window system says): the window manager keeps it above the main
// window, so a click on the main window, disabled during a run, cannot
// bury the run's window and its Cancel.  The windows have no parent widget,
// which would disable them with the main window.
void TvoForm::ownByMainWindow(QWidget &window)
{
    QWidget *main = shownMainWindow();
    if (!main || main == &window || !main->windowHandle())
        return;
    window.winId(); // the window's handle, made now if it is not yet
    QWindow *handle = window.windowHandle();
    if (!handle)
        return;
    if (handle->transientParent() != main->windowHandle())
        handle->setTransientParent(main->windowHandle());
}

QString TvoForm::caption(int textId)
{
    return framed(uiText(textId));
}

bool TvoForm::event(QEvent *event)
{
    // Before the window system maps the window, which reads the owner then;
    // here rather than in showEvent, which some windows take whole.
    if (event->type() == QEvent::Show)
        ownByMainWindow(*this);
    const bool handled = QDialog::event(event);
    // The window manager frames a window before it shows it, and may move
    // it, or not: the first paint and the activation come after the frame,
    // whenever a loaded machine gets to them.
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Paint:
    case QEvent::WindowActivate:
        frameMayBeKnown();
        break;
    case QEvent::Hide:
        m_awaitingFrame = false;
        break;
    default:
        break;
    }
    return handled;
}

void TvoForm::watchFrame()
{
    m_fitMargins = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    m_awaitingFrame = true;
    // The window manager may frame the window without moving it.
    for (const int ms : {250, 1000})
        QTimer::singleShot(ms, this, [this] { frameMayBeKnown(); });
}

void TvoForm::frameMayBeKnown()
{
    if (!m_awaitingFrame || !isVisible() || !windowHandle() || windowHandle()->frameMargins() == m_fitMargins)
        return;
    // Fitted anew at each frame that differs from the one the last fit
    // counted (a window manager may give it in steps), whatever the
    // geometry now says: the window system may still be reporting a size
    // from before the fit.
    m_fitMargins = windowHandle()->frameMargins();
    QMetaObject::invokeMethod(this, [this] {
        if (isVisible() && !isMaximized())
            refitToFrame();
    }, Qt::QueuedConnection);
}

void TvoForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_placementIndex != 0 && windowPlacementStore())
        windowPlacementStore()->windowActivated(m_placementIndex, *this);
}

void TvoForm::closeEvent(QCloseEvent *event)
{
    if (m_placementIndex != 0 && windowPlacementStore())
        windowPlacementStore()->capturePlacement(m_placementIndex, *this);
    QDialog::closeEvent(event);
}

QRect TvoForm::normalRect() const
{
    return isMaximized() || isMinimized() ? normalGeometry() : geometry();
}

void TvoForm::setNormalRect(const QRect &rect)
{
    setGeometry(rect);
}

QSize TvoForm::minimumWindowSize() const
{
    return minimumSize();
}

bool TvoForm::isWindowMaximized() const
{
    return isMaximized();
}

bool TvoForm::isWindowMinimized() const
{
    return isMinimized();
}

void TvoForm::setWindowMaximized(bool maximized)
{
    setWindowState(maximized ? (windowState() | Qt::WindowMaximized) : (windowState() & ~Qt::WindowMaximized));
}

QRect TvoForm::windowWorkArea() const
{
    return workArea();
}
