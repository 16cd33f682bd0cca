// CPolyline measures: lengths, distances, nearest points and points at a
// fraction of the XY length.
#include <algorithm>
#include <cmath>

#include "Polyline/polyline_shared.h"
#include "rv/polyline.h"
#include "rv/segment_distance.h"

namespace pd = rv::polyline_detail;

namespace {

// Smallest squared 3-D distance from p to the segments, starting from the
// first point (which also covers a one-point polyline). Segment distances
// use the floored parameter of DistancePointSegment, so a repeated point
// measures to itself.
double DistanceToSegments(const std::vector<Point>& points, const Point& p)
{
    double best = p.DistanceSquared(points.front());
    for (std::size_t i = 1; i < points.size(); ++i)
        best = std::min(best, DistancePointSegmentSquared(points[i - 1], points[i], p));
    return best;
}

// The same in the XY plane.
double DistanceXYToSegments(const std::vector<Point>& points, const Point& p)
{
    const Point2d q = Point2d(p);
    double best = q.DistanceSquared(Point2d(points.front()));
    for (std::size_t i = 1; i < points.size(); ++i)
        best = std::min(best, DistancePointSegment2dSquared(Point2d(points[i - 1]), Point2d(points[i]), q));
    return best;
}

// Where a walk of XY length target along the points stops.
pd::LengthStop WalkXY(const std::vector<Point>& points, double target)
{
    return pd::WalkToLength(points.size(), [&](std::size_t i) { return Point2d(points[i]); }, target);
}

}  // namespace

double CPolyline::Length() const
{
    double sum = 0.0;
    for (std::size_t i = 1; i < points_.size(); ++i) sum += points_[i - 1].Distance(points_[i]);
    return sum;
}

double CPolyline::LengthXY() const
{
    double sum = 0.0;
    for (std::size_t i = 1; i < points_.size(); ++i) sum += points_[i - 1].DistanceXY(points_[i]);
    return sum;
}

bool CPolyline::IsClosed() const
{
    return points_.size() >= 3 && points_.front() == points_.back();
}

int CPolyline::ClosestVertex(const Point& p) const
{
    return pd::ClosestIndex(Size(), [&](int i) { return p.DistanceSquared(At(i)); });
}

int CPolyline::ClosestVertexXY(const Point& p) const
{
    return pd::ClosestIndex(Size(), [&](int i) { return p.DistanceXYSquared(At(i)); });
}

double CPolyline::Distance(const Point& p) const
{
    if (points_.empty()) return -1.0;
    return std::sqrt(DistanceToSegments(points_, p));
}

double CPolyline::DistanceXY(const Point& p) const
{
    if (points_.empty()) return -1.0;
    return std::sqrt(DistanceXYToSegments(points_, p));
}

double CPolyline::MaxDistanceXY(const CPolyline& other) const
{
    return MaxDistanceXYLimited(other, 0.0);
}

double CPolyline::MaxDistanceXYLimited(const CPolyline& other, double limit) const
{
    if (points_.empty() || other.points_.empty()) return -1.0;
    return pd::MaxDistanceLimitedOf(points_, limit, [&](const Point& p) { return other.DistanceXY(p); });
}

double CPolyline::MaxDistanceLimited(const CPolyline& other, double limit) const
{
    if (points_.empty() || other.points_.empty()) return -1.0;
    return pd::MaxDistanceLimitedOf(points_, limit, [&](const Point& p) { return other.Distance(p); });
}

double CPolyline::ClosestPointXY(const Point& p, Point& closest, double& distance) const
{
    if (points_.empty()) return -1.0;
    const Point2d q = Point2d(p);
    if (points_.size() == 1) {
        distance = q.DistanceTo(points_.front());
        closest = points_.front();
        return 1.0;
    }
    // All points on one XY spot: the first point is as near as any, at 0.
    Point2d nearest;
    const double t =
        pd::ClosestOnPath(points_.size(), [&](std::size_t i) { return Point2d(points_[i]); }, q, nearest, distance);
    closest = Point(nearest.x, nearest.y, 0.0);
    return t;
}

Point CPolyline::PointAtParameter(double t) const
{
    if (points_.empty()) return Point();
    t = std::clamp(t, 0.0, 1.0);
    if (t == 0.0) return points_.front();
    if (t == 1.0) return points_.back();
    const pd::LengthStop stop = WalkXY(points_, t * LengthXY());
    if (stop.segment > 0) return Point(stop.point.x, stop.point.y, 0.0);
    // A t just below 1 whose target rounds up to the whole length: the end.
    if (stop.walked > 0.0) return Point(points_.back().x, points_.back().y, 0.0);
    return Point();
}

int CPolyline::InsertAtParameter(double t)
{
    if (points_.empty()) return -1;
    if (t <= 0.0) {
        points_.insert(points_.begin(), points_.front());
        return 0;
    }
    if (t >= 1.0) {
        points_.push_back(points_.back());
        return Size() - 1;
    }
    const pd::LengthStop stop = WalkXY(points_, t * LengthXY());
    if (stop.segment > 0) {
        const int i = static_cast<int>(stop.segment);
        points_.insert(points_.begin() + i, Point(stop.point.x, stop.point.y, 0.0));
        return i;
    }
    // A t just below 1 whose target rounds up to the whole length: the end.
    if (stop.walked > 0.0) {
        const int i = Size() - 1;
        points_.insert(points_.begin() + i, Point(points_.back().x, points_.back().y, 0.0));
        return i;
    }
    return -1;
}

CPolyline CPolyline::HeadByLength(double length) const
{
    CPolyline head;
    if (points_.empty()) return head;
    head.Add(points_.front());
    double walked = 0.0;
    for (std::size_t i = 1; i < points_.size(); ++i) {
        const Point& a = points_[i - 1];
        const Point& b = points_[i];
        const double s = a.DistanceXY(b);
        if (length < walked + s) {
            // s = 0 here only for a negative length meeting a first segment
            // of no XY length: there is no direction to extrapolate along,
            // so the head ends at a.
            head.Add(s > 0.0 ? a + (b - a) * ((length - walked) / s) : a);
            return head;
        }
        head.Add(b);
        walked += s;
    }
    return head;
}
