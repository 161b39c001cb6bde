// A Process run and a Preview as the user has them: the real program started
// with the sample data file (on the xcb platform when a display is given,
// else offscreen; QT_QPA_PLATFORM chooses), its Excel definition pointed at a
// generated task sheet (../shared/bench/make_schedule.py: tasks over years)
// with every kind and quantity on, the main window's Process and Preview
// buttons clicked, through the progress window to the Summary window shown
// and painted on all four pages; beside each, the same run of the same
// definition without windows (the engine alone) in a fresh copy of this
// program, the two in turn: in one process the second run would find the
// first's caches and heap.  Prints each progress step's time, the Summary
// window's, the processor time and the time on the clock of both sides and
// their ratios window/headless (medians of the rounds), the longest time
// the message loop did not turn during the window's run (a 10 ms timer's
// longest interval: while it lasts no bar moves, no Cancel is seen and
// nothing is repainted), and the resident memory after each window Process
// with the Summary closed beside that before the first run (the heap advised
// as the program's main advises it).  Prints figures; fails only when a run
// fails.
//
// Before those rounds, the first run as a planner meets it: a fresh copy
// of the program runs Process (or Preview) once through its window, beside
// a fresh headless copy, the two in turn, over [pairs] pairs; the window's
// processor time, the headless run's and the median of the pairs' ratios.
// Each copy starts its run [settle] seconds after it opened, as a planner
// clicks some seconds after the program opened: by then the system has
// taken back the memory the copies before gave up, for both sides alike.
// (A virtual machine's balloon hands free memory back to its host some
// seconds after it was freed, and a page handed back costs some twenty
// times as much to touch again: a run started at once would find more or
// fewer of the last copy's pages still there, by chance of timing.)
// Nine pairs unless told: a machine shared with others runs faster and
// slower from one second to the next, and a pair whose two runs fell in
// different spells is a quarter or more off; the median of nine is seldom
// moved by such pairs, that of five more often.
// The rounds after them run in this process, where all but the first find
// what the runs before left (caches, the heap's kept pages, the Summary
// window made).
//
//   ProcessWindowBench [task count] [years] [rounds] [pairs] [settle]   (10000 5 3 9 5 by default; 100000 tasks on request)
//   ProcessWindowBench --headless process|preview [task count] [years] [rounds] [pairs] [settle]   (one headless run; the benchmark's child)
//   ProcessWindowBench --first process|preview [task count] [years] [rounds] [pairs] [settle]   (one window run; the benchmark's child)
//   ProcessWindowBench --cancel [task count] [years]
//
// With --cancel it times no run: Cancel is pressed at several moments of
// each step of Process and Preview through the window (at the step's start,
// and a third, two thirds and 95% into a step of 50 ms or more, by the
// step's length in a second whole run), and each press must end the run within
// 0.5 s, leave no file in the output's folder but the output, and leave an
// output only as a whole workbook from a press that came once the save had
// begun; the benchmark fails when a press does not, and when a step of
// 50 ms or more got none of its presses while it was the current step (the
// message loop did not turn inside it).  A step whose run had ended before
// any of its presses came is marked "none", not "ok".
//
// TVO_BENCH_TASK_SHEET names a task sheet made before by the script for
// the same count and years, to be used instead of making one.  With
// TVO_BENCH_CHILD_STEPS set, a child also prints each progress step's time
// of its one run (a first run's steps, which the rounds' medians do not show).
//
// The shared folder is TVO_SHARED_DIR when set, else ../shared beside the
// sources; without it (or without python3 and openpyxl) the benchmark says
// so and ends successfully.
#include "app/Startup.h"
#include "bench/BenchSupport.h"
#include "base/HeapPages.h"
#include "base/Clock.h"
#include "base/DaySerial.h"
#include "config/TvoDF.h"
#include "config/TvoDSM.h"
#include "config/TvoSDs.h"
#include "controls/TvoGrid.h"
#include "core/TvoAD.h"
#include "core/TvoUP.h"
#include "core/widgets/QtWindowHost.h"
#include "core/widgets/TUF_Progress.h"
#include "core/widgets/TUF_StdDlg.h"
#include "dialogs/TUF_Summary.h"
#include "engine/TvoProcess.h"
#include "main_window/MainWindowHost.h"
#include "main_window/TUF_Main.h"
#include "platform/registry/Registry.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QEventLoop>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/resource.h>
#include <functional>
#include <map>
#include <vector>

namespace {

double nowSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The page faults the process has taken so far that read nothing from disk,
// and its processor time in its own code (not the kernel's, which zeroes
// each fresh page it faults in).
struct OwnUse {
    long faults = 0;
    double user = 0;
};
OwnUse ownUse()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return {usage.ru_minflt, static_cast<double>(usage.ru_utime.tv_sec) + static_cast<double>(usage.ru_utime.tv_usec) / 1e6};
}

// The process's processor time (user and system, every thread) in seconds.
double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The progress window in force, with the time of each step line.
class TimedProgress final : public ProgressWindow {
public:
    ProgressWindow *inner = nullptr;
    struct Step {
        QString text;
        double start = 0;
    };
    std::vector<Step> steps;

    // Called as each step line is added, with the count of lines so far.
    std::function<void(int)> onStep;
    double closedAt = 0; // when the run last closed the progress window

    void begin()
    {
        steps.clear();
        inside = 0;
        closedAt = 0;
    }
    QString currentStep() const { return steps.empty() ? QString() : steps.back().text; }

