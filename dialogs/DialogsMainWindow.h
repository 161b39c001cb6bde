#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// What the fixed-size dialogs read of the main window, as a facet of the
// window host (windowHostAs<DialogsMainWindow>()).  Without a main window the
// dialogs fall back to the active definition.
class DialogsMainWindow {
public:
    virtual ~DialogsMainWindow() = default;
    // The definitions list's selected line, trimmed (Add/Rename/Copy).
    virtual QString selectedDefinitionText() const = 0;
    // Whether the S Curve Files tab is shown, and the texts of its output
    // file, five worksheet-name and template file edit boxes as they stand
    // (Create Template File's prefill).
    virtual bool isSCurveFilesTabShown() const = 0;
    virtual QStringList sCurveFilesTemplateFields() const = 0;
    // Sets the width of the definitions panel and lays its buttons out again
    // (the reset of the window sizes and positions).
    virtual void setDefinitionsPanelWidth(int width) = 0;
    // Puts the main window back at its default size, centred, and writes
    // its placement entry; false when there is no main window to move.
    virtual bool resetMainWindowPlacement() { return false; }
};

// The Browse Worksheet dialog as Create Template File uses it: the field's
// current name, the labels, the worksheet-list slot and the anchor code of
// the field; answers the modal result (1 OK with the chosen name, 2 Cancel,
// 4 Retry after Refresh) and the chosen name.
struct BrowseWorksheetRequest {
    QString current;
    QString fileLabel;
    QString fieldLabel;
    int slot = 3;
    int anchor = 0;
};
using BrowseWorksheetRoutine = std::function<int(const BrowseWorksheetRequest &request, QString &chosen)>;
// The routine that shows the Browse Worksheet dialog: the program's own
// dialog (UF_BrowseWS) unless a test installs another; Cancel when neither
// exists.
void setBrowseWorksheetRoutine(BrowseWorksheetRoutine routine);
int browseWorksheet(const BrowseWorksheetRequest &request, QString &chosen);
