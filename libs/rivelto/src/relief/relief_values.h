#pragma once
// Checks of the numbers that describe a relief.
#include <cmath>

namespace rivelto_relief {

// A size, a scale or a spacing: a finite number above 0.
inline bool IsPositiveFinite(double v)
{
    return std::isfinite(v) && v > 0.0;
}

}  // namespace rivelto_relief
