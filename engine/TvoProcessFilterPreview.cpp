// The Data Source Filter Preview: which tasks the definition's filter lets
// through, with the filter's fields and the mapped fields of every task.
#include "engine/ProcessDSFPreviewForm.h"
#include "engine/TvoProcess.h"

#include "config/TvoDSF.h"
#include "config/TvoDSM.h"
#include "config/TvoSCF.h"
#include "config/TvoSCO.h"
#include "config/TvoSDs.h"
#include "core/ProgressWindow.h"
#include "core/TvoUILs.h"
#include "core/Utilities.h"
#include "base/DaySerial.h"
#include "base/TextFormat.h"
#include "engine/EngineTexts.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

using namespace EngineText;

namespace {

constexpr int GeneratingText = 461;
constexpr int PassesText = 448;
constexpr int FailsText = 449;
constexpr int PopulatingText = 526;
constexpr int HeadingText = 2487;
constexpr int StepsXL = 9;
constexpr int StepsMP = 8;

QString framedCell(const QString &text) { return formatText(QStringLiteral(" %s "), text); }
QString framedNumber(int n) { return formatText(QStringLiteral(" %d "), n); }
QString countText(int n) { return n == 0 ? framedCell(QStringLiteral("-")) : framedNumber(n); }

// A date cell shows any text the run takes for a date (a date as typed, or
// the day number an Excel date cell holds) as its whole day.
QString dateCell(const QString &text)
{
    const auto day = DateTextWholeDay(text);
    if (!day)
        return text;
    return DaySerial::fixedDateText(DaySerial::toDate(static_cast<long long>(*day)));
}

// Whether a field's text gave the run a number: the number it read from the
// text (never the text read again), finite and of a text with digits (an
// empty text reads as 0, and shows as it is).
bool heldNumber(const QString &text, double stored)
{
    return std::isfinite(stored) && std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
}

// A number cell shows that number, and the text as read where it held none.
QString numberCell(const QString &text, double stored)
{
    return heldNumber(text, stored) ? formatText(QStringLiteral("%n"), stored) : text;
}

bool isDateRow(int row)
{
    return (row >= MapRow::BaselineStartDate && row <= MapRow::BaselineLateFinishDate) ||
           (row >= MapRow::StartDate && row <= MapRow::LateFinishDate);
}

} // namespace

bool TvoProcess::GenerateDSFPreviewXL(int index) { return generateDSFPreview(index); }

bool TvoProcess::GenerateDSFPreviewMP(int index) { return generateDSFPreview(index); }

bool TvoProcess::generateDSFPreview(int index)
{
    static constexpr RunKind filterPreview{HeadingText,    false, "UP046", "UP047", FilterPreviewCloseHintText,
                                           GeneratingText, RunOpening::ServerOnly, false};
    checkCancel();
    const auto plan = [this] {
        const int steps = DataSourceType == TvoSCF::DataSourceXL ? StepsXL : StepsMP;
        SetLineFormats(steps);
        return steps;
    };
    const bool succeeded = runDefinition(filterPreview, index, plan, [this] {
        UF_Progress().AddProgressStep(uiText(PopulatingText));
        FillDSFPreview();
        // A Cancel pressed during the step is answered before the preview is said complete.
        checkCancel();
        UF_Progress().AppendLastStep(uiText(CompleteText));
    });
    if (SDs) {
        if (succeeded)
            SDs->setPreviewDSFLoaded(true);
        else
            SDs->ResetPreviewDSF();
    }
    return succeeded;
}

QString TvoProcess::PctCompletePreviewText(const QString &text, double stored) const
{
    if (!heldNumber(text, stored))
        return text;
    // Microsoft Project's percentage (50 for 50%) was made a fraction as it
    // was read.  An Excel cell holds a fraction, or a percentage above 1 and
    // up to 100, as the run reads it.
    double pct = stored;
    if (DataSourceType != TvoSCF::DataSourceXL || !(pct > 1 && pct <= 100))
        pct *= 100;
    return formatText(QStringLiteral("%n%%"), pct);
}

