// The roughing calculation: its layers and their comments, the passes of a
// layer in both pocketing modes, conformal passes over a floor between two
// layers, the faults it refuses before it cuts, and the output of what it
// made.
#include "camlib/rough_op.h"

#include "camlib/cam_setup.h"
#include "camlib/cl_geometry.h"
#include "camlib/cl_net.h"
#include "camlib/machine_region.h"
#include "camlib/move.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "rv/json_value.h"
#include "rv/polylinef.h"
#include "rv/progress.h"
#include "rv/rigid_transform.h"
#include "support/recording_output.h"
#include "support/rough_fixtures.h"
#include "support/thrown_message.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace rough_calculate_test {

namespace {

using namespace camlib::test;

constexpr double kTolerance = 0.05;
// Moves are stored in floats (coordinates below 100 mm).
constexpr double kFloat = 1e-4;

std::shared_ptr<CTool> FlatTool(double diameter)
{
    auto tool = std::make_shared<CTool>();
    tool->SetUnits(1);
    tool->SetDiameter(diameter);
    tool->SetShaftDiameter(diameter);
    tool->SetFluteLength(30.0);
    tool->SetOverallLength(60.0);
    return tool;
}

MachineRegion::Polylines SquareRegion(double lo, double hi)
{
    CPolylinef square;
    square.Add(Pointf(static_cast<float>(lo), static_cast<float>(lo), 0.0f));
    square.Add(Pointf(static_cast<float>(hi), static_cast<float>(lo), 0.0f));
    square.Add(Pointf(static_cast<float>(hi), static_cast<float>(hi), 0.0f));
    square.Add(Pointf(static_cast<float>(lo), static_cast<float>(hi), 0.0f));
    return MachineRegion::Polylines({square});
}

// A part, its surface, a net and a box, ready for a roughing operation
// with a flat 6 mm tool (millimetre rates: feed 1000, plunge 300).
class RoughRig {
public:
    RoughRig(const std::vector<Triangle>& part, const BoundingBox& box, const MachineRegion::Polylines& region)
        : box_(box), region_(region)
    {
        op.SetTool(FlatTool(6.0));
        op.SetTolerance(Dimension::MM(kTolerance));
        op.SetStepdown(Dimension::MM(3.0));
        op.SetStepover(Dimension::MM(3.0));
        op.SetStockToLeave(Dimension::MM(0.0));
        op.SetConformal(false);
        op.SetFeedrateMM(1000.0);
        op.SetPlungerateMM(300.0);
        target_ = SurfaceOf(part, op.CopyTool()->MakeDropCutter(1, 0.0), kTolerance);
    }

    bool Run(std::shared_ptr<rv::progress> progress = MakeProgress())
    {
        op.ClearToolpath();
        return op.Calculate(target_, net, box_, region_, RigidTransform(), std::move(progress));
    }

    // The calls the moves make, in order.
    std::vector<OutputCall> Calls() const
    {
        RecordingOutput sink;
        for (const auto& m : op.GetMoves()) m->Emit(&sink);
        return sink.calls;
    }
    std::vector<std::string> Comments() const
    {
        std::vector<std::string> out;
        for (const OutputCall& c : Calls())
            if (c.kind == OutputCall::Kind::Comment) out.push_back(c.text);
        return out;
    }
    // The calls of each layer, its comment first.
    std::vector<std::vector<OutputCall>> Layers() const
    {
        std::vector<std::vector<OutputCall>> out;
        for (const OutputCall& c : Calls()) {
            if (c.kind == OutputCall::Kind::Comment) out.emplace_back();
            if (!out.empty()) out.back().push_back(c);
        }
        return out;
    }

