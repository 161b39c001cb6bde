// A Process run and a Preview as the user has them: the real program started
// offscreen with the sample data file, its Excel definition pointed at a
// generated task sheet (../shared/bench/make_schedule.py: tasks over years)
// with every kind and quantity on, the main window's Process and Preview
// buttons clicked, through the progress window to the Summary window shown
// and painted on all four pages; beside each, the same run of the same
// definition without windows (the engine alone, in the same process).
// Prints each progress step's time, the Summary window's, the totals, the
// headless times and the ratio window/headless, median of three rounds, and
// the longest time the progress window went without a call from the run
// (no bar moved, no Cancel looked at, no repaint), and the resident memory
// after each window Process with the Summary closed beside that before the
// first run (the heap advised as the program's main advises it).  Prints
// figures; fails only when a run fails.
//
//   ProcessWindowBench [task count] [years] [rounds]   (10000 5 3 by default; 100000 tasks on request)
//
// TVO_BENCH_TASK_SHEET names a task sheet made before by the script for
// the same count and years, to be used instead of making one.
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
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

namespace {

double nowSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The progress window in force, with the time of each step line and of each call.
class TimedProgress final : public ProgressWindow {
public:
    ProgressWindow *inner = nullptr;
    struct Step {
        QString text;
        double start = 0;
    };
    std::vector<Step> steps;
    double lastCall = 0;
    double longestSilence = 0;
    QString silenceAfter; // the step line during which the longest silence fell

    void begin()
    {
        steps.clear();
        inside = 0;
        lastCall = nowSeconds();
        longestSilence = 0;
        silenceAfter.clear();
    }
    void touch()
    {
        const double now = nowSeconds();
        if (lastCall > 0 && now - lastCall > longestSilence) {
            longestSilence = now - lastCall;
            silenceAfter = steps.empty() ? QString() : steps.back().text;
        }
        lastCall = now;
    }

    // The time spent inside the progress window's own calls.
    mutable double inside = 0;
    template <class Call>
    auto timed(Call call) const
    {
        const_cast<TimedProgress *>(this)->touch();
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
        return timed([&] { return inner->AddProgressStepIndex(text); });
    }
    void AddProgressNote(const QString &text) override { timed([&] { inner->AddProgressNote(text); }); }
    void UpdateLastStep(const QString &text) override { timed([&] { inner->UpdateLastStep(text); }); }
    void AppendLastStep(const QString &text) override { timed([&] { inner->AppendLastStep(text); }); }
    void AppendStepLine(const QString &text, int index) override { timed([&] { inner->AppendStepLine(text, index); }); }
    void setProgressCaption(const QString &caption) override { timed([&] { inner->setProgressCaption(caption); }); }
    void showProgress() override { timed([&] { inner->showProgress(); }); }
    void closeProgress() override { timed([&] { inner->closeProgress(); }); }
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
    ProcessMainWindow *processMainWindow() override { return headless ? nullptr : MainWindowFacets::processMainWindow(); }
    ProcessSummaryForm *summaryForm() override { return headless ? nullptr : MainWindowFacets::summaryForm(); }
    ProcessDatePreviewForm *datePreviewForm() override { return headless ? nullptr : MainWindowFacets::datePreviewForm(); }
    ProcessDSFPreviewForm *filterPreviewForm() override { return headless ? nullptr : MainWindowFacets::filterPreviewForm(); }
};

struct RunFigures {
    bool succeeded = false;
    double total = 0;       // click to the Summary window painted on its four pages (window runs)
    double summaryShown = 0; // the last step's end to the Summary window shown
    double summaryPainted = 0; // shown to painted on all four pages
    std::vector<std::pair<QString, double>> steps;
    double longestSilence = 0;
    QString silenceStep;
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
    Bench(BenchHost &host, QString tasks, QString templatePath, QString folder, int years, int rounds)
        : m_host(host), m_tasks(std::move(tasks)), m_template(std::move(templatePath)), m_folder(std::move(folder)),
          m_years(years), m_rounds(rounds)
    {
    }

    bool failed = false;

    void run()
    {
        if (!waitForWindow())
            return finish(false);
        prepareDefinition();
        if (QWidget *progress = findTopLevel(QStringLiteral("UF_Progress")))
            m_host.setProgressWindow(qobject_cast<TUF_Progress *>(progress));
        watchForStrayWindows();

        std::map<QString, std::vector<RunFigures>> rounds;
        const long residentBefore = residentKilobytes();
        for (int round = 1; round <= m_rounds && !failed; ++round) {
            for (const bool process : {true, false}) {
                const QString kind = process ? QStringLiteral("Process") : QStringLiteral("Preview");
                RunFigures window = windowRun(process, round);
                if (process)
                    std::printf("  round %d Process, Summary closed: %ld MB resident, %ld MB before the first run\n", round,
                                residentKilobytes() / 1024, residentBefore / 1024);
                RunFigures headless = headlessRun(process, round);
                std::printf("  round %d %s: window %.3f s, headless %.3f s%s\n", round, qPrintable(kind), window.total,
                            headless.total, window.succeeded && headless.succeeded ? "" : " (a run failed)");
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
            std::printf("  unexpected window %s \"%s\": closed\n", qPrintable(modal->objectName()),
                        qPrintable(modal->windowTitle()));
            failed = true;
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        });
        watch->start(200);
    }

