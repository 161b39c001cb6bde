// Writing the output workbook: the five worksheets of a copy of the template,
// filled through the Excel facade from the report field lists, the task
// table and the day table, then saved under the output file's name.
#include "engine/TvoProcess.h"

#include "config/TvoSCF.h"
#include "core/ProgressWindow.h"
#include "core/TvoUILs.h"
#include "base/Clock.h"
#include "base/DaySerial.h"
#include "base/Errors.h"
#include "base/TextFormat.h"
#include "engine/EngineTexts.h"
#include "engine/EngineSteps.h"
#include "excel/TvoXL.h"
#include "report_layout/TvoRFs.h"
#include "report_layout/TvoRHs.h"

#include <QDate>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>

using namespace EngineText;

namespace {

constexpr int DeletingTemporaryDataText = 571;
constexpr int InsertingText = 674;
constexpr int FormattingText = 675;
// The task rows written between two looks at Cancel (the message loop runs then).
constexpr int TaskRowsPerPoll = 150;

constexpr qint32 Red = 255;
constexpr qint32 Silver = 12632256;
constexpr qint32 Grey = 8421504;
constexpr qint32 Yellow = 65535;
constexpr qint32 White = 16777215;
constexpr qint32 Black = 0;

constexpr int TaskColumns = 17;
constexpr int FirstTaskColumnField = 18; // fields 18..34 of the Task Summary: the table's columns
constexpr int DayColumns = 122;

// The task columns of free text (fields of the Task Summary) and the widest
// each may be, in characters of the workbook's default font: a longer task
// name, ID or list wraps within its column.  Fitted to its longest text (up
// to 255 characters) a list made the sheet print too small to read; so
// bounded, a page at the template's print scale holds the repeated Row No.,
// Task ID and Task Name with the two lists and the growth and slippage
// columns, also in a spreadsheet program that draws the default font wider.
struct TaskTextColumn {
    int field;
    double maxWidth;
};
constexpr TaskTextColumn TaskTextColumns[] = {{19, 25}, {20, 40}, {28, 25}, {29, 25}};

const QString Break = QStringLiteral("\r\n");

TvoXL &xl()
{
    if (!XL)
        throw TvoError(QStringLiteral("Excel is not available."));
    return *XL;
}

// Colours reach the workbook as RGB: a system colour is resolved first.
qint32 rgb(TColor color) { return static_cast<qint32>(ColorToRGB(color)); }

QString cellAt(const QString &letters, int row) { return letters + QString::number(row); }

// Writes one report field into its cell: a word for a missing value, else the typed value.
void writeField(const TvoRF &f)
{
    if (f.ValueStatus == TvoRF::StatusNoData) {
        xl().InsertText(f.Cell, uiText(NoDataText));
        return;
    }
    if (f.ValueStatus == TvoRF::StatusNotApplicable) {
        xl().InsertText(f.Cell, uiText(NotApplicableText));
        return;
    }
    switch (f.ValueType) {
    case TvoRF::TypeInteger:
        xl().InsertNumber(f.Cell, f.IntValue);
        break;
    case TvoRF::TypeNumber:
        xl().InsertNumber(f.Cell, f.FloatValue);
        break;
    case TvoRF::TypeDate:
        xl().InsertNumber(f.Cell, f.DateValue);
        break;
    default: {
        // A run detail can outgrow a cell (the filter's description holds up
        // to five values of up to 32,767 characters each): it is cut to what
        // a cell holds, so that the output opens.
        QString text = f.StrValue;
        TvoProcess::cutToCell(text);
        xl().InsertText(f.Cell, text);
        break;
    }
    }
}

void writeTitle(const TvoRHs &headings)
{
    const TvoRH &title = *headings.getItems(1);
    xl().InsertText(title.Cell, title.Caption);
}

void selectHome(const char *home)
{
    xl().SelectCell(QStringLiteral("A1"));
    xl().SelectCell(QString::fromLatin1(home));
}

// Colours every field by its status: "No Data" red on silver, "N/A" on silver.
void colourByStatus(const TvoRFs &fields)
{
    for (int n = 1; n <= fields.Count(); ++n) {
        const TvoRF &f = *fields.getItems(n);
        if (f.ValueStatus == TvoRF::StatusNoData) {
            xl().SetCellFontColour(f.Cell, Red);
            xl().SetCellBackColour(f.Cell, Silver);
        } else if (f.ValueStatus == TvoRF::StatusNotApplicable) {
            xl().SetCellBackColour(f.Cell, Silver);
        }
    }
}

// A field shown with a value above 0 is a warning: red font.
void redWhenAboveZero(const TvoRFs &fields, std::initializer_list<int> integers, std::initializer_list<int> numbers)
{
    for (int n : integers) {
        const TvoRF &f = *fields.getItems(n);
        if (f.ValueStatus == TvoRF::StatusData && f.IntValue > 0)
            xl().SetCellFontColour(f.Cell, Red);
    }
    for (int n : numbers) {
        const TvoRF &f = *fields.getItems(n);
        if (f.ValueStatus == TvoRF::StatusData && f.FloatValue > 0)
            xl().SetCellFontColour(f.Cell, Red);
    }
}

// Every field cell back to the template: empty, in the layout's colours.
void resetFields(const TvoRFs &fields)
{
    for (int n = 1; n <= fields.Count(); ++n) {
        const TvoRF &f = *fields.getItems(n);
        xl().InsertText(f.Cell, QString());
        xl().SetCellFontColour(f.Cell, rgb(f.FontColor));
        xl().SetCellBackColour(f.Cell, rgb(f.Color));
    }
}

// The rows one call inserts or empties in a long table: a hundred thousand
// rows in one call of the workbook server kept the progress window from
// repainting, and a Cancel unanswered, for most of a second.
constexpr int RowsAtOnce = 16384;

// Empties the rows of a table's columns, black on white: one call per column
// for the values and one per colour, RowsAtOnce rows at a time, between
// running between two blocks.
void clearCells(const QStringList &columns, int firstRow, int lastRow, const std::function<void()> &between = {})
{
    for (int from = firstRow; from <= lastRow; from += RowsAtOnce) {
        if (from > firstRow && between)
            between();
        const int to = std::min(lastRow, from + RowsAtOnce - 1);
        VariantArray empty(to - from + 1, 1);
        for (int row = 1; row <= empty.rowCount(); ++row)
            empty.set(row, 1, QString());
        xl().InsertArray = Variant(std::move(empty));
        for (const QString &letters : columns)
            xl().InsertValues(letters, from, to);
        xl().InsertArray = Variant();
        const QString first = cellAt(columns.front(), from);
        const QString last = cellAt(columns.back(), to);
        xl().SetRangeFontColour(first, last, Black);
        xl().SetRangeBackColour(first, last, White);
    }
}

QStringList taskColumnLetters()
{
    QStringList letters;
    for (int k = 0; k < TaskColumns; ++k)
        letters << RFs_TS->getItems(FirstTaskColumnField + k)->getColLetters();
    return letters;
}

QStringList dayColumnLetters()
{
    QStringList letters;
    for (int c = 1; c <= DayColumns; ++c)
        letters << xl().ColToLetters(c);
    return letters;
}

// The first day of the current month: the placeholder dates of an empty day table.
double placeholderDay()
{
    const QDate today = Clock::today();
    return DaySerial::fromDate(QDate(today.year(), today.month(), 1));
}

void writeChartPlaceholders()
{
    const double first = placeholderDay();
    xl().InsertText(RFs_CD->getItems(1)->Cell, QString());
    xl().InsertNumber(RFs_CD->getItems(2)->Cell, first);
    xl().InsertNumber(RFs_CD->getItems(3)->Cell, first);
    xl().InsertNumber(RFs_CD->getItems(4)->Cell, 0);
    xl().InsertNumber(RFs_CD->getItems(5)->Cell, 1);
}

// The series columns of a kind: thirteen quantity groups, then five progress groups.
std::vector<int> seriesColumnsOf(int kind)
{
    const CurveKindTraits &traits = curveKind(kind);
    std::vector<int> columns;
    for (int group = 0; group < 13; ++group)
        columns.push_back(SeriesColumn::SCurveMH + 7 * group + traits.seriesPosition);
    if (traits.progressPosition >= 0) {
        for (int group = 0; group < 5; ++group)
            columns.push_back(SeriesColumn::TaskProgress + 6 * group + traits.progressPosition);
    }
    return columns;
}

} // namespace

