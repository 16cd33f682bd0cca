#pragma once
// The smoothing shared by CPolyline and CPolyline2d. Internal.
//
// Each iteration computes for every inner point j, from its neighbours a and
// b and itself p (all in XY), the point c of the chord a–b at the fraction
// d1 / (d1 + d2) from a (d1 = |p − a|, d2 = |p − b|), the candidate
// q = c + (p − c)·factor and the relative move |q − p| / |a − b|. Only the
// points whose relative move is a strict local maximum move, to their
// candidate, when that is at least tol from where they are and closer than
// maxMove to where they were before the first iteration.
#include <cmath>
#include <vector>

#include "rv/point.h"

namespace rv::polyline_detail {

inline Point2d SmoothXY(const Point& p)
{
    return Point2d(p.x, p.y);
}
inline Point2d SmoothXY(const Point2d& p)
{
    return p;
}
// q with the height of p.
inline Point SmoothWithXY(const Point& p, const Point2d& q)
{
    return Point(q.x, q.y, p.z);
}
inline Point2d SmoothWithXY(const Point2d&, const Point2d& q)
{
    return q;
}

template <class P>
void SmoothPoints(std::vector<P>& points, double tol, double maxMove, double factor, int iterations)
{
    const std::size_t n = points.size();
    if (n < 3) return;
    const std::vector<P> start = points;
    std::vector<P> candidates(n);
    // The relative moves; those of the end points stay 0.
    std::vector<double> relative(n, 0.0);
    for (int iteration = 0; iteration < iterations; ++iteration) {
        candidates[0] = points[0];
        candidates[n - 1] = points[n - 1];
        for (std::size_t j = 1; j + 1 < n; ++j) {
            const Point2d a = SmoothXY(points[j - 1]), p = SmoothXY(points[j]), b = SmoothXY(points[j + 1]);
            const double d1 = p.Distance(a), d2 = p.Distance(b);
            const double m = (d1 + d2) / 2.0;
            const Point2d c = (b * (d1 / m) + a * (d2 / m)) / 2.0;
            const Point2d q = c + (p - c) * factor;
            const double move = p.Distance(q);
            candidates[j] = move < tol ? points[j] : SmoothWithXY(points[j], q);
            // NaN when p coincides with both neighbours: it then fails every
            // comparison below and never moves.
            relative[j] = move / a.Distance(b);
        }
        double total = 0.0;
        for (std::size_t j = 1; j + 1 < n; ++j) {
            if (!(relative[j] > relative[j - 1] && relative[j] > relative[j + 1])) continue;
            const Point2d q = SmoothXY(candidates[j]);
            if (!(q.Distance(SmoothXY(start[j])) < maxMove)) continue;
            total += q.Distance(SmoothXY(points[j]));
            points[j] = candidates[j];
        }
        if (total < tol / 10000.0) break;
    }
}

}  // namespace rv::polyline_detail
