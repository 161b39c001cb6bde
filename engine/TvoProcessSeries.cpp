// The day grid and what is computed per day on it: the daily series of each
// kind, the percent curves and the task progress counts.
#include "engine/TvoProcess.h"

#include "config/TvoDSM.h"
#include "config/TvoSCF.h"
#include "config/TvoSDs.h"
#include "core/ProgressWindow.h"
#include "core/TvoUILs.h"
#include "base/DaySerial.h"
#include "base/Errors.h"
#include "base/TextFormat.h"
#include "engine/EngineTexts.h"
#include "excel/ExcelVersionTraits.h"

#include <algorithm>
#include <cmath>
#include <tuple>

using namespace EngineText;

namespace {

// Each of these constants numbers a text that uiText looks up. The five status words that follow
// are what countStatuses stores per task, while its counters know only three states.
constexpr int ProcessingDatesText = 544;
constexpr int NotStartedText = 1815;
constexpr int StartingText = 1816;
constexpr int InProgressText = 1817;
constexpr int FinishingText = 1818;
constexpr int FinishedText = 1819;

// The largest and smallest date values of the automation convention.
constexpr double LargestDate = 2958465.99999;
constexpr double SmallestDate = -657434.0;

// One percent pass: a source column divided by a total (the last row of
// another column) into a destination column.
struct PercentPass {
    // Also orders the table: percentPasses checks for Cancel whenever this value changes from one
    // pass to the next.
    int section;   // Kind::BL, Kind::ACT or Kind::TGT
    bool costs;    // a cost pass (else man hours)
    int needs;     // a further kind that must be on, or -1
    int needsToo;  // a second one, or -1
    int totalColumn;
    // The running sums to divide, the column that receives the shares and the progress text of the
    // pass. The histogram triple below has the same layout, and both triples divide by the same
    // total.
    int sCurveSource, sCurveColumn, sCurveText;
    int histogramSource, histogramColumn, histogramText;
};

// Works as a marker because kinds are counted from 0, so -1 can't be mistaken for a kind that a
// pass needs.
constexpr int None = -1;
// In the third row, the S curve pass divides column 4 by the last day of column 3 into column 11,
// and the histogram pass divides column 25 by that same total into column 32. It runs only when
// LateBL is generated as well. Keep the rows grouped by section, since percentPasses checks for
// Cancel at each change of section.
constexpr PercentPass kPercentPasses[] = {
    {Kind::BL, false, None, None, 3, 3, 10, 576, 24, 31, 574},
    {Kind::BL, false, Kind::EarlyBL, None, 3, 2, 9, 585, 23, 30, 583},
    {Kind::BL, false, Kind::LateBL, None, 3, 4, 11, 591, 25, 32, 589},
    {Kind::BL, false, Kind::TGT, None, 7, 3, 17, 577, 24, 38, 575},
    {Kind::BL, false, Kind::TGT, Kind::EarlyBL, 7, 2, 16, 586, 23, 37, 584},
    {Kind::BL, false, Kind::TGT, Kind::LateBL, 7, 4, 18, 592, 25, 39, 590},
    {Kind::BL, true, None, None, 52, 52, 59, 597, 73, 80, 595},
    {Kind::BL, true, Kind::EarlyBL, None, 52, 51, 58, 603, 72, 79, 601},
    {Kind::BL, true, Kind::LateBL, None, 52, 53, 60, 609, 74, 81, 607},
    {Kind::BL, true, Kind::TGT, None, 56, 52, 66, 598, 73, 87, 596},
    {Kind::BL, true, Kind::TGT, Kind::EarlyBL, 56, 51, 65, 604, 72, 86, 602},
    {Kind::BL, true, Kind::TGT, Kind::LateBL, 56, 53, 67, 610, 74, 88, 608},
    {Kind::ACT, false, Kind::BL, None, 3, 5, 12, 615, 26, 33, 613},
    {Kind::ACT, false, Kind::TGT, None, 7, 5, 19, 616, 26, 40, 614},
    {Kind::ACT, true, Kind::BL, None, 52, 54, 61, 622, 75, 82, 620},
    {Kind::ACT, true, Kind::TGT, None, 56, 54, 68, 623, 75, 89, 621},
    {Kind::TGT, false, Kind::BL, None, 3, 7, 14, 628, 28, 35, 626},
    {Kind::TGT, false, Kind::BL, Kind::EarlyTGT, 3, 6, 13, 637, 27, 34, 635},
    {Kind::TGT, false, Kind::BL, Kind::LateTGT, 3, 8, 15, 643, 29, 36, 641},
    {Kind::TGT, false, None, None, 7, 7, 21, 629, 28, 42, 627},
    {Kind::TGT, false, Kind::EarlyTGT, None, 6, 6, 20, 638, 27, 41, 636},
    {Kind::TGT, false, Kind::LateTGT, None, 8, 8, 22, 644, 29, 43, 642},
    {Kind::TGT, true, Kind::BL, None, 52, 56, 63, 649, 77, 84, 647},
    {Kind::TGT, true, Kind::BL, Kind::EarlyTGT, 52, 55, 62, 655, 76, 83, 653},
    {Kind::TGT, true, Kind::BL, Kind::LateTGT, 52, 57, 64, 661, 78, 85, 659},
    {Kind::TGT, true, None, None, 56, 56, 70, 650, 77, 91, 648},
    {Kind::TGT, true, Kind::EarlyTGT, None, 55, 55, 69, 656, 76, 90, 654},
    {Kind::TGT, true, Kind::LateTGT, None, 57, 57, 71, 662, 78, 92, 660},
};

} // namespace