// --- Trimming the series -------------------------------------------------------------

void TvoProcess::TrimSeriesToKindRanges()
{
    guarded([&] {
        checkCancel();
        UF_Progress().AddProgressStep(uiText(DeletingTemporaryDataText));
        const int firstDay = static_cast<int>(std::trunc(FirstDay));
        const int lastDay = static_cast<int>(std::trunc(LastDay));
        for (int kind : {Kind::BL, Kind::EarlyBL, Kind::LateBL, Kind::ACT, Kind::TGT, Kind::EarlyTGT, Kind::LateTGT}) {
            if (!isKindOn(kind))
                continue;
            int emptyBefore = DayCount;
            int emptyAfter = 0;
            if (Counters[kind].ValidCount > 0) {
                const int start = static_cast<int>(std::trunc(Entries[kind].EarliestStart));
                const double last = kind == Kind::ACT ? CutOffDate : Entries[kind].LatestFinish;
                // The day before the kind's first day keeps its values: the curve starts from there.
                emptyBefore = std::max(0, start - firstDay - 1);
                emptyAfter = std::max(0, lastDay - static_cast<int>(std::trunc(last)));
            }
            for (int column : seriesColumnsOf(kind)) {
                auto &values = SeriesTable[column];
                for (int d = 1; d <= DayCount; ++d) {
                    if (d <= emptyBefore || d > DayCount - emptyAfter)
                        values[d] = 0;
                }
            }
        }
        UF_Progress().AppendLastStep(uiText(CompleteText));
    });
}

