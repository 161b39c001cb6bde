/*
 * Keeps the running servers in one list for the process, in order of registration. The same ProgID
 * may be entered several times, and each entry needs its own revoke. An entry shares ownership of
 * its object, so a registered object lives at least until it is revoked or the table is cleared.
 */
#include "platform/automation/RunningObjectTable.h"

#include "platform/automation/AutomationObject.h"

#include <vector>

namespace {
struct RunningServer {
    QString progId;
    std::shared_ptr<AutomationObject> object;
};

std::vector<RunningServer> &table()
{
    static std::vector<RunningServer> servers;
    return servers;
}

bool sameProgId(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

void RunningObjectTable::registerServer(const QString &progId)
{
    registerObject(progId, nullptr);
}

void RunningObjectTable::registerObject(const QString &progId, std::shared_ptr<AutomationObject> object)
{
    table().push_back({progId, std::move(object)});
}

void RunningObjectTable::revokeServer(const QString &progId)
{
    auto &servers = table();
    for (auto it = servers.begin(); it != servers.end(); ++it) {
        if (sameProgId(it->progId, progId)) {
            // Removes only the earliest matching entry; other instances under the same ProgID stay
            // registered.
            servers.erase(it);
            return;
        }
    }
}

bool RunningObjectTable::isRunning(const QString &progId)
{
    // An empty ProgID never counts as running, even if an entry was registered under one.
    if (progId.isEmpty())
        return false;
    for (const RunningServer &server : table()) {
        if (sameProgId(server.progId, progId))
            return true;
    }
    return false;
}

std::shared_ptr<AutomationObject> RunningObjectTable::activeObject(const QString &progId)
{
    for (const RunningServer &server : table()) {
        // Entries without an object are skipped, so a later instance that has one is still found,
        // and isRunning() can be true while this returns null.
        if (sameProgId(server.progId, progId) && server.object)
            return server.object;
    }
    return nullptr;
}

QStringList RunningObjectTable::running()
{
    QStringList names;
    for (const RunningServer &server : table())
        names.append(server.progId);
    return names;
}

void RunningObjectTable::clear()
{
    table().clear();
}
