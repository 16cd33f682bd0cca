#pragma once
// The object coordinate system of a DXF entity from its extrusion direction
// N, by the format's arbitrary axis algorithm: Ax = (0, 1, 0) × N when both
// |Nx| and |Ny| are below 1/64, else (0, 0, 1) × N, normalised; Ay = N × Ax,
// normalised (a zero vector stays zero). N = (0, 0, 1) gives the world axes
// exactly; N = (0, 0, −1) mirrors x.
#include "rv/point.h"

namespace rv::dxf {

struct ObjectAxes {
    Point ax{1, 0, 0};
    Point ay{0, 1, 0};
    Point az{0, 0, 1};  // N made unit length

    // The world point of the object coordinates (x, y, z).
    Point ToWorld(const Point& p) const { return ax * p.x + ay * p.y + az * p.z; }
    bool IsWorld() const { return ax.IsEqualExact({1, 0, 0}) && ay.IsEqualExact({0, 1, 0}) && az.IsEqualExact({0, 0, 1}); }
};

ObjectAxes ArbitraryAxis(const Point& n);

}  // namespace rv::dxf
