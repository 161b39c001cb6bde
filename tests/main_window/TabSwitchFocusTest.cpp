// A switch of tabs with the focus in a field of the tab left: the page of
// the new tab is shown, and takes the focus, before its fields are loaded.
// The keys that switch tabs: Ctrl+Tab and Ctrl+Shift+Tab from anywhere in
// the window, Tab past the tab bar's arrows.
#include "tests/main_window/MainWindowTestSupport.h"

#include "config/TvoSCF.h"
#include "config/TvoSDs.h"
#include "core/widgets/ScreenMetrics.h"
#include "tests/support/ModifierKeys.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

using TabSwitchFocus = MainWindowTest;

// The S Curve Files tab's drop-down keeps what its boxes show when it gets
// the focus; when the switch gave it the focus before the load, the boxes
// still held the values of their last showing (none after a file opened),
// and a click on the tab wiped the task worksheet and the header row of
// the Excel definition, which then failed its validation.
TEST_F(TabSwitchFocus, ClickingTheSCurveFilesTabFromAHomeFieldKeepsTheTaskWorksheet)
{
    makeWindow({sampleDataFile()});
    window->FormActivate();
    QApplication::setActiveWindow(window.get());
    ASSERT_EQ(SDs->ActiveSD(), 1);
    const TvoSCF &files = *SDs->activeItem()->SCF;
    ASSERT_EQ(files.DSF_TaskWS, QStringLiteral("Task_Table1"));
    ASSERT_EQ(window->activeTab(), 0);

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        child<QLineEdit>("TB_PD_ProjectNumber")->setFocus();
        QTabBar *bar = child<QTabWidget>("PC_Main")->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
        ASSERT_EQ(window->activeTab(), 1);
        EXPECT_EQ(files.DSF_TaskWS, QStringLiteral("Task_Table1"));
        EXPECT_EQ(files.DSF_THR, 1);
        EXPECT_EQ(child<QLineEdit>("TB_SCF_DSF_TaskWS")->text(), QStringLiteral("Task_Table1"));
        EXPECT_EQ(child<QLineEdit>("TB_SCF_DSF_THR")->text(), QStringLiteral("1"));
        // Back to Home; the second round meets the boxes of the first showing.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
        ASSERT_EQ(window->activeTab(), 0);
    }
    // The drop-down still keeps what the user types before a switch of type.
    QTabBar *bar = child<QTabWidget>("PC_Main")->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    QLineEdit *sheet = child<QLineEdit>("TB_SCF_DSF_TaskWS");
    sheet->setFocus();
    sheet->selectAll();
    QTest::keyClicks(sheet, QStringLiteral("Tasks 2"));
    child<QComboBox>("DDL_SCF_DSF_Type")->setFocus();
    EXPECT_EQ(files.DSF_TaskWS, QStringLiteral("Tasks 2"));
}

// Ctrl+Tab and Ctrl+Shift+Tab, the keys pressed one by one as a keyboard
// sends them, show the next and the previous tab (round from the last to
// the first) wherever the focus is: the definitions list and the buttons
// beside the tabs as well as the page's fields, the date picker among them.
TEST_F(TabSwitchFocus, CtrlTabChangesTabsWhereverTheFocusIsInTheWindow)
{
    makeWindow({sampleDataFile()});
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->FormActivate();
    const TvoSCF &files = *SDs->activeItem()->SCF;
    const char *starts[] = {"LB_SDs", "BBtn_Validate", "BBtn_SDs_Add", "TB_PD_ProjectNumber", "DTP_PD_CutOffDate"};
    for (const char *start : starts) {
        SCOPED_TRACE(start);
        child<QTabWidget>("PC_Main")->setCurrentIndex(0);
        QWidget *widget = child<QWidget>(start);
        ASSERT_TRUE(widget);
        widget->setFocus(Qt::MouseFocusReason);
        QWidget *keys = QApplication::focusWidget();
        ASSERT_TRUE(keys == widget || widget->isAncestorOf(keys));
        pressChord(window.get(), Qt::Key_Tab, Qt::ControlModifier, QStringLiteral("\t"));
        EXPECT_EQ(window->activeTab(), 1);
        EXPECT_EQ(files.DSF_TaskWS, QStringLiteral("Task_Table1"));
        pressChord(window.get(), Qt::Key_Tab, Qt::ControlModifier, QStringLiteral("\t"));
        EXPECT_EQ(window->activeTab(), 2);
        pressChord(window.get(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        pressChord(window.get(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        pressChord(window.get(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(window->activeTab(), 4) << "round from the first to the last";
        pressChord(window.get(), Qt::Key_Tab, Qt::ControlModifier, QStringLiteral("\t"));
        EXPECT_EQ(window->activeTab(), 0) << "round from the last to the first";
        EXPECT_EQ(child<QTabWidget>("PC_Main")->currentIndex(), window->activeTab());
    }
    EXPECT_EQ(files.DSF_TaskWS, QStringLiteral("Task_Table1"));
    EXPECT_EQ(files.DSF_THR, 1);
}

// On a screen too narrow for the five tabs the tab bar shows its arrows:
// Tab goes from the tab bar on to the page and round the window without
// ever stopping on them (the arrow keys and Ctrl+Tab move between tabs).
TEST_F(TabSwitchFocus, TabNeverStopsOnTheTabBarsArrows)
{
    setWorkAreaForTests(QRect(0, 0, 520, 600));
    makeWindow({sampleDataFile()});
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->FormActivate();
    QTabBar *bar = child<QTabWidget>("PC_Main")->tabBar();
    QList<QToolButton *> arrows;
    for (QToolButton *arrow : bar->findChildren<QToolButton *>())
        if (arrow->isVisible())
            arrows << arrow;
    ASSERT_FALSE(arrows.isEmpty()) << "the tabs fit: no arrows to pass";
    bar->setFocus(Qt::TabFocusReason);
    for (int press = 0; press < 120; ++press) {
        pressChord(window.get(), Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        QWidget *keys = QApplication::focusWidget();
        ASSERT_TRUE(keys);
        ASSERT_FALSE(arrows.contains(keys)) << "press " << press;
        if (press == 0) { // the first stop after the tab bar is on the page
            EXPECT_TRUE(child<QTabWidget>("PC_Main")->currentWidget()->isAncestorOf(keys)) << keys->objectName().toStdString();
        }
    }
}

} // namespace
