/*
 * Answers which task tables, views and filters exist from lists built into the code, with one
 * override slot for the tables. taskTables() picks the override when one is set and the defaults
 * otherwise, and findTaskTable() searches whatever it picks, so a replacement reaches both. Views
 * and filters have no override. Lookups ignore case and any blanks around the name asked for.
 */
#include "platform/schedule/ScheduleTables.h"

#include <optional>

namespace ScheduleTables {

namespace {
QStringList list(std::initializer_list<const char *> names)
{
    QStringList out;
    for (const char *name : names)
        out.append(QString::fromLatin1(name));
    return out;
}

bool containsName(const QStringList &names, const QString &name)
{
    // Whole entries are compared: " critical " matches "Critical", but "Gantt" does not match
    // "Gantt Chart".
    return names.contains(name.trimmed(), Qt::CaseInsensitive);
}
} // namespace

const std::vector<TaskTable> &defaultTaskTables()
{
    static const std::vector<TaskTable> tables = {
        {QStringLiteral("Baseline"), list({"ID", "Name", "Baseline Duration", "Baseline Start", "Baseline Finish", "Baseline Work", "Baseline Cost"})},
        {QStringLiteral("Constraint Dates"), list({"ID", "Name", "Duration", "Constraint Type", "Constraint Date"})},
        {QStringLiteral("Cost"), list({"ID", "Name", "Fixed Cost", "Fixed Cost Accrual", "Cost", "Baseline Cost", "Cost Variance", "Actual Cost", "Remaining Cost"})},
        {QStringLiteral("Delay"), list({"ID", "Indicators", "Name", "Leveling Delay", "Duration", "Start", "Finish", "Successors", "Resource Names"})},
        {QStringLiteral("Earned Value"), list({"ID", "Name", "BCWS", "BCWP", "ACWP", "SV", "CV", "EAC", "Baseline Cost", "VAC"})},
        {QStringLiteral("Entry"), list({"ID", "Indicators", "Name", "Duration", "Start", "Finish", "Predecessors", "Resource Names"})},
        {QStringLiteral("Hyperlink"), list({"ID", "Indicators", "Name", "Hyperlink", "Hyperlink Address", "Hyperlink SubAddress"})},
        {QStringLiteral("Schedule"), list({"ID", "Name", "Start", "Finish", "Late Start", "Late Finish", "Free Slack", "Total Slack"})},
        {QStringLiteral("Summary"), list({"ID", "Name", "Duration", "Start", "Finish", "% Complete", "Cost", "Work"})},
        {QStringLiteral("Tracking"), list({"ID", "Name", "Actual Start", "Actual Finish", "% Complete", "Physical % Complete", "Actual Duration", "Remaining Duration", "Actual Cost", "Actual Work"})},
        {QStringLiteral("Usage"), list({"ID", "Indicators", "Name", "Work", "Duration", "Start", "Finish"})},
        {QStringLiteral("Variance"), list({"ID", "Name", "Start", "Finish", "Baseline Start", "Baseline Finish", "Start Variance", "Finish Variance"})},
        {QStringLiteral("Work"), list({"ID", "Name", "Work", "Baseline Work", "Work Variance", "Actual Work", "Remaining Work", "% Work Complete"})},
    };
    return tables;
}

namespace {
// Holds the override, unset until setTaskTables() is called. The reference lets callers read,
// replace or clear the same object.
std::optional<std::vector<TaskTable>> &setTables()
{
    static std::optional<std::vector<TaskTable>> tables;
    return tables;
}
} // namespace

const std::vector<TaskTable> &taskTables()
{
    // Tests whether an override is set, not whether it holds tables: an empty vector that was set
    // yields no tables rather than the defaults.
    return setTables() ? *setTables() : defaultTaskTables();
}

void setTaskTables(std::vector<TaskTable> tables)
{
    // Pointers that findTaskTable() gave into an earlier override dangle after this assignment;
    // those into the defaults stay valid.
    setTables() = std::move(tables);
}

void resetTaskTables()
{
    // Leaves the slot unset rather than holding an empty list, which is what brings the defaults
    // back.
    setTables().reset();
}

const TaskTable *findTaskTable(const QString &name)
{
    // The first match wins, so in an override with two names differing only in case the later
    // table is never found.
    for (const TaskTable &table : taskTables())
        if (table.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return &table;
    return nullptr;
}

bool isView(const QString &name)
{
    static const QStringList views = list({"Gantt Chart", "Tracking Gantt", "Task Usage", "Task Sheet",
                                           "Network Diagram", "Calendar", "Detail Gantt", "Leveling Gantt"});
    return containsName(views, name);
}

bool isFilter(const QString &name)
{
    static const QStringList filters = list({"All Tasks", "Completed Tasks", "Critical", "Incomplete Tasks",
                                             "Milestones", "Summary Tasks", "Tasks With Fixed Dates"});
    return containsName(filters, name);
}

} // namespace ScheduleTables
