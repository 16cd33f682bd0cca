/*
 * Checks how FindPolygonEdges sorts the edges of an index mesh into closed loops and open chains.
 * The meshes are written out by hand as index lists or made by welding a soup of faces. Each test
 * hands over vertices, triangles, two output lists and a crease angle in degrees, then looks at
 * the polylines that come back. A closed loop repeats its first point at the end, so a triangle's
 * loop has 4 points.
 */
#include "rivelto/polygon_edges.h"

#include "rv/point_hash.h"
#include "support/mesh_soups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace polygon_edges_test {

namespace {

using rivelto::test::Box;
using rivelto::test::UvSphere;

// A welded mesh: vertices and index triangles.
struct Mesh {
    std::vector<Point> vertices;
    std::vector<TriangleIndices> triangles;
};

Mesh Weld(const std::vector<CFace>& faces)
{
    // Every face of a soup carries its own three corners. The hash gives corners that meet one
    // index, and without that each triangle would look like an island with a border of its own.
    PointHash hash(0.0025, 5000);
    Mesh mesh;
    for (const CFace& f : faces) {
        TriangleIndices t;
        t.i0 = hash.Add(Point(f.p1));
        t.i1 = hash.Add(Point(f.p2));
        t.i2 = hash.Add(Point(f.p3));
        mesh.triangles.push_back(t);
    }
    mesh.vertices = hash.points;
    return mesh;
}

Mesh Indexed(std::vector<Point> vertices, std::vector<std::vector<int>> triangles)
{
    Mesh mesh;
    mesh.vertices = std::move(vertices);
    for (const auto& t : triangles) mesh.triangles.push_back(TriangleIndices{t[0], t[1], t[2]});
    return mesh;
}

std::vector<CFace> WithoutTop(std::vector<CFace> faces)
{
    // The faces of an axis-aligned box have a normal z of -1, 0 or 1, so this takes away just the
    // two triangles of the top and leaves 10 of 12.
    std::erase_if(faces, [](const CFace& f) { return f.normal.z > 0.5f; });
    return faces;
}

// Whether some polyline has a and b as neighbouring points.
bool HasSegment(const std::vector<CPolylinef>& lines, const Point& a, const Point& b)
{
    for (const CPolylinef& l : lines) {
        for (int i = 0; i + 1 < l.Size(); ++i) {
            const Point u(l[i]), v(l[i + 1]);
            // Both directions count, since a chain may be walked from either end. The comparison
            // is exact on points that went through single precision, so ask only for coordinates a
            // float holds exactly, such as 0, 0.5 or 2.
            if ((u == a && v == b) || (u == b && v == a)) return true;
        }
    }
    return false;
}

TEST(PolygonEdgesTest, Cases)
{
    const Point a(0, 0, 0), b(1, 0, 0), d(0.5, 1, 0);
    // Two faces nearly folded onto each other: normals 170 degrees apart.
    const Point fin(0.5, std::cos(10.0 * 3.14159265358979 / 180.0), std::sin(10.0 * 3.14159265358979 / 180.0));
    struct Case {
        const char* name;
        Mesh mesh;
        int loops;
        int chains;
        std::vector<int> loopSizes;   // points per loop, in order
        std::vector<int> chainSizes;  // points per chain, when checked
    };
    // A cube corner joins three edges, so chains break there and each edge is a chain of 2 points.
    // Without its top the box keeps all 12, the rim edges now having one triangle each. The fin's
    // normals have a dot product of -0.985, yet its shared edge is expected to stay out, leaving
    // one loop round four corners: 5 points.
    const Case cases[] = {
        {"single triangle: one closed loop", Indexed({a, b, d}, {{0, 1, 2}}), 1, 0, {4}, {}},
        {"closed smooth sphere: nothing", Weld(UvSphere(Point(0, 0, 0), 10, 16, 32)), 0, 0, {}, {}},
        {"cube: 12 edges between branch corners", Weld(Box(Point(0, 0, 0), Point(1, 2, 3))), 0, 12, {},
         std::vector<int>(12, 2)},
        {"open box: rim and creases, 12 again", Weld(WithoutTop(Box(Point(0, 0, 0), Point(1, 2, 3)))), 0, 12, {},
         std::vector<int>(12, 2)},
        {"flat rectangle: its border, not the diagonal",
         Indexed({a, Point(2, 0, 0), Point(2, 1, 0), Point(0, 1, 0)}, {{0, 1, 2}, {0, 2, 3}}), 1, 0, {5}, {}},
        {"thin fin: the folded edge is flat", Indexed({a, b, d, fin}, {{0, 1, 2}, {1, 0, 3}}), 1, 0, {5}, {}},
        {"triangles with a repeated index add nothing", Indexed({a, b, d}, {{0, 0, 1}, {2, 1, 1}}), 0, 0, {}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<CPolylinef> loops;
        std::vector<CPolylinef> chains;
        FindPolygonEdges(k.mesh.vertices, k.mesh.triangles, loops, chains, 20.0);
        EXPECT_EQ(static_cast<int>(loops.size()), k.loops);
        EXPECT_EQ(static_cast<int>(chains.size()), k.chains);
        std::vector<int> loopSizes;
        for (const CPolylinef& l : loops) {
            loopSizes.push_back(l.Size());
            EXPECT_TRUE(l.First().IsEqualExact(l.Last()));
        }
        if (!k.loopSizes.empty()) {
            EXPECT_EQ(loopSizes, k.loopSizes);
        }
        std::vector<int> chainSizes;
        for (const CPolylinef& l : chains) chainSizes.push_back(l.Size());
        if (!k.chainSizes.empty()) {
            EXPECT_EQ(chainSizes, k.chainSizes);
        }
    }
}

TEST(PolygonEdgesTest, EdgeOfThreeTrianglesIsNeverUsed)
{
    // Three pages on the spine a-b: each page's two outer edges run from
    // branch a to branch b through its own corner.
    const Point a(0, 0, 0), b(0, 0, 2);
    const Mesh mesh = Indexed({a, b, Point(1, 0, 1), Point(-1, 1, 1), Point(-1, -1, 1)},
                              {{0, 1, 2}, {0, 1, 3}, {1, 0, 4}});
    std::vector<CPolylinef> loops;
    std::vector<CPolylinef> chains;
    FindPolygonEdges(mesh.vertices, mesh.triangles, loops, chains, 20.0);
    EXPECT_TRUE(loops.empty());
    ASSERT_EQ(chains.size(), 3u);
    for (const CPolylinef& chain : chains) EXPECT_EQ(chain.Size(), 3);
    EXPECT_FALSE(HasSegment(chains, a, b));
}

TEST(PolygonEdgesTest, CollinearTriangleMakesItsSharedEdgeAnEdge)
{
    // a, b, c on one line: the zero normal against the flat neighbour's
    // gives a dot product of 0.
    const Point a(0, 0, 0), b(1, 0, 0), c(2, 0, 0), d(0.5, 1, 0);
    const Mesh mesh = Indexed({a, b, c, d}, {{0, 1, 2}, {0, 1, 3}});
    std::vector<CPolylinef> loops;
    std::vector<CPolylinef> chains;
    FindPolygonEdges(mesh.vertices, mesh.triangles, loops, chains, 20.0);
    // The dot product of 0 lies below cos 20° = 0.94, which makes a-b an edge. Either list will
    // do, as the test does not settle whether it ends up in a loop or a chain.
    EXPECT_TRUE(HasSegment(chains, a, b) || HasSegment(loops, a, b));
}

TEST(PolygonEdgesTest, CreaseAngleDecides)
{
    // Two faces meeting at 30 degrees: an edge at a crease angle of 20, none
    // at 40 (then only the border loop).
    const double t = 30.0 * 3.14159265358979 / 180.0;
    // The normals are (0, 0, 1) and (0.5, 0, 0.87), 30 degrees apart. At 20 the shared edge
    // counts, its two ends become branches and three chains run between them: the edge itself and
    // the two outer sides of each triangle. At 40 only the border round four corners is left, one
    // loop.
    const Mesh mesh = Indexed({Point(0, 0, 0), Point(0, 2, 0), Point(1, 1, 0), Point(-std::cos(t), 1, std::sin(t))},
                              {{0, 2, 1}, {0, 1, 3}});
    struct Case {
        double crease;
        int loops;
        int chains;
    };
    for (const Case& c : {Case{20.0, 0, 3}, Case{40.0, 1, 0}}) {
        SCOPED_TRACE(c.crease);
        std::vector<CPolylinef> loops;
        std::vector<CPolylinef> chains;
        FindPolygonEdges(mesh.vertices, mesh.triangles, loops, chains, c.crease);
        EXPECT_EQ(static_cast<int>(loops.size()), c.loops);
        EXPECT_EQ(static_cast<int>(chains.size()), c.chains);
    }
}

TEST(PolygonEdgesTest, EmptyInputLeavesTheListsAlone)
{
    // The lists start with one and two entries, so clearing them would show as well as adding to
    // them.
    std::vector<CPolylinef> loops(1);
    std::vector<CPolylinef> chains(2);
    const Mesh mesh = Indexed({Point(0, 0, 0), Point(1, 0, 0), Point(0, 1, 0)}, {{0, 1, 2}});
    // With no vertices the indices 0 to 2 point at nothing, so the call has to return before it
    // looks any up.
    FindPolygonEdges({}, mesh.triangles, loops, chains, 20.0);
    FindPolygonEdges(mesh.vertices, {}, loops, chains, 20.0);
    EXPECT_EQ(loops.size(), 1u);
    EXPECT_EQ(chains.size(), 2u);
}

TEST(PolygonEdgesTest, ChainsNeverPassABranchVertex)
{
    // Two squares sharing a corner: that corner has four border edges.
    const Mesh mesh = Indexed({Point(0, 0, 0), Point(1, 0, 0), Point(1, 1, 0), Point(0, 1, 0), Point(2, 1, 0),
                               Point(2, 2, 0), Point(1, 2, 0)},
                              {{0, 1, 2}, {0, 2, 3}, {2, 4, 5}, {2, 5, 6}});
    std::vector<CPolylinef> loops;
    std::vector<CPolylinef> chains;
    FindPolygonEdges(mesh.vertices, mesh.triangles, loops, chains, 20.0);
    // Each square's border starts and ends at the shared corner: closed.
    ASSERT_EQ(loops.size(), 2u);
    EXPECT_TRUE(chains.empty());
    for (const CPolylinef& loop : loops) {
        EXPECT_EQ(loop.Size(), 5);
        EXPECT_EQ(Point(loop.First()), Point(1, 1, 0));
        // A single loop through both squares would have the shared corner in its middle; each loop
        // may have it only as its two ends.
        for (int i = 1; i + 1 < loop.Size(); ++i) EXPECT_NE(Point(loop[i]), Point(1, 1, 0));
    }
}

}  // namespace

}  // namespace polygon_edges_test
