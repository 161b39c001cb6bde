// The report fields of the Project, Baseline, Target and Task Summaries and
// of the Chart Data sheet, filled from the statistics of the run, with the
// status that says which fields show "No Data" or "N/A".
#include "engine/TvoProcess.h"

#include "config/TvoSDs.h"
#include "core/ProgressWindow.h"
#include "core/TvoUILs.h"
#include "base/DaySerial.h"
#include "base/Errors.h"
#include "engine/EngineTexts.h"
#include "report_layout/TvoRFs.h"
#include "report_layout/TvoRHs.h"

#include <array>
#include <cmath>
#include <memory>
#include <vector>

using namespace EngineText;

namespace {

// Progress texts of the two sheets that have no entry in the summary family table.
constexpr int PopulateTaskSummaryText = 563;
constexpr int PopulateChartDataText = 568;

// Built once on first use and returned by reference, so the callers share a single string.
const QString &productTitle()
{
    static const QString title = QStringLiteral("Telvane ZAV Orvex: Plotwright");
    return title;
}

// The kind rows of a summary (rows 13 to 18 and 20 to 38): row r (0..24)
// starts at field 16 + 6r; the value of column pair j is field 16 + 6r + 2j,
// its percentage the next field.
constexpr int KindRows = 25;
// Internal rows skip a sheet row: rows 0 to 5 are sheet rows 13 to 18 and row 6 is sheet row 20.
// Man hours therefore begin at sheet row 27 and cost at sheet row 34.
constexpr int FirstKindField = 16;
constexpr int FirstRowFromSixteen = 3; // rows 16.. (the counts of rows 13-15 always show)
constexpr int StartDateRow = 6;
constexpr int FinishDateRow = 7;
constexpr int ManHoursFirstRow = 13;
constexpr int CostFirstRow = 20;
constexpr int ProgressManHoursField = 166; // B40..G40, then B41..G41 for cost
constexpr int ProgressCostField = 172;
constexpr int StatusFirstField = 178;
constexpr int StatusLastField = 202;

// Man hours in the first column pair start at 16 + 6 * 13 = 94 and cost at 136. The last pair of
// row 24 has its value in 164 and its percentage in 165, directly before the progress fields at
// 166.
constexpr int valueField(int row, int column) { return FirstKindField + 6 * row + 2 * column; }

TvoRF &field(TvoRFs &fields, int number) { return *fields.getItems(number); }

void setStatus(TvoRFs &fields, int number, std::uint8_t status) { field(fields, number).setValueStatus(status); }

// Both ends of the range are included.
void setStatusRange(TvoRFs &fields, int first, int last, std::uint8_t status)
{
    for (int n = first; n <= last; ++n)
        setStatus(fields, n, status);
}

// The cells of column pair j in the kind rows from row firstRow on (the
// date rows have a value cell only).
void setKindStatus(TvoRFs &fields, int column, int firstRow, std::uint8_t status)
{
    // Runs from firstRow to the last kind row, so a caller can leave the rows above untouched.
    for (int row = firstRow; row < KindRows; ++row) {
        setStatus(fields, valueField(row, column), status);
        if (row != StartDateRow && row != FinishDateRow)
            setStatus(fields, valueField(row, column) + 1, status);
    }
}

// The progress cells of rows 40 and 41 in the given columns (0 = B .. 5 = G).
void setProgressStatus(TvoRFs &fields, const std::vector<int> &columns, std::uint8_t status)
{
    for (int column : columns) {
        setStatus(fields, ProgressManHoursField + column, status);
        setStatus(fields, ProgressCostField + column, status);
    }
}

// Gives a number out of 100, unlike the fractions in the day columns. It doesn't test the divisor;
// callers must rule out zero first.
double percentOf(double value, double divisor) { return value / divisor * 100; }

// One summary: which list it fills, which kinds stand in its three column
// pairs, and what its six progress cells of a row divide by what.
struct SummaryFamily {
    // Points at the owning pointer and not at the list, so the table, which is built once, still
    // finds the current list if it is replaced.
    std::unique_ptr<TvoRFs> *fields;
    std::unique_ptr<TvoRHs> *headings;
    std::array<int, 3> kinds; // column pairs B-C, D-E, F-G
    // Cell i shows the to-date value of numerator i over the total of divisor i. In the Project
    // Summary cell 2 pairs ACT with BL: 30 hours to date against a Baseline of 120 show 25.
    std::array<int, 6> progressNumerator;
    std::array<int, 6> progressDivisor;
    int populateText, formatText;
};

// The values index the table in family(), so both must keep the same order.
enum Family { ProjectSummary, BaselineSummary, TargetSummary };

const SummaryFamily &family(int which)
{
    using namespace Kind;
    static const SummaryFamily families[] = {
        {&RFs_PS, &RHs_PS, {BL, ACT, TGT}, {BL, BL, ACT, ACT, TGT, TGT}, {BL, TGT, BL, TGT, BL, TGT}, 561, 562},
        {&RFs_BLS, &RHs_BLS, {EarlyBL, BL, LateBL}, {EarlyBL, EarlyBL, BL, BL, LateBL, LateBL},
         {EarlyBL, TGT, BL, TGT, LateBL, TGT}, 564, 565},
        {&RFs_TGTS, &RHs_TGTS, {EarlyTGT, TGT, LateTGT}, {EarlyTGT, EarlyTGT, TGT, TGT, LateTGT, LateTGT},
         {BL, EarlyTGT, BL, TGT, BL, LateTGT}, 566, 567},
    };
    return families[which];
}

TvoRFs &listOf(std::unique_ptr<TvoRFs> *list)
{
    // Checked in debug builds only. The list must exist before a summary is filled or given its
    // statuses.
    Q_ASSERT(list && *list);
    return **list;
}

} // namespace

