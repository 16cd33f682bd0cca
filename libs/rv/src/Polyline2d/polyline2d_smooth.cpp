// CPolyline2d smoothing.
#include "Polyline/smooth_points.h"
#include "rv/polyline2d.h"

bool CPolyline2d::Smooth(double tol, double maxMove, double factor, int iterations)
{
    rv::polyline_detail::SmoothPoints(points_, tol, maxMove, factor, iterations);
    return true;
}
