/*
 * Converts polylines to integer paths and back, and answers small geometric questions about paths.
 * PolylineToPath and Polyline2dToPath work at kScale and fix the direction of the path; the scaled
 * variants take the caller's scale, keep the point order and repeat the first point at the end. A
 * path must be converted back with the scale it was made with. The bounds and overlap helpers
 * build on each other and stay in path units.
 */
#include "rv/clipper_path.h"

#include <algorithm>
#include <cmath>

#include "clipper/clipper_bridge.h"
#include "rv/point.h"
#include "rv/polyline.h"
#include "rv/polyline2d.h"
#include "rv/polylinef.h"

using rv::clip::kScale;
using rv::clip::ToUnits;

namespace ClipperZ {

// Signed shoelace sum, positive for counter-clockwise paths with Y pointing up: (0,0), (2,0),
// (2,2), (0,2) gives 4, and the reverse order −4. The edge from the last point to the first is
// included, so the path need not repeat its first point. Coordinates become double before they are
// added, which avoids integer overflow. The result is in square path units, 1e6 per mm² at kScale.
double Area(const Path& path)
{
    const std::size_t n = path.size();
    if (n < 3) return 0.0;
    double a = 0.0;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++)
        a += (static_cast<double>(path[j].X) + static_cast<double>(path[i].X)) *
             (static_cast<double>(path[j].Y) - static_cast<double>(path[i].Y));
    return -a * 0.5;
}

bool Orientation(const Path& path)
{
    // A path of zero area, including one with fewer than three points, counts as true.
    return Area(path) >= 0.0;
}

void ReversePath(Path& path)
{
    std::reverse(path.begin(), path.end());
}

}  // namespace ClipperZ

namespace {

// Makes outer paths counter-clockwise and holes clockwise, which is the convention
// PathToPolyline2d reads back to tell a hole.
void Orient(ClipperZ::Path& path, bool hole)
{
    if (ClipperZ::Orientation(path) == hole) ClipperZ::ReversePath(path);
}

template <class P>
void CloseAgain(P& polyline)
{
    // A, B, C becomes A, B, C, A, while one or two points enclose nothing and stay as they are.
    // The callers reserve one extra point for this.
    if (polyline.Size() > 2) polyline.Add(polyline[0]);
}

}  // namespace

ClipperZ::Path PolylineToPath(const CPolyline& polyline)
{
    return PolylineToPath(polyline, false);
}

ClipperZ::Path PolylineToPath(const CPolyline& polyline, bool hole)
{
    ClipperZ::Path path;
    path.reserve(polyline.points_.size());
    for (const Point& p : polyline.points_) path.emplace_back(ToUnits(p.x), ToUnits(p.y), ToUnits(p.z));
    Orient(path, hole);
    return path;
}

ClipperZ::Path Polyline2dToPath(const CPolyline2d& polyline)
{
    return Polyline2dToPath(polyline, false);
}

ClipperZ::Path Polyline2dToPath(const CPolyline2d& polyline, bool hole)
{
    ClipperZ::Path path;
    path.reserve(polyline.points_.size());
    for (const Point2d& p : polyline.points_) path.emplace_back(ToUnits(p.x), ToUnits(p.y), 0);
    Orient(path, hole);
    return path;
}

CPolyline PathToPolyline(const ClipperZ::Path& path, bool close)
{
    CPolyline out;
    out.points_.reserve(path.size() + 1);
    for (const ClipperZ::IntPoint& p : path)
        out.Add(static_cast<double>(p.X) / kScale, static_cast<double>(p.Y) / kScale,
                static_cast<double>(p.Z) / kScale);
    if (close) CloseAgain(out);
    return out;
}

CPolyline2d PathToPolyline2d(const ClipperZ::Path& path, bool close)
{
    CPolyline2d out;
    out.points_.reserve(path.size() + 1);
    for (const ClipperZ::IntPoint& p : path)
        out.Add(static_cast<double>(p.X) / kScale, static_cast<double>(p.Y) / kScale);
    if (close) CloseAgain(out);
    return out;
}

CPolyline2d PathToPolyline2d(const ClipperZ::Path& path, bool& hole)
{
    // The direction has to be read from the path, as the polyline returned does not carry the
    // flag. A path of zero area reports no hole.
    hole = !ClipperZ::Orientation(path);
    return PathToPolyline2d(path, true);
}

// Does not call Orient, so the direction of the input survives, and a clockwise polyline gives a
// clockwise path.
ClipperZ::Path Polyline2dToScaledPath(const CPolyline2d& polyline, double scale)
{
    ClipperZ::Path path;
    path.reserve(polyline.points_.size() + 1);
    for (const Point2d& p : polyline.points_) path.emplace_back(ToUnits(p.x, scale), ToUnits(p.y, scale), 0);
    if (path.size() > 2) path.push_back(path.front());
    return path;
}

