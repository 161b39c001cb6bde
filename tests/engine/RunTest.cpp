// Process and Preview runs of the worked example, with a task reading that
// fills the task table as an extraction would: success, Cancel and failure,
// and what each leaves behind.
#include "tests/engine/SummaryTestSupport.h"

#include "core/ProgressWindow.h"
#include "core/TvoAD.h"
#include "core/TvoUP.h"
#include "excel/TvoXL.h"
#include "platform/automation/AutomationObject.h"
#include "platform/workbook/WorkbookServer.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

class Runs : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        makeReportLists();
        WorkbookApplication::registerServer();
        UF_Progress().ResetProgress();
        AD = std::make_unique<TvoAD>();
        XL = std::make_unique<TvoXL>(9);
        outputPath = folder.filePath(QStringLiteral("Worked.xlsx"));
        TvoSD &d = *SDs->activeItem();
        d.setDescription(QStringLiteral("Worked example"));
        d.SCF->setTF_DrivePathFilenameExtnXL(sourceDir() + QStringLiteral("/Templates/Telvane_ZAV_Orvex_Template.xlsx"));
        d.SCF->setOF_DrivePathFilenameExtnXL(outputPath);
        TvoSCO &o = options();
        for (auto set : {&TvoSCO::setGenerateBL, &TvoSCO::setGenerateEarlyBL, &TvoSCO::setGenerateLateBL,
                         &TvoSCO::setGenerateACT, &TvoSCO::setGenerateTGT, &TvoSCO::setGenerateEarlyTGT,
                         &TvoSCO::setGenerateLateTGT, &TvoSCO::setGeneratePSC, &TvoSCO::setGeneratePHG,
                         &TvoSCO::setGenerateTPD, &TvoSCO::setGraphMH, &TvoSCO::setGraphCost})
            (o.*set)(true);
        o.setMHPPPD(8);
        o.setCutOffDate(day(2024, 3, 8));
        engine->Reading.ExtractTasksXL = [this] { loadTasks(handSchedule()); };
        engine->Reading.OpenWorkbooks = [] {};
        engine->Reading.CheckDataSourceWorkbook = [] {};
        ui.summary = &form;
    }
    void TearDown() override
    {
        XL.reset();
        AD.reset();
        freeReportLists();
        UF_Progress().setCancelled(false);
        EngineTest::TearDown();
    }
    int index() const { return SDs->ActiveSD(); }
    const StdDlgMessage *lastMessage() const { return ui.messages.empty() ? nullptr : &ui.messages.back(); }

    QTemporaryDir folder;
    QString outputPath;
    RecordingSummaryForm form;
};

TEST_F(Runs, ProcessWritesTheOutputFileFillsTheSummaryAndFreesTheRun)
{
    ASSERT_TRUE(engine->ProcessDefinition(index()));
    EXPECT_TRUE(QFileInfo::exists(outputPath));
    EXPECT_TRUE(form.openOutputFileVisible);
    EXPECT_EQ(form.text(ProcessSummaryForm::ProjectSummary, 2, 27), QStringLiteral(" 120.00 "));
    EXPECT_TRUE(engine->SeriesTable.empty());
    EXPECT_TRUE(engine->TaskName.empty());
    EXPECT_DOUBLE_EQ(engine->Counters[Kind::BL].MHTotal, 120); // the statistics stay
    EXPECT_DOUBLE_EQ(RFs_CD->getItems(2)->DateValue, day(2024, 3, 8));
    EXPECT_EQ(AD->ErrorList.value(2), QStringLiteral("Worked example"));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Runs, PreviewWritesNothingAndLeavesThePercentCurvesAndChartData)
{
    ASSERT_TRUE(engine->PreviewDefinition(index()));
    EXPECT_FALSE(QFileInfo::exists(outputPath));
    EXPECT_FALSE(form.openOutputFileVisible);
    EXPECT_EQ(form.text(ProcessSummaryForm::ProjectSummary, 2, 27), QStringLiteral(" 120.00 "));
    EXPECT_EQ(RFs_CD->getItems(5)->IntValue, 0); // never filled by a preview
    EXPECT_DOUBLE_EQ(RFs_PS->getItems(94)->FloatValue, 120);
}

TEST_F(Runs, CancelAtAnyStepLeavesNoOutputFileAndShowsTheCancelMessage)
{
    // Cancel pressed at the n-th look at the Cancel flag, from the reading to the save.
    for (int poll : {1, 3, 10, 25, 40, 60}) {
        SCOPED_TRACE(poll);
        ui.messages.clear();
        progress.polls = 0;
        progress.cancelAtPoll(poll);
        EXPECT_FALSE(engine->ProcessDefinition(index()));
        EXPECT_FALSE(QFileInfo::exists(outputPath));
        ASSERT_NE(lastMessage(), nullptr);
        EXPECT_EQ(lastMessage()->messageId, QStringLiteral("UP003"));
        EXPECT_FALSE(lastMessage()->lines.join(QLatin1Char('\n')).contains(QStringLiteral("Details:")));
        EXPECT_TRUE(engine->SeriesTable.empty());
        EXPECT_FALSE(progress.Cancelled());
    }
}

