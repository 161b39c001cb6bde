#pragma once

#include <QString>

#include <optional>

// Cell addresses in the A1 style of workbook files and automation calls.
namespace CellReference {

constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

// A rectangle of cells, 1-based and inclusive.
struct Area {
    int firstRow = 1;
    int firstColumn = 1;
    int lastRow = 1;
    int lastColumn = 1;

    int rowCount() const { return lastRow - firstRow + 1; }
    int columnCount() const { return lastColumn - firstColumn + 1; }
    bool isEntireRows() const { return firstColumn == 1 && lastColumn == kMaxColumns; }
    bool isEntireColumns() const { return firstRow == 1 && lastRow == kMaxRows; }
    bool operator==(const Area &) const = default;
};

// "A" -> 1, "XFD" -> 16384; 0 for anything else (letters in either case).
int columnNumber(const QString &letters);
QString columnLetters(int column);
// "B7" -> B7; "$B$7" also.
QString cellName(int row, int column);
// "A1", "$A$1:B$2", "A:C", "3:5", "a1" (either order of corners); nullopt when not a reference.
std::optional<Area> parseArea(const QString &text);
// "A1" or "A1:C3" (one cell gives its name alone).
QString areaName(const Area &area);

} // namespace CellReference
