// The parallel finish's calculation: the raster directions, the region, the
// top of the box, what it refuses to calculate with, and cancellation at
// each place it looks for one.
#include "camlib/op_parallel_finish.h"

#include "camlib/cam_geometry.h"
#include "camlib/cl_geometry.h"
#include "camlib/machine_region.h"
#include "camlib/tool.h"
#include "rv/bounding_box.h"
#include "rv/exception.h"
#include "rv/json_value.h"
#include "rv/polylinef.h"
#include "rv/progress.h"
#include "rv/rigid_transform.h"
#include "support/cl_geometry_fixtures.h"
#include "support/parallel_finish_fixtures.h"
#include "support/recording_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace parallel_finish_calculate_test {

namespace {

using namespace camlib::test;

// The plate 0 .. 10 x 0 .. 8 at z = 2, in a stock 5 high.
FinishPart Plate()
{
    PartBuilder part;
    part.Plate(-3, -3, 13, 11, 2.0);
    return part.Finish("plate", BoundingBox(Point(0, 0, 0), Point(10, 8, 5)));
}

std::shared_ptr<rvOpParallelFinish> BallFinish(double stepover, int direction)
{
    auto op = std::make_shared<rvOpParallelFinish>();
    op->SetTool(Ball6());
    op->SetStepover(Dimension::MM(stepover));
    op->SetTolerance(Dimension::MM(0.05));
    op->SetDirection(direction);
    return op;
}

// One chain of the toolpath: from an XY rapid to its retract.
struct Chain {
    Point start;
    double plunge = 0.0;
    std::vector<Point> feeds;
};

std::vector<Chain> Chains(const std::vector<OutputCall>& calls)
{
    std::vector<Chain> chains;
    for (const OutputCall& call : calls) {
        if (call.kind == OutputCall::Kind::RapidXY) chains.push_back({call.a, 0.0, {}});
        if (chains.empty()) continue;
        if (call.kind == OutputCall::Kind::Plunge) chains.back().plunge = call.value;
        if (call.kind == OutputCall::Kind::Feed) chains.back().feeds.push_back(call.a);
    }
    return chains;
}

// Every long move runs along one axis (true: X), alternating in direction,
// one stepover apart; the count of lines.
int CheckRaster(const Chain& chain, bool alongX, double stepover)
{
    // Densified points lie at most a raster step apart: join them into lines.
    std::vector<std::pair<Point, Point>> lines;
    Point at(chain.start.x, chain.start.y, chain.plunge);
    for (const Point& p : chain.feeds) {
        const double across = alongX ? std::fabs(p.y - at.y) : std::fabs(p.x - at.x);
        const double along = alongX ? p.x - at.x : p.y - at.y;
        if (across < 1e-4 && std::fabs(along) > 1e-6) {
            if (!lines.empty() && lines.back().second.DistanceXY(at) < 1e-6 &&
                (along > 0) == ((alongX ? lines.back().second.x - lines.back().first.x
                                        : lines.back().second.y - lines.back().first.y) > 0)) {
                lines.back().second = p;
            } else {
                lines.emplace_back(at, p);
            }
        }
        at = p;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i));
        const Point d = lines[i].second - lines[i].first;
        const double along = alongX ? d.x : d.y;
        EXPECT_GT(std::fabs(along), 1.0);
        if (i > 0) {
            const Point e = lines[i - 1].second - lines[i - 1].first;
            EXPECT_NE(along > 0, (alongX ? e.x : e.y) > 0) << "lines alternate in direction";
            const Point step = lines[i].first - lines[i - 1].first;
            const double gap = alongX ? step.y : step.x;
            EXPECT_NEAR(std::fabs(gap), stepover, 1e-4);
        }
    }
    return static_cast<int>(lines.size());
}

