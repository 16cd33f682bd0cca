#pragma once
// The triangles of a sheet over a grid of points, for meshes of tests.
#include "rv/face.h"

#include <functional>
#include <vector>

namespace rv::test {

// The two triangles (a, b, c) and (a, c, d) of every cell of the points
// at(i, j), i in [0, nx] and j in [0, ny], row by row, where a = at(i, j),
// b = at(i + 1, j), c = at(i + 1, j + 1) and d = at(i, j + 1); each with its
// own unit normal.
std::vector<CFace> SheetFaces(int nx, int ny, const std::function<Point(int, int)>& at);

}  // namespace rv::test
