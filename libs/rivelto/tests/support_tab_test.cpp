#include "rivelto/support_tab.h"

#include "camlib/cl_geometry.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object_build.h"
#include "rv/indexed_polygon_object.h"
#include "rv/json_value.h"
#include "rv/rigid_transform.h"
#include "support/mesh_soups.h"

#include <gtest/gtest.h>

#include <string>

namespace support_tab_test {

namespace {

using rivelto::test::Box;

bool SameTab(const SupportTab& a, const SupportTab& b)
{
    if (a.triangles.size() != b.triangles.size()) return false;
    for (std::size_t i = 0; i < a.triangles.size(); ++i) {
        if (!a.triangles[i].p1.IsEqualExact(b.triangles[i].p1)) return false;
    }
    return a.maxDir == b.maxDir && a.horizontal == b.horizontal && a.fixed_ == b.fixed_ && a.width == b.width &&
           a.height == b.height && a.start == b.start && a.end == b.end && a.ref == b.ref;
}

TEST(SupportTabTest, DefaultTabJson)
{
    SupportTab tab;
    json_value node;
    ASSERT_TRUE(tab.Archive(node, json_archive_write));
    std::string compact;
    node.ToCompactString(compact);
    const char* members[] = {R"("horizontal":true)", R"("fixed_":false)", R"("maxDir":false)",
                             R"("width":0.1)", R"("height":0.1)", R"("triangles":[])",
                             R"("start":{"x":0.0,"y":0.0,"z":0.0})",
                             R"("end":{"x":0.0,"y":0.0,"z":0.0})",
                             R"("ref":{"x":0.0,"y":0.0,"z":0.0})"};
    for (const char* m : members) EXPECT_NE(compact.find(m), std::string::npos) << m;
    SupportTab back;
    back.SetSize(3, 4);
    back.SetEnds(Point(1, 1, 1), Point(2, 2, 2));
    ASSERT_TRUE(back.Archive(node, json_archive_read));
    EXPECT_TRUE(SameTab(back, tab));
}

TEST(SupportTabTest, ReadingReportsBadMembers)
{
    struct Case {
        const char* name;
        const char* text;
        double width;    // read in every case
        int triangles;   // afterwards
    };
    const Case cases[] = {
        {"triangles not an array",
         R"({"start":{"x":0,"y":0,"z":0},"end":{"x":1,"y":0,"z":0},"ref":{"x":0,"y":0,"z":0},"maxDir":false,)"
         R"("horizontal":true,"fixed_":true,"width":2,"height":1,"triangles":{}})",
         2, 0},
        {"missing end",
         R"({"start":{"x":0,"y":0,"z":0},"ref":{"x":0,"y":0,"z":0},"maxDir":false,)"
         R"("horizontal":true,"fixed_":true,"width":3,"height":1,"triangles":[]})",
         3, 0},
        {"reading stops at a short face",
         R"({"start":{"x":0,"y":0,"z":0},"end":{"x":1,"y":0,"z":0},"ref":{"x":0,"y":0,"z":0},"maxDir":false,)"
         R"("horizontal":true,"fixed_":true,"width":4,"height":1,"triangles":[)"
         R"([{"x":0,"y":0,"z":0},{"x":1,"y":0,"z":0},{"x":0,"y":1,"z":0},{"x":0,"y":0,"z":1}],)"
         R"([{"x":0,"y":0,"z":0}]]})",
         4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json_value node;
        ASSERT_TRUE(node.Parse(c.text));
        SupportTab tab;
        tab.triangles.resize(5);
        EXPECT_FALSE(tab.Archive(node, json_archive_read));
        EXPECT_EQ(tab.width, c.width);
        EXPECT_EQ(static_cast<int>(tab.triangles.size()), c.triangles);
    }
}

TEST(SupportTabTest, TrianglesReadAreMadeToAgreeWithTheirNormals)
{
    // A face listed clockwise against its normal, one with a zero normal and
    // one whose corners meet: every face that stays can be transformed.
    json_value node;
    ASSERT_TRUE(node.Parse(
        R"({"start":{"x":0,"y":0,"z":0},"end":{"x":1,"y":0,"z":0},"ref":{"x":0,"y":0,"z":0},"maxDir":false,)"
        R"("horizontal":true,"fixed_":true,"width":2,"height":1,"triangles":[)"
        R"([{"x":0,"y":0,"z":0},{"x":1,"y":0,"z":0},{"x":0,"y":1,"z":0},{"x":0,"y":0,"z":-1}],)"
        R"([{"x":0,"y":0,"z":0},{"x":1,"y":0,"z":0},{"x":0,"y":1,"z":0},{"x":0,"y":0,"z":0}],)"
        R"([{"x":0,"y":0,"z":0},{"x":0,"y":0,"z":0},{"x":0,"y":1,"z":0},{"x":0,"y":0,"z":1}]]})"));
    SupportTab tab;
    ASSERT_TRUE(tab.Archive(node, json_archive_read));
    ASSERT_EQ(tab.triangles.size(), 2u);
    for (const CFace& f : tab.triangles) EXPECT_TRUE(f.CheckOrder());
    RigidTransform t;
    t.SetRotation(Point(0, 0, 1), 0.5);
    tab.Transform(t, true);  // would stop the program at an unrepaired face
    for (const CFace& f : tab.triangles) EXPECT_TRUE(f.CheckOrder());
}

TEST(SupportTabTest, FixedTabIsBuiltWhateverTheModelAndBox)
{
    CPolygonModel2 empty;
    SupportTab tab;
    tab.SetEnds(Point(0, 0, 0), Point(10, 0, 0));
    tab.SetSize(2, 1);
    ASSERT_TRUE(tab.BuildTriangles(empty, BoundingBox()));
    ASSERT_EQ(tab.triangles.size(), 120u);
    EXPECT_TRUE(tab.HasTriangles());
    for (const CFace& f : tab.triangles) {
        for (int i = 0; i < 3; ++i) {
            const Pointf& p = f.Vertex(i);
            EXPECT_GE(p.x, 0.0f);
            EXPECT_LE(p.x, 10.0f);
            EXPECT_LE(std::abs(p.y), 1.0f + 1e-6f);
            EXPECT_LE(std::abs(p.z), 0.5f + 1e-6f);
        }
        EXPECT_TRUE(f.CheckOrder());
    }
    const BoundingBox box = tab.GetBounds();
    EXPECT_NEAR(box.Size().y, 2.0, 1e-6);
    EXPECT_NEAR(box.Size().z, 1.0, 1e-2);  // 40 points on the ring: nearly the full height
    // The disc closes the start end: its normal points away from end.
    EXPECT_NEAR(tab.triangles[2].normal.x, -1.0f, 1e-6);
}

TEST(SupportTabTest, TabsThatCannotBeBuiltAreRefused)
{
    CPolygonModel2 model;
    model.AddObject(MakePolygonObject(0, Box(Point(0, 0, 0), Point(10, 10, 5))));
    // A stock that leaves the part's last millimetre in Y outside.
    const BoundingBox stock(Point(-5, -5, -1), Point(15, 9, 6));
    struct Case {
        const char* name;
        SupportTab tab;
    };
    auto fixed = [](Point s, Point e, double w, double h) {
        SupportTab t;
        t.SetEnds(s, e);
        t.SetSize(w, h);
        return t;
    };
    auto picked = [](Point ref, bool horizontal, bool maxSide) {
        SupportTab t;
        t.SetReference(ref, maxSide);
        t.SetHorizontal(horizontal);
        t.SetSize(1, 1);
        return t;
    };
    const Case cases[] = {
        {"axis line misses the model", picked(Point(5, 20, 2), true, true)},
        {"end outside the box", picked(Point(5, 9.5, 2), true, true)},
        {"ends in one point", fixed(Point(1, 1, 1), Point(1, 1, 1), 1, 1)},
        {"upright axis", fixed(Point(1, 1, 1), Point(1, 1, 5), 1, 1)},
        {"no width", fixed(Point(0, 0, 0), Point(5, 0, 0), 0, 1)},
        {"negative height", fixed(Point(0, 0, 0), Point(5, 0, 0), 1, -1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SupportTab tab = c.tab;
        tab.triangles.resize(3);
        EXPECT_FALSE(tab.BuildTriangles(model, stock));
        EXPECT_TRUE(tab.triangles.empty());
        const int before = model.GetChangeCount().GetCount();
        EXPECT_FALSE(model.AddSupport(c.tab, stock));
        EXPECT_EQ(model.GetSupportCount(), 0);
        EXPECT_EQ(model.GetChangeCount().GetCount(), before);
    }
}

TEST(SupportTabTest, PickedTabRunsFromThePartToTheStockSide)
{
    CPolygonModel2 model;
    model.AddObject(MakePolygonObject(0, Box(Point(0, 0, 0), Point(10, 10, 5))));
    const BoundingBox stock(Point(-5, -5, -1), Point(15, 15, 6));
    struct Case {
        const char* name;
        Point ref;
        bool horizontal;
        bool maxSide;
        Point start;
        Point end;
    };
    const Case cases[] = {
        {"toward +X", Point(8, 4, 2), true, true, Point(10, 4, 2), Point(15, 4, 2)},
        {"toward -X", Point(2, 4, 2), true, false, Point(0, 4, 2), Point(-5, 4, 2)},
        {"toward +Y", Point(3, 9, 1), false, true, Point(3, 10, 1), Point(3, 15, 1)},
        {"toward -Y", Point(3, 1, 1), false, false, Point(3, 0, 1), Point(3, -5, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SupportTab tab;
        tab.SetReference(c.ref, c.maxSide);
        tab.SetHorizontal(c.horizontal);
        tab.SetSize(2, 1);
        ASSERT_TRUE(SupportTab::HitsModel(model, c.ref, c.horizontal ? Point(1, 0, 0) : Point(0, 1, 0)));
        ASSERT_TRUE(tab.BuildTriangles(model, stock));
        EXPECT_EQ(tab.triangles.size(), 120u);
        EXPECT_EQ(tab.GetStart(), c.start);
        EXPECT_EQ(tab.GetEnd(), c.end);
        EXPECT_FALSE(tab.IsFixed());
        ASSERT_TRUE(model.AddSupport(tab, stock));
    }
    EXPECT_EQ(model.GetSupportCount(), 4);
}

TEST(SupportTabTest, TransformMovesTrianglesAndPoints)
{
    CPolygonModel2 model;
    model.AddObject(MakePolygonObject(0, Box(Point(0, 0, 0), Point(10, 10, 5))));
    SupportTab tab;
    tab.SetReference(Point(8, 4, 2), true);
    tab.SetSize(2, 1);
    ASSERT_TRUE(tab.BuildTriangles(model, BoundingBox(Point(-5, -5, -1), Point(15, 15, 6))));
    RigidTransform quarter;
    quarter.SetRotation(Point(0, 0, 1), 3.14159265358979 / 2.0);  // +X to -Y
    tab.Transform(quarter, true);
    EXPECT_EQ(tab.GetStart(), Point(4, -10, 2));
    EXPECT_EQ(tab.GetEnd(), Point(4, -15, 2));
    EXPECT_EQ(tab.GetReference(), Point(4, -8, 2));
    // It now reaches the stock's -Y side.
    EXPECT_FALSE(tab.IsHorizontal());
    EXPECT_FALSE(tab.maxDir);
    EXPECT_NEAR(tab.GetBounds().Min().y, -15.0, 1e-5);
    tab.Transform(quarter, false);
    EXPECT_EQ(tab.GetStart(), Point(10, 4, 2));
    EXPECT_TRUE(tab.IsHorizontal());
    EXPECT_TRUE(tab.maxDir);
}

TEST(SupportTabTest, ScaleFollowsTheFactors)
{
    SupportTab tab;
    tab.SetEnds(Point(0, 0, 0), Point(10, 0, 0));
    tab.SetSize(2, 1);
    CPolygonModel2 model;
    ASSERT_TRUE(tab.BuildTriangles(model, BoundingBox()));
    tab.Scale(-2, 3, 0.5);
    EXPECT_EQ(tab.GetEnd(), Point(-20, 0, 0));
    EXPECT_DOUBLE_EQ(tab.GetWidth(), 6.0);
    EXPECT_DOUBLE_EQ(tab.GetHeight(), 0.5);
    const BoundingBox box = tab.GetBounds();
    EXPECT_NEAR(box.Min().x, -20.0, 1e-5);
    EXPECT_NEAR(box.Size().y, 6.0, 1e-5);
    // Mirrored in X: corners reordered so that every face still agrees.
    for (const CFace& f : tab.triangles) EXPECT_TRUE(f.CheckOrder());
}

TEST(SupportTabTest, FramesMeshesAndCuttingGeometry)
{
    SupportTab tab;
    EXPECT_FALSE(tab.GetBounds().IsValid());
    tab.SetEnds(Point(0, 0, 0), Point(10, 0, 0));
    tab.SetSize(2, 1);
    CPolygonModel2 model;
    ASSERT_TRUE(tab.BuildTriangles(model, BoundingBox()));
    RigidTransform frame;
    frame.SetOrigin(Point(5, 0, 0));
    EXPECT_NEAR(tab.GetBoundsInFrame(frame).Min().x, -5.0, 1e-6);
    const auto mesh = tab.MakeMesh();
    EXPECT_TRUE(mesh->IsMarked());
    EXPECT_EQ(mesh->TriangleCount(), 120u);
    auto cl = MakeClGeometry(tab.GetBounds(), 120, 0.0, true);
    tab.AddToCLGeometry(cl);
    EXPECT_FALSE(cl->Triangles().empty());
    tab.AddToCLGeometry(nullptr);  // nothing happens
}

}  // namespace

}  // namespace support_tab_test
