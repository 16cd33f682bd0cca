#include "support/overlap_oracle.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace camlib::test {

namespace {

// Far enough above any part to stand for the shank's endless top.
constexpr double kSky = 1e5;
// The depth is bisected down to this (mm).
constexpr double kResolution = 1e-5;

// The point of triangle abc nearest to p (Ericson, Real-Time Collision
// Detection 5.1.5: the Voronoi regions of the corners, the edges and the
// face in turn).
Point ClosestOnTriangle(const Point& p, const Point& a, const Point& b, const Point& c)
{
    const Point ab = b - a, ac = c - a, ap = p - a;
    const double d1 = ab.Dot(ap), d2 = ac.Dot(ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const Point bp = p - b;
    const double d3 = ab.Dot(bp), d4 = ac.Dot(bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const Point cp = p - c;
    const double d5 = ab.Dot(cp), d6 = ac.Dot(cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const double denom = va + vb + vc;
    if (!(denom > 0)) {
        // A degenerate triangle: its nearest edge.
        Point best = a;
        for (const auto& [u, v] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}}) {
            Point q;
            u.DistanceToSegment(v, p, &q);
            if (q.DistanceSquared(p) < best.DistanceSquared(p)) best = q;
        }
        return best;
    }
    return a + ab * (vb / denom) + ac * (vc / denom);
}

// The point of the level disc (centre, radius a) nearest to q.
Point ClosestOnDisc(const Point& q, const Point& centre, double a)
{
    const double dx = q.x - centre.x, dy = q.y - centre.y, rho = std::hypot(dx, dy);
    if (rho <= a) return Point(q.x, q.y, centre.z);
    return Point(centre.x + dx * a / rho, centre.y + dy * a / rho, centre.z);
}

// The distance between the triangle and the level disc, both convex:
// alternating projections close in on it from above (Cheney and Goldstein);
// the search stops as soon as it is below `enough`.
double TriangleDiscDistance(const Triangle& t, const Point& centre, double a, double enough)
{
    if (a <= 0) return ClosestOnTriangle(centre, t[0], t[1], t[2]).Distance(centre);
    Point p = centre;
    double best = 1e300;
    for (int i = 0; i < 200; ++i) {
        const Point q = ClosestOnTriangle(p, t[0], t[1], t[2]);
        const Point next = ClosestOnDisc(q, centre, a);
        const double d = q.Distance(next);
        if (d < enough) return d;
        if (best - d < 1e-9 && i > 2) return std::min(best, d);
        best = std::min(best, d);
        p = next;
    }
    return best;
}

// Whether the part of the triangle between heights z0 and z1 comes within
// XY distance r (exclusive) of the axis (cx, cy).
bool SlabNearAxis(const Triangle& t, double z0, double z1, double cx, double cy, double r)
{
    if (!(r > 0) || z0 >= z1) return false;
    // Clip to z >= z0, then to z <= z1 (Sutherland-Hodgman).
    std::array<Point, 8> poly{}, out{};
    int n = 3;
    for (int i = 0; i < 3; ++i) poly[static_cast<std::size_t>(i)] = t[static_cast<std::size_t>(i)];
    for (int side = 0; side < 2; ++side) {
        const auto inside = [&](const Point& p) { return side == 0 ? p.z >= z0 : p.z <= z1; };
        const double level = side == 0 ? z0 : z1;
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const Point& a = poly[static_cast<std::size_t>(i)];
            const Point& b = poly[static_cast<std::size_t>((i + 1) % n)];
            if (inside(a)) out[static_cast<std::size_t>(m++)] = a;
            if (inside(a) != inside(b)) {
                const double s = (level - a.z) / (b.z - a.z);
                out[static_cast<std::size_t>(m++)] = a + (b - a) * s;
            }
        }
        n = m;
        poly = out;
        if (n == 0) return false;
    }
    // The axis inside the clipped polygon seen from above.
    if (n >= 3) {
        bool pos = false, neg = false;
        for (int i = 0; i < n; ++i) {
            const Point& a = poly[static_cast<std::size_t>(i)];
            const Point& b = poly[static_cast<std::size_t>((i + 1) % n)];
            const double cross = (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x);
            pos = pos || cross > 0;
            neg = neg || cross < 0;
        }
        // Inside when every edge turns one way (a polygon of no area, all
        // its corners on one line, is only its edges).
        if ((pos || neg) && !(pos && neg)) return true;
    }
    const Point axis(cx, cy, 0);
    for (int i = 0; i < n; ++i) {
        Point a = poly[static_cast<std::size_t>(i)], b = poly[static_cast<std::size_t>((i + 1) % n)];
        a.z = b.z = 0;
        if (a.DistanceToSegment(b, axis) < r) return true;
    }
    return false;
}

}  // namespace

