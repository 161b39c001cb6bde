// The cut-off date rule: keeping the cut-off date inside the dates of the
// enabled kinds, cutting the Actual tasks at it, and the kinds' durations.
#include "engine/TvoProcess.h"

#include "config/TvoDF.h"
#include "config/TvoSDs.h"
#include "core/ProgressWindow.h"
#include "core/StdDlg.h"
#include "core/TvoUILs.h"
#include "base/DaySerial.h"
#include "base/TextFormat.h"
#include "engine/EngineTexts.h"
#include "engine/ProcessMainWindow.h"

using namespace EngineText;

namespace {

constexpr int ValidatingCutOffText = 541;
constexpr int CutOffChangedNoteText = 542;
constexpr int AdjustingActualText = 543;
constexpr int CutOffChangedText = 2424;

// The cast drops any fraction of a day, so only the calendar day is shown.
QString dayText(double day)
{
    return DaySerial::fixedDateText(DaySerial::toDate(static_cast<long long>(day)));
}

} // namespace

// Builds one date range from the enabled kinds that have valid tasks, moves the cut-off date to
// the nearer bound when it lies outside, then cuts the Actual tasks and computes the durations.
// Both later steps read CutOffDate, so they must follow the move.
void TvoProcess::ValidateCutOffDate()
{
    guarded([&] {
        checkCancel();
        // A run that cannot go on for its span stops before the cut-off date
        // moves: the move is stored in the definition and told to the user.
        const auto [firstDay, lastDay] = validDaySpan();
        checkDayGridRoom(firstDay, lastDay);
        // Taken before the date can move, because the messages quote the old date beside the new
        // one.
        const QString oldText = dayText(CutOffDate);
        // Starting both bounds at the cut-off date means that it stays put when no enabled kind
        // has valid tasks: neither comparison below can then be true.
        CutOffRangeStart = CutOffRangeFinish = CutOffDate;
        // The line's index is kept because a move adds notes after it; the completion text must
        // still land on this line and not on the last note.
        const int stepLine = UF_Progress().AddProgressStepIndex(uiText(ValidatingCutOffText));

        auto hasTasks = [&](int kind) { return isKindOn(kind) && Counters[kind].ValidCount > 0; };
        auto setFrom = [&](int kind) {
            CutOffRangeStart = Entries[kind].EarliestStart;
            CutOffRangeFinish = Entries[kind].LatestFinish;
        };
        auto widenBy = [&](int kind) {
            if (Entries[kind].EarliestStart < CutOffRangeStart)
                CutOffRangeStart = Entries[kind].EarliestStart;
            if (Entries[kind].LatestFinish > CutOffRangeFinish)
                CutOffRangeFinish = Entries[kind].LatestFinish;
        };

        // Baseline first; Actual only while Baseline is off; the Target's own
        // dates only while Baseline and Actual are off; Early and Late only widen.
        const bool baselineOn = isKindOn(Kind::BL);
        const bool actualOn = isKindOn(Kind::ACT);
        const bool targetOn = isKindOn(Kind::TGT);
        // If Baseline is on but has no valid tasks, the range still starts from the cut-off date.
        // Later kinds can then only widen it, so the date stays inside and is not moved.
        if (baselineOn) {
            if (hasTasks(Kind::BL))
                setFrom(Kind::BL);
            for (int kind : {Kind::EarlyBL, Kind::LateBL}) {
                if (hasTasks(kind))
                    widenBy(kind);
            }
        }
        if (actualOn) {
            if (!baselineOn && hasTasks(Kind::ACT))
                setFrom(Kind::ACT);
            if (hasTasks(Kind::ACT))
                widenBy(Kind::ACT);
        }
        if (targetOn && !actualOn) {
            if (!baselineOn && hasTasks(Kind::TGT))
                setFrom(Kind::TGT);
            if (hasTasks(Kind::TGT))
                widenBy(Kind::TGT);
        }
        if (targetOn) {
            for (int kind : {Kind::EarlyTGT, Kind::LateTGT}) {
                if (hasTasks(kind))
                    widenBy(kind);
            }
        }

        if (CutOffDate < CutOffRangeStart) {
            const int caseKind = chooseCutOffCase(true);
            CutOffDate = CutOffRangeStart;
            storeMovedCutOffDate(caseKind, true, oldText);
        } else if (CutOffDate > CutOffRangeFinish) {
            const int caseKind = chooseCutOffCase(false);
            CutOffDate = CutOffRangeFinish;
            storeMovedCutOffDate(caseKind, false, oldText);
        }
        UF_Progress().AppendStepLine(uiText(CompleteText), stepLine);

        if (actualOn)
            cutActualTasks();
        setDurations();
    });
}

