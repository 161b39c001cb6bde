// The statistics and the summaries of the small hand-worked schedule (five
// task rows over 4 to 15 March 2024, cut-off date Friday 8 March), every
// figure worked out by hand, and the "No Data" and "N/A" rules.
#include "tests/engine/SummaryTestSupport.h"

#include "core/TvoUILs.h"
#include "base/Errors.h"
#include "report_layout/TvoRHs.h"

namespace {

// A number shown in a cell: the integer or the float by the field's type.
double number(const TvoRF &f) { return f.ValueType == TvoRF::TypeInteger ? f.IntValue : f.FloatValue; }

class Summaries : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        makeReportLists();
    }
    void TearDown() override
    {
        freeReportLists();
        EngineTest::TearDown();
    }

    // Turns on what is listed (every kind, both quantities and the curves by default).
    void run(const std::vector<void (TvoSCO::*)(bool)> &on)
    {
        TvoSCO &o = options();
        for (auto set : on)
            (o.*set)(true);
        o.setMHPPPD(8);
        o.setCutOffDate(day(2024, 3, 8));
        loadSettings();
        loadTasks(handSchedule());
        runStages(true);
        engine->CalcStatsAndSummaries(true);
    }
    void runAll()
    {
        run({&TvoSCO::setGenerateBL, &TvoSCO::setGenerateEarlyBL, &TvoSCO::setGenerateLateBL,
             &TvoSCO::setGenerateACT, &TvoSCO::setGenerateTGT, &TvoSCO::setGenerateEarlyTGT,
             &TvoSCO::setGenerateLateTGT, &TvoSCO::setGeneratePSC, &TvoSCO::setGeneratePHG,
             &TvoSCO::setGenerateTPD, &TvoSCO::setGraphMH, &TvoSCO::setGraphCost});
    }

    struct Cell {
        const char *cell;
        double value;
    };
    static void expectCells(const TvoRFs &fields, const std::vector<Cell> &cells)
    {
        for (const Cell &c : cells) {
            const TvoRF &f = at(fields, c.cell);
            EXPECT_EQ(f.ValueStatus, TvoRF::StatusData) << c.cell;
            EXPECT_NEAR(number(f), c.value, 1e-9) << c.cell;
        }
    }
};

TEST_F(Summaries, StatisticsOfEachKindAtTheCutOffDate)
{
    runAll();
    struct Expected {
        int kind;
        int peak, average, sum;
        double mhTotal, mhToDate, mhPeak, mpSum, mpPeak, costTotal, costToDate, costPeak;
        int durationTotal;
    };
    // Baseline: tasks of 3, 5 and 2 days over 10 days (4-13 March); Actual: 4, 1 and 0 days to
    // date, quantities whole but expended by % complete; Target: 4, 6 and 2 days over 12 days.
    const Expected kinds[] = {
        {Kind::BL, 5, 3, 10, 120, 56, 16, 15, 2, 1300, 700, 200, 10},
        {Kind::EarlyBL, 5, 3, 9, 120, 72, 16, 15, 2, 1300, 900, 200, 9},
        {Kind::ACT, 4, 1, 5, 128, 68.8, 28.8, 8.6, 3.6, 1160, 640, 240, 12},
        {Kind::TGT, 6, 4, 12, 128, 52, 12, 16, 1.5, 1160, 500, 100, 12},
        {Kind::LateTGT, 6, 5, 10, 112, 40, 12, 14, 1.5, 1000, 400, 100, 10},
    };
    for (const Expected &k : kinds) {
        SCOPED_TRACE(curveKind(k.kind).name);
        const TKindCounters &c = engine->Counters[k.kind];
        EXPECT_EQ(c.DurationPeakPerTask, k.peak);
        EXPECT_EQ(c.DurationAvgPerTask, k.average);
        EXPECT_EQ(c.DurationSumOfTasks, k.sum);
        EXPECT_DOUBLE_EQ(c.MHTotal, k.mhTotal);
        EXPECT_NEAR(c.MHToDate, k.mhToDate, 1e-9);
        EXPECT_NEAR(c.MHToRun, k.mhTotal - k.mhToDate, 1e-9);
        EXPECT_NEAR(c.MHPeakPerDay, k.mhPeak, 1e-9);
        EXPECT_NEAR(c.MPSum, k.mpSum, 1e-9);
        EXPECT_NEAR(c.MPPeakPerDay, k.mpPeak, 1e-9);
        EXPECT_NEAR(c.MHAvgPerDay, k.mhTotal / k.durationTotal, 1e-9);
        EXPECT_NEAR(c.MPAvgPerDay, k.mpSum / k.durationTotal, 1e-9);
        EXPECT_DOUBLE_EQ(c.CostTotal, k.costTotal);
        EXPECT_NEAR(c.CostToDate, k.costToDate, 1e-9);
        EXPECT_NEAR(c.CostToRun, k.costTotal - k.costToDate, 1e-9);
        EXPECT_NEAR(c.CostPeakPerDay, k.costPeak, 1e-9);
        EXPECT_NEAR(c.CostAvgPerDay, k.costTotal / k.durationTotal, 1e-9);
    }
}

