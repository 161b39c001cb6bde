// Reading the task table from a Microsoft Project schedule: one task per
// position of the project's task collection, every mapped field read in one
// pass over the tasks, typed (a number arrives as a number, never as a text
// read back).  The filter fields are read as display texts, each with one
// facade call for every task, through the active definition's value lists.
#include "engine/TvoProcess.h"

#include "config/TvoDSF.h"
#include "config/TvoDSM.h"
#include "config/TvoSDs.h"
#include "core/ProgressWindow.h"
#include "core/TvoUILs.h"
#include "base/Errors.h"
#include "base/TextFormat.h"
#include "engine/EngineTexts.h"
#include "msproject/MpTaskFieldData.h"
#include "msproject/TvoMP.h"

#include <algorithm>
#include <array>
#include <cmath>

using namespace EngineText;

namespace {

TvoMP &project()
{
    Q_ASSERT(MP);
    return *MP;
}

// Whether a schedule's field holds numbers, dates or durations: their texts
// reach the run in the schedule's fixed form ("1,234,567", "Mon 3/10/31"),
// which the Task Summary reads back as the spreadsheet program would.  Any
// other field's text is written as the text it is.
bool holdsValues(int fieldId)
{
    const MpTaskFieldRow *field = MpTaskFieldData::instance().byId(fieldId);
    if (!field)
        return false;
    switch (field->type) {
    case tftCurrency:
    case tftDate:
    case tftDuration:
    case tftInteger:
    case tftNumber:
    case tftPercentage:
    case tftPercentageNumber:
        return true;
    default:
        return false;
    }
}

// Whether a schedule's field holds dates.
bool isDateField(int fieldId)
{
    const MpTaskFieldRow *field = MpTaskFieldData::instance().byId(fieldId);
    return field && field->type == tftDate;
}

} // namespace

void TvoProcess::ExtractTasksMP()
{
    guarded([&] {
        try {
            checkCancel();
            TvoMP &mp = project();
            UF_Progress().AddProgressStep(formatText(uiText(OpeningFileText), DSF_Label));
            mp.setFileLabel(DSF_Label);
            mp.setFilePath(DSF_DrivePathFilenameExtn);
            // A schedule that cannot be read leaves no count of an earlier one behind.
            mp.setTaskCount(0);
            mp.OpenProject(DSF_DrivePathFilenameExtn, DSF_OpenPassword);
            completeStep();
            checkTaskSummaryRoom(mp.TaskCount, mp.FileLabel);

            ExtractDSMTaskFldValuesMP();
            if (filterEnabled())
                ExtractDSFTaskFldValuesMP();

            UF_Progress().AddProgressStep(formatText(uiText(ClosingFileText), mp.FileLabel));
            mp.CloseProject();
            completeStep();
            UF_Progress().AddProgressStep(uiText(ClosingProjectText));
            mp.CloseMP();
            completeStep();
        } catch (...) {
            releaseValueLists();
            throw;
        }
        releaseValueLists();
    });
}

