// Process and Preview runs of the worked example, with a task reading that
// fills the task table as an extraction would: success, Cancel and failure,
// and what each leaves behind.
#include "tests/engine/SummaryTestSupport.h"

#include "core/ProgressWindow.h"
#include "core/TvoAD.h"
#include "core/TvoUP.h"
#include "engine/ProcessDatePreviewForm.h"
#include "excel/TvoXL.h"
#include "platform/automation/AutomationObject.h"
#include "platform/workbook/WorkbookDocument.h"
#include "platform/workbook/WorkbookServer.h"
#include "tests/support/TestEnvironment.h"

#include "base/DaySerial.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    markCloseHints();
    EXPECT_FALSE(engine->ProcessDefinition(index()));
    ASSERT_NE(lastMessage(), nullptr);
    EXPECT_EQ(lastMessage()->messageId, QStringLiteral("UP004"));
    EXPECT_EQ(closeHint(*lastMessage()), QStringLiteral("Close hint 2260"));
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
    // The question's hidden left button is a button like the others: no
    // index error box comes before it.
    EXPECT_TRUE(ui.systemErrors.empty()) << ui.systemErrors.front().text.toStdString();
    QFile kept(outputPath);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old"));
}

// Cancel pressed at each look at the flag from the start of the output's
// save to the end of the run, over a previous output and where there was
// none: what the run reports is what the disk holds.  A cancelled run leaves
// the previous file as it was (or no file); a completed one has written its
// whole output.  The save looks at the flag by the clock: the more tasks, the
// more looks inside it.  TVO_CANCEL_SAVE_TASKS sets the count (10000 runs the
// save of a large output at every look, about a minute).
TEST_F(Runs, CancelWhileTheOutputIsSavedAgreesWithTheDisk)
{
    const int taskCount = std::max(3, qEnvironmentVariableIntValue("TVO_CANCEL_SAVE_TASKS") > 0
                                          ? qEnvironmentVariableIntValue("TVO_CANCEL_SAVE_TASKS")
                                          : 1000);
    const std::vector<TaskRow> pattern = handSchedule();
    std::vector<TaskRow> tasks;
    for (int n = 1; n <= taskCount; ++n) {
        tasks.push_back(pattern[static_cast<size_t>(n) % pattern.size()]);
        tasks.back().id = QString::number(n);
    }
    engine->Reading.ExtractTasksXL = [&] { loadTasks(tasks); };

    // The looks at the flag from the saving step to the end of the run.
    int firstSavingPoll = 0;
    ui.onMessage = [&](int) {
        if (firstSavingPoll == 0 && !progress.addedSteps.isEmpty() && progress.addedSteps.last().startsWith(QStringLiteral("Saving the ")))
            firstSavingPoll = progress.polls + 1;
    };
    ASSERT_TRUE(engine->ProcessDefinition(index()));
    const int lastPoll = progress.polls;
    ASSERT_GT(firstSavingPoll, 0);
    ui.onMessage = nullptr;

    const QByteArray previous("the previous output");
    const auto lastTaskId = [&] {
        auto reader = WorkbookApplication::create();
        reader->object(QStringLiteral("Workbooks"))->call(QStringLiteral("Open"), {outputPath, false, true});
        auto sheet = reader->object(QStringLiteral("ActiveWorkbook"))->object(QStringLiteral("Worksheets"), {QStringLiteral("Task Summary")});
        const QString cell = QStringLiteral("B%1").arg(13 + taskCount - 1);
        return sheet->object(QStringLiteral("Range"), {cell, cell})->get(QStringLiteral("Value2")).toText();
    };
    const auto warned = [&] {
        return std::any_of(ui.messages.begin(), ui.messages.end(), [](const StdDlgMessage &message) {
            return message.messageId == QStringLiteral("UP003") || message.messageId == QStringLiteral("UP004");
        });
    };
    int cancelled = 0;
    int completed = 0;
    for (int press = 2 * firstSavingPoll; press <= 2 * lastPoll + 3; ++press) {
        const int poll = press / 2;
        const bool hadOutput = press % 2 == 0;
        SCOPED_TRACE(testing::Message() << "Cancel at look " << poll - firstSavingPoll + 1 << " of " << lastPoll - firstSavingPoll + 1
                                        << (hadOutput ? ", over a previous output" : ", no previous output"));
        QFile::remove(outputPath);
        if (hadOutput) {
            QFile old(outputPath);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write(previous);
            ui.queueAnswer(ModalResult::Yes); // overwrite
        }
        ui.messages.clear();
        progress.polls = 0;
        progress.cancelAtPoll(poll);
        const bool done = engine->ProcessDefinition(index());
        progress.cancelAtPoll(0);
        if (done) {
            ++completed;
            EXPECT_FALSE(warned());
            EXPECT_EQ(lastTaskId(), QString::number(taskCount));
            continue;
        }
        ++cancelled;
        ASSERT_NE(lastMessage(), nullptr);
        EXPECT_EQ(lastMessage()->messageId, QStringLiteral("UP003"));
        if (!hadOutput) {
            EXPECT_FALSE(QFileInfo::exists(outputPath));
            continue;
        }
        QFile kept(outputPath);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), previous);
    }
    // Both outcomes were seen: presses before the output reached the disk, and after.
    EXPECT_GT(cancelled, 0);
    EXPECT_GT(completed, 0);
}

