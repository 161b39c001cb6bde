// Filling the Summary window's four grids from the report field lists and
// the task table: texts first, then colours, widths and hidden columns.
// Each grid is written in one batch: the window lays it out and repaints it
// once at the batch's end, never per cell.  The task rows are many: while
// they are written the message loop runs and Cancel is answered.
#include "engine/EngineTexts.h"
#include "engine/ProcessSummaryForm.h"
#include "engine/TvoProcess.h"

#include "config/TvoSCF.h"
#include "core/ProgressWindow.h"
#include "core/TvoUILs.h"
#include "base/Clock.h"
#include "base/LocaleDigits.h"
#include "base/TextFormat.h"
#include "report_layout/TvoRFs.h"
#include "report_layout/TvoRHs.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <span>
#include <utility>
#include <vector>

using namespace EngineText;

namespace {

constexpr int PopulatingFormText = 569;
constexpr int FormattingFormText = 570;
constexpr int FirstTaskColumnField = 18;

constexpr TColor clGray = 0x00808080;

// How often the writing of the task rows lets the message loop run, and
// how many rows lie between two looks at the clock.
constexpr qint64 SummaryFillPollMs = 50;
constexpr int SummaryFillRowsPerLook = 64;
// How many rows the Task Summary grows by at a time while its rows are written.
constexpr int SummaryRowsPerGrowth = 4096;

// One grid's writes as one batch of the window's (see ProcessSummaryForm).
class SummaryGridBatch {
public:
    SummaryGridBatch(ProcessSummaryForm &form, int grid) : m_form(form), m_grid(grid) { m_form.beginUpdate(m_grid); }
    ~SummaryGridBatch() { m_form.endUpdate(m_grid); }
    SummaryGridBatch(const SummaryGridBatch &) = delete;
    SummaryGridBatch &operator=(const SummaryGridBatch &) = delete;

private:
    ProcessSummaryForm &m_form;
    int m_grid;
};

// Lets the message loop run and Cancel be answered while the task rows are
// written; once that has taken a while, the step bar shows how far it is.
class SummaryFillPacer {
public:
    explicit SummaryFillPacer(int count) : m_count(count), m_lookedAtMs(Clock::monotonicMs()) {}
    ~SummaryFillPacer()
    {
        if (m_barShown)
            UF_Progress().ShowStepBar(false);
    }
    SummaryFillPacer(const SummaryFillPacer &) = delete;
    SummaryFillPacer &operator=(const SummaryFillPacer &) = delete;

