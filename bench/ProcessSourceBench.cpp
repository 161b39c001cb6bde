// Times a full Process run from each kind of data source on the same tasks:
// one task list, the sample task sheet's tasks repeated to 10,000 tasks over
// five years (each copy shifted in time, the tasks numbered 1 to the count),
// written as an Excel task sheet (through the workbook server) and as
// Microsoft Project XML (as Microsoft Project writes a schedule: its project,
// calendars and custom fields, a project summary task, and every task with
// its work, cost, progress, links, discipline and area and baselines 0 to 2).
// Each is processed by the sample data file's definition of its source, with
// every curve kind, both quantities, the percent curves and the task progress
// on, from reading the source to the saved output workbook; the Excel
// definition takes the Project definition's filter (tasks with a discipline)
// on its own column, so that the two definitions differ in their source alone.
// Prints the time, the processor time and the peak memory of each run, and a
// check of what the run made of the tasks (each kind's valid, invalid and
// finished tasks and totals, and digests of the output sheets that only the
// tasks fill): the runs of the two sources must print the same check.
//
// Without a source named, each source runs in a fresh child process, the two
// in turn three times, and the medians and the median of the pairs' ratios
// (Microsoft Project XML to Excel) are printed, with whether every pair's
// checks match (the program fails when they do not): in one process the
// second run pays for what the first left (the heap's room given back and
// faulted in again, the heap's layout), the larger source most.  Naming one
// source runs it here; naming both (excel,project or project,excel) runs them
// here in that order, one after the other.  Only the schedules of the sources
// run are written.
//
// With TVO_BENCH_KEEP=1, a run named here keeps its schedules and output
// workbooks in the folder it prints.
//
//   ProcessSourceBench [task count] [years] [excel | project | excel,project | project,excel]
#include "bench/BenchSupport.h"
#include "config/INI_Utils.h"
#include "config/TvoDF.h"
#include "config/TvoDSF.h"
#include "config/TvoDSM.h"
#include "config/TvoSDs.h"
#include "core/TvoAD.h"
#include "core/TvoUILs.h"
#include "core/TvoUP.h"
#include "base/Clock.h"
#include "base/HeapPages.h"
#include "engine/TvoProcess.h"
#include "excel/TvoXL.h"
#include "msproject/TvoMP.h"
#include "platform/automation/Variant.h"
#include "platform/registry/Registry.h"
#include "platform/workbook/WorkbookDocument.h"
#include "report_layout/TvoReportLists.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// Lets the peak of the next run be measured on its own.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The process's processor time (user and system) in milliseconds: on a
// loaded machine it varies far less than the time on the clock.
double cpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

// The shift in days of copy k of the sample's tasks, spreading the copies over the span.
int shiftOf(int copy, int copies, int sampleDays, int spanDays)
{
    if (copies <= 1)
        return 0;
    return static_cast<int>(std::lround(double(std::max(0, spanDays - sampleDays)) * copy / (copies - 1)));
}

// The dates of a task, in the order of the sample task sheet's columns F to K
// and N to S.
enum BenchDate {
    BaselineStart, BaselineFinish, BaselineEarlyStart, BaselineEarlyFinish, BaselineLateStart, BaselineLateFinish,
    Start, Finish, EarlyStart, EarlyFinish, LateStart, LateFinish, DateCount
};

// One task of the generated schedule: what both sources hold of it.  Dates
// are whole days (day serials), quantities whole man hours and currency
// units, the progress a whole percentage, as in the sample task sheet.
struct BenchTask {
    int id = 0;
    QString name, wbs, discipline, area;
    std::array<double, DateCount> dates{};
    double baselineHours = 0, baselineCost = 0, hours = 0, cost = 0;
    int percent = 0;
};

// The sample task sheet's columns, A to V, which the sample data file's
// Excel definition maps (and D, Discipline, which the filter takes): the
// generator checks these headers and reads and writes the columns in this
// order.
const char *const kSheetHeaders[] = {"Task ID", "Task Name", "WBS", "Discipline", "Area", "Baseline Start",
                                     "Baseline Finish", "Baseline Early Start", "Baseline Early Finish",
                                     "Baseline Late Start", "Baseline Late Finish", "Baseline Man Hours", "Baseline Cost",
                                     "Start", "Finish", "Early Start", "Early Finish", "Late Start", "Late Finish",
                                     "Man Hours", "Cost", "% Complete"};
constexpr int kSheetColumns = 22;
constexpr int kFirstDateColumn = 6, kFirstCurrentDateColumn = 14;