TEST_F(Summaries, ProjectSummaryOfTheWorkedExample)
{
    runAll();
    const TvoRFs &ps = *RFs_PS;
    EXPECT_EQ(RHs_PS->getItems(1)->Caption, QStringLiteral("Telvane ZAV Orvex: Plotwright"));
    EXPECT_EQ(at(ps, "G2").DateValue, day(2024, 3, 8));
    EXPECT_EQ(at(ps, "G1").DateValue, day(2024, 6, 3)); // the run's day
    EXPECT_EQ(at(ps, "B20").DateValue, day(2024, 3, 4));
    EXPECT_EQ(at(ps, "F21").DateValue, day(2024, 3, 15));
    expectCells(ps, {
        {"G8", 5}, {"G9", 0}, {"G10", 0}, {"G11", 5},
        // Task details over the five rows (a blank and a bad row count as invalid).
        {"B13", 3}, {"C13", 60}, {"B14", 2}, {"C14", 40}, {"B15", 1}, {"C15", 20}, {"D15", 0},
        {"B16", 1}, {"B17", 1}, {"B18", 1}, {"C18", 20},
        // Durations: Baseline 10 days, 5 to date; Target 12 days, 5 to date.
        {"B22", 10}, {"C22", 100}, {"B23", 5}, {"C23", 50}, {"B24", 5}, {"B25", 5}, {"C25", 50}, {"B26", 3},
        {"F22", 12}, {"F23", 5}, {"F24", 7}, {"F25", 6}, {"G25", 50}, {"F26", 4},
        // Man hours and man power.
        {"B27", 120}, {"C27", 100}, {"B28", 56}, {"C28", 56.0 / 120 * 100}, {"B29", 64}, {"B30", 16},
        {"B31", 12}, {"B32", 2}, {"C32", 2.0 / 15 * 100}, {"B33", 1.5}, {"C33", 10},
        {"D27", 128}, {"D28", 68.8}, {"D29", 59.2}, {"D30", 28.8}, {"D32", 3.6},
        {"F27", 128}, {"F28", 52}, {"F29", 76}, {"F31", 128.0 / 12}, {"F33", 16.0 / 12},
        // Cost.
        {"B34", 1300}, {"C34", 100}, {"B35", 700}, {"B36", 600}, {"B37", 200}, {"B38", 130},
        {"D35", 640}, {"D36", 520}, {"D37", 240}, {"F35", 500}, {"F36", 660}, {"F37", 100},
        // Progress to date over the Baseline and Target totals.
        {"B40", 56.0 / 120 * 100}, {"C40", 56.0 / 128 * 100}, {"D40", 68.8 / 120 * 100},
        {"E40", 68.8 / 128 * 100}, {"F40", 52.0 / 120 * 100}, {"G40", 52.0 / 128 * 100},
        {"B41", 700.0 / 1300 * 100}, {"C41", 700.0 / 1160 * 100}, {"D41", 640.0 / 1300 * 100},
        {"E41", 640.0 / 1160 * 100}, {"F41", 500.0 / 1300 * 100}, {"G41", 500.0 / 1160 * 100},
        // Growth and slippage: Target 4-15 March against Baseline 4-13 March; per task
        // Design +1 day, +16 h, +100; Build starts 1 and ends 2 days late, -8 h, -400;
        // Test starts and ends 2 days late, +160.
        {"B43", 0}, {"C43", 0}, {"B44", 2}, {"C44", 20}, {"B45", 2}, {"C45", 20},
        {"B46", 8}, {"C46", 8.0 / 120 * 100}, {"B47", -140}, {"C47", -140.0 / 1300 * 100},
        {"F43", 2}, {"G43", 200.0 / 3}, {"F44", 3}, {"G44", 100}, {"F45", 2}, {"F46", 1}, {"G46", 100.0 / 3},
        {"F47", 2},
    });
    // The status words judge the Actual dates (4-15 March) at the cut-off date.
    EXPECT_EQ(at(ps, "D43").StrValue, QStringLiteral("Started On Time"));
    EXPECT_EQ(at(ps, "D44").StrValue, QStringLiteral("Will Finish Late"));
    EXPECT_EQ(at(ps, "D44").IntValue, 2);
    EXPECT_EQ(at(ps, "D45").StrValue, QStringLiteral("Increased"));
    EXPECT_EQ(at(ps, "D46").StrValue, QStringLiteral("Over Budget"));
    EXPECT_EQ(at(ps, "D47").StrValue, QStringLiteral("Under Budget"));
    EXPECT_DOUBLE_EQ(at(ps, "D47").FloatValue, -140);

    EXPECT_EQ(engine->TaskSlippageStart[2], 1);
    EXPECT_EQ(engine->TaskSlippageFinish[3], 2);
    EXPECT_EQ(engine->TaskGrowthDuration[1], 1);
    EXPECT_DOUBLE_EQ(engine->TaskGrowthMH[2], -8);
    EXPECT_EQ(engine->TaskSummaryState[13][1], tsfvtData);
    EXPECT_EQ(engine->TaskSummaryState[13][5], tsfvtNoData); // the bad row is not compared
    EXPECT_EQ(engine->TaskSummaryState[13][4], tsfvtUndefined); // a blank row stays empty
}

