#pragma once

#include "dialogs/TvoListWindow.h"

#include <optional>

// The fields of the main window that a browse dialog hangs under: the
// worksheet fields of the S Curve Files tab (the anchor kinds 1 to 6 of
// Browse Worksheet), and the current row of the Data Source Map and Data
// Source Filter grids under their in-grid browse buttons.
enum class MainWindowField {
    TaskWorksheet = 1,
    ProjectSummaryWorksheet,
    TaskSummaryWorksheet,
    BaselineSummaryWorksheet,
    TargetSummaryWorksheet,
    ChartDataWorksheet,
    DataSourceMapTaskField,
    DataSourceFilterTaskField,
    DataSourceFilterValue,
};

// What the dialogs use of the main window: bringing it back when it is
// minimised, and the measures of its controls for the anchor under a field
// (read when the dialog is set up).  The main window implements it as a
// facet of the window host; without it a dialog restores nothing and hangs
// under the work area's top right corner.
class MainWindowFacet {
public:
    virtual ~MainWindowFacet() = default;
    virtual void RestoreIfMinimised() = 0;
    // The measures for the field; none when the field is not on the screen.
    virtual std::optional<ListSizeRules::MainWindowAnchorMeasures> anchorMeasures(MainWindowField field) const = 0;
};
