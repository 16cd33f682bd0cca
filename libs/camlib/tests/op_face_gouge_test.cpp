// Facing as the machine would run it: the moves replayed into a sink and
// followed height by height. No cut goes below its level or the facing
// floor or leaves the box, every XY rapid runs at the safe height, and at a
// stepover of half the cutter every level's passes come within the
// cutter's radius of every point of the box.
#include "camlib/op_face.h"

#include "camlib/tool.h"
#include "rv/bounding_box.h"
#include "rv/progress.h"
#include "rv/rigid_transform.h"
#include "support/recorded_cuts.h"
#include "support/recording_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace op_face_gouge_test {

namespace {

using namespace camlib::test;

// Feed points are stored as floats: a height or coordinate of magnitude up
// to 2048 mm moves by at most half a float step there, 6.1e-5 mm.
constexpr double kFloatStorage = 6.1e-5;
// The pocketing lays its passes on a 0.001 mm integer grid, truncating
// toward zero: a pass may end that much beyond the box.
constexpr double kPocketGrid = 0.001;
// The sink's safe height, above every box of these tests.
constexpr double kSafeZ = 5000.0;

struct FacingCase {
    std::string name;
    BoundingBox box;
    double maxDepth = 2.0;
    double stepdown = 1.0;
    double stepover = 3.0;
};

std::string Describe(const FacingCase& c)
{
    std::ostringstream text;
    text << c.name << ": box (" << c.box.min.x << ", " << c.box.min.y << ", " << c.box.min.z << ") to ("
         << c.box.max.x << ", " << c.box.max.y << ", " << c.box.max.z << "), depth " << c.maxDepth << ", stepdown "
         << c.stepdown << ", stepover " << c.stepover;
    return text.str();
}

// The calls a driver makes: the safe height and a retract, then the
// operation's output.
std::vector<OutputCall> RunFacing(const FacingCase& c)
{
    rvOpFace op;
    op.SetMaxDepth(c.maxDepth);
    op.SetStepdownMM(c.stepdown);
    op.SetStepoverMM(c.stepover);
    EXPECT_TRUE(op.Calculate(c.box, RigidTransform(), MakeProgress()));
    RecordingOutput out;
    out.SetSafeZ(kSafeZ);
    out.Retract();
    EXPECT_TRUE(op.Output(&out, MakeProgress()));
    return out.calls;
}

// Follows the tool through the calls and checks every position it reaches.
void ExpectNoGouge(const FacingCase& c)
{
    SCOPED_TRACE(Describe(c));
    const double top = c.box.max.z;
    const double floor = std::max(top - c.maxDepth, c.box.min.z);
    const std::vector<OutputCall> calls = RunFacing(c);

    using Kind = OutputCall::Kind;
    double safe = 0.0;
    double z = 0.0;
    double level = 0.0;  // the height of the last plunge
    bool known = false;  // the height is known once retracted
    int cuts = 0;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const OutputCall& call = calls[i];
        SCOPED_TRACE(i);
        switch (call.kind) {
            case Kind::SafeZ: safe = call.value; break;
            case Kind::Retract:
                z = safe;
                known = true;
                break;
            case Kind::RapidXY:
                ASSERT_TRUE(known);
                EXPECT_EQ(z, safe) << "an XY rapid below the safe height";
                break;
            case Kind::Plunge:
                ASSERT_TRUE(known);
                ASSERT_EQ(calls[i - 1].kind, Kind::RapidXY) << "a plunge straight down from the safe height";
                level = z = call.value;
                EXPECT_GE(z, floor) << "a level below the facing floor";
                EXPECT_LE(z, top) << "a level above the box";
                ++cuts;
                break;
            case Kind::Feed:
                EXPECT_NE(z, safe) << "a feed without a plunge";
                z = call.a.z;
                EXPECT_NEAR(z, level, kFloatStorage) << "a feed off its level";
                EXPECT_GE(z, floor - kFloatStorage) << "a feed below the facing floor";
                EXPECT_GE(call.a.x, c.box.min.x - kPocketGrid - kFloatStorage) << "a feed outside the box";
                EXPECT_LE(call.a.x, c.box.max.x + kPocketGrid + kFloatStorage) << "a feed outside the box";
                EXPECT_GE(call.a.y, c.box.min.y - kPocketGrid - kFloatStorage) << "a feed outside the box";
                EXPECT_LE(call.a.y, c.box.max.y + kPocketGrid + kFloatStorage) << "a feed outside the box";
                break;
            case Kind::Comment: break;
            default: ADD_FAILURE() << "facing sends no such call";
        }
    }
    EXPECT_GT(cuts, 0);
    EXPECT_EQ(z, safe) << "the toolpath ends at the safe height";
}

