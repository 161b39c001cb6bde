// The day grid, the daily series' edge cases, Cancel and the run's arrays.
#include "tests/engine/EngineTestSupport.h"

#include "base/Errors.h"

namespace {

QString march(int dayOfMonth) { return dateText(2024, 3, dayOfMonth); }

TaskRow baselineTask(const QString &start, const QString &finish, double manHours)
{
    TaskRow row;
    row.id = QStringLiteral("b");
    row.baselineStart = start, row.baselineFinish = finish, row.baselineManHours = manHours;
    return row;
}

TaskRow targetTask(const QString &start, const QString &finish, double manHours)
{
    TaskRow row;
    row.id = QStringLiteral("t");
    row.start = start, row.finish = finish, row.manHours = manHours;
    return row;
}

class DayGrid : public EngineTest {
protected:
    void run(const std::vector<TaskRow> &rows)
    {
        loadSettings();
        loadTasks(rows);
        engine->ValidateEnabledKinds();
        engine->BuildDayGrid();
    }
};

TEST_F(DayGrid, OneDayWhenEverythingHappensOnOneDay)
{
    options().setGenerateBL(true);
    run({baselineTask(march(5), march(5), 8)});
    EXPECT_EQ(engine->DayCount, 1);
    EXPECT_EQ(engine->DayDates[1], day(2024, 3, 5));
    EXPECT_EQ(engine->SeriesTable.size(), 123u);
    EXPECT_EQ(engine->SeriesTable[122].size(), 2u);
}

TEST_F(DayGrid, SpansTheKindsWithValidTasksOnly)
{
    options().setGenerateBL(true);
    options().setGenerateTGT(true);
    options().setGenerateLateTGT(true); // Target Late counts without Target Early
    TaskRow late = targetTask(march(5), march(20), 1);
    late.lateStart = march(6), late.lateFinish = march(22);
    run({baselineTask(march(1), march(10), 1), late});
    EXPECT_EQ(engine->FirstDay, day(2024, 3, 1));
    EXPECT_EQ(engine->LastDay, day(2024, 3, 22));
    EXPECT_EQ(engine->DayCount, 22);

    // Baseline without valid tasks: the Target dates alone set the grid.
    run({baselineTask("", march(10), 1), targetTask(march(5), march(20), 1)});
    EXPECT_EQ(engine->FirstDay, day(2024, 3, 5));
    EXPECT_EQ(engine->DayCount, 16);
}

TEST_F(DayGrid, ASecondRunKeepsNothingOfTheFirst)
{
    options().setGenerateBL(true);
    options().setGraphMH(true);
    options().setCutOffDate(day(2024, 3, 1));
    run({baselineTask(march(1), march(20), 40)});
    engine->CalcSeriesBL();
    run({baselineTask(march(1), march(2), 4)});
    EXPECT_EQ(engine->DayCount, 2);
    for (const auto &column : engine->SeriesTable) {
        ASSERT_EQ(column.size(), 3u);
        for (double cell : column)
            EXPECT_EQ(cell, 0);
    }
}

// The Chart Data worksheet gives a day a row from its row 8 to its last,
// 1,048,576: a grid of more days is refused before anything is sized for it,
// naming the tasks and fields of its first and last day.  Far dates that fit
// (a schedule in the year 2500) make a grid like any other.
TEST_F(DayGrid, MoreDaysThanTheChartDataHoldsAreRefusedBeforeTheGridIsMade)
{
    options().setGenerateBL(true);
    options().setGenerateTGT(true);
    constexpr int room = 1048576 - 8 + 1;
    const QDate first(2000, 1, 1);
    const QDate oneTooMany = first.addDays(room);
    const struct {
        const char *name;
        TaskRow target;
        const char *firstDate, *lastDate;
    } refused[] = {
        {"placeholder", targetTask(march(5), dateText(9999, 12, 31), 1), "01-Mar-2024", "31-Dec-9999"},
        {"one day too many", targetTask(dateText(2000, 1, 1), dateText(oneTooMany.year(), oneTooMany.month(), oneTooMany.day()), 1),
         "01-Jan-2000", nullptr},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        engine->DayCount = 0;
        try {
            run({baselineTask(march(1), march(10), 1), c.target});
            FAIL() << "no refusal";
        } catch (const TvoError &error) {
            const QString text = error.message();
            EXPECT_TRUE(text.contains(QStringLiteral("%1 (the Baseline Start Date of Task ID b)").arg(QLatin1String(c.firstDate)))
                        || text.contains(QStringLiteral("%1 (the Start Date of Task ID t)").arg(QLatin1String(c.firstDate))))
                << text.toStdString();
            if (c.lastDate) {
                EXPECT_TRUE(text.contains(QStringLiteral("%1 (the Finish Date of Task ID t)").arg(QLatin1String(c.lastDate))))
                    << text.toStdString();
            }
            EXPECT_TRUE(text.contains(QStringLiteral("more than the 1048569 days the Chart Data Worksheet holds")))
                << text.toStdString();
        }
        EXPECT_EQ(engine->DayCount, 0);
        EXPECT_LT(engine->DayDates.size(), 100u);
    }

    run({baselineTask(dateText(2500, 1, 1), dateText(2500, 1, 31), 1), targetTask(dateText(2500, 1, 5), dateText(2500, 2, 4), 1)});
    EXPECT_EQ(engine->FirstDay, day(2500, 1, 1));
    EXPECT_EQ(engine->DayCount, 35);
}

TEST_F(DayGrid, CutOffIndexIsClampedToTheGrid)
{
    options().setGenerateBL(true);
    run({baselineTask(march(5), march(14), 1)});
    const struct {
        double cutOff;
        int index;
    } cases[] = {{day(2024, 3, 1), 0}, {day(2024, 3, 5), 1}, {day(2024, 3, 9), 5}, {day(2024, 3, 14), 10},
                 {day(2024, 3, 15), 10}, {day(2025, 1, 1), 10}};
    for (const auto &c : cases) {
        engine->CutOffDate = c.cutOff;
        EXPECT_EQ(engine->CutOffDayIndex(), c.index) << c.cutOff;
    }
}

class Series : public DayGrid {};

TEST_F(Series, OneTaskSpreadsEvenlyAndTheSCurveRuns)
{
    // Days 3..5 of a grid of 1..7 March: 30 h over three days.
    options().setGenerateBL(true);
    options().setGraphMH(true);
    options().setMHPPPD(8);
    options().setCutOffDate(day(2024, 3, 4));
    run({baselineTask(march(1), march(1), 0), baselineTask(march(3), march(5), 30), baselineTask(march(7), march(7), 16)});
    engine->CalcSeriesBL();
    expectColumn(column(24), {0, 0, 10, 10, 10, 0, 16}, "man hours per day");
    expectColumn(column(3), {0, 0, 10, 20, 30, 30, 46}, "S curve");
    expectColumn(column(45), {0, 0, 1.25, 1.25, 1.25, 0, 2}, "man power");
    expectColumn(column(73), std::vector<double>(7, 0), "cost off");
    EXPECT_EQ(engine->TaskStatus[Kind::BL][1], QStringLiteral("Finished"));
    EXPECT_EQ(engine->TaskStatus[Kind::BL][2], QStringLiteral("In Progress"));
    EXPECT_EQ(engine->TaskStatus[Kind::BL][3], QStringLiteral("Not Started"));
    EXPECT_EQ(progress.steps().size(), 3u + 3u); // validation 2, grid 1, three man-hour passes
}

TEST_F(Series, StatusesAroundTheCutOffDay)
{
    // Cut-off 10 March: starting on it, a one-day task on it, finishing on it, finished the day before.
    options().setGenerateBL(true);
    options().setCutOffDate(day(2024, 3, 10));
    run({baselineTask(march(10), march(12), 0), baselineTask(march(10), march(10), 0), baselineTask(march(8), march(10), 0),
         baselineTask(march(8), march(9), 0)});
    engine->CalcSeriesBL();
    const QString expected[] = {QStringLiteral("Starting"), QStringLiteral("Finishing"), QStringLiteral("Finishing"),
                                QStringLiteral("Finished")};
    for (int t = 1; t <= 4; ++t)
        EXPECT_EQ(engine->TaskStatus[Kind::BL][t], expected[t - 1]) << t;
    EXPECT_EQ(engine->Counters[Kind::BL].InProgressCount, 3);
    EXPECT_EQ(engine->Counters[Kind::BL].FinishedCount, 1);
    EXPECT_EQ(engine->Counters[Kind::BL].NotStartedCount, 0);
}

TEST_F(Series, ZeroManHoursPerPersonGivesNoManPower)
{
    options().setGenerateBL(true);
    options().setGraphMH(true);
    options().setMHPPPD(0);
    run({baselineTask(march(1), march(2), 16)});
    engine->CalcSeriesBL();
    expectColumn(column(24), {8, 8}, "man hours per day");
    expectColumn(column(45), {0, 0}, "man power");
}

TEST_F(Series, NumbersArriveWithoutATextRoundTrip)
{
    // A tiny quantity and a floating-point residue stay what they are.
    options().setGenerateBL(true);
    options().setGraphMH(true);
    run({baselineTask(march(1), march(1), 5e-5), baselineTask(march(2), march(2), -2.78e-17)});
    engine->CalcSeriesBL();
    EXPECT_EQ(engine->SeriesTable[24][1], 0.00005);
    EXPECT_EQ(engine->SeriesTable[24][2], -2.78e-17);
    EXPECT_NEAR(engine->SeriesTable[3][2], 0.00005, 1e-15);
}

TEST_F(Series, OneDayTaskIsFinishingNotStarting)
{
    options().setGenerateBL(true);
    options().setGenerateTPD(true);
    run({baselineTask(march(1), march(1), 0), baselineTask(march(4), march(4), 0), baselineTask(march(5), march(6), 0)});
    engine->CalculateTaskProgress();
    // One-day tasks on days 1 and 4, a two-day task on days 5 and 6.
    expectColumn(column(100), {0, 0, 0, 0, 1, 0}, "Starting");
    expectColumn(column(112), {1, 0, 0, 1, 0, 1}, "Finishing");
    expectColumn(column(106), {1, 0, 0, 1, 1, 1}, "In Progress");
    expectColumn(column(94), {2, 2, 2, 1, 0, 0}, "Not Started");
    expectColumn(column(118), {0, 1, 1, 1, 2, 2}, "Finished");
    expectColumn(column(93), std::vector<double>(6, 0), "Baseline Early off");
}

TEST_F(Series, PercentCurvesOfAZeroTotalAreZero)
{
    options().setGenerateBL(true);
    options().setGraphMH(true);
    options().setGeneratePSC(true);
    options().setGeneratePHG(true);
    run({baselineTask(march(1), march(3), 0)});
    engine->CalcSeriesBL();
    engine->CalculatePercentSCurves();
    engine->CalculatePercentHistograms();
    expectColumn(column(10), {0, 0, 0}, "% S curve");
    expectColumn(column(31), {0, 0, 0}, "% histogram");
}

// --- Cancel ---------------------------------------------------------------------

class Cancel : public DayGrid {};

TEST_F(Cancel, APendingCancelEndsTheNextStageSilently)
{
    options().setGenerateBL(true);
    run({baselineTask(march(1), march(3), 0)});
    progress.setCancelled(true);
    EXPECT_THROW(engine->CalcSeriesBL(), TvoAbort);
    EXPECT_FALSE(progress.Cancelled());
}

TEST_F(Cancel, DayLoopsLookEveryHundredAndFiftyDays)
{
    // A grid of 366 days, its line rewritten every third day; Cancel pressed
    // while day 30 of the first pass is shown: the pass stops at day 150.
    options().setGenerateBL(true);
    options().setGraphMH(true);
    run({baselineTask(QStringLiteral("01/01/2024"), QStringLiteral("31/12/2024"), 400)});
    ASSERT_EQ(engine->DayCount, 366);
    const int updatesBefore = progress.updates;
    progress.cancelAtUpdate(updatesBefore + 10);
    EXPECT_THROW(engine->CalcSeriesBL(), TvoAbort);
    EXPECT_EQ(progress.stepBarPosition, 150);
    EXPECT_EQ(progress.updates - updatesBefore, 50);
    EXPECT_FALSE(progress.Cancelled());
}

TEST_F(Cancel, ValidationLooksEveryHundredAndFiftyTasks)
{
    options().setGenerateBL(true);
    loadSettings();
    loadTasks(std::vector<TaskRow>(400, baselineTask(march(1), march(2), 1)));
    // The line is rewritten every fourth task: Cancel is pressed at task 164.
    progress.cancelAtUpdate(progress.updates + 41);
    EXPECT_THROW(engine->ValidateTasksBL(), TvoAbort);
    EXPECT_EQ(engine->Counters[Kind::BL].ValidCount, 300);
}

TEST_F(Cancel, AFailureClearsAPendingCancel)
{
    // Cancel pressed while the filter runs, which then fails: the Cancel must not outlive the failure.
    SDs->activeItem()->DSF->setEnabled(true);
    SDs->activeItem()->DSF->getItems(SDs->activeItem()->DSF->Add())->setTaskFldValueXL(QStringLiteral("none"));
    loadSettings();
    loadTasks({baselineTask(march(1), march(2), 1), baselineTask(march(1), march(2), 1)});
    progress.cancelAtUpdate(progress.updates + 1);
    EXPECT_THROW(engine->FilterTasksXL(), TvoError);
    EXPECT_FALSE(progress.Cancelled());
}

TEST_F(DayGrid, FreeRunArraysLeavesSettingsAndCounters)
{
    options().setGenerateBL(true);
    options().setGraphMH(true);
    run({baselineTask(march(1), march(3), 9)});
    engine->CalcSeriesBL();
    engine->FreeRunArrays();
    EXPECT_TRUE(engine->SeriesTable.empty());
    EXPECT_TRUE(engine->DayDates.empty());
    EXPECT_TRUE(engine->TaskValid[Kind::BL].empty());
    EXPECT_TRUE(engine->Entries[Kind::BL].Start.empty());
    EXPECT_TRUE(engine->TaskSummaryState.empty());
    EXPECT_EQ(engine->Counters[Kind::BL].ValidCount, 1);
    EXPECT_TRUE(engine->GraphMH);
}

} // namespace
