#pragma once
// Reading floats from JSON numbers.
#include <cfloat>
#include <limits>

namespace rv::json_detail {

// IEEE narrowing (to nearest), made explicit at the ends of the float range
// so that no out-of-range conversion is left to chance: a value up to half a
// unit beyond FLT_MAX rounds to FLT_MAX, one from there on is an infinity.
// So the shortest text of FLT_MAX, 3.4028235e+38, read as a double (just
// above FLT_MAX) gives FLT_MAX again.
inline float NarrowToFloat(double value)
{
    constexpr double kMax = static_cast<double>(FLT_MAX);
    constexpr double kOverflow = kMax + 0x1p103;  // FLT_MAX and half its unit
    if (value >= kOverflow) return std::numeric_limits<float>::infinity();
    if (value <= -kOverflow) return -std::numeric_limits<float>::infinity();
    if (value > kMax) return FLT_MAX;
    if (value < -kMax) return -FLT_MAX;
    return static_cast<float>(value);
}

}  // namespace rv::json_detail
