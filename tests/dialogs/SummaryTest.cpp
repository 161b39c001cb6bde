#include "base/Errors.h"
#include "config/TvoDV.h"
#include "config/TvoSCF.h"
#include "config/TvoSDs.h"
#include "controls/TvoGrid.h"
#include "core/TvoAD.h"
#include "core/TvoUP.h"
#include "core/widgets/ScreenMetrics.h"
#include "core/widgets/WindowMetrics.h"
#include "dialogs/TUF_Summary.h"
#include "excel/TvoOCP.h"
#include "excel/TvoXL.h"
#include "report_layout/TvoRHs.h"
#include "tests/dialogs/PreviewWindowsHost.h"
#include "tests/dialogs/ShellRecorder.h"
#include "tests/engine/SummaryTestSupport.h"
#include "tests/excel/ExcelTestSupport.h"
#include "tests/support/ModifierKeys.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace {

using Grid = ProcessSummaryForm::Grid;

class SummaryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loadCatalogueForTests();
        makeReportLists();
        UP = std::make_unique<TvoUP>();
        DV = std::make_unique<TvoDV>();
        SDs = std::make_unique<TvoSDs>();
        SDs->setActiveSD(SDs->AddDefinition());
        summary = std::make_unique<TUF_Summary>();
        host.summary = summary.get();
    }
    void TearDown() override
    {
        summary.reset();
        SDs.reset();
        DV.reset();
        UP.reset();
        OCP.reset();
        XL.reset();
        freeReportLists();
    }

    int show(const std::function<int(TUF_Summary &)> &action)
    {
        host.queueDialog(summary->objectName(), [&action](TvoDialog &d) { return action(static_cast<TUF_Summary &>(d)); });
        ModalWatchdog watchdog(*summary);
        const int result = summary->ShowModal();
        EXPECT_FALSE(watchdog.fired);
        return result;
    }

    TvoSD &definition() { return *SDs->activeItem(); }

    PreviewWindowsHost host;
    WindowHostInstaller installed {host};
    std::unique_ptr<TUF_Summary> summary;
};

TEST_F(SummaryTest, TheGridsAreLaidOutFromTheReportLayouts)
{
    const TvoGrid &project = *summary->SG_ProjectSummary;
    auto &grid = const_cast<TvoGrid &>(project);
    // The title block A1:E1 is one merged cell.
    EXPECT_EQ(grid.getCellMergedState(1, 1), cmsTopLeft);
    EXPECT_EQ(grid.getCellMergedState(5, 1), cmsMerged);
    EXPECT_EQ(grid.getCellMergedState(6, 1), cmsNone);
    // Captions are framed, but the heading row's column headings are not.
    EXPECT_EQ(grid.getCells(1, 2), QStringLiteral(" Project Summary "));
    EXPECT_EQ(grid.getCells(1, 39), QStringLiteral("Progress To Date"));
    EXPECT_EQ(summary->SG_TaskSummary->getCells(1, 12), QStringLiteral("Row No."));
    EXPECT_EQ(summary->SG_BaselineSummary->getCells(1, 39), QStringLiteral("Progress To Date"));
    // The heading row wraps and is as high as its tallest caption needs.
    EXPECT_GE(grid.getRowHeights(39), grid.getRowHeights(40));
    // Value cells carry their layout but no text until a run writes one.
    const TvoRF &field = *RFs_PS->getItems(1);
    EXPECT_EQ(grid.getCells(field.Col, field.Row), QString());
    EXPECT_EQ(grid.getCellFontBold(field.Col, field.Row), field.FontBold);
    EXPECT_EQ(summary->SG_TaskSummary->ColCount(), 17);
}

