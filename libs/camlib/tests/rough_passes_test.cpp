// One roughing pass over the part: how it is entered (helix, ramp along the
// pass, plunge), how a conformal pass is lifted and filled, and how the
// rings of the offset pocketing are joined into passes.
#include "camlib/rough_passes.h"

#include "camlib/cl_geometry.h"
#include "camlib/drop_cutter.h"
#include "camlib/entry_ramp.h"
#include "camlib/move.h"
#include "camlib/tool.h"
#include "rv/polyline.h"
#include "rv/polyline2d.h"
#include "support/recording_output.h"
#include "support/rough_fixtures.h"
#include "support/path_gouge_oracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <vector>

// The kind by name in failure messages.

namespace rough_passes_test {

void PrintTo(RoughEntryKind kind, std::ostream* os)
{
    *os << (kind == RoughEntryKind::Helix ? "helix" : kind == RoughEntryKind::Ramp ? "ramp" : "plunge");
}

namespace {

using namespace camlib::test;

constexpr double kTolerance = 0.05;
constexpr double kFeed = 1000.0;
constexpr double kPlunge = 300.0;
// Moves are stored in floats (coordinates below 100 mm).
constexpr double kFloat = 1e-4;

drop_cutter FlatSix()
{
    CTool tool;
    tool.SetUnits(1);
    tool.SetDiameter(6.0);
    tool.SetShaftDiameter(6.0);
    tool.SetFluteLength(20.0);
    return tool.MakeDropCutter(1, 0.0);
}

// A square loop of half-size `half` about (cx, cy), counter-clockwise.
CPolyline Square(double cx, double cy, double half)
{
    CPolyline loop;
    loop.Add(Point(cx - half, cy - half, 0));
    loop.Add(Point(cx + half, cy - half, 0));
    loop.Add(Point(cx + half, cy + half, 0));
    loop.Add(Point(cx - half, cy + half, 0));
    loop.Close();
    return loop;
}

// What an entry made, read back from the moves.
struct Entry {
    RoughEntryKind kind = RoughEntryKind::Plunge;
    std::vector<OutputCall> calls;
    std::vector<Point> cut;  // feeds between the plunge-rate and the feed-rate change
    double rate = 0.0;       // the rate set before them
};

Entry Enter(const cam::DropCutterTarget& target, const RoughLayer& layer, const RoughEntrySettings& settings,
            const std::vector<CPolyline>& loops, const CPolyline& pass)
{
    CMachineOp::MoveList moves;
    Entry e;
    e.kind = AppendRoughPass(target, FlatSix(), layer, settings, loops, pass, layer.ceiling - layer.z + 10 * layer.tolerance,
                             moves);
    RecordingOutput sink;
    for (const auto& m : moves) m->Emit(&sink);
    e.calls = sink.calls;
    bool inside = false;
    for (const OutputCall& c : e.calls) {
        if (c.kind == OutputCall::Kind::FeedRate) {
            if (!inside) e.rate = c.value;
            inside = !inside;
        } else if (inside && c.kind == OutputCall::Kind::Feed) {
            e.cut.push_back(c.a);
        }
    }
    return e;
}

// The sum of the turning angles of the path about p, radians (positive:
// counter-clockwise seen from +Z).
double Turning(const std::vector<Point>& path, const Point& p)
{
    double sum = 0.0;
    for (std::size_t i = 1; i < path.size(); ++i) {
        const double ax = path[i - 1].x - p.x, ay = path[i - 1].y - p.y;
        const double bx = path[i].x - p.x, by = path[i].y - p.y;
        if (std::hypot(ax, ay) < 1e-6 || std::hypot(bx, by) < 1e-6) continue;
        sum += std::atan2(ax * by - ay * bx, ax * bx + ay * by);
    }
    return sum;
}

class RoughEntries : public ::testing::Test {
protected:
    RoughEntries()
    {
        std::vector<Triangle> part = PlateTriangles(-40, 40, 0.0);
        // A block whose edge lies 5.2 mm from the pass's start in -x: out
        // of the cutter's reach at the start, within it on the helix.
        const std::vector<Triangle> block = BlockTriangles(Point(-12, -4, 0), Point(-5.2, 4, 1.5));
        part.insert(part.end(), block.begin(), block.end());
        target = SurfaceOf(part, FlatSix(), kTolerance);
        layer = {1.0, 3.0, kTolerance, FlatSix().WidthAtDepth(kTolerance) / std::sqrt(2.0)};
        settings.ramping = true;
        settings.angle = 3.0;
        settings.cutterSize = 6.0;
        settings.feedRate = kFeed;
        settings.plungeRate = kPlunge;
    }