// --- Shared parts ----------------------------------------------------------------

namespace {

// Fields 1 to 15 of the Project, Baseline, Target and Task Summaries: the run details.
void fillRunDetails(const TvoProcess &p, TvoRFs &fields)
{
    // Without a definition, the fields that describe the project and its options keep the values
    // left by the reset; the dates, paths and counts are still filled.
    const TvoSD *d = SDs ? SDs->getItems(p.DefinitionIndex) : nullptr;
    field(fields, 1).setDateValue(std::trunc(p.Today));
    field(fields, 2).setDateValue(std::trunc(p.CutOffDate));
    if (d) {
        field(fields, 3).setStrValue(d->PD->getProjectTitle());
        field(fields, 4).setStrValue(d->PD->getProjectNumber());
        field(fields, 5).setStrValue(d->PD->getProjectClient());
    }
    field(fields, 6).setStrValue(p.DataFilePath);
    if (d)
        field(fields, 7).setStrValue(d->getDescription());
    field(fields, 8).setStrValue(p.DSF_DrivePathFilenameExtn);
    if (d) {
        field(fields, 9).setStrValue(d->SCO->DescribeDataOptions());
        field(fields, 10).setStrValue(d->SCO->DescribeQuantityOptions());
        field(fields, 11).setStrValue(d->DSF->DescribeFilter(p.DataSourceType));
    }
    field(fields, 12).setIntValue(p.TotalTasks);
    field(fields, 13).setIntValue(0);
    field(fields, 14).setIntValue(p.TasksNEFilter);
    field(fields, 15).setIntValue(p.TasksProcessed);
}

// The kind rows of one column pair from the kind's statistics.
void fillKindBlock(const TvoProcess &p, TvoRFs &fields, int kind, int column)
{
    const TKindCounters &c = p.Counters[kind];
    auto setInt = [&](int row, int value) { field(fields, valueField(row, column)).setIntValue(value); };
    auto setFloat = [&](int row, double value) { field(fields, valueField(row, column)).setFloatValue(value); };
    auto setPercent = [&](int row, double value) { field(fields, valueField(row, column) + 1).setFloatValue(value); };

    // The order matches rows 0 to 5 of the block, and the loop below uses the index as the row
    // number.
    const int counts[] = {c.ValidCount,      c.InvalidCount,    c.WarningCount,
                          c.NotStartedCount, c.InProgressCount, c.FinishedCount};
    // Valid and invalid tasks together are the whole: with 8 valid and 2 invalid, the first row
    // shows 80 percent. With no tasks at all the percentages keep their reset value.
    const int tasks = c.ValidCount + c.InvalidCount;
    for (int row = 0; row < 6; ++row) {
        setInt(row, counts[row]);
        if (tasks != 0)
            setPercent(row, percentOf(counts[row], tasks));
    }

    const TKindEntries &e = p.Entries[kind];
    // The two date rows have no percentage cell, so only the value field is written.
    field(fields, valueField(StartDateRow, column)).setDateValue(std::trunc(e.EarliestStart));
    field(fields, valueField(FinishDateRow, column)).setDateValue(std::trunc(e.LatestFinish));

    // Goes to rows 8 to 12 in this order. The total is shown as 100 percent and the others as
    // shares of it, or 0 when the total duration is zero.
    const int days[] = {c.DurationTotal, c.DurationToDate, c.DurationToRun, c.DurationPeakPerTask, c.DurationAvgPerTask};
    for (int i = 0; i < 5; ++i) {
        setInt(8 + i, days[i]);
        setPercent(8 + i, i == 0 ? 100 : 0);
        if (i > 0 && c.DurationTotal != 0)
            setPercent(8 + i, percentOf(days[i], c.DurationTotal));
    }

    // The first five are man hours and are measured against the man-hour total. The last two are
    // manpower and are measured against MPSum, the sum of the daily manpower, since hours would be
    // a different unit.
    const double hours[] = {c.MHTotal,     c.MHToDate,     c.MHToRun,    c.MHPeakPerDay,
                            c.MHAvgPerDay, c.MPPeakPerDay, c.MPAvgPerDay};
    for (int i = 0; i < 7; ++i) {
        const int row = ManHoursFirstRow + i;
        setFloat(row, hours[i]);
        setPercent(row, i == 0 ? 100 : 0);
        if (i >= 1 && i <= 4 && c.MHTotal != 0)
            setPercent(row, percentOf(hours[i], c.MHTotal));
        if (i >= 5 && c.MPSum != 0)
            setPercent(row, percentOf(hours[i], c.MPSum));
    }

    // Same pattern as the durations: the total stands at 100 percent, the rest are shares of it,
    // and a zero total leaves those shares at 0.
    const double costs[] = {c.CostTotal, c.CostToDate, c.CostToRun, c.CostPeakPerDay, c.CostAvgPerDay};
    for (int i = 0; i < 5; ++i) {
        const int row = CostFirstRow + i;
        setFloat(row, costs[i]);
        setPercent(row, i == 0 ? 100 : 0);
        if (i > 0 && c.CostTotal != 0)
            setPercent(row, percentOf(costs[i], c.CostTotal));
    }
}

// Rows 40 and 41: each numerator kind's to-date value over a divisor kind's total.
void fillProgress(const TvoProcess &p, TvoRFs &fields, const SummaryFamily &f)
{
    for (int column = 0; column < 6; ++column) {
        const TKindCounters &numerator = p.Counters[f.progressNumerator[column]];
        const TKindCounters &divisor = p.Counters[f.progressDivisor[column]];
        TvoRF &hours = field(fields, ProgressManHoursField + column);
        TvoRF &cost = field(fields, ProgressCostField + column);
        // Zero is written first, so a divisor kind without a total shows 0 instead of a division
        // by zero. Whether the cell is shown as a number at all is decided later by
        // setSummaryStatus.
        hours.setFloatValue(0);
        cost.setFloatValue(0);
        if (divisor.MHTotal != 0)
            hours.setFloatValue(percentOf(numerator.MHToDate, divisor.MHTotal));
        if (divisor.CostTotal != 0)
            cost.setFloatValue(percentOf(numerator.CostToDate, divisor.CostTotal));
    }
}

void setTitle(std::unique_ptr<TvoRHs> *headings)
{
    // Headings may be absent; the title is then left out and the fields are still filled.
    if (headings && *headings)
        (*headings)->getItems(1)->setCaption(productTitle());
}

// The columns of a row's progress cells that involve a kind of a column pair.
std::vector<int> progressColumnsOf(int which, int pair)
{
    // Project Summary: the Baseline (B, C, D, F), Actual (D, E), Target (C, E, F, G).
    if (which == ProjectSummary) {
        // These sets follow from the numerators and divisors in family(): the Baseline takes part
        // in cells 0, 1, 2 and 4. A change to that table must be repeated here, or the wrong cells
        // get a status.
        if (pair == 0)
            return {0, 1, 2, 4};
        if (pair == 1)
            return {2, 3};
        return {1, 3, 4, 5};
    }
    // Baseline and Target Summaries: a kind's own pair of cells.
    if (pair == 0)
        return {0, 1};
    if (pair == 1)
        return {2, 3};
    return {4, 5};
}

} // namespace

