#pragma once

#include <QStringList>

#include <memory>

// The Microsoft Project facade: detects the installed version once, owns that
// version's adapter (or the fallback) and the task-field table.
class TvoMP {
public:
    TvoMP() = default;

    void FillTaskFldIDs() {}
    void FillTaskFldNames() {}
    void FillTaskFldDataTypes() {}

    int MP_TaskFldCount = 0;
    QStringList ErrorLines;
};

extern std::unique_ptr<TvoMP> MP;
