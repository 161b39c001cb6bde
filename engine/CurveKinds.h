#pragma once

#include <QString>

#include <array>

// The seven curve kinds, always handled in this order.  In engine names a
// kind is a suffix: StartBL, ValidCountEarlyTGT...; here it indexes the
// engine's per-kind arrays (TaskValid[Kind::BL] is the Baseline flag).
namespace Kind {
enum : int { BL, EarlyBL, LateBL, ACT, TGT, EarlyTGT, LateTGT };
constexpr int Count = 7;
} // namespace Kind

// Rows of the data source map (1..19) that the engine reads by number.
namespace MapRow {
enum : int {
    TaskID = 1,
    TaskName,
    BaselineStartDate,
    BaselineFinishDate,
    BaselineEarlyStartDate,
    BaselineEarlyFinishDate,
    BaselineLateStartDate,
    BaselineLateFinishDate,
    BaselineManHours,
    BaselineCost,
    StartDate,
    FinishDate,
    EarlyStartDate,
    EarlyFinishDate,
    LateStartDate,
    LateFinishDate,
    ManHours,
    Cost,
    PctComplete,
};
constexpr int Count = 19;
} // namespace MapRow

// What differs from one kind to the next: its data source map fields, its
// texts (catalogue numbers), its Task Summary column and its columns in the
// series table.
struct CurveKindTraits {
    const char *name;        // "Baseline Early"
    int parent;              // the kind that must be on too (Early and Late), else -1
    int startRow, finishRow; // data source map rows of its dates
    int manHoursRow, costRow;
    int validatingText;      // "Validating Task (... S Curve): %d of %d..."
    int datesText;           // "Processing Start and Finish Dates (... S Curve)..."
    int finishReasonText;    // "Before ... Start Date"
    int zeroManHoursText, zeroCostText;
    int taskSummaryColumn;   // 4..10
    int seriesPosition;      // place inside a group of seven series columns
    std::array<int, 5> seriesTexts; // man hours/day, S curve MH, man power, cost/day, S curve cost
    int sCurveCostFirstDay;  // the day the S curve cost line shows first (1 or 0)
    int beforeRangeText;     // "The Cut Off Date is before the earliest ..."
    const char *beforeRangeId;
    int afterRangeText;      // "The Cut Off Date is after the latest ..."
    const char *afterRangeId;
    int noDataBit;
    int noDataText1, noDataText2; // "Unable to generate ... Data." / "No Tasks containing ..."
    const char *noDataId;
    int progressText;        // "Calculating ... Task Progress for Day: %d of %d...", -1 for Actual
    int progressPosition;    // place inside a group of six progress columns, -1 for Actual
};

const CurveKindTraits &curveKind(int kind);

// Series table columns of a kind at position p (0..6).
namespace SeriesColumn {
constexpr int SCurveMH = 2;
constexpr int PctSCurveMHBL = 9;
constexpr int PctSCurveMHTGT = 16;
constexpr int MHPerDay = 23;
constexpr int PctHistogramMHBL = 30;
constexpr int PctHistogramMHTGT = 37;
constexpr int ManPower = 44;
constexpr int SCurveCost = 51;
constexpr int PctSCurveCostBL = 58;
constexpr int PctSCurveCostTGT = 65;
constexpr int CostPerDay = 72;
constexpr int PctHistogramCostBL = 79;
constexpr int PctHistogramCostTGT = 86;
// Task progress: five groups of six, the status s (0 Not Started .. 4 Finished).
constexpr int TaskProgress = 93;
constexpr int Count = 123;
} // namespace SeriesColumn
