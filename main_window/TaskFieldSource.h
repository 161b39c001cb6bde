#pragma once

#include <QString>

class TUF_Main;
class TvoSD;

// The data source from which the task-field commands of the Data Source Map
// and Data Source Filter tabs read the field list (Browse, Update Task Field
// Descriptions): the active definition's Excel task sheet or Microsoft
// Project schedule, with the labels the checks and the engine's messages
// name them by.
struct TaskFieldSource {
    bool excel = true;
    QString fileLabel;
    QString path;
    QString password;
    QString sheetLabel;
    QString sheet;
    QString headerRowLabel;
    int headerRow = 1;

    static TaskFieldSource of(const TvoSD &definition);

    // The checks before the source is opened: the office program installed,
    // the file's path and existence, the worksheet and header row of an
    // Excel source, and the question about a workbook that needs the
    // compatibility pack.  Each failing check has told the user; true when
    // all pass.
    bool checkBeforeRead() const;

    // Reads the field list into the active definition's cache inside the
    // window's busy bracket with the window disabled; the bracket closes
    // whatever happens.  False when the engine could not (it has said why).
    bool readFields(TUF_Main &window) const;

    // The last column of the Excel source's worksheets: 256 (IV) for an
    // ".xls" file or an Excel before 2007, else 16384 (XFD).
    int excelColumnLimit() const;
};
