// What the two task extractions share: the map rows they read, how a field's
// text becomes a task table value, the empty tasks, and the value lists
// through which the Microsoft Project facade hands over its texts.
#include "engine/TvoProcess.h"

#include "config/ConfigTexts.h"
#include "config/TvoDSM.h"
#include "config/TvoSCF.h"
#include "config/TvoSDs.h"
#include "base/Errors.h"
#include "excel/ExcelVersionTraits.h"
#include "core/TvoUILs.h"
#include "core/Utilities.h"
#include "base/TextFormat.h"

#include <algorithm>
#include <cmath>

namespace {

using Texts = std::vector<QString> TvoProcess::*;
using Numbers = std::vector<double> TvoProcess::*;

// Where each map row's value is stored: a date text (as its source holds
// it, a weekday's name and all: the date reader checks the weekday, and a
// warning quotes the whole text) or a number; rows 1 and 2 (Task ID, Task Name) are read apart.
struct MapRowTarget {
    Texts dateTexts;
    Numbers numbers;
};

const MapRowTarget &targetOf(int mapRow)
{
    static const MapRowTarget targets[MapRow::Count + 1] = {
        {nullptr, nullptr},
        {nullptr, nullptr},
        {nullptr, nullptr},
        {&TvoProcess::BaselineStartDate, nullptr},
        {&TvoProcess::BaselineFinishDate, nullptr},
        {&TvoProcess::BaselineEarlyStartDate, nullptr},
        {&TvoProcess::BaselineEarlyFinishDate, nullptr},
        {&TvoProcess::BaselineLateStartDate, nullptr},
        {&TvoProcess::BaselineLateFinishDate, nullptr},
        {nullptr, &TvoProcess::BaselineManHours},
        {nullptr, &TvoProcess::BaselineCost},
        {&TvoProcess::StartDate, nullptr},
        {&TvoProcess::FinishDate, nullptr},
        {&TvoProcess::EarlyStartDate, nullptr},
        {&TvoProcess::EarlyFinishDate, nullptr},
        {&TvoProcess::LateStartDate, nullptr},
        {&TvoProcess::LateFinishDate, nullptr},
        {nullptr, &TvoProcess::ManHours},
        {nullptr, &TvoProcess::Cost},
        {nullptr, &TvoProcess::PctComplete},
    };
    return targets[mapRow];
}

// Why a schedule's duration ("PT8H0M0S", work as a time span) that its
// reader refuses is none, naming the part at fault; empty for a text that
// is no duration at all (it starts with no P).
QString scheduleDurationFault(const QString &text)
{
    const QString trimmed = trimText(text);
    const qsizetype p = trimmed.startsWith(u'-') || trimmed.startsWith(QChar(0x2212)) ? 1 : 0;
    if (trimmed.size() <= p || trimmed[p] != u'P')
        return QString();
    for (qsizetype at = p + 1; at < trimmed.size(); ++at) {
        if (trimmed[at] == u'-' || trimmed[at] == QChar(0x2212))
            return QStringLiteral("its minus sign stands inside it, where a schedule writes a negative duration with "
                                  "the sign before its P (-PT8H0M0S)");
    }
    if (p == 1 && trimmed[0] != u'-')
        return QStringLiteral("its minus sign is U+2212, where a schedule writes a hyphen-minus (-PT8H0M0S)");
    return QStringLiteral("a schedule writes a duration as PT8H0M0S: P, then T, then hours, minutes and seconds, each "
                          "number before its letter");
}

} // namespace

void TvoProcess::storeMapValue(int mapRow, int t, const QString &text, double number, bool refused)
{
    const MapRowTarget &target = targetOf(mapRow);
    if (target.dateTexts) {
        (this->*target.dateTexts)[t] = text;
        if (refused && static_cast<size_t>(t) < DateRowsRefused.size())
            DateRowsRefused[t] |= std::uint32_t(1) << mapRow;
    } else if (target.numbers) {
        (this->*target.numbers)[t] = number;
        if (std::isnan(number))
            warnNoNumber(mapRow, t, text, refused);
    }
}