TEST(ParallelFinishCalculate, Directions)
{
    struct Case {
        const char* name;
        int direction;
        std::vector<bool> passes;  // along X for each chain, in order
    } const cases[] = {
        {"0: along X", 0, {true}},
        {"1: along Y", 1, {false}},
        {"2: along X, then along Y", 2, {true, false}},
        {"3 runs both as 2", 3, {true, false}},
    };
    const FinishPart plate = Plate();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto op = BallFinish(1.0, c.direction);
        const FinishRun run = CalculateInSetup(plate, op);
        ASSERT_TRUE(run.ok) << run.message;
        EXPECT_FALSE(op->IsDirty());
        const std::vector<Chain> chains = Chains(run.calls);
        ASSERT_EQ(chains.size(), c.passes.size()) << "one zig-zag over the plate per pass";
        for (std::size_t i = 0; i < chains.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(chains[i].plunge, 2.0, 1e-4) << "on the plate";
            const int lines = CheckRaster(chains[i], c.passes[i], 1.0);
            // Lines 1 mm apart across the plate's 8 or 10 mm.
            EXPECT_GE(lines, c.passes[i] ? 8 : 10);
            for (const Point& p : chains[i].feeds) {
                EXPECT_NEAR(p.z, 2.0, 1e-4);
                EXPECT_TRUE(p.x >= -1e-4 && p.x <= 10 + 1e-4 && p.y >= -1e-4 && p.y <= 8 + 1e-4)
                    << "inside the region: (" << p.x << ", " << p.y << ")";
            }
        }
    }
}

TEST(ParallelFinishCalculate, HemisphereJob)
{
    // The job the program's tests replay later: a 6 mm ball along X over the
    // whole stock of the hemisphere on its plate.
    const FinishRun run = HemisphereParallelFinish();
    ASSERT_TRUE(run.ok) << run.message;
    const std::vector<Chain> chains = Chains(run.calls);
    ASSERT_FALSE(chains.empty());
    // Over the dome the ball's centre stands 23 mm from the sphere's, less
    // the facets' sag below the sphere, plus at most the tolerance.
    const double sag = ChordError(SphereCap(20.0, 7.5, 7.5, 90.0), 20.0);
    double top = -1e9;
    long feeds = 0;
    for (const Chain& chain : chains) {
        for (const Point& p : chain.feeds) {
            ++feeds;
            top = std::max(top, p.z);
            EXPECT_TRUE(std::fabs(p.x) <= 24 + 1e-4 && std::fabs(p.y) <= 24 + 1e-4) << "(" << p.x << ", " << p.y << ")";
            EXPECT_GE(p.z, -1e-4) << "on or above the plate";
            const double r = std::hypot(p.x, p.y);
            if (r < 19.0) {
                const double centre = std::hypot(r, p.z + 3.0);
                EXPECT_TRUE(centre >= 23.0 - sag - 1e-4 && centre <= 23.0 + 0.05)
                    << centre << " at " << p.x << ", " << p.y;
            }
        }
    }
    EXPECT_GT(feeds, 1000);
    EXPECT_TRUE(top >= 20.0 - sag && top <= 20.0 + 0.05) << "over the pole: " << top;
}

TEST(ParallelFinishCalculate, OperationRegionLimitsThePasses)
{
    // The operation's own region, given in the part's frame, meets the
    // set-up's (the stock) in 2 .. 6 x 1 .. 5, less an island.
    auto op = BallFinish(0.5, 0);
    MachineRegion::Polylines region(
        std::vector<CPolylinef>{CPolylinef(Pointf(2, 1, 0), Pointf(16, 1, 0), Pointf(16, 5, 0), Pointf(2, 5, 0))},
        std::vector<CPolylinef>{CPolylinef(Pointf(3, 2, 0), Pointf(4, 2, 0), Pointf(4, 3, 0), Pointf(3, 3, 0))});
    op->SetMachineRegion(region);
    const FinishRun run = CalculateInSetup(Plate(), op);
    ASSERT_TRUE(run.ok) << run.message;
    long feeds = 0;
    for (const Chain& chain : Chains(run.calls)) {
        for (const Point& p : chain.feeds) {
            ++feeds;
            EXPECT_TRUE(p.x >= 2 - 1e-4 && p.x <= 10 + 1e-4 && p.y >= 1 - 1e-4 && p.y <= 5 + 1e-4)
                << "(" << p.x << ", " << p.y << ")";
            EXPECT_FALSE(p.x > 3 + 1e-4 && p.x < 4 - 1e-4 && p.y > 2 + 1e-4 && p.y < 3 - 1e-4)
                << "in the island: (" << p.x << ", " << p.y << ")";
        }
    }
    EXPECT_GT(feeds, 10);

    // A region that misses the stock: nothing to cut, and that is no failure.
    op->SetMachineRegion(MachineRegion::Polylines(
        std::vector<CPolylinef>{CPolylinef(Pointf(30, 30, 0), Pointf(31, 30, 0), Pointf(31, 31, 0))}));
    const FinishRun none = CalculateInSetup(Plate(), op);
    EXPECT_TRUE(none.ok) << none.message;
    EXPECT_TRUE(Chains(none.calls).empty());
    EXPECT_FALSE(op->IsDirty());
}

