#include "support/surface_fed_one_by_one.h"

#include "camlib/polygon_geometry.h"
#include "rv/face.h"
#include "rv/indexed_polygon_object.h"
#include "rv/progress.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace camlib::test {

namespace {

// The bits of a float corner, for comparing surfaces exactly.
std::array<float, 3> SurfaceFeedCorner(const Pointf& p)
{
    return {p.x, p.y, p.z};
}

template <class T>
std::array<std::uint32_t, 4> SurfaceFeedFlags(const T& o)
{
    return {o.IsHidden(), o.IsHorizontal(), o.IsVertical(), o.IsVerticalSurface()};
}

}  // namespace

std::shared_ptr<rv::cl_geometry> SurfaceFedOneByOne(const polygon_geometry& part, double tolerance, bool listFirst)
{
    auto cl = MakeClGeometry(part.GetBounds(false), static_cast<int>(part.TotalTriangleCount()), tolerance, true);
    if (listFirst) cl->Finalize(MakeProgress());
    for (int m = 0; m < part.MeshCount(); ++m) {
        const rvIndexedPolygonObject& mesh = *part.GetMesh(m);
        MeshVertexList vertices;
        mesh.GetVertexList(vertices);
        for (const MeshVertex& v : vertices) cl->AddPoint(Point(v.position), Point(v.normal), false, false);
        MeshEdgeList edges;
        mesh.GetEdges(edges);
        for (const MeshEdge& e : edges) cl->AddLine(Point(e.start), Point(e.end), Point(e.normal), false, false);
        for (int i = 0; i < static_cast<int>(mesh.TriangleCount()); ++i) {
            const CFace face = mesh.GetTriangle(i);
            cl->AddTriangle(Point(face.p1), Point(face.p2), Point(face.p3), false);
        }
    }
    if (listFirst) {
        cl->SortBuckets(MakeProgress());
    } else {
        cl->Finalize(MakeProgress());
    }
    return cl;
}

void ExpectSameSurface(const rv::cl_geometry& a, const rv::cl_geometry& b)
{
    ASSERT_EQ(a.Points().size(), b.Points().size());
    ASSERT_EQ(a.Lines().size(), b.Lines().size());
    ASSERT_EQ(a.Triangles().size(), b.Triangles().size());
    ASSERT_EQ(a.VerticalFaces().size(), b.VerticalFaces().size());
    for (std::size_t k = 0; k < a.Points().size(); ++k) {
        const rv::cl_obj_point &p = a.Points()[k], &q = b.Points()[k];
        ASSERT_EQ(SurfaceFeedCorner(p.Position()), SurfaceFeedCorner(q.Position())) << "vertex " << k;
        ASSERT_EQ(SurfaceFeedCorner(p.GetNormal()), SurfaceFeedCorner(q.GetNormal())) << "vertex " << k;
        ASSERT_EQ(SurfaceFeedFlags(p), SurfaceFeedFlags(q)) << "vertex " << k;
    }
    for (std::size_t k = 0; k < a.Lines().size(); ++k) {
        const rv::cl_line &p = a.Lines()[k], &q = b.Lines()[k];
        ASSERT_EQ(SurfaceFeedCorner(p.P1()), SurfaceFeedCorner(q.P1())) << "edge " << k;
        ASSERT_EQ(SurfaceFeedCorner(p.P2()), SurfaceFeedCorner(q.P2())) << "edge " << k;
        ASSERT_EQ(SurfaceFeedCorner(p.GetNormal()), SurfaceFeedCorner(q.GetNormal())) << "edge " << k;
        ASSERT_EQ(SurfaceFeedFlags(p), SurfaceFeedFlags(q)) << "edge " << k;
    }
    for (std::size_t k = 0; k < a.Triangles().size(); ++k) {
        const rv::cl_triangle &p = a.Triangles()[k], &q = b.Triangles()[k];
        for (int c = 0; c < 3; ++c) ASSERT_EQ(SurfaceFeedCorner(p.Corner(c)), SurfaceFeedCorner(q.Corner(c))) << k;
        ASSERT_EQ(SurfaceFeedCorner(p.GetNormal()), SurfaceFeedCorner(q.GetNormal())) << "triangle " << k;
        ASSERT_EQ(SurfaceFeedFlags(p), SurfaceFeedFlags(q)) << "triangle " << k;
    }
    for (std::size_t k = 0; k < a.VerticalFaces().size(); ++k) {
        const auto &p = a.VerticalFaces()[k], &q = b.VerticalFaces()[k];
        ASSERT_TRUE(p.a.IsEqualExact(q.a) && p.b.IsEqualExact(q.b) && p.c.IsEqualExact(q.c)) << "wall " << k;
    }
    ASSERT_EQ(a.GridWidth(), b.GridWidth());
    ASSERT_EQ(a.GridHeight(), b.GridHeight());
    ASSERT_EQ(a.GetBoundingBox(), b.GetBoundingBox());
    for (int j = 0; j < a.GridHeight(); ++j) {
        for (int i = 0; i < a.GridWidth(); ++i) {
            ASSERT_EQ(a.Bucket(i, j).points, b.Bucket(i, j).points) << i << ", " << j;
            ASSERT_EQ(a.Bucket(i, j).lines, b.Bucket(i, j).lines) << i << ", " << j;
            ASSERT_EQ(a.Bucket(i, j).triangles, b.Bucket(i, j).triangles) << i << ", " << j;
        }
    }
}

}  // namespace camlib::test