// A number field's text that is no number makes the field invalid for each
// kind that needs it; the task's warnings say which text and why, so that a
// planner can mend the cell ("1000.000" where the full stop groups thousands).
// A schedule's text that its own reader refuses is named so too, and where a
// task sheet's cell would read it ("1e2", "1,5", "(500)"), why the schedule
// does not.
void TvoProcess::warnNoNumber(int mapRow, int t, const QString &text, bool refused)
{
    const NumberTextReading reading = readNumberTextReason(text);
    if (refused && !reading.value) {
        if (const QString why = scheduleDurationFault(text); !why.isEmpty()) {
            warnFieldText(mapRow, t, text, QStringLiteral("number"), why);
            return;
        }
    }
    if (reading.value && refused) {
        warnFieldText(mapRow, t, text, QStringLiteral("number"),
                      QStringLiteral("a schedule writes a number as digits, with a full stop before any decimals and "
                                     "a minus sign before a negative one"));
        return;
    }
    if (reading.value || reading.fault == NumberTextFault::Empty)
        return;
    warnFieldText(mapRow, t, text, QStringLiteral("number"), numberTextFaultText(reading));
}

// So does a date field's text that is no date ("6.5.20311", "15 Mya 2031").
// A schedule's unset date holds no text: the field is invalid, and there is
// nothing to name.
void TvoProcess::warnNoDate(int mapRow, int t, const QString &text, const DateTextReading &reading)
{
    if (reading.fault == DateTextFault::Empty || scheduleDateUnset(mapRow, t))
        return;
    QString why = dateTextFaultText(reading);
    if (reading.day) {
        why = scheduleDateRefused(mapRow, t) ? QStringLiteral("a schedule writes a date as year-month-day with its time "
                                                              "(2031-05-06T08:00:00)")
                                             : QStringLiteral("it is day 0, 30 December 1899, which no schedule holds");
    }
    warnFieldText(mapRow, t, text, QStringLiteral("date"), why);
}

bool TvoProcess::scheduleDateUnset(int mapRow, int t) const
{
    return static_cast<size_t>(t) < DateRowsUnset.size() && (DateRowsUnset[t] >> mapRow & 1U);
}

bool TvoProcess::scheduleDateRefused(int mapRow, int t) const
{
    return static_cast<size_t>(t) < DateRowsRefused.size() && (DateRowsRefused[t] >> mapRow & 1U);
}

void TvoProcess::warnFieldText(int mapRow, int t, const QString &text, const QString &what, const QString &why)
{
    // A few words of a long text are enough to find its cell.
    constexpr qsizetype shownLength = 40;
    QString shown = trimText(text);
    if (shown.size() > shownLength)
        shown = shown.left(shown.at(shownLength - 1).isHighSurrogate() ? shownLength - 1 : shownLength) + QChar(0x2026);
    const TvoSD *d = definition();
    const QString label = d ? d->DSM->getItems(mapRow)->TaskFldLabel : QString();
    TaskWarnings[t] = AddTaskWarning(t, formatText(QStringLiteral("%s \"%s\" is no %s: %s"), label, shown, what, why));
}

const std::vector<double> *TvoProcess::mapRowNumbers(int mapRow) const
{
    if (mapRow < 0 || mapRow > MapRow::Count || !targetOf(mapRow).numbers)
        return nullptr;
    return &(this->*targetOf(mapRow).numbers);
}

bool TvoProcess::isDateMapRow(int mapRow)
{
    return mapRow >= 0 && mapRow <= MapRow::Count && targetOf(mapRow).dateTexts;
}

std::vector<int> TvoProcess::requiredMapRows() const
{
    std::vector<int> rows;
    const TvoSD *d = definition();
    if (!d)
        return rows;
    for (int row = 1; row <= MapRow::Count; ++row) {
        if (d->DSM->getItems(row)->TaskFldRequired)
            rows.push_back(row);
    }
    return rows;
}

void TvoProcess::recordEmptyTasks(const std::vector<int> &requiredRows)
{
    for (int t = 1; t <= TaskCount; ++t) {
        bool isEmpty = true;
        for (int row : requiredRows) {
            if (!trimText(DSMFldText[row][t]).isEmpty()) {
                isEmpty = false;
                break;
            }
        }
        RecordTaskEmptiness(t, isEmpty);
    }
}