    // The time spent inside the progress window's own calls.
    mutable double inside = 0;
    template <class Call>
    auto timed(Call call) const
    {
        const double start = nowSeconds();
        struct Add {
            double &sum;
            double start;
            ~Add() { sum += nowSeconds() - start; }
        } add{inside, start};
        return call();
    }

    void ResetProgress() override { timed([&] { inner->ResetProgress(); }); }
    void SetTotalSteps(int n) override { timed([&] { inner->SetTotalSteps(n); }); }
    bool Cancelled() const override { return timed([&] { return inner->Cancelled(); }); }
    void setCancelled(bool value) override { timed([&] { inner->setCancelled(value); }); }
    void ShowStepBar(bool visible) override { timed([&] { inner->ShowStepBar(visible); }); }
    void StartStepBar(int maximum) override { timed([&] { inner->StartStepBar(maximum); }); }
    void StepStepBar(int delta) override { timed([&] { inner->StepStepBar(delta); }); }
    void AddProgressStep(const QString &text) override { AddProgressStepIndex(text); }
    int AddProgressStepIndex(const QString &text) override
    {
        steps.push_back({text, nowSeconds()});
        const int index = timed([&] { return inner->AddProgressStepIndex(text); });
        if (onStep)
            onStep(static_cast<int>(steps.size()));
        return index;
    }
    void AddProgressNote(const QString &text) override { timed([&] { inner->AddProgressNote(text); }); }
    void UpdateLastStep(const QString &text) override { timed([&] { inner->UpdateLastStep(text); }); }
    void AppendLastStep(const QString &text) override { timed([&] { inner->AppendLastStep(text); }); }
    void AppendStepLine(const QString &text, int index) override { timed([&] { inner->AppendStepLine(text, index); }); }
    void setProgressCaption(const QString &caption) override { timed([&] { inner->setProgressCaption(caption); }); }
    void showProgress() override { timed([&] { inner->showProgress(); }); }
    void closeProgress() override
    {
        timed([&] { inner->closeProgress(); });
        closedAt = nowSeconds();
    }
    QStringList progressLines() const override { return inner->progressLines(); }
};

// The program's own window host, with the progress window timed; while
// headless it hands out no window at all, so the engine runs as it does
// without the program's windows.
class BenchHost final : public QtWindowHost, public MainWindowFacets {
public:
    bool headless = false;
    TimedProgress timed;

    ProgressWindow *progressWindow() override
    {
        if (headless)
            return nullptr;
        timed.inner = QtWindowHost::progressWindow();
        return timed.inner ? &timed : nullptr;
    }
    TvoMRUMenu *recentFilesMenu() override { return mainWindow(); }
    quint32 receiveHandOverMessage(quint32 tag, const QByteArray &block) override
    {
        return handOverToMainWindow(tag, block);
    }
    void takeHandOverMessage(quint32 tag, const QByteArray &block) override { takeHandOverForMainWindow(tag, block); }
    ProcessMainWindow *processMainWindow() override { return headless ? nullptr : MainWindowFacets::processMainWindow(); }
    ProcessSummaryForm *summaryForm() override { return headless ? nullptr : MainWindowFacets::summaryForm(); }
    ProcessDatePreviewForm *datePreviewForm() override { return headless ? nullptr : MainWindowFacets::datePreviewForm(); }
    ProcessDSFPreviewForm *filterPreviewForm() override { return headless ? nullptr : MainWindowFacets::filterPreviewForm(); }
};

// The message loop's turns during a run: a timer due every 10 ms fires only
// when the loop turns (the progress window lets it turn while it is polled),
// so its longest interval is the longest time no event was handled.
class LoopTurns {
public:
    explicit LoopTurns(const TimedProgress &progress) : m_progress(progress)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(IntervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { turned(); });
    }
    void start()
    {
        longest = 0;
        during.clear();
        m_last = nowSeconds();
        m_timer.start();
    }
    void stop()
    {
        if (!m_timer.isActive())
            return;
        turned();
        m_timer.stop();
    }

    static constexpr int IntervalMs = 10;
    double longest = 0;
    QString during; // the step line in force when the longest interval ended

private:
    void turned()
    {
        const double now = nowSeconds();
        if (now - m_last > longest) {
            longest = now - m_last;
            during = m_progress.currentStep();
        }
        m_last = now;
    }

    const TimedProgress &m_progress;
    QTimer m_timer;
    double m_last = 0;
};

struct RunFigures {
    bool succeeded = false;
    double startedAt = 0;   // on the monotonic clock, for a profiler's time filter (perf record -k monotonic)
    double total = 0;       // click to the Summary window painted on its four pages (window runs)
    double cpu = 0;         // the processor time of the same span
    long faults = 0;        // the page faults of the same span that read no disk (mostly fresh memory, zeroed first)
    double freshMb = -1;    // the peak resident memory of the span above the resident memory at its start (-1: not known)
    double user = 0;        // the part of cpu spent in the program's own code, not the kernel's
    double summaryShown = 0; // the last step's end to the Summary window shown
    double summaryPainted = 0; // shown to painted on all four pages
    std::vector<std::pair<QString, double>> steps;
    double longestTurn = 0; // the longest time the message loop did not turn
    QString turnStep;
    double insideProgress = 0;
};

QString columnLetters(int column)
{
    QString letters;
    for (; column > 0; column = (column - 1) / 26)
        letters.prepend(QChar(u'A' + (column - 1) % 26));
    return letters;
}

class Bench {
public:
    Bench(BenchHost &host, QString tasks, QString templatePath, QString folder, int taskCount, int years, int rounds,
          int pairs, int settleSeconds)
        : m_host(host), m_tasks(std::move(tasks)), m_template(std::move(templatePath)), m_folder(std::move(folder)),
          m_taskCount(taskCount), m_years(years), m_rounds(rounds), m_pairs(pairs), m_settleSeconds(settleSeconds)
    {
    }

