/*
 * Tests the two error list windows, one for configuration errors and one for data file validation
 * errors, mostly inside their real modal loop. Errors are added to dv, a refill call turns them
 * into rows of the window, and UpdateCountAndColumns then brings the count label and the column
 * widths up to date. ShowModal blocks, so whenShown queues the clicks and keys beforehand, and the
 * queued action has to close the window for the test to go on. Requests to the main window are
 * recorded by ErrorListWindowHost, and the Auto Size choice ends up in UP.
 */
#include "config/TvoDV.h"
#include "config/widgets/TUF_CfgErr.h"
#include "config/widgets/TUF_DFVErr.h"
#include "core/TvoUP.h"
#include "core/widgets/FrameDrag.h"
#include "platform/registry/Registry.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/TestEnvironment.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// The recording window host with the main window's part for the error lists.
class ErrorListWindowHost final : public RecordingHost, public TvoErrorListHost {
public:
    // Records the request instead of moving anywhere. The index counts errors from 1, so it can be
    // passed straight to the getters of dv.
    void GoToConfigError(int index) override { jumps.push_back(index); }
    void RestoreIfMinimised() override { ++restores; }
    std::vector<int> jumps;
    int restores = 0;
};

// The windows take their errors from dv, and their requests to the main window arrive in ui.
class ErrorListWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loadCatalogueForTests();
        UP = std::make_unique<TvoUP>();
    }
    // UP is a global, so each test makes its own, and it is released here while ui and dv still
    // exist.
    void TearDown() override { UP.reset(); }

    // The errors differ in what the tests look for: the second has a password as its field value,
    // and the third carries tab 224 and row 2, which the double click test reads back through the
    // jump index.
    void addThreeConfigErrors()
    {
        dv.AddCfgErr(QStringLiteral("S Curve Files"), QStringLiteral("Template File"),
                     QStringLiteral("The Template File cannot be found."), QStringLiteral("/t/tpl.xlsx"), 99, 1611, 0);
        dv.AddCfgErr(QStringLiteral("S Curve Files"), QStringLiteral("Template File Open Password"),
                     QStringLiteral("too long"), QStringLiteral("hunter2"), 99, 1613, 0);
        dv.AddCfgErr(QStringLiteral("Data Source Filter"), QStringLiteral("ID [2] Filter Row"),
                     QStringLiteral("The ID [2] Filter Row is the same as the ID [1] Filter Row."), QStringLiteral("C Contains X"),
                     224, 1708, 2);
    }

    // Closes the modal window from inside its loop with the given action.
    static void whenShown(TvoErrorListForm &form, std::function<void()> action)
    {
        // A timer of 0 fires only when an event loop runs, which is inside ShowModal, so whenShown
        // has to be called first. The form is the timer's context: if it is destroyed, the action
        // is dropped. Actions may capture locals of the test by reference, because ShowModal
        // returns before those go out of scope.
        QTimer::singleShot(0, &form, [&form, action] {
            // Keeps handling events for up to 2 seconds until the window is on the screen. On a
            // timeout the macro returns from the lambda before the action.
            QTRY_VERIFY_WITH_TIMEOUT(form.isVisible(), 2000);
            action();
        });
    }

    ErrorListWindowHost ui;
    TvoDV dv;
    // A second name for ui, used where a test reads what the windows asked of the main window.
    ErrorListWindowHost &host = ui;
};

