#include "tests/main_window/MainWindowTestSupport.h"

#include "core/TvoWMs.h"
#include "core/widgets/ScreenMetrics.h"
#include "core/widgets/WindowMetrics.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QSplitter>
#include <QTabWidget>

namespace {

using MainWindowLayout = MainWindowTest;

TEST_F(MainWindowLayout, LeastSizeCountsTheFrameQtLimitsTheClientArea)
{
    WindowMetrics frame;
    frame.frame = 4;
    frame.caption = 20;
    setWindowMetricsForTests(frame);
    makeWindow();
    const QSize outer = window->minimumOuterSize();
    EXPECT_GE(outer.width(), 778);
    // Qt's minimum is the client size: the frame and title bar are not in it.
    EXPECT_EQ(window->minimumWidth(), outer.width() - 8);
    EXPECT_EQ(window->minimumHeight(), outer.height() - 8 - 20);
    // Placement entry 1 takes the least size as its default.
    EXPECT_EQ(WMs->getItems(1).DefaultWidth, outer.width());
    EXPECT_EQ(WMs->getItems(1).DefaultSplitterLeft, 180);
}

// On a screen smaller than the least size (1600 x 1000 at a scale factor of
// 2 or 3) the window fits the work area and its pages scroll, while the tabs
// and the Validate, Preview and Process buttons stay in sight; on a screen
// with room no page scrolls.
TEST_F(MainWindowLayout, AWorkAreaSmallerThanTheLeastSizeScrollsThePagesWithTheButtonsInSight)
{
    setWindowMetricsForTests({.frame = 4, .dialogFrame = 3, .caption = 20, .menu = 20});
    for (const QRect area : {QRect(0, 0, 800, 500), QRect(0, 0, 533, 333), QRect(0, 0, 1600, 1200)}) {
        SCOPED_TRACE(area.width());
        setWorkAreaForTests(area);
        makeWindow();
        window->FormActivate();
        QCoreApplication::processEvents();
        const bool small = area.width() < window->minimumOuterSize().width() + 100;
        EXPECT_TRUE(area.contains(outerRect(window->geometry(), true)));
        // Nothing around the pages scrolls: what is in the window is in sight.
        auto *content = child<QScrollArea>("SA_Main");
        EXPECT_EQ(content->verticalScrollBar()->maximum(), 0);
        EXPECT_EQ(content->horizontalScrollBar()->maximum(), 0);
        for (const char *name : {"BBtn_Validate", "BBtn_Preview", "BBtn_Process", "PC_Main"}) {
            const QWidget *shown = child<QWidget>(name);
            EXPECT_TRUE(shown->isVisible()) << name;
            EXPECT_TRUE(window->rect().contains(QRect(shown->mapTo(window.get(), QPoint(0, 0)), shown->size()))) << name;
        }
        EXPECT_LT(child<QPushButton>("BBtn_Preview")->geometry().right(), child<QPushButton>("BBtn_Process")->x());
        EXPECT_TRUE(window->rect().contains(window->statusBar()->geometry()));
        // The S Curve Files page keeps its least size and scrolls, only where
        // the window is smaller than its own least size.
        auto *pages = child<QTabWidget>("PC_Main");
        pages->setCurrentIndex(1);
        QCoreApplication::processEvents();
        auto *files = child<QScrollArea>("SA_TS_SCF");
        EXPECT_EQ(files->verticalScrollBar()->maximum() > 0, small);
        EXPECT_GE(child<QWidget>("TS_SCF")->height(), child<QWidget>("TS_SCF")->minimumHeight());
        // Narrower, it scrolls sideways too rather than squeezing its boxes
        // to a letter or two or cutting the type's drop-down.
        const QWidget *filesPage = child<QWidget>("TS_SCF");
        for (const QLineEdit *box : filesPage->findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly)) {
            if (box->objectName() != QLatin1String("TB_SCF_DSF_THR")) {
                EXPECT_GE(box->width(), 12 * box->fontMetrics().averageCharWidth()) << qPrintable(box->objectName());
            }
        }
        EXPECT_LE(child<QWidget>("DDL_SCF_DSF_Type")->geometry().right(), filesPage->width());
        for (const char *page : {"SA_TS_PD", "SA_TS_SCF", "SA_TS_SCO", "SA_TS_DSM", "SA_TS_DSF"})
            if (!small) {
                pages->setCurrentWidget(child<QWidget>(page));
                QCoreApplication::processEvents();
                EXPECT_EQ(child<QScrollArea>(page)->horizontalScrollBar()->maximum(), 0) << page;
                EXPECT_EQ(child<QScrollArea>(page)->verticalScrollBar()->maximum(), 0) << page;
            }
        window.reset();
    }
}

TEST_F(MainWindowLayout, AFrameKnownOnlyOnTheScreenIsFittedAtActivation)
{
    const QRect area(0, 0, 800, 500);
    setWorkAreaForTests(area);
    WindowMetrics none;
    none.frame = 0;
    none.caption = 0;
    none.dialogFrame = 0;
    none.menu = 20; // set, so that the test's metrics hold (all zero would mean the platform's)
    setWindowMetricsForTests(none);
    makeWindow();
    // On the screen the window manager's frame and title bar appear.
    WindowMetrics shown;
    shown.frame = 4;
    shown.dialogFrame = 4;
    shown.caption = 20;
    shown.menu = 20;
    setWindowMetricsForTests(shown);
    window->FormActivate();
    const QRect outer = outerRect(window->geometry(), true);
    EXPECT_LE(outer.width(), area.width());
    EXPECT_LE(outer.height(), area.height());
    EXPECT_LE(window->height(), area.height() - 28);
}