    bool failed = false;
    // The child's one run: "--headless" (the engine alone) or "--first" (through
    // the window), of "process" or "preview"; empty in the benchmark itself.
    QString childMode;
    QString childKind;
    // Cancel pressed inside each step instead of the timings.
    bool cancelOnly = false;

    void run()
    {
        if (!waitForWindow())
            return finish(false);
        prepareDefinition();
        watchForStrayWindows();
        if (QWidget *progress = findTopLevel(QStringLiteral("UF_Progress")))
            m_host.setProgressWindow(qobject_cast<TUF_Progress *>(progress));
        if (!childMode.isEmpty()) {
            const bool process = childKind == QLatin1String("process");
            // The run's fresh memory: its peak above where it started (the
            // peak is set back to the resident memory first, where the
            // system allows it).
            // The run starts as a planner's first click does, some seconds
            // after the program opened (see m_settleSeconds).
            if (m_settleSeconds > 0) {
                QEventLoop wait;
                QTimer::singleShot(m_settleSeconds * 1000, &wait, &QEventLoop::quit);
                wait.exec();
            }
            const bool peakReset = resetPeakResident();
            const long residentAtStart = residentKilobytes();
            RunFigures figures = childMode == QLatin1String("--headless")
                                     ? headlessRun(process)
                                     : windowRun(process, QStringLiteral("first-%1.xlsx").arg(childKind));
            if (peakReset && residentAtStart >= 0 && peakKilobytes() >= residentAtStart)
                figures.freshMb = double(peakKilobytes() - residentAtStart) / 1024;
            std::printf("child run: %.3f s, processor time %.3f s (%.3f s its own), message loop still %.3f s, %ld page faults, "
                        "%.1f MB fresh%s\n",
                        figures.total, figures.cpu, figures.user, figures.longestTurn, figures.faults, figures.freshMb,
                        figures.succeeded && !failed ? "" : " (failed)");
            std::printf("  message loop still during \"%s\"\n", qPrintable(figures.turnStep));
            if (qEnvironmentVariableIsSet("TVO_BENCH_CHILD_STEPS")) {
                for (const auto &[text, seconds] : figures.steps)
                    std::printf("    %.4f s  %s\n", seconds, qPrintable(text));
            }
            std::printf("  from %.6f to %.6f s on the monotonic clock\n", figures.startedAt, figures.startedAt + figures.total);
            return finish(figures.succeeded && !failed);
        }
        if (cancelOnly) {
            for (const bool process : {true, false})
                cancelRuns(process);
            return finish(!failed);
        }

        for (const bool process : {true, false}) {
            if (!failed)
                firstRuns(process);
        }
        std::map<QString, std::vector<RunFigures>> rounds;
        const long residentBefore = residentKilobytes();
        for (int round = 1; round <= m_rounds && !failed; ++round) {
            for (const bool process : {true, false}) {
                const QString kind = process ? QStringLiteral("Process") : QStringLiteral("Preview");
                RunFigures window = windowRun(process, round);
                if (process)
                    std::printf("  round %d Process, Summary closed: %ld MB resident, %ld MB before the first run\n", round,
                                residentKilobytes() / 1024, residentBefore / 1024);
                RunFigures headless = headlessChild(process);
                std::printf("  round %d %s: window %.3f s (%.3f s processor), headless %.3f s (%.3f s processor)%s\n",
                            round, qPrintable(kind), window.total, window.cpu, headless.total, headless.cpu,
                            window.succeeded && headless.succeeded ? "" : " (a run failed)");
                std::fflush(stdout);
                failed = failed || !window.succeeded || !headless.succeeded;
                rounds[kind + QStringLiteral(" window")].push_back(window);
                rounds[kind + QStringLiteral(" headless")].push_back(headless);
            }
        }
        if (!failed) {
            for (const char *kind : {"Process", "Preview"})
                report(QLatin1String(kind), rounds[QLatin1String(kind) + QStringLiteral(" window")],
                       rounds[QLatin1String(kind) + QStringLiteral(" headless")]);
        }
        finish(!failed);
    }

private:
    static QWidget *findTopLevel(const QString &name)
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == name)
                return widget;
        }
        return nullptr;
    }

    static double median(std::vector<double> values)
    {
        if (values.empty())
            return 0;
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }

    bool waitForWindow()
    {
        UF_Main->activateWindow();
        QApplication::setActiveWindow(UF_Main);
        QDeadlineTimer deadline(20000);
        while ((UF_Main->isBusy() || !SDs || SDs->Count() < 1) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (UF_Main->isBusy() || !SDs || SDs->Count() < 1) {
            std::printf("The main window did not come up with the sample data file.\n");
            return false;
        }
        return true;
    }

    // The sample's Excel definition (every kind and quantity on), mapped onto
    // the generated sheet's columns in their default order.
    void prepareDefinition()
    {
        UP->setPromptOnPreview(false);
        UP->setPromptOnProcess(false);
        TvoSD &definition = *SDs->getItems(1);
        definition.SCF->setDataSourceType(TvoSCF::DataSourceXL);
        definition.SCF->setDSF_DrivePathFilenameExtnXL(m_tasks);
        definition.SCF->setDSF_TaskWS(QStringLiteral("Tasks"));
        definition.SCF->setDSF_THR(1);
        definition.SCF->setTF_DrivePathFilenameExtnXL(m_template);
        for (int row = 1; row <= TvoDSM::RowCount; ++row)
            definition.DSM->getItems(row)->setTaskFldXL(columnLetters(row));
        TvoSCO &options = *definition.SCO;
        for (auto set : {&TvoSCO::setGenerateBL, &TvoSCO::setGenerateEarlyBL, &TvoSCO::setGenerateLateBL,
                         &TvoSCO::setGenerateACT, &TvoSCO::setGenerateTGT, &TvoSCO::setGenerateEarlyTGT,
                         &TvoSCO::setGenerateLateTGT, &TvoSCO::setGeneratePSC, &TvoSCO::setGeneratePHG,
                         &TvoSCO::setGenerateTPD, &TvoSCO::setGraphMH, &TvoSCO::setGraphCost})
            (options.*set)(true);
        options.setCutOffDate(DaySerial::fromDate(QDate(2025, 1, 6).addDays(static_cast<int>(365 * m_years) / 2)));
        SDs->setActiveSD(1);
        UF_Main->LB_SDsClick(0);
        UF_Main->RefreshTabs();
    }

    void setOutput(const QString &name)
    {
        SDs->getItems(1)->SCF->setOF_DrivePathFilenameExtnXL(QDir(m_folder).filePath(name));
    }

    // A message box or dialog the run did not expect would wait for a user
    // for ever: it is reported and closed, and the benchmark fails.
    void watchForStrayWindows()
    {
        auto *watch = new QTimer(UF_Main);
        QObject::connect(watch, &QTimer::timeout, UF_Main, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal->objectName() == QLatin1String("UF_Summary") || modal->objectName() == QLatin1String("UF_Progress"))
                return;
            QStringList texts;
            if (auto *box = qobject_cast<TUF_StdDlg *>(modal))
                texts << box->messageId() << box->memoLines().join(u' ').simplified();
            if (m_boxes) { // a message after a press of Cancel
                m_boxes->append(texts.join(u' ').left(160));
            } else {
                std::printf("  unexpected window %s \"%s\": %s: closed\n", qPrintable(modal->objectName()),
                            qPrintable(modal->windowTitle()), qPrintable(texts.join(u' ')));
                failed = true;
            }
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        });
        watch->start(200);
    }

    RunFigures windowRun(bool process, int round)
    {
        return windowRun(process, QStringLiteral("window-%1-%2.xlsx").arg(process ? "process" : "preview").arg(round));
    }
    RunFigures windowRun(bool process, const QString &outputName)
    {
        setOutput(outputName);
        RunFigures figures;
        auto *summary = qobject_cast<TUF_Summary *>(findTopLevel(QStringLiteral("UF_Summary")));
        if (!summary)
            summary = UF_Summary;
        double shownAt = 0;
        double paintedAt = 0;
        double paintedCpu = 0;
        OwnUse paintedUse;
        // Once the Summary window is up: each page shown and painted, then Close.
        QMetaObject::Connection watch;
        auto *poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, poll, [&] {
            TUF_Summary *shown = UF_Summary;
            if (!shown || !shown->isVisible() || paintedAt > 0)
                return;
            if (shownAt == 0)
                shownAt = nowSeconds();
            // The pages are painted once the window system has put the window
            // on the screen, as a planner sees them: on a display the window
            // is shown some moments after show(), the toolkit puts off a
            // paint until then, and a window closed before it came was never
            // painted at all (a first run then left out the Summary's paint).
            // (Looked at every 2 ms meanwhile: a timer of 0 ms would spin
            // the processor while the window system works.  A window not put
            // on the screen within 5 s is painted as it is.)
            const bool exposed = shown->windowHandle() && shown->windowHandle()->isExposed();
            if (!exposed && nowSeconds() - shownAt < 5) {
                poll->setInterval(2);
                return;
            }
            for (int page = 3; page >= 0; --page) {
                shown->PC_Summary->setCurrentIndex(page);
                shown->grid(page)->repaint();
            }
            paintedAt = nowSeconds();
            paintedCpu = cpuSeconds();
            paintedUse = ownUse();
            turns.stop();
            shown->BBtn_Close->click();
        });
        poll->start(0);
        m_host.headless = false;
        m_host.timed.begin();
        turns.start();
        const double started = nowSeconds();
        const double startedCpu = cpuSeconds();
        const OwnUse startedUse = ownUse();
        figures.startedAt = started;
        UF_Main->findChild<QPushButton *>(QLatin1String(process ? "BBtn_Process" : "BBtn_Preview"))->click();
        turns.stop(); // a run that showed no Summary window
        delete poll;
        figures.succeeded = shownAt > 0;
        figures.total = paintedAt - started;
        figures.cpu = paintedCpu - startedCpu;
        figures.faults = paintedUse.faults - startedUse.faults;
        figures.user = paintedUse.user - startedUse.user;
        const auto &steps = m_host.timed.steps;
        for (size_t i = 0; i < steps.size(); ++i) {
            const double end = i + 1 < steps.size() ? steps[i + 1].start : shownAt;
            figures.steps.push_back({steps[i].text.trimmed(), end - steps[i].start});
        }
        figures.summaryShown = steps.empty() ? 0 : shownAt - steps.back().start;
        figures.summaryPainted = paintedAt - shownAt;
        figures.longestTurn = turns.longest;
        figures.insideProgress = m_host.timed.inside;
        figures.turnStep = turns.during.trimmed();
        (void)summary;
        return figures;
    }

    // ---- Cancel inside each step ------------------------------------------

    // A run answers Cancel within this time; the steps look at it every 50 ms at most.
    static constexpr double AnswerBound = 0.5;
    // A step at least this long in the whole run is pressed in its middle too.
    static constexpr double LongStep = 0.05;

    // Whether a file ends as a whole workbook package does (the end of a zip's directory).
    static bool wholePackage(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.size() < 22)
            return false;
        const qint64 tail = std::min<qint64>(file.size(), 65557);
        file.seek(file.size() - tail);
        return file.read(tail).contains(QByteArray("PK\x05\x06", 4));
    }

    struct Press {
        int step = 0;        // the step line (1 = the first) whose clock times the press
        double share = 0;    // how far into that step, as a share of its length in the whole run
        bool pressed = false;
        bool inside = false; // the press reached the run while its step was the current one
        QString during;      // the step line in force when the press reached the run
        double answer = 0;   // the press to the progress window closed
        bool seenThrough = false;
        QString said; // the message boxes the run showed after the press
        QString fault;
    };

    // One run, Cancel pressed at the given moment of a step by its own clock:
    // the press is a click on the progress window's Cancel button, which
    // comes, as a user's would, when the message loop next turns.
    Press cancelRun(bool process, int step, double share, double stepLength)
    {
        Press press;
        press.step = step;
        press.share = share;
        QDir outputs(QDir(m_folder).filePath(QStringLiteral("cancel")));
        outputs.removeRecursively();
        QDir().mkpath(outputs.path());
        const QString output = outputs.filePath(QStringLiteral("output.xlsx"));
        double pressAt = 0;
        size_t pressedInStep = 0; // the count of step lines when the press came
        QTimer clicker;
        clicker.setSingleShot(true);
        clicker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&clicker, &QTimer::timeout, [&] {
            // A run that has closed its progress window has no Cancel to press.
            QWidget *progress = findTopLevel(QStringLiteral("UF_Progress"));
            auto *button = progress && progress->isVisible() ? progress->findChild<QPushButton *>(QStringLiteral("BBtn_Cancel")) : nullptr;
            if (!button)
                return;
            press.pressed = true;
            press.during = m_host.timed.currentStep().trimmed();
            pressedInStep = m_host.timed.steps.size();
            press.inside = pressedInStep == static_cast<size_t>(step);
            button->click();
        });
        m_host.timed.onStep = [&](int count) {
            if (count != step)
                return;
            const int delayMs = static_cast<int>(share * stepLength * 1000.0);
            pressAt = nowSeconds() + delayMs / 1000.0;
            clicker.start(delayMs);
        };
        QStringList boxes;
        m_boxes = &boxes;
        const RunFigures figures = windowRun(process, QStringLiteral("cancel/output.xlsx"));
        m_boxes = nullptr;
        m_host.timed.onStep = nullptr;
        clicker.stop();
        press.seenThrough = figures.succeeded;
        if (!press.pressed)
            return press; // the run ended before the moment came
        const double end = m_host.timed.closedAt >= pressAt ? m_host.timed.closedAt : nowSeconds();
        press.answer = end - pressAt;
        QStringList faults;
        if (press.answer > AnswerBound)
            faults << QStringLiteral("answered after %1 s").arg(press.answer, 0, 'f', 3);
        // From the output's save on, a run may be seen through (the file is written then).
        const auto &steps = m_host.timed.steps;
        const auto saving = std::find_if(steps.begin(), steps.end(), [](const TimedProgress::Step &line) {
            return line.text.trimmed().startsWith(QLatin1String("Saving"));
        });
        const bool savingSeen = saving != steps.end() && pressedInStep >= size_t(saving - steps.begin()) + 1;
        const bool outputThere = QFileInfo::exists(output);
        if (!savingSeen && steps.size() > pressedInStep + 1)
            faults << QStringLiteral("went on for %1 more steps").arg(steps.size() - pressedInStep);
        press.said = boxes.join(QStringLiteral(" / "));
        if (outputThere && !wholePackage(output))
            faults << QStringLiteral("left a partial output");
        else if (outputThere && !press.seenThrough && !savingSeen)
            faults << QStringLiteral("left an output");
        QStringList others = outputs.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        others.removeAll(QStringLiteral("output.xlsx"));
        if (!others.isEmpty())
            faults << QStringLiteral("left %1").arg(others.join(QStringLiteral(", ")));
        press.fault = faults.join(QStringLiteral("; "));
        return press;
    }

    // The whole run twice for its steps and their lengths, then Cancel at the
    // start of each step and, in a step long enough to have a middle, at a
    // third, two thirds and near its end.
    void cancelRuns(bool process)
    {
        const char *kind = process ? "Process" : "Preview";
        // The steps' lengths are those of a second whole run: the presses'
        // runs find the heap and caches the runs before them left, and the
        // first run's steps (page faults, first paints) are longer than theirs.
        windowRun(process, QStringLiteral("first-whole-%1.xlsx").arg(QLatin1String(kind)));
        const RunFigures whole = windowRun(process, QStringLiteral("whole-%1.xlsx").arg(QLatin1String(kind)));
        if (!whole.succeeded) {
            std::printf("%s: the whole run failed\n", kind);
            failed = true;
            return;
        }
        std::printf("%s: %zu steps, %.3f s in all; Cancel answered within %.1f s, and nothing but a whole output left:\n",
                    kind, whole.steps.size(), whole.total, AnswerBound);
        int faults = 0;
        int unreached = 0;
        int notPressed = 0;
        QSet<QString> said;
        for (size_t i = 0; i < whole.steps.size(); ++i) {
            const double length = whole.steps[i].second;
            // A step this long has a middle to press in; the loop must turn inside it.
            const bool hasMiddle = length >= LongStep;
            std::vector<double> shares{0.0};
            if (hasMiddle)
                shares.insert(shares.end(), {1.0 / 3, 2.0 / 3, 0.95});
            double longest = 0;
            int pressed = 0;
            int inside = 0;
            int seenThrough = 0;
            QStringList notes;
            for (const double share : shares) {
                const Press press = cancelRun(process, static_cast<int>(i) + 1, share, length);
                if (!press.pressed)
                    continue;
                ++pressed;
                inside += press.inside ? 1 : 0;
                seenThrough += press.seenThrough ? 1 : 0;
                longest = std::max(longest, press.answer);
                if (!press.said.isEmpty())
                    said.insert(press.said);
                if (!press.fault.isEmpty()) {
                    ++faults;
                    notes << QStringLiteral("at %1% (during \"%2\"): %3")
                                 .arg(static_cast<int>(share * 100))
                                 .arg(press.during, press.fault);
                }
            }
            if (hasMiddle && inside == 0) {
                ++unreached;
                notes << (pressed == 0 ? QStringLiteral("no press arrived in a step of %1 s").arg(length, 0, 'f', 3)
                                       : QStringLiteral("no press arrived inside this step of %1 s, only in a later one")
                                             .arg(length, 0, 'f', 3));
            }
            notPressed += pressed == 0 ? 1 : 0;
            const char *mark = !notes.isEmpty() ? "FAIL" : pressed == 0 ? "none" : "ok";
            std::printf("  %-4s %8.3f s  %-60s  %d presses (%d inside the step, %d seen through), longest answer %.3f s\n",
                        mark, length, qPrintable(whole.steps[i].first.left(60)), pressed, inside, seenThrough, longest);
            for (const QString &note : notes)
                std::printf("         %s\n", qPrintable(note));
            std::fflush(stdout);
        }
        for (const QString &text : said)
            std::printf("  a cancelled run said: %s\n", qPrintable(text));
        std::printf("%s: %d presses failed; %d steps of %.0f ms or more got no press inside them; "
                    "%d steps not pressed (\"none\": the run had ended before the press arrived)\n",
                    kind, faults, unreached, LongStep * 1000, notPressed);
        failed = failed || faults > 0 || unreached > 0;
    }

    // The engine alone, here (the child's run).
    RunFigures headlessRun(bool process)
    {
        setOutput(QStringLiteral("headless-%1.xlsx").arg(process ? "process" : "preview"));
        RunFigures figures;
        m_host.headless = true;
        const double started = nowSeconds();
        const double startedCpu = cpuSeconds();
        const OwnUse startedUse = ownUse();
        figures.startedAt = started;
        {
            TvoProcess engine;
            figures.succeeded = process ? engine.ProcessDefinition(1) : engine.PreviewDefinition(1);
        }
        figures.total = nowSeconds() - started;
        figures.cpu = cpuSeconds() - startedCpu;
        const OwnUse endedUse = ownUse();
        figures.faults = endedUse.faults - startedUse.faults;
        figures.user = endedUse.user - startedUse.user;
        m_host.headless = false;
        return figures;
    }

    // One run in a fresh copy of this program, on the same task sheet: the
    // engine alone (--headless) or through the window (--first).
    RunFigures childRun(const char *mode, bool process, int settleSeconds = 0)
    {
        RunFigures figures;
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TVO_BENCH_TASK_SHEET"), m_tasks);
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QLatin1String(mode), QLatin1String(process ? "process" : "preview"), QString::number(m_taskCount),
                     QString::number(m_years), QStringLiteral("1"), QStringLiteral("1"), QString::number(settleSeconds)});
        const bool ended = child.waitForFinished(-1) && child.exitStatus() == QProcess::NormalExit;
        const QString output = QString::fromLocal8Bit(child.readAll());
        static const QRegularExpression line(
            QStringLiteral("child run: ([0-9.]+) s, processor time ([0-9.]+) s \\(([0-9.]+) s its own\\), message loop still ([0-9.]+) s, ([0-9]+) page faults, (-?[0-9.]+) MB fresh\n"));
        const auto match = line.match(output);
        figures.succeeded = ended && child.exitCode() == 0 && match.hasMatch();
        if (!figures.succeeded) {
            std::printf("  the child's run (%s) failed:\n%s\n", mode, qPrintable(output));
            return figures;
        }
        figures.total = match.captured(1).toDouble();
        figures.cpu = match.captured(2).toDouble();
        figures.user = match.captured(3).toDouble();
        figures.longestTurn = match.captured(4).toDouble();
        figures.faults = match.captured(5).toLong();
        figures.freshMb = match.captured(6).toDouble();
        static const QRegularExpression stillDuring(QStringLiteral("message loop still during \"([^\n]*)\"\n"));
        figures.turnStep = stillDuring.match(output).captured(1);
        return figures;
    }
    RunFigures headlessChild(bool process) { return childRun("--headless", process); }

    // The first run of a fresh program through its window beside a fresh
    // headless run, both cold, in turn (which goes first alternates).
    void firstRuns(bool process)
    {
        const char *kind = process ? "Process" : "Preview";
        std::vector<double> windowCpus, headlessCpus, ratios, turns, windowUser, headlessUser, userRatios;
        double longestTurn = 0;
        QString longestTurnStep;
        for (int pair = 1; pair <= m_pairs && !failed; ++pair) {
            RunFigures window, headless;
            if (pair % 2 == 1) {
                window = childRun("--first", process, m_settleSeconds);
                headless = childRun("--headless", process, m_settleSeconds);
            } else {
                headless = childRun("--headless", process, m_settleSeconds);
                window = childRun("--first", process, m_settleSeconds);
            }
            failed = failed || !window.succeeded || !headless.succeeded;
            if (failed)
                return;
            std::printf("  pair %d %s, first run: window %.3f s (%.3f s processor, %.3f s its own, %ld page faults, %.1f MB "
                        "fresh), headless %.3f s (%.3f s processor, %.3f s its own, %ld page faults, %.1f MB fresh)\n",
                        pair, kind, window.total, window.cpu, window.user, window.faults, window.freshMb, headless.total,
                        headless.cpu, headless.user, headless.faults, headless.freshMb);
            std::fflush(stdout);
            windowCpus.push_back(window.cpu);
            headlessCpus.push_back(headless.cpu);
            if (headless.cpu > 0)
                ratios.push_back(window.cpu / headless.cpu);
            windowUser.push_back(window.user);
            headlessUser.push_back(headless.user);
            if (headless.user > 0)
                userRatios.push_back(window.user / headless.user);
            turns.push_back(window.longestTurn);
            if (window.longestTurn >= longestTurn) {
                longestTurn = window.longestTurn;
                longestTurnStep = window.turnStep;
            }
        }
        std::printf("%s, first run: processor time: window %.3f s, headless %.3f s, ratio window/headless %.2f "
                    "(medians of %zu pairs, fresh processes, each run %d s after its start)\n",
                    kind, median(windowCpus), median(headlessCpus), median(ratios), windowCpus.size(), m_settleSeconds);
        std::printf("%s, first run: processor time in the program's own code (the rest is the kernel's, mostly zeroing "
                    "fresh pages): window %.3f s, headless %.3f s, ratio window/headless %.2f\n",
                    kind, median(windowUser), median(headlessUser), median(userRatios));
        std::printf("%s, first run: longest time the message loop did not turn %.3f s (median %.3f s), during \"%s\"\n",
                    kind, longestTurn, median(turns), qPrintable(longestTurnStep));
        std::fflush(stdout);
    }

    void report(const QString &kind, const std::vector<RunFigures> &window, const std::vector<RunFigures> &headless)
    {
        std::printf("%s through the window, each step (median of %zu):\n", qPrintable(kind), window.size());
        const RunFigures &first = window.front();
        for (size_t i = 0; i < first.steps.size(); ++i) {
            std::vector<double> times;
            for (const RunFigures &run : window)
                times.push_back(i < run.steps.size() ? run.steps[i].second : 0);
            const double m = median(times);
            // The short steps together, the long ones by name.
            if (m >= 0.005 || i + 1 == first.steps.size())
                std::printf("  %8.3f s  %s\n", m, qPrintable(first.steps[i].first));
        }
        std::vector<double> totals, heads, ratios, cpus, headCpus, cpuRatios, shown, painted, turns, inside;
        for (size_t i = 0; i < window.size(); ++i) {
            totals.push_back(window[i].total);
            heads.push_back(headless[i].total);
            if (headless[i].total > 0)
                ratios.push_back(window[i].total / headless[i].total);
            cpus.push_back(window[i].cpu);
            headCpus.push_back(headless[i].cpu);
            if (headless[i].cpu > 0)
                cpuRatios.push_back(window[i].cpu / headless[i].cpu);
            shown.push_back(window[i].summaryShown);
            painted.push_back(window[i].summaryPainted);
            turns.push_back(window[i].longestTurn);
            inside.push_back(window[i].insideProgress);
        }
        std::printf("  %8.3f s  in the progress window's own calls (lines, bars, Cancel), all steps together\n", median(inside));
        std::printf("  %8.3f s  the Summary window shown (after the last step began)\n", median(shown));
        std::printf("  %8.3f s  its four pages painted\n", median(painted));
        std::printf("%s: processor time: window %.3f s, headless %.3f s, ratio window/headless %.2f (medians of %zu)\n",
                    qPrintable(kind), median(cpus), median(headCpus), median(cpuRatios), window.size());
        std::printf("%s: time on the clock: window %.3f s, headless %.3f s, ratio window/headless %.2f\n",
                    qPrintable(kind), median(totals), median(heads), median(ratios));
        const auto longest = std::max_element(window.begin(), window.end(), [](const RunFigures &a, const RunFigures &b) {
            return a.longestTurn < b.longestTurn;
        });
        std::printf("%s: longest time the message loop did not turn %.3f s (median %.3f s), during \"%s\"\n",
                    qPrintable(kind), longest->longestTurn, median(turns), qPrintable(longest->turnStep));
    }

    void finish(bool succeeded)
    {
        failed = !succeeded;
        if (DF)
            DF->setModified(false);
        UF_Main->close();
    }

    BenchHost &m_host;
    LoopTurns turns{m_host.timed};
    QStringList *m_boxes = nullptr; // where the message boxes of a cancelled run go
    QString m_tasks;
    QString m_template;
    QString m_folder;
    int m_taskCount;
    int m_years;
    int m_rounds;
    int m_pairs;
    // The seconds between a fresh copy's start and its run (see the top).
    int m_settleSeconds;
};

