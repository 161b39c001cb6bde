// Run settings from the definition, and the progress plan of the runs.
#include "tests/engine/EngineTestSupport.h"

#include "base/Errors.h"

namespace {

// Each test writes settings into the active definition, calls loadSettings(), and then reads the
// engine's fields. A change made after the load does not count until the next one.
class RunSettings : public EngineTest {
protected:
    // Returns a reference, so the setters change the active definition itself and not a copy.
    TvoSCF &files() { return *SDs->activeItem()->SCF; }
};

TEST_F(RunSettings, SourcePathAndPasswordFollowTheSourceType)
{
    // The path is given with blanks around it and is expected without them. The password below
    // keeps its blanks, since a blank can be part of a password.
    files().setDSF_DrivePathFilenameExtnXL(QStringLiteral("  /data/plan.xlsx "));
    files().setDSF_OpenPasswordXL(QStringLiteral(" xl "));
    files().setDSF_DrivePathFilenameExtnMP(QStringLiteral("/data/plan.xml"));
    files().setDSF_OpenPasswordMP(QStringLiteral("mp"));
    files().setOF_DrivePathFilenameExtnXL(QStringLiteral("/out/report.xlsx"));
    files().setDSF_TaskWS(QStringLiteral("Tasks"));
    files().setTF_ChartDataWS(QStringLiteral("Chart Data"));

    files().setDataSourceType(TvoSCF::DataSourceXL);
    loadSettings();
    EXPECT_EQ(engine->DSF_DrivePathFilenameExtn, QStringLiteral("/data/plan.xlsx"));
    EXPECT_EQ(engine->DSF_OpenPassword, QStringLiteral(" xl "));
    EXPECT_EQ(engine->DataSourceType, TvoSCF::DataSourceXL);

    // Only the type changes here. Both sources' entries stay in the definition, and the reload
    // must pick the other path together with its own password.
    files().setDataSourceType(TvoSCF::DataSourceMP);
    loadSettings();
    EXPECT_EQ(engine->DSF_DrivePathFilenameExtn, QStringLiteral("/data/plan.xml"));
    EXPECT_EQ(engine->DSF_OpenPassword, QStringLiteral("mp"));

    EXPECT_EQ(engine->DSF_Label, QStringLiteral("Data Source File"));
    EXPECT_EQ(engine->DSF_TaskWSLabel, QStringLiteral("Task Worksheet"));
    EXPECT_EQ(engine->DSF_TaskWS, QStringLiteral("Tasks"));
    EXPECT_EQ(engine->OF_Label, QStringLiteral("Output File"));
    EXPECT_EQ(engine->OF_DrivePathFilenameExtn, QStringLiteral("/out/report.xlsx"));
    // The folder keeps its closing slash, so a file name can be appended directly.
    EXPECT_EQ(engine->OF_DrivePath, QStringLiteral("/out/"));
    EXPECT_EQ(engine->OF_FolderLabel, QStringLiteral("Output File Folder"));
    EXPECT_EQ(engine->TF_ChartDataWSLabel, QStringLiteral("Chart Data Worksheet"));
    EXPECT_EQ(engine->OF_ChartDataWS, QStringLiteral("Chart Data"));
}

TEST_F(RunSettings, QuantitiesDatesAndCounters)
{
    options().setMHQty(1);
    options().setCostQty(0);
    options().setMHPPPD(7.5);
    // The time of day must be gone after the load, as the engine compares with whole days.
    options().setCutOffDate(day(2024, 3, 8) + 0.6); // 14:24
    options().setGenerateEarlyTGT(true);
    loadSettings();
    EXPECT_TRUE(engine->MHQtyExpended);
    EXPECT_FALSE(engine->CostQtyExpended);
    EXPECT_EQ(engine->MHPPPD, 7.5);
    EXPECT_EQ(engine->CutOffDate, day(2024, 3, 8));
    EXPECT_EQ(engine->Today, day(2024, 6, 3)); // the clock's day, without its time
    EXPECT_TRUE(engine->Generate[Kind::EarlyTGT]);
    EXPECT_FALSE(engine->isKindOn(Kind::EarlyTGT)); // only within Target

    // Stands in for what an earlier run leaves behind. The second load must zero it, or a further
    // run on the same engine would add to old totals.
    engine->Counters[Kind::BL].ValidCount = 5;
    engine->Counters[Kind::TGT].MHTotal = 10;
    engine->ProjectStats.GrowthMH = 3;
    engine->TaskCount = 9;
    loadSettings();
    EXPECT_EQ(engine->Counters[Kind::BL].ValidCount, 0);
    EXPECT_EQ(engine->Counters[Kind::TGT].MHTotal, 0);
    EXPECT_EQ(engine->ProjectStats.GrowthMH, 0);
    EXPECT_EQ(engine->TaskCount, 0);
}

// One definition's switches with the step counts expected for its three kinds of run.
struct PlanCase {
    const char *name;
    bool excel;
    bool filter;
    std::vector<int> kinds;
    bool psc, phg, tpd, graphMH, graphCost;
    int process, preview, datePreview;
    // Its digits follow the process column: 57 steps need two, 181 need three.
    const char *numbered; // the format for the Process count
};

// The last row turns on Early Baseline without Baseline. Its sum comes to 59, still two digits.
const PlanCase planCases[] = {
    {"ExcelBaselineManHours", true, false, {Kind::BL}, false, false, false, true, false, 57, 26, 12, " [%.2d] %s "},
    {"EverythingOn", true, true, {Kind::BL, Kind::EarlyBL, Kind::LateBL, Kind::ACT, Kind::TGT, Kind::EarlyTGT, Kind::LateTGT},
     true, true, true, true, true, 181, 88, 26, " [%.3d] %s "},
    {"ProjectThreeKindsPercentCurves", false, false, {Kind::BL, Kind::ACT, Kind::TGT}, true, false, false, true, true,
     90, 46, 12, " [%.2d] %s "},
    {"ProjectActualOnly", false, false, {Kind::ACT}, false, false, false, false, false, 51, 19, 8, " [%.2d] %s "},
    {"EarlyBaselineWithoutBaselineStillCountsForTarget", true, false, {Kind::EarlyBL, Kind::TGT}, true, false, false,
     true, false, 51 + 2 + 4 + 1 + 1, 26, 12, " [%.2d] %s "},
};

class ProgressPlan : public EngineTest, public ::testing::WithParamInterface<PlanCase> {};

TEST_P(ProgressPlan, StepCounts)
{
    const PlanCase &c = GetParam();
    SDs->activeItem()->SCF->setDataSourceType(c.excel ? TvoSCF::DataSourceXL : TvoSCF::DataSourceMP);
    SDs->activeItem()->DSF->setEnabled(c.filter);
    TvoSCO &o = options();
    o.setGeneratePSC(c.psc);
    o.setGeneratePHG(c.phg);
    o.setGenerateTPD(c.tpd);
    o.setGraphMH(c.graphMH);
    o.setGraphCost(c.graphCost);
    loadSettings();
    // Set after loadSettings(), which fills Generate from the options and would undo kinds set
    // earlier.
    for (int kind : c.kinds)
        engine->Generate[kind] = true;
    // The format is read directly after this count because it belongs to it: with everything on,
    // 181 steps give three digits, while the preview's 88 would give two.
    EXPECT_EQ(engine->CountProcessSteps(), c.process);
    EXPECT_EQ(engine->GetNumberedLineFormat(), QString::fromLatin1(c.numbered));
    EXPECT_EQ(engine->CountPreviewSteps(), c.preview);
    EXPECT_EQ(engine->CountDatePreviewSteps(), c.datePreview);
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Engine, ProgressPlan, ::testing::ValuesIn(planCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The cases sit on both sides of a change in width: 9 and 10, 99 and 100. An unnumbered line has
// one dash per digit, so its text starts in the same column as a numbered one, where step 5 of 99
// shows as [05].
TEST(LineFormats, DigitsOfTheTotal)
{
    TvoProcess engine;
    const struct {
        int steps;
        const char *numbered;
        const char *unnumbered;
    } cases[] = {{9, " [%.1d] %s ", " [-] %s "}, {10, " [%.2d] %s ", " [--] %s "}, {99, " [%.2d] %s ", " [--] %s "},
                 {100, " [%.3d] %s ", " [---] %s "}, {181, " [%.3d] %s ", " [---] %s "}};
    for (const auto &c : cases) {
        engine.SetLineFormats(c.steps);
        EXPECT_EQ(engine.GetNumberedLineFormat(), QString::fromLatin1(c.numbered)) << c.steps;
        EXPECT_EQ(engine.GetUnnumberedLineFormat(), QString::fromLatin1(c.unnumbered)) << c.steps;
    }
}

// The cancel is set before counting starts. The count must throw and also take the flag back, or
// the next run would stop at once on a cancel already dealt with.
TEST_F(RunSettings, APendingCancelStopsTheCountBeforeTheWindowShows)
{
    loadSettings();
    progress.setCancelled(true);
    EXPECT_THROW(engine->CountProcessSteps(), TvoAbort);
    EXPECT_FALSE(progress.Cancelled());
}

} // namespace
