#include "core/widgets/MenuBarKeys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace {

class MenuEscapeWatcher final : public QObject {
public:
    explicit MenuEscapeWatcher(QMenuBar *bar)
        : QObject(bar)
        , m_bar(bar)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cancel))
            return QObject::eventFilter(watched, event);
        // The menu closed, the keys go back: at once, before the keys typed
        // after Escape are delivered.
        static_cast<QWidget *>(watched)->hide();
        if (m_bar && m_bar->hasFocus()) {
            // Opened by its letter: the menu bar has the keys, and its own
            // Escape gives them back to the control that had them.
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(m_bar, &escape);
        }
        return true;
    }

private:
    QPointer<QMenuBar> m_bar;
};

} // namespace

void MenuBarKeys::install(QMenuBar *bar)
{
    auto *watcher = new MenuEscapeWatcher(bar);
    for (QAction *action : bar->actions())
        if (QMenu *menu = action->menu())
            menu->installEventFilter(watcher);
}
