// Closest points of two lines, a line against a circle, and the point of a
// line nearest the Z axis.
//
// For the lines p1 + mua·(p2 − p1) and p3 + mub·(p4 − p3), the closest
// points make the connection perpendicular to both directions:
//   mua = (d1343·d4321 − d1321·d4343) / (d2121·d4343 − d4321²)
//   mub = (d1343 + d4321·mua) / d4343
// with dijkl = (pi − pj)·(pk − pl).
#include "rv/line_intersection.h"

#include <cmath>

namespace {

template <class P>
struct LineLine {
    P p13, p43, p21;
    double d1343, d4321, d1321, d4343, d2121, denom;

    LineLine(const P& p1, const P& p2, const P& p3, const P& p4)
        : p13(p1 - p3), p43(p4 - p3), p21(p2 - p1)
    {
        d1343 = p13.Dot(p43);
        d4321 = p43.Dot(p21);
        d1321 = p13.Dot(p21);
        d4343 = p43.Dot(p43);
        d2121 = p21.Dot(p21);
        denom = d2121 * d4343 - d4321 * d4321;
    }
    double Mua() const { return (d1343 * d4321 - d1321 * d4343) / denom; }
    double Mub(double mua) const { return (d1343 + d4321 * mua) / d4343; }
};

bool NearZero(const Point& v)
{
    return std::fabs(v.x) < 1e-8 && std::fabs(v.y) < 1e-8 && std::fabs(v.z) < 1e-8;
}

bool AlmostZero(const Point& v)
{
    return AlmostEqual(v.x, 0.0) && AlmostEqual(v.y, 0.0) && AlmostEqual(v.z, 0.0);
}

}  // namespace

int Point::ClosestPointOnLineToLine(const Point& p2, const Point& p3, const Point& p4, Point& pa) const
{
    const LineLine<Point> q(*this, p2, p3, p4);
    if (NearZero(q.p43) || NearZero(q.p21)) return 0;
    if (std::fabs(q.denom) < 1e-8) return 0;  // parallel: no single closest point
    pa = *this + q.p21 * q.Mua();
    return 1;
}

int Point::IntersectLines3d(const Point& p2, const Point& p3, const Point& p4, double& mua, double& mub,
                            Point& pa) const
{
    const LineLine<Point> q(*this, p2, p3, p4);
    if (NearZero(q.p43) || NearZero(q.p21)) return 0;
    if (std::fabs(q.denom) < 1e-8) return 0;
    mua = q.Mua();
    mub = q.Mub(mua);
    pa = *this + q.p21 * mua;
    return 1;
}

bool Point::ClosestPointsOnTwoLines(const Point& p2, const Point& p3, const Point& p4, Point& pa, Point& pb,
                                    double& mua, double& mub) const
{
    const LineLine<Point> q(*this, p2, p3, p4);
    if (AlmostZero(q.p43) || AlmostZero(q.p21)) return false;
    if (AlmostEqual(q.denom, 0.0)) return false;
    mua = q.Mua();
    mub = q.Mub(mua);
    pa = *this + q.p21 * mua;
    pb = p3 + q.p43 * mub;
    return true;
}

bool Point2d::IntersectLines2d(const Point2d& p2, const Point2d& p3, const Point2d& p4, Point2d& pa, double* mua,
                               double* mub) const
{
    const LineLine<Point2d> q(*this, p2, p3, p4);
    auto nearZero = [](const Point2d& v) { return std::fabs(v.x) < 1e-8 && std::fabs(v.y) < 1e-8; };
    if (nearZero(q.p43) || nearZero(q.p21)) return false;
    if (std::fabs(q.denom) < 1e-8) return false;
    const double ua = q.Mua();
    pa = *this + q.p21 * ua;
    if (mua) *mua = ua;
    if (mub) *mub = q.Mub(ua);
    return true;
}

int IntersectSegments3d(const Point& p1, const Point& p2, const Point& p3, const Point& p4, double& mua,
                        double& mub, Point& pa)
{
    double ua = 0.0, ub = 0.0;
    Point point;
    if (!p1.IntersectLines3d(p2, p3, p4, ua, ub, point)) return 0;
    if (ua < 0.0 || ua > 1.0 || ub < 0.0 || ub > 1.0) return 0;
    mua = ua;
    mub = ub;
    pa = point;
    return 1;
}

bool DistanceBetweenLines(const Point& p1, const Point& p2, const Point& p3, const Point& p4, double& distance)
{
    Point pa, pb;
    double mua = 0.0, mub = 0.0;
    if (!p1.ClosestPointsOnTwoLines(p2, p3, p4, pa, pb, mua, mub)) return false;
    distance = pa.Distance(pb);
    return true;
}

int IntersectLineCircle2d(Point p1, Point p2, const Point& centre, double radius, double& t1, double& t2,
                          Point& q1, Point& q2)
{
    // |q1 + (q2 − q1)·t|² = radius² in XY, with q relative to the centre.
    const Point r1 = p1 - centre, r2 = p2 - centre;
    const double dx = r2.x - r1.x, dy = r2.y - r1.y;
    const double a = dx * dx + dy * dy;
    const double b = 2.0 * (dx * r1.x + dy * r1.y);
    const double c = r1.x * r1.x + r1.y * r1.y - radius * radius;
    const double disc = b * b - 4.0 * a * c;
    if (std::fabs(a) < 1e-8 || disc < 0.0) {
        t1 = t2 = 0.0;
        return 0;
    }
    const double s = std::sqrt(disc);
    t1 = (s - b) / (2.0 * a);
    t2 = (-b - s) / (2.0 * a);
    const Point d = p2 - p1;
    q1 = p1 + d * t1;
    q2 = p1 + d * t2;
    return AlmostEqual(disc, 0.0) ? 1 : 2;
}

bool Point::ClosestPointToZAxisXY(const Point& b, Point& out, double& t) const
{
    const Point d = b - *this;
    if (AlmostZero(d)) return false;
    const double g = (d.x * d.x + d.y * d.y + d.z * d.z) - d.z * d.z;
    if (AlmostEqual(g, 0.0)) return false;  // vertical
    t = (z * d.z - (x * d.x + y * d.y + z * d.z)) / g;
    out = *this + d * t;
    return true;
}

bool Pointf::ClosestPointToZAxisXY(const Pointf& b, Point& out, double& t) const
{
    const Pointf d = b - *this;
    if (AlmostEqual(d.x, 0.0) && AlmostEqual(d.y, 0.0) && AlmostEqual(d.z, 0.0)) return false;
    const float g = (d.x * d.x + d.y * d.y + d.z * d.z) - d.z * d.z;
    if (AlmostEqual(g, 0.0)) return false;  // vertical
    const float u = (z * d.z - (x * d.x + y * d.y + z * d.z)) / g;
    out = Point(*this + d * u);
    t = u;
    return true;
}