// The sample task sheet's tasks, or none when the sheet is not laid out as
// the generator knows it.
std::vector<BenchTask> readSampleTasks(const WorkbookDocument &book, int sheet)
{
    const auto used = book.usedRange(sheet);
    if (used.firstColumn != 1 || used.lastColumn != kSheetColumns)
        return {};
    for (int c = 1; c <= kSheetColumns; ++c) {
        if (book.value2(sheet, used.firstRow, c).toText() != QLatin1String(kSheetHeaders[c - 1]))
            return {};
    }
    std::vector<BenchTask> tasks;
    for (int r = used.firstRow + 1; r <= used.lastRow; ++r) {
        auto number = [&](int c) { return book.value2(sheet, r, c).toDouble(); };
        BenchTask task;
        task.id = static_cast<int>(number(1));
        task.name = book.value2(sheet, r, 2).toText();
        task.wbs = book.value2(sheet, r, 3).toText();
        task.discipline = book.value2(sheet, r, 4).toText();
        task.area = book.value2(sheet, r, 5).toText();
        for (int d = 0; d < 6; ++d) {
            task.dates[d] = std::floor(number(kFirstDateColumn + d));
            task.dates[Start + d] = std::floor(number(kFirstCurrentDateColumn + d));
        }
        task.baselineHours = std::round(number(12));
        task.baselineCost = std::round(number(13));
        task.hours = std::round(number(20));
        task.cost = std::round(number(21));
        task.percent = std::clamp(static_cast<int>(std::lround(number(22))), 0, 100);
        tasks.push_back(task);
    }
    return tasks;
}

// The sample's tasks repeated to taskCount tasks, every date of copy k shifted
// by its days, the tasks numbered 1 to taskCount.
std::vector<BenchTask> repeatTasks(const std::vector<BenchTask> &sample, int taskCount, int spanDays)
{
    double first = 1e9, last = -1e9;
    for (const BenchTask &task : sample) {
        for (double d : task.dates) {
            first = std::min(first, d);
            last = std::max(last, d);
        }
    }
    const int sampleTasks = static_cast<int>(sample.size());
    const int copies = (taskCount + sampleTasks - 1) / sampleTasks;
    const int sampleDays = last >= first ? static_cast<int>(last - first) + 1 : 0;
    std::vector<BenchTask> tasks;
    tasks.reserve(static_cast<std::size_t>(taskCount));
    for (int t = 0; t < taskCount; ++t) {
        BenchTask task = sample[static_cast<std::size_t>(t % sampleTasks)];
        const int shift = shiftOf(t / sampleTasks, copies, sampleDays, spanDays);
        for (double &d : task.dates)
            d += shift;
        task.id = t + 1;
        tasks.push_back(std::move(task));
    }
    return tasks;
}

// The task list as the sample task sheet holds its tasks: the sample
// workbook with its task rows replaced by the list's.
bool writeExcelSource(WorkbookDocument &book, int sheet, const std::vector<BenchTask> &tasks, const QString &path)
{
    const QLocale locale;
    const int firstRow = book.usedRange(sheet).firstRow + 1;
    for (std::size_t t = 0; t < tasks.size(); ++t) {
        const BenchTask &task = tasks[t];
        const int row = firstRow + static_cast<int>(t);
        const Variant values[kSheetColumns] = {
            Variant(task.id), Variant(task.name), Variant(task.wbs), Variant(task.discipline), Variant(task.area),
            Variant::date(task.dates[BaselineStart]), Variant::date(task.dates[BaselineFinish]),
            Variant::date(task.dates[BaselineEarlyStart]), Variant::date(task.dates[BaselineEarlyFinish]),
            Variant::date(task.dates[BaselineLateStart]), Variant::date(task.dates[BaselineLateFinish]),
            Variant(task.baselineHours), Variant(task.baselineCost),
            Variant::date(task.dates[Start]), Variant::date(task.dates[Finish]), Variant::date(task.dates[EarlyStart]),
            Variant::date(task.dates[EarlyFinish]), Variant::date(task.dates[LateStart]), Variant::date(task.dates[LateFinish]),
            Variant(task.hours), Variant(task.cost), Variant(task.percent)};
        for (int c = 0; c < kSheetColumns; ++c)
            book.setValue(sheet, row, c + 1, values[c], locale);
    }
    // Fewer tasks than the sample's: its rows beyond them go.
    const int lastRow = book.usedRange(sheet).lastRow;
    const int nextRow = firstRow + static_cast<int>(tasks.size());
    if (lastRow >= nextRow)
        book.deleteRows(sheet, nextRow, lastRow - nextRow + 1);
    auto saved = book.save(WorkbookDocument::SaveFormat::Workbook);
    QFile out(path);
    if (!saved || !out.open(QIODevice::WriteOnly))
        return false;
    out.write(*saved);
    return true;
}

// A day serial as the schedule writes a moment of it: the working day runs
// from 8:00 to 17:00.
QString projectDateTime(double serial, bool finish)
{
    return QDate(1899, 12, 30).addDays(static_cast<qint64>(serial)).toString(Qt::ISODate)
           + (finish ? QStringLiteral("T17:00:00") : QStringLiteral("T08:00:00"));
}

// Working days (Monday to Friday) from start to finish, both counted.
int workingDays(double start, double finish)
{
    int days = 0;
    for (auto d = static_cast<qint64>(start); d <= static_cast<qint64>(finish); ++d)
        days += QDate(1899, 12, 30).addDays(d).dayOfWeek() <= 5 ? 1 : 0;
    return days;
}