TEST_F(SummaryTest, EveryShowingStartsOnTheProjectSummary)
{
    show([](TUF_Summary &s) {
        s.PC_Summary->setCurrentIndex(2);
        EXPECT_EQ(s.BBtn_Copy->toolTip(), QStringLiteral("Copy the Baseline Summary to the Clipboard.\nShortcut: (Alt-B)"));
        return ModalResult::Close;
    });
    show([](TUF_Summary &s) {
        EXPECT_EQ(s.windowTitle(), QStringLiteral("Telvane ZAV Orvex")) << "the product name, without blanks";
        EXPECT_EQ(s.PC_Summary->currentIndex(), 0);
        EXPECT_EQ(s.BBtn_Copy->toolTip(), QStringLiteral("Copy the Project Summary to the Clipboard.\nShortcut: (Alt-B)"));
        return ModalResult::Close;
    });
}

TEST_F(SummaryTest, CloseAndEscapeAnswerClose)
{
    EXPECT_EQ(show([](TUF_Summary &s) {
                  QTest::keyClick(&s, Qt::Key_Escape);
                  return -1;
              }),
              ModalResult::Close);
    EXPECT_EQ(show([](TUF_Summary &s) {
                  QTest::mouseClick(s.BBtn_Close, Qt::LeftButton);
                  return -1;
              }),
              ModalResult::Close);
    // The title bar's close, and a showing a test leaves unanswered, end the
    // same way: the window's own cancel is Close.
    EXPECT_EQ(show([](TUF_Summary &s) {
                  s.close();
                  return -1;
              }),
              ModalResult::Close);
    EXPECT_EQ(summary->cancelResult(), ModalResult::Close);
}

// Ctrl+Tab and Ctrl+Shift+Tab change pages from the buttons below them
// too, and the tab bar's arrows are no Tab stops.
TEST_F(SummaryTest, CtrlTabChangesPagesFromTheButtonsToo)
{
    for (QToolButton *arrow : summary->PC_Summary->tabBar()->findChildren<QToolButton *>())
        EXPECT_EQ(arrow->focusPolicy(), Qt::NoFocus);
    show([](TUF_Summary &s) {
        s.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&s));
        s.BBtn_Close->setFocus(Qt::TabFocusReason);
        pressChord(&s, Qt::Key_Tab, Qt::ControlModifier, QStringLiteral("\t"));
        EXPECT_EQ(s.PC_Summary->currentIndex(), 1);
        EXPECT_EQ(QApplication::focusWidget(), s.BBtn_Close);
        pressChord(&s, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        pressChord(&s, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(s.PC_Summary->currentIndex(), 3);
        return ModalResult::Close;
    });
}

TEST_F(SummaryTest, CopyLeavesTheHiddenKindColumnsOfTheTaskSummaryOut)
{
    ProcessSummaryForm &form = *summary;
    form.setRowCount(Grid::TaskSummary, 13);
    for (int col = 1; col <= 17; ++col)
        form.setCells(Grid::TaskSummary, col, 13, QStringLiteral("c%1").arg(col));
    for (int col : {4, 6, 8, 10})
        form.setColHide(Grid::TaskSummary, col, true);
    show([](TUF_Summary &s) {
        s.PC_Summary->setCurrentIndex(1);
        QTest::mouseClick(s.BBtn_Copy, Qt::LeftButton);
        return ModalResult::Close;
    });
    const QString text = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\nc1\tc2\tc3\tc5\tc7\tc9\tc11\tc12\tc13\tc14\tc15\tc16\tc17\r\n")))
        << text.right(80).toStdString();
}

