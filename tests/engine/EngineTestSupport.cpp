#include "tests/engine/EngineTestSupport.h"

#include "config/TvoDF.h"
#include "config/TvoSDs.h"
#include "core/ProgressWindow.h"
#include "core/TvoUILs.h"
#include "core/TvoUP.h"
#include "base/Clock.h"
#include "base/DaySerial.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QLocale>

double day(int year, int month, int dayOfMonth) { return DaySerial::fromDate(QDate(year, month, dayOfMonth)); }

QString dateText(int year, int month, int dayOfMonth)
{
    return QDate(year, month, dayOfMonth).toString(QStringLiteral("dd/MM/yyyy"));
}

void markCloseHints()
{
    for (int text : {2187, 2188, 2189, 2260})
        UILs->getItems(UILIndex)->setUIT(text, QStringLiteral("Close hint %1").arg(text));
}

QString closeHint(const StdDlgMessage &message)
{
    return message.buttons[2] ? message.buttons[2]->hint : QString();
}

void EngineTest::SetUp()
{
    loadCatalogueForTests();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    Clock::setFixedNow(QDateTime(QDate(2024, 6, 3), QTime(9, 15)));
    // Time passes between two looks at the clock, as in a real run: a counted
    // loop's progress line is rewritten at each of its strides.
    Clock::setMonotonicMs(0, ProgressCounter::MinIntervalMs);
    UP = std::make_unique<TvoUP>();
    DF = std::make_unique<TvoDF>();
    SDs = std::make_unique<TvoSDs>();
    SDs->setActiveSD(SDs->AddDefinition());
    SDs->activeItem()->SCF->setDataSourceType(TvoSCF::DataSourceXL);
    engine = std::make_unique<TvoProcess>();
}

void EngineTest::TearDown()
{
    engine.reset();
    SDs.reset();
    DF.reset();
    UP.reset();
    Clock::reset();
    QLocale::setDefault(QLocale::c());
}

TvoSCO &EngineTest::options() { return *SDs->activeItem()->SCO; }

void EngineTest::loadSettings() { engine->LoadRunSettings(SDs->ActiveSD()); }

void EngineTest::loadTasks(const std::vector<TaskRow> &rows)
{
    TvoProcess &e = *engine;
    const int count = static_cast<int>(rows.size());
    e.SizeTaskTable(count);
    for (int t = 1; t <= count; ++t) {
        const TaskRow &row = rows[static_cast<size_t>(t - 1)];
        e.TaskRowNo[t] = t + 1;
        e.TaskID[t] = row.id;
        e.TaskName[t] = row.name;
        e.BaselineStartDate[t] = row.baselineStart;
        e.BaselineFinishDate[t] = row.baselineFinish;
        e.BaselineEarlyStartDate[t] = row.baselineEarlyStart;
        e.BaselineEarlyFinishDate[t] = row.baselineEarlyFinish;
        e.BaselineLateStartDate[t] = row.baselineLateStart;
        e.BaselineLateFinishDate[t] = row.baselineLateFinish;
        e.BaselineManHours[t] = row.baselineManHours;
        e.BaselineCost[t] = row.baselineCost;
        e.StartDate[t] = row.start;
        e.FinishDate[t] = row.finish;
        e.EarlyStartDate[t] = row.earlyStart;
        e.EarlyFinishDate[t] = row.earlyFinish;
        e.LateStartDate[t] = row.lateStart;
        e.LateFinishDate[t] = row.lateFinish;
        e.ManHours[t] = row.manHours;
        e.Cost[t] = row.cost;
        e.PctComplete[t] = row.pctComplete;
        e.RecordTaskEmptiness(t, row.blank);
    }
    e.FilterTasks(false, {});
}

void EngineTest::runStages(bool full)
{
    engine->ValidateEnabledKinds();
    engine->CheckValidData(uiText(1753));
    engine->ValidateCutOffDate();
    engine->BuildDayGrid();
    engine->CalcSeriesEnabledKinds();
    if (!full)
        return;
    if (engine->GeneratePSC)
        engine->CalculatePercentSCurves();
    if (engine->GeneratePHG)
        engine->CalculatePercentHistograms();
    if (engine->GenerateTPD)
        engine->CalculateTaskProgress();
}

std::vector<double> EngineTest::column(int c) const
{
    const std::vector<double> &cells = engine->SeriesTable[static_cast<size_t>(c)];
    return std::vector<double>(cells.begin() + 1, cells.end());
}

void expectColumn(const std::vector<double> &actual, const std::vector<double> &expected, const char *what)
{
    SCOPED_TRACE(what);
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t d = 0; d < expected.size(); ++d)
        EXPECT_DOUBLE_EQ(actual[d], expected[d]) << "day " << d + 1;
}

std::vector<QStringList> whitePaperTable(const QString &header)
{
    QFile file(QStringLiteral(TVO_SOURCE_DIR "/docs/white-paper.md"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    std::vector<QStringList> rows;
    bool inTable = false;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.startsWith(header)) {
            inTable = true;
            continue;
        }
        if (!inTable)
            continue;
        if (!line.startsWith(u'|'))
            break;
        if (line.startsWith(QStringLiteral("|---")))
            continue;
        QStringList cells = line.split(u'|');
        cells = cells.mid(1, cells.size() - 2);
        for (QString &cell : cells)
            cell = cell.trimmed();
        rows.push_back(cells);
    }
    return rows;
}
