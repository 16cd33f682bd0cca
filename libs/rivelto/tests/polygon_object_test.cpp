/*
 * Builds small polygon objects with known numbers, changes them through one method at a time and
 * compares what comes back. Many tests start from a box made by BoxObject and then look at three
 * things that have to stay in step: the triangles, the bounds and the edge list. Ids turns the
 * edge list into a set of ids, which tells edges that were carried along from edges that were made
 * anew. Edge finding is a global setting shared by the tests, so it is changed through
 * EdgeFindingSwitch, which puts it back.
 */
#include "rivelto/polygon_object.h"

#include "rivelto/polygon_object_build.h"
#include "rivelto/triangle_repair.h"
#include "rv/indexed_polygon_object.h"
#include "rv/json_value.h"
#include "rv/rigid_transform.h"
#include "support/mesh_soups.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace polygon_object_test {

namespace {

using rivelto::test::Box;
using rivelto::test::Line;
using rivelto::test::Oriented;

// Two lists compare equal here whatever the order of their edges, and the result says nothing
// about where an edge lies. Tests that care about position look at the points as well.
std::set<std::string> Ids(const rvPolygonObject& object)
{
    std::set<std::string> ids;
    for (const PolygonEdge& e : *object.GetEdges()) ids.insert(e.uuid);
    return ids;
}

// Edge finding switched for one test and put back afterwards.
class EdgeFindingSwitch {
public:
    // The old value is stored in the initialiser list, which runs before the body sets the new
    // one. The other way round, the destructor would put back the test's own value.
    explicit EdgeFindingSwitch(bool on) : was_(IsEdgeFindingEnabled()) { SetEdgeFindingEnabled(on); }
    // Runs on every normal way out of the scope, also when a failed ASSERT returns early, so the
    // setting can't leak into ConstructionAndSettings, which expects it to be on.
    ~EdgeFindingSwitch() { SetEdgeFindingEnabled(was_); }

private:
    bool was_;
};

// The factory gets triangles alone and the edge chains are found from them: a box comes out with
// 12 triangles and 12 open chains, which the counts in later tests build on.
std::shared_ptr<rvPolygonObject> BoxObject(const Point& lo, const Point& hi)
{
    return MakePolygonObject(rvPolygonObject::kPlain, Box(lo, hi));
}

TEST(PolygonObjectTest, ConstructionAndSettings)
{
    // Without triangles the bounds are not valid, yet GetEdges still hands out a list, so it can
    // be dereferenced here without a null check.
    rvPolygonObject empty(rvPolygonObject::kCap);
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_FALSE(empty.GetBounds().IsValid());
    EXPECT_EQ(empty.GetKind(), rvPolygonObject::kCap);
    EXPECT_TRUE(empty.GetEdges()->empty());

    const auto object = MakePolygonObjectPtr(0, Box(Point(0, 0, 0), Point(1, 2, 3)),
                                             {Line({Point(0, 0, 0), Point(1, 0, 0)})},
                                             {Line({Point(0, 0, 0), Point(1, 1, 0), Point(0, 0, 0)})});
    EXPECT_EQ(object->TriangleCount(), 12);
    EXPECT_EQ(object->GetBounds().Max(), Point(1, 2, 3));
    ASSERT_EQ(object->GetEdges()->size(), 2u);
    EXPECT_EQ((*object->GetEdges())[0].polyline.Size(), 2);  // open chains first
    EXPECT_EQ((*object->GetEdges())[1].polyline.Size(), 3);
    // Worked out: a fixed 256, 12 triangles at 48 make 576, and each chain costs 24 plus 12 per
    // point, so 48 for two points and 60 for three: 940 in all.
    EXPECT_EQ(object->MemoryUsage(), 256u + 48u * 12u + (24u + 24u) + (24u + 36u));

    // These are the values the global settings start with, so the expectations hold only as long
    // as a test that changes one puts it back.
    EXPECT_EQ(GetEdgeAngle(), 20.0);
    EXPECT_TRUE(IsEdgeFindingEnabled());
    EXPECT_EQ(GetEdgeFindingMaxTriangles(), 1500000);
}

TEST(PolygonObjectTest, KindTransitions)
{
    struct Case {
        int from;
        bool highlight;  // else select
        bool on;
        int to;
    };
    // Kinds 0 to 3 behave like two independent bits: highlighting adds 1, selecting adds 2, and
    // switching one off leaves the other. So 2 becomes 3 when highlighted, and 3 goes back to 2
    // when the highlight goes. Setting a mark that is already there changes nothing, and kinds 4
    // and 5 keep their value.
    const Case cases[] = {
        {0, true, true, 1},  {2, true, true, 3},   {1, true, true, 1},   {1, true, false, 0},
        {3, true, false, 2}, {0, true, false, 0},  {0, false, true, 2},  {1, false, true, 3},
        {2, false, false, 0}, {3, false, false, 1}, {4, true, true, 4},  {4, false, true, 4},
        {5, false, true, 5}, {5, true, true, 5},   {5, false, false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << (c.highlight ? " highlight " : " select ") << c.on);
        rvPolygonObject object(c.from);
        if (c.highlight) object.SetHighlighted(c.on);
        else object.SetSelected(c.on);
        EXPECT_EQ(object.GetKind(), c.to);
    }
    rvPolygonObject object(3);
    EXPECT_TRUE(object.IsHighlighted());
    EXPECT_TRUE(object.IsSelected());
    object.SetSupport(true);
    EXPECT_TRUE(object.IsSupport());
    object.SetSupport(false);
    // Leaving support ends at 0, not at the 3 the object had before, so highlight and selection
    // are not remembered across SetSupport.
    EXPECT_EQ(object.GetKind(), 0);
}

TEST(PolygonObjectTest, CheckModelOnAnEmptyObjectDoesNothing)
{
    rvPolygonObject object(0);
    // Holding the pointer lets the last check compare identity: the very same list must come back,
    // not a new one that is just as empty.
    const auto edges = object.GetEdges();
    EXPECT_FALSE(object.CheckModel());
    EXPECT_EQ(object.GetChangeCounter(), 0);
    EXPECT_EQ(object.GetEdges(), edges);
}

TEST(PolygonObjectTest, CheckModelRepairsTriangles)
{
    const Point a(0, 0, 0), b(2, 0, 0), c(0, 2, 0);
    struct Case {
        const char* name;
        CFace face;
        bool kept;
        Pointf p1;      // first corner afterwards
        Pointf normal;  // afterwards
    };
    // The corners a, b, c alone give (2,0,0) × (0,2,0) = (0,0,4), so +Z. The normal (0.1,0,1)
    // points to the same side and the order stays; (0,0,-1) points to the other, so a and b change
    // places and b comes first. A zero normal or one in the plane has a dot product of 0 with the
    // winding, which then decides.
    const Case cases[] = {
        {"agrees: kept, normal from the corners", CFace(a, b, c, Point(0.1, 0, 1)), true, Pointf(a),
         Pointf(0, 0, 1)},
        {"zero normal: order kept, normal of the winding", CFace(a, b, c, Point(0, 0, 0)), true, Pointf(a),
         Pointf(0, 0, 1)},
        {"clockwise against its normal: first two swapped", CFace(a, b, c, Point(0, 0, -1)), true, Pointf(b),
         Pointf(0, 0, -1)},
        {"normal in the plane: normal of the winding", CFace(a, b, c, Point(1, 0, 0)), true, Pointf(a),
         Pointf(0, 0, 1)},
        {"two corners 1e-6 apart: removed", CFace(a, Point(1e-6, 0, 0), c, Point(0, 0, 1)), false, Pointf(),
         Pointf()},
        {"corners on a line: removed", CFace(a, b, Point(4, 0, 0), Point(0, 0, 1)), false, Pointf(), Pointf()},
    };
    const CFace good(Point(5, 5, 0), Point(6, 5, 0), Point(5, 6, 0), Point(0, 0, 1));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The good triangle survives every case, so the object is not left empty, and the closed
        // chain gives it an edge whose id can be compared before and after.
        rvPolygonObject object(0, {k.face, good}, {}, {Line({Point(5, 5, 0), Point(6, 5, 0), Point(5, 5, 0)})});
        const std::set<std::string> before = Ids(object);
        ASSERT_TRUE(object.CheckModel());
        ASSERT_EQ(object.TriangleCount(), k.kept ? 2 : 1);
        // A swapped corner or a new normal makes CheckModel return true but leaves the counter at
        // 0; a removal raises it to 1. Code that watches the counter alone doesn't notice the
        // first two.
        EXPECT_EQ(object.GetChangeCounter(), k.kept ? 0 : 1);
        // The edge list is remade (new ids) only when a triangle went.
        EXPECT_EQ(Ids(object) == before, k.kept);
        if (!k.kept) {
            // With the bad face gone, the minimum moves from the origin to the good triangle's
            // corner, so the bounds have to be worked out again after a removal.
            EXPECT_EQ(object.GetBounds().Min(), Point(5, 5, 0));
            continue;
        }
        const CFace& f = object.GetTriangle(0);
        // The corner is compared exactly and the normal within 1e-7: a repair may reorder corners
        // but must not alter their coordinates, while the normal is calculated.
        EXPECT_TRUE(f.p1.IsEqualExact(k.p1));
        EXPECT_TRUE(f.CheckOrder());
        EXPECT_NEAR(f.normal.x, k.normal.x, 1e-7);
        EXPECT_NEAR(f.normal.y, k.normal.y, 1e-7);
        EXPECT_NEAR(f.normal.z, k.normal.z, 1e-7);
    }
}

