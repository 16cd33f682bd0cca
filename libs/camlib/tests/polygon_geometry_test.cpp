#include "camlib/cl_geometry.h"
#include "camlib/heightmap_geometry.h"
#include "camlib/polygon_geometry.h"

#include "rv/archive.h"
#include "rv/face.h"
#include "rv/indexed_polygon_object.h"
#include "rv/json_value.h"
#include "rv/polyline2d.h"
#include "rv/progress.h"
#include "rv/rigid_transform.h"

#include "support/archive_checks.h"
#include "support/mesh_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace polygon_geometry_test {

namespace {

using camlib::test::ArchiveBytes;
using camlib::test::BoxMesh;
using camlib::test::ExpectDamagedCopiesFail;
using camlib::test::ExpectRead;
using camlib::test::FrameMesh;
using MeshPtr = polygon_geometry::MeshPtr;

Point FirstVertex(const rvIndexedPolygonObject& mesh)
{
    Pointf p;
    mesh.GetVertex(0, p);
    return Point(p);
}

TEST(PolygonGeometry, PushedMeshesAreSharedAndAddedOnesCopied)
{
    const MeshPtr pushed = BoxMesh(Point(0, 0, 0), Point(1, 1, 1), false);
    const MeshPtr added = BoxMesh(Point(5, 0, 0), Point(6, 1, 1), true);
    polygon_geometry geometry;
    geometry.PushMesh(pushed);
    geometry.AddMesh(added);
    geometry.PushMesh(nullptr);
    geometry.AddMesh(nullptr);
    ASSERT_EQ(geometry.MeshCount(), 2);
    EXPECT_EQ(geometry.GetMesh(0), pushed);
    EXPECT_NE(geometry.GetMesh(1), added);
    EXPECT_TRUE(geometry.GetMesh(1)->IsMarked());
    EXPECT_EQ(geometry.TotalTriangleCount(), 24u);

    const polygon_geometry copy(geometry);
    const std::shared_ptr<CAMGeometry> clone = geometry.Clone();

    RigidTransform shift;
    shift.SetOrigin(Point(10, 0, 0));
    geometry.Transform(shift, true);
    // The pushed mesh moved for its owner too; the added copy left the
    // owner's alone; the copy and the clone kept theirs.
    EXPECT_EQ(FirstVertex(*pushed).x, 10.0);
    EXPECT_EQ(FirstVertex(*added).x, 5.0);
    EXPECT_EQ(FirstVertex(*copy.GetMesh(0)).x, 0.0);
    EXPECT_EQ(ArchiveBytes(*clone), ArchiveBytes(copy));
    geometry.Transform(shift, false);
    EXPECT_EQ(FirstVertex(*pushed).x, 0.0);
}

TEST(PolygonGeometry, BoundsAndDescription)
{
    polygon_geometry geometry;
    EXPECT_FALSE(geometry.GetBounds(false).IsValid());
    geometry.PushMesh(BoxMesh(Point(0, 0, 0), Point(2, 1, 1), false));
    geometry.PushMesh(BoxMesh(Point(-3, 0, -1), Point(-2, 4, 0.5), true));
    struct Case {
        bool skipHidden;
        BoundingBox box;
    } const cases[] = {
        {false, BoundingBox(Point(-3, 0, -1), Point(2, 4, 1))},
        {true, BoundingBox(Point(0, 0, 0), Point(2, 1, 1))},
    };
    for (const Case& c : cases) EXPECT_EQ(geometry.GetBounds(c.skipHidden), c.box) << c.skipHidden;
    std::string text;
    geometry.Describe().ToCompactString(text);
    EXPECT_EQ(text, "{\"BOUNDS\":{\"max\":{\"x\":2.0,\"y\":4.0,\"z\":1.0},"
                    "\"min\":{\"x\":-3.0,\"y\":0.0,\"z\":-1.0}},\"TYPE\":\"polygon\"}");
}

TEST(PolygonGeometry, OutlineIsTheSilhouetteOfTheVisibleMeshes)
{
    // Outlines are traced on a map of 8000 cells along the longer side of
    // the visible box grown by 0.2. The rasteriser puts each corner of an
    // upright rectangle into the cell whose centre is nearest, and covers the
    // cells between; the outline runs along the far sides of the covered
    // cells' squares: round a part, half a cell outside the corner cells'
    // centres, round a hole half a cell inside them. So each side lies on a
    // known square edge (an outline half a cell off misses it), and within
    // one cell of the part's own rectangle.
    constexpr double kRounding = 1e-9;  // mm: the map's origin and cell size recomputed here
    struct Rect {
        double x0, y0, x1, y1;
        bool hole;
    };
    struct Case {
        const char* name;
        std::vector<MeshPtr> meshes;
        std::vector<Rect> outlines;  // in the order traced: rows from the top
    } const cases[] = {
        // Long and narrow parts keep the 8000-cell maps small.
        {"two boxes and a hidden one",
         {BoxMesh(Point(0, 0, 0), Point(10, 1, 2), false), BoxMesh(Point(20, 0.5, -1), Point(30, 2, 3), false),
          BoxMesh(Point(12, -5, 0), Point(18, 20, 9), true)},
         {{20, 0.5, 30, 2, false}, {0, 0, 10, 1, false}}},
        {"a frame", {FrameMesh(Point(2, 2, 0), Point(30, 3, 0), 1, 1.0)}, {{1, 1, 31, 4, false}, {2, 2, 30, 3, true}}},
        {"only hidden meshes", {BoxMesh(Point(0, 0, 0), Point(1, 1, 1), true)}, {}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        polygon_geometry geometry;
        for (const MeshPtr& m : c.meshes) geometry.PushMesh(m);
        const BoundingBox visible = geometry.GetBounds(true);
        const double cell = visible.IsValid()
                                ? (std::max(visible.Size().x, visible.Size().y) + 0.4) / 8000.0
                                : 1.0;
        const double originX = visible.Min().x - 0.2, originY = visible.Min().y - 0.2;
        // The edge of the square of the cell that v snaps to, on the side
        // away from the centre by `side` half cells (-1 low, +1 high).
        const auto squareEdge = [cell](double v, double origin, int side) {
            return origin + (std::floor((v - origin) / cell + 0.5) + 0.5 * side) * cell;
        };
        const std::vector<CPolyline2d> outlines = geometry.GetOutline(123.0);
        ASSERT_EQ(outlines.size(), c.outlines.size());
        for (std::size_t k = 0; k < outlines.size(); ++k) {
            SCOPED_TRACE(testing::Message() << "outline " << k);
            const Rect& r = c.outlines[k];
            const BoundingBox2d box = outlines[k].GetBoundingBox2d();
            const int low = r.hole ? 1 : -1;  // a hole's low side lies past its corner cells
            EXPECT_NEAR(box.min.x, squareEdge(r.x0, originX, low), kRounding);
            EXPECT_NEAR(box.min.y, squareEdge(r.y0, originY, low), kRounding);
            EXPECT_NEAR(box.max.x, squareEdge(r.x1, originX, -low), kRounding);
            EXPECT_NEAR(box.max.y, squareEdge(r.y1, originY, -low), kRounding);
            EXPECT_NEAR(box.min.x, r.x0, cell);
            EXPECT_NEAR(box.min.y, r.y0, cell);
            EXPECT_NEAR(box.max.x, r.x1, cell);
            EXPECT_NEAR(box.max.y, r.y1, cell);
            EXPECT_EQ(outlines[k].Orientation(), r.hole ? -1 : 1);
            // Reduced to the rectangle's corners (and the walk's last step).
            EXPECT_LE(outlines[k].Size(), 8);
        }
    }
}

TEST(PolygonGeometry, FeedKeepsEveryTriangleAndEdgeHoweverSmall)
{
    // A small steep triangle (extents 0.25 and 0.375, edges 0.25 to 0.625)
    // beside a large one: whatever the smallest feature the set-up names,
    // the small one goes in whole, inside and edges, for a cutter may rest
    // on them above its corners. All coordinates are exact in floats.
    const Point A(20, 0, 1), B(20.25, 0, 1), C(20, 0.375, 1.5);
    const MeshPtr mesh(rvIndexedPolygonObject::Build(
        {CFace(Point(0, 0, 0), Point(10, 0, 0), Point(0, 10, 0), Point(0, 0, 1)), CFace(A, B, C, Point(0, -0.8, 0.6))},
        MeshKind::Part));
    const MeshPtr hidden = BoxMesh(Point(-5, -5, -2), Point(-4, -4, -1), true);
    // The hidden unit box: the cutting surface stores its 4 level triangles
    // and its 14 edges that are not upright (8 level sides, 2 level and 4
    // slanting diagonals).
    for (const double minFeatureSize : {0.0, 0.3, 0.625, 100.0}) {
        SCOPED_TRACE(minFeatureSize);
        polygon_geometry geometry;
        geometry.PushMesh(mesh);
        geometry.PushMesh(hidden);
        const auto progress = MakeProgress();
        const auto cl = geometry.FeedTarget(1.0, minFeatureSize, 1e-6, progress);
        ASSERT_TRUE(cl);
        EXPECT_TRUE(cl->IsFinalized());
        EXPECT_TRUE(cl->IsMeshGeometry());
        EXPECT_EQ(progress->GetProgress(), 1.0);
        // Every vertex: 6 of the two triangles, 8 of the box.
        ASSERT_EQ(cl->Points().size(), 14u);
        for (const auto& p : cl->Points()) EXPECT_EQ(p.IsHidden(), p.Position().x < -3) << p.Position();
        for (const auto& l : cl->Lines()) EXPECT_EQ(l.IsHidden(), l.GetMaxZ() < 0);
        for (const auto& t : cl->Triangles()) EXPECT_EQ(t.IsHidden(), t.GetMaxZ() < 0);
        EXPECT_EQ(cl->Triangles().size(), 2u + 4u);
        EXPECT_EQ(cl->Lines().size(), 6u + 14u);
    }
}

TEST(PolygonGeometry, ArchiveRoundTripAppendsToTheMeshesHeld)
{
    polygon_geometry source;
    source.PushMesh(BoxMesh(Point(0, 0, 0), Point(2, 1, 1), false));
    source.PushMesh(BoxMesh(Point(-3, 0, -1), Point(-2, 4, 0.5), true));
    rv::archive_buffer_out out;
    ASSERT_TRUE(source.Write(out));

    polygon_geometry target;
    target.PushMesh(BoxMesh(Point(7, 7, 7), Point(8, 8, 8), false));
    rv::archive_buffer_in in(out.GetBuffer());
    ASSERT_TRUE(target.Read(in));
    EXPECT_EQ(in.Remaining(), 0u);
    ASSERT_EQ(target.MeshCount(), 3);
    EXPECT_EQ(FirstVertex(*target.GetMesh(0)), Point(7, 7, 7));
    for (int i = 0; i < 2; ++i) {
        rv::archive_buffer_out a, b;
        source.GetMesh(i)->WriteArchive(a);
        target.GetMesh(i + 1)->WriteArchive(b);
        EXPECT_EQ(a.GetBuffer().substr(0, a.GetBuffer().size() - 4), b.GetBuffer().substr(0, b.GetBuffer().size() - 4))
            << i;
    }
    // An empty geometry round-trips too.
    polygon_geometry empty, emptyRead;
    rv::archive_buffer_out emptyOut;
    ASSERT_TRUE(empty.Write(emptyOut));
    rv::archive_buffer_in emptyIn(emptyOut.GetBuffer());
    EXPECT_TRUE(emptyRead.Read(emptyIn));
    EXPECT_EQ(emptyRead.MeshCount(), 0);
}

TEST(PolygonGeometry, DamagedArchivesFailAndAddNothing)
{
    polygon_geometry source;
    source.PushMesh(BoxMesh(Point(0, 0, 0), Point(2, 1, 1), false));
    source.PushMesh(BoxMesh(Point(-3, 0, -1), Point(-2, 4, 0.5), true));
    const MeshPtr held = BoxMesh(Point(7, 7, 7), Point(8, 8, 8), false);
    ExpectDamagedCopiesFail(source, [&] {
        auto g = std::make_shared<polygon_geometry>();
        g->AddMesh(held);
        return g;
    });
    // A count far beyond the data runs into its end, one record at a time.
    rv::archive_buffer_out out;
    out.WriteInt(0x7fffffff);
    source.GetMesh(0)->WriteArchive(out);
    out.WriteCRC();
    ExpectRead(out.GetBuffer(), [] { return std::make_shared<polygon_geometry>(); }, false, "huge count");
    rv::archive_buffer_out negative;
    negative.WriteInt(-1);
    negative.WriteCRC();
    ExpectRead(negative.GetBuffer(), [] { return std::make_shared<polygon_geometry>(); }, false, "negative count");
}

TEST(CAMGeometryDispatch, RunsTheHandlerAndPassesOnItsResult)
{
    struct Counter : CAMGeometryHandler {
        int calls = 0;
        int Handle() override { return 10 + ++calls; }
    };
    struct Fixed : CAMGeometryConstHandler {
        int Handle() const override { return -4; }
    };
    polygon_geometry polygon;
    heightmap_geometry heights(2, 2, 1, 1, Point());
    CAMGeometry* kinds[] = {&polygon, &heights};
    Counter counter;
    int expected = 11;
    for (CAMGeometry* g : kinds) {
        EXPECT_EQ(g->Dispatch(counter), expected++);
        EXPECT_EQ(static_cast<const CAMGeometry*>(g)->Dispatch(Fixed()), -4);
    }
    EXPECT_EQ(counter.calls, 2);
}

}  // namespace

}  // namespace polygon_geometry_test
