#include "tests/main_window/MainWindowTestSupport.h"

#include "core/TvoWMs.h"
#include "core/widgets/ScreenMetrics.h"
#include "core/widgets/WindowMetrics.h"

#include <QCoreApplication>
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

TEST_F(MainWindowLayout, AWorkAreaSmallerThanTheLeastSizeFitsTheWindowAndScrollsItsContent)
{
    // A 1600 x 1000 screen at a scale factor of 2.
    const QRect area(0, 0, 800, 500);
    setWorkAreaForTests(area);
    makeWindow();
    QCoreApplication::processEvents();
    EXPECT_LE(window->width(), area.width());
    EXPECT_LE(window->height(), area.height());
    EXPECT_LE(window->minimumWidth(), area.width());
    EXPECT_LE(window->minimumHeight(), area.height());
    // The content keeps the least size its tabs need, and scrolls.
    auto *content = child<QWidget>("Pnl_Centre");
    EXPECT_GE(content->height(), content->minimumHeight());
    EXPECT_GT(content->minimumHeight(), window->height() - 60);
    auto *scroll = child<QScrollArea>("SA_Main");
    ASSERT_NE(scroll, nullptr);
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    // Process and the status bar stay reachable.
    EXPECT_TRUE(content->rect().contains(child<QPushButton>("BBtn_Process")->geometry().translated(
        child<QPushButton>("BBtn_Process")->parentWidget()->mapTo(content, QPoint(0, 0)))));
    EXPECT_TRUE(window->rect().contains(window->statusBar()->geometry()));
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