TEST(PolygonObjectTest, SliverThatCannotBeMovedIsRemoved)
{
    // Nearly on one line, far from its third corner's small coordinates:
    // the float winding (what the transform checks) points along -X, the
    // exact winding of the same corners the other way.
    const CFace sliver(Point(219.042328f, -131.807617f, 296.443604f), Point(-365.842133f, 220.144699f, -495.11731f),
                       Point(0.000537735526f, 6.46861081e-05f, 0.000588716881f), Point(-1, 0, 0));
    // Both checks pass on the sliver as it stands, so they alone would let it through. CheckModel
    // has to judge more strictly than IsValid and CheckOrder do.
    ASSERT_TRUE(sliver.IsValid());
    ASSERT_TRUE(sliver.CheckOrder());
    const CFace good(Point(5, 5, 0), Point(6, 5, 0), Point(5, 6, 0), Point(0, 0, 1));
    rvPolygonObject object(0, {sliver, good});
    ASSERT_TRUE(object.CheckModel());
    EXPECT_EQ(object.TriangleCount(), 1);
    object.Translate(1, 2, 3);  // would stop the program at the sliver
    // The remaining corner (5, 5, 0) moved by (1, 2, 3) gives (6, 7, 3). The sliver reached down
    // to about x = -366, so a leftover would show in this minimum too.
    EXPECT_EQ(object.GetBounds().Min(), Point(6, 7, 3));
}

