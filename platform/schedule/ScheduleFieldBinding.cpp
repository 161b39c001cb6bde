/*
 * Decides where in a task's record the value of a field is found, going by the field's name alone.
 * Two constant tables pair field names with XML element names and a unit, one for the task's own
 * elements and one for those of its baselines. The lookup tries exact names first, then the
 * baseline pattern, and takes whatever is left for an extended attribute, so every name gets a
 * binding and none is refused. The result describes a place to read and holds no value, so it
 * doesn't depend on a particular task or schedule.
 */
#include "platform/schedule/ScheduleFieldBinding.h"

#include <QHash>
#include <QRegularExpression>

namespace {

// A field whose value is the text of one child element of the task. Several fields may share an
// element: "Duration" and "Scheduled Duration" both read Duration.
struct ElementRow {
    // The lookup key, compared exactly, case and blanks included. It must be unique in the table,
    // since a later row with the same name would replace the earlier one in the hash.
    const char *field;
    // The element's name in the XML, which can differ from the field's: "Created" is read from
    // CreateDate.
    const char *element;
    // Stated row by row because the name doesn't settle it: "Cost" is Hundredths while "ACWP" is
    // Plain.
    ScheduleFieldBinding::Unit unit;
};

using U = ScheduleFieldBinding;

// Task fields with an element of their own in a Microsoft Project XML task.
const ElementRow elementRows[] = {
    {"% Complete", "PercentComplete", U::Plain},
    {"% Work Complete", "PercentWorkComplete", U::Plain},
    {"Active", "Active", U::Plain},
    {"Actual Cost", "ActualCost", U::Hundredths},
    {"Actual Duration", "ActualDuration", U::IsoDuration},
    {"Actual Finish", "ActualFinish", U::Plain},
    {"Actual Overtime Cost", "ActualOvertimeCost", U::Hundredths},
    {"Actual Overtime Work", "ActualOvertimeWork", U::IsoDuration},
    {"Actual Overtime Work Protected", "ActualOvertimeWorkProtected", U::IsoDuration},
    {"Actual Start", "ActualStart", U::Plain},
    {"Actual Work", "ActualWork", U::IsoDuration},
    {"Actual Work Protected", "ActualWorkProtected", U::IsoDuration},
    {"ACWP", "ACWP", U::Plain},
    {"BCWP", "BCWP", U::Plain},
    {"BCWS", "BCWS", U::Plain},
    {"Constraint Date", "ConstraintDate", U::Plain},
    {"Constraint Type", "ConstraintType", U::Plain},
    {"Contact", "Contact", U::Plain},
    {"Cost", "Cost", U::Hundredths},
    {"Created", "CreateDate", U::Plain},
    {"Critical", "Critical", U::Plain},
    {"CV", "CV", U::Plain},
    {"Deadline", "Deadline", U::Plain},
    {"Duration", "Duration", U::IsoDuration},
    {"Duration Text", "DurationText", U::Plain},
    {"Early Finish", "EarlyFinish", U::Plain},
    {"Early Start", "EarlyStart", U::Plain},
    {"Earned Value Method", "EarnedValueMethod", U::Plain},
    {"Effort Driven", "EffortDriven", U::Plain},
    {"Estimated", "Estimated", U::Plain},
    {"External Task", "ExternalTask", U::Plain},
    {"Finish", "Finish", U::Plain},
    {"Finish Slack", "FinishSlack", U::TenthsMinutes},
    {"Finish Text", "FinishText", U::Plain},
    {"Finish Variance", "FinishVariance", U::TenthsMinutes},
    {"Fixed Cost", "FixedCost", U::Hundredths},
    {"Fixed Cost Accrual", "FixedCostAccrual", U::Plain},
    {"Free Slack", "FreeSlack", U::TenthsMinutes},
    {"Guid", "GUID", U::Plain},
    {"Hide Bar", "HideBar", U::Plain},
    {"Hyperlink", "Hyperlink", U::Plain},
    {"Hyperlink Address", "HyperlinkAddress", U::Plain},
    {"Hyperlink SubAddress", "HyperlinkSubAddress", U::Plain},
    {"ID", "ID", U::Plain},
    {"Ignore Resource Calendar", "IgnoreResourceCalendar", U::Plain},
    {"Is Published", "IsPublished", U::Plain},
    {"Late Finish", "LateFinish", U::Plain},
    {"Late Start", "LateStart", U::Plain},
    {"Level Assignments", "LevelAssignments", U::Plain},
    {"Leveling Can Split", "LevelingCanSplit", U::Plain},
    {"Leveling Delay", "LevelingDelay", U::TenthsMinutes},
    {"Manual", "Manual", U::Plain},
    {"Milestone", "Milestone", U::Plain},
    {"Name", "Name", U::Plain},
    {"Notes", "Notes", U::Plain},
    {"Outline Level", "OutlineLevel", U::Plain},
    {"Outline Number", "OutlineNumber", U::Plain},
    {"Overallocated", "OverAllocated", U::Plain},
    {"Overtime Cost", "OvertimeCost", U::Hundredths},
    {"Overtime Work", "OvertimeWork", U::IsoDuration},
    {"Physical % Complete", "PhysicalPercentComplete", U::Plain},
    {"Preleveled Finish", "PreLeveledFinish", U::Plain},
    {"Preleveled Start", "PreLeveledStart", U::Plain},
    {"Priority", "Priority", U::Plain},
    {"Recurring", "Recurring", U::Plain},
    {"Regular Work", "RegularWork", U::IsoDuration},
    {"Remaining Cost", "RemainingCost", U::Hundredths},
    {"Remaining Duration", "RemainingDuration", U::IsoDuration},
    {"Remaining Overtime Cost", "RemainingOvertimeCost", U::Hundredths},
    {"Remaining Overtime Work", "RemainingOvertimeWork", U::IsoDuration},
    {"Remaining Work", "RemainingWork", U::IsoDuration},
    {"Resume", "Resume", U::Plain},
    {"Rollup", "Rollup", U::Plain},
    {"Scheduled Duration", "Duration", U::IsoDuration},
    {"Scheduled Finish", "Finish", U::Plain},
    {"Scheduled Start", "Start", U::Plain},
    {"Start", "Start", U::Plain},
    {"Start Slack", "StartSlack", U::TenthsMinutes},
    {"Start Text", "StartText", U::Plain},
    {"Start Variance", "StartVariance", U::TenthsMinutes},
    {"Stop", "Stop", U::Plain},
    {"Subproject File", "SubprojectName", U::Plain},
    {"Subproject Read Only", "IsSubprojectReadOnly", U::Plain},
    {"Summary", "Summary", U::Plain},
    {"Total Slack", "TotalSlack", U::TenthsMinutes},
    {"Type", "Type", U::Plain},
    {"Unique ID", "UID", U::Plain},
    {"WBS", "WBS", U::Plain},
    {"Work", "Work", U::IsoDuration},
    {"Work Variance", "WorkVariance", U::ThousandthsMinutes},
};

// The baseline fields: "Baseline{n} <what>" is element <what> of baseline n.
struct BaselineRow {
    // What follows "Baseline", its digits and one blank in the field name, compared as a whole, so
    // "Duration" doesn't catch "Duration Estimated".
    const char *what;
    const char *element;
    ScheduleFieldBinding::Unit unit;
};

// Baseline elements have a table of their own because a name can mean something else here:
// "Duration Estimated" reads EstimatedDuration inside a baseline, while the task's own field is
// "Estimated".
const BaselineRow baselineRows[] = {
    {"Cost", "Cost", U::Hundredths},
    {"Duration", "Duration", U::IsoDuration},
    {"Finish", "Finish", U::Plain},
    {"Start", "Start", U::Plain},
    {"Work", "Work", U::IsoDuration},
    {"Duration Estimated", "EstimatedDuration", U::Plain},
    {"Budget Cost", "BudgetCost", U::Hundredths},
    {"Budget Work", "BudgetWork", U::IsoDuration},
    {"Fixed Cost Accrual", "FixedCostAccrual", U::Plain},
    {"Deliverable Start", "DeliverableStart", U::Plain},
    {"Deliverable Finish", "DeliverableFinish", U::Plain},
    {"Duration Text", "DurationText", U::Plain},
    {"Start Text", "StartText", U::Plain},
    {"Finish Text", "FinishText", U::Plain},
};

} // namespace