TEST_F(Summaries, BaselineAndTargetSummariesSetTheVariantsBesideTheirKind)
{
    runAll();
    expectCells(*RFs_BLS, {
        {"B13", 3}, {"D13", 3}, {"F13", 3}, {"B22", 9}, {"D22", 10}, {"F22", 10},
        {"B27", 120}, {"D28", 56}, {"B40", 72.0 / 120 * 100}, {"C40", 72.0 / 128 * 100},
        {"D40", 56.0 / 120 * 100}, {"E40", 56.0 / 128 * 100},
    });
    // Target Late: Design and Build only (Test ends before it starts).
    expectCells(*RFs_TGTS, {
        {"F13", 2}, {"F14", 3}, {"F27", 112}, {"F28", 40}, {"F40", 40.0 / 120 * 100}, {"G40", 40.0 / 112 * 100},
        {"D40", 52.0 / 120 * 100}, {"E40", 52.0 / 128 * 100},
    });
    const TvoRFs &ts = *RFs_TS;
    EXPECT_EQ(ts.getItems(12)->IntValue, 5);
    EXPECT_EQ(ts.getItems(15)->IntValue, 5);
    EXPECT_DOUBLE_EQ(ts.getItems(16)->FloatValue, 8);
    EXPECT_EQ(ts.getItems(17)->ValueStatus, TvoRF::StatusData);
    const TvoRFs &cd = *RFs_CD;
    EXPECT_EQ(cd.getItems(2)->DateValue, day(2024, 3, 8));
    EXPECT_EQ(cd.getItems(3)->DateValue, day(2024, 3, 8));
    EXPECT_EQ(cd.getItems(5)->IntValue, 1);
}

