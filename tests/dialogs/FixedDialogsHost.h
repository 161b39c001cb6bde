#pragma once

#include "core/ShellOpener.h"
#include "dialogs/DialogsMainWindow.h"
#include "tests/dialogs/DialogTestHost.h"

#include <QDialog>
#include <QTimer>

// The dialog host of the fixed-size dialogs' tests: it also records what the
// program hands to the desktop's opener and stands in for the main window's
// definitions list, S Curve Files tab and definitions panel.
class FixedDialogsHost : public DialogTestHost, public ShellOpener, public DialogsMainWindow {
public:
    bool openWithShell(const QUrl &address) override
    {
        shellOpens << address;
        return true;
    }
    QString selectedDefinitionText() const override { return selectedLine; }
    bool isSCurveFilesTabShown() const override { return scfTabShown; }
    QStringList sCurveFilesTemplateFields() const override { return scfFields; }
    void setDefinitionsPanelWidth(int width) override { panelWidth = width; }
    bool resetMainWindowPlacement() override
    {
        ++mainWindowResets;
        return false; // no main window here: its record is reset alone
    }

    QList<QUrl> shellOpens;
    QString selectedLine;
    bool scfTabShown = false;
    QStringList scfFields;
    int panelWidth = -1;
    int mainWindowResets = 0;
};

