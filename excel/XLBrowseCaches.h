#pragma once

#include <QString>

// The browse caches of the active definition as the Excel operations fill
// them: the worksheet lists (slots 1 to 3), the task-field list with its
// sample values and the task-field value lists.  Every store goes to the
// definition that is active at that moment (dropped when there is no
// definitions list).  Tests install their own.
class TvoXLBrowseCaches {
public:
    virtual ~TvoXLBrowseCaches() = default;

    virtual void setWSL_Count(int slot, int count) = 0;
    virtual void setWSL_WS(int slot, int index, const QString &name) = 0;
    virtual void setFL_Count(int count) = 0;
    virtual void setFL_TaskFld(int index, const QString &field) = 0;
    virtual void setFL_TaskFldDesc(int index, const QString &description) = 0;
    virtual void setFL_TaskFldValue(int index, int sample, const QString &value) = 0;
    virtual void setVL_TaskFldValCount(int list, int count) = 0;
    virtual void setVL_TaskFldValue(int list, int index, const QString &value) = 0;
};

// Installs the caches (not owned); nullptr restores the active definition's.
void setXLBrowseCaches(TvoXLBrowseCaches *caches);
TvoXLBrowseCaches &xlBrowseCaches();
