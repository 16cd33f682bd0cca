/*
 * Checks that a CPolygonModel2 survives being written to JSON and read back, and what is left of
 * it when the JSON is damaged. One Serialize call serves both ways, the archive argument choosing
 * the direction. A read returns false if a member was bad, but keeps the objects and tabs it could
 * take. The round trip and the damage cases start from the same model of three objects and two
 * tabs.
 */
#include "rivelto/polygon_model.h"

#include "rivelto/polygon_object.h"
#include "rivelto/polygon_object_build.h"
#include "rv/json_value.h"
#include "support/mesh_soups.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace polygon_model_json_test {

namespace {

using rivelto::test::Box;
using rivelto::test::PlateWithHoles;
using rivelto::test::UvSphere;

std::string Pretty(CPolygonModel2& model)
{
    json_value node;
    EXPECT_TRUE(model.Serialize(node, json_archive_write));
    std::string text;
    node.ToString(text);
    return text;
}

// Three objects as freshly built from their triangles and two tabs, one
// picked, one drawn.
std::unique_ptr<CPolygonModel2> ThreeObjectsTwoTabs()
{
    auto model = std::make_unique<CPolygonModel2>();
    auto plate = MakePolygonObject(0, PlateWithHoles(20.0, 5.0, 16, {3.0, 5.0}));
    // A letter outside ASCII, so the round trip also covers how names are encoded in the text.
    plate->SetName(L"Platte \u00d8");
    auto sphere = MakePolygonObject(0, UvSphere(Point(60, 10, 5), 5, 8, 12));
    auto cap = MakePolygonObject(rvPolygonObject::kCap, Box(Point(80, 0, 0), Point(85, 5, 1)));
    model->AddObject(plate);
    model->AddObject(sphere);
    model->AddObject(cap);
    const BoundingBox stock(Point(-5, -5, -1), Point(95, 25, 11));
    SupportTab picked;
    // Given a reference point, the tab is a picked one and IsFixed is false; SetEnds below makes a
    // fixed one. The round trip tells them apart by that.
    picked.SetReference(Point(38, 10, 2), true);
    picked.SetSize(2, 1);
    EXPECT_TRUE(model->AddSupport(picked, stock));
    SupportTab drawn;
    drawn.SetEnds(Point(10, 0, 1), Point(10, -5, 1));
    drawn.SetSize(1.5, 0.75);
    EXPECT_TRUE(model->AddSupport(drawn, stock));
    model->Set2D(true);
    return model;
}

TEST(PolygonModelJsonTest, WriteReadWriteGivesTheSameText)
{
    auto model = ThreeObjectsTwoTabs();
    const std::string first = Pretty(*model);
    json_value node;
    ASSERT_TRUE(node.Parse(first));
    CPolygonModel2 back;
    ASSERT_TRUE(back.Serialize(node, json_archive_read));
    // Equal text shows nothing about a member that is never written, so the checks below compare
    // the two models directly.
    EXPECT_EQ(Pretty(back), first);

    EXPECT_TRUE(back.Is2D());
    ASSERT_EQ(back.GetObjectCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back.GetObject(i)->TriangleCount(), model->GetObject(i)->TriangleCount());
        EXPECT_EQ(back.GetObject(i)->GetKind(), model->GetObject(i)->GetKind());
    }
    EXPECT_EQ(back.GetObject(0)->GetName(), L"Platte \u00d8");
    ASSERT_EQ(back.GetSupportCount(), 2);
    EXPECT_FALSE(back.GetSupport(0).IsFixed());
    EXPECT_TRUE(back.GetSupport(1).IsFixed());
    EXPECT_EQ(back.GetSupport(0).triangles.size(), 120u);
    EXPECT_EQ(back.GetSupport(1).GetEnd(), Point(10, -5, 1));
    Point min, max, min2, max2;
    model->GetBounds(min, max);
    back.GetBounds(min2, max2);
    EXPECT_EQ(min2, min);
    EXPECT_EQ(max2, max);
}

TEST(PolygonModelJsonTest, ExtentWrittenIsCurrent)
{
    CPolygonModel2 model;
    model.AddObject(MakePolygonObject(0, Box(Point(1, 2, 3), Point(4, 5, 6))));
    json_value node;
    // The bounds are not asked for first: Serialize itself has to bring the extent up to date.
    ASSERT_TRUE(model.Serialize(node, json_archive_write));
    Point max;
    ASSERT_TRUE(node["max"].Archive(json_archive_read, max));
    EXPECT_EQ(max, Point(4, 5, 6));
}

