/*
 * Holds the two registered fact sources as plain pointers without owning them, and works out
 * worksheet sizes from an Excel version and a file extension.
 */
#include "config/TvoDVFacts.h"

#include "core/StringUtils.h"

namespace {
const TvoDVExcelFacts *g_excelFacts = nullptr;
const TvoDVProjectFacts *g_projectFacts = nullptr;
} // namespace

void setDVExcelFacts(const TvoDVExcelFacts *facts) { g_excelFacts = facts; }
const TvoDVExcelFacts *dvExcelFacts() { return g_excelFacts; }
void setDVProjectFacts(const TvoDVProjectFacts *facts) { g_projectFacts = facts; }
const TvoDVProjectFacts *dvProjectFacts() { return g_projectFacts; }

namespace ExcelSheetLimits {

bool IsOldFormat(const QString &path, int excelVersion)
{
    // Excel 2000, 2002 and 2003 know only the old sheet size.
    if (excelVersion >= 1 && excelVersion <= 3)
        return true;
    // Also decides for version 0, so without Excel an xls path still gets the old size and others
    // the new one.
    return FileExtNoDot(path).compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0;
}

int MaxRows(const QString &path, int excelVersion)
{
    return IsOldFormat(path, excelVersion) ? OldRows : NewRows;
}

int MaxCols(const QString &path, int excelVersion)
{
    return IsOldFormat(path, excelVersion) ? OldCols : NewCols;
}

int LettersToCol(const QString &letters, int maxCols)
{
    // Three letters end at ZZZ, 18278, so the sum cannot overflow.
    if (letters.isEmpty() || letters.size() > 3)
        return 0;
    int column = 0;
    for (const QChar c : letters) {
        char16_t upper = c.unicode();
        if (upper >= u'a' && upper <= u'z')
            upper = static_cast<char16_t>(upper - u'a' + u'A');
        if (upper < u'A' || upper > u'Z')
            return 0; // only the letters A..Z, never what upper-cases to them
        // XFD runs 24, then 24 * 26 + 6 = 630, then 630 * 26 + 4 = 16384.
        column = column * 26 + (upper - u'A' + 1);
    }
    return column > maxCols ? 0 : column;
}

} // namespace ExcelSheetLimits
