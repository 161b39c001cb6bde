#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <utility>

// Moving references when whole rows of a worksheet are inserted or deleted,
// as the spreadsheet program moves them:
//  - a reference below the inserted rows moves down; an area that spans the
//    insertion point (its first row above it, its last row at or below it)
//    grows to cover the new rows; an area that begins at the insertion point
//    moves as a whole;
//  - a reference below deleted rows moves up; an area loses the deleted rows
//    and shrinks; a reference whose every row is deleted becomes #REF!;
//  - whole-column references (A:A) never move.
// Absolute and relative references move alike.
struct RowShift {
    QString sheetName; // the worksheet whose rows move
    int firstRow = 1;  // the first row inserted or deleted
    int count = 0;     // how many rows
    bool isInsert = true;
};

namespace ReferenceShifter {

// The rows of one row or area after the shift; nullopt when all were deleted.
std::optional<std::pair<int, int>> shiftRows(int firstRow, int lastRow, const RowShift &shift);

// A formula (without its leading '=') with its references to the shifted sheet
// moved.  formulaSheet is the sheet the formula stands on (its unqualified
// references point there); empty for defined names and chart ranges.
// Strings, external references and structured references are left alone.
QString shiftFormula(const QString &formula, const RowShift &shift, const QString &formulaSheet);

// A space-separated list of areas (merged cells, conditional formats,
// validations); areas deleted entirely are dropped, so the result can be empty.
QString shiftAreaList(const QString &areas, const RowShift &shift);

// A shared formula's text as it reads in a cell rowOffset rows and
// columnOffset columns from the cell that holds it: relative references move.
QString translateFormula(const QString &formula, int rowOffset, int columnOffset);

// True when formula refers (qualified) to sheetName.
bool refersToSheet(const QString &formula, const QString &sheetName);

} // namespace ReferenceShifter
