// The output workbook of the worked example, written into a copy of the
// default template and read back twice: through the workbook server and,
// where it is installed, with Python's openpyxl as an independent reader.
#include "tests/engine/SummaryTestSupport.h"

#include "config/TvoDSF.h"
#include "core/ProgressWindow.h"
#include "core/TvoUILs.h"
#include "core/TvoUP.h"
#include "base/Errors.h"
#include "excel/TvoXL.h"
#include "platform/automation/AutomationObject.h"
#include "platform/workbook/WorkbookDocument.h"
#include "platform/workbook/WorkbookServer.h"
#include "platform/workbook/ZipPackage.h"
#include "report_layout/TvoRFs.h"
#include "report_layout/TvoRHs.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <limits>

namespace {

class OutputWorkbook : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        makeReportLists();
        WorkbookApplication::registerServer();
        UF_Progress().ResetProgress();
        XL = std::make_unique<TvoXL>(9);
        templatePath = sourceDir() + QStringLiteral("/Templates/Telvane_ZAV_Orvex_Template.xlsx");
        outputPath = folder.filePath(QStringLiteral("Out/Worked.xlsx"));
        TvoSCF &files = *SDs->activeItem()->SCF;
        files.setTF_DrivePathFilenameExtnXL(templatePath);
        files.setOF_DrivePathFilenameExtnXL(outputPath);
        UP->setPromptOnCreateOFFolder(false);
    }
    void TearDown() override
    {
        XL.reset();
        freeReportLists();
        UF_Progress().setCancelled(false);
        EngineTest::TearDown();
    }

    void computeWorkedExample(bool allKinds = true)
    {
        TvoSCO &o = options();
        for (auto set : {&TvoSCO::setGenerateBL, &TvoSCO::setGenerateACT, &TvoSCO::setGenerateTGT,
                         &TvoSCO::setGeneratePSC, &TvoSCO::setGeneratePHG, &TvoSCO::setGenerateTPD,
                         &TvoSCO::setGraphMH, &TvoSCO::setGraphCost})
            (o.*set)(true);
        if (allKinds) {
            o.setGenerateEarlyBL(true), o.setGenerateLateBL(true);
            o.setGenerateEarlyTGT(true), o.setGenerateLateTGT(true);
        }
        o.setMHPPPD(8);
        o.setCutOffDate(day(2024, 3, 8));
        loadSettings();
        loadTasks(handSchedule());
        runStages(true);
        engine->CalcStatsAndSummaries(true);
    }

    void writeAndSave()
    {
        engine->CheckOutputFileWritable(true);
        engine->TrimSeriesToKindRanges();
        engine->WriteTemplateSheets();
        engine->SaveOutputFile();
    }

    std::shared_ptr<AutomationObject> sheet(const QString &name)
    {
        reader = WorkbookApplication::create();
        reader->object(QStringLiteral("Workbooks"))->call(QStringLiteral("Open"), {outputPath, false, true});
        return reader->object(QStringLiteral("ActiveWorkbook"))->object(QStringLiteral("Worksheets"), {name});
    }
    static Variant value(const std::shared_ptr<AutomationObject> &ws, const QString &cell)
    {
        return ws->object(QStringLiteral("Range"), {cell, cell})->get(QStringLiteral("Value2"));
    }
    static int fill(const std::shared_ptr<AutomationObject> &ws, const QString &cell)
    {
        return ws->object(QStringLiteral("Range"), {cell, cell})->object(QStringLiteral("Interior"))->get(QStringLiteral("Color")).toInt();
    }

    QTemporaryDir folder;
    QString templatePath;
    QString outputPath;
    std::shared_ptr<WorkbookApplication> reader;
};

