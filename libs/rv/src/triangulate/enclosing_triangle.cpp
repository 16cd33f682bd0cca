#include "enclosing_triangle.h"

#include <algorithm>

#include "rv/point.h"

namespace rv::triangulate {
namespace {

struct Vec {
    double x, y;
};

// Directions of the corners from the centre, in units of the scale.
constexpr Vec kDirection[3] = {{-20.0, -1.0}, {0.0, 20.0}, {20.0, -1.0}};

double Cross(Vec u, Vec v)
{
    return u.x * v.y - u.y * v.x;
}

double Dot(Vec u, Vec v)
{
    return u.x * v.x + u.y * v.y;
}

double Norm2(Vec u)
{
    return Dot(u, u);
}

bool SameSign(double a, double b)
{
    return (a > 0 && b > 0) || (a < 0 && b < 0);
}

}  // namespace

EnclosingTriangle::EnclosingTriangle(std::vector<Point>& points, std::int32_t first) : first_(first)
{
    double xmin = points[0].x, xmax = points[0].x;
    double ymin = points[0].y, ymax = points[0].y;
    for (const Point& p : points) {
        xmin = std::min(xmin, p.x);
        xmax = std::max(xmax, p.x);
        ymin = std::min(ymin, p.y);
        ymax = std::max(ymax, p.y);
    }
    const double dx = xmax - xmin;
    const double dy = ymax - ymin;
    const double dmax = dx > dy ? dx : dy;
    cx_ = (xmax + xmin) / 2.0;
    cy_ = (ymax + ymin) / 2.0;
    for (const Vec& d : kDirection) points.emplace_back(cx_ + d.x * dmax, cy_ + d.y * dmax, 0.0);
}

// With a corner at S = c + M·d, the in-circle determinant of p against the
// triangle is a polynomial in M, and so is the triangle's orientation; p is
// inside when the two have the same sign. As M → ∞ the leading non-zero
// coefficients decide:
//
// One corner, input points a and b: the circle becomes the open half-plane
// beyond the line ab on d's side (on c's side when d runs along ab) plus the
// open segment ab itself, which lies inside every circle through a and b.
//
// Two corners j, k and one input point a (a, p relative to c, a − p exact):
//   M³: A = (a − p) × (|dk|² dj − |dj|² dk)
//   M²: B = (dj × dk)(|a|² − |p|²) + (|dj|² − |dk|²)(a × p)
//   M¹: C = |a|² (p × (dj − dk)) − |p|² (a × (dj − dk))
// against the orientation dj × dk; all three zero puts p on the circle for
// every M, which is not inside.
//
// Three corners: the circle holds every input point.
bool EnclosingTriangle::InLimitCircle(const std::vector<Point>& points, const DelaunayTriangle& t, double px,
                                      double py) const
{
    const std::int32_t v[3] = {t.p1, t.p2, t.p3};
    std::int32_t input[3];
    std::int32_t corner[3];
    int inputs = 0, corners = 0;
    for (std::int32_t i : v) {
        if (i >= first_)
            corner[corners++] = i - first_;
        else
            input[inputs++] = i;
    }
    const Vec p{px, py};
    if (inputs == 0) return true;
    if (inputs == 2) {
        const Point& pa = points[input[0]];
        const Point& pb = points[input[1]];
        const Vec a{pa.x, pa.y};
        const Vec ab{pb.x - pa.x, pb.y - pa.y};
        const Vec ap{p.x - a.x, p.y - a.y};
        double side = Cross(ab, kDirection[corner[0]]);
        if (side == 0.0) side = Cross(ab, Vec{cx_ - a.x, cy_ - a.y});
        const double o = Cross(ab, ap);
        if (o != 0.0) return SameSign(o, side);
        const double along = Dot(ap, ab);
        return along > 0.0 && along < Norm2(ab);
    }
    const Vec dj = kDirection[std::min(corner[0], corner[1])];
    const Vec dk = kDirection[std::max(corner[0], corner[1])];
    const Point& pa = points[input[0]];
    const Vec a{pa.x - cx_, pa.y - cy_};
    const Vec q{p.x - cx_, p.y - cy_};
    const double nj = Norm2(dj), nk = Norm2(dk);
    const Vec w{nk * dj.x - nj * dk.x, nk * dj.y - nj * dk.y};
    const Vec djk{dj.x - dk.x, dj.y - dk.y};
    const double orientation = Cross(dj, dk);
    double lead = Cross(Vec{pa.x - p.x, pa.y - p.y}, w);
    if (lead == 0.0) lead = orientation * (Norm2(a) - Norm2(q)) + (nj - nk) * Cross(a, q);
    if (lead == 0.0) lead = Norm2(a) * Cross(q, djk) - Norm2(q) * Cross(a, djk);
    return SameSign(lead, orientation);
}

}  // namespace rv::triangulate
