// Scenes of the Data Source Filter tab: the sample data file's window on
// that tab, with the filter on and empty, filled, with an invalid row, and
// with a drop-down over its cell, closed and open.

#include "Gallery.h"

#include "config/TvoSDs.h"
#include "controls/TvoGrid.h"
#include "dialogs/TUF_BrowseVal.h"
#include "main_window/DataSourceFilterTab.h"
#include "main_window/TUF_Main.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QThread>
#include <QTimer>

#include <memory>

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

// The Browse Value button of row 2 reached with Tab from its cell.
const GalleryScene browseFocus(QStringLiteral("main-window-filter-browse-focus"), [](GalleryStage &stage) -> QWidget * {
    QWidget *window = filterScene(stage, sampleRows);
    if (!window)
        return nullptr;
    DataSourceFilterTab *tab = filterTab(window);
    QTimer::singleShot(1500, tab, [tab] {
        tab->grid()->setFocus();
        tab->grid()->MoveToCell(DataSourceFilterTab::ColValue, 2);
        QKeyEvent tabKey(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(tab->grid(), &tabKey);
        // In sight on a small screen, as Tab from a cell in sight brings it.
        QWidget *button = QApplication::focusWidget();
        for (QWidget *parent = button ? button->parentWidget() : nullptr; parent; parent = parent->parentWidget())
            if (auto *scroll = qobject_cast<QScrollArea *>(parent))
                scroll->ensureWidgetVisible(button);
    });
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

// Browse Value opened from the Value cell of row 2 with more values than
// the screen has room for rows: placed under the cell, it is as tall as the
// room below it and its bottom stays on the work area.
const GalleryScene browseValue(QStringLiteral("browse-val-under-filter-value"), [](GalleryStage &stage) -> QWidget * {
    // Made before the main window, so that it goes first.
    auto &dialog = stage.make<std::unique_ptr<TUF_BrowseVal>>();
    auto *window = filterScene(stage, sampleRows);
    if (!window)
        return nullptr;
    window->show();
    QEventLoop loop;
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
    TvoGrid *grid = filterTab(window)->grid();
    grid->setFocus();
    grid->MoveToCell(DataSourceFilterTab::ColValue, 2);
    TvoSD &definition = *SDs->activeItem();
    definition.setVL_Count(1);
    definition.setVL_TaskFld(1, QStringLiteral("C"));
    const int count = 60;
    definition.setVL_TaskFldValCount(1, count);
    for (int j = 1; j <= count; ++j) {
        definition.setVL_TaskFldValue(1, j, QStringLiteral("Work package %1").arg(j, 3, 10, QLatin1Char('0')));
        definition.setVL_TaskFldValTaskCount(1, j, j % 7 + 1);
    }
    definition.setVL_TaskCount(4 * count);
    dialog = std::make_unique<TUF_BrowseVal>();
    dialog->setTaskFldValue(QStringLiteral("WORK PACKAGE 010"));
    dialog->LoadBrowseVal(1);
    return dialog.get();
});

} // namespace
