/*
 * Holds one constant row of traits per curve kind and hands it out by kind number, so that code
 * handling a kind can look up its map rows, texts and columns instead of branching on it.
 */
#include "engine/CurveKinds.h"

namespace {

using MapRow::BaselineCost;
using MapRow::BaselineManHours;
using MapRow::Cost;
using MapRow::ManHours;

// Rows must stay in the order of the Kind enum, since the kind is the index. Column positions
// follow another order, with Early before its parent: Baseline is kind 0 but series position 1.
// Progress positions close the gap that Actual leaves, so Target Early is 4 in the series and 3
// there. Each noDataBit is 1 << kind, so several kinds fit in one mask.
const std::array<CurveKindTraits, Kind::Count> traits{{
    {"Baseline", -1, MapRow::BaselineStartDate, MapRow::BaselineFinishDate, BaselineManHours, BaselineCost,
     527, 534, 1746, 1820, 1821, 5, 1, {572, 573, 578, 593, 594}, 1,
     2412, "UP014", 2415, "UP020", 1, 2489, 2490, "UP007", 663, 1},
    {"Baseline Early", Kind::BL, MapRow::BaselineEarlyStartDate, MapRow::BaselineEarlyFinishDate, BaselineManHours,
     BaselineCost, 528, 535, 1747, 1820, 1821, 4, 0, {581, 582, 579, 599, 600}, 1,
     2413, "UP015", 2416, "UP021", 2, 2491, 2492, "UP008", 664, 0},
    {"Baseline Late", Kind::BL, MapRow::BaselineLateStartDate, MapRow::BaselineLateFinishDate, BaselineManHours,
     BaselineCost, 529, 536, 1748, 1820, 1821, 6, 2, {587, 588, 580, 605, 606}, 1,
     2414, "UP016", 2417, "UP022", 4, 2493, 2494, "UP009", 665, 2},
    {"Actual", -1, MapRow::StartDate, MapRow::FinishDate, ManHours, Cost,
     530, 537, 1749, 1822, 1823, 7, 3, {611, 612, 617, 618, 619}, 0,
     2418, "UP017", 2421, "UP023", 8, 2495, 2496, "UP010", -1, -1},
    {"Target", -1, MapRow::StartDate, MapRow::FinishDate, ManHours, Cost,
     531, 538, 1749, 1822, 1823, 9, 5, {624, 625, 630, 645, 646}, 0,
     2418, "UP017", 2421, "UP023", 16, 2497, 2498, "UP011", 666, 4},
    {"Target Early", Kind::TGT, MapRow::EarlyStartDate, MapRow::EarlyFinishDate, ManHours, Cost,
     532, 539, 1750, 1822, 1823, 8, 4, {633, 634, 631, 651, 652}, 0,
     2419, "UP018", 2422, "UP024", 32, 2499, 2500, "UP012", 667, 3},
    {"Target Late", Kind::TGT, MapRow::LateStartDate, MapRow::LateFinishDate, ManHours, Cost,
     533, 540, 1751, 1822, 1823, 10, 6, {639, 640, 632, 657, 658}, 0,
     2420, "UP019", 2423, "UP025", 64, 2501, 2502, "UP013", 668, 5},
}};

} // namespace

// The index is not checked: kind must be 0 to 6, so test a parent of -1 before passing it on.
const CurveKindTraits &curveKind(int kind) { return traits[static_cast<size_t>(kind)]; }