QString hoursDuration(double hours)
{
    const auto minutes = static_cast<qint64>(std::llround(hours * 60));
    return QStringLiteral("PT%1H%2M0S").arg(minutes / 60).arg(minutes % 60);
}

// Currency as the schedule writes it, in hundredths.
QString projectCost(double units)
{
    return QString::number(static_cast<qint64>(std::llround(units * 100)));
}

// The same task list as Microsoft Project XML, as Microsoft Project writes
// it: the sample schedule's project (its calendars, its Discipline and Area
// fields) with the project summary task and the list's tasks, each with
// every element Microsoft Project 2010 and later write for an automatically
// scheduled work task (its slack, variances, actual and remaining values
// made from the task's own), its discipline and area, a link to the task
// before it in its copy, and baselines 0 (Baseline), 1 (the baseline's early
// dates) and 2 (its late dates).
bool writeProjectSource(const QString &samplePath, const std::vector<BenchTask> &tasks, int sampleTasks, const QString &path)
{
    QFile sample(samplePath);
    if (!sample.open(QIODevice::ReadOnly))
        return false;
    const QString xml = QString::fromUtf8(sample.readAll());
    const qsizetype open = xml.indexOf(QStringLiteral("<Tasks>"));
    const qsizetype close = xml.indexOf(QStringLiteral("</Tasks>"));
    if (open < 0 || close < 0 || tasks.empty())
        return false;
    QString out;
    out.reserve(static_cast<qsizetype>(tasks.size()) * 5000 + open + 4096);
    out += xml.left(open + 7);
    out += QLatin1Char('\n');
    double first = 1e9, last = -1e9;
    double hours = 0, cost = 0;
    for (const BenchTask &task : tasks) {
        first = std::min(first, task.dates[Start]);
        last = std::max(last, task.dates[Finish]);
        hours += task.hours;
        cost += task.cost;
    }
    auto element = [&out](const char *name, const QString &value, const char *indent = "\t\t\t") {
        out += QLatin1String(indent);
        out += QLatin1Char('<') + QLatin1String(name) + QLatin1Char('>');
        out += value;
        out += QLatin1String("</") + QLatin1String(name) + QLatin1String(">\n");
    };
    auto number = [](qint64 value) { return QString::number(value); };
    // The project summary task, which the program writes first; it is no task of the schedule's table.
    out += QLatin1String("\t\t<Task>\n");
    element("UID", number(0));
    element("ID", number(0));
    element("Name", xml.mid(xml.indexOf(QStringLiteral("<Title>")) + 7,
                            xml.indexOf(QStringLiteral("</Title>")) - xml.indexOf(QStringLiteral("<Title>")) - 7));
    element("Active", number(1));
    element("Manual", number(0));
    element("Type", number(1));
    element("IsNull", number(0));
    element("WBS", number(0));
    element("OutlineNumber", number(0));
    element("OutlineLevel", number(0));
    element("Start", projectDateTime(first, false));
    element("Finish", projectDateTime(last, true));
    element("Work", hoursDuration(hours));
    element("Summary", number(1));
    element("Cost", projectCost(cost));
    out += QLatin1String("\t\t</Task>\n");
    const QString zero = number(0), one = number(1), noTime = QStringLiteral("PT0H0M0S");
    for (std::size_t t = 0; t < tasks.size(); ++t) {
        const BenchTask &task = tasks[t];
        const auto &d = task.dates;
        const double done = task.percent / 100.0;
        const double hours = 8.0 * workingDays(d[Start], d[Finish]);
        const QString start = projectDateTime(d[Start], false), finish = projectDateTime(d[Finish], true);
        const QString duration = hoursDuration(hours), work = hoursDuration(task.hours);
        // Slack and variances in tenths of minutes of 8-hour days.
        const QString slack = number(static_cast<qint64>(d[LateFinish] - d[EarlyFinish]) * 4800);
        const QString earned = projectCost(task.baselineCost * done), spent = projectCost(task.cost * done);
        out += QLatin1String("\t\t<Task>\n");
        const std::pair<const char *, QString> elements[] = {
            {"UID", number(task.id)}, {"ID", number(task.id)}, {"Name", task.name.toHtmlEscaped()}, {"Active", one},
            {"Manual", zero}, {"Type", zero}, {"IsNull", zero}, {"CreateDate", QStringLiteral("2025-02-01T08:00:00")},
            {"WBS", task.wbs.toHtmlEscaped()}, {"OutlineNumber", task.wbs.toHtmlEscaped()},
            {"OutlineLevel", number(task.wbs.count(QLatin1Char('.')) + 1)}, {"Priority", number(500)},
            {"Start", start}, {"Finish", finish}, {"Duration", duration}, {"ManualStart", start}, {"ManualFinish", finish},
            {"ManualDuration", duration}, {"DurationFormat", number(7)}, {"Work", work}, {"ResumeValid", zero},
            {"EffortDriven", zero}, {"Recurring", zero}, {"OverAllocated", zero}, {"Estimated", zero},
            {"Milestone", zero}, {"Summary", zero}, {"DisplayAsSummary", zero},
            {"Critical", d[LateFinish] <= d[EarlyFinish] ? one : zero}, {"IsSubproject", zero},
            {"IsSubprojectReadOnly", zero}, {"ExternalTask", zero},
            {"EarlyStart", projectDateTime(d[EarlyStart], false)}, {"EarlyFinish", projectDateTime(d[EarlyFinish], true)},
            {"LateStart", projectDateTime(d[LateStart], false)}, {"LateFinish", projectDateTime(d[LateFinish], true)},
            {"StartVariance", number(static_cast<qint64>(d[Start] - d[BaselineStart]) * 4800)},
            {"FinishVariance", number(static_cast<qint64>(d[Finish] - d[BaselineFinish]) * 4800)},
            {"WorkVariance", number(static_cast<qint64>(std::llround((task.hours - task.baselineHours) * 60000)))},
            {"FreeSlack", slack}, {"TotalSlack", slack}, {"StartSlack", slack}, {"FinishSlack", slack},
            {"FixedCost", zero}, {"FixedCostAccrual", number(3)}, {"PercentComplete", number(task.percent)},
            {"PercentWorkComplete", number(task.percent)}, {"Cost", projectCost(task.cost)}, {"OvertimeCost", zero},
            {"OvertimeWork", noTime}, {"ActualStart", task.percent > 0 ? start : QString()},
            {"ActualFinish", task.percent == 100 ? finish : QString()},
            {"ActualDuration", hoursDuration(hours * done)}, {"ActualCost", spent}, {"ActualOvertimeCost", zero},
            {"ActualWork", hoursDuration(task.hours * done)}, {"ActualOvertimeWork", noTime}, {"RegularWork", work},
            {"RemainingDuration", hoursDuration(hours - hours * done)},
            {"RemainingCost", projectCost(task.cost - task.cost * done)},
            {"RemainingWork", hoursDuration(task.hours - task.hours * done)}, {"RemainingOvertimeCost", zero},
            {"RemainingOvertimeWork", noTime}, {"ACWP", spent}, {"CV", projectCost((task.baselineCost - task.cost) * done)},
            {"ConstraintType", zero}, {"CalendarUID", number(-1)}, {"LevelAssignments", one},
            {"LevelingCanSplit", one}, {"LevelingDelay", zero}, {"LevelingDelayFormat", number(8)},
            {"IgnoreResourceCalendar", zero}, {"HideBar", zero}, {"Rollup", zero}, {"BCWS", earned}, {"BCWP", earned},
            {"PhysicalPercentComplete", zero}, {"EarnedValueMethod", zero}};
        for (const auto &[name, value] : elements) {
            if (!value.isEmpty())
                element(name, value);
        }
        if (t % static_cast<std::size_t>(sampleTasks) != 0) {
            out += QLatin1String("\t\t\t<PredecessorLink>\n");
            element("PredecessorUID", number(tasks[t - 1].id), "\t\t\t\t");
            element("Type", one, "\t\t\t\t");
            element("CrossProject", zero, "\t\t\t\t");
            element("LinkLag", zero, "\t\t\t\t");
            element("LagFormat", number(7), "\t\t\t\t");
            out += QLatin1String("\t\t\t</PredecessorLink>\n");
        }
        for (const auto &[fieldId, value] : {std::pair{188743731, &task.discipline}, std::pair{188743734, &task.area}}) {
            out += QLatin1String("\t\t\t<ExtendedAttribute>\n");
            element("FieldID", number(fieldId), "\t\t\t\t");
            element("Value", value->toHtmlEscaped(), "\t\t\t\t");
            out += QLatin1String("\t\t\t</ExtendedAttribute>\n");
        }
        for (int baseline = 0; baseline < 3; ++baseline) {
            const double from = d[BaselineStart + 2 * baseline], to = d[BaselineFinish + 2 * baseline];
            out += QLatin1String("\t\t\t<Baseline>\n");
            element("Number", number(baseline), "\t\t\t\t");
            element("Start", projectDateTime(from, false), "\t\t\t\t");
            element("Finish", projectDateTime(to, true), "\t\t\t\t");
            element("Duration", hoursDuration(8.0 * workingDays(from, to)), "\t\t\t\t");
            element("DurationFormat", number(7), "\t\t\t\t");
            element("EstimatedDuration", zero, "\t\t\t\t");
            element("Work", hoursDuration(task.baselineHours), "\t\t\t\t");
            element("Cost", projectCost(task.baselineCost), "\t\t\t\t");
            element("BCWS", earned, "\t\t\t\t");
            element("BCWP", earned, "\t\t\t\t");
            out += QLatin1String("\t\t\t</Baseline>\n");
        }
        element("IsPublished", one);
        element("CommitmentType", zero);
        out += QLatin1String("\t\t</Task>\n");
    }
    out += QLatin1Char('\t');
    out += xml.mid(close);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(out.toUtf8());
    return true;
}

