// Dropping a cutter onto the inside of a triangle.
//
// A flat disc of radius r with a torus rim of tube radius c touches a sloping
// plane at the uphill point of the rim: with n the plane's upward unit
// normal and dir the horizontal unit vector along (n.x, n.y) times r, the
// contact point is q = (0, 0, hp) − dir − c·n, where hp is the height of the
// disc's centre (c above the tip) on the axis, found from n·q = n·P for any
// corner P. A ball of radius C is the disc of radius 0 with c = C.
#include "camlib/drop_cutter.h"

#include "camlib/cl_object.h"

#include <cmath>

namespace {

// The corners of the triangle relative to the axis at (x, y), and its upward
// unit normal worked out again in double from the corners: the stored float
// normal tilts the plane by its rounding, which on a steep or large triangle
// moves the contact height by far more than the corners' own rounding.
struct ShiftedTriangle {
    Point p[3];
    Point n;

    ShiftedTriangle(const rv::cl_triangle& triangle, const Point& axis) : n(triangle.GetNormal())
    {
        for (int i = 0; i < 3; ++i) {
            const Pointf& c = triangle.Corner(i);
            p[i] = Point(c.x - axis.x, c.y - axis.y, c.z);
        }
        const Point exact = (p[0] - p[1]).Cross(p[2] - p[1]);
        const double lengthSq = exact.LengthSquared();
        if (lengthSq > 0.0) n = exact * ((exact.z < 0.0 ? -1.0 : 1.0) / std::sqrt(lengthSq));
    }

    // The first corner off the axis, or null when all three stand on it.
    const Point* OffAxisCorner() const
    {
        for (const Point& c : p) {
            if (c.x != 0.0 || c.y != 0.0) return &c;
        }
        return nullptr;
    }

    // q lies in the triangle in XY, boundary included.
    bool ContainsXY(const Point& q) const
    {
        return SameSideXY(q, p[0], p[1], p[2]) && SameSideXY(q, p[1], p[0], p[2]) && SameSideXY(q, p[2], p[0], p[1]);
    }
};

}  // namespace

bool SameSideXY(const Point& q, const Point& a, const Point& b, const Point& c)
{
    const Point e = c - b;
    return e.CrossZ(q - b) * e.CrossZ(a - b) >= 0.0;
}

bool drop_cutter::IsExactlyLevel(const rv::cl_triangle& triangle)
{
    return !triangle.IsVertical() && triangle.Corner(0).z == triangle.Corner(2).z;
}

bool drop_cutter::LevelFacetMissesAxis(const rv::cl_triangle& triangle, const Point& axis)
{
    // Level: every drop below takes the level way (the disc's level branch;
    // the ball's normal, worked out from level corners, stands straight up,
    // so its contact lies on the axis too).
    if (triangle.IsVertical() || triangle.Corner(0).z != triangle.Corner(2).z) return false;
    const ShiftedTriangle t(triangle, axis);
    if (!(t.n.x == 0.0 && t.n.y == 0.0 && t.n.z > 0.0)) return false;
    return !t.ContainsXY(Point(0.0, 0.0, t.p[2].z));
}

bool drop_cutter::DropOnTriangle(Point& point, const rv::cl_triangle& triangle, Pointf* acc) const
{
    bool result = false;
    if (flatRadius_ > 0.0) {
        result = DropDiscOnFacet(point, triangle, flatRadius_, cornerRadius_, offset_, acc);
    } else if (hasCorner_) {
        result = DropBallOnFacet(point, triangle, cornerRadius_, tangentRadius_, offset_, acc);
    } else {
        // The tip of a pointed cone: a disc of radius 0, touching the plane
        // on the axis (the cone's flank is handled by its top circle).
        result = DropDiscOnFacet(point, triangle, 0.0, 0.0, offset_, acc);
    }
    if (tapered_) result = DropDiscOnFacet(point, triangle, radius_, 0.0, offset_ - fluteLength_, acc) || result;
    if (shankRadius_ > radius_) {
        result = DropDiscOnFacet(point, triangle, shankRadius_, 0.0, offset_ - fluteLength_, acc) || result;
    }
    return result;
}

bool drop_cutter::DropOnTriangle(Point& point, const Point& a, const Point& b, const Point& c) const
{
    const rv::cl_triangle triangle(a, b, c);
    Pointf acc;
    return DropOnTriangle(point, triangle, &acc);
}

bool DropDiscOnFacet(Point& point, const rv::cl_triangle& triangle, double r, double c, double h0, Pointf* acc)
{
    if (triangle.IsVertical()) return false;
    const ShiftedTriangle t(triangle, point);
    const double top = t.p[2].z;

    // Exactly level: the disc rests on the triangle when the axis stands over
    // it, sides included. A triangle only flagged level (its float normal
    // rounds to straight up) still tilts enough to lift the disc's uphill
    // rim, so it takes the sloping way below.
    if (t.p[0].z == top) {
        if (!t.ContainsXY(Point(0.0, 0.0, top)) || !(top + h0 >= point.z)) return false;
        point.z = top + h0;
        if (acc) *acc = triangle.GetNormal();
        return true;
    }

    Point dir;
    if (r > 0.0) {
        dir = Point(t.n.x, t.n.y, 0.0);
        if (!dir.TryMakeUnit()) return false;
        dir = dir * r;
    }
    const Point cn = t.n * c;
    const Point* corner = t.OffAxisCorner();
    if (!corner) return false;
    const double hp = t.n.Dot(*corner + dir + cn) / t.n.z;
    const Point q = Point(0.0, 0.0, hp) - (dir + cn);
    if (!t.ContainsXY(q)) return false;
    const double z = hp + h0 - c;
    if (z > point.z && z <= top + h0 + 1e-8) {
        point.z = z;
        if (acc) *acc = triangle.GetNormal();
        return true;
    }
    return false;
}

bool DropBallOnFacet(Point& point, const rv::cl_triangle& triangle, double C, double tangentRadius, double offset,
                     Pointf* acc)
{
    if (triangle.IsVertical()) return false;
    const ShiftedTriangle t(triangle, point);
    const Point* corner = t.OffAxisCorner();
    if (!corner) return false;
    // Height of the ball's centre on the axis.
    const double hp = t.n.Dot(*corner + t.n * C) / t.n.z;
    if (point.z > hp + offset - C) return false;
    const Point q = Point(0.0, 0.0, hp) - t.n * C;
    // Beyond the tangent circle the cutter is no longer the ball.
    if (std::hypot(q.x, q.y) > tangentRadius) return false;
    if (!t.ContainsXY(q)) return false;
    const double z = hp + offset - C;
    if (z <= t.p[2].z + offset + 1e-8) {
        point.z = z;
        if (acc) *acc = triangle.GetNormal();
        return true;
    }
    return false;
}
