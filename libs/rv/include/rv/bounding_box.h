#pragma once
// Axis-aligned 3-D box in model units (millimetres), grown point by point.
//
// Each axis has its own valid flag; the box IsValid only when all three are
// set, and every query that asks for a valid box asks IsValid. A new or
// Reset box is empty: no flag set, both corners (0, 0, 0).
// Invariant of a box built only by the extending operations: min <= max in
// every component. Scale by a negative factor, SetMinZ, SetMaxZ and ExpandXY
// by a negative margin can break it; nothing repairs it.
// All containment tests are inclusive and exact (no tolerance).
#include "rv/point.h"

struct BoundingBox {
    Point min;
    Point max;
    bool validX = false;
    bool validY = false;
    bool validZ = false;

    BoundingBox() = default;
    // The box spanning a and b, corners ordered per axis.
    BoundingBox(const Point& a, const Point& b)
    {
        Extend(a);
        Extend(b);
    }

    void Reset() { *this = BoundingBox(); }
    bool IsValid() const { return validX && validY && validZ; }

    Point Min() const { return min; }
    Point Max() const { return max; }
    // max − min; (0, 0, 0) for an empty box.
    Point Size() const { return max - min; }
    Point Center() const { return (max + min) / 2.0; }
    double Volume() const { return (max.x - min.x) * (max.y - min.y) * (max.z - min.z); }

    // Grows to include p. A box that is not IsValid (also one with only some
    // axis flags set) restarts as the single point p.
    void Extend(const Point& p)
    {
        if (!IsValid()) {
            min = p;
            max = p;
            validX = validY = validZ = true;
            return;
        }
        if (p.x > max.x) max.x = p.x;
        if (min.x > p.x) min.x = p.x;
        if (p.y > max.y) max.y = p.y;
        if (min.y > p.y) min.y = p.y;
        if (p.z > max.z) max.z = p.z;
        if (min.z > p.z) min.z = p.z;
    }
    void Extend(double x, double y, double z) { Extend(Point(x, y, z)); }
    // Extends by o's corners; an invalid o changes nothing.
    void Union(const BoundingBox& o);

    // Grow one axis only, setting its flag; the other axes are untouched.
    void ExtendX(double v);
    void ExtendY(double v);
    void ExtendZ(double v);

    // Overwrite one bound; the flags are untouched.
    void SetMinZ(double v) { min.z = v; }
    void SetMaxZ(double v) { max.z = v; }
    // Multiplies both corners by f (for instance 25.4 from inches to mm).
    void Scale(double f);
    // Widens a valid box by m on each side in x and y; z untouched. An
    // invalid box is left alone.
    void ExpandXY(double m);

    // True when both boxes are valid and o lies inside this one.
    bool Contains(const BoundingBox& o) const;
    bool ContainsXY(const BoundingBox& o) const;
    // True when this box is valid and p lies inside it.
    bool Contains(const Point& p) const;
    bool ContainsXY(const Point& p) const;

    // Overlap in the XY plane; boxes that touch along an edge or at a corner
    // intersect. False when either box is invalid.
    bool IntersectsXY(const BoundingBox& o) const;
    // The overlap in the XY plane. When one box is invalid, a copy of the
    // other. When both have the same XY bounds, a copy of this box, z range
    // included; otherwise the overlap with the z range 0 to 0. Boxes that do
    // not overlap in XY give an empty (invalid) box; boxes that only touch
    // give the flat box along the shared edge or corner.
    BoundingBox IntersectionXY(const BoundingBox& o) const;
    // A copy of this box extended by o (a copy of o when this box is
    // invalid, of this box when o is).
    BoundingBox Unioned(const BoundingBox& o) const;

    // Corners equal within the point tolerance (1e-5) and the same IsValid.
    bool operator==(const BoundingBox& o) const;

    BoundingBox& operator+=(const BoundingBox& o)
    {
        Union(o);
        return *this;
    }
    BoundingBox& operator+=(const Point& p)
    {
        Extend(p);
        return *this;
    }
};
