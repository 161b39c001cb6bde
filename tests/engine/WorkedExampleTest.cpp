// A small schedule worked out by hand: five task rows over two weeks of
// March 2024 with every curve kind, both quantities, the percent curves and
// the task progress on; cut-off date Friday 8 March (day 5 of the grid).
#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/SummaryTestSupport.h"

#include "core/TvoUILs.h"


namespace {

class WorkedExample : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        TvoSCO &o = options();
        for (auto set : {&TvoSCO::setGenerateBL, &TvoSCO::setGenerateEarlyBL, &TvoSCO::setGenerateLateBL,
                         &TvoSCO::setGenerateACT, &TvoSCO::setGenerateTGT, &TvoSCO::setGenerateEarlyTGT,
                         &TvoSCO::setGenerateLateTGT, &TvoSCO::setGeneratePSC, &TvoSCO::setGeneratePHG,
                         &TvoSCO::setGenerateTPD, &TvoSCO::setGraphMH, &TvoSCO::setGraphCost})
            (o.*set)(true);
        o.setMHPPPD(8);
        o.setCutOffDate(day(2024, 3, 8));
        loadSettings();
        loadTasks(handSchedule());
        runStages(true);
    }

    // Each day's value over a total, as the percent columns hold it.
    static std::vector<double> over(std::vector<double> values, double total)
    {
        for (double &v : values)
            v /= total;
        return values;
    }
};