// Names the kind whose message explains the move, or -1 if none matches. Exact comparison of the
// dates works because the bounds are copies of these same entries. If Early Baseline and Baseline
// both start on day 100 and that is the range's start, Baseline is chosen, as it comes later in
// the list.
int TvoProcess::chooseCutOffCase(bool beforeRange) const
{
    // The last kind in this order whose date equals the range's bound decides.
    int chosen = -1;
    for (int kind : {Kind::EarlyBL, Kind::LateBL, Kind::BL, Kind::ACT, Kind::EarlyTGT, Kind::LateTGT, Kind::TGT}) {
        if (!isKindOn(kind) || Counters[kind].ValidCount == 0)
            continue;
        // With Actual on, the Target's own finish did not shape the range, so an equal date there
        // is no reason to name it.
        if (kind == Kind::TGT && !beforeRange && isKindOn(Kind::ACT))
            continue;
        const bool matches = beforeRange ? Entries[kind].EarliestStart == CutOffRangeStart
                                         : Entries[kind].LatestFinish == CutOffRangeFinish;
        if (matches)
            chosen = kind;
    }
    return chosen;
}

void TvoProcess::storeMovedCutOffDate(int caseKind, bool beforeRange, const QString &oldText)
{
    if (TvoSD *d = definition())
        d->SCO->setCutOffDate(CutOffDate);
    if (ProcessMainWindow *window = mainWindow())
        window->setCutOffDatePickers(CutOffDate);
    if (DF)
        DF->setModified(true);
    if (ProcessMainWindow *window = mainWindow())
        window->UpdateFileState();

    const QString newText = dayText(CutOffDate);
    const QString changedLine = formatText(uiText(CutOffChangedText), oldText, newText);
    // Without a matching kind there are no traits to take a message from, so the dialog is left
    // out; the progress notes below are still written.
    if (caseKind >= 0) {
        const CurveKindTraits &traits = curveKind(caseKind);
        StdDlg &dialog = UF_StdDlg();
        dialog.MessageLines.clear();
        dialog.MessageLines << uiText(beforeRange ? traits.beforeRangeText : traits.afterRangeText) << QString()
                            << changedLine;
        const StdDlgButton close = StdDlgPreset::Close(uiText(CloseHintText));
        dialog.SetupStdDlg_R(sdkInformation, QString::fromLatin1(beforeRange ? traits.beforeRangeId : traits.afterRangeId),
                             close.hint, close.caption, close.modalResult, close.glyph);
        dialog.ShowModal();
    }
    const QString rule(changedLine.size(), u'=');
    UF_Progress().AddProgressNote(rule);
    UF_Progress().AddProgressNote(formatText(uiText(CutOffChangedNoteText), oldText, newText));
    UF_Progress().AddProgressNote(rule);
}

// Overwrites the tasks' finish dates and daily rates in place, while the kind's EarliestStart and
// LatestFinish stay as they were, so setDurations still measures the uncut span.
void TvoProcess::cutActualTasks()
{
    UF_Progress().AddProgressStep(uiText(AdjustingActualText));
    TKindEntries &actual = Entries[Kind::ACT];
    for (int k = 1; k <= Counters[Kind::ACT].ValidCount; ++k) {
        if (actual.Finish[k] > CutOffDate)
            actual.Finish[k] = CutOffDate;
        // Both end days count: a task from day 100 to 110 with the cut-off at 104 now finishes on
        // 104 and lasts 5 days. One starting after the cut-off gets 0.
        const int duration = actual.Start[k] > CutOffDate ? 0 : static_cast<int>(actual.Finish[k] - actual.Start[k] + 1);
        // Also keeps a zero or negative duration out of the divisions below.
        if (duration < 1) {
            actual.Duration[k] = 0;
            actual.MHPerDay[k] = 0;
            actual.CostPerDay[k] = 0;
            continue;
        }
        // What the task has used up to the cut-off date, spread over its days to date.
        actual.Duration[k] = duration;
        // With 80 man-hours, a PctComplete of 0.5 and 5 days to date, this gives 8 a day.
        actual.MHPerDay[k] = actual.MH[k] * actual.PctComplete[k] / duration;
        actual.CostPerDay[k] = actual.Cost[k] * actual.PctComplete[k] / duration;
    }
    UF_Progress().AppendLastStep(uiText(CompleteText));
}

// Splits each enabled kind's own span at the cut-off date. From day 100 to 109 with the cut-off at
// 103, the total is 10 days, 4 to date and 6 to run.
void TvoProcess::setDurations()
{
    for (int kind = 0; kind < Kind::Count; ++kind) {
        if (!isKindOn(kind))
            continue;
        TKindCounters &counters = Counters[kind];
        const int earliest = static_cast<int>(Entries[kind].EarliestStart);
        const int latest = static_cast<int>(Entries[kind].LatestFinish);
        const int cutOff = static_cast<int>(CutOffDate);
        counters.DurationTotal = latest - earliest + 1;
        int toDate = cutOff - earliest + 1;
        // The range joins several kinds, so the cut-off date can lie past this kind's finish; all
        // its days are then to date and none are left to run.
        if (toDate > counters.DurationTotal)
            toDate = counters.DurationTotal;
        // A cut-off at day 95 for a kind starting on day 100 gives -4, which becomes 0, leaving
        // the whole span to run.
        if (toDate < 0)
            toDate = 0;
        counters.DurationToDate = toDate;
        counters.DurationToRun = counters.DurationTotal - toDate;
    }
}