// --- Project, Baseline and Target Summaries ----------------------------------------

void TvoProcess::fillSummary(int which)
{
    // Resets the list, then writes the run details, the kind blocks and the progress cells. The
    // progress step stays open, because the callers close it after their own work.
    const SummaryFamily &f = family(which);
    TvoRFs &fields = listOf(f.fields);
    checkCancel();
    UF_Progress().AddProgressStep(uiText(f.populateText));
    fields.ResetValues();
    setTitle(f.headings);
    fillRunDetails(*this, fields);
    if (which == ProjectSummary) {
        // The Project Summary fills whichever of its three kinds are on, and still gets its
        // progress cells when none is.
        for (int pair = 0; pair < 3; ++pair) {
            if (isKindOn(f.kinds[pair]))
                fillKindBlock(*this, fields, f.kinds[pair], pair);
        }
        fillProgress(*this, fields, f);
        return;
    }
    // A Baseline or Target Summary exists only with its main kind, which
    // comes first, then its Early and Late variants.
    if (!isKindOn(f.kinds[1]))
        return;
    for (int pair : {1, 0, 2}) {
        if (isKindOn(f.kinds[pair]))
            fillKindBlock(*this, fields, f.kinds[pair], pair);
    }
    fillProgress(*this, fields, f);
}

