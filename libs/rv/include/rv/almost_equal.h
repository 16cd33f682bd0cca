#pragma once
// Approximate equality of scalars: true when a lies strictly within 1e-8 of b.
namespace rv {
inline constexpr double kAlmostEqualTolerance = 1e-8;
}

inline bool AlmostEqual(double a, double b)
{
    return a > b - rv::kAlmostEqualTolerance && a < b + rv::kAlmostEqualTolerance;
}