// A task name cut to 32,767 characters made its column so wide that the
// status columns were off screen, and an ID of seventy characters beside a
// name did at scale 2: the Task Summary's columns of long texts are fitted
// no wider than some 25 characters (a task's ID), 55 (its name) and 70 (its
// two lists), their task cells elided, the whole text in the cell's tip;
// the run details above the task rows keep their layout.
TEST_F(SummaryTest, TheTaskSummarysLongTextColumnsStayInView)
{
    ProcessSummaryForm &form = *summary;
    TvoGrid &tasks = *summary->SG_TaskSummary;
    const int firstRow = TvoSCF::getTF_TaskSummaryFirstRow();
    form.setRowCount(Grid::TaskSummary, firstRow + 2);
    const QString longName = QStringLiteral("Install the raw water pumps ").repeated(1200).left(32767);
    for (int row = firstRow; row <= firstRow + 2; ++row) {
        for (int col = 1; col <= 17; ++col)
            form.setCells(Grid::TaskSummary, col, row, QStringLiteral(" c%1 ").arg(col));
    }
    for (int col : {2, 3, 11, 12})
        form.setCells(Grid::TaskSummary, col, firstRow + 1, longName);
    form.autoSizeColsMerged(Grid::TaskSummary);
    // Of the window's font: some 25, 55 and 70 characters.
    const auto scaled = [](int designWidth) { return (designWidth * UIAvgCharWidth + 3) / 6; };
    const std::map<int, int> mostOf = {{2, scaled(150)}, {3, scaled(320)}, {11, scaled(400)}, {12, scaled(400)}};
    for (int col = 1; col <= 17; ++col) {
        SCOPED_TRACE(col);
        const bool longTexts = mostOf.count(col) != 0;
        const int most = longTexts ? mostOf.at(col) : 0;
        EXPECT_EQ(tasks.getColMaxWidths(col), most);
        EXPECT_LE(tasks.getColWidths(col), longTexts ? most : 200);
        for (int row = firstRow; row <= firstRow + 2; ++row)
            EXPECT_EQ(tasks.styleOf(*tasks.cellAt(col, row)).ellipsifyText, longTexts) << row;
    }
    // The data file's path keeps its path ellipsis, the filter details their word ellipsis.
    EXPECT_TRUE(tasks.styleOf(*tasks.cellAt(3, 6)).ellipsifyPath);
    EXPECT_TRUE(tasks.styleOf(*tasks.cellAt(3, 11)).ellipsifyText);
    EXPECT_FALSE(tasks.styleOf(*tasks.cellAt(3, 3)).ellipsifyText);
}

class SummaryOpenTest : public SummaryTest {
protected:
    void SetUp() override
    {
        SummaryTest::SetUp();
        sourceWorkbook = sourceDir() + QStringLiteral("/Samples/Sample_Schedule.xlsx");
        definition().SCF->setDataSourceType(TvoSCF::DataSourceXL);
        definition().SCF->setDSF_DrivePathFilenameExtnXL(sourceWorkbook);
        definition().SCF->setDSF_DrivePathFilenameExtnMP(sourceDir() + QStringLiteral("/Samples/Sample_Schedule.xml"));
    }
    // Every cache and flag that an opening of the data source makes stale.
    void fillCaches()
    {
        definition().setWSL_Count(1, 1);
        definition().setWSL_Loaded(1, true);
        definition().setWSL_Loaded(2, true);
        definition().setFL_Count(1);
        definition().setFL_Loaded(true);
        definition().setVL_Count(1);
        definition().setVL_Loaded(1, true);
        SDs->setPreviewDateLoaded(true);
        SDs->setPreviewDSFLoaded(true);
    }
    void expectCachesCleared(bool worksheets)
    {
        EXPECT_EQ(definition().getWSL_Loaded(1), !worksheets);
        EXPECT_TRUE(definition().getWSL_Loaded(2)); // the template's list stays
        EXPECT_FALSE(definition().FL_Loaded);
        EXPECT_FALSE(definition().getVL_Loaded(1));
        EXPECT_FALSE(SDs->PreviewDateLoaded);
        EXPECT_FALSE(SDs->PreviewDSFLoaded);
    }
    void expectCachesKept()
    {
        EXPECT_TRUE(definition().getWSL_Loaded(1));
        EXPECT_TRUE(definition().FL_Loaded);
        EXPECT_TRUE(definition().getVL_Loaded(1));
        EXPECT_TRUE(SDs->PreviewDateLoaded);
        EXPECT_TRUE(SDs->PreviewDSFLoaded);
    }
    void clickOpenDataSource()
    {
        show([](TUF_Summary &s) {
            QTest::mouseClick(s.BBtn_OpenDSF, Qt::LeftButton);
            return ModalResult::Close;
        });
    }

    QString sourceWorkbook;
    ShellRecorder shell;
};