// Days 1..12 are 4..15 March.
TEST_F(WorkedExample, DayGridSpansEveryValidTask)
{
    EXPECT_EQ(engine->FirstDay, day(2024, 3, 4));
    EXPECT_EQ(engine->LastDay, day(2024, 3, 15));
    EXPECT_EQ(engine->DayCount, 12);
    EXPECT_EQ(engine->DayDates[5], day(2024, 3, 8));
    EXPECT_EQ(engine->CutOffDate, day(2024, 3, 8)); // inside the range: not moved
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(WorkedExample, BaselineKindsSeries)
{
    // Baseline: Design 8 h and 100 a day on days 1-3, Build 16 h and 200 on days 4-8, Test 8 h and 0 on 9-10.
    expectColumn(column(24), {8, 8, 8, 16, 16, 16, 16, 16, 8, 8, 0, 0}, "Baseline man hours per day");
    expectColumn(column(3), {8, 16, 24, 40, 56, 72, 88, 104, 112, 120, 120, 120}, "Baseline S curve man hours");
    expectColumn(column(45), {1, 1, 1, 2, 2, 2, 2, 2, 1, 1, 0, 0}, "Baseline man power");
    expectColumn(column(73), {100, 100, 100, 200, 200, 200, 200, 200, 0, 0, 0, 0}, "Baseline cost per day");
    expectColumn(column(52), {100, 200, 300, 500, 700, 900, 1100, 1300, 1300, 1300, 1300, 1300}, "Baseline S curve cost");

    // Baseline Early: Design days 1-2 (12 h, 150), Build days 3-7 (16 h, 200), Test days 8-9 (8 h, 0).
    expectColumn(column(23), {12, 12, 16, 16, 16, 16, 16, 8, 8, 0, 0, 0}, "Baseline Early man hours per day");
    expectColumn(column(2), {12, 24, 40, 56, 72, 88, 104, 112, 120, 120, 120, 120}, "Baseline Early S curve");
    expectColumn(column(44), {1.5, 1.5, 2, 2, 2, 2, 2, 1, 1, 0, 0, 0}, "Baseline Early man power");
    expectColumn(column(72), {150, 150, 200, 200, 200, 200, 200, 0, 0, 0, 0, 0}, "Baseline Early cost per day");
    expectColumn(column(51), {150, 300, 500, 700, 900, 1100, 1300, 1300, 1300, 1300, 1300, 1300}, "Baseline Early S cost");

    // Baseline Late: Design days 2-4, Build days 5-9, Test days 10-11.
    expectColumn(column(25), {0, 8, 8, 8, 16, 16, 16, 16, 16, 8, 8, 0}, "Baseline Late man hours per day");
    expectColumn(column(4), {0, 8, 16, 24, 40, 56, 72, 88, 104, 112, 120, 120}, "Baseline Late S curve");
    expectColumn(column(46), {0, 1, 1, 1, 2, 2, 2, 2, 2, 1, 1, 0}, "Baseline Late man power");
    expectColumn(column(74), {0, 100, 100, 100, 200, 200, 200, 200, 200, 0, 0, 0}, "Baseline Late cost per day");
    expectColumn(column(53), {0, 100, 200, 300, 500, 700, 900, 1100, 1300, 1300, 1300, 1300}, "Baseline Late S cost");
}

TEST_F(WorkedExample, ActualSeriesStopAtTheCutOffDate)
{
    // Design: 40 h x 100% over 4 days; Build: cut at 8 March, 72 h x 40% = 28.8 h on its one day to
    // date; Test starts after the cut-off date and adds nothing.
    expectColumn(column(26), {10, 10, 10, 10, 28.8, 0, 0, 0, 0, 0, 0, 0}, "Actual man hours per day");
    expectColumn(column(5), {10, 20, 30, 40, 68.8, 68.8, 68.8, 68.8, 68.8, 68.8, 68.8, 68.8}, "Actual S curve");
    expectColumn(column(47), {1.25, 1.25, 1.25, 1.25, 3.6, 0, 0, 0, 0, 0, 0, 0}, "Actual man power");
    expectColumn(column(75), {100, 100, 100, 100, 240, 0, 0, 0, 0, 0, 0, 0}, "Actual cost per day");
    expectColumn(column(54), {100, 200, 300, 400, 640, 640, 640, 640, 640, 640, 640, 640}, "Actual S curve cost");
    EXPECT_EQ(engine->Entries[Kind::ACT].Finish[2], day(2024, 3, 8));
    EXPECT_EQ(engine->Entries[Kind::ACT].Duration[3], 0);
}

TEST_F(WorkedExample, TargetKindsSeries)
{
    // Target: Design days 1-4 (10 h, 100), Build days 5-10 (12 h, 100), Test days 11-12 (8 h, 80).
    expectColumn(column(28), {10, 10, 10, 10, 12, 12, 12, 12, 12, 12, 8, 8}, "Target man hours per day");
    expectColumn(column(7), {10, 20, 30, 40, 52, 64, 76, 88, 100, 112, 120, 128}, "Target S curve");
    expectColumn(column(49), {1.25, 1.25, 1.25, 1.25, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 1, 1}, "Target man power");
    expectColumn(column(77), {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 80, 80}, "Target cost per day");
    expectColumn(column(56), {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1080, 1160}, "Target S curve cost");

    // Target Early: Design days 1-5 (8 h, 80), Build days 4-9 (12 h, 100), Test days 10-11 (8 h, 80).
    expectColumn(column(27), {8, 8, 8, 20, 20, 12, 12, 12, 12, 8, 8, 0}, "Target Early man hours per day");
    expectColumn(column(6), {8, 16, 24, 44, 64, 76, 88, 100, 112, 120, 128, 128}, "Target Early S curve");
    expectColumn(column(48), {1, 1, 1, 2.5, 2.5, 1.5, 1.5, 1.5, 1.5, 1, 1, 0}, "Target Early man power");
    expectColumn(column(76), {80, 80, 80, 180, 180, 100, 100, 100, 100, 80, 80, 0}, "Target Early cost per day");
    expectColumn(column(55), {80, 160, 240, 420, 600, 700, 800, 900, 1000, 1080, 1160, 1160}, "Target Early S cost");

    // Target Late: Design days 2-5 (10 h, 100), Build days 6-11 (12 h, 100); Test is not valid.
    expectColumn(column(29), {0, 10, 10, 10, 10, 12, 12, 12, 12, 12, 12, 0}, "Target Late man hours per day");
    expectColumn(column(8), {0, 10, 20, 30, 40, 52, 64, 76, 88, 100, 112, 112}, "Target Late S curve");
    expectColumn(column(50), {0, 1.25, 1.25, 1.25, 1.25, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 0}, "Target Late man power");
    expectColumn(column(78), {0, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 0}, "Target Late cost per day");
    expectColumn(column(57), {0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1000}, "Target Late S cost");
}

TEST_F(WorkedExample, PercentCurvesAgainstTheirReferences)
{
    // Totals: Baseline 120 h and 1300; Target 128 h and 1160; Target Early 128 h and 1160; Target Late 112 h and 1000.
    const std::vector<double> baselineS{8, 16, 24, 40, 56, 72, 88, 104, 112, 120, 120, 120};
    expectColumn(column(10), over(baselineS, 120), "Baseline % S curve (Baseline = 100%)");
    expectColumn(column(17), over(baselineS, 128), "Baseline % S curve (Target = 100%)");
    EXPECT_DOUBLE_EQ(column(17).back(), 0.9375);
    expectColumn(column(9), over({12, 24, 40, 56, 72, 88, 104, 112, 120, 120, 120, 120}, 120), "Baseline Early % S curve");
    expectColumn(column(12), over({10, 20, 30, 40, 68.8, 68.8, 68.8, 68.8, 68.8, 68.8, 68.8, 68.8}, 120), "Actual % (Baseline)");
    expectColumn(column(19), over({10, 20, 30, 40, 68.8, 68.8, 68.8, 68.8, 68.8, 68.8, 68.8, 68.8}, 128), "Actual % (Target)");
    expectColumn(column(14), over({10, 20, 30, 40, 52, 64, 76, 88, 100, 112, 120, 128}, 120), "Target % (Baseline)");
    EXPECT_GT(column(14).back(), 1.0); // not clamped
    expectColumn(column(21), over({10, 20, 30, 40, 52, 64, 76, 88, 100, 112, 120, 128}, 128), "Target % (Target)");
    // Target Early and Late are divided by their own totals in the Target = 100% columns.
    expectColumn(column(20), over({8, 16, 24, 44, 64, 76, 88, 100, 112, 120, 128, 128}, 128), "Target Early % (own)");
    expectColumn(column(22), over({0, 10, 20, 30, 40, 52, 64, 76, 88, 100, 112, 112}, 112), "Target Late % (own)");
    EXPECT_DOUBLE_EQ(column(22).back(), 1.0);

    expectColumn(column(59), over({100, 200, 300, 500, 700, 900, 1100, 1300, 1300, 1300, 1300, 1300}, 1300), "Baseline % S cost");
    expectColumn(column(66), over({100, 200, 300, 500, 700, 900, 1100, 1300, 1300, 1300, 1300, 1300}, 1160), "Baseline % S cost (Target)");
    expectColumn(column(71), over({0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1000}, 1000), "Target Late % S cost (own)");

    expectColumn(column(31), over({8, 8, 8, 16, 16, 16, 16, 16, 8, 8, 0, 0}, 120), "Baseline % histogram");
    expectColumn(column(38), over({8, 8, 8, 16, 16, 16, 16, 16, 8, 8, 0, 0}, 128), "Baseline % histogram (Target)");
    expectColumn(column(43), over({0, 10, 10, 10, 10, 12, 12, 12, 12, 12, 12, 0}, 112), "Target Late % histogram (own)");
    expectColumn(column(82), over({100, 100, 100, 100, 240, 0, 0, 0, 0, 0, 0, 0}, 1300), "Actual % histogram cost");
    expectColumn(column(92), over({0, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 0}, 1000), "Target Late % histogram cost");
    double sum = 0;
    for (double share : column(42))
        sum += share;
    EXPECT_DOUBLE_EQ(sum, 1.0);
}

TEST_F(WorkedExample, TaskProgressCountsPerDay)
{
    struct Expected {
        const char *kind;
        int position; // in the groups of six
        std::vector<double> notStarted, starting, inProgress, finishing, finished;
    };
    const Expected kinds[] = {
        {"Baseline", 1,
         {2, 2, 2, 1, 1, 1, 1, 1, 0, 0, 0, 0},
         {1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0},
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0},
         {0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0},
         {0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 3, 3}},
        {"Target Early", 3,
         {2, 2, 2, 1, 1, 1, 1, 1, 1, 0, 0, 0},
         {1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0},
         {1, 1, 1, 2, 2, 1, 1, 1, 1, 1, 1, 0},
         {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0},
         {0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 3}},
        {"Target", 4,
         {2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 0, 0},
         {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0},
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
         {0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1},
         {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2}},
        {"Target Late", 5,
         {2, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0},
         {0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0},
         {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0},
         {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0},
         {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2}},
    };
    for (const Expected &k : kinds) {
        SCOPED_TRACE(k.kind);
        expectColumn(column(93 + k.position), k.notStarted, "Not Started");
        expectColumn(column(99 + k.position), k.starting, "Starting");
        expectColumn(column(105 + k.position), k.inProgress, "In Progress");
        expectColumn(column(111 + k.position), k.finishing, "Finishing");
        expectColumn(column(117 + k.position), k.finished, "Finished");
    }
}

