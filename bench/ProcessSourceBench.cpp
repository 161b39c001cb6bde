// Times a full Process run from each kind of data source: a generated
// schedule of 10,000 tasks over five years, written as an Excel task sheet
// (through the workbook server) and as Microsoft Project XML, each processed
// with every curve kind, both quantities, the percent curves and the task
// progress on, from reading the source to the saved output workbook.
// The schedules repeat the tasks of the sample schedules, shifted in time.
// Prints the time, the processor time and the peak memory of each run.
//
// Without a source named, each source runs in a fresh child process, the two
// in turn three times, and the medians and the median of the pairs' ratios
// (Microsoft Project XML to Excel) are printed: in one process the second
// run pays for what the first left (the heap's room given back and faulted in
// again, the heap's layout), the larger source most.  Naming one source runs
// it here; naming both (excel,project or project,excel) runs them here in
// that order, one after the other.  Only the schedules of the sources run
// are written.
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
#include <chrono>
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

double msSince(std::chrono::steady_clock::time_point started)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

// The shift in days of copy k of the sample's tasks, spreading the copies over the span.
int shiftOf(int copy, int copies, int sampleDays, int spanDays)
{
    if (copies <= 1)
        return 0;
    return static_cast<int>(std::lround(double(std::max(0, spanDays - sampleDays)) * copy / (copies - 1)));
}

// The sample task sheet repeated down to taskCount rows, every date shifted by its copy's days.
bool writeExcelSource(const QString &samplePath, const QString &sheetName, const QString &path, int taskCount, int spanDays)
{
    QFile sample(samplePath);
    if (!sample.open(QIODevice::ReadOnly))
        return false;
    auto opened = WorkbookDocument::fromPackage(sample.readAll());
    if (!opened)
        return false;
    WorkbookDocument &book = **opened;
    const int sheet = book.sheetIndexByName(sheetName);
    if (sheet < 0)
        return false;
    const auto used = book.usedRange(sheet);
    const int firstRow = used.firstRow + 1; // under the header row
    const int sampleTasks = used.lastRow - firstRow + 1;
    if (sampleTasks < 1)
        return false;
    double first = 1e9, last = -1e9;
    for (int r = firstRow; r <= used.lastRow; ++r) {
        for (int c = used.firstColumn; c <= used.lastColumn; ++c) {
            const Variant v = book.value(sheet, r, c);
            if (v.kind() == Variant::Kind::Date) {
                first = std::min(first, v.toDouble());
                last = std::max(last, v.toDouble());
            }
        }
    }
    const int copies = (taskCount + sampleTasks - 1) / sampleTasks;
    const int sampleDays = last >= first ? static_cast<int>(last - first) + 1 : 0;
    const QLocale locale;
    for (int t = sampleTasks; t < taskCount; ++t) {
        const int source = firstRow + t % sampleTasks;
        const int shift = shiftOf(t / sampleTasks, copies, sampleDays, spanDays);
        for (int c = used.firstColumn; c <= used.lastColumn; ++c) {
            const Variant v = book.value(sheet, source, c);
            const Variant copy = v.kind() == Variant::Kind::Date ? Variant::date(v.toDouble() + shift) : book.value2(sheet, source, c);
            book.setValue(sheet, firstRow + t, c, copy, locale);
        }
    }
    auto saved = book.save(WorkbookDocument::SaveFormat::Workbook);
    QFile out(path);
    if (!saved || !out.open(QIODevice::WriteOnly))
        return false;
    out.write(*saved);
    return true;
}

