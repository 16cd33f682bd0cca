// The pocket calculation: the levels it cuts every ring at, the frame its
// contours are moved into, the values it refuses before any move, and how it
// ends on a cancellation and inside a set-up.
#include "camlib/op_pocket.h"

#include "camlib/cam_setup.h"
#include "rv/progress.h"
#include "rv/rigid_transform.h"
#include "support/op_2d_fixtures.h"
#include "support/recorded_cuts.h"
#include "support/setup_calculation_fixture.h"
#include "support/thrown_message.h"
#include "support/wall_oracle.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace op_pocket_calculate_test {

namespace {

using namespace camlib::test;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A pocket of the rectangle 0..30 x 0..20 with a square island, picked at
// the heights given (wall, island), cut by a 4 mm cutter 1.5 mm apart.
rvOpPocket RectanglePocket(float wallZ, float islandZ)
{
    rvOpPocket op;
    op.SetTool(MillimetreFlatTool(4.0));
    op.SetStepoverMM(1.5);
    op.AddContour(ContourSelection(ToPolylinef(RectLoop(0, 0, 30, 20), wallZ)));
    op.AddContour(ContourSelection(ToPolylinef(RectLoop(12, 7, 18, 13), islandZ)));
    return op;
}

// Every cut at its ring's levels in order, each with the XY path of the
// ring's first level and every vertex at the level as stored.
void ExpectLevels(const std::vector<RecordedCut>& cuts, const std::vector<double>& heights)
{
    const std::size_t n = heights.size();
    ASSERT_FALSE(cuts.empty());
    ASSERT_EQ(cuts.size() % n, 0u) << "every ring at every level";
    for (std::size_t k = 0; k < cuts.size(); ++k) {
        SCOPED_TRACE(k);
        const RecordedCut& cut = cuts[k];
        const RecordedCut& first = cuts[k - k % n];
        // The depth split into levels by a division: 1e-12 mm.
        EXPECT_NEAR(cut.z, heights[k % n], 1e-12);
        ASSERT_GE(cut.feeds.size(), 2u);
        ASSERT_EQ(cut.feeds.size(), first.feeds.size());
        EXPECT_EQ(cut.start.x, cut.feeds[0].x) << "plunged at the ring's start";
        EXPECT_EQ(cut.start.y, cut.feeds[0].y);
        for (std::size_t i = 0; i < cut.feeds.size(); ++i) {
            EXPECT_EQ(cut.feeds[i].x, first.feeds[i].x);
            EXPECT_EQ(cut.feeds[i].y, first.feeds[i].y);
            EXPECT_EQ(cut.feeds[i].z, double(float(cut.z)));
        }
    }
}

TEST(PocketCalculation, LevelsOfEveryRing)
{
    struct Case {
        const char* name;
        float wallZ, islandZ;  // heights of the picked paths
        double boxBottom, boxTop;
        Dimension stepdown;
        std::vector<double> heights;
    } const cases[] = {
        {"no stepdown: one level, at the floor", 0, 0, -5, 10, Dimension(), {0.0}},
        {"a depth of 10 by 4: even thirds", 0, 0, -5, 10, Dimension::MM(4.0), {10 - 10.0 / 3, 10 - 20.0 / 3, 0.0}},
        {"paths above the box bottom set the floor", 2, 2, 0, 10, Dimension::MM(5.0), {6.0, 2.0}},
        {"paths below the box bottom are cut to it", -3, -3, 0, 10, Dimension::MM(5.0), {5.0, 0.0}},
        {"the lowest path sets the floor for every ring", 3, 1, 0, 10, Dimension::MM(4.5), {5.5, 1.0}},
        {"a stepdown equal to the depth: one level", 0, 0, -5, 10, Dimension::MM(10.0), {0.0}},
        {"an infinite stepdown: one level", 0, 0, -5, 10, Dimension::MM(kInf), {0.0}},
        {"a stepdown in inches (2.54 mm)", 5, 5, 0, 10, Dimension::Inch(0.1), {7.5, 5.0}},
        {"paths at the box top: one level there", 10, 10, 0, 10, Dimension::MM(1.0), {10.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rvOpPocket op = RectanglePocket(c.wallZ, c.islandZ);
        op.SetStepdown(c.stepdown);
        ASSERT_TRUE(op.Calculate(Box(-10, -10, c.boxBottom, 40, 30, c.boxTop), RigidTransform(), MakeProgress()));
        EXPECT_FALSE(op.IsDirty());
        ExpectLevels(ReadCuts(Replay(op), "pocket"), c.heights);
    }
}

TEST(PocketCalculation, UnsetAgainMeansOneLevel)
{
    rvOpPocket op = RectanglePocket(0, 0);
    op.SetStepdownMM(2.5);
    ASSERT_TRUE(op.Calculate(Box(-10, -10, 0, 40, 30, 10), RigidTransform(), MakeProgress()));
    ExpectLevels(ReadCuts(Replay(op), "pocket"), {7.5, 5.0, 2.5, 0.0});
    op.SetStepdown(Dimension());
    ASSERT_TRUE(op.Calculate(Box(-10, -10, 0, 40, 30, 10), RigidTransform(), MakeProgress()));
    ExpectLevels(ReadCuts(Replay(op), "pocket"), {0.0});
}

TEST(PocketCalculation, PathsAreMovedIntoTheSetUpFrame)
{
    // The same pocket picked in model coordinates 100 mm to the right and
    // 3 mm up, calculated in a frame whose origin lies there, gives the
    // rings of the pocket picked at the origin.
    const Point origin(100, -40, 3);
    rvOpPocket atOrigin = RectanglePocket(0, 0);
    rvOpPocket moved;
    moved.SetTool(MillimetreFlatTool(4.0));
    moved.SetStepoverMM(1.5);
    for (const Loop& loop : {RectLoop(0, 0, 30, 20), RectLoop(12, 7, 18, 13)})
        moved.AddContour(ContourSelection(ToPolylinef(Shifted(loop, origin.x, origin.y), 3.0f)));
    const BoundingBox box = Box(-10, -10, -5, 40, 30, 10);
    ASSERT_TRUE(atOrigin.Calculate(box, RigidTransform(), MakeProgress()));
    ASSERT_TRUE(moved.Calculate(box, RigidTransform::AtOrigin(origin), MakeProgress()));
    const std::vector<RecordedCut> a = ReadCuts(Replay(atOrigin), "pocket");
    const std::vector<RecordedCut> b = ReadCuts(Replay(moved), "pocket");
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 0; k < a.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(b[k].z, 0.0) << "the floor moved down with the frame";
        ASSERT_EQ(a[k].feeds.size(), b[k].feeds.size());
        for (std::size_t i = 0; i < a[k].feeds.size(); ++i) {
            // Float sums of the move: one float step at 130 mm.
            EXPECT_NEAR(a[k].feeds[i].x, b[k].feeds[i].x, 2e-5);
            EXPECT_NEAR(a[k].feeds[i].y, b[k].feeds[i].y, 2e-5);
        }
    }
}

TEST(PocketCalculation, FlipAndOffsetsOfASelectionAreNotUsed)
{
    rvOpPocket plain = RectanglePocket(0, 0);
    rvOpPocket flipped = plain;
    for (ContourSelection& contour : *flipped.GetContours()) {
        contour.flip = true;
        contour.Offset(5.0);
    }
    const BoundingBox box = Box(-10, -10, -5, 40, 30, 10);
    ASSERT_TRUE(plain.Calculate(box, RigidTransform(), MakeProgress()));
    ASSERT_TRUE(flipped.Calculate(box, RigidTransform(), MakeProgress()));
    EXPECT_EQ(Replay(flipped), Replay(plain));
}

TEST(PocketCalculation, NoContoursNoMoves)
{
    rvOpPocket op;
    auto progress = MakeProgress();
    ASSERT_TRUE(op.Calculate(Box(0, 0, 0, 20, 10, 10), RigidTransform(), progress));
    EXPECT_FALSE(op.IsDirty());
    EXPECT_TRUE(progress->IsDone());
    EXPECT_EQ(Replay(op), std::vector<OutputCall>{CommentCall("pocket")});
}

TEST(PocketCalculation, ValuesThatCannotBeCutWithFailBeforeAnyMove)
{
    // Each row breaks one value of a pocket that has calculated before, so
    // that a stale toolpath would show. The message must name what is
    // wrong: the set-up shows it to the user after the operation's name.
    const BoundingBox good = Box(-10, -10, -5, 40, 30, 10);
    BoundingBox notFinite = good;
    notFinite.max.z = kNaN;
    BoundingBox upsideDown = good;
    upsideDown.SetMinZ(12.0);
    const char* const badBox = "the machining box is empty, inverted or not finite";
    const char* const badStepdown = "the stepdown must be a number greater than 0";
    const char* const badStepover = "the stepover must be a number of at least 0.001 mm";
    struct Case {
        const char* name;
        Dimension stepdown, stepover;
        BoundingBox box;
        const char* message;
    } const cases[] = {
        {"zero stepdown", Dimension::MM(0.0), Dimension::MM(1.5), good, badStepdown},
        {"negative stepdown", Dimension::MM(-1.0), Dimension::MM(1.5), good, badStepdown},
        {"negative stepdown in inches", Dimension::Inch(-0.1), Dimension::MM(1.5), good, badStepdown},
        {"stepdown not a number", Dimension::MM(kNaN), Dimension::MM(1.5), good, badStepdown},
        {"a stepdown that needs a million levels", Dimension::MM(1.5e-5), Dimension::MM(1.5), good,
         "the stepdown is too small for the depth (more than 100000 levels)"},
        {"zero stepover", Dimension(), Dimension::MM(0.0), good, badStepover},
        {"negative stepover", Dimension(), Dimension::MM(-2.0), good, badStepover},
        {"stepover not a number", Dimension(), Dimension::MM(kNaN), good, badStepover},
        {"stepover finer than the offsetting's grid", Dimension(), Dimension::MM(0.0005), good, badStepover},
        {"infinite stepover", Dimension(), Dimension::MM(kInf), good, badStepover},
        {"unset stepover", Dimension(), Dimension(), good, badStepover},
        {"box corner not a number", Dimension(), Dimension::MM(1.5), notFinite, badBox},
        {"box upside down", Dimension(), Dimension::MM(1.5), upsideDown, badBox},
        {"empty box", Dimension(), Dimension::MM(1.5), BoundingBox(), badBox},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rvOpPocket op = RectanglePocket(0, 0);
        ASSERT_TRUE(op.Calculate(good, RigidTransform(), MakeProgress()));
        op.SetStepdown(c.stepdown);
        op.SetStepover(c.stepover);
        EXPECT_EQ(rv::test::ThrownMessage([&] { op.Calculate(c.box, RigidTransform(), MakeProgress()); }), c.message);
        EXPECT_TRUE(op.IsDirty());
        EXPECT_EQ(Replay(op).size(), 1u) << "only the title: the old moves are gone, no new one was made";
    }
}

TEST(PocketCalculation, CancelledPocketingLeavesNoMoves)
{
    rvOpPocket op = RectanglePocket(0, 0);
    auto progress = MakeProgress();
    progress->Cancel();
    EXPECT_FALSE(op.Calculate(Box(-10, -10, -5, 40, 30, 10), RigidTransform(), progress));
    EXPECT_TRUE(op.IsDirty());
    EXPECT_EQ(Replay(op).size(), 1u);
}

TEST(PocketCalculation, FinishesItsProgressNode)
{
    rvOpPocket op = RectanglePocket(0, 0);
    auto progress = MakeProgress();
    ASSERT_TRUE(op.Calculate(Box(-10, -10, -5, 40, 30, 10), RigidTransform(), progress));
    EXPECT_TRUE(progress->IsDone());
    // A calculation without a node makes its own.
    EXPECT_TRUE(op.Calculate(Box(-10, -10, -5, 40, 30, 10), RigidTransform(), nullptr));
}

TEST_F(SetupCalculation, PocketStepdownOfZeroIsReportedByName)
{
    // The set-up's box runs from its maximum depth (6 mm) below the stock
    // top (10 mm) to the top; the pocket is picked at the box bottom, on
    // the part's top (a part higher would be cut into, and the pocket left
    // out of the program).
    part = std::make_shared<OutlinedPart>();
    part->mesh.AddMesh(BoxMesh(Point(2, 2, 0), Point(18, 18, 4), false));
    part->outline.push_back(CPolyline2d(Rect2d(2, 2, 18, 18)));
    auto op = std::make_shared<rvOpPocket>();
    op->SetTool(MillimetreFlatTool(3.0));
    op->SetStepoverMM(1.0);
    op->AddContour(ContourSelection(ToPolylinef(RectLoop(2, 2, 18, 18), 4.0f)));
    op->SetStepdownMM(0.0);
    setup.AddOperation(op);
    EXPECT_FALSE(Run());
    EXPECT_EQ(message, L"Pocket: the stepdown must be a number greater than 0");
    EXPECT_TRUE(op->IsDirty());

    // Mended, the same set-up cuts every ring at 7 and 4 mm.
    op->SetStepdownMM(3.0);
    ASSERT_TRUE(Run()) << Why();
    EXPECT_FALSE(op->IsDirty());
    ExpectLevels(ReadCuts(Replay(*op), "pocket"), {7.0, 4.0});
}

}  // namespace

}  // namespace op_pocket_calculate_test
