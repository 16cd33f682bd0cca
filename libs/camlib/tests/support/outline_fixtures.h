#pragma once
// Planar outline fixtures shared by the pocketing tests: rectangles,
// polygons through given corners, and regular polygons on circles (mm).
#include "rv/polyline.h"
#include "rv/polyline2d.h"

#include <initializer_list>

namespace camlib::test {

// Closed rectangle (first point repeated), counter-clockwise unless cw.
CPolyline Rect(double x0, double y0, double x1, double y1, bool cw = false);
CPolyline2d Rect2d(double x0, double y0, double x1, double y1, bool cw = false);
// The polygon through the corners in their order, closed.
CPolyline Polygon(std::initializer_list<Point2d> corners);
CPolyline2d Polygon2d(std::initializer_list<Point2d> corners);
// Closed regular polygon of n corners on the circle, counter-clockwise.
CPolyline2d Circle2d(double cx, double cy, double r, int n);

}  // namespace camlib::test