TEST_F(Runs, PreviewOfAMissingDataSourceFailsWithItsMessage)
{
    engine->Reading = {};
    SDs->activeItem()->SCF->setDSF_DrivePathFilenameExtnXL(folder.filePath(QStringLiteral("Missing.xlsx")));
    EXPECT_FALSE(engine->PreviewDefinition(index()));
    ASSERT_NE(lastMessage(), nullptr);
    EXPECT_EQ(lastMessage()->messageId, QStringLiteral("UP002"));
}

class RecordingDatePreview final : public ProcessDatePreviewForm {
public:
    void setRows(const std::vector<Row> &shown) override { rows = shown; }
    void setCutOffDate(double) override {}
    std::vector<Row> rows;
};

// The four runs open, read and filter alike: each reads the tasks through the
// same stand-in once, opens no data source workbook of its own and filters
// what the stand-in read.
TEST_F(Runs, EveryRunReadsThroughTheSameStandIn)
{
    RecordingDatePreview datePreview;
    ui.datePreview = &datePreview;
    const struct {
        const char *name;
        std::function<bool()> run;
    } runs[] = {
        {"Process", [&] { return engine->ProcessDefinition(index()); }},
        {"Preview", [&] { return engine->PreviewDefinition(index()); }},
        {"Date Preview", [&] { return engine->GenerateDatePreview(index()); }},
        {"Filter Preview", [&] { return engine->GenerateDSFPreviewXL(index()); }},
    };
    for (const auto &run : runs) {
        SCOPED_TRACE(run.name);
        int reads = 0;
        engine->Reading.ExtractTasksXL = [&] {
            ++reads;
            loadTasks(handSchedule());
        };
        progress.lines.clear();
        ASSERT_TRUE(run.run()) << (ui.messages.empty() ? std::string()
                                                      : ui.messages.back().lines.join(QLatin1Char('\n')).toStdString());
        EXPECT_EQ(reads, 1);
        EXPECT_EQ(engine->TotalTasks, static_cast<int>(handSchedule().size()));
        EXPECT_EQ(engine->TasksEQFilter, engine->TotalTasks); // the filter ran: no filter, every task passes
        for (const QString &line : progress.steps())
            EXPECT_FALSE(line.contains(QStringLiteral("Data Source File"))) << line.toStdString();
    }
    ASSERT_FALSE(datePreview.rows.empty());
    EXPECT_EQ(datePreview.rows.front().caption, QStringLiteral(" Baseline "));
    EXPECT_EQ(datePreview.rows.back().kind, ProcessDatePreviewForm::ValidDateRange);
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

// Cancel pressed at each look at the flag from the template's save to the
// end of Create Template File: a cancelled run has made no template, a
// completed one has made it.
TEST_F(Runs, CancelWhileTheTemplateIsSavedAgreesWithTheDisk)
{
    ASSERT_TRUE(engine->ProcessDefinition(index()));
    const QString templatePath = folder.filePath(QStringLiteral("Template.xlsx"));
    const auto create = [&] {
        return engine->CreateTemplateFromOutput(index(), templatePath, outputPath, QStringLiteral("Project Summary"),
                                                QStringLiteral("Task Summary"), QStringLiteral("Baseline Summary"),
                                                QStringLiteral("Target Summary"), QStringLiteral("Chart Data"));
    };
    int firstSavingPoll = 0;
    progress.polls = 0;
    ui.onMessage = [&](int) {
        if (firstSavingPoll == 0 && !progress.addedSteps.isEmpty() && progress.addedSteps.last().startsWith(QStringLiteral("Saving the ")))
            firstSavingPoll = progress.polls + 1;
    };
    ASSERT_TRUE(create());
    ui.onMessage = nullptr;
    const int lastPoll = progress.polls;
    ASSERT_GT(firstSavingPoll, 0);
    bool cancelled = false;
    bool completed = false;
    for (int poll = firstSavingPoll; poll <= lastPoll; ++poll) {
        SCOPED_TRACE(poll - firstSavingPoll + 1);
        QFile::remove(templatePath);
        ui.messages.clear();
        progress.polls = 0;
        progress.cancelAtPoll(poll);
        const bool done = create();
        progress.cancelAtPoll(0);
        EXPECT_EQ(QFileInfo::exists(templatePath), done);
        EXPECT_EQ(ui.messages.empty(), done);
        (done ? completed : cancelled) = true;
    }
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(completed);
}

TEST_F(Runs, TemplateFromAnOutputFileWithoutTheWorksheetFails)
{
    ASSERT_TRUE(engine->ProcessDefinition(index()));
    const QString templatePath = folder.filePath(QStringLiteral("Template.xlsx"));
    markCloseHints();
    EXPECT_FALSE(engine->CreateTemplateFromOutput(index(), templatePath, outputPath, QStringLiteral("Project Summary"),
                                                  QStringLiteral("Task Summary"), QStringLiteral("Nowhere"),
                                                  QStringLiteral("Target Summary"), QStringLiteral("Chart Data")));
    ASSERT_NE(lastMessage(), nullptr);
    EXPECT_EQ(lastMessage()->messageId, QStringLiteral("UP049"));
    EXPECT_EQ(closeHint(*lastMessage()), QStringLiteral("Close hint 2187"));
    EXPECT_TRUE(lastMessage()->lines.join(QLatin1Char('\n')).contains(QStringLiteral("Baseline Summary Worksheet: Nowhere")));
    EXPECT_FALSE(QFileInfo::exists(templatePath));
}

} // namespace

