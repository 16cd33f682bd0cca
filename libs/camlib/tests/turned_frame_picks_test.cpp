// What the user picked on the part, calculated in a set-up whose frame turns
// the part over (a two-sided job's bottom side): picked contours, pocket
// loops, drill positions and boundaries turn with the part, as the part
// itself turns, not only move by the frame's origin. Every expected
// coordinate is worked out by hand from the frame of a block (0, 0, 0) to
// (100, 80, 30) turned over about X with its zero at the turned block's
// front left top corner, model (0, 80, 30): X = x, Y = 80 - y, Z = 30 - z.
#include "camlib/cam_setup.h"
#include "camlib/contour_selection.h"
#include "camlib/into_frame.h"
#include "camlib/op_contour.h"
#include "camlib/op_drilling.h"
#include "camlib/op_pocket.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "rv/coordinate_frame.h"
#include "rv/progress.h"
#include "support/op_2d_fixtures.h"
#include "support/recorded_cuts.h"
#include "support/setup_calculation_fixture.h"
#include "support/wall_oracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace turned_frame_picks_test {

namespace {

using namespace camlib::test;

// Coordinates pass through floats: 30 - 5 comes back within 4e-6 mm.
constexpr double kFloat = 1e-5;

CoordinateFrame TurnedOver()
{
    return CoordinateFrame::FromAxes(Point(0, 80, 30), Point(1, 0, 0), Point(0, -1, 0));
}

// The turned block, as the set-up sees it: X 0..100, Y 0..80, Z 0..30.
BoundingBox TurnedBlock()
{
    return Box(0, 0, 0, 100, 80, 30);
}

// The XY box of every feed of the cuts, and their lowest height.
BoundingBox FeedBox(const std::vector<RecordedCut>& cuts)
{
    BoundingBox box;
    for (const RecordedCut& cut : cuts)
        for (const Point& p : cut.feeds) box.Extend(p);
    return box;
}

// Twice the signed area of a loop in XY: positive when it runs
// counter-clockwise seen from the frame's +Z.
double SignedArea(const std::vector<Point>& loop)
{
    double area = 0.0;
    for (std::size_t i = 0; i + 1 < loop.size(); ++i)
        area += loop[i].x * loop[i + 1].y - loop[i + 1].x * loop[i].y;
    return area;
}

TEST(TurnedFramePicks, AContourLoopTurnsWithThePartAndKeepsItsSenseOfTravel)
{
    // The loop (10, 10)..(30, 20) at z 5, cut inside by a 4 mm cutter: the
    // cutter's centre runs on (12, 12)..(28, 18), which the frame sees at X
    // 12..28, Y 80 - 18..80 - 12 = 62..68, Z 30 - 5 = 25.
    struct Case {
        const char* why;
        bool counterClockwise;  // the loop as picked, seen from above
    } const cases[] = {{"picked counter-clockwise", true}, {"picked clockwise", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        rvOpContour op;
        op.SetTool(MillimetreFlatTool(4.0));
        op.AddContour(ContourSelection(ToPolylinef(RectLoop(10, 10, 30, 20), 5, !c.counterClockwise)));
        ASSERT_TRUE(op.Calculate(TurnedBlock(), TurnedOver().GetTransform(), MakeProgress()));
        const std::vector<RecordedCut> cuts = ReadCuts(Replay(op), "Contour");
        ASSERT_EQ(cuts.size(), 1u) << "one lap: no stepdown";
        const BoundingBox box = FeedBox(cuts);
        EXPECT_NEAR(box.min.x, 12, kFloat);
        EXPECT_NEAR(box.max.x, 28, kFloat);
        EXPECT_NEAR(box.min.y, 62, kFloat);
        EXPECT_NEAR(box.max.y, 68, kFloat);
        EXPECT_NEAR(box.min.z, 25, kFloat);
        EXPECT_NEAR(box.max.z, 25, kFloat);
        // The offset in the part's own coordinates runs one way round seen
        // from above; the lap, seen from the turned part's top, which is the
        // part's underside, runs the same way round: the cutter meets the
        // wall with the same side of its flutes (climb stays climb).
        const CPolylinef& offset = op.GetContours()->front().offsets.front();
        std::vector<Point> model;
        for (const Pointf& p : offset.points_) model.push_back(Point(p));
        model.push_back(model.front());
        EXPECT_GT(SignedArea(model) * SignedArea(cuts[0].feeds), 0.0);
    }
}

TEST(TurnedFramePicks, APocketLoopTurnsWithThePartAndItsFloorWithIt)
{
    // The loop (10, 10)..(40, 30) at z 12 with a 4 mm cutter: the rings lie
    // within X 12..38, Y 80 - 28..80 - 12 = 52..68, cut from the turned
    // block's top (Z 30) down to the floor at Z 30 - 12 = 18.
    rvOpPocket op;
    op.SetTool(MillimetreFlatTool(4.0));
    op.SetStepover(Dimension::MM(1.5));
    op.SetStepdown(Dimension::MM(5));
    op.AddContour(ContourSelection(ToPolylinef(RectLoop(10, 10, 40, 30), 12)));
    ASSERT_TRUE(op.Calculate(TurnedBlock(), TurnedOver().GetTransform(), MakeProgress()));
    BoundingBox box;
    for (const OutputCall& call : Replay(op))
        if (call.kind == OutputCall::Kind::Feed) box.Extend(call.a);
    ASSERT_TRUE(box.IsValid());
    EXPECT_NEAR(box.min.x, 12, kFloat);
    EXPECT_NEAR(box.max.x, 38, kFloat);
    EXPECT_NEAR(box.min.y, 52, kFloat);
    EXPECT_NEAR(box.max.y, 68, kFloat);
    EXPECT_NEAR(box.min.z, 18, kFloat) << "the floor, turned";
    EXPECT_NEAR(box.max.z, 26, kFloat) << "the 12 mm split into three even levels, none deeper than 5";
}

TEST(TurnedFramePicks, DrillPositionsTurnWithThePart)
{
    // (10, 20) drilled to z 3 and (50, 60) to z -1: the frame sees them at
    // (10, 60) to Z 27 and (50, 20) to Z 31.
    rvOpDrilling op;
    op.AddLocation(10, 20, 3);
    op.AddLocation(50, 60, -1);
    const MachineRegion::Polylines everywhere(std::vector<CPolylinef>{ToPolylinef(RectLoop(-1, -1, 101, 81), 0)});
    ASSERT_TRUE(op.Calculate(nullptr, nullptr, TurnedBlock(), everywhere, TurnedOver().GetTransform(),
                             MakeProgress()));
    std::vector<Point> holes;
    Point at;
    for (const OutputCall& call : Replay(op)) {
        if (call.kind == OutputCall::Kind::RapidXY) at = call.a;
        if (call.kind == OutputCall::Kind::Drill) holes.push_back(Point(at.x, at.y, call.value));
    }
    std::sort(holes.begin(), holes.end(), [](const Point& a, const Point& b) { return a.x < b.x; });
    ASSERT_EQ(holes.size(), 2u);
    EXPECT_LT(holes[0].Distance(Point(10, 60, 27)), 1e-9);
    EXPECT_LT(holes[1].Distance(Point(50, 20, 31)), 1e-9);
}

// The set-up's boundary, drawn on the part, turns with it: of two holes at
// (30, 10) and (30, 70), beside the fixture's part, the boundary (0, 0)..
// (50, 40) keeps the first, which the turned frame sees at (30, 70).
class TurnedFrameBoundary : public SetupCalculation {};

TEST_F(TurnedFrameBoundary, KeepsTheHolesItHoldsOnThePart)
{
    setup.SetStock(MakeRectStock(Point(0, 0, 0), Point(100, 80, 30)));
    setup.SetFrame(TurnedOver());
    setup.SetBoundaries({CPolyline(ToPolylinef(RectLoop(0, 0, 50, 40), 0))}, {});
    auto op = std::make_shared<rvOpDrilling>();
    op->SetTool(MillimetreFlatTool(4.0));
    op->AddLocation(30, 10, 5);
    op->AddLocation(30, 70, 5);
    setup.AddOperation(op);
    ASSERT_TRUE(Run()) << Why();
    std::vector<Point> xy;
    for (const OutputCall& call : Replay(*op))
        if (call.kind == OutputCall::Kind::RapidXY) xy.push_back(call.a);
    ASSERT_EQ(xy.size(), 1u);
    EXPECT_NEAR(xy[0].x, 30, 1e-9);
    EXPECT_NEAR(xy[0].y, 70, 1e-9);
}

TEST(TurnedFramePicks, IntoFrameKeepsAFrameThatOnlyMovesAsItIs)
{
    // A frame moved, not turned: the path moves and keeps its order.
    const CPolylinef path(Pointf(1, 2, 3), Pointf(4, 5, 6), Pointf(7, 8, 9));
    const CPolylinef moved = IntoFrame(path, RigidTransform::AtOrigin(Point(1, 1, 1)));
    ASSERT_EQ(moved.Size(), 3);
    EXPECT_EQ(Point(moved[0]), Point(0, 1, 2));
    EXPECT_EQ(Point(moved[2]), Point(6, 7, 8));
    EXPECT_FALSE(LooksFromBelow(RigidTransform::AtOrigin(Point(1, 1, 1))));
    EXPECT_TRUE(LooksFromBelow(TurnedOver().GetTransform()));
}

}  // namespace

}  // namespace turned_frame_picks_test
