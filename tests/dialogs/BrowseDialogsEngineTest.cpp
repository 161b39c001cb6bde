// The browse dialogs with the real browse services behind them: what the
// engine reads from the sample workbook and the sample Microsoft Project
// schedule reaches the dialogs through the definition's caches, as the main
// window's browse commands hand it over (read when not loaded, show, read
// again on Retry).
#include "config/TvoDF.h"
#include "config/TvoSDs.h"
#include "core/ProgressWindow.h"
#include "core/TvoAD.h"
#include "dialogs/TUF_BrowseFld.h"
#include "dialogs/TUF_BrowseVal.h"
#include "dialogs/TUF_BrowseWS.h"
#include "dialogs/TvoColumnList.h"
#include "dialogs/TvoStatusPanels.h"
#include "engine/TvoProcess.h"
#include "excel/TvoXL.h"
#include "msproject/TvoMP.h"
#include "platform/workbook/WorkbookServer.h"
#include "tests/dialogs/ListWindowTestSupport.h"
#include "tests/msproject/MpTestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTemporaryDir>

namespace {

const QString kDataSourceFile = QStringLiteral("Data Source File");

class BrowseDialogsEngineTest : public ListWindowTest {
protected:
    void SetUp() override
    {
        ListWindowTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        DF = std::make_unique<TvoDF>();
        SDs = std::make_unique<TvoSDs>();
        SDs->setActiveSD(SDs->AddDefinition());
        AD = std::make_unique<TvoAD>();
        UF_Progress().ResetProgress();
        engine = std::make_unique<TvoProcess>();
        workbook = sourceDir() + QStringLiteral("/Samples/Sample_Schedule.xlsx");
        schedule = sourceDir() + QStringLiteral("/Samples/Sample_Schedule.xml");
    }
    void TearDown() override
    {
        engine.reset();
        MP.reset();
        XL.reset();
        AD.reset();
        SDs.reset();
        DF.reset();
        UF_Progress().setCancelled(false);
        ListWindowTest::TearDown();
    }
    TvoSD &definition() { return *SDs->activeItem(); }
    std::string lastMessage() const
    {
        return host.messages.empty() ? std::string() : host.messages.back().lines.join(u'\n').toStdString();
    }

    // The main window's field browse for a Microsoft Project source: read
    // the fields when the cache is not loaded, show, read again on Retry.
    // Answers the texts of the "Name" row the user saw.
    QStringList browseProjectFields(TUF_BrowseFld &dialog, int *showings = nullptr)
    {
        QStringList seen;
        for (int attempt = 0; attempt < 3; ++attempt) {
            bool rebuild = false;
            if (!definition().FL_Loaded) {
                EXPECT_TRUE(engine->ExtractTaskFieldsMP(kDataSourceFile,
                                                        definition().SCF->getDSF_DrivePathFilenameExtnMP(), QString()))
                    << lastMessage();
                rebuild = true;
            }
            dialog.setTaskFld(QStringLiteral("Name"));
            dialog.SetupBrowseFld(QStringLiteral("Select Data Source Filter Task Field"), 2,
                                  QStringLiteral("ID [1] Task Field"), TUF_BrowseFld::DataSourceMP, rebuild);
            host.queueDialog(dialog.objectName(), [&seen](TvoDialog &d) {
                auto &w = static_cast<TUF_BrowseFld &>(d);
                seen = w.list()->rowTexts(w.list()->selectedRow());
                return int(ModalResult::Cancel);
            });
            if (showings)
                ++*showings;
            if (dialog.ShowModal() != ModalResult::Retry)
                break;
        }
        return seen;
    }

