// Task extraction from an Excel task worksheet and from a Microsoft Project
// schedule: one small schedule written in both forms gives the same task
// table and the same series; the real schedules run through the stages.
#include "tests/engine/EngineTestSupport.h"

#include "config/INI_Utils.h"
#include "config/TvoDSF.h"
#include "config/TvoDSM.h"
#include "base/Errors.h"
#include "excel/TvoXL.h"
#include "excel/versions/TvoXLAdapter.h"
#include "msproject/TvoMP.h"
#include "msproject/VariantText.h"
#include "platform/registry/Registry.h"
#include "tests/excel/ExcelTestSupport.h"
#include "tests/msproject/MpTestSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

namespace {

// One task of the hand schedule; dates are days of March 2024.
struct HandTask {
    QString id, name;
    int baseline[2], baselineEarly[2], baselineLate[2];
    double baselineHours, baselineCost;
    int actual[2], early[2], late[2];
    double hours, cost, percent; // percent 0..100
    bool blank = false;
};

// The worked example's three tasks over two weeks, with a blank row among
// them; an ID is the task's position, as Microsoft Project numbers it.
std::vector<HandTask> handSchedule()
{
    return {
        {"1", "Design", {4, 6}, {4, 5}, {5, 7}, 24, 300, {4, 7}, {4, 8}, {5, 8}, 40, 400, 100},
        {"2", "Build", {7, 11}, {6, 10}, {8, 12}, 80, 1000, {8, 13}, {7, 12}, {9, 14}, 72, 600, 40},
        {"", "", {}, {}, {}, 0, 0, {}, {}, {}, 0, 0, 0, true},
        {"4", "Test", {12, 13}, {11, 12}, {13, 14}, 16, 0, {14, 15}, {13, 14}, {15, 14}, 16, 160, 0},
    };
}

// The data source map of both sources: Excel columns A..S, Microsoft Project fields.
const char *const mapColumns[MapRow::Count + 1][2] = {
    {"", ""},
    {"A", "ID"},
    {"B", "Name"},
    {"C", "Baseline Start"},
    {"D", "Baseline Finish"},
    {"E", "Baseline1 Start"},
    {"F", "Baseline1 Finish"},
    {"G", "Baseline2 Start"},
    {"H", "Baseline2 Finish"},
    {"I", "Baseline Work"},
    {"J", "Baseline Cost"},
    {"K", "Start"},
    {"L", "Finish"},
    {"M", "Early Start"},
    {"N", "Early Finish"},
    {"O", "Late Start"},
    {"P", "Late Finish"},
    {"Q", "Work"},
    {"R", "Cost"},
    {"S", "% Complete"},
};

QString cell(int column, int row) { return QString(QChar(u'A' + column)) + QString::number(row); }

// The task worksheet: a header row at headerRow, then one row per task.
QString taskSheetData(const std::vector<HandTask> &tasks, int headerRow)
{
    QString data = QStringLiteral("<row r=\"%1\">").arg(headerRow);
    for (int c = 1; c <= MapRow::Count; ++c)
        data += textCell(cell(c - 1, headerRow), QString::fromLatin1(mapColumns[c][1]));
    data += QStringLiteral("</row>");
    int row = headerRow;
    for (const HandTask &task : tasks) {
        ++row;
        if (task.blank)
            continue;
        // Columns C..S: dates as real date cells, then the numbers.
        std::vector<std::pair<double, int>> values; // value, style
        auto dates = [&](const int *pair) {
            for (int k = 0; k < 2; ++k)
                values.push_back({day(2024, 3, pair[k]), 1});
        };
        dates(task.baseline), dates(task.baselineEarly), dates(task.baselineLate);
        values.push_back({task.baselineHours, 0});
        values.push_back({task.baselineCost, 0});
        dates(task.actual), dates(task.early), dates(task.late);
        values.push_back({task.hours, 0});
        values.push_back({task.cost, 0});
        values.push_back({task.percent / 100, 0});
        QString cells = numberCell(cell(0, row), task.id.toInt()) + textCell(cell(1, row), task.name);
        for (size_t k = 0; k < values.size(); ++k)
            cells += numberCell(cell(static_cast<int>(k) + 2, row), values[k].first, values[k].second);
        data += QStringLiteral("<row r=\"%1\">").arg(row) + cells + QStringLiteral("</row>");
    }
    return data;
}

QString xmlDate(int dayOfMarch, bool finish)
{
    return QStringLiteral("2024-03-%1T%2").arg(dayOfMarch, 2, 10, QLatin1Char('0')).arg(finish ? "17:00:00" : "08:00:00");
}

QString element(const char *name, const QString &value) { return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(name), value); }

// The same schedule as Microsoft Project XML: cost in hundredths, work as a duration.
QByteArray scheduleXml(const std::vector<HandTask> &tasks)
{
    QString xml = QStringLiteral("<Project xmlns=\"http://schemas.microsoft.com/project\"><Name>Hand</Name><Tasks>");
    int position = 0;
    for (const HandTask &task : tasks) {
        ++position;
        xml += QStringLiteral("<Task>") + element("UID", QString::number(position)) + element("ID", QString::number(position));
        if (task.blank) {
            xml += element("IsNull", QStringLiteral("1")) + QStringLiteral("</Task>");
            continue;
        }
        xml += element("Name", task.name) + element("Start", xmlDate(task.actual[0], false))
               + element("Finish", xmlDate(task.actual[1], true)) + element("EarlyStart", xmlDate(task.early[0], false))
               + element("EarlyFinish", xmlDate(task.early[1], true)) + element("LateStart", xmlDate(task.late[0], false))
               + element("LateFinish", xmlDate(task.late[1], true))
               + element("Work", QStringLiteral("PT%1H0M0S").arg(task.hours))
               + element("Cost", QString::number(task.cost * 100)) + element("PercentComplete", QString::number(task.percent));
        const int *baselines[] = {task.baseline, task.baselineEarly, task.baselineLate};
        for (int number = 0; number < 3; ++number) {
            xml += QStringLiteral("<Baseline>") + element("Number", QString::number(number))
                   + element("Start", xmlDate(baselines[number][0], false))
                   + element("Finish", xmlDate(baselines[number][1], true));
            if (number == 0)
                xml += element("Work", QStringLiteral("PT%1H0M0S").arg(task.baselineHours))
                       + element("Cost", QString::number(task.baselineCost * 100));
            xml += QStringLiteral("</Baseline>");
        }
        xml += QStringLiteral("</Task>");
    }
    return (xml + QStringLiteral("</Tasks></Project>")).toUtf8();
}

// The validated task table and the results, as both sources must give them.
struct RunResult {
    int taskCount = 0;
    std::vector<bool> empty;
    std::vector<QString> ids, names;
    std::vector<double> numbers; // per task: the five number fields
    std::vector<double> dates;   // per task and kind: start and finish of valid tasks
    std::vector<bool> valid;
    std::vector<std::vector<double>> series;
};

