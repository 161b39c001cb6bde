#pragma once

#include "platform/automation/AutomationError.h"
#include "platform/workbook/WorkbookDocument.h"

#include <QLocale>

#include <algorithm>

// Everything the program does with a workbook that opened: read the used
// range (its first rowsRead rows), write values, move rows, format, save.
// Refusing (an automation error) is a fine answer; anything else that
// escapes is a finding.  The damaged-package tests and the fuzz targets share it.
inline void exerciseWorkbook(WorkbookDocument &document, int rowsRead)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (int sheet : document.worksheetIndexes()) {
        try {
            const CellReference::Area used = document.usedRange(sheet);
            for (int row = used.firstRow; row <= std::min(used.lastRow, used.firstRow + rowsRead); ++row) {
                for (int column = used.firstColumn; column <= std::min(used.lastColumn, used.firstColumn + 5); ++column) {
                    (void)document.displayedText(sheet, row, column);
                    (void)document.value(sheet, row, column);
                }
            }
            document.setValue(sheet, 2, 2, Variant(QStringLiteral("3/15/2024")), english);
            document.insertRows(sheet, 2, 3);
            document.deleteRows(sheet, 1, 2);
            document.setFontColour(sheet, {1, 1, 2, 2}, 255);
            document.setColumnsHidden(sheet, 2, 3, true);
            document.autoFitColumns(sheet, 1, 4);
            document.removeSplit(sheet);
        } catch (const AutomationError &) {
        }
    }
    (void)document.save(WorkbookDocument::SaveFormat::Workbook);
}
