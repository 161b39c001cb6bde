#pragma once

#include <QString>

#include <functional>
#include <memory>

class AutomationObject;

// The servers that can be started, by ProgID and by class id (braced, in any
// letter case), as the system's class registration finds them.  Each built-in
// server registers a factory that makes its application object.
//
// create() raises AutomationError: ClassNotRegistered for an unknown name, or
// the fault a test armed on the ProgID (FaultInjection) to fail the start.
class ServerRegistry {
public:
    using Factory = std::function<std::shared_ptr<AutomationObject>()>;

    static void registerClass(const QString &progId, const QString &classId, Factory factory);
    static void unregisterClass(const QString &progId);
    static bool isRegistered(const QString &progIdOrClassId);
    static std::shared_ptr<AutomationObject> create(const QString &progIdOrClassId);
};