struct ChildRun {
    bool ok = false;
    double ms = 0; // on the clock
    double cpuMs = 0;
    double peakMb = 0;
    QString check; // the run's check line
};

// One source run by a fresh copy of this program; its printed figures read back.
ChildRun runChildSource(int taskCount, int years, const char *source)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QString::number(taskCount), QString::number(years), QString::fromLatin1(source)});
    ChildRun run;
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return run;
    static const QRegularExpression wall(QStringLiteral("whole run, to the saved workbook\\s+([0-9.]+) ms"));
    static const QRegularExpression cpu(QStringLiteral("processor time of the run\\s+([0-9.]+) ms"));
    static const QRegularExpression peak(QStringLiteral("Peak memory: ([0-9.]+) MB"));
    static const QRegularExpression check(QStringLiteral("Check: ([^\\n]*)"));
    const QString output = QString::fromLocal8Bit(child.readAll());
    const auto cpuMatch = cpu.match(output);
    const auto peakMatch = peak.match(output);
    const auto wallMatch = wall.match(output);
    run.ok = wallMatch.hasMatch() && cpuMatch.hasMatch() && peakMatch.hasMatch();
    run.ms = wallMatch.captured(1).toDouble();
    run.cpuMs = cpuMatch.captured(1).toDouble();
    run.peakMb = peakMatch.captured(1).toDouble();
    run.check = check.match(output).captured(1);
    return run;
}

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The default: each source in a child of its own, in turn, three pairs.
int runPairs(int taskCount, int years)
{
    constexpr int kPairs = 3;
    std::printf("Process run from each source in a fresh process, in turn: %d tasks over %d years, %d pairs\n", taskCount,
                years, kPairs);
    std::vector<double> excelMs, projectMs, excelCpu, projectCpu, excelPeak, projectPeak, msRatio, cpuRatio, peakRatio;
    bool sameTasks = true;
    QString check;
    for (int pair = 1; pair <= kPairs; ++pair) {
        const ChildRun excel = runChildSource(taskCount, years, "excel");
        const ChildRun project = runChildSource(taskCount, years, "project");
        if (!excel.ok || !project.ok) {
            std::fprintf(stderr, "a child run failed (pair %d)\n", pair);
            return 1;
        }
        std::printf("  pair %d: Excel task sheet %7.1f ms (%7.1f ms processor) %6.1f MB, "
                    "Microsoft Project XML %7.1f ms (%7.1f ms processor) %6.1f MB\n",
                    pair, excel.ms, excel.cpuMs, excel.peakMb, project.ms, project.cpuMs, project.peakMb);
        sameTasks = sameTasks && !excel.check.isEmpty() && excel.check == project.check;
        if (pair == 1)
            check = excel.check;
        excelMs.push_back(excel.ms);
        projectMs.push_back(project.ms);
        msRatio.push_back(excel.ms > 0 ? project.ms / excel.ms : 0);
        excelCpu.push_back(excel.cpuMs);
        projectCpu.push_back(project.cpuMs);
        excelPeak.push_back(excel.peakMb);
        projectPeak.push_back(project.peakMb);
        cpuRatio.push_back(excel.cpuMs > 0 ? project.cpuMs / excel.cpuMs : 0);
        peakRatio.push_back(excel.peakMb > 0 ? project.peakMb / excel.peakMb : 0);
    }
    std::printf("Medians (time of the run, its processor time, peak memory):\n");
    std::printf("  %-38s %9.1f ms %9.1f ms %6.1f MB\n", "Excel task sheet", medianOf(excelMs), medianOf(excelCpu),
                medianOf(excelPeak));
    std::printf("  %-38s %9.1f ms %9.1f ms %6.1f MB\n", "Microsoft Project XML", medianOf(projectMs), medianOf(projectCpu),
                medianOf(projectPeak));
    std::printf("  %-38s %9.2f    %9.2f    %6.2f\n", "ratio XML / Excel (median of pairs)", medianOf(msRatio),
                medianOf(cpuRatio), medianOf(peakRatio));
    // The two sources must have made the same run of the same tasks, or the ratio compares different work.
    std::printf("Same tasks: %s\n  %s\n", sameTasks ? "yes, every run's check matches" : "NO, the runs' checks differ",
                qPrintable(check));
    return sameTasks ? 0 : 1;
}

