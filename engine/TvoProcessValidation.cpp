// Task validation per curve kind and the check that some kind has valid data.
#include "engine/TvoProcess.h"

#include "config/TvoSDs.h"
#include "core/ProgressWindow.h"
#include "core/StdDlg.h"
#include "core/StringUtils.h"
#include "core/TvoUILs.h"
#include "core/Utilities.h"
#include "base/DaySerial.h"
#include "base/Errors.h"
#include "base/TextFormat.h"
#include "engine/EngineTexts.h"

#include <QHash>
#include <QLocale>

#include <cmath>
#include <optional>

using namespace EngineText;

namespace {

constexpr double residueTolerance = TvoProcess::PctCompleteResidue;

double snapResidue(double value, double tolerance = residueTolerance)
{
    if (std::abs(value) < tolerance)
        return 0.0;
    if (std::abs(value - 1.0) < tolerance)
        return 1.0;
    return value;
}

// A % Complete's residue is measured in the units its source holds it in,
// so that one rule holds for both sources (100.0000001 is above 100 on
// either and is refused; a 0% or 100% computed as 2.8e-14, 100 - 1.4e-14 or
// 100.00000000001 is 0% or 100%).  A schedule's is a percentage, made a
// fraction as it is read; a task sheet's is a fraction, or a percentage
// above 1 and up to 100, which is snapped to 100 here and divided by the
// rule that reads it.
double snapPercentComplete(double value, bool readAsPercentage)
{
    if (readAsPercentage)
        return snapResidue(value, residueTolerance / 100);
    if (std::abs(value - 100) < residueTolerance)
        return 100;
    return snapResidue(value);
}

// The largest man hours or cost a task may hold, as read or as its total
// after an Expended To Date division: the sums over the largest schedule, the
// spread per day, the differences of growth and the percentages made from
// them stay far inside what a double holds, so no total of a run overflows
// to infinity.  Exact whole numbers up to 2^53 and every real quantity pass.
constexpr double quantityLimit = 1e250;

bool usableQuantity(double value) { return std::isfinite(value) && std::abs(value) <= quantityLimit; }

// A quantity closer to 0 than this is 0 (a subnormal number, say): the
// percentages of a run divide its totals, at most the limit above times a
// million tasks, by totals that may be this small, and stay finite.  A
// floating-point residue such as 2.78e-17 is far above it and stays as read.
constexpr double quantityResolution = 1e-50;

double snapQuantity(double value) { return std::abs(value) < quantityResolution ? 0.0 : value; }

// A task's total from its quantity as read: Expended To Date is what the task
// has used so far, the total that divided by its fraction complete.
double taskTotalOf(double read, bool expended, double pctComplete)
{
    if (!expended)
        return read;
    return pctComplete == 0 ? 0.0 : read / pctComplete;
}

} // namespace

namespace {

constexpr int UndefinedText = 1745;
constexpr int StartBeforeCutOffText = 1824;  // "... but % Complete = 0%"
constexpr int StartAfterCutOffText = 1825;   // "... but % Complete <> 0%"
constexpr int FinishBeforeCutOffText = 1826; // "... but % Complete <> 100%"
constexpr int FinishAfterCutOffText = 1827;  // "... but % Complete = 100%"
constexpr int CheckMapAndFilterText = 2503;
constexpr int NoValidDataText = 2504;        // "Unable to extract any valid %s from the %s."
constexpr int CheckMapText = 2505;           // "Please check the %s, and/or Data Source Map."

// list with item appended, unless the list already holds it (case ignored).
QString appendUnique(const QString &list, const QString &item)
{
    if (list.isEmpty())
        return item;
    const QString separator = QStringLiteral(", ");
    if ((separator + upperCaseAToZ(list) + separator).contains(separator + upperCaseAToZ(item) + separator))
        return list;
    return list + separator + item;
}

} // namespace

QString TvoProcess::AddTaskWarning(int i, const QString &warning) const
{
    return appendUnique(TaskWarnings[i], warning);
}

QString TvoProcess::AddTaskInvalidFld(int i, int mapRow, const QString &reason) const
{
    const TvoSD *d = definition();
    QString item = d ? d->DSM->getItems(mapRow)->TaskFldLabel : QString();
    if (!reason.isEmpty())
        item += QStringLiteral(" (") + reason + QLatin1Char(')');
    return appendUnique(TaskInvalidFlds[i], item);
}