TEST_F(Runs, FailureShowsTheOperationLogThenTheDetails)
{
    SDs->activeItem()->SCF->setTF_TargetSummaryWS(QStringLiteral("Nowhere"));
    EXPECT_FALSE(engine->ProcessDefinition(index()));
    ASSERT_NE(lastMessage(), nullptr);
    EXPECT_EQ(lastMessage()->messageId, QStringLiteral("UP004"));
    const QStringList &lines = lastMessage()->lines;
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), QStringLiteral("An error has occurred while processing the following ZAV Definition."));
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("Details: The Target Summary Worksheet was not found")));
    EXPECT_FALSE(QFileInfo::exists(outputPath));
    EXPECT_TRUE(engine->TaskName.empty());
}

TEST_F(Runs, RefusedOverwriteStopsBeforeReadingAndKeepsTheOldFile)
{
    QFile old(outputPath);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    bool read = false;
    engine->Reading.ExtractTasksXL = [&] { read = true; };
    ui.queueAnswer(ModalResult::No);
    EXPECT_FALSE(engine->ProcessDefinition(index()));
    EXPECT_FALSE(read);
    EXPECT_EQ(lastMessage()->messageId, QStringLiteral("UP004"));
    QFile kept(outputPath);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old"));
}

TEST_F(Runs, PreviewOfAMissingDataSourceFailsWithItsMessage)
{
    engine->Reading = {};
    SDs->activeItem()->SCF->setDSF_DrivePathFilenameExtnXL(folder.filePath(QStringLiteral("Missing.xlsx")));
    EXPECT_FALSE(engine->PreviewDefinition(index()));
    ASSERT_NE(lastMessage(), nullptr);
    EXPECT_EQ(lastMessage()->messageId, QStringLiteral("UP002"));
}

} // namespace

namespace {

// Cell values of a worksheet, read through the workbook server.
QStringList cellTexts(const QString &path, const QString &sheetName, const QStringList &cells)
{
    auto reader = WorkbookApplication::create();
    reader->object(QStringLiteral("Workbooks"))->call(QStringLiteral("Open"), {path, false, true});
    auto sheet = reader->object(QStringLiteral("ActiveWorkbook"))->object(QStringLiteral("Worksheets"), {sheetName});
    QStringList texts;
    for (const QString &cell : cells)
        texts << sheet->object(QStringLiteral("Range"), {cell, cell})->get(QStringLiteral("Value2")).toText();
    reader->object(QStringLiteral("ActiveWorkbook"))->call(QStringLiteral("Close"), {false});
    return texts;
}

TEST_F(Runs, TemplateMadeFromAnOutputFileProcessesToTheSameResult)
{
    ASSERT_TRUE(engine->ProcessDefinition(index()));
    const QStringList summaryCells{QStringLiteral("B27"), QStringLiteral("D28"), QStringLiteral("D44"), QStringLiteral("G40")};
    const QStringList tableCells{QStringLiteral("A8"), QStringLiteral("C12"), QStringLiteral("A19"), QStringLiteral("A20")};
    const QStringList first = cellTexts(outputPath, QStringLiteral("Project Summary"), summaryCells) +
                              cellTexts(outputPath, QStringLiteral("Chart Data"), tableCells);
    const QByteArray outputBytes = [&] {
        QFile f(outputPath);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    const QString templatePath = folder.filePath(QStringLiteral("Made/Template.xlsx"));
    ui.queueAnswer(ModalResult::Yes); // create the folder
    ASSERT_TRUE(engine->CreateTemplateFromOutput(index(), templatePath, outputPath, QStringLiteral("Project Summary"),
                                                 QStringLiteral("Task Summary"), QStringLiteral("Baseline Summary"),
                                                 QStringLiteral("Target Summary"), QStringLiteral("Chart Data")));
    QFile output(outputPath);
    ASSERT_TRUE(output.open(QIODevice::ReadOnly));
    EXPECT_EQ(output.readAll(), outputBytes); // the output workbook is never changed
    const QStringList emptied = cellTexts(templatePath, QStringLiteral("Project Summary"), summaryCells);
    EXPECT_EQ(emptied, QStringList(summaryCells.size()));
    EXPECT_TRUE(cellTexts(templatePath, QStringLiteral("Chart Data"), {QStringLiteral("C8"), QStringLiteral("A10")}) ==
                QStringList(2));

    SDs->activeItem()->SCF->setTF_DrivePathFilenameExtnXL(templatePath);
    ui.queueAnswer(ModalResult::Yes); // overwrite the output file
    ASSERT_TRUE(engine->ProcessDefinition(index()));
    const QStringList second = cellTexts(outputPath, QStringLiteral("Project Summary"), summaryCells) +
                               cellTexts(outputPath, QStringLiteral("Chart Data"), tableCells);
    EXPECT_EQ(second, first);
}

TEST_F(Runs, TemplateFromAnOutputFileWithoutTheWorksheetFails)
{
    ASSERT_TRUE(engine->ProcessDefinition(index()));
    const QString templatePath = folder.filePath(QStringLiteral("Template.xlsx"));
    EXPECT_FALSE(engine->CreateTemplateFromOutput(index(), templatePath, outputPath, QStringLiteral("Project Summary"),
                                                  QStringLiteral("Task Summary"), QStringLiteral("Nowhere"),
                                                  QStringLiteral("Target Summary"), QStringLiteral("Chart Data")));
    ASSERT_NE(lastMessage(), nullptr);
    EXPECT_EQ(lastMessage()->messageId, QStringLiteral("UP049"));
    EXPECT_TRUE(lastMessage()->lines.join(QLatin1Char('\n')).contains(QStringLiteral("Baseline Summary Worksheet: Nowhere")));
    EXPECT_FALSE(QFileInfo::exists(templatePath));
}

} // namespace
