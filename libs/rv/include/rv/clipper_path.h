#pragma once
// Integer polygon paths for clipping and offsetting, and their conversions
// to and from polylines.
//
// Scale: one integer unit is 0.001 mm. A coordinate enters a path as its
// value in millimetres times 1000 (a double product) truncated toward zero
// (1.0004 gives 1000, -0.0017 gives -1); it leaves as the integer divided by
// 1000. Nothing is rounded. A coordinate whose product is not finite or lies
// beyond ±4.6e18 units (the clipping library's range) throws rv::Exception
// "clipper path: coordinate outside the clipping range".
//
// A path is a closed polygon whose closing edge from the last point to the
// first is implied. Orientation: a path is an outer boundary when its signed
// area is zero or positive (counter-clockwise with y up), a hole otherwise.
//
// Z: the scaled z for paths made from 3-D polylines, 0 for paths made from
// CPolyline2d. The clipping operations of clipper_poly2 keep the Z of every
// vertex that survives them and give 0 to the points they make at crossings.
#include <cstdint>
#include <vector>

class CPolyline;
class CPolyline2d;
class CPolylinef;
struct Point2d;

namespace ClipperZ {

using cInt = std::int64_t;

// One path point in integer units.
struct IntPoint {
    cInt X = 0;
    cInt Y = 0;
    cInt Z = 0;

    IntPoint() = default;
    IntPoint(cInt x, cInt y, cInt z = 0) : X(x), Y(y), Z(z) {}
    // Equal in X and Y; Z is not compared.
    friend bool operator==(const IntPoint& a, const IntPoint& b) { return a.X == b.X && a.Y == b.Y; }
    friend bool operator!=(const IntPoint& a, const IntPoint& b) { return !(a == b); }
};

using Path = std::vector<IntPoint>;
using Paths = std::vector<Path>;

// Signed area by the shoelace formula over the implied closed ring, in
// square units (square millimetres × 1e6); 0 for fewer than 3 points.
double Area(const Path& path);
// True for an outer boundary: Area >= 0.
bool Orientation(const Path& path);
void ReversePath(Path& path);

}  // namespace ClipperZ

// ------------------------------------------------------ polylines to paths
// Every point in order becomes one path point (a repeated end point or a
// duplicate stays); the path is reversed when its orientation is not the
// one wanted (outer unless hole). A path of fewer than 3 points has area 0
// and counts as outer.
ClipperZ::Path PolylineToPath(const CPolyline& polyline);
ClipperZ::Path PolylineToPath(const CPolyline& polyline, bool hole);
// The same with Z 0.
ClipperZ::Path Polyline2dToPath(const CPolyline2d& polyline);
ClipperZ::Path Polyline2dToPath(const CPolyline2d& polyline, bool hole);

// ------------------------------------------------------ paths to polylines
// x, y, z unscaled; the first point appended again when close is true and
// there are more than 2 points.
CPolyline PathToPolyline(const ClipperZ::Path& path, bool close);
CPolyline2d PathToPolyline2d(const ClipperZ::Path& path, bool close);
// Always closed (more than 2 points); hole set when the path is clockwise.
// Beside the form above, a bool variable as second argument is ambiguous:
// pass a literal or a constant to close.
CPolyline2d PathToPolyline2d(const ClipperZ::Path& path, bool& hole);

// ------------------------------------------------------ any scale
// X = trunc(x × scale), Y = trunc(y × scale), Z 0 (trunc(z × scale) for the
// float form, products in double); the first point appended again when the
// path has more than 2 points; the orientation is left as it is.
ClipperZ::Path Polyline2dToScaledPath(const CPolyline2d& polyline, double scale);
ClipperZ::Path PolylinefToScaledPath(const CPolylinef& polyline, double scale);
// Each coordinate divided by scale (in double; narrowed to float for the
// float form); the first point appended again when there are more than 2.
CPolyline2d ScaledPathToPolyline2d(const ClipperZ::Path& path, double scale);
CPolylinef ScaledPathToPolylinef(const ClipperZ::Path& path, double scale);

// ------------------------------------------------------ geometry helpers
// True when p lies on the segment a–b strictly closer than tolerance to it,
// or when two of the three points coincide (Point2d ==, 1e-5).
bool PointNearSegment(const Point2d& a, const Point2d& b, const Point2d& p, double tolerance);
// The Z shared by every point of the path (read as a 32-bit int from the
// first point); 0 when the path is empty or the Z values differ.
int CommonZTag(const ClipperZ::Path& path);
// Smallest and largest X and Y of the points, in units (not millimetres);
// false for an empty path, leaving min and max untouched.
bool GetPathBounds(const ClipperZ::Path& path, Point2d& min, Point2d& max);
// The closed intervals [a0, a1] and [b0, b1] meet (touching counts).
bool RangesOverlap(double a0, double a1, double b0, double b1);
// False when either box has exactly zero width or height; otherwise the two
// boxes meet in x and in y (touching counts).
bool BoxesOverlap(const Point2d& min1, const Point2d& max1, const Point2d& min2, const Point2d& max2);
// False when either path is empty; otherwise BoxesOverlap of their bounds.
bool PathBoxesOverlap(const ClipperZ::Path& a, const ClipperZ::Path& b);
