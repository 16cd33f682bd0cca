#include "camlib/pocket_rings.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

#include "clipper_units.h"
#include "rv/point2d.h"
#include "rv/polyline2d.h"

namespace {

// A vertex closer than this (mm) to the nearest point is used as the join
// point instead of a new one.
constexpr double kJoinVertexTolerance = 0.001;
// The wall test leaves out this much (mm) at each end of the joining move:
// the move starts and ends on rings that lie on or beside walls, within the
// 0.001 mm of the unit grid and of the rings' reduction.
constexpr double kWallEndGap = 0.005;

// Twice the signed area of the triangle a, b, c.
double Turn(const Point2d& a, const Point2d& b, const Point2d& c)
{
    return (b - a).Cross(c - a);
}

// Closed segments a–b and c–d meet (touching counts).
bool SegmentsMeet(const Point2d& a, const Point2d& b, const Point2d& c, const Point2d& d)
{
    const double d1 = Turn(c, d, a), d2 = Turn(c, d, b);
    const double d3 = Turn(a, b, c), d4 = Turn(a, b, d);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    auto onSegment = [](const Point2d& p, const Point2d& q, const Point2d& r) {
        return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
               r.y <= std::max(p.y, q.y);
    };
    return (d1 == 0 && onSegment(c, d, a)) || (d2 == 0 && onSegment(c, d, b)) || (d3 == 0 && onSegment(a, b, c)) ||
           (d4 == 0 && onSegment(a, b, d));
}

// The move from p to q (mm), less kWallEndGap at each end, meets an edge of
// the walls (units).
bool CrossesWalls(const Point2d& p, const Point2d& q, const ClipperZ::Paths& walls)
{
    const double length = p.Distance(q);
    if (walls.empty() || length <= 2.0 * kWallEndGap) return false;
    const Point2d along = (q - p) / length;
    const Point2d a = (p + along * kWallEndGap) * cam::kClipperUnitsPerMm;
    const Point2d b = (q - along * kWallEndGap) * cam::kClipperUnitsPerMm;
    const double minX = std::min(a.x, b.x), maxX = std::max(a.x, b.x);
    const double minY = std::min(a.y, b.y), maxY = std::max(a.y, b.y);
    for (const ClipperZ::Path& wall : walls) {
        const std::size_t n = wall.size();
        for (std::size_t i = 0; i < n; ++i) {
            const ClipperZ::IntPoint& u = wall[i];
            const ClipperZ::IntPoint& v = wall[(i + 1) % n];
            const Point2d c(static_cast<double>(u.X), static_cast<double>(u.Y));
            const Point2d d(static_cast<double>(v.X), static_cast<double>(v.Y));
            if (std::max(c.x, d.x) < minX || std::min(c.x, d.x) > maxX || std::max(c.y, d.y) < minY ||
                std::min(c.y, d.y) > maxY)
                continue;
            if (SegmentsMeet(a, b, c, d)) return true;
        }
    }
    return false;
}

// Rotates a ring so that vertex i comes first and closes it; the repeat of
// the first point is dropped before, so no vertex ends up doubled.
void RotateClosedRing(CPolyline2d& ring, int i)
{
    if (ring.Size() < 3) return;
    if (ring.FirstCopy().IsEqualExact(ring.LastCopy())) ring.points_.pop_back();
    ring.RotateStart(i % ring.Size());
    ring.Close();
}

}  // namespace

namespace cam {

void StartAtFlattestVertex(CPolyline2d& ring)
{
    const int n = ring.Size();
    if (n < 3) return;
    // The last point repeats the first.
    const int m = n - 1;
    int best = 0;
    double bestValue = std::numeric_limits<double>::infinity();
    for (int i = 0; i < m; ++i) {
        const Point2d& p0 = ring[i];
        const Point2d& p1 = ring[(i + 1) % m];
        const Point2d& p2 = ring[(i + 2) % m];
        const Point2d u = p0 - p1, v = p2 - p1;
        const double lengths = u.Length() * v.Length();
        // A doubled vertex has no corner; it is never the flattest one.
        const double value =
            lengths > 0.0 ? std::fabs(u.Cross(v)) / lengths : std::numeric_limits<double>::infinity();
        if (i == 0 || value < bestValue) {
            best = i + 1;
            bestValue = value;
        }
    }
    RotateClosedRing(ring, best);
}

bool MergeRings(std::vector<CPolyline2d>& target, std::vector<CPolyline2d>& source, double distance,
                const ClipperZ::Paths& walls)
{
    if (target.size() != 1 || source.empty() || source.back().Size() == 0) return false;
    CPolyline2d& ring = target.front();
    const Point2d p = source.back().LastCopy();
    Point2d closest;
    double d = -1.0;
    const double t = ring.ClosestPoint(p, closest, d);
    if (!(d >= 0.0 && d < distance)) return false;
    if (CrossesWalls(p, closest, walls)) return false;
    const int index = ring.IndexAtParameter(t, kJoinVertexTolerance);
    if (index < 0) return false;
    RotateClosedRing(ring, index);
    source.insert(source.end(), std::make_move_iterator(target.begin()), std::make_move_iterator(target.end()));
    target.swap(source);
    source.clear();
    return true;
}

CPolyline2d JoinRings(const std::vector<CPolyline2d>& rings)
{
    CPolyline2d joined;
    std::size_t total = 0;
    for (const CPolyline2d& ring : rings) total += ring.points_.size();
    joined.points_.reserve(total);
    for (const CPolyline2d& ring : rings) joined.AppendPolyline(ring);
    return joined;
}

}  // namespace cam
