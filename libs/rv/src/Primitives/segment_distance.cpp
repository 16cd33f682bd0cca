// Point-to-segment and point-to-line distances and closest points.
#include "rv/segment_distance.h"

#include <algorithm>

namespace {

// The parameter with the floored denominator, clamped to [0, 1].
double FlooredParameter(double wv, double vv)
{
    double t = wv / std::max(vv, 1e-5);
    if (t < 0.0) t = 0.0;
    if (t > 1.0) t = 1.0;
    return t;
}

// The exact foot of p on the segment a–b of Point or Point2d: t = ((p − a)·v)
// / (v·v), v = b − a, clamped to [0, 1] when asked; a zero-length segment
// gives a itself with t = 0. Returns |p − foot|.
template <class P>
double FootOnSegment(const P& a, const P& b, const P& p, P* closest, double& t, bool clamp)
{
    const P v = b - a;
    const double e = v.Dot(v);
    P foot = a;
    t = 0.0;
    if (e != 0.0) {
        t = (p - a).Dot(v) / e;
        if (clamp) {
            if (t < 0.0) t = 0.0;
            else if (t > 1.0) t = 1.0;
        }
        foot = a + v * t;
    }
    if (closest) *closest = foot;
    return p.Distance(foot);
}

// The foot of p on the line through a and b as each type's
// ClosestPointOnLine finds it, with its parameter u.
double FootOnLine(const Point& a, const Point& b, const Point& p, Point& foot, double& u)
{
    double distance = 0.0;
    a.ClosestPointOnLine(b, p, distance, &foot, u, false);
    return distance;
}

double FootOnLine(const Point2d& a, const Point2d& b, const Point2d& p, Point2d& foot, double& u)
{
    double distance = 0.0;
    a.ClosestPointOnLine(b, p, distance, &foot, &u);
    return distance;
}

// The foot on the line, moved to the nearer end when it falls outside the
// segment (u < 0 or u > 1).
template <class P>
double DistanceToSegmentOf(const P& a, const P& b, const P& p, P* closest, double* t)
{
    double u = 0.0;
    P foot;
    double distance = FootOnLine(a, b, p, foot, u);
    if (u < 0.0) {
        foot = a;
        distance = p.Distance(a);
        u = 0.0;
    } else if (u > 1.0) {
        foot = b;
        distance = p.Distance(b);
        u = 1.0;
    }
    if (closest) *closest = foot;
    if (t) *t = u;
    return distance;
}

}  // namespace

double DistancePointSegmentSquared(const Point& a, const Point& b, const Point& p)
{
    const Point v = b - a;
    const double t = FlooredParameter((p - a).Dot(v), v.Dot(v));
    return p.DistanceSquared(a + v * t);
}

double DistancePointSegment(const Point& a, const Point& b, const Point& p)
{
    const Point v = b - a;
    const double t = FlooredParameter((p - a).Dot(v), v.Dot(v));
    return p.Distance(a + v * t);
}

double DistancePointSegmentf(const Pointf& a, const Pointf& b, const Pointf& p)
{
    const Pointf v = b - a;
    const double t = FlooredParameter(static_cast<double>((p - a).Dot(v)), static_cast<double>(v.Dot(v)));
    return (p - (a + v * t)).Length();
}

double DistancePointSegment2dSquared(const Point2d& a, const Point2d& b, const Point2d& p, Point2d& closest)
{
    const Point2d v = b - a;
    const double t = FlooredParameter((p - a).Dot(v), v.Dot(v));
    closest = a + v * t;
    return p.DistanceSquared(closest);
}

double DistancePointSegment2dSquared(const Point2d& a, const Point2d& b, const Point2d& p)
{
    Point2d closest;
    return DistancePointSegment2dSquared(a, b, p, closest);
}

double DistancePointSegment2d(const Point2d& a, const Point2d& b, const Point2d& p)
{
    Point2d closest;
    DistancePointSegment2dSquared(a, b, p, closest);
    return p.Distance(closest);
}

double Point::ClosestPointOnSegment(const Point& b, const Point& p, Point* closest, double& t, bool clamp) const
{
    return FootOnSegment(*this, b, p, closest, t, clamp);
}

double Point2d::ClosestPointOnSegment(const Point2d& b, const Point2d& p, Point2d* closest, double& t,
                                      bool clamp) const
{
    return FootOnSegment(*this, b, p, closest, t, clamp);
}

bool Point::ClosestPointOnLine(const Point& b, const Point& p, double& distance, Point* closest, double& t,
                               bool onSegment) const
{
    const Point v = b - *this;
    const double lengthSquared = DistanceSquared(b);
    // A zero-length segment has no direction: its only point is A.
    t = lengthSquared == 0.0 ? 0.0 : (p - *this).Dot(v) / lengthSquared;
    if (onSegment && (t < 0.0 || t > 1.0)) return false;
    const Point foot = *this + v * t;
    distance = p.Distance(foot);
    if (closest) *closest = foot;
    return true;
}

void Point2d::ClosestPointOnLine(const Point2d& b, const Point2d& p, double& distance, Point2d* closest,
                                 double* t) const
{
    const Point2d v = b - *this;
    const double length = Distance(b);
    // A zero-length segment has no direction: its only point is A.
    const double u = length == 0.0 ? 0.0 : (p - *this).Dot(v) / (length * length);
    const Point2d foot = *this + v * u;
    distance = p.Distance(foot);
    if (closest) *closest = foot;
    if (t) *t = u;
}

double Point::DistanceToSegment(const Point& b, const Point& p, Point* closest, double* t) const
{
    return DistanceToSegmentOf(*this, b, p, closest, t);
}

double Point2d::DistanceToSegment(const Point2d& b, const Point2d& p, Point2d* closest, double* t) const
{
    return DistanceToSegmentOf(*this, b, p, closest, t);
}

double Point::DistancePointSegmentClamped(const Point& b, const Point& p) const
{
    if (*this == b) return p.Distance(*this);
    const Point v = b - *this;
    const double t = (p - *this).Dot(v) / (v.x * v.x + v.y * v.y + v.z * v.z);
    const Point foot = t >= 1.0 ? b : (t <= 0.0 ? *this : *this + v * t);
    return foot.Distance(p);
}
