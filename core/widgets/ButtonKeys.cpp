#include "core/widgets/ButtonKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace {

class ButtonKeysWatcher final : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Shortcut)
            takeKeysOnShortcut(watched);
        if (event->type() == QEvent::KeyPress && pressesFocusedButton(watched, static_cast<QKeyEvent *>(event)))
            return true;
        return QObject::eventFilter(watched, event);
    }

private:
    // The button pressed by its letter has the keys from then on, as after
    // a click; the window's keyboard cues show where they are.
    static void takeKeysOnShortcut(QObject *watched)
    {
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (!button || !button->isEnabled() || !button->isVisible() || !(button->focusPolicy() & Qt::TabFocus))
            return;
        button->setFocus(Qt::ShortcutFocusReason);
    }

    // Return and Enter on a push button with the keys that would not take
    // them itself (one outside a dialog): pressed, as Space presses it.
    static bool pressesFocusedButton(QObject *watched, const QKeyEvent *key)
    {
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || key->isAutoRepeat())
            return false;
        auto *button = qobject_cast<QPushButton *>(watched);
        if (!button || !button->hasFocus() || button->autoDefault() || button->isDefault() || !button->isEnabled())
            return false;
        button->animateClick();
        return true;
    }
};

} // namespace

namespace ButtonKeys {

void install()
{
    static bool installed = false;
    if (installed || !qApp)
        return;
    installed = true;
    auto *watcher = new ButtonKeysWatcher;
    watcher->setParent(qApp);
    qApp->installEventFilter(watcher);
}

} // namespace ButtonKeys