TEST(PolygonObjectTest, MakeTrianglesAgreeLeavesGoodTrianglesAlone)
{
    std::vector<CFace> faces = {CFace(Point(0, 0, 0), Point(2, 0, 0), Point(0, 2, 0), Point(0.1, 0, 1)),
                                CFace(Point(0, 0, 0), Point(2, 0, 0), Point(0, 2, 0), Point(0, 0, -1)),
                                CFace(Point(0, 0, 0), Point(0, 0, 0), Point(0, 2, 0), Point(0, 0, 1))};
    // Three faces go in: one whose normal leans but agrees, one wound against its normal and one
    // with two equal corners. Two faces are left, and the result is 1.
    EXPECT_EQ(MakeTrianglesAgree(faces), 1);
    ASSERT_EQ(faces.size(), 2u);
    // CheckModel would replace this normal with (0, 0, 1) from the corners. MakeTrianglesAgree
    // keeps a normal that is already on the right side, even if it is neither of unit length nor
    // square to the triangle.
    EXPECT_EQ(faces[0].normal.x, 0.1f);  // untouched
    EXPECT_TRUE(faces[1].CheckOrder());
}

TEST(PolygonObjectTest, RotateZTurnsClockwiseAndCounts)
{
    rvPolygonObject object(0, {CFace(Point(1, 0, 0), Point(0, 1, 0), Point(0, 0, 1), Point(1, 1, 1))});
    object.RotateZ(90);
    const CFace& f = object.GetTriangle(0);
    // Seen from +Z, a clockwise quarter turn takes (x, y) to (y, -x), so (1, 0) lands on (0, -1).
    // A turn the other way would give y = 1.
    EXPECT_NEAR(f.p1.x, 0.0, 1e-6);
    EXPECT_NEAR(f.p1.y, -1.0, 1e-6);
    // A lower bound, as one rotation raises the counter by more than one, where a single Scale
    // raises it by exactly one. The counter tells that something changed, not how many calls were
    // made.
    EXPECT_GE(object.GetChangeCounter(), 2);
    EXPECT_TRUE(f.CheckOrder());
}

