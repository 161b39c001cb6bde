// The opening stage of a run: Excel started, the data source and template
// workbooks opened read-only, their worksheets verified and closed again.
#include "tests/engine/EngineTestSupport.h"

#include "base/Errors.h"
#include "excel/TvoXL.h"
#include "excel/versions/TvoXLAdapter.h"
#include "tests/excel/ExcelTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Tests the opening stage of a run against real workbook files. The fixture writes a one-sheet
// data source into a temporary folder and points the active definition at it and at the program's
// template; openingMessage then loads the settings, runs the stage and returns its error text. The
// tests alter the definition before that call and check the message, the progress steps, and what
// the XL adapter still holds open.
QString templatePath() { return sourceDir() + QStringLiteral("/Templates/Telvane_ZAV_Orvex_Template.xlsx"); }

// The second member stays empty, as these tests depend on sheet names alone.
TestSheet sheet(const QString &name) { return {name, QString()}; }

class OpenWorkbooks : public EngineTest {
protected:
    // Sets up a combination that passes, so a failing test has to change just the part it is
    // about.
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        XL = std::make_unique<TvoXL>(9);
        TvoSCF &files = *SDs->activeItem()->SCF;
        files.setDSF_DrivePathFilenameExtnXL(write(QStringLiteral("Plan.xlsx"), {sheet(QStringLiteral("Tasks"))}));
        files.setDSF_TaskWS(QStringLiteral("Tasks"));
        files.setTF_DrivePathFilenameExtnXL(templatePath());
    }
    void TearDown() override
    {
        XL.reset();
        EngineTest::TearDown();
    }

    // Returns the path for use in a definition. The local QFile is closed when the function
    // returns, so the content is on disk before the engine opens it.
    QString write(const QString &name, const std::vector<TestSheet> &sheets)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(buildWorkbook(sheets));
        return path;
    }
    // The run's error message, or the empty text when the stage passed.
    QString openingMessage()
    {
        // Loaded anew on each call, so that changes the test has just made to the definition reach
        // the engine.
        loadSettings();
        try {
            engine->OpenWorkbooks();
        } catch (const TvoError &error) {
            return error.message();
        }
        return QString();
    }
    bool excelRunning() const { return XL->adapter()->Application != nullptr; }

    QTemporaryDir folder;
};

TEST_F(OpenWorkbooks, ExcelSourceChecksBothWorkbooksAndLeavesExcelRunning)
{
    EXPECT_EQ(openingMessage(), QString());
    // The order is checked too: the data source is verified and closed before the template is
    // opened.
    const std::vector<QString> expected = {
        QStringLiteral("Opening MS Excel... Complete."),
        QStringLiteral("Opening the Data Source File... Complete."),
        QStringLiteral("Verifying the Task Worksheet exists... Complete."),
        QStringLiteral("Closing the Data Source File... Complete."),
        QStringLiteral("Opening the Template File... Complete."),
        QStringLiteral("Verifying the Project Summary Worksheet exists... Complete."),
        QStringLiteral("Verifying the Task Summary Worksheet exists... Complete."),
        QStringLiteral("Verifying the Baseline Summary Worksheet exists... Complete."),
        QStringLiteral("Verifying the Target Summary Worksheet exists... Complete."),
        QStringLiteral("Verifying the Chart Data Worksheet exists... Complete."),
        QStringLiteral("Closing the Template File... Complete."),
    };
    EXPECT_EQ(progress.steps(), expected);
    EXPECT_TRUE(excelRunning());
    // Both workbooks are closed by now, although Excel itself keeps running.
    EXPECT_EQ(XL->adapter()->Workbook, nullptr);
}

TEST_F(OpenWorkbooks, ProjectSourceChecksOnlyTheTemplate)
{
    SDs->activeItem()->SCF->setDataSourceType(TvoSCF::DataSourceMP);
    // A worksheet name differing only in case passes.
    SDs->activeItem()->SCF->setTF_ChartDataWS(QStringLiteral("CHART data"));
    EXPECT_EQ(openingMessage(), QString());
    // The 11 steps of an Excel source, less the three for opening, verifying and closing the data
    // source.
    ASSERT_EQ(progress.steps().size(), 8u);
    EXPECT_EQ(progress.steps()[1], QStringLiteral("Opening the Template File... Complete."));
}

