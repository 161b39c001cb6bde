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
// The task tables every schedule offers: the defaults, unless a test set
// others (a schedule with no table, one table, a table of the ID column only).
const std::vector<TaskTable> &taskTables();
void setTaskTables(std::vector<TaskTable> tables);
void resetTaskTables();
const TaskTable *findTaskTable(const QString &name);
bool isView(const QString &name);
bool isFilter(const QString &name);

} // namespace ScheduleTables
