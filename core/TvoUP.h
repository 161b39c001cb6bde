#pragma once

#include <memory>

// User preferences, kept in the registry between runs.
class TvoUP {
public:
    void ReadPreferences() {}
    void Validate() {}
    void WritePreferences() {}

    bool PurgeMRU = false;
};

extern std::unique_ptr<TvoUP> UP;
