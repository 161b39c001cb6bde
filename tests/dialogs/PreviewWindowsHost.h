#pragma once

#include "engine/ProcessWindows.h"
#include "tests/dialogs/DialogTestHost.h"

#include <QTimer>

// The dialog test host that also hands the Summary and preview windows to
// the engine, as the main window does: a run fills the windows a test made.
class PreviewWindowsHost : public DialogTestHost, public ProcessWindows {
public:
    ProcessSummaryForm *summaryForm() override { return summary; }
    ProcessDatePreviewForm *datePreviewForm() override { return datePreview; }
    ProcessDSFPreviewForm *filterPreviewForm() override { return filterPreview; }

    ProcessSummaryForm *summary = nullptr;
    ProcessDatePreviewForm *datePreview = nullptr;
    ProcessDSFPreviewForm *filterPreview = nullptr;
};

