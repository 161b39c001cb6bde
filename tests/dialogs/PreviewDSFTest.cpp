/*
 * Checks the filter preview window: how it shortens a long path, lays out its boxes, fills its
 * grid, sizes itself to its rows and answers Refresh and Escape. Content built by previewContent
 * goes in through setContent; tests that need a live window then pass an action to the fixture's
 * show, which queues it on the host and runs ShowModal. The grid test reads the widgets straight
 * after setContent, without showing the window. The size fixture wraps the base one, fixing frame
 * measures and work area before the window is built.
 */
#include "config/TvoSDs.h"
#include "controls/GridPalette.h"
#include "controls/TvoGrid.h"
#include "core/TvoUP.h"
#include "core/widgets/ScreenMetrics.h"
#include "core/widgets/WindowMetrics.h"
#include "dialogs/TUF_PreviewDSF.h"
#include "tests/dialogs/PreviewWindowsHost.h"
#include "tests/support/TestEnvironment.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kLongPath = QStringLiteral(
    "/home/planner/projects/water-treatment-plant/stage-two/schedules/2026/contractor-returns/approved/Sample_Schedule.xlsx");

// A filter preview as the engine hands it over: two tasks, one filtered out.
ProcessDSFPreviewForm::Content previewContent(int tasks = 2)
{
    ProcessDSFPreviewForm::Content content;
    content.dataSourcePath = kLongPath;
    content.dataOptions = QStringLiteral(" Baseline, Actual, Target ");
    content.quantityOptions = QStringLiteral(" Man Hours, Cost ");
    content.filterDetails = QStringLiteral("[Task Worksheet] Column D (Area) Equals \"North\"");
    // With tasks = 3 the counts read 3 in total, 1 outside the filter and 2 inside it, padded with
    // a space on both sides.
    content.totalTasks = QStringLiteral(" %1 ").arg(tasks);
    content.tasksNEFilter = QStringLiteral(" 1 ");
    content.tasksEQFilter = QStringLiteral(" %1 ").arg(tasks - 1);
    content.tasksNEFilterRed = true;
    // The first two captions stay empty: the grid test expects the window to supply "Row No." and
    // "Status" itself.
    content.columns = {{QString(), false, true}, {QString(), false, false}, {QStringLiteral(" Area "), true, false}};
    for (int t = 1; t <= tasks; ++t) {
        ProcessDSFPreviewForm::Row row;
        // Only task 2 fails, so with three tasks rows 1 and 3 pass.
        row.passes = t != 2;
        row.gutter = QStringLiteral(" %1 ").arg(t);
        // The row number runs one ahead of the gutter: task 2 has gutter 2 but row number 3, so a
        // mix-up of the two would show.
        row.cells = {QStringLiteral(" %1 ").arg(t + 1), row.passes ? QStringLiteral("  ") : QStringLiteral(" <> Filter "),
                     row.passes ? QStringLiteral(" North ") : QStringLiteral(" South ")};
        content.rows.push_back(row);
    }
    return content;
}

class PreviewDSFTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loadCatalogueForTests();
        UP = std::make_unique<TvoUP>();
        SDs = std::make_unique<TvoSDs>();
        window = std::make_unique<TUF_PreviewDSF>();
        // The host gets a plain pointer; the fixture keeps ownership.
        host.filterPreview = window.get();
    }
    void TearDown() override
    {
        // Reverse of SetUp, so the window is gone before the settings objects it was built after.
        window.reset();
        SDs.reset();
        UP.reset();
    }

    // Runs the action inside the modal loop and returns ShowModal's result. An action returns the
    // result to close with, or -1 where its own click or key is to close the window. Capturing it
    // by reference holds because ShowModal returns before this method does.
    int show(const std::function<int(TUF_PreviewDSF &)> &action)
    {
        host.queueDialog(window->objectName(), [&action](TvoDialog &d) { return action(static_cast<TUF_PreviewDSF &>(d)); });
        ModalWatchdog watchdog(*window);
        const int result = window->ShowModal();
        EXPECT_FALSE(watchdog.fired);
        return result;
    }

    PreviewWindowsHost host;
    // Must stay declared after host: members are initialised in declaration order, and this one
    // takes host.
    WindowHostInstaller installed {host};
    std::unique_ptr<TUF_PreviewDSF> window;
};

TEST_F(PreviewDSFTest, ALongPathIsShortenedInTheMiddleAndTheHintKeepsIt)
{
    window->setContent(previewContent());
    show([](TUF_PreviewDSF &w) {
        w.resize(640, w.height());
        QCoreApplication::processEvents();
        const QString shown = w.TB_DSF->text();
        EXPECT_TRUE(shown.startsWith(QStringLiteral(" /home/"))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(QStringLiteral("/Sample_Schedule.xlsx "))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("..."))) << shown.toStdString();
        // The trimmed text is measured, so the padding spaces do not count against the box's width
        // less 8 pixels.
        EXPECT_LE(w.TB_DSF->fontMetrics().horizontalAdvance(shown.trimmed()), w.TB_DSF->width() - 8);
        EXPECT_EQ(w.TB_DSF->toolTip(), kLongPath);
        EXPECT_EQ(w.TB_FilterDetails->toolTip(), QStringLiteral("[Task Worksheet] Column D (Area) Equals \"North\""));
        return ModalResult::Close;
    });
}