CutterSolid SolidOf(const drop_cutter& cutter)
{
    if (cutter.IsTapered() || cutter.GetOffset() != 0.0)
        throw std::invalid_argument("the overlap oracle knows straight cutters without offset only");
    CutterSolid s;
    s.radius = cutter.GetRadius();
    s.corner = cutter.CornerRadius();
    s.fluteLength = cutter.FluteLength();
    s.shankRadius = std::max(cutter.ShankRadius(), s.radius);
    return s;
}

OverlapOracle::OverlapOracle(const std::vector<Triangle>& triangles, const CutterSolid& cutter)
: triangles_(triangles), cutter_(cutter), reach_(std::max(cutter.radius, cutter.shankRadius)), cell_(reach_)
{
    double x1 = -1e300, y1 = -1e300;
    x0_ = y0_ = 1e300;
    for (const Triangle& t : triangles_) {
        for (const Point& p : t) {
            x0_ = std::min(x0_, p.x);
            y0_ = std::min(y0_, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        zMin_.push_back(std::min({t[0].z, t[1].z, t[2].z}));
        zMax_.push_back(std::max({t[0].z, t[1].z, t[2].z}));
    }
    if (triangles_.empty()) x0_ = y0_ = x1 = y1 = 0;
    nx_ = std::max(1, static_cast<int>(std::ceil((x1 - x0_) / cell_)) + 1);
    ny_ = std::max(1, static_cast<int>(std::ceil((y1 - y0_) / cell_)) + 1);
    cells_.resize(static_cast<std::size_t>(nx_) * static_cast<std::size_t>(ny_));
    for (std::size_t i = 0; i < triangles_.size(); ++i) {
        const Triangle& t = triangles_[i];
        const int c0 = Col(std::min({t[0].x, t[1].x, t[2].x})), c1 = Col(std::max({t[0].x, t[1].x, t[2].x}));
        const int r0 = Row(std::min({t[0].y, t[1].y, t[2].y})), r1 = Row(std::max({t[0].y, t[1].y, t[2].y}));
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                cells_[static_cast<std::size_t>(r * nx_ + c)].push_back(static_cast<std::uint32_t>(i));
    }
    stamp_.assign(triangles_.size(), 0);
}

int OverlapOracle::Col(double x) const
{
    return std::clamp(static_cast<int>(std::floor((x - x0_) / cell_)), 0, nx_ - 1);
}

int OverlapOracle::Row(double y) const
{
    return std::clamp(static_cast<int>(std::floor((y - y0_) / cell_)), 0, ny_ - 1);
}

bool OverlapOracle::Meets(const Triangle& t, const Point& tip, double d) const
{
    const double R = cutter_.radius, rc = cutter_.corner;
    // Every piece of the shrunk cutter lies within R - d of the axis seen
    // from above (the wider shank within its own radius less d): a triangle
    // whose box lies that far from the axis meets none of them.
    const double gapX =
        std::max({std::min({t[0].x, t[1].x, t[2].x}) - tip.x, tip.x - std::max({t[0].x, t[1].x, t[2].x}), 0.0});
    const double gapY =
        std::max({std::min({t[0].y, t[1].y, t[2].y}) - tip.y, tip.y - std::max({t[0].y, t[1].y, t[2].y}), 0.0});
    const double gap = std::hypot(gapX, gapY);
    const bool nearShank = cutter_.shankRadius > R && gap < cutter_.shankRadius - d;
    if (gap >= R - d) return nearShank && ShankMeets(t, tip, d);
    // The rounded bottom.
    if (rc > d) {
        const Point centre(tip.x, tip.y, tip.z + rc);
        const double reach = rc - d;
        if (TriangleDiscDistance(t, centre, R - rc, reach) < reach) return true;
    }
    // The flutes and the shank as wide: their bottom is the solid's own only
    // on a flat end mill.
    const double bottom = rc > 0 ? tip.z + rc : tip.z + d;
    if (SlabNearAxis(t, bottom, tip.z + kSky, tip.x, tip.y, R - d)) return true;
    return nearShank && ShankMeets(t, tip, d);
}

bool OverlapOracle::ShankMeets(const Triangle& t, const Point& tip, double d) const
{
    return SlabNearAxis(t, tip.z + cutter_.fluteLength + d, tip.z + kSky, tip.x, tip.y, cutter_.shankRadius - d);
}

bool OverlapOracle::Clears(const Point& tip, double d) const
{
    // The triangles near the axis: their boxes meet the square round the
    // cutter's widest circle, each once.
    if (++visit_ == 0) {
        std::fill(stamp_.begin(), stamp_.end(), 0);
        visit_ = 1;
    }
    // Nothing of the shrunk cutter lies below tip.z + d.
    const double lowest = tip.z + d;
    for (int r = Row(tip.y - reach_); r <= Row(tip.y + reach_); ++r) {
        for (int c = Col(tip.x - reach_); c <= Col(tip.x + reach_); ++c) {
            for (const std::uint32_t i : cells_[static_cast<std::size_t>(r * nx_ + c)]) {
                if (stamp_[i] == visit_) continue;
                stamp_[i] = visit_;
                if (zMax_[i] <= lowest) continue;
                const Triangle& t = triangles_[i];
                if (std::max({t[0].x, t[1].x, t[2].x}) <= tip.x - reach_ ||
                    std::min({t[0].x, t[1].x, t[2].x}) >= tip.x + reach_ ||
                    std::max({t[0].y, t[1].y, t[2].y}) <= tip.y - reach_ ||
                    std::min({t[0].y, t[1].y, t[2].y}) >= tip.y + reach_)
                    continue;
                if (Meets(t, tip, d)) return false;
            }
        }
    }
    return true;
}

double OverlapOracle::Depth(const Point& tip, double atLeast) const
{
    double lo = std::max(0.0, atLeast);
    if (Clears(tip, lo)) return 0.0;
    double hi = reach_;
    while (hi - lo > kResolution) {
        const double mid = 0.5 * (lo + hi);
        if (Clears(tip, mid))
            hi = mid;
        else
            lo = mid;
    }
    return hi;
}

namespace {

class OverlapFollower {
public:
    OverlapFollower(const OverlapOracle& overlap, const ContactOracle* drop, double spacing, double cliffSlope,
                    bool levelAcross = false)
    : overlap_(overlap), drop_(drop), spacing_(spacing), cliffSlope_(cliffSlope), levelAcross_(levelAcross)
    {
    }

    // One sample; `level` when it belongs to a move at one height.
    void Check(const Point& p, bool level = false)
    {
        ++r.samples;
        const double depth = overlap_.Depth(p, r.depth);
        if (depth > r.depth) {
            r.depth = depth;
            r.depthAt = p;
        }
        if (drop_ == nullptr) return;
        const double h = (*drop_)(p.x, p.y);
        if (!(h - p.z > r.vertical)) return;
        const double allowed = cliffSlope_ * spacing_;
        double around[4];
        int k = 0;
        for (const auto& [dx, dy] : {std::pair{1.0, 0.0}, std::pair{-1.0, 0.0}, std::pair{0.0, 1.0}, std::pair{0.0, -1.0}}) {
            around[k] = (*drop_)(p.x + dx * spacing_, p.y + dy * spacing_);
            if (std::fabs(around[k] - h) > allowed) return;
            ++k;
        }
        double below = h - p.z;
        if (level) {
            // Square to the surface of drop heights (its slope from the
            // four drops around).
            const double gx = (around[0] - around[1]) / (2.0 * spacing_);
            const double gy = (around[2] - around[3]) / (2.0 * spacing_);
            below /= std::sqrt(1.0 + gx * gx + gy * gy);
            if (!(below > r.vertical)) return;
        }
        r.vertical = below;
        r.verticalAt = p;
    }

    // The straight move a-b: samples at most spacing apart (in XY, or along
    // Z for an upright move), both ends included.
    void Move(const Point& a, const Point& b)
    {
        ++r.feeds;
        const double length = a.DistanceXY(b) > 0 ? a.DistanceXY(b) : std::fabs(b.z - a.z);
        const int k = std::max(1, static_cast<int>(std::ceil(length / spacing_)));
        const bool level = levelAcross_ && a.z == b.z && a.DistanceXY(b) > 0;
        for (int j = 0; j <= k; ++j) Check(a + (b - a) * (static_cast<double>(j) / k), level);
    }

    OverlapReport r;

private:
    const OverlapOracle& overlap_;
    const ContactOracle* drop_;
    double spacing_;
    double cliffSlope_;
    bool levelAcross_;
};

}  // namespace

OverlapReport FollowOverlap(const std::vector<OutputCall>& calls, const OverlapOracle& overlap,
                            const ContactOracle* drop, double spacing, const Point& shift, double cliffSlope,
                            bool levelAcross)
{
    OverlapFollower f(overlap, drop, spacing, cliffSlope, levelAcross);
    // Where the cutter stands; z stays unknown (above 1e299) until the
    // program names a safe height or a height.
    constexpr double kUnknown = 1e300;
    Point at(0, 0, kUnknown);
    double safeZ = kUnknown;
    const auto go = [&](const Point& to) {
        if (at.z < 0.5 * kUnknown)
            f.Move(at, to);
        else
            f.Check(to);
        at = to;
    };
    for (const OutputCall& call : calls) {
        switch (call.kind) {
            case OutputCall::Kind::SafeZ: safeZ = call.value + shift.z; break;
            case OutputCall::Kind::RapidXY: at = Point(call.a.x + shift.x, call.a.y + shift.y, safeZ); break;
            case OutputCall::Kind::Rapid: at = call.a + shift; break;
            case OutputCall::Kind::RapidZ: at.z = call.value + shift.z; break;
            case OutputCall::Kind::Plunge: go(Point(at.x, at.y, call.value + shift.z)); break;
            case OutputCall::Kind::Feed: go(call.a + shift); break;
            case OutputCall::Kind::ArcXY: throw std::invalid_argument("the overlap follower does not follow arcs");
            case OutputCall::Kind::Retract: at.z = safeZ; break;
            default: break;
        }
    }
    return f.r;
}

OverlapReport FollowOverlapPath(const std::vector<Point>& path, const OverlapOracle& overlap,
                                const ContactOracle* drop, double spacing, double cliffSlope)
{
    OverlapFollower f(overlap, drop, spacing, cliffSlope);
    for (std::size_t i = 0; i + 1 < path.size(); ++i) f.Move(path[i], path[i + 1]);
    if (path.size() == 1) f.Check(path[0]);
    return f.r;
}

}  // namespace camlib::test
