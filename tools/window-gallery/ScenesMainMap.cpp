// Scenes of the main window's Data Source Map tab: an Excel source, a
// Microsoft Project source after Default, and rows in error.

#include "Gallery.h"

#include "config/TvoDF.h"
#include "config/TvoDV.h"
#include "config/TvoSDs.h"
#include "controls/TvoGrid.h"
#include "core/SettingsHooks.h"
#include "core/TvoAD.h"
#include "core/TvoUILs.h"
#include "core/TvoWMs.h"
#include "core/widgets/ScreenMetrics.h"
#include "main_window/DataSourceMapTab.h"
#include "main_window/MainWindowHost.h"
#include "main_window/TUF_Main.h"
#include "msproject/TvoMP.h"
#include "tests/dialogs/DialogTestHost.h"
#include "tests/support/TestEnvironment.h"

#include <QTabWidget>

namespace {

class MapGalleryHost final : public DialogTestHost, public MainWindowFacets {
public:
    TvoMRUMenu *recentFilesMenu() override { return mainWindow() ? static_cast<TvoMRUMenu *>(mainWindow()) : &recentFiles; }
};

// The sample data file open in the window, its first definition (an Excel
// source) or its second (a Microsoft Project source) active.
class MapWorld {
public:
    explicit MapWorld(int definition)
    {
        installSystemFontMeasurer();
        AD = std::make_unique<TvoAD>();
        DF = std::make_unique<TvoDF>();
        DV = std::make_unique<TvoDV>();
        SDs = std::make_unique<TvoSDs>();
        WMs = std::make_unique<TvoWMs>();
        for (int i = 0; i < 9; ++i)
            WMs->Add();
        // Microsoft Project's field names, as start-up detects them, for
        // the checks of a Microsoft Project source.
        if (!UILs_MP) {
            UILIndex_MP = 0;
            UILs_MP = std::make_unique<TvoUILs_MP>();
            LoadEnglishMP(*UILs_MP, UILIndex_MP);
        }
        MP = std::make_unique<TvoMP>();
        MP->FillTaskFldIDs();
        MP->FillTaskFldNames();
        connectSettingsHooks();
        DF->setCmdLineOpenPending(false);
        window = std::make_unique<TUF_Main>();
        DF->OpenMRUFile(sourceDir() + QStringLiteral("/Samples/Sample.zave"));
        SDs->setActiveSD(definition);
        window->refreshDefinitionsList();
        window->ClearAllTabs();
        window->RefreshTabs();
        window->UpdateFileState();
        window->findChild<QTabWidget *>(QStringLiteral("PC_Main"))->setCurrentIndex(3);
    }
    ~MapWorld()
    {
        window.reset();
        disconnectSettingsHooks();
        WMs.reset();
        SDs.reset();
        MP.reset();
        DV.reset();
        DF.reset();
        AD.reset();
    }
    DataSourceMapTab &tab() const { return *window->findChild<DataSourceMapTab *>(QStringLiteral("TS_DSM")); }

    MapGalleryHost host;
    std::unique_ptr<TUF_Main> window;
};

const GalleryScene excel(QStringLiteral("main-window-map-excel"), [](GalleryStage &stage) -> QWidget * {
    auto &world = stage.make<MapWorld>(1);
    // Once the window is laid out, so that the grid scrolls only as far as
    // a user's click would.
    stage.beforePicture = [&world] { world.tab().grid()->MoveToCell(1, 3); };
    return world.window.get();
});

const GalleryScene project(QStringLiteral("main-window-map-project"), [](GalleryStage &stage) -> QWidget * {
    auto &world = stage.make<MapWorld>(2);
    world.tab().DefaultMPFields();
    return world.window.get();
});

const GalleryScene errors(QStringLiteral("main-window-map-errors"), [](GalleryStage &stage) -> QWidget * {
    auto &world = stage.make<MapWorld>(1);
    TvoGrid &grid = *world.tab().grid();
    // Baseline Start repeats Task Name's column, Baseline Finish is empty,
    // Early Start holds a column beyond XFD.
    grid.setCells(1, 3, QStringLiteral("B"));
    grid.setCells(1, 4, QString());
    grid.setCells(1, 5, QStringLiteral("ZZZ"));
    world.window->ValidateTab(3);
    stage.beforePicture = [&grid] { grid.MoveToCell(1, 4); };
    return world.window.get();
});

} // namespace
