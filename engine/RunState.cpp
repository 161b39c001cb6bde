#include "engine/RunState.h"
#include "core/UserInterface.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

template <typename T>
void resize(std::vector<T> &array, int count, const T &value = T())
{
    array.assign(static_cast<size_t>(count) + 1, value);
}

// Replaces value by an empty one, so that its memory is given back.
template <typename T>
void release(T &value)
{
    T().swap(value);
}

} // namespace

// --- Task table -----------------------------------------------------------------

void TTaskTable::sizeTaskArrays(int count, const std::function<void()> &between)
{
    const auto sized = [&between] {
        if (between)
            between();
    };
    TotalTasks = TaskCount = count;
    BlankRows = 0;
    resize(TaskRowNo, count);
    resize(TaskEmpty, count, false);
    for (auto &valid : TaskValid)
        resize(valid, count, false);
    sized();
    for (auto *numbers : {&TaskStartBL, &TaskFinishBL, &TaskStartEarlyBL, &TaskFinishEarlyBL, &TaskStartLateBL,
                          &TaskFinishLateBL, &TaskStart, &TaskFinish, &TaskStartEarlyTGT, &TaskFinishEarlyTGT,
                          &TaskStartLateTGT, &TaskFinishLateTGT, &TaskTotalMH, &TaskTotalCost, &BaselineManHours,
                          &BaselineCost, &ManHours, &Cost, &PctComplete, &TaskGrowthMH, &TaskGrowthCost}) {
        resize(*numbers, count, 0.0);
        sized();
    }
    for (auto *texts : {&TaskID, &TaskName, &BaselineStartDate, &BaselineFinishDate, &BaselineEarlyStartDate,
                        &BaselineEarlyFinishDate, &BaselineLateStartDate, &BaselineLateFinishDate, &StartDate,
                        &FinishDate, &EarlyStartDate, &EarlyFinishDate, &LateStartDate, &LateFinishDate,
                        &TaskInvalidFlds, &TaskWarnings}) {
        resize(*texts, count);
        sized();
    }
    resize(DateRowsUnset, count, std::uint32_t(0));
    resize(DateRowsRefused, count, std::uint32_t(0));
    for (auto &numbers : TaskTextNumber)
        resize(numbers, count, std::numeric_limits<double>::quiet_NaN());
    TaskTextInFixedForm = {};
    for (auto &status : TaskStatus) {
        resize(status, count);
        sized();
    }
    for (auto *days : {&TaskSlippageStart, &TaskSlippageFinish, &TaskGrowthDuration})
        resize(*days, count, 0);
    resize(TaskMatchesFilter, count, true);
    sized();

    // A map row's texts are sized by the extraction that reads the row.
    std::vector<std::vector<QString>>(MapRow::Count + 1).swap(DSMFldText);
    std::vector<std::vector<QString>>(MapRow::Count + 1).swap(DSMFldDisplayText);
    std::vector<TTaskSummaryFldValueType> column(static_cast<size_t>(count) + 1, tsfvtNA);
    column[0] = tsfvtUndefined;
    TaskSummaryState.assign(18, column);
    std::fill(TaskSummaryState[0].begin(), TaskSummaryState[0].end(), tsfvtUndefined);
    sized();
}

void TTaskTable::releaseTaskArrays()
{
    // The map's texts, a string for each field of each task, are freed a
    // field at a time with the message loop let run between: all at once
    // they held it up for about a fifth of a second at 200,000 tasks.
    for (std::vector<std::vector<QString>> *texts : {&DSMFldText, &DSMFldDisplayText}) {
        for (std::vector<QString> &field : *texts) {
            if (field.empty())
                continue;
            std::vector<QString>().swap(field);
            userInterface().processEvents();
        }
    }
    TTaskTable empty;
    empty.TotalTasks = TotalTasks;
    empty.TaskCount = TaskCount;
    empty.BlankRows = BlankRows;
    empty.TasksNEFilter = TasksNEFilter;
    empty.TasksEQFilter = TasksEQFilter;
    empty.TasksProcessed = TasksProcessed;
    empty.TasksCompared = TasksCompared;
    // A move from an empty table frees the memory of every array.
    *this = std::move(empty);
}

