#include "core/widgets/ScreenMetrics.h"

#include "core/TvoAD.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

QRect &workAreaOverride()
{
    static QRect area;
    return area;
}

// The room a title bar takes beside its text: a small icon and caption
// buttons of the title height.
constexpr int SmallIconWidth = 16;
constexpr int CaptionButtonWidth = 24;
constexpr int SmallCaptionButtonWidth = 16;

} // namespace

QRect workArea()
{
    return workAreaOf(nullptr);
}

QRect workAreaOf(const QScreen *screen)
{
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (!screen)
        screen = primary;
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    if (!workAreaOverride().isEmpty() && screen == primary)
        return withinDevicePixels(workAreaOverride(), ratio);
    if (!screen)
        return QRect(0, 0, 1024, 768);
    return withinDevicePixels(screen->availableGeometry(), ratio);
}

QRect withinDevicePixels(const QRect &area, qreal ratio)
{
    if (ratio <= 0 || area.isEmpty() || std::abs(ratio - std::round(ratio)) < 1e-9)
        return area;
    // The toolkit gives the left edge as round(left / ratio) and the width
    // as round(width / ratio): the device left lies below (left + 0.5) *
    // ratio, the device right (left + width) no lower than the least left
    // and width that round to them.
    const auto lowest = [ratio](int logical) { return static_cast<int>(std::ceil((logical - 0.5) * ratio)); };
    const int deviceLeft = static_cast<int>(std::ceil((area.left() + 0.5) * ratio)) - 1;
    const int deviceTop = static_cast<int>(std::ceil((area.top() + 0.5) * ratio)) - 1;
    const int deviceRight = lowest(area.left()) + lowest(area.width());
    const int deviceBottom = lowest(area.top()) + lowest(area.height());
    // The whole logical pixels between those device edges.  A window's
    // position and its size are rounded to device pixels apart, each by up
    // to half a pixel: a window ending at the right (bottom) edge may end a
    // device pixel further, which that edge leaves room for.
    const int left = static_cast<int>(std::ceil(deviceLeft / ratio));
    const int top = static_cast<int>(std::ceil(deviceTop / ratio));
    const int right = static_cast<int>(std::floor((deviceRight - 1) / ratio));
    const int bottom = static_cast<int>(std::floor((deviceBottom - 1) / ratio));
    return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

void setWorkAreaForTests(const QRect &area)
{
    workAreaOverride() = area;
}

QFont systemFont()
{
    return QApplication::font();
}

void ApplySystemFont(QWidget *widget)
{
    widget->setFont(systemFont());
}

void installSystemFontMeasurer()
{
    setSystemFontMeasurer([]() -> std::optional<SystemFontMeasure> {
        if (!QGuiApplication::instance())
            return std::nullopt;
        const QFontMetrics metrics(systemFont());
        SystemFontMeasure measured;
        measured.textHeight = metrics.size(Qt::TextSingleLine, QStringLiteral("gH")).height();
        measured.alphabetWidth
            = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        return measured;
    });
}

int CaptionTextWidth(const QString &text, bool withButtons, bool withIcon)
{
    const QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    int width = QFontMetrics(titleFont).horizontalAdvance(text) + 4;
    if (withButtons)
        width += 2 + 2 * SmallCaptionButtonWidth;
    if (withIcon)
        width += SmallIconWidth + CaptionButtonWidth + 6;
    return width;
}

QRect centredIn(const QRect &area, const QSize &size)
{
    const int left = std::max(area.left() + area.width() / 2 - size.width() / 2, area.left());
    const int top = std::max(area.top() + area.height() / 2 - size.height() / 2, area.top());
    return QRect(QPoint(left, top), size);
}

QRect keptOn(const QRect &area, const QRect &rect)
{
    const int left = std::max(area.left(), std::min(rect.left(), area.right() + 1 - rect.width()));
    const int top = std::max(area.top(), std::min(rect.top(), area.bottom() + 1 - rect.height()));
    return QRect(QPoint(left, top), rect.size());
}

QRect centredOnOld(const QRect &area, const QRect &old, const QSize &size)
{
    const QPoint topLeft(old.left() + old.width() / 2 - size.width() / 2, old.top() + old.height() / 2 - size.height() / 2);
    return keptOn(area, QRect(topLeft, size));
}
