#pragma once

#include "config/DefinitionHost.h"
#include "config/widgets/TvoErrorListHost.h"
#include "core/widgets/QtWindowHost.h"
#include "dialogs/DialogsMainWindow.h"
#include "dialogs/MainWindowFacet.h"
#include "engine/ProcessWindows.h"

#include <QPointer>

class TUF_Main;

// What the layers below ask of the main window, answered by it: the
// status-bar progress, the definitions list and the caption for the data
// file; the jump to a configuration error for the error lists; the cut-off
// date pickers, the file state and the Summary and preview windows for the
// engine; the restore, the anchors under its fields, the selected
// definition and the S Curve Files fields for the dialogs.  The window
// registers itself when it is made; without one the defaults answer.
class MainWindowFacets : public DefinitionHost,
                         public TvoErrorListHost,
                         public ProcessWindows,
                         public MainWindowFacet,
                         public DialogsMainWindow {
public:
    void setMainWindow(TUF_Main *window) { m_window = window; }
    TUF_Main *mainWindow() const { return m_window.data(); }

    // DefinitionHost
    void stepProgress() override;
    void setProgressMax(int steps) override;
    void setProgressVisible(bool visible) override;
    void refreshDefinitionsList() override;
    void dataFileChanged() override;

    // TvoErrorListHost (and MainWindowFacet)
    void GoToConfigError(int index) override;
    void RestoreIfMinimised() override;

    // ProcessWindows
    ProcessMainWindow *processMainWindow() override;
    ProcessSummaryForm *summaryForm() override;
    ProcessDatePreviewForm *datePreviewForm() override;
    ProcessDSFPreviewForm *filterPreviewForm() override;

    // MainWindowFacet
    std::optional<ListSizeRules::MainWindowAnchorMeasures> anchorMeasures(MainWindowField field) const override;

    // DialogsMainWindow
    QString selectedDefinitionText() const override;
    bool isSCurveFilesTabShown() const override;
    QStringList sCurveFilesTemplateFields() const override;
    void setDefinitionsPanelWidth(int width) override;
    bool resetMainWindowPlacement() override;

    // A later start's message for the main window (HandOverReceiver.cpp):
    // the window's answer, busy while there is no window.
    quint32 handOverToMainWindow(quint32 tag, const QByteArray &block);
    // Its files, once the later start has the accepted answer.
    void takeHandOverForMainWindow(quint32 tag, const QByteArray &block);

private:
    QPointer<TUF_Main> m_window;
};

// The running program's window host: the message box, the file dialogs and
// the progress window, the recent-files menu of the main window, and the
// main window's facets.  Start-up installs it before it makes the windows.
class MainWindowHost final : public QtWindowHost, public MainWindowFacets {
public:
    TvoMRUMenu *recentFilesMenu() override;
    quint32 receiveHandOverMessage(quint32 tag, const QByteArray &block) override
    {
        return handOverToMainWindow(tag, block);
    }
    void takeHandOverMessage(quint32 tag, const QByteArray &block) override { takeHandOverForMainWindow(tag, block); }
};
