// CPolyline smoothing (XY; every point keeps its height).
#include "Polyline/smooth_points.h"
#include "rv/polyline.h"

bool CPolyline::Smooth(double tol, double maxMove, double factor, int iterations)
{
    rv::polyline_detail::SmoothPoints(points_, tol, maxMove, factor, iterations);
    return true;
}