    RunFigures windowRun(bool process, int round)
    {
        setOutput(QStringLiteral("window-%1-%2.xlsx").arg(process ? "process" : "preview").arg(round));
        RunFigures figures;
        auto *summary = qobject_cast<TUF_Summary *>(findTopLevel(QStringLiteral("UF_Summary")));
        if (!summary)
            summary = UF_Summary;
        double shownAt = 0;
        double paintedAt = 0;
        // Once the Summary window is up: each page shown and painted, then Close.
        QMetaObject::Connection watch;
        auto *poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, poll, [&] {
            TUF_Summary *shown = UF_Summary;
            if (!shown || !shown->isVisible() || shownAt > 0)
                return;
            shownAt = nowSeconds();
            for (int page = 3; page >= 0; --page) {
                shown->PC_Summary->setCurrentIndex(page);
                shown->grid(page)->repaint();
            }
            paintedAt = nowSeconds();
            shown->BBtn_Close->click();
        });
        poll->start(0);
        m_host.headless = false;
        m_host.timed.begin();
        const double started = nowSeconds();
        UF_Main->findChild<QPushButton *>(QLatin1String(process ? "BBtn_Process" : "BBtn_Preview"))->click();
        delete poll;
        figures.succeeded = shownAt > 0;
        figures.total = paintedAt - started;
        const auto &steps = m_host.timed.steps;
        for (size_t i = 0; i < steps.size(); ++i) {
            const double end = i + 1 < steps.size() ? steps[i + 1].start : shownAt;
            figures.steps.push_back({steps[i].text.trimmed(), end - steps[i].start});
        }
        figures.summaryShown = steps.empty() ? 0 : shownAt - steps.back().start;
        figures.summaryPainted = paintedAt - shownAt;
        figures.longestSilence = m_host.timed.longestSilence;
        figures.insideProgress = m_host.timed.inside;
        figures.silenceStep = m_host.timed.silenceAfter.trimmed();
        (void)summary;
        return figures;
    }

    RunFigures headlessRun(bool process, int round)
    {
        setOutput(QStringLiteral("headless-%1-%2.xlsx").arg(process ? "process" : "preview").arg(round));
        RunFigures figures;
        m_host.headless = true;
        const double started = nowSeconds();
        {
            TvoProcess engine;
            figures.succeeded = process ? engine.ProcessDefinition(1) : engine.PreviewDefinition(1);
        }
        figures.total = nowSeconds() - started;
        m_host.headless = false;
        return figures;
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
        std::vector<double> totals, heads, ratios, shown, painted, silences, inside;
        for (size_t i = 0; i < window.size(); ++i) {
            totals.push_back(window[i].total);
            heads.push_back(headless[i].total);
            if (headless[i].total > 0)
                ratios.push_back(window[i].total / headless[i].total);
            shown.push_back(window[i].summaryShown);
            painted.push_back(window[i].summaryPainted);
            silences.push_back(window[i].longestSilence);
            inside.push_back(window[i].insideProgress);
        }
        std::printf("  %8.3f s  in the progress window's own calls (lines, bars, Cancel), all steps together\n", median(inside));
        std::printf("  %8.3f s  the Summary window shown (after the last step began)\n", median(shown));
        std::printf("  %8.3f s  its four pages painted\n", median(painted));
        std::printf("%s: window %.3f s, headless %.3f s, ratio window/headless %.2f (medians of %zu)\n", qPrintable(kind),
                    median(totals), median(heads), median(ratios), window.size());
        const auto longest = std::max_element(window.begin(), window.end(), [](const RunFigures &a, const RunFigures &b) {
            return a.longestSilence < b.longestSilence;
        });
        std::printf("%s: longest time without a call to the progress window %.3f s (median %.3f s), during \"%s\"\n",
                    qPrintable(kind), longest->longestSilence, median(silences), qPrintable(longest->silenceStep));
    }

    void finish(bool succeeded)
    {
        failed = !succeeded;
        if (DF)
            DF->setModified(false);
        UF_Main->close();
    }

    BenchHost &m_host;
    QString m_tasks;
    QString m_template;
    QString m_folder;
    int m_years;
    int m_rounds;
};

bool pythonHasOpenpyxl(const QString &python)
{
    return QProcess::execute(python, {QStringLiteral("-c"), QStringLiteral("import openpyxl")}) == 0;
}

} // namespace

int main(int argc, char **argv)
{
    const int taskCount = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    const int years = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    HeapPages::adviseHeap(); // as the program's main does
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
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
    QByteArray programName = argv[0];
    int appArgc = 2;
    char *appArgv[] = {programName.data(), const_cast<char *>(dataFileArgument.constData()), nullptr};
    QApplication app(appArgc, appArgv);
    const QString sources = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../.."));
    if (!QFile::copy(sources + QStringLiteral("/Samples/Sample.zave"), dataFile)) {
        std::printf("cannot copy the sample data file\n");
        return 1;
    }
    QFile::setPermissions(dataFile, QFile::ReadOwner | QFile::WriteOwner);

    const QByteArray sharedSetting = qgetenv("TVO_SHARED_DIR");
    const QString shared = sharedSetting.isEmpty() ? sources + QStringLiteral("/../shared") : QString::fromLocal8Bit(sharedSetting);
    const QString generator = shared + QStringLiteral("/bench/make_schedule.py");
    std::printf("Process and Preview through the main window beside the engine alone: %d tasks over %d years\n",
                taskCount, years);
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
    std::printf("  task sheet: %lld bytes, made in %.2f s\n", static_cast<long long>(QFileInfo(tasks).size()), nowSeconds() - made);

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
    Bench bench(host, tasks, sources + QStringLiteral("/Templates/Telvane_ZAV_Orvex_Template.xlsx"), folder.path(), years, rounds);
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
