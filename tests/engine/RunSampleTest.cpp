// End to end: the two definitions of the sample data file (an Excel task
// sheet and the same schedule as Microsoft Project XML) processed into output
// workbooks through the workbook and schedule servers, and read back with
// Python's openpyxl as an independent reader where it is installed.
#include "tests/engine/SummaryTestSupport.h"

#include "config/INI_Utils.h"
#include "config/TvoDSF.h"
#include "config/TvoDSM.h"
#include "core/ProgressWindow.h"
#include "engine/ProcessDatePreviewForm.h"
#include "core/TvoAD.h"
#include "excel/TvoXL.h"
#include "msproject/TvoMP.h"
#include "platform/automation/AutomationObject.h"
#include "platform/registry/Registry.h"
#include "platform/workbook/WorkbookServer.h"
#include "platform/workbook/ZipPackage.h"
#include "report_layout/TvoRHs.h"
#include "tests/excel/ExcelTestSupport.h"
#include "tests/msproject/MpTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

// Reads the day table of the Chart Data sheet and a few summary cells.
const char *const kReader = R"(
import json, re, sys, zipfile
import openpyxl
path = sys.argv[1]
wb = openpyxl.load_workbook(path, data_only=True)
cd = wb["Chart Data"]
last = cd.max_row
out = {"lastRow": last, "firstDate": str(cd["A8"].value), "lastDate": str(cd["A%d" % last].value),
       "title": wb["Project Summary"]["A1"].value, "blValid": wb["Project Summary"]["B13"].value,
       "tasks": wb["Task Summary"].max_row, "ranges": []}
with zipfile.ZipFile(path) as z:
    for n in z.namelist():
        if n.startswith("xl/charts/chart") and n.endswith(".xml"):
            out["ranges"] += re.findall(r"<c:f>([^<]*)</c:f>", z.read(n).decode("utf-8"))
print(json.dumps(out))
)";

class SampleRuns : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        qputenv("TVO_REGISTRY_DIR", QFile::encodeName(folder.path()));
        installProject2021();
        makeReportLists();
        UF_Progress().ResetProgress();
        AD = std::make_unique<TvoAD>();
        XL = std::make_unique<TvoXL>(9);
        loadSampleDefinitions();
    }
    void TearDown() override
    {
        XL.reset();
        MP.reset();
        AD.reset();
        freeReportLists();
        UF_Progress().setCancelled(false);
        qunsetenv("TVO_REGISTRY_DIR");
        EngineTest::TearDown();
    }

    // Microsoft Project 2021 as the install lays it down.
    void installProject2021()
    {
        installProject2021Facade();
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

    QTemporaryDir folder;
};

TEST_F(SampleRuns, BothDefinitionsProcessIntoOutputWorkbooksWithOneRowPerDay)
{
    int dayCounts[2] = {};
    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        SDs->setActiveSD(i);
        ASSERT_TRUE(engine->ProcessDefinition(i)) << (ui.messages.empty() ? std::string()
                                                        : ui.messages.back().lines.join(QLatin1Char('\n')).toStdString());
        dayCounts[i - 1] = engine->DayCount;
        EXPECT_GT(engine->DayCount, 100);
        EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("Out%1.xlsx").arg(i))));
        EXPECT_TRUE(engine->TaskName.empty()); // the run's data is released
        // Every step line keeps its text: a counted write moves the step bar
        // without rewriting the line it belongs to.
        for (const RecordingProgress::Line &line : ui.progress.lines) {
            if (line.numbered) {
                EXPECT_NE(line.text.trimmed(), QStringLiteral("Complete.")) << "a step line lost its text";
            }
        }
        ui.progress.lines.clear();
    }
    EXPECT_EQ(dayCounts[0], dayCounts[1]);

    QString probe;
    if (runProgram(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import openpyxl")}, &probe) != 0)
        GTEST_SKIP() << "python3 with openpyxl is absent";
    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        QString output;
        ASSERT_EQ(runProgram(QStringLiteral("/usr/bin/python3"),
                             {QStringLiteral("-c"), QString::fromUtf8(kReader), folder.filePath(QStringLiteral("Out%1.xlsx").arg(i))},
                             &output),
                  0)
            << output.toStdString();
        const QJsonObject result = QJsonDocument::fromJson(output.toUtf8()).object();
        const int lastRow = 7 + dayCounts[i - 1];
        EXPECT_EQ(result.value(QStringLiteral("lastRow")).toInt(), lastRow);
        EXPECT_EQ(result.value(QStringLiteral("title")).toString(), QStringLiteral("Telvane ZAV Orvex: Plotwright"));
        EXPECT_GT(result.value(QStringLiteral("blValid")).toDouble(), 0);
        const QString lastRowText = QStringLiteral("$") + QString::number(lastRow);
        int cutOffDates = 0;
        int cutOffValues = 0;
        for (const QJsonValue &range : result.value(QStringLiteral("ranges")).toArray()) {
            const QString formula = range.toString();
            if (formula.contains(QStringLiteral("$8:"))) {
                EXPECT_TRUE(formula.endsWith(lastRowText)) << formula.toStdString();
            }
            cutOffDates += formula == QLatin1String("'Chart Data'!$I$4:$I$5");
            cutOffValues += formula == QLatin1String("'Chart Data'!$J$4:$J$5");
        }
        // Every chart keeps its cut-off line on the cut-off points above the day table.
        EXPECT_EQ(cutOffDates, 39);
        EXPECT_EQ(cutOffValues, 39);
    }
}

} // namespace

