#pragma once

#include <QString>

// What validation asks of the two office facades: limits and field names
// only, never a workbook or a schedule.  The facades live above the
// configuration library, so they register themselves here when they are
// made (and withdraw when they go); tests register doubles.

// Facts of the detected Excel.
class TvoDVExcelFacts {
public:
    virtual ~TvoDVExcelFacts() = default;
    // 0 when no Excel is installed, 1 (2000) .. 9 (2021).
    virtual int GetVersion() const = 0;
};

// The task-field names of the detected Microsoft Project (1-based).
class TvoDVProjectFacts {
public:
    virtual ~TvoDVProjectFacts() = default;
    virtual int TaskFldCount() const = 0;
    virtual QString TaskFld(int index) const = 0;
};

// The registered facts; nullptr when none is registered (then validation
// counts Excel as not installed and knows no Microsoft Project field).
void setDVExcelFacts(const TvoDVExcelFacts *facts);
const TvoDVExcelFacts *dvExcelFacts();
void setDVProjectFacts(const TvoDVProjectFacts *facts);
const TvoDVProjectFacts *dvProjectFacts();

// Worksheet limits of a workbook at path for the detected Excel: the older
// editions (and every ".xls" file) have 65536 rows and 256 columns.
namespace ExcelSheetLimits {
constexpr int OldRows = 65536;
constexpr int NewRows = 1048576;
constexpr int OldCols = 256;
constexpr int NewCols = 16384;

bool IsOldFormat(const QString &path, int excelVersion);
int MaxRows(const QString &path, int excelVersion);
int MaxCols(const QString &path, int excelVersion);
// The column number of one to three letters A..Z (any case), or 0 when the
// letters name no column 1..maxCols.
int LettersToCol(const QString &letters, int maxCols);
} // namespace ExcelSheetLimits
