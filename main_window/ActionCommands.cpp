// Validate, Preview and Process of the active definition, the Cut Off Date
// and Data Source Filter previews, and the Tools commands and About: the
// checks before a run, the run inside the busy bracket and what is shown
// afterwards.
#include "main_window/ActionCommands.h"
#include "main_window/KeysBack.h"

#include "config/TvoDF.h"
#include "config/TvoDV.h"
#include "config/TvoSDs.h"
#include "config/widgets/TUF_CfgErr.h"
#include "core/StdDlg.h"
#include "core/TvoUILs.h"
#include "core/TvoUP.h"
#include "core/widgets/TvoBalloonHint.h"
#include "core/widgets/TvoHints.h"
#include "dialogs/TUF_About.h"
#include "dialogs/TUF_CreateTF.h"
#include "dialogs/TUF_Options.h"
#include "dialogs/TUF_PreviewDSF.h"
#include "dialogs/TUF_PreviewDate.h"
#include "dialogs/TUF_Summary.h"
#include "base/HeapPages.h"
#include "engine/TvoProcess.h"
#include "excel/TvoOCP.h"
#include "excel/TvoXL.h"
#include "main_window/BusyBracket.h"
#include "main_window/DataSourceFilterTab.h"
#include "main_window/TUF_Main.h"
#include "msproject/TvoMP.h"

#include <QAction>
#include <QPushButton>
#include <QTabWidget>

namespace {

// The program's engine (made at start-up).
class EngineRuns final : public DefinitionRuns {
public:
    bool preview(int index) override { return Process && Process->PreviewDefinition(index); }
    bool process(int index) override { return Process && Process->ProcessDefinition(index); }
    bool datePreview(int index) override { return Process && Process->GenerateDatePreview(index); }
    bool filterPreview(int index, bool excelSource) override
    {
        if (!Process)
            return false;
        return excelSource ? Process->GenerateDSFPreviewXL(index) : Process->GenerateDSFPreviewMP(index);
    }
};

DefinitionRuns *installedRuns = nullptr;

// Catalogue texts of these commands.
constexpr int DataSourceFileLabel = 1606;
constexpr int TaskWorksheetLabel = 1609;
constexpr int TaskHeaderRowLabel = 1610;
constexpr int TemplateFileLabel = 1611;

TvoSD *activeDefinition() { return SDs && SDs->ActiveSD() > 0 ? SDs->activeItem() : nullptr; }

bool isExcelSource(const TvoSD &definition) { return definition.SCF->DataSourceType == TvoSCF::DataSourceXL; }

QString dataSourcePath(const TvoSD &definition)
{
    return isExcelSource(definition) ? definition.SCF->getDSF_DrivePathFilenameExtnXL()
                                     : definition.SCF->getDSF_DrivePathFilenameExtnMP();
}

// The office checks answer "missing" (true) after telling the user; a
// facade that was never made (a tool) asks nothing.
bool excelMissing() { return XL && XL->CheckInstalled(); }
bool projectMissing() { return MP && MP->CheckInstalled(); }
bool packRefused(int labelText, const QString &path) { return OCP && OCP->ConfirmOpen(uiText(labelText), path); }

} // namespace

DefinitionRuns &definitionRuns()
{
    static EngineRuns engine;
    return installedRuns ? *installedRuns : engine;
}

DefinitionRunsInstaller::DefinitionRunsInstaller(DefinitionRuns &runs)
    : m_previous(installedRuns)
{
    installedRuns = &runs;
}

DefinitionRunsInstaller::~DefinitionRunsInstaller() { installedRuns = m_previous; }

void TUF_Main::connectActionCommands()
{
    connect(m_validate, &QPushButton::clicked, this, [this] { BBtn_ValidateClick(); });
    connect(m_preview, &QPushButton::clicked, this, [this] { BBtn_PreviewClick(); });
    connect(m_process, &QPushButton::clicked, this, [this] { XferData(); });
    connect(action("MI_Tools_Options"), &QAction::triggered, this, [this] { MI_Tools_OptionsClick(); });
    connect(action("MI_Tools_CreateTF"), &QAction::triggered, this, [this] { MI_Tools_CreateTFClick(); });
    connect(action("MI_Help_About"), &QAction::triggered, this, [this] { MI_Help_AboutClick(); });
}

// ---------------------------------------------------------------- shared steps

