// Cancel pressed at every step of each run a user starts (Preview and
// Process through the main window, with the real Summary window behind the
// engine; the date and filter previews, Create Template File and the browse
// services): each run stops soon after the press and is not seen through.  "Soon" is measured on
// the run's own clock against the same run left to its end, with a generous
// share, so that a step whose work grows with the square of the tasks (as
// filling the Summary window's grids cell by cell did) shows at a size a
// sanitizer build still runs in seconds.  (How long a step leaves the
// message loop without a turn is printed by bench/ProcessWindowBench, and
// `ProcessWindowBench --cancel` presses Cancel inside each step of a large run.)
#include "tests/main_window/MainWindowTestSupport.h"

#include "base/Clock.h"
#include "config/TvoDF.h"
#include "config/TvoSDs.h"
#include "core/TvoUP.h"
#include "engine/TvoProcess.h"
#include "excel/TvoXL.h"
#include "platform/workbook/WorkbookDocument.h"
#include "report_layout/TvoReportLists.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QLocale>
#include <QPushButton>

#include <algorithm>
#include <functional>
#include <ostream>

namespace {

// The tasks of a run: enough that a step quadratic in them stands out
// from the rest of the run.
constexpr int kTaskCount = 800;

// A run answers Cancel within this share of the whole run's time, and
// never needs to be faster than kFloorMs (the steps look at Cancel every
// 50 ms at most).  Both are generous, so that a loaded machine of two
// cores passes: a step quadratic in the tasks answers after about the
// whole run's time.
constexpr double kShare = 0.5;
constexpr qint64 kFloorMs = 250;

// The progress window: keeps the step lines, presses Cancel as the chosen
// step begins and notes when the run closes it.
class CancellingProgress final : public ProgressWindow {
public:
    int cancelAtStep = 0; // 1 = the first step line; 0 never
    int stepsAdded = 0;
    qint64 pressedAtMs = -1;
    qint64 closedAtMs = -1;
    QStringList stepTexts;

    void begin(int step)
    {
        *this = CancellingProgress();
        cancelAtStep = step;
    }