TEST_F(WorkedExample, CountsDurationsAndStatusesAtTheCutOffDate)
{
    struct Expected {
        int kind;
        int valid, invalid, warnings;
        int notStarted, inProgress, finished;
        int total, toDate, toRun;
        std::array<const char *, 3> statuses; // Design, Build, Test
    };
    const Expected kinds[] = {
        {Kind::BL, 3, 2, 1, 1, 1, 1, 10, 5, 5, {"Finished", "In Progress", "Not Started"}},
        {Kind::EarlyBL, 3, 2, 1, 1, 1, 1, 9, 5, 4, {"Finished", "In Progress", "Not Started"}},
        {Kind::LateBL, 3, 2, 1, 1, 1, 1, 10, 4, 6, {"Finished", "Starting", "Not Started"}},
        {Kind::ACT, 3, 2, 0, 1, 1, 1, 12, 5, 7, {"Finished", "In Progress", "Not Started"}},
        {Kind::TGT, 3, 2, 0, 1, 1, 1, 12, 5, 7, {"Finished", "Starting", "Not Started"}},
        {Kind::EarlyTGT, 3, 2, 0, 1, 2, 0, 11, 5, 6, {"Finishing", "In Progress", "Not Started"}},
        {Kind::LateTGT, 2, 3, 0, 1, 1, 0, 10, 4, 6, {"Finishing", "Not Started", ""}},
    };
    for (const Expected &k : kinds) {
        SCOPED_TRACE(curveKind(k.kind).name);
        const TKindCounters &c = engine->Counters[k.kind];
        EXPECT_EQ(c.ValidCount, k.valid);
        EXPECT_EQ(c.InvalidCount, k.invalid);
        EXPECT_EQ(c.WarningCount, k.warnings);
        EXPECT_EQ(c.NotStartedCount, k.notStarted);
        EXPECT_EQ(c.InProgressCount, k.inProgress);
        EXPECT_EQ(c.FinishedCount, k.finished);
        EXPECT_EQ(c.DurationTotal, k.total);
        EXPECT_EQ(c.DurationToDate, k.toDate);
        EXPECT_EQ(c.DurationToRun, k.toRun);
        for (int t = 1; t <= 3; ++t)
            EXPECT_EQ(engine->TaskStatus[k.kind][t], QString::fromLatin1(k.statuses[t - 1])) << "task " << t;
        EXPECT_EQ(engine->TaskStatus[k.kind][4], QString());
    }
}