bool TvoProcess::cutToCell(QString &text)
{
    if (text.size() <= MaxCellTextLength)
        return false;
    // Never half a character: a surrogate pair across the limit loses both halves.
    text.truncate(text.at(MaxCellTextLength - 1).isHighSurrogate() ? MaxCellTextLength - 1 : MaxCellTextLength);
    text.squeeze();
    return true;
}

// A schedule's texts know no cell's limit (a Project XML task name can be
// megabytes long), and the Task ID and Task Name are written into cells as
// read: one longer than a cell holds made an output that no workbook
// program, this one included, opens.  It is cut, and the task says so.
void TvoProcess::LimitTaskTexts()
{
    const TvoSD *d = definition();
    for (const auto &[row, texts] : {std::pair{MapRow::TaskID, &TaskID}, std::pair{MapRow::TaskName, &TaskName}}) {
        std::vector<QString> *shown = static_cast<size_t>(row) < DSMFldDisplayText.size() ? &DSMFldDisplayText[row] : nullptr;
        for (int t = 1; t < static_cast<int>(texts->size()); ++t) {
            QString &text = (*texts)[t];
            if (text.size() <= MaxCellTextLength)
                continue;
            const QString label = d ? d->DSM->getItems(row)->TaskFldLabel : QString();
            TaskWarnings[t] = AddTaskWarning(
                t, formatText(uiText(ConfigText::TooLongTruncatedText), label, static_cast<int>(text.size()), MaxCellTextLength));
            cutToCell(text);
            if (shown && t < static_cast<int>(shown->size()))
                cutToCell((*shown)[t]);
        }
    }
}

// The facade writes into the active definition's value lists; the run reads
// them back from there.
QString TvoProcess::valueListEntry(int list, int t) const
{
    const TvoSD *sd = SDs ? SDs->activeItem() : nullptr;
    if (!sd || list > sd->VL_Count() || t > sd->getVL_TaskFldValCount(list))
        return QString();
    return sd->getVL_TaskFldValue(list, t);
}

void TvoProcess::forEachListedText(int list, int count, const std::function<void(int t, const QString &text)> &use) const
{
    TvoSD *sd = SDs ? SDs->activeItem() : nullptr;
    if (!sd || list > sd->VL_Count())
        return;
    const int listed = std::min(count, sd->getVL_TaskFldValCount(list));
    for (int t = 1; t <= listed; ++t) {
        const QString text = sd->getVL_TaskFldValue(list, t);
        if (!text.isEmpty())
            use(t, text);
    }
    sd->setVL_TaskFldValCount(list, 0);
}

void TvoProcess::clearValueList(int list) const
{
    if (TvoSD *sd = SDs ? SDs->activeItem() : nullptr; sd && list <= sd->VL_Count())
        sd->setVL_TaskFldValCount(list, 0);
}

void TvoProcess::releaseValueLists() const
{
    TvoSD *sd = SDs ? SDs->activeItem() : nullptr;
    if (!sd)
        return;
    for (int list = 1; list <= sd->VL_Count(); ++list) {
        sd->setVL_TaskFldValCount(list, 0);
        sd->setVL_Loaded(list, false);
    }
}

// The Task Summary gives every task row of the data source (a schedule's
// blank rows too) a worksheet row from its first task row down; a schedule
// whose last task ID lies below the worksheet's last row cannot be written.
// Refused before the tasks are read, rather than after the whole run.
void TvoProcess::checkTaskSummaryRoom(int taskCount, const QString &fileLabel) const
{
    if (!m_writesTaskSummary)
        return;
    const int firstRow = TvoSCF::getTF_TaskSummaryFirstRow();
    const int room = ExcelVersions::MaxRows - firstRow + 1;
    if (taskCount <= room)
        return;
    throw TvoError(formatText(QStringLiteral("The %s holds %d task rows (its highest task ID is %d), more than the %d rows "
                                             "the Task Summary Worksheet holds from its row %d to its last row, %d."),
                              fileLabel, taskCount, taskCount, room, firstRow, ExcelVersions::MaxRows)
                   + QStringLiteral("\r\n\r\n")
                   + formatText(QStringLiteral("Renumber the tasks of the %s (in Microsoft Project: delete the blank rows and "
                                               "save it again) so that its highest task ID is at most %d."),
                                fileLabel, room));
}