// Adds the comparison with the Baseline to the common summary. It reads ProjectStats and
// TasksCompared, so CalcProjectGrowth and CalcTaskGrowth must have run.
void TvoProcess::PopulateProjectSummaryFields()
{
    guarded([&] {
        fillSummary(ProjectSummary);
        TvoRFs &fields = *RFs_PS;
        const TProjectStats &s = ProjectStats;
        const TKindCounters &baseline = Counters[Kind::BL];
        // These are the percentage fields. They start at 0 so that they hold a number when nothing
        // is compared or when a divisor below is zero.
        for (int n : {179, 182, 185, 188, 191, 194, 196, 198, 200, 202})
            field(fields, n).setFloatValue(0);
        if (isComparing()) {
            const int baselineDays = baseline.DurationTotal;
            field(fields, 178).setIntValue(s.SlippageStart);
            field(fields, 181).setIntValue(s.SlippageFinish);
            field(fields, 184).setIntValue(s.GrowthDuration);
            // Slippage and growth in days are shown as shares of the Baseline's duration: 5 days
            // late on a Baseline of 50 is 10 percent. An earlier date gives a negative share.
            if (baselineDays != 0) {
                field(fields, 179).setFloatValue(percentOf(s.SlippageStart, baselineDays));
                field(fields, 182).setFloatValue(percentOf(s.SlippageFinish, baselineDays));
                field(fields, 185).setFloatValue(percentOf(s.GrowthDuration, baselineDays));
            }
            field(fields, 187).setFloatValue(s.GrowthMH);
            if (baseline.MHTotal != 0)
                field(fields, 188).setFloatValue(percentOf(s.GrowthMH, baseline.MHTotal));
            field(fields, 190).setFloatValue(s.GrowthCost);
            if (baseline.CostTotal != 0)
                field(fields, 191).setFloatValue(percentOf(s.GrowthCost, baseline.CostTotal));
            // Over the tasks compared, so that no share exceeds 100%.
            const int counts[] = {s.TasksStartingLate, s.TasksFinishingLate, s.TasksIncreasedDuration,
                                  s.TasksIncreasedMH, s.TasksIncreasedCost};
            for (int i = 0; i < 5; ++i) {
                // Counts and shares alternate from field 193 to 202 in the order of the list
                // above. With 12 tasks compared, 3 that start late show 3 in field 193 and 25 in
                // field 194.
                field(fields, 193 + 2 * i).setIntValue(counts[i]);
                if (TasksCompared > 0)
                    field(fields, 194 + 2 * i).setFloatValue(percentOf(counts[i], TasksCompared));
            }
        }
        // Called last, because it writes the slippage and growth values again together with their
        // status words.
        PopulateProjectStatusFields();
        UF_Progress().AppendLastStep(uiText(CompleteText));
    });
}