TEST(FacingGouge, NoCutBelowItsLevelOrTheFloorAndRapidsAtSafeHeight)
{
    const FacingCase cases[] = {
        {"the defaults", BoundingBox(Point(0, 0, 0), Point(20, 10, 10))},
        {"a box below zero, off the origin", BoundingBox(Point(-47.3, 12.9, -31.7), Point(-3.1, 40.2, -12.05)), 2.2,
         0.7, 2.5},
        {"depth beyond the box", BoundingBox(Point(0, 0, 9.6), Point(30, 30, 10)), 5.0, 1.0, 4.0},
        {"levels that do not divide the depth", BoundingBox(Point(0, 0, 0), Point(25, 15, 10)), 1.1, 0.1, 1.0},
        {"far from the origin", BoundingBox(Point(1000.3, -1500.7, 80), Point(1040.9, -1460.1, 100)), 3.3, 0.45,
         6.0},
        {"a stepover wider than the box", BoundingBox(Point(0, 0, 0), Point(4, 3, 5)), 1.0, 0.5, 10.0},
        {"a strip narrower than a stepover", BoundingBox(Point(0, 0, 0), Point(60, 1.5, 5)), 1.0, 1.0, 3.0},
        {"no depth", BoundingBox(Point(0, 0, 0), Point(20, 10, 10)), 0.0, 1.0, 3.0},
    };
    for (const FacingCase& c : cases) ExpectNoGouge(c);
}

TEST(FacingGouge, RandomBoxesAndDepths)
{
    // Seeded: the same sweep on every run. Sizes of hobby stock, depths
    // around and beyond the box height, steps from fine to coarse.
    std::mt19937 random(20240611);
    std::uniform_real_distribution<double> corner(-200.0, 200.0);
    std::uniform_real_distribution<double> size(0.5, 60.0);
    std::uniform_real_distribution<double> height(0.0, 25.0);
    std::uniform_real_distribution<double> depth(0.0, 30.0);
    std::uniform_real_distribution<double> step(0.05, 5.0);
    for (int k = 0; k < 40; ++k) {
        const Point min(corner(random), corner(random), corner(random) / 4.0);
        const Point max(min.x + size(random), min.y + size(random), min.z + height(random));
        FacingCase c{"random case " + std::to_string(k), BoundingBox(min, max), depth(random), step(random),
                     step(random)};
        ExpectNoGouge(c);
    }
}

TEST(FacingCoverage, HalfTheCutterAsStepoverReachesEveryPointAtEveryLevel)
{
    // The box is sampled every 0.2 mm along both axes, edges and corners
    // included; for every level the nearest point of that level's passes
    // must lie within the cutter's radius. Tolerance: float storage of the
    // pass points and the pocketing's grid.
    struct Case {
        const char* name;
        BoundingBox box;
        double diameterInch;
        double maxDepth, stepdown;
    } const cases[] = {
        {"1/8 in on 20 x 10", BoundingBox(Point(0, 0, 0), Point(20, 10, 10)), 0.125, 2.0, 1.0},
        {"1/4 in, three levels, off the origin", BoundingBox(Point(-13.7, 4.1, -8), Point(31.9, 27.3, 0)), 0.25,
         1.5, 0.5},
        {"1/2 in on a strip narrower than the cutter", BoundingBox(Point(5, 5, 0), Point(45, 9, 3)), 0.5, 1.0, 1.0},
        {"1/8 in on a strip that falls between the pocketing's lines", BoundingBox(Point(0, 0, 0), Point(30, 1, 4)),
         0.125, 1.0, 0.5},
        {"1/8 in on a box that is no multiple of the step", BoundingBox(Point(0, 0, 0), Point(17.3, 11.9, 2)),
         0.125, 2.0, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rvOpFace op;
        auto tool = MakeFlatTool(3, c.diameterInch, 0.5, c.diameterInch, 2.0, 2);
        op.SetTool(tool);
        const double radius = tool->GetDiameterMM() / 2.0;
        op.SetStepoverMM(radius);
        op.SetMaxDepth(c.maxDepth);
        op.SetStepdownMM(c.stepdown);
        ASSERT_TRUE(op.Calculate(c.box, RigidTransform(), MakeProgress()));
        RecordingOutput out;
        ASSERT_TRUE(op.Output(&out, MakeProgress()));

        std::map<double, std::vector<RecordedCut>> levels;
        for (const RecordedCut& cut : ReadCuts(out.calls, "Facing")) levels[cut.z].push_back(cut);
        const int expectedLevels = static_cast<int>(std::ceil(c.maxDepth / c.stepdown - 1e-9));
        ASSERT_EQ(static_cast<int>(levels.size()), expectedLevels);

        const Point size = c.box.Size();
        const int nx = static_cast<int>(std::ceil(size.x / 0.2));
        const int ny = static_cast<int>(std::ceil(size.y / 0.2));
        for (const auto& [z, cuts] : levels) {
            SCOPED_TRACE(z);
            double worst = 0.0;
            Point worstPoint;
            for (int ix = 0; ix <= nx; ++ix) {
                for (int iy = 0; iy <= ny; ++iy) {
                    const Point p(c.box.min.x + size.x * ix / nx, c.box.min.y + size.y * iy / ny, z);
                    double nearest = 1e300;
                    for (const RecordedCut& cut : cuts) nearest = std::min(nearest, DistanceXY(cut, p));
                    if (nearest > worst) {
                        worst = nearest;
                        worstPoint = p;
                    }
                }
            }
            EXPECT_LE(worst, radius + kPocketGrid + kFloatStorage)
                << "the point (" << worstPoint.x << ", " << worstPoint.y << ") is left standing";
        }
    }
}

}  // namespace

}  // namespace op_face_gouge_test