TEST_F(ErrorListWindowsTest, ConfigurationErrorsAreListedAndCounted)
{
    // The window exists before any error is added: the refill below puts the rows into a window
    // that is already there.
    TUF_CfgErr window(nullptr, &dv);
    EXPECT_EQ(window.windowTitle(), QStringLiteral(" Telvane ZAV Orvex: Configuration Errors "));
    auto *header = window.findChild<QHeaderView *>(QStringLiteral("HC_CfgErr"));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->count(), 5);
    // Header sections count from 0, so section 3 is the fourth of the five columns.
    EXPECT_EQ(header->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral(" Details "));
    auto *list = window.findChild<QListWidget *>(QStringLiteral("LB_CfgErr"));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->toolTip().contains(QStringLiteral("Double click to display the Error Field.")));

    addThreeConfigErrors();
    dv.RefillCfgErrView();
    window.UpdateCountAndColumns();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("3"));
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("SB_CfgErr_Count"))->text(), QStringLiteral(" 3 "));
    EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("SB_CfgErr_Total"))->text(), QStringLiteral(" Total Configuration Errors "));
    // rowCells counts rows from 1, whereas the list widget counts from 0: this is the row of
    // item(2) above. Each cell has a blank on both sides.
    EXPECT_EQ(window.rowCells(3),
              (QStringList{QStringLiteral(" 3 "), QStringLiteral(" Data Source Filter "), QStringLiteral(" ID [2] Filter Row "),
                           QStringLiteral(" The ID [2] Filter Row is the same as the ID [1] Filter Row. "), QStringLiteral(" C Contains X ")}));
    // The password of row 2 never shows.
    EXPECT_FALSE(window.rowCells(2).join(QString()).contains(QStringLiteral("hunter2")));
    // The details column fits the longest details.
    const QFontMetrics metrics(list->font());
    // The expected width is that of the longest details with their two padding blanks, measured in
    // the list's own font, plus 12 pixels.
    EXPECT_EQ(header->sectionSize(3),
              metrics.horizontalAdvance(QStringLiteral(" The ID [2] Filter Row is the same as the ID [1] Filter Row. ")) + 12);
}

// Columns wider than the screen (a long path as the field value) scroll
// sideways, the header with the rows, to the end of the last column; the
// bar's room is added to the height, so the rows still show whole.
TEST_F(ErrorListWindowsTest, ColumnsWiderThanTheScreenScrollSidewaysWithTheirHeader)
{
    TUF_CfgErr window(nullptr, &dv);
    const QString folder = QStringLiteral("/home/ana/Projects/Northbank Water Treatment Upgrade/Stage 2/Schedules/Contractor Returns");
    dv.AddCfgErr(QStringLiteral("S Curve Files"), QStringLiteral("Data Source File"),
                 QStringLiteral("The Data Source File cannot be found: it may have been deleted, moved or renamed."),
                 folder + QStringLiteral("/2026/Approved/Northbank Stage 2 Schedule, revision 14.xlsx"), 99, 1611, 0);
    addThreeConfigErrors();
    dv.RefillCfgErrView();
    window.UpdateCountAndColumns();
    auto *header = window.findChild<QHeaderView *>(QStringLiteral("HC_CfgErr"));
    auto *list = window.findChild<QListWidget *>(QStringLiteral("LB_CfgErr"));
    whenShown(window, [&] {
        // Handles the layout and resize events still waiting, so that the sizes read next are
        // final.
        QCoreApplication::processEvents();
        const int available = window.screen()->availableGeometry().width();
        // The condition for the whole test: if the columns fitted, there would be nothing to
        // scroll and the checks below would prove nothing.
        ASSERT_GT(header->length(), available) << "the columns are wider than the screen";
        QScrollBar *bar = list->horizontalScrollBar();
        EXPECT_TRUE(bar->isVisible());
        // A vertical range of 0 means that all four rows fit, even with the horizontal bar taking
        // its share of the height.
        EXPECT_EQ(list->verticalScrollBar()->maximum(), 0) << "a row is cut off";
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        QCoreApplication::processEvents();
        EXPECT_GT(bar->value(), 0);
        // The header is a widget apart from the list, so it has to be moved by the same distance
        // whenever the list scrolls.
        EXPECT_EQ(header->offset(), bar->value());
        // With the bar at its end, the right edge of the last column must lie within the header,
        // give or take twice the list's frame width.
        EXPECT_LE(header->sectionViewportPosition(4) + header->sectionSize(4), header->width() + list->frameWidth() * 2)
            << "the Field Value column's end is out of reach";
        window.findChild<QPushButton *>(QStringLiteral("BBtn_Close"))->click();
    });
    EXPECT_EQ(window.ShowModal(), ModalResult::Close);
}

