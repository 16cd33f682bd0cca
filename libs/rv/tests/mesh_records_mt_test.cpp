// The vertex and edge records of a mesh made on the calculation's pool: the
// records of a plain pass over the triangles in order, bit for bit, on pools
// of one and several workers. Also built with ThreadSanitizer, which turns
// any data race into a failure.
#include "rv/face.h"
#include "rv/indexed_polygon_object.h"
#include "rv/rigid_transform.h"
#include "rv/thread_pool.h"
#include "support/sheet_faces.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace mesh_records_mt_test {

namespace {

// A sheet of 160 x 120 cells (about 38,000 triangles) of ridges and
// furrows: neighbouring columns slope up and down equally steeply, so that
// the triangles round a ridge or a furrow tie on |z| with normals that
// differ; the far half of the rows slopes more steeply. A cliff of upright
// triangles (normal z 0) stands along one side, and a sliver welds shut into
// a vertex no triangle uses.
std::unique_ptr<rvIndexedPolygonObject> Ridges()
{
    constexpr int nx = 160, ny = 120;
    const auto at = [](int i, int j) { return Point(0.5 * i, 0.5 * j, (i % 2) * (j < 60 ? 0.3 : 0.7)); };
    std::vector<CFace> faces = rv::test::SheetFaces(nx, ny, at);
    for (int j = 0; j < ny; ++j) {
        const Point a = at(0, j), b = at(0, j + 1), top(0.0, 0.5 * j, 9.0), topNext(0.0, 0.5 * (j + 1), 9.0);
        faces.emplace_back(a, b, topNext, Point(-1, 0, 0));
        faces.emplace_back(a, topNext, top, Point(-1, 0, 0));
    }
    const Point high(10.0, 10.0, 99.0);
    faces.emplace_back(high, high + Point(1e-6, 0, 0), high + Point(0, 1e-6, 0), Point(0, 0, 1));
    return rvIndexedPolygonObject::Build(faces, MeshKind::Part);
}

std::array<float, 3> Bits(const Pointf& p)
{
    return {p.x, p.y, p.z};
}

// The corners of each triangle as vertex indices, found by position.
std::vector<std::array<std::uint32_t, 3>> Corners(const rvIndexedPolygonObject& mesh)
{
    std::map<std::array<float, 3>, std::uint32_t> indexOf;
    for (std::uint32_t v = 0; v < mesh.VertexCount(); ++v) {
        Pointf p;
        EXPECT_TRUE(mesh.GetVertex(static_cast<int>(v), p));
        indexOf[Bits(p)] = v;
    }
    EXPECT_EQ(indexOf.size(), mesh.VertexCount());
    std::vector<std::array<std::uint32_t, 3>> corners;
    for (std::uint32_t t = 0; t < mesh.TriangleCount(); ++t) {
        const CFace face = mesh.GetTriangle(static_cast<int>(t));
        corners.push_back({indexOf.at(Bits(face.p1)), indexOf.at(Bits(face.p2)), indexOf.at(Bits(face.p3))});
    }
    return corners;
}

TEST(MeshRecordsThreads, VerticesAndEdgesAreThoseOfAPlainPassOnEveryPool)
{
    const std::unique_ptr<rvIndexedPolygonObject> mesh = Ridges();
    ASSERT_GT(mesh->TriangleCount(), 38000u);
    const auto corners = Corners(*mesh);

    // Triangle by triangle, in order: a normal replaces the kept one only
    // when its |z| is strictly greater. Counted: the vertices where a later
    // triangle ties with a different normal.
    std::vector<Pointf> vertexNormals(mesh->VertexCount(), Pointf(1, 0, 0));
    int ties = 0;
    std::map<std::pair<std::uint32_t, std::uint32_t>, Pointf> edges;
    for (std::uint32_t t = 0; t < mesh->TriangleCount(); ++t) {
        const Pointf normal(mesh->GetTriangle(static_cast<int>(t)).normal);
        for (int c = 0; c < 3; ++c) {
            Pointf& kept = vertexNormals[corners[t][c]];
            if (std::fabs(normal.z) > std::fabs(kept.z)) kept = normal;
            ties += std::fabs(normal.z) == std::fabs(kept.z) && normal.z != 0.0f && Bits(normal) != Bits(kept);
            const std::uint32_t u = corners[t][c], v = corners[t][(c + 1) % 3];
            const auto [at, added] = edges.try_emplace({std::min(u, v), std::max(u, v)}, normal);
            if (!added && std::fabs(normal.z) > std::fabs(at->second.z)) at->second = normal;
        }
    }
    // The ties the sheet is made for, and the start normal kept.
    int keptStart = 0;
    for (const Pointf& n : vertexNormals) keptStart += Bits(n) == Bits(Pointf(1, 0, 0));
    EXPECT_GT(ties, 1000);
    EXPECT_GT(keptStart, 120);

    for (const int workers : {1, 3, 8}) {
        SCOPED_TRACE(workers);
        rv::ThreadPool pool(workers);
        const rv::ThreadPoolScope use(pool);
        MeshVertexList vertices;
        mesh->GetVertexList(vertices);
        ASSERT_EQ(vertices.size(), vertexNormals.size());
        for (std::uint32_t v = 0; v < vertices.size(); ++v) {
            Pointf p;
            ASSERT_TRUE(mesh->GetVertex(static_cast<int>(v), p));
            ASSERT_EQ(Bits(vertices[v].position), Bits(p)) << "vertex " << v;
            ASSERT_EQ(Bits(vertices[v].normal), Bits(vertexNormals[v])) << "vertex " << v;
        }
        MeshEdgeList made;
        mesh->GetEdges(made);
        ASSERT_EQ(made.size(), edges.size());
        std::size_t k = 0;
        for (const auto& [pair, normal] : edges) {
            Pointf start, end;
            ASSERT_TRUE(mesh->GetVertex(static_cast<int>(pair.first), start));
            ASSERT_TRUE(mesh->GetVertex(static_cast<int>(pair.second), end));
            ASSERT_EQ(Bits(made[k].start), Bits(start)) << "edge " << k;
            ASSERT_EQ(Bits(made[k].end), Bits(end)) << "edge " << k;
            ASSERT_EQ(Bits(made[k].normal), Bits(normal)) << "edge " << k;
            ++k;
        }
    }
}

// A copy of a mesh is made, and a mesh moved, in pieces on the calculation's
// pool: on pools of one, three and eight workers the copy holds every
// vertex, corner and normal of the original, the moved vertices are those
// the transform gives one by one, and each normal is turned as the
// difference of two moved points turns it.
TEST(MeshRecordsThreads, CopiesAndMovesMatchAPlainPassOnEveryPool)
{
    const std::unique_ptr<rvIndexedPolygonObject> mesh = Ridges();
    RigidTransform move;
    move.SetRotation(Point(0.3, -0.5, 0.8), 0.7);
    move.SetOrigin(Point(12.5, -3.25, 40.0));
    std::vector<std::array<float, 3>> moved;
    for (std::uint32_t v = 0; v < mesh->VertexCount(); ++v) {
        Pointf p;
        ASSERT_TRUE(mesh->GetVertex(static_cast<int>(v), p));
        const Point q = move.ApplyInverse(Point(p));
        moved.push_back(Bits(Pointf(q)));
    }

    for (const int workers : {1, 3, 8}) {
        SCOPED_TRACE(workers);
        rv::ThreadPool pool(workers);
        const rv::ThreadPoolScope use(pool);
        const std::shared_ptr<rvIndexedPolygonObject> copy = mesh->Clone();
        ASSERT_EQ(copy->VertexCount(), mesh->VertexCount());
        ASSERT_EQ(copy->TriangleCount(), mesh->TriangleCount());
        for (std::uint32_t t = 0; t < mesh->TriangleCount(); ++t) {
            const CFace a = mesh->GetTriangle(static_cast<int>(t)), b = copy->GetTriangle(static_cast<int>(t));
            ASSERT_EQ(Bits(Pointf(a.p1)), Bits(Pointf(b.p1))) << "triangle " << t;
            ASSERT_EQ(Bits(Pointf(a.p2)), Bits(Pointf(b.p2))) << "triangle " << t;
            ASSERT_EQ(Bits(Pointf(a.p3)), Bits(Pointf(b.p3))) << "triangle " << t;
            ASSERT_EQ(Bits(Pointf(a.normal)), Bits(Pointf(b.normal))) << "triangle " << t;
        }
        copy->Transform(move, false);
        for (std::uint32_t v = 0; v < copy->VertexCount(); ++v) {
            Pointf p;
            ASSERT_TRUE(copy->GetVertex(static_cast<int>(v), p));
            ASSERT_EQ(Bits(p), moved[v]) << "vertex " << v;
        }
        for (std::uint32_t t = 0; t < mesh->TriangleCount(); ++t) {
            const Point n(mesh->GetTriangle(static_cast<int>(t)).normal);
            const Point turned = move.ApplyInverse(n) - move.ApplyInverse(Point(0, 0, 0));
            ASSERT_LT(Point(copy->GetTriangle(static_cast<int>(t)).normal).Distance(turned), 1e-6) << "triangle " << t;
        }
    }
}

}  // namespace

}  // namespace mesh_records_mt_test
