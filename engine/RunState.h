#pragma once

#include "engine/CurveKinds.h"

#include <QString>
#include <QVariant>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

// The state of one run of a definition, as value types: the settings copied
// from the definition, the task table, the per-kind tables, the day grid and
// the table of daily series.  The engine is made of them, so every stage and
// every caller reaches their fields by the names they have always had.
//
// Engine dates are day numbers (days since 30 December 1899); a field called
// a date holds a whole day.  Tasks are numbered 1..TaskCount and element 0 of
// every per-task array stays empty: it stands for a blank row (see
// TTaskTable::BlankRows), and TaskSummaryState holds there the states a
// blank row shows.

// The state of one cell of a task's Task Summary row.
enum TTaskSummaryFldValueType : std::uint8_t {
    tsfvtUndefined,
    tsfvtNEFilter,
    tsfvtInvalid,
    tsfvtWarning,
    tsfvtData,
    tsfvtNoData,
    tsfvtNA,
};

// The settings of the definition being run, taken when the run starts.
struct TRunSettings {
    // Full path of the open data file, shown in the summaries' run details.
    QString DataFilePath;

    double Today = 0;
    double CutOffDate = 0;
    // The user's answer to overwriting the output file, asked at the run's start.
    bool OverwriteConfirmed = false;
    // The office program's lock file beside the output (its path, node and
    // last change) that the user chose to go on past, so that the same lock
    // file is not asked about again when the output is saved.
    QString AnsweredOutputLock;
    int DefinitionIndex = 0;
    std::array<bool, Kind::Count> Generate{}; // GenerateBL .. GenerateLateTGT, by kind
    bool GeneratePSC = false;
    bool GeneratePHG = false;
    bool GenerateTPD = false;
    bool GraphMH = false;
    bool MHQtyExpended = false;
    double MHPPPD = 0;
    bool GraphCost = false;
    bool CostQtyExpended = false;
    std::uint8_t DataSourceType = 0; // 0 Microsoft Project, 1 Excel

    QString DSF_Label;
    QString DSF_DrivePathFilenameExtn;
    QString DSF_OpenPassword;
    QString DSF_TaskWSLabel;
    QString DSF_TaskWS;
    QString TF_Label;
    QString TF_DrivePathFilenameExtn;
    QString TF_OpenPassword;
    QString TF_ProjectSummaryWSLabel;
    QString TF_ProjectSummaryWS;
    QString TF_TaskSummaryWSLabel;
    QString TF_TaskSummaryWS;
    QString TF_BaselineSummaryWSLabel;
    QString TF_BaselineSummaryWS;
    QString TF_TargetSummaryWSLabel;
    QString TF_TargetSummaryWS;
    QString TF_ChartDataWSLabel;
    QString TF_ChartDataWS;
    QString TF_FolderLabel;
    QString OF_Label;
    QString OF_DrivePathFilenameExtn;
    QString OF_FolderLabel;
    QString OF_DrivePath;
    QString OF_ProjectSummaryWSLabel;
    QString OF_ProjectSummaryWS;
    QString OF_TaskSummaryWSLabel;
    QString OF_TaskSummaryWS;
    QString OF_BaselineSummaryWSLabel;
    QString OF_BaselineSummaryWS;
    QString OF_TargetSummaryWSLabel;
    QString OF_TargetSummaryWS;
    QString OF_ChartDataWSLabel;
    QString OF_ChartDataWS;
};

// Every task's values as read, its map and filter fields and its results.
// The counts outlive the arrays: the summaries of a finished run show them.
struct TTaskTable {
    // Task counts.
    // The task rows of the source (what the summaries count) and the tasks
    // the table holds.  They differ by BlankRows: a schedule's positions that
    // hold no task (the IDs between its tasks) are blank rows that are
    // counted, shown in the Task Summary, and never held, so that a high task
    // ID costs the run nothing per blank row but its Task Summary row.  The
    // table's task t then shows at row TaskRowNo[t] (its ID); without blank
    // rows, task t shows at row t.
    int TotalTasks = 0;
    int TaskCount = 0;
    int BlankRows = 0;
    int TasksNEFilter = 0;
    int TasksEQFilter = 0;
    int TasksProcessed = 0;
    // Tasks whose Baseline is compared with Actual or Target: the divisor of
    // the task-status percentages.
    int TasksCompared = 0;