TEST_F(ErrorListWindowsTest, DoubleClickAsksTheMainWindowToJumpAndStaysOpen)
{
    TUF_CfgErr window(nullptr, &dv);
    addThreeConfigErrors();
    dv.RefillCfgErrView();
    window.UpdateCountAndColumns();
    auto *list = window.findChild<QListWidget *>(QStringLiteral("LB_CfgErr"));

    int result = -1;
    whenShown(window, [&] {
        // visualItemRect gives viewport coordinates, which is why the clicks go to the viewport
        // and not to the list itself.
        const QRect row3 = list->visualItemRect(list->item(2));
        // A real double click begins with a plain click, so one is sent first at the same point.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row3.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row3.center());
        EXPECT_TRUE(window.isVisible());
        // The window is still open after the jump; Escape closes it, and that counts as Close, not
        // Cancel.
        QTest::keyClick(list, Qt::Key_Escape);
    });
    result = window.ShowModal();
    // One jump for a click and a double click together. The assertion also guards the calls of
    // front() below.
    ASSERT_EQ(host.jumps, std::vector<int>{3});
    // Follows the index as the main window would: error 3 leads to tab 224 and, in the next check,
    // to row 2.
    EXPECT_EQ(dv.getCfgErrTabID(host.jumps.front()), 224);
    EXPECT_EQ(dv.getCfgErrRowID(host.jumps.front()), 2);
    EXPECT_GE(host.restores, 1);
    EXPECT_EQ(result, ModalResult::Close);
    EXPECT_EQ(list->count(), 0);        // the rows are emptied on closing
    EXPECT_EQ(dv.CfgErrCount, 3);       // the list itself stays
}

// Escape takes the window off the screen before it writes its Auto Size
// preference: a settings write can take a second on a busy disk, and the
// keys typed meanwhile (the field a double click went to, typed back) went
// to the window still on the screen, which dropped them when it hid.
TEST_F(ErrorListWindowsTest, EscapeHidesTheWindowBeforeItWritesItsPreference)
{
    TUF_CfgErr window(nullptr, &dv);
    addThreeConfigErrors();
    dv.RefillCfgErrView();
    window.UpdateCountAndColumns();
    std::vector<bool> shownAtWrites;
    // The hook only watches: it notes whether the window is visible at each write and returns an
    // empty optional, which asks for no fault.
    registry::setWriteFaultForTests([&](const QString &) -> std::optional<qint64> {
        shownAtWrites.push_back(window.isVisible());
        return std::nullopt;
    });
    whenShown(window, [&] { QTest::keyClick(window.findChild<QListWidget *>(QStringLiteral("LB_CfgErr")), Qt::Key_Escape); });
    EXPECT_EQ(window.ShowModal(), ModalResult::Close);
    // The hook outlives the test unless it is removed, and it refers to local variables, so a
    // later write would reach into a stack frame that is gone.
    registry::setWriteFaultForTests({});
    // Without this check the comparison below would pass when nothing was written, as two empty
    // vectors are equal.
    ASSERT_FALSE(shownAtWrites.empty()) << "the preference is written";
    EXPECT_EQ(shownAtWrites, std::vector<bool>(shownAtWrites.size(), false));
}

TEST_F(ErrorListWindowsTest, AnEmptyListClosesAtOnceWithCancel)
{
    TUF_CfgErr cfgErr(nullptr, &dv);
    EXPECT_EQ(cfgErr.ShowModal(), ModalResult::Cancel);
    TUF_DFVErr dfvErr(nullptr, &dv);
    // Shown directly (not through ShowModal), it closes itself with Cancel too.
    QTimer::singleShot(3000, &dfvErr, [&dfvErr] { dfvErr.done(99); });
    EXPECT_EQ(dfvErr.exec(), ModalResult::Cancel);
}

TEST_F(ErrorListWindowsTest, CloseButtonStoresTheAutoSizeChoice)
{
    TUF_CfgErr window(nullptr, &dv);
    addThreeConfigErrors();
    dv.RefillCfgErrView();
    auto *autoSize = window.findChild<QToolButton *>(QStringLiteral("SBtn_AutoSize"));
    // The single click below toggles the button, so it only releases Auto Size if the button
    // starts out checked.
    ASSERT_TRUE(autoSize->isChecked()); // the preference's default
    whenShown(window, [&] {
        autoSize->click(); // released
        window.findChild<QPushButton *>(QStringLiteral("BBtn_Close"))->click();
    });
    EXPECT_EQ(window.ShowModal(), ModalResult::Close);
    EXPECT_FALSE(UP->AutoSizeCfgErr);
    // Each window has a preference of its own: closing the configuration window must not touch the
    // other one's.
    EXPECT_TRUE(UP->AutoSizeDFVErr);
}

