// The browse services: what the browse dialogs offer is read here, on the
// user's demand, into the caches of the active definition.  Each operation
// has its own progress window and tells the user of an empty result, a
// Cancel or a failure itself.
#include "engine/TvoProcess.h"

#include "config/TvoSDs.h"
#include "core/ProgressWindow.h"
#include "core/StdDlg.h"
#include "core/StringUtils.h"
#include "core/TvoAD.h"
#include "core/TvoUILs.h"
#include "core/TvoUP.h"
#include "base/Errors.h"
#include "base/TextFormat.h"
#include "engine/EngineTexts.h"
#include "engine/EngineSteps.h"
#include "excel/TvoXL.h"
#include "msproject/TvoMP.h"

#include <QHash>

using namespace EngineText;

namespace {

// The number handed to uiText for the line that RemoveDuplicateValues rewrites with the entry
// reached and the total.
constexpr int RemovingDuplicatesText = 521;
// Entries merged between two looks at the Cancel flag: a list of 400 is polled after entries 150
// and 300.
constexpr int CancelPollValues = 150;

// What differs between the five operations: texts and message ids.
struct BrowseKind {
    // Text numbers for uiText, both filled with the file label: headerText opens the operation
    // log, titleText captions the progress window.
    int headerText, titleText;
    const char *emptyId, *cancelId, *failureId;
    // emptyHintText goes with emptyId when nothing was found; hintText serves both the Cancel and
    // the failure message.
    int emptyHintText, hintText;
};
constexpr BrowseKind kWorksheets{BrowseWorksheetsHeadingText, BrowseWorksheetsTitleText, "UP032", "UP033", "UP034",
                                 BrowseWorksheetsEmptyHintText, BrowseWorksheetsCloseHintText};
// Shared by the Excel and the Microsoft Project browse of task fields, as kValues is for their
// values, so a change shows in both.
constexpr BrowseKind kFields{BrowseFieldsHeadingText, BrowseFieldsTitleText, "UP035", "UP036", "UP037",
                             BrowseFieldsEmptyHintText, BrowseFieldsCloseHintText};
constexpr BrowseKind kValues{BrowseValuesHeadingText, BrowseValuesTitleText, "UP040", "UP041", "UP042",
                             BrowseValuesEmptyHintText, BrowseValuesCloseHintText};

// Throws instead of answering null, so the work of a browse can use the result unchecked:
// runBrowse turns the exception into the failure message.
TvoSD &activeDefinition()
{
    TvoSD *d = SDs ? SDs->activeItem() : nullptr;
    if (!d)
        throw TvoError(QStringLiteral("No ZAV Definition is active."));
    return *d;
}

// Runs one browse operation in the common frame; work answers whether something was found.
bool runBrowse(TvoProcess &engine, const BrowseKind &kind, const QString &fileLabel, int steps, bool isProject,
               const std::function<void()> &resetCache, const std::function<bool()> &work,
               const QStringList &emptyLines)
{
    // The log starts afresh with this browse's heading and a blank line; on Cancel or failure
    // these lines head the message.
    if (AD) {
        AD->ErrorList.clear();
        AD->ErrorList << formatText(uiText(kind.headerText), fileLabel) << QString();
    }
    // steps must match the numbered lines that work writes, because the line formats and the
    // window are both planned from it. A step added to one of the browses below needs its number
    // raised too.
    engine.SetLineFormats(steps);
    EngineSteps::showProgressWindow(formatText(uiText(kind.titleText), fileLabel), steps);
    bool found = false;
    // Reading, last poll and closing of the window share one frame, so an exception from any of
    // them reaches the cleanup below as an outcome. A Cancel met by the last poll comes after work
    // may have marked the cache loaded; the reset below undoes that.
    const EngineSteps::Outcome outcome = EngineSteps::runCatching([&] {
        found = work();
        // A Cancel pressed during the last step is answered as during any other.
        pollProgress();
        EngineSteps::closeProgressWindow();
    });
    if (outcome.succeeded) {
        // Finding nothing is no failure: work has already closed the file and its server, so only
        // the warning remains to be shown.
        if (found)
            return true;
        EngineSteps::showCloseWarning(QString::fromLatin1(kind.emptyId), emptyLines, kind.emptyHintText);
        return false;
    }
    // An exception skips the closing call inside the frame, so the window is closed here before
    // the message appears.
    EngineSteps::closeProgressWindow();
    QStringList facadeLines;
    // Work was interrupted before or during its own closing steps, so the server is closed here. A
    // second failure while closing is swallowed, and the user is still told of the first one; the
    // facade's error lines are then left out.
    try {
        if (isProject && MP) {
            MP->CloseMP();
            facadeLines = MP->ErrorList;
        } else if (XL) {
            XL->CloseExcel();
            facadeLines = XL->ErrorList;
        }
    } catch (...) {
    }
    // Drops a partly filled cache. The definition is tested first because resetCache goes through
    // activeDefinition, which would throw here, outside the frame.
    if (SDs && SDs->activeItem())
        resetCache();
    QStringList lines = AD ? AD->ErrorList : QStringList();
    lines << facadeLines;
    // Order of the message: the log, the facade's lines, then the details of the exception, which
    // a Cancel does not show.
    if (!outcome.cancelled && !outcome.details.isEmpty())
        lines << formatText(uiText(DetailsText), outcome.details) << QString();
    EngineSteps::showCloseWarning(QString::fromLatin1(outcome.cancelled ? kind.cancelId : kind.failureId), lines,
                                  kind.hintText);
    return false;
}

using EngineSteps::step;

// The text of the opening step doubles as the error message when there is no facade.
TvoXL &browseExcel()
{
    if (!XL)
        throw TvoError(uiText(OpeningExcelText));
    return *XL;
}

// The counterpart of browseExcel for Microsoft Project, with the same rule for a missing facade.
TvoMP &mp()
{
    if (!MP)
        throw TvoError(uiText(OpeningProjectText));
    return *MP;
}

// "Opening MS Excel...": without the facade the browse fails at once.
void startExcel()
{
    step(uiText(OpeningExcelText), [] { browseExcel().OpenExcel(false); });
}

void openWorkbook(const QString &fileLabel, const QString &path, const QString &password)
{
    startExcel();
    // The qualifier is needed: a plain openWorkbook would call this very function again without
    // end.
    EngineSteps::openWorkbook(fileLabel, path, password);
}

// Leaves the checked worksheet initialised and the workbook open, ready for the read. The caller
// ends with closeWorkbook; when a step throws, runBrowse closes Excel instead.
void openTaskWorksheet(const QString &fileLabel, const QString &path, const QString &password, const QString &sheetLabel,
                       const QString &sheetName)
{
    startExcel();
    const EngineSteps::Worksheet taskSheet[] = {{sheetLabel, sheetName}};
    EngineSteps::openAndCheckWorkbook(fileLabel, path, password, taskSheet);
    step(formatText(uiText(InitialisingText), sheetLabel), [] { browseExcel().InitWorksheet(); });
}

// Only the path without an exception comes here, and it closes the file before it quits Excel, one
// step line each.
void closeWorkbook(const QString &fileLabel)
{
    step(formatText(uiText(ClosingFileText), fileLabel), [] { browseExcel().CloseWorkbook(false); });
    step(uiText(ClosingExcelText), [] { browseExcel().CloseExcel(); });
}

void openSchedule(const QString &fileLabel, const QString &path, const QString &password)
{
    step(uiText(OpeningProjectText), [] { mp().OpenMP(false); });
    step(formatText(uiText(OpeningFileText), fileLabel), [&] {
        // Label and path are given to the facade before OpenProject, so they already name this
        // file while it is being opened.
        mp().setFileLabel(fileLabel);
        mp().setFilePath(path);
        mp().OpenProject(path, password);
    });
}

void closeSchedule(const QString &fileLabel)
{
    step(formatText(uiText(ClosingFileText), fileLabel), [] { mp().CloseProject(); });
    step(uiText(ClosingProjectText), [] { mp().CloseMP(); });
}

QStringList emptyValuesLines(const QString &taskField)
{
    // The empty strings are the blank lines between the paragraphs of the message.
    return {uiText(NoValuesText), QString(), formatText(uiText(TaskFieldText), taskField), QString(), uiText(SelectValidFieldText)};
}

} // namespace

