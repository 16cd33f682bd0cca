// A circle through the points of a polyline, fitted in XY by a grid search.
#include <cmath>

#include "rv/polyline.h"

double CPolyline::MeanDistanceXY(const Point& centre) const
{
    double sum = 0.0;
    for (const Point& p : points_) sum += p.DistanceXY(centre);
    return sum / static_cast<double>(points_.size());
}

double CPolyline::MeanDeviationXY(const Point& centre) const
{
    const double mean = MeanDistanceXY(centre);
    double sum = 0.0;
    for (const Point& p : points_) sum += std::fabs(p.DistanceXY(centre) - mean);
    return sum / static_cast<double>(points_.size());
}

// The error of a centre is the mean deviation of the points' distances from
// their mean (the radius). The 20 × 20 candidates of step s = tol / 4 cover
// −10 s to +9 s around the middle of the box.
bool CPolyline::FitCircle(double tol, Point2d& centre, double& radius) const
{
    if (Size() < 6) return false;
    const BoundingBox box = GetBoundingBox();
    const Point c0 = (box.Min() + box.Max()) / 2.0;
    const double s = 0.25 * tol;
    const Point size = box.Size();
    if (std::fabs(size.x - size.y) > 10.0 * s) return false;

    Point best(c0.x, c0.y, 0.0);
    double error = MeanDeviationXY(best);
    for (int i = -10; i < 10; ++i) {
        for (int j = -10; j < 10; ++j) {
            const Point candidate(c0.x + s * j, c0.y + s * i, 0.0);
            const double e = MeanDeviationXY(candidate);
            if (e < error) {
                error = e;
                best = candidate;
            }
        }
    }
    // A NaN error (NaN coordinates) is no circle either.
    if (!(error <= tol)) return false;
    centre = Point2d(best.x, best.y);
    radius = MeanDistanceXY(best);
    return true;
}
