#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class AutomationObject;

// Stands in for the system's running-object table: the automation servers
// that are running now, by ProgID (compared without regard to case).  Our
// built-in servers register themselves while they run; tests register
// "another instance" (with or without an object) to see how the program reacts.
class RunningObjectTable {
public:
    static void registerServer(const QString &progId);
    // Registers a running server together with its application object.
    static void registerObject(const QString &progId, std::shared_ptr<AutomationObject> object);
    static void revokeServer(const QString &progId);
    static bool isRunning(const QString &progId);
    // The application object registered for progId; null when there is none.
    static std::shared_ptr<AutomationObject> activeObject(const QString &progId);
    static QStringList running();
    static void clear();
};