namespace {

class RecordingDatePreview final : public ProcessDatePreviewForm {
public:
    void setRows(const std::vector<Row> &shown) override { rows = shown; }
    void setCutOffDate(double day) override { cutOffDate = day; }
    std::vector<Row> rows;
    double cutOffDate = 0;
};

// The Task Summary gives every task row of a schedule a worksheet row: a
// schedule whose last task ID lies below the worksheet's last row is refused
// with its count and the limit as soon as it is open, never with an internal
// error of the workbook after the whole run.
TEST_F(SampleRuns, ScheduleLongerThanTheTaskSummaryIsRefusedAtItsOpen)
{
    QFile sample(sourceDir() + QStringLiteral("/Samples/Sample_Schedule.xml"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    QByteArray xml = sample.readAll();
    const qsizetype last = xml.lastIndexOf("<ID>356</ID>");
    ASSERT_GT(last, 0);
    xml.replace(last, 12, "<ID>1048575</ID>");
    const QString path = folder.filePath(QStringLiteral("Long.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(xml);
    file.close();
    SDs->getItems(2)->SCF->setDSF_DrivePathFilenameExtnMP(path);
    SDs->setActiveSD(2);

    EXPECT_FALSE(engine->ProcessDefinition(2));
    ASSERT_FALSE(ui.messages.empty());
    const QString shown = ui.messages.back().lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(shown.contains(QStringLiteral("holds 1048575 task rows (its highest task ID is 1048575), more than the 1048564 rows")))
        << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("InsertRows"))) << shown.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("Out2.xlsx"))));
    EXPECT_EQ(engine->DayCount, 0); // nothing was computed
}

TEST_F(SampleRuns, DatePreviewShowsEachKindAndTheValidDateRange)
{
    RecordingDatePreview form;
    ui.datePreview = &form;
    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        SDs->setActiveSD(i);
        SDs->ResetPreviewDate();
        ASSERT_TRUE(engine->GenerateDatePreview(i)) << (ui.messages.empty() ? std::string()
                                                          : ui.messages.back().lines.join(QLatin1Char('\n')).toStdString());
        EXPECT_TRUE(SDs->PreviewDateLoaded);
        ASSERT_GE(form.rows.size(), 2u);
        const auto &range = form.rows.back();
        EXPECT_EQ(range.kind, ProcessDatePreviewForm::ValidDateRange);
        EXPECT_EQ(range.caption, QStringLiteral(" Valid Date Range "));
        EXPECT_EQ(range.duration.toInt(), static_cast<int>(engine->LastDay - engine->FirstDay) + 1);
        EXPECT_EQ(form.rows.front().caption, QStringLiteral(" Baseline "));
        EXPECT_TRUE(engine->TaskName.empty()); // released; the day range stays
        EXPECT_EQ(engine->CutOffDateStatusText(engine->FirstDay - 1), QStringLiteral("Invalid: Before Earliest Start Date."));
        EXPECT_EQ(engine->CutOffDateStatusText(engine->FirstDay), QStringLiteral("The Cut Off Date is Valid."));
        EXPECT_EQ(engine->CutOffDateStatusText(engine->LastDay), QStringLiteral("The Cut Off Date is Valid."));
        EXPECT_EQ(engine->CutOffDateStatusText(engine->LastDay + 1), QStringLiteral("Invalid: After Latest Finish Date."));
    }
}

