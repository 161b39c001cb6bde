// The two runs of a definition, Process and Preview: the output checks, the
// progress window, the stages in their order, and the one message that tells
// the user about a Cancel or a failure.
#include "engine/TvoProcess.h"

#include "config/TvoSDs.h"
#include "core/ProgressWindow.h"
#include "core/StdDlg.h"
#include "core/TvoAD.h"
#include "core/TvoUILs.h"
#include "core/UserInterface.h"
#include "base/Errors.h"
#include "base/HeapPages.h"
#include "base/TextFormat.h"
#include "engine/EngineTexts.h"
#include "engine/EngineSteps.h"
#include "excel/TvoXL.h"
#include "msproject/TvoMP.h"

#include <QFileInfo>

#include <iterator>

using namespace EngineText;

namespace {

constexpr int PreviewingText = 458;
constexpr int ProcessingText = 459;
constexpr int PreviewHeadingText = 2484;
constexpr int TasksNounText = 1753;
constexpr int ProcessHeadingText = 2485;
constexpr int CreateTemplateHeadingText = 2488;

} // namespace

void TvoProcess::openRunProgressWindow(int captionText, int stepCount)
{
    EngineSteps::showProgressWindow(uiText(captionText), stepCount);
}

namespace {

[[noreturn]] void raiseLines(const QStringList &lines) { throw TvoError(lines.join(QStringLiteral("\r\n\r\n"))); }
[[noreturn]] void raiseDeclined(const QStringList &lines)
{
    throw EngineSteps::Declined(lines.join(QStringLiteral("\r\n\r\n")));
}

// The first line of a run's message when the user's No ended it: the
// operation log's heading says an error occurred, which none did.
QString declinedHeading(const QString &heading)
{
    if (heading == uiText(ProcessHeadingText))
        return QStringLiteral("The following ZAV Definition was not processed.");
    if (heading == uiText(CreateTemplateHeadingText))
        return QStringLiteral("The Template File was not created based on the Output File.");
    return heading;
}

} // namespace

bool TvoProcess::runGuarded(const QString &cancelId, const QString &failureId, int closeHintText,
                            const std::function<void()> &run)
{
    const bool isProject = DataSourceType == TvoSCF::DataSourceMP;
    const EngineSteps::Outcome outcome = EngineSteps::runCatching([&] {
        run();
        EngineSteps::closeProgressWindow();
    });
    if (!outcome.succeeded) {
        EngineSteps::closeProgressWindow();
        // Quitting is harmless when the server is not running; a failure to quit
        // must not hide the run's own message.
        try {
            if (isProject && MP)
                MP->CloseMP();
            if (XL)
                XL->CloseExcel();
        } catch (...) {
        }
    }
    FreeRunArrays();
    if (outcome.succeeded)
        return true;

    QStringList lines;
    if (AD)
        lines << AD->ErrorList;
    // The user's own No stopped the run: its message says what was not done
    // rather than that an error occurred.
    if (outcome.declined && !lines.isEmpty())
        lines.first() = declinedHeading(lines.first());
    if (XL)
        lines << XL->ErrorList;
    if (isProject && MP)
        lines << MP->ErrorList;
    if (!outcome.cancelled && !outcome.details.isEmpty())
        lines << formatText(uiText(DetailsText), outcome.details);
    EngineSteps::showCloseWarning(outcome.cancelled ? cancelId : failureId, lines, closeHintText);
    return false;
}

void TvoProcess::beginRun(int headingText, int index, bool namesDefinition)
{
    if (AD) {
        AD->ErrorList.clear();
        AD->ErrorList << uiText(headingText) << QString();
        if (namesDefinition) {
            const TvoSD *d = SDs ? SDs->getItems(index) : nullptr;
            AD->ErrorList << (d ? d->getDescription() : QString()) << QString();
        }
    }
    LoadRunSettings(index);
}

