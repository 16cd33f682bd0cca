#include "rivelto/polygon_object_build.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "camlib/hole.h"
#include "camlib/top_outline.h"
#include "rivelto/polygon_edges.h"
#include "rivelto/polygon_object.h"
#include "rv/point_hash.h"

namespace {

// The welding grid of mesh corners (mm).
constexpr double kWeldTolerance = 0.0025;

// The index triangles of the welded corners, one for each triangle in
// order: a triangle whose corners do not fall into three different cells
// repeats an index. A closed mesh has about half as many vertices as
// triangles.
std::vector<TriangleIndices> WeldCorners(const std::vector<CFace>& triangles, std::vector<Point>& vertices)
{
    const std::size_t expected = std::min<std::size_t>(triangles.size() / 2 + 16, INT_MAX);
    PointHash welder(kWeldTolerance, static_cast<int>(expected));
    std::vector<TriangleIndices> indices(triangles.size());
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        const CFace& face = triangles[i];
        TriangleIndices& t = indices[i];
        t.i0 = welder.Add(Point(face.p1));
        t.i1 = welder.Add(Point(face.p2));
        t.i2 = welder.Add(Point(face.p3));
    }
    vertices = std::move(welder.points);
    return indices;
}

// Welds the corners of the triangles, removes the triangles whose corners
// do not fall into three different cells (the others keep their order) and
// returns the index triangles of those kept.
std::vector<TriangleIndices> Weld(std::vector<CFace>& triangles, std::vector<Point>& vertices)
{
    std::vector<TriangleIndices> indices = WeldCorners(triangles, vertices);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        if (RepeatsAnIndex(indices[i])) continue;
        indices[kept] = indices[i];
        triangles[kept++] = triangles[i];
    }
    indices.resize(kept);
    triangles.resize(kept);
    return indices;
}

}  // namespace

bool FindEdgesIfEnabled(const std::vector<Point>& vertices, const std::vector<TriangleIndices>& triangles,
                        std::vector<CPolylinef>& openChains, std::vector<CPolylinef>& closedLoops)
{
    if (!IsEdgeFindingEnabled()) return false;
    if (triangles.size() > static_cast<std::size_t>(std::max(GetEdgeFindingMaxTriangles(), 0))) return false;
    openChains.clear();
    closedLoops.clear();
    FindPolygonEdges(vertices, triangles, closedLoops, openChains, GetEdgeAngle());
    return true;
}

std::shared_ptr<rvPolygonObject> MakePolygonObject(int kind, std::vector<CFace> triangles)
{
    std::vector<Point> vertices;
    const std::vector<TriangleIndices> indices = Weld(triangles, vertices);
    std::vector<CPolylinef> openChains;
    std::vector<CPolylinef> closedLoops;
    FindEdgesIfEnabled(vertices, indices, openChains, closedLoops);
    auto object = MakePolygonObjectPtr(kind, std::move(triangles), std::move(openChains), std::move(closedLoops));
    // The edge records of the joined chains, as the object read back from a
    // job file finds them again: a contour picked on the fresh part refers
    // to an edge that a saved and reopened part still has.
    object->RebuildEdges(true);
    return object;
}

void FindEdgesOfTriangles(const std::vector<CFace>& triangles, std::vector<CPolylinef>& openChains,
                          std::vector<CPolylinef>& closedLoops)
{
    openChains.clear();
    closedLoops.clear();
    // Only the index triangles are filtered: no copy of the triangles.
    std::vector<Point> vertices;
    std::vector<TriangleIndices> indices = WeldCorners(triangles, vertices);
    std::erase_if(indices, RepeatsAnIndex);
    FindEdgesIfEnabled(vertices, indices, openChains, closedLoops);
}

void FindHoles(const std::shared_ptr<rvPolygonObject>& object, std::vector<hole>& holes, double unused,
               double tolerance)
{
    (void)unused;
    for (const PolygonEdge& edge : *object->GetEdges()) {
        hole found;
        if (FitHoleToLoop(found, edge.polyline, tolerance, 10)) holes.push_back(std::move(found));
    }
    MergeHoles(holes, tolerance);
}

std::vector<CPolyline2d> TopOutline(const std::vector<std::shared_ptr<rvPolygonObject>>& objects, int cells)
{
    BoundingBox box;
    std::size_t count = 0;
    for (const auto& object : objects) {
        if (object->IsSupport()) continue;
        box.Union(object->GetBounds());
        count += static_cast<std::size_t>(object->TriangleCount());
    }
    box.ExpandXY(0.2);
    return TraceTopOutline(box, cells, count, [&objects](const TriangleSink& sink) {
        for (const auto& object : objects) {
            if (object->IsSupport()) continue;
            object->VisitTriangles([&sink](const CFace& face) {
                sink(Point(face.p1), Point(face.p2), Point(face.p3));
                return true;
            });
        }
    });
}