TEST_F(SampleRuns, FailedDatePreviewClearsItsFlag)
{
    SDs->getItems(1)->SCF->setDSF_DrivePathFilenameExtnXL(folder.filePath(QStringLiteral("Missing.xlsx")));
    SDs->setActiveSD(1);
    SDs->setPreviewDateLoaded(true);
    markCloseHints();
    EXPECT_FALSE(engine->GenerateDatePreview(1));
    EXPECT_FALSE(SDs->PreviewDateLoaded);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().messageId, QStringLiteral("UP044"));
    EXPECT_EQ(closeHint(ui.messages.back()), QStringLiteral("Close hint 2188"));
}

} // namespace

namespace {

// A task worksheet with its header row only has no values to browse: the
// empty-result message, not a failure.
// A task name of 10 MB, from either source: the output holds what a cell
// holds and opens in the program; the run never writes a cell it would then
// refuse as damaged.
TEST_F(SampleRuns, TaskNameLongerThanACellHoldsNeverReachesTheOutputWhole)
{
    QString longName(10 * 1024 * 1024, u'n');
    longName.replace(0, 4, QStringLiteral("Long"));

    // Project XML: the name is cut to what a cell holds and the task says so.
    QFile sample(sourceDir() + QStringLiteral("/Samples/Sample_Schedule.xml"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    QByteArray xml = sample.readAll();
    const QByteArray oldName = "<Name>Basis of design review - Inlet Works</Name>";
    const qsizetype at = xml.indexOf(oldName);
    ASSERT_GT(at, 0);
    xml.replace(at, oldName.size(), "<Name>" + longName.toUtf8() + "</Name>");
    const QString schedule = folder.filePath(QStringLiteral("LongName.xml"));
    QFile file(schedule);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(xml);
    file.close();
    SDs->getItems(2)->SCF->setDSF_DrivePathFilenameExtnMP(schedule);
    SDs->setActiveSD(2);
    ASSERT_TRUE(engine->ProcessDefinition(2)) << (ui.messages.empty() ? std::string()
                                                   : ui.messages.back().lines.join(QLatin1Char('\n')).toStdString());

    auto reader = WorkbookApplication::create();
    auto output = reader->object(QStringLiteral("Workbooks"))->object(QStringLiteral("Open"), {folder.filePath(QStringLiteral("Out2.xlsx")), false, true});
    auto tasks = output->object(QStringLiteral("Worksheets"), {QStringLiteral("Task Summary")});
    const auto cell = [&](const QString &name) { return tasks->object(QStringLiteral("Range"), {name, name})->get(QStringLiteral("Value2")).toText(); };
    int row = 13;
    while (row < 13 + 400 && !cell(QStringLiteral("C%1").arg(row)).startsWith(QStringLiteral("Long")))
        ++row;
    EXPECT_EQ(cell(QStringLiteral("C%1").arg(row)), longName.left(32767));
    EXPECT_TRUE(cell(QStringLiteral("L%1").arg(row)).contains(
        QStringLiteral("The Task Name is too long: 10485760 Characters. Truncated to maximum length: 32767 Characters.")))
        << cell(QStringLiteral("L%1").arg(row)).toStdString();
    output->call(QStringLiteral("Close"), {false});

    // A task sheet cannot hold such a cell: one that does is damaged, and the
    // run says so, naming the cell, and writes nothing.
    const TvoSD &sheetDefinition = *SDs->getItems(1);
    const QString nameCell = sheetDefinition.DSM->getItems(MapRow::TaskName)->getTaskFldXL() + QString::number(sheetDefinition.SCF->DSF_THR + 1);
    const QString sheetPath = folder.filePath(QStringLiteral("LongName.xlsx"));
    {
        auto writer = WorkbookApplication::create();
        auto workbook = writer->object(QStringLiteral("Workbooks"))->object(QStringLiteral("Open"), {sheetDefinition.SCF->getDSF_DrivePathFilenameExtnXL(), false, true});
        workbook->object(QStringLiteral("Worksheets"), {sheetDefinition.SCF->DSF_TaskWS})
            ->object(QStringLiteral("Range"), {nameCell, nameCell})
            ->put(QStringLiteral("Value2"), longName);
        workbook->call(QStringLiteral("SaveAs"), {sheetPath, 51});
        workbook->call(QStringLiteral("Close"), {false});
    }
    SDs->getItems(1)->SCF->setDSF_DrivePathFilenameExtnXL(sheetPath);
    SDs->setActiveSD(1);
    ui.messages.clear();
    EXPECT_FALSE(engine->ProcessDefinition(1));
    ASSERT_FALSE(ui.messages.empty());
    const QString shown = ui.messages.back().lines.join(QLatin1Char('\n'));
    EXPECT_EQ(ui.messages.back().messageId, QStringLiteral("UP004"));
    EXPECT_TRUE(shown.contains(QStringLiteral("cell %1").arg(nameCell))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("is longer than the 32767 characters a cell holds"))) << shown.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("Out1.xlsx"))));
}

