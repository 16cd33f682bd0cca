// The outlines of an odd-rule region, from GLU's tessellator in its
// boundary-only mode: it cuts the given outlines where they cross, keeps the
// pieces that separate inside from outside and links them into loops that
// run counter-clockwise about the normal around the inside.
#include "rivelto/contour_tessellator.h"

#include <GL/glu.h>

#include <deque>
#include <memory>

#include "extrude/glu_callback.h"
#include "rv/assert.h"
#include "rv/polyline.h"

using rivelto_glu::Callback;

namespace {

struct Collector {
    std::deque<Point> vertices;  // given and made at crossings; addresses stay
    std::vector<CPolyline> loops;
};

void Begin(GLenum kind, void* data)
{
    RV_ASSERT(kind == GL_LINE_LOOP);  // the only primitive of the boundary-only mode
    static_cast<Collector*>(data)->loops.emplace_back();
}

void Vertex(void* vertex, void* data)
{
    static_cast<Collector*>(data)->loops.back().Add(*static_cast<const Point*>(vertex));
}

void Combine(GLdouble coords[3], void* neighbours[4], GLfloat weights[4], void** out, void* data)
{
    (void)neighbours;
    (void)weights;
    *out = &static_cast<Collector*>(data)->vertices.emplace_back(coords[0], coords[1], coords[2]);
}

struct TessDeleter {
    void operator()(GLUtesselator* t) const { gluDeleteTess(t); }
};

}  // namespace

std::vector<CPolyline> OddRuleBoundaries(const std::vector<CPolyline>& outlines)
{
    const std::unique_ptr<GLUtesselator, TessDeleter> tess(gluNewTess());
    RV_ASSERT(tess != nullptr);
    gluTessCallback(tess.get(), GLU_TESS_BEGIN_DATA, Callback(&Begin));
    gluTessCallback(tess.get(), GLU_TESS_VERTEX_DATA, Callback(&Vertex));
    gluTessCallback(tess.get(), GLU_TESS_COMBINE_DATA, Callback(&Combine));
    gluTessProperty(tess.get(), GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    gluTessProperty(tess.get(), GLU_TESS_BOUNDARY_ONLY, GL_TRUE);
    // Seen from +Z: the loops then run counter-clockwise around the inside.
    gluTessNormal(tess.get(), 0, 0, 1);

    Collector collector;
    gluTessBeginPolygon(tess.get(), &collector);
    for (const CPolyline& outline : outlines) {
        if (outline.Size() == 0) continue;
        gluTessBeginContour(tess.get());
        for (const Point& p : outline.points_) {
            Point& v = collector.vertices.emplace_back(p);
            double xyz[3] = {p.x, p.y, p.z};  // copied by the tessellator
            gluTessVertex(tess.get(), xyz, &v);
        }
        gluTessEndContour(tess.get());
    }
    gluTessEndPolygon(tess.get());
    return std::move(collector.loops);
}
