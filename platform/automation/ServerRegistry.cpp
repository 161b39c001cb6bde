/*
 * Starts servers by name from one process-wide list: registration stores a factory under a ProgID
 * and a class id, and creation looks the name up, lets an armed fault raise, then runs the
 * factory.
 */
#include "platform/automation/ServerRegistry.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/AutomationObject.h"
#include "platform/automation/FaultInjection.h"

#include <vector>

namespace {
struct ServerClass {
    QString progId;
    QString classId;
    ServerRegistry::Factory factory;
};

std::vector<ServerClass> &classes()
{
    // Built on the first call, so a registration made during static initialisation finds it ready.
    static std::vector<ServerClass> registered;
    return registered;
}

const ServerClass *find(const QString &name)
{
    for (const ServerClass &entry : classes()) {
        if (entry.progId.compare(name, Qt::CaseInsensitive) == 0 || entry.classId.compare(name, Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}
} // namespace

void ServerRegistry::registerClass(const QString &progId, const QString &classId, Factory factory)
{
    // Registering a ProgID again, in any letter case, replaces its entry.
    unregisterClass(progId);
    classes().push_back({progId, classId, std::move(factory)});
}

void ServerRegistry::unregisterClass(const QString &progId)
{
    auto &all = classes();
    std::erase_if(all, [&](const ServerClass &entry) { return entry.progId.compare(progId, Qt::CaseInsensitive) == 0; });
}

bool ServerRegistry::isRegistered(const QString &progIdOrClassId)
{
    return find(progIdOrClassId) != nullptr;
}

std::shared_ptr<AutomationObject> ServerRegistry::create(const QString &progIdOrClassId)
{
    const ServerClass *entry = find(progIdOrClassId);
    if (!entry)
        throw AutomationError(AutomationCode::ClassNotRegistered);
    // The entry's own ProgID is checked, so a fault armed on it also stops a start by class id.
    FaultInjection::check(entry->progId);
    return entry->factory();
}