class ExtractTasks : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        qputenv("TVO_REGISTRY_DIR", QFile::encodeName(folder.path()));
        installProject2021();
        XL = std::make_unique<TvoXL>(9);
        TvoSCO &o = options();
        for (auto set : {&TvoSCO::setGenerateBL, &TvoSCO::setGenerateEarlyBL, &TvoSCO::setGenerateLateBL,
                         &TvoSCO::setGenerateACT, &TvoSCO::setGenerateTGT, &TvoSCO::setGenerateEarlyTGT,
                         &TvoSCO::setGenerateLateTGT, &TvoSCO::setGeneratePSC, &TvoSCO::setGeneratePHG,
                         &TvoSCO::setGenerateTPD, &TvoSCO::setGraphMH, &TvoSCO::setGraphCost})
            (o.*set)(true);
        o.setMHPPPD(8);
        o.setCutOffDate(day(2024, 3, 8));
        TvoSD &d = *SDs->activeItem();
        for (int row = 1; row <= MapRow::Count; ++row) {
            d.DSM->getItems(row)->setTaskFldXL(QString::fromLatin1(mapColumns[row][0]));
            d.DSM->getItems(row)->setTaskFldMP(QString::fromLatin1(mapColumns[row][1]));
        }
        d.DSM->SetRequiredFields(true, true, true, true, true, true, true, true, true);
        d.SCF->setDSF_TaskWS(QStringLiteral("Tasks"));
    }
    void TearDown() override
    {
        XL.reset();
        MP.reset();
        registry::setProcessIs32Bit(false);
        qunsetenv("TVO_REGISTRY_DIR");
        EngineTest::TearDown();
    }

    // Microsoft Project 2021 as the install lays it down.
    void installProject2021()
    {
        installProject2021Facade();
        ASSERT_EQ(MP->Version(), 9);
    }

    QString writeFile(const QString &name, const QByteArray &content)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }
    void useExcel(const QString &path)
    {
        SDs->activeItem()->SCF->setDataSourceType(TvoSCF::DataSourceXL);
        SDs->activeItem()->SCF->setDSF_DrivePathFilenameExtnXL(path);
    }
    void useProject(const QString &path)
    {
        SDs->activeItem()->SCF->setDataSourceType(TvoSCF::DataSourceMP);
        SDs->activeItem()->SCF->setDSF_DrivePathFilenameExtnMP(path);
    }

    // Loads the settings and reads the tasks of the definition's source, as a run does.
    void extract()
    {
        loadSettings();
        if (engine->DataSourceType == TvoSCF::DataSourceXL) {
            XL->OpenExcel(false);
            engine->ExtractTasksXL();
            engine->FilterTasksXL();
        } else {
            MP->OpenMP(false);
            engine->ExtractTasksMP();
            engine->FilterTasksMP();
        }
    }
    QString extractionMessage()
    {
        try {
            extract();
        } catch (const TvoError &error) {
            return error.message();
        }
        return QString();
    }

    RunResult run()
    {
        extract();
        runStages(true);
        const TvoProcess &e = *engine;
        RunResult result;
        result.taskCount = e.TotalTasks;
        result.series = e.SeriesTable;
        // Row by row of the source: a blank row that the table does not hold is task 0, an empty one.
        const std::vector<int> taskOfRow = e.taskOfRows();
        for (int row = 1; row <= e.TotalTasks; ++row) {
            const int t = taskOfRow[static_cast<size_t>(row)];
            result.empty.push_back(t == 0 || e.TaskEmpty[t]);
            result.ids.push_back(e.TaskID[t]);
            result.names.push_back(e.TaskName[t]);
            for (double n : {e.BaselineManHours[t], e.BaselineCost[t], e.ManHours[t], e.Cost[t], e.PctComplete[t]})
                result.numbers.push_back(n);
            for (int kind = 0; kind < Kind::Count; ++kind) {
                result.valid.push_back(e.TaskValid[kind][t]);
                if (e.TaskValid[kind][t]) {
                    result.dates.push_back(engine->taskStartOf(kind)[t]);
                    result.dates.push_back(engine->taskFinishOf(kind)[t]);
                }
            }
        }
        return result;
    }

    QTemporaryDir folder;
};