namespace {

// The status word of a comparison: early, on time or late, as will be or as was.
int dateStatusText(int compared, int baseline, int cutOff, int firstText)
{
    // Six consecutive texts are expected from firstText: early, on time and late for a date still
    // to come, then the same three for one reached by the cut-off. With firstText 682, a date of
    // 105 against a Baseline of 100 gives 684 at cut-off 103 and 687 at cut-off 105.
    const int offset = compared < baseline ? 0 : compared == baseline ? 1 : 2;
    return firstText + offset + (compared > cutOff ? 0 : 3);
}

// Picks one of three consecutive texts for less, unchanged or more. Only an exact zero counts as
// unchanged.
int growthStatusText(double growth, int firstText)
{
    return firstText + (growth < 0 ? 0 : growth == 0 ? 1 : 2);
}

} // namespace

// Turns the slippage and growth into status words. Without a comparison the words stay empty and
// the numbers are still written.
void TvoProcess::PopulateProjectStatusFields()
{
    guarded([&] {
        checkCancel();
        TvoRFs &fields = *RFs_PS;
        const TProjectStats &s = ProjectStats;
        QString startText, finishText, durationText, hoursText, costText;
        if (isComparing()) {
            // The status words judge the Actual dates when Actual is on.
            const int compared = Generate[Kind::ACT] ? Kind::ACT : Kind::TGT;
            // The dates and the cut-off are cut to whole days, so a time of day can't turn an
            // on-time date into a late one.
            const int cutOff = static_cast<int>(std::trunc(CutOffDate));
            auto whole = [](double date) { return static_cast<int>(std::trunc(date)); };
            startText = uiText(dateStatusText(whole(Entries[compared].EarliestStart),
                                              whole(Entries[Kind::BL].EarliestStart), cutOff, 682));
            finishText = uiText(dateStatusText(whole(Entries[compared].LatestFinish),
                                               whole(Entries[Kind::BL].LatestFinish), cutOff, 688));
            durationText = uiText(growthStatusText(s.GrowthDuration, 694));
            // The word for a quantity that is off stays empty. Man hours and cost share the same
            // three texts.
            if (GraphMH)
                hoursText = uiText(growthStatusText(s.GrowthMH, 697));
            if (GraphCost)
                costText = uiText(growthStatusText(s.GrowthCost, 697));
        }
        field(fields, 180).setStrValue(startText);
        // The status field carries the number as well as the word, and the plain value field
        // beside it gets the same number. The other four status fields below follow this pattern.
        field(fields, 180).setIntValue(s.SlippageStart);
        field(fields, 178).setIntValue(s.SlippageStart);
        field(fields, 183).setStrValue(finishText);
        field(fields, 183).setIntValue(s.SlippageFinish);
        field(fields, 181).setIntValue(s.SlippageFinish);
        field(fields, 186).setStrValue(durationText);
        field(fields, 186).setIntValue(s.GrowthDuration);
        field(fields, 184).setIntValue(s.GrowthDuration);
        field(fields, 189).setStrValue(hoursText);
        field(fields, 189).setFloatValue(s.GrowthMH);
        field(fields, 187).setFloatValue(s.GrowthMH);
        field(fields, 192).setStrValue(costText);
        field(fields, 192).setFloatValue(s.GrowthCost);
        field(fields, 190).setFloatValue(s.GrowthCost);
    });
}

