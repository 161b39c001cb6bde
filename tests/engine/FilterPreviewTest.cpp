// The Data Source Filter Preview on a small task table read as an extraction
// would: counts, the filter state and the cells of every task, from an Excel
// and a Microsoft Project source; its failure and Cancel; and the sample
// data file's two sources read through the servers.
#include "tests/engine/EngineTestSupport.h"

#include "config/TvoDSF.h"
#include "config/TvoDSM.h"
#include "core/ProgressWindow.h"
#include "core/TvoAD.h"
#include "base/Errors.h"
#include "engine/ProcessDSFPreviewForm.h"
#include "config/INI_Utils.h"
#include "excel/TvoXL.h"
#include "msproject/TvoMP.h"
#include "platform/registry/Registry.h"
#include "tests/msproject/MpTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

namespace {

// Runs the engine's filter preview for both kinds of data source and checks what reaches the form.
// In the first fixture the two extraction hooks are replaced, so readTasks fills the engine's task
// table from kTasks; the engine then applies the filter set up in SetUp and hands the result to
// the recording form, whose content the tests read. Further tests change a filter row, a hook or
// the cancel flag before the call and check the outcome, the loaded flag and the messages. The
// second fixture leaves the hooks as they are and reads the sample files instead.
class RecordingDSFPreview final : public ProcessDSFPreviewForm {
public:
    // Keeps a copy, so a test can examine the content after the preview call has returned; a
    // second fill replaces the first.
    void setContent(const Content &shown) override
    {
        content = shown;
        ++fills;
    }
    Content content;
    // Tells a form that was not filled from one filled with empty content: the failure and cancel
    // tests expect 0 here.
    int fills = 0;
};

// Four tasks: two Build tasks, a Design task and a blank row.
struct PreviewTask {
    // Texts as the source would hold them. readTasks derives values from start and pct and puts
    // trade into both filter fields.
    QString trade, id, start, pct;
    bool blank = false;
};
// The order matters: entry 0 becomes task 1, and the tests address the blank row as task 3. The
// start and pct texts cover a weekday prefix, a day number, a fraction, a whole percentage, and
// texts that are neither a date nor a number.
const std::vector<PreviewTask> kTasks = {{QStringLiteral("Design"), QStringLiteral("T1"), QStringLiteral("Mon 04/03/2024"), QStringLiteral("0.5")},
                                         {QStringLiteral("Build"), QStringLiteral("T2"), QStringLiteral("45356"), QStringLiteral("50")}, // an Excel date cell's day number
                                         {QString(), QString(), QString(), QString(), true},
                                         {QStringLiteral("BUILD"), QStringLiteral("T4"), QStringLiteral("not a date"), QStringLiteral("n/a")}};

// Gives a test an active definition with a two-row filter and a replaced extraction. Tests vary
// this through SDs or by assigning another hook; filter rows are addressed by number, 1 being the
// row added first.
class FilterPreview : public EngineTest {
protected:
    void SetUp() override
    {
        // The base has to run first: SDs, engine, ui and options() are used below without being
        // created here.
        EngineTest::SetUp();
        UF_Progress().ResetProgress();
        AD = std::make_unique<TvoAD>();
        TvoSD &d = *SDs->activeItem();
        // These paths need not exist, because readTasks opens no file. They come back as the path
        // shown in the preview, and the Excel one also in the failure message.
        d.SCF->setDSF_DrivePathFilenameExtnXL(QStringLiteral("/data/Schedule.xlsx"));
        d.SCF->setDSF_DrivePathFilenameExtnMP(QStringLiteral("/data/Schedule.xml"));
        d.DSF->setEnabled(true);
        addFilterRow(QStringLiteral("Trade"), 2 /* Does Not Equal */, QStringLiteral("design"));
        // Without a description the column header has to fall back on the field itself: [C] for
        // Excel, [Text1] for Project.
        addFilterRow(QString(), 7 /* Is Not Blank */, QString());
        options().setGenerateACT(true);
        // With just these two fields required, the preview ends with Start and then % Complete,
        // and the assertions find both by counting from the last column.
        for (int row = 1; row <= d.DSM->Count(); ++row)
            d.DSM->getItems(row)->setTaskFldRequired(row == MapRow::StartDate || row == MapRow::PctComplete);
        ui.filterPreview = &form;
        // Both hooks share one reader; the engine's source type decides inside it how the
        // percentage is scaled.
        engine->Reading.ExtractTasksXL = [this] { readTasks(); };
        engine->Reading.ExtractTasksMP = [this] { readTasks(); };
    }
    void TearDown() override
    {
        AD.reset();
        // Clears the cancel flag so that a cancelled test cannot affect the one after it.
        UF_Progress().setCancelled(false);
        EngineTest::TearDown();
    }