TEST_F(OutputWorkbook, WorksheetsHoldTheRunsValuesInTheLayoutsCells)
{
    computeWorkedExample();
    writeAndSave();
    ASSERT_TRUE(QFileInfo::exists(outputPath));

    auto ps = sheet(QStringLiteral("Project Summary"));
    EXPECT_EQ(value(ps, QStringLiteral("A1")).toText(), QStringLiteral("Telvane ZAV Orvex: Plotwright"));
    EXPECT_DOUBLE_EQ(value(ps, QStringLiteral("G2")).toDouble(), day(2024, 3, 8));
    EXPECT_DOUBLE_EQ(value(ps, QStringLiteral("B27")).toDouble(), 120);
    EXPECT_DOUBLE_EQ(value(ps, QStringLiteral("D28")).toDouble(), 68.8);
    EXPECT_DOUBLE_EQ(value(ps, QStringLiteral("B47")).toDouble(), -140);
    EXPECT_EQ(value(ps, QStringLiteral("D44")).toText(), QStringLiteral("Will Finish Late"));

    auto ts = sheet(QStringLiteral("Task Summary"));
    EXPECT_DOUBLE_EQ(value(ts, QStringLiteral("A13")).toDouble(), 2); // worksheet row of task 1
    EXPECT_EQ(value(ts, QStringLiteral("C14")).toText(), QStringLiteral("Build"));
    EXPECT_EQ(value(ts, QStringLiteral("E13")).toText(), QStringLiteral("Finished"));
    EXPECT_EQ(value(ts, QStringLiteral("J15")).toText(), QStringLiteral("Invalid"));
    EXPECT_EQ(fill(ts, QStringLiteral("J15")), 8421504);
    EXPECT_EQ(value(ts, QStringLiteral("E16")).toText(), QStringLiteral("No Data"));
    EXPECT_DOUBLE_EQ(value(ts, QStringLiteral("P14")).toDouble(), 1);
    EXPECT_EQ(value(ts, QStringLiteral("L15")).toText(), QStringLiteral("Baseline Cost = 0"));
    EXPECT_DOUBLE_EQ(value(ts, QStringLiteral("A17")).toDouble(), 6); // five tasks, rows 13-17

    auto bls = sheet(QStringLiteral("Baseline Summary"));
    EXPECT_DOUBLE_EQ(value(bls, QStringLiteral("B22")).toDouble(), 9);
    auto tgts = sheet(QStringLiteral("Target Summary"));
    EXPECT_DOUBLE_EQ(value(tgts, QStringLiteral("F13")).toDouble(), 2);

    auto cd = sheet(QStringLiteral("Chart Data"));
    EXPECT_DOUBLE_EQ(value(cd, QStringLiteral("A8")).toDouble(), day(2024, 3, 4));
    EXPECT_DOUBLE_EQ(value(cd, QStringLiteral("A19")).toDouble(), day(2024, 3, 15));
    EXPECT_DOUBLE_EQ(value(cd, QStringLiteral("C12")).toDouble(), 56); // Baseline S curve, 8 March
    EXPECT_TRUE(value(cd, QStringLiteral("E13")).toText().isEmpty()); // Actual after the cut-off date
    EXPECT_TRUE(value(cd, QStringLiteral("A20")).toText().isEmpty());
}

// The white paper's daily series are what the program writes into the Chart
// Data worksheet, cell for cell: a dash stands for a cell left blank (a zero,
// or a day outside the kind's range).
TEST_F(OutputWorkbook, TheWhitePapersSeriesAreTheChartDataCells)
{
    computeWorkedExample();
    writeAndSave();
    const std::vector<QStringList> series = whitePaperTable(QStringLiteral("| Series | Column |"));
    ASSERT_GE(series.size(), 10u);
    auto cd = sheet(QStringLiteral("Chart Data"));
    for (const QStringList &row : series) {
        SCOPED_TRACE(row.value(0).toStdString());
        ASSERT_EQ(row.size(), 3);
        const QStringList stated = row[2].split(u',');
        ASSERT_EQ(stated.size(), 12);
        const QString letters = XL->ColToLetters(row[1].toInt());
        for (int d = 1; d <= 12; ++d) {
            const QString text = stated[d - 1].trimmed();
            const Variant cell = value(cd, letters + QString::number(7 + d));
            if (text == QStringLiteral("\u2013"))
                EXPECT_TRUE(cell.toText().isEmpty()) << "day " << d << ": " << cell.toText().toStdString();
            else
                EXPECT_TRUE(!cell.toText().isEmpty() && std::abs(cell.toDouble() - text.toDouble()) < 1e-9)
                    << "day " << d << ": " << text.toStdString() << " stated, the cell holds \"" << cell.toText().toStdString() << '"';
        }
    }
}

