#pragma once

#include "report_layout/TvoRFs.h"
#include "report_layout/TvoReportLists.h" // makeReportLists, freeReportLists
#include "tests/engine/EngineTestSupport.h"

#include <vector>

// The schedule of the worked example: five task rows over 4 to 15 March
// 2024 (Design, Build, Test, a blank row and a row with bad dates), every
// kind's dates, both quantities and % complete.
std::vector<TaskRow> handSchedule();

// The field of a list at a worksheet cell ("B27").
const TvoRF &at(const TvoRFs &fields, const char *cell);

#include "engine/ProcessSummaryForm.h"

#include <map>
#include <set>
#include <tuple>

// Records what the engine writes into the Summary window's grids.
class RecordingSummaryForm final : public ProcessSummaryForm {
public:
    using Cell = std::tuple<int, int, int>; // grid, column, row
    void setCells(int grid, int col, int row, QString text) override { texts[{grid, col, row}] = std::move(text); }
    void setCellFontColor(int grid, int col, int row, TColor color) override { fonts[{grid, col, row}] = color; }
    void setCellColor(int grid, int col, int row, TColor color) override { fills[{grid, col, row}] = color; }
    void setCellHorAlign(int, int, int, THorAlign) override {}
    void setCellGridLineLeftColor(int, int, int, TColor) override {}
    void setCellGridLineRightColor(int, int, int, TColor) override {}
    void setRowCount(int grid, int rowCount) override { rowCounts[grid] = rowCount; }
    void autoSizeColsMerged(int grid) override;
    int getColWidths(int grid, int col) const override;
    void setColWidths(int grid, int col, int width) override { widths[{grid, col}] = width; }
    void setColHide(int grid, int col, bool hidden) override;
    void setOpenOutputFileVisible(bool visible) override { openOutputFileVisible = visible; }

    QString text(int grid, int col, int row) const;
    std::map<Cell, QString> texts;
    std::map<Cell, TColor> fonts, fills;
    std::map<int, int> rowCounts;
    std::map<std::pair<int, int>, int> widths;
    std::set<std::pair<int, int>> hidden;
    bool openOutputFileVisible = false;
};