TEST_F(ExtractTasks, HandScheduleGivesTheSameTableAndSeriesFromBothSources)
{
    const std::vector<HandTask> tasks = handSchedule();
    useExcel(writeFile(QStringLiteral("Hand.xlsx"), buildWorkbook({{QStringLiteral("Tasks"), taskSheetData(tasks, 1)}})));
    const RunResult fromExcel = run();
    EXPECT_EQ(engine->TaskRowNo[4], 5);
    useProject(writeFile(QStringLiteral("Hand.xml"), scheduleXml(tasks)));
    const RunResult fromProject = run();
    // The schedule's blank row is counted, not held: its third task is ID 4.
    EXPECT_EQ(engine->TaskCount, 3);
    EXPECT_EQ(engine->TaskRowNo[3], 4);

    ASSERT_EQ(fromExcel.taskCount, 4);
    ASSERT_EQ(fromProject.taskCount, 4);
    EXPECT_EQ(fromExcel.empty, (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(fromProject.empty, fromExcel.empty);
    EXPECT_EQ(fromExcel.ids, (std::vector<QString>{"1", "2", "", "4"}));
    EXPECT_EQ(fromProject.ids, fromExcel.ids);
    EXPECT_EQ(fromProject.names, fromExcel.names);
    EXPECT_EQ(fromExcel.numbers, (std::vector<double>{24, 300, 40, 400, 1, 80, 1000, 72, 600, 0.4, 0, 0, 0, 0, 0,
                                                      16, 0, 16, 160, 0}));
    EXPECT_EQ(fromProject.numbers, fromExcel.numbers);
    EXPECT_EQ(fromProject.valid, fromExcel.valid);
    EXPECT_EQ(fromProject.dates, fromExcel.dates);
    EXPECT_EQ(fromProject.series, fromExcel.series);

    // The hand-worked Baseline series of the worked example: days 1..12 are 4..15 March.
    EXPECT_EQ(engine->FirstDay, day(2024, 3, 4));
    EXPECT_EQ(engine->DayCount, 12);
    expectColumn(column(24), {8, 8, 8, 16, 16, 16, 16, 16, 8, 8, 0, 0}, "Baseline man hours per day");
    expectColumn(column(52), {100, 200, 300, 500, 700, 900, 1100, 1300, 1300, 1300, 1300, 1300}, "Baseline S curve cost");
    expectColumn(column(2), {12, 24, 40, 56, 72, 88, 104, 112, 120, 120, 120, 120}, "Baseline Early S curve");
    // Every enabled kind counts the blank row once as invalid.
    for (int kind = 0; kind < Kind::Count; ++kind)
        EXPECT_GE(engine->Counters[kind].InvalidCount, 1) << "kind " << kind;
}

// A high last task ID makes blank rows before it: they are counted, and
// cost the run no row of the task table, no slot of a kind's list of valid
// tasks, and no value list holds the schedule's texts once the map's fields
// are read (they go straight into the task table).
TEST_F(ExtractTasks, BlankRowsOfAHighTaskIdCostNoTaskRowsNoEntriesAndNoHeldValueLists)
{
    const std::vector<HandTask> tasks = handSchedule();
    useProject(writeFile(QStringLiteral("Hand.xml"), scheduleXml(tasks)));
    const RunResult compact = run();
    const auto compactCounters = engine->Counters;
    constexpr int lastId = 3000;
    QByteArray xml = scheduleXml(tasks);
    xml.replace("<UID>4</UID><ID>4</ID>", "<UID>4</UID><ID>" + QByteArray::number(lastId) + "</ID>");
    const QString path = writeFile(QStringLiteral("HighId.xml"), xml);
    useProject(path);
    const RunResult spread = run();

    ASSERT_EQ(spread.taskCount, lastId);
    EXPECT_EQ(spread.series, compact.series);
    EXPECT_EQ(spread.dates, compact.dates);
    const int filled = static_cast<int>(std::count(spread.empty.begin(), spread.empty.end(), false));
    EXPECT_EQ(filled, 3);
    // The table holds the three tasks and slot 0, whatever the last ID.
    EXPECT_EQ(engine->TaskCount, 3);
    EXPECT_EQ(engine->BlankRows, lastId - 3);
    EXPECT_EQ(engine->TaskRowNo[3], lastId);
    EXPECT_EQ(engine->TaskName[3], QStringLiteral("Test"));
    for (const std::vector<QString> *texts : {&engine->TaskID, &engine->TaskName, &engine->StartDate, &engine->TaskInvalidFlds,
                                              &engine->TaskStatus[Kind::ACT]})
        EXPECT_LE(texts->size(), 4u);
    for (const std::vector<double> *numbers : {&engine->TaskStart, &engine->ManHours, &engine->TaskGrowthMH})
        EXPECT_LE(numbers->size(), 4u);
    for (const auto &column : engine->TaskSummaryState)
        EXPECT_LE(column.size(), 4u);
    for (int kind = 0; kind < Kind::Count; ++kind) {
        EXPECT_EQ(engine->Counters[kind].ValidCount, compactCounters[kind].ValidCount) << "kind " << kind;
        EXPECT_EQ(engine->Counters[kind].InvalidCount, compactCounters[kind].InvalidCount + lastId - 4) << "kind " << kind;
        // One slot per task that can be valid and slot 0; none per blank row.
        for (const std::vector<double> *list : {&engine->Entries[kind].Start, &engine->Entries[kind].Finish, &engine->Entries[kind].MH,
                                  &engine->Entries[kind].Cost, &engine->Entries[kind].PctComplete,
                                  &engine->Entries[kind].MHPerDay, &engine->Entries[kind].CostPerDay})
            EXPECT_LE(list->size(), size_t(filled) + 1) << "kind " << kind;
        EXPECT_LE(engine->Entries[kind].Duration.size(), size_t(filled) + 1) << "kind " << kind;
    }

    // The map's reading alone: no list holds a text once it is done.
    loadSettings();
    MP->OpenMP(false);
    MP->setFileLabel(engine->DSF_Label);
    MP->setFilePath(path);
    MP->OpenProject(path, QString());
    engine->ExtractDSMTaskFldValuesMP();
    const TvoSD &d = *SDs->activeItem();
    for (int list = 1; list <= d.VL_Count(); ++list)
        EXPECT_EQ(d.getVL_TaskFldValCount(list), 0) << "list " << list;
    EXPECT_EQ(engine->TaskName[engine->taskAtPosition(lastId)], QStringLiteral("Test"));
    EXPECT_EQ(engine->taskAtPosition(lastId - 1), 0);
    MP->CloseProject();
    MP->CloseMP();
}

// The worked example gives the same task table and daily series through the
// adapter of every Microsoft Project version.
TEST_F(ExtractTasks, HandScheduleGivesTheSameSeriesThroughEveryProjectVersion)
{
    useProject(writeFile(QStringLiteral("Hand.xml"), scheduleXml(handSchedule())));
    const RunResult from2021 = run();
    ASSERT_EQ(from2021.taskCount, 4);
    for (int year : {2000, 2002, 2003, 2007, 2010, 2013, 2016, 2019}) {
        SCOPED_TRACE(year);
        installProjectFacade(year);
        const RunResult fromVersion = run();
        EXPECT_EQ(fromVersion.empty, from2021.empty);
        EXPECT_EQ(fromVersion.ids, from2021.ids);
        EXPECT_EQ(fromVersion.names, from2021.names);
        EXPECT_EQ(fromVersion.numbers, from2021.numbers);
        if (year == 2000) {
            // Microsoft Project 2000 has no Baseline1 and Baseline2 fields,
            // so its early and late baselines are missing: the other kinds agree.
            EXPECT_EQ(MP->TaskFldIDByName(QStringLiteral("Baseline1 Start")), 0);
            for (size_t c = 0; c < from2021.series.size(); ++c) {
                const bool missing = std::all_of(fromVersion.series[c].begin(), fromVersion.series[c].end(),
                                                 [](double v) { return v == 0.0; });
                if (!missing) {
                    EXPECT_EQ(fromVersion.series[c], from2021.series[c]) << "column " << c;
                }
            }
            continue;
        }
        EXPECT_EQ(fromVersion.valid, from2021.valid);
        EXPECT_EQ(fromVersion.dates, from2021.dates);
        EXPECT_EQ(fromVersion.series, from2021.series);
    }
    installProjectFacade(2021); // the schedule server plays 2021 again
}

TEST_F(ExtractTasks, ProgressLinesOfBothSources)
{
    useExcel(writeFile(QStringLiteral("Hand.xlsx"), buildWorkbook({{QStringLiteral("Tasks"), taskSheetData(handSchedule(), 1)}})));
    extract();
    const std::vector<QString> excelLines = {
        QStringLiteral("Opening the Data Source File... Complete."),
        QStringLiteral("Initialising the Task Worksheet... Complete."),
        QStringLiteral("Extracting Data Source Map Task Field Values: 17 of 17... Complete."),
        QStringLiteral("Closing the Data Source File... Complete."),
        QStringLiteral("Closing MS Excel... Complete."),
    };
    EXPECT_EQ(progress.steps(), excelLines);
    EXPECT_EQ(XL->adapter()->Application, nullptr);

    progress.lines.clear();
    useProject(writeFile(QStringLiteral("Hand.xml"), scheduleXml(handSchedule())));
    extract();
    const std::vector<QString> projectLines = {
        QStringLiteral("Opening the Data Source File... Complete."),
        QStringLiteral("Extracting Data Source Map Task Field Values: 17 of 17... Complete."),
        QStringLiteral("Closing the Data Source File... Complete."),
        QStringLiteral("Closing MS Project... Complete."),
    };
    EXPECT_EQ(progress.steps(), projectLines);
}

// The used range starts at the header row, below row 1: every task row is read.
// A Task ID or Task Name longer than a cell holds is cut to what it holds,
// never through a character, and the task's warnings say so; one that fits
// is left alone.
TEST_F(ExtractTasks, TaskTextsLongerThanACellHoldsAreCutWithANote)
{
    const QString fits(32767, u'i');
    const QString emoji = QStringLiteral("\U0001F600"); // two UTF-16 units
    const QString pairAcrossTheLimit = QString(32766, u'n') + emoji + QStringLiteral("tail");
    std::vector<TaskRow> rows(3);
    rows[0].id = fits;
    rows[1].name = pairAcrossTheLimit;
    rows[2].id = QString(40000, u'x');
    loadTasks(rows);
    engine->LimitTaskTexts();

    EXPECT_EQ(engine->TaskID[1], fits);
    EXPECT_TRUE(engine->TaskWarnings[1].isEmpty());
    EXPECT_EQ(engine->TaskName[2], QString(32766, u'n'));
    EXPECT_EQ(engine->TaskWarnings[2],
              QStringLiteral("The Task Name is too long: 32772 Characters. Truncated to maximum length: 32767 Characters."));
    EXPECT_EQ(engine->TaskID[3], QString(32767, u'x'));
    EXPECT_EQ(engine->TaskWarnings[3],
              QStringLiteral("The Task ID is too long: 40000 Characters. Truncated to maximum length: 32767 Characters."));
}

TEST_F(ExtractTasks, UsedRangeBelowRowOneKeepsEveryTask)
{
    SDs->activeItem()->SCF->setDSF_THR(3);
    useExcel(writeFile(QStringLiteral("Low.xlsx"), buildWorkbook({{QStringLiteral("Tasks"), taskSheetData(handSchedule(), 3)}})));
    extract();
    ASSERT_EQ(engine->TaskCount, 4);
    EXPECT_EQ(engine->TaskRowNo[1], 4);
    EXPECT_EQ(engine->TaskRowNo[4], 7);
    EXPECT_EQ(engine->TaskName[4], QStringLiteral("Test"));
}

TEST_F(ExtractTasks, SourcesWithoutTasksAreRefused)
{
    useExcel(writeFile(QStringLiteral("Header.xlsx"), buildWorkbook({{QStringLiteral("Tasks"), taskSheetData({}, 1)}})));
    EXPECT_EQ(extractionMessage(), QStringLiteral("The Task Worksheet does not contain any Tasks.\r\n\r\n"
                                                  "Task Worksheet: Tasks\r\n\r\n"
                                                  "Please select a valid Task Worksheet."));
    EXPECT_FALSE(progress.Cancelled());

    useProject(writeFile(QStringLiteral("Empty.xml"), scheduleXml({})));
    EXPECT_EQ(extractionMessage(), QStringLiteral("The Data Source File does not contain any Tasks.\r\n\r\n"
                                                  "Please select a valid Data Source File."));

    SDs->activeItem()->SCF->setDSF_TaskWS(QStringLiteral("Plan"));
    useExcel(SDs->activeItem()->SCF->getDSF_DrivePathFilenameExtnXL());
    useExcel(writeFile(QStringLiteral("Header.xlsx"), buildWorkbook({{QStringLiteral("Tasks"), taskSheetData({}, 1)}})));
    EXPECT_TRUE(extractionMessage().startsWith(QStringLiteral("The Task Worksheet was not found in the Data Source File.")));
    EXPECT_EQ(XL->adapter()->Application, nullptr);
}

// Numbers reach the task table as numbers: no exponent notation, no lost digits.
TEST_F(ExtractTasks, NumbersSurviveWithoutATextRoundTrip)
{
    std::vector<HandTask> tasks = handSchedule();
    tasks[0].hours = 5E-5;
    tasks[1].cost = -2.78E-17;
    useExcel(writeFile(QStringLiteral("Small.xlsx"), buildWorkbook({{QStringLiteral("Tasks"), taskSheetData(tasks, 1)}})));
    extract();
    EXPECT_DOUBLE_EQ(engine->ManHours[1], 0.00005);
    EXPECT_EQ(engine->DSMFldText[MapRow::ManHours][1], QStringLiteral("0.00005"));
    EXPECT_NEAR(engine->Cost[2], 0, 1E-12);
    EXPECT_FALSE(engine->DSMFldText[MapRow::Cost][2].contains(u'E'));
}

TEST_F(ExtractTasks, NumberTextsReadBackInOneLocale)
{
    for (const char *name : {"en_GB", "de_DE", "fr_FR"}) {
        SCOPED_TRACE(name);
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        for (double value : {0.00005, -2.78E-17, 1234567.25, 0.5, 1E15, -480.0}) {
            SCOPED_TRACE(value);
            // What the schedule's typed read writes, and what the engine writes, read back.
            EXPECT_NEAR(TvoProcess::DataSourceNumber(generalNumberText(value)), value, std::fabs(value) * 1E-14);
            const QString text = TvoProcess::DataSourceNumberText(value);
            EXPECT_FALSE(text.contains(u'E') || text.contains(u'e')) << text.toStdString();
            EXPECT_NEAR(TvoProcess::DataSourceNumber(text), value, std::fabs(value) * 1E-14);
        }
        // Whole numbers are their digits, with the locale's minus sign.
        const QString minus = QLocale().negativeSign();
        EXPECT_EQ(TvoProcess::DataSourceNumberText(46827), QStringLiteral("46827"));
        EXPECT_EQ(TvoProcess::DataSourceNumberText(0), QStringLiteral("0"));
        EXPECT_EQ(TvoProcess::DataSourceNumberText(-480), minus + QStringLiteral("480"));
        EXPECT_EQ(TvoProcess::DataSourceNumberText(999999999999999.0), QStringLiteral("999999999999999"));
        EXPECT_EQ(TvoProcess::DataSourceNumberText(1E15), QStringLiteral("1000000000000000"));
        EXPECT_EQ(TvoProcess::DataSourceNumberText(-1E15), minus + QStringLiteral("1000000000000000"));
        // A percentage is hundredths; an empty text holds none (0), and
        // one that is a number in neither reading is no number, never a
        // value read from part of it.
        EXPECT_EQ(TvoProcess::DataSourceNumber(QStringLiteral("50%")), 0.5);
        EXPECT_EQ(TvoProcess::DataSourceNumber(QStringLiteral("92,5")), 92.5);
        EXPECT_EQ(TvoProcess::DataSourceNumber(QString()), 0);
        EXPECT_EQ(TvoProcess::DataSourceNumber(QStringLiteral("  ")), 0);
        for (const char *text : {"1.2.3", "7,5,0", "12 hrs", "n/a"})
            EXPECT_TRUE(std::isnan(TvoProcess::DataSourceNumber(QLatin1String(text)))) << text;
    }
}

// A number column's text that is no number (the words "NaN" and
// "Infinity", digits that make none: "1.2.3") and a number too large for a
// double are refused by validation with the field named, never read as 0 or
// as their first digits.
TEST_F(ExtractTasks, NumberWordsAndNumbersBeyondADoubleAreInvalid)
{
    QString data = taskSheetData(handSchedule(), 1);
    const struct {
        const char *cell, *text;
    } texts[] = {{"J2", "nan"}, {"R2", "NaN"}, {"R3", "Infinity"}, {"J3", "1.2.3"}, {"R5", "1e400"}, {"J5", "-1e400"}};
    for (const auto &t : texts) {
        const QString start = QStringLiteral("<c r=\"%1\"").arg(QLatin1String(t.cell));
        const qsizetype at = data.indexOf(start);
        ASSERT_GE(at, 0) << t.cell;
        data.replace(at, data.indexOf(QStringLiteral("</c>"), at) + 4 - at, textCell(QLatin1String(t.cell), QLatin1String(t.text)));
    }
    useExcel(writeFile(QStringLiteral("Words.xlsx"), buildWorkbook({{QStringLiteral("Tasks"), data}})));
    extract();
    EXPECT_TRUE(std::isnan(engine->BaselineCost[1]) && std::isnan(engine->Cost[1]));
    EXPECT_TRUE(std::isnan(engine->Cost[2]) && std::isnan(engine->BaselineCost[2]));
    EXPECT_EQ(engine->Cost[4], HUGE_VAL);
    EXPECT_EQ(engine->BaselineCost[4], -HUGE_VAL);
    engine->ValidateEnabledKinds();
    for (int t : {1, 2, 4}) {
        SCOPED_TRACE(t);
        EXPECT_FALSE(engine->TaskValid[Kind::TGT][t] || engine->TaskValid[Kind::BL][t]);
        EXPECT_TRUE(engine->TaskInvalidFlds[t].contains(QStringLiteral("Baseline Cost (Invalid)")));
        EXPECT_TRUE(engine->TaskInvalidFlds[t].contains(QStringLiteral(", Cost (Invalid)"))) << engine->TaskInvalidFlds[t].toStdString();
    }
}

// A % Complete held as text with a percent sign is the fraction it names,
// from a task sheet's cell as from a schedule's Text field: "1%" is a task
// 1% complete, never one Finished, and "150%" is refused as 150 is.  A
// residue of a computed 100% is 100% from both, and for every curve kind:
// the Target kinds, which take a task sheet's number unscaled where a
// quantity is Expended To Date, accept "100.00000000001%" as they accept
// "100%".
TEST_F(ExtractTasks, PercentageTextsAreTheSameShareFromBothSources)
{
    const struct {
        const char *text;
        double fraction; // NaN: refused
    } cases[] = {{"1%", 0.01},    {"0,5%", 0.005}, {"50 %", 0.5}, {"150%", std::nan("")}, {"100.00000000001", 1},
                 {"100%", 1}, {"100.00000000001%", 1}};
    options().setMHQty(1); // Expended To Date: the Target kinds test % Complete too
    const std::vector<HandTask> tasks = handSchedule();
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        // The task sheet: the first task's % Complete cell (S2) holds the text.
        QString data = taskSheetData(tasks, 1);
        const qsizetype at = data.indexOf(QStringLiteral("<c r=\"S2\""));
        ASSERT_GE(at, 0);
        data.replace(at, data.indexOf(QStringLiteral("</c>"), at) + 4 - at, textCell(QStringLiteral("S2"), text));
        // The schedule: % Complete mapped to Text1, which the first task fills.
        QString xml = QString::fromUtf8(scheduleXml(tasks));
        const QString text1 = QString::number(MP->TaskFldIDByName(QStringLiteral("Text1")));
        xml.replace(QStringLiteral("<Name>Design</Name>"),
                    QStringLiteral("<Name>Design</Name><ExtendedAttribute><FieldID>") + text1 + QStringLiteral("</FieldID><Value>")
                        + text + QStringLiteral("</Value></ExtendedAttribute>"));
        for (const bool excel : {true, false}) {
            SCOPED_TRACE(std::string(c.text) + (excel ? " in a task sheet" : " in a schedule"));
            engine = std::make_unique<TvoProcess>();
            if (excel) {
                useExcel(writeFile(QStringLiteral("Percent.xlsx"), buildWorkbook({{QStringLiteral("Tasks"), data}})));
            } else {
                SDs->activeItem()->DSM->getItems(MapRow::PctComplete)->setTaskFldMP(QStringLiteral("Text1"));
                useProject(writeFile(QStringLiteral("Percent.xml"), xml.toUtf8()));
            }
            extract();
            engine->ValidateEnabledKinds();
            SDs->activeItem()->DSM->getItems(MapRow::PctComplete)->setTaskFldMP(QStringLiteral("% Complete"));
            if (std::isnan(c.fraction)) {
                EXPECT_FALSE(engine->TaskValid[Kind::ACT][1]);
                EXPECT_EQ(engine->TaskInvalidFlds[1], QStringLiteral("% Complete (Invalid)"));
            } else {
                ASSERT_TRUE(engine->TaskValid[Kind::ACT][1]) << engine->TaskInvalidFlds[1].toStdString();
                EXPECT_EQ(engine->Entries[Kind::ACT].PctComplete[1], c.fraction);
            }
            // A number without a percent sign is a percentage the Target kinds take unscaled.
            if (text.contains(u'%')) {
                for (const int kind : {Kind::TGT, Kind::EarlyTGT, Kind::LateTGT})
                    EXPECT_EQ(engine->TaskValid[kind][1], !std::isnan(c.fraction)) << "kind " << kind;
            }
        }
    }
}

// A number field's text that is no number makes the field invalid, and the
// task's warnings name the text and why, from a task sheet's cell as from
// a schedule's Text field; a long text is shown by its start.
TEST_F(ExtractTasks, NumberTextsThatAreNoNumberAreNamedWithTheirReason)
{
    const QString longText = QString(60, u'x');
    const struct {
        const char *cell;  // of the first task in the task sheet
        const char *field; // the schedule's Text field standing for it
        int mapRow;
        QString text;
    } texts[] = {
        {"Q2", "Text1", MapRow::ManHours, QStringLiteral("5%-")},
        {"R2", "Text2", MapRow::Cost, QString::fromUtf8("1\u0662" "3")},
        {"J2", "Text3", MapRow::BaselineCost, longText},
    };
    const std::vector<HandTask> tasks = handSchedule();
    QString data = taskSheetData(tasks, 1);
    QString xml = QString::fromUtf8(scheduleXml(tasks));
    QString attributes;
    for (const auto &t : texts) {
        const QString start = QStringLiteral("<c r=\"%1\"").arg(QLatin1String(t.cell));
        const qsizetype at = data.indexOf(start);
        ASSERT_GE(at, 0) << t.cell;
        data.replace(at, data.indexOf(QStringLiteral("</c>"), at) + 4 - at, textCell(QLatin1String(t.cell), t.text));
        attributes += QStringLiteral("<ExtendedAttribute><FieldID>%1</FieldID><Value>%2</Value></ExtendedAttribute>")
                          .arg(MP->TaskFldIDByName(QLatin1String(t.field)))
                          .arg(t.text);
    }
    xml.replace(QStringLiteral("<Name>Design</Name>"), QStringLiteral("<Name>Design</Name>") + attributes);
    const QStringList expected = {
        QStringLiteral("Baseline Cost \"") + QString(40, u'x') + QChar(0x2026)
            + QStringLiteral("\" is no number: it holds letters or signs that are no part of a number"),
        QStringLiteral("Man Hours \"5%-\" is no number: a sign stands after its percent sign"),
        QString::fromUtf8("Cost \"1\u0662" "3\" is no number: its digits are of two scripts"),
    };
    for (const bool excel : {true, false}) {
        SCOPED_TRACE(excel ? "task sheet" : "schedule");
        engine = std::make_unique<TvoProcess>();
        TvoDSM &map = *SDs->activeItem()->DSM;
        if (excel) {
            useExcel(writeFile(QStringLiteral("Words.xlsx"), buildWorkbook({{QStringLiteral("Tasks"), data}})));
        } else {
            for (const auto &t : texts)
                map.getItems(t.mapRow)->setTaskFldMP(QLatin1String(t.field));
            useProject(writeFile(QStringLiteral("Words.xml"), xml.toUtf8()));
        }
        extract();
        engine->ValidateEnabledKinds();
        for (const auto &t : texts)
            map.getItems(t.mapRow)->setTaskFldMP(QLatin1String(mapColumns[t.mapRow][1]));
        EXPECT_EQ(engine->TaskWarnings[1].split(QStringLiteral(", ")).mid(0, 3), expected);
        for (const char *field : {"Man Hours (Invalid)", "Cost (Invalid)", "Baseline Cost (Invalid)"})
            EXPECT_TRUE(engine->TaskInvalidFlds[1].contains(QLatin1String(field))) << engine->TaskInvalidFlds[1].toStdString();
        EXPECT_FALSE(engine->TaskValid[Kind::ACT][1] || engine->TaskValid[Kind::BL][1]);
    }
}

// A date text that is no date is quoted whole in the task's warning, its
// weekday's name and all, and a weekday's name that is not the day's makes
// no date.
TEST_F(ExtractTasks, DateTextsThatAreNoDateAreQuotedWhole)
{
    const struct {
        const char *cell;
        QString text;
    } texts[] = {
        {"K2", QStringLiteral("Sun 19/05/2019")}, // the 19th month in the United States' order
        {"L2", QStringLiteral("Mon 2024-03-12")},
    };
    QString data = taskSheetData(handSchedule(), 1);
    for (const auto &t : texts) {
        const QString start = QStringLiteral("<c r=\"%1\"").arg(QLatin1String(t.cell));
        const qsizetype at = data.indexOf(start);
        ASSERT_GE(at, 0) << t.cell;
        data.replace(at, data.indexOf(QStringLiteral("</c>"), at) + 4 - at, textCell(QLatin1String(t.cell), t.text));
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    useExcel(writeFile(QStringLiteral("Weekdays.xlsx"), buildWorkbook({{QStringLiteral("Tasks"), data}})));
    extract();
    engine->ValidateEnabledKinds();
    QLocale::setDefault(QLocale::c());
    const QString &warnings = engine->TaskWarnings[1];
    EXPECT_TRUE(warnings.contains(QStringLiteral("Start Date \"Sun 19/05/2019\" is no date: its day, month and year name no "
                                                 "day of the calendar"))) << warnings.toStdString();
    EXPECT_TRUE(warnings.contains(QStringLiteral("Finish Date \"Mon 2024-03-12\" is no date: \"Mon\" is no name of the "
                                                 "weekday of 12 March 2024, a Tuesday"))) << warnings.toStdString();
}

// A task sheet written in Sweden (no-break spaces between thousands, decimal
// commas) makes the same run on every machine: its texts have one reading.
TEST_F(ExtractTasks, SwedishSheetMakesTheSameRunUnderEveryLocale)
{
    const std::vector<HandTask> tasks = handSchedule();
    QString data = taskSheetData(tasks, 1);
    const struct {
        const char *cell, *text;
        double value;
    } texts[] = {{"I2", "1\u00a0084,5", 1084.5}, {"J2", "310\u00a0887,5", 310887.5}, {"Q2", "0,500", 0.5},
                 {"R3", "1\u202f234\u202f567,25", 1234567.25}, {"J3", "2\u00a0500", 2500}};
    for (const auto &t : texts) {
        const QString start = QStringLiteral("<c r=\"%1\"").arg(QLatin1String(t.cell));
        const qsizetype at = data.indexOf(start);
        ASSERT_GE(at, 0) << t.cell;
        data.replace(at, data.indexOf(QStringLiteral("</c>"), at) + 4 - at,
                     textCell(QLatin1String(t.cell), QString::fromUtf8(t.text)));
    }
    useExcel(writeFile(QStringLiteral("Swedish.xlsx"), buildWorkbook({{QStringLiteral("Tasks"), data}})));
    std::vector<RunResult> runs;
    for (const char *name : {"sv_SE", "en_US", "de_DE"}) {
        SCOPED_TRACE(name);
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        engine = std::make_unique<TvoProcess>();
        runs.push_back(run());
        EXPECT_EQ(engine->BaselineManHours[1], 1084.5);
        EXPECT_EQ(engine->BaselineCost[1], 310887.5);
        EXPECT_EQ(engine->ManHours[1], 0.5);
        EXPECT_EQ(engine->Cost[2], 1234567.25);
        EXPECT_EQ(engine->BaselineCost[2], 2500);
        EXPECT_EQ(engine->TaskInvalidFlds[1] + engine->TaskInvalidFlds[2], QString());
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    for (std::size_t k = 1; k < runs.size(); ++k) {
        EXPECT_EQ(runs[k].numbers, runs[0].numbers);
        EXPECT_EQ(runs[k].valid, runs[0].valid);
        EXPECT_EQ(runs[k].dates, runs[0].dates);
        EXPECT_EQ(runs[k].series, runs[0].series);
    }
}

// A number's text is its value rounded to 15 significant digits in fixed
// notation, whichever way it is worked out: compared with the general form
// (round, then write out an exponent form in full) on numbers of every size,
// ties at the 16th digit, neighbours of powers of ten and random bit patterns.
TEST_F(ExtractTasks, NumberTextsAreTheGeneralFormsRounding)
{
    const auto generalForm = [](double value) {
        QString text = QString::number(value, 'g', 15);
        if (text.contains(u'e')) {
            const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
            text = QString::number(value, 'f', std::clamp(14 - exponent, 0, 320));
            while (text.contains(u'.') && (text.endsWith(u'0') || text.endsWith(u'.')))
                text.chop(1);
        }
        const QLocale locale;
        text.replace(u'.', locale.decimalPoint());
        if (text.startsWith(u'-'))
            text = locale.negativeSign() + text.mid(1);
        return text;
    };
    std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 46828, 81.91, 79383.75999999999, 0.1 + 0.2, 0.001, 0.0009999,
                                  1E-4, 5E-5, 999999999999999.0, 1E15, 1E15 - 0.5, 123456789012345.6, 9931023523308.125,
                                  51444979609653.25, 0.5, 2.5, 1234567.25, -480.0, 1E21, -2.78E-17};
    std::mt19937_64 random(20);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 5000; ++i) {
        const double value = unit(random) * std::pow(10.0, static_cast<int>(unit(random) * 40) - 20);
        const double scale = std::pow(10.0, static_cast<int>(unit(random) * 8));
        values.push_back(value);
        values.push_back(-std::round(value * scale) / scale);
        const double power = std::pow(10.0, static_cast<int>(unit(random) * 34) - 17);
        values.push_back(std::nextafter(power, 0.0));
        values.push_back(power * (1 - 1E-15 * (1 + i % 9)));
        const quint64 bits = random();
        double any;
        std::memcpy(&any, &bits, sizeof any);
        if (std::isfinite(any))
            values.push_back(any);
    }
    for (const char *name : {"en_GB", "de_DE"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        int differing = 0;
        for (double value : values) {
            const QString text = TvoProcess::DataSourceNumberText(value);
            if (text != generalForm(value) && ++differing <= 5)
                ADD_FAILURE() << name << ": " << qPrintable(QString::number(value, 'g', 17)) << " gave " << text.toStdString()
                              << ", not " << generalForm(value).toStdString();
        }
    }
    EXPECT_EQ(TvoProcess::DataSourceNumberText(std::nan("")), QString());
}

// The value lists carry the facade's texts: a blank row is empty whatever a
// list held before, and the run leaves no per-task texts marked as a browse cache.
TEST_F(ExtractTasks, ValueListsNeverCarryTextsAcrossReads)
{
    TvoSD &d = *SDs->activeItem();
    d.setVL_Count(MapRow::Count);
    for (int list = 1; list <= MapRow::Count; ++list) {
        d.setVL_TaskFldValCount(list, 4);
        for (int entry = 1; entry <= 4; ++entry)
            d.setVL_TaskFldValue(list, entry, QStringLiteral("04/03/2024"));
        d.setVL_Loaded(list, true);
    }
    useProject(writeFile(QStringLiteral("Hand.xml"), scheduleXml(handSchedule())));
    extract();
    // The blank row is no task of the table: it reads as nothing.
    EXPECT_EQ(engine->taskAtPosition(3), 0);
    EXPECT_EQ(engine->BlankRows, 1);
    EXPECT_EQ(engine->StartDate[0], QString());
    for (int list = 1; list <= d.VL_Count(); ++list) {
        EXPECT_FALSE(d.getVL_Loaded(list)) << "list " << list;
        EXPECT_EQ(d.getVL_TaskFldValCount(list), 0) << "list " << list;
    }
    EXPECT_TRUE(ui.systemErrors.empty());
}

// A schedule's number field holding a text that is no number (a hand-edited
// file) makes the field invalid; the task's warning and the filter's text
// name the text the file holds, never a value made from it ("nan").
TEST_F(ExtractTasks, AScheduleNumberThatIsNoNumberIsNamedByItsText)
{
    TvoSD &d = *SDs->activeItem();
    d.DSF->setEnabled(true);
    TvoDSFx &row = *d.DSF->getItems(d.DSF->Add());
    row.setTaskFldMP(QStringLiteral("Cost"));
    row.setFilterOperator(8); // Starts With
    row.setTaskFldValueMP(QStringLiteral("n"));
    const std::vector<HandTask> tasks = handSchedule();
    QString xml = QString::fromUtf8(scheduleXml(tasks));
    // The first task's Cost, Work and % Complete (its baseline's come later).
    for (const auto &[name, text] : {std::pair{"Cost", "n/a"}, std::pair{"Work", "Infinity"}, std::pair{"PercentComplete", "NaN"}}) {
        const QString start = QStringLiteral("<%1>").arg(QLatin1String(name));
        const qsizetype at = xml.indexOf(start) + start.size();
        xml.replace(at, xml.indexOf(u'<', at) - at, QLatin1String(text));
    }
    useProject(writeFile(QStringLiteral("Words.xml"), xml.toUtf8()));
    extract();
    engine->ValidateEnabledKinds();
    const QString warnings = engine->TaskWarnings[1];
    for (const char *named : {"Man Hours \"Infinity\" is no number", "Cost \"n/a\" is no number", "% Complete \"NaN\" is no number"})
        EXPECT_TRUE(warnings.contains(QLatin1String(named))) << named << " in " << warnings.toStdString();
    EXPECT_FALSE(warnings.contains(QLatin1String("nan"))) << warnings.toStdString();
    EXPECT_EQ(engine->DSFFldValue[1][1].toString(), QStringLiteral("n/a"));
    EXPECT_TRUE(engine->TaskMatchesFilter[1]);
}

// A schedule's number or date that its reader refuses is invalid and named by
// the text the file holds, with why: also where a task sheet's cell would
// read the text ("1e2", "1,5", "(500)"), and a date before the year 100 by
// its own text, never by a day number.  A date the schedule leaves unset
// (no Baselines 1 and 2 saved) is invalid with no warning: the file holds
// no text there.
TEST_F(ExtractTasks, ScheduleTextsThatAreNoValueAreNamedByTheFileText)
{
    QString xml = QString::fromUtf8(scheduleXml(handSchedule()));
    // No task has Baseline 1 or 2.
    xml.remove(QRegularExpression(QStringLiteral("<Baseline><Number>[12]</Number>.*?</Baseline>")));
    const QString numberWhy = QStringLiteral(" is no number: a schedule writes a number as digits, with a full stop before "
                                             "any decimals and a minus sign before a negative one");
    const struct {
        int task; // of the table: the blank row is none, and Test is task 3
        const char *held; // the first element holding this text is given the text below
        const char *text;
        QString warning;
    } cases[] = {
        {1, "<Cost>40000</Cost>", "1e2", QStringLiteral("Cost \"1e2\"") + numberWhy},
        {1, "<Cost>30000</Cost>", "1,5", QStringLiteral("Baseline Cost \"1,5\"") + numberWhy},
        {2, "<Cost>100000</Cost>", "1 084,5", QStringLiteral("Baseline Cost \"1 084,5\"") + numberWhy},
        {2, "<Cost>60000</Cost>", "(500)", QStringLiteral("Cost \"(500)\"") + numberWhy},
        {3, "<Cost>0</Cost>", "00,500", QStringLiteral("Baseline Cost \"00,500\"") + numberWhy},
        {3, "<Cost>16000</Cost>", "1%", QStringLiteral("Cost \"1%\"") + numberWhy},
        {1, "<Finish>2024-03-07T17:00:00</Finish>", "0099-12-31T08:00:00",
         QStringLiteral("Finish Date \"0099-12-31T08:00:00\" is no date: it lies outside the years 100 to 9999")},
        {2, "<Start>2024-03-08T08:00:00</Start>", "2024-03-08 08:00",
         QStringLiteral("Start Date \"2024-03-08 08:00\" is no date: a schedule writes a date as year-month-day with its "
                        "time (2031-05-06T08:00:00)")},
        {3, "<Start>2024-03-14T08:00:00</Start>", "14.III.2024",
         QStringLiteral("Start Date \"14.III.2024\" is no date: \"III\" is neither a month's name nor another word of a date")},
        // Only the ISO form as it writes a date is one of a schedule.
        {2, "<Finish>2024-03-11T17:00:00</Finish>", "1410/02/16",
         QStringLiteral("Finish Date \"1410/02/16\" is no date: a schedule writes a date as year-month-day with its "
                        "time (2031-05-06T08:00:00)")},
        {1, "<Work>PT40H0M0S</Work>", "PT-8H0M0S",
         QStringLiteral("Man Hours \"PT-8H0M0S\" is no number: its minus sign stands inside it, where a schedule "
                        "writes a negative duration with the sign before its P (-PT8H0M0S)")},
    };
    for (const auto &c : cases) {
        const QString held = QString::fromLatin1(c.held);
        const qsizetype at = xml.indexOf(held);
        ASSERT_GE(at, 0) << c.held;
        const qsizetype from = held.indexOf(u'>') + 1;
        xml.replace(at + from, held.lastIndexOf(u'<') - from, QString::fromUtf8(c.text));
    }
    useProject(writeFile(QStringLiteral("Refused.xml"), xml.toUtf8()));
    extract();
    engine->ValidateEnabledKinds();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(engine->TaskWarnings[c.task].contains(c.warning)) << engine->TaskWarnings[c.task].toStdString();
    }
    for (int t : {1, 2, 3}) {
        SCOPED_TRACE(t);
        const QString &warnings = engine->TaskWarnings[t];
        EXPECT_FALSE(warnings.contains(QLatin1String("\"NA\""))) << warnings.toStdString();
        EXPECT_FALSE(warnings.contains(QLatin1String("nan"))) << warnings.toStdString();
        EXPECT_FALSE(warnings.contains(QLatin1String("Baseline Early"))) << warnings.toStdString();
        EXPECT_FALSE(warnings.contains(QLatin1String("Baseline Late"))) << warnings.toStdString();
        // The unset dates are invalid fields of their kinds all the same.
        EXPECT_FALSE(engine->TaskValid[Kind::EarlyBL][t]);
        EXPECT_FALSE(engine->TaskValid[Kind::LateBL][t]);
        EXPECT_TRUE(engine->TaskInvalidFlds[t].contains(QLatin1String("Baseline Early Start Date"))) << engine->TaskInvalidFlds[t].toStdString();
    }
    // Every refused text makes its kinds' tasks invalid, whatever a task sheet would read.
    for (int kind : {Kind::BL, Kind::ACT, Kind::TGT})
        for (int t : {1, 2, 3})
            EXPECT_FALSE(engine->TaskValid[kind][t]) << kind << " " << t;
    EXPECT_TRUE(ui.systemErrors.empty());
}

TEST_F(ExtractTasks, FilterFieldsOfBothSources)
{
    TvoSD &d = *SDs->activeItem();
    d.DSF->setEnabled(true);
    TvoDSFx &row = *d.DSF->getItems(d.DSF->Add());
    row.setTaskFldXL(QStringLiteral("B"));
    row.setTaskFldMP(QStringLiteral("Name"));
    row.setFilterOperator(8); // Starts With
    row.setTaskFldValueXL(QStringLiteral("b"));
    row.setTaskFldValueMP(QStringLiteral("b"));
    for (bool excel : {true, false}) {
        SCOPED_TRACE(excel ? "Excel" : "Microsoft Project");
        if (excel)
            useExcel(writeFile(QStringLiteral("Hand.xlsx"), buildWorkbook({{QStringLiteral("Tasks"), taskSheetData(handSchedule(), 1)}})));
        else
            useProject(writeFile(QStringLiteral("Hand.xml"), scheduleXml(handSchedule())));
        extract();
        EXPECT_EQ(engine->DSFFldValue[1][2].toString(), QStringLiteral("Build"));
        EXPECT_EQ(engine->TasksEQFilter, 2); // Build, and the blank row, which no filter judges
        // Row by row: a schedule's blank row is no task of the table, and passes.
        std::vector<bool> passes{true};
        const std::vector<int> taskOfRow = engine->taskOfRows();
        for (int row = 1; row <= engine->TotalTasks; ++row)
            passes.push_back(taskOfRow[static_cast<size_t>(row)] == 0 || engine->TaskMatchesFilter[static_cast<size_t>(taskOfRow[static_cast<size_t>(row)])]);
        EXPECT_EQ(passes, (std::vector<bool>{true, false, true, true, false}));
    }
    EXPECT_TRUE(ui.systemErrors.empty());
}

TEST_F(ExtractTasks, OfficeErrorLinesAreClearedWhenARunStarts)
{
    XL->ErrorList = QStringList{QStringLiteral("Unable to open the Data Source File."), QString()};
    MP->ErrorList = QStringList{QStringLiteral("Unable to open MS Project 2021."), QString()};
    loadSettings();
    EXPECT_TRUE(XL->ErrorList.isEmpty());
    EXPECT_TRUE(MP->ErrorList.isEmpty());
}

// Every real schedule runs through extraction, validation and the series.
TEST_F(ExtractTasks, RealSchedulesRunThroughTheStages)
{
    TVO_SKIP_WITHOUT_SHARED();
    const QDir fixtures(sharedFixture(QStringLiteral("msproject-xml")));
    const QStringList files = fixtures.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    int withSeries = 0;
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        progress.lines.clear();
        useProject(fixtures.filePath(file));
        try {
            extract();
            engine->ValidateEnabledKinds();
            // Their unset dates (most have no baselines) are invalid fields
            // with no warning: the files hold no date text to name.
            for (int t = 1; t <= engine->TaskCount; ++t)
                ASSERT_FALSE(engine->TaskWarnings[t].contains(QLatin1String("is no date"))) << engine->TaskWarnings[t].toStdString();
            engine->CheckValidData(QStringLiteral("Tasks"));
        } catch (const TvoError &error) {
            // A schedule without a single dated task has nothing to plot: said so, nothing else.
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("Unable to extract any valid Tasks"))) << error.message().toStdString();
            continue;
        }
        engine->ValidateCutOffDate();
        engine->BuildDayGrid();
        engine->CalcSeriesEnabledKinds();
        engine->CalculatePercentSCurves();
        engine->CalculatePercentHistograms();
        engine->CalculateTaskProgress();
        ++withSeries;
        EXPECT_EQ(engine->TotalTasks, MP->TaskCount);
        EXPECT_EQ(engine->TaskCount + engine->BlankRows, MP->TaskCount);
        for (const auto &column : engine->SeriesTable)
            for (double value : column)
                ASSERT_TRUE(std::isfinite(value));
        EXPECT_TRUE(MP->ErrorList.isEmpty());
        engine->FreeRunArrays();
    }
    EXPECT_GT(withSeries, 0);
    EXPECT_TRUE(ui.systemErrors.empty());
}