std::vector<int> TTaskTable::taskOfRows() const
{
    std::vector<int> tasks(static_cast<size_t>(std::max(TotalTasks, 0)) + 1, 0);
    if (BlankRows == 0) {
        for (int t = 1; t <= std::min(TaskCount, TotalTasks); ++t)
            tasks[static_cast<size_t>(t)] = t;
        return tasks;
    }
    for (int t = 1; t <= TaskCount && static_cast<size_t>(t) < TaskRowNo.size(); ++t) {
        const int row = TaskRowNo[static_cast<size_t>(t)];
        if (row >= 1 && row <= TotalTasks)
            tasks[static_cast<size_t>(row)] = t;
    }
    return tasks;
}

int TTaskTable::taskAtPosition(int position) const
{
    if (BlankRows == 0)
        return position >= 1 && position <= TaskCount ? position : 0;
    const std::ptrdiff_t end = std::min<std::ptrdiff_t>(TaskCount + 1, static_cast<std::ptrdiff_t>(TaskRowNo.size()));
    if (end <= 1)
        return 0;
    const auto first = TaskRowNo.begin() + 1;
    const auto last = TaskRowNo.begin() + end;
    const auto found = std::lower_bound(first, last, position);
    return found != last && *found == position ? static_cast<int>(found - TaskRowNo.begin()) : 0;
}

std::vector<double> &TTaskTable::taskStartOf(int kind)
{
    static constexpr std::array<std::vector<double> TTaskTable::*, Kind::Count> starts{
        &TTaskTable::TaskStartBL, &TTaskTable::TaskStartEarlyBL,  &TTaskTable::TaskStartLateBL, &TTaskTable::TaskStart,
        &TTaskTable::TaskStart,   &TTaskTable::TaskStartEarlyTGT, &TTaskTable::TaskStartLateTGT};
    return this->*starts[static_cast<size_t>(kind)];
}

std::vector<double> &TTaskTable::taskFinishOf(int kind)
{
    static constexpr std::array<std::vector<double> TTaskTable::*, Kind::Count> finishes{
        &TTaskTable::TaskFinishBL, &TTaskTable::TaskFinishEarlyBL,  &TTaskTable::TaskFinishLateBL, &TTaskTable::TaskFinish,
        &TTaskTable::TaskFinish,   &TTaskTable::TaskFinishEarlyTGT, &TTaskTable::TaskFinishLateTGT};
    return this->*finishes[static_cast<size_t>(kind)];
}

const std::vector<QString> &TTaskTable::startTextsOf(int kind) const
{
    static constexpr std::array<std::vector<QString> TTaskTable::*, Kind::Count> texts{
        &TTaskTable::BaselineStartDate, &TTaskTable::BaselineEarlyStartDate, &TTaskTable::BaselineLateStartDate,
        &TTaskTable::StartDate,         &TTaskTable::StartDate,              &TTaskTable::EarlyStartDate,
        &TTaskTable::LateStartDate};
    return this->*texts[static_cast<size_t>(kind)];
}

const std::vector<QString> &TTaskTable::finishTextsOf(int kind) const
{
    static constexpr std::array<std::vector<QString> TTaskTable::*, Kind::Count> texts{
        &TTaskTable::BaselineFinishDate, &TTaskTable::BaselineEarlyFinishDate, &TTaskTable::BaselineLateFinishDate,
        &TTaskTable::FinishDate,         &TTaskTable::FinishDate,              &TTaskTable::EarlyFinishDate,
        &TTaskTable::LateFinishDate};
    return this->*texts[static_cast<size_t>(kind)];
}

// --- Per-kind tables ------------------------------------------------------------

void TKindTables::clearKindCounters()
{
    Counters.fill(TKindCounters{});
    ProjectStats = TProjectStats{};
}

void TKindTables::releaseKindArrays()
{
    for (auto &entries : Entries) {
        for (auto *values : {&entries.Start, &entries.Finish, &entries.MH, &entries.Cost, &entries.PctComplete,
                             &entries.MHPerDay, &entries.CostPerDay})
            release(*values);
        release(entries.Duration);
    }
}

// --- Day grid and series table -----------------------------------------------------

void TDayGrid::releaseDayDates() { release(DayDates); }

void TSeriesTable::releaseSeries() { release(SeriesTable); }
