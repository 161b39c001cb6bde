// The four browse dialogs on caches filled by the test: captions, the
// preselection rules, choosing, Cancel and Escape, Refresh, the count
// panels, Browse Field's sample columns and Microsoft Project filter, and
// the description box's preference.
#include "config/TvoDF.h"
#include "config/TvoSDs.h"
#include "dialogs/TUF_BrowseFile.h"
#include "dialogs/TUF_BrowseFld.h"
#include "dialogs/TUF_BrowseVal.h"
#include "dialogs/TUF_BrowseWS.h"
#include "dialogs/TvoColumnList.h"
#include "dialogs/TvoStatusPanels.h"
#include "msproject/TvoMP.h"
#include "tests/dialogs/ListWindowTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace {

class BrowseDialogsTest : public ListWindowTest {
protected:
    void SetUp() override
    {
        ListWindowTest::SetUp();
        DF = std::make_unique<TvoDF>();
        SDs = std::make_unique<TvoSDs>();
        SDs->setActiveSD(SDs->AddDefinition());
    }
    void TearDown() override
    {
        MP.reset();
        SDs.reset();
        DF.reset();
        ListWindowTest::TearDown();
    }
    TvoSD &definition() { return *SDs->activeItem(); }

    void handOver(const std::vector<std::pair<QString, bool>> &paths)
    {
        DF->setFL_Count(static_cast<int>(paths.size()));
        for (int j = 1; j <= static_cast<int>(paths.size()); ++j) {
            DF->setDFL_DPFE(j, paths[static_cast<size_t>(j - 1)].first);
            DF->setDFL_Valid(j, paths[static_cast<size_t>(j - 1)].second);
        }
    }
    void worksheets(int slot, const QStringList &names)
    {
        definition().setWSL_Count(slot, static_cast<int>(names.size()));
        for (int i = 1; i <= names.size(); ++i)
            definition().setWSL_WS(slot, i, names.at(i - 1));
        definition().setWSL_Loaded(slot, true);
    }
    void excelFields(int count)
    {
        definition().setFL_Count(count);
        for (int i = 1; i <= count; ++i) {
            definition().setFL_TaskFld(i, QString(QChar(u'A' + i - 1)));
            definition().setFL_TaskFldDesc(i, QStringLiteral("Header %1").arg(i));
            for (int j = 1; j <= 5; ++j)
                definition().setFL_TaskFldValue(i, j, QStringLiteral("v%1.%2").arg(i).arg(j));
        }
        definition().setFL_Loaded(true);
    }
    // A Microsoft Project store as the facade keeps it after reading the
    // schedule at path: four fields, two tables.
    void projectStore(const QString &path)
    {
        MP = std::make_unique<TvoMP>();
        MP->setMP_TaskFldCount(4);
        const struct {
            const char *name, *description;
            TMPtft type;
        } fields[] = {{"Name", "Task Name", tftText},
                      {"Start", "Start Date", tftDate},
                      {"Finish", "Finish Date", tftDate},
                      {"Text1", "Custom Text 1", tftText}};
        for (int f = 1; f <= 4; ++f) {
            MP->setMP_TaskFld(f, QString::fromLatin1(fields[f - 1].name));
            MP->setMP_TaskFldDesc(f, QString::fromLatin1(fields[f - 1].description));
            MP->setMP_TaskFldDataType(f, fields[f - 1].type);
            MP->setMP_TaskFldValue(f, 1, QStringLiteral("%1 sample").arg(QString::fromLatin1(fields[f - 1].name)));
        }
        MP->setMP_TableCount(2);
        MP->setMP_Table(1, QStringLiteral("Entry"));
        MP->setMP_Table_TaskFldCount(1, 2);
        MP->setMP_Table_TaskFldName(1, 1, QStringLiteral("Task Name"));
        MP->setMP_Table_LookUp(1, 1, 1);
        MP->setMP_Table_TaskFldName(1, 2, QStringLiteral("Begins"));
        MP->setMP_Table_LookUp(1, 2, 2);
        MP->setMP_Table(2, QStringLiteral("Tracking"));
        MP->setMP_Table_TaskFldCount(2, 1);
        MP->setMP_Table_TaskFldName(2, 1, QStringLiteral("Ends"));
        MP->setMP_Table_LookUp(2, 1, 3);
        MP->TaskFldListPath = path;
        definition().SCF->setDataSourceType(TvoSCF::DataSourceMP);
    }