// The sample schedule's tasks repeated to taskCount tasks, every date shifted
// by its copy's days; links and assignments are left out.
bool writeProjectSource(const QString &samplePath, const QString &path, int taskCount, int spanDays)
{
    QFile sample(samplePath);
    if (!sample.open(QIODevice::ReadOnly))
        return false;
    const QString xml = QString::fromUtf8(sample.readAll());
    const qsizetype open = xml.indexOf(QStringLiteral("<Tasks>"));
    const qsizetype close = xml.indexOf(QStringLiteral("</Tasks>"));
    if (open < 0 || close < 0)
        return false;
    const QString body = xml.mid(open + 7, close - open - 7);
    QStringList tasks;
    static const QRegularExpression taskElement(QStringLiteral("<Task>.*?</Task>"), QRegularExpression::DotMatchesEverythingOption);
    for (auto it = taskElement.globalMatch(body); it.hasNext();) {
        QString task = it.next().captured();
        // Task 0 is the project's summary: one is written.
        if (task.contains(QStringLiteral("<ID>0</ID>")))
            continue;
        static const QRegularExpression links(QStringLiteral("<PredecessorLink>.*?</PredecessorLink>"),
                                              QRegularExpression::DotMatchesEverythingOption);
        tasks << task.remove(links);
    }
    if (tasks.isEmpty())
        return false;
    static const QRegularExpression dateTime(QStringLiteral("(\\d{4}-\\d{2}-\\d{2})T"));
    QDate first, last;
    for (const QString &task : tasks) {
        for (auto it = dateTime.globalMatch(task); it.hasNext();) {
            const QDate d = QDate::fromString(it.next().captured(1), Qt::ISODate);
            if (!first.isValid() || d < first)
                first = d;
            if (!last.isValid() || d > last)
                last = d;
        }
    }
    const int sampleTasks = static_cast<int>(tasks.size());
    const int copies = (taskCount + sampleTasks - 1) / sampleTasks;
    const int sampleDays = first.isValid() ? static_cast<int>(first.daysTo(last)) + 1 : 0;
    static const QRegularExpression uid(QStringLiteral("<UID>\\d+</UID>"));
    static const QRegularExpression id(QStringLiteral("<ID>\\d+</ID>"));
    QString out;
    out.reserve(static_cast<qsizetype>(tasks.first().size()) * taskCount + xml.size());
    for (int t = 0; t < taskCount; ++t) {
        QString task = tasks[t % sampleTasks];
        const int shift = shiftOf(t / sampleTasks, copies, sampleDays, spanDays);
        QString shifted;
        qsizetype from = 0;
        for (auto it = dateTime.globalMatch(task); it.hasNext();) {
            const auto m = it.next();
            shifted += task.mid(from, m.capturedStart(1) - from);
            shifted += QDate::fromString(m.captured(1), Qt::ISODate).addDays(shift).toString(Qt::ISODate);
            from = m.capturedEnd(1);
        }
        shifted += task.mid(from);
        // The first UID and ID of the task are its own; those of its baselines have none.
        shifted.replace(shifted.indexOf(uid), uid.match(shifted).capturedLength(), QStringLiteral("<UID>%1</UID>").arg(t + 1));
        shifted.replace(shifted.indexOf(id), id.match(shifted).capturedLength(), QStringLiteral("<ID>%1</ID>").arg(t + 1));
        out += shifted;
        out += QLatin1Char('\n');
    }
    QString result = xml.left(open + 7) + QLatin1Char('\n') + out + xml.mid(close);
    static const QRegularExpression assignments(QStringLiteral("<Assignments>.*</Assignments>"),
                                                QRegularExpression::DotMatchesEverythingOption);
    result.replace(assignments, QStringLiteral("<Assignments/>"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(result.toUtf8());
    return true;
}

struct ChildRun {
    bool ok = false;
    double cpuMs = 0;
    double peakMb = 0;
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
    static const QRegularExpression cpu(QStringLiteral("processor time of the run\\s+([0-9.]+) ms"));
    static const QRegularExpression peak(QStringLiteral("Peak memory: ([0-9.]+) MB"));
    const QString output = QString::fromLocal8Bit(child.readAll());
    const auto cpuMatch = cpu.match(output);
    const auto peakMatch = peak.match(output);
    run.ok = cpuMatch.hasMatch() && peakMatch.hasMatch();
    run.cpuMs = cpuMatch.captured(1).toDouble();
    run.peakMb = peakMatch.captured(1).toDouble();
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
    std::vector<double> excelCpu, projectCpu, excelPeak, projectPeak, cpuRatio, peakRatio;
    for (int pair = 1; pair <= kPairs; ++pair) {
        const ChildRun excel = runChildSource(taskCount, years, "excel");
        const ChildRun project = runChildSource(taskCount, years, "project");
        if (!excel.ok || !project.ok) {
            std::fprintf(stderr, "a child run failed (pair %d)\n", pair);
            return 1;
        }
        std::printf("  pair %d: Excel task sheet %8.1f ms %6.1f MB, Microsoft Project XML %8.1f ms %6.1f MB\n", pair,
                    excel.cpuMs, excel.peakMb, project.cpuMs, project.peakMb);
        excelCpu.push_back(excel.cpuMs);
        projectCpu.push_back(project.cpuMs);
        excelPeak.push_back(excel.peakMb);
        projectPeak.push_back(project.peakMb);
        cpuRatio.push_back(excel.cpuMs > 0 ? project.cpuMs / excel.cpuMs : 0);
        peakRatio.push_back(excel.peakMb > 0 ? project.peakMb / excel.peakMb : 0);
    }
    std::printf("Medians (processor time of the run, peak memory):\n");
    std::printf("  %-38s %9.1f ms %6.1f MB\n", "Excel task sheet", medianOf(excelCpu), medianOf(excelPeak));
    std::printf("  %-38s %9.1f ms %6.1f MB\n", "Microsoft Project XML", medianOf(projectCpu), medianOf(projectPeak));
    std::printf("  %-38s %9.2f    %6.2f\n", "ratio XML / Excel (median of pairs)", medianOf(cpuRatio), medianOf(peakRatio));
    return 0;
}

int kindsWithValidTasks(const TvoProcess &engine)
{
    int kinds = 0;
    for (const auto &counters : engine.Counters)
        kinds += counters.ValidCount > 0 ? 1 : 0;
    return kinds;
}

} // namespace

int main(int argc, char **argv)
{
    // The heap set up as the program's main sets it up: without it every
    // fresh page of a run costs a fault, and the larger source pays most.
    const HeapPages::Outcome heap = HeapPages::adviseHeap();
    QCoreApplication app(argc, argv);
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

    const QString excelPath = folder.filePath(QStringLiteral("Schedule.xlsx"));
    const QString projectPath = folder.filePath(QStringLiteral("Schedule.xml"));
    std::printf("Process run from each source: %d tasks over %d years, every curve kind, man hours and cost%s\n", taskCount, years,
                heap == HeapPages::Outcome::Advised ? " (heap advised for huge pages)" : "");
    auto started = std::chrono::steady_clock::now();
    if (runs(1)) {
        if (!writeExcelSource(samples + QStringLiteral("Sample_Schedule.xlsx"), SDs->getItems(1)->SCF->DSF_TaskWS, excelPath,
                              taskCount, spanDays)) {
            std::fprintf(stderr, "cannot write the Excel source\n");
            return 1;
        }
        std::printf("  %-38s %9.1f ms (%lld bytes)\n", "writing the Excel task sheet", msSince(started),
                    static_cast<long long>(QFileInfo(excelPath).size()));
    }
    started = std::chrono::steady_clock::now();
    if (runs(2)) {
        if (!writeProjectSource(samples + QStringLiteral("Sample_Schedule.xml"), projectPath, taskCount, spanDays)) {
            std::fprintf(stderr, "cannot write the Microsoft Project source\n");
            return 1;
        }
        std::printf("  %-38s %9.1f ms (%lld bytes)\n", "writing the Microsoft Project XML", msSince(started),
                    static_cast<long long>(QFileInfo(projectPath).size()));
    }

    SDs->getItems(1)->SCF->setDSF_DrivePathFilenameExtnXL(excelPath);
    SDs->getItems(2)->SCF->setDSF_DrivePathFilenameExtnMP(projectPath);
    bool allSaved = true;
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
        if (!saved && AD) {
            for (const QString &line : AD->ErrorList)
                std::printf("    %s\n", qPrintable(line));
        }
    }
    XL.reset();
    MP.reset();
    qunsetenv("TVO_REGISTRY_DIR");
    return allSaved ? 0 : 1;
}