// A schedule's blank row is counted, not held in the task table: the Task
// Summary still shows it, cell for cell (values and colours) as an empty
// task of the table shows.
TEST_F(OutputWorkbook, ABlankRowThatIsNotHeldShowsAsAnEmptyTaskDoes)
{
    const QStringList columns = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E"),
                                 QStringLiteral("F"), QStringLiteral("G"), QStringLiteral("H"), QStringLiteral("I"), QStringLiteral("J"),
                                 QStringLiteral("K"), QStringLiteral("L"), QStringLiteral("M"), QStringLiteral("N"), QStringLiteral("O"),
                                 QStringLiteral("P"), QStringLiteral("Q")};
    std::vector<QStringList> shown;
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "an empty task" : "a blank row");
        outputPath = folder.filePath(held ? QStringLiteral("Out/Held.xlsx") : QStringLiteral("Out/Counted.xlsx"));
        SDs->activeItem()->SCF->setOF_DrivePathFilenameExtnXL(outputPath);
        computeWorkedExample();
        // The worked example's fourth row is empty; each row shows its position.
        std::vector<TaskRow> rows = handSchedule();
        ASSERT_TRUE(rows[3].blank);
        if (!held)
            rows.erase(rows.begin() + 3);
        loadSettings();
        loadTasks(rows);
        const int positions[] = {1, 2, 3, 5};
        for (int t = 1; t <= engine->TaskCount; ++t)
            engine->TaskRowNo[t] = held ? t : positions[t - 1];
        if (!held) {
            engine->RecordBlankRows(5);
            engine->FilterTasks(false, {});
        }
        runStages(true);
        engine->CalcStatsAndSummaries(true);
        ASSERT_EQ(engine->TotalTasks, 5);
        EXPECT_EQ(engine->TaskCount, held ? 5 : 4);
        writeAndSave();
        auto ts = sheet(QStringLiteral("Task Summary"));
        QStringList cells;
        for (int row = 13; row <= 18; ++row) {
            for (const QString &column : columns) {
                const QString cell = column + QString::number(row);
                cells << cell + QLatin1Char('=') + value(ts, cell).describe() + QLatin1Char('/') + QString::number(fill(ts, cell));
            }
        }
        EXPECT_DOUBLE_EQ(value(ts, QStringLiteral("A16")).toDouble(), 4);
        EXPECT_EQ(value(ts, QStringLiteral("E16")).toText(), QStringLiteral("No Data"));
        reader.reset();
        shown.push_back(cells);
    }
    EXPECT_EQ(shown[0], shown[1]);
}