namespace {

// A row's height in a saved workbook, in points.
double rowHeightOf(const QString &path, const QString &sheetName, int row)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    auto book = WorkbookDocument::fromPackage(file.readAll());
    return book ? (*book)->rowHeight((*book)->sheetIndexByName(sheetName), row) : 0;
}

// Cells of the given columns, rows first..last.
QStringList cellsOf(const QStringList &columns, int first, int last)
{
    QStringList cells;
    for (int row = first; row <= last; ++row) {
        for (const QString &column : columns)
            cells << column + QString::number(row);
    }
    return cells;
}

// Process over an earlier output, and Create Template File over an earlier
// template, replace those files only: the copies a user made of them
// beside them stay, named as the user named them.
TEST_F(Runs, ProcessAndTemplateKeepTheUsersCopiesBesideTheirFiles)
{
    ASSERT_TRUE(engine->ProcessDefinition(index()));
    const QString templatePath = folder.filePath(QStringLiteral("Template.xlsx"));
    const auto createTemplate = [&] {
        return engine->CreateTemplateFromOutput(index(), templatePath, outputPath, QStringLiteral("Project Summary"),
                                                QStringLiteral("Task Summary"), QStringLiteral("Baseline Summary"),
                                                QStringLiteral("Target Summary"), QStringLiteral("Chart Data"));
    };
    ASSERT_TRUE(createTemplate());
    const QStringList copies{QStringLiteral("Worked.xlsx.Friday"), QStringLiteral("Worked.xlsx.Backup"),
                             QStringLiteral("Template.xlsx.Friday"), QStringLiteral("Template.xlsx.Backup")};
    for (const QString &copy : copies)
        ASSERT_TRUE(QFile::copy(copy.startsWith(u'W') ? outputPath : templatePath, folder.filePath(copy)));
    ui.queueAnswer(ModalResult::Yes); // overwrite the output file
    ASSERT_TRUE(engine->ProcessDefinition(index()));
    ui.queueAnswer(ModalResult::Yes); // overwrite the template
    ASSERT_TRUE(createTemplate());
    QStringList expected = copies;
    expected << QStringLiteral("Template.xlsx") << QStringLiteral("Worked.xlsx");
    expected.sort();
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
}

TEST_F(Runs, TemplateFromALongerOutputLeavesNoOldValueInTheNextOutput)
{
    // The last task's name is of ten lines: its row, the table's last, is made high for it.
    std::vector<TaskRow> tasks = handSchedule();
    QStringList lines(10, tasks.back().name);
    tasks.back().name = lines.join(u'\n');
    engine->Reading.ExtractTasksXL = [&] { loadTasks(tasks); };
    ASSERT_TRUE(engine->ProcessDefinition(index()));
    const int longDays = engine->DayCount;
    const int longTasks = static_cast<int>(handSchedule().size());
    const QString templatePath = folder.filePath(QStringLiteral("Template.xlsx"));
    ASSERT_TRUE(engine->CreateTemplateFromOutput(index(), templatePath, outputPath, QStringLiteral("Project Summary"),
                                                 QStringLiteral("Task Summary"), QStringLiteral("Baseline Summary"),
                                                 QStringLiteral("Target Summary"), QStringLiteral("Chart Data")));

    // The next run has one task over fewer days.
    SDs->activeItem()->SCF->setTF_DrivePathFilenameExtnXL(templatePath);
    engine->Reading.ExtractTasksXL = [this] { loadTasks({handSchedule().front()}); };
    ui.queueAnswer(ModalResult::Yes); // overwrite the output file
    ASSERT_TRUE(engine->ProcessDefinition(index()));
    const int shortDays = engine->DayCount;
    ASSERT_LT(shortDays, longDays);

    QStringList taskColumns;
    for (char c = 'A'; c <= 'Q'; ++c)
        taskColumns << QString(QLatin1Char(c));
    const QStringList taskCells = cellsOf(taskColumns, 14, 12 + longTasks + 2);
    EXPECT_EQ(cellTexts(outputPath, QStringLiteral("Task Summary"), taskCells), QStringList(taskCells.size()));
    EXPECT_FALSE(cellTexts(outputPath, QStringLiteral("Task Summary"), {QStringLiteral("C13")}).value(0).isEmpty());
    // The table's second template row, left empty, has the sheet's standard height again.
    EXPECT_EQ(rowHeightOf(outputPath, QStringLiteral("Task Summary"), 14), 15.0);

    const QStringList dayColumns{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("H"),
                                 QStringLiteral("CM"), QStringLiteral("DR")};
    const QStringList dayCells = cellsOf(dayColumns, 8 + std::max(shortDays, 2), 7 + longDays + 2);
    EXPECT_EQ(cellTexts(outputPath, QStringLiteral("Chart Data"), dayCells), QStringList(dayCells.size()));
}

} // namespace

