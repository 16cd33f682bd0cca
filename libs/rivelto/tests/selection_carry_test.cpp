// The rules by which the selections made on the part follow a motion: a
// contour and a hole only while the part's top stays up, a region also
// upside down; what is taken out comes back at its own place; a carried
// contour takes the id of the edge it now lies on.
#include "rivelto/selection_carry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "camlib/op_contour.h"
#include "camlib/op_drilling.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rivelto/polygon_object_build.h"
#include "support/mesh_soups.h"

namespace selection_carry_test {

namespace {

CPolylinef Path(std::initializer_list<Point> points)
{
    CPolylinef path;
    for (const Point& p : points) path.Add(Pointf(p));
    return path;
}

// A job with one region of each kind, a contour operation with one open
// path and a drilling operation with one hole.
struct SelectionJob {
    SelectionJob()
    {
        CPolyline square;
        square.Push(0, 0, 12).Push(10, 0, 12).Push(10, 10, 12).Push(0, 10, 12);
        job.MachineBoundary().push_back(square);
        job.MachineExclusion().push_back(square);
        contour->AddContour(ContourSelection(Path({Point(1, 2, 3), Point(11, 2, 3), Point(11, 7, 3)})));
        drilling->AddLocation(4, 5, -1);
        job.AddOperation(contour);
        job.AddOperation(drilling);
        contour->MarkClean();
        drilling->MarkClean();
    }
    CJob job;
    std::shared_ptr<rvOpContour> contour = std::make_shared<rvOpContour>();
    std::shared_ptr<rvOpDrilling> drilling = std::make_shared<rvOpDrilling>();
};

TEST(SelectionCarry, ContoursAndHolesFollowWhileTheTopStaysUpRegionsAlsoUpsideDown)
{
    struct Case {
        const char* why;
        RigidTransform motion;
        bool cutFollows;     // contours and holes
        bool regionFollows;  // regions
    };
    const Case cases[] = {
        {"no motion", RigidTransform(), true, true},
        {"scale 2, 3, 0.5", ScaleAboutOrigin(2, 3, 0.5), true, true},
        {"mirror in X", ScaleAboutOrigin(-1, 1, 1), true, true},
        {"turn about Z by 30", TurnAbout(Point(0, 0, 1), Point(5, 5, 5), 30), true, true},
        {"turn about Y by 360", TurnAbout(Point(0, 1, 0), Point(5, 5, 5), 360), true, true},
        {"half turn about X: upside down", TurnAbout(Point(1, 0, 0), Point(5, 5, 5), 180), false, true},
        {"mirror in Z: upside down", ScaleAboutOrigin(1, 1, -1), false, true},
        {"quarter turn about Y: on its side", TurnAbout(Point(0, 1, 0), Point(5, 5, 5), 90), false, false},
        {"5 degrees about X: tilted", TurnAbout(Point(1, 0, 0), Point(5, 5, 5), 5), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SelectionJob s;
        const ContourSelection before = s.contour->GetContours()->front();
        const DroppedSelections dropped = CarrySelections(s.job, nullptr, c.motion);

        EXPECT_TRUE(s.contour->IsDirty());
        EXPECT_TRUE(s.drilling->IsDirty());
        EXPECT_EQ(dropped.Empty(), c.cutFollows && c.regionFollows);
        EXPECT_EQ(dropped.Message().empty(), dropped.Empty());
        ASSERT_EQ(s.contour->GetContours()->size(), c.cutFollows ? 1u : 0u);
        ASSERT_EQ(s.drilling->GetLocations().size(), c.cutFollows ? 1u : 0u);
        EXPECT_EQ(s.job.MachineBoundary().size(), c.regionFollows ? 1u : 0u);
        EXPECT_EQ(s.job.MachineExclusion().size(), c.regionFollows ? 1u : 0u);
        if (c.cutFollows) {
            const CPolylinef& path = s.contour->GetContours()->front().path;
            const int n = path.Size();
            for (int i = 0; i < n; ++i) {
                const Point expected = c.motion.Apply(Point(before.path[i]));
                EXPECT_NEAR(Point(path[i]).Distance(expected), 0.0, 1e-5) << i;
            }
            const DrillLocation& hole = s.drilling->GetLocations().front();
            const Point expected = c.motion.Apply(Point(4, 5, -1));
            EXPECT_NEAR(Point(hole.p.x, hole.p.y, hole.z).Distance(expected), 0.0, 1e-9);
        } else {
            ASSERT_EQ(dropped.operations.size(), 2u);
            EXPECT_EQ(dropped.operations[0].contours.size(), 1u);
            EXPECT_EQ(dropped.operations[1].holes.size(), 1u);
        }
        if (c.regionFollows) {
            EXPECT_NEAR(s.job.MachineBoundary()[0].points_[1].Distance(c.motion.Apply(Point(10, 0, 12))), 0.0, 1e-9);
        }

        // Undone: the motion back, then what was taken out put back.
        CarrySelections(s.job, nullptr, Undoing(c.motion));
        RestoreSelections(s.job, dropped);
        ASSERT_EQ(s.contour->GetContours()->size(), 1u);
        EXPECT_TRUE(SamePath(s.contour->GetContours()->front().path, before.path, 1e-5));
        ASSERT_EQ(s.drilling->GetLocations().size(), 1u);
        EXPECT_NEAR(s.drilling->GetLocations()[0].p.x, 4, 1e-9);
        EXPECT_EQ(s.job.MachineBoundary().size(), 1u);
        EXPECT_EQ(s.job.MachineExclusion().size(), 1u);
    }
}

TEST(SelectionCarry, WhatIsTakenOutComesBackAtItsOwnPlace)
{
    // Three contours, the middle one over an object that turns on its side.
    SelectionJob s;
    s.contour->ClearContours();
    for (double x : {0.0, 50.0, 100.0}) {
        ContourSelection contour(Path({Point(x, 0, 0), Point(x + 5, 0, 0), Point(x + 5, 5, 0)}));
        contour.uuid = std::to_string(static_cast<int>(x));
        s.contour->AddContour(contour);
    }
    const SelectionMotion motionOf = [](const std::string& id, const Point&) {
        return std::optional(id == "50" ? TurnAbout(Point(1, 0, 0), Point(), 90) : RigidTransform());
    };
    const DroppedSelections dropped = CarrySelections(s.job, nullptr, motionOf);
    ASSERT_EQ(s.contour->GetContours()->size(), 2u);
    ASSERT_EQ(dropped.operations.size(), 1u);
    EXPECT_EQ(dropped.operations[0].contours[0].first, 1u);
    RestoreSelections(s.job, dropped);
    std::vector<std::string> ids;
    for (const ContourSelection& contour : *s.contour->GetContours()) ids.push_back(contour.uuid);
    EXPECT_EQ(ids, (std::vector<std::string>{"0", "50", "100"}));
}

TEST(SelectionCarry, ACarriedContourTakesTheIdOfTheEdgeItNowLiesOn)
{
    // A box turned about Z keeps its edges and their ids; the contour
    // picked on its bottom loop is still known by its edge.
    CPolygonModel2 model;
    model.AddObject(MakePolygonObject(0, rivelto::test::Box(Point(0, 0, 0), Point(20, 10, 5))));
    const PolygonEdge* bottom = nullptr;
    for (const PolygonEdge& edge : *model.GetObject(0)->GetEdges()) {
        if (edge.polyline.GetBoundingBox().Size().z < 1e-6 && edge.polyline.GetBoundingBox().max.z < 1e-6)
            bottom = &edge;
    }
    ASSERT_NE(bottom, nullptr);
    SelectionJob s;
    s.contour->ClearContours();
    ContourSelection picked(bottom->polyline);
    picked.uuid = bottom->uuid;
    s.contour->AddContour(picked);

    const Point centre(10, 5, 2.5);
    model.RotateZ(centre, 90);

    CarrySelections(s.job, &model, TurnAbout(Point(0, 0, 1), centre, 90));
    const std::string id = s.contour->GetContours()->front().uuid;
    EXPECT_EQ(id, picked.uuid);
    bool found = false;
    for (const PolygonEdge& edge : *model.GetObject(0)->GetEdges()) found = found || edge.uuid == id;
    EXPECT_TRUE(found);
}

}  // namespace

}  // namespace selection_carry_test
