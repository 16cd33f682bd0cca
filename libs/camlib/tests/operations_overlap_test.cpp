// Every 3-D operation on parts like the world's, followed sample by sample
// (every 0.05 mm or closer along every feed and plunge of what the
// operation outputs) by the 3-D overlap oracle and the brute-force drop: at
// no sample may the cutter overlap the part, or stand below the height it
// rests at where the surface is no cliff, by more than the tolerance.
//
// One table of operations (roughing plain and conformal with and without an
// allowance, parallel finish, waterline, pencil and the composite finish),
// run on each part (a terrain crop, the undercut part, the pocket block, the
// thin-walled part) at two tolerances. With a stock allowance the cutter
// the oracles hold is the tool grown by it, its tip the allowance below the
// tool's. Each part is a window of its fixture (the stock box), so that a
// run stays small under the sanitizers. A row that names a part in its
// `lowered` column also shows, there and at the coarser tolerance, that the
// same moves lowered by twice the tolerance fail the check (roughing, which
// keeps a tolerance over the lowest floor by design, lowered by that too).
// The drop's check of a level move of the waterline and the composite
// finish reads how far the sample lies under the surface of drop heights
// square to that surface, not straight down: their level moves are placed
// across, and on a flank of slope 3.3 a contour 0.013 mm beside the true
// waterline stands 0.045 mm under its drop height while the cutter's side
// overlaps the part by 0.010 (terrain, flat cutter, t 0.025). Roughing's
// layers keep a tolerance over the floor straight down, and are measured so.
//
// Cost under the sanitizers: 96 rows, about a second each; the pocket
// block's rows with a flat cutter or the composite take up to about 2.5 s
// (drops along its 0.5 mm grid of upright walls).
#include "camlib/drop_cutter.h"
#include "camlib/machine_op.h"
#include "camlib/op_finish.h"
#include "camlib/op_parallel_finish.h"
#include "camlib/op_pencil.h"
#include "camlib/op_waterline.h"
#include "camlib/rough_op.h"
#include "camlib/tool.h"
#include "support/overlap_oracle.h"
#include "support/parallel_finish_fixtures.h"
#include "support/real_like_parts.h"
#include "support/recording_output.h"
#include "support/sanitized_build.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace operations_overlap_test {

