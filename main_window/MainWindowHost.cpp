#include "main_window/MainWindowHost.h"

#include "main_window/TUF_Main.h"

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

TvoMRUMenu *MainWindowHost::recentFilesMenu() { return mainWindow(); }