    // The task table, per task.
    std::vector<int> TaskRowNo;
    std::vector<bool> TaskEmpty;
    std::array<std::vector<bool>, Kind::Count> TaskValid; // TaskValidBL .. TaskValidLateTGT
    std::vector<double> TaskStartBL, TaskFinishBL;
    std::vector<double> TaskStartEarlyBL, TaskFinishEarlyBL;
    std::vector<double> TaskStartLateBL, TaskFinishLateBL;
    std::vector<double> TaskStart, TaskFinish; // Actual and Target
    std::vector<double> TaskStartEarlyTGT, TaskFinishEarlyTGT;
    std::vector<double> TaskStartLateTGT, TaskFinishLateTGT;
    std::vector<double> TaskTotalMH, TaskTotalCost;
    std::vector<QString> TaskID, TaskName;
    // How the Task Summary writes Task ID [0] and Task Name [1], the same on
    // every machine: a task sheet's number cell as its number (NaN for any
    // other cell), a schedule's field of numbers as its text in the fixed
    // form it was read in, any other text as that text.
    std::array<std::vector<double>, 2> TaskTextNumber;
    std::array<bool, 2> TaskTextInFixedForm{};
    // Date texts as read, a leading weekday removed.
    std::vector<QString> BaselineStartDate, BaselineFinishDate;
    std::vector<QString> BaselineEarlyStartDate, BaselineEarlyFinishDate;
    std::vector<QString> BaselineLateStartDate, BaselineLateFinishDate;
    std::vector<double> BaselineManHours, BaselineCost;
    std::vector<QString> StartDate, FinishDate;
    std::vector<QString> EarlyStartDate, EarlyFinishDate;
    std::vector<QString> LateStartDate, LateFinishDate;
    // A schedule's date fields by map row (bit r for row r) [task]: those it
    // leaves unset ("NA": invalid, and no text of the file to name) and those
    // whose text it holds is no date to it (invalid, named by that text).
    std::vector<std::uint32_t> DateRowsUnset, DateRowsRefused;
    // Numbers as read (never through text); PctComplete: Microsoft Project a
    // fraction, Excel the cell's number (0..1 or 0..100).
    std::vector<double> ManHours, Cost, PctComplete;

    // Map and filter tables.
    std::vector<std::vector<QString>> DSMFldText;        // [map row 0..19][task]; rows read only
    std::vector<std::vector<QString>> DSMFldDisplayText; // [map row 0..19][task]; Task ID and Name only
    std::vector<std::vector<QVariant>> DSFFldValue;      // [filter row 0..Count][task]
    std::vector<bool> TaskMatchesFilter;

    // Per-task result tables.
    std::vector<std::vector<TTaskSummaryFldValueType>> TaskSummaryState; // [column 0..17][task]
    std::array<std::vector<QString>, Kind::Count> TaskStatus;          // TaskStatusBL .. TaskStatusLateTGT
    std::vector<QString> TaskInvalidFlds, TaskWarnings;
    std::vector<int> TaskSlippageStart, TaskSlippageFinish, TaskGrowthDuration;
    std::vector<double> TaskGrowthMH, TaskGrowthCost;

    // Empties and sizes every per-task array for count tasks (the filter
    // fields and the map's texts excepted: their extraction sizes the rows it
    // reads); TotalTasks and TaskCount
    // become count; Task Summary columns 1..17 start Not Applicable.
    // between runs after each array: at a hundred thousand tasks the arrays
    // take a few hundred megabytes, too long to make without a look at the
    // window.
    void sizeTaskArrays(int count, const std::function<void()> &between = {});
    // Frees every array; the counts stay.
    void releaseTaskArrays();
    // The task at each Task Summary row 1..TotalTasks, 0 for a blank row
    // (element 0 unused).
    std::vector<int> taskOfRows() const;
    // The task at a schedule's position (its ID), 0 when the position is a blank row.
    int taskAtPosition(int position) const;

