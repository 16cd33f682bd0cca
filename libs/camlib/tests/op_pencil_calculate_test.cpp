// The pencil finish's calculation: which edges become pencil passes and
// which outlines, at what height, in what order, and the rules round them
// (net spacing, closing, short chains, regions, the box top, links, arcs,
// what it refuses).
#include "camlib/arc_fit_toolpath.h"
#include "camlib/cl_net.h"
#include "camlib/drop_cutter.h"
#include "camlib/move.h"
#include "camlib/op_pencil.h"
#include "camlib/tool.h"
#include "rv/exception.h"
#include "rv/json_value.h"
#include "rv/progress.h"
#include "rv/rigid_transform.h"
#include "support/cl_geometry_fixtures.h"
#include "support/pencil_fixtures.h"
#include "support/recording_output.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace op_pencil_calculate_test {

namespace {

using namespace camlib::test;

// A block standing on a plate: the plate [-12, 12]^2 at z = 0, the block
// [-4, 4]^2 up to z = 5.
std::vector<Triangle> BlockOnPlate()
{
    TriangleSoup soup;
    soup.Plate(-12, -12, 12, 12, 0);
    AddBlock(soup, -4, -4, 4, 4, 0, 5);
    return soup.Triangles();
}

// The same block standing on nothing.
std::vector<Triangle> LoneBlock()
{
    TriangleSoup soup;
    AddBlock(soup, -4, -4, 4, 4, 0, 5);
    return soup.Triangles();
}

// A roof over [-10, 10]^2: its crest along x at y = 0, z = 6, its slopes
// down to z = 0 at y = -10 and 10.
std::vector<Triangle> Roof()
{
    TriangleSoup soup;
    soup.Quad(Point(-10, -10, 0), Point(10, -10, 0), Point(10, 0, 6), Point(-10, 0, 6));
    soup.Quad(Point(-10, 0, 6), Point(10, 0, 6), Point(10, 10, 0), Point(-10, 10, 0));
    return soup.Triangles();
}

// How far p lies outside the square [-h, h]^2 in XY (0 inside).
double OffSquare(const Point& p, double h)
{
    return std::hypot(std::max(0.0, std::fabs(p.x) - h), std::max(0.0, std::fabs(p.y) - h));
}

std::shared_ptr<rvOpPencil> Pencil(double corner, double t)
{
    auto op = std::make_shared<rvOpPencil>();
    op->SetTool(MillimetreTool(6.0, corner));
    op->SetTolerance(Dimension::MM(t));
    return op;
}

// One chain of linked pieces as the output gives it: the rapid's XY, the
// plunge's height and every feed after it up to the retract.
struct Chain {
    Point start;
    double plunge = 0.0;
    std::vector<Point> feeds;
};

std::vector<Chain> ChainsOf(const rvOpPencil& op)
{
    RecordingOutput out;
    const_cast<rvOpPencil&>(op).Output(&out, MakeProgress());
    std::vector<Chain> chains;
    for (const OutputCall& call : out.calls) {
        if (call.kind == OutputCall::Kind::RapidXY) chains.push_back(Chain{call.a, 0.0, {}});
        if (chains.empty()) continue;
        if (call.kind == OutputCall::Kind::Plunge) chains.back().plunge = call.value;
        if (call.kind == OutputCall::Kind::Feed) chains.back().feeds.push_back(call.a);
    }
    return chains;
}

bool HasArcs(const rvOpPencil& op)
{
    RecordingOutput out;
    const_cast<rvOpPencil&>(op).Output(&out, MakeProgress());
    for (const OutputCall& call : out.calls)
        if (call.kind == OutputCall::Kind::ArcXY) return true;
    return false;
}

TEST(PencilCalculation, NetSpacing)
{
    struct Case {
        const char* what;
        double corner;
        double t;
        double share;  // of the cutting width at depth t
    };
    const Case cases[] = {
        {"a ball: the width over sqrt 2", 3.0, 0.05, 1.0 / std::numbers::sqrt2},
        {"a flat end: half the width", 0.0, 0.05, 0.5},
        {"a bull nose: half the width", 1.0, 0.05, 0.5},
        {"a coarse tolerance", 0.0, 0.5, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const drop_cutter cutter = MillimetreTool(6.0, c.corner)->MakeDropCutter(1, 0.0);
        EXPECT_DOUBLE_EQ(rvOpPencil::NetSpacing(cutter, c.t), c.share * cutter.WidthAtDepth(c.t));
    }
    // Never below 2 t / 5: a width that small would give a net finer than
    // its own refinement.
    const drop_cutter needle(0.01, 0.01, 0.0, 10.0, 0.01, 0.0);
    EXPECT_DOUBLE_EQ(rvOpPencil::NetSpacing(needle, 0.05), 0.02);
}

// A 90-degree groove gives one pencil pass along its bottom at the height
// the cutter rests at there: the ball's tip 3 (sqrt 2 - 1) above the bottom
// edge, the flat's rim touching both faces 3 above it, the bull's corner
// circle 1 + sqrt 2 above it. The region stays inside the block, away from
// its outline.
TEST(PencilCalculation, AVGrooveGivesOnePencilPassAlongItsBottom)
{
    struct Case {
        const char* cutter;
        double corner;
        double rise;  // of the pass above the groove's bottom edge, mm
        double t;
    };
    const Case cases[] = {
        {"ball", 3.0, 3.0 * (std::numbers::sqrt2 - 1.0), 0.05},
        {"flat", 0.0, 3.0, 0.05},
        {"bull", 1.0, 1.0 + std::numbers::sqrt2, 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cutter);
        const WaterlinePart part = MakeWaterlinePart(VGrooveBlock(45.0), 6.0, c.t);
        const auto op = Pencil(c.corner, c.t);
        const BoundingBox box = CalculationBox(part, 3.0, -1.0, VGroove::kTop + 1.0);
        const MachineRegion::Polylines region = RectRegion(-8, -8, 8, 8);
        const rvOpPencil::passes_t passes = PencilPasses(part, *op, box, &region);
        EXPECT_TRUE(passes.closed.empty());
        EXPECT_TRUE(passes.open.empty());
        ASSERT_EQ(passes.pencil.size(), 1u);
        const CPolyline& pass = passes.pencil.front();
        EXPECT_GT(pass.LengthXY(), 14.0) << "across the region";
        for (const Point& p : pass.points_) {
            EXPECT_NEAR(p.z, VGroove::kBottom + c.rise, c.t);
            EXPECT_NEAR(p.y, 0.0, c.t);
        }
    }
}

// A crest is convex: no pass along it.
TEST(PencilCalculation, ARidgeGivesNone)
{
    for (const double corner : {3.0, 0.0, 1.0}) {
        SCOPED_TRACE(corner);
        const WaterlinePart part = MakeWaterlinePart(Roof(), 6.0, 0.05);
        const BoundingBox box(Point(-12, -12, -1), Point(12, 12, 7));
        const MachineRegion::Polylines region = RectRegion(-8, -8, 8, 8);
        const rvOpPencil::passes_t passes = PencilPasses(part, *Pencil(corner, 0.05), box, &region);
        EXPECT_TRUE(passes.pencil.empty());
        EXPECT_TRUE(passes.closed.empty());
        EXPECT_TRUE(passes.open.empty());
    }
}

// A block standing on nothing has its foot traced at the floor, with empty
// space beside it: one closed outline, the cutter's radius off the walls.
// On a plate the same foot has the part on both sides: a closed pencil pass
// at the plate's height, which cut-out only leaves out.
TEST(PencilCalculation, ABlocksFootIsAnOutlineAloneAndAPencilPassOnAPlate)
{
    constexpr double t = 0.05;
    // The plate's own outline lies outside this region.
    const MachineRegion::Polylines region = RectRegion(-10, -10, 10, 10);
    const BoundingBox box(Point(-13, -13, -1), Point(13, 13, 6));
    struct Case {
        const char* what;
        std::vector<Triangle> triangles;
        bool cutoutOnly;
        std::size_t pencil, closed;
        double height;  // of the traced foot
    };
    const Case cases[] = {
        {"alone", LoneBlock(), false, 0, 1, -1.0},
        {"alone, cut-out only", LoneBlock(), true, 0, 1, -1.0},
        {"on a plate", BlockOnPlate(), false, 1, 0, 0.0},
        {"on a plate, cut-out only", BlockOnPlate(), true, 0, 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WaterlinePart part = MakeWaterlinePart(c.triangles, 6.0, t);
        const auto op = Pencil(3.0, t);
        op->SetCutoutOnly(c.cutoutOnly);
        const rvOpPencil::passes_t passes = PencilPasses(part, *op, box, &region);
        EXPECT_TRUE(passes.open.empty());
        ASSERT_EQ(passes.pencil.size(), c.pencil);
        ASSERT_EQ(passes.closed.size(), c.closed);
        for (const CPolyline* foot : {c.pencil ? &passes.pencil.front() : nullptr,
                                      c.closed ? &passes.closed.front() : nullptr}) {
            if (foot == nullptr) continue;
            EXPECT_TRUE(foot->IsClosed());
            EXPECT_GT(foot->LengthXY(), 4 * 8.0);
            for (const Point& p : foot->points_) {
                EXPECT_NEAR(p.z, c.height, t);
                // The ball's axis runs 3 off the block, round its corners too.
                EXPECT_NEAR(OffSquare(p, 4.0), 3.0, t);
            }
        }
    }
}

// The opening of a frame is cut before the frame's outer outline; both run
// at the floor, clear of the part. (A flat end mill: a ball's path over the
// opening's rim has a crease down from each corner, traced as pencil passes
// of their own.)
TEST(PencilCalculation, AFramesInnerOutlineComesBeforeTheOuter)
{
    constexpr double t = 0.05;
    const WaterlinePart part = MakeWaterlinePart(Frame(), 6.0, t);
    const auto op = Pencil(0.0, t);
    const PencilRun run = RunPencil(part, op, BoundingBox(Point(-18, -18, -1), Point(18, 18, 6)));
    ASSERT_TRUE(run.ok);
    const std::vector<Chain> chains = ChainsOf(*op);
    ASSERT_EQ(chains.size(), 2u);
    for (const Point& p : chains[0].feeds) EXPECT_LE(std::max(std::fabs(p.x), std::fabs(p.y)), 4.0 + t) << "inner";
    for (const Point& p : chains[1].feeds) EXPECT_NEAR(OffSquare(p, 14.0), 3.0, t) << "outer";
    for (const Chain& c : chains) EXPECT_NEAR(c.plunge, -1.0, 1e-6);
}

// With the plate's outline in the region, the pencil pass round the block's
// foot comes first, the outline at the floor after it.
TEST(PencilCalculation, PencilPassesComeFirst)
{
    constexpr double t = 0.05;
    const WaterlinePart part = MakeWaterlinePart(BlockOnPlate(), 6.0, t);
    const auto op = Pencil(3.0, t);
    const PencilRun run = RunPencil(part, op, BoundingBox(Point(-16, -16, -1), Point(16, 16, 6)));
    ASSERT_TRUE(run.ok);
    const std::vector<Chain> chains = ChainsOf(*op);
    ASSERT_EQ(chains.size(), 2u);
    EXPECT_NEAR(chains[0].plunge, 0.0, t) << "on the plate, round the block";
    EXPECT_NEAR(chains[1].plunge, -1.0, 1e-6) << "at the floor, round the plate";
}

// The calculation's edge cases, each on a small part with a 6 mm cutter.
TEST(PencilCalculation, EdgeCases)
{
    struct Case {
        const char* what;
        std::function<std::vector<Triangle>()> part;
        double corner;
        double t;
        BoundingBox box;
        std::function<void(rvOpPencil&)> set;
        std::function<void(const rvOpPencil&)> check;
    };
    const BoundingBox grooveBox(Point(-13, -13, -1), Point(13, 13, 7));
    const BoundingBox plateBox(Point(-12, -12, -1), Point(12, 12, 6));
    const auto groove = [] { return VGrooveBlock(45.0); };
    const auto pencilChains = [](const rvOpPencil& op) {
        std::size_t n = 0;
        for (const Chain& c : ChainsOf(op)) n += c.plunge > -0.5 ? 1 : 0;
        return n;
    };
    const Case cases[] = {
        {"the arc-fit tolerance becomes twice the tolerance", groove, 3.0, 0.05, grooveBox,
         [](rvOpPencil& op) { op.SetArcFitTolerance(Dimension::MM(3.0)); },
         [](const rvOpPencil& op) { EXPECT_DOUBLE_EQ(op.GetArcFitTolerance().GetMM(), 0.1); }},
        {"the default tolerance gives 0.002 inch", groove, 0.0, -1.0, grooveBox, [](rvOpPencil&) {},
         [](const rvOpPencil& op) {
             EXPECT_TRUE(op.GetArcFitTolerance().IsInch());
             EXPECT_NEAR(op.GetArcFitTolerance().GetValue(), 0.002, 1e-15);
         }},
        {"arc fitting on fits no arcs", [] { return HemisphereOnPlate(10.0, 0.0, 3.0, 6.0); }, 3.0, 0.05,
         BoundingBox(Point(-16, -16, -1), Point(16, 16, 11)), [](rvOpPencil& op) { op.SetEnableArcFit(true); },
         [](const rvOpPencil& op) { EXPECT_FALSE(HasArcs(op)); }},
        {"a chain round a foot is closed", BlockOnPlate, 3.0, 0.05, plateBox, [](rvOpPencil&) {},
         [](const rvOpPencil& op) {
             const std::vector<Chain> chains = ChainsOf(op);
             ASSERT_EQ(chains.size(), 1u);
             EXPECT_LT(chains[0].feeds.back().Distance(Point(chains[0].start.x, chains[0].start.y, chains[0].plunge)),
                       1e-6);
         }},
        // The operation's own region keeps a window of the groove: a chain
        // shorter than the cutter's radius (3 mm) is dropped.
        {"a window 2.4 mm long: dropped", groove, 3.0, 0.05, grooveBox,
         [](rvOpPencil& op) { op.SetMachineRegion(RectRegion(-1.2, -3, 1.2, 3)); },
         [&](const rvOpPencil& op) { EXPECT_EQ(pencilChains(op), 0u); }},
        {"a window 5 mm long: cut", groove, 3.0, 0.05, grooveBox,
         [](rvOpPencil& op) { op.SetMachineRegion(RectRegion(-2.5, -3, 2.5, 3)); },
         [&](const rvOpPencil& op) {
             const std::vector<Chain> chains = ChainsOf(op);
             ASSERT_EQ(chains.size(), 1u);
             for (const Point& p : chains[0].feeds) EXPECT_LE(std::fabs(p.x), 2.5 + 0.5) << "near the window";
         }},
        // The ball rests 3.24 high in the groove.
        {"bends above the box's top are dropped", groove, 3.0, 0.05,
         BoundingBox(Point(-13, -13, -1), Point(13, 13, 3.2)), [](rvOpPencil&) {},
         [&](const rvOpPencil& op) { EXPECT_EQ(pencilChains(op), 0u); }},
        {"bends below the box's top are kept", groove, 3.0, 0.05,
         BoundingBox(Point(-13, -13, -1), Point(13, 13, 3.3)), [](rvOpPencil&) {},
         [&](const rvOpPencil& op) { EXPECT_EQ(pencilChains(op), 1u); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto op = std::make_shared<rvOpPencil>();
        op->SetTool(MillimetreTool(6.0, c.corner));
        if (c.t > 0) op->SetTolerance(Dimension::MM(c.t));
        c.set(*op);
        const WaterlinePart part = MakeWaterlinePart(c.part(), 6.0, op->GetTolerance().GetMM());
        const MachineRegion::Polylines region = RectRegion(-10, -10, 10, 10);
        const PencilRun run = RunPencil(part, op, c.box, &region);
        ASSERT_TRUE(run.ok);
        EXPECT_FALSE(op->IsDirty());
        c.check(*op);
    }
}

// The foot of a hemisphere on a plate is a circle: fitted, its pass would
// become arcs. The calculation fits none, whatever the operation's flag.
TEST(PencilCalculation, ArcsAreNeverFitted)
{
    constexpr double t = 0.05;
    const WaterlinePart part = MakeWaterlinePart(HemisphereOnPlate(10.0, 0.0, 3.0, 6.0), 6.0, t);
    const BoundingBox box(Point(-16, -16, -1), Point(16, 16, 11));
    const MachineRegion::Polylines region = RectRegion(-15, -15, 15, 15);
    const auto op = Pencil(3.0, t);
    op->SetEnableArcFit(true);
    const rvOpPencil::passes_t passes = PencilPasses(part, *op, box, &region);
    ASSERT_EQ(passes.pencil.size(), 1u);
    bool fits = false;
    for (const auto& move : FitArcMoves(passes.pencil.front(), t, 2.0 * t, 1e-8, 3.0))
        fits = fits || dynamic_cast<const CArcMoveXY*>(move.get()) != nullptr;
    EXPECT_TRUE(fits) << "the foot holds arcs";
    ASSERT_TRUE(RunPencil(part, op, box, &region).ok);
    EXPECT_FALSE(HasArcs(*op));
}

// The pencil passes round two low blocks on a plate: unless full retracts
// only is set, the second is joined to the first by a link 2.54 mm above
// the higher end; with it, each is entered on its own. (The passes run on
// the plate, up to 0.1 mm up the blocks' top edges where the net's bends lie
// off the crease.)
TEST(PencilCalculation, FullRetractsOnlyJoinsNothingOverThePart)
{
    TriangleSoup soup;
    soup.Plate(-14, -10, 14, 10, 0);
    AddBlock(soup, -8, -2, -4, 2, 0, 1);
    AddBlock(soup, 4, -2, 8, 2, 0, 1);
    const WaterlinePart part = MakeWaterlinePart(soup.Triangles(), 6.0, 0.05);
    const MachineRegion::Polylines region = RectRegion(-13, -9, 13, 9);
    for (const bool only : {false, true}) {
        SCOPED_TRACE(only ? "full retracts only" : "links over the part");
        const auto op = Pencil(3.0, 0.05);
        op->SetFullRetractsOnly(only);
        ASSERT_TRUE(RunPencil(part, op, BoundingBox(Point(-14, -10, -1), Point(14, 10, 4)), &region).ok);
        const std::vector<Chain> chains = ChainsOf(*op);
        ASSERT_EQ(chains.size(), only ? 2u : 1u);
        double highest = -1e300;
        for (const Point& p : chains[0].feeds) highest = std::max(highest, p.z);
        if (only)
            EXPECT_LT(highest, 0.15);
        else
            EXPECT_NEAR(highest, 2.54, 0.15);
    }
}

TEST(PencilCalculation, FailsWithAMessageWithoutAToolOrTolerance)
{
    const WaterlinePart part = MakeWaterlinePart(BlockOnPlate(), 6.0, 0.05);
    const BoundingBox box(Point(-12, -12, -1), Point(12, 12, 6));
    struct Case {
        const char* what;
        std::function<void(rvOpPencil&)> spoil;
        const char* message;  // a part of it
    };
    const Case cases[] = {
        {"read without a tool", [](rvOpPencil& op) {
             json_value object = op.ToJSON();
             object.RemoveMember("tool");
             op.FromJSON(object);
         }, "tool"},
        {"a tool of diameter 0", [](rvOpPencil& op) { op.SetTool(MillimetreTool(0.0, 0.0)); }, "Invalid tool"},
        {"a tool of negative diameter", [](rvOpPencil& op) { op.SetTool(MillimetreTool(-6.0, 0.0)); }, "Invalid tool"},
        {"an infinite tolerance",
         [](rvOpPencil& op) { op.SetTolerance(Dimension::MM(std::numeric_limits<double>::infinity())); }, "tolerance"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto op = Pencil(3.0, 0.05);
        ASSERT_TRUE(RunPencil(part, op, box).ok);
        const std::size_t calculated = ChainsOf(*op).size();
        c.spoil(*op);
        op->MarkClean();
        try {
            RunPencil(part, op, box);
            ADD_FAILURE() << "no exception";
        } catch (const rv::Exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_TRUE(op->IsDirty());
        EXPECT_EQ(ChainsOf(*op).size(), calculated) << "the moves are not touched";
    }
}

// A cutting surface that cancels the progress tree of a calculation at its
// first drop, during the net's build or after it.
class CancellingSurface : public rv::cl_geometry {
public:
    CancellingSurface(const std::vector<Triangle>& triangles, bool afterNet)
        : rv::cl_geometry(BoxOf(triangles), 40, 40, 0.001, true), afterNet_(afterNet)
    {
        FeedByAdd(*this, triangles, false);
        Finalize(nullptr);
    }
    void Watch(std::shared_ptr<rv::progress> root) { root_ = std::move(root); }
    bool Fired() const { return fired_; }

    bool Drop(CLPoint& point, const drop_cutter& cutter, bool skipHidden) const override
    {
        if (root_ && !fired_ && root_->ChildCount() == 1 &&
            (root_->GetChild(0)->GetProgress() >= 1.0) == afterNet_ && !fired_.exchange(true))
            root_->Cancel();
        return rv::cl_geometry::Drop(point, cutter, skipHidden);
    }

private:
    bool afterNet_;
    std::shared_ptr<rv::progress> root_;
    mutable std::atomic<bool> fired_{false};
};

// A cancelled net build ends the calculation with false, no moves and the
// operation marked; after the build, cancelling is not looked at and the
// calculation runs to its end.
TEST(PencilCalculation, CancellingStopsTheNetBuildOnly)
{
    const BoundingBox box(Point(-12, -12, -1), Point(12, 12, 6));
    for (const bool afterNet : {false, true}) {
        SCOPED_TRACE(afterNet ? "after the net" : "during the net");
        auto surface = std::make_shared<CancellingSurface>(BlockOnPlate(), afterNet);
        const auto op = Pencil(3.0, 0.05);
        auto progress = MakeProgress();
        surface->Watch(progress);
        auto net = std::make_shared<rv::cl_net>(0.001);
        const bool ok = op->Calculate(surface, net, box, RectRegion(-12, -12, 12, 12), RigidTransform(), progress);
        EXPECT_TRUE(surface->Fired());
        EXPECT_EQ(ok, afterNet);
        EXPECT_EQ(op->IsDirty(), !afterNet);
        EXPECT_EQ(ChainsOf(*op).empty(), !afterNet);
    }
}

}  // namespace

}  // namespace op_pencil_calculate_test