    void at(int row)
    {
        if (row % SummaryFillRowsPerLook != 0)
            return;
        const qint64 now = Clock::monotonicMs();
        if (now - m_lookedAtMs < SummaryFillPollMs)
            return;
        m_lookedAtMs = now;
        ProgressWindow &progress = UF_Progress();
        if (!m_barShown) {
            progress.StartStepBar(m_count);
            m_barShown = true;
        }
        progress.StepStepBar(row - m_shown);
        m_shown = row;
        pollProgress();
    }

private:
    int m_count;
    int m_shown = 0;
    bool m_barShown = false;
    qint64 m_lookedAtMs;
};

// A text between spaces, as formatText(" %s ") and (" %d ") make it, without
// parsing the format for each of a large run's two million cells.
QString framed(QStringView text)
{
    QString out(text.size() + 2, Qt::Uninitialized);
    QChar *characters = out.data();
    characters[0] = u' ';
    std::copy(text.begin(), text.end(), characters + 1);
    characters[text.size() + 1] = u' ';
    return out;
}
// A whole number between spaces; a negative one with the minus sign the
// locale gives the numbers beside it (U+2212 in Sweden, not "-"), its digits
// those of the numbers beside it (zero, the locale's zero digit: Arabic-Indic
// in Egypt).
QString framedInteger(int value, const QString &minus, char16_t zero)
{
    char digits[16];
    const char *end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const char *start = value < 0 ? digits + 1 : digits;
    const auto count = static_cast<qsizetype>(end - start);
    const qsizetype sign = value < 0 ? minus.size() : 0;
    QString out(count + sign + 2, Qt::Uninitialized);
    QChar *characters = out.data();
    characters[0] = u' ';
    std::copy(minus.constData(), minus.constData() + sign, characters + 1);
    std::transform(start, end, characters + 1 + sign, [zero](char digit) { return QChar(static_cast<char16_t>(zero + (digit - '0'))); });
    characters[count + sign + 1] = u' ';
    return out;
}

// Texts that many task cells show alike (a status, an empty warning, a
// small whole number) framed once and shared by those cells: a large run
// makes and keeps one string for each, not one for each of its cells.
class SharedFramedTexts {
public:
    SharedFramedTexts() { m_known.reserve(kMaxKnown); }
    QString of(const QString &text)
    {
        // Mostly the very string known (a status the engine shares among
        // its tasks): found by its characters' address before by its text.
        for (const auto &[plain, framedText] : m_known) {
            if (plain.constData() == text.constData() && plain.size() == text.size())
                return framedText;
        }
        for (const auto &[plain, framedText] : m_known) {
            if (plain == text)
                return framedText;
        }
        if (m_known.size() == kMaxKnown)
            return framed(text); // a column of many different texts: each its own
        m_known.emplace_back(text, framed(text));
        return m_known.back().second;
    }

private:
    static constexpr std::size_t kMaxKnown = 8;
    std::vector<std::pair<QString, QString>> m_known;
};

class SharedFramedIntegers {
public:
    QString of(int value)
    {
        if (value < -kReach || value > kReach)
            return make(value);
        QString &known = m_known[static_cast<std::size_t>(value + kReach)];
        if (known.isNull())
            known = make(value);
        return known;
    }

private:
    QString make(int value) const
    {
        // A script whose digits take two units each is written through the locale.
        if (m_zero.size() != 1)
            return inLocaleDigits(framedInteger(value, m_minus, u'0'), m_locale);
        return framedInteger(value, m_minus, m_zero.front().unicode());
    }

