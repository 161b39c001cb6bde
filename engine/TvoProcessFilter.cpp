// The data source filter: which tasks a run takes in.
#include "engine/TvoProcess.h"

#include "config/TvoSDs.h"
#include "core/ProgressWindow.h"
#include "core/StringUtils.h"
#include "core/TvoUILs.h"
#include "base/Errors.h"
#include "base/TextFormat.h"
#include "engine/EngineTexts.h"

using namespace EngineText;

namespace {

constexpr int FilteringTaskText = 524;
constexpr int NoTaskMatchesText = 2506;
constexpr int FilterDetailsText = 2306;
constexpr int CheckFilterText = 2507;

// FilterRowMatches switches on the plain int a FilterCondition carries, and the values count up
// from 0 by position. Inserting or reordering an entry shifts the numbers after it and changes
// which test a given number selects.
enum FilterOperator {
    Equals,
    DoesNotEqual,
    IsLessThan,
    IsLessThanOrEqualTo,
    IsGreaterThan,
    IsGreaterThanOrEqualTo,
    IsBlank,
    IsNotBlank,
    StartsWith,
    DoesNotStartWith,
    EndsWith,
    DoesNotEndWith,
    Contains,
    DoesNotContain,
};

// A text shorter than the value is returned whole by left() and right(), so it compares unequal
// instead of failing. An empty value matches every text, in both helpers.
bool startsWith(const QString &text, const QString &value) { return text.left(value.size()) == value; }
bool endsWith(const QString &text, const QString &value) { return text.right(value.size()) == value; }

} // namespace

// Both sides go through upperCaseAToZ first, so A to Z compare without regard to case in every
// test. Because the order is textual, "10" counts as less than "9": the first characters decide.
// An operator number outside the enum matches nothing.
bool TvoProcess::FilterRowMatches(int filterOperator, const QString &fieldText, const QString &value)
{
    const QString c = upperCaseAToZ(fieldText);
    const QString v = upperCaseAToZ(value);
    // QString orders by UTF-16 code values; numbers and dates compare as texts.
    switch (filterOperator) {
    case Equals: return c == v;
    case DoesNotEqual: return c != v;
    case IsLessThan: return c < v;
    case IsLessThanOrEqualTo: return c <= v;
    case IsGreaterThan: return c > v;
    case IsGreaterThanOrEqualTo: return c >= v;
    case IsBlank: return c.isEmpty();
    case IsNotBlank: return !c.isEmpty();
    case StartsWith: return startsWith(c, v);
    case DoesNotStartWith: return !startsWith(c, v);
    case EndsWith: return endsWith(c, v);
    case DoesNotEndWith: return !endsWith(c, v);
    // The empty value is handled apart because QString::contains finds an empty string in any
    // text. Here it makes Contains false and its negation true, the reverse of StartsWith and
    // EndsWith.
    case Contains: return !v.isEmpty() && c.contains(v);
    case DoesNotContain: return v.isEmpty() || !c.contains(v);
    default: return false;
    }
}

// Both vectors must run in parallel, one entry per filter row. And binds tighter than Or: rows A,
// Or B, And C give A || (B && C). The first row's andFlag is not read, as nothing precedes it.
bool TvoProcess::CombineFilterMatches(const std::vector<bool> &matches, const std::vector<FilterCondition> &conditions)
{
    if (matches.empty())
        return true;
    // Rows joined by And form a group; an Or starts the next group.
    bool groupMatches = matches[0];
    for (size_t r = 1; r < matches.size(); ++r) {
        if (conditions[r].andFlag) {
            groupMatches = groupMatches && matches[r];
        } else {
            // An Or closes the group before it, and one group that holds settles the result, so
            // the later rows need no look.
            if (groupMatches)
                return true;
            groupMatches = matches[r];
        }
    }
    // The last group has no Or after it to test it, so its result is the answer.
    return groupMatches;
}

std::vector<FilterCondition> TvoProcess::filterConditions(bool forExcel) const
{
    std::vector<FilterCondition> conditions;
    const TvoSD *d = definition();
    if (!d)
        return conditions;
    const TvoDSF &filter = *d->DSF;
    // Filter rows count from 1 and the vector from 0. Keeping their order lets FilterTasks pair
    // condition r with DSFFldValue[r + 1].
    for (int r = 1; r <= filter.Count(); ++r) {
        const TvoDSFx &row = *filter.getItems(r);
        conditions.push_back({row.AndFlag, row.FilterOperator, forExcel ? row.TaskFldValueXL : row.TaskFldValueMP});
    }
    return conditions;
}

