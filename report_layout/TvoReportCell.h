#pragma once

#include "report_layout/THorAlign.h"
#include "report_layout/TvoColor.h"

#include <QString>

#include <cstdint>

// What a heading cell and a field cell of a report layout share: the
// worksheet cell and, as Col and Row, the same position in the Summary
// window's grid, with the look of that grid cell.  Fields are read directly
// and set through the setters, each of which stores only a changed value.
//
// Every layout keeps these rules: Col and Row are the column number (A = 1)
// and row of Cell; MergeCol and MergeRow are -1 exactly when the cell is not
// merged, else the last column and row of the block; the two ellipsis flags
// are never both set; border lines are black or silver.
class TvoReportCell {
public:
    QString Cell; // A1 notation: column letters, then the row ("G47")
    std::int32_t Col = 0;
    std::int32_t Row = 0;
    THorAlign HorAlign = haCenter;
    bool FontBold = false;
    TColor FontColor = clWindowText;
    TColor Color = clWindow; // the fill
    TColor GridLineTopColor = clWindowText;
    TColor GridLineLeftColor = clWindowText;
    TColor GridLineBottomColor = clWindowText;
    TColor GridLineRightColor = clWindowText;
    bool EllipsifyPath = false; // shorten a too-wide text in its middle, keeping a path's end
    bool EllipsifyText = false; // cut a too-wide text after its last whole word
    bool Merged = false;        // the top-left cell of a merged block
    std::int32_t MergeCol = -1;
    std::int32_t MergeRow = -1;

    void setCell(const QString &value) { store(Cell, value); }
    void setCol(std::int32_t value) { store(Col, value); }
    void setRow(std::int32_t value) { store(Row, value); }
    void setHorAlign(THorAlign value) { store(HorAlign, value); }
    void setFontBold(bool value) { store(FontBold, value); }
    void setFontColor(TColor value) { store(FontColor, value); }
    void setColor(TColor value) { store(Color, value); }
    void setGridLineTopColor(TColor value) { store(GridLineTopColor, value); }
    void setGridLineLeftColor(TColor value) { store(GridLineLeftColor, value); }
    void setGridLineBottomColor(TColor value) { store(GridLineBottomColor, value); }
    void setGridLineRightColor(TColor value) { store(GridLineRightColor, value); }
    void setEllipsifyPath(bool value) { store(EllipsifyPath, value); }
    void setEllipsifyText(bool value) { store(EllipsifyText, value); }
    void setMerged(bool value) { store(Merged, value); }
    void setMergeCol(std::int32_t value) { store(MergeCol, value); }
    void setMergeRow(std::int32_t value) { store(MergeRow, value); }

    // The column letters of Cell ("XFD100" gives "XFD"), with which the
    // engine addresses the cells of further rows of the same column: of the
    // first three characters in upper case, those up to the last letter;
    // empty when there is none.
    QString getColLetters() const;

    // Sets every layout field from layout through the setters, in the
    // record's order (Cell first, MergeRow last).
    void setLayout(const TvoReportCell &layout);

protected:
    void InitLayout() { *this = TvoReportCell(); }

    template <typename T>
    static void store(T &field, const T &value)
    {
        if (field != value)
            field = value;
    }
};

// The layout fields of one cell, in the argument order of the lists' Add
// operations (EllipsifyText before EllipsifyPath).
TvoReportCell makeCellLayout(const QString &cell, std::int32_t col, std::int32_t row, THorAlign horAlign,
                             bool fontBold, TColor fontColor, TColor color, TColor gridLineTopColor,
                             TColor gridLineLeftColor, TColor gridLineBottomColor, TColor gridLineRightColor,
                             bool ellipsifyText, bool ellipsifyPath, bool merged, std::int32_t mergeCol,
                             std::int32_t mergeRow);