namespace {

// Cell values of a worksheet, as the workbook holds them.
std::vector<Variant> cellValues(const QString &path, const QString &sheetName, const QStringList &cells)
{
    auto reader = WorkbookApplication::create();
    reader->object(QStringLiteral("Workbooks"))->call(QStringLiteral("Open"), {path, false, true});
    auto sheet = reader->object(QStringLiteral("ActiveWorkbook"))->object(QStringLiteral("Worksheets"), {sheetName});
    std::vector<Variant> values;
    for (const QString &cell : cells)
        values.push_back(sheet->object(QStringLiteral("Range"), {cell, cell})->get(QStringLiteral("Value2")));
    reader->object(QStringLiteral("ActiveWorkbook"))->call(QStringLiteral("Close"), {false});
    return values;
}

// A date as a user of the locale types it: the short date with a four-digit year.
QString typedDate(const QDate &date)
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return QLocale().toString(date, format);
}

// Dates the engine writes as "dd-MMM-yyyy" text, in the user's locale: the
// cut-off message, the Summary window and the workbook, whose day texts and
// date fields must read back as the same dates.  In English (United Kingdom)
// the locale abbreviates September "Sept", in German and French the month
// names are their own.
class RunInLocale : public Runs, public ::testing::WithParamInterface<QLocale::Language> {};

TEST_P(RunInLocale, DatesAreWrittenWithEnglishMonthsAndReadBackAsDates)
{
    const QLocale::Territory territory = GetParam() == QLocale::English ? QLocale::UnitedKingdom
                                         : GetParam() == QLocale::German ? QLocale::Germany
                                                                         : QLocale::France;
    QLocale::setDefault(QLocale(GetParam(), territory));
    const QDate first(2024, 9, 2);
    engine->Reading.ExtractTasksXL = [&] {
        TaskRow task;
        task.id = QStringLiteral("1");
        task.name = QStringLiteral("Survey");
        task.baselineStart = task.start = typedDate(first);
        task.baselineFinish = task.finish = typedDate(first.addDays(9));
        task.baselineManHours = task.manHours = 80;
        task.pctComplete = 50;
        loadTasks({task});
    };
    SDs->activeItem()->SCO->setCutOffDate(DaySerial::fromDate(QDate(2024, 8, 30))); // before the tasks: moved

    ASSERT_TRUE(engine->ProcessDefinition(index()))
        << (ui.messages.empty() ? std::string() : ui.messages.back().lines.join(QLatin1Char('\n')).toStdString());

    const auto moved = std::find_if(ui.messages.begin(), ui.messages.end(), [](const StdDlgMessage &message) {
        return message.lines.value(2).startsWith(QStringLiteral("The Cut Off Date has been changed"));
    });
    ASSERT_NE(moved, ui.messages.end());
    EXPECT_EQ(moved->lines.value(2), QStringLiteral("The Cut Off Date has been changed from: [30-Aug-2024] to: [02-Sep-2024]."));
    const TvoRF &cutOffField = *RFs_PS->getItems(2);
    EXPECT_EQ(form.text(ProcessSummaryForm::ProjectSummary, cutOffField.Col, cutOffField.Row).trimmed(),
              QStringLiteral("02-Sep-2024"));

    const int days = engine->DayCount;
    ASSERT_GE(days, 10);
    QStringList cells{QStringLiteral("I4"), QStringLiteral("I5")};
    for (int d = 0; d < days; ++d)
        cells << QStringLiteral("A%1").arg(8 + d);
    const std::vector<Variant> values = cellValues(outputPath, QStringLiteral("Chart Data"), cells);
    const double cutOff = DaySerial::fromDate(first);
    EXPECT_TRUE(values[0].isNumeric() && values[0].toDouble() == cutOff) << values[0].describe().toStdString();
    EXPECT_TRUE(values[1].isNumeric() && values[1].toDouble() == cutOff) << values[1].describe().toStdString();
    for (int d = 0; d < days; ++d) {
        const Variant &day = values[static_cast<size_t>(2 + d)];
        EXPECT_TRUE(day.isNumeric() && day.toDouble() == cutOff + d) << "A" << 8 + d << ": " << day.describe().toStdString();
    }
    const TvoRF &reportCutOff = *RFs_PS->getItems(2);
    const std::vector<Variant> summary =
        cellValues(outputPath, QStringLiteral("Project Summary"), {reportCutOff.getColLetters() + QString::number(reportCutOff.Row)});
    EXPECT_TRUE(summary[0].isNumeric() && summary[0].toDouble() == cutOff) << summary[0].describe().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Locales, RunInLocale, ::testing::Values(QLocale::English, QLocale::German, QLocale::French),
                         [](const auto &info) { return QLocale::languageToString(info.param).toStdString(); });

} // namespace

