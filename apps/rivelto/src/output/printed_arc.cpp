#include "output/printed_arc.h"

#include "camlib/output.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// An arc as At takes it apart: the radius and angle (radians) of its start
// about the centre, the radius of its end, and its signed sweep.
struct ArcParts {
    double r0, r1, angle, sweep;
};

ArcParts PartsOf(const PlaneArc& arc)
{
    const double ux = arc.sx - arc.cx, uy = arc.sy - arc.cy;
    const double vx = arc.ex - arc.cx, vy = arc.ey - arc.cy;
    return {std::hypot(ux, uy), std::hypot(vx, vy), std::atan2(uy, ux), ArcSweepXY(ux, uy, vx, vy, arc.ccw)};
}

bool IsFinite(const PlaneArc& arc)
{
    return std::isfinite(arc.cx) && std::isfinite(arc.cy) && std::isfinite(arc.sx) && std::isfinite(arc.sy) &&
           std::isfinite(arc.ex) && std::isfinite(arc.ey);
}

}  // namespace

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

// With P(t) = C + rho(t) e(theta(t)) for each arc (rho and theta linear in t,
// e(theta) the unit vector at angle theta), the distance |P(t) - Q(t)| is
// bounded two ways, and the smaller bound holds.
//
// By the centres: |P - Q| <= |Cp - Cq| + |rho_p e(theta_p) - rho_q e(theta_q)|
// and |rho_p e(theta_p) - rho_q e(theta_q)|^2 = (rho_p - rho_q)^2 +
// 4 rho_p rho_q sin^2(delta / 2) <= (rho_p - rho_q)^2 + rho_p rho_q delta^2,
// delta = theta_p - theta_q. rho_p - rho_q and delta (taken from the start
// angles' difference within a half turn) are linear in t, so their largest
// sizes are at the ends.
//
// By the ends: g = P - Q strays from the line between g(0) and g(1) by at
// most max |g''| t (1 - t) / 2, an eighth of max |g''| in the middle, and
// g(0), g(1) are the differences of the starts and of the ends. With
// k = rho(1) - rho(0) and s the sweep, P'' = e(theta) (2 i k s - rho s^2), so
// |g''| <= |rho_p s_p^2 - rho_q s_q^2| + min(rho_p s_p^2, rho_q s_q^2) |delta|
// + 2 |k_p s_p| + 2 |k_q s_q|, each part largest at an end or bounded by the
// largest radius.
//
// The samples' own sums round by a few units in the last place of the
// largest coordinate: a millionth of a millionth of it is allowed for.
double ArcDeviationBound(const PlaneArc& a, const PlaneArc& b)
{
    if (!IsFinite(a) || !IsFinite(b)) return std::numeric_limits<double>::quiet_NaN();
    constexpr double kPi = std::numbers::pi;
    const ArcParts p = PartsOf(a), q = PartsOf(b);
    double delta0 = p.angle - q.angle;
    if (delta0 > kPi) delta0 -= 2.0 * kPi;
    if (delta0 < -kPi) delta0 += 2.0 * kPi;
    const double turn = std::max(std::fabs(delta0), std::fabs(delta0 + p.sweep - q.sweep));
    const double rp = std::max(p.r0, p.r1), rq = std::max(q.r0, q.r1);

    const double radii = std::max(std::fabs(p.r0 - q.r0), std::fabs(p.r1 - q.r1));
    const double byCentres = std::hypot(a.cx - b.cx, a.cy - b.cy) + std::sqrt(radii * radii + rp * rq * turn * turn);

    const double ends = std::max(std::hypot(a.sx - b.sx, a.sy - b.sy), std::hypot(a.ex - b.ex, a.ey - b.ey));
    const double sp2 = p.sweep * p.sweep, sq2 = q.sweep * q.sweep;
    const double bend = std::max(std::fabs(p.r0 * sp2 - q.r0 * sq2), std::fabs(p.r1 * sp2 - q.r1 * sq2)) +
                        std::min(rp * sp2, rq * sq2) * turn + 2.0 * std::fabs((p.r1 - p.r0) * p.sweep) +
                        2.0 * std::fabs((q.r1 - q.r0) * q.sweep);
    const double byEnds = ends + bend / 8.0;

    const double size = std::max({std::fabs(a.cx), std::fabs(a.cy), std::fabs(b.cx), std::fabs(b.cy)}) + rp + rq;
    return std::min(byCentres, byEnds) + 1e-12 * (1.0 + size);
}

bool ArcsWithin(const PlaneArc& a, const PlaneArc& b, double allowed)
{
    return ArcDeviationBound(a, b) <= allowed || ArcDeviation(a, b) <= allowed;
}
