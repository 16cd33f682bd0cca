#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

// The index of the cell of a square grid with cells `size` wide (size > 0)
// that holds the coordinate v: floor(v / size). Coordinates beyond ±4e18
// cells share the outermost cells, which only costs a search time, never a
// missed neighbour.
inline std::int64_t GridCellOf(double v, double size)
{
    constexpr double kLimit = 4e18;
    return static_cast<std::int64_t>(std::clamp(std::floor(v / size), -kLimit, kLimit));
}
