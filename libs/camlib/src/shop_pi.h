#pragma once
// The value of pi that the shop formulas (feeds and speeds, ramp and helix
// slopes) take, so that their results match the machinists' tables.

namespace cam {

inline constexpr double kShopPi = 3.14159;

}  // namespace cam
