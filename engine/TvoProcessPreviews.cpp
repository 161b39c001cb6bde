// The Date Preview: the dates of every enabled curve kind's valid tasks and
// the project's valid date range, from which the user picks a cut-off date.
#include "engine/EngineTexts.h"
#include "engine/ProcessDatePreviewForm.h"
#include "engine/TvoProcess.h"

#include "config/TvoSDs.h"
#include "core/ProgressWindow.h"
#include "core/TvoUILs.h"
#include "base/DaySerial.h"
#include "base/TextFormat.h"

#include <cmath>

using namespace EngineText;

namespace {

constexpr int GeneratingDatePreviewText = 460;
constexpr int PopulatingDatePreviewText = 525;
constexpr int DatePreviewHeadingText = 2486;
constexpr int DatesNounText = 1752;
constexpr int ValidDateRangeText = 426;
constexpr int CutOffValidText = 429;
constexpr int CutOffBeforeText = 430;
constexpr int CutOffAfterText = 431;

// The preview's rows: each kind with its caption.
constexpr std::pair<int, int> kRows[] = {
    {Kind::BL, BaselineRowText}, {Kind::EarlyBL, BaselineEarlyRowText}, {Kind::LateBL, BaselineLateRowText},
    {Kind::ACT, ActualRowText},  {Kind::TGT, TargetRowText},           {Kind::EarlyTGT, TargetEarlyRowText},
    {Kind::LateTGT, TargetLateRowText}};

// Drops any time of day before the conversion, so serials 45000.25 and 45000.75 give the same
// text.
QString dateText(double day)
{
    return DaySerial::fixedDateText(DaySerial::toDate(static_cast<long long>(std::trunc(day))));
}

QString framed(const QString &text) { return formatText(QStringLiteral(" %s "), text); }

} // namespace

bool TvoProcess::GenerateDatePreview(int index)
{
    // Both flags are false: the error list gets no definition description, and
    // OpenReadAndFilterTasks does not poll for a Cancel between its stages.
    static constexpr RunKind datePreview{DatePreviewHeadingText, false, "UP043", "UP044", DatePreviewCloseHintText,
                                         GeneratingDatePreviewText, RunOpening::DataSource, false};
    // Runs outside runDefinition, so an exception thrown here goes to the caller instead of into
    // the run's message, and SDs keeps its state.
    checkCancel();
    const bool succeeded = runDefinition(datePreview, index, [this] { return CountDatePreviewSteps(); }, [this] {
        // These steps run after the tasks are read and filtered; an exception from one of them
        // makes runDefinition return false.
        ValidateEnabledKinds();
        CheckValidData(uiText(DatesNounText));
        BuildDayGrid();
        UF_Progress().AddProgressStep(uiText(PopulatingDatePreviewText));
        // Has to stay inside the run: runGuarded calls FreeRunArrays as soon as the run ends.
        FillDatePreview();
        // A Cancel pressed during the last steps is answered before the preview is said complete.
        checkCancel();
        UF_Progress().AppendLastStep(uiText(CompleteText));
    });
    if (SDs) {
        if (succeeded)
            SDs->setPreviewDateLoaded(true);
        else
            SDs->ResetPreviewDate();
    }
    return succeeded;
}

void TvoProcess::FillDatePreview()
{
    std::vector<ProcessDatePreviewForm::Row> rows;
    // Until a kind with valid tasks sets it, first and last hold no real dates; comparing with
    // their 0 would keep a later start from becoming first.
    bool hasRange = false;
    double first = 0;
    double last = 0;
    for (const auto &[kind, caption] : kRows) {
        if (!isKindOn(kind))
            continue;
        ProcessDatePreviewForm::Row row;
        row.caption = framed(uiText(caption));
        if (Counters[kind].ValidCount > 0) {
            const double start = std::trunc(Entries[kind].EarliestStart);
            const double finish = std::trunc(Entries[kind].LatestFinish);
            row.start = dateText(start);
            row.finish = dateText(finish);
            // Both end days count: start 100 and finish 104 give 5, and a task range within one
            // day gives 1.
            row.duration = QString::number(static_cast<int>(finish - start) + 1);
            if (!hasRange || start < first)
                first = start;
            if (!hasRange || finish > last)
                last = finish;
            hasRange = true;
        } else {
            // A kind without valid tasks still gets its row but leaves the overall range
            // untouched.
            row.kind = ProcessDatePreviewForm::KindNoData;
            row.start = row.finish = row.duration = uiText(NoDataText);
        }
        rows.push_back(row);
    }
    // Spans all kinds with data, gaps included: 95 to 105 and 108 to 110 give 95 to 110, 16 days.
    // With no data at all the row is still added, its dates and duration left unset.
    ProcessDatePreviewForm::Row range;
    range.kind = ProcessDatePreviewForm::ValidDateRange;
    range.caption = framed(uiText(ValidDateRangeText));
    if (hasRange) {
        range.start = dateText(first);
        range.finish = dateText(last);
        range.duration = QString::number(static_cast<int>(last - first) + 1);
    }
    rows.push_back(range);
    if (ProcessDatePreviewForm *form = datePreviewForm()) {
        form->setRows(rows);
        form->setCutOffDate(std::trunc(CutOffDate));
    }
}

// Compares whole days, with both ends valid: for a range of 100 to 110, 110.9 is still valid and
// 111 is after it.
QString TvoProcess::CutOffDateStatusText(double date) const
{
    const double day = std::trunc(date);
    if (day < std::trunc(FirstDay))
        return uiText(CutOffBeforeText);
    if (day > std::trunc(LastDay))
        return uiText(CutOffAfterText);
    return uiText(CutOffValidText);
}
