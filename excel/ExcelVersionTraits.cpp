/*
 * Looks up what differs between Excel versions in one constant table. A version number is the
 * row's index, so rows must stay in version order; registry-style CurVer text is matched by a scan
 * that yields such a number.
 */
#include "excel/ExcelVersionTraits.h"

#include <array>

namespace ExcelVersions {

namespace {

// version, adapter, CurVer, name, bitness, old, Open, CopyOrigin, Value type, SaveAs, FileFormat
constexpr std::array<ExcelVersionTraits, Count> kRows{{
    {0, "", "", "", false, false, 15, true, true, 12, true},
    {1, "TvoXL_2000", "EXCEL.APPLICATION.9", "2000", false, true, 13, false, false, 11, false},
    {2, "TvoXL_2002", "EXCEL.APPLICATION.10", "2002 (XP)", false, true, 15, true, true, 12, false},
    {3, "TvoXL_2003", "EXCEL.APPLICATION.11", "2003", false, true, 15, true, true, 12, false},
    {4, "TvoXL_2007", "EXCEL.APPLICATION.12", "2007", false, false, 15, true, true, 12, true},
    {5, "TvoXL_2010", "EXCEL.APPLICATION.14", "2010", true, false, 15, true, true, 12, true},
    {6, "TvoXL_2013", "EXCEL.APPLICATION.15", "2013", true, false, 15, true, true, 12, true},
    {7, "TvoXL_2016", "EXCEL.APPLICATION.16", "2016", true, false, 15, true, true, 12, true},
    // 2019 and 2021 share 2016's CurVer value; the release ids decide.
    {8, "TvoXL_2019", "", "2019", true, false, 15, true, true, 13, true},
    {9, "TvoXL_2021", "", "2021", true, false, 15, true, true, 13, true},
}};

} // namespace

const ExcelVersionTraits &traits(int version)
{
    // Checked before the cast, since -1 would become a huge index; any number out of range gets
    // row 0.
    if (version < 0 || version >= Count)
        return kRows[0];
    return kRows[static_cast<std::size_t>(version)];
}

// The whole text must match, ignoring case: "Excel.Application.16" gives 7, while
// "Excel.Application.17" gives NotInstalled.
int versionOfCurVer(const QString &value)
{
    const QString upper = value.toUpper();
    for (const ExcelVersionTraits &row : kRows) {
        // Rows without a CurVer are skipped, so an empty value cannot match them.
        if (row.curVer[0] != '\0' && upper == QLatin1String(row.curVer))
            return row.version;
    }
    return NotInstalled;
}

} // namespace ExcelVersions