int kindsWithValidTasks(const TvoProcess &engine)
{
    int kinds = 0;
    for (const auto &counters : engine.Counters)
        kinds += counters.ValidCount > 0 ? 1 : 0;
    return kinds;
}

// The output sheets the tasks fill (the Project Summary also shows the
// source's own properties), compared by a digest of every cell's value and
// fill but those that name the source: the definition, the source file and
// the filter's field in the header, and the Task Summary's row numbers (a
// task's row of the task sheet, its ID in the schedule).
const char *const kComparedSheets[] = {"Task Summary", "Baseline Summary", "Target Summary", "Chart Data"};

class SourceCells {
public:
    SourceCells(const WorkbookDocument &book, int sheet) : m_book(book), m_sheet(sheet)
    {
        const auto used = book.usedRange(sheet);
        for (int r = used.firstRow; r <= used.lastRow; ++r) {
            const QString label = book.value2(sheet, r, 1).toText();
            if (label == QLatin1String("ZAV Definition") || label == QLatin1String("Data Source File")
                || label == QLatin1String("Filter Details"))
                m_namingRows.push_back(r);
            else if (label == QLatin1String("Row No.") && m_rowNumbersBelow == 0)
                m_rowNumbersBelow = r;
        }
    }
    bool names(int row, int column) const
    {
        if (m_rowNumbersBelow > 0 && row > m_rowNumbersBelow && column == 1)
            return true;
        return column > 1 && std::find(m_namingRows.begin(), m_namingRows.end(), row) != m_namingRows.end()
               && m_book.value2(m_sheet, row, column).kind() == Variant::Kind::String;
    }

private:
    const WorkbookDocument &m_book;
    int m_sheet;
    std::vector<int> m_namingRows;
    int m_rowNumbersBelow = 0;
};

