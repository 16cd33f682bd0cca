#pragma once
// A hole record as the hole search and the drop tests leave it, for the
// drilling tests. Millimetres.
#include "camlib/hole.h"

namespace rivelto::test {

inline hole MakeHole(double x, double y, double diameter, double zmin, double zmax,
                     HoleType type = HoleType::Through, bool enabled = true)
{
    hole h;
    h.p = Point2d(x, y);
    h.diameter = diameter;
    h.zmin = zmin;
    h.zmax = zmax;
    h.type = type;
    h.enabled = enabled;
    return h;
}

}  // namespace rivelto::test
