/*
 * Measures window decorations and style sizes and converts between a window's outer and client
 * geometry with them. windowMetrics() returns the test override if one is set and otherwise
 * measures afresh at each call, so results can change once a decorated window is on screen. Until
 * then the frame counts as 0.
 */
#include "core/widgets/WindowMetrics.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <optional>

namespace {

std::optional<WindowMetrics> &override()
{
    static std::optional<WindowMetrics> metrics;
    return metrics;
}

// The decorations the window manager put around a shown top-level window.
QMargins shownFrameMargins()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible() || !widget->windowHandle())
            continue;
        const QMargins margins = widget->windowHandle()->frameMargins();
        // A window without margins is passed over, as another one may have its decorations.
        if (!margins.isNull())
            return margins;
    }
    return {};
}

int border(bool sizable, const WindowMetrics &metrics)
{
    return sizable ? metrics.frame : metrics.dialogFrame;
}

} // namespace

WindowMetrics windowMetrics()
{
    if (override())
        return *override();
    WindowMetrics metrics;
    if (!QApplication::instance())
        return metrics;
    const QMargins frame = shownFrameMargins();
    metrics.frame = frame.left();
    metrics.dialogFrame = frame.left();
    // With margins of 4 left, 30 top and 6 bottom, the frame is 4, the excess 2 and the caption 26
    // + 2 = 28. Twice the frame plus the caption then gives 36, the true 30 + 6.
    metrics.bottomExcess = std::max(0, frame.bottom() - frame.left());
    metrics.caption = std::max(0, frame.top() - frame.left()) + metrics.bottomExcess;
    const QStyle *style = QApplication::style();
    const QFontMetrics font(QApplication::font());
    metrics.menu = font.height() + 2 * style->pixelMetric(QStyle::PM_MenuBarVMargin)
        + 2 * style->pixelMetric(QStyle::PM_MenuBarPanelWidth) + 4;
    metrics.scrollBar = style->pixelMetric(QStyle::PM_ScrollBarExtent);
    metrics.checkMark = style->pixelMetric(QStyle::PM_IndicatorWidth);
    metrics.edge = style->pixelMetric(QStyle::PM_DefaultFrameWidth);
    return metrics;
}

void setWindowMetricsForTests(const WindowMetrics &metrics)
{
    // Default metrics serve as the signal to drop the override and measure again.
    if (metrics == WindowMetrics {})
        override().reset();
    else
        override() = metrics;
}

QSize clientSize(const QSize &outer, bool sizable)
{
    const WindowMetrics metrics = windowMetrics();
    const int side = border(sizable, metrics);
    return QSize(outer.width() - 2 * side, outer.height() - 2 * side - metrics.caption);
}

QSize outerSize(const QSize &client, bool sizable)
{
    const WindowMetrics metrics = windowMetrics();
    const int side = border(sizable, metrics);
    return QSize(client.width() + 2 * side, client.height() + 2 * side + metrics.caption);
}

QRect clientRect(const QRect &outer, bool sizable)
{
    const WindowMetrics metrics = windowMetrics();
    const int side = border(sizable, metrics);
    // The caption includes the bottom excess, so the excess is taken off at the top and added at
    // the bottom: 4 + 28 - 2 = 30 above and 4 + 2 = 6 below in the example above.
    return outer.adjusted(side, side + metrics.caption - metrics.bottomExcess, -side, -side - metrics.bottomExcess);
}

QRect outerRect(const QRect &client, bool sizable)
{
    const WindowMetrics metrics = windowMetrics();
    const int side = border(sizable, metrics);
    // The exact reverse of clientRect(); a change to one must be made in the other.
    return client.adjusted(-side, -side - metrics.caption + metrics.bottomExcess, side, side + metrics.bottomExcess);
}
