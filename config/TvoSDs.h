#pragma once

#include <memory>

// The ZAV Definitions of the open data file.
class TvoSDs {
public:
    TvoSDs() = default;
    int Count() const { return 0; }
};

extern std::unique_ptr<TvoSDs> SDs;