bool TvoProcess::ExtractWorksheetNames(const QString &fileLabel, const QString &path, const QString &password, int slot)
{
    // Built before the browse starts, though shown only when no worksheet is found.
    const QStringList empty{formatText(uiText(NoWorksheetsText), fileLabel), QString(), path, QString(),
                            formatText(uiText(SelectValidFileText), fileLabel)};
    // slot picks the worksheet list that is filled, counted and marked, and the reset after a
    // Cancel or failure touches that same list.
    return runBrowse(*this, kWorksheets, fileLabel, 5, false, [slot] { activeDefinition().ResetWSL(slot); },
                     [&] {
                         openWorkbook(fileLabel, path, password);
                         // This browse has no chosen worksheet, so a label and name set by an
                         // earlier operation are blanked before the names are read.
                         browseExcel().setSheetLabel(QString());
                         browseExcel().setSheetName(QString());
                         browseExcel().ExtractWSNames(slot);
                         // The extraction leaves its progress line open, so it is ended here.
                         UF_Progress().AppendLastStep(uiText(CompleteText));
                         closeWorkbook(fileLabel);
                         // Tested after closing, so that Excel is also quit when the list is
                         // empty. The loaded mark is set only for a list that holds something.
                         if (activeDefinition().getWSL_Count(slot) <= 0)
                             return false;
                         activeDefinition().setWSL_Loaded(slot, true);
                         return true;
                     },
                     empty);
}

