#pragma once

#include <QString>

#include <optional>

// One field of a one-pass read of every task: its name (for the error
// lines), its PjField constant, and whether its display text is read (as
// ExtractTaskFldText reads it) or its typed value (as ExtractTaskFldValues).
struct MpFieldRead {
    QString fieldName;
    int fieldId = 0;
    bool displayText = false;
};

// What a one-pass read gives for one field of one task: the text the
// one-field reads give, and, where the value read is a number, the number
// that text stands for (so that no caller reads the text back for it).
struct MpFieldValue {
    QString text;
    std::optional<double> number;
};