// The whole window, title bar included, centred on a work area that does not
// start at 0, 0: at a first start (the design size centred, then grown to the
// least size) and after Options' reset, which moves the window there, so that
// closing stores the centred position instead of the old one.  A stored
// position is kept.
TEST_F(MainWindowLayout, AFirstStartAndOptionsResetCentreTheWholeWindow)
{
    const QRect area(40, 30, 1400, 1000);
    setWorkAreaForTests(area);
    setWindowMetricsForTests({.frame = 4, .dialogFrame = 3, .caption = 20, .menu = 20});
    const auto expectCentred = [&] {
        const QRect outer = outerRect(window->geometry(), true);
        const QRect centred = centredIn(area, outer.size());
        EXPECT_LE((outer.topLeft() - centred.topLeft()).manhattanLength(), 1) << outer.x() << "," << outer.y();
    };
    makeWindow();
    window->FormActivate();
    EXPECT_GT(window->width(), 830 - 8) << "grown from its design size";
    expectCentred();
    window->close();

    WMs->getItems(1).setLeft(100);
    WMs->getItems(1).setTop(80);
    makeWindow();
    window->FormActivate();
    EXPECT_EQ(window->geometry().topLeft(), QPoint(100, 80));

    ASSERT_TRUE(host.resetMainWindowPlacement());
    expectCentred();
    const QPoint centred = window->geometry().topLeft();
    window->close();
    EXPECT_EQ(QPoint(WMs->getItems(1).Left, WMs->getItems(1).Top), centred);
}

TEST_F(MainWindowLayout, DefinitionsPanelKeepsTheStoredWidthWithinTheSplitterLimits)
{
    struct Case {
        int stored, panel, left, right;
    };
    const Case cases[] = {{-1, 180, 80, 100}, {221, 221, 100, 121}, {400, 270, 125, 145}, {100, 180, 80, 100}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        WMs->getItems(1).setSplitterLeft(c.stored);
        makeWindow();
        EXPECT_EQ(window->definitionsPanelWidth(), c.panel);
        EXPECT_EQ(child<QPushButton>("BBtn_SDs_Add")->width(), c.left);
        EXPECT_EQ(child<QPushButton>("BBtn_SDs_MoveDown")->width(), c.right);
        EXPECT_EQ(child<QPushButton>("BBtn_SDs_MoveDown")->x(), c.left);
        window.reset();
    }
}

TEST_F(MainWindowLayout, SplitterResizesOnReleaseWithinItsLimits)
{
    makeWindow();
    auto *splitter = child<QSplitter>("Spl_Main");
    EXPECT_FALSE(splitter->opaqueResize());
    EXPECT_EQ(child<QWidget>("Pnl_SDs")->minimumWidth(), 180);
    EXPECT_EQ(child<QWidget>("Pnl_SDs")->maximumWidth(), 270);
    window->resize(1200, window->height()); // room beside a wider panel
    window->setDefinitionsPanelWidth(221);
    EXPECT_EQ(window->definitionsPanelWidth(), 221);
    EXPECT_EQ(child<QPushButton>("BBtn_SDs_Copy")->width(), 100);
    EXPECT_EQ(child<QPushButton>("BBtn_SDs_Delete")->width(), 121);
    window->setDefinitionsPanelWidth(180);
    EXPECT_EQ(child<QPushButton>("BBtn_SDs_Copy")->width(), 80);
    EXPECT_EQ(child<QPushButton>("BBtn_SDs_Delete")->width(), 100);
}

TEST_F(MainWindowLayout, ShortWindowGrowsToItsLeastHeightInsideTheWorkArea)
{
    WMs->getItems(1).setLeft(100);
    WMs->getItems(1).setTop(10);
    WMs->getItems(1).setWidth(900);
    WMs->getItems(1).setHeight(300);
    WMs->getItems(1).setWindowSize(0);
    makeWindow();
    EXPECT_GE(window->height(), window->minimumHeight());
    EXPECT_GE(window->y(), 0);
}

} // namespace

// A browse dialog hangs under a field of the window: the anchor the measures
// give is the field's bottom and its browse button's right edge on the
// screen, with the window in its normal state and maximised; a field that is
// not on the screen gives none.
TEST_F(MainWindowLayout, AnchorMeasuresPutTheDialogUnderTheFieldAndItsButton)
{
    setWindowMetricsForTests({.frame = 4, .dialogFrame = 3, .caption = 20, .menu = 19});
    makeWindow({sampleDataFile()});
    window->FormActivate();
    EXPECT_FALSE(host.anchorMeasures(MainWindowField::TaskSummaryWorksheet)); // the Home tab is shown
    auto *pages = child<QTabWidget>("PC_Main");
    ASSERT_TRUE(pages);
    pages->setCurrentIndex(1);
    for (bool maximised : {false, true}) {
        SCOPED_TRACE(maximised);
        if (maximised)
            window->showMaximized();
        QCoreApplication::processEvents();
        const auto measures = host.anchorMeasures(MainWindowField::TaskSummaryWorksheet);
        ASSERT_TRUE(measures);
        EXPECT_EQ(measures->mainWindowNormal, !maximised);
        auto *field = child<QWidget>("TB_SCF_TF_TaskSummaryWS");
        auto *button = child<QWidget>("BBtn_SCF_TF_TaskSummaryWS_Browse");
        const QPoint expected(button->mapToGlobal(QPoint(button->width(), 0)).x(),
                              field->mapToGlobal(QPoint(0, field->height())).y());
        EXPECT_EQ(ListSizeRules::mainWindowAnchor(windowMetrics(), *measures), expected);
    }
    setWindowMetricsForTests({});
}
