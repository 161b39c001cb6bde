// The Process command of the main window with the real engine behind it:
// the sample's Excel definition run through the workbook server into an
// output workbook, then the Summary window.
#include "tests/main_window/MainWindowTestSupport.h"

#include "config/TvoDF.h"
#include "config/TvoSDs.h"
#include "core/TvoUP.h"
#include "engine/TvoProcess.h"
#include "excel/TvoXL.h"
#include "report_layout/TvoReportLists.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>

namespace {

// Adds what a real run needs to the main window fixture: the report lists, the workbook server
// behind XL and the engine behind Process.
class ProcessSample : public MainWindowTest {
protected:
    void SetUp() override
    {
        // The base goes first, so that XL is made when the test's own registry folder and the
        // global objects are in place.
        MainWindowTest::SetUp();
        makeReportLists();
        XL = std::make_unique<TvoXL>(9);
        Process = std::make_unique<TvoProcess>();
    }
    void TearDown() override
    {
        // DF is null when the base SetUp() stopped at its first assertion; TearDown() runs even
        // then.
        if (DF)
            DF->setModified(false);
        // The window goes before the engine and the workbook server it works with; the base's own
        // reset of it then finds nothing left to do.
        window.reset();
        Process.reset();
        XL.reset();
        freeReportLists();
        MainWindowTest::TearDown();
    }
};

TEST_F(ProcessSample, ProcessOfTheSamplesExcelDefinitionWritesTheOutputAndShowsTheSummary)
{
    makeWindow({sampleDataFile()});
    window->FormActivate();
    // Definitions are numbered from 1, so one must exist before getItems(1).
    ASSERT_GE(SDs->Count(), 1);
    TvoSCF &files = *SDs->getItems(1)->SCF;
    ASSERT_EQ(files.DataSourceType, TvoSCF::DataSourceXL);
    files.setDSF_DrivePathFilenameExtnXL(sourceDir() + QStringLiteral("/Samples/Sample_Schedule.xlsx"));
    files.setTF_DrivePathFilenameExtnXL(sourceDir() + QStringLiteral("/Templates/Telvane_ZAV_Orvex_Template.xlsx"));
    const QString output = path(QStringLiteral("Sample Output.xlsx"));
    files.setOF_DrivePathFilenameExtnXL(output);
    // The paths were set on the definition and not typed into the tabs, so the tabs are refreshed
    // before the run starts from the window.
    window->RefreshTabs();
    UP->setPromptOnProcess(false);

    // The run takes place inside click(); the checks below read its results without waiting.
    child<QPushButton>("BBtn_Process")->click();

    // The messages the host recorded, as "id:lines", serve only to explain a failure.
    QStringList ids;
    for (const StdDlgMessage &message : host.messages)
        ids << message.messageId + u':' + message.lines.join(u' ');
    EXPECT_TRUE(QFileInfo(output).isFile()) << ids.join(u'\n').toStdString();
    EXPECT_GT(QFileInfo(output).size(), 0);
    // The whole list is compared, so a further dialog fails the test too.
    EXPECT_EQ(host.shownDialogs, QStringList{QStringLiteral("UF_Summary")});
    EXPECT_FALSE(window->isBusy());
    EXPECT_TRUE(window->isEnabled());
}

// Process through the window over an earlier output replaces that file
// only, after the question that names it: the copies the user made of it
// beside it stay.
TEST_F(ProcessSample, ProcessOverAnEarlierOutputKeepsTheUsersCopiesBesideIt)
{
    makeWindow({sampleDataFile()});
    window->FormActivate();
    ASSERT_GE(SDs->Count(), 1);
    TvoSCF &files = *SDs->getItems(1)->SCF;
    files.setDSF_DrivePathFilenameExtnXL(sourceDir() + QStringLiteral("/Samples/Sample_Schedule.xlsx"));
    files.setTF_DrivePathFilenameExtnXL(sourceDir() + QStringLiteral("/Templates/Telvane_ZAV_Orvex_Template.xlsx"));
    const QString output = path(QStringLiteral("Plan.xlsx"));
    const QString earlier = sourceDir() + QStringLiteral("/Templates/Telvane_ZAV_Orvex_Template.xlsx");
    // The earlier output and both copies start as the same bytes, those of the template.
    for (const char *name : {"Plan.xlsx", "Plan.xlsx.Friday", "Plan.xlsx.Backup"})
        ASSERT_TRUE(QFile::copy(earlier, path(QString::fromLatin1(name))));
    files.setOF_DrivePathFilenameExtnXL(output);
    window->RefreshTabs();
    UP->setPromptOnProcess(false);
    UP->setPromptOnOverwriteOF(true);
    // Queued before the click, because the question is answered while click() is still running.
    host.queueAnswer(ModalResult::Yes); // overwrite Plan.xlsx

    child<QPushButton>("BBtn_Process")->click();

    EXPECT_EQ(host.shownDialogs, QStringList{QStringLiteral("UF_Summary")});
    // Plan.xlsx began with the template's size, so a different size shows that the run rewrote it.
    EXPECT_NE(QFileInfo(output).size(), QFileInfo(earlier).size());
    for (const char *name : {"Plan.xlsx.Friday", "Plan.xlsx.Backup"}) {
        QFile copy(path(QString::fromLatin1(name)));
        QFile original(earlier);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << name;
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), original.readAll()) << name;
    }
}

} // namespace