    // Fills the Excel and the Project side alike, so one row filters either source. Add returns
    // the new row's number, which getItems takes, so a row is configured after it has joined the
    // list.
    void addFilterRow(const QString &description, int filterOperator, const QString &value)
    {
        TvoDSF &filter = *SDs->activeItem()->DSF;
        TvoDSFx &row = *filter.getItems(filter.Add());
        row.setTaskFldXL(QStringLiteral("C"));
        row.setTaskFldDescXL(description);
        row.setTaskFldMP(QStringLiteral("Text1"));
        row.setTaskFldDescMP(description);
        row.setFilterOperator(filterOperator);
        row.setTaskFldValueXL(value);
        row.setTaskFldValueMP(value);
    }

    // What an extraction leaves: the map texts, the filter fields and the rows.
    void readTasks()
    {
        TvoProcess &e = *engine;
        const int count = static_cast<int>(kTasks.size());
        // Has to come before the loop, which writes the row numbers, IDs, dates and percentages by
        // index.
        e.SizeTaskTable(count);
        // Filter rows and tasks both count from 1, so slot 0 is spare in either dimension: two
        // rows need 3 vectors, and four tasks need 5 values in each. A third filter row in the
        // setup would need a larger first number.
        e.DSFFldValue.assign(3, std::vector<QVariant>(static_cast<size_t>(count) + 1));
        // Sized here because the loop assigns by index, which does not grow a vector.
        for (auto *texts : {&e.DSMFldDisplayText[MapRow::TaskID], &e.DSMFldText[MapRow::StartDate], &e.DSMFldText[MapRow::PctComplete]})
            texts->assign(static_cast<size_t>(count) + 1, QString());
        for (int t = 1; t <= count; ++t) {
            const PreviewTask &task = kTasks[static_cast<size_t>(t - 1)];
            // Makes the worksheet row differ from the task number: task 1 lies on row 5, so the
            // gutter shows 1 while the first cell shows 5.
            e.TaskRowNo[t] = t + 4;
            e.TaskID[t] = task.id;
            e.DSMFldDisplayText[MapRow::TaskID][t] = task.id;
            e.DSMFldText[MapRow::StartDate][t] = task.start;
            // Cuts the four characters of the weekday prefix, so Mon 04/03/2024 becomes
            // 04/03/2024. The day number and the text that is no date pass unchanged.
            e.StartDate[t] = task.start.startsWith(QStringLiteral("Mon ")) ? task.start.mid(4) : task.start;
            // The text is kept beside the number computed next, so that n/a can still be shown as
            // it was read.
            e.DSMFldText[MapRow::PctComplete][t] = task.pct;
            // As the extraction reads it: Microsoft Project's percentage made a fraction.
            e.PctComplete[t] = TvoProcess::DataSourceNumber(task.pct) / (e.DataSourceType == TvoSCF::DataSourceMP ? 100 : 1);
            // Both filter rows look at the trade, so a single text per task decides the outcome of
            // the whole filter.
            e.DSFFldValue[1][t] = task.trade;
            e.DSFFldValue[2][t] = task.trade;
            // Marks task 3 as blank, which exempts it from the filter.
            e.RecordTaskEmptiness(t, task.blank);
        }
    }

