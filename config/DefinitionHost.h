#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What a data-file command asks of its open or save dialog.
struct DataFileDialogRequest {
    QString title;
    QStringList filters;   // in the toolkit's form, "Data Files (*.zave *.~zave*)"
    QString startFolder;   // with no trailing separator
    QString fileName;      // proposed name, may be empty
    QString defaultSuffix; // "zave"
    QString okCaption;     // the open dialog's OK button; empty: the dialog's own
};

// What the configuration model asks of the program around it: the main
// window's status-bar progress while a data file is read or written, its
// file dialogs, its definitions list and caption, and where the program and
// its sample data lie.  The main window installs its own host; until then,
// and in tests that install none, the default host answers (and its file
// dialogs answer Cancel).
class DefinitionHost {
public:
    virtual ~DefinitionHost() = default;

    // One step of the status-bar progress bar, repainted at once.
    virtual void stepProgress() {}
    // The bar's number of steps.
    virtual void setProgressMax(int steps) { (void)steps; }
    // Shows or hides the bar; either way its position goes back to 0.
    virtual void setProgressVisible(bool visible) { (void)visible; }

    // The open and save dialogs of the data file: the chosen path, nothing on Cancel.
    virtual std::optional<QString> chooseOpenFile(const DataFileDialogRequest &request)
    {
        (void)request;
        return std::nullopt;
    }
    virtual std::optional<QString> chooseSaveFile(const DataFileDialogRequest &request)
    {
        (void)request;
        return std::nullopt;
    }

    // The definitions list box shows the list anew.
    virtual void refreshDefinitionsList() {}
    // The open file, its name or its read-only state changed: the caption follows.
    virtual void dataFileChanged() {}

    // The program's folder and the folder of the sample data file, each with
    // its trailing separator: where the sample data file's paths are moved.
    virtual QString programFolder() const;
    virtual QString sampleDataFolder() const { return programFolder() + QStringLiteral("Samples/"); }
};

// The installed host (the default one when none is installed).
DefinitionHost &definitionHost();
// Installs host (not owned); nullptr goes back to the default host.
void setDefinitionHost(DefinitionHost *host);