// --- The output checks of a run and of Create Template File --------------------------

namespace {

// Holds a file open and locked, as a workbook open in another program.
class FileHolder {
public:
    explicit FileHolder(const QString &path) : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC))
    {
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_SH);
    }
    ~FileHolder() { release(); }
    bool isHolding() const { return m_fd >= 0; }
    void release()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

// Sets or clears one of the file system's flags of a file (FS_IMMUTABLE_FL,
// FS_APPEND_FL); false where the file system or the process's rights refuse.
bool setFileFlag(const QByteArray &path, int flag, bool on)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    int flags = 0;
    bool done = false;
    if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags = on ? flags | flag : flags & ~flag;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    if (fd >= 0)
        ::close(fd);
    return done;
}

// Makes a file read-only for this process.  Where its mode does not bind
// the process (root with its rights), the file is marked immutable instead,
// where the file system allows it.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const QString &path) : m_path(QFile::encodeName(path))
    {
        if (::chmod(m_path.constData(), 0444) == 0 && ::access(m_path.constData(), W_OK) != 0) {
            m_made = true;
            return;
        }
        ::chmod(m_path.constData(), 0644);
        if (::geteuid() != 0)
            return;
        m_immutable = m_made = setFileFlag(m_path, FS_IMMUTABLE_FL, true);
    }
    ~ReadOnlyFile()
    {
        if (!m_made)
            return;
        if (!m_immutable) {
            ::chmod(m_path.constData(), 0644);
            return;
        }
        setFileFlag(m_path, FS_IMMUTABLE_FL, false);
    }
    bool isMade() const { return m_made; }

private:
    QByteArray m_path;
    bool m_made = false;
    bool m_immutable = false;
};

// Marks a file append-only (root's right, on a file system that has the flag).
class AppendOnlyFile {
public:
    explicit AppendOnlyFile(const QString &path) : m_path(QFile::encodeName(path))
    {
        m_made = setFileFlag(m_path, FS_APPEND_FL, true);
    }
    ~AppendOnlyFile()
    {
        if (m_made)
            setFileFlag(m_path, FS_APPEND_FL, false);
    }
    bool isMade() const { return m_made; }

private:
    QByteArray m_path;
    bool m_made = false;
};

// Answers every question with Yes and lets the test act before each answer;
// while it lives it is the program's window host, in place of the fixture's.
class ActingUserInterface final : public TvoWindowHost, public UserInterface {
public:
    explicit ActingUserInterface(std::function<void(const StdDlgMessage &)> act)
        : m_act(std::move(act)), m_installer(*this)
    {
    }
    UserInterface *userInterface() override { return this; }
    void showSystemError(const QString &, const QString &) override {}
    StdDlgAnswer showStdDlg(const StdDlgMessage &message) override
    {
        messages.push_back(message);
        m_act(message);
        return {message.kind == sdkQuestion ? ModalResult::Yes : ModalResult::Close, false};
    }
    std::vector<StdDlgMessage> messages;

private:
    std::function<void(const StdDlgMessage &)> m_act;
    WindowHostInstaller m_installer;
};

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList messageIds(const std::vector<StdDlgMessage> &messages)
{
    QStringList ids;
    for (const StdDlgMessage &message : messages)
        ids << message.messageId;
    return ids;
}

TEST_F(Runs, MissingOutputFolderIsCreatedOnYesAndStopsTheRunOnNo)
{
    const QString newFolder = folder.filePath(QStringLiteral("New"));
    SDs->activeItem()->SCF->setOF_DrivePathFilenameExtnXL(newFolder + QStringLiteral("/Out.xlsx"));

    ui.queueAnswer(ModalResult::No);
    EXPECT_FALSE(engine->ProcessDefinition(index()));
    EXPECT_EQ(messageIds(ui.messages), QStringList({QStringLiteral("UP026"), QStringLiteral("UP004")}));
    EXPECT_EQ(lastMessage()->lines.value(0), QStringLiteral("The following ZAV Definition was not processed."));
    EXPECT_TRUE(lastMessage()->lines.join(QLatin1Char('\n')).contains(QStringLiteral("Details: The following Output File Folder does not exist.")));
    EXPECT_FALSE(QFileInfo::exists(newFolder));

    ui.messages.clear();
    ui.queueAnswer(ModalResult::Yes);
    EXPECT_TRUE(engine->ProcessDefinition(index()));
    EXPECT_EQ(messageIds(ui.messages), QStringList({QStringLiteral("UP026")}));
    EXPECT_TRUE(QFileInfo::exists(newFolder + QStringLiteral("/Out.xlsx")));
}