    RecordingDSFPreview form;
};

TEST_F(FilterPreview, ShowsCountsFilterStateAndCellsOfEveryTask)
{
    const struct {
        const char *name;
        std::uint8_t type;
        const char *path;
        // For Excel, 0.5 is a fraction and shows as 50.00%, and 50 is expected to show as 50.00%
        // too. For Project, readTasks divides by 100: 0.5 becomes 0.005 and shows as 0.50%, while
        // 50 becomes 0.5 and shows as 50.00%.
        QString pct1, pct2; // 0.5 and 50 as read
        QString blankHeader;
    } cases[] = {
        {"Excel", TvoSCF::DataSourceXL, "/data/Schedule.xlsx", QStringLiteral(" 50.00% "), QStringLiteral(" 50.00% "), QStringLiteral(" [C] ")},
        // A Microsoft Project source stores a percentage: 50 is 50%, not 5,000%.
        {"Project", TvoSCF::DataSourceMP, "/data/Schedule.xml", QStringLiteral(" 0.50% "), QStringLiteral(" 50.00% "), QStringLiteral(" [Text1] ")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SDs->activeItem()->SCF->setDataSourceType(c.type);
        const int index = SDs->ActiveSD();
        // A failed preview returns false and leaves its reason in the last message, so that text
        // is attached to the assertion. The test for an empty list comes first because back() on
        // an empty vector is undefined.
        ASSERT_TRUE(c.type == TvoSCF::DataSourceXL ? engine->GenerateDSFPreviewXL(index) : engine->GenerateDSFPreviewMP(index))
            << (ui.messages.empty() ? std::string() : ui.messages.back().lines.join(QLatin1Char('\n')).toStdString());
        EXPECT_TRUE(SDs->PreviewDSFLoaded);
        const auto &content = form.content;
        EXPECT_EQ(content.dataSourcePath, QString::fromLatin1(c.path));
        EXPECT_EQ(content.totalTasks, QStringLiteral(" 4 "));
        // Task 1 fails, tasks 2 and 4 pass, and the blank task 3 counts as passing, which gives 1
        // here and 3 below.
        EXPECT_EQ(content.tasksNEFilter, QStringLiteral(" 1 "));
        EXPECT_TRUE(content.tasksNEFilterRed);
        EXPECT_EQ(content.tasksEQFilter, QStringLiteral(" 3 "));
        EXPECT_FALSE(content.filterDetails.isEmpty());

        // Row, filter state, two filter fields, Start, % Complete (Task ID is
        // shown only when its field is valid for the source).
        ASSERT_GE(content.columns.size(), 6u);
        EXPECT_EQ(content.columns[2].header, QStringLiteral(" Trade "));
        EXPECT_TRUE(content.columns[2].filterField);
        EXPECT_EQ(content.columns[3].header, c.blankHeader);
        const auto &pctColumn = content.columns.back();
        EXPECT_TRUE(pctColumn.rightAligned);
        // Start is the last column but one, counted from the end because a Task ID column may
        // stand before it. The size was asserted to be at least 6, so the unsigned subtraction
        // cannot wrap.
        const size_t start = content.columns.size() - 2;
        EXPECT_FALSE(content.columns[start].rightAligned);

        ASSERT_EQ(content.rows.size(), 4u);
        const auto &rows = content.rows;
        EXPECT_EQ(rows[0].gutter, QStringLiteral(" 1 "));
        EXPECT_EQ(rows[0].cells[0], QStringLiteral(" 5 "));
        EXPECT_FALSE(rows[0].passes);
        EXPECT_EQ(rows[0].cells[1], QStringLiteral(" <> Filter "));
        EXPECT_EQ(rows[0].cells[2], QStringLiteral(" Design "));
        EXPECT_EQ(rows[0].cells[start], QStringLiteral(" 04-Mar-2024 ")); // the weekday dropped
        EXPECT_EQ(rows[0].cells.back(), c.pct1);
        EXPECT_TRUE(rows[1].passes);
        // A passing task has no state text; the two blanks are the padding around an empty cell.
        EXPECT_EQ(rows[1].cells[1], QStringLiteral("  "));
        EXPECT_EQ(rows[1].cells.back(), c.pct2);
        EXPECT_EQ(rows[1].cells[start], QStringLiteral(" 05-Mar-2024 ")); // a day number is shown as its date
        EXPECT_TRUE(rows[2].passes); // a blank task is not filtered
        EXPECT_EQ(rows[2].cells[2], QStringLiteral("  "));
        EXPECT_EQ(rows[3].cells[2], QStringLiteral(" BUILD "));
        EXPECT_EQ(rows[3].cells[start], QStringLiteral(" not a date ")); // shown as read
        EXPECT_EQ(rows[3].cells.back(), QStringLiteral(" n/a "));
        EXPECT_TRUE(engine->TaskID.empty()); // the run's data is released
    }
}

TEST_F(FilterPreview, CountsOfNoneShowADash)
{
    // No task fails against this value, so the failing count is zero, which appears as a dash and
    // without the red mark.
    SDs->activeItem()->DSF->getItems(1)->setTaskFldValueXL(QStringLiteral("nothing"));
    ASSERT_TRUE(engine->GenerateDSFPreviewXL(SDs->ActiveSD()));
    EXPECT_EQ(form.content.tasksNEFilter, QStringLiteral(" - "));
    EXPECT_FALSE(form.content.tasksNEFilterRed);
    EXPECT_EQ(form.content.tasksEQFilter, QStringLiteral(" 4 "));
}

TEST_F(FilterPreview, FilterNoTaskPassesFailsAndClearsTheFlag)
{
    SDs->activeItem()->DSF->getItems(2)->setFilterOperator(6); // Is Blank, And: only the blank row, never evaluated
    // Design meets this row but not the blank test of row 2, and the two Build tasks meet neither,
    // so the rows joined by And reject these three.
    SDs->activeItem()->DSF->getItems(1)->setFilterOperator(0); // Equals "design"
    engine->Reading.ExtractTasksXL = [this] {
        // The table is filled first, since readTasks would overwrite the two edits. Task 3 must
        // stop being blank, because a blank task passes unevaluated and one passing task is enough
        // to prevent the failure. Its trade, Other, then fails the comparison with design.
        readTasks();
        engine->TaskEmpty[3] = false;
        engine->DSFFldValue[1][3] = QStringLiteral("Other");
    };
    // Set beforehand, so that the check after the call proves the engine cleared it.
    SDs->setPreviewDSFLoaded(true);
    markCloseHints();
    EXPECT_FALSE(engine->GenerateDSFPreviewXL(SDs->ActiveSD()));
    EXPECT_FALSE(SDs->PreviewDSFLoaded);
    EXPECT_EQ(form.fills, 0);
    ASSERT_FALSE(ui.messages.empty());
    const auto &message = ui.messages.back();
    EXPECT_EQ(message.messageId, QStringLiteral("UP047"));
    EXPECT_EQ(closeHint(message), QStringLiteral("Close hint 2189"));
    EXPECT_EQ(message.lines.value(0), QStringLiteral("An error has occurred while generating the Data Source Filter Preview."));
    const QString all = message.lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QStringLiteral("/data/Schedule.xlsx"))) << all.toStdString();
    EXPECT_TRUE(engine->TaskID.empty());
}

