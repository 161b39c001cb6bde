// The Data Source Map tab with the real data file, validation and engine
// behind the window: the rows the options ask for, the checks of what the
// user types or pastes, Default for a Microsoft Project source, and Browse
// reading the field list of the sample workbook.
#include "tests/main_window/MainWindowTestSupport.h"

#include "config/TvoDF.h"
#include "config/TvoDV.h"
#include "config/TvoSDs.h"
#include "controls/TF2Editor.h"
#include "controls/TvoGrid.h"
#include "core/TvoUP.h"
#include "core/widgets/TvoBalloonHint.h"
#include "dialogs/TUF_BrowseFld.h"
#include "engine/TvoProcess.h"
#include "excel/TvoXL.h"
#include "main_window/DataSourceMapTab.h"
#include "msproject/TvoMP.h"
#include "platform/workbook/WorkbookServer.h"
#include "tests/msproject/MpTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QClipboard>
#include <QFile>
#include <QAction>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <functional>

namespace {

constexpr int MapTab = 3;

struct Options {
    bool bl = false, earlyBL = false, lateBL = false, act = false, tgt = false, earlyTGT = false, lateTGT = false,
         mh = false, cost = false;
};

class DataSourceMapTabTest : public MainWindowTest {
protected:
    void TearDown() override
    {
        window.reset();
        Process.reset();
        XL.reset();
        MainWindowTest::TearDown();
    }

    TvoSD &definition() const { return *SDs->activeItem(); }
    TvoGrid *grid() const { return child<TvoGrid>("SG_DSM"); }
    DataSourceMapTab *tab() const { return child<DataSourceMapTab>("TS_DSM"); }
    QTabWidget *pages() const { return child<QTabWidget>("PC_Main"); }

