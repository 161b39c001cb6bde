#pragma once

#include <memory>

// The placements of the nine resizable windows, kept in the registry.
class TvoWMs {
public:
    void Add() { ++m_count; }
    int Count() const { return m_count; }
    void LoadAll() {}
    void Validate() {}
    void SaveAll() {}

private:
    int m_count = 0;
};

extern std::unique_ptr<TvoWMs> WMs;