TEST_F(Runs, OutputFileOpenElsewhereIsAskedForUntilClosedOrRefused)
{
    writeFile(outputPath, "old");
    FileHolder holder(outputPath);
    ASSERT_TRUE(holder.isHolding());

    // Continue twice while the file stays open, then No: the run stops.
    ui.queueAnswer(ModalResult::Yes);
    ui.queueAnswer(ModalResult::Yes);
    ui.queueAnswer(ModalResult::No);
    EXPECT_FALSE(engine->ProcessDefinition(index()));
    EXPECT_EQ(messageIds(ui.messages), QStringList({QStringLiteral("UP027"), QStringLiteral("UP027"),
                                                    QStringLiteral("UP027"), QStringLiteral("UP004")}));
    // The user's No is no error: the message says what was not done.
    EXPECT_EQ(lastMessage()->lines.value(0), QStringLiteral("The following ZAV Definition was not processed."));
    const QString details = lastMessage()->lines.join(QLatin1Char('\n'));
    EXPECT_FALSE(details.contains(QStringLiteral("An error has occurred")));
    EXPECT_TRUE(details.contains(QStringLiteral("Details: The following Output File already exists, and is open.")));
    EXPECT_TRUE(details.contains(QStringLiteral("Please close the Output File and try again.")));
    EXPECT_EQ(readFile(outputPath), QByteArray("old"));

    // The user closes the file and continues: the run goes on (and asks to overwrite).
    {
        ActingUserInterface closing([&](const StdDlgMessage &message) {
            if (message.messageId == QLatin1String("UP027"))
                holder.release();
        });
        EXPECT_TRUE(engine->ProcessDefinition(index()));
        EXPECT_EQ(messageIds(closing.messages), QStringList({QStringLiteral("UP027"), QStringLiteral("UP028")}));
    }
    EXPECT_NE(readFile(outputPath), QByteArray("old"));
}

// LibreOffice and the spreadsheet program hold no lock on a file they have
// open; the lock file they leave beside it tells.  Answered No, the run
// stops and the output stays; answered Yes, that same lock file (one a
// program left behind when it ended) asks no more, at the start or at the
// save, and the run goes on to its overwrite question.
TEST_F(Runs, AnOfficeLockFileBesideTheOutputAsksWhetherItIsOpen)
{
    for (const char *lockName : {".~lock.Worked.xlsx#", "~$Worked.xlsx"}) {
        SCOPED_TRACE(lockName);
        writeFile(outputPath, "old");
        const QString lock = folder.filePath(QString::fromLatin1(lockName));
        writeFile(lock, ",Ann Planner,ann,planner-pc,16.12.2026 09:00,file:///home/ann/.config/libreoffice/4;");

        ui.messages.clear();
        ui.queueAnswer(ModalResult::No);
        EXPECT_FALSE(engine->ProcessDefinition(index()));
        EXPECT_EQ(messageIds(ui.messages), QStringList({QStringLiteral("UP027"), QStringLiteral("UP004")}));
        EXPECT_TRUE(lastMessage()->lines.join(QLatin1Char('\n')).contains(
            QStringLiteral("Details: The following Output File already exists, and is open.")));
        EXPECT_EQ(readFile(outputPath), QByteArray("old"));

        ui.messages.clear();
        ui.queueAnswer(ModalResult::Yes);
        ui.queueAnswer(ModalResult::Yes);
        EXPECT_TRUE(engine->ProcessDefinition(index()));
        EXPECT_EQ(messageIds(ui.messages), QStringList({QStringLiteral("UP027"), QStringLiteral("UP028")}));
        EXPECT_NE(readFile(outputPath), QByteArray("old"));
        ASSERT_TRUE(QFile::remove(lock));
    }
}

