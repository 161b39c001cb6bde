// The Data Source Filter's field and value browse on the sample workbook:
// the checks before a read, the caches read once, the row defaults.
#include "tests/main_window/MainWindowTestSupport.h"

#include "config/TvoSDs.h"
#include "controls/TvoGrid.h"
#include "core/widgets/TvoBalloonHint.h"
#include "core/ProgressWindow.h"
#include "core/UserInterface.h"
#include "dialogs/TUF_BrowseFld.h"
#include "dialogs/TUF_BrowseVal.h"
#include "dialogs/TvoColumnList.h"
#include "engine/TvoProcess.h"
#include "excel/TvoXL.h"
#include "main_window/DataSourceFilterTab.h"
#include "msproject/TvoMP.h"
#include "report_layout/TvoReportLists.h"
#include "dialogs/TUF_PreviewDSF.h"
#include "dialogs/TUF_Summary.h"
#include "platform/workbook/WorkbookServer.h"
#include "tests/support/ModifierKeys.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

class FilterBrowse : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        WorkbookApplication::registerServer();
        UF_Progress().ResetProgress();
        XL = std::make_unique<TvoXL>(9);
        Process = std::make_unique<TvoProcess>();
        fieldDialog = std::make_unique<TUF_BrowseFld>();
        valueDialog = std::make_unique<TUF_BrowseVal>();
    }
    void TearDown() override
    {
        window.reset();
        valueDialog.reset();
        fieldDialog.reset();
        Process.reset();
        MP.reset();
        XL.reset();
        UF_Progress().setCancelled(false);
        MainWindowTest::TearDown();
    }
    // The untitled definition reads the sample workbook, filter on.
    void open()
    {
        makeWindow();
        TvoSCF &files = *definition().SCF;
        files.setDataSourceType(TvoSCF::DataSourceXL);
        files.setDSF_DrivePathFilenameExtnXL(sourceDir() + QStringLiteral("/Samples/Sample_Schedule.xlsx"));
        files.setDSF_TaskWS(QStringLiteral("Task_Table1"));
        files.setDSF_THR(1);
        definition().DSF->setEnabled(true);
        child<QTabWidget>("PC_Main")->setCurrentIndex(4);
        tab = child<DataSourceFilterTab>("TS_DSF");
        grid = tab->grid();
        ASSERT_TRUE(grid->Enabled());
    }
    TvoSD &definition() const { return *SDs->activeItem(); }
    // The dialog's answer: the selected row (the first when none) chosen.
    void queueChoice(TvoBrowseWindow &dialog)
    {
        host.queueDialog(dialog.objectName(), [](TvoDialog &d) {
            auto &w = static_cast<TvoBrowseWindow &>(d);
            if (w.list()->selectedRow() < 0)
                w.list()->selectRow(0);
            QTest::mouseClick(w.selectButton(), Qt::LeftButton);
            return -1;
        });
    }
    std::string lastMessage() const
    {
        return host.messages.empty() ? std::string() : host.messages.back().lines.join(u'\n').toStdString();
    }

    std::unique_ptr<TUF_BrowseFld> fieldDialog;
    std::unique_ptr<TUF_BrowseVal> valueDialog;
    DataSourceFilterTab *tab = nullptr;
    TvoGrid *grid = nullptr;
};

TEST_F(FilterBrowse, ValueBrowseOfAnEmptyFieldShowsTheCheckAndReadsNothing)
{
    open();
    grid->MoveToCell(5, 1);
    tab->BBtn_DSF_TaskFldValue_BrowseClick();
    ASSERT_FALSE(host.messages.empty());
    EXPECT_TRUE(host.messages.back().messageId.startsWith(QStringLiteral("UDV"))) << lastMessage();
    EXPECT_TRUE(host.shownDialogs.isEmpty());
    EXPECT_EQ(definition().VL_Count(), 0);
}

