/*
 * Marks the main window busy for the life of one object: the constructor saves the drop, busy and
 * enabled states before changing them, and the destructor puts them back.
 */
#include "main_window/BusyBracket.h"

#include "main_window/TUF_Main.h"

BusyBracket::BusyBracket(TUF_Main &window, Kind kind)
    : m_window(window)
    , m_acceptedDrops(window.acceptDrops())
    , m_wasBusy(window.m_busy)
    , m_wasEnabled(window.isEnabled())
    , m_keys(window.focusWidget())
{
    ++m_window.m_bracketDepth;
    m_window.setAcceptDrops(false);
    m_window.m_busy = true;
    if (kind == DisableWindow)
        m_window.setEnabled(false);
}

BusyBracket::~BusyBracket()
{
    m_window.setAcceptDrops(m_acceptedDrops);
    m_window.m_busy = m_wasBusy;
    if (m_window.isEnabled() != m_wasEnabled) {
        m_window.setEnabled(m_wasEnabled);
        // The disabled window's control lost the keys; no other took them.
        if (!m_window.focusWidget() && m_keys && m_keys->window() == &m_window && m_keys->isVisible()
            && m_keys->isEnabled())
            m_keys->setFocus(Qt::OtherFocusReason);
    }
    --m_window.m_bracketDepth;
    // With an outer bracket still open the restored m_busy is true, so waiting hand-overs are
    // offered when the outermost one closes.
    if (!m_window.m_busy)
        m_window.offerWaitingHandOvers();
}