// Must run before the series, percent and progress passes: it sizes the tables they index and sets
// them to zero, and spreadPerDay and countProgress add to cells instead of overwriting them.
// Computing a kind again without rebuilding the grid would therefore count its amounts twice.
void TvoProcess::BuildDayGrid()
{
    guarded([&] {
        checkCancel();
        UF_Progress().AddProgressStep(uiText(ProcessingDatesText));
        std::tie(FirstDay, LastDay) = validDaySpan();
        // Comes before the cast to int and the table allocations, so an oversized span throws
        // while nothing has been sized for it.
        checkDayGridRoom(FirstDay, LastDay);
        // Both end days belong to the grid. From 45000 to 45004 the count is 4 + 1 = 5, and a span
        // of a single day gives 1.
        DayCount = static_cast<int>(LastDay - FirstDay) + 1;
        // Days are numbered from 1, so the vectors have one extra element and index 0 is no day.
        // In the series columns that element stays 0, which gives a cut-off date before the grid a
        // zero to read.
        DayDates.assign(static_cast<size_t>(DayCount) + 1, 0.0);
        for (int d = 1; d <= DayCount; ++d)
            DayDates[d] = FirstDay + d - 1;
        SeriesTable.assign(SeriesColumn::Count, std::vector<double>(static_cast<size_t>(DayCount) + 1, 0.0));
        UF_Progress().AppendLastStep(uiText(CompleteText));
    });
}

// Returns the whole days that enclose the valid entries of the kinds that are on. A kind without
// valid entries is passed over, so its earliest and latest dates can't stretch the grid.
std::pair<double, double> TvoProcess::validDaySpan() const
{
    // Starting from the opposite extremes lets the first kind found replace both values through
    // min and max.
    double first = LargestDate;
    double last = SmallestDate;
    bool anyKind = false;
    for (int kind = 0; kind < Kind::Count; ++kind) {
        if (!isKindOn(kind) || Counters[kind].ValidCount <= 0)
            continue;
        anyKind = true;
        // Both ends are cut to whole days, because day numbers are later found by subtracting
        // FirstDay and a time of day would shift them.
        first = std::min(first, std::trunc(Entries[kind].EarliestStart));
        last = std::max(last, std::trunc(Entries[kind].LatestFinish));
    }
    // The no-valid-data check stops a run before this; a grid of the
    // cut-off day alone keeps every later stage inside its tables.
    if (!anyKind)
        first = last = std::trunc(CutOffDate);
    return {first, last};
}

