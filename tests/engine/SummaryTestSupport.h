#pragma once

#include "report_layout/TvoRFs.h"
#include "tests/engine/EngineTestSupport.h"

#include <vector>

// The schedule of the worked example: five task rows over 4 to 15 March
// 2024 (Design, Build, Test, a blank row and a row with bad dates), every
// kind's dates, both quantities and % complete.
std::vector<TaskRow> handSchedule();

// The ten report layout lists, made and filled as the start-up does; and freed.
void makeReportLists();
void freeReportLists();

// The field of a list at a worksheet cell ("B27").
const TvoRF &at(const TvoRFs &fields, const char *cell);
