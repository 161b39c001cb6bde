// The three windows behind the engine's own runs on the sample data file:
// a Preview and a Process fill the Summary window, the date preview and the
// filter preview fill theirs.
#include "config/INI_Utils.h"
#include "config/TvoDSF.h"
#include "controls/TvoGrid.h"
#include "core/ProgressWindow.h"
#include "core/TvoAD.h"
#include "dialogs/TUF_PreviewDSF.h"
#include "dialogs/TUF_PreviewDate.h"
#include "dialogs/TUF_Summary.h"
#include "excel/TvoXL.h"
#include "msproject/TvoMP.h"
#include "report_layout/TvoRHs.h"
#include "tests/dialogs/PreviewWindowsHost.h"
#include "tests/engine/SummaryTestSupport.h"
#include "tests/msproject/MpTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QClipboard>
#include <QDateEdit>
#include <QLabel>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

class SampleWindows : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        qputenv("TVO_REGISTRY_DIR", QFile::encodeName(folder.path()));
        installProject2021Facade();
        makeReportLists();
        UF_Progress().ResetProgress();
        AD = std::make_unique<TvoAD>();
        XL = std::make_unique<TvoXL>(9);
        loadSampleDefinitions();
        summary = std::make_unique<TUF_Summary>();
        datePreview = std::make_unique<TUF_PreviewDate>();
        filterPreview = std::make_unique<TUF_PreviewDSF>();
        windows.summary = summary.get();
        windows.datePreview = datePreview.get();
        windows.filterPreview = filterPreview.get();
    }
    void TearDown() override
    {
        filterPreview.reset();
        datePreview.reset();
        summary.reset();
        Process.reset();
        XL.reset();
        MP.reset();
        AD.reset();
        freeReportLists();
        UF_Progress().setCancelled(false);
        qunsetenv("TVO_REGISTRY_DIR");
        EngineTest::TearDown();
    }

    void loadSampleDefinitions()
    {
        ASSERT_TRUE(IniOpenForRead(sourceDir() + QStringLiteral("/Samples/Sample.zave")));
        SDs = std::make_unique<TvoSDs>();
        SDs->LoadDF(2, DataFileEdition::Current);
        IniClose(false);
        // The data file names its files as installed; the tests use the sources'.
        const QString samples = sourceDir() + QStringLiteral("/Samples/");
        const QString templatePath = sourceDir() + QStringLiteral("/Templates/Telvane_ZAV_Orvex_Template.xlsx");
        SDs->getItems(1)->SCF->setDSF_DrivePathFilenameExtnXL(samples + QStringLiteral("Sample_Schedule.xlsx"));
        SDs->getItems(2)->SCF->setDSF_DrivePathFilenameExtnMP(samples + QStringLiteral("Sample_Schedule.xml"));
        for (int i = 1; i <= 2; ++i) {
            SDs->getItems(i)->SCF->setTF_DrivePathFilenameExtnXL(templatePath);
            SDs->getItems(i)->SCF->setOF_DrivePathFilenameExtnXL(folder.filePath(QStringLiteral("Out%1.xlsx").arg(i)));
        }
    }

    std::string lastMessage() const
    {
        return windows.messages.empty() ? std::string() : windows.messages.back().lines.join(QLatin1Char('\n')).toStdString();
    }

    QTemporaryDir folder;
    // Installed after the engine tests' host, so it is the one in force.
    PreviewWindowsHost windows;
    std::unique_ptr<TUF_Summary> summary;
    std::unique_ptr<TUF_PreviewDate> datePreview;
    std::unique_ptr<TUF_PreviewDSF> filterPreview;
};

TEST_F(SampleWindows, APreviewFillsTheSummaryAndAProcessShowsOpenOutputFile)
{
    SDs->setActiveSD(1);
    ASSERT_TRUE(engine->PreviewDefinition(1)) << lastMessage();
    EXPECT_TRUE(summary->BBtn_OpenOF->isHidden());
    int values = 0;
    for (int n = 1; n <= RFs_PS->Count(); ++n) {
        const TvoRF &field = *RFs_PS->getItems(n);
        if (field.ValueStatus != TvoRF::StatusData)
            continue;
        SCOPED_TRACE(field.Cell.toStdString());
        EXPECT_EQ(summary->SG_ProjectSummary->getCells(field.Col, field.Row), QStringLiteral(" %1 ").arg(field.getValueText()));
        ++values;
    }
    EXPECT_GT(values, 50);
    EXPECT_GT(summary->SG_TaskSummary->RowCount(), 300);

    ASSERT_TRUE(engine->ProcessDefinition(1)) << lastMessage();
    EXPECT_FALSE(summary->BBtn_OpenOF->isHidden());
}

