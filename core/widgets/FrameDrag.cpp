#include "core/widgets/FrameDrag.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSizeGrip>
#include <QWidget>

#ifdef TVO_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace {

std::optional<bool> &draggingForTests()
{
    static std::optional<bool> dragging;
    return dragging;
}

// How far from its frame the pointer may run ahead of a window that follows
// it during a drag.
constexpr int kDragSlack = 48;
// How long after the window manager's grab ends its closing configure may
// come (it sends it just after letting go).
constexpr int kClosingConfigureMs = 500;

// A press the program's widgets saw: it resizes the window only on one of
// its size grips.
bool onSizeGrip(const QWidget &window, const QPoint &pointer)
{
    const QWidget *under = QApplication::widgetAt(pointer);
    return under && under->window() == &window && qobject_cast<const QSizeGrip *>(under);
}

#ifdef TVO_HAVE_XCB
// The X server's pointer: whether a button is held, and where.
std::optional<QPoint> heldPointer(xcb_connection_t *connection)
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return std::nullopt;
    xcb_query_pointer_reply_t *reply =
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screen->root), nullptr);
    if (!reply)
        return std::nullopt;
    const uint16_t buttons = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3 | XCB_BUTTON_MASK_4
                             | XCB_BUTTON_MASK_5;
    std::optional<QPoint> held;
    if (reply->mask & buttons)
        held = QPoint(reply->root_x, reply->root_y);
    std::free(reply);
    return held;
}

// A window manager grabs the keyboard for the whole of an interactive move
// or resize (dragged with the mouse or driven by its keyboard commands): the
// window with the focus is told so (focus out, mode Grab), and told again
// when the grab ends (focus in, mode Ungrab).  A move reaches the window
// only as the window manager's closing configure, just after the grab ends.
class GrabWatch final : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        const uint8_t type = event->response_type & 0x7f;
        if (type != XCB_FOCUS_IN && type != XCB_FOCUS_OUT)
            return false;
        const auto *focus = reinterpret_cast<const xcb_focus_in_event_t *>(event);
        if (type == XCB_FOCUS_OUT && focus->mode == XCB_NOTIFY_MODE_GRAB) {
            grabbed = focus->event;
            released = 0;
        } else if (focus->event == grabbed) {
            // The grab ended with the focus back (its closing configure may
            // follow), or the focus went elsewhere (a window switcher's grab).
            if (type == XCB_FOCUS_IN && focus->mode == XCB_NOTIFY_MODE_UNGRAB) {
                released = grabbed;
                sinceRelease.start();
            }
            grabbed = 0;
        }
        return false;
    }

    // Whether the window is inside a grab or its closing configure may still come.
    bool covers(xcb_window_t window) const
    {
        if (window == 0)
            return false;
        if (window == grabbed)
            return true;
        return window == released && sinceRelease.isValid() && sinceRelease.elapsed() < kClosingConfigureMs;
    }

    xcb_window_t grabbed = 0;
    xcb_window_t released = 0;
    QElapsedTimer sinceRelease;
};

GrabWatch *grabWatch()
{
    static GrabWatch *watch = [] {
        auto *created = new GrabWatch;
        if (qApp)
            qApp->installNativeEventFilter(created);
        return created;
    }();
    return watch;
}

xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}
#endif

} // namespace

void watchUserDrags()
{
#ifdef TVO_HAVE_XCB
    if (x11Connection())
        grabWatch();
#endif
}

bool userDraggingWindow(const QWidget &window)
{
    if (draggingForTests())
        return *draggingForTests();
#ifdef TVO_HAVE_XCB
    if (xcb_connection_t *connection = x11Connection()) {
        if (grabWatch()->covers(static_cast<xcb_window_t>(window.internalWinId())))
            return true;
        const std::optional<QPoint> held = heldPointer(connection);
        if (!held)
            return false;
        // Device pixels from the server; the window's frame is in the
        // toolkit's (scaled) pixels.
        const qreal ratio = window.devicePixelRatioF() > 0 ? window.devicePixelRatioF() : 1.0;
        const QPoint pointer(qRound(held->x() / ratio), qRound(held->y() / ratio));
        if (QGuiApplication::mouseButtons() != Qt::NoButton)
            return onSizeGrip(window, pointer);
        const QRect near = window.frameGeometry().adjusted(-kDragSlack, -kDragSlack, kDragSlack, kDragSlack);
        return near.contains(pointer);
    }
#endif
    // Without a screen no one drags a window.
    if (QGuiApplication::platformName() == u"offscreen")
        return false;
    // Elsewhere the toolkit sees the presses on the frame it draws itself.
    return QGuiApplication::mouseButtons() != Qt::NoButton;
}

void setUserDraggingWindowForTests(std::optional<bool> dragging)
{
    draggingForTests() = dragging;
}
