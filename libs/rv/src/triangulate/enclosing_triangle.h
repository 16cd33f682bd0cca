#pragma once
// Private to the triangulation: the enclosing triangle and the circle test of
// triangles that use its corners.
//
// The corners sit at c + s·d for the centre c of the points' box, the scale s
// (the larger extent of the box) and the directions d = (−20, −1), (0, 20),
// (20, −1). For the circle test they are taken as infinitely far along those
// directions (s → ∞): the triangles among the input points then come out as
// if the corners were not there at all, and the boundary left when the
// corners' triangles are removed is the convex hull. At any finite distance a
// corner can lie inside the circumcircle of a thin triangle along the hull,
// and that triangle would be missing from the result.
#include <cstdint>
#include <vector>

#include "rv/triangulate.h"

struct Point;

namespace rv::triangulate {

class EnclosingTriangle {
public:
    // Appends the three corners to points (the box of all points so far),
    // with the indices first, first + 1 and first + 2; first is the number of
    // input points.
    EnclosingTriangle(std::vector<Point>& points, std::int32_t first);

    // True when triangle t uses a corner.
    bool Touches(const DelaunayTriangle& t) const { return t.p1 >= first_ || t.p2 >= first_ || t.p3 >= first_; }

    // True when (px, py) lies strictly inside the circumcircle of t, which
    // uses at least one corner, in the limit of corners infinitely far away.
    // Exact apart from the rounding of a few products.
    bool InLimitCircle(const std::vector<Point>& points, const DelaunayTriangle& t, double px, double py) const;

private:
    std::int32_t first_;
    double cx_;
    double cy_;
};

}  // namespace rv::triangulate
