#pragma once

#include "engine/EngineTexts.h"

#include <QString>

#include <functional>
#include <span>

// The progress steps with which every operation of the engine starts the
// office servers and opens and checks a workbook: the runs, the previews,
// Create Template File and the browse services show the same lines and the
// same messages for the same failure.
namespace WorkbookSteps {

// One step line around its work, "Complete." appended when the work ends.
void step(const QString &line, const std::function<void()> &work);

// "Opening MS Excel..." / "Opening MS Project...": the server started,
// invisible.  Without a facade the line is shown and nothing is started.
void startExcel();
void startProject();

// A worksheet a workbook must hold: its label in lines and messages, its name.
struct Worksheet {
    const QString &label;
    const QString &name;
};

// "Opening the <file>...": the workbook at path opened read-only.  Raises
// TvoError when there is no Excel facade.
void openWorkbook(const QString &fileLabel, const QString &path, const QString &password);

// Whether the open workbook holds the worksheet, which becomes the facade's
// current one.  When it does not, the workbook and Excel are closed and
// TvoError raised: "The <worksheet> was not found in the <file>.", the
// worksheet and the file (missingText: the catalogue number of the first line).
void checkWorksheet(const Worksheet &sheet, const QString &fileLabel, const QString &path,
                    int missingText = EngineText::WorksheetNotFoundText);

// Opening and checking a workbook: openWorkbook, then each worksheet checked
// in a step line of its own ("Verifying the <worksheet> exists...").
void openAndCheckWorkbook(const QString &fileLabel, const QString &path, const QString &password,
                          std::span<const Worksheet> sheets,
                          int missingText = EngineText::WorksheetNotFoundText);

} // namespace WorkbookSteps
