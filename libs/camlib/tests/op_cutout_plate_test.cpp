// The cut-out of a plate with an opening, calculated through a set-up as
// the program calculates it: depths, direction, order and entries of the
// passes, and every move checked against the part by the drop oracle, also
// round a holding tab and a needle narrower than the cutter.
#include "camlib/op_cutout.h"

#include "camlib/tool.h"
#include "rv/polyline.h"
#include "support/cutout_plate.h"
#include "support/op_2d_fixtures.h"
#include "support/test_name.h"
#include "support/tool_motion.h"
#include "support/wall_oracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace op_cutout_plate_test {

namespace {

using namespace camlib::test;

// Tolerance of the operations below, mm.
constexpr double kTolerance = 0.05;
// The stepdown: the plate's 6 mm are cut in three passes of 2 mm.
constexpr double kStepdown = 2.5;
constexpr double kLevels[] = {4.0, 2.0, 0.0};
constexpr double kTop = 6.0;
// Heights pass through floats in the moves: 5e-7 below 10 mm.
constexpr double kFloatHeight = 5e-7;
// How far the cutter may sink into the part: the drops along a contour lie
// close enough to leave half the tolerance between them, and the
// contour's reduction takes a fifth of it.
constexpr double kGougeAllowance = 0.7 * kTolerance;
// The oracle follows the moves in steps of this length, mm.
constexpr double kOracleStep = 0.05;
// A plunge point meets the earlier passes within this XY distance, mm.
constexpr double kSameSpot = 0.01;
// The tool's height between passes: above the stock.
constexpr double kSafeZ = 10.0;

struct PlateCase {
    const char* name;
    bool ball;
    bool ramp;
    bool climb;
    bool tab;
    bool needle;
    // The outline round the plate comes out closed (without the tab) and
    // is cut the same way round at every pass.
    bool closedOutline;
};

const PlateCase kCases[] = {
    {"flat end mill, plunged", false, false, true, false, false, true},
    {"flat end mill, ramped", false, true, true, false, false, true},
    {"ball end mill, plunged, conventional", true, false, false, false, false, true},
    {"ball end mill, ramped", true, true, true, false, false, true},
    {"flat end mill, plunged, holding tab", false, false, true, true, false, false},
    {"ball end mill, ramped, holding tab", true, true, true, true, false, false},
    {"flat end mill, ramped, needle", false, true, true, false, true, true},
};

std::shared_ptr<CTool> InchTool(bool ball)
{
    return ball ? MakeBallTool(1, 0.125, 0.5, 0.125, 1.5, 2) : MakeFlatTool(1, 0.125, 0.5, 0.125, 1.5, 2);
}

bool Near(double a, double b)
{
    return std::fabs(a - b) <= kFloatHeight;
}

bool InBox(const Point& p, double x0, double y0, double x1, double y1)
{
    return p.x > x0 && p.x < x1 && p.y > y0 && p.y < y1;
}

// The feeds at the bottom, in order, inside the opening and round the
// plate, with the index of the first and the last move of each.
struct Sides {
    CPolyline inner, outer;
    std::size_t innerFirst = SIZE_MAX, innerLast = 0, outerFirst = SIZE_MAX, outerLast = 0;
};

Sides SplitSides(const std::vector<ToolMove>& moves, const PlateLayout& l)
{
    Sides sides;
    for (std::size_t m = 0; m < moves.size(); ++m) {
        if (moves[m].kind != ToolMove::Kind::Feed) continue;
        const Point& p = moves[m].to;
        const bool inner = InBox(p, l.hx0, l.hy0, l.hx1, l.hy1);
        if (inner) {
            sides.innerFirst = std::min(sides.innerFirst, m);
            sides.innerLast = m;
        } else {
            sides.outerFirst = std::min(sides.outerFirst, m);
            sides.outerLast = m;
        }
        if (Near(p.z, 0.0)) (inner ? sides.inner : sides.outer).Add(p);
    }
    return sides;
}

void PrintTo(const PlateCase& c, std::ostream* os)
{
    *os << c.name;
}

// The free space the cutter may move in, seen from above, for the wall
// oracle: inside a loop round the stock (grown, as the cutter may hang over
// its edges), outside the plate with its needle and tab, inside the
// opening.
std::vector<Loop> FreeSpace(const PlateLayout& l)
{
    Loop outline = {{l.x0, l.y0}};
    if (l.needle) {
        for (const P2& p : std::initializer_list<P2>{{l.needleX0, l.y0}, {l.needleX0, l.needleTip},
                                                    {l.needleX1, l.needleTip}, {l.needleX1, l.y0}})
            outline.push_back(p);
    }
    outline.push_back({l.x1, l.y0});
    if (l.tab) {
        for (const P2& p : std::initializer_list<P2>{{l.x1, l.tabY0}, {l.stockX, l.tabY0}, {l.stockX, l.tabY1},
                                                    {l.x1, l.tabY1}})
            outline.push_back(p);
    }
    outline.push_back({l.x1, l.y1});
    outline.push_back({l.x0, l.y1});
    return {RectLoop(-5, -5, l.stockX + 5, l.stockY + 5), outline, RectLoop(l.hx0, l.hy0, l.hx1, l.hy1)};
}

class CutoutPlateTest : public ::testing::TestWithParam<PlateCase> {};

TEST_P(CutoutPlateTest, CutsThePlateFreeWithoutTouchingIt)
{
    const PlateCase& c = GetParam();
    PlateLayout layout;
    layout.tab = c.tab;
    layout.needle = c.needle;
    PlateSetup plate = MakePlateSetup(layout);
    auto op = std::make_shared<rvOp2D>();
    op->SetTool(InchTool(c.ball));
    op->SetTolerance(Dimension::MM(kTolerance));
    op->SetStepdown(Dimension::MM(kStepdown));
    op->SetRampEntry(c.ramp);
    op->SetClimb(c.climb);
    std::wstring message;
    ASSERT_TRUE(CalculateCutout(plate, op, &message)) << std::string(message.begin(), message.end());
    EXPECT_FALSE(op->IsDirty());

    const std::vector<OutputCall> calls = Replay(*op);
    const std::vector<ToolMove> moves = FollowCalls(calls, Point(0, 0, kSafeZ), kSafeZ);
    ASSERT_FALSE(moves.empty());

    // Nothing sinks into the part: the plate, its tab and its needle.
    const MeshHeights heights(plate.triangles, op->GetTool()->MakeDropCutter(1, 0.0), -1e9);
    const Gouge gouge = DeepestGouge(moves, heights, kOracleStep);
    EXPECT_LE(gouge.depth, kGougeAllowance) << "at (" << gouge.at.x << ", " << gouge.at.y << ", " << gouge.at.z
                                            << "), move " << gouge.move << " of " << moves.size();

    // The same seen from above by the exact wall oracle: below the plate's
    // top (and, for the ball, where its widest circle is level with the
    // walls), the cutter stays out of the plate, its tab and its needle.
    const double radius = 0.0625 * 25.4;
    const double below = layout.thickness - (c.ball ? radius : 0.0);
    const WallOracle walls(FreeSpace(layout), 2.0 * radius);
    double deepest = 0.0;
    for (const ToolMove& m : moves) {
        if (m.kind == ToolMove::Kind::Rapid || !(m.from.z < below && m.to.z < below)) continue;
        deepest = std::max(deepest, walls.Entry({m.from.x, m.from.y}, {m.to.x, m.to.y}, radius));
    }
    EXPECT_LE(deepest, kGougeAllowance);

    // No plunge goes deeper into uncut stock than one pass (the first one
    // of each contour starts at the stock's top).
    EXPECT_LE(DeepestPlungeIntoStock(moves, kTop, kSameSpot), kTop - kLevels[0] + kFloatHeight);

    // Equal passes down to the bottom: feeds at every level, none below
    // the bottom; plunged entries go down level by level, ramped ones are
    // entered at the top and go down along the contour.
    for (const double level : kLevels) {
        SCOPED_TRACE(level);
        EXPECT_TRUE(std::any_of(moves.begin(), moves.end(), [&](const ToolMove& m) {
            return m.kind == ToolMove::Kind::Feed && Near(m.to.z, level);
        }));
    }
    for (const ToolMove& m : moves) {
        if (m.kind == ToolMove::Kind::Rapid) continue;
        EXPECT_GE(m.to.z, -kFloatHeight);
        if (m.kind != ToolMove::Kind::Plunge) continue;
        const bool atLevel =
            std::any_of(std::begin(kLevels), std::end(kLevels), [&](double l) { return Near(m.to.z, l); });
        if (c.ramp) {
            EXPECT_TRUE(Near(m.to.z, kTop)) << "a ramped contour is plunged into at the top only, not to " << m.to.z;
        } else {
            EXPECT_TRUE(Near(m.to.z, kTop) || atLevel) << "plunge to " << m.to.z;
        }
    }

    // The opening is cut before the outline round the plate.
    const Sides sides = SplitSides(moves, layout);
    ASSERT_GE(sides.inner.Size(), 3);
    ASSERT_GE(sides.outer.Size(), 3);
    EXPECT_LT(sides.innerLast, sides.outerFirst);

    // The part on the right of travel (climb): round the opening
    // counter-clockwise, round the plate clockwise; conventional the other
    // way.
    const int part = c.climb ? 1 : -1;
    EXPECT_EQ(sides.inner.Orientation(), part);
    if (c.closedOutline) {
        EXPECT_EQ(sides.outer.Orientation(), -part);
    }
    if (c.tab) {
        // The outline goes round the tab down to the bottom on both sides.
        const double r = 0.0625 * 25.4;
        EXPECT_TRUE(std::any_of(sides.outer.points_.begin(), sides.outer.points_.end(), [&](const Point& p) {
            return p.x > layout.x1 + r && p.y < layout.tabY0;
        }));
        EXPECT_TRUE(std::any_of(sides.outer.points_.begin(), sides.outer.points_.end(), [&](const Point& p) {
            return p.x > layout.x1 + r && p.y > layout.tabY1;
        }));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CutoutPlateTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PlateCase>& info) {
                             return TestNameOf(info.param.name);
                         });

}  // namespace

}  // namespace op_cutout_plate_test