// --- The worksheets -------------------------------------------------------------------

void TvoProcess::WriteTemplateSheets()
{
    guarded([&] {
        checkCancel();
        EngineSteps::step(uiText(OpeningExcelText), [] { xl().OpenExcel(false); });
        EngineSteps::openWorkbook(TF_Label, TF_DrivePathFilenameExtn, TF_OpenPassword);

        struct Sheet {
            const QString &label;
            const QString &name;
            void (TvoProcess::*clear)();
            void (TvoProcess::*insert)();
            void (TvoProcess::*format)();
        };
        const Sheet sheets[] = {
            {TF_ProjectSummaryWSLabel, TF_ProjectSummaryWS, nullptr, &TvoProcess::InsertProjectSummaryData,
             &TvoProcess::FormatProjectSummary},
            {TF_TaskSummaryWSLabel, TF_TaskSummaryWS, &TvoProcess::ClearTaskSummaryWS,
             &TvoProcess::InsertTaskSummaryData, &TvoProcess::FormatTaskSummary},
            {TF_BaselineSummaryWSLabel, TF_BaselineSummaryWS, nullptr, &TvoProcess::InsertBaselineSummaryData,
             &TvoProcess::FormatBaselineSummary},
            {TF_TargetSummaryWSLabel, TF_TargetSummaryWS, nullptr, &TvoProcess::InsertTargetSummaryData,
             &TvoProcess::FormatTargetSummary},
            {TF_ChartDataWSLabel, TF_ChartDataWS, &TvoProcess::ClearChartDataWS, &TvoProcess::InsertChartData,
             &TvoProcess::FormatChartData},
        };
        for (const Sheet &sheet : sheets) {
            xl().setSheetLabel(sheet.label);
            xl().setSheetName(sheet.name);
            if (!xl().WorksheetExists(sheet.name)) {
                xl().CloseWorkbook(false);
                xl().CloseExcel();
                throw TvoError(QStringList{formatText(uiText(WorksheetNotFoundText), sheet.label, TF_Label), QString(),
                                           sheet.label + QStringLiteral(": ") + sheet.name, QString(),
                                           TF_Label + QStringLiteral(": ") + TF_DrivePathFilenameExtn}
                                   .join(Break));
            }
            UF_Progress().AddProgressStep(formatText(uiText(InitialisingText), sheet.label));
            xl().InitWorksheet();
            UF_Progress().AppendLastStep(uiText(CompleteText));
            const std::pair<int, void (TvoProcess::*)()> steps[] = {
                {ClearingText, sheet.clear}, {InsertingText, sheet.insert}, {FormattingText, sheet.format}};
            for (const auto &[text, operation] : steps) {
                if (!operation)
                    continue;
                UF_Progress().AddProgressStep(formatText(uiText(text), sheet.label));
                (this->*operation)();
                UF_Progress().AppendLastStep(uiText(CompleteText));
            }
        }
        xl().setSheetLabel(TF_ProjectSummaryWSLabel);
        xl().setSheetName(TF_ProjectSummaryWS);
        xl().WorksheetExists(TF_ProjectSummaryWS);
        xl().InitWorksheet();
    });
}

