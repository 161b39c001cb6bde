// Scenes of the main window's file commands: the data file's open dialog
// with its filters, over a folder that holds data files and backups of every
// edition; Save As of a data file whose place a folder took.

#include "Gallery.h"

#include "config/TvoDF.h"
#include "config/TvoDV.h"
#include "config/TvoSDs.h"
#include "core/TvoAD.h"
#include "core/widgets/QtFileDialogs.h"
#include "base/FileSave.h"
#include "main_window/SaveWaitBox.h"
#include "tests/dialogs/DialogTestHost.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

namespace {

// The data file's globals and a host that records the dialog it asks for.
class OpenDialogWorld {
public:
    OpenDialogWorld()
    {
        AD = std::make_unique<TvoAD>();
        DF = std::make_unique<TvoDF>();
        DV = std::make_unique<TvoDV>();
        SDs = std::make_unique<TvoSDs>();
    }
    ~OpenDialogWorld()
    {
        SDs.reset();
        DV.reset();
        DF.reset();
        AD.reset();
    }

    DialogTestHost host;
    QTemporaryDir folder;
};

const GalleryScene openDialog(QStringLiteral("main-window-open-dialog"), [](GalleryStage &stage) -> QWidget * {
    auto &world = stage.make<OpenDialogWorld>();
    for (const char *name : {"Northbank Upgrade.zave", "Northbank Upgrade.~zave", "Northbank Upgrade.~zave1",
                             "Southgate Reservoir.ZAVP", "Southgate Reservoir.~ZAVP", "Harbour Works.zavc",
                             "Old Plant.zav", "Schedule notes.txt"})
        QFile(QDir(world.folder.path()).filePath(QString::fromUtf8(name))).open(QIODevice::WriteOnly);
    DF->Open(); // the recording host answers Cancel and keeps the request
    if (world.host.dialogs.requests.empty())
        return nullptr;
    FileDialogRequest request = world.host.dialogs.requests.front();
    request.startFolder = world.folder.path();
    auto &dialog = stage.make<QFileDialog>();
    prepareFileDialog(dialog, request);
    return &dialog;
});

// The open data file's path now names a folder: Save As proposes a free
// name beside it, and its button saves (the folder's own name would only
// open the folder).
const GalleryScene saveAsBesideFolder(QStringLiteral("file-save-as-beside-folder"), [](GalleryStage &stage) -> QWidget * {
    auto &world = stage.make<OpenDialogWorld>();
    const QString file = QDir(world.folder.path()).filePath(QStringLiteral("Northbank Upgrade.zave"));
    DF->New();
    world.host.dialogs.saveAnswers = {file};
    if (!DF->SaveAs() || !QFile::remove(file) || !QDir().mkdir(file))
        return nullptr;
    world.host.dialogs.requests.clear();
    DF->SaveAs(); // the recording host answers Cancel and keeps the request
    if (world.host.dialogs.requests.empty())
        return nullptr;
    auto &dialog = stage.make<QFileDialog>();
    prepareFileDialog(dialog, world.host.dialogs.requests.front());
    return &dialog;
});

// A save that waits for a teammate's save of its data file: which file,
// whose save, the limit, Cancel; eleven seconds of thirty gone.
const GalleryScene saveWaitScene(QStringLiteral("save-wait"), [](GalleryStage &stage) -> QWidget * {
    auto &box = stage.make<SaveWaitBox>();
    box.showState(SaveWaitState{QStringLiteral("/home/planner/Team Plans/Office Tower Schedule Definitions.zave"),
                                QStringLiteral("alex"), 11000, 30000, false});
    return &box;
});

} // namespace