// Only the user's drag of a border releases Auto Size: a window manager's
// own resize (a window fitted to the screen, a late confirmation) does not.
TEST_F(ErrorListWindowsTest, OnlyTheUsersSizingReleasesAutoSize)
{
    TUF_CfgErr window(nullptr, &dv);
    addThreeConfigErrors();
    dv.RefillCfgErrView();
    auto *autoSize = window.findChild<QToolButton *>(QStringLiteral("SBtn_AutoSize"));
    whenShown(window, [&] {
        QCoreApplication::processEvents();
        EXPECT_TRUE(autoSize->isChecked());
        // Resizing through the QWindow imitates a change that comes from outside the widget. It
        // takes 10 pixels off the width and 40 off the height while no drag is reported.
        window.windowHandle()->setGeometry(window.geometry().adjusted(0, 20, -10, -20));
        QCoreApplication::processEvents();
        EXPECT_TRUE(autoSize->isChecked()) << "the window manager's resize";
        // Forces the answer to whether the user is dragging a border. The override is global, so
        // it is taken back with nullopt as soon as the resize has been handled.
        setUserDraggingWindowForTests(true);
        window.windowHandle()->setGeometry(window.geometry().adjusted(0, 0, 30, 30));
        QCoreApplication::processEvents();
        setUserDraggingWindowForTests(std::nullopt);
        EXPECT_FALSE(autoSize->isChecked()) << "the user's resize";
        window.findChild<QPushButton *>(QStringLiteral("BBtn_Close"))->click();
    });
    EXPECT_EQ(window.ShowModal(), ModalResult::Close);
    // The released state is also what closing stores in the preference.
    EXPECT_FALSE(UP->AutoSizeCfgErr);
}

TEST_F(ErrorListWindowsTest, AutoSizeWidensToTheDetailsButStaysInTheWorkArea)
{
    TUF_CfgErr window(nullptr, &dv);
    addThreeConfigErrors();
    // 2000 characters of details ask for far more width than the other rows, so the limit of the
    // work area comes into play.
    dv.AddCfgErr(QStringLiteral("S Curve Files"), QStringLiteral("Output File"), QString(2000, u'x'), QStringLiteral("/o"), 99, 1619, 0);
    dv.RefillCfgErrView();
    window.show();
    // The window is shown without a modal loop here, so the sizing is called directly and done()
    // closes the window at the end.
    window.AutoSizeForm();
    const QRect work = window.screen()->availableGeometry();
    EXPECT_LE(window.frameGeometry().width(), work.width());
    // Limiting the width is not enough: the window must not be pushed out over the left edge
    // either.
    EXPECT_GE(window.frameGeometry().left(), work.left());
    window.done(ModalResult::Close);
}

TEST_F(ErrorListWindowsTest, DataFileErrorsAreListedInFourColumns)
{
    // Turns the definition number of an error into a description. Number 2 gets an empty text,
    // which the window shows as " Undefined ".
    dv.DefinitionDescription = [](int i) { return i == 1 ? QStringLiteral("Plant") : QString(); };
    dv.AddDFVErr(1, QStringLiteral("Project Title"), QStringLiteral("The Project Title is too long."));
    dv.AddDFVErr(2, QStringLiteral("ZAV Definition Description"), QStringLiteral("Renamed."));
    TUF_DFVErr window(nullptr, &dv);
    EXPECT_EQ(window.windowTitle(), QStringLiteral(" Telvane ZAV Orvex: Data File Validation Errors "));
    dv.RefillDFVErrView();
    window.UpdateCountAndColumns();
    auto *list = window.findChild<QListWidget *>(QStringLiteral("LB_DFVErr"));
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(window.findChild<QHeaderView *>(QStringLiteral("HC_DFVErr"))->count(), 4);
    EXPECT_EQ(window.rowCells(2), (QStringList{QStringLiteral(" 2 "), QStringLiteral(" Undefined "),
                                               QStringLiteral(" ZAV Definition Description "), QStringLiteral(" Renamed. ")}));
    EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("SB_DFVErr_Count"))->text(), QStringLiteral(" 2 "));
    auto *extra = window.findChild<QLabel *>(QStringLiteral("SB_DFVErr_Extra"));
    ASSERT_NE(extra, nullptr);
    EXPECT_TRUE(extra->text().isEmpty());
    EXPECT_EQ(extra->minimumWidth(), 50);

    // The same gesture that makes the configuration window ask for a jump, sent to the first row.
    whenShown(window, [&] {
        const QPoint row1 = list->visualItemRect(list->item(0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row1);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row1);
        window.findChild<QPushButton *>(QStringLiteral("BBtn_Close"))->click();
    });
    EXPECT_EQ(window.ShowModal(), ModalResult::Close);
    EXPECT_TRUE(host.jumps.empty()); // a double click does nothing here
}

} // namespace
