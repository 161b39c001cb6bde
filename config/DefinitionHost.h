#pragma once

#include <QString>

// What the configuration model asks of the program around it: the main
// window's status-bar progress while a data file is read or written, and
// where the program and its sample data lie.  The main window installs its
// own host; until then, and in tests that install none, the default host
// answers.
class DefinitionHost {
public:
    virtual ~DefinitionHost() = default;

    // One step of the status-bar progress bar, repainted at once.
    virtual void stepProgress() {}
    // The program's folder and the folder of the sample data file, each with
    // its trailing separator: where the sample data file's paths are moved.
    virtual QString programFolder() const;
    virtual QString sampleDataFolder() const { return programFolder() + QStringLiteral("Samples/"); }
};

// The installed host (the default one when none is installed).
DefinitionHost &definitionHost();
// Installs host (not owned); nullptr goes back to the default host.
void setDefinitionHost(DefinitionHost *host);
