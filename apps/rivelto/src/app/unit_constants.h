#pragma once
// Unit conversions that the application's files share.
#include <numbers>

namespace rivelto_units {

inline constexpr double kMMPerInch = 25.4;
inline constexpr double kDegToRad = std::numbers::pi / 180.0;

}  // namespace rivelto_units