void TUF_Main::openActionCommand()
{
    m_balloon->hideHint();
    focusPageControl();
    // The filter grid's incomplete rows go before the tab is stored.
    if (m_activeTab == 4)
        m_filter->CompactAndValidate();
    SaveTab(m_activeTab);
}

void TUF_Main::ShowConfigErrors()
{
    m_focusOnActivation.clear();
    TUF_CfgErr &list = programWindow<TUF_CfgErr>(this);
    if (DV)
        DV->RefillCfgErrView();
    list.UpdateCountAndColumns();
    list.ShowModal();
    // The keys go back to the main window, to the field a double click on
    // the list went to: the window system need not activate the window the
    // list covered, and the typing then reached no window at all.  Asked
    // for before the tab is loaded again, which can take a while: a request
    // that late could take the keys from a window shown after it.
    if (isVisible()) {
        raise();
        activateWindow();
    }
    // A jump from the list may have shown another tab.
    LoadTab(m_activeTab);
    ValidateTab(m_activeTab);
    UpdateFileState();
    if (QWidget *field = m_focusOnActivation.data(); field && field->isVisible() && field->isEnabled())
        field->setFocus(Qt::OtherFocusReason);
}

bool TUF_Main::confirmRun(bool process)
{
    if (!UP || !(process ? UP->PromptOnProcess : UP->PromptOnPreview))
        return true;
    StdDlg &box = UF_StdDlg();
    box.MessageLines = {uiText(process ? 2378 : 2375), QString(), SDs->activeItem()->getDescription()};
    StdDlgButton hidden = StdDlgPreset::Yes(QString());
    hidden.visible = false;
    // The box writes the preference from its check box, whatever the answer.
    box.SetupStdDlg_CB(sdkQuestion, QLatin1String(process ? "MF025" : "MF024"), uiText(process ? 484 : 483), hidden,
                       StdDlgPreset::Yes(uiText(process ? 2192 : 2190)), StdDlgPreset::No(uiText(process ? 2193 : 2191)));
    return box.ShowModal() != ModalResult::No;
}

bool TUF_Main::officeReadyForRun()
{
    const TvoSD &definition = *SDs->activeItem();
    if (!isExcelSource(definition))
        return !projectMissing();
    if (excelMissing())
        return false;
    return !packRefused(DataSourceFileLabel, definition.SCF->getDSF_DrivePathFilenameExtnXL())
           && !packRefused(TemplateFileLabel, definition.SCF->getTF_DrivePathFilenameExtnXL());
}

bool TUF_Main::previewSourceChecks()
{
    const TvoSD &definition = *SDs->activeItem();
    const QString label = uiText(DataSourceFileLabel);
    const QString path = dataSourcePath(definition);
    if (!isExcelSource(definition))
        return !projectMissing() && !DV->CheckDPFEDlg(label, path) && !DV->CheckFileFoundDlg(label, path);
    return !excelMissing() && !DV->CheckDPFEDlg(label, path) && !DV->CheckFileFoundDlg(label, path)
           && !DV->CheckWSDlg(uiText(TaskWorksheetLabel), definition.SCF->DSF_TaskWS)
           && !DV->CheckTHRDlg(label, path, uiText(TaskHeaderRowLabel), definition.SCF->DSF_THR)
           && !packRefused(DataSourceFileLabel, path);
}

// ---------------------------------------------------------------- Validate, Preview, Process

void TUF_Main::BBtn_ValidateClick()
{
    if (!activeDefinition() || !DV)
        return;
    const KeysBack keys(*this);
    openActionCommand();
    DV->ValidateConfiguration(true, true, true);
    if (DV->CfgErrCount > 0) {
        ShowConfigErrors();
        return;
    }
    // Validation may have repaired a value of the definition.
    UpdateFileState();
    ShowCloseMessage(sdkInformation, QStringLiteral("MF023"), {uiText(2376), QString(), uiText(2377)}, uiText(2165));
}

void TUF_Main::BBtn_PreviewClick() { runDefinition(false); }

void TUF_Main::XferData() { runDefinition(true); }