// A long task name and long lists do not widen the Task Summary past what a
// printed page holds: their columns keep at most 40 (the name) and 25
// characters, the texts wrap whole within them and the task's row is as
// high as its lines; a row of short texts keeps the sheet's height.  The
// texts wrap also where the template's cells do not (a template of an
// earlier version).
TEST_F(OutputWorkbook, LongTaskTextsWrapInColumnsOfBoundedWidth)
{
    const QString unwrapped = folder.filePath(QStringLiteral("Unwrapped.xlsx"));
    {
        auto writer = WorkbookApplication::create();
        auto workbook = writer->object(QStringLiteral("Workbooks"))->object(QStringLiteral("Open"), {templatePath, false, true});
        auto tasks = workbook->object(QStringLiteral("Worksheets"), {QStringLiteral("Task Summary")});
        tasks->object(QStringLiteral("Range"), {QStringLiteral("A13"), QStringLiteral("Q14")})->put(QStringLiteral("WrapText"), false);
        workbook->call(QStringLiteral("SaveAs"), {unwrapped});
        workbook->call(QStringLiteral("Close"), {false});
    }
    QStringList listItems;
    for (int i = 1; i <= 12; ++i)
        listItems << QStringLiteral("Baseline Finish Date %1 (Before Baseline Start Date)").arg(i);
    const QString list = listItems.join(QStringLiteral(", "));
    const QString name = QStringLiteral("Install and test the ") + QStringList(40, QStringLiteral("pump")).join(u' ');
    for (const QString &source : {templatePath, unwrapped}) {
        SCOPED_TRACE(source.toStdString());
        outputPath = folder.filePath(QStringLiteral("Out/From") + QFileInfo(source).fileName());
        SDs->activeItem()->SCF->setOF_DrivePathFilenameExtnXL(outputPath);
        SDs->activeItem()->SCF->setTF_DrivePathFilenameExtnXL(source);
        computeWorkedExample(false);
        engine->TaskName[1] = name;
        engine->TaskInvalidFlds[1] = list;
        engine->TaskWarnings[1] = list;
        writeAndSave();
        auto ts = sheet(QStringLiteral("Task Summary"));
        auto range = [&](const QString &cell) { return ts->object(QStringLiteral("Range"), {cell, cell}); };
        EXPECT_EQ(range(QStringLiteral("C13"))->get(QStringLiteral("Value2")).toText(), name); // whole, not cut
        EXPECT_EQ(range(QStringLiteral("K13"))->get(QStringLiteral("Value2")).toText(), list);
        EXPECT_EQ(range(QStringLiteral("C1"))->get(QStringLiteral("ColumnWidth")).toDouble(), 40.0);
        EXPECT_EQ(range(QStringLiteral("K1"))->get(QStringLiteral("ColumnWidth")).toDouble(), 25.0);
        EXPECT_EQ(range(QStringLiteral("L1"))->get(QStringLiteral("ColumnWidth")).toDouble(), 25.0);
        for (const char *cell : {"B13", "C13", "K13", "L13", "B16", "L16"})
            EXPECT_TRUE(range(QLatin1String(cell))->get(QStringLiteral("WrapText")).toBool()) << cell;
        EXPECT_FALSE(range(QStringLiteral("D13"))->get(QStringLiteral("WrapText")).toBool());
        reader.reset();
        QFile file(outputPath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        auto book = WorkbookDocument::fromPackage(file.readAll());
        ASSERT_TRUE(book);
        const int tasks = (*book)->sheetIndexByName(QStringLiteral("Task Summary"));
        // Some 670 characters in lines of about 30: more than 20 lines of 10.5 points (9-point Arial).
        EXPECT_GT((*book)->rowHeight(tasks, 13), 20 * 10.5);
        EXPECT_EQ((*book)->rowHeight(tasks, 14), 15.0);
    }
}

// The independent reader: cells and chart ranges as openpyxl and the package's XML show them.
const char *const kPythonReader = R"(
import json, re, sys, zipfile
import openpyxl
path = sys.argv[1]
wb = openpyxl.load_workbook(path, data_only=True)
out = {"cells": {}, "ranges": [], "lastRow": wb["Chart Data"].max_row}
for name, cells in (("Project Summary", ["B27", "D44", "G2"]), ("Chart Data", ["A8", "A19", "A20", "C12"]),
                    ("Task Summary", ["C14", "A17"])):
    ws = wb[name]
    for c in cells:
        v = ws[c].value
        out["cells"][name + "!" + c] = v.isoformat() if hasattr(v, "isoformat") else v
with zipfile.ZipFile(path) as z:
    for n in z.namelist():
        if n.startswith("xl/charts/chart") and n.endswith(".xml"):
            out["ranges"] += re.findall(r"<c:f>([^<]*)</c:f>", z.read(n).decode("utf-8"))
print(json.dumps(out))
)";