TEST(PolygonObjectTest, TransformMovesTrianglesAndEdgesAndKeepsIds)
{
    auto object = BoxObject(Point(0, 0, 0), Point(1, 1, 1));
    const std::set<std::string> before = Ids(*object);
    RigidTransform t;
    t.SetOrigin(Point(10, 0, 0));
    // The flag picks the direction: true applies t, false its inverse, so the second call brings
    // the box back from x = 10 to the origin.
    object->Transform(t, true);
    EXPECT_EQ(object->GetBounds().Min(), Point(10, 0, 0));
    // The open chains are held apart from the triangles and have to move with them; a chain left
    // behind would start at x = 0 or 1.
    for (const CPolylinef& chain : object->GetOpenChains()) EXPECT_GE(chain.First().x, 10.0f);
    EXPECT_FALSE(object->GetEdges()->empty());
    EXPECT_EQ(Ids(*object), before) << "a moved edge keeps its id";
    object->Transform(t, false);
    EXPECT_EQ(object->GetBounds().Min(), Point(0, 0, 0));
}

TEST(PolygonObjectTest, TransformOfAnEmptyObjectChangesNothing)
{
    rvPolygonObject object(0);
    RigidTransform t;
    t.SetOrigin(Point(1, 2, 3));
    object.Transform(t, true);
    object.Translate(1, 2, 3);
    object.RotateX(30);
    EXPECT_EQ(object.GetChangeCounter(), 0);
    EXPECT_TRUE(object.IsEmpty());
}

TEST(PolygonObjectTest, ScaleKeepsNormalsAndEdgeIds)
{
    auto object = BoxObject(Point(0, 0, 0), Point(1, 2, 3));
    const std::set<std::string> before = Ids(*object);
    // Copied by value, so the old normals are still there to compare with after Scale has
    // rewritten the triangles.
    const std::vector<CFace> faces = object->GetTriangles();
    object->Scale(2, 1, 1);
    EXPECT_EQ(object->GetBounds().Size(), Point(2, 2, 3));
    for (int i = 0; i < object->TriangleCount(); ++i) {
        // The normals of a box run along the axes, so stretching x by 2 tilts none of them and the
        // comparison can be exact. Slanted faces don't have this property under an uneven scale.
        EXPECT_TRUE(object->GetTriangle(i).normal.IsEqualExact(faces[static_cast<std::size_t>(i)].normal));
    }
    EXPECT_EQ(Ids(*object), before);
    EXPECT_EQ(object->GetChangeCounter(), 1);
    for (const PolygonEdge& e : *object->GetEdges()) {
        for (const Pointf& p : e.polyline.points_) EXPECT_LE(p.x, 2.0f);
    }
}