// The Chart Data worksheet gives each day a row from its first day row to
// the worksheet's last: a grid of more days could be computed but never
// written, and at 123 numbers a day a placeholder date thousands of years
// away costs gigabytes first.  Refused before anything is sized for it.
void TvoProcess::checkDayGridRoom(double firstDay, double lastDay)
{
    const int firstRow = TvoSCF::getTF_ChartDataFirstRow();
    // Counts both end rows: with a first day row of 11 and a last row of 1000 there would be 990
    // days of room.
    const int room = ExcelVersions::MaxRows - firstRow + 1;
    // Kept as a double, so that a span of any length can be compared with the room before anything
    // is converted to int.
    const double days = lastDay - firstDay + 1;
    if (days <= room)
        return;
    // Builds the text for one end of the span: the date, plus the field and the task it came from
    // when taskWithDate finds one. A task without an ID is named by its row number instead.
    auto dateOf = [this](double day, bool finish) {
        const auto [task, mapRow] = taskWithDate(day, finish);
        QString text = DaySerial::fixedDateText(DaySerial::toDate(static_cast<long long>(day)));
        if (task == 0)
            return text;
        const TvoSD *d = definition();
        const QString field = d ? d->DSM->getItems(mapRow)->TaskFldLabel : QString();
        const QString which = TaskID[static_cast<size_t>(task)].trimmed().isEmpty()
                                  ? formatText(QStringLiteral("the task in row %d"), TaskRowNo[static_cast<size_t>(task)])
                                  : formatText(QStringLiteral("Task ID %s"), TaskID[static_cast<size_t>(task)].trimmed());
        return formatText(QStringLiteral("%s (the %s of %s)"), text, field, which);
    };
    throw TvoError(formatText(QStringLiteral("The valid tasks run from %s to %s: %d days, more than the %d days the Chart "
                                             "Data Worksheet holds from its row %d to its last row, %d."),
                              dateOf(firstDay, false), dateOf(lastDay, true), static_cast<long long>(days), room, firstRow,
                              ExcelVersions::MaxRows)
                   + QStringLiteral("\r\n\r\n")
                   + QStringLiteral("Correct the date that lies far from the others in the Data Source File: a date such as "
                                    "31-Dec-9999 that stands for \"no date\" is no date of the schedule."));
}

// Finds the first valid task whose start, or finish, falls on the given whole day, searching in
// kind order and then in task order. It returns the task index and the mapping row of the date
// field. Task indexes start at 1, so {0, 0} means that no task matched.
std::pair<int, int> TvoProcess::taskWithDate(double day, bool finish)
{
    for (int kind = 0; kind < Kind::Count; ++kind) {
        if (!isKindOn(kind) || Counters[kind].ValidCount <= 0)
            continue;
        const std::vector<double> &dates = finish ? taskFinishOf(kind) : taskStartOf(kind);
        const std::vector<bool> &valid = TaskValid[kind];
        // The search stops at the shortest of the three lengths, so a date or validity list that
        // is shorter than the task list, or empty, isn't read past its end.
        const int last = std::min({TaskCount, static_cast<int>(dates.size()) - 1, static_cast<int>(valid.size()) - 1});
        for (int j = 1; j <= last; ++j) {
            if (valid[static_cast<size_t>(j)] && std::trunc(dates[static_cast<size_t>(j)]) == day)
                return {j, finish ? curveKind(kind).finishRow : curveKind(kind).startRow};
        }
    }
    return {0, 0};
}

void TvoProcess::CalcSeriesEnabledKinds()
{
    for (int kind = 0; kind < Kind::Count; ++kind) {
        if (isKindOn(kind))
            CalcSeries(kind);
    }
}

void TvoProcess::CalcSeries(int kind)
{
    guarded([&] { calcSeriesOf(kind); });
}

// The order of steps matters: the running sum and the manpower both read the per-day column that
// spreadPerDay fills first. The kind's series position p is added to each base column, so source
// and destination belong to the same kind. Statuses are counted even when neither man hours nor
// cost is on.
void TvoProcess::calcSeriesOf(int kind)
{
    const CurveKindTraits &traits = curveKind(kind);
    const int p = traits.seriesPosition;
    checkCancel();
    if (GraphMH) {
        spreadPerDay(kind, Entries[kind].MHPerDay, SeriesColumn::MHPerDay + p, traits.seriesTexts[0]);
        runningSum(SeriesColumn::MHPerDay + p, SeriesColumn::SCurveMH + p, traits.seriesTexts[1], 1);
        manPower(SeriesColumn::MHPerDay + p, SeriesColumn::ManPower + p, traits.seriesTexts[2]);
    }
    if (GraphCost) {
        spreadPerDay(kind, Entries[kind].CostPerDay, SeriesColumn::CostPerDay + p, traits.seriesTexts[3]);
        runningSum(SeriesColumn::CostPerDay + p, SeriesColumn::SCurveCost + p, traits.seriesTexts[4],
                   traits.sCurveCostFirstDay);
    }
    countStatuses(kind);
}

