// The pencil toolpath never sinks into the part by more than its tolerance:
// every feed and plunge, the links between the pieces included, followed
// straight in 3-D as the machine moves and sampled every t / 5 in XY,
// against the brute-force contact height of the cutter on the part's
// triangles (support/path_gouge_oracle.h), measured as the 3-D distance to
// the nearest position where the cutter touches nothing.
#include "camlib/cl_geometry.h"
#include "camlib/clearance_target.h"
#include "camlib/checked_direct_linker.h"
#include "camlib/link_methods.h"
#include "camlib/op_pencil.h"
#include "camlib/path_linker.h"
#include "camlib/tool.h"
#include "rv/progress.h"
#include "support/path_gouge_oracle.h"
#include "support/pencil_fixtures.h"
#include "support/recording_output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace op_pencil_gouge_test {

namespace {

using namespace camlib::test;

// Nothing lies below this height in any scene (the oracle's floor).
constexpr double kFloor = -20.0;
// Above every scene: where the sink goes at a retract.
constexpr double kSafe = 40.0;

enum class Scene {
    VGroove,    // a 90-degree groove along x in a block
    Cavity,     // a box cavity with upright walls in a block
    Ridge,      // a ridge 1 mm wide at its foot on a plate: two valleys under it
    Ridges,     // random sharp crests on a plate
    Steps,      // random rotated blocks on a plate
    Needles,    // random thin pyramids on a plate, narrower than the cutters
    Hemisphere, // radius 20 on a plate, rings 4 degrees apart
};

const char* SceneName(Scene s)
{
    switch (s) {
        case Scene::VGroove: return "vgroove";
        case Scene::Cavity: return "cavity";
        case Scene::Ridge: return "ridge";
        case Scene::Ridges: return "ridges";
        case Scene::Steps: return "steps";
        case Scene::Needles: return "needles";
        case Scene::Hemisphere: return "hemisphere";
    }
    return "?";
}

std::vector<Triangle> Triangles(Scene scene, unsigned seed)
{
    std::mt19937 rng(seed);
    switch (scene) {
        case Scene::VGroove: return VGrooveBlock(45.0);
        case Scene::Cavity: return BoxCavityBlock();
        case Scene::Ridge: return RidgeOnPlate(1.0, 3.0);
        case Scene::Ridges: return MakeRandomScene(RandomScene::Ridges, 14.0, rng);
        case Scene::Steps: return MakeRandomScene(RandomScene::Steps, 14.0, rng);
        case Scene::Needles: return MakeRandomScene(RandomScene::Needles, 14.0, rng);
        case Scene::Hemisphere: return HemisphereOnPlate(20.0, 0.0, 4.0, 6.0);
    }
    return {};
}

struct Case {
    Scene scene;
    double corner;     // of the 6 mm tool: 3 ball, 0 flat, 1 bull
    double tolerance;  // mm
    unsigned seed;     // of a random scene
};

const char* CutterName(double corner)
{
    return corner == 3.0 ? "ball" : corner == 0.0 ? "flat" : "bull";
}

std::string Describe(const Case& c)
{
    std::ostringstream out;
    out << SceneName(c.scene) << "_" << CutterName(c.corner) << "_t"
        << static_cast<int>(std::lround(c.tolerance * 100)) << "_seed" << c.seed;
    return out.str();
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    return Describe(info.param);
}

void PrintTo(const Case& c, std::ostream* os)
{
    *os << Describe(c);
}

class PencilGouge : public ::testing::TestWithParam<Case> {};

TEST_P(PencilGouge, NoMoveSinksDeeperThanTheTolerance)
{
    const Case& c = GetParam();
    SCOPED_TRACE(Describe(c));
    const double t = c.tolerance;
    const auto tool = MillimetreTool(6.0, c.corner);
    const WaterlinePart part = MakeWaterlinePart(Triangles(c.scene, c.seed), 6.0, t);
    auto op = std::make_shared<rvOpPencil>();
    op->SetTool(tool);
    op->SetTolerance(Dimension::MM(t));
    // The box reaches 3 mm beyond the part and 1 mm below it, so that the
    // part's outline is cut at the floor as well.
    const PencilRun run =
        RunPencil(part, op, CalculationBox(part, 3.0, part.bounds.min.z - 1.0, part.bounds.max.z + 1.0));
    ASSERT_TRUE(run.ok);

    RecordingOutput out;
    ASSERT_TRUE(op->Output(&out, MakeProgress()));
    const ContactOracle oracle(part.triangles, tool->MakeDropCutter(1, 0.0), t, kFloor);
    long feeds = 0;
    const SinkReport worst = FollowCalls(out.calls, oracle, t / 5.0, t, kSafe, &feeds);
    EXPECT_GT(feeds, 10) << "a toolpath to check";
    EXPECT_LE(worst.depth, t) << "at (" << worst.at.x << ", " << worst.at.y << ", " << worst.at.z << ") of "
                              << worst.samples << " samples";
}

// Every scene with each cutter; the ridge's foot (1 mm) is narrower than
// the direct links' reach of the ball and the bull nose. Kept as traced,
// without KeepTracedPassClear, the passes of 9 of these rows cut up to 0.2
// mm (4 t) into the part: round the corners of the steps and blocks, and
// where a pass is traced a net spacing or so off a valley's crease. With the
// net lines of the flat-bottomed cutters as far apart as the ball's (their
// cutting width over sqrt 2 instead of half of it), the bull nose cuts into
// the steps of seed 23.
INSTANTIATE_TEST_SUITE_P(
    Scenes, PencilGouge,
    ::testing::Values(Case{Scene::VGroove, 3.0, 0.05, 0}, Case{Scene::VGroove, 0.0, 0.05, 0},
                      Case{Scene::VGroove, 1.0, 0.1, 0}, Case{Scene::Cavity, 3.0, 0.05, 0},
                      Case{Scene::Cavity, 0.0, 0.1, 0}, Case{Scene::Cavity, 1.0, 0.05, 0},
                      Case{Scene::Ridge, 3.0, 0.05, 0}, Case{Scene::Ridge, 0.0, 0.05, 0},
                      Case{Scene::Ridge, 1.0, 0.05, 0}, Case{Scene::Ridges, 3.0, 0.05, 11},
                      Case{Scene::Ridges, 0.0, 0.1, 12}, Case{Scene::Ridges, 1.0, 0.05, 13},
                      Case{Scene::Ridges, 3.0, 0.1, 10}, Case{Scene::Steps, 3.0, 0.1, 21},
                      Case{Scene::Steps, 0.0, 0.05, 22}, Case{Scene::Steps, 1.0, 0.05, 23},
                      Case{Scene::Steps, 0.0, 0.1, 24}, Case{Scene::Needles, 0.0, 0.05, 2},
                      Case{Scene::Needles, 1.0, 0.1, 3}, Case{Scene::Needles, 3.0, 0.05, 1},
                      Case{Scene::Hemisphere, 3.0, 0.05, 0}),
    CaseName);

// The direct links of the pencil reach s sqrt(2) in XY, 0.77 mm for a flat
// end mill of 6 mm at t = 0.05 (s is half its cutting width at that depth).
// From where the flat rests on the crest of a knife ridge down to the plate
// beside it, a straight feed of that length takes the flat's rim through
// the crest, 0.5 mm (10 t) below it; the pencil's link, dropped along at no more
// than the net spacing, is refused. Over the plate and along the crest the
// same link is taken.
TEST(PencilLinks, DirectLinksAreDroppedAlongAndRefusedOverARidge)
{
    constexpr double t = 0.05;
    const WaterlinePart part = MakeWaterlinePart(RidgeOnPlate(0.1, 2.0), 6.0, t);
    const drop_cutter cutter = MillimetreTool(6.0, 0.0)->MakeDropCutter(1, 0.0);
    const double spacing = rvOpPencil::NetSpacing(cutter, t);
    const double reach = spacing * std::numbers::sqrt2;
    EXPECT_NEAR(reach, 0.77, 0.01);
    const ContactOracle oracle(part.triangles, cutter, t, kFloor);
    const MachineRegion::Polylines region = RectRegion(-10, -10, 10, 10);
    ClearanceTarget target;
    target.dropTarget = part.surface;
    target.region = &region;
    target.floor = -1.0;
    target.top = 5.0;
    target.reductionTolerance = 0.2 * t;
    target.cutter = cutter;
    target.tolerance = t;
    target.step = spacing;
    // The cutter resting at (x, y).
    const auto rest = [&](double x, double y) {
        CLPoint p(Point(x, y, target.floor));
        part.surface->Drop(p, cutter, false);
        return Point(p);
    };

    struct Row {
        const char* what;
        double x;
        double y;
        bool across;  // the link runs 0.999 reach in y, else in x
        bool checkedLinks;
        bool gouges;  // the straight feed sinks more than t
    };
    const Row rows[] = {
        {"from the crest down to the plate", 0.0, 2.6, true, false, true},
        {"over the plate beside the ridge", 0.0, -8.0, true, true, false},
        {"along the crest", -2.0, 0.0, false, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Point from = rest(row.x, row.y);
        const Point to = row.across ? rest(row.x, row.y + 0.999 * reach) : rest(row.x + 0.999 * reach, row.y);
        PathPiece next;
        next.start = next.end = to;
        CPolyline plain;
        ASSERT_TRUE(DirectLinker(reach, -1.0).Link(from, next, plain)) << "the distance alone allows it";
        const double sink = FollowMoves({from, to}, oracle, t / 5.0, t).depth;
        EXPECT_EQ(sink > t, row.gouges) << "the straight feed sinks " << sink;
        CPolyline checked;
        EXPECT_EQ(CheckedDirectLinker(&target, reach).Link(from, next, checked), row.checkedLinks);
    }
}

}  // namespace

}  // namespace op_pencil_gouge_test
