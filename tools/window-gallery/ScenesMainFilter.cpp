// Scenes of the Data Source Filter tab: the sample data file's window on
// that tab, with the filter on and empty, filled, with an invalid row, and
// with a drop-down over its cell, closed and open.

#include "Gallery.h"

#include "config/TvoSDs.h"
#include "controls/TvoGrid.h"
#include "main_window/DataSourceFilterTab.h"
#include "main_window/TUF_Main.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QThread>

namespace {

// The main window's own scene of the tab, as the main-window scenes make it.
QWidget *filterTabWindow(GalleryStage &stage)
{
    for (const SceneEntry &entry : galleryScenes())
        if (entry.name == QLatin1String("main-window-data-source-filter"))
            return entry.builder(stage);
    return nullptr;
}

struct Row {
    bool andFlag;
    const char *field, *description;
    int filterOperator;
    const char *value;
};

// Stores the rows as the active definition's filter, switched on, and shows them.
QWidget *filterScene(GalleryStage &stage, const std::vector<Row> &rows)
{
    auto *window = qobject_cast<TUF_Main *>(filterTabWindow(stage));
    if (!window)
        return nullptr;
    TvoDSF &filter = *SDs->activeItem()->DSF;
    filter.Reset();
    filter.setEnabled(true);
    for (const Row &row : rows) {
        TvoDSFx &stored = *filter.getItems(filter.Add());
        stored.setAndFlag(row.andFlag);
        stored.setTaskFldXL(QString::fromUtf8(row.field));
        stored.setTaskFldDescXL(QString::fromUtf8(row.description));
        stored.setFilterOperator(row.filterOperator);
        stored.setTaskFldValueXL(QString::fromUtf8(row.value));
    }
    window->LoadTab(4);
    window->ValidateTab(4);
    return window;
}

DataSourceFilterTab *filterTab(QWidget *window) { return window->findChild<DataSourceFilterTab *>(); }

const std::vector<Row> sampleRows = {{true, "C", "Discipline", 7, ""},
                                     {true, "C", "Discipline", 1, "Commissioning"},
                                     {false, "E", "Area", 8, "North"}};

const GalleryScene empty(QStringLiteral("main-window-filter-empty"),
                         [](GalleryStage &stage) { return filterScene(stage, {}); });

const GalleryScene filled(QStringLiteral("main-window-filter-filled"),
                          [](GalleryStage &stage) { return filterScene(stage, sampleRows); });

const GalleryScene invalid(QStringLiteral("main-window-filter-invalid-row"), [](GalleryStage &stage) -> QWidget * {
    QWidget *window = filterScene(stage, sampleRows);
    if (!window)
        return nullptr;
    // Row 2 loses its And/Or and row 3 asks for a value it may not have.
    TvoGrid *grid = filterTab(window)->grid();
    grid->setCells(1, 2, QString());
    grid->setCells(4, 3, QStringLiteral("Is Blank"));
    filterTab(window)->ValidateDSF(2);
    return window;
});

const GalleryScene dropDown(QStringLiteral("main-window-filter-drop-down"), [](GalleryStage &stage) -> QWidget * {
    QWidget *window = filterScene(stage, sampleRows);
    if (!window)
        return nullptr;
    DataSourceFilterTab *tab = filterTab(window);
    stage.beforePicture = [tab] {
        tab->grid()->setFocus();
        tab->grid()->MoveToCell(4, 2);
    };
    return window;
});

// The operator list open over row 2.  The list is a window of its own,
// which a picture of the main window leaves out: the scene pictures both
// and lays the list over the window where it shows.
const GalleryScene openList(QStringLiteral("main-window-filter-list-open"), [](GalleryStage &stage) -> QWidget * {
    QWidget *window = filterScene(stage, sampleRows);
    if (!window)
        return nullptr;
    window->show();
    auto &picture = stage.make<QLabel>();
    DataSourceFilterTab *tab = filterTab(window);
    stage.beforePicture = [window, tab, &picture] {
        tab->grid()->setFocus();
        tab->grid()->MoveToCell(4, 2);
        QComboBox *box = tab->operatorDropDown();
        box->showPopup();
        QCoreApplication::processEvents();
        QThread::msleep(200);
        QCoreApplication::processEvents();
        QPixmap shot = window->grab();
        QWidget *list = box->view()->window();
        QPainter painter(&shot);
        painter.drawPixmap(window->mapFromGlobal(list->mapToGlobal(QPoint(0, 0))), list->grab());
        painter.end();
        box->hidePopup();
        picture.setPixmap(shot);
        picture.resize(shot.size());
    };
    picture.resize(window->size());
    return &picture;
});

} // namespace
