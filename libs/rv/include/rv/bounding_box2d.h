#pragma once
// Axis-aligned 2-D box in model units (millimetres), the twin of BoundingBox
// for 2-D polylines. One valid flag; a new or Reset box is empty (not valid,
// both corners (0, 0)). Containment tests are inclusive and exact.
#include "rv/point2d.h"

struct BoundingBox2d {
    Point2d min;
    Point2d max;
    bool valid = false;

    BoundingBox2d() = default;
    // The box spanning a and b, corners ordered per axis.
    BoundingBox2d(const Point2d& a, const Point2d& b)
    {
        Extend(a);
        Extend(b);
    }

    void Reset() { *this = BoundingBox2d(); }
    bool IsValid() const { return valid; }

    Point2d Min() const { return min; }
    Point2d Max() const { return max; }
    // max − min; (0, 0) for an empty box.
    Point2d Size() const { return max - min; }
    Point2d Center() const { return (max + min) / 2.0; }

    // Grows to include p; an empty box restarts as the single point p.
    void Extend(const Point2d& p)
    {
        if (!valid) {
            min = p;
            max = p;
            valid = true;
            return;
        }
        if (p.x > max.x) max.x = p.x;
        if (min.x > p.x) min.x = p.x;
        if (p.y > max.y) max.y = p.y;
        if (min.y > p.y) min.y = p.y;
    }
    void Extend(double x, double y) { Extend(Point2d(x, y)); }
    // Extends by o's corners; an invalid o changes nothing.
    void Union(const BoundingBox2d& o);

    // Multiplies both corners by f.
    void Scale(double f);
    // Widens a valid box by m on each side; an invalid box is left alone.
    void ExpandXY(double m);

    // Contains and ContainsXY are the same 2-D test: both boxes valid (for a
    // point, this box valid) and the argument inside this box.
    bool Contains(const BoundingBox2d& o) const;
    bool ContainsXY(const BoundingBox2d& o) const { return Contains(o); }
    bool Contains(const Point2d& p) const;
    bool ContainsXY(const Point2d& p) const { return Contains(p); }

    // Overlap; boxes that touch intersect. False when either box is invalid.
    bool IntersectsXY(const BoundingBox2d& o) const;
    // The overlap. When one box is invalid, a copy of the other; boxes that
    // do not overlap give an empty box; boxes that only touch give the flat
    // box along the shared edge or corner.
    BoundingBox2d IntersectionXY(const BoundingBox2d& o) const;
    // A copy of this box extended by o (a copy of o when this box is
    // invalid, of this box when o is).
    BoundingBox2d Unioned(const BoundingBox2d& o) const;

    // Corners equal within the point tolerance (1e-5) and the same validity.
    bool operator==(const BoundingBox2d& o) const;

    BoundingBox2d& operator+=(const BoundingBox2d& o)
    {
        Union(o);
        return *this;
    }
    BoundingBox2d& operator+=(const Point2d& p)
    {
        Extend(p);
        return *this;
    }
};
