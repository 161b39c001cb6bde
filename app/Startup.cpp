#include "app/Startup.h"

#include "app/AppTexts.h"
#include "config/TvoDF.h"
#include "config/TvoDV.h"
#include "config/TvoSDs.h"
#include "config/widgets/TUF_CfgErr.h"
#include "config/widgets/TUF_DFVErr.h"
#include "core/GlobalObjects.h"
#include "core/ProgressWindow.h"
#include "core/SettingsHooks.h"
#include "core/SingleInstance.h"
#include "core/Splash.h"
#include "core/TvoAD.h"
#include "core/TvoMRUs.h"
#include "core/TvoUILs.h"
#include "core/TvoUP.h"
#include "core/TvoWMs.h"
#include "core/UserInterface.h"
#include "base/Errors.h"
#include "base/TextFormat.h"
#include "core/CoreTexts.h"
#include "core/TvoWindowHost.h"
#include "core/widgets/QtUserInterface.h"
#include "core/widgets/QtWindowHost.h"
#include "core/widgets/ScreenMetrics.h"
#include "core/widgets/TUF_Progress.h"
#include "core/widgets/TvoHints.h"
#include "core/widgets/TUF_Splash.h"
#include "core/widgets/TUF_StdDlg.h"
#include "dialogs/TUF_About.h"
#include "dialogs/TUF_AddRenameCopy.h"
#include "dialogs/TUF_BrowseFile.h"
#include "dialogs/TUF_BrowseFld.h"
#include "dialogs/TUF_BrowseVal.h"
#include "dialogs/TUF_BrowseWS.h"
#include "dialogs/TUF_CreateTF.h"
#include "dialogs/TUF_Options.h"
#include "dialogs/TUF_PreviewDSF.h"
#include "dialogs/TUF_PreviewDate.h"
#include "dialogs/TUF_Summary.h"
#include "engine/TvoProcess.h"
#include "excel/TvoOCP.h"
#include "excel/TvoXL.h"
#include "main_window/MainWindowHost.h"
#include "main_window/TUF_Main.h"
#include "msproject/TvoMP.h"
#include "report_layout/TvoReportLists.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <memory>
#include <vector>

QString InitErrorDetails;

namespace {

// The fixed texts: the catalogue may not exist when they are needed.
const QString fixedUilFailure = QStringLiteral(" Unable to initialise User Interface Language. ");
const QString fixedDetails = QStringLiteral("Details: %s");

const StartupHooks *activeHooks = nullptr;
bool applicationTerminated = false; // a step failed: the fatal message has been shown
bool terminationRequested = false;  // the user or the session asked the program to end
TUF_Splash *UF_Splash = nullptr;

bool mustStop() { return applicationTerminated || terminationRequested; }

// Start-up runs before the message loop, which is where a request to end the
// program would normally land: the window manager closing the splash window,
// or the session ending (a quit event to the application).  Such a request is
// noted here, and start-up stops before its next step.
class TerminationWatcher final : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) {
            terminationRequested = true;
            return true;
        }
        if (event->type() == QEvent::Close && UF_Splash && watched == UF_Splash) {
            terminationRequested = true;
            // Start-up frees the splash window itself, in its order.
            event->ignore();
            return true;
        }
        return false;
    }
};

void makeUILs()
{
    UILIndex = 0;
    UILs = std::make_unique<TvoUILs>();
    LoadEnglish(*UILs, UILIndex);
}

void makeUILs_MP()
{
    UILIndex_MP = 0;
    UILs_MP = std::make_unique<TvoUILs_MP>();
    LoadEnglishMP(*UILs_MP, UILIndex_MP);
}

void makeAD() { AD = std::make_unique<TvoAD>(); }
void makeXL() { XL = std::make_unique<TvoXL>(); }
void makeOCP() { OCP = std::make_unique<TvoOCP>(); }
void makeDV() { DV = std::make_unique<TvoDV>(); }

void makeUP()
{
    UP = std::make_unique<TvoUP>();
    UP->ReadPreferences();
    UP->Validate();
    UP->WritePreferences();
}

