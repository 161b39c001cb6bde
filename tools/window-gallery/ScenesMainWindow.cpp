// Scenes of the main window: each of its five tabs with the sample data
// file open, and the window with no data file.

#include "Gallery.h"
#include "MainWindowWorld.h"

#include <QAction>

namespace {

QWidget *tabScene(GalleryStage &stage, int tab)
{
    auto &world = stage.make<MainWindowWorld>();
    world.showTab(tab);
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
    auto &world = stage.make<MainWindowWorld>(MainWindowWorld::NoDataFile);
    world.window->findChild<QAction *>(QStringLiteral("MI_File_Close"))->trigger();
    return world.window.get();
});

} // namespace