QString sheetDigest(const WorkbookDocument &book, int sheet)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const SourceCells source(book, sheet);
    const auto used = book.usedRange(sheet);
    for (int r = used.firstRow; r <= used.lastRow; ++r) {
        for (int c = used.firstColumn; c <= used.lastColumn; ++c) {
            const Variant value = book.value2(sheet, r, c);
            const auto fill = book.fillColour(sheet, r, c);
            if ((value.kind() == Variant::Kind::Empty && !fill) || source.names(r, c))
                continue;
            hash.addData(QStringLiteral("%1,%2=%3;%4\n").arg(r).arg(c).arg(value.toText()).arg(fill ? qint64(*fill) : -1).toUtf8());
        }
    }
    return QString::fromLatin1(hash.result().toHex().left(12));
}

// The first few cells that differ between two output workbooks' compared
// sheets, for a check that fails.
QStringList outputDifferences(const QString &firstPath, const QString &secondPath)
{
    QStringList lines;
    std::unique_ptr<WorkbookDocument> books[2];
    const QString paths[2] = {firstPath, secondPath};
    for (int i = 0; i < 2; ++i) {
        QFile file(paths[i]);
        if (!file.open(QIODevice::ReadOnly))
            return {QStringLiteral("cannot read %1").arg(paths[i])};
        auto opened = WorkbookDocument::fromPackage(file.readAll());
        if (!opened)
            return {QStringLiteral("cannot open %1").arg(paths[i])};
        books[i] = std::move(opened.value());
    }
    for (const char *name : kComparedSheets) {
        const int a = books[0]->sheetIndexByName(QLatin1String(name)), b = books[1]->sheetIndexByName(QLatin1String(name));
        if (a < 0 || b < 0)
            continue;
        const auto area = books[0]->usedRange(a), other = books[1]->usedRange(b);
        const SourceCells source(*books[0], a);
        int shown = 0;
        for (int r = std::min(area.firstRow, other.firstRow); r <= std::max(area.lastRow, other.lastRow) && shown < 5; ++r) {
            for (int c = std::min(area.firstColumn, other.firstColumn); c <= std::max(area.lastColumn, other.lastColumn) && shown < 5; ++c) {
                const QString x = books[0]->value2(a, r, c).toText(), y = books[1]->value2(b, r, c).toText();
                const auto fx = books[0]->fillColour(a, r, c), fy = books[1]->fillColour(b, r, c);
                if ((x != y || fx != fy) && !source.names(r, c)) {
                    lines << QStringLiteral("%1 row %2 column %3: \"%4\" (fill %5) against \"%6\" (fill %7)")
                                 .arg(QLatin1String(name)).arg(r).arg(c).arg(x).arg(fx ? qint64(*fx) : -1).arg(y).arg(fy ? qint64(*fy) : -1);
                    ++shown;
                }
            }
        }
    }
    return lines;
}

// What the run made of its tasks, in a line that two runs of the same tasks
// print alike whatever their source: each kind's valid and invalid tasks and
// totals, and the digests of the output sheets that hold only what the tasks make.
QString runCheck(const TvoProcess &engine, const QString &outputPath)
{
    QStringList parts;
    parts << QStringLiteral("tasks %1, days %2").arg(engine.TotalTasks).arg(engine.DayCount);
    QStringList kinds;
    for (const auto &counters : engine.Counters)
        kinds << QStringLiteral("%1/%2/%3 %4 h %5")
                     .arg(counters.ValidCount)
                     .arg(counters.InvalidCount)
                     .arg(counters.FinishedCount)
                     .arg(counters.MHTotal, 0, 'f', 0)
                     .arg(counters.CostTotal, 0, 'f', 0);
    parts << QStringLiteral("kinds (valid/invalid/finished man hours cost) ") + kinds.join(QStringLiteral(", "));
    QFile output(outputPath);
    auto opened = output.open(QIODevice::ReadOnly) ? WorkbookDocument::fromPackage(output.readAll())
                                                   : Result<std::unique_ptr<WorkbookDocument>>::failure(QString());
    if (!opened) {
        parts << QStringLiteral("no output workbook");
        return parts.join(QStringLiteral("; "));
    }
    for (const char *name : kComparedSheets) {
        const int sheet = (*opened)->sheetIndexByName(QLatin1String(name));
        parts << QStringLiteral("%1 %2").arg(QLatin1String(name), sheet < 0 ? QStringLiteral("missing") : sheetDigest(**opened, sheet));
    }
    return parts.join(QStringLiteral("; "));
}

} // namespace