void TvoProcess::FilterTasksXL()
{
    guarded([&] {
        FilterTasks(filterEnabled(), filterConditions(true));
        // TasksEQFilter includes blank rows, so it is zero only when no task passes and there are
        // no blank rows either.
        if (filterEnabled() && TasksEQFilter == 0)
            raiseNoTaskMatchesFilter(true);
    });
}

void TvoProcess::FilterTasksMP()
{
    guarded([&] {
        FilterTasks(filterEnabled(), filterConditions(false));
        if (filterEnabled() && TasksEQFilter == 0)
            raiseNoTaskMatchesFilter(false);
    });
}

// TaskCount, TaskEmpty and DSFFldValue must be filled before this runs. With the filter off, every
// task passes and the counts are still set.
void TvoProcess::FilterTasks(bool isFilterEnabled, const std::vector<FilterCondition> &conditions)
{
    guarded([&] {
        checkCancel();
        TasksNEFilter = 0;
        TasksEQFilter = 0;
        // Tasks count from 1, hence the extra slot. Starting at true is what lets empty tasks
        // through, since the loop below skips them.
        TaskMatchesFilter.assign(static_cast<size_t>(TaskCount) + 1, true);
        if (isFilterEnabled) {
            const QString text = uiText(FilteringTaskText);
            UF_Progress().StartStepBar(TaskCount);
            UF_Progress().AddProgressStep(formatText(text, 0, TaskCount));
            ProgressCounter line(text, TaskCount);
            std::vector<bool> matches(conditions.size());
            for (int t = 1; t <= TaskCount; ++t) {
                if (!TaskEmpty[t]) {
                    for (size_t r = 0; r < conditions.size(); ++r) {
                        const size_t row = r + 1;
                        // A value that was not read counts as empty text, so IsBlank holds for it.
                        const bool hasValue = row < DSFFldValue.size() && static_cast<size_t>(t) < DSFFldValue[row].size();
                        const QString fieldText = hasValue ? DSFFldValue[row][t].toString() : QString();
                        matches[r] = FilterRowMatches(conditions[r].filterOperator, fieldText, conditions[r].value);
                    }
                    TaskMatchesFilter[t] = CombineFilterMatches(matches, conditions);
                }
                line.show(t);
                if (t % 150 == 0)
                    checkCancel();
            }
            UF_Progress().AppendLastStep(uiText(CompleteText));
            UF_Progress().ShowStepBar(false);
            // A failed task gets the not-in-filter state in summary columns 1 to 17; passing tasks
            // keep the state they had.
            for (int t = 1; t <= TaskCount; ++t) {
                if (!TaskMatchesFilter[t]) {
                    for (int column = 1; column <= 17; ++column)
                        TaskSummaryState[column][t] = tsfvtNEFilter;
                }
            }
        }
        for (int t = 1; t <= TaskCount; ++t)
            ++(TaskMatchesFilter[t] ? TasksEQFilter : TasksNEFilter);
        TasksEQFilter += BlankRows; // no filter judges a blank row: it passes
        // TotalTasks counts blank rows as well. With 10 tasks, 3 of them failing, and 2 blank
        // rows, TasksNEFilter is 3, TasksEQFilter 7 + 2 = 9, and TasksProcessed 12 - 3 = 9.
        TasksProcessed = TotalTasks - TasksNEFilter;
    });
}

// Does not return: it joins the lines with a blank line between them and throws them as a
// TvoError. Only the Excel form names the task worksheet.
void TvoProcess::raiseNoTaskMatchesFilter(bool forExcel) const
{
    QStringList lines;
    lines << formatText(uiText(NoTaskMatchesText), DSF_Label)
          << formatText(uiText(LabelValueText), DSF_Label, DSF_DrivePathFilenameExtn);
    if (forExcel)
        lines << formatText(uiText(LabelValueText), DSF_TaskWSLabel, DSF_TaskWS);
    const TvoSD *d = definition();
    lines << formatText(uiText(FilterDetailsText), d ? d->DSF->DescribeFilter(DataSourceType) : QString());
    lines << formatText(uiText(CheckFilterText), DSF_Label);
    throw TvoError(lines.join(QStringLiteral("\r\n\r\n")));
}