TEST(PolygonObjectTest, RebuildJoinsFlatChainsIntoALoop)
{
    const Point p(10, 0, 0), q(0, 5, 0), r(5, 10, 0), s(20, 20, 0);
    // The chains meet at p, q and r. Two of them end in q, so one has to be walked backwards to
    // close the loop. Every point has z = 0, which puts them in one plane.
    auto object = MakePolygonObjectPtr(0, {}, {Line({p, q}), Line({r, q}), Line({r, s, p})}, {});
    EXPECT_EQ(object->GetEdges()->size(), 3u);
    object->RebuildEdges(false);  // a list exists: kept
    EXPECT_EQ(object->GetEdges()->size(), 3u);
    object->RebuildEdges(true);
    ASSERT_EQ(object->GetEdges()->size(), 1u);
    const CPolylinef& loop = (*object->GetEdges())[0].polyline;
    // The loop takes r, s, p first, goes on with p, q and ends with the second chain reversed as
    // q, r. Each joint is stored twice, once per chain, which makes 3 + 2 + 2 = 7 points, and r
    // comes back at the end.
    const Point expected[] = {r, s, p, p, q, q, r};
    ASSERT_EQ(loop.Size(), 7);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Point(loop[i]), expected[i]) << i;
    // The feature edges themselves are kept as found.
    EXPECT_EQ(object->GetOpenChains().size(), 3u);
}

TEST(PolygonObjectTest, CopiesKeepEdgeIdsButNotTheList)
{
    auto object = BoxObject(Point(0, 0, 0), Point(1, 1, 1));
    object->SetName(L"Teil");
    auto copy = object->Clone();
    EXPECT_EQ(Ids(*copy), Ids(*object));
    // Compares the pointers: the copy holds a list of its own, although the ids in it are the
    // same.
    EXPECT_NE(copy->GetEdges(), object->GetEdges());
    EXPECT_EQ(copy->GetName(), L"Teil");
    copy->Translate(5, 0, 0);
    EXPECT_EQ(object->GetBounds().Min(), Point(0, 0, 0));
    auto moved = object->CopyTranslated(0, 0, 7);
    EXPECT_EQ(moved->GetBounds().Min(), Point(0, 0, 7));
    EXPECT_EQ(object->GetBounds().Min(), Point(0, 0, 0));
    auto turned = object->CopyRotatedZ(90);
    // The quarter turn sends (x, y) to (y, -x), so the x range 0 to 1 becomes the y range -1 to 0.
    EXPECT_NEAR(turned->GetBounds().Min().y, -1.0, 1e-6);
    auto scaled = object->CopyScaled(3, 3, 3);
    EXPECT_EQ(scaled->GetBounds().Max(), Point(3, 3, 3));
}

TEST(PolygonObjectTest, ApplyTransformBakesThePlacement)
{
    auto object = BoxObject(Point(0, 0, 0), Point(2, 2, 2));
    const std::set<std::string> before = Ids(*object);
    ModelTransform placement;
    placement.SetTranslation(Point(10, 0, 0));
    placement.SetRotationZ(90);  // about the box centre (1, 1, 1)
    object->SetTransform(placement);
    EXPECT_EQ(object->GetBounds().Min(), Point(0, 0, 0));  // only pending
    const BoundingBox placed = object->GetTransformedBounds();
    // Turned a quarter about its own centre, the cube covers the same space as before, so the x
    // range 0 to 2 is just moved by 10 and becomes 10 to 12.
    EXPECT_NEAR(placed.Min().x, 10.0, 1e-5);
    object->ApplyTransform();
    EXPECT_NEAR(object->GetBounds().Min().x, 10.0, 1e-5);
    EXPECT_NEAR(object->GetBounds().Max().x, 12.0, 1e-5);
    // The placement is cleared once it is in the corners. Left standing, it would be counted a
    // second time by the next GetTransformedBounds or ApplyTransform.
    EXPECT_EQ(object->GetTransform().translation, Point());
    EXPECT_EQ(Ids(*object), before);
    for (int i = 0; i < object->TriangleCount(); ++i) EXPECT_TRUE(object->GetTriangle(i).CheckOrder());
}

