#pragma once
// The units of a Dimension as the int it stores.
#include "rv/dimension.h"

namespace rv::dimension_units {

inline constexpr int kInch = static_cast<int>(DimensionUnits::Inch);
inline constexpr int kMM = static_cast<int>(DimensionUnits::Millimetre);

}  // namespace rv::dimension_units