namespace {

using namespace camlib::test;

// Samples along every move at most this far apart (mm).
constexpr double kSpacing = 0.05;
// The cutter-location numbers' share of a depth (mm): heights kept as
// floats, the oracle's bisection (1e-5) and the grid of the drops.
constexpr double kSlack = 2e-4;

// ---------------------------------------------------------------- parts

// A fixture seen through a window: the stock box the set-up machines, and
// of the part the triangles that come within 4.5 mm of it in XY (farther than
// any cutter here reaches from a move inside the window).
FinishPart Window(const FinishPart& part, const BoundingBox& stock)
{
    constexpr double kReach = 4.5;
    PartBuilder kept;
    for (const Triangle& t : part.triangles) {
        const auto [x0, x1] = std::minmax({t[0].x, t[1].x, t[2].x});
        const auto [y0, y1] = std::minmax({t[0].y, t[1].y, t[2].y});
        if (x1 < stock.min.x - kReach || x0 > stock.max.x + kReach || y1 < stock.min.y - kReach ||
            y0 > stock.max.y + kReach)
            continue;
        kept.Add(t[0], t[1], t[2]);
    }
    return kept.Finish(part.name, stock);
}

const FinishPart& Terrain()
{
    // Across the flank of a rounded crest, a valley and a bump.
    static const FinishPart part = TerrainSheet(7, TerrainWindow{23, 33, 31, 39, 60.0 / 160});
    return part;
}

const FinishPart& Undercut()
{
    // The cap's edge over the gap under it, and the base beside the stem.
    static const FinishPart part = Window(OverhangPart(3), BoundingBox(Point(-13, -7, 0), Point(-4, -2, 14)));
    return part;
}

const FinishPart& Pockets()
{
    static const FinishPart part = Window(PocketBlock(5), BoundingBox(Point(5, 5, 0), Point(14, 11, 12)));
    return part;
}

const FinishPart& ThinWalls()
{
    // A corner of the tray and the side of the tube.
    static const FinishPart part = Window(ThinWalledPart(11), BoundingBox(Point(14, 2, 0), Point(26, 10, 12)));
    return part;
}

struct PartCase {
    const char* name;
    const FinishPart& (*part)();
};

void PrintTo(const PartCase& c, std::ostream* os)
{
    *os << c.name;
}

const PartCase kParts[] = {
    {"terrain", Terrain},
    {"undercut", Undercut},
    {"pockets", Pockets},
    {"thinwalls", ThinWalls},
};

// ---------------------------------------------------------------- operations

struct Made {
    std::shared_ptr<CMachineOp> op;
    std::shared_ptr<CTool> tool;
    double allowance = 0.0;  // mm
};

std::shared_ptr<CMachineOp> Rough(const std::shared_ptr<CTool>& tool, double t, double allowance, bool conformal)
{
    auto op = std::make_shared<rvOpRough>();
    op->SetTool(tool);
    op->SetTolerance(Dimension::MM(t));
    op->SetStepdown(Dimension::MM(3.0));
    op->SetStepover(Dimension::MM(2.4));
    op->SetStockToLeave(Dimension::MM(allowance));
    op->SetConformal(conformal);
    return op;
}

std::shared_ptr<CMachineOp> Parallel(const std::shared_ptr<CTool>& tool, double t, double stepover)
{
    auto op = std::make_shared<rvOpParallelFinish>();
    op->SetTool(tool);
    op->SetTolerance(Dimension::MM(t));
    op->SetStepover(Dimension::MM(stepover));
    op->SetDirection(static_cast<int>(RasterDirection::AlongX));
    return op;
}

std::shared_ptr<CMachineOp> Waterline(const std::shared_ptr<CTool>& tool, double t)
{
    auto op = std::make_shared<rvOpWaterline>();
    op->SetTool(tool);
    op->SetTolerance(Dimension::MM(t));
    op->SetStepdown(Dimension::MM(1.5));
    op->SetEnableArcFit(false);
    return op;
}

std::shared_ptr<CMachineOp> Pencil(const std::shared_ptr<CTool>& tool, double t)
{
    auto op = std::make_shared<rvOpPencil>();
    op->SetTool(tool);
    op->SetTolerance(Dimension::MM(t));
    op->SetEnableArcFit(false);
    return op;
}

std::shared_ptr<CMachineOp> Composite(const std::shared_ptr<CTool>& tool, double t)
{
    auto op = std::make_shared<rvOpFinish>();
    op->SetTool(tool);
    op->SetTolerance(Dimension::MM(t));
    op->SetStepdown(Dimension::MM(1.5));
    op->SetStepover(Dimension::MM(1.0));
    return op;
}

struct OpCase {
    const char* name;
    std::function<Made(double t)> make;
    // How far below its own moves the operation keeps the cutter by design,
    // in tolerances: roughing stays a tolerance over the lowest floor.
    double keeps;
    // The part on which the same moves lowered by 2 t more must fail
    // (empty: none).
    std::string lowered;
    // Parts on which the operation finds nothing to cut.
    std::vector<std::string> empty = {};
    // Its level moves are placed across, not by their drop height.
    bool levelAcross = false;
};

void PrintTo(const OpCase& c, std::ostream* os)
{
    *os << c.name;
}

const OpCase kOps[] = {
    {"rough_flat_a0", [](double t) { return Made{Rough(Flat6(), t, 0, false), Flat6(), 0}; }, 1, "pockets"},
    {"rough_flat_a05", [](double t) { return Made{Rough(Flat6(), t, 0.5, false), Flat6(), 0.5}; }, 1, ""},
    {"conformal_flat_a0", [](double t) { return Made{Rough(Flat6(), t, 0, true), Flat6(), 0}; }, 1, "terrain"},
    {"conformal_flat_a05", [](double t) { return Made{Rough(Flat6(), t, 0.5, true), Flat6(), 0.5}; }, 1, ""},
    {"parallel_ball_s06", [](double t) { return Made{Parallel(Ball6(), t, 0.6), Ball6(), 0}; }, 0, ""},
    {"parallel_ball_s15", [](double t) { return Made{Parallel(Ball6(), t, 1.5), Ball6(), 0}; }, 0, "terrain"},
    {"parallel_flat_s06", [](double t) { return Made{Parallel(Flat6(), t, 0.6), Flat6(), 0}; }, 0, ""},
    {"parallel_flat_s15", [](double t) { return Made{Parallel(Flat6(), t, 1.5), Flat6(), 0}; }, 0, ""},
    {"waterline_ball", [](double t) { return Made{Waterline(Ball6(), t), Ball6(), 0}; }, 0, "undercut", {}, true},
    {"waterline_flat", [](double t) { return Made{Waterline(Flat6(), t), Flat6(), 0}; }, 0, "", {"undercut"},
     true},
    {"pencil_ball", [](double t) { return Made{Pencil(Ball6(), t), Ball6(), 0}; }, 0, "pockets", {"undercut"}},
    {"composite_ball", [](double t) { return Made{Composite(Ball6(), t), Ball6(), 0}; }, 0, "pockets", {},
     true},
};

// ---------------------------------------------------------------- the check

// The tool grown by the allowance as a cutter without offset: its tip the
// allowance below the tool's.
drop_cutter Grown(const CTool& tool, double allowance)
{
    const drop_cutter c = tool.MakeDropCutter(1, 0);
    if (allowance == 0) return c;
    return MakeDropCutterFromTaper(c.GetRadius() + allowance, c.CornerRadius() + allowance, c.FluteLength(), 0.0,
                                   std::max(c.ShankRadius(), c.GetRadius()) + allowance, 0.0);
}

OverlapReport Follow(const FinishPart& part, const std::vector<OutputCall>& calls, const Made& made, double lower,
                     bool levelAcross)
{
    std::vector<OutputCall> moved = calls;
    for (OutputCall& call : moved) {
        if (call.kind == OutputCall::Kind::Feed) call.a.z -= lower;
        if (call.kind == OutputCall::Kind::Plunge) call.value -= lower;
    }
    const drop_cutter cutter = Grown(*made.tool, made.allowance);
    const OverlapOracle overlap(part.triangles, SolidOf(cutter));
    const ContactOracle drop(part.triangles, cutter, kExactDirections, part.stock.min.z - made.allowance);
    return FollowOverlap(moved, overlap, &drop, kSpacing, Point(0, 0, -made.allowance), 3.0, levelAcross);
}

using Case = std::tuple<OpCase, PartCase, double>;

class OperationOverlap : public ::testing::TestWithParam<Case> {};

TEST_P(OperationOverlap, NoSampleOfAnyMoveLiesInThePartBeyondTheTolerance)
{
    const auto& [oc, pc, t] = GetParam();
    const std::string name = pc.name;
    const auto among = [&name](const std::vector<std::string>& names) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    const FinishPart& part = pc.part();
    const Made made = oc.make(t);
    const FinishRun run = CalculateOpInSetup(part, made.op);
    ASSERT_TRUE(run.ok) << run.message;
    const OverlapReport r = Follow(part, run.calls, made, 0.0, oc.levelAcross);
    std::printf("overlap %-20s %-10s t %.3f: depth %.4f vertical %.4f feeds %ld samples %ld\n", oc.name, pc.name,
                t, r.depth, r.vertical, r.feeds, r.samples);
    if (among(oc.empty))
        EXPECT_EQ(r.feeds, 0);
    else
        EXPECT_GE(r.feeds, 3);
    EXPECT_LE(r.depth, t + kSlack) << "at " << r.depthAt;
    EXPECT_LE(r.vertical, t + kSlack) << "at " << r.verticalAt;

    if (oc.lowered == pc.name && t > 0.02) {
        // The oracles see what they are there for: the same moves 2 t
        // lower than the operation keeps them fail.
        const OverlapReport low = Follow(part, run.calls, made, (oc.keeps + 2) * t, oc.levelAcross);
        std::printf("lowered %-20s %-10s t %.3f: depth %.4f vertical %.4f\n", oc.name, pc.name, t, low.depth,
                    low.vertical);
        EXPECT_TRUE(low.depth > t + kSlack || low.vertical > t + kSlack)
            << "lowered by " << (oc.keeps + 2) * t << ": depth " << low.depth << ", vertical " << low.vertical;
    }
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    const auto& [oc, pc, t] = info.param;
    return std::string(oc.name) + "_" + pc.name + (t > 0.02 ? "_t025" : "_t010");
}

// Under the sanitizers every operation runs on every part at the coarser
// tolerance, the one whose lowered moves the oracles must also catch; the
// shipped build adds the finer one.
std::vector<double> TolerancesOfThisBuild()
{
    if (rv::test::SanitizedBuild()) return {0.025};
    return {0.025, 0.01};
}

INSTANTIATE_TEST_SUITE_P(Table, OperationOverlap,
                         ::testing::Combine(::testing::ValuesIn(kOps), ::testing::ValuesIn(kParts),
                                            ::testing::ValuesIn(TolerancesOfThisBuild())),
                         CaseName);

}  // namespace

}  // namespace operations_overlap_test
