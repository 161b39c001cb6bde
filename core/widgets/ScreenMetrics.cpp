#include "core/widgets/ScreenMetrics.h"

#include "core/TvoAD.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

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
    if (!workAreaOverride().isEmpty())
        return workAreaOverride();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return screen->availableGeometry();
    return QRect(0, 0, 1024, 768);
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
