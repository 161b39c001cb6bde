#include "core/widgets/TvoHints.h"

#include "core/TvoUP.h"
#include "core/widgets/ButtonKeys.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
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

// The application's style.  The delay before a hint shows is the style's
// wake-up delay, which the toolkit asks for at every hover: the proxy
// answers the setting in force.  And a button that has the keys is drawn
// with its focus frame however they came there: the toolkit's styles draw
// it only after the keys moved by Tab, so after a click or a button's
// letter nothing showed where the keys were.
class HintStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay)
            return settings().showDelayMs;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const bool isButton = element == CE_PushButton || element == CE_CheckBox || element == CE_RadioButton;
        const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
        if (isButton && button && (button->state & State_HasFocus) && !(button->state & State_KeyboardFocusChange)) {
            QStyleOptionButton framed(*button);
            framed.state |= State_KeyboardFocusChange;
            QProxyStyle::drawControl(element, &framed, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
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
    ButtonKeys::install();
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