TEST_F(OutputWorkbook, AnIndependentReaderSeesTheValuesAndChartsCoverTheWholeDayTable)
{
    QString probe;
    if (runProgram(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import openpyxl")}, &probe) != 0)
        GTEST_SKIP() << "python3 with openpyxl is absent";
    computeWorkedExample();
    writeAndSave();
    QString output;
    ASSERT_EQ(runProgram(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(kPythonReader), outputPath},
                         &output), 0)
        << output.toStdString();
    const QJsonObject result = QJsonDocument::fromJson(output.toUtf8()).object();
    const QJsonObject cells = result.value(QStringLiteral("cells")).toObject();
    EXPECT_DOUBLE_EQ(cells.value(QStringLiteral("Project Summary!B27")).toDouble(), 120);
    EXPECT_EQ(cells.value(QStringLiteral("Project Summary!D44")).toString(), QStringLiteral("Will Finish Late"));
    EXPECT_EQ(cells.value(QStringLiteral("Task Summary!C14")).toString(), QStringLiteral("Build"));
    EXPECT_DOUBLE_EQ(cells.value(QStringLiteral("Chart Data!C12")).toDouble(), 56);
    EXPECT_TRUE(cells.value(QStringLiteral("Chart Data!A20")).isNull());
    EXPECT_EQ(result.value(QStringLiteral("lastRow")).toInt(), 19); // twelve days from row 8

    const QJsonArray ranges = result.value(QStringLiteral("ranges")).toArray();
    ASSERT_FALSE(ranges.isEmpty());
    int tableRanges = 0;
    for (const QJsonValue &range : ranges) {
        const QString formula = range.toString();
        if (!formula.contains(QLatin1Char(':')))
            continue; // a series name or a single cut-off point
        ++tableRanges;
        if (formula.contains(QStringLiteral("$8:"))) {
            EXPECT_TRUE(formula.endsWith(QStringLiteral("$19"))) << formula.toStdString();
        }
    }
    EXPECT_GT(tableRanges, 0);
}

TEST_F(OutputWorkbook, OneDayProjectLeavesNoPlaceholderDate)
{
    TvoSCO &o = options();
    o.setGenerateBL(true), o.setGraphMH(true);
    o.setCutOffDate(day(2024, 3, 8));
    loadSettings();
    TaskRow only;
    only.id = QStringLiteral("1");
    only.name = QStringLiteral("Only");
    only.baselineStart = only.baselineFinish = dateText(2024, 3, 8);
    only.baselineManHours = 8;
    loadTasks({only});
    runStages(true);
    engine->CalcStatsAndSummaries(true);
    writeAndSave();
    auto cd = sheet(QStringLiteral("Chart Data"));
    EXPECT_DOUBLE_EQ(value(cd, QStringLiteral("A8")).toDouble(), day(2024, 3, 8));
    EXPECT_TRUE(value(cd, QStringLiteral("A9")).toText().isEmpty());
    auto ts = sheet(QStringLiteral("Task Summary"));
    EXPECT_EQ(value(ts, QStringLiteral("C13")).toText(), QStringLiteral("Only"));
    EXPECT_TRUE(value(ts, QStringLiteral("C14")).toText().isEmpty());
}

// A schedule's Task ID and Task Name come in the fixed form whatever field
// holds them (a Task ID of 1,234,567 on Number1 is "1,234,567" on every
// machine): the Task Summary's cells are then the same on every machine, the
// Task ID the number, also where the regional settings group by full stops
// or blanks and take the comma for decimals.
TEST_F(OutputWorkbook, AScheduleTaskIdAndNameMakeTheSameCellsUnderEveryLocale)
{
    const QLocale was;
    for (const QLocale &locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany),
                                  QLocale(QLocale::French, QLocale::France)}) {
        SCOPED_TRACE(locale.name().toStdString());
        QLocale::setDefault(locale); // the output's workbook server takes it as the regional settings
        outputPath = folder.filePath(QStringLiteral("Out/%1.xlsx").arg(locale.name()));
        SDs->activeItem()->SCF->setOF_DrivePathFilenameExtnXL(outputPath);
        SDs->activeItem()->SCF->setDataSourceType(TvoSCF::DataSourceMP);
        TvoSCO &o = options();
        o.setGenerateBL(true), o.setGraphMH(true);
        o.setCutOffDate(day(2024, 3, 8));
        loadSettings();
        TaskRow task;
        task.id = QStringLiteral("1,234,567"); // on Number1
        task.name = QStringLiteral("1,500.25"); // on Number2
        task.baselineStart = task.baselineFinish = dateText(2024, 3, 8);
        task.baselineManHours = 8;
        loadTasks({task});
        engine->TaskTextInFixedForm = {true, true}; // fields of numbers, as the extraction finds them
        runStages(true);
        engine->CalcStatsAndSummaries(true);
        writeAndSave();
        auto ts = sheet(QStringLiteral("Task Summary"));
        EXPECT_EQ(value(ts, QStringLiteral("B13")).describe(), Variant(1234567.0).describe());
        EXPECT_EQ(value(ts, QStringLiteral("C13")).describe(), Variant(1500.25).describe());
        reader.reset();
    }
    QLocale::setDefault(was);
}

// Quantities at the edges of a double in two of the worked example's tasks:
// the run refuses what would overflow, keeps what is finite, and the output
// holds only finite numbers, so that it opens again.
struct ExtremeQuantity {
    const char *name;
    double value;
    bool refused;
};

const ExtremeQuantity extremeQuantities[] = {
    {"Largest", 1.7e308, true},
    {"MostNegative", -1.7e308, true},
    {"SmallestDenormal", 4.9e-324, false},
    {"SmallestNormal", 2.2250738585072014e-308, false},
    {"LargestExactWholeNumber", 9007199254740992.0, false},
    {"NegativeExactWholeNumber", -9007199254740992.0, false},
};

