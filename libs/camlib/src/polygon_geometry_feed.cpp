// Feeding the meshes of a polygon geometry into a cutter-location geometry.
#include <algorithm>
#include <limits>
#include <vector>

#include "camlib/cl_geometry.h"
#include "camlib/polygon_geometry.h"
#include "rv/face.h"
#include "rv/indexed_polygon_object.h"
#include "rv/progress.h"

std::shared_ptr<rv::cl_geometry> polygon_geometry::FeedTarget(double, double, double tolerance,
                                                              std::shared_ptr<rv::progress> progress) const
{
    if (!progress) progress = MakeProgress();
    progress->Reset();
    const std::shared_ptr<rv::progress> meshNodes = progress->AddChild();
    meshNodes->CreateChildren(MeshCount());
    const std::shared_ptr<rv::progress> finalizeNode = progress->AddChild();

    const unsigned triangles = std::min<unsigned>(TotalTriangleCount(), std::numeric_limits<int>::max());
    std::shared_ptr<rv::cl_geometry> cl =
        MakeClGeometry(GetBounds(false), static_cast<int>(triangles), tolerance, true);
    for (int i = 0; i < MeshCount(); ++i) {
        FeedMesh(*meshes_[static_cast<std::size_t>(i)], cl, meshNodes->GetChild(i));
        if (progress->IsCancelled()) {
            cl.reset();
            progress->Finish();
            return nullptr;
        }
    }
    if (cl) cl->Finalize(finalizeNode);
    progress->Finish();
    return cl;
}

void polygon_geometry::FeedMesh(const rvIndexedPolygonObject& mesh, std::shared_ptr<rv::cl_geometry>& cl,
                                const std::shared_ptr<rv::progress>& node)
{
    if (!cl || node->IsCancelled()) return;
    const bool hidden = mesh.IsMarked();
    const long long steps = static_cast<long long>(mesh.TriangleCount()) + mesh.VertexCount();
    node->Reset(static_cast<int>(std::min<long long>(steps, std::numeric_limits<int>::max())));

    // Every vertex, edge and triangle, however small: leaving out any of
    // them lets a cutter sink. A flat end whose rim crosses a small steep
    // triangle rests on the triangle's inside where the rim crosses it, above
    // the corners under the cutter; a pointed or round tip over a small
    // triangle rests on its inside, its edges and corners lying further out,
    // where the cutter has risen.
    {
        MeshVertexList vertices;
        mesh.GetVertexList(vertices);
        cl->AddPoints(vertices.size(), [&vertices](std::size_t k) {
            return rv::cl_geometry::vertex_t{Point(vertices[k].position), Point(vertices[k].normal)};
        }, hidden, node.get());
        node->Step(static_cast<int>(std::min<std::size_t>(vertices.size(), std::numeric_limits<int>::max())));
    }
    // Edges and triangles are made on the calculation's pool and stored in
    // the mesh's order: the same surface whatever the number of threads.
    {
        MeshEdgeList edges;
        mesh.GetEdges(edges);
        cl->AddLines(edges.size(), [&edges](std::size_t k) {
            const MeshEdge& e = edges[k];
            return rv::cl_geometry::edge_t{Point(e.start), Point(e.end), Point(e.normal)};
        }, hidden, node.get());
    }
    const std::size_t count = mesh.TriangleCount();
    const bool fed = cl->AddTriangles(count, [&mesh](std::size_t k) {
        const CFace face = mesh.GetTriangle(static_cast<int>(k));
        return rv::cl_geometry::face_t{Point(face.p1), Point(face.p2), Point(face.p3)};
    }, hidden, node.get());
    if (!fed || node->IsCancelled()) {
        cl.reset();
        return;
    }
    node->Step(static_cast<int>(std::min<std::size_t>(count, std::numeric_limits<int>::max())));
    node->Finish();
}