    QTemporaryDir folder;
    std::unique_ptr<TvoProcess> engine;
    QString workbook;
    QString schedule;
};

TEST_F(BrowseDialogsEngineTest, TheSampleWorkbooksWorksheetsFieldsAndValuesReachTheDialogs)
{
    WorkbookApplication::registerServer();
    XL = std::make_unique<TvoXL>(9);

    ASSERT_TRUE(engine->ExtractWorksheetNames(kDataSourceFile, workbook, QString(), 1)) << lastMessage();
    TUF_BrowseWS ws;
    ws.setWS(QStringLiteral("task_table1"));
    ws.SetupBrowseWS(kDataSourceFile, QStringLiteral("Task Worksheet"), 1, 1);
    ASSERT_GT(ws.list()->rowCount(), 0);
    EXPECT_EQ(ws.list()->rowTexts(ws.list()->selectedRow()), QStringList{QStringLiteral("Task_Table1")});
    EXPECT_EQ(ws.statusPanels()->panelText(1), framed(QString::number(definition().getWSL_Count(1))));

    ASSERT_TRUE(engine->ExtractTaskFieldsXL(kDataSourceFile, workbook, QString(), QStringLiteral("Task Worksheet"),
                                            QStringLiteral("Task_Table1"), 1))
        << lastMessage();
    TUF_BrowseFld fld;
    fld.setTaskFld(QStringLiteral("b"));
    fld.SetupBrowseFld(QStringLiteral("Select Data Source Map Task Field: Task Name"), 1,
                       QStringLiteral("Task Name Task Field"), TUF_BrowseFld::DataSourceXL, false);
    ASSERT_EQ(fld.list()->rowCount(), definition().FL_Count());
    ASSERT_GT(fld.list()->rowCount(), 3);
    const QStringList second = fld.list()->rowTexts(1);
    EXPECT_EQ(fld.list()->selectedRow(), 1);
    EXPECT_EQ(second.value(0), QStringLiteral("B"));
    EXPECT_FALSE(second.value(1).isEmpty()); // the header text
    EXPECT_EQ(second.size(), 2 + 3); // three sample values by default
    EXPECT_FALSE(second.value(2).isEmpty());

    definition().setVL_Count(1);
    definition().setVL_TaskFld(1, QStringLiteral("B"));
    ASSERT_TRUE(engine->ExtractTaskFieldValuesXL(kDataSourceFile, workbook, QString(), QStringLiteral("Task Worksheet"),
                                                 QStringLiteral("Task_Table1"), QStringLiteral("B"), 1, 1))
        << lastMessage();
    TUF_BrowseVal val;
    val.LoadBrowseVal(1);
    EXPECT_EQ(val.list()->rowCount(), definition().getVL_TaskFldValCount(1));
    EXPECT_GT(val.list()->rowCount(), 1);
    EXPECT_EQ(val.statusPanels()->panelText(3), framed(QString::number(definition().VL_TaskCount)));
    host.queueDialog(val.objectName(), [](TvoDialog &d) {
        QTest::mouseClick(static_cast<TUF_BrowseVal &>(d).refreshButton(), Qt::LeftButton);
        return -1;
    });
    EXPECT_EQ(val.ShowModal(), ModalResult::Retry);
    EXPECT_FALSE(definition().getVL_Loaded(1));
}

TEST_F(BrowseDialogsEngineTest, TwoProjectDefinitionsEachShowTheirOwnSchedulesFields)
{
    installProject2021Facade();
    ASSERT_TRUE(MP);
    // A second schedule whose first task below the project's has another name.
    QFile original(schedule);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    QByteArray xml = original.readAll();
    const QByteArray firstName("Engineering");
    ASSERT_TRUE(xml.contains("<Name>Engineering</Name>"));
    xml.replace("<Name>Engineering</Name>", "<Name>Southgate Reservoir Renewal</Name>");
    const QString otherSchedule = folder.filePath(QStringLiteral("Other_Schedule.xml"));
    QFile other(otherSchedule);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write(xml);
    other.close();

    const int first = SDs->ActiveSD();
    const int second = SDs->AddDefinition();
    for (const auto &[index, path] : {std::pair{first, schedule}, std::pair{second, otherSchedule}}) {
        SDs->getItems(index)->SCF->setDataSourceType(TvoSCF::DataSourceMP);
        SDs->getItems(index)->SCF->setDSF_DrivePathFilenameExtnMP(path);
    }
    TUF_BrowseFld dialog;
    SDs->setActiveSD(first);
    const QStringList firstRow = browseProjectFields(dialog);
    ASSERT_GE(firstRow.size(), 3);
    EXPECT_EQ(firstRow.value(0), QStringLiteral("Name"));
    EXPECT_EQ(firstRow.value(2), QString::fromLatin1(firstName));
    EXPECT_GT(definition().FL_Count(), 100);

    SDs->setActiveSD(second);
    EXPECT_EQ(browseProjectFields(dialog).value(2), QStringLiteral("Southgate Reservoir Renewal"));

    // Back to the first: its cache counts as loaded, but the facade now
    // holds the other schedule; the dialog asks for the file to be read again.
    SDs->setActiveSD(first);
    ASSERT_TRUE(definition().FL_Loaded);
    int showings = 0;
    EXPECT_EQ(browseProjectFields(dialog, &showings).value(2), QString::fromLatin1(firstName));
    EXPECT_EQ(showings, 2);
    EXPECT_EQ(dialog.filterList()->count(), 1 + MP->MP_TableCount + 14);
}

// The sample schedule's fields are more rows than the work area holds: the
// list scrolls down, and every column shows beside the vertical scroll bar,
// with no bar sideways.
TEST_F(BrowseDialogsEngineTest, TheProjectSamplesFieldsScrollDownWithEveryColumnInSight)
{
    installProject2021Facade();
    ASSERT_TRUE(MP);
    // A screen wide enough for every column of the samples' values.
    setWorkAreaForTests(QRect(0, 0, 3200, 1000));
    definition().SCF->setDataSourceType(TvoSCF::DataSourceMP);
    definition().SCF->setDSF_DrivePathFilenameExtnMP(schedule);
    TUF_BrowseFld dialog;
    bool shown = false;
    host.queueDialog(dialog.objectName(), [&shown](TvoDialog &d) {
        auto &w = static_cast<TUF_BrowseFld &>(d);
        QCoreApplication::processEvents();
        shown = true;
        EXPECT_GT(w.list()->rowCount(), 800);
        EXPECT_TRUE(w.list()->verticalScrollBar()->isVisible());
        EXPECT_FALSE(w.list()->horizontalScrollBar()->isVisible());
        EXPECT_EQ(w.list()->horizontalScrollBar()->maximum(), 0) << "pixels of the columns cut off";
        return int(ModalResult::Cancel);
    });
    ASSERT_TRUE(engine->ExtractTaskFieldsMP(kDataSourceFile, schedule, QString())) << lastMessage();
    dialog.setTaskFld(QStringLiteral("Name"));
    dialog.SetupBrowseFld(QStringLiteral("Select Data Source Filter Task Field"), 2, QStringLiteral("ID [1] Task Field"),
                          TUF_BrowseFld::DataSourceMP, true);
    dialog.ShowModal();
    EXPECT_TRUE(shown);
}

} // namespace