void TvoProcess::ValidateEnabledKinds()
{
    QHash<QString, DateTextReading> days;
    m_dateTextDays = &days;
    struct Forget {
        TvoProcess *process;
        ~Forget() { process->m_dateTextDays = nullptr; }
    } forget{this};
    for (int kind = 0; kind < Kind::Count; ++kind) {
        if (isKindOn(kind))
            ValidateTasks(kind);
    }
}

void TvoProcess::ValidateTasks(int kind)
{
    guarded([&] { validateTasksOf(kind); });
}

void TvoProcess::validateTasksOf(int kind)
{
    const CurveKindTraits &traits = curveKind(kind);
    checkCancel();
    const QString text = uiText(traits.validatingText);
    UF_Progress().StartStepBar(TaskCount);
    UF_Progress().AddProgressStep(formatText(text, 0, TaskCount));
    ProgressCounter line(text, TaskCount);

    // Only a task that is not empty and passes the filter can become an
    // entry: the lists are sized for those, so that a schedule's blank rows
    // (a high last task ID) cost the kind nothing.
    auto isCandidate = [this](int j) {
        return !TaskEmpty[j] && (static_cast<size_t>(j) >= TaskMatchesFilter.size() || TaskMatchesFilter[j]);
    };
    int candidates = 0;
    for (int j = 1; j <= TaskCount; ++j)
        candidates += isCandidate(j) ? 1 : 0;
    TKindEntries &entries = Entries[kind];
    const size_t slotCount = static_cast<size_t>(Counters[kind].ValidCount) + static_cast<size_t>(candidates) + 1;
    entries.Start.assign(slotCount, Today);
    entries.Finish.assign(slotCount, Today);
    for (auto *values : {&entries.MH, &entries.Cost, &entries.PctComplete, &entries.MHPerDay, &entries.CostPerDay})
        values->assign(slotCount, 0.0);
    entries.Duration.assign(slotCount, 0);

    const std::vector<QString> &startTexts = startTextsOf(kind);
    const std::vector<QString> &finishTexts = finishTextsOf(kind);
    const bool isBaseline = kind == Kind::BL || kind == Kind::EarlyBL || kind == Kind::LateBL;
    const bool isTarget = kind == Kind::TGT || kind == Kind::EarlyTGT || kind == Kind::LateTGT;
    // A quantity that is not graphed is read as 0 and never divided: its
    // Expended To Date option (kept from before its curve was turned off)
    // neither needs a % Complete nor makes one that is no number matter.
    const bool mhExpended = GraphMH && MHQtyExpended;
    const bool costExpended = GraphCost && CostQtyExpended;
    const bool anyExpended = mhExpended || costExpended;

    // A schedule repeats its dates: each distinct text is converted once.
    QHash<QString, DateTextReading> ownDays;
    QHash<QString, DateTextReading> &converted = m_dateTextDays ? *m_dateTextDays : ownDays;
    auto readingOf = [&converted](const QString &text) -> const DateTextReading & {
        auto found = converted.constFind(text);
        if (found == converted.constEnd())
            found = converted.insert(text, ReadDateText(text));
        return found.value();
    };

    for (int j = 1; j <= TaskCount; ++j) {
        if (isCandidate(j)) {
            QList<QPair<int, int>> reasons; // (map row, reason text)
            const QString &startText = startTexts[j];
            const QString &finishText = finishTexts[j];
            // Copies: reading the finish may move the start's entry.
            const DateTextReading startReading = readingOf(startText);
            const DateTextReading finishReading = readingOf(finishText);
            const std::optional<double> start = startReading.day;
            const std::optional<double> finish = finishReading.day;
            // A date on day 0 (30 December 1899) is no date a schedule holds:
            // it counts as an invalid text of its field; so does a text the
            // schedule holds that is no date to the schedule's reader, even
            // where a task sheet's cell would read it.
            const bool startUsable = start && *start != 0 && !scheduleDateRefused(traits.startRow, j);
            const bool finishUsable = finish && *finish != 0 && !scheduleDateRefused(traits.finishRow, j);
            // A text that is no date says why in the task's warnings.
            if (startReading.fault == DateTextFault::Empty) { // empty, or blanks alone
                reasons.append({traits.startRow, UndefinedText});
            } else if (!startUsable) {
                reasons.append({traits.startRow, InvalidText});
                warnNoDate(traits.startRow, j, startText, startReading);
            }
            if (finishReading.fault == DateTextFault::Empty) { // empty, or blanks alone
                reasons.append({traits.finishRow, UndefinedText});
            } else if (!finishUsable) {
                reasons.append({traits.finishRow, InvalidText});
                warnNoDate(traits.finishRow, j, finishText, finishReading);
            }
            if (startUsable && finishUsable && *finish - *start + 1 < 1)
                reasons.append({traits.finishRow, traits.finishReasonText});

            if (!reasons.isEmpty()) {
                recordRejectedTask(kind, j, reasons);
            } else {
                const double manHours = GraphMH ? snapQuantity(isBaseline ? BaselineManHours[j] : ManHours[j]) : 0.0;
                const double cost = GraphCost ? snapQuantity(isBaseline ? BaselineCost[j] : Cost[j]) : 0.0;
                // A floating-point residue (a cell computing 1 - 0.7 - 0.3) is shown
                // as 0% or 100% and counts as such, not as a value out of range.
                const bool isSchedule = DataSourceType != TvoSCF::DataSourceXL;
                double pct = snapPercentComplete(PctComplete[j], isSchedule);
                bool pctRejected = false;
                if (kind == Kind::ACT) {
                    // A task sheet's cell above 1 and up to 100 is a percentage:
                    // 50 means 50%, 1.5 means 1.5%.  A schedule's is a percentage
                    // always, made a fraction as it is read: one above 100 (1.5
                    // here) is refused as the task sheet's 150 is.
                    if (!isSchedule && pct > 1 && pct <= 100)
                        pct /= 100;
                    pctRejected = !(pct >= 0 && pct <= 1);
                } else if (isTarget && anyExpended) {
                    pctRejected = !(pct >= 0 && pct <= 1); // a percentage that is no number too
                }
                // A quantity too large for the run's totals is refused here,
                // in the task's invalid fields, before any sum is made of it.
                const bool isActualOrTarget = kind == Kind::ACT || isTarget;
                if (!pctRejected && GraphMH && !usableQuantity(taskTotalOf(manHours, isActualOrTarget && mhExpended, pct)))
                    reasons.append({traits.manHoursRow, InvalidText});
                if (!pctRejected && GraphCost && !usableQuantity(taskTotalOf(cost, isActualOrTarget && costExpended, pct)))
                    reasons.append({traits.costRow, InvalidText});
                if (pctRejected || !reasons.isEmpty()) {
                    // A Target kind refuses a percentage outside 0 to 1 without
                    // a reason; one that is no number at all is named, as the
                    // Actual kind names it, so that the task's row says why.
                    if (pctRejected && (kind == Kind::ACT || !std::isfinite(pct)))
                        reasons.append({MapRow::PctComplete, InvalidText});
                    recordRejectedTask(kind, j, reasons);
                } else {
                    recordAcceptedTask(kind, j, *start, *finish, manHours, cost, pct);
                }
            }
        }
        line.show(j);
        if (j % 150 == 0)
            checkCancel();
    }
    UF_Progress().AppendLastStep(uiText(CompleteText));
    UF_Progress().ShowStepBar(false);

    UF_Progress().AddProgressStep(uiText(traits.datesText));
    setEarliestAndLatest(kind);
    UF_Progress().AppendLastStep(uiText(CompleteText));
}