    void ResetProgress() override {}
    void SetTotalSteps(int) override {}
    bool Cancelled() const override { return m_cancelled; }
    void setCancelled(bool value) override { m_cancelled = value; }
    void ShowStepBar(bool) override {}
    void StartStepBar(int) override {}
    void StepStepBar(int) override {}
    void AddProgressStep(const QString &text) override { AddProgressStepIndex(text); }
    int AddProgressStepIndex(const QString &text) override
    {
        stepTexts << text;
        if (++stepsAdded == cancelAtStep) {
            m_cancelled = true;
            pressedAtMs = Clock::monotonicMs();
        }
        return static_cast<int>(stepTexts.size()) - 1;
    }
    void AddProgressNote(const QString &) override {}
    void UpdateLastStep(const QString &) override {}
    void AppendLastStep(const QString &) override {}
    void AppendStepLine(const QString &, int) override {}
    void setProgressCaption(const QString &) override {}
    void showProgress() override {}
    void closeProgress() override
    {
        closedAtMs = Clock::monotonicMs();
        m_cancelled = false;
    }
    QStringList progressLines() const override { return stepTexts; }

private:
    bool m_cancelled = false;
};

// The sample task sheet repeated down to taskCount rows.
bool writeTaskSheet(const QString &samplePath, const QString &sheetName, const QString &path, int taskCount)
{
    QFile sample(samplePath);
    if (!sample.open(QIODevice::ReadOnly))
        return false;
    auto opened = WorkbookDocument::fromPackage(sample.readAll());
    if (!opened)
        return false;
    WorkbookDocument &book = **opened;
    const int sheet = book.sheetIndexByName(sheetName);
    if (sheet < 0)
        return false;
    const auto used = book.usedRange(sheet);
    const int firstRow = used.firstRow + 1; // under the header row
    const int sampleTasks = used.lastRow - firstRow + 1;
    if (sampleTasks < 1)
        return false;
    const QLocale locale;
    for (int t = sampleTasks; t < taskCount; ++t) {
        for (int c = used.firstColumn; c <= used.lastColumn; ++c)
            book.setValue(sheet, firstRow + t, c, book.value2(sheet, firstRow + t % sampleTasks, c), locale);
    }
    auto saved = book.save(WorkbookDocument::SaveFormat::Workbook);
    QFile out(path);
    if (!saved || !out.open(QIODevice::WriteOnly))
        return false;
    out.write(*saved);
    return true;
}

// One kind of run: what it needs made first, how it starts, and whether it was seen through.
class RunCancel;
struct CancelRun {
    const char *name;
    std::function<bool(RunCancel &)> start;
    std::function<bool(RunCancel &)> prepare = nullptr;
};

void PrintTo(const CancelRun &run, std::ostream *out) { *out << run.name; }

class RunCancel : public MainWindowTest, public ::testing::WithParamInterface<CancelRun> {
public:
    // The run's button; the Summary window, when it comes, is closed at once.
    bool clickRun(const char *button)
    {
        const qsizetype summariesBefore = host.shownDialogs.count(QStringLiteral("UF_Summary"));
        child<QPushButton>(button)->click();
        return host.shownDialogs.count(QStringLiteral("UF_Summary")) > summariesBefore;
    }
    int index() const { return SDs->ActiveSD(); }
    TvoSCF &files() const { return *SDs->activeItem()->SCF; }
    // A Process run's output workbook, for Create Template File, and the template made from it.
    QString madeOutput() const { return path(QStringLiteral("Made.xlsx")); }
    QString madeTemplate() const { return path(QStringLiteral("Template.xlsx")); }
    bool makeOutput()
    {
        progress.begin(0);
        return clickRun("BBtn_Process") && QFile::copy(path(QStringLiteral("Out.xlsx")), madeOutput());
    }

protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        makeReportLists();
        XL = std::make_unique<TvoXL>(9);
        Process = std::make_unique<TvoProcess>();
        host.shownProgress = &progress;
    }
    void TearDown() override
    {
        host.shownProgress = nullptr;
        if (DF)
            DF->setModified(false);
        window.reset();
        Process.reset();
        XL.reset();
        freeReportLists();
        MainWindowTest::TearDown();
    }

    // One run, Cancel pressed as the given step begins (0: never).
    bool run(int cancelAtStep)
    {
        QFile::remove(path(QStringLiteral("Out.xlsx")));
        QFile::remove(path(QStringLiteral("Template.xlsx")));
        progress.begin(cancelAtStep);
        return GetParam().start(*this);
    }

    CancellingProgress progress;
};

