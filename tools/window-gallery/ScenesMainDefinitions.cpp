// Scenes of the main window's definitions list: the panel in each of the
// states its buttons tell apart, and the Add/Rename/Copy dialog as the list
// sets it up.

#include "Gallery.h"
#include "MainWindowWorld.h"

#include "config/TvoSDs.h"
#include "core/TvoAD.h"
#include "dialogs/TUF_AddRenameCopy.h"

#include <QListWidget>

namespace {

QListWidget *definitionsList(const MainWindowWorld &world)
{
    return world.window->findChild<QListWidget *>(QStringLiteral("LB_SDs"));
}

// The second of the sample's two definitions selected: Move Down off.
const GalleryScene lastSelected(QStringLiteral("main-definitions-last-selected"), [](GalleryStage &stage) -> QWidget * {
    auto &world = stage.make<MainWindowWorld>();
    definitionsList(world)->setCurrentRow(1);
    return world.window.get();
});

// An open data file without definitions: only Add.
const GalleryScene none(QStringLiteral("main-definitions-none"), [](GalleryStage &stage) -> QWidget * {
    auto &world = stage.make<MainWindowWorld>();
    SDs->Clear();
    world.window->FillDefinitionList();
    world.window->ClearAllTabs();
    world.window->RefreshTabs();
    return world.window.get();
});

// Many definitions, some with descriptions wider than the panel, one in the
// middle selected.
const GalleryScene many(QStringLiteral("main-definitions-many"), [](GalleryStage &stage) -> QWidget * {
    auto &world = stage.make<MainWindowWorld>();
    for (int i = 3; i <= 40; ++i)
        SDs->getItems(SDs->AddDefinition())
            ->setDescription(i % 5 == 0 ? QStringLiteral("Stage %1 - East Quay Harbour Wall Reconstruction Programme").arg(i)
                                        : QStringLiteral("Stage %1").arg(i));
    world.window->FillDefinitionList();
    world.window->RefreshTabs();
    definitionsList(world)->setCurrentRow(19);
    return world.window.get();
});

// The Copy dialog over a description of 250 characters: the proposal is
// cut to the 255 characters a description may hold.
const GalleryScene copyDialog(QStringLiteral("main-definitions-copy-dialog"), [](GalleryStage &stage) -> QWidget * {
    auto &world = stage.make<MainWindowWorld>();
    AD->setAddMode(false);
    AD->setRenameMode(false);
    AD->setCopyMode(true);
    auto &dialog = stage.make<TUF_AddRenameCopy>();
    dialog.SetupForMode(QStringLiteral("Harbour Wall ") + QString(237, u'x'));
    Q_UNUSED(world);
    return &dialog;
});

} // namespace
