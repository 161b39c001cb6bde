// A development tool: the acceptance scenario (tests/acceptance) run in the
// real program, with pictures of what a user sees on the way: the main
// window on each of its tabs with the sample's edited Excel definition,
// and the Summary window of its Process on each of its pages.  Not shipped.
//
//   acceptance-pictures --pictures DIR
//
// tools/screenshots/screenshots runs it under Xvfb on the xcb platform, so
// that the pictures show the fonts and rendering the user gets.

#include "tests/acceptance/AcceptanceScenario.h"

#include "app/Startup.h"
#include "dialogs/TUF_Summary.h"
#include "main_window/TUF_Main.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// Lets the window system draw what changed.
void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

class Pictures {
public:
    explicit Pictures(const QDir &folder) : m_folder(folder) {}

    void take(QWidget &window, const QString &name)
    {
        waitMs(150);
        const QString path = m_folder.filePath(name + QStringLiteral(".png"));
        if (window.grab().save(path))
            std::printf("%s\n", qPrintable(path));
        else
            m_failures << path;
    }
    QStringList failures() const { return m_failures; }

private:
    QDir m_folder;
    QStringList m_failures;
};

} // namespace

int main(int argc, char **argv)
{
    // A registry and an instance channel of its own, never the user's.
    QTemporaryDir isolated;
    qputenv("TVO_REGISTRY_DIR", QFile::encodeName(isolated.filePath(QStringLiteral("registry"))));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(isolated.path()));
    // The program reads its own command line as data files to open: it gets
    // none of the tool's options.
    QString picturesFolder;
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "--pictures") == 0)
            picturesFolder = QFile::decodeName(argv[i + 1]);
    }
    int programArgc = 1;
    QApplication app(programArgc, argv);
    if (picturesFolder.isEmpty()) {
        std::fprintf(stderr, "usage: acceptance-pictures --pictures DIR\n");
        return 2;
    }
    const QDir folder(QDir(picturesFolder).absolutePath());
    QDir().mkpath(folder.path());

    QString error;
    if (!AcceptanceScenario::prepareInstallation(&error)) {
        std::fprintf(stderr, "acceptance-pictures: %s\n", qPrintable(error));
        return 1;
    }
    MainWindowTestHost host;
    AcceptanceScenario scenario(host, isolated.path());
    Pictures pictures(folder);
    scenario.onProcessSummary = [&](TUF_Summary &summary) {
        for (int page = 0; page < summary.PC_Summary->count(); ++page) {
            summary.PC_Summary->setCurrentIndex(page);
            pictures.take(summary, QStringLiteral("summary-%1").arg(page + 1));
        }
    };
    const DefinitionEdit excel{1, QStringLiteral("Riverside Pumping Station Refit"),
                               QDir(isolated.path()).filePath(QStringLiteral("Riverside Output.xlsx"))};
    bool done = false;
    StartupHooks hooks;
    hooks.windowHost = &host;
    hooks.splashMinimumMs = 0;
    hooks.onMessageLoop = [&] {
        SummaryReading previewed;
        SummaryReading processed;
        done = scenario.openSample() && scenario.editDefinition(excel) && scenario.validate() && scenario.preview(previewed)
               && scenario.process(excel, processed);
        for (int tab = 0; done && tab < TUF_Main::TabCount; ++tab) {
            done = scenario.showTab(tab);
            if (done)
                pictures.take(*UF_Main, QStringLiteral("main-tab-%1").arg(tab + 1));
        }
        AcceptanceScenario::closeProgram();
    };
    const int exitCode = ProgramMain(programArgc, argv, hooks);
    if (!done) {
        std::fprintf(stderr, "acceptance-pictures: the scenario failed: %s\n", qPrintable(scenario.failure()));
        return 1;
    }
    if (!pictures.failures().isEmpty()) {
        std::fprintf(stderr, "acceptance-pictures: could not write %s\n", qPrintable(pictures.failures().join(u' ')));
        return 1;
    }
    return exitCode;
}
