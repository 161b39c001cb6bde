#pragma once

#include <memory>

// The data file.
class TvoDF {
public:
    TvoDF() = default;

    // The open data file holds changes not yet saved.
    bool Modified = false;
    void setModified(bool value) { Modified = value; }
};

extern std::unique_ptr<TvoDF> DF;