// Which cells show "N/A" (2) or "No Data" (1) for a choice of kinds.
TEST_F(Summaries, ValueStatusFollowsTheKindsAndTheirData)
{
    struct Case {
        const char *name;
        std::vector<void (TvoSCO::*)(bool)> on;
        std::vector<std::pair<const char *, int>> ps, bls, tgts;
    };
    const Case cases[] = {
        {"Baseline only",
         {&TvoSCO::setGenerateBL, &TvoSCO::setGraphMH, &TvoSCO::setGraphCost},
         {{"B13", 0}, {"B40", 0}, {"C40", 2}, {"D13", 2}, {"F28", 2}, {"B43", 2}, {"G47", 2}},
         {{"D28", 0}, {"B28", 2}, {"F13", 2}, {"E40", 2}},
         {{"D13", 2}, {"B13", 2}, {"B40", 2}, {"G2", 0}}},
        {"Early variants without their kinds count for nothing",
         {&TvoSCO::setGenerateACT, &TvoSCO::setGenerateEarlyBL, &TvoSCO::setGenerateEarlyTGT, &TvoSCO::setGraphMH},
         {{"D13", 0}, {"B13", 2}, {"F13", 2}, {"B34", 2}, {"B43", 2}},
         {{"B13", 2}, {"B28", 2}, {"D13", 2}},
         {{"B13", 2}, {"D13", 2}}},
        {"Man hours only",
         {&TvoSCO::setGenerateBL, &TvoSCO::setGenerateTGT, &TvoSCO::setGraphMH},
         {{"B27", 0}, {"B34", 2}, {"G41", 2}, {"B46", 0}, {"B47", 2}, {"D47", 2}, {"F47", 0}},
         {{"D27", 0}, {"D34", 2}, {"C40", 2}, {"E40", 0}},
         {{"D27", 0}, {"B40", 2}, {"D40", 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        run(c.on);
        for (const auto &[list, expected] : {std::pair{RFs_PS.get(), &c.ps}, std::pair{RFs_BLS.get(), &c.bls},
                                             std::pair{RFs_TGTS.get(), &c.tgts}}) {
            for (const auto &[cell, status] : *expected)
                EXPECT_EQ(at(*list, cell).ValueStatus, status) << cell;
        }
    }
}

TEST_F(Summaries, KindWithoutValidTasksShowsNoData)
{
    // Actual on, but no task has an Actual date: its cells from row 16 and the status rows show No Data.
    std::vector<TaskRow> rows = handSchedule();
    for (TaskRow &row : rows)
        row.start.clear(), row.finish.clear();
    TvoSCO &o = options();
    o.setGenerateBL(true), o.setGenerateACT(true), o.setGraphMH(true);
    o.setCutOffDate(day(2024, 3, 8));
    loadSettings();
    loadTasks(rows);
    runStages(true);
    engine->CalcStatsAndSummaries(false);
    const TvoRFs &ps = *RFs_PS;
    EXPECT_EQ(at(ps, "D13").ValueStatus, TvoRF::StatusData);
    EXPECT_EQ(at(ps, "D14").IntValue, 5);
    EXPECT_EQ(at(ps, "D16").ValueStatus, TvoRF::StatusNoData);
    EXPECT_EQ(at(ps, "D20").ValueStatus, TvoRF::StatusNoData);
    EXPECT_EQ(at(ps, "D40").ValueStatus, TvoRF::StatusNoData);
    EXPECT_EQ(at(ps, "B43").ValueStatus, TvoRF::StatusNoData);
    EXPECT_EQ(at(ps, "B28").ValueStatus, TvoRF::StatusData);
    EXPECT_EQ(at(ps, "B34").ValueStatus, TvoRF::StatusNotApplicable);
}

TEST_F(Summaries, CancelDuringTheStatisticsEndsTheRunAndClearsTheFlag)
{
    runAll();
    progress.cancelAtPoll(progress.polls + 1);
    EXPECT_THROW(engine->PopulateProjectSummaryFields(), TvoAbort);
    EXPECT_FALSE(progress.Cancelled());
}

} // namespace