// A real schedule saved without Baselines 1 and 2: its unset dates make the
// Baseline Early and Late fields invalid in the Task Summary's column K and
// add no warning to column L, which names only texts the file holds.
TEST_F(SampleRuns, UnsetDatesOfARealScheduleAddNoWarning)
{
    TVO_SKIP_WITHOUT_SHARED();
    const QString schedule = sharedFixture(QStringLiteral("msproject-xml/task-dates-project2019-mspdi.xml"));
    if (!QFileInfo::exists(schedule))
        GTEST_SKIP() << "the schedule is absent";
    SDs->getItems(2)->SCF->setDSF_DrivePathFilenameExtnMP(schedule);
    SDs->getItems(2)->DSF->setEnabled(false); // every task, not the sample's work tasks
    SDs->setActiveSD(2);
    ASSERT_TRUE(engine->ProcessDefinition(2)) << (ui.messages.empty() ? std::string()
                                                   : ui.messages.back().lines.join(QLatin1Char('\n')).toStdString());
    const int tasks = engine->TotalTasks;
    ASSERT_GT(tasks, 1);

    auto reader = WorkbookApplication::create();
    auto output = reader->object(QStringLiteral("Workbooks"))->object(QStringLiteral("Open"), {folder.filePath(QStringLiteral("Out2.xlsx")), false, true});
    auto summary = output->object(QStringLiteral("Worksheets"), {QStringLiteral("Task Summary")});
    const auto cell = [&](const QString &name) { return summary->object(QStringLiteral("Range"), {name, name})->get(QStringLiteral("Value2")).toText(); };
    int unsetRows = 0;
    for (int row = 13; row < 13 + tasks; ++row) {
        SCOPED_TRACE(row);
        const QString invalid = cell(QStringLiteral("K%1").arg(row));
        const QString warnings = cell(QStringLiteral("L%1").arg(row));
        EXPECT_FALSE(warnings.contains(QStringLiteral("is no date"))) << warnings.toStdString();
        EXPECT_FALSE(warnings.contains(QStringLiteral("\"NA\""))) << warnings.toStdString();
        unsetRows += invalid.contains(QStringLiteral("Baseline Early Start Date (Invalid)"))
                     && invalid.contains(QStringLiteral("Baseline Late Finish Date (Invalid)"));
    }
    EXPECT_GT(unsetRows, 0);
    output->call(QStringLiteral("Close"), {false});
}