    static constexpr int kReach = 1024;
    QLocale m_locale = thousandsLocale();
    QString m_minus = m_locale.negativeSign();
    QString m_zero = m_locale.zeroDigit();
    std::vector<QString> m_known = std::vector<QString>(2 * kReach + 1);
};

// A number with thousands separators between spaces (" %n "), in the
// user's locale looked up once for all the cells.  Each text is made in a
// scratch string and kept at its own length; a value met just before (a
// column of noughts) shares its text.
class FramedNumbers {
public:
    FramedNumbers() { m_scratch.reserve(64); }
    QString of(double value)
    {
        for (const auto &[known, text] : m_recent) {
            if (!text.isNull() && known == value && std::signbit(known) == std::signbit(value))
                return text;
        }
        m_scratch.resize(0);
        m_scratch += u' ';
        m_format.appendTo(m_scratch, value);
        m_scratch += u' ';
        auto &[known, text] = m_recent[m_next];
        m_next = (m_next + 1) % m_recent.size();
        known = value;
        text = QString(m_scratch.constData(), m_scratch.size());
        return text;
    }

private:
    ThousandsFormat m_format;
    QString m_scratch;
    std::array<std::pair<double, QString>, 4> m_recent {};
    std::size_t m_next = 0;
};

void writeTitle(ProcessSummaryForm &form, int grid, const TvoRHs &headings)
{
    const TvoRH &title = *headings.getItems(1);
    form.setCells(grid, title.Col, title.Row, framed(title.Caption));
}

void writeField(ProcessSummaryForm &form, int grid, const TvoRF &f)
{
    switch (f.ValueStatus) {
    case TvoRF::StatusData: form.setCells(grid, f.Col, f.Row, framed(f.getValueText())); break;
    case TvoRF::StatusNoData: form.setCells(grid, f.Col, f.Row, framed(uiText(NoDataText))); break;
    case TvoRF::StatusNotApplicable: form.setCells(grid, f.Col, f.Row, framed(uiText(NotApplicableText))); break;
    default: break;
    }
}

void writeFields(ProcessSummaryForm &form, int grid, const TvoRFs &fields, int last)
{
    for (int n = 1; n <= last; ++n)
        writeField(form, grid, *fields.getItems(n));
}

void colourCell(ProcessSummaryForm &form, int grid, int col, int row, TColor font, TColor fill)
{
    form.setCellFontColor(grid, col, row, font);
    form.setCellColor(grid, col, row, fill);
}

void colourFields(ProcessSummaryForm &form, int grid, const TvoRFs &fields, int last)
{
    for (int n = 1; n <= last; ++n) {
        const TvoRF &f = *fields.getItems(n);
        if (f.ValueStatus == TvoRF::StatusData)
            colourCell(form, grid, f.Col, f.Row, f.FontColor, f.Color);
        else if (f.ValueStatus == TvoRF::StatusNoData)
            colourCell(form, grid, f.Col, f.Row, clRed, clBtnFace);
        else if (f.ValueStatus == TvoRF::StatusNotApplicable)
            colourCell(form, grid, f.Col, f.Row, clBlack, clBtnFace);
    }
}

// Value columns B to G equally wide: as wide as the widest of them.
void evenValueColumns(ProcessSummaryForm &form, int grid)
{
    form.autoSizeColsMerged(grid);
    int widest = 0;
    for (int col = 2; col <= 7; ++col)
        widest = std::max(widest, form.getColWidths(grid, col));
    for (int col = 2; col <= 7; ++col)
        form.setColWidths(grid, col, widest);
}

void emphasise(ProcessSummaryForm &form, int grid, const TvoRFs &fields, std::initializer_list<int> integers,
               std::initializer_list<int> numbers)
{
    for (int n : integers) {
        const TvoRF &f = *fields.getItems(n);
        if (f.ValueStatus == TvoRF::StatusData && f.IntValue > 0)
            form.setCellFontColor(grid, f.Col, f.Row, clRed);
    }
    for (int n : numbers) {
        const TvoRF &f = *fields.getItems(n);
        if (f.ValueStatus == TvoRF::StatusData && f.FloatValue > 0)
            form.setCellFontColor(grid, f.Col, f.Row, clRed);
    }
}

void formatSummaryGrid(ProcessSummaryForm &form, int grid, const TvoRFs &fields, std::initializer_list<int> integers,
                       std::initializer_list<int> numbers)
{
    const SummaryGridBatch batch(form, grid);
    colourFields(form, grid, fields, fields.Count());
    evenValueColumns(form, grid);
    emphasise(form, grid, fields, integers, numbers);
}

} // namespace