TEST(ParallelFinishCalculate, RegionIsMovedByTheOrigin)
{
    // The set-up's frame has its origin at (5, 0, 0): the operation's region,
    // kept in the part's coordinates, moves by minus the origin.
    FinishPart plate = Plate();
    auto target = plate.geometry->FeedTarget(6, 0, 0.05, MakeProgress());
    ASSERT_NE(target, nullptr);
    auto op = BallFinish(0.5, 0);
    op->SetMachineRegion(MachineRegion::Polylines(
        std::vector<CPolylinef>{CPolylinef(Pointf(6, 1, 0), Pointf(8, 1, 0), Pointf(8, 3, 0), Pointf(6, 3, 0))}));
    const MachineRegion::Polylines setupRegion(
        std::vector<CPolylinef>{CPolylinef(Pointf(0, 0, 0), Pointf(10, 0, 0), Pointf(10, 8, 0), Pointf(0, 8, 0))});
    ASSERT_TRUE(op->Calculate(target, nullptr, plate.stock, setupRegion, RigidTransform::AtOrigin(Point(5, 0, 0)),
                              MakeProgress()));
    RecordingOutput out;
    op->Output(&out, MakeProgress());
    int feeds = 0;
    for (const Point& p : out.FeedPoints()) {
        ++feeds;
        EXPECT_TRUE(p.x >= 1 - 1e-4 && p.x <= 3 + 1e-4) << p.x;
    }
    EXPECT_GT(feeds, 4);
}

TEST(ParallelFinishCalculate, DontMachineTopLeavesOutTheTopFace)
{
    // A block whose top lies exactly at the top of the box.
    PartBuilder builder;
    builder.Plate(-3, -3, 19, 15, 0.0);
    builder.Block(Point(8, 6, 0), 3, 3, 5.0, 0.0);
    const FinishPart part = builder.Finish("block", BoundingBox(Point(0, 0, 0), Point(16, 12, 5)));
    for (const bool leaveTop : {false, true}) {
        SCOPED_TRACE(leaveTop ? "top left out" : "top cut");
        auto op = BallFinish(0.5, 0);
        op->SetDontMachineTop(leaveTop);
        const FinishRun run = CalculateInSetup(part, op);
        ASSERT_TRUE(run.ok) << run.message;
        bool onTop = false;
        for (const Chain& chain : Chains(run.calls)) {
            for (const Point& p : chain.feeds) onTop = onTop || p.z > 5.0 - 1e-4;
        }
        EXPECT_EQ(onTop, !leaveTop);
    }
}

TEST(ParallelFinishCalculate, NoStraightJoinAcrossAWallLeftOut)
{
    // Steep surfaces left out: the lines break at the blocks' walls, and
    // where a run on top of a block starts less than the cutting width from
    // the end of the piece on the floor, joined straight the feed would cut
    // through the wall's edge. The pieces are linked instead, climbing the
    // wall in steps no wider than the links' resolution.
    const FinishPart part = RandomSteps(102);
    constexpr double t = 0.1;
    auto op = std::make_shared<rvOpParallelFinish>();
    op->SetTool(Flat6());
    op->SetStepover(Dimension::MM(0.9));
    op->SetTolerance(Dimension::MM(t));
    op->SetLimitSurfaceAngle(true);
    op->SetMaxAngle(60.0);
    const FinishRun run = CalculateInSetup(part, op);
    ASSERT_TRUE(run.ok) << run.message;
    for (const Chain& chain : Chains(run.calls)) {
        Point at(chain.start.x, chain.start.y, chain.plunge);
        for (const Point& p : chain.feeds) {
            if (std::fabs(p.z - at.z) > 1.0) {
                EXPECT_LE(at.DistanceXY(p), t + 1e-6)
                    << "a feed from " << at.x << ", " << at.y << ", " << at.z << " to " << p.x << ", " << p.y << ", "
                    << p.z;
            }
            at = p;
        }
    }
}

