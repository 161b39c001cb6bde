#pragma once

#include <QString>

// What the configuration model asks of the program around it: the Excel
// facade's default workbook extension and the main window's status-bar
// progress while a data file is read or written.  The program installs its
// own host once the facade and the main window exist; until then, and in
// tests that install none, the default host answers.
class DefinitionHost {
public:
    virtual ~DefinitionHost() = default;

    // "xls" before Excel 2007 or without Excel, otherwise "xlsx".  The
    // default host answers "xlsx": the built-in workbook server stands in for
    // a current Excel.
    virtual QString excelDefaultExtn() const { return QStringLiteral("xlsx"); }
    // One step of the status-bar progress bar, repainted at once.
    virtual void stepProgress() {}
};

// The installed host (the default one when none is installed).
DefinitionHost &definitionHost();
// Installs host (not owned); nullptr goes back to the default host.
void setDefinitionHost(DefinitionHost *host);
