#pragma once
// CPolylinef: an ordered list of 3-D points in single precision, the compact
// polyline of meshes, stored geometry and display. Model units
// (millimetres). The same value semantics and segment conventions as
// CPolyline (rv/polyline.h), with fewer operations.
//
// Rotation sense: RotateZDeg goes through RigidTransform and therefore turns
// clockwise seen from above for a positive angle, the opposite of
// CPolyline::RotateZDeg.
#include <vector>

#include "rv/bounding_box.h"
#include "rv/point.h"

class CPolyline;
class CPolyline2d;

class CPolylinef {
public:
    // The points in order. Open to the code that stores polylines.
    std::vector<Pointf> points_;

    CPolylinef() = default;
    CPolylinef(const Pointf& a, const Pointf& b);
    CPolylinef(const Pointf& a, const Pointf& b, const Pointf& c);
    CPolylinef(const Pointf& a, const Pointf& b, const Pointf& c, const Pointf& d);
    CPolylinef(const Pointf& a, const Pointf& b, const Pointf& c, const Pointf& d, const Pointf& e);
    // Every point rounded to the nearest floats.
    explicit CPolylinef(const CPolyline& other);
    // (x, y, 0) for every point, rounded to floats.
    explicit CPolylinef(const CPolyline2d& other);

    // ------------------------------------------------------------ editing
    void Clear() { points_.clear(); }
    void Reserve(int n);
    void Add(const Pointf& p) { points_.push_back(p); }
    void Add(float x, float y, float z) { points_.emplace_back(x, y, z); }
    CPolylinef& operator+=(const Pointf& p)
    {
        points_.push_back(p);
        return *this;
    }
    // Each removes one point when there is one.
    void RemoveLast();
    void RemoveFirst();
    // Keeps points 0 to i − 1. Throws rv::Exception
    // "CPolylinef::Trim(), index >= size" for i >= Size and
    // "CPolylinef::Trim(), index < 0" for a negative i; nothing changes then.
    void Trim(int i);
    void AppendPolyline(const CPolylinef& other);
    // The same result as AppendPolyline, returning the polyline.
    CPolylinef& AppendPoints(const CPolylinef& other);
    // Appends a copy of the first point when there are at least two points
    // and the last is not exactly equal to the first.
    void Close();
    void Reverse();
    // As CPolyline::Densify, with distances and interpolation in single
    // precision; a maxLength of 0 or less leaves the polyline unchanged.
    // Throws rv::Exception "CPolylinef::Densify(), too many points".
    void Densify(double maxLength, bool closed);

    // ------------------------------------------------------------ access
    int Size() const { return static_cast<int>(points_.size()); }
    // Not on an empty polyline.
    Pointf& First() { return points_.front(); }
    const Pointf& First() const { return points_.front(); }
    Pointf& Last() { return points_.back(); }
    const Pointf& Last() const { return points_.back(); }
    Pointf FirstCopy() const { return points_.front(); }
    Pointf LastCopy() const { return points_.back(); }
    Pointf& At(int i) { return points_[static_cast<std::size_t>(i)]; }
    const Pointf& At(int i) const { return points_[static_cast<std::size_t>(i)]; }
    Pointf& operator[](int i) { return points_[static_cast<std::size_t>(i)]; }
    const Pointf& operator[](int i) const { return points_[static_cast<std::size_t>(i)]; }
    Pointf GetPoint(int i) const { return points_[static_cast<std::size_t>(i)]; }
    Pointf GetPointCopy(int i) const { return points_[static_cast<std::size_t>(i)]; }
    // The estimate 12 × Size + 24 bytes that owners add to their own.
    int MemoryUsage() const { return 12 * Size() + 24; }

    // ------------------------------------------------------------ measures
    // 3-D distance from p, segments measured in single precision; −1 when
    // empty.
    double Distance(const Pointf& p) const;
    // XY distance from p, segments measured on the widened points; −1 when
    // empty.
    double DistanceXY(const Pointf& p) const;
    // Directed vertex distances to `other` as in CPolyline.
    double MaxDistanceXY(const CPolylinef& other) const;
    double MaxDistanceXYLimited(const CPolylinef& other, double limit) const;
    double MaxDistanceLimited(const CPolylinef& other, double limit) const;
    // Box of the widened points; empty (invalid) when there are none.
    BoundingBox GetBoundingBox() const;
    // The turn at LowestVertex (the repeated closing point skipped): +1
    // counter-clockwise, −1 clockwise, 0 straight or below three points.
    int Orientation() const;
    bool MakeCCW();
    bool MakeCW();
    // As CPolyline::WindingNumber, in single precision.
    int WindingNumber(const Pointf& p) const;
    // Index of the point of smallest y; of equal y the larger x; the first of
    // full ties. 0 for an empty polyline.
    int LowestVertex() const;

    // ------------------------------------------------------------ transforms
    // Offsets narrowed to float, sums in single precision.
    void Translate(const Pointf& d);
    void Translate(double x, double y);
    void Translate(double x, double y, double z);
    // Factors narrowed to float.
    CPolylinef& Scale(double f);
    void ScaleXYZ(double sx, double sy, double sz);
    // About the Z axis through the origin, clockwise seen from above for a
    // positive angle (RigidTransform's sense).
    void RotateZDeg(double degrees);
    void SetZ(double z);
    void RaiseZ(float z);

    // ------------------------------------------------------------ reduction
    // Douglas–Peucker reduction (model units; a point stays when its
    // deviation is strictly greater than tol); the end points stay. No
    // progress, no cancellation. Returns the number of points removed.
    int Reduce(double tol);
};
