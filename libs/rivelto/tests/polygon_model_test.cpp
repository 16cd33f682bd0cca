/*
 * Exercises CPolygonModel2, a list of polygon objects with holding tabs: its extent, moves,
 * repairs, change stamp, cloning, JSON description and line hits, and the geometry it hands to
 * toolpath calculation. The tests build small models, edit them and compare the result with
 * numbers worked out by hand. Much rests on two pieces of state: the extent, which is cached and
 * must follow the edits, and the change count, which shows that a model is no longer what it was.
 * The small-triangle option is global, so the test that sets it puts it back.
 */
#include "rivelto/polygon_model.h"

#include "camlib/cam_setup.h"
#include "camlib/cl_geometry.h"
#include "camlib/contour_selection.h"
#include "camlib/op_contour.h"
#include "camlib/polygon_geometry.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "camlib/toolpath_tuning.h"
#include "rivelto/event_watcher.h"
#include "rivelto/polygon_object.h"
#include "rivelto/polygon_object_build.h"
#include "rv/indexed_polygon_object.h"
#include "rv/json_value.h"
#include "rv/progress.h"
#include "rv/rigid_transform.h"
#include "support/mesh_soups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <numbers>
#include <string>

namespace polygon_model_test {

namespace {

using rivelto::test::Box;

std::shared_ptr<rvPolygonObject> BoxObject(const Point& lo, const Point& hi, int kind = 0)
{
    return MakePolygonObject(kind, Box(lo, hi));
}

// Both ends are given, so the tab needs neither a pick nor a stock to be worked out; several tests
// pass an empty box as stock for it.
SupportTab FixedTab(const Point& s, const Point& e)
{
    SupportTab tab;
    tab.SetEnds(s, e);
    tab.SetSize(2, 1);
    return tab;
}

// A model of one box from (0, 0, 0) to (10, 10, 5) with a fixed tab along
// +X from its side.
std::unique_ptr<CPolygonModel2> BoxWithTab()
{
    auto model = std::make_unique<CPolygonModel2>();
    model->AddObject(BoxObject(Point(0, 0, 0), Point(10, 10, 5)));
    EXPECT_TRUE(model->AddSupport(FixedTab(Point(10, 5, 2), Point(14, 5, 2)), BoundingBox()));
    return model;
}

TEST(PolygonModelTest, EmptyModel)
{
    CPolygonModel2 model;
    EXPECT_TRUE(model.IsEmpty());
    EXPECT_TRUE(model.IsTriangleModel());
    EXPECT_FALSE(model.Is2D());
    // Set to 1 so that the zeros below can only come from the call. GetBounds returns true for an
    // empty model as well, so its result does not tell whether there is any extent.
    Point min(1, 1, 1), max(1, 1, 1);
    EXPECT_TRUE(model.GetBounds(min, max));
    EXPECT_EQ(min, Point());
    EXPECT_EQ(max, Point());
    EXPECT_FALSE(model.CheckObjects());
    EXPECT_EQ(model.TriangleCount(), 0u);
}

TEST(PolygonModelTest, SupportObjectsStayOutOfThePartsExtent)
{
    CPolygonModel2 model;
    model.AddObject(BoxObject(Point(1, 2, 3), Point(4, 5, 6), rvPolygonObject::kSupport));
    EXPECT_FALSE(model.IsEmpty());
    Point min, max;
    model.GetBounds(min, max);
    EXPECT_EQ(min, Point());
    EXPECT_EQ(max, Point());
    EXPECT_EQ(model.GetBoundsFiltered(false).Min(), Point(1, 2, 3));
    // With no part object there is nothing to measure. GetBounds reports that as zeros,
    // GetBoundsFiltered as an invalid box, so a caller of the second has to test IsValid before
    // relying on Min or Max.
    EXPECT_FALSE(model.GetBoundsFiltered(true).IsValid());

    model.AddObject(BoxObject(Point(10, 0, 0), Point(11, 1, 1)));
    model.GetBounds(min, max);
    EXPECT_EQ(min, Point(10, 0, 0));
    model.RemoveSupportObjects();
    EXPECT_EQ(model.GetObjectCount(), 1);
}

TEST(PolygonModelTest, BoundsIncludeTabsUnlessPartOnly)
{
    auto model = BoxWithTab();
    EXPECT_NEAR(model->GetBoundsFiltered(false).Max().x, 14.0, 1e-6);
    EXPECT_NEAR(model->GetBoundsFiltered(true).Max().x, 10.0, 1e-6);
    Point min, max;
    model->GetBounds(min, max);
    EXPECT_EQ(max, Point(10, 10, 5));
    RigidTransform frame;
    frame.SetOrigin(Point(0, 0, 5));
    // The frame's origin lies on the box's top at z = 5, so the top has z = 0 in the frame.
    EXPECT_NEAR(model->GetBoundsInFrame(frame, true).Max().z, 0.0, 1e-6);
    EXPECT_NEAR(model->GetBoundsInFrame(frame, false).Max().x, 14.0, 1e-6);
}

// Every edit of the model moves the holding tabs with the objects.
TEST(PolygonModelTest, EditsMoveTabsWithTheObjects)
{
    struct Case {
        const char* name;
        std::function<void(CPolygonModel2&)> edit;
        Point corner;  // where the box's corner (10, 0, 0) goes
        Point tabEnd;  // where the tab's end (14, 5, 2) goes
    };
    // A positive RotateZ turns clockwise seen from +Z: the tab's end lies (4, 5) from the centre
    // (10, 0), goes to (5, -4) and ends at (15, -4). Transform takes points out of the frame, so
    // its origin (1, 2, 3) is added to each.
    const Case cases[] = {
        {"translate", [](CPolygonModel2& m) { m.Translate(Point(1, 2, 3)); }, Point(11, 2, 3), Point(15, 7, 5)},
        {"transform", [](CPolygonModel2& m) {
             RigidTransform t;
             t.SetOrigin(Point(1, 2, 3));
             m.Transform(t, true);
         },
         Point(11, 2, 3), Point(15, 7, 5)},
        {"rotate about Z through (10, 0, 0)", [](CPolygonModel2& m) { m.RotateZ(Point(10, 0, 0), 90); },
         Point(10, 0, 0), Point(15, -4, 2)},
        {"rotate about X through the origin", [](CPolygonModel2& m) { m.RotateX(Point(), 180); },
         Point(10, 0, 0), Point(14, -5, -2)},
        {"rotate about Y through the origin", [](CPolygonModel2& m) { m.RotateY(Point(), 180); },
         Point(-10, 0, 0), Point(-14, 5, -2)},
        {"scale", [](CPolygonModel2& m) { m.Scale(2, 3, 4); }, Point(20, 0, 0), Point(28, 15, 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = BoxWithTab();
        const int stamp = model->GetChangeCount().GetCount();
        c.edit(*model);
        EXPECT_GT(model->GetChangeCount().GetCount(), stamp);
        // The test does not count on an order of the box's triangles, so the moved corner is
        // looked for among all of them.
        bool cornerFound = false;
        for (const CFace& f : model->GetObject(0)->GetTriangles()) {
            for (int i = 0; i < 3; ++i) cornerFound = cornerFound || Point(f.Vertex(i)).Distance(c.corner) < 1e-5;
        }
        EXPECT_TRUE(cornerFound);
        EXPECT_LT(model->GetSupport(0).GetEnd().Distance(c.tabEnd), 1e-5);
        // The tab's surface went along: its open end's ring is about the
        // moved end.
        const BoundingBox tabBox = model->GetSupport(0).GetBounds();
        EXPECT_TRUE(tabBox.Min().x <= c.tabEnd.x + 1e-4 && c.tabEnd.x - 1e-4 <= tabBox.Max().x);
        EXPECT_TRUE(tabBox.Min().y <= c.tabEnd.y + 1e-4 && c.tabEnd.y - 1e-4 <= tabBox.Max().y);
        for (const CFace& f : model->GetSupport(0).triangles) EXPECT_TRUE(f.CheckOrder());
        // The extent follows.
        Point min, max;
        model->GetBounds(min, max);
        // Both boxes leave the tab out. Exact equality shows that the edit left no old extent
        // behind in GetBounds.
        EXPECT_EQ(BoundingBox(min, max), model->GetBoundsFiltered(true));
    }
}

TEST(PolygonModelTest, RotateZAboutAPoint)
{
    CPolygonModel2 model;
    model.AddObject(std::make_shared<rvPolygonObject>(
        0, std::vector<CFace>{CFace(Point(11, 0, 0), Point(11, 1, 0), Point(10, 0, 1), Point(1, 0, 0))}));
    ASSERT_TRUE(model.RotateZ(Point(10, 0, 0), 90));
    // The first corner lies (1, 0) from the centre and goes to (0, -1), so from (11, 0) to (10,
    // -1).
    const Pointf& corner = model.GetObject(0)->GetTriangle(0).p1;
    EXPECT_NEAR(corner.x, 10.0f, 1e-5);
    EXPECT_NEAR(corner.y, -1.0f, 1e-5);
}

// A pick names an edge by its id: a turn of the part moves the edge, and the
// pick must still find it. A turn moves each object once (one change) and
// moves its edge list rather than making it again. A plate with 24 holes has
// a few hundred edges, flat before the turn about X and upright after it.
struct RotationPickCase {
    const char* name;
    Point axis;
    double degrees;
};

class PolygonModelRotationPicks : public ::testing::TestWithParam<RotationPickCase> {};

TEST_P(PolygonModelRotationPicks, SurviveAndEachObjectMovesOnce)
{
    const RotationPickCase& c = GetParam();
    SCOPED_TRACE(c.name);
    const std::vector<double> radii(24, 3.0);
    CPolygonModel2 model;
    model.AddObject(MakePolygonObject(0, rivelto::test::PlateWithHoles(10.0, 4.0, 16, radii)));
    // A reference to the object inside the model, read again after the turn: it shows the new
    // state because the object is moved in place.
    const rvPolygonObject& plate = *model.GetObject(0);
    const std::shared_ptr<PolygonEdgeList> list = plate.GetEdges();
    // A copy by value, since the turn moves the points inside the shared list itself; holding only
    // the pointer would compare the moved edges with themselves.
    const PolygonEdgeList before = *list;
    // Two edges for each of the 24 holes at the least, 48 in all, so that the search by id below
    // has something to prove.
    ASSERT_GE(before.size(), 2 * radii.size());
    const int changes = plate.GetChangeCounter();
    float lowY = plate.GetTriangles().front().p1.y, highY = lowY;
    for (const CFace& face : plate.GetTriangles())
        for (const Pointf& p : {face.p1, face.p2, face.p3}) {
            lowY = std::min(lowY, p.y);
            highY = std::max(highY, p.y);
        }
    // Depth in y before the turn; after a quarter turn about X the same number must appear as
    // height in z.
    const float flatDepth = highY - lowY;

    const Point centre(5, 5, 0);
    // Only axis.x is looked at, and any other axis turns about Z: a case about Y would need a
    // branch of its own.
    if (c.axis.x != 0.0) ASSERT_TRUE(model.RotateX(centre, c.degrees));
    else ASSERT_TRUE(model.RotateZ(centre, c.degrees));
    EXPECT_EQ(plate.GetChangeCounter(), changes + 1) << "one move per turn";
    // The pointers are compared, not the contents: the same list has to be in use after the turn.
    EXPECT_EQ(plate.GetEdges(), list) << "the edge list was made again";

    // The edges moved with the triangles: every point of an edge found by
    // its old id is a corner of the turned plate, and the edge keeps its
    // length (a turn moves, never stretches).
    std::vector<Pointf> corners;
    for (const CFace& face : plate.GetTriangles()) corners.insert(corners.end(), {face.p1, face.p2, face.p3});
    const auto onCorner = [&](const Pointf& p) {
        // Turned edge points and turned triangle corners may round differently in single
        // precision, so they are matched within 1e-4 per coordinate.
        return std::any_of(corners.begin(), corners.end(), [&](const Pointf& q) {
            return std::abs(p.x - q.x) < 1e-4 && std::abs(p.y - q.y) < 1e-4 && std::abs(p.z - q.z) < 1e-4;
        });
    };
    const auto length = [](const CPolylinef& line) {
        double sum = 0.0;
        for (std::size_t i = 1; i < line.points_.size(); ++i) {
            const Pointf& a = line.points_[i - 1];
            const Pointf& b = line.points_[i];
            sum += std::sqrt(double(a.x - b.x) * (a.x - b.x) + double(a.y - b.y) * (a.y - b.y) +
                             double(a.z - b.z) * (a.z - b.z));
        }
        return sum;
    };
    const PolygonEdgeList& after = *plate.GetEdges();
    ASSERT_EQ(after.size(), before.size());
    for (const PolygonEdge& picked : before) {
        // Looked up by uuid and not by position, as a stored pick would be, so the test does not
        // depend on the order of the list.
        const auto found = std::find_if(after.begin(), after.end(),
                                        [&](const PolygonEdge& edge) { return edge.uuid == picked.uuid; });
        // ASSERT and not EXPECT, since found is dereferenced on the next line.
        ASSERT_NE(found, after.end()) << "the pick no longer names an edge";
        ASSERT_EQ(found->polyline.points_.size(), picked.polyline.points_.size());
        EXPECT_TRUE(std::all_of(found->polyline.points_.begin(), found->polyline.points_.end(), onCorner))
            << "an edge left the turned plate";
        EXPECT_NEAR(length(found->polyline), length(picked.polyline), 1e-3);
    }
    if (c.axis.x != 0.0) {
        // About X by a quarter turn, the flat plate stands upright.
        const auto [low, high] = std::minmax_element(corners.begin(), corners.end(),
                                                     [](const Pointf& a, const Pointf& b) { return a.z < b.z; });
        EXPECT_NEAR(high->z - low->z, flatDepth, 1e-3) << "the plate's depth now stands in z";
    }
}

INSTANTIATE_TEST_SUITE_P(Turns, PolygonModelRotationPicks,
                         ::testing::Values(RotationPickCase{"about Z", Point(0, 0, 1), 30.0},
                                           RotationPickCase{"about X", Point(1, 0, 0), 90.0}));

TEST(PolygonModelTest, EveryChangeOfTheListsCountsOnTheStamp)
{
    struct Case {
        const char* name;
        std::function<void(CPolygonModel2&)> edit;
    };
    // Checking the objects and applying placements find nothing to mend or bake in this model, yet
    // the stamp has to move for them too.
    const Case cases[] = {
        {"add object", [](CPolygonModel2& m) { m.AddObject(BoxObject(Point(), Point(1, 1, 1))); }},
        {"remove object", [](CPolygonModel2& m) { m.RemoveObject(0); }},
        {"clear objects", [](CPolygonModel2& m) { m.ClearObjects(); }},
        {"remove support objects", [](CPolygonModel2& m) { m.RemoveSupportObjects(); }},
        {"check objects", [](CPolygonModel2& m) { m.CheckObjects(); }},
        {"add support", [](CPolygonModel2& m) { m.AddSupport(FixedTab(Point(), Point(1, 0, 0)), BoundingBox()); }},
        {"remove support", [](CPolygonModel2& m) { m.RemoveSupport(0); }},
        {"clear supports", [](CPolygonModel2& m) { m.ClearSupports(); }},
        {"rebuild supports", [](CPolygonModel2& m) { m.RebuildSupports(BoundingBox()); }},
        {"apply placements", [](CPolygonModel2& m) { m.ApplyPlacements(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = BoxWithTab();
        // Gives the removal of support objects something to remove. The stamp is read after this,
        // so only the edit under test can change it.
        model->AddObject(BoxObject(Point(20, 0, 0), Point(21, 1, 1), rvPolygonObject::kSupport));
        const ChangeCount before = model->GetChangeCount();
        c.edit(*model);
        EXPECT_FALSE(before.Matches(model->GetChangeCount()));
    }
}

// The extent is cached: baking the placements must make it afresh, or the
// stock fit and every toolpath would still see the part where it was.
TEST(PolygonModelTest, ApplyPlacementsBakesEveryObjectAndRenewsTheExtent)
{
    CPolygonModel2 model;
    model.AddObject(BoxObject(Point(0, 0, 0), Point(10, 10, 5)));
    model.AddObject(BoxObject(Point(20, 0, 0), Point(30, 10, 5)));
    Point min, max;
    // Fills the cached extent before the placements are set; without this call a stale one could
    // not show up.
    model.GetBounds(min, max);
    ModelTransform moved;
    moved.Translate(0, 0, 7);
    model.GetObject(0)->SetTransform(moved);
    ModelTransform turned;
    turned.Rotate(0, 0, 90);
    model.GetObject(1)->SetTransform(turned);

    model.ApplyPlacements();

    // The first box now spans z from 7 to 12 and the second still 0 to 5, which gives a lowest z
    // of 0 and a highest of 12.
    ASSERT_TRUE(model.GetBounds(min, max));
    EXPECT_EQ(min, Point(0, 0, 0));
    EXPECT_EQ(max, Point(30, 10, 12));
    EXPECT_EQ(model.GetObject(0)->GetBounds().min, Point(0, 0, 7));
    // A quarter turn about its own centre (25, 5): x spans 20..30 still.
    EXPECT_EQ(model.GetObject(1)->GetBounds().min, Point(20, 0, 0));
    EXPECT_EQ(model.GetObject(1)->GetBounds().max, Point(30, 10, 5));
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // Once baked into the triangles the placement must be back at nothing, or the next bake
        // would move the object a second time.
        const ModelTransform placement = model.GetObject(i)->GetTransform();
        EXPECT_EQ(placement.translation, Point());
        EXPECT_EQ(placement.rotationZ, 0.0);
    }
}

TEST(PolygonModelTest, RemovingTheOnlyPartObjectEmptiesTheExtent)
{
    CPolygonModel2 model;
    model.AddObject(BoxObject(Point(5, 5, 5), Point(6, 6, 6)));
    Point min, max;
    // Asked for once while the object is there, so that the extent is in store and the removal has
    // to empty it.
    model.GetBounds(min, max);
    EXPECT_EQ(min, Point(5, 5, 5));
    model.RemoveObject(0);
    model.GetBounds(min, max);
    EXPECT_EQ(min, Point());
    EXPECT_EQ(max, Point());
}

TEST(PolygonModelTest, RebuildSupportsKeepsTabsThatFail)
{
    CPolygonModel2 model;
    model.AddObject(BoxObject(Point(0, 0, 0), Point(10, 10, 5)));
    const BoundingBox stock(Point(-5, -5, -1), Point(15, 15, 6));
    SupportTab picked;
    picked.SetReference(Point(8, 4, 2), true);
    picked.SetSize(1, 1);
    ASSERT_TRUE(model.AddSupport(picked, stock));
    ASSERT_TRUE(model.AddSupport(FixedTab(Point(0, 0, 0), Point(-3, 0, 0)), stock));
    EXPECT_TRUE(model.RebuildSupports(stock));
    // A stock that no longer reaches the picked tab's row.
    EXPECT_FALSE(model.RebuildSupports(BoundingBox(Point(-5, -5, -1), Point(15, 3, 6))));
    // The picked tab lies at y = 4, outside a stock that ends at y = 3, so it fails. A failed
    // rebuild returns false but removes nothing, so the tabs keep their indices; the picked one is
    // left without triangles.
    ASSERT_EQ(model.GetSupportCount(), 2);
    EXPECT_FALSE(model.GetSupport(0).HasTriangles());
    EXPECT_TRUE(model.GetSupport(1).HasTriangles());
}

TEST(PolygonModelTest, CloneIsDeepAndNew)
{
    auto model = BoxWithTab();
    model->Set2D(true);
    const auto clone = std::static_pointer_cast<CPolygonModel2>(model->Clone());
    EXPECT_NE(clone->GetId(), model->GetId());
    EXPECT_NE(clone->GetChangeCount().GetId(), model->GetChangeCount().GetId());
    EXPECT_TRUE(clone->Is2D());
    ASSERT_EQ(clone->GetObjectCount(), 1);
    EXPECT_NE(clone->GetObject(0), model->GetObject(0));
    // The clone has ids of its own, but its edges keep theirs, so a pick made on the original
    // names the same edge in the clone.
    EXPECT_EQ((*clone->GetObject(0)->GetEdges())[0].uuid, (*model->GetObject(0)->GetEdges())[0].uuid);
    EXPECT_EQ(clone->GetSupportCount(), 1);
    // Moving the clone shows that no object is shared: the original must stay at the origin.
    clone->Translate(Point(5, 0, 0));
    EXPECT_EQ(model->GetObject(0)->GetBounds().Min(), Point(0, 0, 0));
}

TEST(PolygonModelTest, DescriptionListsPartAndCheckSurfaces)
{
    CPolygonModel2 model;
    model.AddObject(std::make_shared<rvPolygonObject>(
        0, std::vector<CFace>{CFace(Point(0, 0, 0), Point(1, 0, 0), Point(0, 1, 0), Point(0, 0, 1)),
                              CFace(Point(1, 0, 0), Point(1, 1, 0), Point(0, 1, 0), Point(0, 0, 1))}));
    model.AddSupport(FixedTab(Point(0, 0, 0), Point(5, 0, 0)), BoundingBox());
    const json_value description = model.ToJSON(2.0);
    std::string type;
    description.Get("type").GetString(type, false);
    EXPECT_EQ(type, "polygon");
    EXPECT_EQ(description.Get("model").Size(), 2);
    EXPECT_TRUE(description.Get("edges").IsArray());
    EXPECT_EQ(description.Get("edges").Size(), 0);
    EXPECT_EQ(description.Get("check_surfaces").Size(), 0);  // tabs are not described
    double x = 0;
    // The second corner of the second triangle is (1, 1, 0), and its x times the scale of 2 gives
    // 2.
    description.Get("model").At(1).At(1).Get("x").GetDouble(x, true);
    EXPECT_EQ(x, 2.0);  // scaled corner

    model.AddObject(BoxObject(Point(), Point(1, 1, 1), rvPolygonObject::kSupport));
    // Two triangles for each of the box's six sides: an object of the support kind goes into this
    // list.
    EXPECT_EQ(model.ToJSON(1.0).Get("check_surfaces").Size(), 12);
}

TEST(PolygonModelTest, IntersectLineThroughAClosedBox)
{
    CPolygonModel2 model;
    model.AddObject(BoxObject(Point(0, 0, 0), Point(10, 10, 10)));
    model.AddObject(BoxObject(Point(20, 0, 0), Point(30, 10, 10)));
    Point first, last;
    // The two points only place the line: it is followed past both of them, and first and last are
    // its outermost hits over all objects. The exit at x = 10 and the entry at x = 20 are not
    // reported.
    ASSERT_TRUE(model.IntersectLine(Point(-5, 5, 5), Point(-1, 5, 5), first, last));
    EXPECT_EQ(first, Point(0, 5, 5));
    EXPECT_EQ(last, Point(30, 5, 5));
    ASSERT_TRUE(model.IntersectLine(Point(5, 5, 5), Point(6, 5, 5), first, last));
    EXPECT_EQ(first, Point(0, 5, 5));  // behind p1 counts as negative
    EXPECT_FALSE(model.IntersectLine(Point(5, 50, 5), Point(6, 50, 5), first, last));
}

TEST(PolygonModelTest, CuttingSurfaceHasEveryObjectAndTab)
{
    auto model = BoxWithTab();
    model->AddObject(BoxObject(Point(20, 0, 0), Point(21, 1, 1), rvPolygonObject::kCap));
    const auto geometry = std::dynamic_pointer_cast<polygon_geometry>(model->MakeCAMGeometry());
    ASSERT_NE(geometry, nullptr);
    // The objects come first, in the order they were added, and the tab after them.
    ASSERT_EQ(geometry->MeshCount(), 3);
    EXPECT_EQ(geometry->GetMesh(0)->GetKind(), MeshKind::Part);
    EXPECT_EQ(geometry->GetMesh(1)->GetKind(), MeshKind::Cap);
    EXPECT_EQ(geometry->GetMesh(2)->GetKind(), MeshKind::Tab);
    EXPECT_EQ(geometry->GetMesh(2)->TriangleCount(), 120u);
}

// The set-up measures what an object is, never how it is shown: a Ø6
// contour run inside the 20 x 20 x 10 box (outside the loop 5..15 at its
// floor) cuts into it when the box is the part, highlighted or selected as
// much as plain; it is named as a tab when the box is a support object, and
// kept when the box is only a cap.
TEST(PolygonModelTest, TheSetUpMeasuresAnObjectByWhatItIsNotHowItIsShown)
{
    const struct {
        int kind;
        const wchar_t* said;  // the start of the reason; empty: written
    } cases[] = {
        {rvPolygonObject::kPlain, L"it would cut into the part at "},
        {rvPolygonObject::kHighlighted, L"it would cut into the part at "},
        {rvPolygonObject::kSelected, L"it would cut into the part at "},
        {rvPolygonObject::kSelectedHighlighted, L"it would cut into the part at "},
        {rvPolygonObject::kSupport, L"it would cut into a support tab at "},
        {rvPolygonObject::kCap, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        CPolygonModel2 model;
        model.AddObject(BoxObject(Point(0, 0, 0), Point(20, 20, 10), c.kind));
        cam_setup setup(L"Top Setup");
        setup.SetStock(MakeRectStock(Point(0, 0, 0), Point(20, 20, 10)));
        setup.SetMaxDepth(10.0);
        auto contour = std::make_shared<rvOpContour>();
        std::shared_ptr<CTool> tool = MakeFlatTool(1, 6.0, 20.0, 6.0, 50.0, 2);
        tool->SetUnits(1);
        contour->SetTool(tool);
        contour->SetStepdown(Dimension::MM(5.0));
        contour->SetTolerance(Dimension::MM(0.01));
        CPolylinef loop;
        for (const auto& [x, y] : {std::pair{5.0, 5.0}, {15.0, 5.0}, {15.0, 15.0}, {5.0, 15.0}, {5.0, 5.0}})
            loop.Add(x, y, 0.0);
        ContourSelection picked(loop);
        picked.flip = true;
        contour->AddContour(picked);
        setup.AddOperation(contour);
        int code = -1;
        std::wstring message;
        // Calculate succeeds even when it leaves the operation out; the reason is then to be had
        // from WhyLeftOut, where empty text means the operation was kept.
        ASSERT_TRUE(setup.Calculate(model.MakeCAMGeometry(), MakeProgress(), &code, &message))
            << std::string(message.begin(), message.end());
        const std::wstring why = setup.WhyLeftOut(*contour);
        EXPECT_EQ(why.rfind(c.said, 0), 0u) << std::string(why.begin(), why.end());
        // Every text starts with an empty one, so the check above passes whatever the cap case
        // says; this one demands that there is no reason at all.
        EXPECT_EQ(why.empty(), std::wstring(c.said).empty()) << std::string(why.begin(), why.end());
    }
}

TEST(PolygonModelTest, ClGeometryTakesSmallTrianglesAsPoints)
{
    struct Case {
        const char* name;
        bool option;
        double smallTriangle;
        bool asPoints;
    };
    // The sides of the box's triangles are between 5 and about 14.1 long: all above 0.5 and all
    // below 20.
    const Case cases[] = {
        {"large enough: triangles", true, 0.5, false},
        {"smaller than the threshold: points", true, 20.0, true},
        {"switch off: triangles", false, 20.0, false},
    };
    // The option belongs to the whole program, so its value is kept here and put back at the end
    // for the tests that run later.
    const bool was = GetPolygonModelOption();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetPolygonModelOption(c.option);
        CPolygonModel2 model;
        model.AddObject(BoxObject(Point(0, 0, 0), Point(10, 10, 5)));
        const auto progress = MakeProgress();
        const auto cl = model.BuildCLGeometry(0.0, c.smallTriangle, 0.0, progress);
        ASSERT_NE(cl, nullptr);
        EXPECT_TRUE(cl->IsFinalized());
        EXPECT_TRUE(cl->IsMeshGeometry());
        EXPECT_EQ(cl->Triangles().empty(), c.asPoints);
        // 12 triangles of three corners make 36: a corner is counted again for each triangle that
        // has it.
        EXPECT_EQ(cl->Points().size(), 36u);  // a triangle brings its three corners too
        EXPECT_EQ(progress->GetProgress(), 1.0);
    }
    SetPolygonModelOption(was);
}

TEST(PolygonModelTest, CancelledProgressGivesNoClGeometry)
{
    CPolygonModel2 model;
    model.AddObject(BoxObject(Point(0, 0, 0), Point(10, 10, 5)));
    const auto progress = MakeProgress();
    std::shared_ptr<rv::cl_geometry> cl = MakeClGeometry(BoundingBox(Point(), Point(1, 1, 1)), 12, 0.0, true);
    progress->Cancel();
    // Fills a geometry made beforehand, with the cancel already in place: it has to stop before
    // the first triangle.
    CPolygonModel2::AddObjectToCLGeometry(*model.GetObject(0), cl, 0.0, progress);
    EXPECT_NE(cl, nullptr);  // already cancelled: nothing happens
    EXPECT_TRUE(cl->Triangles().empty());
}

TEST(PolygonModelTest, CheckObjectsRepairsEveryObject)
{
    CPolygonModel2 model;
    std::vector<CFace> faces = Box(Point(0, 0, 0), Point(1, 1, 1));
    // A 13th triangle with one side of 1e-6, too thin to keep; the swap after it makes a box face
    // turn against its normal. The repair drops the first and mends the second, which leaves 12.
    faces.push_back(CFace(Point(0, 0, 0), Point(1e-6, 0, 0), Point(0, 1, 0), Point(0, 0, 1)));
    std::swap(faces[0].p1, faces[0].p2);
    model.AddObject(std::make_shared<rvPolygonObject>(0, faces));
    EXPECT_TRUE(model.CheckObjects());
    EXPECT_EQ(model.TriangleCount(), 12u);
    for (const CFace& f : model.GetObject(0)->GetTriangles()) EXPECT_TRUE(f.CheckOrder());
}

// Counts the calls a watcher gets. The test does not hand it to the model: existing while the edit
// runs is enough to be told.
class CountingWatcher : public CEventWatcher {
public:
    void OnGeometryChanged() override { ++changes; }
    int changes = 0;
};

TEST(PolygonModelTest, NotifyingEditsTellTheWatchers)
{
    auto model = BoxWithTab();
    CountingWatcher watcher;
    EXPECT_TRUE(model->TranslateAndNotify(Point(1, 0, 0)));
    EXPECT_TRUE(model->RotateZAndNotify(Point(), 90));
    // Scaling by 1 moves nothing but is an edit all the same, and is told like the others.
    EXPECT_TRUE(model->ScaleAndNotify(1, 1, 1));
    EXPECT_EQ(watcher.changes, 3);
}

}  // namespace

}  // namespace polygon_model_test
