// Scenes of the Home and S Curve Files tabs beyond the sample's first
// definition: the fields in error, a Microsoft Project data source, and
// the S Curve Files tab without a data file.

#include "Gallery.h"

#include "config/TvoSDs.h"
#include "core/widgets/TvoDatePicker.h"
#include "main_window/TUF_Main.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>

namespace {

// The main window of a registered scene (the sample open on one tab).
TUF_Main *sceneWindow(GalleryStage &stage, const QString &name)
{
    for (const SceneEntry &entry : galleryScenes())
        if (entry.name == name)
            return qobject_cast<TUF_Main *>(entry.builder(stage));
    return nullptr;
}

TvoSD &active() { return *SDs->getItems(SDs->ActiveSD()); }

// The sample's first definition with faults on both tabs: no curve kind,
// no quantity, an output that names the template, a header row of 0 and a
// worksheet name used twice.
void breakDefinition(TUF_Main &window, int tab)
{
    TvoSD &definition = active();
    definition.SCO->setGenerateBL(false);
    definition.SCO->setGenerateACT(false);
    definition.SCO->setGenerateTGT(false);
    definition.SCO->setGraphMH(false);
    definition.SCO->setGraphCost(false);
    definition.SCF->setOF_DrivePathFilenameExtnXL(definition.SCF->getTF_DrivePathFilenameExtnXL());
    definition.SCF->setDSF_THR(0);
    definition.SCF->setTF_ChartDataWS(QStringLiteral("TASK SUMMARY"));
    window.LoadTab(tab);
    window.ValidateTab(tab);
}

QWidget *errorScene(GalleryStage &stage, const char *base, int tab)
{
    TUF_Main *window = sceneWindow(stage, QString::fromLatin1(base));
    if (window)
        breakDefinition(*window, tab);
    return window;
}

// The sample's Microsoft Project definition, selected in the list.
QWidget *projectScene(GalleryStage &stage, const char *base)
{
    TUF_Main *window = sceneWindow(stage, QString::fromLatin1(base));
    if (window)
        window->findChild<QListWidget *>()->setCurrentRow(1);
    return window;
}

const GalleryScene homeError(QStringLiteral("main-window-home-error"),
                             [](GalleryStage &stage) { return errorScene(stage, "main-window-home", 0); });
const GalleryScene filesError(QStringLiteral("main-window-scurve-files-error"),
                              [](GalleryStage &stage) { return errorScene(stage, "main-window-scurve-files", 1); });
const GalleryScene homeProject(QStringLiteral("main-window-home-project"),
                               [](GalleryStage &stage) { return projectScene(stage, "main-window-home"); });
const GalleryScene filesProject(QStringLiteral("main-window-scurve-files-project"),
                                [](GalleryStage &stage) { return projectScene(stage, "main-window-scurve-files"); });

// The Home tab's Cut Off Date as the user types into it: the whole date
// selected and part of a date typed over it ("15-Ja", the month still open),
// and a day followed by a letter, refused with the balloon.
QWidget *typingScene(GalleryStage &stage, const char *keys)
{
    TUF_Main *window = sceneWindow(stage, QStringLiteral("main-window-home"));
    if (!window)
        return nullptr;
    auto *picker = window->findChild<TvoDatePicker *>(QStringLiteral("DTP_PD_CutOffDate"));
    // Once the window shows, so that a picture of the screen taken while
    // it is held catches the balloon too.
    QTimer::singleShot(1500, picker, [picker, keys] {
        picker->setFocus(Qt::TabFocusReason);
        // In sight on a small screen, as Tab would bring it.
        for (QWidget *parent = picker->parentWidget(); parent; parent = parent->parentWidget())
            if (auto *scroll = qobject_cast<QScrollArea *>(parent))
                scroll->ensureWidgetVisible(picker);
        picker->selectAll();
        for (const QChar character : QString::fromLatin1(keys)) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
            QApplication::sendEvent(picker, &press);
        }
    });
    return window;
}

const GalleryScene dateTyping(QStringLiteral("main-window-home-date-typing"),
                              [](GalleryStage &stage) { return typingScene(stage, "15-Ja"); });
const GalleryScene dateRefused(QStringLiteral("main-window-home-date-refused"),
                               [](GalleryStage &stage) { return typingScene(stage, "3x"); });

const GalleryScene filesNoFile(QStringLiteral("main-window-scurve-files-no-file"), [](GalleryStage &stage) {
    TUF_Main *window = sceneWindow(stage, QStringLiteral("main-window-no-file"));
    if (window)
        window->findChild<QTabWidget *>(QStringLiteral("PC_Main"))->setCurrentIndex(1);
    return window;
});

} // namespace