// The samples: one schedule as a task sheet and as Microsoft Project XML,
// with the two definitions of the sample data file, give the same series.
TEST_F(ExtractTasks, SampleSchedulesGiveTheSameSeriesFromBothSources)
{
    ASSERT_TRUE(IniOpenForRead(sourceDir() + QStringLiteral("/Samples/Sample.zave")));
    SDs = std::make_unique<TvoSDs>();
    SDs->LoadDF(2, DataFileEdition::Current);
    IniClose(false);
    const QString samples = sourceDir() + QStringLiteral("/Samples/");
    SDs->getItems(1)->SCF->setDSF_DrivePathFilenameExtnXL(samples + QStringLiteral("Sample_Schedule.xlsx"));
    SDs->getItems(2)->SCF->setDSF_DrivePathFilenameExtnMP(samples + QStringLiteral("Sample_Schedule.xml"));

    std::vector<std::vector<double>> series[2];
    int processed[2] = {};
    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        SDs->setActiveSD(i);
        extract();
        runStages(true);
        series[i - 1] = engine->SeriesTable;
        processed[i - 1] = engine->TasksProcessed;
        EXPECT_GT(engine->DayCount, 100);
    }
    EXPECT_EQ(processed[0], processed[1]);
    ASSERT_EQ(series[0].size(), series[1].size());
    for (size_t c = 2; c < series[0].size(); ++c) {
        ASSERT_EQ(series[0][c].size(), series[1][c].size());
        for (size_t d = 0; d < series[0][c].size(); ++d)
            ASSERT_NEAR(series[0][c][d], series[1][c][d], 1E-6 * std::max(1.0, std::fabs(series[0][c][d])))
                << "column " << c << " day " << d;
    }
    EXPECT_TRUE(ui.systemErrors.empty());
}

} // namespace