    static QString panel(const TvoBrowseWindow &window, int index) { return window.statusPanels()->panelText(index); }
    static void doubleClickRow(TvoColumnList &list, int row)
    {
        const QRect rect = list.visualRect(list.model()->index(row, 1));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, rect.center());
    }
};

TEST_F(BrowseDialogsTest, BrowseFilePreselectsTheLaterEqualPathAndRefusesInvalidEntries)
{
    TUF_BrowseFile dialog;
    handOver({{QStringLiteral("/data/Plan.zave"), true},
              {QStringLiteral("/data/notes.txt"), false},
              {QStringLiteral("  /DATA/plan.ZAVE "), true}});
    dialog.setDPFE(QStringLiteral("/data/PLAN.zave  "));
    dialog.SetupBrowseFile();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral(" Select Data File "));
    EXPECT_EQ(dialog.list()->columnCaption(0), QStringLiteral(" ID "));
    EXPECT_EQ(dialog.list()->columnCaption(1), QStringLiteral(" File "));
    EXPECT_EQ(dialog.list()->selectedRow(), 2);
    EXPECT_EQ(panel(dialog, 1), QStringLiteral(" 3 "));
    EXPECT_FALSE(dialog.list()->isRowValid(1));

    host.queueDialog(dialog.objectName(), [](TvoDialog &d) {
        auto &w = static_cast<TUF_BrowseFile &>(d);
        // The fitted window shows every row and every column whole.
        EXPECT_GE(w.list()->viewport()->height(), 3 * w.list()->rowHeight());
        EXPECT_GE(w.list()->viewport()->width(), w.list()->columnsWidth());
        EXPECT_FALSE(w.list()->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(w.list()->verticalScrollBar()->isVisible());
        EXPECT_TRUE(w.selectButton()->isEnabled());
        w.list()->selectRow(1);
        EXPECT_FALSE(w.selectButton()->isEnabled());
        doubleClickRow(*w.list(), 1); // ignored: the dialog stays open
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.list()->selectedRow(), 1);
        w.list()->selectRow(0);
        EXPECT_TRUE(w.selectButton()->isEnabled());
        doubleClickRow(*w.list(), 0);
        return -1;
    });
    EXPECT_EQ(dialog.ShowModal(), ModalResult::Ok);
    EXPECT_EQ(dialog.DPFE(), QStringLiteral("/data/Plan.zave"));
    EXPECT_EQ(dialog.list()->rowCount(), 0); // emptied when it closed

    // Cancel after an OK clears the choice: the next showing selects the first row.
    dialog.SetupBrowseFile();
    EXPECT_EQ(dialog.ShowModal(), ModalResult::Cancel);
    EXPECT_TRUE(dialog.DPFE().isEmpty());
    dialog.SetupBrowseFile();
    EXPECT_EQ(dialog.list()->selectedRow(), 0);
}

TEST_F(BrowseDialogsTest, BrowseWorksheetCaptionsAndAPresetWithBlanksIsNotMatched)
{
    TUF_BrowseWS dialog;
    worksheets(1, {QStringLiteral("Summary"), QStringLiteral("Task_Table1"), QStringLiteral("Notes")});
    const struct {
        const char *preset;
        int selected;
    } cases[] = {{"task_table1", 1}, {" Task_Table1 ", 0}, {"Missing", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.preset);
        dialog.setWS(QString::fromLatin1(c.preset));
        dialog.SetupBrowseWS(QStringLiteral("Data Source File"), QStringLiteral("Task Worksheet"), 1, 1);
        EXPECT_EQ(dialog.list()->selectedRow(), c.selected);
    }
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral(" Select Data Source File Task Worksheet "));
    EXPECT_EQ(dialog.list()->columnCaption(1), QStringLiteral(" Data Source File Worksheet "));
    EXPECT_EQ(dialog.selectButton()->toolTip(), QStringLiteral("Use the selected Task Worksheet.\nShortcut: (Alt-S)"));
    host.queueDialog(dialog.objectName(), [](TvoDialog &d) {
        auto &w = static_cast<TUF_BrowseWS &>(d);
        w.list()->selectRow(2);
        QTest::mouseClick(w.selectButton(), Qt::LeftButton);
        return -1;
    });
    EXPECT_EQ(dialog.ShowModal(), ModalResult::Ok);
    EXPECT_EQ(dialog.WS(), QStringLiteral("Notes"));
}