bool TvoProcess::runDefinition(const RunKind &kind, int index, const std::function<int()> &planSteps,
                               const std::function<void()> &afterReading)
{
    beginRun(kind.headingText, index, kind.namesDefinition);
    m_writesTaskSummary = kind.opening == RunOpening::WorkbooksAndTemplate;
    struct Forget {
        bool &flag;
        ~Forget() { flag = false; }
    } forget{m_writesTaskSummary};
    const bool done = runGuarded(QString::fromLatin1(kind.cancelId), QString::fromLatin1(kind.failureId), kind.closeHintText, [&] {
        openRunProgressWindow(kind.captionText, planSteps());
        OpenReadAndFilterTasks(kind.opening, kind.pollsBetweenStages);
        afterReading();
    });
    // What the run worked in goes back to the system: the program may stay open for hours.
    HeapPages::giveBack();
    return done;
}

void TvoProcess::OpenReadAndFilterTasks(RunOpening opening, bool pollsBetweenStages)
{
    guarded([&] {
        const bool isExcel = DataSourceType == TvoSCF::DataSourceXL;
        if (opening == RunOpening::WorkbooksAndTemplate) {
            if (Reading.OpenWorkbooks)
                Reading.OpenWorkbooks();
            else
                OpenWorkbooks();
        } else if (isExcel) {
            if (pollsBetweenStages)
                checkCancel();
            EngineSteps::startExcel();
            if (opening == RunOpening::DataSource) {
                if (Reading.CheckDataSourceWorkbook)
                    Reading.CheckDataSourceWorkbook();
                else
                    CheckDataSourceWorkbook();
            }
        }
        if (pollsBetweenStages)
            checkCancel();
        if (!isExcel)
            EngineSteps::startProject();
        const std::function<void()> &extract = isExcel ? Reading.ExtractTasksXL : Reading.ExtractTasksMP;
        if (extract)
            extract();
        else if (isExcel)
            ExtractTasksXL();
        else
            ExtractTasksMP();
        LimitTaskTexts();
        if (isExcel)
            FilterTasksXL();
        else
            FilterTasksMP();
    });
}

bool TvoProcess::PreviewDefinition(int index)
{
    static constexpr RunKind preview{PreviewHeadingText, true,           "UP001", "UP002", CloseHintText,
                                     PreviewingText,     RunOpening::DataSource, true};
    return runDefinition(preview, index, [this] { return CountPreviewSteps(); }, [this] { RunPipeline(true); });
}

bool TvoProcess::ProcessDefinition(int index)
{
    static constexpr RunKind process{ProcessHeadingText, true,           "UP003", "UP004", CloseHintText,
                                     ProcessingText,     RunOpening::WorkbooksAndTemplate, true};
    const auto plan = [this] {
        CheckOutputFileWritable(true);
        return CountProcessSteps();
    };
    return runDefinition(process, index, plan, [this] {
        // The map's texts as read serve the previews only: a Process run
        // gives their memory back before it builds the series and the output.
        std::vector<std::vector<QString>>().swap(DSMFldText);
        std::vector<std::vector<QString>>().swap(DSMFldDisplayText);
        RunPipeline(false);
        TrimSeriesToKindRanges();
        WriteTemplateSheets();
        // The worksheets hold every task's values now: the task table and the
        // kinds' task lists are given back before the save, the largest step
        // of a run in memory.  The counts stay for the summaries.
        releaseTaskArrays();
        releaseKindArrays();
        SaveOutputFile();
    });
}

void TvoProcess::RunPipeline(bool preview)
{
    guarded([&] {
        // An empty task worksheet or schedule is a result, not a fault: the
        // no-valid-data check below tells the user so.
        ValidateEnabledKinds();
        CheckValidData(uiText(TasksNounText));
        ValidateCutOffDate();
        BuildDayGrid();
        CalcSeriesEnabledKinds();
        if (!preview) {
            if (GeneratePSC)
                CalculatePercentSCurves();
            if (GeneratePHG)
                CalculatePercentHistograms();
            if (GenerateTPD)
                CalculateTaskProgress();
        }
        CalcStatsAndSummaries(!preview);
        if (summaryForm()) {
            PopulateSummaryForm();
            FormatSummaryForm(preview ? 1 : 0);
        }
    });
}

// --- Create Template File ------------------------------------------------------------

namespace {

constexpr int CreatingTemplateText = 462;
constexpr int WorksheetMissingText = 2607;
constexpr int TemplateSteps = 20;

QString folderOf(const QString &path) { return QFileInfo(path.trimmed()).path(); }

} // namespace