void makeMRUs()
{
    MRUs = std::make_unique<TvoMRUs>();
    for (int i = 0; i < MRUs->getMaxCount(); ++i)
        MRUs->Add();
    MRUs->LoadAll();
    MRUs->RemoveInvalid();
    if (UP && UP->PurgeMRU)
        MRUs->PurgeInvalid();
    MRUs->SaveAll();
}

void makeWMs()
{
    WMs = std::make_unique<TvoWMs>();
    for (int i = 0; i < 9; ++i)
        WMs->Add();
    WMs->LoadAll();
    WMs->Validate();
    WMs->SaveAll();
    // From here on the message box and the windows keep their settings.
    connectSettingsHooks();
}

void makeSDs() { SDs = std::make_unique<TvoSDs>(); }
void makeDF() { DF = std::make_unique<TvoDF>(); }
void makeProcess() { Process = std::make_unique<TvoProcess>(); }

void makeMP()
{
    MP = std::make_unique<TvoMP>();
    MP->FillTaskFldIDs();
    MP->FillTaskFldNames();
    MP->FillTaskFldDataTypes();
}

struct StartupStep {
    const char *name;
    int splashTextId;  // 0: none (the first three steps, before the splash window)
    int failureTextId; // 0: the fixed text of the catalogue's failure
    void (*make)();
};

const StartupStep startupSteps[] = {
    {"InitUILs", 0, 0, makeUILs},
    {"InitUILs_MP", 0, 0, makeUILs_MP},
    {"InitAD", 0, 2443, makeAD},
    {"InitXL", 17, 2455, makeXL},
    {"InitOCP", 10, 2448, makeOCP},
    {"InitDV", 8, 2445, makeDV},
    {"InitUP", 15, 2453, makeUP},
    {"InitMRUs", 9, 2447, makeMRUs},
    {"InitWMs", 16, 2454, makeWMs},
    {"InitSDs", 14, 2452, makeSDs},
    {"InitDF", 7, 2444, makeDF},
    {"InitProcess", 11, 2449, makeProcess},
    {"InitRHs", 12, 2450, makeReportHeadingLists},
    {"InitRFs", 13, 2451, makeReportFieldLists},
    {"InitMP", 18, 2456, makeMP},
};

template <typename T>
void freeGlobal(std::unique_ptr<T> &global, const char *name)
{
    if (!global)
        return;
    global.reset();
    if (activeHooks && activeHooks->onFree)
        activeHooks->onFree(QString::fromLatin1(name));
}

// Not the reverse of creation: this order is part of the design.
void freeAllGlobals()
{
    disconnectSettingsHooks();
    freeGlobal(MP, "MP");
    freeGlobal(RHs_CD, "RHs_CD");
    freeGlobal(RHs_TGTS, "RHs_TGTS");
    freeGlobal(RHs_BLS, "RHs_BLS");
    freeGlobal(RHs_TS, "RHs_TS");
    freeGlobal(RHs_PS, "RHs_PS");
    freeGlobal(RFs_CD, "RFs_CD");
    freeGlobal(RFs_TGTS, "RFs_TGTS");
    freeGlobal(RFs_BLS, "RFs_BLS");
    freeGlobal(RFs_TS, "RFs_TS");
    freeGlobal(RFs_PS, "RFs_PS");
    freeGlobal(Process, "Process");
    freeGlobal(DV, "DV");
    freeGlobal(DF, "DF");
    freeGlobal(SDs, "SDs");
    freeGlobal(MRUs, "MRUs");
    freeGlobal(WMs, "WMs");
    freeGlobal(UP, "UP");
    freeGlobal(OCP, "OCP");
    freeGlobal(XL, "XL");
    freeGlobal(AD, "AD");
    freeGlobal(UILs_MP, "UILs_MP");
    freeGlobal(UILs, "UILs");
}

QString stepFailureText(const StartupStep &step)
{
    return step.failureTextId == 0 ? fixedUilFailure : uiText(step.failureTextId);
}