TEST_F(SummaryOpenTest, OpeningTheDataSourceForgetsWhatWasReadFromItAndHandsItToTheShell)
{
    XL = std::make_unique<TvoXL>(9);
    OCP = std::make_unique<TvoOCP>();
    fillCaches();
    clickOpenDataSource();
    expectCachesCleared(true);
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_EQ(shell.opened[0], QUrl::fromLocalFile(sourceWorkbook));
    EXPECT_TRUE(host.messages.empty());

    // A Microsoft Project source keeps the worksheet lists.
    definition().SCF->setDataSourceType(TvoSCF::DataSourceMP);
    fillCaches();
    clickOpenDataSource();
    expectCachesCleared(false);
    ASSERT_EQ(shell.opened.size(), 2u);
    EXPECT_EQ(shell.opened[1].toLocalFile(), sourceDir() + QStringLiteral("/Samples/Sample_Schedule.xml"));
}

// A path that a shell would split or run is handed over whole, as one file.
TEST_F(SummaryOpenTest, APathIsHandedToTheShellAsOneFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Tasks; rm -rf $HOME 'x' && echo.xlsx"));
    ASSERT_TRUE(QFile::copy(sourceWorkbook, path));
    definition().SCF->setDSF_DrivePathFilenameExtnXL(path);
    clickOpenDataSource();
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_TRUE(shell.opened[0].isLocalFile());
    EXPECT_EQ(shell.opened[0].toLocalFile(), path);
}

TEST_F(SummaryOpenTest, CancellingTheCompatibilityPackQuestionOpensAndClearsNothing)
{
    OfficeRegistry office;
    OfficeRegistry::Excel excel = OfficeRegistry::excelOfVersion(2); // Excel 2002, no Pack
    excel.packName = std::nullopt;
    office.install(excel);
    XL = std::make_unique<TvoXL>();
    OCP = std::make_unique<TvoOCP>();
    fillCaches();
    host.queueAnswer(ModalResult::Cancel);
    clickOpenDataSource();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].messageId, QStringLiteral("UOCP002"));
    expectCachesKept();
    EXPECT_TRUE(shell.opened.empty());
}

// Only an existing file of the field's kind reaches the shell: a missing
// file, a file of another kind and a path that is not absolute are refused
// by the field's checks with their message.
TEST_F(SummaryOpenTest, OnlyAnExistingFileOfTheFieldsKindIsOpened)
{
    const QString paths[] = {
        sourceDir() + QStringLiteral("/Samples/Missing.xlsx"),
        sourceDir() + QStringLiteral("/Samples/Sample.zave"),
        QStringLiteral("Samples/Sample_Schedule.xlsx"),
    };
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        host.messages.clear();
        definition().SCF->setDSF_DrivePathFilenameExtnXL(path);
        fillCaches();
        clickOpenDataSource();
        EXPECT_EQ(host.messages.size(), 1u);
        expectCachesKept();
    }
    EXPECT_TRUE(shell.opened.empty());
}

TEST_F(SummaryOpenTest, OpenOutputFileOpensTheOutputWorkbookAndKeepsTheCaches)
{
    definition().SCF->setOF_DrivePathFilenameExtnXL(sourceWorkbook);
    fillCaches();
    show([](TUF_Summary &s) {
        s.setOpenOutputFileVisible(true);
        QTest::mouseClick(s.BBtn_OpenOF, Qt::LeftButton);
        return ModalResult::Close;
    });
    expectCachesKept();
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_EQ(shell.opened[0].toLocalFile(), sourceWorkbook);
}

// On a desktop where nothing opens workbooks the user is told so.
TEST_F(SummaryOpenTest, OpenOutputFileThatNothingOpensSaysSo)
{
    definition().SCF->setOF_DrivePathFilenameExtnXL(sourceWorkbook);
    host.shellOpenFails = true;
    show([](TUF_Summary &s) {
        s.setOpenOutputFileVisible(true);
        QTest::mouseClick(s.BBtn_OpenOF, Qt::LeftButton);
        return ModalResult::Close;
    });
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].kind, sdkWarning);
    EXPECT_EQ(host.messages[0].lines.value(0), QStringLiteral("Unable to open the Output File."));
    EXPECT_EQ(host.messages[0].lines.value(2), sourceWorkbook);
}

