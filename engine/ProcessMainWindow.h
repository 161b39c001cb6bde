#pragma once

// What the engine changes in the main window during a run: when a run moves
// the definition's cut-off date, both cut-off date pickers show the new date
// and the status bar shows the data file as modified.  The main window
// implements this; tests record it.
class ProcessMainWindow {
public:
    virtual ~ProcessMainWindow() = default;

    // Sets the Home tab's and the S Curve Options tab's cut-off date pickers
    // to cutOffDate (a whole day number).
    virtual void setCutOffDatePickers(double cutOffDate) = 0;
    // Shows the data file's name and state and enables Save, Save As, Close to match.
    virtual void UpdateFileState() = 0;
};
