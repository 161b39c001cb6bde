// Scenes of the main window's definitions list: the panel in each of the
// states its buttons tell apart, and the Add/Rename/Copy dialog as the list
// sets it up.

#include "Gallery.h"

#include "config/TvoDF.h"
#include "config/TvoDV.h"
#include "config/TvoSDs.h"
#include "core/SettingsHooks.h"
#include "core/TvoAD.h"
#include "core/TvoWMs.h"
#include "core/widgets/ScreenMetrics.h"
#include "dialogs/TUF_AddRenameCopy.h"
#include "main_window/MainWindowHost.h"
#include "main_window/TUF_Main.h"
#include "tests/dialogs/DialogTestHost.h"
#include "tests/support/TestEnvironment.h"

#include <QAction>
#include <QListWidget>

namespace {

class DefinitionsHost final : public DialogTestHost, public MainWindowFacets {
public:
    TvoMRUMenu *recentFilesMenu() override { return mainWindow() ? static_cast<TvoMRUMenu *>(mainWindow()) : &recentFiles; }
};

// The window over the sample data file, with the global objects behind it;
// the window goes first.
class DefinitionsWorld {
public:
    DefinitionsWorld()
    {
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
        DF->OpenMRUFile(sourceDir() + QStringLiteral("/Samples/Sample.zave"));
        window->ClearAllTabs();
        window->RefreshTabs();
        window->UpdateFileState();
    }
    ~DefinitionsWorld()
    {
        if (DF)
            DF->setModified(false);
        window.reset();
        disconnectSettingsHooks();
        WMs.reset();
        SDs.reset();
        DV.reset();
        DF.reset();
        AD.reset();
    }

    QListWidget *list() const { return window->findChild<QListWidget *>(QStringLiteral("LB_SDs")); }

    DefinitionsHost host;
    std::unique_ptr<TUF_Main> window;
};

// The second of the sample's two definitions selected: Move Down off.
const GalleryScene lastSelected(QStringLiteral("main-definitions-last-selected"), [](GalleryStage &stage) -> QWidget * {
    auto &world = stage.make<DefinitionsWorld>();
    world.list()->setCurrentRow(1);
    return world.window.get();
});

// An open data file without definitions: only Add.
const GalleryScene none(QStringLiteral("main-definitions-none"), [](GalleryStage &stage) -> QWidget * {
    auto &world = stage.make<DefinitionsWorld>();
    SDs->Clear();
    world.window->FillDefinitionList();
    world.window->ClearAllTabs();
    world.window->RefreshTabs();
    return world.window.get();
});

// Many definitions, some with descriptions wider than the panel, one in the
// middle selected.
const GalleryScene many(QStringLiteral("main-definitions-many"), [](GalleryStage &stage) -> QWidget * {
    auto &world = stage.make<DefinitionsWorld>();
    for (int i = 3; i <= 40; ++i)
        SDs->getItems(SDs->AddDefinition())
            ->setDescription(i % 5 == 0 ? QStringLiteral("Stage %1 - East Quay Harbour Wall Reconstruction Programme").arg(i)
                                        : QStringLiteral("Stage %1").arg(i));
    world.window->FillDefinitionList();
    world.window->RefreshTabs();
    world.list()->setCurrentRow(19);
    return world.window.get();
});

// The Copy dialog over a description of 250 characters: the proposal is
// cut to the 255 characters a description may hold.
const GalleryScene copyDialog(QStringLiteral("main-definitions-copy-dialog"), [](GalleryStage &stage) -> QWidget * {
    auto &world = stage.make<DefinitionsWorld>();
    AD->setAddMode(false);
    AD->setRenameMode(false);
    AD->setCopyMode(true);
    auto &dialog = stage.make<TUF_AddRenameCopy>();
    dialog.SetupForMode(QStringLiteral("Harbour Wall ") + QString(237, u'x'));
    Q_UNUSED(world);
    return &dialog;
});

} // namespace