TEST_F(FilterPreview, CancelWhileReadingShowsTheCancelMessage)
{
    SDs->activeItem()->SCF->setDataSourceType(TvoSCF::DataSourceMP);
    engine->Reading.ExtractTasksMP = [this] {
        readTasks();
        // Set once the rows are in place, so the engine can notice the cancel only after the
        // extraction hook has done its work.
        progress.setCancelled(true);
    };
    SDs->setPreviewDSFLoaded(true);
    EXPECT_FALSE(engine->GenerateDSFPreviewMP(SDs->ActiveSD()));
    EXPECT_FALSE(SDs->PreviewDSFLoaded);
    EXPECT_EQ(form.fills, 0);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().messageId, QStringLiteral("UP046"));
    // The cancel has been consumed, so a later run does not start out cancelled.
    EXPECT_FALSE(progress.Cancelled());
}

// Differs from a cancel during reading: a flag that is already set makes the call throw TvoAbort
// to its caller instead of returning false, and no message is shown.
TEST_F(FilterPreview, PendingCancelStopsBeforeAnything)
{
    progress.setCancelled(true);
    EXPECT_THROW(engine->GenerateDSFPreviewXL(SDs->ActiveSD()), TvoAbort);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(form.fills, 0);
}

} // namespace

namespace {

// The sample data file's definitions read through the workbook and schedule
// servers: the percent complete column of either source stays within 100%.
class SourcePreview : public EngineTest {
protected:
    // Loads the sample definitions and points them at the schedules in the source tree. A failed
    // ASSERT here ends SetUp and skips the test body, but TearDown still runs and has to cope with
    // objects that were not created.
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        // The variable holds for the whole process, which is why TearDown removes it again.
        qputenv("TVO_REGISTRY_DIR", QFile::encodeName(folder.path()));
        UF_Progress().ResetProgress();
        AD = std::make_unique<TvoAD>();
        XL = std::make_unique<TvoXL>(9);
        installProject2021Facade();
        ASSERT_TRUE(IniOpenForRead(sourceDir() + QStringLiteral("/Samples/Sample.zave")));
        // Replaces the base fixture's definitions. Loading has to happen between IniOpenForRead
        // and IniClose, as it takes its values from the opened file.
        SDs = std::make_unique<TvoSDs>();
        SDs->LoadDF(2, DataFileEdition::Current);
        IniClose(false);
        const QString samples = sourceDir() + QStringLiteral("/Samples/");
        // Overrides the stored paths: definition 1 gets the Excel schedule and definition 2 the
        // Project one.
        SDs->getItems(1)->SCF->setDSF_DrivePathFilenameExtnXL(samples + QStringLiteral("Sample_Schedule.xlsx"));
        SDs->getItems(2)->SCF->setDSF_DrivePathFilenameExtnMP(samples + QStringLiteral("Sample_Schedule.xml"));
        // The Excel definition gets the Microsoft Project one's filter: the discipline is not blank.
        TvoDSF &filter = *SDs->getItems(1)->DSF;
        filter.setEnabled(true);
        TvoDSFx &row = *filter.getItems(filter.Add());
        row.setTaskFldXL(QStringLiteral("C"));
        row.setFilterOperator(7); // Is Not Blank
        ui.filterPreview = &form;
    }
    void TearDown() override
    {
        // Resetting an empty pointer does nothing, so these lines also work after SetUp has
        // stopped early.
        XL.reset();
        MP.reset();
        AD.reset();
        UF_Progress().setCancelled(false);
        qunsetenv("TVO_REGISTRY_DIR");
        EngineTest::TearDown();
    }

