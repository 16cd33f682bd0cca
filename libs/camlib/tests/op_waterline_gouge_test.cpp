// The waterline toolpath never sinks into the part by more than its
// tolerance: every feed and plunge, the links between the profiles
// included, followed straight in 3-D as the machine moves and sampled every
// t / 5 in XY, against the brute-force contact height of the cutter on the
// part's triangles (support/path_gouge_oracle.h).
//
// The depth of a sample is the 3-D distance to the nearest position where
// the cutter touches nothing (SinkDepth): on a wall the waterline runs
// beside, a cutter one hundredth of a millimetre too close sinks in by one
// hundredth, although the contact height there is the top of the wall.
#include "camlib/cl_geometry.h"
#include "camlib/cl_net.h"
#include "camlib/clearance_target.h"
#include "camlib/link_methods.h"
#include "camlib/op_waterline.h"
#include "camlib/path_linker.h"
#include "camlib/move.h"
#include "camlib/tool.h"
#include "rv/progress.h"
#include "support/path_gouge_oracle.h"
#include "support/recording_output.h"
#include "support/waterline_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace op_waterline_gouge_test {

namespace {

using camlib::test::ContactOracle;
using camlib::test::FollowMoves;
using camlib::test::MakeRandomScene;
using camlib::test::MakeWaterlinePart;
using camlib::test::MillimetreTool;
using camlib::test::OutputCall;
using camlib::test::RandomScene;
using camlib::test::RecordingOutput;
using camlib::test::SinkReport;
using camlib::test::TriangleSoup;
using camlib::test::Triangle;
using camlib::test::WaterlinePart;

// Nothing lies below this height in any scene (the oracle's floor).
constexpr double kFloor = -20.0;
// Above every scene: where the sink goes at a retract.
constexpr double kSafe = 40.0;

enum class Scene {
    Hemisphere,  // radius 20 on a plate, rings 4 degrees apart
    Boss,        // a boss of radius 4 and height 8 on a plate
    Ridges,
    Steps,
    Needles,
};

const char* SceneName(Scene s)
{
    switch (s) {
        case Scene::Hemisphere: return "hemisphere";
        case Scene::Boss: return "boss";
        case Scene::Ridges: return "ridges";
        case Scene::Steps: return "steps";
        case Scene::Needles: return "needles";
    }
    return "?";
}

std::vector<Triangle> Triangles(Scene scene, unsigned seed)
{
    std::mt19937 rng(seed);
    switch (scene) {
        case Scene::Hemisphere: return camlib::test::HemisphereOnPlate(20.0, 0.0, 4.0, 6.0);
        case Scene::Boss: {
            TriangleSoup soup;
            soup.Plate(-12, -12, 12, 12, 0);
            camlib::test::AddBoss(soup, Point(0, 0, 0), 4.0, 8.0, 90);
            return soup.Triangles();
        }
        case Scene::Ridges: return MakeRandomScene(RandomScene::Ridges, 14.0, rng);
        case Scene::Steps: return MakeRandomScene(RandomScene::Steps, 14.0, rng);
        case Scene::Needles: return MakeRandomScene(RandomScene::Needles, 14.0, rng);
    }
    return {};
}

// The motion of a toolpath as straight 3-D moves: each run from a plunge
// (down from the safe height) through the feeds to the next retract.
std::vector<std::vector<Point>> Motion(const std::vector<OutputCall>& calls)
{
    std::vector<std::vector<Point>> runs;
    Point at(0, 0, kSafe);
    for (const OutputCall& call : calls) {
        switch (call.kind) {
            case OutputCall::Kind::RapidXY: at = Point(call.a.x, call.a.y, kSafe); break;
            case OutputCall::Kind::Plunge:
                runs.push_back({at, Point(at.x, at.y, call.value)});
                at.z = call.value;
                break;
            case OutputCall::Kind::Feed:
                if (runs.empty()) runs.push_back({at});
                runs.back().push_back(call.a);
                at = call.a;
                break;
            case OutputCall::Kind::Retract: at.z = kSafe; break;
            default: break;
        }
    }
    return runs;
}

struct Case {
    Scene scene;
    double corner;     // of the 6 mm tool: 3 ball, 0 flat, 1 bull
    double tolerance;  // mm
    unsigned seed;     // of a random scene
};

std::string Describe(const Case& c)
{
    std::ostringstream out;
    out << SceneName(c.scene) << ", " << (c.corner == 3.0 ? "ball" : c.corner == 0.0 ? "flat" : "bull") << " 6 mm, t "
        << c.tolerance << ", seed " << c.seed;
    return out.str();
}

class WaterlineGouge : public ::testing::TestWithParam<Case> {};

TEST_P(WaterlineGouge, NoMoveSinksDeeperThanTheTolerance)
{
    const Case& c = GetParam();
    SCOPED_TRACE(Describe(c));
    const double t = c.tolerance;
    const auto tool = MillimetreTool(6.0, c.corner);
    const WaterlinePart part = MakeWaterlinePart(Triangles(c.scene, c.seed), 6.0, t);
    auto op = std::make_shared<rvOpWaterline>();
    op->SetTool(tool);
    op->SetTolerance(Dimension::MM(t));
    const double top = part.bounds.max.z + 0.3;
    // About five levels over the part's height; the box's bottom just above
    // the plate.
    op->SetStepdown(Dimension::MM((top - 0.2) / 5.0));
    const auto run = camlib::test::RunWaterline(part, op, camlib::test::CalculationBox(part, 4.0, 0.2, top));
    ASSERT_TRUE(run.ok);

    RecordingOutput out;
    ASSERT_TRUE(op->Output(&out, MakeProgress()));
    const ContactOracle oracle(part.triangles, tool->MakeDropCutter(1, 0.0), t, kFloor);
    SinkReport worst;
    long feeds = 0;
    for (const std::vector<Point>& motion : Motion(out.calls)) {
        feeds += static_cast<long>(motion.size());
        const SinkReport r = FollowMoves(motion, oracle, t / 5.0, t);
        worst.samples += r.samples;
        if (r.depth > worst.depth) {
            worst.depth = r.depth;
            worst.at = r.at;
        }
    }
    EXPECT_GT(feeds, 20) << "a toolpath to check";
    EXPECT_LE(worst.depth, t) << "at (" << worst.at.x << ", " << worst.at.y << ", " << worst.at.z << ") of "
                              << worst.samples << " samples";
}

// Every scene with each cutter and both tolerances somewhere. Some rows hold
// what the slicing has to get right: needles (seeds 1 to 4) have flanks
// that the net takes for straight between two of its points, so that their
// crossings lie inside the part until the cutter settles them, and contours
// so tight that the tracer's steps cut into them until the crossings it
// passed over go back; on the ridges of seed 10 and the needles of seed 29
// the tracer joins two contours across the part (up to 10 t deep) unless
// such steps break the chain.
std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    const Case& c = info.param;
    std::ostringstream out;
    out << SceneName(c.scene) << "_" << (c.corner == 3.0 ? "ball" : c.corner == 0.0 ? "flat" : "bull") << "_t"
        << static_cast<int>(std::lround(c.tolerance * 100)) << "_seed" << c.seed;
    return out.str();
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, WaterlineGouge,
    ::testing::Values(Case{Scene::Hemisphere, 3.0, 0.05, 0}, Case{Scene::Hemisphere, 0.0, 0.1, 0},
                      Case{Scene::Hemisphere, 1.0, 0.1, 0}, Case{Scene::Boss, 3.0, 0.1, 0},
                      Case{Scene::Boss, 0.0, 0.05, 0}, Case{Scene::Boss, 1.0, 0.1, 0},
                      Case{Scene::Ridges, 3.0, 0.05, 11}, Case{Scene::Ridges, 0.0, 0.1, 12},
                      Case{Scene::Ridges, 1.0, 0.1, 13}, Case{Scene::Ridges, 3.0, 0.1, 10},
                      Case{Scene::Steps, 3.0, 0.1, 21},
                      Case{Scene::Steps, 0.0, 0.05, 22}, Case{Scene::Steps, 1.0, 0.05, 23},
                      Case{Scene::Needles, 3.0, 0.05, 1}, Case{Scene::Needles, 0.0, 0.05, 2},
                      Case{Scene::Needles, 0.0, 0.1, 4}, Case{Scene::Needles, 1.0, 0.1, 3},
                      Case{Scene::Needles, 1.0, 0.1, 29}),
    CaseName);

