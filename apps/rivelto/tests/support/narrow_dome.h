#pragma once
// A part for calculations that need a dome on a plate but not the typical
// job's wide one. A calculation traces a mesh part's outline on a height map
// of 8000 cells along its longer side; a part eight wide and sixty long
// makes a map of a seventh of the cells of a square one.
#include "support/stl_fixtures.h"

#include "rv/face.h"

#include <algorithm>
#include <vector>

namespace rivelto::test {

// A hemisphere of radius 4 over the origin on a 60 × 8 × 5 plate (x from
// -30 to 30, y from -4 to 4, z from 0 to 5).
inline std::vector<CFace> NarrowDomeFaces()
{
    std::vector<CFace> faces = BoxFaces(Point(-30, -4, 0), Point(30, 4, 5));
    for (const CFace& face : SphereFaces(Point(0, 0, 5), 4.0, 20, 40)) {
        if (std::min({face.p1.z, face.p2.z, face.p3.z}) >= 5.0f - 1e-4f) faces.push_back(face);
    }
    return faces;
}

}  // namespace rivelto::test
