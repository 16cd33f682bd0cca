#include "output/printed_arc.h"

#include "camlib/output.h"

#include <algorithm>
#include <cmath>

std::array<double, 2> PlaneArc::At(double t) const
{
    const double ux = sx - cx, uy = sy - cy;
    const double vx = ex - cx, vy = ey - cy;
    const double sweep = ArcSweepXY(ux, uy, vx, vy, ccw);
    const double radius = std::hypot(ux, uy) + t * (std::hypot(vx, vy) - std::hypot(ux, uy));
    const double angle = std::atan2(uy, ux) + t * sweep;
    return {cx + radius * std::cos(angle), cy + radius * std::sin(angle)};
}

double ArcDeviation(const PlaneArc& a, const PlaneArc& b)
{
    constexpr int kSteps = 64;
    double largest = 0.0;
    for (int i = 0; i <= kSteps; ++i) {
        const double t = static_cast<double>(i) / kSteps;
        const auto p = a.At(t);
        const auto q = b.At(t);
        // NaN (a coordinate that is no number) counts as far off.
        const double distance = std::hypot(p[0] - q[0], p[1] - q[1]);
        largest = std::isnan(distance) ? distance : std::max(largest, distance);
        if (std::isnan(largest)) return largest;
    }
    return largest;
}