class ExtremeQuantities : public OutputWorkbook, public ::testing::WithParamInterface<ExtremeQuantity> {};

TEST_P(ExtremeQuantities, RunRefusesWhatWouldOverflowAndWritesOnlyFiniteNumbers)
{
    const ExtremeQuantity &c = GetParam();
    TvoSCO &o = options();
    for (auto set : {&TvoSCO::setGenerateBL, &TvoSCO::setGenerateACT, &TvoSCO::setGenerateTGT, &TvoSCO::setGeneratePSC,
                     &TvoSCO::setGeneratePHG, &TvoSCO::setGenerateTPD, &TvoSCO::setGraphMH, &TvoSCO::setGraphCost})
        (o.*set)(true);
    o.setMHPPPD(8);
    o.setCutOffDate(day(2024, 3, 8));
    loadSettings();
    std::vector<TaskRow> tasks = handSchedule();
    for (size_t t : {0, 1})
        tasks[t].baselineManHours = tasks[t].baselineCost = tasks[t].manHours = tasks[t].cost = c.value;
    loadTasks(tasks);
    runStages(true);
    engine->CalcStatsAndSummaries(true);
    writeAndSave();

    auto ts = sheet(QStringLiteral("Task Summary"));
    const QString invalid = value(ts, QStringLiteral("K13")).toText();
    EXPECT_EQ(invalid.contains(QStringLiteral("Baseline Man Hours (Invalid)")), c.refused) << invalid.toStdString();
    EXPECT_EQ(invalid.contains(QStringLiteral("Cost (Invalid)")), c.refused) << invalid.toStdString();

    QFile file(outputPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const Result<ZipPackage> package = ZipPackage::read(file.readAll());
    ASSERT_TRUE(package.ok());
    static const QRegularExpression notFinite(QStringLiteral("<(?:c:)?v>[-+]?(?:inf|nan)"), QRegularExpression::CaseInsensitiveOption);
    for (const QString &name : package.value().partNames()) {
        if (name.endsWith(QStringLiteral(".xml"))) {
            EXPECT_FALSE(QString::fromUtf8(package.value().part(name)).contains(notFinite)) << name.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engine, ExtremeQuantities, ::testing::ValuesIn(extremeQuantities),
                         [](const auto &info) { return std::string(info.param.name); });

// The last guard of a run: a total that is not finite stops it, naming the field.
TEST_F(OutputWorkbook, TotalThatIsNotFiniteStopsTheRunNamingItsField)
{
    computeWorkedExample(false);
    engine->SeriesTable[3][2] = std::numeric_limits<double>::infinity();
    try {
        engine->CheckResultsFinite();
        FAIL() << "no failure";
    } catch (const TvoError &error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("The Chart Data value of column C on 05-Mar-2024 is not a finite number (inf)")))
            << error.message().toStdString();
    }
}

// A protected data source's tasks reach the output: whether the output is new
// or replaces one that others could read, it is made for its owner only.
TEST_F(OutputWorkbook, OutputOfAProtectedDataSourceIsReadableByItsOwnerOnly)
{
    const auto modeOf = [](const QString &path) {
        struct stat status {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
        return status.st_mode & 0777;
    };
    computeWorkedExample(false);
    engine->DSF_OpenPassword = QStringLiteral("secret");
    writeAndSave();
    EXPECT_EQ(modeOf(outputPath), 0600u);

    ASSERT_TRUE(QFile::setPermissions(outputPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                      | QFileDevice::ReadOther));
    computeWorkedExample(false);
    engine->DSF_OpenPassword = QStringLiteral("secret");
    ui.queueAnswer(ModalResult::Yes); // overwrite
    writeAndSave();
    EXPECT_EQ(modeOf(outputPath), 0600u);
    EXPECT_TRUE(sheet(QStringLiteral("Task Summary")));
}

// A run detail longer than a cell holds (the filter's description with a
// value of the longest a filter row takes) is cut to what a cell holds: the
// output opens, where it was refused as damaged.
TEST_F(OutputWorkbook, RunDetailLongerThanACellHoldsIsCutToIt)
{
    TvoDSF &filter = *SDs->activeItem()->DSF;
    TvoDSFx &row = *filter.getItems(filter.Add());
    row.setTaskFldXL(QStringLiteral("B"));
    row.setTaskFldValueXL(QString(TvoDSFx::MaxValueXL, u'v'));
    computeWorkedExample(false);
    writeAndSave();
    const QString cell = RFs_PS->getItems(11)->Cell;
    const QString details = value(sheet(QStringLiteral("Project Summary")), cell).toText();
    EXPECT_EQ(details.size(), 32767);
    EXPECT_TRUE(details.contains(QStringLiteral("[B]"))) << details.left(80).toStdString();
}

// A save killed at any look at the message loop, from the start of the
// saving step to its end, leaves the output whole or absent: never an empty
// or partial file under its name, for a plain output as for the protected
// ones (made from a password-protected template, which the output keeps
// encrypted, or from a protected data source).  The save runs in a child
// process that kills itself at the chosen look.
TEST_F(OutputWorkbook, SaveKilledAtAnyMomentLeavesTheOutputWholeOrAbsent)
{
    const QString password = QStringLiteral("secret");
    const QString protectedTemplate = folder.filePath(QStringLiteral("Protected.xlsx"));
    {
        auto writer = WorkbookApplication::create();
        auto workbook = writer->object(QStringLiteral("Workbooks"))->object(QStringLiteral("Open"), {templatePath, false, true});
        workbook->call(QStringLiteral("SaveAs"), {protectedTemplate, Variant::missing(), password});
        workbook->call(QStringLiteral("Close"), {false});
    }
    const struct {
        const char *name;
        bool protectedTemplate;
        bool protectedDataSource;
    } cases[] = {{"plain", false, false}, {"protected template", true, false}, {"protected data source", false, true}};
    for (const auto &kind : cases) {
        SCOPED_TRACE(kind.name);
        TvoSCF &files = *SDs->activeItem()->SCF;
        files.setTF_DrivePathFilenameExtnXL(kind.protectedTemplate ? protectedTemplate : templatePath);
        files.setTF_OpenPasswordXL(kind.protectedTemplate ? password : QString());
        computeWorkedExample(false);
        engine->DSF_OpenPassword = kind.protectedDataSource ? password : QString();
        engine->CheckOutputFileWritable(true);
        engine->TrimSeriesToKindRanges();
        engine->WriteTemplateSheets();
        const int savingStarts = ui.messageCalls;
        bool completed = false;
        for (int look = 1; look <= 40 && !completed; ++look) {
            SCOPED_TRACE(look);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ui.onMessage = [&](int call) {
                    if (call == savingStarts + look)
                        ::raise(SIGKILL);
                };
                try {
                    engine->SaveOutputFile();
                } catch (...) {
                    ::_exit(2);
                }
                ::_exit(0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            completed = WIFEXITED(status);
            if (completed) {
                EXPECT_EQ(WEXITSTATUS(status), 0);
            }
            if (!QFileInfo::exists(outputPath)) {
                EXPECT_FALSE(completed);
                continue;
            }
            auto opened = WorkbookApplication::create();
            VariantList open{outputPath, false, true};
            if (kind.protectedTemplate)
                open << Variant::missing() << password;
            try {
                auto workbook = opened->object(QStringLiteral("Workbooks"))->object(QStringLiteral("Open"), open);
                auto tasks = workbook->object(QStringLiteral("Worksheets"), {QStringLiteral("Task Summary")});
                EXPECT_EQ(value(tasks, QStringLiteral("C14")).toText(), QStringLiteral("Build"));
            } catch (const std::exception &error) {
                ADD_FAILURE() << "the output left by the kill does not open: " << error.what();
            }
            QFile::remove(outputPath);
        }
        EXPECT_TRUE(completed) << "the save was never seen through";
        XL->CloseWorkbook(false);
        XL->CloseExcel();
    }
}

TEST_F(OutputWorkbook, MissingWorksheetFailsAndWritesNothing)
{
    computeWorkedExample(false);
    SDs->activeItem()->SCF->setTF_TargetSummaryWS(QStringLiteral("Nowhere"));
    loadSettings();
    try {
        engine->WriteTemplateSheets();
        FAIL() << "no failure";
    } catch (const TvoError &error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("The Target Summary Worksheet was not found in the Template File.")))
            << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(QStringLiteral("Target Summary Worksheet: Nowhere")));
    }
    EXPECT_FALSE(QFileInfo::exists(outputPath));
}

