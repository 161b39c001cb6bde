// Task validation per curve kind, and the check that some kind has valid data.
#include "tests/engine/EngineTestSupport.h"

#include "core/TvoUILs.h"
#include "base/Errors.h"

#include <cmath>
#include <limits>

namespace {

QString march(int dayOfMonth) { return dateText(2024, 3, dayOfMonth); }

TaskRow baselineTask(const QString &start, const QString &finish, double manHours = 8, double cost = 10)
{
    TaskRow row;
    row.id = QStringLiteral("1");
    row.baselineStart = start, row.baselineFinish = finish;
    row.baselineManHours = manHours, row.baselineCost = cost;
    return row;
}

TaskRow actualTask(const QString &start, const QString &finish, double pctComplete, double manHours = 8, double cost = 10)
{
    TaskRow row;
    row.id = QStringLiteral("1");
    row.start = start, row.finish = finish;
    row.manHours = manHours, row.cost = cost, row.pctComplete = pctComplete;
    return row;
}

struct ValidationCase {
    const char *name;
    int kind;
    TaskRow row;
    bool expendedToDate; // both quantities Expended To Date
    bool valid;
    const char *reasons;
    const char *warnings;
    int duration;        // of the entry, when valid
    double pctComplete;  // of the Actual entry, when valid
};

TaskRow withEarlyTarget(TaskRow row, const QString &start, const QString &finish)
{
    row.earlyStart = start, row.earlyFinish = finish;
    return row;
}

TaskRow withBaselineLate(TaskRow row, const QString &start, const QString &finish)
{
    row.baselineLateStart = start, row.baselineLateFinish = finish;
    return row;
}

// Cut-off date 15 March 2024; man hours and cost on.
const ValidationCase validationCases[] = {
    {"SameDayIsOneDay", Kind::BL, baselineTask(march(1), march(1)), false, true, "", "", 1, 0},
    {"FinishBeforeStart", Kind::BL, baselineTask(march(2), march(1)), false, false,
     "Baseline Finish Date (Before Baseline Start Date)", "", 0, 0},
    // A date text that is no date says why in the task's warnings.
    {"UndefinedStartInvalidFinish", Kind::BL, baselineTask("", "abc"), false, false,
     "Baseline Start Date (Undefined), Baseline Finish Date (Invalid)",
     "Baseline Finish Date \"abc\" is no date: \"abc\" is neither a month's name nor another word of a date", 0, 0},
    {"BothUndefined", Kind::BL, baselineTask("", ""), false, false,
     "Baseline Start Date (Undefined), Baseline Finish Date (Undefined)", "", 0, 0},
    // A cell of blanks alone, of any kind, is as unset as an empty one.
    {"BlanksAloneAreUndefined", Kind::BL, baselineTask("   ", "\u00a0\u3000"), false, false,
     "Baseline Start Date (Undefined), Baseline Finish Date (Undefined)", "", 0, 0},
    {"TwoCharactersAreNoDate", Kind::BL, baselineTask("12", march(1)), false, false, "Baseline Start Date (Invalid)",
     "Baseline Start Date \"12\" is no date: it has two characters or fewer", 0, 0},
    {"DayZeroIsNoDate", Kind::BL, baselineTask("30/12/1899", march(1)), false, false, "Baseline Start Date (Invalid)",
     "Baseline Start Date \"30/12/1899\" is no date: it is day 0, 30 December 1899, which no schedule holds", 0, 0},
    {"NoSuchDayNamed", Kind::ACT, actualTask(march(1), "31.2.2024", 0.5), false, false, "Finish Date (Invalid)",
     "Finish Date \"31.2.2024\" is no date: its day, month and year name no day of the calendar", 0, 0},
    {"TimesOfDayDropped", Kind::BL, baselineTask("01/03/2024 08:00", "01/03/2024 17:00"), false, true, "", "", 1, 0},
    {"LateStartEarlyFinishAcrossDays", Kind::BL, baselineTask("01/03/2024 17:00", "03/03/2024 08:00"), false, true, "", "", 3, 0},
    {"ZeroQuantitiesWarnOnceEach", Kind::BL, baselineTask(march(1), march(4), 0, 0), false, true, "",
     "Baseline Man Hours = 0, Baseline Cost = 0", 4, 0},
    {"NegativeQuantitiesAccepted", Kind::BL, baselineTask(march(1), march(4), -5, -1), false, true, "", "", 4, 0},
    {"BaselineLateOwnFinishReason", Kind::LateBL, withBaselineLate(TaskRow{}, march(5), march(4)), false, false,
     "Baseline Late Finish Date (Before Baseline Late Start Date)", "", 0, 0},
    {"ActualFiftyIsHalf", Kind::ACT, actualTask(march(1), march(20), 50), false, true, "", "", 20, 0.5},
    {"ActualOneIsAll", Kind::ACT, actualTask(march(1), march(10), 1), false, true, "", "", 10, 1},
    {"ActualHundredIsAll", Kind::ACT, actualTask(march(1), march(10), 100), false, true, "", "", 10, 1},
    {"ActualFractionStays", Kind::ACT, actualTask(march(1), march(20), 0.5), false, true, "", "", 20, 0.5},
    {"ActualOnePointFiveIsAPercentage", Kind::ACT, actualTask(march(1), march(20), 1.5), false, true, "", "", 20, 0.015},
    {"ActualAboveHundredRejected", Kind::ACT, actualTask(march(1), march(20), 150), false, false, "% Complete (Invalid)", "", 0, 0},
    {"ActualNegativeRejected", Kind::ACT, actualTask(march(1), march(20), -0.1), false, false, "% Complete (Invalid)", "", 0, 0},
    {"ActualNegativeResidueIsNone", Kind::ACT, actualTask(march(16), march(20), -2.78e-17), false, true, "", "", 5, 0},
    {"ActualResidueAboveOneIsAll", Kind::ACT, actualTask(march(1), march(10), 1 + 2.2e-16), false, true, "", "", 10, 1},
    {"ActualDatesBeforeCutOffNotStarted", Kind::ACT, actualTask(march(1), march(10), 0), false, true, "",
     "Start Date is before Cut Off Date but % Complete = 0%, Finish Date is before Cut Off Date but % Complete <> 100%", 10, 0},
    {"ActualDatesAfterCutOffFinished", Kind::ACT, actualTask(march(20), march(25), 100), false, true, "",
     "Start Date is after Cut Off Date but % Complete <> 0%, Finish Date is after Cut Off Date but % Complete = 100%", 6, 1},
    {"ActualOnTheCutOffDateNoDateWarnings", Kind::ACT, actualTask(march(15), march(15), 0.5), false, true, "", "", 1, 0.5},
    {"ActualExpendedZeroPercentMeansNoQuantity", Kind::ACT, actualTask(march(16), march(20), 0), true, true, "",
     "Man Hours = 0, Cost = 0", 5, 0},
    {"TargetExpendedZeroPercent", Kind::TGT, actualTask(march(1), march(20), 0), true, true, "", "Man Hours = 0, Cost = 0", 20, 0},
    {"TargetExpendedPercentageRejectedSilently", Kind::TGT, actualTask(march(1), march(20), 50), true, false, "", "", 0, 0},
    {"TargetTaskTotalIgnoresPercent", Kind::TGT, actualTask(march(1), march(20), 50), false, true, "", "", 20, 0},
    // Quantities at the edges of a double: a value whose sums would overflow is
    // refused with its field; the smallest and the largest exact ones pass.
    {"LargestManHoursRefused", Kind::BL, baselineTask(march(1), march(4), 1.7e308, 10), false, false,
     "Baseline Man Hours (Invalid)", "", 0, 0},
    {"MostNegativeCostRefused", Kind::BL, baselineTask(march(1), march(4), 8, -1.7e308), false, false, "Baseline Cost (Invalid)",
     "", 0, 0},
    {"BothQuantitiesRefusedTogether", Kind::TGT, actualTask(march(1), march(20), 0, 1.7e308, -1.7e308), false, false,
     "Man Hours (Invalid), Cost (Invalid)", "", 0, 0},
    {"DenormalQuantitiesAreNone", Kind::BL, baselineTask(march(1), march(4), 4.9e-324, -2.2250738585072014e-308), false, true,
     "", "Baseline Man Hours = 0, Baseline Cost = 0", 4, 0},
    {"LargestExactWholeNumbersAccepted", Kind::BL, baselineTask(march(1), march(4), 9007199254740992.0, -9007199254740992.0),
     false, true, "", "", 4, 0},
    {"ExpendedTotalBeyondTheLimitRefused", Kind::ACT, actualTask(march(1), march(20), 1e-8, 1e243, 10), true, false,
     "Man Hours (Invalid)", "", 0, 0},
    {"TargetEarlyOwnFinishReason", Kind::EarlyTGT, withEarlyTarget(actualTask(march(1), march(2), 0), march(9), march(8)),
     false, false, "Early Finish Date (Before Early Start Date)", "", 0, 0},
    // Solar dates in Persian digits (1 to 4 March 2024) are read as their
    // days; in Arabic-Indic digits the year may be solar or lunar.
    {"SolarDatesReadAsTheirDays", Kind::BL, baselineTask("۱۴۰۲/۱۲/۱۱", "۱۴۰۲/۱۲/۱۴"), false, true, "", "", 4, 0},
    {"SolarOrLunarYearRefused", Kind::BL, baselineTask("١٤٠٢/١٢/١١", march(4)), false, false, "Baseline Start Date (Invalid)",
     "Baseline Start Date \"١٤٠٢/١٢/١١\" is no date: its year, written so, may be of the solar or the lunar calendar rather than "
     "the Gregorian",
     0, 0},
};

class ValidationCases : public EngineTest, public ::testing::WithParamInterface<ValidationCase> {};

TEST_P(ValidationCases, VerdictReasonsAndWarnings)
{
    const ValidationCase &c = GetParam();
    TvoSCO &o = options();
    o.setGraphMH(true);
    o.setGraphCost(true);
    o.setMHQty(c.expendedToDate ? 1 : 0);
    o.setCostQty(c.expendedToDate ? 1 : 0);
    o.setCutOffDate(day(2024, 3, 15));
    loadSettings();
    engine->Generate[c.kind] = true;
    loadTasks({c.row});
    engine->ValidateTasks(c.kind);

    const TKindCounters &counters = engine->Counters[c.kind];
    EXPECT_EQ(engine->TaskValid[c.kind][1], c.valid);
    EXPECT_EQ(counters.ValidCount, c.valid ? 1 : 0);
    EXPECT_EQ(counters.InvalidCount, c.valid ? 0 : 1);
    EXPECT_EQ(engine->TaskInvalidFlds[1], QString::fromUtf8(c.reasons));
    EXPECT_EQ(engine->TaskWarnings[1], QString::fromUtf8(c.warnings));
    const bool warned = *c.warnings != 0;
    EXPECT_EQ(counters.WarningCount, c.valid && warned ? 1 : 0); // a refused task counts among the invalid
    const auto state = engine->TaskSummaryState[curveKind(c.kind).taskSummaryColumn][1];
    EXPECT_EQ(state, c.valid ? (warned ? tsfvtWarning : tsfvtData) : tsfvtInvalid);
    if (c.valid) {
        EXPECT_EQ(engine->Entries[c.kind].Duration[1], c.duration);
        if (c.kind == Kind::ACT) {
            EXPECT_DOUBLE_EQ(engine->Entries[Kind::ACT].PctComplete[1], c.pctComplete);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engine, ValidationCases, ::testing::ValuesIn(validationCases),
                         [](const auto &info) { return std::string(info.param.name); });

class Validation : public EngineTest {};

TEST_F(Validation, ThreeBaselineKindsShareOneWarningButCountApart)
{
    options().setGraphMH(true);
    for (auto set : {&TvoSCO::setGenerateBL, &TvoSCO::setGenerateEarlyBL, &TvoSCO::setGenerateLateBL})
        (options().*set)(true);
    loadSettings();
    TaskRow row = baselineTask(march(1), march(2), 0);
    row.baselineEarlyStart = row.baselineLateStart = march(1);
    row.baselineEarlyFinish = row.baselineLateFinish = march(3);
    loadTasks({row});
    engine->ValidateEnabledKinds();
    EXPECT_EQ(engine->TaskWarnings[1], QStringLiteral("Baseline Man Hours = 0"));
    for (int kind : {Kind::BL, Kind::EarlyBL, Kind::LateBL}) {
        EXPECT_EQ(engine->Counters[kind].WarningCount, 1);
        EXPECT_EQ(engine->TaskSummaryState[curveKind(kind).taskSummaryColumn][1], tsfvtWarning);
    }
}

TEST_F(Validation, ExpendedToDateTurnsWhatWasUsedIntoTheTaskTotal)
{
    options().setGraphMH(true);
    options().setGraphCost(true);
    options().setMHQty(1);
    options().setGenerateACT(true);
    loadSettings();
    loadTasks({actualTask(march(1), march(4), 25, 50, 30)});
    engine->ValidateEnabledKinds();
    EXPECT_EQ(engine->TaskTotalMH[1], 200);   // 50 h used at 25%
    EXPECT_EQ(engine->TaskTotalCost[1], 30);  // cost is a task total
    EXPECT_EQ(engine->Entries[Kind::ACT].MHPerDay[1], 0); // spread by the cut-off date rule
}

// A % Complete that is no number ("abc", "1e2" and "Infinity" as a schedule
// gives them) is refused, with its field named, by every kind that needs it;
// a kind that needs none takes the task, and a quantity that is not graphed
// is never divided by it, whatever its Expended To Date option says.
TEST_F(Validation, PercentageThatIsNoNumberIsRefusedWhereItIsNeeded)
{
    struct Case {
        const char *name;
        bool graphCost;
        int mhQty, costQty;
        bool targetValid;
    };
    const Case cases[] = {
        {"ManHoursExpended", true, 1, 0, false},
        {"CostExpended", true, 0, 1, false},
        {"CostOffKeepsExpendedToDate", false, 0, 1, true},
        {"TaskTotals", true, 0, 0, true},
    };
    for (const Case &c : cases) {
        for (double pct : {std::nan(""), std::numeric_limits<double>::infinity()}) {
            SCOPED_TRACE(testing::Message() << c.name << ' ' << pct);
            engine = std::make_unique<TvoProcess>();
            options().setGenerateTGT(true);
            options().setGraphMH(true);
            options().setGraphCost(c.graphCost);
            options().setMHQty(c.mhQty);
            options().setCostQty(c.costQty);
            loadSettings();
            loadTasks({actualTask(march(1), march(4), pct, 40, 30)});
            engine->ValidateEnabledKinds();
            EXPECT_EQ(engine->TaskValid[Kind::TGT][1], c.targetValid);
            EXPECT_EQ(engine->TaskInvalidFlds[1], c.targetValid ? QString() : QStringLiteral("% Complete (Invalid)"));
            if (c.targetValid) {
                EXPECT_EQ(engine->TaskTotalMH[1], 40);
                EXPECT_EQ(engine->TaskTotalCost[1], c.graphCost ? 30 : 0); // a cost not graphed is none
                EXPECT_EQ(engine->Entries[Kind::TGT].CostPerDay[1], c.graphCost ? 7.5 : 0);
            }
        }
    }
}

// A schedule's % Complete is read as a percentage and made a fraction; a
// task sheet's above 1 is a percentage too.  From either source a value just
// outside 0 to 100 is refused, and only a residue of a computed 0% or 100%
// counts as such.
TEST_F(Validation, BothSourcesTakeOneRuleForPercentages)
{
    struct Case {
        const char *name;
        double percentage; // as the source holds it
        bool valid;
        double fraction;
    };
    const Case cases[] = {
        {"JustAboveHundred", 100.0000001, false, 0},
        {"JustBelowZero", -0.0000001, false, 0},
        {"ResidueBelowHundred", 100 - 1.4e-14, true, 1},
        {"ResidueAboveHundred", 100.00000000001, true, 1},
        {"ResidueOfZero", 2.8e-14, true, 0},
        {"Half", 50, true, 0.5},
    };
    for (const int source : {TvoSCF::DataSourceMP, TvoSCF::DataSourceXL}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (source == TvoSCF::DataSourceXL ? " from a task sheet" : " from a schedule"));
            engine = std::make_unique<TvoProcess>();
            options().setGenerateACT(true);
            options().setGraphMH(true);
            options().setCutOffDate(day(2024, 3, 15));
            loadSettings();
            engine->DataSourceType = static_cast<std::uint8_t>(source);
            // As the extraction stores it: a schedule's as a fraction, a task sheet's as read.
            loadTasks({actualTask(march(1), march(20), source == TvoSCF::DataSourceXL ? c.percentage : c.percentage / 100)});
            engine->ValidateEnabledKinds();
            EXPECT_EQ(engine->TaskValid[Kind::ACT][1], c.valid);
            EXPECT_EQ(engine->TaskInvalidFlds[1], c.valid ? QString() : QStringLiteral("% Complete (Invalid)"));
            if (c.valid) {
                EXPECT_EQ(engine->Entries[Kind::ACT].PctComplete[1], c.fraction);
            }
        }
    }
}

TEST_F(Validation, KindWithoutValidTasksSpansToday)
{
    options().setGenerateBL(true);
    loadSettings();
    TaskRow blank;
    blank.blank = true;
    loadTasks({baselineTask("", march(1)), blank});
    engine->ValidateEnabledKinds();
    const double today = day(2024, 6, 3);
    EXPECT_EQ(engine->Entries[Kind::BL].EarliestStart, today);
    EXPECT_EQ(engine->Entries[Kind::BL].LatestFinish, today);
    EXPECT_EQ(engine->Counters[Kind::BL].ValidCount, 0);
    EXPECT_EQ(engine->Counters[Kind::BL].InvalidCount, 2); // the blank row counted by the extraction
    EXPECT_EQ(engine->TaskInvalidFlds[2], QString());
}

TEST_F(Validation, ProgressLinesOfAKind)
{
    options().setGenerateBL(true);
    loadSettings();
    loadTasks({baselineTask(march(1), march(2)), baselineTask(march(3), march(5))});
    engine->ValidateEnabledKinds();
    EXPECT_EQ(progress.steps(), (std::vector<QString>{QStringLiteral("Validating Task (Baseline S Curve): 2 of 2... Complete."),
                                                      QStringLiteral("Processing Start and Finish Dates (Baseline S Curve)... Complete.")}));
    EXPECT_EQ(progress.stepBarMaximum, 2);
}

// --- No-valid-data check ---------------------------------------------------------

class ValidDataCheck : public EngineTest {
protected:
    void run(const std::vector<TaskRow> &rows, const QString &noun = QStringLiteral("Tasks"))
    {
        SDs->activeItem()->SCF->setDSF_DrivePathFilenameExtnXL(QStringLiteral("/data/plan.xlsx"));
        loadSettings();
        loadTasks(rows);
        engine->ValidateEnabledKinds();
        engine->CheckValidData(noun);
    }
};

TEST_F(ValidDataCheck, WarnsOfTheEmptyKindAndGoesOn)
{
    options().setGenerateBL(true);
    options().setGenerateACT(true);
    run({actualTask(march(1), march(2), 0.5)});
    ASSERT_EQ(ui.messages.size(), 1u);
    const StdDlgMessage &box = ui.messages[0];
    EXPECT_EQ(box.messageId, QStringLiteral("UP007"));
    EXPECT_EQ(box.kind, sdkWarning);
    EXPECT_EQ(box.lines, (QStringList{QStringLiteral("Unable to generate Baseline Data."),
                                      QStringLiteral("No Tasks containing valid Baseline Data were found."), QString(),
                                      QStringLiteral("Please check the Data Source Map and Data Source Filter are correct.")}));
    ASSERT_TRUE(box.buttons[2].has_value());
    EXPECT_EQ(box.buttons[2]->caption, QStringLiteral("&Close"));
    EXPECT_EQ(box.buttons[2]->hint, QStringLiteral("Close Dialogue."));
}

TEST_F(ValidDataCheck, TheLastEmptyKindNamesTheMessage)
{
    options().setGenerateBL(true);
    options().setGenerateEarlyBL(true);
    options().setGenerateTGT(true);
    run({baselineTask(march(1), march(2))});
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].messageId, QStringLiteral("UP011"));
    EXPECT_EQ(ui.messages[0].lines.size(), 7);
    EXPECT_EQ(ui.messages[0].lines[0], QStringLiteral("Unable to generate Baseline Early Data."));
    EXPECT_EQ(ui.messages[0].lines[3], QStringLiteral("Unable to generate Target Data."));
}

TEST_F(ValidDataCheck, NoValidDataAnywhereFailsTheRun)
{
    struct Case {
        const char *name;
        bool baselineOn;
        const char *noun;
    };
    for (const Case &c : {Case{"every kind empty", true, "Tasks"}, Case{"date preview", true, "Dates"},
                          Case{"no kind on", false, "Tasks"}}) {
        SCOPED_TRACE(c.name);
        options().setGenerateBL(c.baselineOn);
        options().setGenerateEarlyBL(true); // without Baseline it is not counted
        try {
            run({baselineTask("", "")}, QString::fromLatin1(c.noun));
            ADD_FAILURE() << "no failure";
        } catch (const TvoError &error) {
            EXPECT_EQ(error.message(), QStringLiteral("Unable to extract any valid %1 from the Data Source File.\r\n\r\n"
                                                      "Please check the Data Source File, and/or Data Source Map.\r\n\r\n"
                                                      "/data/plan.xlsx")
                                           .arg(QString::fromLatin1(c.noun)));
        }
        EXPECT_TRUE(ui.messages.empty());
    }
}

} // namespace
