// The composite finish's calculation and output: its three parts in their
// order, the 2-D type without the parallel finish, what a disabled or hidden
// composite does, a part that fails or is cancelled stopping the rest, and
// no move of the three sinking more than the tolerance into the part.
#include "camlib/cl_geometry.h"
#include "camlib/cl_net.h"
#include "camlib/op_finish.h"
#include "camlib/op_parallel_finish.h"
#include "camlib/op_pencil.h"
#include "camlib/op_waterline.h"
#include "camlib/tool.h"
#include "rv/exception.h"
#include "rv/json_value.h"
#include "rv/progress.h"
#include "rv/rigid_transform.h"
#include "support/cl_geometry_fixtures.h"
#include "support/composite_finish_fixtures.h"
#include "support/path_gouge_oracle.h"
#include "support/pencil_fixtures.h"
#include "support/recording_output.h"
#include "support/test_name.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace op_finish_calculate_test {

namespace {

using namespace camlib::test;

// Nothing lies below this height in any scene (the oracle's floor).
constexpr double kFloor = -20.0;
// Above every scene: where the cutter goes at a retract.
constexpr double kSafe = 40.0;

// A block [-4, 4]^2, 5 high, on a plate [-12, 12]^2 at z = 0.
std::vector<Triangle> BlockOnPlate()
{
    TriangleSoup soup;
    soup.Plate(-12, -12, 12, 12, 0);
    AddBlock(soup, -4, -4, 4, 4, 0, 5);
    return soup.Triangles();
}

const BoundingBox kBlockBox(Point(-12, -12, -0.5), Point(12, 12, 5.5));

// A composite with a 6 mm ball at t = 0.1, levels and passes 2 mm apart.
std::shared_ptr<rvOpFinish> Composite()
{
    auto op = std::make_shared<rvOpFinish>();
    op->SetTool(MillimetreTool(6.0, 3.0));
    op->SetTolerance(Dimension::MM(0.1));
    op->SetStepdown(Dimension::MM(2.0));
    op->SetStepover(Dimension::MM(2.0));
    return op;
}

bool Calculate(rvOpFinish& op, const std::shared_ptr<rv::cl_geometry>& surface, const BoundingBox& box,
               std::shared_ptr<rv::progress> progress = nullptr)
{
    // As the set-up does before every calculation.
    op.ClearToolpath();
    auto net = std::make_shared<rv::cl_net>(0.001);
    const MachineRegion::Polylines region = RectRegion(box.min.x, box.min.y, box.max.x, box.max.y);
    return op.Calculate(surface, net, box, region, RigidTransform(), progress ? progress : MakeProgress());
}

// The output cut at its comments: the text of each and the number of moves
// (feeds and plunges) after it.
struct Section {
    std::string title;
    int moves = 0;
};

std::vector<Section> SectionsOf(rvOpFinish& op)
{
    RecordingOutput out;
    EXPECT_TRUE(op.Output(&out, MakeProgress()));
    std::vector<Section> sections;
    for (const OutputCall& call : out.calls) {
        if (call.kind == OutputCall::Kind::Comment) sections.push_back({call.text, 0});
        if ((call.kind == OutputCall::Kind::Feed || call.kind == OutputCall::Kind::Plunge) && !sections.empty())
            ++sections.back().moves;
    }
    return sections;
}

TEST(FinishCalculation, PartsAreCalculatedAndWrittenInTheirOrder)
{
    const WaterlinePart part = MakeWaterlinePart(BlockOnPlate(), 6.0, 0.1);
    struct Case {
        const char* what;
        int type;
        bool parallelMoves;
    };
    const Case cases[] = {
        {"3-D: all three", rvOpFinish::kFinish3D, true},
        {"2.5-D: as 3-D", rvOpFinish::kFinish25D, true},
        {"2-D: the parallel finish left out but for its title", rvOpFinish::kFinish2D, false},
        {"an unknown type: all three", 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto op = Composite();
        op->SetFinishType(c.type);
        auto progress = MakeProgress();
        ASSERT_TRUE(Calculate(*op, part.surface, kBlockBox, progress));
        EXPECT_FALSE(op->IsDirty());
        EXPECT_DOUBLE_EQ(progress->GetProgress(), 1.0);
        ASSERT_EQ(progress->ChildCount(), 3);
        EXPECT_DOUBLE_EQ(progress->GetChild(1)->GetProgress(), 1.0);

        const std::vector<Section> sections = SectionsOf(*op);
        ASSERT_EQ(sections.size(), 4u);
        EXPECT_EQ(sections[0].title, "Finish Operation");
        EXPECT_EQ(sections[0].moves, 0);
        EXPECT_EQ(sections[1].title, "Waterline Finish");
        EXPECT_GT(sections[1].moves, 0);
        EXPECT_EQ(sections[2].title, "Parallel Finish");
        EXPECT_EQ(sections[2].moves > 0, c.parallelMoves);
        EXPECT_EQ(sections[3].title, "Pencil Finish");
        EXPECT_GT(sections[3].moves, 0);
    }
}

TEST(FinishCalculation, ADisabledOrHiddenCompositeWritesNothing)
{
    const WaterlinePart part = MakeWaterlinePart(BlockOnPlate(), 6.0, 0.1);
    const auto op = Composite();
    ASSERT_TRUE(Calculate(*op, part.surface, kBlockBox));
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "hidden" : "disabled");
        (hidden ? op->SetVisible(false) : op->SetEnabled(false));
        RecordingOutput out;
        auto node = MakeProgress();
        EXPECT_TRUE(op->Output(&out, node));
        EXPECT_TRUE(out.calls.empty()) << "not even the title";
        EXPECT_DOUBLE_EQ(node->GetProgress(), 1.0);
        op->SetVisible(true);
        op->SetEnabled(true);
    }