// Escape answers each dialog's own Cancel and clears its choice; Refresh
// answers Retry with the cache's loaded flag cleared.
TEST_F(BrowseDialogsTest, EscapeCancelsAndRefreshAnswersRetryWithTheFlagCleared)
{
    worksheets(2, {QStringLiteral("Project Summary")});
    excelFields(2);
    definition().setVL_Count(1);
    definition().setVL_TaskFldValCount(1, 1);
    definition().setVL_TaskFldValue(1, 1, QStringLiteral("North"));
    definition().setVL_Loaded(1, true);
    TUF_BrowseWS ws;
    TUF_BrowseFld fld;
    TUF_BrowseVal val;
    auto setUp = [&] {
        ws.setWS(QStringLiteral("Project Summary"));
        ws.SetupBrowseWS(QStringLiteral("Template File"), QStringLiteral("Project Summary Worksheet"), 2, 2);
        fld.setTaskFld(QStringLiteral("b"));
        fld.SetupBrowseFld(QStringLiteral("Select Data Source Filter Task Field"), 2, QStringLiteral("ID [1] Task Field"),
                           TUF_BrowseFld::DataSourceXL, false);
        val.setTaskFldValue(QStringLiteral("north"));
        val.LoadBrowseVal(1);
    };
    struct Case {
        TvoBrowseWindow *dialog;
        std::function<bool()> loaded;
        std::function<bool()> choiceEmpty;
    };
    const Case cases[] = {
        {&ws, [&] { return definition().getWSL_Loaded(2); }, [&] { return ws.WS().isEmpty(); }},
        {&fld, [&] { return definition().FL_Loaded; }, [&] { return fld.getTaskFld().isEmpty() && !fld.ImportTaskFldDesc; }},
        {&val, [&] { return definition().getVL_Loaded(1); }, [&] { return val.TaskFldValue().isEmpty(); }},
    };
    setUp();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dialog->objectName().toStdString());
        host.queueDialog(c.dialog->objectName(), [](TvoDialog &d) {
            QTest::keyClick(&d, Qt::Key_Escape);
            return -1;
        });
        ModalWatchdog watchdog(*c.dialog);
        EXPECT_EQ(c.dialog->ShowModal(), ModalResult::Cancel);
        EXPECT_TRUE(c.choiceEmpty());
        EXPECT_TRUE(c.loaded());
    }
    setUp();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dialog->objectName().toStdString());
        host.queueDialog(c.dialog->objectName(), [](TvoDialog &d) {
            QTest::mouseClick(static_cast<TvoBrowseWindow &>(d).refreshButton(), Qt::LeftButton);
            return -1;
        });
        EXPECT_EQ(c.dialog->ShowModal(), ModalResult::Retry);
        EXPECT_FALSE(c.loaded());
    }
}

TEST_F(BrowseDialogsTest, BrowseWorksheetHangsUnderTheCreateTemplateFilesFieldWithItsDialogFrame)
{
    TUF_BrowseWS dialog;
    worksheets(3, {QStringLiteral("Project Summary"), QStringLiteral("Chart Data")});
    int askedKind = 0;
    dialog.setDialogAnchorSource([&askedKind](int kind) {
        askedKind = kind;
        return std::optional<ListSizeRules::DialogAnchorMeasures>({60 + 21, 380 + 24, QPoint(300, 200)});
    });
    dialog.SetupBrowseWS(QStringLiteral("Output File"), QStringLiteral("Chart Data Worksheet"), 3, 11);
    EXPECT_EQ(askedKind, 11);
    // Caption 18 and dialog border 3 around the field's bottom and the button's right.
    EXPECT_EQ(QPoint(dialog.AlignRight(), dialog.AlignTop()), QPoint(404 + 3 + 300, 18 + 81 + 3 + 200));
    // A kind outside 1 to 11 hangs under the work area's top right corner.
    dialog.SetupBrowseWS(QStringLiteral("Output File"), QStringLiteral("Chart Data Worksheet"), 3, 12);
    EXPECT_EQ(QPoint(dialog.AlignRight(), dialog.AlignTop()), QPoint(1280, 0));
}

