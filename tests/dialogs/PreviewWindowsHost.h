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

// Fails the test instead of hanging when a modal loop never returns.
class ModalWatchdog {
public:
    explicit ModalWatchdog(QDialog &dialog)
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, &dialog, [&dialog, this] {
            fired = true;
            dialog.done(-1);
        });
        m_timer.start(10000);
    }
    bool fired = false;

private:
    QTimer m_timer;
};
