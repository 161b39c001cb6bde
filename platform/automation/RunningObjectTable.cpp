#include "platform/automation/RunningObjectTable.h"

namespace {
QStringList &table()
{
    static QStringList servers;
    return servers;
}
} // namespace

void RunningObjectTable::registerServer(const QString &progId)
{
    table().append(progId);
}

void RunningObjectTable::revokeServer(const QString &progId)
{
    for (qsizetype i = 0; i < table().size(); ++i) {
        if (table()[i].compare(progId, Qt::CaseInsensitive) == 0) {
            table().removeAt(i);
            return;
        }
    }
}

bool RunningObjectTable::isRunning(const QString &progId)
{
    return !progId.isEmpty() && table().contains(progId, Qt::CaseInsensitive);
}

QStringList RunningObjectTable::running()
{
    return table();
}

void RunningObjectTable::clear()
{
    table().clear();
}
