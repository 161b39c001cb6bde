// The cut-off date rule: where the cut-off date moves, what the user is
// told, the Actual tasks cut at it and the kinds' durations.
#include "tests/engine/EngineTestSupport.h"

#include "base/Errors.h"
#include "config/TvoDF.h"

namespace {

// Day n of March 2024 (0 is 29 February).
double marchDay(int n) { return day(2024, 3, 1) + n - 1; }
QString marchText(int n) { return QDate(2024, 3, 1).addDays(n - 1).toString(QStringLiteral("dd/MM/yyyy")); }

struct Span {
    int kind;
    int start, finish; // days of March
};

// A task whose only dates are those of the span's kind.  An Actual span is
// valid for Target too (they share their dates); a Target span is not valid
// for Actual (its percent complete is out of range).
TaskRow spanTask(const Span &span)
{
    TaskRow row;
    row.id = QStringLiteral("t");
    const QString s = marchText(span.start);
    const QString f = marchText(span.finish);
    switch (span.kind) {
    case Kind::BL: row.baselineStart = s, row.baselineFinish = f; break;
    case Kind::EarlyBL: row.baselineEarlyStart = s, row.baselineEarlyFinish = f; break;
    case Kind::LateBL: row.baselineLateStart = s, row.baselineLateFinish = f; break;
    case Kind::ACT: row.start = s, row.finish = f, row.pctComplete = 0.5; break;
    case Kind::TGT: row.start = s, row.finish = f, row.pctComplete = 150; break;
    case Kind::EarlyTGT: row.earlyStart = s, row.earlyFinish = f; break;
    case Kind::LateTGT: row.lateStart = s, row.lateFinish = f; break;
    }
    return row;
}

class CutOffDateTest : public EngineTest {
protected:
    void run(const std::vector<int> &kindsOn, const std::vector<Span> &spans, int cutOffDay)
    {
        options().setCutOffDate(marchDay(cutOffDay) + 0.75); // a time of day is dropped
        options().setGraphMH(true);
        loadSettings();
        for (int kind : kindsOn)
            engine->Generate[kind] = true;
        std::vector<TaskRow> rows;
        for (const Span &span : spans)
            rows.push_back(spanTask(span));
        loadTasks(rows);
        engine->ValidateEnabledKinds();
        progress.lines.clear();
        engine->ValidateCutOffDate();
    }
};

struct MoveCase {
    const char *name;
    std::vector<int> kindsOn;
    std::vector<Span> spans;
    int cutOff;
    int expected;
    const char *messageId; // "" when the date stays
    const char *messageLine;
};

void PrintTo(const MoveCase &c, std::ostream *out) { *out << c.name; }

const MoveCase moveCases[] = {
    {"BaselineBefore", {Kind::BL}, {{Kind::BL, 5, 10}}, 4, 5, "UP014",
     "The Cut Off Date is before the earliest Task Baseline Start Date."},
    {"BaselineAfter", {Kind::BL}, {{Kind::BL, 5, 10}}, 11, 10, "UP020",
     "The Cut Off Date is after the latest Task Baseline Finish Date."},
    {"OnTheEarliestStartStays", {Kind::BL}, {{Kind::BL, 5, 10}}, 5, 5, "", ""},
    {"OnTheLatestFinishStays", {Kind::BL}, {{Kind::BL, 5, 10}}, 10, 10, "", ""},
    {"TargetWidensTheBaselineRange", {Kind::BL, Kind::TGT}, {{Kind::BL, 5, 10}, {Kind::TGT, 5, 20}}, 15, 15, "", ""},
    {"ActualOnIgnoresTheTargetDates", {Kind::ACT, Kind::TGT}, {{Kind::ACT, 5, 10}, {Kind::TGT, 5, 20}}, 15, 10, "UP023",
     "The Cut Off Date is after the latest Task Finish Date."},
    {"BaselineWinsOverASharedEarlyStart", {Kind::BL, Kind::EarlyBL}, {{Kind::BL, 5, 10}, {Kind::EarlyBL, 5, 8}}, 3, 5,
     "UP014", "The Cut Off Date is before the earliest Task Baseline Start Date."},
    {"TargetStartDecidesLast", {Kind::BL, Kind::TGT}, {{Kind::BL, 5, 10}, {Kind::TGT, 5, 12}}, 3, 5, "UP017",
     "The Cut Off Date is before the earliest Task Start Date."},
    {"BaselineWithoutTasksNeverMoves", {Kind::BL, Kind::EarlyBL}, {{Kind::EarlyBL, 5, 8}}, 3, 3, "", ""},
    {"BaselineEarlyAfter", {Kind::BL, Kind::EarlyBL}, {{Kind::BL, 5, 10}, {Kind::EarlyBL, 6, 12}}, 14, 12, "UP021",
     "The Cut Off Date is after the latest Task Baseline Early Finish Date."},
    {"BaselineLateBefore", {Kind::BL, Kind::LateBL}, {{Kind::BL, 5, 10}, {Kind::LateBL, 3, 9}}, 1, 3, "UP016",
     "The Cut Off Date is before the earliest Task Baseline Late Start Date."},
    {"BaselineLateAfter", {Kind::BL, Kind::LateBL}, {{Kind::BL, 5, 10}, {Kind::LateBL, 3, 13}}, 20, 13, "UP022",
     "The Cut Off Date is after the latest Task Baseline Late Finish Date."},
    {"BaselineEarlyBefore", {Kind::BL, Kind::EarlyBL}, {{Kind::BL, 5, 10}, {Kind::EarlyBL, 2, 9}}, 1, 2, "UP015",
     "The Cut Off Date is before the earliest Task Baseline Early Start Date."},
    {"ActualAloneBefore", {Kind::ACT}, {{Kind::ACT, 5, 10}}, 1, 5, "UP017",
     "The Cut Off Date is before the earliest Task Start Date."},
    {"TargetAloneAfter", {Kind::TGT}, {{Kind::TGT, 5, 10}}, 12, 10, "UP023",
     "The Cut Off Date is after the latest Task Finish Date."},
    {"TargetEarlyAfter", {Kind::TGT, Kind::EarlyTGT}, {{Kind::TGT, 5, 10}, {Kind::EarlyTGT, 5, 12}}, 20, 12, "UP024",
     "The Cut Off Date is after the latest Task Early Finish Date."},
    {"TargetEarlyBefore", {Kind::TGT, Kind::EarlyTGT}, {{Kind::TGT, 5, 10}, {Kind::EarlyTGT, 4, 9}}, 1, 4, "UP018",
     "The Cut Off Date is before the earliest Task Early Start Date."},
    {"TargetLateBefore", {Kind::TGT, Kind::LateTGT}, {{Kind::TGT, 5, 10}, {Kind::LateTGT, 2, 9}}, 1, 2, "UP019",
     "The Cut Off Date is before the earliest Task Late Start Date."},
    {"TargetLateAfter", {Kind::TGT, Kind::LateTGT}, {{Kind::TGT, 5, 10}, {Kind::LateTGT, 6, 14}}, 30, 14, "UP025",
     "The Cut Off Date is after the latest Task Late Finish Date."},
    {"TargetEarlyWithoutTargetCountsNothing", {Kind::EarlyTGT, Kind::BL}, {{Kind::BL, 5, 10}, {Kind::EarlyTGT, 5, 20}},
     15, 10, "UP020", "The Cut Off Date is after the latest Task Baseline Finish Date."},
};

class CutOffMoves : public CutOffDateTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(CutOffMoves, MovesIntoTheRangeOfTheEnabledKinds)
{
    const MoveCase &c = GetParam();
    run(c.kindsOn, c.spans, c.cutOff);
    const double expected = marchDay(c.expected);
    EXPECT_EQ(engine->CutOffDate, expected);
    const bool moved = *c.messageId != 0;
    if (!moved) {
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_TRUE(mainWindow.pickerDates.empty());
        EXPECT_FALSE(DF->Modified);
        EXPECT_TRUE(progress.notes().empty());
        EXPECT_EQ(progress.steps().front(), QStringLiteral("Validating Cut Off Date... Complete."));
        return;
    }
    EXPECT_EQ(options().CutOffDate, expected);
    EXPECT_EQ(mainWindow.pickerDates, std::vector<double>{expected});
    EXPECT_EQ(mainWindow.fileStateUpdates, 1);
    EXPECT_TRUE(DF->Modified);
    ASSERT_EQ(ui.messages.size(), 1u);
    const StdDlgMessage &box = ui.messages[0];
    EXPECT_EQ(box.messageId, QString::fromLatin1(c.messageId));
    EXPECT_EQ(box.kind, sdkInformation);
    const QString oldText = QDate(2024, 3, 1).addDays(c.cutOff - 1).toString(QStringLiteral("dd-MMM-yyyy"));
    const QString newText = QDate(2024, 3, 1).addDays(c.expected - 1).toString(QStringLiteral("dd-MMM-yyyy"));
    EXPECT_EQ(box.lines, (QStringList{QString::fromLatin1(c.messageLine), QString(),
                                      QStringLiteral("The Cut Off Date has been changed from: [%1] to: [%2].").arg(oldText, newText)}));
}

INSTANTIATE_TEST_SUITE_P(Engine, CutOffMoves, ::testing::ValuesIn(moveCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(CutOffDateTest, MovedDateIsReportedInTheProgressWindow)
{
    run({Kind::BL}, {{Kind::BL, 5, 10}}, 4);
    const QString changed = QStringLiteral("The Cut Off Date has been changed from: [04-Mar-2024] to: [05-Mar-2024].");
    const QString rule(changed.size(), u'=');
    ASSERT_EQ(progress.lines.size(), 4u);
    // The step line is completed after the notes below it.
    EXPECT_EQ(progress.lines[0].text, QStringLiteral("Validating Cut Off Date... Complete."));
    EXPECT_EQ(progress.notes(), (std::vector<QString>{rule, QStringLiteral("Cut Off Date changed from: [04-Mar-2024] to [05-Mar-2024]"), rule}));
}

// A run whose valid tasks span more days than the Chart Data holds stops at
// the cut-off date rule before it moves the date: the definition, the main
// window and the data file stay as they were, and the user is told the span
// alone, not a move that never holds.
TEST_F(CutOffDateTest, ASpanBeyondTheChartDataStopsBeforeTheDateMoves)
{
    const double before = marchDay(1) - 400;
    options().setCutOffDate(before);
    options().setGraphMH(true);
    options().setGenerateBL(true);
    loadSettings();
    TaskRow placeholder = spanTask({Kind::BL, 5, 10});
    placeholder.baselineFinish = dateText(9999, 12, 31);
    loadTasks({spanTask({Kind::BL, 5, 10}), placeholder});
    engine->ValidateEnabledKinds();
    progress.lines.clear();
    try {
        engine->ValidateCutOffDate();
        FAIL() << "the span was not refused";
    } catch (const TvoError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("more than the 1048569 days the Chart Data Worksheet holds")))
            << error.message().toStdString();
    }
    EXPECT_EQ(options().CutOffDate, before);
    EXPECT_EQ(engine->CutOffDate, before);
    EXPECT_TRUE(mainWindow.pickerDates.empty());
    EXPECT_EQ(mainWindow.fileStateUpdates, 0);
    EXPECT_FALSE(DF->Modified);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(progress.notes().empty());
}

TEST_F(CutOffDateTest, ActualTasksAreCutAtTheCutOffDate)
{
    // Cut-off 10 March.  A: 100 h at 50% from 6 to 20 March; B starts after the cut-off date;
    // C has not started; D finished before the cut-off date.
    TaskRow a = spanTask({Kind::ACT, 6, 20});
    a.manHours = 100, a.cost = 1000, a.pctComplete = 50;
    TaskRow b = spanTask({Kind::ACT, 12, 14});
    b.manHours = 30, b.pctComplete = 0.3;
    TaskRow c = spanTask({Kind::ACT, 7, 11});
    c.manHours = 50, c.pctComplete = 0;
    TaskRow d = spanTask({Kind::ACT, 6, 7});
    d.manHours = 20, d.pctComplete = 1;
    options().setGenerateACT(true);
    options().setGraphMH(true);
    options().setGraphCost(true);
    options().setCutOffDate(marchDay(10));
    loadSettings();
    loadTasks({a, b, c, d});
    engine->ValidateEnabledKinds();
    engine->ValidateCutOffDate();
    const TKindEntries &actual = engine->Entries[Kind::ACT];
    EXPECT_EQ(actual.Finish[1], marchDay(10));
    EXPECT_EQ(actual.Duration[1], 5);
    EXPECT_EQ(actual.MHPerDay[1], 10);
    EXPECT_EQ(actual.CostPerDay[1], 100);
    EXPECT_EQ(actual.Duration[2], 0);
    EXPECT_EQ(actual.MHPerDay[2], 0);
    EXPECT_EQ(actual.Duration[3], 4);
    EXPECT_EQ(actual.MHPerDay[3], 0);
    EXPECT_EQ(actual.Finish[4], marchDay(7));
    EXPECT_EQ(actual.MHPerDay[4], 10);
    EXPECT_EQ(engine->Entries[Kind::ACT].LatestFinish, marchDay(20)); // as validated
    EXPECT_EQ(progress.steps().back(), QStringLiteral("Adjusting Task Finish Dates (Actual Data)... Complete."));

    engine->BuildDayGrid();
    engine->CalcSeriesACT();
    // Days 1..15 are 6..20 March: A adds 10 h on 6..10 March, D 10 h on 6..7 March.
    expectColumn(column(26), {20, 20, 10, 10, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "Actual man hours per day");
    EXPECT_EQ(engine->TaskStatus[Kind::ACT][1], QStringLiteral("In Progress"));
    EXPECT_EQ(engine->TaskStatus[Kind::ACT][2], QStringLiteral("In Progress")); // started late, yet 30%
    EXPECT_EQ(engine->TaskStatus[Kind::ACT][3], QStringLiteral("Not Started"));
    EXPECT_EQ(engine->TaskStatus[Kind::ACT][4], QStringLiteral("Finished"));
}

TEST_F(CutOffDateTest, DurationsToDateAndToRun)
{
    // Baseline 5..10, Target 5..10, Target Early 12..20; cut-off 10 March.
    run({Kind::BL, Kind::TGT, Kind::EarlyTGT}, {{Kind::BL, 5, 10}, {Kind::TGT, 5, 10}, {Kind::EarlyTGT, 12, 20}}, 10);
    const auto &bl = engine->Counters[Kind::BL];
    EXPECT_EQ(bl.DurationTotal, 6);
    EXPECT_EQ(bl.DurationToDate, 6); // after the latest finish: all of it
    EXPECT_EQ(bl.DurationToRun, 0);
    const auto &early = engine->Counters[Kind::EarlyTGT];
    EXPECT_EQ(early.DurationTotal, 9);
    EXPECT_EQ(early.DurationToDate, 0); // before the earliest start: none of it
    EXPECT_EQ(early.DurationToRun, 9);
    EXPECT_EQ(engine->Counters[Kind::ACT].DurationTotal, 0); // not on

    run({Kind::BL}, {{Kind::BL, 5, 10}}, 5);
    EXPECT_EQ(engine->Counters[Kind::BL].DurationToDate, 1); // on the earliest start
}

} // namespace