namespace {

// An output made while a protected data source or template was open holds
// what their passwords protect (task names, quantities): it is readable and
// writable by its owner only.  The save keeps the mode of a file it replaces,
// so an existing output is given that mode first; a new one is created with
// it, whole or not at all (never an empty file under the output's name that
// a kill during the save would leave behind).
void makeExistingOutputOwnerOnly(const QString &path)
{
    if (::chmod(QFile::encodeName(path).constData(), S_IRUSR | S_IWUSR) != 0 && errno != ENOENT)
        throw TvoError(formatText(QStringLiteral("The output file \"%s\" cannot be made private to its owner: %s"), path,
                                  QString::fromLocal8Bit(std::strerror(errno))));
}

// While one lives, the files this process creates are readable and writable
// by their owner only: the save's temporary file, renamed over the output
// when complete, is made so from the moment it exists.
class OwnerOnlyFiles {
public:
    explicit OwnerOnlyFiles(bool wanted) : m_wanted(wanted), m_previous(wanted ? ::umask(S_IRWXG | S_IRWXO) : 0) {}
    ~OwnerOnlyFiles()
    {
        if (m_wanted)
            ::umask(m_previous);
    }
    OwnerOnlyFiles(const OwnerOnlyFiles &) = delete;
    OwnerOnlyFiles &operator=(const OwnerOnlyFiles &) = delete;

private:
    bool m_wanted;
    mode_t m_previous;
};

} // namespace

void TvoProcess::SaveOutputFile()
{
    guarded([&] {
        checkCancel();
        CheckOutputFileWritable(false);
        UF_Progress().AddProgressStep(formatText(uiText(SavingAsText), TF_Label, OF_Label));
        const bool protectedInput = !DSF_OpenPassword.isEmpty() || !TF_OpenPassword.isEmpty();
        if (protectedInput)
            makeExistingOutputOwnerOnly(OF_DrivePathFilenameExtn);
        {
            const OwnerOnlyFiles ownerOnly(protectedInput);
            xl().SaveWorkbookAs(OF_Label, OF_DrivePathFilenameExtn);
        }
        // The output is on disk: a Cancel from here on could undo nothing,
        // and the run ends as the completed run it is.
        const CancelHeld saved;
        xl().setFileLabel(OF_Label);
        xl().setFilePath(OF_DrivePathFilenameExtn);
        UF_Progress().AppendLastStep(uiText(CompleteText));
        UF_Progress().AddProgressStep(formatText(uiText(ClosingFileText), OF_Label));
        xl().CloseWorkbook(false);
        UF_Progress().AppendLastStep(uiText(CompleteText));
        UF_Progress().AddProgressStep(uiText(ClosingExcelText));
        xl().CloseExcel();
        UF_Progress().AppendLastStep(uiText(CompleteText));
        UF_Progress().setCancelled(false);
    });
}

// --- Summaries ------------------------------------------------------------------------

namespace {

void insertSummary(ProgressWindow &progress, const TvoRFs &fields, const TvoRHs &headings)
{
    writeTitle(headings);
    progress.StartStepBar(fields.Count());
    for (int n = 1; n <= fields.Count(); ++n) {
        writeField(*fields.getItems(n));
        progress.StepStepBar(1);
    }
    progress.ShowStepBar(false);
    selectHome("B3");
}

} // namespace

void TvoProcess::InsertProjectSummaryData()
{
    guarded([&] {
        checkCancel();
        insertSummary(UF_Progress(), *RFs_PS, *RHs_PS);
    });
}

void TvoProcess::InsertBaselineSummaryData()
{
    guarded([&] {
        checkCancel();
        insertSummary(UF_Progress(), *RFs_BLS, *RHs_BLS);
    });
}

void TvoProcess::InsertTargetSummaryData()
{
    guarded([&] {
        checkCancel();
        insertSummary(UF_Progress(), *RFs_TGTS, *RHs_TGTS);
    });
}

// A summary's text and charts print at this size or more on any paper
// (the template's settings kept where they do), each chart whole on a page.
constexpr double kSummarySmallestPoints = 6;

void TvoProcess::FormatProjectSummary()
{
    guarded([&] {
        checkCancel();
        colourByStatus(*RFs_PS);
        redWhenAboveZero(*RFs_PS, {22, 24, 26, 180, 183, 186, 184, 178, 181}, {189, 192, 187, 190});
        xl().FitPrintToPaper(kSummarySmallestPoints);
    });
}