TEST_P(RunCancel, EveryStepAnswersCancelSoon)
{
    makeWindow({sampleDataFile()});
    window->FormActivate();
    ASSERT_GE(SDs->Count(), 1);
    TvoSCF &files = *SDs->getItems(1)->SCF;
    const QString tasks = path(QStringLiteral("Tasks.xlsx"));
    ASSERT_TRUE(writeTaskSheet(sourceDir() + QStringLiteral("/Samples/Sample_Schedule.xlsx"), files.DSF_TaskWS, tasks, kTaskCount));
    files.setDSF_DrivePathFilenameExtnXL(tasks);
    files.setTF_DrivePathFilenameExtnXL(sourceDir() + QStringLiteral("/Templates/Telvane_ZAV_Orvex_Template.xlsx"));
    files.setOF_DrivePathFilenameExtnXL(path(QStringLiteral("Out.xlsx")));
    TvoSCO &options = *SDs->getItems(1)->SCO;
    for (auto set : {&TvoSCO::setGenerateBL, &TvoSCO::setGenerateEarlyBL, &TvoSCO::setGenerateLateBL,
                     &TvoSCO::setGenerateACT, &TvoSCO::setGenerateTGT, &TvoSCO::setGenerateEarlyTGT,
                     &TvoSCO::setGenerateLateTGT, &TvoSCO::setGeneratePSC, &TvoSCO::setGeneratePHG,
                     &TvoSCO::setGenerateTPD, &TvoSCO::setGraphMH, &TvoSCO::setGraphCost})
        (options.*set)(true);
    window->LB_SDsClick(0);
    window->RefreshTabs();
    UP->setPromptOnPreview(false);
    UP->setPromptOnProcess(false);

    if (GetParam().prepare) {
        ASSERT_TRUE(GetParam().prepare(*this));
    }
    // The whole run first: its time is the measure, its steps the places to press Cancel.
    const qint64 started = Clock::monotonicMs();
    ASSERT_TRUE(run(0)) << "the run failed; shown: " << host.shownDialogs.join(u' ').toStdString();
    const qint64 wholeMs = progress.closedAtMs - started;
    const int steps = progress.stepsAdded;
    ASSERT_GT(steps, 3) << "the run did not get far";
    const qint64 boundMs = std::max(kFloorMs, static_cast<qint64>(kShare * double(wholeMs)));

    bool savingReached = false;
    for (int step = 1; step <= steps; ++step) {
        bool seenThrough = run(step);
        // A machine busy with other work can hold a run back past the bound
        // once; a step that does not look at Cancel is late at every press.
        if (progress.closedAtMs >= 0 && progress.closedAtMs - progress.pressedAtMs > boundMs)
            seenThrough = run(step);
        const QString text = progress.stepTexts.value(step - 1);
        SCOPED_TRACE(testing::Message() << "Cancel at step " << step << " \"" << text.toStdString() << "\"");
        ASSERT_GE(progress.closedAtMs, 0) << "the run never closed its progress window";
        const qint64 answerMs = progress.closedAtMs - progress.pressedAtMs;
        EXPECT_LE(answerMs, boundMs) << "answered after " << answerMs << " ms; the whole run takes " << wholeMs << " ms";
        EXPECT_LE(progress.stepsAdded, step + 1) << "the run went on after Cancel";
        // Only from a workbook's save on is a run seen through (the file is written then).
        savingReached = savingReached || text.startsWith(QStringLiteral("Saving"));
        if (!savingReached) {
            EXPECT_FALSE(seenThrough) << "the run ended as if not cancelled";
        }
    }
}

// The task sheet's label and the field the value browse reads.
const QString kDataSourceLabel = QStringLiteral("Data Source File");
const QString kTaskSheetLabel = QStringLiteral("Task Worksheet");

const CancelRun kCancelRuns[] = {
    {"Preview", [](RunCancel &t) { return t.clickRun("BBtn_Preview"); }},
    {"Process", [](RunCancel &t) { return t.clickRun("BBtn_Process"); }},
    {"DatePreview", [](RunCancel &t) { return Process->GenerateDatePreview(t.index()); }},
    {"FilterPreview", [](RunCancel &t) { return Process->GenerateDSFPreviewXL(t.index()); }},
    {"CreateTemplateFile",
     [](RunCancel &t) {
         const TvoSCF &f = t.files();
         return Process->CreateTemplateFromOutput(t.index(), t.madeTemplate(), t.madeOutput(),
                                                  f.TF_ProjectSummaryWS, f.TF_TaskSummaryWS, f.TF_BaselineSummaryWS,
                                                  f.TF_TargetSummaryWS, f.TF_ChartDataWS);
     },
     [](RunCancel &t) { return t.makeOutput(); }},
    {"BrowseField",
     [](RunCancel &t) {
         const TvoSCF &f = t.files();
         return Process->ExtractTaskFieldsXL(kDataSourceLabel, f.getDSF_DrivePathFilenameExtnXL(), QString(),
                                             kTaskSheetLabel, f.DSF_TaskWS, f.DSF_THR);
     }},
    {"BrowseValue",
     [](RunCancel &t) {
         const TvoSCF &f = t.files();
         TvoSD &definition = *SDs->activeItem();
         definition.setVL_Count(1);
         definition.setVL_TaskFld(1, QStringLiteral("A"));
         return Process->ExtractTaskFieldValuesXL(kDataSourceLabel, f.getDSF_DrivePathFilenameExtnXL(), QString(),
                                                  kTaskSheetLabel, f.DSF_TaskWS, QStringLiteral("A"), 1, f.DSF_THR);
     }},
};

INSTANTIATE_TEST_SUITE_P(Runs, RunCancel, ::testing::ValuesIn(kCancelRuns),
                         [](const testing::TestParamInfo<CancelRun> &info) { return std::string(info.param.name); });

} // namespace
