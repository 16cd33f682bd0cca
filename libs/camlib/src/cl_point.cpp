#include "camlib/cl_point.h"

#include <cmath>

void CLPoint::SetNormalZ(double nz)
{
    const double v = std::fabs(nz);
    // NaN fails the comparison and is stored as 0, never converted.
    const double bounded = v >= 0.0 ? (v < 1.0 ? v : 1.0) : 0.0;
    const auto stored = static_cast<std::uint32_t>(std::floor(1e5 * bounded + 0.5));
    flags_ = (flags_ & ~(kNormalMask | kNoNormalBit)) | stored;
}
