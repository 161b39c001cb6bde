#pragma once

#include "report_layout/TCellLook.h"
#include "report_layout/THorAlign.h"
#include "report_layout/TvoColor.h"

#include <QString>

#include <span>
#include <utility>

// What the engine writes into the Summary window at the end of a run: the
// cell texts and colours of its four grids, the Task Summary's row count and
// hidden columns, the column widths and the Open Output File button.  Cells
// are addressed as the report layouts give them (column A = 1, row 1 = the
// worksheet's first row).  The Summary window implements this; tests record it.
class ProcessSummaryForm {
public:
    enum Grid { ProjectSummary, TaskSummary, BaselineSummary, TargetSummary };

    virtual ~ProcessSummaryForm() = default;

    // The text is given over: the window keeps it without a copy.
    virtual void setCells(int grid, int col, int row, QString text) = 0;
    virtual void setCellFontColor(int grid, int col, int row, TColor color) = 0;
    virtual void setCellColor(int grid, int col, int row, TColor color) = 0;
    virtual void setCellHorAlign(int grid, int col, int row, THorAlign align) = 0;
    virtual void setCellGridLineLeftColor(int grid, int col, int row, TColor color) = 0;
    virtual void setCellGridLineRightColor(int grid, int col, int row, TColor color) = 0;
    // A cell's alignment, side grid lines and colours in one call, as the
    // five setters above in that order leave them: a large run sets them
    // for every task cell.
    virtual void setCellLook(int grid, int col, int row, const TCellLook &look)
    {
        setCellHorAlign(grid, col, row, look.horAlign);
        setCellGridLineLeftColor(grid, col, row, look.gridLineLeftColor);
        setCellGridLineRightColor(grid, col, row, look.gridLineRightColor);
        setCellFontColor(grid, col, row, look.fontColor);
        setCellColor(grid, col, row, look.color);
    }
    // A row's cells from column firstCol on, in one call: the texts given
    // over (as setCells), or the looks, left to right (as setCellLook).  A
    // large run writes its task rows so.
    virtual void setRowCells(int grid, int row, int firstCol, std::span<QString> texts)
    {
        for (std::size_t n = 0; n < texts.size(); ++n)
            setCells(grid, firstCol + static_cast<int>(n), row, std::move(texts[n]));
    }
    virtual void setRowLooks(int grid, int row, int firstCol, std::span<const TCellLook> looks)
    {
        for (std::size_t n = 0; n < looks.size(); ++n)
            setCellLook(grid, firstCol + static_cast<int>(n), row, looks[n]);
    }
    virtual void setRowCount(int grid, int rowCount) = 0;
    // Room for the rows a grid is about to grow to in steps, made once.
    virtual void reserveRows(int grid, int rowCount)
    {
        (void)grid;
        (void)rowCount;
    }
    // Fits every column to its widest cell, merged blocks shared out.
    virtual void autoSizeColsMerged(int grid) = 0;
    virtual int getColWidths(int grid, int col) const = 0;
    virtual void setColWidths(int grid, int col, int width) = 0;
    virtual void setColHide(int grid, int col, bool hidden) = 0;
    virtual void setOpenOutputFileVisible(bool visible) = 0;
    // Around the writes into one grid: the window may hold back its repaints
    // and its layout until the end, once for the whole grid.  Every
    // beginUpdate is matched by one endUpdate, also when a run stops.
    virtual void beginUpdate(int grid) { (void)grid; }
    virtual void endUpdate(int grid) { (void)grid; }
};
