#include "engine/TvoProcess.h"
#include "base/HeapPages.h"

#include "config/TvoDF.h"
#include "config/TvoSDs.h"
#include "core/ProgressWindow.h"
#include "core/TvoUILs.h"
#include "core/TvoWindowHost.h"
#include "core/UserInterface.h"
#include "base/Clock.h"
#include "base/DaySerial.h"
#include "base/Errors.h"
#include "engine/ProcessWindows.h"

#include <algorithm>
#include <array>
#include <cmath>

std::unique_ptr<TvoProcess> Process;

namespace {

// Engine labels: the names of the files and worksheets in progress lines and messages.
constexpr int DataSourceFileText = 1606;
constexpr int TaskWorksheetText = 1609;
constexpr int TemplateFileText = 1611;
constexpr int TemplateFileFolderText = 1612;
constexpr int OutputFileText = 1619;
constexpr int OutputFileFolderText = 1620;

// Where the engine keeps each report worksheet of the definition, in the order of TvoSCF::ReportWorksheets().
struct ReportWorksheetCopy {
    QString TRunSettings::*templateLabel;
    QString TRunSettings::*templateName;
    QString TRunSettings::*outputLabel;
    QString TRunSettings::*outputName;
};

const std::array<ReportWorksheetCopy, TvoSCF::ReportWorksheetCount> &reportWorksheetCopies()
{
    static const std::array<ReportWorksheetCopy, TvoSCF::ReportWorksheetCount> copies = {{
        {&TRunSettings::TF_ProjectSummaryWSLabel, &TRunSettings::TF_ProjectSummaryWS, &TRunSettings::OF_ProjectSummaryWSLabel,
         &TRunSettings::OF_ProjectSummaryWS},
        {&TRunSettings::TF_TaskSummaryWSLabel, &TRunSettings::TF_TaskSummaryWS, &TRunSettings::OF_TaskSummaryWSLabel,
         &TRunSettings::OF_TaskSummaryWS},
        {&TRunSettings::TF_BaselineSummaryWSLabel, &TRunSettings::TF_BaselineSummaryWS, &TRunSettings::OF_BaselineSummaryWSLabel,
         &TRunSettings::OF_BaselineSummaryWS},
        {&TRunSettings::TF_TargetSummaryWSLabel, &TRunSettings::TF_TargetSummaryWS, &TRunSettings::OF_TargetSummaryWSLabel,
         &TRunSettings::OF_TargetSummaryWS},
        {&TRunSettings::TF_ChartDataWSLabel, &TRunSettings::TF_ChartDataWS, &TRunSettings::OF_ChartDataWSLabel,
         &TRunSettings::OF_ChartDataWS},
    }};
    return copies;
}

} // namespace

TvoProcess::TvoProcess() = default;

TvoProcess::~TvoProcess() { FreeRunArrays(); }

// --- The windows a run fills ---------------------------------------------------

namespace {

// One of the windows the window host hands out; none without a host.
template <class Window>
Window *hostWindow(Window *(ProcessWindows::*window)())
{
    ProcessWindows *windows = windowHostAs<ProcessWindows>();
    return windows ? (windows->*window)() : nullptr;
}

} // namespace

ProcessMainWindow *TvoProcess::mainWindow() { return hostWindow(&ProcessWindows::processMainWindow); }
ProcessSummaryForm *TvoProcess::summaryForm() { return hostWindow(&ProcessWindows::summaryForm); }
ProcessDatePreviewForm *TvoProcess::datePreviewForm() { return hostWindow(&ProcessWindows::datePreviewForm); }
ProcessDSFPreviewForm *TvoProcess::filterPreviewForm() { return hostWindow(&ProcessWindows::filterPreviewForm); }

// --- Settings -----------------------------------------------------------------

TvoSD *TvoProcess::definition() const { return SDs ? SDs->getItems(DefinitionIndex) : nullptr; }