void TvoProcess::FormatBaselineSummary()
{
    guarded([&] {
        checkCancel();
        colourByStatus(*RFs_BLS);
        redWhenAboveZero(*RFs_BLS, {22, 24, 26}, {});
        xl().FitPrintToPaper(kSummarySmallestPoints);
    });
}

void TvoProcess::FormatTargetSummary()
{
    guarded([&] {
        checkCancel();
        colourByStatus(*RFs_TGTS);
        redWhenAboveZero(*RFs_TGTS, {22, 24, 26}, {});
        xl().FitPrintToPaper(kSummarySmallestPoints);
    });
}

// --- Task Summary ---------------------------------------------------------------------

namespace {

// The colours a Task Summary table cell takes for its state: none where the
// cell keeps the table's black on white.
struct CellColours {
    std::optional<qint32> font;
    std::optional<qint32> back;
    bool operator==(const CellColours &) const = default;
};

CellColours taskCellColours(TTaskSummaryFldValueType state, const TvoRF &columnField)
{
    switch (state) {
    case tsfvtUndefined:
    case tsfvtNEFilter:
    case tsfvtNA: return {std::nullopt, Silver};
    case tsfvtInvalid: return {White, Grey};
    case tsfvtWarning: return {std::nullopt, Yellow};
    case tsfvtData: {
        CellColours colours;
        if (columnField.FontColor != clWindowText)
            colours.font = rgb(columnField.FontColor);
        if (rgb(columnField.Color) != White)
            colours.back = rgb(columnField.Color);
        return colours;
    }
    case tsfvtNoData: return {Red, Silver};
    }
    return {};
}

} // namespace

void TvoProcess::ClearTaskSummaryWS()
{
    guarded([&] {
        checkCancel();
        const int firstRow = TvoSCF::getTF_TaskSummaryFirstRow();
        const int usedRows = xl().RowCount;
        if (usedRows - 1 >= firstRow + 1)
            xl().DeleteRows(firstRow + 1, usedRows - 1);
        // A row for every task row of the source, blank rows included, a
        // block at a time, each under the template's row as one insert of
        // them all would be: every row takes that row's formats.
        for (int remaining = TotalTasks - 2; remaining > 0;) {
            const int rows = std::min(remaining, RowsAtOnce);
            xl().InsertRows(firstRow + 1, firstRow + rows);
            remaining -= rows;
            if (remaining > 0)
                checkCancel();
        }
        // Every row the template used is cleared, as measured before the
        // deletion: a template saved from a longer output keeps nothing old.
        if (usedRows >= firstRow)
            clearCells(taskColumnLetters(), firstRow, std::max(usedRows, firstRow + std::max(TotalTasks, 2) - 1),
                       [this] { checkCancel(); });
        selectHome("C13");
    });
}

