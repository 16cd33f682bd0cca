/*
 * Builds indexed meshes from lists of triangles and checks what their operations give: welding,
 * index access, moving, extents, edge and vertex lists, line intersection and visiting. Build
 * numbers vertices in the order their corners first appear, and many expected values rest on that
 * numbering. Face supplies single triangles, Cube a closed box of 8 vertices and 12 triangles, and
 * Vertex reads one vertex back. Coordinates are kept as floats, so tests compare exactly where the
 * values survive that rounding and with a small tolerance after rotations.
 */
#include "rv/indexed_polygon_object.h"

#include "rv/bounding_box.h"
#include "rv/exception.h"
#include "rv/face.h"
#include "rv/rigid_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <map>
#include <numbers>
#include <utility>

namespace indexed_polygon_object_test {

namespace {

CFace Face(const Point& a, const Point& b, const Point& c, const Point& n = {0, 0, 1})
{
    return CFace(a, b, c, n);
}

// The 12 triangles of the axis-aligned cube from lo to lo + size.
std::vector<CFace> Cube(const Point& lo, double size)
{
    std::vector<CFace> faces;
    // The bits of i choose the side: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 (binary 101)
    // is lo + (size, 0, size).
    const auto corner = [&](int i) {
        return Point(lo.x + size * (i & 1), lo.y + size * ((i >> 1) & 1), lo.z + size * ((i >> 2) & 1));
    };
    // The corners are ordered so that the right-hand rule points out of the cube: 0, 2, 3 on the
    // bottom gives -z, and 4, 5, 7 on the top gives +z. Each quad is cut from its first to its
    // third corner, and both halves keep the order. Reversing a row would turn its normals
    // inwards.
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& q : quads) {
        CFace a(corner(q[0]), corner(q[1]), corner(q[2]), Point());
        CFace b(corner(q[0]), corner(q[2]), corner(q[3]), Point());
        a.RecomputeNormal();
        b.RecomputeNormal();
        faces.push_back(a);
        faces.push_back(b);
    }
    return faces;
}

Pointf Vertex(const rvIndexedPolygonObject& mesh, int i)
{
    Pointf p;
    EXPECT_TRUE(mesh.GetVertex(i, p));
    return p;
}

TEST(IndexedPolygonObject, WeldingOfSharedEdgesAroundTheGridCell)
{
    // The weld grid is 0.0001 mm (as float, 9.999999747e-05): cell k holds
    // x in [(k − 0.5), (k + 0.5)) × tolerance. Around x = 1 the cell
    // boundaries lie at 1.00005 and 0.99995.
    struct Case {
        const char* why;
        double base, other;  // x of the shared edge in the first and the second face
        // The first face brings three vertices. The second adds just (2, 0, 0) when the shared
        // edge welds, which makes 4, or three more when it does not, which makes 6.
        std::uint32_t vertices;
    };
    // The cell decides, not the distance: 0.99996 and 1.00004 are 0.00008 apart and weld, while
    // 1.00004 and 1.00006 are 0.00002 apart and do not.
    const Case cases[] = {
        {"exactly shared", 1.0, 1.0, 4},
        {"0.00003 apart inside one cell", 1.0, 1.00003, 4},
        {"0.00008 apart inside one cell", 0.99996, 1.00004, 4},
        {"0.00002 apart across the boundary at 1.00005", 1.00004, 1.00006, 6},
        {"a whole tolerance apart", 1.0, 1.0001, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::vector<CFace> faces = {
            Face({0, 0, 0}, {c.base, 0, 0}, {c.base, 1, 0}),
            Face({c.other, 0, 0}, {2, 0, 0}, {c.other, 1, 0}),
        };
        auto mesh = rvIndexedPolygonObject::Build(faces, MeshKind::Part);
        EXPECT_EQ(mesh->VertexCount(), c.vertices);
        EXPECT_EQ(mesh->TriangleCount(), 2u);
        // A vertex is the first corner of its cell, exactly.
        EXPECT_TRUE(Vertex(*mesh, 1).IsEqualExact(Pointf(Point(c.base, 0, 0))));
    }
}

TEST(IndexedPolygonObject, CollapsedTrianglesAreDroppedTheirCornersKept)
{
    // The vertices come out as (0, 0, 0), (1, 0, 0), (5, 5, 5) and (0, 1, 0). The first face is
    // dropped, yet its third corner has been numbered by then, and 0.00001 has gone into vertex 0.
    const std::vector<CFace> faces = {
        Face({0, 0, 0}, {0.00001, 0, 0}, {1, 0, 0}),  // corners 0 and 1 weld
        Face({5, 5, 5}, {5, 5, 5}, {5, 5, 5}),        // all three weld
        Face({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}),
    };
    auto mesh = rvIndexedPolygonObject::Build(faces, MeshKind::Tab);
    EXPECT_EQ(mesh->TriangleCount(), 1u);
    EXPECT_EQ(mesh->VertexCount(), 4u);  // (5, 5, 5) stays although no triangle uses it
    EXPECT_TRUE(mesh->IsMarked());
    const CFace t = mesh->GetTriangle(0);
    EXPECT_TRUE(t.p1.IsEqualExact({0, 0, 0}));
    EXPECT_TRUE(t.p2.IsEqualExact({1, 0, 0}));
    EXPECT_TRUE(t.p3.IsEqualExact({0, 1, 0}));
    EXPECT_TRUE(t.normal.IsEqualExact({0, 0, -1}));  // as given, not recomputed
    // 132 bytes: 48 for four vertices, 36 for one triangle, and a fixed 48 that a fresh mesh
    // reports too. A dropped triangle costs nothing itself, but the unused vertex it leaves is
    // counted.
    EXPECT_EQ(mesh->MemoryUsage(), 12u * 4 + 36u * 1 + 48);
}

TEST(IndexedPolygonObject, EmptyMeshes)
{
    rvIndexedPolygonObject fresh;
    EXPECT_TRUE(fresh.IsEmpty());
    EXPECT_FALSE(fresh.IsMarked());
    EXPECT_EQ(fresh.MemoryUsage(), 48u);

    auto built = rvIndexedPolygonObject::Build({}, MeshKind::Part);
    // Building ends the empty state even when there are no faces, so the counts, not IsEmpty, tell
    // whether the mesh has triangles.
    EXPECT_FALSE(built->IsEmpty());
    EXPECT_EQ(built->VertexCount(), 0u);
    EXPECT_EQ(built->TriangleCount(), 0u);
    // The sevens show that a failed GetExtents leaves its six outputs alone, so a caller has to
    // test the result before using them.
    double v[6] = {7, 7, 7, 7, 7, 7};
    EXPECT_FALSE(built->GetExtents(v[0], v[1], v[2], v[3], v[4], v[5]));
    for (double x : v) EXPECT_EQ(x, 7.0);
    EXPECT_FALSE(built->GetBoundingBox(RigidTransform()).IsValid());

    auto cube = rvIndexedPolygonObject::Build(Cube({0, 0, 0}, 1), MeshKind::Tab);
    cube->Clear();
    EXPECT_TRUE(cube->IsEmpty());
    EXPECT_TRUE(cube->IsMarked());  // Clear keeps the marker
    EXPECT_EQ(cube->VertexCount(), 0u);
}

TEST(IndexedPolygonObject, IndexAccess)
{
    auto mesh = rvIndexedPolygonObject::Build(Cube({0, 0, 0}, 1), MeshKind::Part);
    ASSERT_EQ(mesh->VertexCount(), 8u);
    ASSERT_EQ(mesh->TriangleCount(), 12u);
    Pointf p(9, 9, 9);
    EXPECT_FALSE(mesh->GetVertex(-1, p));
    EXPECT_FALSE(mesh->GetVertex(8, p));
    EXPECT_TRUE(p.IsEqualExact({9, 9, 9}));
    EXPECT_TRUE(mesh->GetVertex(7, p));
    // GetTriangle returns its face by value and has no flag for failure, so a bad index throws
    // where GetVertex returns false.
    EXPECT_THROW(mesh->GetTriangle(12), rv::Exception);
    EXPECT_THROW(mesh->GetTriangle(-1), rv::Exception);
}

TEST(IndexedPolygonObject, RotationsTurnClockwiseSeenFromTheAxisTip)
{
    struct Case {
        const char* rotation;
        void (rvIndexedPolygonObject::*rotate)(double);
        Point from, to;
        Point normal;  // (0, 0, 1) turned
    };
    const Case cases[] = {
        {"Z by 90", &rvIndexedPolygonObject::RotateZDeg, {1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
        {"X by 90", &rvIndexedPolygonObject::RotateXDeg, {0, 1, 0}, {0, 0, -1}, {0, 1, 0}},
        {"Y by 90", &rvIndexedPolygonObject::RotateYDeg, {0, 0, 1}, {-1, 0, 0}, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        // The default normal (0, 0, 1) is not perpendicular to these triangles. For Z the corners
        // are (1, 0, 0), (2, 0, 0) and (3, 1, 1), whose own normal lies along (0, -1, 1). The
        // expected normals are therefore met by turning the stored one, not by working it out
        // again from the corners.
        auto mesh = rvIndexedPolygonObject::Build({Face(c.from, c.from * 2.0, c.from * 2.0 + Point(1, 1, 1))},
                                                  MeshKind::Part);
        (mesh.get()->*c.rotate)(90.0);
        const Pointf v = Vertex(*mesh, 0);
        // cos(π/2) is 6e-17 and the result is rounded to float.
        EXPECT_LT(Point(v).Distance(c.to), 1e-7);
        EXPECT_LT(Point(mesh->GetTriangle(0).normal).Distance(c.normal), 1e-7) << "the normal turns too";
    }
}

TEST(IndexedPolygonObject, TranslateScaleAndExtents)
{
    auto mesh = rvIndexedPolygonObject::Build(Cube({0, 0, 0}, 1), MeshKind::Part);
    mesh->Translate(1, 2, 3);
    double e[6];
    ASSERT_TRUE(mesh->GetExtents(e[0], e[1], e[2], e[3], e[4], e[5]));
    const double expected[6] = {1, 2, 3, 2, 3, 4};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(e[i], expected[i]) << i;

    // The negative factor swaps the ends of the y range: 2 to 3 becomes -2 to -3, so the minimum
    // is now -3. Scaling the old minimum and maximum separately would put -2 in the minimum. The
    // numbers are exact in binary, so the comparison needs no tolerance.
    mesh->ScaleXYZ(2.0f, -1.0f, 0.5f);
    ASSERT_TRUE(mesh->GetExtents(e[0], e[1], e[2], e[3], e[4], e[5]));
    const double scaled[6] = {2, -3, 1.5, 4, -2, 2};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(e[i], scaled[i]) << i;
}

TEST(IndexedPolygonObject, BoundingBoxCountsUsedVerticesInTheTransformsFrame)
{
    std::vector<CFace> faces = Cube({0, 0, 0}, 1);
    faces.push_back(Face({50, 50, 50}, {50, 50, 50}, {50, 50, 50}));  // dropped, vertex kept
    auto mesh = rvIndexedPolygonObject::Build(faces, MeshKind::Part);
    ASSERT_EQ(mesh->VertexCount(), 9u);

    RigidTransform t;
    t.SetOrigin({10, 0, 0});
    const BoundingBox box = mesh->GetBoundingBox(t);  // corners mapped by ApplyInverse: x − 10
    ASSERT_TRUE(box.IsValid());
    EXPECT_TRUE(box.min.IsEqualExact({-10, 0, 0}));
    // Vertex 8 at (50, 50, 50) belongs to no triangle. Were it counted, the maximum would be (40,
    // 50, 50).
    EXPECT_TRUE(box.max.IsEqualExact({-9, 1, 1}));

    // Forward, then inverse, gives the vertices back (to float rounding).
    RigidTransform r;
    r.SetRotation({1, 2, 3}, 0.7);
    r.SetOrigin({5, -3, 2});
    auto copy = mesh->Clone();
    copy->Transform(r, true);
    // Without this check, a Transform that did nothing would pass the comparison after the way
    // back.
    EXPECT_GT(Point(Vertex(*copy, 7)).Distance(Point(Vertex(*mesh, 7))), 1.0);
    copy->Transform(r, false);
    for (int i = 0; i < 9; ++i) EXPECT_LT(Point(Vertex(*copy, i)).Distance(Point(Vertex(*mesh, i))), 1e-5) << i;
}

// A moved mesh's normals are those of its moved triangles: a cube turned
// over (180 degrees about X, as for a bottom side) or turned about a slanted
// axis, either way, holds for each triangle the unit normal its winding
// gives, as before it was turned.
TEST(IndexedPolygonObject, TransformTurnsTheNormalsWithTheTriangles)
{
    const auto mesh = rvIndexedPolygonObject::Build(Cube({0, 0, 0}, 10), MeshKind::Part);
    RigidTransform over;
    // Half a turn is its own inverse, so this case cannot show a normal turned the wrong way. The
    // slanted rotation can, and its origin also brings out a normal shifted as if it were a
    // position.
    over.SetRotation({1, 0, 0}, std::numbers::pi);
    RigidTransform slanted;
    slanted.SetRotation({1, 2, 3}, 0.7);
    slanted.SetOrigin({5, -3, 2});
    for (const RigidTransform& t : {over, slanted}) {
        for (const bool forward : {true, false}) {
            SCOPED_TRACE(forward ? "forward" : "inverse");
            auto copy = mesh->Clone();
            copy->Transform(t, forward);
            for (int i = 0; i < 12; ++i) {
                CFace face = copy->GetTriangle(i);
                // Taken first, because RecomputeNormal overwrites the face's normal with the one
                // its moved corners give.
                const Point stored(face.normal);
                face.RecomputeNormal();
                EXPECT_LT(stored.Distance(Point(face.normal)), 1e-6) << "triangle " << i;
            }
        }
    }
}

TEST(IndexedPolygonObject, CloneIsIndependent)
{
    auto mesh = rvIndexedPolygonObject::Build(Cube({0, 0, 0}, 1), MeshKind::Tab);
    std::shared_ptr<rvIndexedPolygonObject> copy = mesh->Clone();
    copy->Translate(10, 0, 0);
    EXPECT_TRUE(copy->IsMarked());
    EXPECT_EQ(copy->TriangleCount(), 12u);
    EXPECT_TRUE(Vertex(*mesh, 0).IsEqualExact({0, 0, 0}));
    EXPECT_TRUE(Vertex(*copy, 0).IsEqualExact({10, 0, 0}));
    for (int i = 0; i < 12; ++i) EXPECT_TRUE(copy->GetTriangle(i).normal.IsEqualExact(mesh->GetTriangle(i).normal));
}

TEST(IndexedPolygonObject, EdgesAreUniqueAndKeepTheSteepestNormal)
{
    struct Case {
        const char* why;
        Point n1, n2;
        Point sharedNormal;
    };
    // The size of z decides, not its sign: -0.8 beats 0.5. On a tie, 0.8 against -0.8, the normal
    // already held stays, so the order of the triangles matters.
    const Case cases[] = {
        {"second has larger |z|", {0, 0, 0.5}, {0, 0, -0.8}, {0, 0, -0.8}},
        {"first has larger |z|", {0.6, 0, 0.8}, {1, 0, 0}, {0.6, 0, 0.8}},
        {"equal |z|: the first triangle's", {0.6, 0, 0.8}, {0, 0.6, -0.8}, {0.6, 0, 0.8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Vertices 0 (0,0,0), 1 (1,0,0), 2 (0,1,0), 3 (1,1,0); shared edge 1–2.
        auto mesh = rvIndexedPolygonObject::Build(
            {Face({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, c.n1), Face({1, 0, 0}, {1, 1, 0}, {0, 1, 0}, c.n2)}, MeshKind::Part);
        MeshEdgeList edges(3);  // cleared by GetEdges
        mesh->GetEdges(edges);
        ASSERT_EQ(edges.size(), 5u);
        // Ascending (lo, hi): 0–1, 0–2, 1–2, 1–3, 2–3.
        const Pointf starts[5] = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        const Pointf ends[5] = {{1, 0, 0}, {0, 1, 0}, {0, 1, 0}, {1, 1, 0}, {1, 1, 0}};
        for (int i = 0; i < 5; ++i) {
            EXPECT_TRUE(edges[i].start.IsEqualExact(starts[i])) << i;
            EXPECT_TRUE(edges[i].end.IsEqualExact(ends[i])) << i;
        }
        EXPECT_TRUE(edges[0].normal.IsEqualExact(Pointf(c.n1)));
        EXPECT_TRUE(edges[2].normal.IsEqualExact(Pointf(c.sharedNormal)));
        EXPECT_TRUE(edges[4].normal.IsEqualExact(Pointf(c.n2)));
    }
}

// A mesh the edges are gathered from on the pool: a fan of 200 triangles
// round one vertex (one vertex with many edges), beside a sheet of 30 x 30
// squares whose normals tilt from square to square, so that a shared edge
// keeps the steeper of its two normals. Checked against a plain map of
// vertex pairs, triangle by triangle.
TEST(IndexedPolygonObject, EdgesOfALargeMeshMatchAPlainCount)
{
    std::vector<CFace> faces;
    for (int k = 0; k < 200; ++k) {
        // The last b is 2π, whose sine comes out near -2.4e-16 instead of 0. That point welds with
        // the first rim point and closes the fan, which then has 201 vertices and 400 edges.
        const double a = 2 * std::numbers::pi * k / 200, b = 2 * std::numbers::pi * (k + 1) / 200;
        // The fan normals share the z of 0.8, so each spoke is a tie between two triangles and
        // keeps the normal of the earlier one.
        faces.push_back(Face({-50, 0, 1}, {-50 + std::cos(a), std::sin(a), 0}, {-50 + std::cos(b), std::sin(b), 0},
                             {std::cos(a) * 0.5, 0, 0.8}));
    }
    for (int j = 0; j < 30; ++j) {
        for (int i = 0; i < 30; ++i) {
            const Point p(i, j, 0), q(i + 1, j, 0), r(i + 1, j + 1, 0), t(i, j + 1, 0);
            // Within a square the diagonal chooses between |z| of 1 - tilt and 1 - 0.5 × tilt. For
            // i = 1, j = 0 the tilt is 0.7, so 0.65 wins over 0.3 and the second triangle's normal
            // is kept. At tilt 0 both are 1 and the first one stays.
            const double tilt = 0.1 * ((i * 7 + j * 3) % 9);
            faces.push_back(Face(p, q, r, {tilt, 0, 1 - tilt}));
            faces.push_back(Face(p, r, t, {0, tilt, -(1 - 0.5 * tilt)}));
        }
    }
    auto mesh = rvIndexedPolygonObject::Build(faces, MeshKind::Part);
    std::map<std::array<float, 3>, std::uint32_t> indexOf;
    for (std::uint32_t v = 0; v < mesh->VertexCount(); ++v) {
        const Pointf p = Vertex(*mesh, static_cast<int>(v));
        indexOf[{p.x, p.y, p.z}] = v;
    }
    // Triangle corners are turned back into indices by their exact coordinates. That works only if
    // no two vertices share a position, which equal sizes prove.
    ASSERT_EQ(indexOf.size(), mesh->VertexCount());
    std::map<std::pair<std::uint32_t, std::uint32_t>, Pointf> expected;
    for (std::uint32_t i = 0; i < mesh->TriangleCount(); ++i) {
        const CFace face = mesh->GetTriangle(static_cast<int>(i));
        const Pointf normal(face.normal);
        std::uint32_t corners[3];
        int n = 0;
        for (const Pointf& f : {face.p1, face.p2, face.p3}) {
            corners[n++] = indexOf.at({f.x, f.y, f.z});
        }
        for (int c = 0; c < 3; ++c) {
            const std::uint32_t u = corners[c], v = corners[(c + 1) % 3];
            const auto [at, added] = expected.try_emplace({std::min(u, v), std::max(u, v)}, normal);
            // Strictly greater, so that a tie keeps the earlier triangle's normal.
            if (!added && std::fabs(normal.z) > std::fabs(at->second.z)) at->second = normal;
        }
    }
    MeshEdgeList edges;
    mesh->GetEdges(edges);
    ASSERT_EQ(edges.size(), expected.size());
    std::size_t k = 0;
    // The map is sorted by (lo, hi), the order GetEdges gives, so the two lists can be walked side
    // by side.
    for (const auto& [pair, normal] : expected) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(edges[k].start.IsEqualExact(Vertex(*mesh, static_cast<int>(pair.first))));
        EXPECT_TRUE(edges[k].end.IsEqualExact(Vertex(*mesh, static_cast<int>(pair.second))));
        EXPECT_TRUE(edges[k].normal.IsEqualExact(normal));
        ++k;
    }
}

TEST(IndexedPolygonObject, VertexListNormals)
{
    auto mesh = rvIndexedPolygonObject::Build({Face({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0.6, 0.8}),
                                               Face({1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, -1}),
                                               Face({0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}),
                                               Face({7, 7, 7}, {7, 7, 7}, {7, 7, 7})},
                                              MeshKind::Part);
    MeshVertexList list;
    mesh->GetVertexList(list);
    ASSERT_EQ(list.size(), 6u);  // 0, 1, 2, 3 (1,1,0), 4 (0,0,1), 5 (7,7,7) unused
    // A vertex takes the normal with the largest |z| among its triangles: vertex 0 chooses 0.8
    // over 0, and vertex 1 chooses -1 over 0.8. Vertex 5 has no triangle and is still expected to
    // hold (1, 0, 0).
    const Pointf normals[6] = {{0, 0.6f, 0.8f}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {1, 0, 0}, {1, 0, 0}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(list[i].position.IsEqualExact(Vertex(*mesh, i)));
        EXPECT_TRUE(list[i].normal.IsEqualExact(normals[i]));
    }
}

TEST(IndexedPolygonObject, IntersectLineEntryIsTheHitMetFirstFromP0)
{
    // The cube spans z 60 to 70 (and x, y 0 to 10). Hits in the half of the
    // segment nearer p0 are ordered by their position along the line too.
    auto mesh = rvIndexedPolygonObject::Build(Cube({0, 0, 60}, 10), MeshKind::Part);
    struct Case {
        const char* why;
        Point p0, p1;
        double entryZ, exitZ;
    };
    // The two points give a line without ends. Measured from p0 in lengths of p1 - p0, the upward
    // case hits at 6 and 7, both beyond p1, and the case starting inside hits at -2/38 and 8/38.
    // The smaller value is the entry, even behind p0.
    const Case cases[] = {
        {"downwards, both hits in the near half", {5, 5, 100}, {5, 5, -100}, 70, 60},
        {"downwards, both hits in the far half", {5, 5, 200}, {5, 5, 50}, 70, 60},
        {"upwards", {5, 5, 0}, {5, 5, 10}, 60, 70},
        {"starting inside, hits on both sides of p0", {5, 5, 62}, {5, 5, 100}, 60, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Point entry, exit;
        ASSERT_TRUE(mesh->IntersectLine(c.p0, c.p1, entry, exit));
        EXPECT_NEAR(entry.z, c.entryZ, 1e-9);
        EXPECT_NEAR(exit.z, c.exitZ, 1e-9);
        EXPECT_NEAR(entry.x, 5, 1e-9);
    }

    Point entry(1, 2, 3), exit(4, 5, 6);
    EXPECT_FALSE(mesh->IntersectLine({50, 50, 0}, {50, 50, 1}, entry, exit));
    EXPECT_FALSE(mesh->IntersectLine({5, 5, 0}, {5, 5, 0}, entry, exit));  // no direction
    EXPECT_TRUE(entry.IsEqualExact({1, 2, 3}));
    EXPECT_TRUE(exit.IsEqualExact({4, 5, 6}));
}

TEST(IndexedPolygonObject, ForEachTriangleInIndexOrder)
{
    struct Collect : TriangleVisitor {
        std::vector<CFace> seen;
        // Keeps a copy of what it is given, so that the order and the values can be compared after
        // the walk.
        void Visit(const Point& a, const Point& b, const Point& c, const Point& n) override
        {
            seen.emplace_back(a, b, c, n);
        }
    } collect;
    auto mesh = rvIndexedPolygonObject::Build(Cube({1, 2, 3}, 2), MeshKind::Part);
    mesh->ForEachTriangle(collect);
    ASSERT_EQ(collect.seen.size(), 12u);
    for (int i = 0; i < 12; ++i) {
        const CFace t = mesh->GetTriangle(i);
        EXPECT_TRUE(collect.seen[i].p1.IsEqualExact(t.p1) && collect.seen[i].p2.IsEqualExact(t.p2) &&
                    collect.seen[i].p3.IsEqualExact(t.p3) && collect.seen[i].normal.IsEqualExact(t.normal))
            << i;
    }
}

}  // namespace

}  // namespace indexed_polygon_object_test