TEST(ParallelFinishCalculate, RefusesWhatItCannotCalculateWith)
{
    struct Case {
        const char* name;
        std::function<void(rvOpParallelFinish&)> set;
        const char* message;  // a part of the exception's text
    } const cases[] = {
        {"an object without \"tool\"",
         [](rvOpParallelFinish& op) {
             json_value object;
             object.SetObject();
             op.FromJSON(object);
         },
         "Invalid tool"},
        {"stepover 0", [](rvOpParallelFinish& op) { op.SetStepover(Dimension::MM(0.0)); }, "stepover"},
        {"negative stepover", [](rvOpParallelFinish& op) { op.SetStepover(Dimension::MM(-1.0)); }, "stepover"},
        {"stepover not a number",
         [](rvOpParallelFinish& op) { op.SetStepover(Dimension::MM(std::numeric_limits<double>::quiet_NaN())); },
         "stepover"},
    };
    const FinishPart plate = Plate();
    const auto target = plate.geometry->FeedTarget(6, 0, 0.05, MakeProgress());
    ASSERT_NE(target, nullptr);
    const MachineRegion::Polylines region(
        std::vector<CPolylinef>{CPolylinef(Pointf(0, 0, 0), Pointf(10, 0, 0), Pointf(10, 8, 0), Pointf(0, 8, 0))});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto op = BallFinish(1.0, 0);
        ASSERT_TRUE(op->Calculate(target, nullptr, plate.stock, region, RigidTransform(), MakeProgress()));
        c.set(*op);
        op->MarkClean();
        try {
            op->Calculate(target, nullptr, plate.stock, region, RigidTransform(), MakeProgress());
            ADD_FAILURE() << "calculated";
        } catch (const rv::Exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_TRUE(op->IsDirty());
        RecordingOutput out;
        op->Output(&out, MakeProgress());
        EXPECT_EQ(out.calls.size(), 1u) << "the moves of the earlier calculation are gone";
    }
}

// A cutting surface that counts its drops and tells a watcher of each.
class WatchedGeometry final : public rv::cl_geometry {
public:
    explicit WatchedGeometry(const std::vector<Triangle>& triangles)
        : rv::cl_geometry(BoxOf(triangles), 24, 24, 0.05, true)
    {
        FeedAsMesh(*this, triangles, false);
        Finalize(MakeProgress());
    }
    bool Drop(CLPoint& point, const drop_cutter& cutter, bool skipHidden) const override
    {
        const long n = ++drops;
        if (onDrop) onDrop(n);
        return rv::cl_geometry::Drop(point, cutter, skipHidden);
    }

    mutable std::atomic<long> drops{0};
    std::function<void(long)> onDrop;
};

// Where a calculation stands, read from its progress tree: the pass (0 the
// first, 1 the second of direction 2) and the phase of that pass.
enum class Phase {
    Projection,  // dropping the raster lines
    Refinement,  // refining them
    Joining,     // testing the straight way across points left out
    Linking,     // the linker's drops, after the last poll of the pass
};

struct Stage {
    int pass = 0;
    Phase phase = Phase::Projection;
    bool operator==(const Stage& o) const { return pass == o.pass && phase == o.phase; }
};

Stage StageOf(const std::shared_ptr<rv::progress>& root, int direction)
{
    Stage stage;
    std::shared_ptr<rv::progress> pass = root;
    if (direction == 2) {
        stage.pass = root->GetChild(1)->ChildCount() == 4 ? 1 : 0;
        pass = root->GetChild(stage.pass);
    }
    if (!pass->GetChild(1)->IsDone()) stage.phase = Phase::Projection;
    else if (!pass->GetChild(2)->IsDone()) stage.phase = Phase::Refinement;
    else if (!pass->GetChild(3)->IsDone()) stage.phase = Phase::Joining;
    else stage.phase = Phase::Linking;
    return stage;
}