TEST(PolygonModelJsonTest, ReadingReportsBadMembersAndKeepsWhatWasRead)
{
    auto model = ThreeObjectsTwoTabs();
    json_value good;
    ASSERT_TRUE(model->Serialize(good, json_archive_write));
    struct Case {
        const char* name;
        std::function<void(json_value&)> damage;
        bool ok;
        int objects;
        int supports;
    };
    // Objects and tabs are read independently, each list up to its first bad entry. With the
    // second of three objects damaged, one object is kept, the sound third is not taken, and both
    // tabs are still read. 1e39 fits a double but not a float, whose largest value is about
    // 3.4e38.
    const Case cases[] = {
        {"complete", [](json_value&) {}, true, 3, 2},
        {"no is2d", [](json_value& n) { n.RemoveMember("is2d"); }, false, 3, 2},
        {"supports not an array", [](json_value& n) { n["supports"].SetInt(4); }, false, 3, 0},
        {"second object not an object", [](json_value& n) { n["objects"].At(1).SetString("x"); }, false, 1, 2},
        {"objects missing", [](json_value& n) { n.RemoveMember("objects"); }, false, 0, 2},
        {"first tab short of a member", [](json_value& n) { n["supports"].At(0).RemoveMember("width"); }, false, 3,
         0},
        // Numbers that would be written as null, which nothing reads.
        {"second tab infinitely wide",
         [](json_value& n) { n["supports"].At(1)["width"].SetDouble(std::numeric_limits<double>::infinity()); },
         false, 3, 1},
        {"a corner beyond the float range",
         [](json_value& n) { n["objects"].At(2)["triangles"].At(3).At(1)["x"].SetDouble(1e39); }, false, 2, 2},
        {"an edge point beyond the float range",
         [](json_value& n) { n["objects"].At(0)["edges"].At(0)["polyline"].At(0)["y"].SetDouble(-1e39); }, false,
         0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json_value node = good;
        c.damage(node);
        CPolygonModel2 back;
        // The box gives the read something to replace: a file without objects must leave 0, not
        // this 1. The count is taken after it, so only the read can make the difference below.
        back.AddObject(MakePolygonObject(0, Box(Point(), Point(1, 1, 1))));
        const ChangeCount before = back.GetChangeCount();
        EXPECT_EQ(back.Serialize(node, json_archive_read), c.ok);
        EXPECT_EQ(back.GetObjectCount(), c.objects);
        EXPECT_EQ(back.GetSupportCount(), c.supports);
        EXPECT_FALSE(before.Matches(back.GetChangeCount()));
        // Whatever was kept is written so that it reads back.
        json_value again;
        // What is left after a bad read has to be a whole model again; one read without is2d
        // writes that member all the same.
        ASSERT_TRUE(back.Serialize(again, json_archive_write));
        CPolygonModel2 third;
        EXPECT_TRUE(third.Serialize(again, json_archive_read));
    }
}

TEST(PolygonModelJsonTest, TabTrianglesFromAFileCanBeMoved)
{
    // A tab whose faces disagree with their normals, as a damaged or
    // foreign file may hold: the model's edits must not stop the program.
    const char* text =
        R"({"is2d":false,"min":{"x":0,"y":0,"z":0},"max":{"x":0,"y":0,"z":0},"objects":[],"supports":[)"
        R"({"start":{"x":0,"y":0,"z":0},"end":{"x":1,"y":0,"z":0},"ref":{"x":0,"y":0,"z":0},"maxDir":false,)"
        R"("horizontal":true,"fixed_":true,"width":2,"height":1,"triangles":[)"
        R"([{"x":0,"y":0,"z":0},{"x":1,"y":0,"z":0},{"x":0,"y":1,"z":0},{"x":0,"y":0,"z":-1}],)"
        R"([{"x":0,"y":0,"z":0},{"x":1,"y":0,"z":0},{"x":0,"y":1,"z":0},{"x":1,"y":0,"z":0}],)"
        R"([{"x":0,"y":0,"z":0},{"x":2,"y":0,"z":0},{"x":4,"y":0,"z":0},{"x":0,"y":0,"z":1}]]}]})";
    json_value node;
    ASSERT_TRUE(node.Parse(text));
    CPolygonModel2 model;
    ASSERT_TRUE(model.Serialize(node, json_archive_read));
    // The text holds three triangles. The third has its corners on one line, at x = 0, 2 and 4,
    // and is dropped. The first has a normal of -z against corners that turn about +z, and the
    // second a normal lying in its own plane.
    ASSERT_EQ(model.GetSupport(0).triangles.size(), 2u);
    model.Translate(Point(1, 0, 0));
    model.RotateZ(Point(), 30);
    // Mirroring in x turns the corner order of every triangle round, so the order has to be
    // brought back in line with the normals.
    model.Scale(-1, 1, 1);
    model.RotateX(Point(), 10);
    for (const CFace& f : model.GetSupport(0).triangles) EXPECT_TRUE(f.CheckOrder());
}

}  // namespace

}  // namespace polygon_model_json_test