    rvOpRough op;
    std::shared_ptr<rv::cl_net> net = std::make_shared<rv::cl_net>(0.001);

private:
    std::shared_ptr<rv::cl_geometry> target_;
    BoundingBox box_;
    MachineRegion::Polylines region_;
};

long Count(const std::vector<OutputCall>& calls, OutputCall::Kind kind)
{
    long n = 0;
    for (const OutputCall& c : calls) n += c.kind == kind;
    return n;
}

TEST(RoughCalculate, LayersEvenlySpacedDownToTheFloor)
{
    // A plate at 0: the flat cutter rests on it at 0, so the floor lies one
    // tolerance above; the box's top 10 mm above the floor. A stepdown of
    // 3 makes 4 layers 2.5 apart, the last at the floor.
    RoughRig rig(PlateTriangles(-20, 20, 0.0), BoundingBox(Point(-10, -10, 0), Point(10, 10, 10.0 + kTolerance)),
                 SquareRegion(-10, 10));
    ASSERT_TRUE(rig.Run());
    EXPECT_FALSE(rig.op.IsDirty());
    EXPECT_EQ(rig.Comments(), (std::vector<std::string>{"Roughing Level Depth: 7.550", "Roughing Level Depth: 5.050",
                                                        "Roughing Level Depth: 2.550", "Roughing Level Depth: 0.050"}));
    const double levels[] = {7.55, 5.05, 2.55, 0.05};
    const auto layers = rig.Layers();
    ASSERT_EQ(layers.size(), 4u);
    for (std::size_t i = 0; i < layers.size(); ++i) {
        SCOPED_TRACE(i);
        const double c = levels[i] + 2.5;
        long atLevel = 0;
        for (const OutputCall& call : layers[i]) {
            if (call.kind == OutputCall::Kind::Plunge) {
                EXPECT_NEAR(call.value, levels[i], kFloat);
            }
            if (call.kind != OutputCall::Kind::Feed) continue;
            // Passes at the level; approach feeds ten tolerances above the
            // layer above.
            const bool approach = std::fabs(call.a.z - (c + 10 * kTolerance)) < kFloat;
            EXPECT_TRUE(approach || std::fabs(call.a.z - levels[i]) < kFloat) << call.a.z;
            atLevel += !approach;
        }
        EXPECT_GT(atLevel, 10);
    }
    // The net and the model are let go; the last calculation's values stay.
    EXPECT_NEAR(rig.op.GetToleranceMM(), kTolerance, 1e-15);
    EXPECT_NEAR(rig.op.GetNetSpacing(), rig.op.GetCutter().WidthAtDepth(kTolerance) / std::sqrt(2.0), 1e-12);
}

TEST(RoughCalculate, CommentOfALevel)
{
    // One layer, at the floor: the plate at 12.2956, the floor a tolerance
    // above.
    RoughRig rig(PlateTriangles(-20, 20, 12.2956), BoundingBox(Point(-5, -5, 0), Point(5, 5, 13.0)),
                 SquareRegion(-5, 5));
    ASSERT_TRUE(rig.Run());
    EXPECT_EQ(rig.Comments(), (std::vector<std::string>{"Roughing Level Depth: 12.346"}));
}

TEST(RoughCalculate, NoLayers)
{
    struct Case {
        const char* name;
        BoundingBox box;
    };
    const Case cases[] = {
        {"the top at the floor", BoundingBox(Point(-5, -5, -1), Point(5, 5, kTolerance))},
        {"the top below the floor", BoundingBox(Point(-5, -5, -1), Point(5, 5, 0.0))},
        // No float point of the net lies in a box narrower than the floats'
        // spacing between two of them.
        {"no net point inside the box", BoundingBox(Point(0.1, 0.1, -1), Point(0.1 + 1e-9, 0.1 + 1e-9, 5))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoughRig rig(PlateTriangles(-20, 20, 0.0), c.box, SquareRegion(-10, 10));
        EXPECT_TRUE(rig.Run());
        EXPECT_TRUE(rig.op.GetMoves().empty());
        EXPECT_FALSE(rig.op.IsDirty());
    }
}

TEST(RoughCalculate, ALayerOutsideTheRegionKeepsOnlyItsComment)
{
    RoughRig rig(PlateTriangles(-20, 20, 0.0), BoundingBox(Point(-10, -10, 0), Point(10, 10, 4.0)),
                 SquareRegion(50, 60));
    ASSERT_TRUE(rig.Run());
    EXPECT_EQ(rig.Comments().size(), 2u);
    EXPECT_EQ(rig.op.GetMoves().size(), 2u);
}

TEST(RoughCalculate, PassesOfALayer)
{
    // A square free area: in the zig-zag mode one chain of passes and one
    // pass round the boundary, each entered on its own; in the offset mode
    // one group of rings, joined into one pass.
    for (const bool contour : {false, true}) {
        SCOPED_TRACE(contour ? "offset rings" : "zig-zag");
        RoughRig rig(PlateTriangles(-20, 20, 0.0), BoundingBox(Point(-10, -10, 0), Point(10, 10, 2.0)),
                     SquareRegion(-8, 8));
        rig.op.SetContourPath(contour);
        ASSERT_TRUE(rig.Run());
        const auto layers = rig.Layers();
        ASSERT_EQ(layers.size(), 1u);
        const long passes = Count(layers[0], OutputCall::Kind::RapidXY);
        EXPECT_EQ(passes, contour ? 1 : 2);
        EXPECT_EQ(Count(layers[0], OutputCall::Kind::Retract), passes);
        EXPECT_EQ(Count(layers[0], OutputCall::Kind::Plunge), passes);
        // The cut stays inside the region.
        for (const OutputCall& call : layers[0]) {
            if (call.kind != OutputCall::Kind::Feed) continue;
            EXPECT_LE(std::fabs(call.a.x), 8.0 + kFloat);
            EXPECT_LE(std::fabs(call.a.y), 8.0 + kFloat);
        }
    }
}

TEST(RoughCalculate, ConformalPassOverAFloorBetweenTwoLayers)
{
    // A plate at 0 and a broad plateau at 3.8. Layers (stepdown 3, floor
    // 0.05, top 6.05): z = 3.05 and 0.05. The plateau lies between the
    // first layer and its ceiling 6.05: the first layer's passes over it
    // run where the cutter grown by three tolerances rests on it, 3.8 +
    // 0.15; beside it they stay at z.
    std::vector<Triangle> part = PlateTriangles(-30, 30, 0.0);
    const std::vector<Triangle> plateau = BlockTriangles(Point(-6, -6, 0), Point(6, 6, 3.8));
    part.insert(part.end(), plateau.begin(), plateau.end());
    RoughRig rig(part, BoundingBox(Point(-15, -15, 0), Point(15, 15, 6.05)), SquareRegion(-15, 15));
    rig.op.SetConformal(true);
    ASSERT_TRUE(rig.Run());
    const auto layers = rig.Layers();
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0][0].text, "Roughing Level Depth: 3.050");
    // The passes of the first layer, sampled every 0.1 mm along their moves
    // (straight down, the approach feeds and plunges are left out). A pass
    // is reduced with the tolerance, so that its straight moves may cut the
    // corners of the profile by that much.
    long onPlateau = 0, beside = 0;
    const std::vector<Motion> motions = MotionsOf(rig.op.GetMoves(), Point(0, 0, 30), 30);
    for (const Motion& m : motions) {
        if (!m.feed || m.from.DistanceXY(m.to) == 0.0) continue;
        const int pieces = std::max(1, static_cast<int>(std::ceil(m.from.DistanceXY(m.to) / 0.1)));
        for (int i = 0; i <= pieces; ++i) {
            const Point p = m.from + (m.to - m.from) * (static_cast<double>(i) / pieces);
            if (p.z > 6.05 + kFloat || p.z < 3.05 - kFloat) continue;
            EXPECT_GE(p.z, 3.05 - kFloat) << "never below the layer";
            // The XY distance from the plateau: the flat of radius 3 stands
            // on it within 3 mm; the rim grown by 0.15 reaches further.
            const double reach = std::hypot(std::max(0.0, std::fabs(p.x) - 6.0), std::max(0.0, std::fabs(p.y) - 6.0));
            if (reach < 3.0 - 0.01) {
                EXPECT_NEAR(p.z, 3.8 + 3 * kTolerance, kTolerance) << p.x << ", " << p.y;
                ++onPlateau;
            } else if (reach > 3.0 + 3 * kTolerance + 0.01) {
                EXPECT_NEAR(p.z, 3.05, kTolerance) << p.x << ", " << p.y;
                ++beside;
            }
        }
    }
    EXPECT_GT(onPlateau, 100);
    EXPECT_GT(beside, 100);
    // The points of the passes themselves lie exactly where the grown
    // cutter rests.
    long vertices = 0;
    for (const OutputCall& call : layers[0]) {
        if (call.kind != OutputCall::Kind::Feed || call.a.z > 6.05) continue;
        const Point& p = call.a;
        if (std::hypot(std::max(0.0, std::fabs(p.x) - 6.0), std::max(0.0, std::fabs(p.y) - 6.0)) >= 3.0 - 0.01) continue;
        EXPECT_NEAR(p.z, 3.8 + 3 * kTolerance, kFloat) << p.x << ", " << p.y;
        ++vertices;
    }
    EXPECT_GT(vertices, 4);
    EXPECT_EQ(rig.op.GetCutter(), rig.op.CopyTool()->MakeDropCutter(1, 3 * kTolerance));
}

