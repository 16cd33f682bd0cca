#pragma once
// CPolyline2d: an ordered list of 2-D points in double precision, the
// polyline of the planar algorithms. Model units (millimetres); angles in
// degrees where a name ends in Deg. A plain value type with the segment
// conventions of CPolyline (rv/polyline.h): a closed outline repeats its
// first point, and the operations that take the polyline as closed add the
// closing segment themselves. Accessor indexes are not tested.
#include <vector>

#include "rv/bounding_box.h"
#include "rv/bounding_box2d.h"
#include "rv/point.h"

class CPolyline;

class CPolyline2d {
public:
    // The points in order. Open to the code that stores polylines.
    std::vector<Point2d> points_;

    CPolyline2d() = default;
    // (x, y) of every point; z is dropped.
    explicit CPolyline2d(const CPolyline& other);
    std::vector<Point2d> GetPoints() const { return points_; }

    // ------------------------------------------------------------ editing
    void Clear() { points_.clear(); }
    void Reserve(int n);
    void Add(const Point2d& p) { points_.push_back(p); }
    void Append(const Point2d& p) { points_.push_back(p); }
    // Appends (x, y) of a 3-D point.
    void Add(const Point& p) { points_.emplace_back(p.x, p.y); }
    void Add(double x, double y) { points_.emplace_back(x, y); }
    CPolyline2d& Push(double x, double y)
    {
        points_.emplace_back(x, y);
        return *this;
    }
    CPolyline2d& operator<<(const Point2d& p)
    {
        points_.push_back(p);
        return *this;
    }
    CPolyline2d& operator+=(const Point2d& p)
    {
        points_.push_back(p);
        return *this;
    }
    // Appends n points (0, 0); nothing for n <= 0.
    CPolyline2d& AddZeros(int n);
    CPolyline2d& AppendPolyline(const CPolyline2d& other);
    void Reverse();
    // Keeps points 0 to i − 1. Throws rv::Exception
    // "CPolyline2d::Trim(), index >= size" for i >= Size and
    // "CPolyline2d::Trim(), index < 0" for a negative i; nothing changes then.
    void Trim(int i);
    // The points from i to the end, then those from 0 to i − 1. Throws
    // rv::Exception "CPolyline2d::RotateStart(), index out of range" unless
    // 0 <= i < Size (an empty polyline accepts only 0).
    void RotateStart(int i);
    // Appends a copy of the first point when there are at least two points
    // and the last is not exactly equal to the first.
    void Close();
    // As CPolyline::Densify with 2-D lengths. A maxLength of 0 or less (or
    // NaN) leaves the polyline unchanged; throws rv::Exception
    // "CPolyline2d::Densify(), too many points" past the int index range.
    void Densify(double maxLength, bool closed);
    void Translate(const Point2d& d);
    void Translate(double x, double y);
    // Counter-clockwise about (cx, cy) for a positive angle.
    void RotateDeg(double degrees, double cx, double cy);

    // ------------------------------------------------------------ access
    int Size() const { return static_cast<int>(points_.size()); }
    // Not on an empty polyline.
    Point2d FirstCopy() const { return points_.front(); }
    Point2d LastCopy() const { return points_.back(); }
    Point2d& At(int i) { return points_[static_cast<std::size_t>(i)]; }
    const Point2d& At(int i) const { return points_[static_cast<std::size_t>(i)]; }
    Point2d& operator[](int i) { return points_[static_cast<std::size_t>(i)]; }
    const Point2d& operator[](int i) const { return points_[static_cast<std::size_t>(i)]; }
    Point2d GetPoint(int i) const { return points_[static_cast<std::size_t>(i)]; }
    Point2d GetPointCopy(int i) const { return points_[static_cast<std::size_t>(i)]; }

    // ------------------------------------------------------------ measures
    // Sum of the segment lengths (the two are the same); 0 below two points.
    double Length() const;
    double LengthXY() const { return Length(); }
    // Unsigned area of the closed outline; 0 below three points.
    double Area() const;
    // Index of the nearest point, the first of equals; 0 when empty.
    int ClosestVertex(const Point2d& p) const;
    int ClosestVertex(const Point& p) const;
    // True when a point lies within r (inclusive) or a segment passes
    // strictly closer than r.
    bool IsNear(const Point2d& p, double r) const;
    // Index of the end point of the nearest segment (Size for the closing
    // segment when `closed`); 0 when no segment is strictly nearer than the
    // first point, or the polyline is empty.
    int ClosestSegment(const Point2d& p, bool closed) const;
    // Distance from p to the polyline; −1 when empty.
    double Distance(const Point2d& p) const;
    // Largest Distance from this polyline's points to `other` (directed);
    // −1 when either is empty.
    double MaxDistance(const CPolyline2d& other) const;
    // The nearest point of the polyline; (0, 0) when empty.
    Point2d NearestPoint(const Point2d& p) const;
    // Writes the nearest point and its distance and returns its parameter
    // as a fraction of the length: 1 for a one-point polyline, −1 (nothing
    // written) when empty, 0 for a polyline of zero length.
    double ClosestPoint(const Point2d& p, Point2d& closest, double& distance) const;
    // The point at fraction t (clamped to [0, 1]) of the length; (0, 0)
    // when empty or of zero length.
    Point2d PointAtParameter(double t) const;
    // The index of the point at fraction t of the length, inserting it
    // unless an existing point lies closer than tol to it. −1, changing
    // nothing, for fewer than two points or t outside [0, 1].
    int IndexAtParameter(double t, double tol);
    // The points as (x, y, 0); empty (invalid) when there are none.
    BoundingBox GetBoundingBox() const;
    BoundingBox2d GetBoundingBox2d() const;
    // Sign of the area: +1 counter-clockwise, −1 clockwise, 0 degenerate or
    // below three points.
    int Orientation() const;
    bool MakeCCW();
    bool MakeCW();
    // Winding number of p about the closed outline; 0 outside.
    int WindingNumber(const Point2d& p) const;
    // Index of the point of smallest y; of equal y the larger x; the first of
    // full ties. 0 when empty.
    int LowestVertex() const;
    // True when p projects onto the segment a–b between its ends and lies
    // closer than r to it; false for a segment shorter than 1e-5.
    static bool IsNearSegment(const Point2d& a, const Point2d& b, const Point2d& p, double r);

    // ------------------------------------------------------------ reduction
    // Douglas–Peucker reduction with tolerance tol (a point stays when its
    // deviation is strictly greater). A polyline left with two points closer
    // than tol loses its last point. Returns the number of points removed.
    int Reduce(double tol);

    // ------------------------------------------------------------ smoothing
    // As CPolyline::Smooth.
    bool Smooth(double tol, double maxMove, double factor, int iterations);
};
