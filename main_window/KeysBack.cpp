/*
 * Notes a window's focus widget and restores it on destruction if the focus then rests on the
 * pages or nowhere.
 */
#include "main_window/KeysBack.h"

#include <QTabBar>
#include <QTabWidget>

namespace {

// The page control, or its tab bar, holds the keys (or nothing does).
bool keysOnThePages(const QWidget *keys)
{
    return !keys || qobject_cast<const QTabWidget *>(keys)
           || (qobject_cast<const QTabBar *>(keys) && qobject_cast<const QTabWidget *>(keys->parentWidget()));
}

} // namespace

KeysBack::KeysBack(QWidget &anyControlOfTheWindow)
    : m_window(anyControlOfTheWindow.window())
    , m_keys(m_window->focusWidget())
{
}

KeysBack::~KeysBack()
{
    // A QPointer becomes null when its widget is destroyed, so a control deleted during the
    // command is not touched.
    if (!m_window || !m_keys || keysOnThePages(m_keys))
        return;
    QWidget *keys = m_window->focusWidget();
    if (keys != m_keys && keysOnThePages(keys) && m_keys->window() == m_window && m_keys->isVisible()
        && m_keys->isEnabled())
        m_keys->setFocus(Qt::OtherFocusReason);
}
