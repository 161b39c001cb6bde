#include "tests/engine/SummaryTestSupport.h"

#include "report_layout/TvoReportLists.h"

namespace {

QString summaryMarch(int dayOfMonth) { return dateText(2024, 3, dayOfMonth); }

} // namespace

std::vector<TaskRow> handSchedule()
{
    TaskRow design;
    design.id = QStringLiteral("1");
    design.name = QStringLiteral("Design");
    design.baselineStart = summaryMarch(4), design.baselineFinish = summaryMarch(6);
    design.baselineEarlyStart = summaryMarch(4), design.baselineEarlyFinish = summaryMarch(5);
    design.baselineLateStart = summaryMarch(5), design.baselineLateFinish = summaryMarch(7);
    design.baselineManHours = 24, design.baselineCost = 300;
    design.start = summaryMarch(4), design.finish = summaryMarch(7);
    design.earlyStart = summaryMarch(4), design.earlyFinish = summaryMarch(8);
    design.lateStart = summaryMarch(5), design.lateFinish = summaryMarch(8);
    design.manHours = 40, design.cost = 400, design.pctComplete = 100; // an Excel percentage: 100%

    TaskRow build;
    build.id = QStringLiteral("2");
    build.name = QStringLiteral("Build");
    build.baselineStart = summaryMarch(7), build.baselineFinish = summaryMarch(11);
    build.baselineEarlyStart = summaryMarch(6), build.baselineEarlyFinish = summaryMarch(10);
    build.baselineLateStart = summaryMarch(8), build.baselineLateFinish = summaryMarch(12);
    build.baselineManHours = 80, build.baselineCost = 1000;
    build.start = summaryMarch(8), build.finish = summaryMarch(13);
    build.earlyStart = summaryMarch(7), build.earlyFinish = summaryMarch(12);
    build.lateStart = summaryMarch(9), build.lateFinish = summaryMarch(14);
    build.manHours = 72, build.cost = 600, build.pctComplete = 40; // 40%

    TaskRow test;
    test.id = QStringLiteral("3");
    test.name = QStringLiteral("Test");
    test.baselineStart = summaryMarch(12), test.baselineFinish = summaryMarch(13);
    test.baselineEarlyStart = summaryMarch(11), test.baselineEarlyFinish = summaryMarch(12);
    test.baselineLateStart = summaryMarch(13), test.baselineLateFinish = summaryMarch(14);
    test.baselineManHours = 16, test.baselineCost = 0; // warned for the three Baseline kinds
    test.start = summaryMarch(14), test.finish = summaryMarch(15);
    test.earlyStart = summaryMarch(13), test.earlyFinish = summaryMarch(14);
    test.lateStart = summaryMarch(15), test.lateFinish = summaryMarch(14); // finishes before it starts: not Target Late
    test.manHours = 16, test.cost = 160, test.pctComplete = 0;

    TaskRow blank;
    blank.blank = true;

    TaskRow bad;
    bad.id = QStringLiteral("5");
    bad.name = QStringLiteral("Bad");
    bad.baselineFinish = QStringLiteral("abc");

    return {design, build, test, blank, bad};
}

// The field of a list at a worksheet cell.
const TvoRF &at(const TvoRFs &fields, const char *cell)
{
    for (int n = 1; n <= fields.Count(); ++n) {
        if (fields.getItems(n)->Cell == QLatin1String(cell))
            return *fields.getItems(n);
    }
    ADD_FAILURE() << "no field at " << cell;
    return *fields.getItems(0);
}


void RecordingSummaryForm::autoSizeColsMerged(int grid)
{
    // A column is as wide as its longest text, in characters.
    for (const auto &[cell, text] : texts) {
        if (std::get<0>(cell) == grid) {
            int &width = widths[{grid, std::get<1>(cell)}];
            width = std::max(width, static_cast<int>(text.size()));
        }
    }
}

int RecordingSummaryForm::getColWidths(int grid, int col) const
{
    const auto found = widths.find({grid, col});
    return found == widths.end() ? 0 : found->second;
}

void RecordingSummaryForm::setColHide(int grid, int col, bool isHidden)
{
    if (isHidden)
        hidden.insert({grid, col});
    else
        hidden.erase({grid, col});
}

QString RecordingSummaryForm::text(int grid, int col, int row) const
{
    const auto found = texts.find({grid, col, row});
    return found == texts.end() ? QString() : found->second;
}
