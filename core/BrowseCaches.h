#pragma once

#include <QString>

// The browse caches of a definition as the Excel and Microsoft Project
// facades fill them: the worksheet lists (slots 1 to 3), the task-field list
// with its descriptions and sample values, and the task-field value lists.
// The definitions list implements it (every store goes to the definition
// active at that moment); a window host may take the stores instead (tests
// record them).  Indexes count from 1, as the caches do.
class BrowseCaches {
public:
    virtual ~BrowseCaches() = default;

    virtual void setWSL_Count(int slot, int count) = 0;
    virtual void setWSL_WS(int slot, int index, const QString &name) = 0;
    virtual void setFL_Count(int count) = 0;
    virtual void setFL_TaskFld(int index, const QString &field) = 0;
    virtual void setFL_TaskFldDesc(int index, const QString &description) = 0;
    virtual void setFL_TaskFldValue(int index, int sample, const QString &value) = 0;
    // Keeps entries 1..old count and empties the entries it adds.
    virtual void setVL_TaskFldValCount(int list, int count) = 0;
    virtual void setVL_TaskFldValue(int list, int index, const QString &value) = 0;
};
