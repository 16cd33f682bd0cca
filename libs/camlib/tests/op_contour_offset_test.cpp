// The contour operation's laps against the paths they were picked from: a
// rectangle and a circle (a polygon of many sides), each cut on its inside
// and, flipped, on its outside. The oracle (support/wall_oracle.h) measures
// with exact distances: every vertex of every lap lies on the chosen side,
// at the cutter's radius from the path, and no stretch between two vertices
// comes nearer than the radius, less the stated tolerances.
#include "camlib/op_contour.h"

#include "rv/progress.h"
#include "rv/rigid_transform.h"
#include "support/op_2d_fixtures.h"
#include "support/recorded_cuts.h"
#include "support/wall_oracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace op_contour_offset_test {

namespace {

using namespace camlib::test;

// How far (mm) a lap may lie from the radius: the offset outlines are
// reduced by 0.004 mm, live on a 0.001 mm grid (truncation, up to 0.0014 mm
// in XY), round their corners within 1/6000 of a grid unit and are stored
// as floats (1e-5 mm below 200 mm).
constexpr double kLapTolerance = 0.004 + 0.0014 + 1e-6 + 1e-4;

struct SideCase {
    const char* name;
    Loop path;
    bool flip;       // cut outside the path
    double diameter; // mm
};

TEST(ContourOffset, LapsKeepTheRadiusOnTheChosenSide)
{
    const SideCase cases[] = {
        {"inside a rectangle", RectLoop(0, 0, 30, 20), false, 6.0},
        {"outside a rectangle", RectLoop(0, 0, 30, 20), true, 6.0},
        {"inside a circle", CircleLoop(10, 10, 8, 96), false, 6.0},
        {"outside a circle", CircleLoop(10, 10, 8, 96), true, 6.0},
        {"outside a small circle with a large cutter", CircleLoop(-5, 40, 2, 64), true, 12.0},
        {"inside a rectangle picked clockwise", {{0, 0}, {0, 20}, {30, 20}, {30, 0}}, false, 3.175},
    };
    for (const SideCase& c : cases) {
        SCOPED_TRACE(c.name);
        rvOpContour op;
        op.SetTool(MillimetreFlatTool(c.diameter));
        ContourSelection selection(ToPolylinef(c.path, -4.0f));
        selection.flip = c.flip;
        op.AddContour(selection);
        ASSERT_TRUE(op.Calculate(Box(-50, -50, -10, 80, 80, 0), RigidTransform(), MakeProgress()));
        const std::vector<RecordedCut> cuts = ReadCuts(Replay(op), "Contour");
        ASSERT_EQ(cuts.size(), 1u) << "one outline, one lap at its own height (no stepdown)";

        const WallOracle oracle({c.path}, 2.0);
        const double r = c.diameter / 2.0;
        const RecordedCut& lap = cuts[0];
        EXPECT_EQ(lap.z, -4.0);
        ASSERT_GE(lap.feeds.size(), 4u);
        EXPECT_EQ(lap.feeds.front(), lap.feeds.back()) << "the lap is closed";
        EXPECT_EQ(lap.start.x, lap.feeds[0].x);
        EXPECT_EQ(lap.start.y, lap.feeds[0].y);
        double nearest = INFINITY, farthest = -INFINITY;
        for (std::size_t i = 0; i < lap.feeds.size(); ++i) {
            const P2 v{lap.feeds[i].x, lap.feeds[i].y};
            EXPECT_EQ(lap.feeds[i].z, -4.0);
            EXPECT_EQ(oracle.Inside(v), !c.flip) << "vertex " << i << " on the wrong side";
            farthest = std::max(farthest, oracle.Clearance(v, v, r + 1.0));
            if (i > 0) {
                const P2 u{lap.feeds[i - 1].x, lap.feeds[i - 1].y};
                nearest = std::min(nearest, oracle.Clearance(u, v, r + 1.0));
            }
        }
        EXPECT_GE(nearest, r - kLapTolerance) << "a stretch of the lap comes nearer the path than the radius";
        EXPECT_LE(farthest, r + kLapTolerance) << "a vertex of the lap lies beyond the radius";
    }
}

TEST(ContourOffset, AnOutlineTheCutterCannotFitInsideIsNotCut)
{
    // A 4 mm circle picked for a 6 mm cutter on its inside: no outline is
    // left to cut, and the calculation succeeds without moves; the
    // outside of the same circle is cut.
    for (const bool flip : {false, true}) {
        SCOPED_TRACE(flip ? "outside" : "inside");
        rvOpContour op;
        op.SetTool(MillimetreFlatTool(6.0));
        ContourSelection selection(ToPolylinef(CircleLoop(0, 0, 2, 48), 0.0f));
        selection.flip = flip;
        op.AddContour(selection);
        ASSERT_TRUE(op.Calculate(Box(-10, -10, -1, 10, 10, 1), RigidTransform(), MakeProgress()));
        EXPECT_FALSE(op.IsDirty());
        EXPECT_EQ(ReadCuts(Replay(op), "Contour").size(), flip ? 1u : 0u);
    }
}

}  // namespace

}  // namespace op_contour_offset_test