void TvoProcess::InsertTaskSummaryData()
{
    guarded([&] {
        checkCancel();
        writeTitle(*RHs_TS);
        for (int n = 1; n <= 17; ++n)
            writeField(*RFs_TS->getItems(n));
        const int firstRow = TvoSCF::getTF_TaskSummaryFirstRow();
        const QStringList letters = taskColumnLetters();
        const QString noData = uiText(NoDataText);
        const QString notApplicable = uiText(NotApplicableText);
        const QString notInFilter = uiText(NEFilterText);
        const QString invalid = uiText(InvalidText);
        UF_Progress().StartStepBar(TaskColumns);
        // A blank row (task 0) shows what slot 0 holds: an empty task's cells.
        const std::vector<int> taskOfRow = taskOfRows();
        for (int k = 1; k <= TaskColumns && TotalTasks > 0; ++k) {
            checkCancel();
            VariantArray column(TotalTasks, 1);
            for (int position = 1; position <= TotalTasks; ++position) {
                if (position % TaskRowsPerPoll == 0)
                    checkCancel();
                const int i = taskOfRow[static_cast<size_t>(position)];
                const auto state = TaskSummaryState[k][i];
                Variant value;
                if (k == 1) {
                    value = i != 0 ? TaskRowNo[i] : position;
                } else if (k <= 3) {
                    const QString &text = k == 2 ? TaskID[i] : TaskName[i];
                    if (state == tsfvtUndefined)
                        value = QString();
                    else if (state == tsfvtNEFilter || state == tsfvtData || state == tsfvtNA)
                        value = std::isfinite(TaskTextNumber[k - 2][i]) ? Variant(TaskTextNumber[k - 2][i]) : Variant(text);
                } else if (k <= 10) {
                    // Kind columns D..J hold Baseline Early, Baseline, Baseline Late, Actual,
                    // Target Early, Target, Target Late.
                    static constexpr int kinds[] = {Kind::EarlyBL, Kind::BL,       Kind::LateBL, Kind::ACT,
                                                    Kind::EarlyTGT, Kind::TGT, Kind::LateTGT};
                    const int kind = kinds[k - 4];
                    switch (state) {
                    case tsfvtNEFilter: value = notInFilter; break;
                    case tsfvtInvalid: value = invalid; break;
                    case tsfvtWarning:
                    case tsfvtData: value = TaskStatus[kind][i]; break;
                    case tsfvtNoData: value = noData; break;
                    case tsfvtNA: value = notApplicable; break;
                    default: break;
                    }
                } else if (k <= 12) {
                    const QString &text = k == 11 ? TaskInvalidFlds[i] : TaskWarnings[i];
                    if (state == tsfvtUndefined || state == tsfvtNEFilter)
                        value = QString();
                    else if (state == tsfvtData || state == tsfvtNA)
                        value = text;
                } else {
                    switch (state) {
                    case tsfvtUndefined:
                    case tsfvtNEFilter: value = QString(); break;
                    case tsfvtData:
                        if (k == 13) value = TaskGrowthDuration[i];
                        else if (k == 14) value = TaskGrowthMH[i];
                        else if (k == 15) value = TaskGrowthCost[i];
                        else if (k == 16) value = TaskSlippageStart[i];
                        else value = TaskSlippageFinish[i];
                        break;
                    case tsfvtNoData: value = noData; break;
                    case tsfvtNA: value = notApplicable; break;
                    default: break;
                    }
                }
                column.set(position, 1, value);
            }
            xl().InsertArray = Variant(std::move(column));
            // Every text is written as the text it is ("1.1.1" is no date,
            // "00,500" no number, on any machine), except a schedule's number
            // or date field's Task ID or Task Name: read in the fixed form
            // ("1,234,567"), it is typed in that form, the same number on
            // every machine.
            const bool fixedForm = (k == 2 || k == 3) && DataSourceType == TvoSCF::DataSourceMP && TaskTextInFixedForm[k - 2];
            xl().InsertValues(letters[k - 1], firstRow, firstRow + TotalTasks - 1,
                              fixedForm ? TvoXL::TextForm::Fixed : TvoXL::TextForm::Text);
            UF_Progress().StepStepBar(1);
        }
        UF_Progress().ShowStepBar(false);
        xl().InsertArray = Variant();
        xl().AutoFitCols(RHs_TS->getItems(24)->getColLetters(), RHs_TS->getItems(38)->getColLetters());
        // The table's rows, and its two template rows when it has fewer
        // tasks: a row left empty loses the height a template saved from a
        // longer output gave it.
        std::vector<TvoXL::WrappedCol> wrapped;
        for (const TaskTextColumn &column : TaskTextColumns)
            wrapped.push_back({RFs_TS->getItems(column.field)->getColLetters(), column.maxWidth});
        const std::vector<int> highest = xl().WrapCols(wrapped, firstRow, firstRow + std::max(TotalTasks, 2) - 1);
        noteTextsTooLongToPrint(highest, taskOfRow);
        selectHome("C13");
    });
}

// A row at a row's greatest height may cut its longest text short in print
// (the cell keeps it whole): its Task Warnings cell says which column's
// text, before the task's warnings.
void TvoProcess::noteTextsTooLongToPrint(const std::vector<int> &rows, const std::vector<int> &taskOfRow)
{
    if (rows.empty())
        return;
    const int firstRow = TvoSCF::getTF_TaskSummaryFirstRow();
    const QString warningsLetters = RFs_TS->getItems(TaskTextColumns[3].field)->getColLetters();
    for (const int row : rows) {
        const int position = row - firstRow + 1;
        if (position < 1 || position >= static_cast<int>(taskOfRow.size()))
            continue;
        const int i = taskOfRow[static_cast<size_t>(position)];
        if (i == 0)
            continue;
        const QString *texts[] = {&TaskID[i], &TaskName[i], &TaskInvalidFlds[i], &TaskWarnings[i]};
        std::size_t longest = 0;
        for (std::size_t n = 1; n < std::size(texts); ++n) {
            if (texts[n]->size() > texts[longest]->size())
                longest = n;
        }
        const QString warnings = TaskSummaryState[12][i] == tsfvtData || TaskSummaryState[12][i] == tsfvtNA ? TaskWarnings[i] : QString();
        QString note = QStringLiteral("%1 too long to print whole").arg(headingOfColumn(RFs_TS->getItems(TaskTextColumns[longest].field)->getColLetters()));
        if (!warnings.isEmpty())
            note += QStringLiteral(", ") + warnings;
        xl().InsertText(cellAt(warningsLetters, row), note);
    }
}

