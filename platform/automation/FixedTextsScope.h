#pragma once

#include "platform/automation/AutomationObject.h"

#include <memory>

// For as long as one lives, a switch of a server application of the kind
// Server (read by Get, set by Set) is on; then it is as it was.  Any other
// application is left alone.
template <class Server, bool (Server::*Get)() const, void (Server::*Set)(bool)>
class ServerSwitchScope {
public:
    explicit ServerSwitchScope(const std::shared_ptr<AutomationObject> &application)
        : m_server(std::dynamic_pointer_cast<Server>(application))
    {
        if (m_server) {
            m_was = (*m_server.*Get)();
            (*m_server.*Set)(true);
        }
    }
    ~ServerSwitchScope()
    {
        if (m_server)
            (*m_server.*Set)(m_was);
    }
    ServerSwitchScope(const ServerSwitchScope &) = delete;
    ServerSwitchScope &operator=(const ServerSwitchScope &) = delete;

private:
    std::shared_ptr<Server> m_server;
    bool m_was = false;
};

// The server (one with fixedTexts() and setFixedTexts()) gives its texts in
// its one fixed form, the same on every machine, rather than by the regional
// settings.
template <class Server>
using FixedTextsScope = ServerSwitchScope<Server, &Server::fixedTexts, &Server::setFixedTexts>;
