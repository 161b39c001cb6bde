#pragma once

#include <QString>

// What tells one Microsoft Project version's adapter from another: the rest
// is one adapter class (TvoMP_Adapter) over the shared task-field data.
struct MpVersionTraits {
    int version = 0;           // the facade's Version, 1 (2000) to 9 (2021)
    int year = 0;
    // The file-open call: its member and how many arguments it takes.
    QString fileOpenMember;
    int fileOpenArgumentCount = 0;
    // Fields whose typed value this version reads as display text instead of
    // by their property (from the task-field data), by the data's column.
    enum DisplayTextColumn { NoDisplayTextColumn, DisplayTextOf2000, DisplayTextOf2002 };
    DisplayTextColumn displayTextColumn = NoDisplayTextColumn;

    // The traits of Version 1 to 9.
    static const MpVersionTraits &of(int version);
};