// The caption of the Task Summary's column heading in a column, on one line.
QString TvoProcess::headingOfColumn(const QString &letters) const
{
    for (int n = 1; n <= RHs_TS->Count(); ++n) {
        const TvoRH &heading = *RHs_TS->getItems(n);
        if (heading.getColLetters() == letters && heading.Row == TvoSCF::getTF_TaskSummaryFirstRow() - 1)
            return QString(heading.Caption).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    }
    return letters;
}

void TvoProcess::FormatTaskSummary()
{
    guarded([&] {
        checkCancel();
        colourByStatus(*RFs_TS);
        const int firstRow = TvoSCF::getTF_TaskSummaryFirstRow();
        const QStringList letters = taskColumnLetters();
        if (TotalTasks > 0) {
            const QString first = cellAt(letters.front(), firstRow);
            const QString last = cellAt(letters.back(), firstRow + TotalTasks - 1);
            xl().SetRangeFontColour(first, last, rgb(clWindowText));
            xl().SetRangeBackColour(first, last, White);
        }
        // Each column's cells are coloured by their state; neighbouring rows of
        // one colouring are coloured as one range, since a workbook call per
        // cell costs far more than the colouring itself.
        UF_Progress().StartStepBar(TaskColumns);
        const std::vector<int> taskOfRow = taskOfRows(); // 0: a blank row, which slot 0 stands for
        for (int k = 1; k <= TaskColumns; ++k) {
            checkCancel();
            const TvoRF &columnField = *RFs_TS->getItems(FirstTaskColumnField + k - 1);
            const auto &states = TaskSummaryState[k];
            const auto stateAt = [&](int row) { return states[static_cast<size_t>(taskOfRow[static_cast<size_t>(row)])]; };
            for (int i = 1; i <= TotalTasks;) {
                const CellColours colours = taskCellColours(stateAt(i), columnField);
                int last = i;
                while (last < TotalTasks && taskCellColours(stateAt(last + 1), columnField) == colours)
                    ++last;
                if (colours.font || colours.back) {
                    const QString first = cellAt(letters[k - 1], firstRow + i - 1);
                    const QString end = cellAt(letters[k - 1], firstRow + last - 1);
                    if (colours.font)
                        xl().SetRangeFontColour(first, end, *colours.font);
                    if (colours.back)
                        xl().SetRangeBackColour(first, end, *colours.back);
                }
                i = last + 1;
            }
            UF_Progress().StepStepBar(1);
        }
        UF_Progress().ShowStepBar(false);
        // The variants of a kind that is off are hidden (the main kinds never are).
        const std::pair<int, int> hideable[] = {{Kind::LateTGT, 31}, {Kind::EarlyTGT, 29}, {Kind::LateBL, 27},
                                                {Kind::EarlyBL, 25}};
        for (const auto &[kind, heading] : hideable) {
            if (!isKindOn(kind))
                xl().HideCol(RHs_TS->getItems(heading)->getColLetters());
        }
        selectHome("C13");
    });
}

// --- Chart Data -----------------------------------------------------------------------

void TvoProcess::ClearChartDataWS()
{
    guarded([&] {
        checkCancel();
        writeTitle(*RHs_CD);
        resetFields(*RFs_CD);
        writeChartPlaceholders();
        const int firstRow = TvoSCF::getTF_ChartDataFirstRow();
        const int usedRows = xl().RowCount;
        if (usedRows - 1 >= firstRow + 1)
            xl().DeleteRows(firstRow + 1, usedRows - 1);
        if (DayCount >= 3)
            xl().InsertRows(firstRow + 1, DayCount + firstRow - 2);
        if (usedRows >= firstRow)
            clearCells(dayColumnLetters(), firstRow, std::max(usedRows, firstRow + std::max(DayCount, 2) - 1));
        const double first = placeholderDay();
        xl().InsertNumber(cellAt(QStringLiteral("A"), firstRow), first);
        xl().InsertNumber(cellAt(QStringLiteral("A"), firstRow + 1), first + 1);
        selectHome("B8");
    });
}

