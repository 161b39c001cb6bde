#pragma once

#include <QString>

#include <vector>

// What the Date Preview shows: one row per enabled curve kind and a last row
// with the project's valid date range, and the cut-off date to start from.
// The Preview Date dialog implements this (a kind with valid tasks: its dates
// selectable, black on white; without: "No Data" in red, not selectable; the
// range row: blue on the button face); tests record it.
class ProcessDatePreviewForm {
public:
    enum RowKind { KindDates, KindNoData, ValidDateRange };
    struct Row {
        RowKind kind = KindDates;
        QString caption;  // framed " %s "
        QString start, finish, duration;
    };

    virtual ~ProcessDatePreviewForm() = default;
    virtual void setRows(const std::vector<Row> &rows) = 0;
    // The Cut Off Date picker, as a whole day number.
    virtual void setCutOffDate(double day) = 0;
};