TEST_F(BrowseDialogsTest, AWorkbookWithoutWorksheetsEndsWithCancelAtOnce)
{
    TUF_BrowseWS dialog;
    worksheets(3, {});
    dialog.setWS(QStringLiteral("Chart Data"));
    dialog.SetupBrowseWS(QStringLiteral("Output File"), QStringLiteral("Chart Data Worksheet"), 3, 11);
    host.queueDialogResult(dialog.objectName(), ModalResult::Ok); // never reached
    ModalWatchdog watchdog(dialog);
    EXPECT_EQ(dialog.ShowModal(), ModalResult::Cancel);
    EXPECT_FALSE(watchdog.fired);
    EXPECT_TRUE(dialog.WS().isEmpty());
}

TEST_F(BrowseDialogsTest, BrowseValueShowsBothCountsAndPreselectsWithoutCaseOrBlanks)
{
    TUF_BrowseVal dialog;
    definition().setVL_Count(1);
    definition().setVL_TaskFldValCount(1, 3);
    const QStringList values{QStringLiteral("North"), QStringLiteral("South"), QStringLiteral("<b>East</b>")};
    for (int j = 1; j <= 3; ++j) {
        definition().setVL_TaskFldValue(1, j, values.at(j - 1));
        definition().setVL_TaskFldValTaskCount(1, j, j * 2);
    }
    definition().setVL_TaskCount(12);
    dialog.setTaskFldValue(QStringLiteral("  south "));
    dialog.LoadBrowseVal(1);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral(" Select Data Source Filter Task Field Value "));
    EXPECT_EQ(dialog.list()->selectedRow(), 1);
    EXPECT_EQ(panel(dialog, 0), QStringLiteral(" Total Task Field Values "));
    EXPECT_EQ(panel(dialog, 1), QStringLiteral(" 3 "));
    EXPECT_EQ(panel(dialog, 2), QStringLiteral(" Total Tasks "));
    EXPECT_EQ(panel(dialog, 3), QStringLiteral(" 12 "));
    EXPECT_EQ(dialog.list()->cellText(1, 2), QStringLiteral(" 4 "));
    // A value from the data source is a plain text, markup and all.
    EXPECT_EQ(dialog.list()->cellText(2, 1), QStringLiteral(" <b>East</b> "));
    host.queueDialog(dialog.objectName(), [](TvoDialog &d) {
        doubleClickRow(*static_cast<TUF_BrowseVal &>(d).list(), 2);
        return -1;
    });
    EXPECT_EQ(dialog.ShowModal(), ModalResult::Ok);
    EXPECT_EQ(dialog.TaskFldValue(), QStringLiteral("<b>East</b>"));
}

// The preset is compared as the filter compares, the case of a to z only:
// "été" selects its own row, not a later "ÉTÉ".
TEST_F(BrowseDialogsTest, BrowseValuePreselectsTheValueTheFilterWouldKeep)
{
    TUF_BrowseVal dialog;
    definition().setVL_Count(1);
    const QStringList values{QStringLiteral("Été"), QStringLiteral("été"), QStringLiteral("ÉTÉ")};
    definition().setVL_TaskFldValCount(1, static_cast<int>(values.size()));
    for (int j = 1; j <= values.size(); ++j)
        definition().setVL_TaskFldValue(1, j, values.at(j - 1));
    for (int j = 0; j < values.size(); ++j) {
        SCOPED_TRACE(values.at(j).toStdString());
        dialog.setTaskFldValue(QStringLiteral(" ") + values.at(j));
        dialog.LoadBrowseVal(1);
        EXPECT_EQ(dialog.list()->selectedRow(), j);
    }
}

TEST_F(BrowseDialogsTest, BrowseFieldShowsTheSampleColumnsThePreferenceAsks)
{
    for (const int samples : {0, 5}) {
        SCOPED_TRACE(samples);
        UP->setImportTaskFldValueCount(samples);
        excelFields(3); // the cache keeps as many samples as the preference asks
        TUF_BrowseFld dialog;
        dialog.setTaskFld(QStringLiteral(" c "));
        dialog.SetupBrowseFld(QStringLiteral("Select Data Source Map Task Field: Task ID"), 1,
                              QStringLiteral("Task ID Task Field"), TUF_BrowseFld::DataSourceXL, false);
        ASSERT_EQ(dialog.list()->columnCount(), 3 + samples);
        EXPECT_EQ(dialog.list()->columnCaption(1), QStringLiteral(" Task Field "));
        EXPECT_EQ(dialog.list()->columnCaption(2), QStringLiteral(" Task Field Description "));
        for (int k = 1; k <= samples; ++k)
            EXPECT_EQ(dialog.list()->columnCaption(2 + k), QStringLiteral(" Task %1: Field Value ").arg(k));
        if (samples == 5) {
            EXPECT_EQ(dialog.list()->cellText(2, 7), QStringLiteral(" v3.5 "));
        }
        EXPECT_EQ(dialog.list()->selectedRow(), 2);
        // Excel: no filter, but the description row still sets the minimum width.
        EXPECT_TRUE(dialog.filterList()->isHidden());
        EXPECT_GE(dialog.minimumOuterSize().width(),
                  dialog.importDescriptionBox()->width() + dialog.filterList()->width() + 40);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral(" Select Data Source Map Task Field: Task ID "));
    }
}