void TvoProcess::LoadRunSettings(int index)
{
    ClearOfficeErrorLines();
    DefinitionIndex = index;
    DataFilePath = DF ? DF->getDPFE() : QString();
    static const TvoSD defaults;
    const TvoSD *found = definition();
    const TvoSD &d = found ? *found : defaults;
    const TvoSCO &options = *d.SCO;
    const TvoSCF &files = *d.SCF;

    Today = DaySerial::fromDate(Clock::today());
    CutOffDate = std::trunc(options.CutOffDate);

    Generate = {options.GenerateBL,  options.GenerateEarlyBL,  options.GenerateLateBL, options.GenerateACT,
                options.GenerateTGT, options.GenerateEarlyTGT, options.GenerateLateTGT};
    GeneratePSC = options.GeneratePSC;
    GeneratePHG = options.GeneratePHG;
    GenerateTPD = options.GenerateTPD;
    GraphMH = options.GraphMH;
    MHPPPD = options.MHPPPD;
    GraphCost = options.GraphCost;
    MHQtyExpended = options.MHQty == 1;
    CostQtyExpended = options.CostQty == 1;
    DataSourceType = files.DataSourceType;

    DSF_Label = uiText(DataSourceFileText);
    const bool isExcel = DataSourceType == TvoSCF::DataSourceXL;
    DSF_DrivePathFilenameExtn = isExcel ? files.getDSF_DrivePathFilenameExtnXL() : files.getDSF_DrivePathFilenameExtnMP();
    DSF_OpenPassword = isExcel ? files.getDSF_OpenPasswordXL() : files.getDSF_OpenPasswordMP();
    DSF_TaskWSLabel = uiText(TaskWorksheetText);
    DSF_TaskWS = files.DSF_TaskWS;

    TF_Label = uiText(TemplateFileText);
    TF_DrivePathFilenameExtn = files.getTF_DrivePathFilenameExtnXL();
    TF_OpenPassword = files.getTF_OpenPasswordXL();
    // The output workbook is a copy of the template: both name the report worksheets alike.
    const std::array<ReportWorksheetCopy, TvoSCF::ReportWorksheetCount> &copies = reportWorksheetCopies();
    for (size_t sheet = 0; sheet < copies.size(); ++sheet) {
        const TvoSCF::ReportWorksheet &worksheet = TvoSCF::ReportWorksheets()[sheet];
        const ReportWorksheetCopy &copy = copies[sheet];
        TRunSettings &settings = runSettings();
        settings.*copy.templateLabel = settings.*copy.outputLabel = uiText(worksheet.labelText);
        settings.*copy.templateName = settings.*copy.outputName = files.*worksheet.name;
    }

    TF_FolderLabel = uiText(TemplateFileFolderText);
    OF_Label = uiText(OutputFileText);
    OF_DrivePathFilenameExtn = files.getOF_DrivePathFilenameExtnXL();
    OF_FolderLabel = uiText(OutputFileFolderText);
    OF_DrivePath = files.getOF_DrivePathXL();

    TotalTasks = TaskCount = BlankRows = TasksNEFilter = TasksEQFilter = TasksProcessed = 0;
    clearKindCounters();
}

bool TvoProcess::isKindOn(int kind) const
{
    const int parent = curveKind(kind).parent;
    return Generate[static_cast<size_t>(kind)] && (parent < 0 || Generate[static_cast<size_t>(parent)]);
}

// --- Progress plan --------------------------------------------------------------

void TvoProcess::SetLineFormats(int stepCount)
{
    // Step numbers are zero-padded to the digits of the total; no operation counts 1000 steps.
    if (stepCount < 10) {
        NumberedLineFormat = QStringLiteral(" [%.1d] %s ");
        UnnumberedLineFormat = QStringLiteral(" [-] %s ");
    } else if (stepCount < 100) {
        NumberedLineFormat = QStringLiteral(" [%.2d] %s ");
        UnnumberedLineFormat = QStringLiteral(" [--] %s ");
    } else {
        NumberedLineFormat = QStringLiteral(" [%.3d] %s ");
        UnnumberedLineFormat = QStringLiteral(" [---] %s ");
    }
}

bool TvoProcess::filterEnabled() const
{
    const TvoSD *d = definition();
    return d && d->DSF->Enabled;
}

namespace {
// The flags of a progress plan as counts of 0 or 1.
struct PlanFlags {
    int bl, ebl, lbl, act, tgt, etgt, ltgt;
    int p; // % S curves and % histograms wanted: 0..2
    int t; // task progress per day
    int f; // 2 when the data source filter is enabled
};
} // namespace

int TvoProcess::CountProcessSteps()
{
    checkCancel();
    const PlanFlags x{Generate[Kind::BL], Generate[Kind::EarlyBL], Generate[Kind::LateBL], Generate[Kind::ACT],
                      Generate[Kind::TGT], Generate[Kind::EarlyTGT], Generate[Kind::LateTGT],
                      int(GeneratePSC) + int(GeneratePHG), int(GenerateTPD), filterEnabled() ? 2 : 0};
    int steps = (DataSourceType == TvoSCF::DataSourceXL ? 51 : 48) + x.f;
    const int blSides = x.ebl + x.lbl;
    const int tgtSides = x.etgt + x.ltgt;
    if (x.bl) {
        steps += (x.act || x.tgt) ? 2 : 0;
        steps += 2 + x.t;
        if (GraphMH)
            steps += 4 + x.p + x.p * (x.tgt + x.etgt + x.ltgt) + (4 + x.p) * blSides;
        if (GraphCost)
            steps += 3 + x.p + x.p * (x.tgt + x.etgt + x.ltgt) + (3 + x.p) * blSides;
        steps += (2 + x.t) * blSides;
    }
    if (x.act) {
        steps += 3;
        if (GraphMH)
            steps += 4 + x.p * (x.bl + x.tgt);
        if (GraphCost)
            steps += 3 + x.p * (x.bl + x.tgt);
    }
    if (x.tgt) {
        steps += 2 + x.t;
        if (GraphMH)
            steps += 4 + x.p + x.p * (x.bl + x.ebl + x.lbl) + (4 + x.p) * tgtSides;
        if (GraphCost)
            steps += 3 + x.p + x.p * (x.bl + x.ebl + x.lbl) + (3 + x.p) * tgtSides;
        steps += (2 + x.t) * tgtSides;
    }
    SetLineFormats(steps);
    return steps;
}

