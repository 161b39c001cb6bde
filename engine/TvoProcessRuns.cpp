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
#include "base/TextFormat.h"
#include "engine/EngineTexts.h"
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

} // namespace

void TvoProcess::openRunProgressWindow(int captionText, int stepCount)
{
    ProgressWindow &window = UF_Progress();
    window.ResetProgress();
    window.setProgressCaption(formatText(QStringLiteral(" %s: %s "), productName(), uiText(captionText)));
    window.SetTotalSteps(stepCount);
    window.setCancelled(false);
    window.ShowStepBar(false);
    window.showProgress();
}

namespace {

void closeProgressWindow()
{
    ProgressWindow &window = UF_Progress();
    window.setCancelled(false);
    window.ShowStepBar(false);
    window.closeProgress();
}

[[noreturn]] void raiseLines(const QStringList &lines) { throw TvoError(lines.join(QStringLiteral("\r\n\r\n"))); }

} // namespace

bool TvoProcess::runGuarded(const QString &cancelId, const QString &failureId, int closeHintText,
                            const std::function<void()> &run)
{
    const bool isProject = DataSourceType == TvoSCF::DataSourceMP;
    bool succeeded = false;
    QString details;
    bool cancelled = false;
    try {
        run();
        closeProgressWindow();
        succeeded = true;
    } catch (const TvoAbort &) {
        cancelled = true;
    } catch (const TvoError &error) {
        details = error.message();
    } catch (const std::exception &error) {
        details = QString::fromLocal8Bit(error.what());
    }
    if (!succeeded) {
        closeProgressWindow();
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
    if (succeeded)
        return true;

    StdDlg &dialog = UF_StdDlg();
    dialog.MessageLines.clear();
    if (AD)
        dialog.MessageLines << AD->ErrorList;
    if (XL)
        dialog.MessageLines << XL->ErrorList;
    if (isProject && MP)
        dialog.MessageLines << MP->ErrorList;
    if (!cancelled && !details.isEmpty())
        dialog.MessageLines << formatText(uiText(DetailsText), details);
    const QString &id = cancelled ? cancelId : failureId;
    const StdDlgButton close = StdDlgPreset::Close(uiText(closeHintText));
    dialog.SetupStdDlg_R(sdkWarning, id, close.hint, close.caption, close.modalResult, close.glyph);
    dialog.ShowModal();
    return false;
}

namespace {

void startOperationLog(int headingText, int index)
{
    if (!AD)
        return;
    AD->ErrorList.clear();
    const TvoSD *d = SDs ? SDs->getItems(index) : nullptr;
    AD->ErrorList << uiText(headingText) << QString() << (d ? d->getDescription() : QString()) << QString();
}

} // namespace

bool TvoProcess::PreviewDefinition(int index)
{
    startOperationLog(PreviewHeadingText, index);
    LoadRunSettings(index);
    return runGuarded(QStringLiteral("UP001"), QStringLiteral("UP002"), CloseHintText, [&] {
        openRunProgressWindow(PreviewingText, CountPreviewSteps());
        if (DataSourceType == TvoSCF::DataSourceXL) {
            checkCancel();
            UF_Progress().AddProgressStep(uiText(OpeningExcelText));
            if (XL)
                XL->OpenExcel(false);
            UF_Progress().AppendLastStep(uiText(CompleteText));
            if (Reading.CheckDataSourceWorkbook)
                Reading.CheckDataSourceWorkbook();
            else
                CheckDataSourceWorkbook();
        }
        RunPipeline(true);
    });
}

bool TvoProcess::ProcessDefinition(int index)
{
    startOperationLog(ProcessHeadingText, index);
    LoadRunSettings(index);
    return runGuarded(QStringLiteral("UP003"), QStringLiteral("UP004"), CloseHintText, [&] {
        CheckOutputFileWritable(true);
        openRunProgressWindow(ProcessingText, CountProcessSteps());
        if (Reading.OpenWorkbooks)
            Reading.OpenWorkbooks();
        else
            OpenWorkbooks();
        RunPipeline(false);
        TrimSeriesToKindRanges();
        WriteTemplateSheets();
        SaveOutputFile();
    });
}

void TvoProcess::RunPipeline(bool preview)
{
    guarded([&] {
        checkCancel();
        const bool isExcel = DataSourceType == TvoSCF::DataSourceXL;
        std::function<void()> extract = isExcel ? Reading.ExtractTasksXL : Reading.ExtractTasksMP;
        if (!extract)
            extract = [this, isExcel] { isExcel ? ExtractTasksXL() : ExtractTasksMP(); };
        if (!isExcel) {
            UF_Progress().AddProgressStep(uiText(OpeningProjectText));
            if (MP)
                MP->OpenMP(false);
            UF_Progress().AppendLastStep(uiText(CompleteText));
        }
        extract();
        if (isExcel)
            FilterTasksXL();
        else
            FilterTasksMP();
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

constexpr int CreateTemplateHeadingText = 2488;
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
    if (AD) {
        AD->ErrorList.clear();
        AD->ErrorList << uiText(CreateTemplateHeadingText) << QString();
    }
    LoadRunSettings(index);
    auto step = [&](const QString &line, const std::function<void()> &work) {
        UF_Progress().AddProgressStep(line);
        work();
        UF_Progress().AppendLastStep(uiText(CompleteText));
    };
    return runGuarded(QStringLiteral("UP048"), QStringLiteral("UP049"), TemplateCloseHintText, [&] {
        const QString folder = folderOf(templatePath);
        if (!CheckTFFolder(folder))
            raiseLines({formatText(uiText(FolderMissingText), TF_FolderLabel), folder,
                        formatText(uiText(FolderNeededText), TF_FolderLabel, TF_Label)});
        if (IsTFReadOnly(templatePath))
            raiseLines({formatText(uiText(ReadOnlyText), TF_Label), templatePath,
                        formatText(uiText(CannotOverwriteText), TF_Label)});
        if (IsTFOpen(templatePath))
            raiseLines({formatText(uiText(OpenText), TF_Label), templatePath,
                        formatText(uiText(CloseAndRetryText), TF_Label)});
        if (!ConfirmOverwriteTF(templatePath))
            raiseLines({formatText(uiText(ExistsText), TF_Label), templatePath});

        SetLineFormats(TemplateSteps);
        openRunProgressWindow(CreatingTemplateText, TemplateSteps);
        if (!XL)
            throw TvoError(uiText(OpeningExcelText));
        TvoXL &xl = *XL;
        step(uiText(OpeningExcelText), [&] { xl.OpenExcel(false); });
        step(formatText(uiText(OpeningFileText), OF_Label), [&] {
            xl.setFileLabel(OF_Label);
            xl.setFilePath(outputPath);
            xl.OpenWorkbook(outputPath, QString(), QString(), true);
        });
        struct Sheet {
            const QString &label;
            const QString &name;
            void (TvoProcess::*reset)();
        };
        const Sheet sheets[] = {
            {OF_ProjectSummaryWSLabel, projectSummaryWS, &TvoProcess::ResetProjectSummaryWS},
            {OF_TaskSummaryWSLabel, taskSummaryWS, &TvoProcess::ResetTaskSummaryWS},
            {OF_BaselineSummaryWSLabel, baselineSummaryWS, &TvoProcess::ResetBaselineSummaryWS},
            {OF_TargetSummaryWSLabel, targetSummaryWS, &TvoProcess::ResetTargetSummaryWS},
            {OF_ChartDataWSLabel, chartDataWS, &TvoProcess::ResetChartDataWS},
        };
        for (const Sheet &sheet : sheets) {
            step(formatText(uiText(VerifyingText), sheet.label), [&] {
                xl.setSheetLabel(sheet.label);
                xl.setSheetName(sheet.name);
                if (xl.WorksheetExists(sheet.name))
                    return;
                xl.CloseWorkbook(false);
                xl.CloseExcel();
                raiseLines({formatText(uiText(WorksheetMissingText), sheet.label, OF_Label),
                            sheet.label + QStringLiteral(": ") + sheet.name,
                            OF_Label + QStringLiteral(": ") + outputPath});
            });
        }
        for (auto it = std::rbegin(sheets); it != std::rend(sheets); ++it) {
            xl.setSheetLabel(it->label);
            xl.setSheetName(it->name);
            xl.WorksheetExists(it->name);
            step(formatText(uiText(InitialisingText), it->label), [&] { xl.InitWorksheet(); });
            step(formatText(uiText(ClearingText), it->label), [&] { (this->*(it->reset))(); });
        }
        step(formatText(uiText(SavingAsText), OF_Label, TF_Label), [&] {
            xl.SaveWorkbookAs(TF_Label, templatePath);
            xl.setFileLabel(TF_Label);
            xl.setFilePath(templatePath);
        });
        step(formatText(uiText(ClosingFileText), TF_Label), [&] { xl.CloseWorkbook(false); });
        step(uiText(ClosingExcelText), [&] { xl.CloseExcel(); });
    });
}