TEST_F(OpenWorkbooks, MissingWorksheetsNameTheFirstAndQuitExcel)
{
    // Lacks Task Summary and Chart Data. The sheets are verified in the order of the steps listed
    // above, and the first one missing ends the stage, so the message names Task Summary.
    const QString incomplete = write(QStringLiteral("Incomplete.xlsx"),
                                     {sheet(QStringLiteral("Project Summary")), sheet(QStringLiteral("Baseline Summary")),
                                      sheet(QStringLiteral("Target Summary"))});
    SDs->activeItem()->SCF->setTF_DrivePathFilenameExtnXL(incomplete);
    EXPECT_EQ(openingMessage(), QStringLiteral("The Task Summary Worksheet was not found in the Template File.\r\n\r\n"
                                               "Task Summary Worksheet: Task Summary\r\n\r\n"
                                               "Template File: ")
                                    + incomplete);
    EXPECT_FALSE(excelRunning());

    // Drops the first attempt's lines, so that the last step checked below belongs to the second.
    progress.lines.clear();
    // The template is still incomplete, but the data source is verified before it, so this missing
    // worksheet is the one reported.
    SDs->activeItem()->SCF->setDSF_TaskWS(QStringLiteral("Schedule"));
    EXPECT_EQ(openingMessage(), QStringLiteral("The Task Worksheet was not found in the Data Source File.\r\n\r\n"
                                               "Task Worksheet: Schedule\r\n\r\n"
                                               "Data Source File: ")
                                    + SDs->activeItem()->SCF->getDSF_DrivePathFilenameExtnXL());
    EXPECT_FALSE(excelRunning());
    // The step lacks its Complete because the verification was begun and then failed.
    EXPECT_EQ(progress.steps().back(), QStringLiteral("Verifying the Task Worksheet exists..."));
}

TEST_F(OpenWorkbooks, FacadeFailurePassesItsLinesOn)
{
    SDs->activeItem()->SCF->setDSF_DrivePathFilenameExtnXL(folder.filePath(QStringLiteral("Missing.xlsx")));
    EXPECT_FALSE(openingMessage().isEmpty());
    EXPECT_FALSE(XL->ErrorList.isEmpty());
    EXPECT_FALSE(progress.Cancelled());

    // The next run starts with no lines of this one.
    loadSettings();
    EXPECT_TRUE(XL->ErrorList.isEmpty());
}

TEST_F(OpenWorkbooks, UnreadableDataSourceFileStopsTheRunNamingIt)
{
    const QString damaged = folder.filePath(QStringLiteral("Damaged.xlsx"));
    {
        // The enclosing block closes the file, and so writes it out, before the engine tries to
        // open it.
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Starts with the four bytes of a zip entry header, followed by plain text, so the file
        // begins like a package but cannot be read as one.
        file.write("PK\x03\x04 this is not a workbook");
    }
    SDs->activeItem()->SCF->setDSF_DrivePathFilenameExtnXL(damaged);
    const QString message = openingMessage();
    EXPECT_FALSE(message.isEmpty());
    const QString lines = XL->ErrorList.join(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(damaged)) << lines.toStdString();
    EXPECT_EQ(progress.steps().back(), QStringLiteral("Opening the Data Source File..."));
    EXPECT_EQ(XL->adapter()->Workbook, nullptr);
}

TEST_F(OpenWorkbooks, CancelBeforeTheStageIsSilent)
{
    loadSettings();
    progress.setCancelled(true);
    // Called directly, since the cancel arrives as TvoAbort while openingMessage turns a TvoError
    // into text. The stage also clears the flag and adds no progress line.
    EXPECT_THROW(engine->OpenWorkbooks(), TvoAbort);
    EXPECT_FALSE(progress.Cancelled());
    EXPECT_TRUE(progress.lines.empty());
}

} // namespace
