#pragma once

#include <memory>

// The data file.
class TvoDF {
public:
    TvoDF() = default;
};

extern std::unique_ptr<TvoDF> DF;
