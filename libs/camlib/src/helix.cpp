#include <algorithm>
#include <cmath>

#include "camlib/entry_ramp.h"
#include "rv/point.h"

#include "shop_pi.h"

using cam::kShopPi;

namespace {

// Largest inward stray of a chord of the helix's circle, mm.
constexpr double kChordSag = 0.075;

}  // namespace

void MakeHelix(CPolyline& helix, const Point& centre, double top, double diameter, double angleDeg, bool ccw)
{
    helix.Clear();
    if (angleDeg < 0.25) angleDeg = 0.25;
    const double h = top - centre.z;
    const double r = diameter / 2.0;
    // Beyond 90 degrees the tangent turns negative and the helix would wind
    // down for ever; at 90 it climbs a huge step at once. Neither is a ramp.
    if (!(h > 0.0) || !std::isfinite(h) || !(r >= kChordSag / 2.0) || !std::isfinite(r) || !(angleDeg < 90.0) ||
        !std::isfinite(centre.x) || !std::isfinite(centre.y))
        return;

    const double slope = std::tan(angleDeg * kShopPi / 180.0);
    // Built upward with the angle running against the wanted turn, so that
    // the reversed helix turns the wanted way while it descends.
    const double step = -(ccw ? 1.0 : -1.0) * std::acos(std::max(-1.0, (r - kChordSag) / r));

    helix.Add(centre);
    double theta = 0.0;
    while (helix.Last().z < top) {
        const Point& last = helix.Last();
        Point next(centre.x + r * std::cos(theta), centre.y + r * std::sin(theta), 0.0);
        next.z = last.z + slope * last.DistanceXY(next);
        helix.Add(next);
        theta += step;
    }
    helix.Reverse();
}