TEST_F(WorkedExample, ReasonsWarningsAndTaskSummaryStates)
{
    EXPECT_EQ(engine->TaskWarnings[3], QStringLiteral("Baseline Cost = 0"));
    EXPECT_EQ(engine->TaskInvalidFlds[3], QStringLiteral("Late Finish Date (Before Late Start Date)"));
    EXPECT_EQ(engine->TaskInvalidFlds[5],
              QStringLiteral("Baseline Start Date (Undefined), Baseline Finish Date (Invalid), "
                             "Baseline Early Start Date (Undefined), Baseline Early Finish Date (Undefined), "
                             "Baseline Late Start Date (Undefined), Baseline Late Finish Date (Undefined), "
                             "Start Date (Undefined), Finish Date (Undefined), "
                             "Early Start Date (Undefined), Early Finish Date (Undefined), "
                             "Late Start Date (Undefined), Late Finish Date (Undefined)"));
    const auto &state = engine->TaskSummaryState;
    EXPECT_EQ(state[5][1], tsfvtData);
    EXPECT_EQ(state[5][3], tsfvtWarning);  // Baseline
    EXPECT_EQ(state[4][3], tsfvtWarning);  // Baseline Early
    EXPECT_EQ(state[10][3], tsfvtInvalid); // Target Late
    EXPECT_EQ(state[9][3], tsfvtData);     // Target
    for (int column = 4; column <= 10; ++column) {
        EXPECT_EQ(state[column][4], tsfvtNoData) << column;
        EXPECT_EQ(state[column][5], tsfvtInvalid) << column;
    }
    EXPECT_EQ(engine->TaskTotalMH[2], 72);
    EXPECT_EQ(engine->Entries[Kind::ACT].PctComplete[1], 1.0);
    EXPECT_DOUBLE_EQ(engine->Entries[Kind::ACT].PctComplete[2], 0.4);
}

} // namespace