void TvoProcess::recordAcceptedTask(int kind, int j, double start, double finish, double manHours, double cost,
                                    double pctComplete)
{
    const CurveKindTraits &traits = curveKind(kind);
    const bool isActualOrTarget = kind == Kind::ACT || kind == Kind::TGT || kind == Kind::EarlyTGT || kind == Kind::LateTGT;
    // Expended To Date: the value read is what the task has used so far; the
    // task's total is that divided by its percent complete.
    manHours = taskTotalOf(manHours, isActualOrTarget && GraphMH && MHQtyExpended, pctComplete);
    cost = taskTotalOf(cost, isActualOrTarget && GraphCost && CostQtyExpended, pctComplete);

    TKindCounters &counters = Counters[kind];
    TKindEntries &entries = Entries[kind];
    const int k = ++counters.ValidCount;
    const int duration = static_cast<int>(finish - start + 1);
    TaskValid[kind][j] = true;
    entries.Start[k] = start;
    entries.Finish[k] = finish;
    entries.Duration[k] = duration;
    entries.MH[k] = manHours;
    entries.Cost[k] = cost;
    if (kind == Kind::ACT) {
        // The cut-off date rule spreads the Actual quantities once it has cut the finishes.
        entries.PctComplete[k] = pctComplete;
    } else {
        entries.MHPerDay[k] = manHours / duration;
        entries.CostPerDay[k] = cost / duration;
    }
    taskStartOf(kind)[j] = start;
    taskFinishOf(kind)[j] = finish;
    if (kind == Kind::ACT || kind == Kind::TGT) {
        TaskTotalMH[j] = manHours;
        TaskTotalCost[j] = cost;
    }

    auto &state = TaskSummaryState[traits.taskSummaryColumn][j];
    state = tsfvtData;
    auto warn = [&](int textId) {
        TaskWarnings[j] = AddTaskWarning(j, uiText(textId));
        state = tsfvtWarning;
    };
    if (GraphMH && manHours == 0)
        warn(traits.zeroManHoursText);
    if (GraphCost && cost == 0)
        warn(traits.zeroCostText);
    if (kind == Kind::ACT) {
        if (start < CutOffDate && pctComplete == 0)
            warn(StartBeforeCutOffText);
        if (start > CutOffDate && pctComplete != 0)
            warn(StartAfterCutOffText);
        if (finish < CutOffDate && pctComplete != 1)
            warn(FinishBeforeCutOffText);
        if (finish > CutOffDate && pctComplete == 1)
            warn(FinishAfterCutOffText);
    }
    if (state == tsfvtWarning)
        ++counters.WarningCount;
}

