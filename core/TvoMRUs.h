#pragma once

#include <memory>

// The recently used data files, kept in the registry between runs.
class TvoMRUs {
public:
    int getMaxCount() const { return 9; }
    void Add() { ++m_count; }
    int Count() const { return m_count; }
    void LoadAll() {}
    void RemoveInvalid() {}
    void PurgeInvalid() {}
    void SaveAll() {}

private:
    int m_count = 0;
};

extern std::unique_ptr<TvoMRUs> MRUs;