void FatalInitError(const QString &stepText, bool freeSplash)
{
    const QStringList lines{
        formatText(QStringLiteral("%s: %s"), productName(), QStringLiteral("An error has occurred.")),
        QString(),
        u' ' + stepText + u' ',
        QString(),
        u' ' + InitErrorDetails + u' ',
        QString(),
        QStringLiteral(" This is a fatal error. Unable to continue. "),
    };
    userInterface().showSystemError(productName(), lines.join(QStringLiteral("\r\n")));
    if (freeSplash && UF_Splash) {
        delete UF_Splash;
        UF_Splash = nullptr;
    }
    FreeGlobalObjects();
    applicationTerminated = true;
    QCoreApplication::processEvents();
}

// The step pattern: splash line, make the objects, catch and record a failure.
bool runStep(int number, const StartupStep &step)
{
    InitErrorDetails.clear();
    if (step.splashTextId != 0) {
        WriteSplashLine(step.splashTextId);
        userInterface().processEvents();
    }
    try {
        if (activeHooks && activeHooks->insideStep)
            activeHooks->insideStep(number);
        step.make();
        return true;
    } catch (const TvoError &error) {
        if (!error.message().isEmpty())
            InitErrorDetails = formatText(number <= 2 ? fixedDetails : uiText(CoreText::DetailsText), error.message());
    } catch (const std::exception &error) {
        const QString message = QString::fromUtf8(error.what());
        if (!message.isEmpty())
            InitErrorDetails = formatText(number <= 2 ? fixedDetails : uiText(CoreText::DetailsText), message);
    }
    return false;
}

// Runs steps first..last; false once one has failed (after the fatal message)
// or the program has been asked to end.
bool runSteps(int first, int last, bool splashExists)
{
    for (int number = first; number <= last && !mustStop(); ++number) {
        const StartupStep &step = startupSteps[number - 1];
        if (!runStep(number, step)) {
            FatalInitError(stepFailureText(step), splashExists);
            return false;
        }
    }
    return !mustStop();
}

// The windows, created in this order; the main window first.  Owned here as
// the toolkit's application object would own them.  The host hands out the
// progress window.
std::vector<std::unique_ptr<QWidget>> createWindows(QtWindowHost &host)
{
    std::vector<std::unique_ptr<QWidget>> windows;
    auto main = std::make_unique<TUF_Main>();
    UF_Main = main.get();
    windows.push_back(std::move(main));
    windows.push_back(std::make_unique<TUF_About>());
    windows.push_back(std::make_unique<TUF_AddRenameCopy>());
    windows.push_back(std::make_unique<TUF_BrowseFile>());
    windows.push_back(std::make_unique<TUF_BrowseFld>());
    windows.push_back(std::make_unique<TUF_BrowseVal>());
    windows.push_back(std::make_unique<TUF_BrowseWS>());
    windows.push_back(std::make_unique<TUF_CfgErr>());
    windows.push_back(std::make_unique<TUF_CreateTF>());
    windows.push_back(std::make_unique<TUF_DFVErr>());
    windows.push_back(std::make_unique<TUF_Options>());
    windows.push_back(std::make_unique<TUF_PreviewDate>());
    windows.push_back(std::make_unique<TUF_PreviewDSF>());
    auto progress = std::make_unique<TUF_Progress>();
    host.setProgressWindow(progress.get());
    windows.push_back(std::move(progress));
    windows.push_back(std::make_unique<TUF_StdDlg>());
    windows.push_back(std::make_unique<TUF_Summary>());
    // The hints of every window as the preferences set them.
    TvoHints::applyPreferences();
    return windows;
}

// The splash window stays up until 1500 ms after its creation, counted on
// the program's clock; the message loop runs meanwhile.
void waitForSplashMinimum(int minimumMs)
{
    if (!UF_Splash || minimumMs == 0)
        return;
    UF_Splash->waitForMinimumTime([] { return mustStop(); });
}

// The progress lines take their formats from the processing engine, which
// chooses them from the step count of its operation.
void useEngineLineFormats()
{
    setProgressLineFormats({
        [] { return Process ? Process->GetNumberedLineFormat() : numberedProgressLineFormat(0); },
        [] { return Process ? Process->GetUnnumberedLineFormat() : unnumberedProgressLineFormat(0); },
    });
}

