#include "core/widgets/TvoHints.h"

#include "core/TvoUP.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QTimer>
#include <QToolTip>

namespace {

struct HintSettings {
    bool shown = true;
    int showDelayMs = 500;
    int hideDelayMs = 2500;
};

HintSettings &settings()
{
    static HintSettings values;
    return values;
}

// The delay before a hint shows is the style's wake-up delay, which the
// toolkit asks for at every hover: the proxy answers the setting in force.
class HintStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay)
            return settings().showDelayMs;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Hints off: no tool tip reaches a widget.  The time a hint stays: the
// toolkit's tool-tip window is hidden when the setting's time has passed.
class HintWatcher final : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ToolTip && !settings().shown) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        if (event->type() == QEvent::Show && watched->inherits("QTipLabel")) {
            auto *tip = static_cast<QWidget *>(watched);
            ++m_showing;
            const int showing = m_showing;
            QTimer::singleShot(settings().hideDelayMs, tip, [this, showing, tip] {
                if (showing == m_showing && tip->isVisible())
                    QToolTip::hideText();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int m_showing = 0;
};

void install()
{
    static bool installed = false;
    if (installed || !qApp)
        return;
    installed = true;
    auto *watcher = new HintWatcher;
    watcher->setParent(qApp);
    qApp->installEventFilter(watcher);
    if (!dynamic_cast<HintStyle *>(QApplication::style()))
        QApplication::setStyle(new HintStyle);
}

} // namespace

namespace TvoHints {

void apply(bool showHints, int showDelayMs, int hideDelayMs)
{
    install();
    settings().shown = showHints;
    settings().showDelayMs = showDelayMs;
    settings().hideDelayMs = hideDelayMs;
}

void setShowDelay(int milliseconds)
{
    install();
    settings().showDelayMs = milliseconds;
}

void setHideDelay(int milliseconds)
{
    install();
    settings().hideDelayMs = milliseconds;
}

void applyPreferences()
{
    if (UP)
        apply(UP->ShowHints, UP->HintPause, UP->HintHidePause);
}

bool hintsShown() { return settings().shown; }
int showDelay() { return settings().showDelayMs; }
int hideDelay() { return settings().hideDelayMs; }

} // namespace TvoHints
