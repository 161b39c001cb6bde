#include "base/DaySerial.h"
#include "config/TvoSDs.h"
#include "controls/GridPalette.h"
#include "controls/TvoGrid.h"
#include "core/TvoUP.h"
#include "core/widgets/ScreenMetrics.h"
#include "core/widgets/WindowMetrics.h"
#include "dialogs/TUF_PreviewDate.h"
#include "engine/TvoProcess.h"
#include "tests/dialogs/PreviewWindowsHost.h"
#include "tests/support/ModifierKeys.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Row = ProcessDatePreviewForm::Row;

double dayOf(int year, int month, int day) { return DaySerial::fromDate(QDate(year, month, day)); }

// A preview as the engine writes it: Baseline without valid tasks, Actual
// and Target with dates, and the valid date range 04-Mar-2024..15-Mar-2024.
std::vector<Row> previewRows(bool firstHasTasks = false)
{
    std::vector<Row> rows;
    if (firstHasTasks)
        rows.push_back({ProcessDatePreviewForm::KindDates, QStringLiteral(" Baseline "), QStringLiteral("04-Mar-2024"),
                        QStringLiteral("13-Mar-2024"), QStringLiteral("10")});
    else
        rows.push_back({ProcessDatePreviewForm::KindNoData, QStringLiteral(" Baseline "), QStringLiteral("No Data"),
                        QStringLiteral("No Data"), QStringLiteral("No Data")});
    rows.push_back({ProcessDatePreviewForm::KindDates, QStringLiteral(" Actual "), QStringLiteral("05-Mar-2024"),
                    QStringLiteral("14-Mar-2024"), QStringLiteral("10")});
    rows.push_back({ProcessDatePreviewForm::KindDates, QStringLiteral(" Target "), QStringLiteral("04-Mar-2024"),
                    QStringLiteral("15-Mar-2024"), QStringLiteral("12")});
    rows.push_back({ProcessDatePreviewForm::ValidDateRange, QStringLiteral(" Valid Date Range "),
                    QStringLiteral("04-Mar-2024"), QStringLiteral("15-Mar-2024"), QStringLiteral("12")});
    return rows;
}

QColor colourOf(TColor colour) { return ResolveColor(colour, QPalette()); }

class PreviewDateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loadCatalogueForTests();
        UP = std::make_unique<TvoUP>();
        SDs = std::make_unique<TvoSDs>();
        Process = std::make_unique<TvoProcess>();
        Process->FirstDay = dayOf(2024, 3, 4);
        Process->LastDay = dayOf(2024, 3, 15);
        dialog = std::make_unique<TUF_PreviewDate>();
        host.datePreview = dialog.get();
    }
    void TearDown() override
    {
        dialog.reset();
        Process.reset();
        SDs.reset();
        UP.reset();
        QLocale::setDefault(QLocale::c());
        setWorkAreaForTests(QRect());
    }

    // Shows the dialog filled with rows; action plays the user.
    int show(const std::vector<Row> &rows, double cutOff, const std::function<int(TUF_PreviewDate &)> &action)
    {
        dialog->setRows(rows);
        dialog->setCutOffDate(cutOff);
        host.queueDialog(dialog->objectName(), [&action](TvoDialog &d) { return action(static_cast<TUF_PreviewDate &>(d)); });
        ModalWatchdog watchdog(*dialog);
        const int result = dialog->ShowModal();
        EXPECT_FALSE(watchdog.fired);
        return result;
    }

    PreviewWindowsHost host;
    WindowHostInstaller installed {host};
    std::unique_ptr<TUF_PreviewDate> dialog;
};

TEST_F(PreviewDateTest, TheFirstSelectableDateCellIsCurrentAtActivation)
{
    struct Case {
        bool firstHasTasks;
        int row;
    };
    for (const Case c : {Case {true, 1}, Case {false, 2}}) {
        SCOPED_TRACE(c.firstHasTasks);
        show(previewRows(c.firstHasTasks), dayOf(2024, 3, 10), [&c](TUF_PreviewDate &d) {
            EXPECT_EQ(d.SG_PreviewDate->Col(), 1);
            EXPECT_EQ(d.SG_PreviewDate->Row(), c.row);
            return ModalResult::Cancel;
        });
    }
}

TEST_F(PreviewDateTest, TheSelectHintNamesTheTrimmedRowAndColumnCaptions)
{
    show(previewRows(true), dayOf(2024, 3, 10), [](TUF_PreviewDate &d) {
        EXPECT_EQ(d.BBtn_Select->toolTip(), QStringLiteral("Change the Cut Off Date to the Baseline Start Date (Earliest)."));
        d.SG_PreviewDate->MoveToCell(2, 2);
        EXPECT_EQ(d.BBtn_Select->toolTip(), QStringLiteral("Change the Cut Off Date to the Actual Finish Date (Latest)."));
        return ModalResult::Cancel;
    });
}