ClipperZ::Path PolylinefToScaledPath(const CPolylinef& polyline, double scale)
{
    ClipperZ::Path path;
    path.reserve(polyline.points_.size() + 1);
    // The floats are widened before scaling, so the product is formed and range-checked in double.
    for (const Pointf& p : polyline.points_)
        path.emplace_back(ToUnits(static_cast<double>(p.x), scale), ToUnits(static_cast<double>(p.y), scale),
                          ToUnits(static_cast<double>(p.z), scale));
    if (path.size() > 2) path.push_back(path.front());
    return path;
}

CPolyline2d ScaledPathToPolyline2d(const ClipperZ::Path& path, double scale)
{
    CPolyline2d out;
    out.points_.reserve(path.size() + 1);
    for (const ClipperZ::IntPoint& p : path)
        out.Add(static_cast<double>(p.X) / scale, static_cast<double>(p.Y) / scale);
    CloseAgain(out);
    return out;
}

CPolylinef ScaledPathToPolylinef(const ClipperZ::Path& path, double scale)
{
    CPolylinef out;
    out.points_.reserve(path.size() + 1);
    for (const ClipperZ::IntPoint& p : path)
        out.Add(static_cast<float>(static_cast<double>(p.X) / scale), static_cast<float>(static_cast<double>(p.Y) / scale),
                static_cast<float>(static_cast<double>(p.Z) / scale));
    if (out.Size() > 2) out.Add(out.points_.front());
    return out;
}

// Projects p onto the line through a and b and measures the distance to the foot point. For a =
// (0,0), b = (10,0) and p = (4,0.5), t is 0.4 and the distance 0.5, which passes a tolerance of 1
// but not one of 0.5.
bool PointNearSegment(const Point2d& a, const Point2d& b, const Point2d& p, double tolerance)
{
    // Must precede the division, whose divisor is zero when a and b coincide.
    if (a == b || a == p || p == b) return true;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
    // A foot point beyond either end fails whatever the tolerance: in the same example p =
    // (−0.1,0) has t = −0.01 and gives false.
    if (t < 0.0 || t > 1.0) return false;
    const Point2d q(a.x + t * dx, a.y + t * dy);
    return tolerance > q.Distance(p);
}

// Returns the Z shared by all points, or 0 if they differ. A caller cannot tell that 0 from an
// empty path or a shared Z of 0.
int CommonZTag(const ClipperZ::Path& path)
{
    if (path.empty()) return 0;
    const int tag = static_cast<int>(path.front().Z);
    // Starts at the first point again on purpose: if its Z does not fit an int, the narrowed tag
    // differs from it and the result is 0.
    for (const ClipperZ::IntPoint& p : path)
        if (p.Z != static_cast<ClipperZ::cInt>(tag)) return 0;
    return tag;
}

bool GetPathBounds(const ClipperZ::Path& path, Point2d& min, Point2d& max)
{
    // min and max are left untouched for an empty path, so they may be used only after a true
    // result.
    if (path.empty()) return false;
    ClipperZ::cInt x0 = path.front().X, x1 = x0, y0 = path.front().Y, y1 = y0;
    for (const ClipperZ::IntPoint& p : path) {
        x0 = std::min(x0, p.X);
        x1 = std::max(x1, p.X);
        y0 = std::min(y0, p.Y);
        y1 = std::max(y1, p.Y);
    }
    min = Point2d(static_cast<double>(x0), static_cast<double>(y0));
    max = Point2d(static_cast<double>(x1), static_cast<double>(y1));
    return true;
}

bool RangesOverlap(double a0, double a1, double b0, double b1)
{
    // Ranges that only touch count as overlapping: 0–2 and 2–5 give true. Each range must have its
    // lower end first.
    return a1 >= b0 && b1 >= a0;
}

bool BoxesOverlap(const Point2d& min1, const Point2d& max1, const Point2d& min2, const Point2d& max2)
{
    // A box without width or height overlaps nothing, so a path that is one horizontal line gives
    // false even where it crosses the other box.
    if (min1.x == max1.x || min1.y == max1.y || min2.x == max2.x || min2.y == max2.y) return false;
    return RangesOverlap(min1.x, max1.x, min2.x, max2.x) && RangesOverlap(min1.y, max1.y, min2.y, max2.y);
}

// Compares bounding boxes only, so true means that the paths may meet, not that they do. An empty
// path gives false.
bool PathBoxesOverlap(const ClipperZ::Path& a, const ClipperZ::Path& b)
{
    Point2d min1, max1, min2, max2;
    if (!GetPathBounds(a, min1, max1) || !GetPathBounds(b, min2, max2)) return false;
    return BoxesOverlap(min1, max1, min2, max2);
}