TEST_F(FilterBrowse, FieldBrowseGivesTheRowItsDefaults)
{
    open();
    grid->MoveToCell(2, 3);
    queueChoice(*fieldDialog);
    tab->BBtn_DSF_TaskFld_BrowseClick();
    ASSERT_EQ(host.shownDialogs, QStringList{QStringLiteral("UF_BrowseFld")}) << lastMessage();
    EXPECT_FALSE(grid->getCells(2, 3).isEmpty());
    EXPECT_EQ(grid->getCells(1, 3), QStringLiteral("And"));
    EXPECT_EQ(grid->getCells(4, 3), QStringLiteral("Equals"));
    EXPECT_TRUE(definition().FL_Loaded);
    EXPECT_TRUE(window->isEnabled()) << "the read's bracket closed";
    EXPECT_FALSE(window->isBusy());

    grid->MoveToCell(2, 1);
    queueChoice(*fieldDialog);
    tab->BBtn_DSF_TaskFld_BrowseClick();
    EXPECT_FALSE(grid->getCells(2, 1).isEmpty());
    EXPECT_TRUE(grid->getCells(1, 1).isEmpty()) << "row 1 has no And/Or";
    EXPECT_EQ(grid->getCells(4, 1), QStringLiteral("Equals"));

    // The description comes along only when the box is ticked, on one line.
    for (bool import : {false, true}) {
        SCOPED_TRACE(import);
        grid->setCells(3, 1, QStringLiteral("Typed"));
        host.queueDialog(fieldDialog->objectName(), [import](TvoDialog &d) {
            auto &w = static_cast<TUF_BrowseFld &>(d);
            if (w.importDescriptionBox()->isChecked() != import)
                QTest::mouseClick(w.importDescriptionBox(), Qt::LeftButton, {}, QPoint(4, 4));
            QTest::mouseClick(w.selectButton(), Qt::LeftButton);
            return -1;
        });
        tab->BBtn_DSF_TaskFld_BrowseClick();
        const QString description = grid->getCells(3, 1);
        if (import) {
            EXPECT_NE(description, QStringLiteral("Typed"));
            EXPECT_FALSE(description.contains(u'\n'));
        } else {
            EXPECT_EQ(description, QStringLiteral("Typed"));
        }
    }
}

TEST_F(FilterBrowse, ValuesOfOneFieldAreReadOnceWhateverItsLetterCase)
{
    open();
    grid->setCells(2, 1, QStringLiteral("B"));
    grid->setCells(4, 1, QStringLiteral("Equals"));
    grid->setCells(1, 2, QStringLiteral("And"));
    grid->setCells(2, 2, QStringLiteral("b"));
    grid->setCells(4, 2, QStringLiteral("Equals"));

    grid->MoveToCell(5, 1);
    queueChoice(*valueDialog);
    tab->BBtn_DSF_TaskFldValue_BrowseClick();
    ASSERT_EQ(definition().VL_Count(), 1) << lastMessage();
    ASSERT_TRUE(definition().getVL_Loaded(1));
    ASSERT_GT(definition().getVL_TaskFldValCount(1), 1);
    // What a second read would replace.
    for (int j = 1; j <= definition().getVL_TaskFldValCount(1); ++j)
        definition().setVL_TaskFldValue(1, j, QStringLiteral("Kept"));

    for (int row : {1, 2}) {
        SCOPED_TRACE(row);
        grid->MoveToCell(5, row);
        queueChoice(*valueDialog);
        tab->BBtn_DSF_TaskFldValue_BrowseClick();
        EXPECT_EQ(grid->getCells(5, row), QStringLiteral("Kept"));
        EXPECT_EQ(definition().VL_Count(), 1);
    }

    // Refresh in the dialog reads the values again and shows them.
    host.queueDialog(valueDialog->objectName(), [](TvoDialog &d) {
        QTest::mouseClick(static_cast<TUF_BrowseVal &>(d).refreshButton(), Qt::LeftButton);
        return -1;
    });
    queueChoice(*valueDialog);
    tab->BBtn_DSF_TaskFldValue_BrowseClick();
    EXPECT_EQ(host.shownDialogs.count(QStringLiteral("UF_BrowseVal")), 5);
    EXPECT_NE(definition().getVL_TaskFldValue(1, 1), QStringLiteral("Kept"));
    EXPECT_NE(grid->getCells(5, 2), QStringLiteral("Kept"));
}

// From the keyboard alone: Tab from a cell reaches the Browse button shown
// in it, Shift+Tab goes back to the grid, and Space opens it, as on the
// Data Source Map.
TEST_F(FilterBrowse, TabReachesTheCellsBrowseButtonAndSpaceOpensIt)
{
    open();
    QApplication::setActiveWindow(window.get());
    grid->setCells(2, 1, QStringLiteral("B"));
    grid->setCells(4, 1, QStringLiteral("Equals"));
    for (const auto &[col, name] : {std::pair{2, "BBtn_DSF_TaskFld_Browse"}, {5, "BBtn_DSF_TaskFldValue_Browse"}}) {
        SCOPED_TRACE(name);
        grid->setFocus(Qt::MouseFocusReason);
        grid->MoveToCell(col, 1);
        QTest::keyClick(grid, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), child<QPushButton>(name));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), grid);
    }
    QTest::keyClick(grid, Qt::Key_Tab);
    queueChoice(*valueDialog);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(host.shownDialogs, QStringList{QStringLiteral("UF_BrowseVal")}) << lastMessage();
    EXPECT_FALSE(grid->getCells(5, 1).isEmpty());
}

