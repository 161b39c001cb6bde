// The project statistics of each curve kind at the cut-off date, and the
// comparison of the Baseline with what is planned or done: the project's
// slippage and growth, and each task's.
#include "engine/TvoProcess.h"

#include "core/ProgressWindow.h"
#include "core/TvoUILs.h"
#include "base/TextFormat.h"
#include "engine/EngineTexts.h"

#include <array>
#include <cmath>

using namespace EngineText;

namespace {

// Numbers of the progress texts for the two comparisons; CancelPollTasks is how many entries or
// tasks pass between two checks for Cancel.
constexpr int ProjectGrowthText = 559;
constexpr int TaskGrowthText = 560;
constexpr int CancelPollTasks = 150;

// Man-hours and cost progress texts of each kind, by Kind.
constexpr std::array<std::array<int, 2>, Kind::Count> kStatsTexts{{
    {545, 546}, // Baseline
    {547, 548}, // Baseline Early
    {549, 550}, // Baseline Late
    {551, 552}, // Actual
    {553, 554}, // Target
    {555, 556}, // Target Early
    {557, 558}, // Target Late
}};

// Drops the time of day, so that differences between two dates come out as whole days.
int wholeDay(double date) { return static_cast<int>(std::trunc(date)); }

} // namespace

// Needs the series of each kind to be complete, because the to-date values, peaks and manpower
// sums are read from the day columns and not worked out again from the tasks.
void TvoProcess::CalcStatsEnabledKinds()
{
    for (int kind = 0; kind < Kind::Count; ++kind) {
        if (isKindOn(kind))
            CalcStats(kind);
    }
}

void TvoProcess::CalcStats(int kind)
{
    guarded([&] { calcStatsOf(kind); });
}

// Collects the duration figures first, then the man hours and cost when they are on. Sums are
// added to what the counters already hold, so a second call for the same kind would double them.
void TvoProcess::calcStatsOf(int kind)
{
    checkCancel();
    TKindCounters &c = Counters[kind];
    const TKindEntries &e = Entries[kind];
    for (int k = 1; k <= c.ValidCount; ++k) {
        const int days = e.Duration[k];
        if (days > c.DurationPeakPerTask)
            c.DurationPeakPerTask = days;
        c.DurationSumOfTasks += days;
    }
    // The average is kept in whole days: durations of 3, 4 and 4 add up to 11 and give 3. Without
    // valid entries it keeps its earlier value.
    if (c.ValidCount != 0)
        c.DurationAvgPerTask = c.DurationSumOfTasks / c.ValidCount;
    if (GraphMH)
        addQuantityStats(kind, false);
    if (GraphCost)
        addQuantityStats(kind, true);
}

// Totals one quantity from the entries, then takes the to-date value and the peaks from the day
// columns. The two branches differ in that only man hours have manpower figures as well.
void TvoProcess::addQuantityStats(int kind, bool costs)
{
    TKindCounters &c = Counters[kind];
    const TKindEntries &e = Entries[kind];
    const int p = curveKind(kind).seriesPosition;
    const QString format = uiText(kStatsTexts[static_cast<size_t>(kind)][costs ? 1 : 0]);

    UF_Progress().StartStepBar(c.ValidCount);
    UF_Progress().AddProgressStep(formatText(format, 0, c.ValidCount));
    ProgressCounter line(format, c.ValidCount);
    double total = 0;
    for (int k = 1; k <= c.ValidCount; ++k) {
        total += costs ? e.Cost[k] : e.MH[k];
        line.show(k);
        if (k % CancelPollTasks == 0)
            checkCancel();
    }

    // The running sums hold the quantity expended up to and including each
    // day; day 0 (a cut-off date before the grid) holds nothing.
    const int cutOffDay = CutOffDayIndex();
    if (!costs) {
        c.MHTotal += total;
        c.MHToDate = SeriesTable[SeriesColumn::SCurveMH + p][cutOffDay];
        // What remains is derived, not summed: a total of 400 with 150 expended by the cut-off day
        // leaves 250.
        c.MHToRun = c.MHTotal - c.MHToDate;
        const auto &perDay = SeriesTable[SeriesColumn::MHPerDay + p];
        const auto &manPower = SeriesTable[SeriesColumn::ManPower + p];
        for (int d = 1; d <= DayCount; ++d) {
            if (perDay[d] > c.MHPeakPerDay)
                c.MHPeakPerDay = perDay[d];
            if (manPower[d] > c.MPPeakPerDay)
                c.MPPeakPerDay = manPower[d];
            c.MPSum += manPower[d];
        }
        // Averages are spread over the kind's total duration, not over its entries: 400 hours in
        // 20 days are 20 a day. MPSum also serves later as the divisor of the manpower percentages
        // in the summaries.
        if (c.DurationTotal != 0) {
            c.MHAvgPerDay = c.MHTotal / c.DurationTotal;
            c.MPAvgPerDay = c.MPSum / c.DurationTotal;
        }
    } else {
        c.CostTotal += total;
        c.CostToDate = SeriesTable[SeriesColumn::SCurveCost + p][cutOffDay];
        c.CostToRun = c.CostTotal - c.CostToDate;
        const auto &perDay = SeriesTable[SeriesColumn::CostPerDay + p];
        for (int d = 1; d <= DayCount; ++d) {
            if (perDay[d] > c.CostPeakPerDay)
                c.CostPeakPerDay = perDay[d];
        }
        if (c.DurationTotal != 0)
            c.CostAvgPerDay = c.CostTotal / c.DurationTotal;
    }
    UF_Progress().AppendLastStep(uiText(CompleteText));
    UF_Progress().ShowStepBar(false);
}

