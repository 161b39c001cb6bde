#pragma once

#include <memory>

// Validation of a definition and of a loaded data file, with its two error lists.
class TvoDV {
public:
    TvoDV() = default;
};

extern std::unique_ptr<TvoDV> DV;