bool pythonHasOpenpyxl(const QString &python)
{
    return QProcess::execute(python, {QStringLiteral("-c"), QStringLiteral("import openpyxl")}) == 0;
}

} // namespace

int main(int argc, char **argv)
{
    // The child's form: --headless or --first, process or preview, then the same sizes.
    QString childMode;
    QString childKind;
    const char *program = argv[0];
    if (argc > 2 && (std::strcmp(argv[1], "--headless") == 0 || std::strcmp(argv[1], "--first") == 0)) {
        childMode = QString::fromLatin1(argv[1]);
        childKind = QString::fromLatin1(argv[2]);
        argv += 2;
        argc -= 2;
    }
    const bool cancelOnly = argc > 1 && std::strcmp(argv[1], "--cancel") == 0;
    if (cancelOnly) {
        ++argv;
        --argc;
    }
    const int taskCount = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    const int years = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    const int pairs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 9;
    const int settle = argc > 5 ? std::max(0, std::atoi(argv[5])) : 5;
    HeapPages::adviseHeap(); // as the program's main does
    // The platform a user has where there is a display (a window manager
    // there makes it the desktop's), else offscreen.
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", qgetenv("DISPLAY").isEmpty() ? QByteArray("offscreen") : QByteArray("xcb"));
    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::printf("Skipped: no working folder.\n");
        return 0;
    }
    // The program's installation in a folder of its own: its registry, its
    // single-instance channel, the sample data file it opens.
    qputenv("TVO_REGISTRY_DIR", QFile::encodeName(folder.filePath(QStringLiteral("registry"))));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder.path()));
    const QString dataFile = folder.filePath(QStringLiteral("Sample.zave"));

    // The application is made here, so that the program sees the data file as its command line.
    const QByteArray dataFileArgument = QFile::encodeName(dataFile);
    QByteArray programName = program;
    int appArgc = 2;
    char *appArgv[] = {programName.data(), const_cast<char *>(dataFileArgument.constData()), nullptr};
    QApplication app(appArgc, appArgv);
    // Figures are printed with a full stop whatever the user's locale (which
    // the application object gave the C library): the benchmark reads its
    // children's figures back.
    std::setlocale(LC_NUMERIC, "C");
    const QString sources = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../.."));
    if (!QFile::copy(sources + QStringLiteral("/Samples/Sample.zave"), dataFile)) {
        std::printf("cannot copy the sample data file\n");
        return 1;
    }
    QFile::setPermissions(dataFile, QFile::ReadOwner | QFile::WriteOwner);

    const QByteArray sharedSetting = qgetenv("TVO_SHARED_DIR");
    const QString shared = sharedSetting.isEmpty() ? sources + QStringLiteral("/../shared") : QString::fromLocal8Bit(sharedSetting);
    const QString generator = shared + QStringLiteral("/bench/make_schedule.py");
    if (childMode.isEmpty())
        std::printf("Process and Preview through the main window beside the engine alone: %d tasks over %d years, "
                    "platform %s%s%s\n",
                    taskCount, years, qgetenv("QT_QPA_PLATFORM").constData(),
                    qgetenv("QT_QPA_PLATFORM") == "xcb" ? ", display " : "",
                    qgetenv("QT_QPA_PLATFORM") == "xcb" ? qgetenv("DISPLAY").constData() : "");
    if (!QFileInfo::exists(generator)) {
        std::printf("Skipped: %s is not there (set TVO_SHARED_DIR to the shared folder).\n", qPrintable(QDir::cleanPath(generator)));
        return 0;
    }
    const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
    if (!pythonHasOpenpyxl(python)) {
        std::printf("Skipped: %s cannot import openpyxl (Debian's python3-openpyxl).\n", qPrintable(python));
        return 0;
    }
    // A sheet made before of the same size (TVO_BENCH_TASK_SHEET) saves making it again for each measure.
    const QString given = QString::fromLocal8Bit(qgetenv("TVO_BENCH_TASK_SHEET"));
    const QString tasks = folder.filePath(QStringLiteral("tasks.xlsx"));
    const double made = nowSeconds();
    if (!given.isEmpty() ? !QFile::copy(given, tasks)
                         : QProcess::execute(python, {generator, QString::number(taskCount), QString::number(years), tasks}) != 0) {
        std::printf("Skipped: the task sheet could not be made.\n");
        return 0;
    }
    if (childMode.isEmpty())
        std::printf("  task sheet: %lld bytes, made in %.2f s\n", static_cast<long long>(QFileInfo(tasks).size()),
                    nowSeconds() - made);

    // The installation: the sample data file and templates in the sources'
    // folders, and the machine registry of an install whose workbook and
    // schedule servers this program carries.
    TvoAD::setAppFolderForTests(sources);
    QString machine = QString::fromUtf8(registry::defaultLocalMachineData());
    machine.replace(QStringLiteral("${APPDIR}/telvane-zav-orvex"), QCoreApplication::applicationFilePath());
    const QString registryFile = registry::filePath(registry::Root::LocalMachine);
    QDir().mkpath(QFileInfo(registryFile).absolutePath());
    QFile machineFile(registryFile);
    if (!machineFile.open(QIODevice::WriteOnly) || machineFile.write(machine.toUtf8()) < 0) {
        std::printf("cannot write the registry file %s\n", qPrintable(registryFile));
        return 1;
    }
    machineFile.close();

    BenchHost host;
    Bench bench(host, tasks, sources + QStringLiteral("/Templates/Telvane_ZAV_Orvex_Template.xlsx"), folder.path(), taskCount,
                years, rounds, pairs, settle);
    bench.childMode = childMode;
    bench.childKind = childKind;
    bench.cancelOnly = cancelOnly;
    StartupHooks hooks;
    hooks.windowHost = &host;
    hooks.splashMinimumMs = 0;
    hooks.onMessageLoop = [&bench] { bench.run(); };
    const int exitCode = ProgramMain(appArgc, appArgv, hooks);
    if (exitCode != 0 || bench.failed) {
        std::printf("A run failed (exit %d).\n", exitCode);
        return 1;
    }
    return 0;
}
