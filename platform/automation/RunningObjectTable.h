#pragma once

#include <QString>
#include <QStringList>

// Stands in for the system's running-object table: the automation servers
// that are running now, by ProgID.  Our built-in servers register themselves
// while they run; tests register "another instance" to see how the program
// reacts.
class RunningObjectTable {
public:
    static void registerServer(const QString &progId);
    static void revokeServer(const QString &progId);
    // True when a server of that ProgID (compared without regard to case) runs.
    static bool isRunning(const QString &progId);
    static QStringList running();
    static void clear();
};