TEST(ParallelFinishCalculate, CancellationAtEachPoll)
{
    // A block standing to the top of the box, its top left out: the lines
    // break at it, the straight ways across its top are tested and the
    // pieces are linked, all with drops.
    PartBuilder builder;
    builder.Plate(-3, -3, 15, 13, 0.0);
    builder.Block(Point(6, 5, 0), 2, 2, 5.0, 0.3);
    const FinishPart part = builder.Finish("block", BoundingBox(Point(0, 0, 0), Point(12, 10, 5)));
    const MachineRegion::Polylines region(
        std::vector<CPolylinef>{CPolylinef(Pointf(0, 0, 0), Pointf(12, 0, 0), Pointf(12, 10, 0), Pointf(0, 10, 0))});
    auto geometry = std::make_shared<WatchedGeometry>(part.triangles);

    const auto calculate = [&](int direction, const std::shared_ptr<rv::progress>& progress,
                               std::vector<OutputCall>& calls) {
        auto op = BallFinish(1.0, direction);
        op->SetDontMachineTop(true);
        const bool ok = op->Calculate(geometry, nullptr, part.stock, region, RigidTransform(), progress);
        RecordingOutput out;
        op->Output(&out, MakeProgress());
        calls = std::move(out.calls);
        EXPECT_EQ(op->IsDirty(), !ok);
        return ok;
    };

    // Uncancelled runs: the toolpaths, and the first drop of every stage.
    std::vector<OutputCall> alongX, both;
    ASSERT_TRUE(calculate(0, MakeProgress(), alongX));
    std::vector<std::pair<Stage, long>> firsts[3];
    for (const int direction : {0, 2}) {
        auto progress = MakeProgress();
        std::mutex lock;
        geometry->drops = 0;
        geometry->onDrop = [&](long n) {
            const Stage stage = StageOf(progress, direction);
            const std::lock_guard<std::mutex> hold(lock);
            auto& list = firsts[direction];
            for (auto& [s, first] : list) {
                if (s == stage) {
                    first = std::min(first, n);
                    return;
                }
            }
            list.emplace_back(stage, n);
        };
        std::vector<OutputCall> calls;
        ASSERT_TRUE(calculate(direction, progress, calls));
        if (direction == 2) both = calls;
    }
    geometry->onDrop = nullptr;
    ASSERT_EQ(firsts[0].size(), 4u) << "projection, refinement, joining and linking all drop";
    ASSERT_EQ(firsts[2].size(), 8u);
    ASSERT_LT(alongX.size(), both.size());

    const auto first = [&](int direction, Stage stage) {
        for (const auto& [s, n] : firsts[direction]) {
            if (s == stage) return n;
        }
        ADD_FAILURE() << "no drop in that stage";
        return 0L;
    };
    // The moves a cancelled calculation leaves: none, those of the X pass,
    // or all. A cancellation while the last pass links is seen only at the
    // end: its moves stay, and the calculation still reports it.
    enum class Left { None, AlongX, All };
    struct Case {
        const char* name;
        int direction;
        Stage at;  // cancelled at the first drop of this stage
        Left left;
    } const cases[] = {
        {"projection", 0, {0, Phase::Projection}, Left::None},
        {"refinement", 0, {0, Phase::Refinement}, Left::None},
        {"joining: seen while the pieces go to the linker", 0, {0, Phase::Joining}, Left::None},
        {"linking", 0, {0, Phase::Linking}, Left::AlongX},
        {"both: projection of X", 2, {0, Phase::Projection}, Left::None},
        {"both: refinement of X", 2, {0, Phase::Refinement}, Left::None},
        {"both: joining of X", 2, {0, Phase::Joining}, Left::None},
        {"both: linking of X, seen before the Y pass", 2, {0, Phase::Linking}, Left::AlongX},
        {"both: projection of Y", 2, {1, Phase::Projection}, Left::AlongX},
        {"both: refinement of Y", 2, {1, Phase::Refinement}, Left::AlongX},
        {"both: joining of Y", 2, {1, Phase::Joining}, Left::AlongX},
        {"both: linking of Y", 2, {1, Phase::Linking}, Left::All},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const long at = first(c.direction, c.at);
        auto progress = MakeProgress();
        geometry->drops = 0;
        geometry->onDrop = [&](long n) {
            if (n == at) progress->Cancel();
        };
        std::vector<OutputCall> calls;
        EXPECT_FALSE(calculate(c.direction, progress, calls));
        geometry->onDrop = nullptr;
        // The calls start with the comment; the moves follow.
        const std::vector<OutputCall> none(calls.begin(), calls.begin() + std::min<std::size_t>(1, calls.size()));
        switch (c.left) {
            case Left::None: EXPECT_EQ(calls, none); break;
            case Left::AlongX: EXPECT_EQ(calls, alongX); break;
            case Left::All: EXPECT_EQ(calls, both); break;
        }
    }

    SCOPED_TRACE("cancelled before it starts");
    auto progress = MakeProgress();
    progress->Cancel();
    std::vector<OutputCall> calls;
    EXPECT_FALSE(calculate(2, progress, calls));
    EXPECT_EQ(calls.size(), 1u);
}

}  // namespace

}  // namespace parallel_finish_calculate_test