bool TvoProcess::ExtractTaskFieldsXL(const QString &fileLabel, const QString &path, const QString &password,
                                     const QString &sheetLabel, const QString &sheetName, int headerRow)
{
    const QStringList empty{formatText(uiText(NoTaskFieldsText), sheetLabel), QString(),
                            sheetLabel + QStringLiteral(": ") + sheetName, QString(), formatText(uiText(SelectValidSourceText), sheetLabel)};
    // Seven lines: Excel opened, file opened, worksheet checked, worksheet initialised, fields
    // read, file closed, Excel closed.
    return runBrowse(*this, kFields, fileLabel, 7, false, [] { activeDefinition().ResetFL(); },
                     [&] {
                         openTaskWorksheet(fileLabel, path, password, sheetLabel, sheetName);
                         browseExcel().ExtractFldList(headerRow);
                         UF_Progress().AppendLastStep(uiText(CompleteText));
                         closeWorkbook(fileLabel);
                         if (activeDefinition().FL_Count() <= 0)
                             return false;
                         activeDefinition().setFL_Loaded(true);
                         return true;
                     },
                     empty);
}

bool TvoProcess::ExtractTaskFieldValuesXL(const QString &fileLabel, const QString &path, const QString &password,
                                          const QString &sheetLabel, const QString &sheetName,
                                          const QString &taskField, int valueList, int headerRow)
{
    // One step more than the browse of fields, for the merging of duplicates that follows the
    // closing of Excel.
    return runBrowse(*this, kValues, fileLabel, 8, false, [] { activeDefinition().ResetVL(); },
                     [&] {
                         openTaskWorksheet(fileLabel, path, password, sheetLabel, sheetName);
                         // Kept in a local because the number of tasks is worked out from it after
                         // Excel has been closed.
                         const int lastRow = browseExcel().RowCount;
                         // Tasks start below the header: with the header in row 3 and the last row
                         // 10, rows 4 to 10 are read and 7 tasks reported.
                         if (lastRow > headerRow) {
                             browseExcel().ExtractValList(taskField, valueList, headerRow + 1, lastRow);
                             UF_Progress().AppendLastStep(uiText(CompleteText));
                         } else {
                             // With no row below the header nothing is extracted, so the count is
                             // set to 0 here; otherwise the count of an earlier browse could pass
                             // for this one's.
                             activeDefinition().setVL_TaskFldValCount(valueList, 0);
                         }
                         closeWorkbook(fileLabel);
                         if (activeDefinition().getVL_TaskFldValCount(valueList) <= 0)
                             return false;
                         RemoveDuplicateValues(valueList, lastRow - headerRow);
                         return true;
                     },
                     emptyValuesLines(taskField));
}

bool TvoProcess::ExtractTaskFieldsMP(const QString &fileLabel, const QString &path, const QString &password)
{
    const QStringList empty{formatText(uiText(NoTaskFieldsText), fileLabel), QString(), formatText(uiText(SelectValidSourceText), fileLabel)};
    // A positive ImportTaskFldValueCount plans one line more for the read; without UP the shorter
    // plan holds.
    const int steps = UP && UP->ImportTaskFldValueCount > 0 ? 6 : 5;
    return runBrowse(*this, kFields, fileLabel, steps, true, [] { activeDefinition().ResetFL(); },
                     [&] {
                         openSchedule(fileLabel, path, password);
                         mp().ExtractTaskFldList(); // ends its own lines
                         closeSchedule(fileLabel);
                         if (activeDefinition().FL_Count() <= 0)
                             return false;
                         activeDefinition().setFL_Loaded(true);
                         return true;
                     },
                     empty);
}

