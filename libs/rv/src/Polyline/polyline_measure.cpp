// CPolyline measures: lengths, distances, nearest points and points at a
// fraction of the XY length.
#include <algorithm>
#include <cmath>

#include "rv/polyline.h"
#include "rv/segment_distance.h"

namespace {

Point2d XY(const Point& p)
{
    return Point2d(p.x, p.y);
}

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
    const Point2d q = XY(p);
    double best = q.DistanceSquared(XY(points.front()));
    for (std::size_t i = 1; i < points.size(); ++i)
        best = std::min(best, DistancePointSegment2dSquared(XY(points[i - 1]), XY(points[i]), q));
    return best;
}

// Largest distance(p) over this polyline's points, cut off at limit > 0.
template <class Measure>
double MaxDistanceLimitedImpl(const std::vector<Point>& from, double limit, Measure distance)
{
    double worst = 0.0;
    for (const Point& p : from) {
        const double d = distance(p);
        if (limit > 0.0 && d > limit) return limit;
        worst = std::max(worst, d);
    }
    return worst;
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
    int best = 0;
    double bestD = 0.0;
    for (int i = 0; i < Size(); ++i) {
        const double d = p.DistanceSquared(At(i));
        if (i == 0 || d < bestD) {
            best = i;
            bestD = d;
        }
    }
    return best;
}

int CPolyline::ClosestVertexXY(const Point& p) const
{
    int best = 0;
    double bestD = 0.0;
    for (int i = 0; i < Size(); ++i) {
        const double d = p.DistanceXYSquared(At(i));
        if (i == 0 || d < bestD) {
            best = i;
            bestD = d;
        }
    }
    return best;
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
    return MaxDistanceLimitedImpl(points_, limit, [&](const Point& p) { return other.DistanceXY(p); });
}

double CPolyline::MaxDistanceLimited(const CPolyline& other, double limit) const
{
    if (points_.empty() || other.points_.empty()) return -1.0;
    return MaxDistanceLimitedImpl(points_, limit, [&](const Point& p) { return other.Distance(p); });
}

double CPolyline::ClosestPointXY(const Point& p, Point& closest, double& distance) const
{
    if (points_.empty()) return -1.0;
    const Point2d q = XY(p);
    if (points_.size() == 1) {
        distance = q.DistanceTo(points_.front());
        closest = points_.front();
        return 1.0;
    }
    double best = q.DistanceTo(points_.front());
    Point2d nearest = XY(points_.front());
    double along = 0.0, walked = 0.0;
    for (std::size_t i = 1; i < points_.size(); ++i) {
        const Point2d a = XY(points_[i - 1]), b = XY(points_[i]);
        Point2d foot;
        const double d = a.DistanceToSegment(b, q, &foot);
        if (d < best) {
            best = d;
            nearest = foot;
            along = walked + foot.Distance(a);
        }
        walked += a.Distance(b);
    }
    distance = best;
    closest = Point(nearest.x, nearest.y, 0.0);
    // All points on one XY spot: the first point is as near as any.
    return walked > 0.0 ? along / walked : 0.0;
}

Point CPolyline::PointAtParameter(double t) const
{
    if (points_.empty()) return Point();
    t = std::clamp(t, 0.0, 1.0);
    if (t == 0.0) return points_.front();
    if (t == 1.0) return points_.back();
    const double target = t * LengthXY();
    double walked = 0.0;
    for (std::size_t i = 1; i < points_.size(); ++i) {
        const Point2d a = XY(points_[i - 1]), b = XY(points_[i]);
        const double s = a.Distance(b);
        if (s > target - walked) {
            const Point2d r = a + (b - a) * ((target - walked) / s);
            return Point(r.x, r.y, 0.0);
        }
        walked += s;
    }
    // A t just below 1 whose target rounds up to the whole length: the end.
    if (walked > 0.0) return Point(points_.back().x, points_.back().y, 0.0);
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
    const double target = t * LengthXY();
    double walked = 0.0;
    for (int i = 1; i < Size(); ++i) {
        const Point2d a = XY(At(i - 1)), b = XY(At(i));
        const double s = a.Distance(b);
        if (s > target - walked) {
            const Point2d r = a + (b - a) * ((target - walked) / s);
            points_.insert(points_.begin() + i, Point(r.x, r.y, 0.0));
            return i;
        }
        walked += s;
    }
    // A t just below 1 whose target rounds up to the whole length: the end.
    if (walked > 0.0) {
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
