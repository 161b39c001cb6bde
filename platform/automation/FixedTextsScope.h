#pragma once

#include "platform/automation/AutomationObject.h"

#include <memory>

// For as long as one lives, a server application of the kind Server (one
// with fixedTexts() and setFixedTexts()) gives its texts in its one fixed
// form, the same on every machine, rather than by the regional settings;
// then it gives them as before.  Any other application is left alone.
template <class Server>
class FixedTextsScope {
public:
    explicit FixedTextsScope(const std::shared_ptr<AutomationObject> &application)
        : m_server(std::dynamic_pointer_cast<Server>(application))
    {
        if (m_server) {
            m_was = m_server->fixedTexts();
            m_server->setFixedTexts(true);
        }
    }
    ~FixedTextsScope()
    {
        if (m_server)
            m_server->setFixedTexts(m_was);
    }
    FixedTextsScope(const FixedTextsScope &) = delete;
    FixedTextsScope &operator=(const FixedTextsScope &) = delete;

private:
    std::shared_ptr<Server> m_server;
    bool m_was = false;
};