TEST(RoughCalculate, AnEntryAngleOf90ReadFromJsonPlunges)
{
    RoughRig rig(PlateTriangles(-20, 20, 0.0), BoundingBox(Point(-10, -10, 0), Point(10, 10, 2.0)),
                 SquareRegion(-8, 8));
    json_value json = rig.op.ToJSON();
    json["entryAngle"].SetDouble(90.0);
    json["enableRamping"].SetBool(true);
    ASSERT_TRUE(rig.op.FromJSON(json));
    ASSERT_DOUBLE_EQ(rig.op.GetEntryAngle(), 90.0);
    ASSERT_TRUE(rig.Run());
    const auto calls = rig.Calls();
    EXPECT_GT(Count(calls, OutputCall::Kind::Plunge), 0);
    EXPECT_EQ(Count(calls, OutputCall::Kind::Plunge), Count(calls, OutputCall::Kind::RapidXY));
    EXPECT_EQ(Count(calls, OutputCall::Kind::FeedRate), 0);
}

TEST(RoughCalculate, RefusesBeforeItCuts)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::function<void(rvOpRough&)> spoil;
        const char* message;
    };
    const auto withoutTool = [](rvOpRough& op) {
        json_value json = op.ToJSON();
        json.RemoveMember("tool");
        op.FromJSON(json);
    };
    const auto diameter = [](double d) {
        return [d](rvOpRough& op) {
            auto tool = FlatTool(6.0);
            tool->SetDiameter(d);
            op.SetTool(tool);
        };
    };
    const Case cases[] = {
        {"stepdown 0", [](rvOpRough& op) { op.SetStepdown(Dimension::MM(0.0)); },
         "the stepdown must be a number greater than 0"},
        {"stepdown -1", [](rvOpRough& op) { op.SetStepdown(Dimension::MM(-1.0)); },
         "the stepdown must be a number greater than 0"},
        {"stepdown not a number", [nan](rvOpRough& op) { op.SetStepdown(Dimension::MM(nan)); },
         "the stepdown must be a number greater than 0"},
        {"stepdown 0 read from JSON",
         [](rvOpRough& op) {
             json_value json = op.ToJSON();
             json["stepdown"].SetDouble(0.0);
             op.FromJSON(json);
         },
         "the stepdown must be a number greater than 0"},
        {"stepdown far too small", [](rvOpRough& op) { op.SetStepdown(Dimension::MM(1e-9)); },
         "the stepdown is too small for the depth (more than 100000 levels)"},
        {"stepover 0", [](rvOpRough& op) { op.SetStepover(Dimension::MM(0.0)); },
         "the stepover must be a number greater than 0"},
        {"tolerance 0 read from JSON",
         [](rvOpRough& op) {
             json_value json = op.ToJSON();
             json["tolerance"].SetDouble(0.0);
             op.FromJSON(json);
         },
         "the tolerance must be a number greater than 0"},
        {"a tool read from an object without one", withoutTool, "CParallelFinish3::Calculate() - Invalid tool"},
        {"diameter 0", diameter(0.0), "CParallelFinish3::Calculate() - Invalid tool"},
        {"diameter -6", diameter(-6.0), "CParallelFinish3::Calculate() - Invalid tool"},
        {"diameter not a number", diameter(nan), "CParallelFinish3::Calculate() - Invalid tool"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoughRig rig(PlateTriangles(-20, 20, 0.0), BoundingBox(Point(-10, -10, 0), Point(10, 10, 4.0)),
                     SquareRegion(-8, 8));
        c.spoil(rig.op);
        EXPECT_EQ(rv::test::ThrownMessage([&] { rig.Run(); }), c.message);
        EXPECT_TRUE(rig.op.GetMoves().empty());
        EXPECT_TRUE(rig.op.IsDirty());
        if (std::string(c.message).find("too small") == std::string::npos) {
            EXPECT_FALSE(rig.net->IsValid()) << "refused before the net was built";
        }
    }
}

