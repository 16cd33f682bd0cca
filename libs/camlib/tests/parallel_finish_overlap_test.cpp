// Parallel finishing on parts like the world's, followed sample by sample
// (every 0.05 mm or closer along every feed, plunge and link) by the 3-D
// overlap oracle and the brute-force drop: at no sample may the cutter
// overlap the part, or stand below the height it rests at where the
// surface is no cliff, by more than the tolerance.
//
// The terrain runs on crops of the 51,200-triangle sheet (the same height
// field, its corners where the full sheet has them) and once on the whole
// sheet; the operation's own region keeps each run small under the
// sanitizers. Each part takes several seconds there: eight calculations
// (two tools, two tolerances, two stepovers), each followed at 0.05 mm.
#include "camlib/machine_region.h"
#include "camlib/op_parallel_finish.h"
#include "camlib/tool.h"
#include "rv/polylinef.h"
#include "support/overlap_oracle.h"
#include "support/parallel_finish_fixtures.h"
#include "support/real_like_parts.h"
#include "support/recording_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace parallel_finish_overlap_test {

namespace {

using namespace camlib::test;

constexpr unsigned kTerrainSeed = 7;
// Samples along every move at most this far apart (mm).
constexpr double kSpacing = 0.05;
// The bisection's and the floats' share of a depth (mm).
constexpr double kSlack = 2e-4;

struct Region {
    double x0, y0, x1, y1;
};

std::shared_ptr<rvOpParallelFinish> Finish(const std::shared_ptr<CTool>& tool, double stepover, double t,
                                           const Region& r)
{
    auto op = std::make_shared<rvOpParallelFinish>();
    op->SetTool(tool);
    op->SetStepover(Dimension::MM(stepover));
    op->SetTolerance(Dimension::MM(t));
    op->SetDirection(static_cast<int>(RasterDirection::AlongX));
    const auto x0 = static_cast<float>(r.x0), y0 = static_cast<float>(r.y0);
    const auto x1 = static_cast<float>(r.x1), y1 = static_cast<float>(r.y1);
    op->SetMachineRegion(MachineRegion::Polylines(std::vector<CPolylinef>{
        CPolylinef(Pointf(x0, y0, 0), Pointf(x1, y0, 0), Pointf(x1, y1, 0), Pointf(x0, y1, 0))}));
    return op;
}

struct Verdict {
    OverlapReport report;
    bool ok = false;
    std::string message;
};

Verdict RunFinish(const FinishPart& part, const std::shared_ptr<CTool>& tool, double stepover, double t, const Region& r,
            double lower = 0.0)
{
    Verdict v;
    const FinishRun run = CalculateInSetup(part, Finish(tool, stepover, t, r));
    v.ok = run.ok;
    v.message = run.message;
    std::vector<OutputCall> calls = run.calls;
    for (OutputCall& call : calls) {
        if (call.kind == OutputCall::Kind::Feed) call.a.z -= lower;
        if (call.kind == OutputCall::Kind::Plunge) call.value -= lower;
    }
    const drop_cutter cutter = tool->MakeDropCutter(1, 0);
    const OverlapOracle overlap(part.triangles, SolidOf(cutter));
    const ContactOracle drop(part.triangles, cutter, kExactDirections, part.stock.min.z);
    v.report = FollowOverlap(calls, overlap, &drop, kSpacing);
    return v;
}

struct PartCase {
    const char* name;
    std::function<const FinishPart&()> part;
    Region region;
};

void PrintTo(const PartCase& c, std::ostream* os)
{
    *os << c.name;
}

const FinishPart& TerrainCrop()
{
    static const FinishPart part = TerrainSheet(kTerrainSeed, TerrainWindow{19, 30, 35, 42, 60.0 / 160});
    return part;
}

const FinishPart& Overhang()
{
    static const FinishPart part = OverhangPart(3);
    return part;
}

const FinishPart& Block()
{
    static const FinishPart part = PocketBlock(5);
    return part;
}

const PartCase kParts[] = {
    // Across the flank of a rounded crest, where feeds between kept points
    // dropped 0.05 below the surface at t 0.025.
    {"terrain crop", TerrainCrop, {23, 34, 31, 38}},
    {"overhang part", Overhang, {-13, -6, -3, -3}},
    {"pocket block", Block, {5, 5, 11, 8}},
};

class ParallelFinishOverlap : public ::testing::TestWithParam<PartCase> {};

TEST_P(ParallelFinishOverlap, NoSampleOfAnyFeedLiesInThePartBeyondTheTolerance)
{
    const PartCase& pc = GetParam();
    const FinishPart& part = pc.part();
    const struct {
        const char* name;
        std::function<std::shared_ptr<CTool>()> make;
    } tools[] = {{"ball 6", Ball6}, {"flat 6", Flat6}};
    for (const auto& tool : tools) {
        for (const double t : {0.025, 0.01}) {
            for (const double stepover : {0.6, 1.5}) {
                SCOPED_TRACE(std::string(tool.name) + ", t " + std::to_string(t) + ", stepover " +
                             std::to_string(stepover));
                const Verdict v = RunFinish(part, tool.make(), stepover, t, pc.region);
                ASSERT_TRUE(v.ok) << v.message;
                EXPECT_GE(v.report.feeds, 3);
                EXPECT_LE(v.report.depth, t + kSlack) << "at " << v.report.depthAt;
                EXPECT_LE(v.report.vertical, t + kSlack) << "at " << v.report.verticalAt;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Parts, ParallelFinishOverlap, ::testing::ValuesIn(kParts));

}  // namespace

namespace {

TEST(ParallelFinishOverlapCheck, APassLoweredByTwiceTheToleranceFails)
{
    // The oracle sees what it is there for: the same moves as above, 2 t
    // lower, sink by about 2 t.
    constexpr double t = 0.025;
    const Verdict v = RunFinish(TerrainCrop(), Ball6(), 1.5, t, {23, 34, 31, 38}, 2 * t);
    ASSERT_TRUE(v.ok) << v.message;
    EXPECT_GT(v.report.depth, 1.5 * t);
    EXPECT_GT(v.report.vertical, 1.9 * t);
}

TEST(ParallelFinishOverlapCheck, TheWholeTerrainSheet)
{
    // Once on all 51,200 triangles, a strip across the crest.
    constexpr double t = 0.025;
    static const FinishPart full = TerrainSheet(kTerrainSeed);
    const Verdict v = RunFinish(full, Ball6(), 0.6, t, {22, 35, 34, 37});
    ASSERT_TRUE(v.ok) << v.message;
    EXPECT_LE(v.report.depth, t + kSlack) << "at " << v.report.depthAt;
    EXPECT_LE(v.report.vertical, t + kSlack) << "at " << v.report.verticalAt;
}

}  // namespace

}  // namespace parallel_finish_overlap_test
