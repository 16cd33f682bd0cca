#pragma once
// Draws for the random parts of the fixtures: a point with its coordinates
// rounded to floats, as a cutting surface holds a corner, and a uniform
// number in [lo, hi).
#include "rv/point.h"

#include <random>

namespace camlib::test {

inline Point Rounded(const Point& p)
{
    return Point(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
}

inline double Uniform(std::mt19937& rng, double lo, double hi)
{
    return std::uniform_real_distribution<double>(lo, hi)(rng);
}

}  // namespace camlib::test
