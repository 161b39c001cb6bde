#pragma once

#include <QString>

// What the supported Excel versions differ in, one row per version.  The
// facade's facts (names, limits, default extension) and the one adapter
// class's calls (parameter counts, value arguments, save formats) read their
// differences here and nowhere else.
struct ExcelVersionTraits {
    int version;               // 0 not installed, 1 (2000) .. 9 (2021)
    const char *adapterName;   // the adapter made for it; empty for none
    const char *curVer;        // the value of Excel.Application\CurVer, upper case; empty: none selects it
    const char *displayName;   // without the bitness suffix
    bool showsBitness;         // " (64 Bit)" or " (32 Bit)" follows the name
    bool isOldExcel;           // 2000 to 2003: 256 columns and 65536 rows, ".xls" by default, no Open XML
    int openParameterCount;    // Workbooks.Open: 13 (2000) or 15
    bool insertGivesCopyOrigin;// Range.Insert: Shift and CopyOrigin (not given), or Shift alone (2000)
    bool valueTakesDataType;   // Range.Value with the value data type 10 first (2002 on)
    int saveAsParameterCount;  // Workbook.SaveAs: 11 (2000), 12, or 13 (2019 on)
    bool saveGivesFileFormat;  // SaveAs names the file format, 51 or 56 by the extension (2007 on)
};

namespace ExcelVersions {

constexpr int NotInstalled = 0;
constexpr int Excel2000 = 1;
constexpr int Excel2002 = 2;
constexpr int Excel2003 = 3;
constexpr int Excel2007 = 4;
constexpr int Excel2010 = 5;
constexpr int Excel2013 = 6;
constexpr int Excel2016 = 7;
constexpr int Excel2019 = 8;
constexpr int Excel2021 = 9;
constexpr int Count = 10;

// The row of version 0..9; any other number gives the row of version 0.
const ExcelVersionTraits &traits(int version);

// The version whose CurVer value equals value upper-cased (no trimming), or 0.
int versionOfCurVer(const QString &value);

// Worksheet limits.
constexpr int OldMaxCols = 256;
constexpr int OldMaxRows = 65536;
constexpr int MaxCols = 16384;
constexpr int MaxRows = 1048576;

// The file formats SaveAs names.
constexpr int OpenXmlWorkbook = 51;
constexpr int Excel8Workbook = 56;

} // namespace ExcelVersions