bool TvoProcess::CreateTemplateFromOutput(int index, const QString &templatePath, const QString &outputPath,
                                          const QString &projectSummaryWS, const QString &taskSummaryWS,
                                          const QString &baselineSummaryWS, const QString &targetSummaryWS,
                                          const QString &chartDataWS)
{
    checkCancel();
    beginRun(CreateTemplateHeadingText, index, false);
    using EngineSteps::step;
    return runGuarded(QStringLiteral("UP048"), QStringLiteral("UP049"), TemplateCloseHintText, [&] {
        const QString folder = folderOf(templatePath);
        if (!CheckTFFolder(folder)) {
            const QStringList lines{formatText(uiText(FolderMissingText), TF_FolderLabel), folder,
                                    formatText(uiText(FolderNeededText), TF_FolderLabel, TF_Label)};
            if (folder.isEmpty())
                raiseLines(lines);
            raiseDeclined(lines); // the folder question answered No
        }
        EngineSteps::refuseWhatIsNoFile(TF_Label, templatePath);
        EngineSteps::refuseReadOnlyMount(TF_Label, templatePath);
        if (IsTFReadOnly(templatePath))
            raiseLines({formatText(uiText(ReadOnlyText), TF_Label), templatePath,
                        formatText(uiText(CannotOverwriteText), TF_Label)});
        EngineSteps::refuseAppendOnly(TF_Label, templatePath);
        if (IsTFOpen(templatePath))
            raiseDeclined({formatText(uiText(OpenText), TF_Label), templatePath,
                           formatText(uiText(CloseAndRetryText), TF_Label)});
        if (!ConfirmOverwriteTF(templatePath))
            raiseDeclined({formatText(uiText(ExistsText), TF_Label), templatePath});

        SetLineFormats(TemplateSteps);
        openRunProgressWindow(CreatingTemplateText, TemplateSteps);
        if (!XL)
            throw TvoError(uiText(OpeningExcelText));
        TvoXL &xl = *XL;
        const EngineSteps::Worksheet sheets[] = {
            {OF_ProjectSummaryWSLabel, projectSummaryWS}, {OF_TaskSummaryWSLabel, taskSummaryWS},
            {OF_BaselineSummaryWSLabel, baselineSummaryWS}, {OF_TargetSummaryWSLabel, targetSummaryWS},
            {OF_ChartDataWSLabel, chartDataWS}};
        void (TvoProcess::*const resets[])() = {&TvoProcess::ResetProjectSummaryWS, &TvoProcess::ResetTaskSummaryWS,
                                                &TvoProcess::ResetBaselineSummaryWS, &TvoProcess::ResetTargetSummaryWS,
                                                &TvoProcess::ResetChartDataWS};
        EngineSteps::startExcel();
        EngineSteps::openAndCheckWorkbook(OF_Label, outputPath, QString(), sheets, WorksheetMissingText);
        for (size_t sheet = std::size(sheets); sheet-- > 0;) {
            const EngineSteps::Worksheet &worksheet = sheets[sheet];
            xl.setSheetLabel(worksheet.label);
            xl.setSheetName(worksheet.name);
            xl.WorksheetExists(worksheet.name);
            step(formatText(uiText(InitialisingText), worksheet.label), [&] { xl.InitWorksheet(); });
            const auto reset = resets[sheet];
            step(formatText(uiText(ClearingText), worksheet.label), [this, reset] { (this->*reset)(); });
        }
        step(formatText(uiText(SavingAsText), OF_Label, TF_Label), [&] {
            xl.SaveWorkbookAs(TF_Label, templatePath);
            xl.setFileLabel(TF_Label);
            xl.setFilePath(templatePath);
        });
        // The template is on disk: a Cancel from here on could undo nothing,
        // and the run ends as the completed run it is.
        const CancelHeld saved;
        step(formatText(uiText(ClosingFileText), TF_Label), [&] { xl.CloseWorkbook(false); });
        step(uiText(ClosingExcelText), [&] { xl.CloseExcel(); });
        UF_Progress().setCancelled(false);
    });
}
