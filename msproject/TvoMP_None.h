#pragma once

// The fallback adapter, used when no supported Microsoft Project is
// installed: it gives the task-field table its names (no constants, no
// types), so that definitions can be made, edited and validated without
// Microsoft Project.  It opens and reads nothing.
class TvoMP;

class TvoMP_None {
public:
    static constexpr int FieldCount = 868;

    explicit TvoMP_None(TvoMP &facade) : m_facade(facade) {}

    void FillTaskFldIDs();
    void FillTaskFldNames();
    void FillTaskFldDataTypes() {}

private:
    TvoMP &m_facade;
};
