// The waterline calculation: its levels, the inputs it refuses, its loops
// against closed forms, the stacks and their order, and cancellation.
#include "camlib/cl_geometry.h"
#include "camlib/cl_net.h"
#include "camlib/drop_cutter.h"
#include "camlib/op_waterline.h"
#include "camlib/tool.h"
#include "rv/exception.h"
#include "rv/json_value.h"
#include "rv/progress.h"
#include "rv/rigid_transform.h"
#include "support/cl_geometry_fixtures.h"
#include "support/recorded_cuts.h"
#include "support/recording_output.h"
#include "support/waterline_fixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace op_waterline_calculate_test {

namespace {

using camlib::test::AddBoss;
using camlib::test::HemisphereJob;
using camlib::test::MakeWaterlinePart;
using camlib::test::MillimetreTool;
using camlib::test::ReadCuts;
using camlib::test::RecordedCut;
using camlib::test::RecordingOutput;
using camlib::test::RunWaterline;
using camlib::test::TriangleSoup;
using camlib::test::WaterlinePart;

// The levels come from repeated subtraction of the stepdown.
constexpr double kRepeated = 1e-12;
// A moved point is stored as floats.
constexpr double kFloat = 2e-6;

std::vector<double> LevelHeights(double top, double bottom, double stepdown)
{
    rvOpWaterline op;
    op.SetStepdown(Dimension::MM(stepdown));
    op.SetWorkingState(nullptr, BoundingBox(Point(0, 0, bottom), Point(1, 1, top)), nullptr);
    op.MakeLevels(MakeProgress());
    std::vector<double> heights;
    for (const auto& level : op.Levels()) heights.push_back(level.height);
    return heights;
}

TEST(WaterlineLevels, Table)
{
    struct Case {
        const char* what;
        double top, bottom, stepdown;
        std::vector<double> heights;
    };
    const Case cases[] = {
        {"one stepdown below the top down to the bottom, none at either", 10, 0, 3, {7, 4, 1}},
        {"a level on the bottom", 10, 0, 2.5, {7.5, 5, 2.5, 0}},
        {"a box lower than one stepdown", 10, 8, 3, {}},
        {"a box without height", 10, 10, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<double> heights = LevelHeights(c.top, c.bottom, c.stepdown);
        ASSERT_EQ(heights.size(), c.heights.size());
        for (std::size_t i = 0; i < heights.size(); ++i) EXPECT_NEAR(heights[i], c.heights[i], kRepeated);
    }
}

TEST(WaterlineLevels, EachLevelHasItsOwnProgressChild)
{
    rvOpWaterline op;
    op.SetStepdown(Dimension::MM(3));
    op.SetWorkingState(nullptr, BoundingBox(Point(0, 0, 0), Point(1, 1, 10)), nullptr);
    auto progress = MakeProgress();
    op.MakeLevels(progress);
    ASSERT_EQ(op.Levels().size(), 3u);
    EXPECT_EQ(progress->ChildCount(), 3);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(op.Levels()[i].operation, &op);
        EXPECT_EQ(op.Levels()[i].progress, progress->GetChild(static_cast<int>(i)));
    }
}

// The net's spacing and the links' drop step: at most half the cutting width
// at the tolerance's depth, whatever the cutter.
TEST(WaterlineSampleSpacing, Table)
{
    struct Case {
        const char* what;
        double corner;  // of a 6 mm tool
        double t;
        double spacing;
    };
    const double ballWidth = 2.0 * std::sqrt(2.0 * 3.0 * 0.05 - 0.05 * 0.05);
    const double bullWidth = 2.0 * std::sqrt(2.0 * 2.0 * 0.05 - 0.05 * 0.05);
    const Case cases[] = {
        {"ball", 3.0, 0.05, ballWidth / 2.0},
        {"flat: the chord of its radius, not its whole flat", 0.0, 0.05, ballWidth / 2.0},
        {"bull: the chord of the larger of flat and corner", 1.0, 0.05, bullWidth / 2.0},
        {"a tolerance deeper than the radius: half the diameter, not 2 t", 3.0, 4.0, 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const drop_cutter cutter = MillimetreTool(6.0, c.corner)->MakeDropCutter(1, 0.0);
        EXPECT_NEAR(rvOpWaterline::SampleSpacing(cutter, c.t), c.spacing, 1e-12);
    }
}

// A boss of radius 4 and height 8 on a plate, and a second one at x = 20
// when asked for.
WaterlinePart Bosses(bool two, double tolerance)
{
    TriangleSoup soup;
    soup.Plate(-12, -12, two ? 32 : 12, 12, 0);
    AddBoss(soup, Point(0, 0, 0), 4.0, 8.0, 180);
    if (two) AddBoss(soup, Point(20, 0, 0), 4.0, 8.0, 180);
    return MakeWaterlinePart(soup.Triangles(), 6.0, tolerance);
}

std::shared_ptr<rvOpWaterline> Waterline(std::shared_ptr<CTool> tool, double tolerance, double stepdown)
{
    auto op = std::make_shared<rvOpWaterline>();
    op->SetTool(std::move(tool));
    op->SetTolerance(Dimension::MM(tolerance));
    op->SetStepdown(Dimension::MM(stepdown));
    return op;
}

// Inputs a calculation refuses with a message naming them; the operation
// stays marked with no moves, and the adaptive step and arc-fit tolerance
// are reset all the same.
TEST(WaterlineCalculate, RefusedInputs)
{
    const WaterlinePart part = Bosses(false, 0.1);
    const BoundingBox box(Point(-12, -12, 0.5), Point(12, 12, 10));
    struct Case {
        const char* what;
        std::function<void(rvOpWaterline&)> spoil;
        const char* message;  // a part of the message
    };
    const Case cases[] = {
        {"no tool in the object read (a tool of no diameter)",
         [](rvOpWaterline& op) {
             json_value object = op.ToJSON();
             object.RemoveMember("tool");
             ASSERT_TRUE(op.FromJSON(object));
         },
         "tool"},
        {"a tool of negative diameter", [](rvOpWaterline& op) { op.SetTool(MillimetreTool(-6.0, 0.0)); }, "tool"},
        {"stepdown 0", [](rvOpWaterline& op) { op.SetStepdown(Dimension::MM(0)); }, "stepdown"},
        {"stepdown below 0", [](rvOpWaterline& op) { op.SetStepdown(Dimension::MM(-2)); }, "stepdown"},
        {"stepdown not a number",
         [](rvOpWaterline& op) { op.SetStepdown(Dimension::MM(std::numeric_limits<double>::quiet_NaN())); },
         "stepdown"},
        {"stepdown infinite",
         [](rvOpWaterline& op) { op.SetStepdown(Dimension::MM(std::numeric_limits<double>::infinity())); },
         "stepdown"},
        {"stepdown too small for the depth", [](rvOpWaterline& op) { op.SetStepdown(Dimension::MM(1e-6)); },
         "stepdown"},
        {"a stepdown read as text that is no number",
         [](rvOpWaterline& op) {
             json_value object = op.ToJSON();
             object["stepdown"].SetString("deep");
             ASSERT_TRUE(op.FromJSON(object));
         },
         "stepdown"},
        {"a tolerance of 0 read from JSON",
         [](rvOpWaterline& op) {
             json_value object = op.ToJSON();
             object["tolerance"].SetDouble(0.0);
             ASSERT_TRUE(op.FromJSON(object));
         },
         "tolerance"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto op = Waterline(MillimetreTool(6.0, 0.0), 0.1, 3.0);
        op->SetAdaptiveStep(3);
        c.spoil(*op);
        const double t = op->GetTolerance().GetMM();
        std::string message;
        try {
            RunWaterline(part, op, box);
            ADD_FAILURE() << "the calculation did not refuse";
        } catch (const rv::Exception& e) {
            message = e.what();
        }
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        EXPECT_TRUE(op->IsDirty());
        EXPECT_EQ(op->GetAdaptiveStep(), 0);
        EXPECT_NEAR(op->GetArcFitTolerance().GetMM(), 2.0 * t, 1e-12);
        RecordingOutput out;
        op->Output(&out, MakeProgress());
        EXPECT_EQ(out.calls.size(), 1u) << "no moves, the title only";
    }
}

TEST(WaterlineCalculate, BoxLowerThanOneStepdownGivesNoMoves)
{
    const WaterlinePart part = Bosses(false, 0.1);
    auto op = Waterline(MillimetreTool(6.0, 0.0), 0.1, 3.0);
    const auto run = RunWaterline(part, op, BoundingBox(Point(-12, -12, 7.5), Point(12, 12, 10)));
    EXPECT_TRUE(run.ok);
    EXPECT_FALSE(op->IsDirty());
    RecordingOutput out;
    op->Output(&out, MakeProgress());
    EXPECT_EQ(out.calls.size(), 1u);
}

TEST(WaterlineCalculate, ArcFitToleranceAndAdaptiveStepAfterASuccess)
{
    const WaterlinePart part = Bosses(false, 0.1);
    auto op = Waterline(MillimetreTool(6.0, 0.0), 0.1, 3.0);
    op->SetTolerance(Dimension::Inch(0.001));
    op->SetAdaptiveStep(2);
    op->SetArcFitTolerance(Dimension::MM(1.0));
    const auto run = RunWaterline(part, op, BoundingBox(Point(-12, -12, 0.5), Point(12, 12, 10)));
    ASSERT_TRUE(run.ok);
    EXPECT_NEAR(op->GetArcFitTolerance().GetMM(), 0.0508, 1e-12);
    EXPECT_EQ(op->GetAdaptiveStep(), 0);
    EXPECT_EQ(op->ToJSON().Get("adaptiveStep").IsDefined(), true);
    unsigned written = 9;
    op->ToJSON().Get("adaptiveStep").GetUInt(written, false);
    EXPECT_EQ(written, 0u);
    EXPECT_FALSE(op->IsDirty());
}

// The points of the profiles: feed points at a level's height.
std::vector<Point> LevelPoints(const std::vector<RecordedCut>& cuts, const std::vector<double>& levels)
{
    std::vector<Point> points;
    for (const RecordedCut& cut : cuts) {
        for (const Point& p : cut.feeds) {
            for (const double z : levels) {
                if (std::fabs(p.z - static_cast<float>(z)) < kFloat) points.push_back(p);
            }
        }
    }
    return points;
}

// Every loop point at its level and, within the tolerance t, at the closed
// form distance from the axis of the hemisphere (radius 20, centre at the
// plate, z = 0) or of a boss. The hemisphere is a mesh of rings 2 degrees
// apart: it lies at most 0.006 mm inside the sphere (checked below), well
// within t.
TEST(WaterlineCalculate, LoopsLieOnTheClosedForms)
{
    constexpr double t = 0.05;
    constexpr double r = 3.0;
    constexpr double rs = HemisphereJob::kRadius;
    struct Case {
        const char* what;
        double corner;  // of the 6 mm tool
        bool hemisphere;
        std::function<double(double)> distance;  // from the axis at tip height z
    };
    const Case cases[] = {
        {"ball on the hemisphere", r, true, [](double z) { return std::sqrt((rs + r) * (rs + r) - (z + r) * (z + r)); }},
        {"flat on the hemisphere", 0.0, true, [](double z) { return std::sqrt(rs * rs - z * z) + r; }},
        {"ball on a boss", r, false, [](double) { return 4.0 + r; }},
        {"flat on a boss", 0.0, false, [](double) { return 4.0 + r; }},
        {"bull on a boss", 1.0, false, [](double) { return 4.0 + r; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> levels;
        std::shared_ptr<rvOpWaterline> op;
        if (c.hemisphere) {
            const HemisphereJob job = camlib::test::CalculateHemisphereWaterline(MillimetreTool(6.0, c.corner), t, 4.0);
            EXPECT_LE(camlib::test::ChordError(camlib::test::SphereCap(rs, 2.0, 2.0, 90.0), rs), 0.2 * t);
            ASSERT_TRUE(job.run.ok);
            op = job.run.op;
            levels = {16.5, 12.5, 8.5, 4.5, 0.5};
        } else {
            // Levels from 1 up to 5: at least a radius below the top of the
            // boss, where a ball or bull nose rounds over its edge.
            op = Waterline(MillimetreTool(6.0, c.corner), t, 2.0);
            ASSERT_TRUE(RunWaterline(Bosses(false, t), op, BoundingBox(Point(-12, -12, 0.5), Point(12, 12, 7))).ok);
            levels = {5, 3, 1};
        }
        RecordingOutput out;
        ASSERT_TRUE(op->Output(&out, MakeProgress()));
        const std::vector<Point> points = LevelPoints(ReadCuts(out.calls, "Waterline Finish"), levels);
        ASSERT_GT(points.size(), 50u);
        std::vector<int> perLevel(levels.size(), 0);
        for (const Point& p : points) {
            EXPECT_NEAR(std::hypot(p.x, p.y), c.distance(p.z), t) << "at (" << p.x << ", " << p.y << ", " << p.z << ")";
            for (std::size_t i = 0; i < levels.size(); ++i) perLevel[i] += std::fabs(p.z - levels[i]) < 1e-4;
        }
        for (std::size_t i = 0; i < levels.size(); ++i) {
            // The top of the hemisphere is flatter than 45 degrees there.
            if (c.hemisphere && levels[i] > 16) EXPECT_EQ(perLevel[i], 0) << "level " << levels[i];
            else EXPECT_GT(perLevel[i], 20) << "level " << levels[i];
        }
    }
}

// Cuts of a toolpath by their feed heights: the levels each cut runs at,
// the links (feeds above every level) left out.
std::vector<std::vector<double>> CutLevels(const std::vector<RecordedCut>& cuts, const std::vector<double>& levels,
                                           std::vector<double>* firstX = nullptr)
{
    std::vector<std::vector<double>> out;
    for (const RecordedCut& cut : cuts) {
        std::vector<double> seen;
        for (const Point& p : cut.feeds) {
            for (const double z : levels) {
                if (std::fabs(p.z - z) < 1e-4 && (seen.empty() || seen.back() != z)) seen.push_back(z);
            }
        }
        out.push_back(seen);
        if (firstX) firstX->push_back(cut.start.x);
    }
    return out;
}

// The order of the profiles around one or two bosses 8 mm high (levels 7,
// 4 and 1 of a box from 0.5 to 16: the link clearance of 4.5 mm above the
// higher end clears the bosses and stays below the top).
TEST(WaterlineCalculate, StackOrderTable)
{
    struct Case {
        const char* what;
        bool twoBosses, depthFirst, fullRetracts;
        std::vector<std::vector<double>> cuts;  // levels of each cut (rapid ... retract)
        std::vector<double> bossOfCut;          // x of the boss each cut goes round
    };
    const std::vector<double> down = {7, 4, 1};
    const Case cases[] = {
        {"one boss: one stack, cut from the top down without a retract", false, true, false, {down}, {0}},
        {"two bosses: stack after stack, the left one first", true, true, false, {down, down}, {0, 20}},
        {"full retracts only: a retract after every profile", true, true, true,
         {{7}, {4}, {1}, {7}, {4}, {1}},
         {0, 0, 0, 20, 20, 20}},
        {"depth first off: level by level", true, false, false,
         {{7}, {7}, {4}, {4}, {1}, {1}},
         {0, 20, 0, 20, 0, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto op = Waterline(MillimetreTool(6.0, 0.0), 0.1, 3.0);
        op->SetDepthFirst(c.depthFirst);
        op->SetFullRetractsOnly(c.fullRetracts);
        const WaterlinePart part = Bosses(c.twoBosses, 0.1);
        ASSERT_TRUE(RunWaterline(part, op, BoundingBox(Point(-12, -12, 0.5), Point(c.twoBosses ? 32 : 12, 12, 16))).ok);
        RecordingOutput out;
        op->Output(&out, MakeProgress());
        const std::vector<RecordedCut> cuts = ReadCuts(out.calls, "Waterline Finish");
        std::vector<double> startX;
        EXPECT_EQ(CutLevels(cuts, {13, 10, 7, 4, 1}, &startX), c.cuts);
        ASSERT_EQ(startX.size(), c.bossOfCut.size());
        for (std::size_t i = 0; i < startX.size(); ++i) EXPECT_NEAR(startX[i], c.bossOfCut[i], 8.0) << "cut " << i;
    }
}

// A cutting surface that cancels the progress tree of a calculation at its
// first drop in a chosen phase: the net, the slicing of the levels (the net
// finished, the depth linking not yet), the ordering of the stacks (the
// depth linking finished, the clearance links dropping).
class CancellingSurface : public rv::cl_geometry {
public:
    enum class Phase { Net, Slicing, Ordering };

    CancellingSurface(const std::vector<camlib::test::Triangle>& triangles, Phase phase)
        : rv::cl_geometry(camlib::test::BoxOf(triangles), 40, 40, 0.001, true), phase_(phase)
    {
        camlib::test::FeedByAdd(*this, triangles, false);
        Finalize(nullptr);
    }
    void Watch(std::shared_ptr<rv::progress> root) { root_ = std::move(root); }
    bool Fired() const { return fired_; }

    bool Drop(CLPoint& point, const drop_cutter& cutter, bool skipHidden) const override
    {
        if (root_ && !fired_ && root_->ChildCount() >= 3 && InPhase() && !fired_.exchange(true)) root_->Cancel();
        return rv::cl_geometry::Drop(point, cutter, skipHidden);
    }

private:
    bool InPhase() const
    {
        const bool netDone = root_->GetChild(0)->GetProgress() >= 1.0;
        const bool linked = root_->GetChild(1)->GetProgress() >= 1.0;
        switch (phase_) {
            case Phase::Net: return !netDone;
            case Phase::Slicing: return netDone && !linked;
            case Phase::Ordering: return linked;
        }
        return false;
    }

    Phase phase_;
    std::shared_ptr<rv::progress> root_;
    mutable std::atomic<bool> fired_{false};
};

TEST(WaterlineCalculate, CancellationTable)
{
    using Phase = CancellingSurface::Phase;
    struct Case {
        const char* what;
        Phase phase;
        bool depthFirst;
    };
    const Case cases[] = {
        {"while the net is built", Phase::Net, true},
        {"while the levels are sliced, depth first", Phase::Slicing, true},
        {"while the levels are sliced, level by level", Phase::Slicing, false},
        {"while the stacks are linked and ordered", Phase::Ordering, true},
    };
    TriangleSoup soup;
    soup.Plate(-12, -12, 12, 12, 0);
    AddBoss(soup, Point(0, 0, 0), 4.0, 9.0, 90);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto surface = std::make_shared<CancellingSurface>(soup.Triangles(), c.phase);
        auto op = Waterline(MillimetreTool(6.0, 0.0), 0.1, 3.0);
        op->SetDepthFirst(c.depthFirst);
        auto progress = MakeProgress();
        surface->Watch(progress);
        CPolylinef outline;
        outline.Add(-12, -12, 0);
        outline.Add(12, -12, 0);
        outline.Add(12, 12, 0);
        outline.Add(-12, 12, 0);
        const MachineRegion::Polylines region(std::vector<CPolylinef>{outline});
        auto net = std::make_shared<rv::cl_net>(0.001);
        const bool ok =
            op->Calculate(surface, net, BoundingBox(Point(-12, -12, 0.5), Point(12, 12, 16)), region,
                          RigidTransform(), progress);
        EXPECT_TRUE(surface->Fired()) << "the phase was reached";
        EXPECT_FALSE(ok);
        EXPECT_TRUE(op->IsDirty());
        RecordingOutput out;
        op->Output(&out, MakeProgress());
        EXPECT_EQ(out.calls.size(), 1u) << "no moves";
    }
}

}  // namespace

}  // namespace op_waterline_calculate_test