bool TvoProcess::ExtractTaskFieldValuesMP(const QString &fileLabel, const QString &path, const QString &password,
                                          const QString &taskField, int valueList)
{
    return runBrowse(*this, kValues, fileLabel, 6, true, [] { activeDefinition().ResetVL(); },
                     [&] {
                         // Looked up before Microsoft Project is started, so a failure here ends
                         // the browse with no schedule opened.
                         const int fieldId = mp().TaskFldIDByName(taskField);
                         openSchedule(fileLabel, path, password);
                         // The read rewrites a step line of its own, counted per
                         // task, and ends it with "Complete." itself.
                         ProgressWindow &progress = UF_Progress();
                         // The bar and the line take their total from TaskCount, so they can only
                         // be set up once the schedule is open.
                         progress.StartStepBar(mp().TaskCount);
                         progress.AddProgressStep(formatText(uiText(ExtractingScheduleValuesText), 0, mp().TaskCount));
                         mp().ExtractTaskFldText(taskField, valueList, fieldId, true);
                         progress.ShowStepBar(false);
                         closeSchedule(fileLabel);
                         if (activeDefinition().getVL_TaskFldValCount(valueList) <= 0)
                             return false;
                         RemoveDuplicateValues(valueList, mp().TaskCount);
                         return true;
                     },
                     emptyValuesLines(taskField));
}

// Collects the distinct values in the order met, then writes them back over the start of the same
// list. "Done", "done", "Open" becomes "Done" with 2 tasks and "Open" with 1. Needs the list's
// count set and the progress window showing. Blank entries, if the list holds some, are merged
// into one value like others.
void TvoProcess::RemoveDuplicateValues(int valueList, int taskCount)
{
    TvoSD &d = activeDefinition();
    const int count = d.getVL_TaskFldValCount(valueList);
    const QString format = uiText(RemovingDuplicatesText);
    ProgressWindow &window = UF_Progress();
    window.StartStepBar(count);
    window.AddProgressStep(formatText(format, 0, count));
    QStringList values;
    // Values compared whole, without regard to case as the filter compares
    // (the letters a to z only), so that each value listed selects the
    // tasks counted for it.
    QHash<QString, int> indexOfKey;
    // Runs parallel to values: taskCounts[i] belongs to values[i], and the hash holds that i.
    std::vector<int> taskCounts;
    for (int j = 1; j <= count; ++j) {
        const QString value = d.getVL_TaskFldValue(valueList, j);
        // The key serves only the comparison; the list keeps the value as spelled. Letters outside
        // a to z are not folded, so "É" and "é" stay two values.
        const QString key = upperCaseAToZ(value);
        const auto found = indexOfKey.constFind(key);
        if (found != indexOfKey.constEnd()) {
            ++taskCounts[static_cast<size_t>(*found)];
        } else {
            // The size is taken before the value is appended, which makes it the index the value
            // is about to get.
            indexOfKey.insert(key, static_cast<int>(values.size()));
            values << value;
            taskCounts.push_back(1);
        }
        window.UpdateLastStep(formatText(format, j, count));
        // A Cancel leaves the loop before anything is written back, and runBrowse then resets the
        // cache.
        if (j % CancelPollValues == 0)
            pollProgress();
    }
    window.AppendLastStep(uiText(CompleteText));
    window.ShowStepBar(false);
    // Each value was copied out in the loop above, so lowering the count loses none. The list
    // counts from 1 and values from 0, hence k - 1.
    d.setVL_TaskFldValCount(valueList, static_cast<int>(values.size()));
    for (int k = 1; k <= values.size(); ++k) {
        d.setVL_TaskFldValue(valueList, k, values[k - 1]);
        d.setVL_TaskFldValTaskCount(valueList, k, taskCounts[static_cast<size_t>(k - 1)]);
    }
    // The total of tasks read, not of distinct values; it is set without a list number, unlike the
    // counts above.
    d.setVL_TaskCount(taskCount);
    // Marked last, when the values and their counts are all in place.
    d.setVL_Loaded(valueList, true);
}
