/*
 * Checks the fixed texts a newly made main window carries: captions, drop-down items, hints and
 * length limits, with each control looked up by its object name. MainWindowCaptions is only
 * another name for MainWindowTest, so these tests get that fixture's set-up and tear-down under a
 * suite name of their own. A test calls makeWindow() before anything else, because child()
 * searches a window that is null until then. The last test goes the other way, from the rows of
 * the text table to the window.
 */
#include "tests/main_window/MainWindowTestSupport.h"

#include "main_window/MainWindowTexts.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QToolButton>

namespace {

using MainWindowCaptions = MainWindowTest;

TEST_F(MainWindowCaptions, CaptionsTakeTheirFramingFromTheTable)
{
    makeWindow();
    EXPECT_EQ(child<QAction>("MI_Help_About")->text(), QStringLiteral("&About Telvane ZAV Orvex..."));
    // A QHeaderView holds no caption itself; the text comes from its model.
    EXPECT_EQ(child<QHeaderView>("HC_SDs")->model()->headerData(0, Qt::Horizontal).toString(),
              QStringLiteral(" ZAV Definitions "));
    EXPECT_EQ(child<QLabel>("Pnl_PD_T")->text(), QStringLiteral("  Project Details "));
    EXPECT_EQ(child<QPushButton>("BBtn_Validate")->text(), QStringLiteral(" Val&idate "));
    EXPECT_EQ(child<QToolButton>("TBtn_File_New")->text(), QStringLiteral(" New "));
    EXPECT_EQ(child<QMenu>("MT_File")->title(), QStringLiteral("&File"));
    // The recent files' Purge and Reset hold no access key.
    EXPECT_EQ(child<QAction>("MI_MRU_Purge")->text(), QStringLiteral("Purge"));
    EXPECT_EQ(child<QAction>("MI_MRU_Reset")->text(), QStringLiteral("Reset"));
    const auto *pages = child<QTabWidget>("PC_Main");
    EXPECT_EQ(pages->tabText(0), QStringLiteral(" Home "));
    EXPECT_EQ(pages->tabText(4), QStringLiteral(" Data Source Filter "));
    // Glyph-only buttons show no caption.
    EXPECT_TRUE(child<QPushButton>("BBtn_SCF_DSF_DrivePathFileNameExtn_Browse")->text().isEmpty());
}

TEST_F(MainWindowCaptions, DataSourceTypesNameTheExtensionsTheProgramReads)
{
    makeWindow();
    const auto *type = child<QComboBox>("DDL_SCF_DSF_Type");
    // Fatal, because itemText() past the end only gives an empty string, and the lines below would
    // then fail without saying why.
    ASSERT_EQ(type->count(), 2);
    EXPECT_EQ(type->itemText(0), QStringLiteral("MS Excel File (*.xls, *.xlsx)"));
    EXPECT_EQ(type->itemText(1), QStringLiteral("MS Project File (*.xml)"));
    EXPECT_EQ(type->currentIndex(), 0);
    const auto *filterOperator = child<QComboBox>("DDL_DSF_FilterOperator");
    ASSERT_EQ(filterOperator->count(), 15);
    EXPECT_EQ(filterOperator->itemText(0), QStringLiteral("Please Select..."));
    EXPECT_EQ(filterOperator->itemText(14), QStringLiteral("Does Not Contain"));
}

TEST_F(MainWindowCaptions, HintsJoinTheirLinesAndFillTheLimits)
{
    makeWindow();
    const QStringList headerRow = child<QLineEdit>("TB_SCF_DSF_THR")->toolTip().split(QStringLiteral("\r\n"));
    // Fatal, since headerRow[2] and headerRow[3] are read below without another check.
    ASSERT_EQ(headerRow.size(), 4);
    EXPECT_EQ(headerRow[0], QStringLiteral("Enter the Task Header Row."));
    // Each upper limit is one less than the rows a sheet of that format holds (65536 and 1048576),
    // which leaves a row under the header for a task.
    EXPECT_TRUE(headerRow[2].contains(QStringLiteral("(.xls Data Source File): 1..65535"))) << headerRow[2].toStdString();
    EXPECT_TRUE(headerRow[3].contains(QStringLiteral("(.xlsx Data Source File): 1..1048575"))) << headerRow[3].toStdString();
    EXPECT_EQ(child<QLineEdit>("TB_SCF_TF_ChartDataWS")->toolTip().split(QStringLiteral("\r\n")).last(),
              QStringLiteral("Maximum Length: 31 characters."));
    EXPECT_EQ(child<QPushButton>("BBtn_Process")->toolTip(),
              QStringLiteral("Process the selected ZAV Definition.\r\nShortcut: (Alt-P)"));
    // The edit buttons end with their action's shortcut.
    EXPECT_TRUE(child<QToolButton>("TBtn_Edit_Cut")->toolTip().endsWith(QStringLiteral("Shortcut: (Ctrl+X)")));
    // Maximum lengths come from the same table.
    EXPECT_EQ(child<QLineEdit>("TB_SCF_DSF_DrivePathFileNameExtn")->maxLength(), 260);
    EXPECT_EQ(child<QLineEdit>("TB_SCF_DSF_TaskWS")->maxLength(), 31);
    EXPECT_EQ(child<QLineEdit>("TB_PD_ProjectTitle")->maxLength(), 255);
}

TEST_F(MainWindowCaptions, EveryControlOfTheTableExistsOnce)
{
    makeWindow();
    QSet<QString> seen;
    for (const MainWindowTexts::ControlText &row : MainWindowTexts::controlTexts()) {
        const QString name = QString::fromLatin1(row.control);
        SCOPED_TRACE(row.control);
        // A name listed twice shows only here: the search below would still find one control each
        // time.
        EXPECT_FALSE(seen.contains(name)) << "listed twice";
        seen << name;
        // The search covers the whole tree and QObject as the type, so actions and menus count as
        // well as widgets. Size 0 means a missing control and 2 a shared name, of which child()
        // would return just one.
        EXPECT_EQ(window->findChildren<QObject *>(name).size(), 1);
    }
}

} // namespace