// A template whose task table holds an array formula across its two rows
// cannot take the task rows between them: the run stops, naming the cell
// and the array, and writes nothing.
TEST_F(OutputWorkbook, AnArrayFormulaInTheTaskTableStopsTheRunNamingIt)
{
    QFile original(templatePath);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    auto read = ZipPackage::read(original.readAll());
    ASSERT_TRUE(read);
    ZipPackage package = std::move(read).value();
    const QString taskSummary = QStringLiteral("xl/worksheets/sheet2.xml");
    QString sheetXml = QString::fromUtf8(package.part(taskSummary));
    static const QRegularExpression emptyD13(QStringLiteral("<c r=\"D13\" s=\"(\\d+)\"/>"));
    ASSERT_TRUE(sheetXml.contains(emptyD13));
    sheetXml.replace(emptyD13, QStringLiteral("<c r=\"D13\" s=\"\\1\"><f t=\"array\" ref=\"D13:D14\">1</f><v>1</v></c>"));
    package.setPart(taskSummary, sheetXml.toUtf8());
    const QString arrayTemplate = folder.filePath(QStringLiteral("ArrayTemplate.xlsx"));
    QFile changed(arrayTemplate);
    ASSERT_TRUE(changed.open(QIODevice::WriteOnly));
    changed.write(package.write().value());
    changed.close();
    SDs->activeItem()->SCF->setTF_DrivePathFilenameExtnXL(arrayTemplate);
    computeWorkedExample(false);
    try {
        writeAndSave();
        FAIL() << "no failure";
    } catch (const TvoError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("worksheet Task Summary cannot be inserted through the array formula in D13:D14")))
            << error.message().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(outputPath));
}