TEST(PolygonObjectTest, IntersectLineFindsEntryAndExit)
{
    auto object = BoxObject(Point(0, 0, 0), Point(10, 10, 10));
    Point first, last;
    // The line crosses two sides at their centres, on the diagonal where the two triangles of a
    // side join, so both triangles of a side touch it there. First and last must still be the two
    // different sides.
    ASSERT_TRUE(object->IntersectLine(Point(-5, 5, 5), Point(20, 5, 5), first, last));
    EXPECT_EQ(first, Point(0, 5, 5));
    EXPECT_EQ(last, Point(10, 5, 5));
    // From the far side, the order turns round.
    ASSERT_TRUE(object->IntersectLine(Point(20, 5, 5), Point(15, 5, 5), first, last));
    // Both given points lie beyond x = 10, so they set a line and its direction, not the ends of a
    // segment: going from 20 towards 15, the side at 10 comes before the side at 0.
    EXPECT_EQ(first, Point(10, 5, 5));
    EXPECT_EQ(last, Point(0, 5, 5));
    EXPECT_FALSE(object->IntersectLine(Point(-5, 50, 5), Point(20, 50, 5), first, last));
    // Two equal points give no direction, so the call fails even though the point lies inside the
    // box.
    EXPECT_FALSE(object->IntersectLine(Point(5, 5, 5), Point(5, 5, 5), first, last));
}

// The calculation learns what an object is, never how it is shown: a
// highlighted or selected object is the part, as a plain one is.
TEST(PolygonObjectTest, IndexedMeshCarriesWhatTheObjectIsNotHowItIsShown)
{
    const struct {
        int kind;
        MeshKind mesh;
    } cases[] = {
        {rvPolygonObject::kPlain, MeshKind::Part},
        {rvPolygonObject::kHighlighted, MeshKind::Part},
        {rvPolygonObject::kSelected, MeshKind::Part},
        {rvPolygonObject::kSelectedHighlighted, MeshKind::Part},
        {rvPolygonObject::kSupport, MeshKind::Tab},
        {rvPolygonObject::kCap, MeshKind::Cap},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        auto object = BoxObject(Point(0, 0, 0), Point(1, 1, 1));
        object->SetKind(c.kind);
        const auto mesh = object->MakeIndexedMesh();
        EXPECT_EQ(mesh->GetKind(), c.mesh);
        EXPECT_EQ(mesh->IsMarked(), c.mesh != MeshKind::Part);
        EXPECT_EQ(mesh->TriangleCount(), 12u);
    }
}

TEST(PolygonObjectTest, ClearAndAppend)
{
    auto a = BoxObject(Point(0, 0, 0), Point(1, 1, 1));
    auto b = BoxObject(Point(5, 0, 0), Point(6, 1, 1));
    // Triangles, bounds and open chains are joined: 12 + 12 of each of the lists, and a maximum of
    // (6, 1, 1). The counter goes up once for the whole call, not once per triangle.
    a->Append(*b);
    EXPECT_EQ(a->TriangleCount(), 24);
    EXPECT_EQ(a->GetBounds().Max(), Point(6, 1, 1));
    EXPECT_EQ(a->GetOpenChains().size(), 24u);
    EXPECT_TRUE(a->GetEdges()->empty());  // dropped: a new empty list is handed out
    std::vector<CPolylinef> polylines;
    a->AppendEdgePolylines(polylines);
    EXPECT_TRUE(polylines.empty());
    EXPECT_EQ(a->GetChangeCounter(), 1);
    a->ClearTriangles();
    EXPECT_TRUE(a->IsEmpty());
    EXPECT_FALSE(a->GetBounds().IsValid());
    EXPECT_EQ(a->GetChangeCounter(), 2);
}

TEST(PolygonObjectTest, ReadingWithEdgeFindingOffGivesNoEdges)
{
    auto object = BoxObject(Point(0, 0, 0), Point(1, 2, 3));
    object->SetKind(rvPolygonObject::kCap);
    json_value node;
    ASSERT_TRUE(object->Archive(node, json_archive_write));
    // Switched off after the object was built and written, so the reader alone runs without edge
    // finding. Stored edges don't come back on their own; they depend on edges being found again.
    EdgeFindingSwitch off(false);
    rvPolygonObject back(0);
    ASSERT_TRUE(back.Archive(node, json_archive_read));
    EXPECT_EQ(back.GetKind(), rvPolygonObject::kCap);
    ASSERT_EQ(back.TriangleCount(), 12);
    for (int i = 0; i < 12; ++i) {
        // Compared exactly, as writing and reading must bring corners and normals back without
        // rounding.
        EXPECT_TRUE(back.GetTriangle(i).p1.IsEqualExact(object->GetTriangle(i).p1));
        EXPECT_TRUE(back.GetTriangle(i).normal.IsEqualExact(object->GetTriangle(i).normal));
    }
    EXPECT_TRUE(back.GetEdges()->empty());
}

