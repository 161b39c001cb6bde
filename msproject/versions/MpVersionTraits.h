#pragma once

#include <array>
#include <vector>

// One argument of a version's file-open call.
enum class MpFileOpenArgument {
    Path,        // the schedule file (text)
    Yes,         // the Boolean True
    No,          // the Boolean False
    Zero,        // 0 as a 32-bit integer variant
    PlainZero,   // 0 as a plain 32-bit integer, the one argument that is no variant
    Missing,     // omitted: the marker of a missing optional argument
    EmptyText,   // an empty text
    Format,      // the file format "MSProject.mpp"
    Password,    // the open password (text, empty when the file has none)
    Null,        // the null variant
};

// What tells one Microsoft Project version's adapter from another: the rest
// is one adapter class (TvoMP_Adapter) over the shared task-field data.
struct MpVersionTraits {
    int version = 0;           // the facade's Version, 1 (2000) to 9 (2021)
    int year = 0;              // also the version's name in messages
    const char *adapterName = "";
    // The file-open call: its dispatch id and its arguments in order.
    int fileOpenDispatchId = 0;
    std::vector<MpFileOpenArgument> fileOpenArguments;
    // Fields whose typed value this version reads as display text instead of
    // by their property (from the task-field data), by the data's column.
    enum DisplayTextColumn { NoDisplayTextColumn, DisplayTextOf2000, DisplayTextOf2002 };
    DisplayTextColumn displayTextColumn = NoDisplayTextColumn;

    // The task-field scan.  Whether its first table line names the project's
    // only task table at once (else that line shows an empty name until the
    // table is read); whether a scan that reads no samples appends
    // "Complete." to the table line a second time; and the fields of the
    // version's table before which the samples of a task report 10, 20, ...,
    // 90 per cent.
    bool namesSingleTableAtOnce = false;
    bool completeTwiceWithoutSamples = false;
    std::array<int, 9> sampleProgressFields{};

    // The traits of Version 1 to 9.
    static const MpVersionTraits &of(int version);
};
