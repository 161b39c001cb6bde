// Scenes of the fixed-size dialogs: About, Add/Rename/Copy, Options and
// Create Template File.

#include "Gallery.h"

#include "config/TvoSCF.h"
#include "config/TvoSDs.h"
#include "core/TvoAD.h"
#include "core/TvoUP.h"
#include "core/TvoWMs.h"
#include "core/widgets/ScreenMetrics.h"
#include "dialogs/TUF_About.h"
#include "dialogs/TUF_AddRenameCopy.h"
#include "dialogs/TUF_CreateTF.h"
#include "dialogs/TUF_Options.h"
#include "excel/ExcelVersionTraits.h"
#include "excel/TvoXL.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// The application data and the installation the dialogs read, once.
void prepareGlobals()
{
    // AD, XL and WMs are made only while null, so they keep what earlier scenes set in them. SDs
    // is built anew on each call, which gives every caller the same two definitions.
    if (!AD) {
        installSystemFontMeasurer();
        AD = std::make_unique<TvoAD>();
    }
    if (!XL)
        XL = std::make_unique<TvoXL>(ExcelVersions::Excel2016, true);
    if (!WMs) {
        WMs = std::make_unique<TvoWMs>();
        // Inside the null check, so repeated calls do not add nine more.
        for (int i = 0; i < 9; ++i)
            WMs->Add();
    }
    SDs = std::make_unique<TvoSDs>();
    for (const char *description : {"Office Tower Fit-Out", "Bridge Deck Replacement"})
        SDs->getItems(SDs->AddDefinition())->setDescription(QString::fromLatin1(description));
    // Definitions count from 1: Office Tower Fit-Out is active.
    SDs->setActiveSD(1);
}

const GalleryScene about(QStringLiteral("about"), [](GalleryStage &stage) -> QWidget * {
    prepareGlobals();
    return &stage.make<TUF_About>();
});

// Callers set exactly one of the three flags. All three are written each time because AD outlives
// the scene and would otherwise keep the previous mode. A null text leaves the description as
// SetupForMode made it.
QWidget *addRenameCopy(GalleryStage &stage, bool add, bool rename, bool copy, const QString &text)
{
    prepareGlobals();
    AD->setAddMode(add);
    AD->setRenameMode(rename);
    AD->setCopyMode(copy);
    auto &dialog = stage.make<TUF_AddRenameCopy>();
    dialog.SetupForMode(SDs->activeItem()->getDescription());
    // Tests for null, not empty, so a blank text of three spaces still gets typed in. The hook
    // copies the text, as the parameter may be gone when it runs.
    if (!text.isNull()) {
        stage.beforePicture = [&dialog, text] { dialog.TB_Description->setText(text); };
    }
    return &dialog;
}

const GalleryScene add(QStringLiteral("addrenamecopy-add"), [](GalleryStage &stage) {
    return addRenameCopy(stage, true, false, false, QString());
});
// The other definition's description in lower case, while the active Office Tower Fit-Out is being
// renamed.
const GalleryScene renameError(QStringLiteral("addrenamecopy-rename-error"), [](GalleryStage &stage) {
    return addRenameCopy(stage, false, true, false, QStringLiteral("bridge deck replacement"));
});
const GalleryScene copyBlank(QStringLiteral("addrenamecopy-copy-blank"), [](GalleryStage &stage) {
    return addRenameCopy(stage, false, false, true, QStringLiteral("   "));
});
const GalleryScene copy(QStringLiteral("addrenamecopy-copy"), [](GalleryStage &stage) {
    return addRenameCopy(stage, false, false, true, QString());
});

const GalleryScene options(QStringLiteral("options"), [](GalleryStage &stage) -> QWidget * {
    prepareGlobals();
    return &stage.make<TUF_Options>();
});

const GalleryScene optionsErrors(QStringLiteral("options-errors"), [](GalleryStage &stage) -> QWidget * {
    prepareGlobals();
    auto &dialog = stage.make<TUF_Options>();
    stage.beforePicture = [&dialog] {
        dialog.DDL_UP_DefaultTF->setCurrentIndex(4);
        // setCurrentIndex does not emit activated, which Qt keeps for a user's choice, so it is
        // emitted by hand for the slots connected to it. The text follows, so that such a slot
        // cannot overwrite it.
        emit dialog.DDL_UP_DefaultTF->activated(4);
        dialog.TB_UP_DefaultTF->setText(QStringLiteral("/home/planner/Templates/Site Template"));
        dialog.DDL_UP_DefaultOFFolder->setCurrentIndex(3);
        emit dialog.DDL_UP_DefaultOFFolder->activated(3);
        dialog.TB_UP_DefaultOFFolder->clear();
    };
    return &dialog;
});

const GalleryScene createTF(QStringLiteral("createtf-errors"), [](GalleryStage &stage) -> QWidget * {
    prepareGlobals();
    TvoSCF &scf = *SDs->activeItem()->SCF;
    scf.setOF_DrivePathFilenameExtnXL(QStringLiteral("/home/planner/Reports/Office Tower Output.xlsx"));
    // The same path as the Output File above, so the two clash. These values are set before
    // LoadCreateTFFromMain runs.
    scf.setTF_DrivePathFilenameExtnXL(QStringLiteral("/home/planner/Reports/Office Tower Output.xlsx"));
    scf.setTF_TaskSummaryWS(QStringLiteral("PROJECT SUMMARY"));
    auto &dialog = stage.make<TUF_CreateTF>();
    dialog.LoadCreateTFFromMain();
    return &dialog;
});

} // namespace