// An output folder that is a file cannot be made: the run says so, with no
// question offering to create it, and the file stays as it was.
TEST_F(Runs, AnOutputFolderThatIsAFileIsToldAsAFileWithoutAQuestion)
{
    const QString plans = folder.filePath(QStringLiteral("Plans"));
    writeFile(plans, "plans");
    const struct {
        QString output;
        QStringList details;
    } cases[] = {
        {plans + QStringLiteral("/Out.xlsx"),
         {QStringLiteral("Details: The following Output File Folder is a file, not a folder."), plans + u'/'}},
        {plans + QStringLiteral("/2031/Out.xlsx"),
         {QStringLiteral("Details: The following Output File Folder cannot be created."),
          plans + QStringLiteral(" is a file, not a folder.")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.output.toStdString());
        ui.messages.clear();
        SDs->activeItem()->SCF->setOF_DrivePathFilenameExtnXL(c.output);
        EXPECT_FALSE(engine->ProcessDefinition(index()));
        EXPECT_EQ(messageIds(ui.messages), QStringList({QStringLiteral("UP004")}));
        const QString said = lastMessage()->lines.join(QLatin1Char('\n'));
        for (const QString &line : c.details)
            EXPECT_TRUE(said.contains(line)) << said.toStdString();
        EXPECT_EQ(readFile(plans), QByteArray("plans"));
    }
}

// An append-only output can be neither replaced nor removed: the run says
// so, rather than asking the user to close a file nobody has open.
TEST_F(Runs, AnAppendOnlyOutputIsRefusedAsSuchWithoutTheInUseQuestion)
{
    writeFile(outputPath, "old");
    AppendOnlyFile appendOnly(outputPath);
    if (!appendOnly.isMade())
        GTEST_SKIP() << "this file system cannot make a file append-only for this user";
    EXPECT_FALSE(engine->ProcessDefinition(index()));
    EXPECT_EQ(messageIds(ui.messages), QStringList({QStringLiteral("UP004")}));
    const QString details = lastMessage()->lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(details.contains(QStringLiteral("Details: The following Output File exists, and is append-only.")))
        << details.toStdString();
    EXPECT_TRUE(details.contains(QStringLiteral("Unable to overwrite the existing Output File.")));
    EXPECT_EQ(readFile(outputPath), QByteArray("old"));
}

// An output on a read-only mount (here a read-only bind mount of the file
// itself, made in a mount namespace of a child) is said to be so, not taken
// for a read-only file; the save's own message says the same.
TEST_F(Runs, AnOutputOnAReadOnlyMountIsRefusedAsSuch)
{
    writeFile(outputPath, "old");
    const int status = runWithReadOnlyMounts({outputPath}, [&] {
        return !engine->ProcessDefinition(index()) && messageIds(ui.messages) == QStringList({QStringLiteral("UP004")})
            && lastMessage()->lines.join(QLatin1Char('\n'))
                   .contains(QStringLiteral("Details: The following Output File exists, and it is on a file system mounted read-only."));
    });
    if (status == 2)
        GTEST_SKIP() << "no right to make a mount namespace here";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readFile(outputPath), QByteArray("old"));
}

TEST_F(Runs, ReadOnlyOutputFileIsRefused)
{
    writeFile(outputPath, "old");
    ReadOnlyFile readOnly(outputPath);
    if (!readOnly.isMade())
        GTEST_SKIP() << "this file system cannot make a file read-only for this user";
    EXPECT_FALSE(engine->ProcessDefinition(index()));
    EXPECT_EQ(messageIds(ui.messages), QStringList({QStringLiteral("UP004")}));
    const QString details = lastMessage()->lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(details.contains(QStringLiteral("Details: The following Output File exists, and is read-only.")));
    EXPECT_TRUE(details.contains(QStringLiteral("Unable to overwrite the existing Output File.")));
}

// An output or template path that is no file stops the run before any
// question about it (an overwrite, a file in use): it is said what the path
// names, and the pipe, node, socket or folder stays as it was.
TEST_F(Runs, AnOutputOrTemplateThatIsNoFileIsRefusedAsWhatItIs)
{
    ASSERT_TRUE(engine->ProcessDefinition(index()));
    const QString targets = folder.filePath(QStringLiteral("targets"));
    ASSERT_TRUE(QDir().mkdir(targets));
    for (const auto &[path, kind] : makeNonFileWriteTargets(targets, QStringLiteral("xlsx"))) {
        SCOPED_TRACE(path.toStdString());
        const QString before = nodeIdentity(path);
        const QString said = QStringLiteral("is %1, not a file.").arg(kind);
        ui.messages.clear();
        SDs->activeItem()->SCF->setOF_DrivePathFilenameExtnXL(path);
        EXPECT_FALSE(engine->ProcessDefinition(index()));
        EXPECT_EQ(messageIds(ui.messages), QStringList({QStringLiteral("UP004")}));
        EXPECT_TRUE(lastMessage()->lines.join(QLatin1Char('\n')).contains(QStringLiteral("Details: The following Output File ") + said))
            << lastMessage()->lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(nodeIdentity(path), before);

        ui.messages.clear();
        SDs->activeItem()->SCF->setOF_DrivePathFilenameExtnXL(outputPath);
        EXPECT_FALSE(engine->CreateTemplateFromOutput(index(), path, outputPath, QStringLiteral("Project Summary"),
                                                      QStringLiteral("Task Summary"), QStringLiteral("Baseline Summary"),
                                                      QStringLiteral("Target Summary"), QStringLiteral("Chart Data")));
        EXPECT_EQ(messageIds(ui.messages), QStringList({QStringLiteral("UP049")}));
        EXPECT_TRUE(lastMessage()->lines.join(QLatin1Char('\n')).contains(QStringLiteral("Details: The following Template File ") + said))
            << lastMessage()->lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(nodeIdentity(path), before);
    }
}