// A comparison needs the Baseline and at least one of Actual and Target. The growth methods and
// the Project and Task Summaries ask this same question, so their figures and statuses agree on
// when a comparison exists.
bool TvoProcess::isComparing() const { return Generate[Kind::BL] && (Generate[Kind::ACT] || Generate[Kind::TGT]); }

// Compares the Baseline with one other kind on project level. Man-hour and cost growth are added
// up over the tasks valid in the Baseline and in Actual or Target, and are added to the values
// already in ProjectStats.
void TvoProcess::CalcProjectGrowth()
{
    guarded([&] {
        checkCancel();
        if (!isComparing())
            return;
        UF_Progress().AddProgressStep(uiText(ProjectGrowthText));
        // The project's dates are compared with the Target's when it is on.
        const int compared = Generate[Kind::TGT] ? Kind::TGT : Kind::ACT;
        const int start = wholeDay(Entries[Kind::BL].EarliestStart);
        const int finish = wholeDay(Entries[Kind::BL].LatestFinish);
        const int comparedStart = wholeDay(Entries[compared].EarliestStart);
        const int comparedFinish = wholeDay(Entries[compared].LatestFinish);
        TProjectStats &s = ProjectStats;
        // Positive means later than the Baseline. A Baseline on days 100 to 109 against 103 to 115
        // slips 3 days at the start and 6 at the finish; its duration goes from 10 to 13 days, a
        // growth of 3.
        s.SlippageStart = comparedStart - start;
        s.SlippageFinish = comparedFinish - finish;
        s.GrowthDuration = (comparedFinish - comparedStart + 1) - (finish - start + 1);
        for (int i = 1; i <= TaskCount; ++i) {
            if (TaskValid[Kind::BL][i] && (TaskValid[Kind::ACT][i] || TaskValid[Kind::TGT][i])) {
                s.GrowthMH += TaskTotalMH[i] - BaselineManHours[i];
                s.GrowthCost += TaskTotalCost[i] - BaselineCost[i];
            }
        }
        UF_Progress().AppendLastStep(uiText(CompleteText));
    });
}

// Works out slippage and growth for each task and counts the tasks that got worse. TasksCompared,
// set here, is the divisor of the shares in the Project Summary, so this must run before that
// summary is filled.
void TvoProcess::CalcTaskGrowth()
{
    guarded([&] {
        checkCancel();
        // Clearing comes before the test for a comparison, so a run that compares nothing leaves
        // zeros and not the figures of an earlier run.
        for (int i = 1; i <= TaskCount; ++i) {
            TaskGrowthDuration[i] = TaskSlippageStart[i] = TaskSlippageFinish[i] = 0;
            TaskGrowthMH[i] = TaskGrowthCost[i] = 0;
        }
        TasksCompared = 0;
        if (!isComparing())
            return;
        const QString format = uiText(TaskGrowthText);
        UF_Progress().AddProgressStep(formatText(format, 0, TaskCount));
        ProgressCounter line(format, TaskCount);
        TProjectStats &s = ProjectStats;
        for (int i = 1; i <= TaskCount; ++i) {
            // Empty rows and rows outside the filter keep their zeros, and their summary states
            // aren't touched.
            if (!TaskEmpty[i] && TaskMatchesFilter[i]) {
                const bool hasCompared = TaskValid[Kind::ACT][i] || TaskValid[Kind::TGT][i];
                const bool isCompared = hasCompared && TaskValid[Kind::BL][i];
                if (isCompared) {
                    const int start = wholeDay(TaskStart[i]);
                    const int finish = wholeDay(TaskFinish[i]);
                    const int baselineStart = wholeDay(TaskStartBL[i]);
                    const int baselineFinish = wholeDay(TaskFinishBL[i]);
                    TaskSlippageStart[i] = start - baselineStart;
                    TaskSlippageFinish[i] = finish - baselineFinish;
                    TaskGrowthDuration[i] = (finish - start + 1) - (baselineFinish - baselineStart + 1);
                    TaskGrowthMH[i] = TaskTotalMH[i] - BaselineManHours[i];
                    TaskGrowthCost[i] = TaskTotalCost[i] - BaselineCost[i];
                    // The comparison yields 0 or 1, so each counter goes up only for a task that
                    // is later or larger than its Baseline; an equal or better task adds nothing.
                    s.TasksStartingLate += TaskSlippageStart[i] > 0;
                    s.TasksFinishingLate += TaskSlippageFinish[i] > 0;
                    s.TasksIncreasedDuration += TaskGrowthDuration[i] > 0;
                    s.TasksIncreasedMH += TaskGrowthMH[i] > 0;
                    s.TasksIncreasedCost += TaskGrowthCost[i] > 0;
                    ++TasksCompared;
                }
                const auto state = isCompared ? tsfvtData : tsfvtNoData;
                for (int column : {13, 16, 17})
                    TaskSummaryState[column][i] = state;
                // A quantity that is off shows as not applicable even for a task that was
                // compared, so this takes precedence over both data and no data.
                TaskSummaryState[14][i] = GraphMH ? state : tsfvtNA;
                TaskSummaryState[15][i] = GraphCost ? state : tsfvtNA;
            }
            line.show(i);
            if (i % CancelPollTasks == 0)
                checkCancel();
        }
        UF_Progress().AppendLastStep(uiText(CompleteText));
    });
}