TEST_F(PreviewDSFTest, WideningShowsMoreOfThePathAndKeepsTheCountsAtTheRightEdge)
{
    window->setContent(previewContent());
    show([](TUF_PreviewDSF &w) {
        w.resize(560, w.height());
        QCoreApplication::processEvents();
        const int narrowBox = w.TB_DSF->width();
        const int narrowText = w.TB_DSF->text().size();
        // Ends at 1400, so the comparisons after the loop set the wide window against the narrow
        // values taken above.
        for (int width : {560, 1400}) {
            SCOPED_TRACE(width);
            w.resize(width, w.height());
            QCoreApplication::processEvents();
            for (QLineEdit *box : {w.TB_TotalTasks, w.TB_TasksNEFilter, w.TB_TasksEQFilter})
                EXPECT_EQ(box->geometry().right() + 1, w.width() - 8);
            EXPECT_LT(w.TB_DSF->geometry().right(), w.Lbl_TotalTasks->x());
        }
        EXPECT_GT(w.TB_DSF->width(), narrowBox);
        EXPECT_GT(w.TB_DSF->text().size(), narrowText);
        // At 1400 the whole path fits, so no dots remain.
        EXPECT_EQ(w.TB_DSF->text(), QStringLiteral(" %1 ").arg(kLongPath));
        return ModalResult::Close;
    });
}

TEST_F(PreviewDSFTest, TheGridShowsEachTaskAndWhetherItPassesTheFilter)
{
    window->setContent(previewContent(3));
    TvoGrid &grid = *window->SG_PreviewDSF;
    EXPECT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(grid.ColCount(), 3);
    EXPECT_EQ(grid.getHeaderCellText(1), QStringLiteral(" Row \r\n No. "));
    EXPECT_EQ(grid.getHeaderCellText(2), QStringLiteral(" Status "));
    EXPECT_EQ(grid.getHeaderCellText(3), QStringLiteral(" Area "));
    EXPECT_EQ(grid.getGutterCellText(2), QStringLiteral(" 2 "));
    EXPECT_EQ(grid.getCells(2, 2), QStringLiteral(" <> Filter "));
    EXPECT_EQ(grid.getCellColor(2, 2), clRed);
    EXPECT_EQ(grid.getCellColor(3, 2), clBtnFace);
    EXPECT_EQ(grid.getCellColor(2, 1), clWindow);
    EXPECT_EQ(window->TB_TasksNEFilter->palette().color(QPalette::Text), ResolveColor(clRed, QPalette()));
    EXPECT_EQ(window->TB_TotalTasks->text(), QStringLiteral(" 3 "));
}

TEST_F(PreviewDSFTest, RefreshAnswersRetryWithTheFlagClearedAndEscapeAnswersClose)
{
    window->setContent(previewContent());
    // Set beforehand, so that finding it false afterwards shows Refresh cleared it; it is set
    // again below to show that Escape leaves it alone.
    SDs->setPreviewDSFLoaded(true);
    EXPECT_EQ(show([](TUF_PreviewDSF &w) {
                  QTest::mouseClick(w.BBtn_Refresh, Qt::LeftButton);
                  return -1;
              }),
              ModalResult::Retry);
    EXPECT_FALSE(SDs->PreviewDSFLoaded);
    SDs->setPreviewDSFLoaded(true);
    EXPECT_EQ(show([](TUF_PreviewDSF &w) {
                  QTest::keyClick(&w, Qt::Key_Escape);
                  return -1;
              }),
              ModalResult::Close);
    EXPECT_TRUE(SDs->PreviewDSFLoaded);
}

} // namespace

namespace {

class PreviewDSFSizeTest : public PreviewDSFTest {
protected:
    void SetUp() override
    {
        setWindowMetricsForTests({.frame = 4, .dialogFrame = 3, .caption = 19, .menu = 19, .scrollBar = 17});
        setWorkAreaForTests(QRect(0, 0, 2400, 2000));
        PreviewDSFTest::SetUp();
    }
    void TearDown() override
    {
        // The window goes before the measures it was built with are put back.
        PreviewDSFTest::TearDown();
        setWorkAreaForTests(QRect());
        setWindowMetricsForTests({});
    }
};

TEST_F(PreviewDSFSizeTest, FewerThanThreeTasksKeepTheRoomOfThreeRows)
{
    struct Case {
        int tasks;
        int rowsShown;
    };
    // Room is the larger of three and the task count. The same window is refilled and shown again,
    // so later cases also check that it refits.
    for (const Case c : {Case {1, 3}, Case {2, 3}, Case {6, 6}}) {
        SCOPED_TRACE(c.tasks);
        window->setContent(previewContent(c.tasks));
        show([&c](TUF_PreviewDSF &w) {
            const int rowHeight = w.SG_PreviewDSF->DefaultRowHeight();
            // The 4 and 19 repeat the frame and caption given in SetUp, 27 pixels together; change
            // them in both places.
            const int expected = 2 * 4 + 19 + w.Pnl_PreviewDSF_Details->height() + w.SG_PreviewDSF->HeaderHeight()
                + c.rowsShown * rowHeight + 4 + w.Pnl_PreviewDSF_BBtn->height();
            EXPECT_EQ(w.outerGeometry().height(), expected);
            // The right column stays at the right edge of the fitted window.
            EXPECT_EQ(w.TB_TotalTasks->geometry().right() + 1, w.width() - 8);
            return ModalResult::Close;
        });
    }
}

} // namespace
