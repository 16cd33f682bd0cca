// Straight feeds between kept drop points are split where the surface
// bulges above them, checked against the brute-force drop and the 3-D
// overlap oracle.
#include "camlib/cam_geometry.h"
#include "camlib/cl_geometry.h"
#include "camlib/feed_chords.h"
#include "camlib/tool.h"
#include "rv/polyline.h"
#include "rv/progress.h"
#include "support/overlap_oracle.h"
#include "support/parallel_finish_fixtures.h"
#include "support/real_like_parts.h"
#include "support/thrown_message.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace feed_chords_test {

namespace {

using namespace camlib::test;
using rv::test::ThrownMessage;

Point Dropped(const cam::DropCutterTarget& target, const drop_cutter& cutter, double x, double y, double floor)
{
    CLPoint p(Point(x, y, floor));
    target.Drop(p, cutter, false);
    return Point(p);
}

TEST(FeedChords, AFeedDownTheFlankOfADomeIsSplitUnderItsBulge)
{
    // A 6 mm ball on the flank of a dome of radius 20: two kept points 1.93
    // apart in XY and 3.2 apart in height. The surface the ball rests on
    // bulges above the chord between them by about three tolerances.
    const FinishPart part = HemisphereOnPlate();
    const drop_cutter cutter = Ball6()->MakeDropCutter(1, 0);
    constexpr double t = 0.025;
    const auto target = part.geometry->FeedTarget(6, 0, t, MakeProgress());
    ASSERT_NE(target, nullptr);
    const ContactOracle drop(part.triangles, cutter, kExactDirections, 0.0);
    const OverlapOracle overlap(part.triangles, SolidOf(cutter));

    CPolyline feed;
    feed.Add(Dropped(*target, cutter, 18.55, 0.4, 0.0));
    feed.Add(Dropped(*target, cutter, 20.48, 0.4, 0.0));
    ASSERT_NEAR(feed[0].z - feed[1].z, 3.2, 0.1);
    const auto follow = [&](const CPolyline& p) {
        std::vector<Point> points;
        for (int i = 0; i < p.Size(); ++i) points.push_back(p[i]);
        return FollowOverlapPath(points, overlap, &drop, 0.01);
    };
    const OverlapReport before = follow(feed);
    EXPECT_GT(before.vertical, 2 * t) << "the chord passes under the surface";

    const int added = SplitFeedsUnderSurface(*target, feed, cutter, 0.0, t, t / 5, 100.0);
    EXPECT_GT(added, 0);
    const OverlapReport after = follow(feed);
    EXPECT_LE(after.vertical, t) << "at " << after.verticalAt;
    EXPECT_LE(after.depth, t) << "at " << after.depthAt;
    EXPECT_LE(after.depth, after.vertical + 1e-4) << "the overlap is never deeper than the drop says";
}

TEST(FeedChords, AFeedWhoseMidpointRestsOnItsChordIsSplitUnderABulgeBesideIt)
{
    // A feed of the parallel finish at t 0.01 (ball 6, stepover 1.5) down
    // the terrain's flank: 0.66 mm in XY, 1.44 in height. Its first half
    // runs over a plane, so the drop at its middle stands 0.001 off the
    // chord; the second half bends over a rounded edge that stands 0.011
    // above the chord three quarters of the way along.
    const FinishPart part = TerrainSheet(7, TerrainWindow{23, 30, 32, 39, 60.0 / 160});
    const drop_cutter cutter = Ball6()->MakeDropCutter(1, 0);
    constexpr double t = 0.01;
    const auto target = part.geometry->FeedTarget(6, 0, t, MakeProgress());
    ASSERT_NE(target, nullptr);
    const ContactOracle drop(part.triangles, cutter, kExactDirections, -2.0);
    const OverlapOracle overlap(part.triangles, SolidOf(cutter));

    CPolyline feed;
    feed.Add(Dropped(*target, cutter, 28.0037, 34.25, -2.0));
    feed.Add(Dropped(*target, cutter, 27.3424, 34.25, -2.0));
    const auto follow = [&](const CPolyline& p) {
        std::vector<Point> points;
        for (int i = 0; i < p.Size(); ++i) points.push_back(p[i]);
        return FollowOverlapPath(points, overlap, &drop, 0.01);
    };
    const OverlapReport before = follow(feed);
    ASSERT_GT(before.vertical, t) << "the chord passes under the surface";
    ASSERT_LT(std::fabs(Dropped(*target, cutter, 27.67305, 34.25, -2.0).z - 0.5 * (feed[0].z + feed[1].z)), 0.25 * t)
        << "the midpoint rests on the chord";

    EXPECT_GT(SplitFeedsUnderSurface(*target, feed, cutter, -2.0, t, t / 5, 100.0), 0);
    const OverlapReport after = follow(feed);
    EXPECT_LE(after.vertical, t) << "at " << after.verticalAt;
    EXPECT_LE(after.depth, t) << "at " << after.depthAt;
}

TEST(FeedChords, LeavesAPathOnAPlaneAsItIs)
{
    // Long feeds over the plate around the dome: their midpoints rest on
    // their chords.
    const FinishPart part = HemisphereOnPlate();
    const drop_cutter cutter = Flat6()->MakeDropCutter(1, 0);
    const auto target = part.geometry->FeedTarget(6, 0, 0.01, MakeProgress());
    ASSERT_NE(target, nullptr);
    CPolyline path;
    path.Add(-23, -23, 0);
    path.Add(23, -23, 0);
    path.Add(23, -22.5, 0);
    EXPECT_EQ(SplitFeedsUnderSurface(*target, path, cutter, 0.0, 0.01, 0.002, 100.0), 0);
    EXPECT_EQ(path.Size(), 3);
}

TEST(FeedChords, RefusesAToleranceOrResolutionThatIsNoLength)
{
    const FinishPart part = HemisphereOnPlate();
    const drop_cutter cutter = Ball6()->MakeDropCutter(1, 0);
    const auto target = part.geometry->FeedTarget(6, 0, 0.01, MakeProgress());
    ASSERT_NE(target, nullptr);
    CPolyline path;
    path.Add(0, 0, 20);
    path.Add(5, 0, 19);
    const std::string message =
        "SplitFeedsUnderSurface: the tolerance and the resolution must be greater than 0";
    EXPECT_EQ(ThrownMessage([&] { SplitFeedsUnderSurface(*target, path, cutter, 0.0, 0.0, 0.001, 100.0); }), message);
    EXPECT_EQ(ThrownMessage([&] { SplitFeedsUnderSurface(*target, path, cutter, 0.0, 0.01, -1.0, 100.0); }), message);
}

}  // namespace

}  // namespace feed_chords_test
