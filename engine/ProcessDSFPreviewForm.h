#pragma once

#include <QString>

#include <vector>

// What the Preview Data Source Filter window shows after a filter preview:
// the data source, the definition's options and filter, the task counts and
// one grid row per task.  The window implements this; tests record it.
//
// Texts come framed " %s " as shown, except the data source path and the
// filter description: the window shortens those to its boxes (the path by
// its folders, the description by words), frames them and keeps the full
// text as the box's hint.
class ProcessDSFPreviewForm {
public:
    struct Column {
        QString header;
        bool filterField = false;  // a filter field: header text blue; else button text
        bool rightAligned = false; // numbers and percentages
    };
    struct Row {
        bool passes = true;  // false: the row on the button face, its second cell white on red
        QString gutter;      // " %d " of the task's place in the grid
        std::vector<QString> cells; // one per column, in column order
    };
    struct Content {
        QString dataSourcePath;   // full path, unframed
        QString dataOptions;      // framed
        QString quantityOptions;  // framed
        QString filterDetails;    // full description, unframed
        QString totalTasks;       // framed count, " - " when none
        QString tasksNEFilter;
        QString tasksEQFilter;
        bool tasksNEFilterRed = false; // some task fails the filter
        std::vector<Column> columns;   // column 1 the task's row, 2 the filter state, then fields
        std::vector<Row> rows;
    };

    virtual ~ProcessDSFPreviewForm() = default;
    virtual void setContent(const Content &content) = 0;
};
