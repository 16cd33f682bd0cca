#pragma once
// Private to the triangulation: a check for points that coincide in XY.
#include <vector>

struct Point;

namespace rv::triangulate {

// True when two of points lie within tolerance (model units, inclusive) of
// each other in XY. O(n log n) whatever the layout of the points. The
// coordinates must be finite.
bool HasCoincidentXY(const std::vector<Point>& points, double tolerance);

}  // namespace rv::triangulate
