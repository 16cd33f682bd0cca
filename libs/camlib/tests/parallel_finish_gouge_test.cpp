// Parallel finishing never cuts into the part.
//
// Each case calculates a parallel finish in a set-up over a part, as the
// program does, and follows every feed and plunge it outputs (links
// included) straight in 3-D, sampled t / 5 apart in XY, against the
// brute-force oracle of support/parallel_finish_fixtures.h. At every sample
// the cutter may stand at most t inside the part: the shortest move that
// clears it, up, sideways or both, is at most t.
//
// The height alone (how far the oracle's contact height lies above the
// move) is no measure near upright walls: a cutter whose rim grazes the top
// edge of a wall by a hundredth of a millimetre has its contact height on
// that edge, the wall's height above the floor it cuts. Such a sample's
// depth is the sideways move that frees the rim.
#include "camlib/cam_geometry.h"
#include "camlib/cl_geometry.h"
#include "camlib/drop_along_path.h"
#include "camlib/machine_region.h"
#include "camlib/op_parallel_finish.h"
#include "camlib/refine_dropped.h"
#include "camlib/tool.h"
#include "rv/arena.h"
#include "rv/polyline.h"
#include "rv/polylinef.h"
#include "rv/progress.h"
#include "support/parallel_finish_fixtures.h"
#include "support/recording_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <memory>
#include <sstream>
#include <string>