// A failure below the button (here the message box itself) ends in the
// button's handler, never in the toolkit's event loop.
TEST_F(SummaryOpenTest, AFailureOfTheChecksEndsInTheHandler)
{
    struct FailingHost : PreviewWindowsHost {
        StdDlgAnswer showStdDlg(const StdDlgMessage &) override { throw TvoError(QStringLiteral("The message box is gone.")); }
    } failing;
    WindowHostInstaller failingInstalled {failing};
    definition().SCF->setDSF_DrivePathFilenameExtnXL(QString()); // undefined: its warning fails
    fillCaches();
    failing.queueDialog(summary->objectName(), [](TvoDialog &d) {
        QTest::mouseClick(static_cast<TUF_Summary &>(d).BBtn_OpenDSF, Qt::LeftButton);
        return ModalResult::Close;
    });
    EXPECT_EQ(summary->ShowModal(), ModalResult::Close);
    expectCachesKept();
    EXPECT_TRUE(shell.opened.empty());
}

} // namespace

namespace {

// The window's fit with fixed frame measures and a large work area.
class SummarySizeTest : public SummaryTest {
protected:
    void SetUp() override
    {
        setWindowMetricsForTests({.frame = 4, .dialogFrame = 3, .caption = 19, .menu = 19, .scrollBar = 17});
        setWorkAreaForTests(QRect(0, 0, 2400, 2000));
        SummaryTest::SetUp();
    }
    void TearDown() override
    {
        SummaryTest::TearDown();
        setWorkAreaForTests(QRect());
        setWindowMetricsForTests({});
    }
    // The outer height that shows the whole grid of the page shown.
    static int fittedHeight(TUF_Summary &s, int page)
    {
        TvoGrid &grid = *s.grid(page);
        grid.SetScrollBarKind(ssNone);
        const int content = grid.CalcTotalHeight();
        grid.SetScrollBarKind(ssBoth);
        return 2 * 4 + 19 + s.Bvl_Summary_T->height() + QFontMetrics(s.PC_Summary->tabBar()->font()).height() + 8
            + content + s.Pnl_Summary_BBtn->height() + 10;
    }
};

TEST_F(SummarySizeTest, APageChangeRefitsWhileAutoSizeIsDownAndKeepsTheSizeWhenUp)
{
    show([](TUF_Summary &s) {
        EXPECT_TRUE(s.SBtn_AutoSize->isChecked());
        EXPECT_EQ(s.outerGeometry().height(), fittedHeight(s, 0));
        s.PC_Summary->setCurrentIndex(1);
        EXPECT_EQ(s.outerGeometry().height(), fittedHeight(s, 1));
        EXPECT_LT(fittedHeight(s, 1), fittedHeight(s, 0));
        // Auto Size up: the size stays whatever the page.
        QTest::mouseClick(s.SBtn_AutoSize, Qt::LeftButton);
        EXPECT_FALSE(s.SBtn_AutoSize->isChecked());
        const QSize kept = s.outerGeometry().size();
        s.PC_Summary->setCurrentIndex(0);
        EXPECT_EQ(s.outerGeometry().size(), kept);
        return ModalResult::Close;
    });
    EXPECT_FALSE(UP->AutoSizeSummary); // stored when the window closed
}

// Maximise and restore reach the window as state changes (changeEvent).
TEST_F(SummarySizeTest, MaximisedDisablesAutoSizeAndRestoringRefits)
{
    show([](TUF_Summary &s) {
        const QSize fitted = s.outerGeometry().size();
        s.setProgramGeometry(QRect(QPoint(30, 40), fitted - QSize(100, 100)));
        s.setWindowState(s.windowState() | Qt::WindowMaximized);
        EXPECT_FALSE(s.SBtn_AutoSize->isEnabled());
        s.setWindowState(s.windowState() & ~Qt::WindowMaximized);
        EXPECT_TRUE(s.SBtn_AutoSize->isEnabled());
        EXPECT_EQ(s.outerGeometry().size(), fitted);
        return ModalResult::Close;
    });
}

} // namespace
