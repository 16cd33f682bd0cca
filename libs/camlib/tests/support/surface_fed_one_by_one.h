#pragma once
// The judge of the cutting surface the mesh geometry makes on the pool: the
// same part fed one object at a time, and an exact comparison of two
// surfaces.
#include "camlib/cl_geometry.h"

#include <memory>

class polygon_geometry;

namespace camlib::test {

// The part's meshes fed one object at a time, as the mesh geometry fed them
// before the objects were made in parallel: every vertex through AddPoint,
// every edge through AddLine, every triangle through AddTriangle. With
// listFirst the empty geometry is finalised first, so that each object is
// listed in its cells as it comes, on this thread alone, and the cells are
// sorted at the end.
std::shared_ptr<rv::cl_geometry> SurfaceFedOneByOne(const polygon_geometry& part, double tolerance,
                                                    bool listFirst = false);

// Every object, its flags and normal, every recorded wall and every cell's
// lists, bit for bit and in order (fatal failures at the first difference).
void ExpectSameSurface(const rv::cl_geometry& a, const rv::cl_geometry& b);

}  // namespace camlib::test