TEST_F(PreviewDateTest, SelectTakesTheCellsDateOnlyFromADateCell)
{
    struct Case {
        const char *what;
        int col, row;
        QDate expected;
    };
    const QDate unchanged(2024, 3, 10);
    const Case cases[] = {
        {"Actual start", 1, 2, QDate(2024, 3, 5)},
        {"Target finish", 2, 3, QDate(2024, 3, 15)},
        {"Duration column", 3, 2, unchanged},
        {"Valid Date Range row", 1, 4, unchanged},
        {"No Data cell", 1, 1, unchanged},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        show(previewRows(), dayOf(2024, 3, 10), [&c](TUF_PreviewDate &d) {
            // The grid refuses to make a cell it cannot select current: force it.
            d.SG_PreviewDate->setCellCanSelect(c.col, c.row, true);
            d.SG_PreviewDate->MoveToCell(c.col, c.row);
            d.BBtn_SelectClick();
            EXPECT_EQ(d.cutOffQDate(), c.expected);
            const bool changed = c.expected != QDate(2024, 3, 10);
            EXPECT_EQ(d.DTP_CutOffDate->palette().color(QPalette::Base), colourOf(changed ? clYellow : clWindow));
            return ModalResult::Cancel;
        });
    }
}

// The tick in the current date cell is a Tab stop between the grid and the
// picker; Space and Enter on it take its date as a click does, and give the
// keys back to the grid.  The keys are pressed as a keyboard sends them.
TEST_F(PreviewDateTest, TheTickIsATabStopThatSpaceAndEnterPress)
{
    show(previewRows(), dayOf(2024, 3, 10), [](TUF_PreviewDate &d) {
        d.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        TvoGrid *grid = d.SG_PreviewDate;
        EXPECT_EQ(QApplication::focusWidget(), grid);
        EXPECT_EQ(QPoint(grid->Col(), grid->Row()), QPoint(1, 2)); // Actual start
        pressChord(&d, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        EXPECT_EQ(QApplication::focusWidget(), d.BBtn_Select);
        pressChord(&d, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        EXPECT_EQ(d.cutOffQDate(), QDate(2024, 3, 5));
        EXPECT_EQ(d.DTP_CutOffDate->palette().color(QPalette::Base), colourOf(clYellow));
        EXPECT_EQ(QApplication::focusWidget(), grid);

        pressChord(&d, Qt::Key_Right, Qt::NoModifier); // Actual finish
        pressChord(&d, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        EXPECT_EQ(QApplication::focusWidget(), d.BBtn_Select);
        pressChord(&d, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        EXPECT_EQ(d.cutOffQDate(), QDate(2024, 3, 14));
        EXPECT_EQ(QApplication::focusWidget(), grid);

        // Tab goes on from the tick to the picker, Shift+Tab back to it.
        pressChord(&d, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        pressChord(&d, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        EXPECT_TRUE(d.DTP_CutOffDate->hasFocus());
        pressChord(&d, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), d.BBtn_Select);
        pressChord(&d, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), grid);
        return ModalResult::Cancel;
    });
}

TEST_F(PreviewDateTest, TheStatusTellsWhereTheDateLiesInTheRange)
{
    struct Case {
        QDate date;
        const char *text;
        TColor colour;
    };
    const Case cases[] = {
        {QDate(2024, 3, 3), "Invalid: Before Earliest Start Date.", 0x00000080},
        {QDate(2024, 3, 4), "The Cut Off Date is Valid.", 0x00008000},
        {QDate(2024, 3, 15), "The Cut Off Date is Valid.", 0x00008000},
        {QDate(2024, 3, 16), "Invalid: After Latest Finish Date.", 0x00000080},
    };
    show(previewRows(), dayOf(2024, 3, 10), [&cases](TUF_PreviewDate &d) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.text);
            d.DTP_CutOffDate->setDate(c.date); // as the user types it
            EXPECT_EQ(d.Lbl_COD_Status->text(), QLatin1String(c.text));
            EXPECT_EQ(d.Lbl_COD_Status->palette().color(QPalette::WindowText), colourOf(c.colour));
            EXPECT_EQ(d.DTP_CutOffDate->palette().color(QPalette::Base), colourOf(clYellow));
        }
        return ModalResult::Ok;
    });
}

// The program's own setting of the picker is not the user's change.
TEST_F(PreviewDateTest, TheEnginesCutOffDateLeavesThePickerUnmarked)
{
    const int result = show(previewRows(), dayOf(2024, 3, 2), [](TUF_PreviewDate &d) {
        EXPECT_EQ(d.DTP_CutOffDate->palette().color(QPalette::Base), colourOf(clWindow));
        d.setCutOffDate(dayOf(2024, 3, 12));
        EXPECT_EQ(d.DTP_CutOffDate->palette().color(QPalette::Base), colourOf(clWindow));
        EXPECT_EQ(d.Lbl_COD_Status->text(), QStringLiteral("Invalid: Before Earliest Start Date.")); // not refreshed
        QTest::mouseClick(d.BBtn_Ok, Qt::LeftButton);
        return -1;
    });
    EXPECT_EQ(result, ModalResult::Ok);
    EXPECT_EQ(dialog->cutOffDate(), dayOf(2024, 3, 12));
}

TEST_F(PreviewDateTest, RefreshClearsThePreviewFlagAndAnswersRetry)
{
    SDs->setPreviewDateLoaded(true);
    const int result = show(previewRows(), dayOf(2024, 3, 10), [](TUF_PreviewDate &d) {
        QTest::mouseClick(d.BBtn_Refresh, Qt::LeftButton);
        return -1;
    });
    EXPECT_EQ(result, ModalResult::Retry);
    EXPECT_FALSE(SDs->PreviewDateLoaded);
}

TEST_F(PreviewDateTest, ASmallWorkAreaLowersTheMinimumHeight)
{
    setWindowMetricsForTests({.frame = 4, .dialogFrame = 3, .caption = 19, .menu = 19, .scrollBar = 17});
    show(previewRows(), dayOf(2024, 3, 10), [](TUF_PreviewDate &d) {
        EXPECT_GT(d.minimumHeight(), 120);
        setWorkAreaForTests(QRect(50, 40, 1000, 120));
        d.ResetPosition();
        EXPECT_EQ(d.outerGeometry().height(), 120);
        EXPECT_EQ(d.minimumHeight(), 120 - 19 - 2 * 3);
        EXPECT_GE(d.outerGeometry().top(), 40);
        return ModalResult::Cancel;
    });
    setWindowMetricsForTests({});
}

// Made on a small screen with one row, then shown with a row for every
// curve kind: grown around its centre, it is still whole on the work area,
// its buttons above all.
TEST_F(PreviewDateTest, ADialogGrownForItsRowsStaysOnTheWorkArea)
{
    const QRect area(0, 0, 512, 384);
    setWindowMetricsForTests({.frame = 4, .dialogFrame = 3, .caption = 19, .menu = 19, .scrollBar = 17});
    setWorkAreaForTests(area);
    dialog = std::make_unique<TUF_PreviewDate>();
    host.datePreview = dialog.get();
    std::vector<Row> rows;
    for (const char *kind : {"Baseline", "Baseline Early", "Baseline Late", "Actual", "Target", "Target Early", "Target Late"})
        rows.push_back({ProcessDatePreviewForm::KindDates, u' ' + QString::fromLatin1(kind) + u' ',
                        QStringLiteral("04-Mar-2024"), QStringLiteral("15-Mar-2024"), QStringLiteral("12")});
    rows.push_back(previewRows().back());
    for (const QRect &placed : {dialog->outerGeometry().translated(0, 100), dialog->outerGeometry().translated(200, 0)}) {
        dialog->setProgramGeometry(placed);
        show(rows, dayOf(2024, 3, 10), [&area](TUF_PreviewDate &d) {
            EXPECT_TRUE(area.contains(d.outerGeometry()))
                << d.outerGeometry().x() << "," << d.outerGeometry().y() << " " << d.outerGeometry().width() << "x"
                << d.outerGeometry().height();
            return ModalResult::Cancel;
        });
    }
    setWindowMetricsForTests({});
}

// Each activation gives the dialog exactly its minimum size for the rows shown.
TEST_F(PreviewDateTest, EachShowingFitsTheRowsShown)
{
    std::vector<Row> few = previewRows();
    few.erase(few.begin(), few.begin() + 2); // Target and the range
    int fewHeight = 0;
    show(few, dayOf(2024, 3, 10), [&fewHeight](TUF_PreviewDate &d) {
        fewHeight = d.height();
        EXPECT_EQ(d.size(), d.minimumSize());
        return ModalResult::Cancel;
    });
    show(previewRows(), dayOf(2024, 3, 10), [fewHeight](TUF_PreviewDate &d) {
        EXPECT_EQ(d.height(), fewHeight + 2 * d.SG_PreviewDate->DefaultRowHeight());
        EXPECT_EQ(d.size(), d.minimumSize());
        EXPECT_EQ(d.size(), d.maximumSize());
        return ModalResult::Cancel;
    });
}

// The picker and Select read and write the engine's fixed month names, so a
// German user's "März" never meets a cell's "Mar".
TEST_F(PreviewDateTest, TheDatesRoundTripUnderAGermanLocale)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    dialog = std::make_unique<TUF_PreviewDate>();
    show(previewRows(), dayOf(2024, 3, 10), [](TUF_PreviewDate &d) {
        EXPECT_EQ(d.DTP_CutOffDate->findChild<QLineEdit *>()->text(), QStringLiteral("10-Mar-2024"));
        d.SG_PreviewDate->MoveToCell(1, 2);
        d.BBtn_SelectClick();
        EXPECT_EQ(d.cutOffQDate(), QDate(2024, 3, 5));
        EXPECT_EQ(d.DTP_CutOffDate->findChild<QLineEdit *>()->text(), QStringLiteral("05-Mar-2024"));
        return ModalResult::Cancel;
    });
}

} // namespace