void TvoProcess::PopulateSummaryForm()
{
    ProcessSummaryForm *shown = summaryForm();
    if (!shown)
        return; // no Summary window to fill
    guarded([&] {
        checkCancel();
        UF_Progress().AddProgressStep(uiText(PopulatingFormText));
        ProcessSummaryForm &form = *shown;
        using G = ProcessSummaryForm;
        const std::pair<int, std::pair<TvoRHs *, TvoRFs *>> summaries[] = {
            {G::ProjectSummary, {RHs_PS.get(), RFs_PS.get()}},
            {G::BaselineSummary, {RHs_BLS.get(), RFs_BLS.get()}},
            {G::TargetSummary, {RHs_TGTS.get(), RFs_TGTS.get()}},
        };
        for (const auto &[grid, lists] : summaries) {
            const SummaryGridBatch batch(form, grid);
            writeTitle(form, grid, *lists.first);
            writeFields(form, grid, *lists.second, lists.second->Count());
        }

        const int firstRow = TvoSCF::getTF_TaskSummaryFirstRow();
        const int lastRow = firstRow + TotalTasks - 1;
        const SummaryGridBatch batch(form, G::TaskSummary);
        SummaryFillPacer pacer(TotalTasks);
        writeTitle(form, G::TaskSummary, *RHs_TS);
        // The task rows are added as they are written, some thousands at a
        // time into room made once: a hundred thousand rows added at once
        // leave the window without a look at Cancel for seconds.
        form.reserveRows(G::TaskSummary, lastRow);
        int grownTo = std::min(lastRow, firstRow - 1 + SummaryRowsPerGrowth);
        form.setRowCount(G::TaskSummary, grownTo);
        writeFields(form, G::TaskSummary, *RFs_TS, 17);
        const QString noData = framed(uiText(NoDataText));
        const QString notApplicable = framed(uiText(NotApplicableText));
        const QString notInFilter = framed(uiText(NEFilterText));
        const QString invalid = framed(uiText(InvalidText));
        static constexpr int kinds[] = {Kind::EarlyBL, Kind::BL, Kind::LateBL, Kind::ACT,
                                        Kind::EarlyTGT, Kind::TGT, Kind::LateTGT};
        SharedFramedTexts statuses, notes; // the kinds' statuses; the invalid fields and warnings
        SharedFramedIntegers integers;
        FramedNumbers numbers;
        // A blank row (task 0) shows what slot 0 holds: an empty task's cells.
        const std::vector<int> taskOfRow = taskOfRows();
        // Each row's texts go to the window in one call; a cell a state
        // writes nothing to is left as it is (a row is written in the runs
        // of cells between such cells).
        std::array<QString, 18> texts;
        std::array<bool, 18> given{};
        for (int position = 1; position <= TotalTasks; ++position) {
            pacer.at(position);
            const int i = taskOfRow[static_cast<size_t>(position)];
            const int row = firstRow + position - 1;
            if (row > grownTo) {
                grownTo = std::min(lastRow, grownTo + SummaryRowsPerGrowth);
                form.setRowCount(G::TaskSummary, grownTo);
            }
            given.fill(false);
            auto set = [&](int k, QString text) {
                texts[static_cast<std::size_t>(k)] = std::move(text);
                given[static_cast<std::size_t>(k)] = true;
            };
            set(1, integers.of(i != 0 ? TaskRowNo[i] : position));
            for (int k = 2; k <= 17; ++k) {
                const auto state = TaskSummaryState[k][i];
                if (k <= 3 || k == 11 || k == 12) {
                    const QString &text = k == 2 ? TaskID[i] : k == 3 ? TaskName[i] : k == 11 ? TaskInvalidFlds[i] : TaskWarnings[i];
                    const bool isIdentity = k <= 3; // Task ID and Task Name
                    if (state == tsfvtUndefined || (state == tsfvtNEFilter && !isIdentity))
                        set(k, QString());
                    else if (state == tsfvtData || state == tsfvtNA || (state == tsfvtNEFilter && isIdentity))
                        set(k, isIdentity ? framed(text) : notes.of(text));
                } else if (k <= 10) {
                    switch (state) {
                    case tsfvtNEFilter: set(k, notInFilter); break;
                    case tsfvtInvalid: set(k, invalid); break;
                    case tsfvtWarning:
                    case tsfvtData: set(k, statuses.of(TaskStatus[kinds[k - 4]][i])); break;
                    case tsfvtNoData: set(k, noData); break;
                    case tsfvtNA: set(k, notApplicable); break;
                    default: break;
                    }
                } else {
                    switch (state) {
                    case tsfvtUndefined:
                    case tsfvtNEFilter: set(k, QString()); break;
                    case tsfvtData:
                        if (k == 13) set(k, integers.of(TaskGrowthDuration[i]));
                        else if (k == 14) set(k, numbers.of(TaskGrowthMH[i]));
                        else if (k == 15) set(k, numbers.of(TaskGrowthCost[i]));
                        else if (k == 16) set(k, integers.of(TaskSlippageStart[i]));
                        else set(k, integers.of(TaskSlippageFinish[i]));
                        break;
                    case tsfvtNoData: set(k, noData); break;
                    case tsfvtNA: set(k, notApplicable); break;
                    default: break;
                    }
                }
            }
            for (std::size_t k = 1; k <= 17;) {
                if (!given[k]) {
                    ++k;
                    continue;
                }
                std::size_t end = k + 1;
                while (end <= 17 && given[end])
                    ++end;
                form.setRowCells(G::TaskSummary, row, static_cast<int>(k), std::span<QString>(texts.data() + k, end - k));
                k = end;
            }
        }
        // A Cancel pressed during the step is answered before the step is said complete.
        checkCancel();
        UF_Progress().AppendLastStep(uiText(CompleteText));
    });
}