// Dropped at the whole width of its flat (6 / sqrt(2) mm apart), a flat end
// mill's link passes over a needle narrower than itself between two drops
// and cuts into it; at the operation's own step (at most half its cutting
// width at the tolerance's depth) the link sees the needle and is refused.
// The link runs from (0, 0, 1) to (8.5, 0, 1) with a clearance of 3 mm; the
// needle, 8 mm high and 0.1 mm wide at its foot, stands 2.85 mm beside it
// at x = 1.0625, 3.04 mm from the drops at x = 0 and 2.125, more than the
// cutter's radius and the needle's half-width at the link's height (3.025
// mm): the cutter passes 0.175 mm into it.
TEST(WaterlineGougeFlat, FullWidthStepMissesNeedles)
{
    constexpr double t = 0.05;
    TriangleSoup soup;
    soup.Plate(-6, -6, 14, 8, 0);
    const Point foot(1.0625, 2.85, 0);
    const Point apex = foot + Point(0, 0, 8);
    const Point q[4] = {foot + Point(0.05, 0, 0), foot + Point(0, 0.05, 0), foot - Point(0.05, 0, 0),
                        foot - Point(0, 0.05, 0)};
    for (int i = 0; i < 4; ++i) soup.Add(q[i], q[(i + 1) % 4], apex);
    const WaterlinePart part = MakeWaterlinePart(soup.Triangles(), 6.0, t);
    const drop_cutter cutter = MillimetreTool(6.0, 0.0)->MakeDropCutter(1, 0.0);
    const ContactOracle oracle(part.triangles, cutter, t, kFloor);

    CPolylinef outline;
    outline.Add(-6, -6, 0);
    outline.Add(14, -6, 0);
    outline.Add(14, 8, 0);
    outline.Add(-6, 8, 0);
    const MachineRegion::Polylines region(std::vector<CPolylinef>{outline});
    ClearanceTarget target;
    target.dropTarget = part.surface;
    target.region = &region;
    target.floor = 0.2;
    target.top = 10.0;
    target.reductionTolerance = 0.2 * t;
    target.cutter = cutter;
    target.tolerance = t;

    const Point from(0, 0, 1), to(8.5, 0, 1);
    PathPiece next;
    next.start = next.end = to;
    struct Case {
        const char* what;
        double step;
        bool links;
    };
    const Case cases[] = {
        {"the whole width of the flat", 6.0 / std::sqrt(2.0), true},
        {"the operation's own step", rvOpWaterline::SampleSpacing(cutter, t), false},
    };
    EXPECT_LE(cases[1].step, cutter.WidthAtDepth(t) / 2.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        target.step = c.step;
        const ClearanceLinker linker(&target, 3.0);
        CPolyline link;
        ASSERT_EQ(linker.Link(from, next, link), c.links);
        if (!c.links) continue;
        std::vector<Point> path(link.points_.begin(), link.points_.end());
        EXPECT_GT(FollowMoves(path, oracle, t / 5.0, t).depth, 3.0 * t) << "the link cuts into the needle";
    }
}

}  // namespace

}  // namespace op_waterline_gouge_test
