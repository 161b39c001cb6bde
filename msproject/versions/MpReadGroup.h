#pragma once

#include "msproject/MpTaskFieldData.h"

// How the typed read of a task field turns the task's property into text.
enum class MpReadGroup {
    None,        // not a task field of the table: nothing is read
    Variant,     // the property as a Variant, as text
    WorkHours,   // the property in minutes divided by 60
    String,      // the property as a string, unchanged
    DisplayText, // the task's field text, as Microsoft Project shows it
    Float,       // the property as a 64-bit floating-point number
    Int32,       // the property as a signed 32-bit integer
    Int16,       // the property as a signed 16-bit integer
};

// The group of a field of the task-field table (of the largest version; the
// older versions replace some by DisplayText through their traits).
MpReadGroup readGroupOf(const MpTaskFieldRow &field);

// The group by which a version (the facade's Version, 1 to 9) reads the typed
// value of a PjField constant: None for a constant outside the version's
// range or no task field of the table; DisplayText where that version reads
// the field's text (2000 and 2002, from the task-field data); else the group
// of the field.
MpReadGroup typedReadGroup(int version, int fieldId);