TEST_F(BrowseDialogsTest, BrowseFieldFiltersTheProjectFieldsByTableAndDataType)
{
    QTemporaryDir folder;
    const QString schedule = folder.filePath(QStringLiteral("Plan.xml"));
    QFile(schedule).open(QIODevice::WriteOnly);
    definition().SCF->setDSF_DrivePathFilenameExtnMP(schedule);
    projectStore(schedule);
    UP->setImportTaskFldValueCount(1);
    TUF_BrowseFld dialog;
    dialog.SetupBrowseFld(QStringLiteral("Select Data Source Filter Task Field"), 2, QStringLiteral("ID [1] Task Field"),
                          TUF_BrowseFld::DataSourceMP, true);
    QComboBox &filter = *dialog.filterList();
    ASSERT_EQ(filter.count(), 1 + 2 + 14);
    EXPECT_EQ(filter.itemText(0), QStringLiteral("(Show All Task Fields)"));
    EXPECT_EQ(filter.itemText(2), QStringLiteral("Table: Tracking"));
    EXPECT_EQ(filter.itemText(3), QStringLiteral("Data Type: Currency"));
    EXPECT_EQ(filter.itemText(16), QStringLiteral("Data Type: Yes/No"));
    EXPECT_EQ(dialog.list()->rowCount(), 4);
    EXPECT_EQ(definition().FL_Count(), 4);

    filter.setCurrentIndex(1); // Table: Entry: the table's own column names
    ASSERT_EQ(dialog.list()->rowCount(), 2);
    EXPECT_EQ(dialog.list()->rowTexts(1), QStringList({QStringLiteral("Start"), QStringLiteral("Begins"),
                                                       QStringLiteral("Start sample")}));
    EXPECT_EQ(definition().getFL_TaskFldDesc(2), QStringLiteral("Begins"));

    filter.setCurrentIndex(2 + 2); // Data Type: Date
    EXPECT_EQ(dialog.list()->rowCount(), 2);
    EXPECT_EQ(dialog.list()->rowTexts(0).value(1), QStringLiteral("Start Date"));

    filter.setCurrentIndex(2 + 1); // Data Type: Currency: no field has it
    EXPECT_EQ(dialog.list()->rowCount(), 0);
    EXPECT_EQ(panel(dialog, 1), QStringLiteral(" 0 "));
    EXPECT_EQ(definition().FL_Count(), 0);

    // A later setup without rebuilding keeps the filter's items and choice.
    dialog.SetupBrowseFld(QStringLiteral("Select Data Source Filter Task Field"), 2, QStringLiteral("ID [1] Task Field"),
                          TUF_BrowseFld::DataSourceMP, false);
    EXPECT_EQ(filter.currentIndex(), 3);
}

// The facade keeps the store of the schedule read last: when that is
// another definition's file, the dialog leaves the field list alone and
// the caller reads this definition's file again.
TEST_F(BrowseDialogsTest, BrowseFieldNeverShowsAnotherSchedulesStore)
{
    QTemporaryDir folder;
    const QString mine = folder.filePath(QStringLiteral("Mine.xml"));
    const QString other = folder.filePath(QStringLiteral("Other.xml"));
    QFile(mine).open(QIODevice::WriteOnly);
    QFile(other).open(QIODevice::WriteOnly);
    definition().SCF->setDSF_DrivePathFilenameExtnMP(mine);
    excelFields(2);
    projectStore(other);
    TUF_BrowseFld dialog;
    dialog.SetupBrowseFld(QStringLiteral("Select Data Source Filter Task Field"), 2, QStringLiteral("ID [1] Task Field"),
                          TUF_BrowseFld::DataSourceMP, true);
    EXPECT_FALSE(definition().FL_Loaded);
    EXPECT_EQ(definition().getFL_TaskFld(1), QStringLiteral("A")); // not rewritten
    ModalWatchdog watchdog(dialog);
    EXPECT_EQ(dialog.ShowModal(), ModalResult::Retry);

    // The same file named another way is this definition's.
    MP->TaskFldListPath = folder.path() + QStringLiteral("/./Mine.xml");
    dialog.SetupBrowseFld(QStringLiteral("Select Data Source Filter Task Field"), 2, QStringLiteral("ID [1] Task Field"),
                          TUF_BrowseFld::DataSourceMP, true);
    EXPECT_EQ(definition().FL_Count(), 4);
}