TEST_F(SampleRuns, EmptyTaskWorksheetGivesTheEmptyValuesMessage)
{
    const QString path = folder.filePath(QStringLiteral("Empty.xlsx"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(buildWorkbook({{QStringLiteral("Tasks"), QStringLiteral("<row r=\"1\">") +
                                                            textCell(QStringLiteral("A1"), QStringLiteral("Trade")) +
                                                            QStringLiteral("</row>")}}));
    file.close();
    SDs->setActiveSD(1);
    TvoSD &d = *SDs->activeItem();
    d.setVL_Count(1);
    d.setVL_TaskFld(1, QStringLiteral("A"));
    EXPECT_FALSE(engine->ExtractTaskFieldValuesXL(QStringLiteral("Data Source File"), path, QString(),
                                                  QStringLiteral("Task Worksheet"), QStringLiteral("Tasks"),
                                                  QStringLiteral("A"), 1, 1));
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().messageId, QStringLiteral("UP040"));
    EXPECT_EQ(ui.messages.back().lines.value(2), QStringLiteral("Task Field: A"));
}

} // namespace

namespace {

// One value of the sample data source changed, as schedules exported by other
// programs hold them: a placeholder date, a date of day 0, a cost that is no
// number or too large for a currency, work too large for a double.
struct OddValue {
    const char *name;
    int definition;                             // 1 the task sheet, 2 the schedule
    std::vector<std::pair<const char *, const char *>> changes; // task ID 3's element (or cell), its new value
    bool saved;
    const char *shown; // in the failure's message, or in the task's Invalid Task Fields
};

const std::string workBeyondADouble = "PT" + std::string(400, '9') + "H0M0S";

const OddValue oddValues[] = {
    {"TaskSheetFinishOnThePlaceholderDay", 1, {{"O2", "2958465"}}, false, "31-Dec-9999 (the Finish Date of Task ID 3)"},
    {"ScheduleFinishOnThePlaceholderDay", 2, {{"Finish", "9999-12-31T17:00:00"}}, false,
     "31-Dec-9999 (the Finish Date of Task ID 3)"},
    {"ScheduleStartOnDayZero", 2, {{"Start", "1900-01-00T08:00:00"}, {"Finish", "9999-12-31T17:00:00"}}, true,
     "Start Date (Invalid)"},
    {"ScheduleCostNotANumber", 2, {{"Cost", "NaN"}}, true, "Cost (Invalid)"},
    {"ScheduleCostBeyondACurrency", 2, {{"Cost", "1e308"}}, true, "Cost (Invalid)"},
    {"ScheduleWorkBeyondADouble", 2, {{"Work", workBeyondADouble.c_str()}}, true, "Man Hours (Invalid)"},
    // Every number of a schedule follows one rule: a text that is no number
    // as the format writes it is no finite number, as NaN is.
    {"ScheduleCostInfinity", 2, {{"Cost", "Infinity"}}, true, "Cost (Invalid)"},
    {"ScheduleCostHexadecimal", 2, {{"Cost", "0x10"}}, true, "Cost (Invalid)"},
    {"ScheduleWorkAWord", 2, {{"Work", "abc"}}, true, "Man Hours (Invalid)"},
    {"SchedulePercentCompleteAWord", 2, {{"PercentComplete", "abc"}}, true, "% Complete (Invalid)"},
    // A percentage above 100 is refused as a task sheet's is.
    {"SchedulePercentCompleteAbove100", 2, {{"PercentComplete", "100.5"}}, true, "% Complete (Invalid)"},
};

void PrintTo(const OddValue &c, std::ostream *out) { *out << c.name; }

class OddValues : public SampleRuns, public ::testing::WithParamInterface<OddValue> {
protected:
    // The sample task sheet with the cells of row 2 (task ID 3) changed.
    QString changedTaskSheet(const OddValue &c)
    {
        QFile sample(sourceDir() + QStringLiteral("/Samples/Sample_Schedule.xlsx"));
        EXPECT_TRUE(sample.open(QIODevice::ReadOnly));
        Result<ZipPackage> read = ZipPackage::read(sample.readAll());
        EXPECT_TRUE(read.ok());
        ZipPackage package = std::move(read).value();
        QByteArray sheet = package.part(QStringLiteral("xl/worksheets/sheet1.xml"));
        for (const auto &[cell, value] : c.changes) {
            const QByteArray start = "<c r=\"" + QByteArray(cell) + "\"";
            const qsizetype at = sheet.indexOf(start);
            const qsizetype end = sheet.indexOf("</c>", at);
            EXPECT_GT(at, 0) << cell;
            sheet.replace(at, end + 4 - at, start + "><v>" + QByteArray(value) + "</v></c>");
        }
        package.setPart(QStringLiteral("xl/worksheets/sheet1.xml"), sheet);
        return written(QStringLiteral("Odd.xlsx"), package.write().value());
    }