void TvoProcess::FormatSummaryForm(int runMode)
{
    ProcessSummaryForm *shown = summaryForm();
    if (!shown)
        return; // no Summary window to fill
    guarded([&] {
        checkCancel();
        UF_Progress().AddProgressStep(uiText(FormattingFormText));
        ProcessSummaryForm &form = *shown;
        using G = ProcessSummaryForm;
        formatSummaryGrid(form, G::ProjectSummary, *RFs_PS, {22, 24, 26, 178, 180, 181, 183, 184, 186},
                          {187, 189, 190, 192});

        // The Task Summary: each task row laid out and coloured by its cells' states.
        const auto formatTaskGrid = [&] {
            const SummaryGridBatch batch(form, G::TaskSummary);
            SummaryFillPacer pacer(TotalTasks);
            colourFields(form, G::TaskSummary, *RFs_TS, RFs_TS->Count());
            const int firstRow = TvoSCF::getTF_TaskSummaryFirstRow();
            const std::vector<int> taskOfRow = taskOfRows(); // 0: a blank row, which slot 0 stands for
            // The pattern field of each task column, looked up once.
            std::array<const TvoRF *, 18> patterns{};
            for (int k = 1; k <= 17; ++k)
                patterns[static_cast<std::size_t>(k)] = RFs_TS->getItems(FirstTaskColumnField + k - 1);
            std::array<TCellLook, 17> looks;
            for (int position = 1; position <= TotalTasks; ++position) {
                pacer.at(position);
                const int i = taskOfRow[static_cast<size_t>(position)];
                const int row = firstRow + position - 1;
                for (int k = 1; k <= 17; ++k) {
                    const TvoRF &pattern = *patterns[static_cast<std::size_t>(k)];
                    TCellLook look{pattern.HorAlign, pattern.GridLineLeftColor, pattern.GridLineRightColor,
                                     clBlack, clBtnFace};
                    switch (TaskSummaryState[k][i]) {
                    case tsfvtInvalid: look.fontColor = clWhite; look.color = clGray; break;
                    case tsfvtWarning: look.fontColor = clBlack; look.color = clYellow; break;
                    case tsfvtData: look.fontColor = pattern.FontColor; look.color = pattern.Color; break;
                    case tsfvtNoData: look.fontColor = clRed; look.color = clBtnFace; break;
                    default: break;
                    }
                    looks[static_cast<std::size_t>(k - 1)] = look;
                }
                form.setRowLooks(G::TaskSummary, row, 1, looks);
            }
            // Early and Late columns show only when their kind counts in this run.
            const std::pair<int, int> variants[] = {{Kind::LateTGT, 31}, {Kind::EarlyTGT, 29}, {Kind::LateBL, 27},
                                                    {Kind::EarlyBL, 25}};
            for (const auto &[kind, heading] : variants)
                form.setColHide(G::TaskSummary, RHs_TS->getItems(heading)->Col, !isKindOn(kind));
            form.autoSizeColsMerged(G::TaskSummary);
        };
        formatTaskGrid();

        formatSummaryGrid(form, G::BaselineSummary, *RFs_BLS, {22, 24, 26}, {});
        formatSummaryGrid(form, G::TargetSummary, *RFs_TGTS, {22, 24, 26}, {});
        form.setOpenOutputFileVisible(runMode == 0);
        // A Cancel pressed during the step is answered before the step is said complete.
        checkCancel();
        UF_Progress().AppendLastStep(uiText(CompleteText));
    });
}
