// Cancel pressed at every step of a Preview and of a Process through the main
// window, with the real Summary window behind the engine: each run stops
// soon after the press and shows no Summary window.  "Soon" is measured on
// the run's own clock against the same run left to its end, with a generous
// share, so that a step whose work grows with the square of the tasks (as
// filling the Summary window's grids cell by cell did) shows at a size a
// sanitizer build still runs in seconds.  (How long a step leaves the
// progress window without a call is printed by bench/ProcessWindowBench.)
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

class RunCancel : public MainWindowTest, public ::testing::WithParamInterface<const char *> {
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

    // One run of the button; the Summary window, when it comes, is closed at once.
    void run(int cancelAtStep)
    {
        QFile::remove(path(QStringLiteral("Out.xlsx")));
        progress.begin(cancelAtStep);
        child<QPushButton>(GetParam())->click();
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

    // The whole run first: its time is the measure, its steps the places to press Cancel.
    const qint64 started = Clock::monotonicMs();
    run(0);
    const qint64 wholeMs = progress.closedAtMs - started;
    const int steps = progress.stepsAdded;
    ASSERT_GT(steps, 10) << "the run did not get far; shown: " << host.shownDialogs.join(u' ').toStdString();
    ASSERT_EQ(host.shownDialogs.count(QStringLiteral("UF_Summary")), 1);
    const qint64 boundMs = std::max(kFloorMs, static_cast<qint64>(kShare * double(wholeMs)));

    bool savingReached = false;
    for (int step = 1; step <= steps; ++step) {
        const qsizetype summariesBefore = host.shownDialogs.count(QStringLiteral("UF_Summary"));
        run(step);
        const QString text = progress.stepTexts.value(step - 1);
        SCOPED_TRACE(testing::Message() << "Cancel at step " << step << " \"" << text.toStdString() << "\"");
        ASSERT_GE(progress.closedAtMs, 0) << "the run never closed its progress window";
        const qint64 answerMs = progress.closedAtMs - progress.pressedAtMs;
        EXPECT_LE(answerMs, boundMs) << "answered after " << answerMs << " ms; the whole run takes " << wholeMs << " ms";
        EXPECT_LE(progress.stepsAdded, step + 1) << "the run went on after Cancel";
        // A cancelled run shows no Summary window; only from the output
        // workbook's save on is a run seen through (the file is written then).
        savingReached = savingReached || text.startsWith(QStringLiteral("Saving"));
        if (!savingReached)
            EXPECT_EQ(host.shownDialogs.count(QStringLiteral("UF_Summary")), summariesBefore) << "the run ended as if not cancelled";
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, RunCancel, ::testing::Values("BBtn_Preview", "BBtn_Process"),
                         [](const testing::TestParamInfo<const char *> &info) {
                             return std::string(info.param).substr(5); // Preview, Process
                         });

} // namespace