int TvoProcess::CountPreviewSteps()
{
    checkCancel();
    int steps = (DataSourceType == TvoSCF::DataSourceXL ? 20 : 16) + (filterEnabled() ? 2 : 0);
    const int blSides = int(Generate[Kind::EarlyBL]) + int(Generate[Kind::LateBL]);
    const int tgtSides = int(Generate[Kind::EarlyTGT]) + int(Generate[Kind::LateTGT]);
    if (Generate[Kind::BL]) {
        steps += (Generate[Kind::ACT] || Generate[Kind::TGT]) ? 2 : 0;
        steps += GraphMH ? 6 + 4 * blSides : 2;
        steps += GraphCost ? 3 + 3 * blSides : 0;
        steps += 2 * blSides;
    }
    if (Generate[Kind::ACT])
        steps += (GraphMH ? 7 : 3) + (GraphCost ? 3 : 0);
    if (Generate[Kind::TGT]) {
        steps += GraphMH ? 6 + 4 * tgtSides : 2;
        steps += GraphCost ? 3 + 3 * tgtSides : 0;
        steps += 2 * tgtSides;
    }
    SetLineFormats(steps);
    return steps;
}

int TvoProcess::CountDatePreviewSteps()
{
    checkCancel();
    int steps = (DataSourceType == TvoSCF::DataSourceXL ? 10 : 6) + (filterEnabled() ? 2 : 0);
    if (Generate[Kind::BL])
        steps += 2 + 2 * (int(Generate[Kind::EarlyBL]) + int(Generate[Kind::LateBL]));
    if (Generate[Kind::ACT])
        steps += 2;
    if (Generate[Kind::TGT])
        steps += 2 + 2 * (int(Generate[Kind::EarlyTGT]) + int(Generate[Kind::LateTGT]));
    SetLineFormats(steps);
    return steps;
}

// --- Task table -----------------------------------------------------------------

void TvoProcess::SizeTaskTable(int count)
{
    sizeTaskArrays(count, [this] { checkCancel(); });
}

void TvoProcess::RecordBlankRows(int taskRows)
{
    BlankRows = std::max(taskRows - TaskCount, 0);
    TotalTasks = TaskCount + BlankRows;
    // Slot 0 shows what every blank row shows: an empty task's states.
    for (auto &column : TaskSummaryState) {
        if (!column.empty())
            column[0] = tsfvtUndefined;
    }
    for (int kind = 0; kind < Kind::Count; ++kind) {
        const size_t column = static_cast<size_t>(curveKind(kind).taskSummaryColumn);
        if (column < TaskSummaryState.size() && !TaskSummaryState[column].empty())
            TaskSummaryState[column][0] = isKindOn(kind) ? tsfvtNoData : tsfvtNA;
        if (isKindOn(kind))
            Counters[kind].InvalidCount += BlankRows;
    }
}

void TvoProcess::RecordTaskEmptiness(int t, bool isEmpty)
{
    for (int column : {1, 2, 3, 11, 12})
        TaskSummaryState[column][t] = tsfvtData;
    TaskEmpty[t] = isEmpty;
    if (!isEmpty)
        return;
    for (int column : {1, 2, 3})
        TaskSummaryState[column][t] = tsfvtUndefined;
    for (int kind = 0; kind < Kind::Count; ++kind) {
        if (!isKindOn(kind))
            continue;
        ++Counters[kind].InvalidCount;
        TaskValid[kind][t] = false;
        TaskSummaryState[curveKind(kind).taskSummaryColumn][t] = tsfvtNoData;
    }
    for (int column = 11; column <= 17; ++column)
        TaskSummaryState[column][t] = tsfvtUndefined;
}

int TvoProcess::CutOffDayIndex() const
{
    // The cut-off date may lie outside the grid (a kind without valid tasks
    // leaves it unmoved): before the first day it is day 0, after the last
    // day the last day, never a row past the end of the series table.
    const double index = std::trunc(CutOffDate) - std::trunc(FirstDay) + 1;
    if (index < 0)
        return 0;
    if (index > DayCount)
        return DayCount;
    return static_cast<int>(index);
}

void TvoProcess::FreeRunArrays()
{
    releaseTaskArrays();
    releaseKindArrays();
    releaseDayDates();
    releaseSeries();
}

// --- Cancel ---------------------------------------------------------------------

void TvoProcess::checkCancel()
{
    // A large run outgrows the heap's first room: the room grows with it.
    HeapPages::keepAhead();
    userInterface().processEvents();
    if (UF_Progress().Cancelled()) {
        UF_Progress().setCancelled(false);
        if (!CancelHeld::active())
            throw TvoAbort();
    }
}

void TvoProcess::guarded(const std::function<void()> &step)
{
    try {
        step();
    } catch (...) {
        // Whatever ends a stage, a later operation must not see this Cancel.
        UF_Progress().setCancelled(false);
        throw;
    }
}