TEST_F(OutputWorkbook, CancelWhileWritingLeavesNoOutputFile)
{
    computeWorkedExample();
    progress.cancelAtPoll(progress.polls + 6);
    EXPECT_THROW(writeAndSave(), TvoAbort);
    EXPECT_FALSE(progress.Cancelled());
    EXPECT_FALSE(QFileInfo::exists(outputPath));
}

// Writing the Task Summary, one cell a task in each of its columns, looks at
// Cancel (and lets the message loop run) every 150 tasks, as every long loop
// of a run does: at a hundred thousand tasks it took the loop half a second.
TEST_F(OutputWorkbook, WritingTheTaskSummaryLooksForCancelEveryHundredAndFiftyTasks)
{
    options().setGenerateBL(true);
    options().setGraphMH(true);
    options().setCutOffDate(day(2024, 3, 8));
    loadSettings();
    const std::vector<TaskRow> hand = handSchedule();
    std::vector<TaskRow> tasks;
    for (int t = 0; t < 600; ++t) {
        tasks.push_back(hand[static_cast<std::size_t>(t) % hand.size()]);
        tasks.back().id = QString::number(t + 1);
    }
    loadTasks(tasks);
    runStages(true);
    engine->CalcStatsAndSummaries(true);
    writeAndSave();
    const QStringList &steps = progress.addedSteps;
    const qsizetype inserting = steps.indexOf(QStringLiteral("Inserting Data in the Task Summary Worksheet..."));
    ASSERT_GE(inserting, 0) << steps.join(u'\n').toStdString();
    ASSERT_LT(inserting + 1, steps.size());
    const int looks = progress.pollsAtSteps[static_cast<std::size_t>(inserting + 1)]
                      - progress.pollsAtSteps[static_cast<std::size_t>(inserting)];
    // Each of the 17 columns at its start and at tasks 150, 300, 450 and 600.
    EXPECT_GE(looks, 17 * 5);
}

// The overwrite question: only Yes overwrites; a refusal stops before anything is read.
TEST_F(OutputWorkbook, ExistingOutputFileIsOverwrittenOnlyOnYes)
{
    QDir().mkpath(QFileInfo(outputPath).path());
    QFile old(outputPath);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    loadSettings();
    for (int answer : {ModalResult::No, ModalResult::Close, ModalResult::Yes}) {
        SCOPED_TRACE(answer);
        ui.queueAnswer(answer);
        if (answer == ModalResult::Yes) {
            EXPECT_NO_THROW(engine->CheckOutputFileWritable(true));
            EXPECT_TRUE(engine->OverwriteConfirmed);
        } else {
            EXPECT_THROW(engine->CheckOutputFileWritable(true), TvoError);
        }
    }
}

} // namespace