void TUF_Main::runDefinition(bool process)
{
    if (!activeDefinition() || !DV)
        return;
    const KeysBack keys(*this);
    openActionCommand();
    if (!confirmRun(process))
        return;
    // A preview writes no workbook: only its data source must be sound.
    DV->ValidateConfiguration(true, process, process);
    if (DV->CfgErrCount > 0) {
        ShowConfigErrors();
        return;
    }
    if (!officeReadyForRun())
        return;
    const int index = SDs->ActiveSD();
    // The engine fills the Summary window as it runs.
    TUF_Summary &summary = programWindow<TUF_Summary>(this);
    runCommand(QLatin1String(process ? "UP004" : "UP002"), 0, Bracket::BusyDisabled, [&] {
        const bool succeeded = process ? definitionRuns().process(index) : definitionRuns().preview(index);
        if (succeeded)
            summary.ShowModal();
    });
    // The closed Summary's task rows and what the heap kept of the run go
    // back: the program may stay open for hours, and the next run writes
    // the rows afresh.
    summary.releaseRunRows();
    HeapPages::giveBack();
}

// ---------------------------------------------------------------- the two previews

void TUF_Main::ProcessDatePreview()
{
    if (!activeDefinition() || !DV)
        return;
    m_balloon->hideHint();
    if (!previewSourceChecks())
        return;
    DV->ValidateForDatePreview(SDs->ActiveSD());
    if (DV->CfgErrCount > 0) {
        ShowConfigErrors();
        return;
    }
    TUF_PreviewDate &dialog = programWindow<TUF_PreviewDate>(this);
    bool refresh = false;
    do {
        refresh = false;
        const int index = SDs->ActiveSD();
        // Results still current are shown again without a run.
        if (!SDs->PreviewDateLoaded) {
            bool succeeded = false;
            runCommand(QStringLiteral("UP044"), 0, Bracket::BusyDisabled,
                       [&] { succeeded = definitionRuns().datePreview(index); });
            if (!succeeded)
                break;
        }
        TvoSD &definition = *SDs->activeItem();
        dialog.setCutOffDate(definition.SCO->CutOffDate);
        switch (dialog.ShowModal()) {
        case ModalResult::Ok: {
            const double date = dialog.cutOffDate();
            definition.SCO->setCutOffDate(date);
            setCutOffDatePickers(date);
            // Also when the date did not change: the user confirmed it.
            markModified();
            break;
        }
        case ModalResult::Retry:
            // The dialog has marked its results stale.
            refresh = true;
            break;
        default:
            break;
        }
    } while (refresh);
}

void TUF_Main::ProcessDSFPreview()
{
    if (!activeDefinition() || !DV)
        return;
    m_balloon->hideHint();
    if (!previewSourceChecks())
        return;
    if (m_activeTab == 4)
        m_filter->CompactAndValidate();
    SaveTab(m_activeTab);
    DV->ValidateForDSFPreview();
    if (DV->CfgErrCount > 0) {
        ShowConfigErrors();
        return;
    }
    TUF_PreviewDSF &window = programWindow<TUF_PreviewDSF>(this);
    bool refresh = false;
    do {
        refresh = false;
        const int index = SDs->ActiveSD();
        const bool excel = isExcelSource(*SDs->activeItem());
        if (!SDs->PreviewDSFLoaded) {
            bool succeeded = false;
            runCommand(QStringLiteral("UP047"), 0, Bracket::BusyDisabled,
                       [&] { succeeded = definitionRuns().filterPreview(index, excel); });
            if (!succeeded)
                break;
        }
        refresh = window.ShowModal() == ModalResult::Retry;
    } while (refresh);
}

// ---------------------------------------------------------------- Tools and About

void TUF_Main::MI_Tools_OptionsClick()
{
    m_balloon->hideHint();
    TUF_Options &dialog = programWindow<TUF_Options>(this);
    dialog.SnapshotOptions();
    if (dialog.ShowModal() != ModalResult::Ok)
        return;
    applyPreferences();
    TvoHints::applyPreferences();
    // The number of sample values may have changed: every cached field list goes.
    if (SDs)
        for (int i = 1; i <= SDs->Count(); ++i)
            SDs->getItems(i)->ResetFL();
    if (MP)
        MP->ResizeTaskFldValues();
    ValidateTab(m_activeTab);
}

void TUF_Main::MI_Tools_CreateTFClick()
{
    m_balloon->hideHint();
    // The dialog reports its own failures.
    const BusyBracket busy(*this);
    TUF_CreateTF &dialog = programWindow<TUF_CreateTF>(this);
    dialog.LoadCreateTFFromMain();
    dialog.ShowModal();
}

void TUF_Main::MI_Help_AboutClick()
{
    m_balloon->hideHint();
    const BusyBracket busy(*this);
    programWindow<TUF_About>(this).ShowModal();
}