    // A disabled composite's calculation returns at once: its parts are left
    // as they were (here, without moves) and it stays dirty.
    const auto off = Composite();
    off->SetEnabled(false);
    auto progress = MakeProgress();
    EXPECT_TRUE(Calculate(*off, part.surface, kBlockBox, progress));
    EXPECT_DOUBLE_EQ(progress->GetProgress(), 1.0);
    EXPECT_TRUE(off->IsDirty());
    off->SetEnabled(true);
    for (const Section& s : SectionsOf(*off)) EXPECT_EQ(s.moves, 0) << s.title;
}

// A cutting surface that cancels the progress tree at its first drop once
// the given part of the composite has begun.
class CancellingSurface : public rv::cl_geometry {
public:
    CancellingSurface(const std::vector<Triangle>& triangles, int part)
        : rv::cl_geometry(BoxOf(triangles), 40, 40, 0.001, true), part_(part)
    {
        FeedByAdd(*this, triangles, false);
        Finalize(nullptr);
    }
    void Watch(std::shared_ptr<rv::progress> root) { root_ = std::move(root); }
    bool Fired() const { return fired_; }

    bool Drop(CLPoint& point, const drop_cutter& cutter, bool skipHidden) const override
    {
        if (root_ && !fired_ && root_->ChildCount() == 3 && Begun() && !fired_.exchange(true)) root_->Cancel();
        return rv::cl_geometry::Drop(point, cutter, skipHidden);
    }

private:
    // The parts before this one have finished.
    bool Begun() const
    {
        for (int i = 0; i < part_; ++i)
            if (root_->GetChild(i)->GetProgress() < 1.0) return false;
        return true;
    }

    int part_;
    std::shared_ptr<rv::progress> root_;
    mutable std::atomic<bool> fired_{false};
};

