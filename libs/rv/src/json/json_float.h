#pragma once
// Reading floats from JSON numbers.
#include <cfloat>
#include <limits>

namespace rv::json_detail {

// IEEE narrowing, made explicit for values beyond the float range (they
// become infinities) so that no out-of-range conversion is left to chance.
inline float NarrowToFloat(double value)
{
    if (value > static_cast<double>(FLT_MAX)) return std::numeric_limits<float>::infinity();
    if (value < -static_cast<double>(FLT_MAX)) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

}  // namespace rv::json_detail
