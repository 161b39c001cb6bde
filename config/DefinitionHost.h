#pragma once

#include <QString>

// What the configuration model asks of the main window: its status-bar
// progress while a data file is read or written, its definitions list and
// caption, and where the program and its sample data lie.  A facet of the
// window host (core/TvoWindowHost.h): the main window implements it beside
// TvoWindowHost; without such a host the default answers.  The data file's
// open and save dialogs go through the file-dialog seam (core/FileDialogs.h).
class DefinitionHost {
public:
    virtual ~DefinitionHost() = default;

    // One step of the status-bar progress bar, repainted at once.
    virtual void stepProgress() {}
    // The bar's number of steps.
    virtual void setProgressMax(int steps) { (void)steps; }
    // Shows or hides the bar; either way its position goes back to 0.
    virtual void setProgressVisible(bool visible) { (void)visible; }

    // The definitions list box shows the list anew.
    virtual void refreshDefinitionsList() {}
    // The open file, its name or its read-only state changed: the caption follows.
    virtual void dataFileChanged() {}

    // The program's folder, the folder of the sample data file and the
    // templates folder beside it, each with its trailing separator: where the
    // sample data file's paths are moved.  The sample's folder is the one the
    // program found it in (beside the program, in its share folder, or in the
    // source tree for a build); its schedules and the template are installed
    // with it.
    virtual QString programFolder() const;
    virtual QString sampleDataFolder() const;
    QString sampleTemplatesFolder() const;
};

// The window host's DefinitionHost facet, or the default one.
DefinitionHost &definitionHost();
