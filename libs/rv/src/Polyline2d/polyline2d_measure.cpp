// CPolyline2d measures: length, area, nearest vertex, segment and point,
// proximity, and points at a fraction of the length.
#include <algorithm>
#include <cmath>

#include "Polyline/polyline_shared.h"
#include "rv/polyline2d.h"
#include "rv/segment_distance.h"

namespace pd = rv::polyline_detail;

double CPolyline2d::Length() const
{
    double sum = 0.0;
    for (std::size_t i = 1; i < points_.size(); ++i) sum += points_[i - 1].Distance(points_[i]);
    return sum;
}

// |S| / 2 with S = Σ (x_prev + x_i)·(y_prev − y_i) over the closed outline.
double CPolyline2d::Area() const
{
    const std::size_t n = points_.size();
    if (n < 3) return 0.0;
    double s = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const Point2d& prev = points_[i == 0 ? n - 1 : i - 1];
        const Point2d& p = points_[i];
        s += (prev.x + p.x) * (prev.y - p.y);
    }
    return std::fabs(s) / 2.0;
}

int CPolyline2d::ClosestVertex(const Point2d& p) const
{
    return pd::ClosestIndex(Size(), [&](int i) { return p.DistanceSquared(At(i)); });
}

int CPolyline2d::ClosestVertex(const Point& p) const
{
    return ClosestVertex(Point2d(p.x, p.y));
}

bool CPolyline2d::IsNear(const Point2d& p, double r) const
{
    const double r2 = r * r;
    for (const Point2d& q : points_)
        if (p.DistanceSquared(q) <= r2) return true;
    for (std::size_t i = 1; i < points_.size(); ++i)
        if (DistancePointSegment2dSquared(points_[i - 1], points_[i], p) < r2) return true;
    return false;
}

int CPolyline2d::ClosestSegment(const Point2d& p, bool closed) const
{
    const int n = Size();
    if (n == 0) return 0;
    double best = p.Distance(points_.front());
    int result = 0;
    const int end = closed ? n : n - 1;
    for (int i = 1; i <= end; ++i) {
        const Point2d& a = At(i - 1);
        const Point2d& b = At(i == n ? 0 : i);
        const double d = a.DistanceToSegment(b, p);
        if (d < best) {
            result = i;
            best = d;
        }
    }
    return result;
}

double CPolyline2d::Distance(const Point2d& p) const
{
    if (points_.empty()) return -1.0;
    if (points_.size() == 1) return p.Distance(points_.front());
    double best = DistancePointSegment2dSquared(points_[0], points_[1], p);
    for (std::size_t i = 2; i < points_.size(); ++i)
        best = std::min(best, DistancePointSegment2dSquared(points_[i - 1], points_[i], p));
    return std::sqrt(best);
}

double CPolyline2d::MaxDistance(const CPolyline2d& other) const
{
    if (points_.empty() || other.points_.empty()) return -1.0;
    double worst = 0.0;
    for (const Point2d& p : points_) worst = std::max(worst, other.Distance(p));
    return worst;
}

Point2d CPolyline2d::NearestPoint(const Point2d& p) const
{
    if (points_.empty()) return Point2d();
    if (points_.size() == 1) return points_.front();
    Point2d best;
    double bestD = DistancePointSegment2dSquared(points_[0], points_[1], p, best);
    for (std::size_t i = 2; i < points_.size(); ++i) {
        Point2d q;
        const double d = DistancePointSegment2dSquared(points_[i - 1], points_[i], p, q);
        if (d < bestD) {
            bestD = d;
            best = q;
        }
    }
    return best;
}

double CPolyline2d::ClosestPoint(const Point2d& p, Point2d& closest, double& distance) const
{
    if (points_.empty()) return -1.0;
    if (points_.size() == 1) {
        distance = p.Distance(points_.front());
        closest = points_.front();
        return 1.0;
    }
    // All points on one spot: the first point is as near as any, at 0.
    return pd::ClosestOnPath(points_.size(), [&](std::size_t i) { return points_[i]; }, p, closest, distance);
}

Point2d CPolyline2d::PointAtParameter(double t) const
{
    if (points_.empty()) return Point2d();
    t = std::clamp(t, 0.0, 1.0);
    if (t == 0.0) return points_.front();
    if (t == 1.0) return points_.back();
    const pd::LengthStop stop =
        pd::WalkToLength(points_.size(), [&](std::size_t i) { return points_[i]; }, t * Length());
    if (stop.segment > 0) return stop.point;
    // A t just below 1 whose target rounds up to the whole length: the end.
    if (stop.walked > 0.0) return points_.back();
    return Point2d();
}

// The snaps to existing points are strict, so tol = 0 always inserts.
int CPolyline2d::IndexAtParameter(double t, double tol)
{
    if (Size() < 2 || !(t >= 0.0 && t <= 1.0)) return -1;
    const double target = t * Length();
    double walked = 0.0;
    for (int j = 1; j < Size(); ++j) {
        const Point2d a = At(j - 1), b = At(j);
        const double e = a.Distance(b);
        if (target > walked + e) {
            walked += e;
            continue;
        }
        // A zero-length segment (0 / 0) takes its end point.
        const double u = e > 0.0 ? std::max(std::min((target - walked) / e, 1.0), 0.0) : 1.0;
        const Point2d g = a + (b - a) * u;
        if (g.Distance(a) < tol) return j - 1;
        if (g.Distance(b) < tol) return j;
        points_.insert(points_.begin() + j, g);
        return j;
    }
    return -1;
}

bool CPolyline2d::IsNearSegment(const Point2d& a, const Point2d& b, const Point2d& p, double r)
{
    if (a == b) return false;
    const Point2d v = b - a;
    const double t = (p - a).Dot(v) / v.Dot(v);
    if (t < 0.0 || t > 1.0) return false;
    return (a + v * t).Distance(p) < r;
}