// Decides which cells show N/A or No Data. Statuses are written in layers and a later one replaces
// an earlier one, so the order of the blocks is the precedence: quantities that are off, then
// kinds that are off, then kinds without valid tasks.
void TvoProcess::setSummaryStatus(int which)
{
    const SummaryFamily &f = family(which);
    TvoRFs &fields = listOf(f.fields);
    constexpr std::uint8_t NA = TvoRF::StatusNotApplicable;
    constexpr std::uint8_t NoData = TvoRF::StatusNoData;
    checkCancel();
    UF_Progress().AddProgressStep(uiText(f.formatText));
    const int hoursFirst = valueField(ManHoursFirstRow, 0);
    const int costFirst = valueField(CostFirstRow, 0);
    const bool isProject = which == ProjectSummary;
    if (!GraphMH) {
        // Covers fields 94 to 135, the man-hour and manpower rows of the three column pairs,
        // percentages included.
        setStatusRange(fields, hoursFirst, costFirst - 1, NA);
        setStatusRange(fields, ProgressManHoursField, ProgressManHoursField + 5, NA);
        if (isProject)
            setStatusRange(fields, 187, 189, NA);
    }
    if (!GraphCost) {
        // Covers fields 136 to 165, which ends just before the progress cells; those have their
        // own range below.
        setStatusRange(fields, costFirst, ProgressManHoursField - 1, NA);
        setStatusRange(fields, ProgressCostField, ProgressCostField + 5, NA);
        if (isProject)
            setStatusRange(fields, 190, 192, NA);
    }
    // Nothing to compare, so the whole block from slippage to the task counts doesn't apply.
    if (isProject && !isComparing())
        setStatusRange(fields, StatusFirstField, StatusLastField, NA);

    // A kind that is off: its cells do not apply; in the Baseline and Target
    // Summaries the other family's cells of the progress rows neither.
    for (int pair = 0; pair < 3; ++pair) {
        if (!isKindOn(f.kinds[pair])) {
            setKindStatus(fields, pair, 0, NA);
            setProgressStatus(fields, progressColumnsOf(which, pair), NA);
        }
    }
    // The Baseline Summary divides its cells 1, 3 and 5 by the Target, and the Target Summary its
    // cells 0, 2 and 4 by the Baseline, as laid down by the divisors in family().
    const int other = which == BaselineSummary ? Kind::TGT : Kind::BL;
    const std::vector<int> otherColumns = which == BaselineSummary ? std::vector<int>{1, 3, 5} : std::vector<int>{0, 2, 4};
    if (!isProject && !isKindOn(other))
        setProgressStatus(fields, otherColumns, NA);

    if (isProject && isComparing()) {
        const bool act = Generate[Kind::ACT];
        const bool tgt = Generate[Kind::TGT];
        const int actValid = Counters[Kind::ACT].ValidCount;
        const int tgtValid = Counters[Kind::TGT].ValidCount;
        // With both Actual and Target on, one valid task in either is enough for a comparison;
        // with only one of them on, that kind alone decides.
        const bool noCompared = (act && tgt) ? actValid == 0 && tgtValid == 0 : act ? actValid == 0 : tgtValid == 0;
        if (Counters[Kind::BL].ValidCount == 0 || noCompared)
            setStatusRange(fields, StatusFirstField, StatusLastField, NoData);
    }
    for (int pair = 0; pair < 3; ++pair) {
        if (isKindOn(f.kinds[pair]) && Counters[f.kinds[pair]].ValidCount == 0) {
            // Starts at the fourth row, so the valid, invalid and warning counts stay visible and
            // show why the rest of the kind has no data.
            setKindStatus(fields, pair, FirstRowFromSixteen, NoData);
            setProgressStatus(fields, progressColumnsOf(which, pair), NoData);
        }
    }
    // The kind's own cells may have data, but its share of the other family's total has nothing to
    // be measured against.
    if (!isProject && isKindOn(other) && Counters[other].ValidCount == 0)
        setProgressStatus(fields, otherColumns, NoData);
    UF_Progress().AppendLastStep(uiText(CompleteText));
}

