#pragma once
// Polylines written out point by point in the tests.
#include <initializer_list>

#include "rv/point.h"

class CPolyline;
class CPolyline2d;

namespace rv::test {

// A polyline through the points, in order; nothing added or closed.
CPolyline Make(std::initializer_list<Point> points);
CPolyline2d Make2d(std::initializer_list<Point2d> points);

}  // namespace rv::test