// The ID plays no part in the choice. An Extended binding doesn't carry it either, so the caller
// has to keep the ID to look up the attribute.
ScheduleFieldBinding ScheduleFieldBinding::forField(int /*fieldId*/, const QString &fieldName)
{
    // Built on the first call and only read afterwards, so later calls cost one hash lookup.
    static const QHash<QString, ScheduleFieldBinding> byName = [] {
        QHash<QString, ScheduleFieldBinding> map;
        for (const ElementRow &row : elementRows)
            map.insert(QString::fromLatin1(row.field), {Element, QByteArray(row.element), 0, row.unit});
        // These fields name no element, so the kind alone tells how to get them; the task record
        // keeps its links as lists of UIDs, not as element text. The 0 is a filler here, as in the
        // element rows, and means baseline 0 only when the kind is Baseline.
        map.insert(QStringLiteral("Predecessors"), {Predecessors, {}, 0, Plain});
        map.insert(QStringLiteral("Successors"), {Successors, {}, 0, Plain});
        map.insert(QStringLiteral("Unique ID Predecessors"), {UidPredecessors, {}, 0, Plain});
        map.insert(QStringLiteral("Unique ID Successors"), {UidSuccessors, {}, 0, Plain});
        map.insert(QStringLiteral("Index"), {Index, {}, 0, Plain});
        map.insert(QStringLiteral("Project"), {ProjectName, {}, 0, Plain});
        return map;
    }();
    const auto it = byName.constFind(fieldName);
    if (it != byName.constEnd())
        return *it;

    // The digits are optional but the blank is required: "Baseline3 Duration Estimated" splits
    // into "3" and "Duration Estimated".
    static const QRegularExpression baselinePattern(QStringLiteral("^Baseline(\\d*) (.+)$"));
    const QRegularExpressionMatch match = baselinePattern.match(fieldName);
    if (match.hasMatch()) {
        // The first baseline has no number in its field names: "Baseline Cost" gives 0,
        // "Baseline10 Work" gives 10.
        const int number = match.captured(1).isEmpty() ? 0 : match.captured(1).toInt();
        // Records hold baselines 0 to 10 only. "Baseline11 Cost" fits the pattern and a row but
        // not that limit, so it leaves the loop unmatched and becomes Extended, as does a baseline
        // name without a row.
        for (const BaselineRow &row : baselineRows)
            if (match.captured(2) == QLatin1String(row.what) && number <= 10)
                return {Baseline, QByteArray(row.element), number, row.unit};
    }
    // Custom and enterprise fields are extended attributes, by PjField constant.
    return {Extended, {}, 0, Plain};
}
