#pragma once

#include <cstdint>

// The horizontal alignment of a grid cell's text, stored in one byte.  The
// report cell records keep it and the Summary window hands it to the grid.
enum THorAlign : std::uint8_t {
    haLeft = 0,
    haCenter = 1,
    haRight = 2,
};
