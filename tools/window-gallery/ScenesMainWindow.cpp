// Scenes of the main window: each of its five tabs with the sample data
// file open, and the window with no data file.

#include "Gallery.h"

#include "config/TvoDF.h"
#include "config/TvoDV.h"
#include "config/TvoSDs.h"
#include "core/SettingsHooks.h"
#include "core/TvoAD.h"
#include "core/TvoWMs.h"
#include "core/widgets/ScreenMetrics.h"
#include "main_window/MainWindowHost.h"
#include "main_window/TUF_Main.h"
#include "tests/dialogs/DialogTestHost.h"
#include "tests/support/TestEnvironment.h"

#include <QAction>
#include <QTabWidget>

namespace {

class GalleryHost final : public DialogTestHost, public MainWindowFacets {
public:
    TvoMRUMenu *recentFilesMenu() override { return mainWindow() ? static_cast<TvoMRUMenu *>(mainWindow()) : &recentFiles; }
};

// The global objects behind the window, the host and the window; the
// window goes first.
class MainWindowWorld {
public:
    explicit MainWindowWorld(bool withSample)
    {
        // The interface metrics of the system font, as start-up measures them.
        installSystemFontMeasurer();
        AD = std::make_unique<TvoAD>();
        DF = std::make_unique<TvoDF>();
        DV = std::make_unique<TvoDV>();
        SDs = std::make_unique<TvoSDs>();
        WMs = std::make_unique<TvoWMs>();
        for (int i = 0; i < 9; ++i)
            WMs->Add();
        connectSettingsHooks();
        DF->setCmdLineOpenPending(false);
        window = std::make_unique<TUF_Main>();
        if (withSample) {
            DF->OpenMRUFile(sourceDir() + QStringLiteral("/Samples/Sample.zave"));
            window->ClearAllTabs();
            window->RefreshTabs();
            window->UpdateFileState();
        }
    }
    ~MainWindowWorld()
    {
        window.reset();
        disconnectSettingsHooks();
        WMs.reset();
        SDs.reset();
        DV.reset();
        DF.reset();
        AD.reset();
    }

    GalleryHost host;
    std::unique_ptr<TUF_Main> window;
};

QWidget *tabScene(GalleryStage &stage, int tab)
{
    auto &world = stage.make<MainWindowWorld>(true);
    world.window->findChild<QTabWidget *>(QStringLiteral("PC_Main"))->setCurrentIndex(tab);
    return world.window.get();
}

const GalleryScene home(QStringLiteral("main-window-home"), [](GalleryStage &stage) { return tabScene(stage, 0); });
const GalleryScene files(QStringLiteral("main-window-scurve-files"), [](GalleryStage &stage) { return tabScene(stage, 1); });
const GalleryScene options(QStringLiteral("main-window-scurve-options"),
                           [](GalleryStage &stage) { return tabScene(stage, 2); });
const GalleryScene map(QStringLiteral("main-window-data-source-map"), [](GalleryStage &stage) { return tabScene(stage, 3); });
const GalleryScene filter(QStringLiteral("main-window-data-source-filter"),
                          [](GalleryStage &stage) { return tabScene(stage, 4); });

const GalleryScene empty(QStringLiteral("main-window-no-file"), [](GalleryStage &stage) -> QWidget * {
    auto &world = stage.make<MainWindowWorld>(false);
    world.window->findChild<QAction *>(QStringLiteral("MI_File_Close"))->trigger();
    return world.window.get();
});

} // namespace