TEST(PolygonObjectTest, EdgesFoundAgainKeepTheirStoredIds)
{
    // The object's edges as a reader finds them: rebuilt and joined.
    auto object = BoxObject(Point(0, 0, 0), Point(1, 2, 3));
    object->Translate(1, 1, 1);
    const auto edges = *object->GetEdges();
    // Four edges join into the bottom loop and four into the top one, so the twelve edges of the
    // box make 2 + 4 = 6 entries.
    ASSERT_EQ(edges.size(), 6u);  // bottom and top loops, four uprights
    json_value node;
    ASSERT_TRUE(object->Archive(node, json_archive_write));
    rvPolygonObject back(0);
    ASSERT_TRUE(back.Archive(node, json_archive_read));
    ASSERT_EQ(back.GetEdges()->size(), edges.size());
    for (std::size_t i = 0; i < edges.size(); ++i) {
        // Compared by position, so the reader has to find the edges in the order in which they
        // were stored, besides giving each its old id.
        EXPECT_EQ((*back.GetEdges())[i].uuid, edges[i].uuid) << i;
        EXPECT_EQ((*back.GetEdges())[i].polyline.Size(), edges[i].polyline.Size());
    }
    EXPECT_EQ(back.GetBounds().Min(), Point(1, 1, 1));
}

TEST(PolygonObjectTest, EdgesThatDifferGetNewIds)
{
    auto object = BoxObject(Point(0, 0, 0), Point(1, 2, 3));
    object->Translate(0, 0, 0);
    json_value node;
    ASSERT_TRUE(object->Archive(node, json_archive_write));
    // One stored edge no longer matches what the triangles give.
    json_value& first = node["edges"].At(0)["polyline"].At(0);
    // The reference reaches into the document, so this changes the stored edge in place. The box
    // has its corners at x = 0 and x = 1, so no edge found again can have a point at 0.5.
    first["x"].SetDouble(first.Get("x").IsDouble() ? 0.5 : 0.5);
    rvPolygonObject back(0);
    ASSERT_TRUE(back.Archive(node, json_archive_read));
    std::string storedFirst;
    node["edges"].At(0).Get("uuid").GetString(storedFirst, false);
    int kept = 0;
    for (const PolygonEdge& e : *back.GetEdges()) {
        EXPECT_NE(e.uuid, storedFirst);
        for (const PolygonEdge& s : *object->GetEdges()) kept += e.uuid == s.uuid;
    }
    // Matching goes edge by edge: the changed one gets a new id and costs none of the others
    // theirs, so the count is one short of the full list.
    EXPECT_EQ(kept, static_cast<int>(object->GetEdges()->size()) - 1);
}