// Calls computeDay for days 1 to DayCount in ascending order. runningSum and countProgress depend
// on that order, because each day builds on the result of the day before. firstLineDay only
// changes the number shown before the first day is done.
void TvoProcess::runDayPass(int text, int firstLineDay, const std::function<void(int)> &computeDay)
{
    // Every pass shows its day on one progress line and looks for Cancel every 150 days.
    const QString format = uiText(text);
    UF_Progress().StartStepBar(DayCount);
    UF_Progress().AddProgressStep(formatText(format, firstLineDay, DayCount));
    ProgressCounter line(format, DayCount);
    for (int d = 1; d <= DayCount; ++d) {
        computeDay(d);
        line.show(d);
        if (d % 150 == 0)
            checkCancel();
    }
    UF_Progress().AppendLastStep(uiText(CompleteText));
    UF_Progress().ShowStepBar(false);
}

// Adds each entry's daily amount to the days it covers, in the given column. The column must hold
// zeros beforehand, and perDay is indexed like the entries, from 1.
void TvoProcess::spreadPerDay(int kind, const std::vector<double> &perDay, int column, int text)
{
    const TKindEntries &entries = Entries[kind];
    const int count = Counters[kind].ValidCount;

    // Every entry is added from its start day on, day by day and, within a
    // day, in list order.  Grouping the entries by start day (a stable
    // counting sort) keeps exactly that order of additions without comparing
    // every entry with every day.
    std::vector<int> firstOfDay(static_cast<size_t>(DayCount) + 2, 0);
    // With three days and entries starting on days 2, 1 and 2, the prefix sums turn firstOfDay
    // into 0, 0, 1, 3, 3 and order becomes 2, 1, 3. Day 2 then owns positions 1 and 2 of order,
    // holding entries 1 and 3 in their list order.
    std::vector<int> startDay(static_cast<size_t>(count) + 1, 0);
    for (int k = 1; k <= count; ++k) {
        // With FirstDay 45000, a start of 45002.6 is cut to 45002 and becomes day 3. The range is
        // tested while the value is still a double, so an extreme date isn't cast to int.
        const double d = std::trunc(entries.Start[k]) - FirstDay + 1;
        startDay[k] = (d >= 1 && d <= DayCount) ? static_cast<int>(d) : 0; // outside the grid: never added
        if (startDay[k] > 0)
            ++firstOfDay[startDay[k] + 1];
    }
    // Turns the counts into positions: afterwards the entries of day d lie from firstOfDay[d] up
    // to, but not including, firstOfDay[d + 1]. The extra element at DayCount + 1 closes the last
    // day and gives the size of order.
    for (int d = 1; d <= DayCount + 1; ++d)
        firstOfDay[d] += firstOfDay[d - 1];
    std::vector<int> order(static_cast<size_t>(firstOfDay[DayCount + 1]));
    // A copy, because the placing loop moves these positions forward while firstOfDay must keep
    // the day limits for the pass below.
    std::vector<int> next(firstOfDay.begin(), firstOfDay.end());
    for (int k = 1; k <= count; ++k) {
        if (startDay[k] > 0)
            order[static_cast<size_t>(next[startDay[k]]++)] = k;
    }

    std::vector<double> &cells = SeriesTable[column];
    runDayPass(text, 0, [&](int d) {
        for (int i = firstOfDay[d]; i < firstOfDay[d + 1]; ++i) {
            const int k = order[static_cast<size_t>(i)];
            // The start day counts as the first day of the duration: from day 4, a duration of 3
            // covers days 4 to 6, or 4 and 5 in a grid of five days. A duration of 0 adds nothing.
            const int last = std::min(d + entries.Duration[k] - 1, DayCount);
            for (int day = d; day <= last; ++day)
                cells[day] += perDay[k];
        }
    });
}

// Writes the cumulative value up to and including each day, so the last row holds the total that
// the percent passes divide by. Daily values of 5, 0 and 3 give 5, 5 and 8. Day 1 copies its
// source, so the sum doesn't depend on cell 0.
void TvoProcess::runningSum(int sourceColumn, int column, int text, int firstLineDay)
{
    const std::vector<double> &source = SeriesTable[sourceColumn];
    std::vector<double> &sums = SeriesTable[column];
    runDayPass(text, firstLineDay, [&](int d) { sums[d] = d == 1 ? source[1] : sums[d - 1] + source[d]; });
}

