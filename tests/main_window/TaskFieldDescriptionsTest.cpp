// Update Task Field Descriptions on the Data Source Map and Data Source
// Filter tabs: the header texts of the field list read from an Excel
// source become the descriptions beside the mapped columns.
#include "tests/main_window/MainWindowTestSupport.h"

#include "config/TvoDF.h"
#include "config/TvoSDs.h"
#include "controls/TvoGrid.h"
#include "engine/TvoProcess.h"
#include "excel/TvoXL.h"
#include "main_window/MainStatusBar.h"

#include <QPushButton>
#include <QAbstractButton>
#include <QTabWidget>
#include <QTest>

namespace {

// Opens a definition with seven mapped rows and a field list of three columns already loaded, so
// an update can run without Excel. The tests write column letters into a grid, queue an answer,
// run the update and then check the messages in host and the description column.
class TaskFieldDescriptionsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        makeWindow();
        TvoSCO &sco = *definition().SCO;
        sco.setGenerateBL(true);
        sco.setGenerateACT(true); // rows Task ID .. Baseline Finish, Start, Finish, % Complete
        // The extension counts although the file is not read: it makes IV the last valid column.
        definition().SCF->setDSF_DrivePathFilenameExtnXL(path(QStringLiteral("not-read.xls")));
        definition().SCF->setDSF_TaskWS(QStringLiteral("Tasks"));
        // The field list as a Browse read it: no Excel and no file needed.
        definition().setFL_Count(3);
        // Headers hold line breaks, as wrapped cells do; the update writes them with spaces, so
        // "Task\nID" becomes "Task ID".
        const char *const fields[][2] = {{"A", "Task\nID"}, {"B", "Task Name"}, {"C", "Baseline\nStart\nDate"}};
        // The field list counts from 1 and the array from 0, hence i - 1.
        for (int i = 1; i <= 3; ++i) {
            definition().setFL_TaskFld(i, QString::fromLatin1(fields[i - 1][0]));
            definition().setFL_TaskFldDesc(i, QString::fromLatin1(fields[i - 1][1]));
        }
        // Set once the entries are in place: from here on an update takes the headers from this
        // list and not from the source.
        definition().setFL_Loaded(true);
    }
    void TearDown() override
    {
        // The window goes first, so that nothing it does while closing meets a Process or XL
        // already gone.
        window.reset();
        Process.reset();
        XL.reset();
        MainWindowTest::TearDown();
    }
    TvoSD &definition() const { return *SDs->activeItem(); }
    TvoGrid *grid(const char *name = "SG_DSM") const { return child<TvoGrid>(name); }
    // Switches through the page control, so the tab left is stored and the new one loaded. A
    // failed ASSERT in here ends only this helper, not the test that called it.
    void showTab(int index)
    {
        child<QTabWidget>("PC_Main")->setCurrentIndex(index);
        ASSERT_EQ(window->activeTab(), index);
        // The filter grid takes input only while the filter is on.
        if (index == 4 && !child<QAbstractButton>("SBtn_DSF_Enable")->isChecked())
            child<QAbstractButton>("SBtn_DSF_Enable")->click();
    }
    // Joins one column from row 1 to the last. Empty cells keep their place, so "x", empty and "y"
    // give "x||y".
    QString descriptions(const char *name, int col) const
    {
        QStringList texts;
        for (int r = 1; r <= grid(name)->RowCount(); ++r)
            texts << grid(name)->getCells(col, r);
        return texts.join(u'|');
    }
};

TEST_F(TaskFieldDescriptionsTest, CachedHeadersFillTheMapsDescriptionsAndCountWhatTheyCouldNot)
{
    // XL must be empty, so that the descriptions can only come from the cached list.
    ASSERT_FALSE(XL) << "no Excel";
    showTab(3);
    ASSERT_EQ(grid()->RowCount(), 7);
    // Task ID: column a; Task Name: absent D; Baseline Start: C; Baseline
    // Finish: IW beyond an .xls file's IV; Start, Finish, % Complete empty.
    const QString fields[] = {QStringLiteral(" a "), QStringLiteral("D"), QStringLiteral("C"), QStringLiteral("IW")};
    // Every row starts with "old", which tells a description that was cleared from one that was
    // not touched.
    for (int r = 1; r <= 7; ++r) {
        grid()->setCells(1, r, r <= 4 ? fields[r - 1] : QString());
        grid()->setCells(2, r, QStringLiteral("old"));
    }
    DF->setModified(false);
    // The answer is queued first, because the question comes up while the click is still being
    // handled.
    host.queueAnswer(ModalResult::Yes);
    QTest::mouseClick(child<QPushButton>("BBtn_DSM_UpdateTaskFldDesc"), Qt::LeftButton);

    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[0].messageId, QStringLiteral("MF018"));
    EXPECT_EQ(host.messages[0].lines, (QStringList{QStringLiteral("Do you wish to update the Task Field Descriptions?"),
                                                   QString(),
                                                   QStringLiteral("Existing Task Field Descriptions will be overwritten.")}));
    EXPECT_EQ(host.messages[1].messageId, QStringLiteral("MF019"));
    // The four counts add up to the seven rows: a and C are updated, D is not in the list, IW is
    // invalid and three rows are blank.
    EXPECT_EQ(host.messages[1].lines,
              (QStringList{QStringLiteral("Task Field Descriptions Updated: 2"), QString(),
                           QStringLiteral("Task Fields Not Found: 1"), QString(), QStringLiteral("Invalid Task Fields: 1"),
                           QString(), QStringLiteral("Undefined Task Fields: 3")}));
    // " a " finds column A, so blanks and case do not matter. Each row without a match loses its
    // "old" text, whether its field was unknown, invalid or blank.
    EXPECT_EQ(descriptions("SG_DSM", 2), QStringLiteral("Task ID||Baseline Start Date||||"));
    // The update is a change of the file: closing it now asks to save.
    EXPECT_TRUE(DF->Modified);
    EXPECT_TRUE(child<MainStatusBar>("SB_Main")->isModified()) << "the status bar says so";
    // The tab was validated: the invalid Baseline Finish column shows its error.
    EXPECT_TRUE(grid()->getGutterImageVisible(4));
    // Leaving the tab stores the grid, so the new description can be read from row 3 of the map
    // itself.
    child<QTabWidget>("PC_Main")->setCurrentIndex(0);
    EXPECT_EQ(definition().DSM->getItems(3)->getTaskFldDescXL(), QStringLiteral("Baseline Start Date"));
}