    void setOptions(const Options &o)
    {
        TvoSCO &sco = *definition().SCO;
        sco.setGenerateBL(o.bl);
        sco.setGenerateEarlyBL(o.earlyBL);
        sco.setGenerateLateBL(o.lateBL);
        sco.setGenerateACT(o.act);
        sco.setGenerateTGT(o.tgt);
        sco.setGenerateEarlyTGT(o.earlyTGT);
        sco.setGenerateLateTGT(o.lateTGT);
        sco.setGraphMH(o.mh);
        sco.setGraphCost(o.cost);
    }
    void setExcelSource(const QString &path)
    {
        definition().SCF->setDataSourceType(TvoSCF::DataSourceXL);
        definition().SCF->setDSF_DrivePathFilenameExtnXL(path);
        definition().SCF->setDSF_TaskWS(QStringLiteral("Task_Table1"));
        definition().SCF->setDSF_THR(1);
    }
    // The user clicks the Data Source Map tab (from another one).
    void showMap()
    {
        if (pages()->currentIndex() == MapTab)
            pages()->setCurrentIndex(0);
        pages()->setCurrentIndex(MapTab);
        ASSERT_EQ(window->activeTab(), MapTab);
    }
    QStringList gutterTexts() const
    {
        QStringList texts;
        for (int r = 1; r <= grid()->RowCount(); ++r)
            texts << grid()->getGutterCellText(r);
        return texts;
    }
    QList<int> flaggedRows() const
    {
        QList<int> rows;
        for (int r = 1; r <= grid()->RowCount(); ++r)
            if (grid()->getGutterImageVisible(r))
                rows << r;
        return rows;
    }
    void typeInCell(int col, int row, const QString &text)
    {
        grid()->setFocus();
        grid()->MoveToCell(col, row);
        QTest::keyClicks(grid(), text);
    }
    QString balloon() const { return window->balloonHint()->lastText(); }
    // The map shown in the active window with the grid focused, as the
    // window's shortcuts see it.
    void focusGridInActiveWindow()
    {
        makeWindow();
        setOptions({.bl = true});
        showMap();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        grid()->setFocus();
    }
};

TEST_F(DataSourceMapTabTest, VisibleRowsFollowTheStoredOptions)
{
    makeWindow();
    setOptions({.bl = true});
    showMap();
    EXPECT_EQ(gutterTexts(), (QStringList{QStringLiteral(" Task ID "), QStringLiteral(" Task Name "),
                                          QStringLiteral(" Baseline Start Date "), QStringLiteral(" Baseline Finish Date ")}));

    // Target with its early dates, chosen while another tab shows: the map
    // shows the new rows when it is next loaded.
    pages()->setCurrentIndex(0);
    setOptions({.bl = true, .tgt = true, .earlyTGT = true});
    pages()->setCurrentIndex(MapTab);
    EXPECT_EQ(gutterTexts(),
              (QStringList{QStringLiteral(" Task ID "), QStringLiteral(" Task Name "),
                           QStringLiteral(" Baseline Start Date "), QStringLiteral(" Baseline Finish Date "),
                           QStringLiteral(" Start Date "), QStringLiteral(" Finish Date "),
                           QStringLiteral(" Early Start Date "), QStringLiteral(" Early Finish Date ")}));
    EXPECT_EQ(tab()->mapRowOf(5), 11);
    EXPECT_EQ(tab()->mapRowOf(8), 14);
    EXPECT_EQ(tab()->displayRowOf(13), 7);
    EXPECT_EQ(tab()->displayRowOf(19), 0);
}

TEST_F(DataSourceMapTabTest, FileCloseTakesTheBrowseButtonAwayWithTheRows)
{
    makeWindow();
    setOptions({.bl = true});
    showMap();
    grid()->setFocus();
    grid()->MoveToCell(1, 1);
    QPushButton *browse = child<QPushButton>("BBtn_DSM_TaskFld_Browse");
    ASSERT_TRUE(browse->isVisible());
    host.queueAnswer(ModalResult::No); // the changes are not saved
    window->findChild<QAction *>(QStringLiteral("MI_File_Close"))->trigger();
    QApplication::processEvents();
    EXPECT_EQ(grid()->RowCount(), 0);
    EXPECT_FALSE(browse->isVisible()) << "the button stays over the heading";
    window->resize(window->width() + 40, window->height() + 40);
    QApplication::processEvents();
    EXPECT_FALSE(browse->isVisible());
    EXPECT_TRUE(host.systemErrors.empty()) << host.systemErrors.front().text.toStdString();
}

TEST_F(DataSourceMapTabTest, EditsReachTheMappedRowsAndHiddenRowsKeepTheirValues)
{
    makeWindow();
    setOptions({.act = true});
    definition().DSM->getItems(3)->setTaskFldXL(QStringLiteral("Q")); // Baseline Start, not shown
    showMap();
    ASSERT_EQ(tab()->mapRowOf(3), 11); // Start Date
    DF->setModified(false);
    typeInCell(1, 3, QStringLiteral("e"));
    EXPECT_EQ(grid()->getCells(1, 3), QStringLiteral("E"));
    EXPECT_TRUE(DF->Modified) << "every edit marks the data file modified at once";
    grid()->setCells(2, 3, QStringLiteral("  Start  "));
    pages()->setCurrentIndex(0); // stores the tab
    EXPECT_EQ(definition().DSM->getItems(11)->getTaskFldXL(), QStringLiteral("E"));
    EXPECT_EQ(definition().DSM->getItems(11)->getTaskFldDescXL(), QStringLiteral("Start"));
    EXPECT_EQ(definition().DSM->getItems(3)->getTaskFldXL(), QStringLiteral("Q"));
}

TEST_F(DataSourceMapTabTest, ExcelColumnFilterTakesUpperCaseLettersWithinTheSourcesRange)
{
    XL = std::make_unique<TvoXL>(9); // Excel 2021
    struct Case {
        const char *path;
        const char *range;
    };
    const Case cases[] = {{"/data/plan.xls", "Valid Range: A..IV"}, {"/data/plan.xlsx", "Valid Range: A..XFD"}};
    makeWindow();
    setOptions({.bl = true});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        setExcelSource(QString::fromLatin1(c.path));
        showMap();
        typeInCell(1, 1, QStringLiteral("b"));
        EXPECT_EQ(grid()->getCells(1, 1), QStringLiteral("B"));
        QTest::keyClicks(grid(), QStringLiteral("1"));
        EXPECT_EQ(grid()->getCells(1, 1), QStringLiteral("B")) << "a digit is refused";
        EXPECT_EQ(balloon(), QStringLiteral("Please enter a valid Task Field.\n") + QLatin1String(c.range));
        QTest::keyClicks(grid(), QStringLiteral("cd"));
        QTest::keyClicks(grid(), QStringLiteral("e"));
        EXPECT_EQ(grid()->getCells(1, 1), QStringLiteral("BCD")) << "a fourth letter is refused";
        EXPECT_EQ(balloon(), QStringLiteral("The maximum length for this Field is 3 characters."));
        // The warning hangs under the cell typed into.
        QWidget *shown = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("BalloonHint") && top->isVisible())
                shown = top;
        ASSERT_TRUE(shown);
        const TRect cell = grid()->DataToClientRect(grid()->CellRect(1, 1));
        const QPoint cellBottomLeft = grid()->viewport()->mapToGlobal(QPoint(cell.Left, cell.Bottom));
        EXPECT_NEAR(shown->y(), cellBottomLeft.y(), 8);
        EXPECT_GE(shown->x(), cellBottomLeft.x());
        EXPECT_LE(shown->x(), cellBottomLeft.x() + cell.width());
    }
    // A description takes any character.
    typeInCell(2, 1, QStringLiteral("Col 1: id"));
    EXPECT_EQ(grid()->getCells(2, 1), QStringLiteral("Col 1: id"));
}

