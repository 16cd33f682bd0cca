// The cutter-location objects: construction, sameness and XY reach.
#include "camlib/cl_object.h"

#include "rv/almost_equal.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace rv {

namespace {

// Exact squared XY distance from p to the segment a-b (a zero-length
// segment measures to a).
double SegmentDistanceSquaredXY(const Pointf& a, const Pointf& b, const Point2d& p)
{
    const double ax = a.x, ay = a.y;
    const double vx = static_cast<double>(b.x) - ax, vy = static_cast<double>(b.y) - ay;
    const double wx = p.x - ax, wy = p.y - ay;
    const double vv = vx * vx + vy * vy;
    double t = vv > 0.0 ? (wx * vx + wy * vy) / vv : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double dx = wx - vx * t, dy = wy - vy * t;
    return dx * dx + dy * dy;
}

// Sign of the turn from a-b to a-p in XY: +1 left, -1 right, 0 on the line.
int TurnSign(const Pointf& a, const Pointf& b, const Point2d& p)
{
    const double cross = (static_cast<double>(b.x) - a.x) * (p.y - a.y) - (static_cast<double>(b.y) - a.y) * (p.x - a.x);
    return (cross > 0.0) - (cross < 0.0);
}

}  // namespace

cl_obj_point::cl_obj_point(const Point& position, const Point& normal) : cl_object(Pointf(normal)), p_(position) {}

bool cl_obj_point::IsSame(const cl_object& other) const
{
    const cl_obj_point* o = other.AsPoint();
    return o && p_ == o->p_;
}

bool cl_obj_point::IsWithinXY(const Point2d& p, double radius) const
{
    const double dx = p.x - p_.x, dy = p.y - p_.y;
    return dx * dx + dy * dy <= std::max(radius * radius, 1e-8);
}

cl_line::cl_line(const Point& a, const Point& b, const Point& normal, double directionTolerance)
    : cl_object(Pointf(normal)),
      p1_(a),
      p2_(b),
      length_(static_cast<float>(a.Distance(b)))
{
    if (p1_.z > p2_.z) std::swap(p1_, p2_);
    dir_ = p2_ - p1_;
    // Distinct ends that round to the same floats leave no direction at all;
    // such an edge is refused like one of length zero.
    const double floatLength = dir_.Length();
    if (length_ == 0.0f || floatLength == 0.0) throw "rv::cl_line::cl_line() length is zero";
    // Divided by the length of the float difference, so that the direction
    // is a unit vector even where rounding moved the ends.
    dir_ /= floatLength;
    const double tolerance = directionTolerance;
    if (tolerance >= std::fabs(dir_.z)) horizontal_ = 1;
    // Upright within the direction tolerance, and also in length: drops skip
    // an upright edge and leave its contact to the upper end, which lets a
    // cutter sink sideways into the edge by as much as the edge runs in XY.
    // A steep edge of a few degrees, on a tall needle or a drafted wall, may
    // run far more than any tolerance, so it stays an edge to drop on.
    const double run = std::hypot(double(p2_.x) - double(p1_.x), double(p2_.y) - double(p1_.y));
    if (tolerance >= std::fabs(dir_.x) && tolerance >= std::fabs(dir_.y) && run <= kUprightEdgeRun) {
        vertical_ = 1;
    } else {
        slope_ = dir_.z / std::sqrt(dir_.x * dir_.x + dir_.y * dir_.y);
    }
}

bool cl_line::IsSame(const cl_object& other) const
{
    const cl_line* o = other.AsLine();
    return o && p1_ == o->p1_ && p2_ == o->p2_;
}

bool cl_line::IsWithinXY(const Point2d& p, double radius) const
{
    const double r = std::max(radius, 1e-8);
    return SegmentDistanceSquaredXY(p1_, p2_, p) <= r * r;
}

cl_triangle::cl_triangle(const Point& a, const Point& b, const Point& c) : p0_(a), p1_(b), p2_(c)
{
    // Three compare-and-swaps on strictly greater heights.
    if (p0_.z > p1_.z) std::swap(p0_, p1_);
    if (p0_.z > p2_.z) std::swap(p0_, p2_);
    if (p1_.z > p2_.z) std::swap(p1_, p2_);

    const Point first(p0_), second(p1_), third(p2_);
    Point n = (first - second).Cross(third - second);
    n.TryMakeUnit();  // a degenerate triangle keeps the zero normal
    if (n.z < 0.0) n = n * -1.0;
    normal_ = Pointf(n);

    if (AlmostEqual(normal_.z, 1.0)) {
        horizontal_ = 1;
    } else if (AlmostEqual(normal_.z, 0.0)) {
        vertical_ = 1;
    } else if (std::fabs(static_cast<double>(p0_.z) - p2_.z) < 1e-8) {
        horizontal_ = 1;
        normal_ = Pointf(0.0f, 0.0f, 1.0f);
    }
}

bool cl_triangle::IsSame(const cl_object& other) const
{
    const cl_triangle* o = other.AsTriangle();
    return o && p0_ == o->p0_ && p1_ == o->p1_ && p2_ == o->p2_;
}

bool cl_triangle::IsWithinXY(const Point2d& p, double radius) const
{
    const double r2 = std::max(radius * radius, 1e-8);
    if (SegmentDistanceSquaredXY(p0_, p1_, p) <= r2 || SegmentDistanceSquaredXY(p1_, p2_, p) <= r2 ||
        SegmentDistanceSquaredXY(p2_, p0_, p) <= r2) {
        return true;
    }
    // Inside, boundary included: outside only when two turns have opposite
    // strict signs.
    const int s0 = TurnSign(p0_, p1_, p), s1 = TurnSign(p1_, p2_, p), s2 = TurnSign(p2_, p0_, p);
    // On all three lines at once: the corners are collinear in XY and p lies
    // on their line but beyond the sides measured above.
    if (s0 == 0 && s1 == 0 && s2 == 0) return false;
    const bool anyLeft = s0 > 0 || s1 > 0 || s2 > 0;
    const bool anyRight = s0 < 0 || s1 < 0 || s2 < 0;
    return !(anyLeft && anyRight);
}

}  // namespace rv