    // The sample schedule with the first of each element of task ID 3 changed.
    QString changedSchedule(const OddValue &c)
    {
        QFile sample(sourceDir() + QStringLiteral("/Samples/Sample_Schedule.xml"));
        EXPECT_TRUE(sample.open(QIODevice::ReadOnly));
        QByteArray xml = sample.readAll();
        const qsizetype task = xml.indexOf("<ID>3</ID>");
        EXPECT_GT(task, 0);
        for (const auto &[element, value] : c.changes) {
            const QByteArray open = "<" + QByteArray(element) + ">";
            const qsizetype at = xml.indexOf(open, task);
            const qsizetype end = xml.indexOf("</" + QByteArray(element) + ">", at);
            xml.replace(at + open.size(), end - at - open.size(), value);
        }
        return written(QStringLiteral("Odd.xml"), xml);
    }

    QString written(const QString &name, const QByteArray &bytes)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // The Invalid Task Fields cells of the output's Task Summary that hold a text.
    QStringList invalidTaskFields(const QString &output)
    {
        auto reader = WorkbookApplication::create();
        reader->object(QStringLiteral("Workbooks"))->call(QStringLiteral("Open"), {output, false, true});
        auto ts = reader->object(QStringLiteral("ActiveWorkbook"))->object(QStringLiteral("Worksheets"),
                                                                            {QStringLiteral("Task Summary")});
        QStringList cells;
        for (int row = 13; row <= 400; ++row) {
            const QString cell = QStringLiteral("K%1").arg(row);
            const QString text = ts->object(QStringLiteral("Range"), {cell, cell})->get(QStringLiteral("Value2")).toText();
            if (!text.isEmpty())
                cells << text;
        }
        return cells;
    }
};

// Each ends at once: a date beyond what the Chart Data can hold stops the
// run before any day is computed, naming the task and field; a date of day
// 0, or a cost that is no finite number, makes its task invalid for the kinds
// that read it, the field named, and the run goes on without it.
TEST_P(OddValues, AreRefusedByTaskAndFieldWithoutBuildingTheirDays)
{
    const OddValue &c = GetParam();
    const QString path = c.definition == 1 ? changedTaskSheet(c) : changedSchedule(c);
    if (c.definition == 1)
        SDs->getItems(1)->SCF->setDSF_DrivePathFilenameExtnXL(path);
    else
        SDs->getItems(2)->SCF->setDSF_DrivePathFilenameExtnMP(path);
    SDs->setActiveSD(c.definition);
    const QString output = folder.filePath(QStringLiteral("Out%1.xlsx").arg(c.definition));

    const bool saved = engine->ProcessDefinition(c.definition);
    const QString shown = ui.messages.empty() ? QString() : ui.messages.back().lines.join(QLatin1Char('\n'));
    ASSERT_EQ(saved, c.saved) << shown.toStdString();
    EXPECT_LT(engine->DayCount, 1000);
    if (!c.saved) {
        EXPECT_TRUE(shown.contains(QLatin1String(c.shown))) << shown.toStdString();
        EXPECT_FALSE(QFileInfo::exists(output));
        return;
    }
    const QStringList invalid = invalidTaskFields(output);
    EXPECT_TRUE(invalid.join(QLatin1Char('\n')).contains(QLatin1String(c.shown))) << invalid.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engine, OddValues, ::testing::ValuesIn(oddValues), [](const auto &info) { return std::string(info.param.name); });

} // namespace