// A part that fails or is cancelled ends the calculation; those after it
// are not calculated, those before keep their moves, and the composite stays
// dirty.
TEST(FinishCalculation, AFailingPartStopsTheRest)
{
    struct Case {
        const char* what;
        int cancelIn;  // the part whose drops cancel, -1 for none
        std::function<void(rvOpFinish&)> spoil;
        bool throws;
        bool waterline, parallel, pencil;  // which parts have moves afterwards
    };
    const Case cases[] = {
        {"the waterline cancelled", 0, [](rvOpFinish&) {}, false, false, false, false},
        {"the parallel finish cancelled", 1, [](rvOpFinish&) {}, false, true, false, false},
        {"the pencil cancelled in its net", 2, [](rvOpFinish&) {}, false, true, true, false},
        {"the waterline refusing a stepdown of 0", -1, [](rvOpFinish& op) { op.SetStepdown(Dimension::MM(0)); },
         true, false, false, false},
        {"the parallel finish refusing a stepover of 0", -1,
         [](rvOpFinish& op) { op.SetStepover(Dimension::MM(0)); }, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto surface = std::make_shared<CancellingSurface>(BlockOnPlate(), c.cancelIn);
        const auto op = Composite();
        c.spoil(*op);
        auto progress = MakeProgress();
        if (c.cancelIn >= 0) surface->Watch(progress);
        if (c.throws) {
            EXPECT_THROW(Calculate(*op, surface, kBlockBox, progress), rv::Exception);
        } else {
            EXPECT_FALSE(Calculate(*op, surface, kBlockBox, progress));
            EXPECT_TRUE(surface->Fired());
        }
        EXPECT_TRUE(op->IsDirty());
        const std::vector<Section> sections = SectionsOf(*op);
        ASSERT_EQ(sections.size(), 4u);
        EXPECT_EQ(sections[1].moves > 0, c.waterline);
        EXPECT_EQ(sections[2].moves > 0, c.parallel);
        EXPECT_EQ(sections[3].moves > 0, c.pencil);
    }
}

// Without a tool, or with one of no diameter (what an object without "tool"
// leaves, forwarded to all three), the composite fails with a message
// before any part is calculated.
TEST(FinishCalculation, FailsWithAMessageWithoutATool)
{
    const WaterlinePart part = MakeWaterlinePart(BlockOnPlate(), 6.0, 0.1);
    const auto op = Composite();
    json_value object = op->ToJSON();
    object.RemoveMember("tool");
    ASSERT_TRUE(op->FromJSON(object));
    op->MarkClean();
    try {
        Calculate(*op, part.surface, kBlockBox);
        ADD_FAILURE() << "no exception";
    } catch (const rv::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("tool"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(op->IsDirty());
}

// The hemisphere on its plate finished by a ball through the set-up's
// calculation, as the program does: all three parts cut, the pencil round
// the hemisphere's foot on the plate, no move more than the tolerance into
// the part.
TEST(FinishCalculation, TheHemisphereJobInASetUp)
{
    constexpr double t = 0.05;
    const CompositeJob job = CalculateHemisphereComposite();
    ASSERT_TRUE(job.ok) << job.message;
    std::vector<std::string> titles;
    for (const OutputCall& call : job.calls)
        if (call.kind == OutputCall::Kind::Comment) titles.push_back(call.text);
    EXPECT_EQ(titles, (std::vector<std::string>{"Finish Operation", "Waterline Finish", "Parallel Finish",
                                                "Pencil Finish"}));
    // The pencil's pieces: entered on the plate round the foot, where the
    // ball touches the sphere of radius 20 and the plate (its centre 23 from
    // the sphere's, 3 above the plate: 22.8 out), within the facets' depth.
    bool pencil = false;
    int plunges = 0;
    Point at;
    for (const OutputCall& call : job.calls) {
        if (call.kind == OutputCall::Kind::Comment) pencil = call.text == "Pencil Finish";
        if (call.kind == OutputCall::Kind::RapidXY) at = call.a;
        if (!pencil || call.kind != OutputCall::Kind::Plunge) continue;
        ++plunges;
        EXPECT_NEAR(call.value, 0.0, t);
        EXPECT_NEAR(std::hypot(at.x, at.y), 22.8, 0.3);
    }
    EXPECT_GE(plunges, 1);

    const ContactOracle oracle(job.part.triangles, Ball6()->MakeDropCutter(1, 0.0), t, kFloor);
    long feeds = 0;
    const SinkReport worst = FollowCalls(job.calls, oracle, t / 5.0, t, kSafe, &feeds);
    EXPECT_GT(feeds, 1000);
    EXPECT_LE(worst.depth, t) << "at (" << worst.at.x << ", " << worst.at.y << ", " << worst.at.z << ")";
}

// Every feed and plunge of the three parts, links included, followed
// straight in 3-D and sampled every t / 5, stays within t of the part.
struct GougeCase {
    const char* scene;
    double corner;  // of the 6 mm tool: 3 ball, 0 flat, 1 bull
    double t;
    unsigned seed;
};

void PrintTo(const GougeCase& c, std::ostream* os)
{
    *os << c.scene << " " << (c.corner == 3.0 ? "ball" : c.corner == 0.0 ? "flat" : "bull") << " t " << c.t
        << " seed " << c.seed;
}

std::vector<Triangle> SceneTriangles(const GougeCase& c)
{
    std::mt19937 rng(c.seed);
    const std::string scene = c.scene;
    if (scene == "vgroove") return VGrooveBlock(45.0);
    if (scene == "cavity") return BoxCavityBlock();
    if (scene == "ridge") return RidgeOnPlate(1.0, 3.0);
    if (scene == "ridges") return MakeRandomScene(RandomScene::Ridges, 14.0, rng);
    return MakeRandomScene(RandomScene::Steps, 14.0, rng);
}

class FinishGouge : public ::testing::TestWithParam<GougeCase> {};

TEST_P(FinishGouge, NoMoveSinksDeeperThanTheTolerance)
{
    const GougeCase& c = GetParam();
    const auto tool = MillimetreTool(6.0, c.corner);
    const WaterlinePart part = MakeWaterlinePart(SceneTriangles(c), 6.0, c.t);
    auto op = std::make_shared<rvOpFinish>();
    op->SetTool(tool);
    op->SetTolerance(Dimension::MM(c.t));
    op->SetStepover(Dimension::MM(1.0));
    const BoundingBox box = CalculationBox(part, 3.0, part.bounds.min.z - 0.5, part.bounds.max.z + 0.5);
    op->SetStepdown(Dimension::MM((box.max.z - box.min.z) / 5.0));
    ASSERT_TRUE(Calculate(*op, part.surface, box));

    RecordingOutput out;
    ASSERT_TRUE(op->Output(&out, MakeProgress()));
    const ContactOracle oracle(part.triangles, tool->MakeDropCutter(1, 0.0), c.t, kFloor);
    long feeds = 0;
    const SinkReport worst = FollowCalls(out.calls, oracle, c.t / 5.0, c.t, kSafe, &feeds);
    EXPECT_GT(feeds, 100) << "a toolpath to check";
    EXPECT_LE(worst.depth, c.t) << "at (" << worst.at.x << ", " << worst.at.y << ", " << worst.at.z << ") of "
                                << worst.samples << " samples";
}

std::string GougeName(const ::testing::TestParamInfo<GougeCase>& info)
{
    std::ostringstream out;
    PrintTo(info.param, &out);
    return TestNameOf(out.str());
}

INSTANTIATE_TEST_SUITE_P(Scenes, FinishGouge,
                         ::testing::Values(GougeCase{"vgroove", 3.0, 0.05, 0}, GougeCase{"vgroove", 0.0, 0.1, 0},
                                           GougeCase{"cavity", 1.0, 0.1, 0}, GougeCase{"cavity", 3.0, 0.1, 0},
                                           GougeCase{"ridge", 0.0, 0.05, 0}, GougeCase{"ridge", 1.0, 0.1, 0},
                                           GougeCase{"ridges", 3.0, 0.1, 11}, GougeCase{"ridges", 1.0, 0.1, 13},
                                           GougeCase{"steps", 0.0, 0.1, 22}, GougeCase{"steps", 3.0, 0.1, 21}),
                         GougeName);

}  // namespace

}  // namespace op_finish_calculate_test
