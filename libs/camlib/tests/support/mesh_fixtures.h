#pragma once
// Small indexed meshes for the machinable-geometry tests.
#include "rv/indexed_polygon_object.h"
#include "rv/point.h"

#include <memory>

namespace camlib::test {

// The closed box from lo to hi, 12 triangles with outward normals.
std::shared_ptr<rvIndexedPolygonObject> BoxMesh(const Point& lo, const Point& hi, bool hidden);

// A flat square frame at height z around the hole [hole0, hole1] in XY,
// reaching `width` beyond it on every side: 8 squares of 2 upward triangles.
std::shared_ptr<rvIndexedPolygonObject> FrameMesh(const Point& hole0, const Point& hole1, double width, double z);

// An n x n grid of squares over [0, size]^2 on a gentle wave, two triangles
// each.
std::shared_ptr<rvIndexedPolygonObject> WavyGridMesh(int n, double size);

}  // namespace camlib::test
