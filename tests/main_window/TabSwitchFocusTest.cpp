// A switch of tabs with the focus in a field of the tab left: the page of
// the new tab is shown, and takes the focus, before its fields are loaded.
#include "tests/main_window/MainWindowTestSupport.h"

#include "config/TvoSCF.h"
#include "config/TvoSDs.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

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

} // namespace