TEST(PolygonObjectTest, ReadingReportsBadMembersAndKeepsTheKindOnlyWhenTheHeadReads)
{
    struct Case {
        const char* name;
        const char* text;
        bool ok;
        int kind;       // afterwards (starting from 5)
        int triangles;  // afterwards
    };
    // A face is stored as four points: three corners, then the normal, here (0, 0, 1).
    const char* face = R"([{"x":0,"y":0,"z":0},{"x":1,"y":0,"z":0},{"x":0,"y":1,"z":0},{"x":0,"y":0,"z":1}])";
    const std::string good = std::string(R"({"name":"a","bounds":{"min":{"x":0,"y":0,"z":0},)") +
                             R"("max":{"x":1,"y":1,"z":0}},"type":2,"triangles":[)" + face + R"(],"edges":[]})";
    const std::string noName = std::string(R"({"bounds":{"min":{"x":0,"y":0,"z":0},"max":{"x":1,"y":1,"z":0}},)") +
                               R"("type":2,"triangles":[)" + face + R"(],"edges":[]})";
    const std::string shortFace = std::string(R"({"name":"a","bounds":{"min":{"x":0,"y":0,"z":0},)") +
                                  R"("max":{"x":1,"y":1,"z":0}},"type":1,"triangles":[)" + face +
                                  R"(,[{"x":0,"y":0,"z":0}],)" + face + R"(],"edges":[]})";
    const std::string edgesNotArray = std::string(R"({"name":"a","bounds":{"min":{"x":0,"y":0,"z":0},)") +
                                      R"("max":{"x":1,"y":1,"z":0}},"type":3,"triangles":[],"edges":{}})";
    // The cases keep pointers into the strings above, which therefore have to stay alive and
    // unchanged until the loop is done.
    const Case cases[] = {
        {"complete", good.c_str(), true, 2, 1},
        {"no name: the kind stays, the rest is read", noName.c_str(), false, 5, 1},
        {"a face of one point stops the triangles", shortFace.c_str(), false, 1, 1},
        {"edges not an array", edgesNotArray.c_str(), false, 3, 0},
        {"not an object", "[1,2,3]", false, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json_value node;
        ASSERT_TRUE(node.Parse(c.text));
        std::string text;
        node.ToCompactString(text);
        // Starts from 5, a kind none of the documents stores, so a kind left alone can be told
        // from one that was read.
        rvPolygonObject object(5);
        EXPECT_EQ(object.Archive(node, json_archive_read), c.ok);
        EXPECT_EQ(object.GetKind(), c.kind);
        EXPECT_EQ(object.TriangleCount(), c.triangles);
        std::string after;
        node.ToCompactString(after);
        EXPECT_EQ(after, text);  // reading never changes the document
    }
}

TEST(PolygonObjectTest, BadCoordinateInAFaceThrows)
{
    json_value node;
    ASSERT_TRUE(node.Parse(R"({"name":"a","bounds":{},"type":0,"triangles":[[{"x":0,"y":0,"z":0},)"
                           R"({"y":0,"z":0},{"x":0,"y":1,"z":0},{"x":0,"y":0,"z":1}]],"edges":[]})"));
    rvPolygonObject object(0);
    // The second corner has no x. A face with too few points makes Archive return false, but here
    // the call throws, so a caller has to be ready for both.
    EXPECT_THROW(object.Archive(node, json_archive_read), json_archive_error);
}

TEST(PolygonObjectTest, SharedPointerArchive)
{
    std::shared_ptr<rvPolygonObject> none;
    json_value node;
    // A null pointer can't be written and the call says so with false. Reading into the same null
    // pointer further down creates the object.
    EXPECT_FALSE(ArchiveJson(node, json_archive_write, none));
    auto object = BoxObject(Point(0, 0, 0), Point(1, 1, 1));
    ASSERT_TRUE(ArchiveJson(node, json_archive_write, object));
    ASSERT_TRUE(ArchiveJson(node, json_archive_read, none));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->TriangleCount(), 12);
}

TEST(PolygonObjectTest, PlacedTrianglesFollowThePlacement)
{
    rvPolygonObject object(0, {CFace(Point(0, 0, 0), Point(2, 0, 0), Point(0, 2, 0), Point(0, 0, 1))});
    ModelTransform placement;
    placement.SetTranslation(Point(0, 0, 5));
    placement.SetRotationX(180);
    object.SetTransform(placement);
    int calls = 0;
    object.ForEachPlacedTriangle([&](const Pointf& a, const Pointf&, const Pointf&, const Pointf& n) {
        ++calls;
        // The corner lies on the axis plane of the half turn, so its z stays 0 and the shift makes
        // it 5. The normal is turned but not shifted: -1, not 4.
        EXPECT_NEAR(a.z, 5.0f, 1e-5);
        EXPECT_NEAR(n.z, -1.0f, 1e-5);  // turned over with the corners
    });
    EXPECT_EQ(calls, 1);
    int visited = 0;
    object.VisitTriangles([&visited](const CFace&) {
        ++visited;
        return false;
    });
    EXPECT_EQ(visited, 1);
}

}  // namespace

}  // namespace polygon_object_test
