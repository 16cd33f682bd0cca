#pragma once
// Fixtures for tests of the cutter-location geometry: a rolling terrain with
// sharp features, the two ways the machinable geometry feeds a mesh in, and
// the brute-force drop over every object that the grid's drop must equal.
#include "camlib/cl_geometry.h"
#include "support/drop_fixtures.h"

#include <vector>

namespace camlib::test {

// A terrain over [x0, x0 + size] x [y0, y0 + size] on an n x n grid of
// squares, two triangles each: smooth waves (heights about -4 to 4) plus a
// random spike at every seventh vertex, a cliff (a steep step of 3 mm across
// one column of squares) and, along the cliff, two upright triangles.
std::vector<Triangle> Terrain(int n, double size, unsigned seed, double x0 = 0.0, double y0 = 0.0);

// The box of all corners.
BoundingBox BoxOf(const std::vector<Triangle>& triangles);

// As the mesh geometry feeds a welded mesh: every distinct vertex once (with
// the normal of its first triangle), every distinct edge once, every
// triangle through AddTriangle.
void FeedAsMesh(rv::cl_geometry& geometry, const std::vector<Triangle>& triangles, bool hidden);
// Triangle by triangle through cl_geometry::Add.
void FeedByAdd(rv::cl_geometry& geometry, const std::vector<Triangle>& triangles, bool hidden);

// The drop onto every object of the geometry in turn, in double precision,
// from the point's height; the result narrowed to float once.
struct BruteDrop {
    bool raised = false;
    float z = 0.0f;
};
BruteDrop DropOnEveryObject(const rv::cl_geometry& geometry, const drop_cutter& cutter, const CLPoint& point,
                            bool skipHidden);

}  // namespace camlib::test
