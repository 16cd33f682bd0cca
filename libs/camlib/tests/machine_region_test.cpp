#include "camlib/machine_region.h"

#include "camlib/into_frame.h"
#include "rv/coordinate_frame.h"
#include "rv/point.h"
#include "rv/rigid_transform.h"

#include <gtest/gtest.h>

#include <vector>

namespace machine_region_test {

namespace {

using MachineRegion::Polylines;

// A closed axis-aligned rectangle, counter-clockwise unless cw.
CPolylinef Rect(float x0, float y0, float x1, float y1, bool cw = false)
{
    CPolylinef r(Pointf(x0, y0, 0), Pointf(x1, y0, 0), Pointf(x1, y1, 0), Pointf(x0, y1, 0));
    r.Close();
    if (cw) r.Reverse();
    return r;
}

TEST(MachineRegion, OutlinesAreOrientedSoThatContainmentIgnoresTheGivenDirection)
{
    // An outer square 0..10 with an island 4..6, given both ways round.
    const Polylines given({Rect(0, 0, 10, 10)}, {Rect(4, 4, 6, 6, true)});
    const Polylines reversed({Rect(0, 0, 10, 10, true)}, {Rect(4, 4, 6, 6)});
    EXPECT_EQ(reversed.outers[0].Orientation(), 1);
    EXPECT_EQ(reversed.islands[0].Orientation(), -1);
    struct Case {
        Point p;
        bool inside;
    } const cases[] = {
        {Point(1, 1, 0), true},      {Point(5, 5, 0), false},  // in the island
        {Point(11, 5, 0), false},    {Point(3, 5, 99), true},  // z plays no part
        {Point(-0.5, 5, 0), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p);
        EXPECT_EQ(given.Contains(c.p), c.inside);
        EXPECT_EQ(reversed.Contains(c.p), c.inside);
    }
}

TEST(MachineRegion, SumsOfWindingNumbers)
{
    const Polylines empty;
    EXPECT_FALSE(empty.HasContours());
    EXPECT_FALSE(empty.Contains(Point(0, 0, 0)));

    const Polylines onlyIslands({}, {Rect(0, 0, 10, 10)});
    EXPECT_FALSE(onlyIslands.HasContours());
    EXPECT_FALSE(onlyIslands.Contains(Point(5, 5, 0)));

    // Two overlapping outer contours: inside in the overlap (sum 2); an
    // island outside both: outside (sum -1).
    const Polylines overlap({Rect(0, 0, 10, 10), Rect(5, 0, 15, 10)}, {Rect(20, 0, 30, 10)});
    EXPECT_TRUE(overlap.Contains(Point(7, 5, 0)));
    EXPECT_TRUE(overlap.Contains(Point(12, 5, 0)));
    EXPECT_FALSE(overlap.Contains(Point(25, 5, 0)));

    // One outer contour without islands, and a degenerate outline that adds
    // nothing.
    CPolylinef line(Pointf(0, 0, 0), Pointf(50, 50, 0));
    const Polylines single(std::vector<CPolylinef>{Rect(0, 0, 2, 2, true), line});
    EXPECT_TRUE(single.HasContours());
    EXPECT_TRUE(single.Contains(Point(1, 1, 0)));
    EXPECT_FALSE(single.Contains(Point(30, 30, 0)));
}

TEST(MachineRegion, BoundsFramesAndClearing)
{
    Polylines region({Rect(0, 0, 10, 10)}, {Rect(-5, 2, -1, 3)});
    EXPECT_FALSE(Polylines().GetBounds().IsValid());
    EXPECT_EQ(region.GetBounds(), BoundingBox(Point(-5, 0, 0), Point(10, 10, 0)));

    // Into a frame whose origin lies at (-100, -200, -1): moved by its
    // opposite, orientations kept.
    const Polylines moved = IntoFrame(region, RigidTransform::AtOrigin(Point(-100, -200, -1)));
    EXPECT_EQ(moved.GetBounds(), BoundingBox(Point(95, 200, 1), Point(110, 210, 1)));
    EXPECT_TRUE(moved.Contains(Point(105, 205, 0)));
    EXPECT_EQ(moved.outers[0].Orientation(), 1);
    EXPECT_EQ(moved.islands[0].Orientation(), -1);

    // A square with an island at x 2..4, y 1..3, into a frame turned over
    // about X with its origin at (0, 10, 0): Y = 10 - y puts the island at
    // Y 7..9, and outer and island stay oriented so that it is left out.
    const Polylines holed({Rect(0, 0, 10, 10)}, {Rect(2, 1, 4, 3)});
    const Polylines turned = IntoFrame(
        holed, CoordinateFrame::FromAxes(Point(0, 10, 0), Point(1, 0, 0), Point(0, -1, 0)).GetTransform());
    EXPECT_EQ(turned.GetBounds(), BoundingBox(Point(0, 0, 0), Point(10, 10, 0)));
    EXPECT_FALSE(turned.Contains(Point(3, 8, 0))) << "the island, turned";
    EXPECT_TRUE(turned.Contains(Point(3, 2, 0))) << "where the island was before it turned";
    EXPECT_EQ(turned.outers[0].Orientation(), 1);
    EXPECT_EQ(turned.islands[0].Orientation(), -1);

    region.Clear();
    EXPECT_TRUE(region.outers.empty());
    EXPECT_TRUE(region.islands.empty());
}

TEST(MachineRegion, NameAndSharedRegion)
{
    EXPECT_EQ(MachineRegion::GetName(), "Polyline Region");
    const auto region = MakeRegionPolylines({Rect(0, 0, 1, 1, true)}, {Rect(0.25f, 0.25f, 0.5f, 0.5f)});
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->outers[0].Orientation(), 1);
    EXPECT_EQ(region->islands[0].Orientation(), -1);
}

}  // namespace

}  // namespace machine_region_test