namespace {

TEST_F(WorkedExample, PercentAndProgressPassesShowTheirSteps)
{
    progress.lines.clear();
    engine->CalculatePercentSCurves();
    EXPECT_EQ(progress.steps().size(), 28u);
    EXPECT_EQ(progress.steps().front(),
              QStringLiteral("Calculating Baseline % S Curve Man Hours (Baseline = 100%) for Day: 12 of 12... Complete."));
    progress.lines.clear();
    engine->CalculateTaskProgress();
    const std::vector<QString> steps = progress.steps();
    ASSERT_EQ(steps.size(), 6u);
    EXPECT_EQ(steps[0], QStringLiteral("Calculating Baseline Task Progress for Day: 12 of 12... Complete."));
    EXPECT_EQ(steps[3], QStringLiteral("Calculating Target Task Progress for Day: 12 of 12... Complete."));
}

} // namespace

// The white paper shipped beside the program works the same example by hand:
// its counts and durations must be the ones this run gives.  (Its daily
// series are checked against the output workbook's cells.)
namespace {

TEST_F(WorkedExample, TheWhitePaperStatesTheseCountsAndDurations)
{
    const std::vector<QStringList> counts = whitePaperTable(QStringLiteral("| Kind | Valid |"));
    const std::vector<QStringList> durations = whitePaperTable(QStringLiteral("| Kind | Duration total |"));
    ASSERT_EQ(counts.size(), 7u);
    ASSERT_EQ(durations.size(), 7u);
    for (size_t row = 0; row < counts.size(); ++row) {
        SCOPED_TRACE(counts[row].value(0).toStdString());
        ASSERT_EQ(counts[row].size(), 7);
        ASSERT_EQ(durations[row].size(), 4);
        EXPECT_EQ(durations[row][0], counts[row][0]);
        int kind = -1;
        for (int k = 0; k < 7; ++k) {
            if (QLatin1String(curveKind(k).name) == counts[row][0])
                kind = k;
        }
        ASSERT_GE(kind, 0);
        const TKindCounters &c = engine->Counters[kind];
        const int expected[] = {c.ValidCount, c.InvalidCount, c.WarningCount, c.NotStartedCount, c.InProgressCount,
                                c.FinishedCount, c.DurationTotal, c.DurationToDate, c.DurationToRun};
        const QStringList stated = counts[row].mid(1) + durations[row].mid(1);
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(stated[i].toInt(), expected[i]) << "figure " << i + 1;
    }
}

} // namespace