    // As a member it outlives TearDown; its destructor then deletes the directory.
    QTemporaryDir folder;
    RecordingDSFPreview form;
};

TEST_F(SourcePreview, PercentCompleteOfEitherSourceIsShownAsStored)
{
    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        SDs->setActiveSD(i);
        const bool isExcel = SDs->getItems(i)->SCF->DataSourceType == TvoSCF::DataSourceXL;
        ASSERT_TRUE(isExcel ? engine->GenerateDSFPreviewXL(i) : engine->GenerateDSFPreviewMP(i))
            << (ui.messages.empty() ? std::string() : ui.messages.back().lines.join(QLatin1Char('\n')).toStdString());
        const auto &content = form.content;
        ASSERT_FALSE(content.rows.empty());
        // The counts are padded with blanks, hence the trimming. A dash would convert to 0 and
        // fail here, since the rows are known not to be empty.
        EXPECT_EQ(content.rows.size(), static_cast<size_t>(content.totalTasks.trimmed().toInt()));
        EXPECT_GT(content.tasksEQFilter.trimmed().toInt(), 0);
        // The last column is % Complete: every value a percentage of at most 100.
        int percentages = 0;
        // Catches percentages scaled too small: a finished task shown as 1.00% would keep the
        // upper limit but leave this false.
        bool sawFull = false;
        for (const auto &row : content.rows) {
            const QString cell = row.cells.back().trimmed();
            if (!cell.endsWith(QLatin1Char('%')))
                continue;
            // Cells without a percent sign are skipped above, so this count proves that the limit
            // was tested on at least one value.
            ++percentages;
            // The sign is cut off before parsing, and the decimal sign is read by the default
            // locale. A text that does not parse gives 0, which keeps the limit but cannot count
            // as a full 100.
            const double value = QLocale().toDouble(cell.chopped(1));
            EXPECT_LE(value, 100.0) << cell.toStdString();
            sawFull = sawFull || value == 100.0;
        }
        EXPECT_GT(percentages, 0);
        EXPECT_TRUE(sawFull);
        EXPECT_TRUE(engine->TaskID.empty());
    }
}

} // namespace
