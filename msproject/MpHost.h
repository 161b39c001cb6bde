#pragma once

#include <QString>

// What the Microsoft Project data source needs of the program around it: the
// message loop and the progress window's Cancel flag and lines, the user's
// preference for the number of sample values, and the active definition's
// task-field and value lists.  By default all are the program's own (the
// user interface's message loop, UF_Progress, UP, the active definition of
// SDs; with no definitions list the list writes are dropped).  Tests install
// their own.
class MpHost {
public:
    virtual ~MpHost() = default;

    // Message loop and Cancel (the progress window's Cancelled flag).
    virtual void processMessages();
    virtual bool cancelled() const;
    virtual void setCancelled(bool value);

    // The progress window's step bar and numbered lines.
    virtual void startStepBar(int maximum);
    virtual void addProgressStep(const QString &text);
    virtual void updateLastStep(const QString &text);
    virtual void appendLastStep(const QString &text);

    // The preference ImportTaskFldValueCount (0 to 5); by default the user's.
    virtual int importTaskFldValueCount() const;

    // The active definition's task-field list (the field browser's cache).
    virtual void setFL_Count(int count);
    virtual void setFL_TaskFld(int field, const QString &name);
    virtual void setFL_TaskFldDesc(int field, const QString &description);
    virtual void setFL_TaskFldValue(int field, int sample, const QString &value);

    // The active definition's value lists: the count setter keeps entries
    // 1..old count and empties the entries it adds.
    virtual void setVL_TaskFldValCount(int slot, int count);
    virtual void setVL_TaskFldValue(int slot, int entry, const QString &value);
};

// The host in force; setMpHost(nullptr) restores the default.
MpHost &mpHost();
void setMpHost(MpHost *host);