// Divides each day's man hours by MHPPPD: 80 hours with a value of 8 give 10. A zero divisor
// yields 0 for the day instead of infinity.
void TvoProcess::manPower(int sourceColumn, int column, int text)
{
    const std::vector<double> &source = SeriesTable[sourceColumn];
    std::vector<double> &power = SeriesTable[column];
    runDayPass(text, 0, [&](int d) { power[d] = MHPPPD != 0 ? source[d] / MHPPPD : 0.0; });
}

// Fills two results that are worked out separately: the kind's counters from its entries, and one
// status text per valid task. The counters are only added to, so they must start at zero. An
// invalid task's text is left as it was.
void TvoProcess::countStatuses(int kind)
{
    TKindCounters &counters = Counters[kind];
    const TKindEntries &entries = Entries[kind];
    const double cutOff = std::trunc(CutOffDate);
    std::vector<QString> &status = TaskStatus[kind];
    if (status.size() < static_cast<size_t>(TaskCount) + 1)
        status.resize(static_cast<size_t>(TaskCount) + 1);

    // Percent complete is a fraction here: 0 is not started, exactly 1 is finished and everything
    // else, such as 0.99, is in progress.
    if (kind == Kind::ACT) {
        // Actual goes by percent complete, whatever the dates.
        for (int k = 1; k <= counters.ValidCount; ++k) {
            const double pct = entries.PctComplete[k];
            ++(pct == 0 ? counters.NotStartedCount : pct == 1 ? counters.FinishedCount : counters.InProgressCount);
        }
        int k = 0;
        for (int i = 1; i <= TaskCount; ++i) {
            if (!TaskValid[kind][i])
                continue;
            // k moves on only at valid tasks, which ties the k-th entry to the k-th valid task.
            // The entries must therefore be listed in task order, one for each valid task.
            const double pct = entries.PctComplete[++k];
            status[i] = uiText(pct == 0 ? NotStartedText : pct == 1 ? FinishedText : InProgressText);
        }
        return;
    }

    // A finish equal to the cut-off day still counts as in progress, because finished requires an
    // earlier finish. Starting and Finishing have no counters here.
    for (int k = 1; k <= counters.ValidCount; ++k) {
        if (entries.Start[k] > cutOff)
            ++counters.NotStartedCount;
        else if (entries.Finish[k] < cutOff)
            ++counters.FinishedCount;
        else
            ++counters.InProgressCount;
    }
    const std::vector<double> &starts = taskStartOf(kind);
    const std::vector<double> &finishes = taskFinishOf(kind);
    for (int i = 1; i <= TaskCount; ++i) {
        if (!TaskValid[kind][i])
            continue;
        const double s = std::trunc(starts[i]);
        const double f = std::trunc(finishes[i]);
        // With a cut-off day of 100, days 98 to 105 stay In Progress, 100 to 105 is Starting, 100
        // to 100 is Finishing and 95 to 99 is Finished. A task that starts after the cut-off is
        // Not Started whatever its finish.
        int text = InProgressText;
        if (s > cutOff)
            text = NotStartedText;
        else if (s == cutOff)
            text = f == cutOff ? FinishingText : StartingText;
        else if (f == cutOff)
            text = FinishingText;
        else if (f < cutOff)
            text = FinishedText;
        status[i] = uiText(text);
    }
}

// --- Percent S curves and histograms ------------------------------------------

void TvoProcess::CalculatePercentSCurves()
{
    guarded([&] { percentPasses(true); });
}

void TvoProcess::CalculatePercentHistograms()
{
    guarded([&] { percentPasses(false); });
}