// The keys come back where they were when a Browse opened from the
// keyboard closes: the window system's activation of the main window after
// the dialog leaves them on the cell, not on the tab bar.
TEST_F(FilterBrowse, TheKeysComeBackToTheCellWhenBrowseCloses)
{
    open();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->FormActivate(); // the start-up's activation: the keys on the tab bar
    QWidget *tabBar = child<QTabWidget>("PC_Main")->tabBar();
    ASSERT_EQ(QApplication::focusWidget(), tabBar);
    grid->setCells(2, 1, QStringLiteral("B"));
    grid->setCells(4, 1, QStringLiteral("Equals"));
    grid->setFocus(Qt::MouseFocusReason);
    grid->MoveToCell(5, 1);
    pressChord(window.get(), Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    ASSERT_EQ(QApplication::focusWidget(), child<QPushButton>("BBtn_DSF_TaskFldValue_Browse"));
    queueChoice(*valueDialog);
    pressChord(window.get(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    ASSERT_EQ(host.shownDialogs, QStringList{QStringLiteral("UF_BrowseVal")}) << lastMessage();
    // The window manager activates the main window again, once the dialog
    // has gone; the activation's own step follows.
    QApplication::setActiveWindow(window.get());
    window->FormActivate();
    EXPECT_EQ(QApplication::focusWidget(), grid)
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "no focus");
}

// The row's value is offered to Browse Value as the filter compares it, the
// case of a to z only: "été" preselects its own value, not "ÉTÉ".
TEST_F(FilterBrowse, TheRowsValueIsPreselectedAsTheFilterComparesIt)
{
    open();
    grid->setCells(2, 1, QStringLiteral("B"));
    grid->setCells(4, 1, QStringLiteral("Equals"));
    grid->MoveToCell(5, 1);
    queueChoice(*valueDialog);
    tab->BBtn_DSF_TaskFldValue_BrowseClick();
    ASSERT_TRUE(definition().getVL_Loaded(1)) << lastMessage();
    const QStringList values{QStringLiteral("Été"), QStringLiteral("été"), QStringLiteral("ÉTÉ")};
    definition().setVL_TaskFldValCount(1, static_cast<int>(values.size()));
    for (int j = 1; j <= values.size(); ++j)
        definition().setVL_TaskFldValue(1, j, values.at(j - 1));
    grid->setCells(5, 1, QStringLiteral(" été"));
    int selected = -1;
    host.queueDialog(valueDialog->objectName(), [&](TvoDialog &d) {
        selected = static_cast<TUF_BrowseVal &>(d).list()->selectedRow();
        return static_cast<int>(ModalResult::Cancel);
    });
    tab->BBtn_DSF_TaskFldValue_BrowseClick();
    EXPECT_EQ(selected, 1);
}

TEST_F(FilterBrowse, ProjectSourceWithoutMicrosoftProjectShowsMP001AndNoDialog)
{
    open();
    MP = std::make_unique<TvoMP>();
    ASSERT_FALSE(MP->IsInstalled());
    definition().SCF->setDataSourceType(TvoSCF::DataSourceMP);
    window->LoadTab(4);
    grid->MoveToCell(2, 1);
    tab->BBtn_DSF_TaskFld_BrowseClick();
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back().messageId, QStringLiteral("MP001"));
    EXPECT_TRUE(host.shownDialogs.isEmpty());
}

TEST_F(FilterBrowse, ColumnLettersOfAnXlsSourceEndAtIV)
{
    open();
    definition().SCF->setDSF_DrivePathFilenameExtnXL(path(QStringLiteral("Old.xls")));
    grid->setFocus();
    grid->MoveToCell(2, 1);
    QTest::keyClicks(grid, QStringLiteral("1"));
    EXPECT_TRUE(window->balloonHint()->lastText().endsWith(QStringLiteral("Valid Range: A..IV")))
        << window->balloonHint()->lastText().toStdString();
    EXPECT_TRUE(grid->getCells(2, 1).isEmpty());
}

// The sample data file's Excel definition, its files where the sources keep them.
class FilterRun : public FilterBrowse {
protected:
    void SetUp() override
    {
        FilterBrowse::SetUp();
        makeReportLists();
        summary = std::make_unique<TUF_Summary>();
        filterPreview = std::make_unique<TUF_PreviewDSF>();
    }
    void TearDown() override
    {
        window.reset();
        filterPreview.reset();
        summary.reset();
        freeReportLists();
        FilterBrowse::TearDown();
    }
    void openSample()
    {
        makeWindow({sampleDataFile()});
        window->FormActivate();
        ASSERT_GT(SDs->Count(), 0);
        const QString samples = sourceDir() + QStringLiteral("/Samples/");
        TvoSCF &files = *SDs->getItems(1)->SCF;
        ASSERT_EQ(files.DataSourceType, TvoSCF::DataSourceXL);
        files.setDSF_DrivePathFilenameExtnXL(samples + QStringLiteral("Sample_Schedule.xlsx"));
        files.setTF_DrivePathFilenameExtnXL(sourceDir() + QStringLiteral("/Templates/Telvane_ZAV_Orvex_Template.xlsx"));
        files.setOF_DrivePathFilenameExtnXL(path(QStringLiteral("Out.xlsx")));
        SDs->setActiveSD(1);
        definition().DSF->Reset();
        window->LoadTab(0);
        child<QTabWidget>("PC_Main")->setCurrentIndex(4);
        tab = child<DataSourceFilterTab>("TS_DSF");
        grid = tab->grid();
    }
    // Types into the current cell as the user does.
    void type(int col, int row, const QString &text)
    {
        grid->setFocus();
        grid->MoveToCell(col, row);
        QTest::keyClicks(grid, text);
        QTest::keyClick(grid, Qt::Key_Return);
    }
    void chooseOperator(int row, const QString &name)
    {
        grid->MoveToCell(4, row);
        QComboBox *box = tab->operatorDropDown();
        const int index = box->findText(name);
        ASSERT_GT(index, 0);
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    std::unique_ptr<TUF_Summary> summary;
    std::unique_ptr<TUF_PreviewDSF> filterPreview;
};

TEST_F(FilterRun, FilterWrittenOnTheTabKeepsTheSameTasksInThePreviewAndTheRun)
{
    openSample();
    child<QPushButton>("SBtn_DSF_Enable")->click();
    ASSERT_TRUE(grid->Enabled());
    // Row 1: the discipline is given; row 2: and it is not the first value
    // the value browse offers.
    type(2, 1, QStringLiteral("c"));
    chooseOperator(1, QStringLiteral("Is Not Blank"));
    type(2, 2, QStringLiteral("c"));
    chooseOperator(2, QStringLiteral("Does Not Equal"));
    grid->MoveToCell(5, 2);
    queueChoice(*valueDialog);
    tab->BBtn_DSF_TaskFldValue_BrowseClick();
    const QString value = grid->getCells(5, 2);
    ASSERT_FALSE(value.trimmed().isEmpty()) << lastMessage();
    EXPECT_FALSE(grid->getGutterImageVisible(1));
    EXPECT_FALSE(grid->getGutterImageVisible(2)) << grid->getGutterImageHint(2).toStdString();
    window->SaveTab(4);

    const TvoDSF &stored = *definition().DSF;
    ASSERT_EQ(stored.Count(), 2);
    EXPECT_TRUE(stored.Enabled);
    EXPECT_EQ(stored.getItems(1)->FilterOperator, 7);
    EXPECT_TRUE(stored.getItems(2)->AndFlag);
    EXPECT_EQ(stored.getItems(2)->FilterOperator, 1);
    EXPECT_EQ(stored.getItems(2)->TaskFldValueXL, value);

    ASSERT_TRUE(Process->GenerateDSFPreviewXL(1)) << lastMessage();
    const int previewTotal = Process->taskTable().TotalTasks;
    const int previewKept = Process->taskTable().TasksEQFilter;
    EXPECT_GT(previewKept, 0);
    EXPECT_LT(previewKept, previewTotal) << "the filter leaves tasks out";

    ASSERT_TRUE(Process->ProcessDefinition(1)) << lastMessage();
    EXPECT_EQ(Process->taskTable().TotalTasks, previewTotal);
    EXPECT_EQ(Process->taskTable().TasksEQFilter, previewKept);
    EXPECT_EQ(Process->taskTable().TasksNEFilter, previewTotal - previewKept);
}

} // namespace