TEST_F(DataSourceMapTabTest, LeavingTheGridHidesTheBalloon)
{
    makeWindow();
    setOptions({.bl = true});
    showMap();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    typeInCell(1, 1, QStringLiteral("7"));
    ASSERT_TRUE(window->balloonHint()->isShown());
    child<QPushButton>("SBtn_DSM_AutoSize")->setFocus();
    EXPECT_FALSE(window->balloonHint()->isShown());
}

TEST_F(DataSourceMapTabTest, PastedColumnLettersAreCheckedAsTypedOnes)
{
    // Pasting never passes the character filter: the change handler keeps
    // what typing would have kept.
    makeWindow();
    setOptions({.bl = true});
    setExcelSource(QStringLiteral("/data/plan.xlsx"));
    showMap();
    grid()->setFocus();
    grid()->MoveToCell(1, 3);
    QApplication::clipboard()->setText(QStringLiteral("c1"));
    grid()->PasteFromClipboard();
    EXPECT_EQ(grid()->getCells(1, 3), QStringLiteral("C"));
    EXPECT_TRUE(balloon().startsWith(QStringLiteral("Please enter a valid Task Field.")));

    // In the cell's edit box (F2) too, which holds three characters.
    grid()->MoveToCell(1, 4);
    QTest::keyClick(grid(), Qt::Key_F2);
    TF2Editor *editor = grid()->F2Editor();
    ASSERT_TRUE(editor->isVisible());
    QApplication::clipboard()->setText(QStringLiteral("ab-cd"));
    editor->paste();
    EXPECT_EQ(grid()->getCells(1, 4), QStringLiteral("AB"));
    EXPECT_EQ(editor->text(), QStringLiteral("AB"));
}