// X11's window system takes a display named on the command line
// ("-display :1") over $DISPLAY and removes the option; the environment is
// made to say the same, so that the single-instance check keys by the
// display the windows show on, and the programs opened from here show
// there too.
void useDisplayOfCommandLine(int argc, char **argv)
{
    for (int i = 1; i + 1 < argc; ++i) {
        const QByteArray option(argv[i]);
        if (option == "-display" || option == "--display") {
            qputenv("DISPLAY", QByteArray(argv[i + 1]));
            return;
        }
    }
}

} // namespace

int ProgramMain(int &argc, char **argv, const StartupHooks &hooks)
{
    activeHooks = &hooks;
    applicationTerminated = false;
    terminationRequested = false;

    // 1-2. The application object, with its title.
    std::unique_ptr<QApplication> ownedApplication;
    if (!QCoreApplication::instance()) {
        useDisplayOfCommandLine(argc, argv);
        ownedApplication = std::make_unique<QApplication>(argc, argv);
    }
    // No display name: the window system would add it to every title,
    // and each window's title is given whole by the program.
    QCoreApplication::setApplicationName(productName());

    // Every window-facing interface of the lower layers, hooked by one call
    // and unhooked when this function ends.
    // The main window answers for the windows once it is made.
    MainWindowHost qtHost;
    const WindowHostInstaller installHost(hooks.windowHost ? *hooks.windowHost : qtHost);
    setFreeGlobalObjectsRoutine(freeAllGlobals);
    installSystemFontMeasurer();
    useEngineLineFormats();

    QStringList dataFiles = QCoreApplication::arguments();
    if (!dataFiles.isEmpty())
        dataFiles.removeFirst();

    TerminationWatcher terminationWatcher;
    QCoreApplication::instance()->installEventFilter(&terminationWatcher);

    int exitCode = 0;
    // 3. A second instance hands its files over and ends.
    const bool handedOver = AlreadyRunning(dataFiles);
    if (handedOver)
        exitCode = handOverExitCode();
    if (!handedOver) {
        std::vector<std::unique_ptr<QWidget>> windows;
        // 4. The catalogue, the vocabulary and the application data.
        if (runSteps(1, 3, false)) {
            // 5. The splash window.
            UF_Splash = new TUF_Splash();
            UF_Splash->installEventFilter(&terminationWatcher);
            WriteSplashLine(AppText::InitialisingText);
            UF_Splash->show();
            UF_Splash->repaint();
            // 6-8. The other global objects, the windows, the splash wait.
            if (runSteps(4, 15, true)) {
                windows = createWindows(qtHost);
                WriteSplashLine(AppText::InitialisationCompleteText);
                waitForSplashMinimum(hooks.splashMinimumMs);
                delete UF_Splash;
                UF_Splash = nullptr;
            }
        }
        // 9. The message loop, until the main window closes; none when the
        // program was asked to end while it started.  From here on the
        // loop's own handling of a request to end holds.
        QCoreApplication::instance()->removeEventFilter(&terminationWatcher);
        if (!mustStop() && UF_Main) {
            UF_Main->show();
            // From here on the window takes the files of later starts; those
            // that came while it started have waited for this.
            readyForHandOvers();
            if (hooks.onMessageLoop)
                QTimer::singleShot(0, UF_Main, hooks.onMessageLoop);
            QApplication::exec();
        }
        if (applicationTerminated)
            exitCode = 1;
        // The toolkit destroys the windows, the main window last; its
        // destroy handler frees the global objects.
        while (windows.size() > 1)
            windows.pop_back();
        windows.clear();
    }

    delete UF_Splash;
    UF_Splash = nullptr;
    FreeGlobalObjects(); // a no-op unless start-up ended without the main window
    QCoreApplication::instance()->removeEventFilter(&terminationWatcher);
    setProgressLineFormats({});
    activeHooks = nullptr;
    return exitCode;
}