void TvoProcess::recordRejectedTask(int kind, int j, const QList<QPair<int, int>> &reasons)
{
    ++Counters[kind].InvalidCount;
    TaskValid[kind][j] = false;
    TaskSummaryState[curveKind(kind).taskSummaryColumn][j] = tsfvtInvalid;
    for (const auto &[mapRow, reasonText] : reasons)
        TaskInvalidFlds[j] = AddTaskInvalidFld(j, mapRow, uiText(reasonText));
}

void TvoProcess::setEarliestAndLatest(int kind)
{
    TKindEntries &entries = Entries[kind];
    const int count = Counters[kind].ValidCount;
    entries.EarliestStart = count > 0 ? entries.Start[1] : Today;
    entries.LatestFinish = count > 0 ? entries.Finish[1] : Today;
    for (int k = 2; k <= count; ++k) {
        if (entries.Start[k] < entries.EarliestStart)
            entries.EarliestStart = entries.Start[k];
        if (entries.Finish[k] > entries.LatestFinish)
            entries.LatestFinish = entries.Finish[k];
    }
}

void TvoProcess::CheckValidData(const QString &noun)
{
    guarded([&] {
        checkCancel();
        StdDlg &dialog = UF_StdDlg();
        dialog.MessageLines.clear();
        int enabledMask = 0;
        int emptyMask = 0;
        QString messageId;
        for (int kind = 0; kind < Kind::Count; ++kind) {
            if (!isKindOn(kind))
                continue;
            const CurveKindTraits &traits = curveKind(kind);
            enabledMask |= traits.noDataBit;
            if (Counters[kind].ValidCount == 0) {
                emptyMask |= traits.noDataBit;
                dialog.MessageLines << uiText(traits.noDataText1) << uiText(traits.noDataText2) << QString();
                messageId = QString::fromLatin1(traits.noDataId);
            }
        }
        if (enabledMask == emptyMask) {
            const QStringList parts{formatText(uiText(NoValidDataText), noun, DSF_Label),
                                    formatText(uiText(CheckMapText), DSF_Label), DSF_DrivePathFilenameExtn};
            throw TvoError(parts.join(QStringLiteral("\r\n\r\n")));
        }
        if (emptyMask != 0) {
            dialog.MessageLines << uiText(CheckMapAndFilterText);
            const StdDlgButton close = StdDlgPreset::Close(uiText(CloseHintText));
            dialog.SetupStdDlg_R(sdkWarning, messageId, close.hint, close.caption, close.modalResult, close.glyph);
            dialog.ShowModal();
        }
    });
}
