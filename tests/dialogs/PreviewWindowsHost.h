#pragma once

#include "core/ShellOpener.h"
#include "engine/ProcessWindows.h"
#include "tests/dialogs/DialogTestHost.h"

#include <QDesktopServices>
#include <QTimer>

// The dialog test host that also hands the Summary and preview windows to
// the engine, as the main window does: a run fills the windows a test made.
// What the windows hand to the desktop's opener goes to the toolkit's (where
// a ShellRecorder takes it), or fails as on a desktop without a viewer.
class PreviewWindowsHost : public DialogTestHost, public ProcessWindows, public ShellOpener {
public:
    bool openWithShell(const QUrl &address) override { return !shellOpenFails && QDesktopServices::openUrl(address); }
    bool shellOpenFails = false;

    ProcessSummaryForm *summaryForm() override { return summary; }
    ProcessDatePreviewForm *datePreviewForm() override { return datePreview; }
    ProcessDSFPreviewForm *filterPreviewForm() override { return filterPreview; }

    ProcessSummaryForm *summary = nullptr;
    ProcessDatePreviewForm *datePreview = nullptr;
    ProcessDSFPreviewForm *filterPreview = nullptr;
};