int main(int argc, char **argv)
{
    // The heap set up as the program's main sets it up: without it every
    // fresh page of a run costs a fault, and the larger source pays most.
    const HeapPages::Outcome heap = HeapPages::adviseHeap();
    QCoreApplication app(argc, argv);
    // Figures are printed with a full stop whatever the user's locale (which
    // the application object gave the C library): the benchmark reads its
    // children's figures back.
    std::setlocale(LC_NUMERIC, "C");
    const int taskCount = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    const int years = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    if (argc <= 3)
        return runPairs(taskCount, years);
    // The sources in the order they run here: 1 the Excel task sheet, 2 Microsoft Project XML.
    std::vector<int> order;
    for (const QString &name : QString::fromLocal8Bit(argv[3]).split(QLatin1Char(','))) {
        const int source = name == QLatin1String("excel") ? 1 : name == QLatin1String("project") ? 2 : 0;
        if (source == 0 || std::find(order.begin(), order.end(), source) != order.end()) {
            std::fprintf(stderr, "usage: ProcessSourceBench [task count] [years] [excel | project | excel,project | project,excel]\n");
            return 2;
        }
        order.push_back(source);
    }
    const auto runs = [&order](int source) { return std::find(order.begin(), order.end(), source) != order.end(); };
    const int spanDays = 365 * years + 1;
    const QString sources = QCoreApplication::applicationDirPath() + QStringLiteral("/../..");
    const QString samples = sources + QStringLiteral("/Samples/");
    const QString templatePath = sources + QStringLiteral("/Templates/Telvane_ZAV_Orvex_Template.xlsx");

    QTemporaryDir folder;
    if (!folder.isValid() || !installScheduleServer(folder.path())) {
        std::fprintf(stderr, "no working folder\n");
        return 1;
    }
    // TVO_BENCH_KEEP=1 keeps the schedules and output workbooks of a run named here, to look at.
    if (qEnvironmentVariableIntValue("TVO_BENCH_KEEP") == 1) {
        folder.setAutoRemove(false);
        std::printf("Files kept in %s\n", qPrintable(folder.path()));
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    Clock::setFixedNow(QDateTime(QDate(2026, 2, 27), QTime(12, 0)));
    UILs = std::make_unique<TvoUILs>();
    LoadEnglish(*UILs, UILIndex);
    UILs_MP = std::make_unique<TvoUILs_MP>();
    LoadEnglishMP(*UILs_MP, UILIndex_MP);
    UP = std::make_unique<TvoUP>();
    DF = std::make_unique<TvoDF>();
    AD = std::make_unique<TvoAD>();
    makeReportLists();
    XL = std::make_unique<TvoXL>(9);
    MP = std::make_unique<TvoMP>();
    MP->FillTaskFldIDs();
    MP->FillTaskFldNames();
    MP->FillTaskFldDataTypes();

    // The sample data file's two definitions: an Excel task sheet, then Microsoft Project XML.
    if (!IniOpenForRead(samples + QStringLiteral("Sample.zave"))) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(samples + QStringLiteral("Sample.zave")));
        return 1;
    }
    SDs = std::make_unique<TvoSDs>();
    SDs->LoadDF(2, DataFileEdition::Current);
    IniClose(false);

    // The definitions differ in their source alone: the Excel definition
    // takes the Project definition's filter (tasks with a discipline) on its
    // own Discipline column, so that both runs filter the same tasks.
    const TvoDSF &projectFilter = *SDs->getItems(2)->DSF;
    TvoDSF &excelFilter = *SDs->getItems(1)->DSF;
    excelFilter.Clear();
    for (int k = 1; k <= projectFilter.Count(); ++k) {
        TvoDSFx &row = *excelFilter.getItems(excelFilter.Add());
        row.Assign(*projectFilter.getItems(k));
        if (row.getTaskFldMP() != QLatin1String("Text1")) {
            std::fprintf(stderr, "the sample's Project filter is not on its Discipline field\n");
            return 1;
        }
        row.setTaskFldXL(QStringLiteral("D"));
        row.setTaskFldDescXL(QStringLiteral("Discipline"));
        row.setTaskFldValueXL(row.TaskFldValueMP);
    }
    excelFilter.setEnabled(projectFilter.Enabled);

    // One task list, the sample task sheet's tasks repeated over the span,
    // written as each source that runs.
    auto started = std::chrono::steady_clock::now();
    std::unique_ptr<WorkbookDocument> book;
    if (QFile sampleBook(samples + QStringLiteral("Sample_Schedule.xlsx")); sampleBook.open(QIODevice::ReadOnly)) {
        if (auto opened = WorkbookDocument::fromPackage(sampleBook.readAll()))
            book = std::move(opened.value());
    }
    const int sheet = book ? book->sheetIndexByName(SDs->getItems(1)->SCF->DSF_TaskWS) : -1;
    const std::vector<BenchTask> sampleTasks = sheet >= 0 ? readSampleTasks(*book, sheet) : std::vector<BenchTask>();
    if (sampleTasks.empty()) {
        std::fprintf(stderr, "cannot read the sample task sheet's tasks\n");
        return 1;
    }
    const std::vector<BenchTask> tasks = repeatTasks(sampleTasks, taskCount, spanDays);
    std::printf("Process run from each source: %d tasks over %d years (the sample task sheet's %d tasks repeated), "
                "every curve kind, man hours and cost%s\n",
                taskCount, years, static_cast<int>(sampleTasks.size()),
                heap == HeapPages::Outcome::Advised ? " (heap advised for huge pages)" : "");
    const QString excelPath = folder.filePath(QStringLiteral("Schedule.xlsx"));
    const QString projectPath = folder.filePath(QStringLiteral("Schedule.xml"));
    if (runs(1)) {
        if (!writeExcelSource(*book, sheet, tasks, excelPath)) {
            std::fprintf(stderr, "cannot write the Excel source\n");
            return 1;
        }
        std::printf("  %-38s %9.1f ms (%lld bytes)\n", "writing the Excel task sheet", msSince(started),
                    static_cast<long long>(QFileInfo(excelPath).size()));
    }
    book.reset();
    started = std::chrono::steady_clock::now();
    if (runs(2)) {
        if (!writeProjectSource(samples + QStringLiteral("Sample_Schedule.xml"), tasks, static_cast<int>(sampleTasks.size()),
                                projectPath)) {
            std::fprintf(stderr, "cannot write the Microsoft Project source\n");
            return 1;
        }
        std::printf("  %-38s %9.1f ms (%lld bytes)\n", "writing the Microsoft Project XML", msSince(started),
                    static_cast<long long>(QFileInfo(projectPath).size()));
    }

    SDs->getItems(1)->SCF->setDSF_DrivePathFilenameExtnXL(excelPath);
    SDs->getItems(2)->SCF->setDSF_DrivePathFilenameExtnMP(projectPath);
    bool allSaved = true;
    QStringList checks;
    const char *const names[] = {"Excel task sheet", "Microsoft Project XML"};
    for (const int i : order) {
        TvoSD &definition = *SDs->getItems(i);
        const QString outputPath = folder.filePath(QStringLiteral("Output%1.xlsx").arg(i));
        definition.SCF->setTF_DrivePathFilenameExtnXL(templatePath);
        definition.SCF->setOF_DrivePathFilenameExtnXL(outputPath);
        SDs->setActiveSD(i);
        // What writing the schedules (or the run before) left in the heap is
        // given back first, as a run gives it back when it ends: each run's
        // peak is its own.
        HeapPages::giveBack();
        resetPeak();
        const long before = peakKilobytes();
        TvoProcess engine;
        started = std::chrono::steady_clock::now();
        const double cpuBefore = cpuMs();
        const bool saved = engine.ProcessDefinition(i);
        const double ms = msSince(started);
        const double cpu = cpuMs() - cpuBefore;
        const long peak = peakKilobytes();
        allSaved = allSaved && saved;
        std::printf("From the %s:\n", names[i - 1]);
        std::printf("  %-38s %9.1f ms\n", "whole run, to the saved workbook", ms);
        std::printf("  %-38s %9.1f ms\n", "processor time of the run", cpu);
        std::printf("  %-38s %d tasks, %d days, %d kinds with valid tasks\n", "read", engine.TotalTasks, engine.DayCount,
                    kindsWithValidTasks(engine));
        std::printf("  Result: %s; output file %lld bytes\n", saved ? "saved" : "failed",
                    static_cast<long long>(QFileInfo(outputPath).size()));
        std::printf("  Peak memory: %.1f MB (%.1f MB before the run)\n", peak / 1024.0, before / 1024.0);
        checks.push_back(runCheck(engine, outputPath));
        std::printf("  Check: %s\n", qPrintable(checks.back()));
        if (!saved && AD) {
            for (const QString &line : AD->ErrorList)
                std::printf("    %s\n", qPrintable(line));
        }
    }
    if (checks.size() == 2) {
        std::printf("Same tasks: %s\n", checks[0] == checks[1] ? "yes, both runs' checks match" : "NO, the runs' checks differ");
        if (checks[0] != checks[1]) {
            for (const QString &line : outputDifferences(folder.filePath(QStringLiteral("Output1.xlsx")),
                                                         folder.filePath(QStringLiteral("Output2.xlsx"))))
                std::printf("  %s\n", qPrintable(line));
        }
    }
    XL.reset();
    MP.reset();
    qunsetenv("TVO_REGISTRY_DIR");
    return allSaved ? 0 : 1;
}