// Create Template File refuses, before it reads the output file, each
// template path it may not write.
struct TemplateRefusal {
    const char *name;
    const char *details; // the first line after "Details: "
    const char *question; // the question asked first, "" for none
};

void PrintTo(const TemplateRefusal &c, std::ostream *out) { *out << c.name; }

class TemplateChecks : public Runs, public ::testing::WithParamInterface<TemplateRefusal> {};

TEST_P(TemplateChecks, RefusedTemplatePathEndsTheCreation)
{
    const TemplateRefusal &c = GetParam();
    ASSERT_TRUE(engine->ProcessDefinition(index()));
    ui.messages.clear();
    const QString name(QString::fromLatin1(c.name));
    QString templatePath = folder.filePath(QStringLiteral("Template.xlsx"));
    std::unique_ptr<FileHolder> holder;
    std::unique_ptr<ReadOnlyFile> readOnly;
    std::unique_ptr<AppendOnlyFile> appendOnly;
    if (name == QLatin1String("FolderNotCreated")) {
        templatePath = folder.filePath(QStringLiteral("New/Template.xlsx"));
        ui.queueAnswer(ModalResult::No);
    } else if (name == QLatin1String("FolderIsAFile")) {
        writeFile(folder.filePath(QStringLiteral("Plans")), "plans");
        templatePath = folder.filePath(QStringLiteral("Plans/Template.xlsx"));
    } else {
        writeFile(templatePath, "old");
        if (name == QLatin1String("ReadOnly")) {
            readOnly = std::make_unique<ReadOnlyFile>(templatePath);
            if (!readOnly->isMade())
                GTEST_SKIP() << "this file system cannot make a file read-only for this user";
        } else if (name == QLatin1String("AppendOnly")) {
            appendOnly = std::make_unique<AppendOnlyFile>(templatePath);
            if (!appendOnly->isMade())
                GTEST_SKIP() << "this file system cannot make a file append-only for this user";
        } else if (name == QLatin1String("OpenElsewhere")) {
            holder = std::make_unique<FileHolder>(templatePath);
            ui.queueAnswer(ModalResult::No);
        } else {
            ui.queueAnswer(ModalResult::No); // do not overwrite
        }
    }
    EXPECT_FALSE(engine->CreateTemplateFromOutput(index(), templatePath, outputPath, QStringLiteral("Project Summary"),
                                                  QStringLiteral("Task Summary"), QStringLiteral("Baseline Summary"),
                                                  QStringLiteral("Target Summary"), QStringLiteral("Chart Data")));
    QStringList expectedIds;
    if (*c.question)
        expectedIds << QString::fromLatin1(c.question);
    expectedIds << QStringLiteral("UP049");
    EXPECT_EQ(messageIds(ui.messages), expectedIds);
    // The template's questions cannot be switched off: they show no check box.
    if (*c.question) {
        EXPECT_FALSE(ui.messages.front().checkBoxCaption.has_value());
    }
    EXPECT_TRUE(lastMessage()->lines.join(QLatin1Char('\n')).contains(QStringLiteral("Details: ") + QString::fromLatin1(c.details)))
        << lastMessage()->lines.join(QLatin1Char('\n')).toStdString();
    // A No to the question is the user's choice, not an error.
    EXPECT_EQ(lastMessage()->lines.value(0), *c.question
                                                 ? QStringLiteral("The Template File was not created based on the Output File.")
                                                 : QStringLiteral("An error has occurred while creating the Template File based on the Output File."));
    if (name == QLatin1String("FolderNotCreated"))
        EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("New"))));
    else if (name == QLatin1String("FolderIsAFile"))
        EXPECT_EQ(readFile(folder.filePath(QStringLiteral("Plans"))), QByteArray("plans"));
    else
        EXPECT_EQ(readFile(templatePath), QByteArray("old"));
}

const TemplateRefusal templateRefusals[] = {
    {"FolderNotCreated", "The following Template File Folder does not exist.", "UP029"},
    {"FolderIsAFile", "The following Template File Folder is a file, not a folder.", ""},
    {"ReadOnly", "The following Template File exists, and is read-only.", ""},
    {"AppendOnly", "The following Template File exists, and is append-only.", ""},
    {"OpenElsewhere", "The following Template File already exists, and is open.", "UP030"},
    {"OverwriteRefused", "The following Template File already exists.", "UP031"},
};

INSTANTIATE_TEST_SUITE_P(Engine, TemplateChecks, ::testing::ValuesIn(templateRefusals),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
