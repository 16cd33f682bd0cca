#pragma once
// GLU's tessellator: its callbacks, its ownership and the contours given to
// it.
#include <GL/glu.h>

#include <memory>

#include "rv/polyline.h"

namespace rivelto_glu {

// GLU takes every callback as a function without arguments; the conversion
// to that type is the one the library expects.
template <class F>
_GLUfuncptr Callback(F* f)
{
    return reinterpret_cast<_GLUfuncptr>(f);
}

struct TessDeleter {
    void operator()(GLUtesselator* t) const { gluDeleteTess(t); }
};
// A tessellator of gluNewTess, deleted with its owner.
using Tessellator = std::unique_ptr<GLUtesselator, TessDeleter>;

// Gives the tessellator, inside gluTessBeginPolygon, the outline as one
// contour: each point a vertex whose data is its copy added to vertices (a
// container whose elements stay in place as it grows, as the callbacks
// keep their addresses).
template <class Vertices>
void AddContour(GLUtesselator* tess, const CPolyline& outline, Vertices& vertices)
{
    gluTessBeginContour(tess);
    for (const Point& p : outline.points_) {
        Point& v = vertices.emplace_back(p);
        double xyz[3] = {p.x, p.y, p.z};  // copied by the tessellator
        gluTessVertex(tess, xyz, &v);
    }
    gluTessEndContour(tess);
}

}  // namespace rivelto_glu
