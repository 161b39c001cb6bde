// Reading the task table from a Microsoft Project schedule: one task per
// position of the project's task collection, each mapped field read with one
// facade call for every task.  The facade hands its texts over through the
// active definition's value lists.
#include "engine/TvoProcess.h"

#include "config/TvoDSF.h"
#include "config/TvoDSM.h"
#include "config/TvoSDs.h"
#include "core/ProgressWindow.h"
#include "core/TvoUILs.h"
#include "base/Errors.h"
#include "base/TextFormat.h"
#include "engine/EngineTexts.h"
#include "msproject/TvoMP.h"

using namespace EngineText;

namespace {


TvoMP &project()
{
    Q_ASSERT(MP);
    return *MP;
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
        SizeTaskTable(count);

        const TvoDSM &map = *definition()->DSM;
        const bool readID = map.getItems(MapRow::TaskID)->IsTaskFldValid(DSF_Label, DSF_DrivePathFilenameExtn, DataSourceType);
        const bool readName = map.getItems(MapRow::TaskName)->IsTaskFldValid(DSF_Label, DSF_DrivePathFilenameExtn, DataSourceType);
        const std::vector<int> required = requiredMapRows();
        const int total = static_cast<int>(required.size());
        const QString text = uiText(ExtractingMapText);
        UF_Progress().StartStepBar(total);
        UF_Progress().AddProgressStep(formatText(text, 0, total));
        if (TvoSD *sd = SDs ? SDs->activeItem() : nullptr)
            sd->setVL_Count(MapRow::Count);

        for (const auto &[row, read, texts] : {std::tuple{MapRow::TaskID, readID, &TaskID},
                                               std::tuple{MapRow::TaskName, readName, &TaskName}}) {
            if (!read)
                continue;
            const QString name = trimText(map.getItems(row)->getTaskFldMP());
            clearValueList(row);
            mp.ExtractTaskFldText(name, row, mp.TaskFldIDByName(name), false);
            DSMFldDisplayText[row].assign(static_cast<size_t>(count) + 1, QString());
            forEachListedText(row, count, [&](int t, const QString &value) {
                (*texts)[t] = value;
                DSMFldDisplayText[row][t] = value;
            });
        }

        int done = 0;
        for (int row : required) {
            const QString name = trimText(map.getItems(row)->getTaskFldMP());
            // Emptied first: a position the facade does not read stays empty,
            // never the text an earlier read left in the list.
            clearValueList(row);
            mp.ExtractTaskFldValues(name, row, mp.TaskFldIDByName(name));
            DSMFldText[row].assign(static_cast<size_t>(count) + 1, QString());
            forEachListedText(row, count, [&](int t, const QString &value) {
                DSMFldText[row][t] = value;
                double number = DataSourceNumber(value);
                if (row == MapRow::PctComplete)
                    number /= 100; // Microsoft Project gives 50 for 50%
                storeMapValue(row, t, value, number);
            });
            UF_Progress().UpdateLastStep(formatText(text, ++done, total));
        }
        completeStep();
        UF_Progress().ShowStepBar(false);

        for (int t = 1; t <= count; ++t)
            TaskRowNo[t] = t;
        recordEmptyTasks(required);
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
            // A blank row keeps the empty text its slot was made with.
            const QVariant empty{QString()};
            for (int t = 1; t <= TaskCount; ++t)
                DSFFldValue[r][t] = empty;
            forEachListedText(r, TaskCount, [&](int t, const QString &value) { DSFFldValue[r][t] = QVariant(value); });
            UF_Progress().UpdateLastStep(formatText(text, r, rows));
        }
        completeStep();
        UF_Progress().ShowStepBar(false);
    });
}
