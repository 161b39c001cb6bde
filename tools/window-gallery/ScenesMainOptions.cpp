// Scenes of the main window's S Curve Options tab in several option states:
// each starts from the tab with the sample data file (or from the window
// with no data file) and changes the options as the user does.

#include "Gallery.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

#include <functional>
#include <initializer_list>
#include <utility>

namespace {

// Runs the builder registered under exactly this name on the caller's stage, so each scene here
// changes a window built for itself. Gives null when no scene has the name.
QWidget *baseScene(GalleryStage &stage, const QString &name)
{
    // The list is read when a scene is built, not while these constants are initialised, so the
    // order in which the source files register their scenes does not matter.
    for (const SceneEntry &entry : galleryScenes())
        if (entry.name == name)
            return entry.builder(stage);
    return nullptr;
}

// The options tab of the sample with the given check boxes set by clicks.
QWidget *optionsScene(GalleryStage &stage, std::initializer_list<std::pair<const char *, bool>> boxes,
                      const std::function<void(QWidget *)> &more = {})
{
    QWidget *window = baseScene(stage, QStringLiteral("main-window-scurve-options"));
    if (!window)
        return nullptr;
    // Boxes are taken in list order and their state is read afresh each time, as one click may
    // enable or disable the next. An unknown name, a disabled box or one already in the wanted
    // state is passed over.
    for (const auto &[name, checked] : boxes)
        if (auto *box = window->findChild<QCheckBox *>(QString::fromLatin1(name)))
            if (box->isEnabled() && box->isChecked() != checked)
                box->click();
    // Runs after the clicks, so it finds the boxes in their final state. An empty function tests
    // false here; calling it would throw.
    if (more)
        more(window);
    return window;
}

const GalleryScene baselineTargetHours(QStringLiteral("main-options-baseline-target-hours"), [](GalleryStage &stage) {
    // Boxes not named, such as CB_SCO_GenerateBL, keep the state the sample gives them.
    return optionsScene(stage, {{"CB_SCO_GenerateACT", false}, {"CB_SCO_GraphCost", false}, {"CB_SCO_GraphMH", true}});
});

const GalleryScene baselineTargetNoQuantity(QStringLiteral("main-options-baseline-target-no-quantity"),
                                            [](GalleryStage &stage) {
                                                return optionsScene(stage, {{"CB_SCO_GenerateACT", false},
                                                                            {"CB_SCO_GraphCost", false},
                                                                            {"CB_SCO_GraphMH", false}});
                                            });

const GalleryScene actualOnly(QStringLiteral("main-options-actual-cost"), [](GalleryStage &stage) {
    return optionsScene(stage, {{"CB_SCO_GenerateBL", false}, {"CB_SCO_GenerateTGT", false}, {"CB_SCO_GraphMH", false}},
                        [](QWidget *window) {
                            auto *cost = window->findChild<QComboBox *>(QStringLiteral("DDL_SCO_CostQty"));
                            cost->setCurrentIndex(1);
                            // setCurrentIndex does not emit activated, which Qt keeps for a user's
                            // choice, so it is raised by hand with the same index.
                            emit cost->activated(1);
                        });
});

const GalleryScene noDataOption(QStringLiteral("main-options-no-data-option"), [](GalleryStage &stage) {
    return optionsScene(stage, {{"CB_SCO_GenerateBL", false}, {"CB_SCO_GenerateACT", false}, {"CB_SCO_GenerateTGT", false}});
});

const GalleryScene hoursInvalid(QStringLiteral("main-options-hours-invalid"), [](GalleryStage &stage) {
    return optionsScene(stage, {}, [](QWidget *window) {
        // setText emits textChanged, but neither textEdited nor editingFinished.
        window->findChild<QLineEdit *>(QStringLiteral("TB_SCO_MHPPPD"))->setText(QStringLiteral("25"));
    });
});

const GalleryScene noFile(QStringLiteral("main-options-no-file"), [](GalleryStage &stage) -> QWidget * {
    QWidget *window = baseScene(stage, QStringLiteral("main-window-no-file"));
    // Tabs count from 0, so 2 is the third.
    if (window)
        window->findChild<QTabWidget *>(QStringLiteral("PC_Main"))->setCurrentIndex(2);
    return window;
});

} // namespace