void TvoProcess::FillDSFPreview()
{
    ProcessDSFPreviewForm::Content content;
    TvoSD *d = definition();
    const bool isExcel = DataSourceType == TvoSCF::DataSourceXL;
    content.dataSourcePath = DSF_DrivePathFilenameExtn;
    if (d) {
        content.dataOptions = framedCell(d->SCO->DescribeDataOptions());
        content.quantityOptions = framedCell(d->SCO->DescribeQuantityOptions());
        content.filterDetails = d->DSF->DescribeFilter(DataSourceType);
    }
    content.totalTasks = countText(TotalTasks);
    content.tasksNEFilter = countText(TasksNEFilter);
    content.tasksEQFilter = countText(TasksEQFilter);
    content.tasksNEFilterRed = TasksNEFilter != 0;

    // Each column: its header and how a task's cell is made.
    std::vector<std::function<QString(int)>> cellOf;
    // Columns 1 and 2 keep the headers the window gives them.
    content.columns.push_back({QString(), false, true});
    cellOf.emplace_back([this](int t) { return framedNumber(TaskRowNo[t]); });
    content.columns.push_back({QString(), false, false});
    cellOf.emplace_back([this](int t) { return framedCell(uiText(TaskMatchesFilter[t] ? PassesText : FailsText)); });

    if (d) {
        const TvoDSF &filter = *d->DSF;
        for (int j = 1; j <= filter.Count(); ++j) {
            const TvoDSFx &row = *filter.getItems(j);
            QString header = isExcel ? row.getTaskFldDescXL() : row.getTaskFldDescMP();
            if (header.isEmpty())
                header = QStringLiteral("[") + (isExcel ? row.getTaskFldXL() : row.getTaskFldMP()) + QStringLiteral("]");
            content.columns.push_back({framedCell(header), true, false});
            cellOf.emplace_back([this, j](int t) {
                const size_t r = static_cast<size_t>(j);
                const bool has = r < DSFFldValue.size() && static_cast<size_t>(t) < DSFFldValue[r].size();
                return framedCell(has ? DSFFldValue[r][static_cast<size_t>(t)].toString() : QString());
            });
        }

        const TvoDSM &map = *d->DSM;
        auto mapText = [this](int row, int t) {
            const size_t r = static_cast<size_t>(row);
            return r < DSMFldText.size() && static_cast<size_t>(t) < DSMFldText[r].size() ? DSMFldText[r][static_cast<size_t>(t)]
                                                                                          : QString();
        };
        for (int row : {MapRow::TaskID, MapRow::TaskName}) {
            TvoDSMx &item = *map.getItems(row);
            if (!item.IsTaskFldValid(DSF_Label, DSF_DrivePathFilenameExtn, DataSourceType))
                continue;
            content.columns.push_back({item.TaskFldCaption, false, false});
            cellOf.emplace_back([this, row](int t) {
                const size_t r = static_cast<size_t>(row);
                const bool has = r < DSMFldDisplayText.size() && static_cast<size_t>(t) < DSMFldDisplayText[r].size();
                return framedCell(has ? DSMFldDisplayText[r][static_cast<size_t>(t)] : QString());
            });
        }
        for (int row = MapRow::BaselineStartDate; row <= MapRow::Count; ++row) {
            const TvoDSMx &item = *map.getItems(row);
            if (!item.TaskFldRequired)
                continue;
            const bool date = isDateRow(row);
            content.columns.push_back({item.TaskFldCaption, false, !date});
            if (row >= MapRow::StartDate && row <= MapRow::LateFinishDate) {
                const std::vector<QString> &texts = row == MapRow::StartDate         ? StartDate
                                                    : row == MapRow::FinishDate      ? FinishDate
                                                    : row == MapRow::EarlyStartDate  ? EarlyStartDate
                                                    : row == MapRow::EarlyFinishDate ? EarlyFinishDate
                                                    : row == MapRow::LateStartDate   ? LateStartDate
                                                                                     : LateFinishDate;
                cellOf.emplace_back([&texts](int t) {
                    return framedCell(static_cast<size_t>(t) < texts.size() ? dateCell(texts[static_cast<size_t>(t)]) : QString());
                });
            } else if (date) {
                cellOf.emplace_back([mapText, row](int t) { return framedCell(dateCell(mapText(row, t))); });
            } else {
                const std::vector<double> *numbers = mapRowNumbers(row);
                auto stored = [numbers](int t) {
                    return numbers && static_cast<size_t>(t) < numbers->size() ? (*numbers)[static_cast<size_t>(t)]
                                                                               : std::numeric_limits<double>::quiet_NaN();
                };
                if (row == MapRow::PctComplete) {
                    cellOf.emplace_back([this, mapText, row, stored](int t) {
                        return framedCell(PctCompletePreviewText(mapText(row, t), stored(t)));
                    });
                } else {
                    cellOf.emplace_back([mapText, row, stored](int t) { return framedCell(numberCell(mapText(row, t), stored(t))); });
                }
            }
        }
    }

    // A blank row (task 0) passes and shows slot 0's empty cells under its number.
    // The rows' texts take a while for a large schedule: the message loop runs
    // and Cancel is answered as in the run's other loops (at most every 50 ms).
    const std::vector<int> taskOfRow = taskOfRows();
    content.rows.reserve(static_cast<size_t>(std::max(TotalTasks, 0)));
    ProgressPoll poll;
    for (int position = 1; position <= TotalTasks; ++position) {
        if (position % 32 == 0)
            poll();
        const int t = taskOfRow[static_cast<size_t>(position)];
        ProcessDSFPreviewForm::Row row;
        row.passes = t == 0 || TaskMatchesFilter[static_cast<size_t>(t)];
        row.gutter = framedNumber(position);
        row.cells.reserve(cellOf.size());
        for (const auto &cell : cellOf)
            row.cells.push_back(cell(t));
        if (t == 0)
            row.cells.front() = framedNumber(position);
        content.rows.push_back(std::move(row));
    }
    if (ProcessDSFPreviewForm *form = filterPreviewForm())
        form->setContent(content);
}
