// Scenes of the main window's Data Source Map tab: an Excel source, a
// Microsoft Project source after Default, and rows in error.

#include "Gallery.h"
#include "MainWindowWorld.h"

#include "controls/TvoGrid.h"
#include "main_window/DataSourceMapTab.h"

namespace {

// The sample's first definition (an Excel source) or its second (a
// Microsoft Project source) on the map tab.
struct MapWorld : MainWindowWorld {
    explicit MapWorld(int definition) : MainWindowWorld(definition) { showTab(3); }
    DataSourceMapTab &tab() const { return *window->findChild<DataSourceMapTab *>(QStringLiteral("TS_DSM")); }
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
