// Times a whole Process run on a generated schedule: 10,000 tasks over five
// years with every curve kind, both quantities, the percent curves and the
// task progress on, from the task table to the saved output workbook made
// from the default template.  Prints the time of each part and the peak memory.
// The dates are texts of one form: "numbers" (06/05/2031, as a task sheet's
// text cell holds it), "cells" (2031-05-06, as a date cell's value travels to
// the run) or "words" (Tue 6 May 2031); with words, the first such text's
// reading is timed apart, with the memory it takes.
//
//   ProcessRunBench [task count] [years] [template | -] [numbers | cells | words]
#include "bench/BenchSupport.h"
#include "config/TvoDF.h"
#include "config/TvoSDs.h"
#include "core/ProgressWindow.h"
#include "core/TvoAD.h"
#include "core/TvoUILs.h"
#include "core/TvoUP.h"
#include "core/Utilities.h"
#include "base/Clock.h"
#include "base/DaySerial.h"
#include "engine/TvoProcess.h"
#include "excel/TvoXL.h"
#include "platform/workbook/WorkbookServer.h"
#include "report_layout/TvoReportLists.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

namespace {

// The task table as an extraction leaves it: every kind's dates as texts, quantities as numbers.
void fillSchedule(TvoProcess &engine, int taskCount, int spanDays, const QString &form)
{
    const QDate first(2020, 1, 1);
    const QLocale english(QLocale::English, QLocale::UnitedKingdom);
    auto text = [&](int offset) {
        const QDate day = first.addDays(offset);
        if (form == QLatin1String("cells"))
            return DaySerial::isoText(DaySerial::fromDate(day));
        if (form == QLatin1String("words"))
            return english.toString(day, QStringLiteral("ddd d MMMM yyyy"));
        return day.toString(QStringLiteral("dd/MM/yyyy"));
    };
    Lcg random;
    engine.SizeTaskTable(taskCount);
    for (int t = 1; t <= taskCount; ++t) {
        const int length = 1 + random.below(60);
        const int start = random.below(spanDays - length - 20) + 10;
        const int slip = random.below(20);
        engine.TaskRowNo[t] = t + 1;
        engine.TaskID[t] = QString::number(t);
        engine.TaskName[t] = QStringLiteral("Task %1").arg(t);
        engine.BaselineStartDate[t] = engine.BaselineLateStartDate[t] = text(start);
        engine.BaselineFinishDate[t] = engine.BaselineEarlyFinishDate[t] = text(start + length - 1);
        engine.BaselineEarlyStartDate[t] = text(start - random.below(10));
        engine.BaselineLateFinishDate[t] = text(start + length - 1 + random.below(10));
        engine.StartDate[t] = engine.LateStartDate[t] = text(start + slip);
        engine.FinishDate[t] = engine.EarlyFinishDate[t] = text(start + slip + length - 1);
        engine.EarlyStartDate[t] = text(start + slip - random.below(10));
        engine.LateFinishDate[t] = text(start + slip + length - 1 + random.below(10));
        engine.BaselineManHours[t] = 8.0 * length;
        engine.BaselineCost[t] = 120.0 * length;
        engine.ManHours[t] = 8.0 * length + random.below(40);
        engine.Cost[t] = 125.0 * length;
        engine.PctComplete[t] = random.below(101);
        engine.RecordTaskEmptiness(t, false);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int taskCount = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    const int years = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const int spanDays = 365 * years + 1;
    // The default template beside the sources, or the one given.
    const QString templatePath = argc > 3 && QLatin1String(argv[3]) != QLatin1String("-")
        ? QString::fromLocal8Bit(argv[3])
        : QCoreApplication::applicationDirPath() + QStringLiteral("/../../Templates/Telvane_ZAV_Orvex_Template.xlsx");
    const QString form = argc > 4 ? QString::fromLatin1(argv[4]) : QStringLiteral("numbers");

    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    Clock::setFixedNow(QDateTime(QDate(2022, 6, 15), QTime(12, 0)));
    UILs = std::make_unique<TvoUILs>();
    LoadEnglish(*UILs, UILIndex);
    UP = std::make_unique<TvoUP>();
    DF = std::make_unique<TvoDF>();
    AD = std::make_unique<TvoAD>();
    SDs = std::make_unique<TvoSDs>();
    makeReportLists();
    WorkbookApplication::registerServer();
    XL = std::make_unique<TvoXL>(9);

    QTemporaryDir folder;
    const QString outputPath = folder.filePath(QStringLiteral("Bench.xlsx"));
    SDs->setActiveSD(SDs->AddDefinition());
    TvoSD &definition = *SDs->activeItem();
    definition.SCF->setDataSourceType(TvoSCF::DataSourceXL);
    definition.SCF->setTF_DrivePathFilenameExtnXL(templatePath);
    definition.SCF->setOF_DrivePathFilenameExtnXL(outputPath);
    TvoSCO &options = *definition.SCO;
    for (auto set : {&TvoSCO::setGenerateBL, &TvoSCO::setGenerateEarlyBL, &TvoSCO::setGenerateLateBL, &TvoSCO::setGenerateACT,
                     &TvoSCO::setGenerateTGT, &TvoSCO::setGenerateEarlyTGT, &TvoSCO::setGenerateLateTGT,
                     &TvoSCO::setGeneratePSC, &TvoSCO::setGeneratePHG, &TvoSCO::setGenerateTPD, &TvoSCO::setGraphMH,
                     &TvoSCO::setGraphCost})
        (options.*set)(true);
    options.setMHPPPD(8);
    options.setCutOffDate(DaySerial::fromDate(QDate(2022, 6, 15)));

    if (form == QLatin1String("words")) {
        // The first text with words makes the languages' tables.
        const long tablesBefore = peakKilobytes();
        const auto firstStarted = std::chrono::steady_clock::now();
        const bool read = ReadDateText(QStringLiteral("Tue 6 May 2031")).day.has_value();
        std::printf("  %-34s %9.1f ms, %.1f MB more peak memory%s\n", "first text with words", msSince(firstStarted),
                    (peakKilobytes() - tablesBefore) / 1024.0, read ? "" : " (not read)");
    }
    const long before = peakKilobytes();
    TvoProcess engine;
    double readingMs = 0;
    // No data source workbook is read: the task table is filled in its place.
    engine.Reading.OpenWorkbooks = [] {};
    engine.Reading.ExtractTasksXL = [&] {
        const auto started = std::chrono::steady_clock::now();
        fillSchedule(engine, taskCount, spanDays, form);
        readingMs = msSince(started);
    };
    std::printf("Process run benchmark: %d tasks over %d years, every curve kind, man hours and cost, dates as %s\n", taskCount,
                years, qPrintable(form));
    std::printf("(the task table is filled as an extraction leaves it; reading a workbook or a schedule is not timed)\n");
    const auto started = std::chrono::steady_clock::now();
    const bool succeeded = engine.ProcessDefinition(SDs->ActiveSD());
    const double totalMs = msSince(started);
    std::printf("  %-34s %9.1f ms\n", "task table", readingMs);
    std::printf("  %-34s %9.1f ms\n", "whole run, to the saved workbook", totalMs);
    std::printf("Result: %s; output file %lld bytes\n", succeeded ? "saved" : "failed",
                static_cast<long long>(QFileInfo(outputPath).size()));
    const long peak = peakKilobytes();
    std::printf("Peak memory: %.1f MB (%.1f MB before the run)\n", peak / 1024.0, before / 1024.0);
    XL.reset();
    return succeeded ? 0 : 1;
}