void TvoProcess::ExtractDSMTaskFldValuesMP()
{
    guarded([&] {
        checkCancel();
        TvoMP &mp = project();
        const int count = mp.TaskCount;
        if (count < 1) {
            throw TvoError(formatText(uiText(NoTasksText), mp.FileLabel) + QStringLiteral("\r\n\r\n")
                           + formatText(uiText(SelectValidText), mp.FileLabel));
        }
        // Only the positions that hold a task take a row of the table; the
        // others are blank rows, counted once they are read.
        const std::vector<int> positions = mp.TaskPositions();
        const int tasks = static_cast<int>(positions.size());
        SizeTaskTable(tasks);
        for (int t = 1; t <= tasks; ++t)
            TaskRowNo[t] = positions[static_cast<size_t>(t) - 1];
        BlankRows = count - tasks;
        TotalTasks = count;

        const TvoDSM &map = *definition()->DSM;
        const bool readID = map.getItems(MapRow::TaskID)->IsTaskFldValid(DSF_Label, DSF_DrivePathFilenameExtn, DataSourceType);
        const bool readName = map.getItems(MapRow::TaskName)->IsTaskFldValid(DSF_Label, DSF_DrivePathFilenameExtn, DataSourceType);
        const std::vector<int> required = requiredMapRows();
        const int total = static_cast<int>(required.size());
        const QString text = uiText(ExtractingMapText);
        UF_Progress().StartStepBar(total);
        UF_Progress().AddProgressStep(formatText(text, 0, total));

        // Every field in one pass over the tasks: Task ID and Task Name as
        // their display texts, the required rows as typed values.
        std::vector<MpFieldRead> reads;
        std::vector<int> rowOfRead;
        for (const auto &[row, read] : {std::pair{MapRow::TaskID, readID}, std::pair{MapRow::TaskName, readName}}) {
            if (!read)
                continue;
            const QString name = trimText(map.getItems(row)->getTaskFldMP());
            reads.push_back({name, mp.TaskFldIDByName(name), true});
            TaskTextInFixedForm[row == MapRow::TaskID ? 0 : 1] = holdsValues(reads.back().fieldId);
            rowOfRead.push_back(row);
            DSMFldDisplayText[row].assign(static_cast<size_t>(tasks) + 1, QString());
        }
        const std::size_t firstValueRead = reads.size();
        for (int row : required) {
            const QString name = trimText(map.getItems(row)->getTaskFldMP());
            reads.push_back({name, mp.TaskFldIDByName(name), false});
            rowOfRead.push_back(row);
            DSMFldText[row].assign(static_cast<size_t>(tasks) + 1, QString());
        }
        std::array<bool, MapRow::Count + 1> isDateRow{};
        for (int row : required)
            isDateRow[static_cast<std::size_t>(row)] = isDateMapRow(row);
        // The reads of date fields, whose "NA" says that the task has no date.
        std::vector<bool> readsDate(reads.size(), false);
        for (std::size_t r = firstValueRead; r < reads.size(); ++r)
            readsDate[r] = isDateField(reads[r].fieldId);
        // The bar moves as the pass goes: one of `total` for each share of the tasks.
        int shown = 0;
        int t = 0; // the table's task at the position read, the tasks coming in order
        mp.ExtractTaskFlds(reads, [&](int position, int read, MpFieldValue &&value) {
            if (t < 1 || t > tasks || TaskRowNo[t] != position) {
                t = taskAtPosition(position);
                if (t == 0)
                    return; // no task of the list
            }
            const int row = rowOfRead[static_cast<std::size_t>(read)];
            if (static_cast<std::size_t>(read) < firstValueRead) {
                std::vector<QString> &texts = row == MapRow::TaskID ? TaskID : TaskName;
                texts[t] = value.text;
                DSMFldDisplayText[row][t] = std::move(value.text);
                return;
            }
            // (A date row keeps its text only.)
            // A text written with a percent sign ("50%") is read as the
            // fraction it names.
            bool percent = false;
            double number = value.number                                  ? *value.number
                            : isDateRow[static_cast<std::size_t>(row)] ? 0.0
                                                                         : DataSourceNumber(value.text, &percent);
            if (row == MapRow::PctComplete && !percent)
                number /= 100; // Microsoft Project gives 50 for 50%
            // A value that is not finite: the schedule's reader found no
            // value in the text the file holds, which value.text is.
            const bool refused = value.number && std::isnan(*value.number);
            if (readsDate[static_cast<std::size_t>(read)] && !value.number && value.text == QLatin1String("NA"))
                DateRowsUnset[t] |= std::uint32_t(1) << row;
            DSMFldText[row][t] = std::move(value.text);
            storeMapValue(row, t, DSMFldText[row][t], number, refused);
            if (static_cast<std::size_t>(read) + 1 == reads.size()) {
                for (const int done = static_cast<int>(qint64(t) * total / std::max(tasks, 1)); shown < done;)
                    UF_Progress().UpdateLastStep(formatText(text, ++shown, total));
            }
        });
        while (shown < total)
            UF_Progress().UpdateLastStep(formatText(text, ++shown, total));
        completeStep();
        UF_Progress().ShowStepBar(false);

        recordEmptyTasks(required);
        RecordBlankRows(count);
    });
}

void TvoProcess::ExtractDSFTaskFldValuesMP()
{
    guarded([&] {
        checkCancel();
        TvoMP &mp = project();
        const TvoDSF &filter = *definition()->DSF;
        const int rows = filter.Count();
        DSFFldValue.assign(static_cast<size_t>(rows) + 1, std::vector<QVariant>(static_cast<size_t>(TaskCount) + 1));
        const QString text = uiText(ExtractingFilterText);
        UF_Progress().StartStepBar(rows);
        UF_Progress().AddProgressStep(formatText(text, 0, rows));
        if (TvoSD *sd = SDs ? SDs->activeItem() : nullptr)
            sd->setVL_Count(rows);
        for (int r = 1; r <= rows; ++r) {
            const QString name = trimText(filter.getItems(r)->getTaskFldMP());
            clearValueList(r);
            mp.ExtractTaskFldText(name, r, mp.TaskFldIDByName(name), false);
            // The list holds a text per position; the table's tasks take
            // theirs (a blank row is no task and reads as the empty text).
            for (int t = 1; t <= TaskCount; ++t)
                DSFFldValue[r][t] = QVariant(valueListEntry(r, TaskRowNo[t]));
            clearValueList(r);
            UF_Progress().UpdateLastStep(formatText(text, r, rows));
        }
        completeStep();
        UF_Progress().ShowStepBar(false);
    });
}