void TvoProcess::InsertChartData()
{
    guarded([&] {
        checkCancel();
        writeTitle(*RHs_CD);
        for (int n = 1; n <= RFs_CD->Count(); ++n)
            writeField(*RFs_CD->getItems(n));
        const int firstRow = TvoSCF::getTF_ChartDataFirstRow();
        const QStringList letters = dayColumnLetters();
        UF_Progress().StartStepBar(DayColumns);
        for (int c = 1; c <= DayColumns && DayCount > 0; ++c) {
            VariantArray column(DayCount, 1);
            for (int d = 1; d <= DayCount; ++d) {
                if (c == 1) {
                    const QDate date = DaySerial::toDate(static_cast<long long>(DayDates[d]));
                    column.set(d, 1, DaySerial::fixedDateText(date));
                } else {
                    const double value = SeriesTable[c][d];
                    column.set(d, 1, value == 0 ? Variant(QString()) : Variant(value));
                }
            }
            xl().InsertArray = Variant(std::move(column));
            // The dates' texts ("10-Mar-2031") are typed in the fixed form, as dates.
            xl().InsertValues(letters[c - 1], firstRow, firstRow + DayCount - 1, TvoXL::TextForm::Fixed);
            UF_Progress().StepStepBar(1);
        }
        // A one-day table keeps the template's second row: it must not show a placeholder date.
        if (DayCount == 1)
            clearCells(letters, firstRow + 1, firstRow + 1);
        UF_Progress().ShowStepBar(false);
        selectHome("B8");
        xl().InsertArray = Variant();
    });
}

void TvoProcess::FormatChartData()
{
    guarded([&] {
        checkCancel();
        colourByStatus(*RFs_CD);
    });
}

// --- Back to the template ----------------------------------------------------------------

namespace {

void resetSummary(std::unique_ptr<TvoRHs> &headings, const TvoRFs &fields)
{
    headings->getItems(1)->setCaption(QStringLiteral("Telvane ZAV Orvex: Plotwright"));
    writeTitle(*headings);
    resetFields(fields);
    selectHome("B3");
}

} // namespace

void TvoProcess::ResetProjectSummaryWS()
{
    guarded([&] {
        checkCancel();
        resetSummary(RHs_PS, *RFs_PS);
    });
}

void TvoProcess::ResetBaselineSummaryWS()
{
    guarded([&] {
        checkCancel();
        resetSummary(RHs_BLS, *RFs_BLS);
    });
}

void TvoProcess::ResetTargetSummaryWS()
{
    guarded([&] {
        checkCancel();
        resetSummary(RHs_TGTS, *RFs_TGTS);
    });
}

void TvoProcess::ResetTaskSummaryWS()
{
    guarded([&] {
        checkCancel();
        xl().UnhideCols();
        RHs_TS->getItems(1)->setCaption(QStringLiteral("Telvane ZAV Orvex: Plotwright"));
        writeTitle(*RHs_TS);
        resetFields(*RFs_TS);
        const int firstRow = TvoSCF::getTF_TaskSummaryFirstRow();
        const int usedRows = xl().RowCount;
        if (usedRows - 1 >= firstRow + 1)
            xl().DeleteRows(firstRow + 1, usedRows - 1);
        clearCells(taskColumnLetters(), firstRow, firstRow + 1);
        selectHome("C13");
    });
}

void TvoProcess::ResetChartDataWS()
{
    guarded([&] {
        checkCancel();
        RHs_CD->getItems(1)->setCaption(QStringLiteral("Telvane ZAV Orvex: Plotwright"));
        writeTitle(*RHs_CD);
        resetFields(*RFs_CD);
        writeChartPlaceholders();
        const int firstRow = TvoSCF::getTF_ChartDataFirstRow();
        const int usedRows = xl().RowCount;
        if (usedRows - 1 >= firstRow + 1)
            xl().DeleteRows(firstRow + 1, usedRows - 1);
        clearCells(dayColumnLetters(), firstRow, firstRow + 1);
        const double first = placeholderDay();
        xl().InsertNumber(cellAt(QStringLiteral("A"), firstRow), first);
        xl().InsertNumber(cellAt(QStringLiteral("A"), firstRow + 1), first + 1);
        selectHome("B8");
    });
}
