#include "rivelto/contour_tessellator.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "extrude/glu_callback.h"
#include "rv/assert.h"
#include "rv/polyline.h"
#include "rv/polylinef.h"

using rivelto_glu::Callback;

namespace {

// The closing point of an outline repeats its first within this (model
// units).
constexpr double kClosingDistance = 1e-5;

// Whether the outline turns back along itself at b: from a to b and back
// towards a, the shorter leg's far end within `width` of the longer leg's
// line (in XY). Such a spike holds no material.
bool SpikeTip(const Point& a, const Point& b, const Point& c, double width)
{
    const double ux = b.x - a.x, uy = b.y - a.y, vx = c.x - b.x, vy = c.y - b.y;
    if (ux * vx + uy * vy >= 0) return false;
    const double u = std::hypot(ux, uy), v = std::hypot(vx, vy);
    return std::fabs(ux * vy - uy * vx) <= width * std::max(u, v);
}

// Drops the tip of every spike of the closed outline (a point where it runs
// out and back along the same line, within `width`), until none is left:
// the outline keeps the area it encloses, and two outlines that touch at a
// corner then meet there with their sides only. A point that repeats the
// one before it goes too.
void DropSpikeTips(std::vector<Point>& points, double width)
{
    std::vector<Point> kept;
    kept.reserve(points.size());
    for (const Point& p : points) {
        if (!kept.empty() && kept.back().x == p.x && kept.back().y == p.y) continue;
        kept.push_back(p);
        while (kept.size() >= 3 && SpikeTip(kept[kept.size() - 3], kept[kept.size() - 2], kept.back(), width))
            kept.erase(kept.end() - 2);
    }
    // Where the outline closes: the tip at its last point or at its first.
    for (bool dropped = true; dropped && kept.size() >= 3;) {
        const std::size_t n = kept.size();
        dropped = false;
        if ((kept[n - 1].x == kept[0].x && kept[n - 1].y == kept[0].y) ||
            SpikeTip(kept[n - 2], kept[n - 1], kept[0], width)) {
            kept.pop_back();
            dropped = true;
        } else if (SpikeTip(kept[n - 1], kept[0], kept[1], width)) {
            kept.erase(kept.begin());
            dropped = true;
        }
    }
    points = std::move(kept);
}

}  // namespace

ContourTessellator& GetContourTessellator()
{
    static ContourTessellator* const tessellator = new ContourTessellator();  // never destroyed
    return *tessellator;
}

ContourTessellator::ContourTessellator() : tess_(gluNewTess())
{
    RV_ASSERT(tess_ != nullptr);
    gluTessCallback(tess_, GLU_TESS_BEGIN, Callback(&ContourTessellator::Begin));
    gluTessCallback(tess_, GLU_TESS_VERTEX, Callback(&ContourTessellator::Vertex));
    gluTessCallback(tess_, GLU_TESS_COMBINE, Callback(&ContourTessellator::Combine));
    gluTessCallback(tess_, GLU_TESS_EDGE_FLAG, Callback(&ContourTessellator::EdgeFlag));
    gluTessProperty(tess_, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
}

void ContourTessellator::SetWindingRule(int rule)
{
    gluTessProperty(tess_, GLU_TESS_WINDING_RULE, rule);
}

void ContourTessellator::BeginPolygon()
{
    primitiveKind_ = -1;
    gluTessBeginPolygon(tess_, nullptr);
}

CPolyline ContourTessellator::PrepareContour(CPolyline contour)
{
    contour.Reduce(kContourReduction);
    if (contour.Size() <= 2) return {};
    if (contour.First().Distance(contour.Last()) <= kClosingDistance) contour.points_.pop_back();
    DropSpikeTips(contour.points_, kContourReduction);
    if (contour.Size() <= 2) return {};
    return contour;
}

void ContourTessellator::AddContour(CPolyline contour)
{
    const CPolyline points = PrepareContour(std::move(contour));
    if (points.Size() == 0) return;
    ++doubleContours_;
    AddContourPoints(points);
}

void ContourTessellator::AddContour(CPolylinef contour)
{
    contour.Reduce(kContourReduction);
    if (contour.Size() == 0) return;
    if (Point(contour.First()).Distance(Point(contour.Last())) <= kClosingDistance) contour.points_.pop_back();
    ++floatContours_;
    gluTessBeginContour(tess_);
    for (const Pointf& p : contour.points_) {
        VertexRecord& r = records_.emplace_back(VertexRecord{{p.x, p.y, p.z}, floatContours_});
        gluTessVertex(tess_, r.xyz, &r);
    }
    gluTessEndContour(tess_);
}

void ContourTessellator::AddContourPoints(const CPolyline& points)
{
    gluTessBeginContour(tess_);
    for (const Point& p : points.points_) {
        VertexRecord& r = records_.emplace_back(VertexRecord{{p.x, p.y, p.z}, doubleContours_});
        gluTessVertex(tess_, r.xyz, &r);
    }
    gluTessEndContour(tess_);
}

bool ContourTessellator::EndPolygon()
{
    gluTessEndPolygon(tess_);
    current_.clear();
    primitiveKind_ = -1;
    records_.clear();
    return true;
}

void ContourTessellator::Begin(unsigned kind)
{
    GetContourTessellator().primitiveKind_ = static_cast<int>(kind);
}

void ContourTessellator::Vertex(void* record)
{
    ContourTessellator& t = GetContourTessellator();
    const VertexRecord& r = *static_cast<const VertexRecord*>(record);
    t.current_.emplace_back(r.xyz[0], r.xyz[1], r.xyz[2]);
    if (t.current_.size() < 3) return;
    switch (t.primitiveKind_) {
    case GL_TRIANGLES:
        t.Emit(t.current_[0], t.current_[1], t.current_[2]);
        t.current_.clear();
        break;
    case GL_TRIANGLE_STRIP:
        // Successive strip triangles are not turned to one winding.
        t.Emit(t.current_[0], t.current_[1], t.current_[2]);
        t.current_.erase(t.current_.begin());
        break;
    case GL_TRIANGLE_FAN:
        t.Emit(t.current_[0], t.current_[1], t.current_[2]);
        t.current_.erase(t.current_.begin() + 1);  // the first stays the hub
        break;
    default:
        RV_ASSERT(!"a primitive the tessellator's settings never give");
    }
}

void ContourTessellator::Combine(double coords[3], void* neighbours[4], float weights[4], void** out)
{
    (void)neighbours;  // the new vertex carries no data of its own
    (void)weights;
    RV_ASSERT(out != nullptr);
    ContourTessellator& t = GetContourTessellator();
    VertexRecord& r = t.records_.emplace_back(VertexRecord{{coords[0], coords[1], coords[2]}, -1});
    *out = &r;
}

void ContourTessellator::EdgeFlag(unsigned char flag)
{
    GetContourTessellator().edgeFlag_ = flag;
}

void ContourTessellator::Emit(const Point& a, const Point& b, const Point& c)
{
    triangles.push_back({a, b, c});
}
