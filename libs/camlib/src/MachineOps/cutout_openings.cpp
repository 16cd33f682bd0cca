#include "MachineOps/cutout_openings.h"

#include "MachineOps/floor_drop.h"

#include "camlib/cl_geometry.h"
#include "camlib/cl_object.h"
#include "camlib/drop_cutter.h"
#include "camlib/drop_cutter_target.h"
#include "camlib/top_outline.h"
#include "rv/assert.h"
#include "rv/bounding_box.h"
#include "rv/polyline2d.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

namespace cam::ops {

namespace {

// A stretch is refined while its middle strays from the path by more than
// this share of the tolerance.
constexpr double kStrayShare = 0.25;
// The boundary is found to this share of the tolerance.
constexpr double kBoundaryShare = 0.05;
// Halvings of one stretch at most.
constexpr int kMaxSplitDepth = 16;
// Rays from inside an opening before they are refined.
constexpr int kFirstRays = 16;
// The map of the part's outline: cells of at most this share of the
// cutter's radius, at most this many along the longer side.
constexpr double kCellShare = 0.25;
constexpr int kMaxCells = 4096;
// Places inside an opening tried for the cutter, deepest first, and the
// most paths made round one opening (one per place seen from which the
// path of an opening that curves round, such as a bent slot, goes on).
constexpr int kMaxSeeds = 512;
constexpr int kMaxPieces = 16;
// The most places inside one opening weighed for depth.
constexpr double kMostPlaces = 20000.0;

class Prober {
public:
    explicit Prober(const OpeningProbe& probe)
        : probe_(probe),
          precision_(kBoundaryShare * probe.tolerance),
          step_(std::max(0.5 * probe.cutter->GetRadius(), probe.tolerance))
    {
    }

    bool Free(double x, double y) const
    {
        return !RestAboveFloor(*probe_.target, *probe_.cutter, x, y, probe_.floor);
    }

    // The last place where the cutter stands free on the way from `from`
    // (free) along the unit vector u, before it first touches within
    // `reach`; none when it stands free all the way.
    std::optional<Point2d> FreeUpTo(const Point2d& from, const Point2d& u, double reach) const
    {
        const double step = std::min(step_, reach);
        double lo = 0.0;
        for (double s = step;; s += step) {
            s = std::min(s, reach);
            if (!Free(from.x + u.x * s, from.y + u.y * s)) return Settle(from, u, lo, s, true);
            lo = s;
            if (s >= reach) return std::nullopt;
        }
    }

    // The first place where the cutter stands free on the way from `from`
    // (touching) along u within reach; none when it touches all the way.
    std::optional<Point2d> FirstFree(const Point2d& from, const Point2d& u, double reach) const
    {
        const double step = std::min(step_, reach);
        double lo = 0.0;
        for (double s = step;; s += step) {
            s = std::min(s, reach);
            if (Free(from.x + u.x * s, from.y + u.y * s)) return Settle(from, u, lo, s, false);
            lo = s;
            if (s >= reach) return std::nullopt;
        }
    }

    double Tolerance() const { return probe_.tolerance; }
    double Floor() const { return probe_.floor; }

private:
    // Halves [lo, hi] along u from `from` down to the precision; the free
    // end (lo when freeAtLo).
    Point2d Settle(const Point2d& from, const Point2d& u, double lo, double hi, bool freeAtLo) const
    {
        while (hi - lo > precision_) {
            const double mid = 0.5 * (lo + hi);
            const bool free = Free(from.x + u.x * mid, from.y + u.y * mid);
            (free == freeAtLo ? lo : hi) = mid;
        }
        const double s = freeAtLo ? lo : hi;
        return {from.x + u.x * s, from.y + u.y * s};
    }