// The Edit menu claims Ctrl+C, Ctrl+X and Ctrl+V for the window; in the grid
// they are the grid's keys, and the menu's commands act on the focused grid.
TEST_F(DataSourceMapTabTest, ClipboardKeysAndEditCommandsReachTheFocusedGrid)
{
    focusGridInActiveWindow();
    ASSERT_TRUE(grid()->hasFocus());
    struct Case {
        const char *name;
        std::function<void()> act;
        QString cellBefore, clipboardBefore, cellAfter, clipboardAfter;
    };
    auto key = [this](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        return [this, key, modifiers] { QTest::keyClick(grid(), key, modifiers); };
    };
    auto command = [this](const char *name) { return [this, name] { child<QAction>(name)->trigger(); }; };
    const QString pasted = QStringLiteral("Pasted");
    const QString held = QStringLiteral("Held");
    const Case cases[] = {
        {"Ctrl+V", key(Qt::Key_V, Qt::ControlModifier), QString(), pasted, pasted, pasted},
        {"Ctrl+C", key(Qt::Key_C, Qt::ControlModifier), held, pasted, held, held + QStringLiteral("\r\n")},
        {"Ctrl+X", key(Qt::Key_X, Qt::ControlModifier), held, pasted, QString(), held + QStringLiteral("\r\n")},
        {"Edit > Paste", command("MI_Edit_Paste"), QString(), pasted, pasted, pasted},
        {"Edit > Copy", command("MI_Edit_Copy"), held, pasted, held, held + QStringLiteral("\r\n")},
        {"Edit > Cut", command("MI_Edit_Cut"), held, pasted, QString(), held + QStringLiteral("\r\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        grid()->MoveToCell(2, 3);
        grid()->setCells(2, 3, c.cellBefore);
        QApplication::clipboard()->setText(c.clipboardBefore);
        c.act();
        EXPECT_EQ(grid()->getCells(2, 3), c.cellAfter);
        EXPECT_EQ(QApplication::clipboard()->text(), c.clipboardAfter);
        EXPECT_TRUE(grid()->hasFocus());
    }
}

TEST_F(DataSourceMapTabTest, TabAndEnterInTheCellEditBoxMoveBetweenCells)
{
    // The edit box over a cell would hand Tab to the window's focus chain;
    // here it moves to the next cell and the grid keeps the focus.
    focusGridInActiveWindow();
    grid()->MoveToCell(1, 2);
    QTest::keyClick(grid(), Qt::Key_F2);
    TF2Editor *editor = grid()->F2Editor();
    ASSERT_TRUE(editor->isVisible());
    QTest::keyClicks(editor, QStringLiteral("x"));
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(grid()->getCells(1, 2), QStringLiteral("X"));
    EXPECT_EQ(QPoint(grid()->Col(), grid()->Row()), QPoint(2, 2));
    EXPECT_TRUE(grid()->hasFocus());

    QTest::keyClick(grid(), Qt::Key_F2);
    QTest::keyClick(editor, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QPoint(grid()->Col(), grid()->Row()), QPoint(1, 2));

    // Enter goes right, and from the description to the next row's field:
    // the filler column is never current.
    grid()->MoveToCell(2, 2);
    QTest::keyClick(grid(), Qt::Key_F2);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(QPoint(grid()->Col(), grid()->Row()), QPoint(1, 3));
    EXPECT_TRUE(grid()->hasFocus());
}

TEST_F(DataSourceMapTabTest, RowChecksFlagInvalidRequiredAndLaterDuplicateRows)
{
    makeWindow();
    setOptions({.bl = true, .act = true});
    setExcelSource(QStringLiteral("/data/plan.xlsx"));
    TvoDSM &map = *definition().DSM;
    map.getItems(2)->setTaskFldXL(QStringLiteral("B"));
    map.getItems(3)->setTaskFldXL(QStringLiteral("C"));
    map.getItems(4)->setTaskFldXL(QStringLiteral("C"));
    map.getItems(11)->setTaskFldXL(QStringLiteral("F"));
    map.getItems(12)->setTaskFldXL(QStringLiteral("G"));
    map.getItems(19)->setTaskFldXL(QStringLiteral("H"));
    showMap();
    // Task ID is empty and passes; Baseline Finish Date repeats column C.
    EXPECT_EQ(flaggedRows(), QList<int>{4});
    EXPECT_EQ(grid()->getGutterImageHint(4),
              QStringLiteral("The Baseline Finish Date Task Field is the same as the Baseline Start Date Task Field."));

    typeInCell(1, 4, QStringLiteral("d"));
    EXPECT_TRUE(flaggedRows().isEmpty()) << "the rows are checked as the user types";

    grid()->MoveToCell(1, 5); // Start Date, required
    QTest::keyClick(grid(), Qt::Key_Delete);
    EXPECT_EQ(flaggedRows(), QList<int>{5});
    EXPECT_EQ(grid()->getGutterImageHint(5), QStringLiteral("The Start Date Task Field is undefined."));
}

// A window at rest paints nothing: on the map with an invalid Task Field's
// mark in its gutter (the grid once placed the mark in its paint, and each
// paint asked for the next), and on every other tab.
TEST_F(DataSourceMapTabTest, TheWindowAtRestPaintsNothingOnAnyTab)
{
    makeWindow();
    setOptions({.bl = true});
    setExcelSource(sourceDir() + QStringLiteral("/Samples/Sample_Schedule.xlsx"));
    definition().DSM->getItems(2)->setTaskFldXL(QStringLiteral("YFE"));
    showMap();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(flaggedRows().contains(2));
    for (const int page : {MapTab, 0, 1, 2, 4}) {
        SCOPED_TRACE(page);
        pages()->setCurrentIndex(page);
        QTest::qWait(200); // the switch's own paints
        WindowPaints paints(window.get());
        QTest::qWait(page == MapTab ? 1000 : 500);
        EXPECT_LE(paints.count, 2) << "paints without input: " << paints.painted.join(u' ').toStdString();
    }
}

TEST_F(DataSourceMapTabTest, DefaultRestoresTheProjectFieldsOnlyForAProjectSource)
{
    makeWindow();
    setOptions({.bl = true});
    TvoDSM &map = *definition().DSM;
    for (int i : {1, 2, 3, 4}) {
        map.getItems(i)->setTaskFldMP(QStringLiteral("Text%1").arg(i));
        map.getItems(i)->setTaskFldDescMP(QStringLiteral("Old description"));
        map.getItems(i)->setTaskFldXL(QStringLiteral("Z"));
    }
    auto *defaultButton = child<QPushButton>("BBtn_DSM_Default");
    auto *update = child<QPushButton>("BBtn_DSM_UpdateTaskFldDesc");

    showMap(); // an Excel source
    EXPECT_FALSE(defaultButton->isEnabled());
    EXPECT_TRUE(update->isEnabled());
    DF->setModified(false);
    tab()->DefaultMPFields();
    EXPECT_EQ(grid()->getCells(1, 1), QStringLiteral("Z"));
    EXPECT_FALSE(DF->Modified);

    definition().SCF->setDataSourceType(TvoSCF::DataSourceMP);
    showMap();
    EXPECT_TRUE(defaultButton->isEnabled());
    EXPECT_FALSE(update->isEnabled());
    EXPECT_EQ(grid()->getCells(1, 1), QStringLiteral("Text1"));
    QTest::mouseClick(defaultButton, Qt::LeftButton);
    const QStringList expected{QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Baseline Start"),
                               QStringLiteral("Baseline Finish")};
    for (int r = 1; r <= 4; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(grid()->getCells(1, r), expected[r - 1]);
        EXPECT_TRUE(grid()->getCells(2, r).isEmpty());
        EXPECT_EQ(map.getItems(r)->getTaskFldMP(), expected[r - 1]);
    }
    EXPECT_EQ(map.getItems(5)->getTaskFldMP(), QString()) << "rows not shown are left alone";
    EXPECT_TRUE(DF->Modified);
    EXPECT_TRUE(host.messages.empty()) << "Default asks nothing";
}

TEST_F(DataSourceMapTabTest, AutoSizeIsAPreferenceThatADraggedColumnReleases)
{
    UP->setAutoSizeDSM(true);
    makeWindow();
    showMap();
    auto *autoSize = child<QPushButton>("SBtn_DSM_AutoSize");
    EXPECT_TRUE(autoSize->isChecked());
    QTest::mouseClick(autoSize, Qt::LeftButton);
    EXPECT_FALSE(UP->AutoSizeDSM);
    QTest::mouseClick(autoSize, Qt::LeftButton);
    EXPECT_TRUE(UP->AutoSizeDSM);
    grid()->OnUserColWidthChanged(grid(), 1);
    EXPECT_FALSE(autoSize->isChecked());
    EXPECT_FALSE(UP->AutoSizeDSM);
}

TEST_F(DataSourceMapTabTest, GoToConfigErrorFindsTheDisplayRowOfTheMapRow)
{
    makeWindow();
    setOptions({.act = true});
    DV->AddCfgErr(QStringLiteral("Data Source Map"), QStringLiteral("Start Date Task Field"), QString(), QString(),
                  TvoDV::TabDSM, 1648, 11);
    window->GoToConfigError(1);
    EXPECT_EQ(window->activeTab(), MapTab);
    EXPECT_EQ(QPoint(grid()->Col(), grid()->Row()), QPoint(1, 3)); // Task ID, Task Name, Start Date
}

// Browse with the engine reading the sample workbook.
class DataSourceMapBrowseTest : public DataSourceMapTabTest {
protected:
    void SetUp() override
    {
        DataSourceMapTabTest::SetUp();
        WorkbookApplication::registerServer();
        XL = std::make_unique<TvoXL>(9);
        Process = std::make_unique<TvoProcess>();
        dialog = std::make_unique<TUF_BrowseFld>();
        makeWindow();
        setOptions({.bl = true});
        setExcelSource(sourceDir() + QStringLiteral("/Samples/Sample_Schedule.xlsx"));
    }
    void TearDown() override
    {
        dialog.reset();
        window.reset();
        MP.reset();
        DataSourceMapTabTest::TearDown();
    }
    void clickBrowse() { child<QPushButton>("BBtn_DSM_TaskFld_Browse")->click(); }
    // The user picks the preset row (the one the cell names) with Select.
    void queueSelect(bool importDescription)
    {
        host.queueDialog(QStringLiteral("UF_BrowseFld"), [importDescription](TvoDialog &d) {
            auto &browse = static_cast<TUF_BrowseFld &>(d);
            browse.importDescriptionBox()->setChecked(importDescription);
            browse.findChild<QPushButton *>(QStringLiteral("BBtn_Select"))->click();
            return -1;
        });
    }
    void queueRefresh()
    {
        host.queueDialog(QStringLiteral("UF_BrowseFld"), [](TvoDialog &d) {
            d.findChild<QPushButton *>(QStringLiteral("BBtn_Refresh"))->click();
            return -1;
        });
    }
    int reads() const { return static_cast<int>(host.progress.addedSteps.size()); }

    std::unique_ptr<TUF_BrowseFld> dialog;
};

TEST_F(DataSourceMapBrowseTest, BrowseReadsTheFieldListOnceAndRefreshReadsItAgain)
{
    showMap();
    grid()->MoveToCell(1, 2);
    grid()->setCells(1, 2, QStringLiteral("c"));
    DF->setModified(false);
    queueSelect(true);
    clickBrowse();
    ASSERT_EQ(host.shownDialogs, QStringList{QStringLiteral("UF_BrowseFld")}) << host.messages.size();
    ASSERT_TRUE(definition().FL_Loaded);
    const int firstRead = reads();
    EXPECT_GT(firstRead, 0);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral(" Select Data Source Map Task Field: Task Name "));
    EXPECT_EQ(grid()->getCells(1, 2), QStringLiteral("C"));
    QString header;
    for (int i = 1; i <= definition().FL_Count(); ++i)
        if (definition().getFL_TaskFld(i) == QLatin1String("C"))
            header = definition().getFL_TaskFldDesc(i);
    EXPECT_FALSE(header.isEmpty());
    EXPECT_EQ(grid()->getCells(2, 2), QString(header).replace(u'\n', u' '));
    EXPECT_TRUE(DF->Modified);
    EXPECT_TRUE(window->isEnabled());
    EXPECT_FALSE(window->isBusy());

    // A second Browse uses the list read; Refresh reads it again and shows
    // the dialog again.
    host.queueDialogResult(QStringLiteral("UF_BrowseFld"), ModalResult::Cancel);
    clickBrowse();
    EXPECT_EQ(reads(), firstRead);
    queueRefresh();
    host.queueDialogResult(QStringLiteral("UF_BrowseFld"), ModalResult::Cancel);
    clickBrowse();
    EXPECT_EQ(reads(), 2 * firstRead);
    EXPECT_EQ(host.shownDialogs.size(), 4);
}

TEST_F(DataSourceMapBrowseTest, AFailedReadShowsNoDialogAndClosesTheBracket)
{
    const QString damaged = path(QStringLiteral("damaged.xlsx"));
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is no workbook");
    file.close();
    setExcelSource(damaged);
    showMap();
    const bool drops = window->acceptDrops();
    clickBrowse();
    EXPECT_TRUE(host.shownDialogs.isEmpty());
    ASSERT_FALSE(host.messages.empty()) << "the engine says why";
    EXPECT_FALSE(definition().FL_Loaded);
    EXPECT_TRUE(window->isEnabled());
    EXPECT_FALSE(window->isBusy());
    EXPECT_EQ(window->acceptDrops(), drops);
}

TEST_F(DataSourceMapBrowseTest, AMissingSourceStopsAtItsCheckBeforeAnyRead)
{
    setExcelSource(path(QStringLiteral("missing.xlsx")));
    showMap();
    clickBrowse();
    EXPECT_TRUE(host.shownDialogs.isEmpty());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(reads(), 0);
}

TEST_F(DataSourceMapBrowseTest, AProjectSourceBrowsesTheSchedulesFieldsWithTheirDescriptions)
{
    installProject2021Facade();
    ASSERT_TRUE(MP);
    definition().SCF->setDataSourceType(TvoSCF::DataSourceMP);
    definition().SCF->setDSF_DrivePathFilenameExtnMP(sourceDir() + QStringLiteral("/Samples/Sample_Schedule.xml"));
    showMap();
    grid()->MoveToCell(1, 3); // Baseline Start Date
    grid()->setCells(1, 3, QStringLiteral("baseline start"));
    queueSelect(true);
    clickBrowse();
    ASSERT_EQ(host.shownDialogs, QStringList{QStringLiteral("UF_BrowseFld")}) << host.messages.size();
    EXPECT_FALSE(dialog->filterList()->isHidden()) << "a schedule's fields come with their filter";
    EXPECT_EQ(grid()->getCells(1, 3), QStringLiteral("Baseline Start"));
    EXPECT_FALSE(grid()->getCells(2, 3).isEmpty()) << "the field's description";
    EXPECT_FALSE(grid()->getCells(2, 3).contains(u'\n'));
    EXPECT_FALSE(grid()->getGutterImageVisible(3));
}

} // namespace