TEST_F(BrowseDialogsTest, TheDescriptionBoxIsStoredAtOnceEvenWhenCancelled)
{
    excelFields(2);
    TUF_BrowseFld dialog;
    dialog.SetupBrowseFld(QStringLiteral("Select Data Source Filter Task Field"), 2, QStringLiteral("ID [1] Task Field"),
                          TUF_BrowseFld::DataSourceXL, false);
    ASSERT_TRUE(UP->ImportTaskFldDesc);
    host.queueDialog(dialog.objectName(), [](TvoDialog &d) {
        auto &w = static_cast<TUF_BrowseFld &>(d);
        EXPECT_TRUE(w.importDescriptionBox()->isChecked());
        QTest::mouseClick(w.importDescriptionBox(), Qt::LeftButton, {}, QPoint(4, w.importDescriptionBox()->height() / 2));
        EXPECT_FALSE(storedPreferences()->ImportTaskFldDesc);
        QTest::mouseClick(w.cancelButton(), Qt::LeftButton);
        return -1;
    });
    EXPECT_EQ(dialog.ShowModal(), ModalResult::Cancel);
    EXPECT_FALSE(dialog.ImportTaskFldDesc);
    EXPECT_FALSE(storedPreferences()->ImportTaskFldDesc);

    // The next showing takes the box from the preference; choosing reports it.
    host.queueDialog(dialog.objectName(), [](TvoDialog &d) {
        auto &w = static_cast<TUF_BrowseFld &>(d);
        EXPECT_FALSE(w.importDescriptionBox()->isChecked());
        w.importDescriptionBox()->click();
        QTest::mouseClick(w.selectButton(), Qt::LeftButton);
        return -1;
    });
    dialog.SetupBrowseFld(QStringLiteral("Select Data Source Filter Task Field"), 2, QStringLiteral("ID [1] Task Field"),
                          TUF_BrowseFld::DataSourceXL, false);
    EXPECT_EQ(dialog.ShowModal(), ModalResult::Ok);
    EXPECT_EQ(dialog.getTaskFld(), QStringLiteral("A"));
    EXPECT_EQ(dialog.getTaskFldDesc(), QStringLiteral("Header 1"));
    EXPECT_TRUE(dialog.ImportTaskFldDesc);
}

TEST_F(BrowseDialogsTest, TheDialogsHangUnderTheMainWindowsFieldAndRestoreItFirst)
{
    ListSizeRules::MainWindowAnchorMeasures measures;
    measures.toolBarHeight = 40;
    measures.bevelHeight = 2;
    measures.tabSheetTop = 24;
    measures.fieldBottom = 200;
    measures.definitionsPanelWidth = 200;
    measures.splitterWidth = 4;
    measures.buttonLeft = 600;
    measures.buttonWidth = 24;
    measures.mainWindowNormal = false; // maximised: no frame, no position
    host.measures[MainWindowField::DataSourceFilterValue] = measures;
    const QPoint anchor = ListSizeRules::mainWindowAnchor(kMetrics, measures);
    definition().setVL_Count(1);
    definition().setVL_TaskFldValCount(1, 2);
    definition().setVL_TaskFldValue(1, 1, QStringLiteral("North"));
    definition().setVL_TaskFldValue(1, 2, QStringLiteral("South"));
    TUF_BrowseVal dialog;
    dialog.LoadBrowseVal(1);
    EXPECT_EQ(QPoint(dialog.AlignRight(), dialog.AlignTop()), anchor);
    host.queueDialog(dialog.objectName(), [anchor](TvoDialog &d) {
        EXPECT_EQ(d.outerGeometry().top(), anchor.y());
        EXPECT_EQ(d.outerGeometry().right() + 1, anchor.x());
        return int(ModalResult::Cancel);
    });
    dialog.ShowModal();
    EXPECT_EQ(host.restoreCalls, 1);
}

} // namespace