void TvoProcess::SetProjectSummaryValueStatus()
{
    guarded([&] { setSummaryStatus(ProjectSummary); });
}

void TvoProcess::PopulateBaselineSummaryFields()
{
    guarded([&] {
        fillSummary(BaselineSummary);
        UF_Progress().AppendLastStep(uiText(CompleteText));
    });
}

void TvoProcess::SetBaselineSummaryValueStatus()
{
    guarded([&] { setSummaryStatus(BaselineSummary); });
}

void TvoProcess::PopulateTargetSummaryFields()
{
    guarded([&] {
        fillSummary(TargetSummary);
        UF_Progress().AppendLastStep(uiText(CompleteText));
    });
}

void TvoProcess::SetTargetSummaryValueStatus()
{
    guarded([&] { setSummaryStatus(TargetSummary); });
}

// --- Task Summary and Chart Data ---------------------------------------------------

void TvoProcess::PopulateTaskSummaryFields()
{
    guarded([&] {
        checkCancel();
        UF_Progress().AddProgressStep(uiText(PopulateTaskSummaryText));
        TvoRFs &fields = listOf(&RFs_TS);
        fields.ResetValues();
        setTitle(&RHs_TS);
        fillRunDetails(*this, fields);
        // The growth values are written whether or not they apply. Both statuses start as not
        // applicable and change to data only when there is a comparison and the quantity is on.
        field(fields, 16).setFloatValue(ProjectStats.GrowthMH);
        field(fields, 17).setFloatValue(ProjectStats.GrowthCost);
        field(fields, 16).setValueStatus(TvoRF::StatusNotApplicable);
        field(fields, 17).setValueStatus(TvoRF::StatusNotApplicable);
        if (isComparing()) {
            if (GraphMH)
                field(fields, 16).setValueStatus(TvoRF::StatusData);
            if (GraphCost)
                field(fields, 17).setValueStatus(TvoRF::StatusData);
        }
        UF_Progress().AppendLastStep(uiText(CompleteText));
    });
}

void TvoProcess::PopulateChartDataFields()
{
    guarded([&] {
        checkCancel();
        UF_Progress().AddProgressStep(uiText(PopulateChartDataText));
        // This sheet numbers its fields differently from the summaries, with the project title in
        // field 6 instead of 3, so it can't use fillRunDetails.
        TvoRFs &fields = listOf(&RFs_CD);
        fields.ResetValues();
        setTitle(&RHs_CD);
        const TvoSD *d = SDs ? SDs->getItems(DefinitionIndex) : nullptr;
        field(fields, 1).setDateValue(std::trunc(Today));
        field(fields, 2).setDateValue(std::trunc(CutOffDate));
        field(fields, 3).setDateValue(std::trunc(CutOffDate));
        field(fields, 4).setIntValue(0);
        field(fields, 5).setIntValue(1);
        if (d) {
            field(fields, 6).setStrValue(d->PD->getProjectTitle());
            field(fields, 7).setStrValue(d->PD->getProjectNumber());
            field(fields, 8).setStrValue(d->PD->getProjectClient());
        }
        UF_Progress().AppendLastStep(uiText(CompleteText));
    });
}

// Runs the closing stages in the order they depend on each other: statistics from the day columns,
// growth from the statistics and tasks, then the summaries that read both. The series must be
// complete before the call. Each summary gets its statuses after its values.
void TvoProcess::CalcStatsAndSummaries(bool chartData)
{
    CalcStatsEnabledKinds();
    CalcProjectGrowth();
    CalcTaskGrowth();
    PopulateProjectSummaryFields();
    SetProjectSummaryValueStatus();
    PopulateTaskSummaryFields();
    PopulateBaselineSummaryFields();
    SetBaselineSummaryValueStatus();
    PopulateTargetSummaryFields();
    SetTargetSummaryValueStatus();
    if (chartData)
        PopulateChartDataFields();
    // Comes last, so that it sees the fields and growth values written by the stages above.
    CheckResultsFinite();
}

