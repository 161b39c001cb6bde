/*
 * Checks how references in formula text are rewritten when rows are inserted into or deleted from
 * a sheet, and when a formula is carried to another cell. A table of cases drives the row shifts
 * of whole formulas; two smaller tests cover space-separated area lists and translation by an
 * offset. The calls take and return text, so no workbook is opened and the tests share no state.
 */
#include "platform/workbook/ReferenceShifter.h"

#include "tests/platform_workbook/QtPrinting.h"

#include <gtest/gtest.h>

namespace {

struct ShiftCase {
    const char *name;
    const char *formula;
    // The sheet an unqualified reference belongs to: A5 moves when this is "Data" and stays when
    // it is "Other".
    const char *formulaSheet; // "" for names and chart ranges
    // Counted from 1. An insert pushes this row itself down; a delete removes it and the count - 1
    // rows after it, so 3 and 2 remove rows 3 and 4.
    int firstRow;
    int count;
    bool isInsert;
    const char *expected;
};

// Rows of "Data" move; formulas stand on formulaSheet.
const ShiftCase kCases[] = {
    {"cell below insert moves", "A5+1", "Data", 3, 2, true, "A7+1"},
    {"cell above insert stays", "A2*2", "Data", 3, 2, true, "A2*2"},
    {"cell at insert row moves", "$B$3", "Data", 3, 2, true, "$B$5"},
    {"area spanning insert grows", "SUM(B2:B4)", "Data", 3, 2, true, "SUM(B2:B6)"},
    {"two-row area grows", "Data!$B$2:$B$3", "", 3, 4, true, "Data!$B$2:$B$7"},
    {"area starting at insert moves", "SUM(B3:B4)", "Data", 3, 1, true, "SUM(B4:B5)"},
    {"whole rows move", "SUM(3:4)", "Data", 2, 1, true, "SUM(4:5)"},
    {"whole columns stay", "SUM(A:A)", "Data", 1, 5, true, "SUM(A:A)"},
    {"other sheet untouched", "Other!A5+A5", "Data", 1, 1, true, "Other!A5+A6"},
    {"unqualified on other sheet untouched", "A5", "Other", 1, 1, true, "A5"},
    {"qualified from other sheet moves", "Data!A5+'Data'!B6", "Other", 1, 1, true, "Data!A6+'Data'!B7"},
    {"quoted sheet moves", "'Data'!$A$2:$A$9", "", 5, 3, true, "'Data'!$A$2:$A$12"},
    {"quoted other sheet with blank untouched", "'Task Data'!$A$2:$A$9", "", 5, 3, true, "'Task Data'!$A$2:$A$9"},
    {"string literal untouched", "\"A5\"&A5", "Data", 1, 1, true, "\"A5\"&A6"},
    {"function with digits untouched", "LOG10(A5)", "Data", 1, 1, true, "LOG10(A6)"},
    {"defined name untouched", "Total+A5", "Data", 1, 1, true, "Total+A6"},
    {"external workbook untouched", "[1]Data!A5+A5", "Data", 1, 1, true, "[1]Data!A5+A6"},
    {"structured reference untouched", "SUM(Table1[Cost])+A5", "Data", 1, 1, true, "SUM(Table1[Cost])+A6"},
    {"error literal kept", "#REF!+A5", "Data", 1, 1, true, "#REF!+A6"},
    {"row pushed off the sheet", "A1048576", "Data", 10, 1, true, "#REF!"},
    {"cell below delete moves up", "A10", "Data", 3, 2, false, "A8"},
    {"deleted cell becomes #REF!", "A4*2", "Data", 3, 2, false, "#REF!*2"},
    {"qualified deleted cell", "Data!$A$4", "", 3, 2, false, "Data!#REF!"},
    {"area loses deleted rows", "SUM(B2:B10)", "Data", 3, 2, false, "SUM(B2:B8)"},
    {"area losing its top", "SUM(B3:B10)", "Data", 2, 3, false, "SUM(B2:B7)"},
    {"area losing its bottom", "SUM(B2:B4)", "Data", 4, 5, false, "SUM(B2:B3)"},
    {"area deleted whole", "SUM(B3:B4)", "Data", 3, 2, false, "SUM(#REF!)"},
    {"chart series list", "(Data!$B$2,Data!$B$9)", "", 3, 1, true, "(Data!$B$2,Data!$B$10)"},
    {"lower case sheet name", "data!A5", "", 1, 1, true, "data!A6"},
};

// Each end of an area moves by itself. Inserting 4 rows at 3 turns B2:B3 into B2:B7, as only the
// last row is at or below 3. Deleting rows 2 to 4 turns B3:B10 into B2:B7: the top closes up to
// row 2, the bottom goes from 10 to 7.
TEST(ReferenceShifterTest, FormulasMoveAsTheSpreadsheetProgramMovesThem)
{
    for (const ShiftCase &c : kCases) {
        // Names the failing case, since the expectation below lets the loop go on to the others.
        SCOPED_TRACE(c.name);
        const RowShift shift{QStringLiteral("Data"), c.firstRow, c.count, c.isInsert};
        EXPECT_EQ(ReferenceShifter::shiftFormula(QString::fromUtf8(c.formula), shift, QString::fromUtf8(c.formulaSheet)),
                  QString::fromUtf8(c.expected));
    }
}

TEST(ReferenceShifterTest, AreaListsShiftAndDropDeletedAreas)
{
    const RowShift insert{QStringLiteral("Data"), 3, 2, true};
    EXPECT_EQ(ReferenceShifter::shiftAreaList(QStringLiteral("B2:D2 A3:A4 C1"), insert), QStringLiteral("B2:D2 A5:A6 C1"));
    const RowShift remove{QStringLiteral("Data"), 3, 2, false};
    // Unlike in a formula, a wholly deleted area leaves no #REF! behind: B3:D4 vanishes from the
    // list.
    EXPECT_EQ(ReferenceShifter::shiftAreaList(QStringLiteral("B3:D4 A2:A6 C9"), remove), QStringLiteral("A2:A4 C7"));
    EXPECT_EQ(ReferenceShifter::shiftAreaList(QStringLiteral("B3:D4"), remove), QString());
}

TEST(ReferenceShifterTest, SharedFormulasTranslateTheirRelativeReferences)
{
    // The offsets are rows, then columns: A1 goes 2 down and 1 right to B3, while a part fixed by
    // $ keeps its value.
    EXPECT_EQ(ReferenceShifter::translateFormula(QStringLiteral("A1+$B$1+B$2+$C3"), 2, 1), QStringLiteral("B3+$B$1+C$2+$C5"));
    EXPECT_EQ(ReferenceShifter::translateFormula(QStringLiteral("SUM(A1:A3)"), 4, 0), QStringLiteral("SUM(A5:A7)"));
    // Row 1 less 1 would be row 0, which no sheet has.
    EXPECT_EQ(ReferenceShifter::translateFormula(QStringLiteral("A1"), -1, 0), QStringLiteral("#REF!"));
}

} // namespace
