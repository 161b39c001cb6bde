#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Microsoft Project XML carries no views, tables or filters: the server
// offers Microsoft Project's default ones for every schedule.
namespace ScheduleTables {

struct TaskTable {
    QString name;
    QStringList columns; // field names, the ID column first
};

const std::vector<TaskTable> &defaultTaskTables();
const TaskTable *findTaskTable(const QString &name);
bool isView(const QString &name);
bool isFilter(const QString &name);

} // namespace ScheduleTables