namespace parallel_finish_gouge_test {

namespace {

using namespace camlib::test;

// The depth may exceed t by the spacing of the penetration search's rings
// (t / 20): it finds clearing moves only on them.
double Bound(double t)
{
    return t + t / 20;
}

// A plate rising at 0.5 along +x with a needle standing through it: its tip
// comes out 0.25 above the slope, 2 mm ahead of where a flat 6 mm end mill
// cutting the slope along y = 3 must take it under its rim.
FinishPart NeedleOnASlope()
{
    PartBuilder part;
    part.Quad(Point(-4, -4, -2), Point(20, -4, 10), Point(20, 10, 10), Point(-4, 10, -2));
    part.Pyramid(Point(10.5, 3, 0), 0.15, 5.5, 0.3);
    return part.Finish("needle on a slope", BoundingBox(Point(0, 0, -2), Point(16, 6, 12)));
}

std::string Where(const Point& p)
{
    std::ostringstream out;
    out << "(" << p.x << ", " << p.y << ", " << p.z << ")";
    return out.str();
}

struct PartCase {
    const char* name;
    std::function<FinishPart()> make;
    double stepover;
    int direction;
    double maxAngle;  // with the angle limit on; below 0: limit off
    bool dontMachineTop;
    // The operation's own region, where the stock reaches farther: a part of
    // the larger parts keeps the test quick under the sanitizers.
    double x0, y0, x1, y1;
};

void PrintTo(const PartCase& c, std::ostream* os)
{
    *os << c.name;
}

// The options vary by part so that every path to the moves is taken: both
// directions and both in turn, lines broken at steep surfaces and at the
// top, their pieces joined and linked along and over the surface.
const PartCase kParts[] = {
    // A strip of the dome from its pole down to the plate.
    {"hemisphere Rs 20 on a plate", [] { return HemisphereOnPlate(); }, 3.0, 0, -1, false, -1, -1, 24, 7},
    {"cylinder boss", CylinderBoss, 2.0, 2, 60, false, -12, -12, 12, 12},
    {"random ridges", [] { return RandomRidges(11); }, 1.7, 2, -1, false, 0, 0, 16, 16},
    {"random ridges, steep left out", [] { return RandomRidges(109); }, 1.7, 0, 60, false, 0, 0, 16, 16},
    {"random steps", [] { return RandomSteps(102); }, 0.9, 2, 60, true, 0, 0, 16, 16},
    {"random needles", [] { return RandomNeedles(13); }, 1.7, 2, -1, false, 0, 0, 16, 16},
    {"random needles, steep left out", [] { return RandomNeedles(104); }, 1.7, 1, 60, false, 0, 0, 16, 16},
    {"needle on a slope", NeedleOnASlope, 1.0, 0, -1, false, 0, 0, 16, 6},
};

class ParallelFinishGouge : public ::testing::TestWithParam<PartCase> {};

// Ball, flat and bull nose of 6 mm at two tolerances.
TEST_P(ParallelFinishGouge, EveryMoveStaysWithinTheToleranceOfThePart)
{
    const PartCase& pc = GetParam();
    const struct {
        const char* name;
        std::function<std::shared_ptr<CTool>()> make;
    } tools[] = {{"ball 6", Ball6}, {"flat 6", Flat6}, {"bull 6 r1", Bull6}};
    const double tolerances[] = {0.1, 0.05};

    const FinishPart part = pc.make();
    for (const auto& tool : tools) {
        const ContactOracle oracle(part.triangles, tool.make()->MakeDropCutter(1, 0), kExactDirections, part.stock.min.z);
        for (const double t : tolerances) {
            SCOPED_TRACE(std::string(tool.name) + ", t " + std::to_string(t));
            auto op = std::make_shared<rvOpParallelFinish>();
            op->SetTool(tool.make());
            op->SetStepover(Dimension::MM(pc.stepover));
            op->SetTolerance(Dimension::MM(t));
            op->SetDirection(pc.direction);
            op->SetLimitSurfaceAngle(pc.maxAngle >= 0);
            op->SetMaxAngle(pc.maxAngle);
            op->SetDontMachineTop(pc.dontMachineTop);
            const auto x0 = static_cast<float>(pc.x0), y0 = static_cast<float>(pc.y0);
            const auto x1 = static_cast<float>(pc.x1), y1 = static_cast<float>(pc.y1);
            op->SetMachineRegion(MachineRegion::Polylines(std::vector<CPolylinef>{
                CPolylinef(Pointf(x0, y0, 0), Pointf(x1, y0, 0), Pointf(x1, y1, 0), Pointf(x0, y1, 0))}));
            const FinishRun run = CalculateInSetup(part, op);
            ASSERT_TRUE(run.ok) << run.message;
            const GougeVerdict v = FollowMoves(run.calls, oracle, t / 5);
            EXPECT_GT(v.feeds, 10);
            EXPECT_GE(v.plunges, 1);
            EXPECT_LE(v.penetration, Bound(t))
                << "at " << Where(v.penetrationAt) << " (" << v.samples << " samples; the highest shortfall "
                << v.shortfall << " at " << Where(v.at) << ")";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Parts, ParallelFinishGouge, ::testing::ValuesIn(kParts));

// The rules of one raster line of the needle on a slope, along y = 3: the
// line densified at a step, dropped and refined as a pass does it, followed
// against the oracle.
double LineDepth(const FinishPart& part, const drop_cutter& cutter, double t, double step)
{
    const auto target = part.geometry->FeedTarget(6, 0, t, MakeProgress());
    EXPECT_NE(target, nullptr);
    if (!target) return 0.0;
    CPolyline path;
    path.Add(0, 3, 0);
    path.Add(16, 3, 0);
    ArenaAllocator arena(1 << 20);
    ClPointPtrList line;
    rvOpParallelFinish::DensifyPath(path, step, arena, line);
    const double floor = part.stock.min.z;
    DropPointList(*target, line, cutter, floor, MakeProgress());
    rvOpParallelFinish::RefineLine(*target, arena, line, t / 5, cutter, floor, MakeProgress());
    std::vector<Point> points;
    for (const CLPoint* p : line) points.emplace_back(*p);
    const ContactOracle oracle(part.triangles, cutter, kExactDirections, floor);
    return FollowPath(points, oracle, t / 5).penetration;
}

TEST(ParallelFinishGougeStep, RefinementIsCompletedAtTheEndsOfEveryBentGap)
{
    // A bull nose along a line of the random needles that passes a needle's
    // flank: the dropped-path refinement halves each bent gap down its
    // middle and leaves the bends that the new points make at the gap's ends,
    // and with them a straight move into the flank. The completion halves
    // the gaps there until no bend is left across a gap longer than the
    // resolution.
    const FinishPart part = RandomNeedles(100);
    const drop_cutter cutter = Bull6()->MakeDropCutter(1, 0);
    constexpr double t = 0.03;
    const auto target = part.geometry->FeedTarget(6, 0, t, MakeProgress());
    ASSERT_NE(target, nullptr);
    const ContactOracle oracle(part.triangles, cutter, kExactDirections, 0.0);
    for (const bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "completed" : "dropped-path refinement alone");
        CPolyline path;
        path.Add(13.4, 0, 0);
        path.Add(13.4, 16, 0);
        ArenaAllocator arena(1 << 20);
        ClPointPtrList line;
        rvOpParallelFinish::DensifyPath(path, rvOpParallelFinish::RasterStep(cutter, t), arena, line);
        DropPointList(*target, line, cutter, 0.0, MakeProgress());
        if (complete)
            rvOpParallelFinish::RefineLine(*target, arena, line, t / 5, cutter, 0.0, MakeProgress());
        else
            RefineDroppedPaths(*target, arena, line, t / 5, cutter, 0.0, MakeProgress());
        std::vector<Point> points;
        for (const CLPoint* p : line) points.emplace_back(*p);
        const double depth = FollowPath(points, oracle, t / 5).penetration;
        if (complete) {
            EXPECT_LE(depth, Bound(t));
        } else {
            EXPECT_GT(depth, 2 * t) << "the flank is cut";
        }
    }
}

TEST(ParallelFinishGougeStep, FlatEndStepsAtMostTheToleranceApart)
{
    // The flat end rests on the slope at two neighbouring drops, both ahead
    // of the needle's reach or both past it, and sees nothing to refine; on
    // the straight way between them its rim cuts into the needle. Half the
    // width does not close the gap: it takes a step no longer than the
    // tolerance.
    const FinishPart part = NeedleOnASlope();
    const drop_cutter cutter = Flat6()->MakeDropCutter(1, 0);
    constexpr double t = 0.05;
    const double w = cutter.WidthAtDepth(t);
    struct Case {
        const char* name;
        double step;
        bool gouges;
    } const cases[] = {
        {"the cutting width", w, true},
        {"half the cutting width", w / 2, true},
        {"the raster step", rvOpParallelFinish::RasterStep(cutter, t), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double depth = LineDepth(part, cutter, t, c.step);
        if (c.gouges) {
            EXPECT_GT(depth, 2 * t) << "the needle is notched";
        } else {
            EXPECT_LE(depth, Bound(t));
        }
    }
}

}  // namespace

}  // namespace parallel_finish_gouge_test