TEST_F(TaskFieldDescriptionsTest, OnlyTheUpdatedCountShowsWhenEveryFieldWasFound)
{
    showTab(3);
    // All seven rows may name the same column; each counts as updated. The other three counts are
    // then zero and their lines are left out.
    for (int r = 1; r <= grid()->RowCount(); ++r)
        grid()->setCells(1, r, QStringLiteral("B"));
    host.queueAnswer(ModalResult::Yes);
    window->ProcessUpdateTaskFldDescDSMx();
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[1].lines, QStringList{QStringLiteral("Task Field Descriptions Updated: 7")});
}

// Runs two refusals on each tab: with no field in the grid a warning comes and no question, and
// with one field the question comes and is answered No.
TEST_F(TaskFieldDescriptionsTest, NoFieldInTheGridOrTheAnswerNoChangesNothing)
{
    struct Case {
        int tab;
        const char *grid;
        int fieldCol, descriptionCol;
        const char *noFieldsId, *confirmId;
    };
    // The filter grid has its fields and descriptions one column further right than the map, and
    // message ids of its own.
    const Case cases[] = {{3, "SG_DSM", 1, 2, "MF017", "MF018"}, {4, "SG_DSF", 2, 3, "MF020", "MF021"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.grid);
        showTab(c.tab);
        TvoGrid *g = grid(c.grid);
        // The filter grid can still be without rows, and the cells below need some.
        if (g->RowCount() == 0)
            g->SetRowCount(5);
        for (int r = 1; r <= g->RowCount(); ++r) {
            // Two blanks must count as no field, just like an empty cell.
            g->setCells(c.fieldCol, r, QStringLiteral("  "));
            g->setCells(c.descriptionCol, r, QStringLiteral("kept"));
        }
        // The mark is checked only at the end of the round, so it covers the warning as well as
        // the answer No.
        DF->setModified(false);
        host.messages.clear();
        if (c.tab == 3)
            window->ProcessUpdateTaskFldDescDSMx();
        else
            QTest::mouseClick(child<QPushButton>("BBtn_DSF_UpdateTaskFldDesc"), Qt::LeftButton);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].messageId, QLatin1String(c.noFieldsId));
        EXPECT_EQ(host.messages[0].kind, sdkWarning);
        EXPECT_EQ(host.messages[0].lines, (QStringList{QStringLiteral("No Task Fields were found."), QString(),
                                                       QStringLiteral("Unable to update Task Field Descriptions.")}));

        // One filled row is enough to get past the warning and reach the question.
        g->setCells(c.fieldCol, 1, QStringLiteral("A"));
        host.messages.clear();
        host.queueAnswer(ModalResult::No);
        if (c.tab == 3)
            window->ProcessUpdateTaskFldDescDSMx();
        else
            window->ProcessUpdateTaskFldDescDSFx();
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].messageId, QLatin1String(c.confirmId));
        EXPECT_EQ(g->getCells(c.descriptionCol, 1), QStringLiteral("kept"));
        EXPECT_FALSE(DF->Modified);
    }
}

TEST_F(TaskFieldDescriptionsTest, FilterGridTakesItsFieldsFromColumnTwo)
{
    showTab(4);
    TvoGrid *g = grid("SG_DSF");
    if (g->RowCount() == 0)
        g->SetRowCount(5);
    g->setCells(2, 1, QStringLiteral("c"));
    // Z is a possible column of an .xls file but not one of the three in the list, so its
    // description ends up empty.
    g->setCells(2, 2, QStringLiteral("Z"));
    host.queueAnswer(ModalResult::Yes);
    window->ProcessUpdateTaskFldDescDSFx();
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[1].messageId, QStringLiteral("MF022"));
    EXPECT_EQ(g->getCells(3, 1), QStringLiteral("Baseline Start Date"));
    EXPECT_EQ(g->getCells(3, 2), QString());
    EXPECT_TRUE(DF->Modified);
}

TEST_F(TaskFieldDescriptionsTest, WithoutACachedListTheSourceIsCheckedAndReadAfterTheQuestion)
{
    // No field list yet: the checks run first (here the missing file), and
    // nothing is asked.
    definition().ResetFL();
    // An Excel object is there, so it is the missing file that stops the update.
    XL = std::make_unique<TvoXL>(9);
    showTab(3);
    grid()->setCells(1, 1, QStringLiteral("A"));
    window->ProcessUpdateTaskFldDescDSMx();
    // The single message is the failed check; no answer was queued, as the question must not be
    // reached.
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].messageId, QStringLiteral("MF018"));
    EXPECT_EQ(grid()->getCells(2, 1), QString());

    // A Microsoft Project source has no header row: nothing happens.
    host.messages.clear();
    definition().SCF->setDataSourceType(TvoSCF::DataSourceMP);
    // Row 1 still names a field, so the silence comes from the source type and not from an empty
    // grid.
    window->ProcessUpdateTaskFldDescDSMx();
    EXPECT_TRUE(host.messages.empty());
}

} // namespace
