#pragma once

#include "config/TvoDVFacts.h"

#include <QStringList>

#include <memory>

// The Microsoft Project facade: detects the installed version once, owns that
// version's adapter (or the fallback) and the task-field table.  It tells
// validation the task-field names (registered for as long as it lives).
class TvoMP : public TvoDVProjectFacts {
public:
    TvoMP() { setDVProjectFacts(this); }
    ~TvoMP() override
    {
        if (dvProjectFacts() == this)
            setDVProjectFacts(nullptr);
    }
    TvoMP(const TvoMP &) = delete;
    TvoMP &operator=(const TvoMP &) = delete;

    void FillTaskFldIDs() {}
    void FillTaskFldNames() {}
    void FillTaskFldDataTypes() {}

    // Task field i (1..MP_TaskFldCount); empty for a bad index.
    QString getMP_TaskFld(int i) const { return i >= 1 && i <= m_taskFlds.size() ? m_taskFlds.at(i - 1) : QString(); }
    int TaskFldCount() const override { return MP_TaskFldCount; }
    QString TaskFld(int index) const override { return getMP_TaskFld(index); }

    int MP_TaskFldCount = 0;
    QStringList ErrorLines;

private:
    QStringList m_taskFlds;
};

extern std::unique_ptr<TvoMP> MP;