TEST(RoughCalculate, TheSetUpNamesTheOperationThatRefused)
{
    HemisphereRoughingSettings s;
    s.stepdown = 0.0;
    const HemisphereRoughing r = RoughHemisphere(s);
    EXPECT_FALSE(r.calculated);
    EXPECT_EQ(r.message, L"Rough Operation: the stepdown must be a number greater than 0");
    EXPECT_TRUE(r.op->GetMoves().empty());
    EXPECT_TRUE(r.op->IsDirty());
}

// Cancels the progress tree at the first move it receives: the comment
// that opens the first layer, after the operation's own comment.
class CancellingOutput : public RecordingOutput {
public:
    std::shared_ptr<rv::progress> progress;
    bool CommentText(const char* text) override
    {
        RecordingOutput::CommentText(text);
        if (calls.size() == 2) progress->Cancel();
        return true;
    }
};

TEST(RoughCalculate, OutputReplaysTheMoves)
{
    RoughRig rig(PlateTriangles(-20, 20, 0.0), BoundingBox(Point(-10, -10, 0), Point(10, 10, 4.0)),
                 SquareRegion(-8, 8));
    ASSERT_TRUE(rig.Run());
    RecordingOutput sink;
    const auto progress = MakeProgress();
    EXPECT_TRUE(rig.op.Output(&sink, progress));
    std::vector<OutputCall> expected{CommentCall("Parallel Rough")};
    const auto calls = rig.Calls();
    expected.insert(expected.end(), calls.begin(), calls.end());
    EXPECT_EQ(sink.calls, expected);
    EXPECT_TRUE(progress->IsDone());

    // Cancelled while the first move is sent: the comment and that move,
    // then false.
    CancellingOutput cut;
    cut.progress = MakeProgress();
    EXPECT_FALSE(rig.op.Output(&cut, cut.progress));
    ASSERT_EQ(cut.calls.size(), 2u);
    EXPECT_EQ(cut.calls[1], calls[0]);
}

}  // namespace

}  // namespace rough_calculate_test