TEST_F(SampleWindows, WithoutTargetTheTargetEarlyColumnIsNotCopied)
{
    SDs->setActiveSD(1);
    TvoSCO &options = *SDs->getItems(1)->SCO;
    options.setGenerateTGT(false);
    options.setGenerateEarlyTGT(true);
    ASSERT_TRUE(engine->PreviewDefinition(1)) << lastMessage();
    const int targetEarly = RHs_TS->getItems(29)->Col;
    const QString heading = summary->SG_TaskSummary->getCells(targetEarly, RHs_TS->getItems(29)->Row);
    EXPECT_FALSE(heading.trimmed().isEmpty());
    summary->SG_TaskSummary->CopyAllToClipboard();
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_FALSE(copied.contains(heading)) << heading.toStdString();
    EXPECT_TRUE(copied.contains(summary->SG_TaskSummary->getCells(RHs_TS->getItems(28)->Col, RHs_TS->getItems(28)->Row)));
}

TEST_F(SampleWindows, TheDatePreviewsFillTheirWindow)
{
    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        SDs->setActiveSD(i);
        ASSERT_TRUE(engine->GenerateDatePreview(i)) << lastMessage();
        TvoGrid &grid = *datePreview->SG_PreviewDate;
        ASSERT_GE(grid.RowCount(), 2);
        EXPECT_EQ(grid.getGutterCellText(grid.RowCount()), QStringLiteral(" Valid Date Range "));
        EXPECT_EQ(grid.getGutterCellText(1), QStringLiteral(" Baseline "));
        EXPECT_EQ(datePreview->cutOffDate(), std::trunc(engine->CutOffDate));
        // Select takes the date of the first kind's start, as the engine wrote it.
        Process = std::move(engine);
        windows.queueDialog(datePreview->objectName(), [](TvoDialog &d) {
            auto &dialog = static_cast<TUF_PreviewDate &>(d);
            const QString cell = dialog.SG_PreviewDate->getCells(1, 1);
            dialog.BBtn_SelectClick();
            EXPECT_EQ(dialog.DTP_CutOffDate->findChild<QLineEdit *>()->text(), cell.trimmed());
            EXPECT_EQ(dialog.Lbl_COD_Status->text(), QStringLiteral("The Cut Off Date is Valid."));
            return ModalResult::Ok;
        });
        EXPECT_EQ(datePreview->ShowModal(), ModalResult::Ok);
        engine = std::move(Process);
    }
}

TEST_F(SampleWindows, TheFilterPreviewsFillTheirWindow)
{
    struct Case {
        int index;
        bool isExcel;
    };
    for (const Case c : {Case {1, true}, Case {2, false}}) {
        SCOPED_TRACE(c.index);
        SDs->setActiveSD(c.index);
        ASSERT_TRUE(c.isExcel ? engine->GenerateDSFPreviewXL(c.index) : engine->GenerateDSFPreviewMP(c.index)) << lastMessage();
        TvoGrid &grid = *filterPreview->SG_PreviewDSF;
        EXPECT_GE(grid.RowCount(), 300); // the sample schedule has 300 work tasks
        EXPECT_GT(grid.ColCount(), 4);
        EXPECT_TRUE(filterPreview->TB_DSF->toolTip().endsWith(c.isExcel ? QStringLiteral("Sample_Schedule.xlsx")
                                                                         : QStringLiteral("Sample_Schedule.xml")));
        EXPECT_EQ(filterPreview->TB_TotalTasks->text().trimmed().toInt(), grid.RowCount());
        windows.queueDialogResult(filterPreview->objectName(), ModalResult::Close);
        EXPECT_EQ(filterPreview->ShowModal(), ModalResult::Close);
        EXPECT_FALSE(filterPreview->TB_DSF->text().trimmed().isEmpty());
    }
}

} // namespace
