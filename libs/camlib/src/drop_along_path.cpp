#include "camlib/drop_along_path.h"

#include "camlib/drop_cutter_target.h"

#include "rv/exception.h"
#include "rv/point.h"
#include "rv/polyline.h"
#include "rv/progress.h"

#include <climits>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

// Most points one segment or polyline may get: the parallel loops count
// points in an int. The margin covers the rounding up of the interval count
// and the end points.
constexpr double kMaxIntervals = static_cast<double>(INT_MAX) - 4.0;

// d / step for a segment of XY length d, after the checks every path helper
// makes before it adds anything.
double IntervalsAlong(double d, double step, const char* who)
{
    if (!(step > 0.0)) throw rv::Exception(std::string(who) + ": the step must be greater than 0");
    if (!std::isfinite(d)) throw rv::Exception(std::string(who) + ": the segment length is not finite");
    const double q = d / step;
    if (!(q < kMaxIntervals)) throw std::length_error(std::string(who) + ": too many points along a segment");
    return q;
}

}  // namespace

void DropAlongSegment(const cam::DropCutterTarget& target, ArenaAllocator& arena, ClPointPtrList& points,
                      const Point& start, const Point& end, double step, const drop_cutter& cutter, double floor)
{
    const double n = std::ceil(1.0 + IntervalsAlong(start.DistanceXY(end), step, "DropAlongSegment"));
    const Point v(end.x - start.x, end.y - start.y, 0.0);
    for (double i = 0.0; i <= n; i += 1.0) {
        Point p = start + v * (i / n);
        p.z = floor;
        CLPoint* point = NewPoint(arena, CLPoint(p));
        point->SetFlags(0);
        target.Drop(*point, cutter, false);
        points.push_back(point);
    }
}

void DropAlongSegmentInto(const cam::DropCutterTarget& target, std::vector<CLPoint>& points, const Point& start,
                          const Point& end, double step, const drop_cutter& cutter, double floor)
{
    const int count = static_cast<int>(1.0 + IntervalsAlong(start.DistanceXY(end), step, "DropAlongSegmentInto"));
    Point v(end.x - start.x, end.y - start.y, 0.0);
    v.TryMakeUnit();
    v *= step;
    points.reserve(points.size() + static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Point p = start + v * static_cast<double>(i);
        p.z = floor;
        CLPoint point(p);
        target.Drop(point, cutter, false);
        points.push_back(point);
    }
}

bool DropAlongPolyline(const cam::DropCutterTarget& target, CPolyline& polyline, const drop_cutter& cutter,
                       double floor, double maxStep, std::shared_ptr<rv::progress> progress)
{
    if (!(maxStep > 0.0)) throw rv::Exception("DropAlongPolyline: the step must be greater than 0");
    const int size = polyline.Size();
    CPolyline dense;
    dense.Reserve(size < INT_MAX / 3 ? 3 * size : size);
    for (int i = 0; i < size; ++i) {
        const Point& a = polyline[i];
        dense.Add(a);
        if (i + 1 == size) break;
        const Point& b = polyline[i + 1];
        const double d = a.DistanceXY(b);
        if (!(d > maxStep)) continue;
        // The nearest whole number of intervals, each at least 0.75 steps.
        const int k = static_cast<int>(std::floor(0.5 + IntervalsAlong(d, maxStep, "DropAlongPolyline")));
        if (static_cast<double>(dense.Size()) + k + (size - i) > kMaxIntervals)
            throw std::length_error("DropAlongPolyline: too many points along a polyline");
        // Interpolated, so that the points are evenly spaced in XY also when
        // the two vertices differ in height; the drop replaces z anyway.
        const Point ab = b - a;
        for (int j = 1; j < k; ++j) dense.Add(a + ab * (static_cast<double>(j) / k));
    }
    const bool result = DropPolylinePoints(target, dense, cutter, floor, progress);
    std::swap(polyline, dense);
    if (progress) progress->SetDone();
    return result;
}