namespace {

// Does not return: it throws with a message that tells a NaN from an infinity, since each calls
// for a different check of the source data.
[[noreturn]] void raiseNotFinite(const QString &what, double value)
{
    // No sum overflows to "no number": such a value came from a task's
    // value that was none, which validation should have refused.
    if (std::isnan(value))
        throw TvoError(QStringLiteral("%1 is not a number: a value of the tasks it is made from is not a number.\r\n\r\n"
                                      "Check the Man Hours, Cost and %2 of the tasks in the Data Source File.")
                           .arg(what, QStringLiteral("% Complete")));
    // Both values go into a single arg call, which replaces the markers in one pass. A field name
    // that itself contains a percent sign and a digit is therefore not taken for a marker.
    throw TvoError(QStringLiteral("%1 is not a finite number (%2): the Man Hours or Cost of the tasks add up beyond what a "
                                  "number can hold.\r\n\r\nCheck the Man Hours and Cost of the tasks in the Data Source File.")
                       .arg(what, QString::number(value)));
}

} // namespace

// A total that overflowed would reach the Summary window and the workbook
// as infinity or NaN, which no spreadsheet program reads back: the run stops
// with the field that went out of range instead.
void TvoProcess::CheckResultsFinite() const
{
    // Looks through the summary fields, then the day columns, then the growth of each task, and
    // throws at the first value that isn't finite. It changes nothing.
    const std::pair<const std::unique_ptr<TvoRFs> *, const char *> lists[] = {
        {&RFs_PS, "Project Summary"}, {&RFs_TS, "Task Summary"}, {&RFs_BLS, "Baseline Summary"},
        {&RFs_TGTS, "Target Summary"}};
    for (const auto &[list, sheet] : lists) {
        // A list that wasn't created has nothing to check.
        if (!*list)
            continue;
        for (int n = 1; n <= (*list)->Count(); ++n) {
            const TvoRF &rf = *(*list)->getItems(n);
            // Only fields that hold a number are tested; the float value of a text or date field
            // isn't looked at.
            if (rf.ValueType == TvoRF::TypeNumber && !std::isfinite(rf.FloatValue))
                raiseNotFinite(QStringLiteral("The %1 field \"%2\" (cell %3)").arg(QLatin1String(sheet), rf.Name, rf.Cell),
                               rf.FloatValue);
        }
    }
    for (size_t c = 0; c < SeriesTable.size(); ++c) {
        const std::vector<double> &column = SeriesTable[c];
        for (size_t d = 0; d < column.size(); ++d) {
            if (!std::isfinite(column[d])) {
                QString letters;
                // Turns the column number into spreadsheet letters, counting from 1, with the last
                // letter found first. Column 28 gives B, then (28 - 1) / 26 = 1 gives A, so the
                // text is AB. Subtracting 1 each time is what makes 26 a Z and not a carry.
                for (size_t n = c; n > 0; n = (n - 1) / 26)
                    letters.prepend(QChar(u'A' + static_cast<char16_t>((n - 1) % 26)));
                // The date comes from the grid, and stays empty if the column is longer than the
                // list of days.
                const QString date = d < DayDates.size()
                                         ? DaySerial::fixedDateText(DaySerial::toDate(static_cast<long long>(DayDates[d])))
                                         : QString();
                raiseNotFinite(QStringLiteral("The Chart Data value of column %1 on %2").arg(letters, date), column[d]);
            }
        }
    }
    for (const auto *values : {&TaskGrowthMH, &TaskGrowthCost}) {
        // Starts at 1 because tasks are numbered from 1. The message names the task's row in the
        // source, or its index when no row number is held for it.
        for (size_t t = 1; t < values->size(); ++t) {
            if (!std::isfinite((*values)[t]))
                raiseNotFinite(QStringLiteral("The %1 of the task in row %2")
                                   .arg(values == &TaskGrowthMH ? QStringLiteral("Growth Man Hours") : QStringLiteral("Growth Cost"))
                                   .arg(t < TaskRowNo.size() ? TaskRowNo[t] : static_cast<int>(t)),
                               (*values)[t]);
        }
    }
}
