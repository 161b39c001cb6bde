// Times the engine's computing stages on a generated schedule: 10,000 tasks
// over five years with every curve kind, both quantities, the percent curves
// and the task progress on.  Prints the time of each stage and the peak memory.
//
//   EngineBench [task count] [years]
#include "bench/BenchSupport.h"
#include "config/TvoDF.h"
#include "config/TvoSDs.h"
#include "core/TvoUILs.h"
#include "core/TvoUP.h"
#include "base/Clock.h"
#include "base/DaySerial.h"
#include "engine/TvoProcess.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>

#include <chrono>
#include <cstdio>
#include <functional>

namespace {

// Offset 0 is the first day itself, so offset 31 from 1 January 2020 gives "01/02/2020": day
// before month, as in the British locale that main sets.
QString text(const QDate &first, int dayOffset) { return first.addDays(dayOffset).toString(QStringLiteral("dd/MM/yyyy")); }

// Fills tasks 1 to taskCount from the fixed-seed generator. The draws follow one sequence, so
// adding, removing or moving a call of below() changes the dates and amounts of everything drawn
// after it, and times are then no longer comparable with earlier runs.
void fillSchedule(TvoProcess &engine, int taskCount, int spanDays)
{
    const QDate first(2020, 1, 1);
    Lcg random;
    engine.SizeTaskTable(taskCount);
    for (int t = 1; t <= taskCount; ++t) {
        // Blank rows draw no random numbers. Of 10,000 tasks 20 are blank, and as those are also
        // multiples of 100, 80 rather than 100 get the reversed finish below.
        const bool blank = t % 500 == 0;
        if (!blank) {
            const int length = 1 + random.below(60);
            // The argument of below() has to stay above zero, since it is a divisor: the shortest
            // span, 366 days, less a length of 60 and 20 more leaves 286. The 10 added keeps early
            // dates, up to 9 days sooner, from falling before the first day.
            const int start = random.below(spanDays - length - 20) + 10;
            const int slip = random.below(20);
            engine.TaskID[t] = QString::number(t);
            engine.TaskName[t] = QStringLiteral("Task %1").arg(t);
            engine.BaselineStartDate[t] = text(first, start);
            engine.BaselineFinishDate[t] = text(first, start + length - 1);
            engine.BaselineEarlyStartDate[t] = text(first, start - random.below(10));
            engine.BaselineEarlyFinishDate[t] = text(first, start + length - 1);
            engine.BaselineLateStartDate[t] = text(first, start);
            engine.BaselineLateFinishDate[t] = text(first, start + length - 1 + random.below(10));
            engine.StartDate[t] = text(first, start + slip);
            // One task in a hundred finishes before it starts: invalid for Actual and Target.
            engine.FinishDate[t] = t % 100 == 0 ? text(first, start + slip - 2) : text(first, start + slip + length - 1);
            engine.EarlyStartDate[t] = text(first, start + slip - random.below(10));
            engine.EarlyFinishDate[t] = text(first, start + slip + length - 1);
            engine.LateStartDate[t] = text(first, start + slip);
            engine.LateFinishDate[t] = text(first, start + slip + length - 1 + random.below(10));
            // Amounts grow with the task's length: 10 days give 80 baseline man hours and a
            // baseline cost of 1200, against a current cost of 1250.
            engine.BaselineManHours[t] = 8.0 * length;
            engine.BaselineCost[t] = 120.0 * length;
            engine.ManHours[t] = 8.0 * length + random.below(40);
            engine.Cost[t] = 125.0 * length;
            // 101 so that 100 percent can be drawn as well as 0.
            engine.PctComplete[t] = random.below(101);
        }
        // Called for blank rows too, so that each row of the table has its state recorded.
        engine.RecordTaskEmptiness(t, blank);
    }
    engine.FilterTasks(false, {});
}

// Runs the step once, prints its time and returns it for the caller's sums. The step ends before
// this returns, so it may capture the caller's locals by reference.
double timed(const char *stage, const std::function<void()> &step)
{
    const auto started = std::chrono::steady_clock::now();
    step();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    std::printf("  %-34s %9.1f ms\n", stage, ms);
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // An argument that is no number reads as 0 and is raised to 1; the same holds for the years.
    const int taskCount = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    const int years = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const int spanDays = 365 * years + 1;

    // Locale and clock are fixed so that a run does not depend on the machine's settings or the
    // day it is made; the fixed day is also the cut-off date set below.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    Clock::setFixedNow(QDateTime(QDate(2022, 6, 15), QTime(12, 0)));
    UILs = std::make_unique<TvoUILs>();
    LoadEnglish(*UILs, UILIndex);
    UP = std::make_unique<TvoUP>();
    DF = std::make_unique<TvoDF>();
    SDs = std::make_unique<TvoSDs>();
    SDs->setActiveSD(SDs->AddDefinition());
    TvoSCO &options = *SDs->activeItem()->SCO;
    // The list's type is deduced from its elements, so each setter named here must have the same
    // signature.
    for (auto set : {&TvoSCO::setGenerateBL, &TvoSCO::setGenerateEarlyBL, &TvoSCO::setGenerateLateBL, &TvoSCO::setGenerateACT,
                     &TvoSCO::setGenerateTGT, &TvoSCO::setGenerateEarlyTGT, &TvoSCO::setGenerateLateTGT,
                     &TvoSCO::setGeneratePSC, &TvoSCO::setGeneratePHG, &TvoSCO::setGenerateTPD, &TvoSCO::setGraphMH,
                     &TvoSCO::setGraphCost})
        (options.*set)(true);
    options.setCutOffDate(DaySerial::fromDate(QDate(2022, 6, 15)));

    // Read before the engine exists, because the peak never falls by itself: the growth up to the
    // later reading is what the table and the stages added.
    const long before = peakKilobytes();
    TvoProcess engine;
    engine.LoadRunSettings(SDs->ActiveSD());
    std::printf("Engine benchmark: %d tasks over %d years, every curve kind, man hours and cost\n", taskCount, years);
    double total = 0;
    // Filling the table counts towards "all" but is kept out of the computing sum, which covers
    // the engine's stages only.
    total += timed("task table (as an extraction)", [&] { fillSchedule(engine, taskCount, spanDays); });
    double computing = 0;
    computing += timed("validation, 7 kinds", [&] { engine.ValidateEnabledKinds(); });
    computing += timed("no-valid-data check", [&] { engine.CheckValidData(QStringLiteral("Tasks")); });
    computing += timed("cut-off date rule", [&] { engine.ValidateCutOffDate(); });
    computing += timed("day grid", [&] { engine.BuildDayGrid(); });
    computing += timed("daily series, 7 kinds", [&] { engine.CalcSeriesEnabledKinds(); });
    computing += timed("percent S curves", [&] { engine.CalculatePercentSCurves(); });
    computing += timed("percent histograms", [&] { engine.CalculatePercentHistograms(); });
    computing += timed("task progress, 6 kinds", [&] { engine.CalculateTaskProgress(); });
    total += computing;
    std::printf("  %-34s %9.1f ms\n", "validation to task progress", computing);
    std::printf("  %-34s %9.1f ms\n", "all", total);
    // These counts depend on the generated schedule, so a change in them between runs with the
    // same arguments shows that the times are not of the same work.
    std::printf("Days in the grid: %d; valid tasks: Baseline %d, Actual %d, Target %d\n", engine.DayCount,
                engine.Counters[Kind::BL].ValidCount, engine.Counters[Kind::ACT].ValidCount,
                engine.Counters[Kind::TGT].ValidCount);
    const long peak = peakKilobytes();
    std::printf("Peak memory: %.1f MB (%.1f MB before the engine's data)\n", peak / 1024.0, before / 1024.0);
    engine.FreeRunArrays();
    return 0;
}