// Runs the table for either the S curves or the histograms. The per-day and running-sum columns
// must have been filled by CalcSeries first, since both the sources and the totals are read from
// them.
void TvoProcess::percentPasses(bool sCurves)
{
    checkCancel();
    int section = Kind::BL;
    for (const PercentPass &pass : kPercentPasses) {
        if (pass.section != section) {
            // Cancel is honoured before the Actual and the Target sections, run or not.
            section = pass.section;
            checkCancel();
        }
        if (!Generate[pass.section] || !(pass.costs ? GraphCost : GraphMH))
            continue;
        // A pass that relates two kinds needs both to be generated, otherwise it would divide by,
        // or read, a column that wasn't filled.
        if ((pass.needs != None && !Generate[pass.needs]) || (pass.needsToo != None && !Generate[pass.needsToo]))
            continue;
        const std::vector<double> &values = SeriesTable[sCurves ? pass.sCurveSource : pass.histogramSource];
        std::vector<double> &shares = SeriesTable[sCurves ? pass.sCurveColumn : pass.histogramColumn];
        // The last day of a running sum is the whole quantity. The shares are fractions: 50 of a
        // total of 200 is stored as 0.25. A total of zero gives shares of 0.
        const double total = SeriesTable[pass.totalColumn][DayCount];
        runDayPass(sCurves ? pass.sCurveText : pass.histogramText, 0,
                   [&](int d) { shares[d] = total != 0 ? values[d] / total : 0.0; });
    }
}

// --- Task progress per day -----------------------------------------------------

void TvoProcess::CalculateTaskProgress()
{
    guarded([&] {
        checkCancel();
        // Actual isn't in this list, so no daily progress counts are made for it.
        for (int kind : {Kind::BL, Kind::EarlyBL, Kind::LateBL, Kind::TGT, Kind::EarlyTGT, Kind::LateTGT}) {
            if (isKindOn(kind))
                countProgress(kind);
        }
    });
}

void TvoProcess::countProgress(int kind)
{
    // Each valid task is Not Started before its start day, In Progress from
    // its start to its finish day, Finished after; Starting on its start day
    // unless it also finishes then, Finishing on its finish day.  Counted as
    // runs of days (difference arrays) rather than task by task every day.
    const size_t rows = static_cast<size_t>(DayCount) + 2;
    std::vector<int> notStarted(rows, 0), inProgress(rows, 0), finished(rows, 0), starting(rows, 0), finishing(rows, 0);
    // Marks one run of days, clipped to the grid, by adding 1 at its first day and taking 1 away
    // on the day after its last. That day can be DayCount + 1, which is why the arrays have
    // DayCount + 2 elements. An empty run, such as 1 to 0 for a task starting on day 1, is
    // ignored.
    auto addRun = [&](std::vector<int> &counts, long long from, long long to) {
        from = std::max<long long>(from, 1);
        to = std::min<long long>(to, DayCount);
        if (from > to)
            return;
        ++counts[static_cast<size_t>(from)];
        --counts[static_cast<size_t>(to) + 1];
    };
    const std::vector<double> &starts = taskStartOf(kind);
    const std::vector<double> &finishes = taskFinishOf(kind);
    const long long firstDay = static_cast<long long>(std::trunc(FirstDay));
    for (int j = 1; j <= TaskCount; ++j) {
        if (!TaskValid[kind][j])
            continue;
        const long long s = static_cast<long long>(std::trunc(starts[j])) - firstDay + 1;
        const long long f = static_cast<long long>(std::trunc(finishes[j])) - firstDay + 1;
        // For a task on days 2 to 4 of five, Not Started covers day 1, In Progress days 2 to 4 and
        // Finished day 5. These three add up to the number of valid tasks on each day, while
        // Starting and Finishing pick out tasks already counted as In Progress.
        addRun(notStarted, 1, s - 1);
        addRun(inProgress, s, f);
        addRun(finished, f + 1, DayCount);
        if (s != f)
            addRun(starting, s, s);
        addRun(finishing, f, f);
    }

    const int p = curveKind(kind).progressPosition;
    // This order fixes the columns: each status owns a block of six, and p picks the kind's column
    // within it. Reordering the list would move the counts under other headings.
    std::vector<int> *counts[] = {&notStarted, &starting, &inProgress, &finishing, &finished};
    std::array<int, 5> running{};
    runDayPass(curveKind(kind).progressText, 0, [&](int d) {
        // The running total of the marks up to day d is the number of tasks in that status on day
        // d, so each day costs five additions however many tasks there are.
        for (size_t status = 0; status < 5; ++status) {
            running[status] += (*counts[status])[static_cast<size_t>(d)];
            SeriesTable[SeriesColumn::TaskProgress + 6 * static_cast<int>(status) + p][d] += running[status];
        }
    });
}
