#include "main_window/MainWindowHost.h"

#include "main_window/TUF_Main.h"

#include "dialogs/TUF_PreviewDSF.h"
#include "dialogs/TUF_PreviewDate.h"
#include "dialogs/TUF_Summary.h"

void MainWindowFacets::stepProgress()
{
    if (TUF_Main *window = mainWindow())
        window->stepProgress();
}

void MainWindowFacets::setProgressMax(int steps)
{
    if (TUF_Main *window = mainWindow())
        window->setProgressMax(steps);
}

void MainWindowFacets::setProgressVisible(bool visible)
{
    if (TUF_Main *window = mainWindow())
        window->setProgressVisible(visible);
}

void MainWindowFacets::refreshDefinitionsList()
{
    if (TUF_Main *window = mainWindow())
        window->refreshDefinitionsList();
}

void MainWindowFacets::dataFileChanged()
{
    if (TUF_Main *window = mainWindow())
        window->UpdateFileState();
}

void MainWindowFacets::GoToConfigError(int index)
{
    if (TUF_Main *window = mainWindow())
        window->GoToConfigError(index);
}

void MainWindowFacets::RestoreIfMinimised()
{
    if (TUF_Main *window = mainWindow())
        window->RestoreIfMinimised();
}

ProcessMainWindow *MainWindowFacets::processMainWindow() { return mainWindow(); }

// The windows a run fills, while they exist.
ProcessSummaryForm *MainWindowFacets::summaryForm() { return UF_Summary; }
ProcessDatePreviewForm *MainWindowFacets::datePreviewForm() { return UF_PreviewDate; }
ProcessDSFPreviewForm *MainWindowFacets::filterPreviewForm() { return UF_PreviewDSF; }

std::optional<ListSizeRules::MainWindowAnchorMeasures> MainWindowFacets::anchorMeasures(MainWindowField field) const
{
    if (TUF_Main *window = mainWindow())
        return window->anchorMeasures(field);
    return std::nullopt;
}

QString MainWindowFacets::selectedDefinitionText() const
{
    TUF_Main *window = mainWindow();
    return window ? window->selectedDefinitionText() : QString();
}

bool MainWindowFacets::isSCurveFilesTabShown() const
{
    TUF_Main *window = mainWindow();
    return window && window->isSCurveFilesTabShown();
}

QStringList MainWindowFacets::sCurveFilesTemplateFields() const
{
    TUF_Main *window = mainWindow();
    return window ? window->sCurveFilesTemplateFields() : QStringList();
}

void MainWindowFacets::setDefinitionsPanelWidth(int width)
{
    if (TUF_Main *window = mainWindow())
        window->setDefinitionsPanelWidth(width);
}

bool MainWindowFacets::resetMainWindowPlacement()
{
    TUF_Main *window = mainWindow();
    if (!window)
        return false;
    window->ResetPlacement();
    return true;
}

TvoMRUMenu *MainWindowHost::recentFilesMenu() { return mainWindow(); }
