/*
 * Wraps Excel and Project work in progress lines and turns a missing facade or worksheet into a
 * TvoError. Each operation runs inside step, and the workbook functions reach Excel through one
 * checked accessor. Excel has to be started before a workbook is opened.
 */
#include "engine/WorkbookSteps.h"

#include "core/ProgressWindow.h"
#include "core/TvoUILs.h"
#include "base/Errors.h"
#include "base/TextFormat.h"
#include "excel/TvoXL.h"
#include "msproject/TvoMP.h"

using namespace EngineText;

namespace WorkbookSteps {

namespace {

TvoXL &excel()
{
    if (!XL)
        throw TvoError(uiText(OpeningExcelText));
    return *XL;
}

} // namespace

// If work throws, the closing text is not appended, so the line of the failed step stays
// unfinished.
void step(const QString &line, const std::function<void()> &work)
{
    UF_Progress().AddProgressStep(line);
    work();
    UF_Progress().AppendLastStep(uiText(CompleteText));
}

void startExcel()
{
    step(uiText(OpeningExcelText), [] {
        // A null facade is skipped here; the error comes later, when excel() is first called.
        if (XL)
            XL->OpenExcel(false);
    });
}

void startProject()
{
    step(uiText(OpeningProjectText), [] {
        if (MP)
            MP->OpenMP(false);
    });
}

void openWorkbook(const QString &fileLabel, const QString &path, const QString &password)
{
    step(formatText(uiText(OpeningFileText), fileLabel), [&] {
        TvoXL &xl = excel();
        xl.setFileLabel(fileLabel);
        xl.setFilePath(path);
        xl.OpenWorkbook(path, password, QString(), true);
    });
}

void checkWorksheet(const Worksheet &sheet, const QString &fileLabel, const QString &path, int missingText)
{
    TvoXL &xl = excel();
    xl.setSheetLabel(sheet.label);
    xl.setSheetName(sheet.name);
    if (xl.WorksheetExists(sheet.name))
        return;
    // The workbook is closed while Excel is still running, and both before the throw, so a caller
    // catching the error has no open workbook left.
    xl.CloseWorkbook(false);
    xl.CloseExcel();
    const QString separator = QStringLiteral("\r\n\r\n");
    throw TvoError(formatText(uiText(missingText), sheet.label, fileLabel) + separator
                   + formatText(uiText(LabelValueText), sheet.label, sheet.name) + separator
                   + formatText(uiText(LabelValueText), fileLabel, path));
}

// The first missing sheet ends the loop by its exception. Worksheet holds references, so the
// strings behind sheets must outlive the call.
void openAndCheckWorkbook(const QString &fileLabel, const QString &path, const QString &password,
                          std::span<const Worksheet> sheets, int missingText)
{
    openWorkbook(fileLabel, path, password);
    for (const Worksheet &sheet : sheets)
        step(formatText(uiText(VerifyingText), sheet.label), [&] { checkWorksheet(sheet, fileLabel, path, missingText); });
}

} // namespace WorkbookSteps