    const OpeningProbe& probe_;
    double precision_;
    double step_;
};

double DistanceToSegment(const Point2d& p, const Point2d& a, const Point2d& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double l2 = dx * dx + dy * dy;
    const double s = l2 > 0.0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - a.x - s * dx, p.y - a.y - s * dy);
}

// Appends the points between a and b (both at the floor) that bring the
// straight moves within the stray of the boundary, then b.
void RefineStretch(const Prober& probe, const Point& a, const Point& b, int depth, CPolyline& out)
{
    const double length = a.DistanceXY(b);
    const double floor = probe.Floor() + kBoundaryShare * probe.Tolerance();
    if (depth < kMaxSplitDepth && length > probe.Tolerance() && a.z <= floor && b.z <= floor) {
        const Point2d mid(0.5 * (a.x + b.x), 0.5 * (a.y + b.y));
        const Point2d right((b.y - a.y) / length, -(b.x - a.x) / length);  // towards the part
        const double reach = std::max(0.5 * length, probe.Tolerance());
        const std::optional<Point2d> edge = probe.Free(mid.x, mid.y)
                                                ? probe.FreeUpTo(mid, right, reach)
                                                : probe.FirstFree(mid, Point2d(-right.x, -right.y), reach);
        if (edge && std::hypot(edge->x - mid.x, edge->y - mid.y) > kStrayShare * probe.Tolerance()) {
            const Point m(edge->x, edge->y, 0.5 * (a.z + b.z));
            RefineStretch(probe, a, m, depth + 1, out);
            RefineStretch(probe, m, b, depth + 1, out);
            return;
        }
    }
    out.Add(b);
}

// Even-odd.
bool InsidePolygon(const CPolyline2d& polygon, double x, double y)
{
    bool inside = false;
    const int n = polygon.Size();
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const Point2d& a = polygon[i];
        const Point2d& b = polygon[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

// p lies within `distance` of a side of the closed polygon.
bool NearBorder(const CPolyline2d& polygon, const Point2d& p, double distance)
{
    const int n = polygon.Size();
    for (int i = 0, j = n - 1; i < n; j = i++)
        if (DistanceToSegment(p, polygon[j], polygon[i]) < distance) return true;
    return false;
}

// Places inside the hole, deepest first (furthest from its border).
std::vector<Point2d> SeedsIn(const CPolyline2d& hole, double cell)
{
    double x0 = hole[0].x, x1 = x0, y0 = hole[0].y, y1 = y0;
    for (const Point2d& p : hole.points_) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    std::vector<std::pair<double, Point2d>> scored;
    // Half a cell apart, fewer on a large opening (one the net passed over
    // only when it lies outside the regions).
    const double step = std::max(0.5 * cell, std::sqrt((x1 - x0) * (y1 - y0) / kMostPlaces));
    for (double y = y0 + 0.5 * step; y < y1; y += step)
        for (double x = x0 + 0.5 * step; x < x1; x += step) {
            if (!InsidePolygon(hole, x, y)) continue;
            double depth = 1e300;
            const int n = hole.Size();
            for (int i = 0, j = n - 1; i < n; j = i++)
                depth = std::min(depth, DistanceToSegment(Point2d(x, y), hole[j], hole[i]));
            scored.emplace_back(depth, Point2d(x, y));
        }
    std::sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<Point2d> seeds;
    for (std::size_t i = 0; i < scored.size() && i < static_cast<std::size_t>(kMaxSeeds); ++i)
        seeds.push_back(scored[i].second);
    return seeds;
}

struct RayPoint {
    double angle = 0.0;
    Point2d at;
};

// The points between a and b on rays from the seed that bring the straight
// moves within the stray of the boundary, then b; false when a ray finds
// no boundary.
bool RefineRays(const Prober& probe, const Point2d& seed, double reach, const RayPoint& a, const RayPoint& b,
                int depth, std::vector<Point2d>& out)
{
    const double angle = 0.5 * (a.angle + b.angle);
    const std::optional<Point2d> mid = probe.FreeUpTo(seed, Point2d(std::cos(angle), std::sin(angle)), reach);
    if (!mid) return false;
    if (depth < kMaxSplitDepth && DistanceToSegment(*mid, a.at, b.at) > kStrayShare * probe.Tolerance()) {
        const RayPoint m{angle, *mid};
        return RefineRays(probe, seed, reach, a, m, depth + 1, out) &&
               RefineRays(probe, seed, reach, m, b, depth + 1, out);
    }
    out.push_back(b.at);
    return true;
}

// The boundary of where the cutter stands free round the seed, seen from
// it (an opening that is star-shaped from its seed), counter-clockwise and
// closed; empty when a ray finds no boundary within reach.
CPolyline PathRound(const Prober& probe, const Point2d& seed, double reach)
{
    std::vector<RayPoint> rays;
    for (int k = 0; k <= kFirstRays; ++k) {
        const double angle = 2.0 * std::numbers::pi * k / kFirstRays;
        if (k == kFirstRays) {
            rays.push_back({angle, rays.front().at});
            break;
        }
        const std::optional<Point2d> at = probe.FreeUpTo(seed, Point2d(std::cos(angle), std::sin(angle)), reach);
        if (!at) return {};
        rays.push_back({angle, *at});
    }
    std::vector<Point2d> points{rays.front().at};
    for (std::size_t k = 0; k + 1 < rays.size(); ++k)
        if (!RefineRays(probe, seed, reach, rays[k], rays[k + 1], 0, points)) return {};
    CPolyline path;
    for (const Point2d& p : points) path.Add(Point(p.x, p.y, probe.Floor()));
    return path;
}

}  // namespace

CPolyline RefineToOutline(const CPolyline& contour, const OpeningProbe& probe)
{
    RV_ASSERT(probe.target != nullptr && probe.cutter != nullptr && probe.tolerance > 0.0);
    if (contour.Size() < 2) return contour;
    const Prober prober(probe);
    CPolyline out;
    out.Add(contour[0]);
    for (int i = 0; i + 1 < contour.Size(); ++i) RefineStretch(prober, contour[i], contour[i + 1], 0, out);
    return out;
}

MissedOpenings FindMissedOpenings(const rv::cl_geometry& geometry, const std::vector<CPolyline>& traced,
                                  const OpeningProbe& probe, const std::function<bool(const Point&)>& skip)
{
    RV_ASSERT(probe.target != nullptr && probe.cutter != nullptr && probe.tolerance > 0.0);
    MissedOpenings found;
    const auto& triangles = geometry.Triangles();
    if (triangles.empty()) return found;
    BoundingBox box = geometry.GetBoundingBox();
    const double longer = std::max(box.max.x - box.min.x, box.max.y - box.min.y);
    const double cell = std::max(kCellShare * probe.cutter->GetRadius(), longer / kMaxCells);
    if (!(cell > 0.0) || !std::isfinite(longer)) return found;
    // Room for empty cells all round the part.
    box.min.x -= 2.0 * cell, box.min.y -= 2.0 * cell, box.max.x += 2.0 * cell, box.max.y += 2.0 * cell;
    const int cells = static_cast<int>(std::ceil((longer + 4.0 * cell) / cell));
    const std::vector<CPolyline2d> outlines =
        TraceTopOutline(box, cells, triangles.size(), [&](const TriangleSink& sink) {
            for (const rv::cl_triangle& t : triangles) sink(Point(t.Corner(0)), Point(t.Corner(1)), Point(t.Corner(2)));
        });

    std::vector<BoundingBox2d> tracedBoxes;
    for (const CPolyline& c : traced) {
        BoundingBox2d b;
        for (const Point& p : c.points_) b.Extend(p.x, p.y);
        tracedBoxes.push_back(b);
    }
    const Prober prober(probe);
    for (const CPolyline2d& hole : outlines) {
        if (hole.Size() < 3 || hole.Orientation() >= 0) continue;  // outlines run counter-clockwise, holes not
        const BoundingBox2d extent = hole.GetBoundingBox2d();
        const auto inExtent = [&](double x, double y) {
            return x >= extent.min.x && x <= extent.max.x && y >= extent.min.y && y <= extent.max.y;
        };
        bool entered = false;
        for (std::size_t i = 0; i < traced.size() && !entered; ++i) {
            const BoundingBox2d& b = tracedBoxes[i];
            if (!b.valid || b.max.x < extent.min.x || b.min.x > extent.max.x || b.max.y < extent.min.y ||
                b.min.y > extent.max.y)
                continue;
            entered = std::any_of(traced[i].points_.begin(), traced[i].points_.end(), [&](const Point& p) {
                return inExtent(p.x, p.y) && InsidePolygon(hole, p.x, p.y);
            });
        }
        if (entered) continue;
        const std::vector<Point2d> seeds = SeedsIn(hole, cell);
        if (seeds.empty() || skip(Point(seeds.front().x, seeds.front().y, probe.floor))) continue;
        const double reach = std::hypot(extent.max.x - extent.min.x, extent.max.y - extent.min.y) + 4.0 * cell;
        // Paths round the opening, each seen from a place where the cutter
        // stands free outside the paths made before.
        std::vector<CPolyline2d> pieces;
        for (const Point2d& seed : seeds) {
            if (static_cast<int>(pieces.size()) >= kMaxPieces) break;
            const bool covered = std::any_of(pieces.begin(), pieces.end(), [&](const CPolyline2d& piece) {
                return InsidePolygon(piece, seed.x, seed.y) || NearBorder(piece, seed, probe.tolerance);
            });
            if (covered || skip(Point(seed.x, seed.y, probe.floor)) || !prober.Free(seed.x, seed.y)) continue;
            CPolyline path = PathRound(prober, seed, reach);
            if (path.Size() < 4) continue;
            CPolyline2d piece;
            for (const Point& p : path.points_) piece.Add(p);
            pieces.push_back(std::move(piece));
            found.contours.push_back(std::move(path));
        }
        if (pieces.empty()) ++found.tooSmall;
    }
    return found;
}

}  // namespace cam::ops
