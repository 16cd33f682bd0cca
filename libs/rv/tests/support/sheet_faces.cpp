/*
 * Covers a grid of nx by ny cells with two triangles each, sampling points from at with i up to nx
 * and j up to ny inclusive.
 */
#include "support/sheet_faces.h"

namespace rv::test {

std::vector<CFace> SheetFaces(int nx, int ny, const std::function<Point(int, int)>& at)
{
    std::vector<CFace> faces;
    for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) {
            const Point a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            // Both triangles share the diagonal a-c and run the same way round.
            Point n1 = (b - a).Cross(c - a), n2 = (c - a).Cross(d - a);
            n1.TryMakeUnit();
            n2.TryMakeUnit();
            faces.emplace_back(a, b, c, n1);
            faces.emplace_back(a, c, d, n2);
        }
    }
    return faces;
}

}  // namespace rv::test