    // A flat pass at the layer's height from start, 20 mm along +x.
    CPolyline PassFrom(const Point& start) const
    {
        CPolyline pass;
        pass.Add(Point(start.x, start.y, layer.z));
        pass.Add(Point(start.x + 20, start.y, layer.z));
        return pass;
    }

    std::shared_ptr<rv::cl_geometry> target;
    RoughLayer layer;
    RoughEntrySettings settings;
};

TEST_F(RoughEntries, Table)
{
    // The helix of a 6 mm cutter with a 6 mm shaft is 5.4 mm across and
    // needs 5.7 mm from every loop of its pocket.
    const Point open(10, 10, 0);   // the block and the loops far away
    const Point nearBlock(0, 0, 0);  // the block 5.2 mm away in -x
    struct Case {
        const char* name;
        Point start;
        double loopDistance;  // a square loop this far from the start
        bool ramping;
        double angle;
        int millType;
        RoughEntryKind kind;
    };
    const Case cases[] = {
        {"room: a helix, counter-clockwise for mill type 0", open, 5.71, true, 3.0, 0, RoughEntryKind::Helix},
        {"room: a helix, clockwise for mill type 1", open, 5.71, true, 3.0, 1, RoughEntryKind::Helix},
        {"room: a helix, clockwise for mill type 7", open, 20.0, true, 10.0, 7, RoughEntryKind::Helix},
        {"a loop within 5.7 mm: a ramp", open, 5.69, true, 3.0, 0, RoughEntryKind::Ramp},
        {"the surface rises within reach: a ramp", nearBlock, 20.0, true, 3.0, 0, RoughEntryKind::Ramp},
        {"90 degrees: a plunge", open, 20.0, true, 90.0, 0, RoughEntryKind::Plunge},
        {"120 degrees: a plunge", nearBlock, 20.0, true, 120.0, 0, RoughEntryKind::Plunge},
        {"ramping off: a plunge", open, 20.0, false, 3.0, 0, RoughEntryKind::Plunge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.ramping = c.ramping;
        settings.angle = c.angle;
        settings.millType = c.millType;
        const CPolyline pass = PassFrom(c.start);
        const Point p = pass[0];
        const Entry e = Enter(*target, layer, settings, {Square(p.x + 5, p.y, 5 + c.loopDistance)}, pass);
        EXPECT_EQ(e.kind, c.kind);

        // Every pass: a rapid over its start, a feed down to ten tolerances
        // above the layer above, the entry, the pass, a retract.
        ASSERT_GE(e.calls.size(), 4u);
        EXPECT_EQ(e.calls.front(), RapidXYCall(Point(static_cast<float>(p.x), static_cast<float>(p.y), p.z)));
        const double h = static_cast<float>(layer.z + layer.ceiling - layer.z + 10 * kTolerance);
        EXPECT_EQ(e.calls[1], FeedCall(Point(static_cast<float>(p.x), static_cast<float>(p.y), h)));
        EXPECT_EQ(e.calls.back(), RetractCall());
        EXPECT_EQ(e.calls[e.calls.size() - 2], FeedCall(Point(static_cast<float>(p.x + 20), static_cast<float>(p.y),
                                                              static_cast<float>(layer.z))));

        switch (c.kind) {
            case RoughEntryKind::Plunge:
                EXPECT_EQ(e.calls[2], PlungeCall(static_cast<float>(layer.z)));
                EXPECT_TRUE(e.cut.empty());
                break;
            case RoughEntryKind::Helix: {
                ASSERT_GT(e.cut.size(), 10u);
                EXPECT_EQ(e.rate, kPlunge);
                double radius = 0.0;
                for (const Point& q : e.cut) radius = std::max(radius, q.DistanceXY(p));
                EXPECT_NEAR(radius, 2.7, kFloat) << "0.9 D across";
                EXPECT_NEAR(e.cut.front().z, h, std::tan(c.angle * 3.14159 / 180)) << "starts at the top, within a step's climb";
                EXPECT_NEAR(e.cut.back().DistanceXY(p), 0.0, kFloat) << "ends at the start of the pass";
                EXPECT_NEAR(e.cut.back().z, layer.z, kFloat);
                const double turning = Turning(e.cut, p);
                if (c.millType == 0)
                    EXPECT_GT(turning, 3.14159) << "counter-clockwise";
                else
                    EXPECT_LT(turning, -3.14159) << "clockwise";
                break;
            }
            case RoughEntryKind::Ramp: {
                ASSERT_GE(e.cut.size(), 2u);
                EXPECT_EQ(e.rate, kPlunge);
                for (const Point& q : e.cut) {
                    EXPECT_NEAR(q.y, p.y, kFloat) << "along the pass";
                    EXPECT_GE(q.x, p.x - kFloat);
                    EXPECT_GE(q.z, layer.z - kFloat);
                }
                EXPECT_NEAR(e.cut.back().DistanceXY(p), 0.0, kFloat) << "back at the start";
                EXPECT_NEAR(e.cut.back().z, layer.z, kFloat);
                break;
            }
        }
    }
}

// A small bump half way between a pass's start and the helix's circle, on
// the helix's last move (from the circle in to the start): a ball cutter
// on the circle does not reach it, nor at the start, where it rests a
// little on the bump's flank. The helix would cut the bump; the pass is
// ramped instead.
TEST(RoughHelix, NoHelixOverABumpOnItsLastMove)
{
    const double t = 0.05;
    CTool tool;
    tool.SetUnits(1);
    tool.SetDiameter(6.0);
    tool.SetCornerRadius(3.0);
    tool.SetShaftDiameter(6.0);
    tool.SetFluteLength(20.0);
    const drop_cutter ball = tool.MakeDropCutter(1, 0.0);
    const RoughLayer layer{1.0, 3.0, t, ball.WidthAtDepth(t) / std::sqrt(2.0)};
    RoughEntrySettings settings;
    settings.ramping = true;
    settings.cutterSize = 6.0;
    settings.millType = 0;
    settings.feedRate = kFeed;
    settings.plungeRate = kPlunge;
    const Point start(0, 0, 0);
    const double h = static_cast<float>(layer.ceiling + 10 * t);
    CPolyline helix;
    MakeHelix(helix, Point(start.x, start.y, layer.z), h, 5.4, settings.angle, true);
    ASSERT_GE(helix.Size(), 2);
    const Point onCircle = helix[helix.Size() - 2];
    const Point mid = (start + onCircle) * 0.5;
    std::vector<Triangle> part = PlateTriangles(-30, 30, 0.0);
    const std::vector<Triangle> bump = BlockTriangles(Point(mid.x - 0.1, mid.y - 0.1, 0), Point(mid.x + 0.1, mid.y + 0.1, 1.4));
    part.insert(part.end(), bump.begin(), bump.end());
    const auto target = SurfaceOf(part, ball, t);
    const ContactOracle truth(part, ball, t, -50.0);
    // The start where the ball rests, as a conformal pass has it.
    CPolyline pass;
    pass.Add(Point(start.x, start.y, std::max(layer.z, truth(start.x, start.y))));
    pass.Add(Point(start.x - 20, start.y, layer.z));
    ASSERT_GT(pass[0].z, layer.z) << "the ball at the start rests on the bump's flank";
    CMachineOp::MoveList moves;
    const RoughEntryKind kind =
        AppendRoughPass(*target, ball, layer, settings, {Square(0, 0, 20)}, pass, layer.ceiling - layer.z + 10 * t, moves);
    EXPECT_EQ(kind, RoughEntryKind::Ramp);
    EXPECT_GT(truth(mid.x, mid.y), pass[0].z + 2 * t) << "a helix would cut the bump";
}

// A conformal pass that climbs faster than the ramp's slope: the ramp,
// laid along the pass, never runs below it.
TEST(RoughRamp, NeverBelowThePassItFollows)
{
    // A conformal pass that climbs far faster than a 3 degree ramp (0.55
    // per mm against 0.052), down again and up again.
    CPolyline pass;
    pass.Add(Point(0, 0, 0.0));
    pass.Add(Point(2, 0, 1.1));
    pass.Add(Point(6, 0, 1.1));
    pass.Add(Point(8, 0, 0.1));
    pass.Add(Point(9, 0, 0.1));
    pass.Add(Point(9.5, 0, 0.6));
    pass.Add(Point(30, 0, 0.6));
    const auto passAt = [&](double x) {
        for (int k = 0; k + 1 < pass.Size(); ++k) {
            if (x >= pass[k].x && x <= pass[k + 1].x)
                return pass[k].z + (x - pass[k].x) / (pass[k + 1].x - pass[k].x) * (pass[k + 1].z - pass[k].z);
        }
        return 0.0;
    };
    const CPolyline ramp = RampAlongPass(pass, 1.2, 3.0);
    ASSERT_GE(ramp.Size(), 2);
    EXPECT_NEAR(ramp.Last().DistanceXY(pass[0]), 0.0, 1e-9);
    EXPECT_NEAR(ramp.Last().z, 0.0, 1e-9);
    // Followed as the machine moves, every 0.01 mm.
    for (int i = 0; i + 1 < ramp.Size(); ++i) {
        const int pieces = std::max(1, static_cast<int>(std::ceil(ramp[i].DistanceXY(ramp[i + 1]) / 0.01)));
        for (int k = 0; k <= pieces; ++k) {
            const Point q = ramp[i] + (ramp[i + 1] - ramp[i]) * (static_cast<double>(k) / pieces);
            EXPECT_NEAR(q.y, 0.0, 1e-9);
            EXPECT_GE(q.z, passAt(q.x) - 1e-9) << "ramp move " << i << " at x " << q.x;
        }
    }
    EXPECT_EQ(RampAlongPass(pass, 1.2, 90.0).Size(), 0) << "no ramp at 90 degrees";
}

TEST(RoughShaping, FillDeepDips)
{
    // A reduced conformal pass at the ceiling with one point dipping below
    // it: lifted to its predecessor when deeper than 250 t.
    const RoughLayer layer{0.0, 20.0, 0.01, 0.1};
    struct Case {
        double dip;   // below the ceiling, in tolerances
        double left;  // the predecessor below the ceiling, in tolerances (within t: at the ceiling)
        bool filled;
    };
    const Case cases[] = {{251, 0, true}, {200, 0, false}, {251, 0.9, true}, {251, 1.5, false}, {0.5, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dip);
        CPolyline pass;
        pass.Add(Point(0, 0, 20.0 - c.left * 0.01));
        pass.Add(Point(1, 0, 20.0 - c.dip * 0.01));
        pass.Add(Point(2, 0, 20.0));
        FillDeepDips(layer, pass);
        EXPECT_DOUBLE_EQ(pass[1].z, c.filled ? pass[0].z : 20.0 - c.dip * 0.01);
    }
}

TEST(RoughShaping, LiftBesideWallsAndClamp)
{
    // A wall along y = 3.05: a flat cutter of radius 3 at y = 0 stands
    // clear of it, but one 2t further across rests on it, above the
    // ceiling.
    std::vector<Triangle> part = PlateTriangles(-20, 20, 0.0);
    const std::vector<Triangle> wall = BlockTriangles(Point(-20, 3.05, 0), Point(20, 10, 5));
    part.insert(part.end(), wall.begin(), wall.end());
    const drop_cutter cutter = FlatSix();
    const auto target = SurfaceOf(part, cutter, 0.05);
    const RoughLayer layer{1.0, 3.0, 0.05, 0.5};
    for (const double y : {0.0, -0.2}) {
        CPolyline pass;
        for (int i = 0; i <= 4; ++i) pass.Add(Point(-4 + 2 * i, y, -1.0));
        ClampPass(layer, pass);
        for (int i = 0; i < pass.Size(); ++i) EXPECT_EQ(pass[i].z, 1.0) << "raised to z";
        LiftBesideWalls(*target, cutter, layer, pass);
        const double expected = y == 0.0 ? 3.0 : 1.0;
        EXPECT_EQ(pass[0].z, 1.0) << "the ends are not examined";
        for (int i = 1; i + 1 < pass.Size(); ++i) EXPECT_EQ(pass[i].z, expected) << "y " << y << " point " << i;
        EXPECT_EQ(pass[4].z, 1.0);
    }
    CPolyline high;
    high.Add(Point(0, 0, 7.0));
    ClampPass(layer, high);
    EXPECT_EQ(high[0].z, 3.0) << "lowered to the ceiling";
}

// Two steps up whose lower top lies half way up: a drape point before
// them, the next on the upper step, the midpoint between them on the lower
// step exactly on the chord, which the midpoint test of the refinement
// takes for straight. The draped pass still follows the steps.
TEST(RoughShaping, DrapeFollowsATwoStepClimb)
{
    const double t = 0.05;
    CTool tool;
    tool.SetUnits(1);
    tool.SetDiameter(6.0);
    tool.SetShaftDiameter(6.0);
    tool.SetFluteLength(20.0);
    const drop_cutter grown = tool.MakeDropCutter(1, 3 * t);
    const RoughLayer layer{3 * t, 10.0, t, grown.WidthAtDepth(t) / std::sqrt(2.0)};
    const double step = DrapeStep(grown, layer);
    const double reach = grown.TipRadius();
    // Drape points at x = 10 step and 11 step; the grown cutter meets the
    // lower step a tenth of a step after the first, the upper one three
    // quarters of a step after it.
    const double lower = 10 * step + reach + 0.1 * step, upper = 10 * step + reach + 0.75 * step;
    std::vector<Triangle> part = PlateTriangles(-20, 60, 0.0);
    for (const auto& block : {BlockTriangles(Point(lower, -20, 0), Point(upper, 20, 2.0)),
                              BlockTriangles(Point(upper, -20, 0), Point(upper + 10, 20, 4.0))})
        part.insert(part.end(), block.begin(), block.end());
    const auto target = SurfaceOf(part, grown, t);
    // The cutter the pass must clear: the tool itself (the drape's three
    // tolerances are its margin).
    const ContactOracle truth(part, tool.MakeDropCutter(1, 0.0), t, -50.0);
    CPolyline pass;
    pass.Add(Point(0, 0, layer.z));
    pass.Add(Point(20 * step, 0, layer.z));
    DrapePass(*target, grown, layer, pass);
    double worst = 0.0, at = 0.0;
    for (int i = 0; i + 1 < pass.Size(); ++i) {
        const int pieces = std::max(1, static_cast<int>(std::ceil(pass[i].DistanceXY(pass[i + 1]) / 0.005)));
        for (int k = 0; k <= pieces; ++k) {
            const Point p = pass[i] + (pass[i + 1] - pass[i]) * (static_cast<double>(k) / pieces);
            const double depth = std::max(truth(p.x, p.y), layer.z) - p.z;
            if (depth > worst) {
                worst = depth;
                at = p.x;
            }
        }
    }
    // Twice the tolerance, as for every toolpath.
    EXPECT_LE(worst, 2 * t) << "at x " << at << ", the steps at " << lower - reach << " and " << upper - reach;
}

TEST(RoughRings, JoinedOnlyInsideThePocket)
{
    // A pocket 0..20 x 0..10 with an island 8..12 x 2..8 in its middle.
    CPolyline outline;
    outline.Add(Point(0, 0, 0));
    outline.Add(Point(20, 0, 0));
    outline.Add(Point(20, 10, 0));
    outline.Add(Point(0, 10, 0));
    outline.Close();
    const std::vector<CPolyline> loops = {outline, Square(10, 5, 2)};
    const auto path = [](std::initializer_list<Point2d> points) {
        CPolyline2d p;
        for (const Point2d& q : points) p.Add(q);
        return p;
    };
    // Rings left of the island, then rings right of it: the straight join
    // from (4, 5) to (16, 5) would cross the island.
    const std::vector<CPolyline2d> across = {path({{2, 2}, {6, 2}, {4, 5}}), path({{16, 5}, {18, 8}})};
    EXPECT_EQ(JoinRingGroup(across, loops).size(), 2u);
    // Joins that stay in the pocket (one ending on its wall) make one pass.
    const std::vector<CPolyline2d> along = {path({{2, 2}, {6, 2}}), path({{6, 1}, {14, 1}}), path({{18, 9}, {20, 5}}),
                                            path({{19, 4}, {17, 2}})};
    const std::vector<CPolyline> joined = JoinRingGroup(along, loops);
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_EQ(joined[0].Size(), 8);
    EXPECT_EQ(joined[0][0].z, 0.0);
}

}  // namespace

}  // namespace rough_passes_test
