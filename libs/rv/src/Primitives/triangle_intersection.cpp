// Segments and lines against triangles.
//
// The line a + r·(b − a) meets the triangle's plane (normal n through T0) at
// r = −n·(a − T0) / n·(b − a). The hit w = point − T0 is then written as
// s·u + t·v with u = T1 − T0, v = T2 − T0:
//   s = (uv·wv − vv·wu) / D,  t = (uv·wu − uu·wv) / D,  D = uv² − uu·vv,
// and lies in the triangle for s ≥ 0, t ≥ 0, s + t ≤ 1, each within a margin.
#include <cmath>

#include "rv/face.h"
#include "rv/line_intersection.h"

namespace {

constexpr double kLow = -1e-4;      // 0 − √1e-8
constexpr double kHigh = 1.0 + 1e-4;  // 1 + √1e-8

bool HitTriangle(const Point& t0, const Point& t1, const Point& t2, const Point& n, const Point& a, const Point& b,
                 bool bounded, Point& hit)
{
    const Point dir = b - a;
    const double num = n.Dot(a - t0);
    const double den = n.Dot(dir);
    if (std::fabs(den) < 1e-8) return false;  // parallel, or lying in the plane
    const double r = -num / den;
    if (bounded && (r < kLow || r > kHigh)) return false;
    hit = a + dir * r;

    const Point u = t1 - t0, v = t2 - t0, w = hit - t0;
    const double uu = u.Dot(u), uv = u.Dot(v), vv = v.Dot(v);
    const double wu = w.Dot(u), wv = w.Dot(v);
    const double d = uv * uv - uu * vv;
    if (d == 0.0) return false;  // degenerate triangle: no inside
    const double s = (uv * wv - vv * wu) / d;
    if (s < kLow || s > kHigh) return false;
    const double t = (uv * wu - uu * wv) / d;
    return t >= kLow && s + t <= kHigh;
}

}  // namespace

bool IntersectSegmentFace(const CFace& face, const Point& a, const Point& b, Point& hit)
{
    return HitTriangle(Point(face.p1), Point(face.p2), Point(face.p3), Point(face.normal), a, b, true, hit);
}

bool IntersectSegmentTriangle(const Point& t0, const Point& t1, const Point& t2, const Point& a, const Point& b,
                              Point& hit)
{
    return HitTriangle(t0, t1, t2, (t2 - t1).Cross(t0 - t1), a, b, true, hit);
}

bool IntersectLineTriangle(const Point& t0, const Point& t1, const Point& t2, const Point& a, const Point& b,
                           Point& hit)
{
    return HitTriangle(t0, t1, t2, (t2 - t1).Cross(t0 - t1), a, b, false, hit);
}