    // The task's start and finish arrays of a kind (Actual and Target share one pair).
    std::vector<double> &taskStartOf(int kind);
    std::vector<double> &taskFinishOf(int kind);
    const std::vector<QString> &startTextsOf(int kind) const;
    const std::vector<QString> &finishTextsOf(int kind) const;
};

// A kind's list of valid tasks: entry k (1..ValidCount) is the k-th valid
// task in task order.  Once the kind's validation has run, every array has a
// slot for each task that could be valid (not empty, passing the filter) and
// slot 0: never a slot for a blank row.
struct TKindEntries {
    double EarliestStart = 0; // whole days; Today when the kind has no valid task
    double LatestFinish = 0;
    std::vector<double> Start;
    std::vector<double> Finish;   // Actual: cut at the cut-off date by the cut-off date rule
    std::vector<double> MH;
    std::vector<double> Cost;
    std::vector<double> PctComplete; // Actual only: the validated fraction 0..1
    std::vector<int> Duration;    // days, start and finish both counted
    std::vector<double> MHPerDay;
    std::vector<double> CostPerDay;
};

// A kind's counters and statistics; all cleared when a run's settings load.
struct TKindCounters {
    int ValidCount = 0;
    int InvalidCount = 0; // empty rows included
    int WarningCount = 0;
    int NotStartedCount = 0; // at the cut-off date
    int InProgressCount = 0;
    int FinishedCount = 0;
    int DurationTotal = 0; // days of the kind's range: in total, to the cut-off date, after it
    int DurationToDate = 0;
    int DurationToRun = 0;
    // Filled by the statistics stage.
    int DurationPeakPerTask = 0;
    int DurationAvgPerTask = 0;
    int DurationSumOfTasks = 0;
    double MHTotal = 0;
    double MHToDate = 0;
    double MHToRun = 0;
    double MHPeakPerDay = 0;
    double MHAvgPerDay = 0;
    double MPSum = 0;
    double MPPeakPerDay = 0;
    double MPAvgPerDay = 0;
    double CostTotal = 0;
    double CostToDate = 0;
    double CostToRun = 0;
    double CostPeakPerDay = 0;
    double CostAvgPerDay = 0;
};

// The project's growth and slippage, filled by the statistics stage.
struct TProjectStats {
    int SlippageStart = 0;
    int SlippageFinish = 0;
    int GrowthDuration = 0;
    double GrowthMH = 0;
    double GrowthCost = 0;
    int TasksStartingLate = 0;
    int TasksFinishingLate = 0;
    int TasksIncreasedDuration = 0;
    int TasksIncreasedMH = 0;
    int TasksIncreasedCost = 0;
};

// Per kind: the list of valid tasks, and the counters and statistics; with
// the project's growth and slippage.
struct TKindTables {
    std::array<TKindEntries, Kind::Count> Entries;
    std::array<TKindCounters, Kind::Count> Counters;
    TProjectStats ProjectStats;

    // Clears every counter and statistic.
    void clearKindCounters();
    // Frees the lists of valid tasks; each kind's range, the counters and
    // the statistics stay.
    void releaseKindArrays();
};

// The days of the run, from the first to the last day of the enabled kinds.
// The range outlives the dates: the Date Preview checks a cut-off date
// against the last run's days.
struct TDayGrid {
    // Working range of the cut-off date rule.
    double CutOffRangeStart = 0;
    double CutOffRangeFinish = 0;

    double FirstDay = 0;
    double LastDay = 0;
    int DayCount = 0;
    std::vector<double> DayDates; // [day 0..DayCount]

    void releaseDayDates();
};

// The daily series of the run, one column each, a row per day of the grid.
struct TSeriesTable {
    std::vector<std::vector<double>> SeriesTable; // [column 0..122][day 0..DayCount]

    void releaseSeries();
};
