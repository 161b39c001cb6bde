#pragma once

class ProcessDSFPreviewForm;
class ProcessDatePreviewForm;
class ProcessMainWindow;
class ProcessSummaryForm;

// The windows a run of the engine fills: the main window's cut-off date
// pickers and file state, the Summary window, the Preview Date dialog and
// the Preview Data Source Filter window.  A facet of the window host
// (core/TvoWindowHost.h): the main window implements it beside
// TvoWindowHost and hands out the windows that exist (nullptr: that window
// is not filled).  The engine asks for a window each time it fills one, so a
// window that has gone is never touched.
class ProcessWindows {
public:
    virtual ~ProcessWindows() = default;

    virtual ProcessMainWindow *processMainWindow() { return nullptr; }
    virtual ProcessSummaryForm *summaryForm() { return nullptr; }
    virtual ProcessDatePreviewForm *datePreviewForm() { return nullptr; }
    virtual ProcessDSFPreviewForm *filterPreviewForm() { return nullptr; }
};
