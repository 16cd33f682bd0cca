// The stock-edge preparation's calculation: the rectangle the cutter runs
// on, the laps it cuts, the values it refuses before any move, and its
// message inside a set-up.
#include "camlib/op_stock_edge_prep.h"

#include "camlib/cam_setup.h"
#include "camlib/tool.h"
#include "rv/progress.h"
#include "rv/rigid_transform.h"
#include "support/op_2d_fixtures.h"
#include "support/recorded_cuts.h"
#include "support/setup_calculation_fixture.h"
#include "support/thrown_message.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace op_stock_edge_prep_calculate_test {

namespace {

using namespace camlib::test;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Both arguments are in millimetres. The tool and the margins keep their defaults, which do not
// affect the lap heights tested with this helper.
rvOpStockEdgePrep EdgePrep(double maxDepth, double stepdown)
{
    rvOpStockEdgePrep op;
    op.SetMaxDepth(maxDepth);
    op.SetStepdownMM(stepdown);
    return op;
}

// The depth is first limited to the box height, then divided into the fewest equal laps no higher
// than the stepdown. Depth 6 by 2.5 is 2.4, so 3 laps of 2 mm: from a top of 32 they lie at 30, 28
// and 26. Depth 5 in a box 3 mm high becomes 3, and by 2 that makes 2 laps of 1.5 mm. An unusable
// stepdown counts as 1 mm.
TEST(StockEdgePrepCalculation, LapsFromTheTopDownToTheMaximumDepth)
{
    // The box is 100 x 50 mm; its heights, the maximum depth and the
    // stepdown change. The heights are computed in doubles as the plunges
    // carry them: 1e-12 mm allows for the division of the depth into laps.
    struct Case {
        const char* name;
        double boxBottom, boxTop;
        double maxDepth, stepdown;
        std::vector<double> heights;  // empty: no lap
    } const cases[] = {
        {"a depth of 5 by 2: three even laps", -5, 0, 5, 2, {-5.0 / 3, -10.0 / 3, -5}},
        {"the defaults: one lap 2 mm down", -10, 0, 2, 2, {-2}},
        {"no depth: one lap at the top", -5, 0, 0, 2, {0}},
        {"a depth beyond the box: the last lap at its bottom", -3, 0, 5, 2, {-1.5, -3}},
        {"an infinite depth: down to the box bottom", -3, 0, kInf, 2, {-1.5, -3}},
        {"stepdown 0: laps 1 mm apart", -10, 0, 3, 0, {-1, -2, -3}},
        {"a negative stepdown: laps 1 mm apart", -10, 0, 2, -4, {-1, -2}},
        {"a stepdown that is not a number: laps 1 mm apart", -10, 0, 2, kNaN, {-1, -2}},
        {"an infinite stepdown: one lap", -10, 0, 4, kInf, {-4}},
        {"a box above zero", 20, 32, 6, 2.5, {30, 28, 26}},
        {"a negative depth cuts nothing", -5, 0, -1, 2, {}},
        {"a deeply negative depth cuts nothing", -5, 0, -50, 2, {}},
        {"a negative infinite depth cuts nothing", -5, 0, -kInf, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rvOpStockEdgePrep op = EdgePrep(c.maxDepth, c.stepdown);
        auto progress = MakeProgress();
        // Returns true for the negative depths as well: cutting nothing is a finished calculation
        // there, which leaves the operation clean and the progress done, with no cuts recorded.
        ASSERT_TRUE(op.Calculate(Box(0, 0, c.boxBottom, 100, 50, c.boxTop), RigidTransform(), progress));
        EXPECT_FALSE(op.IsDirty());
        EXPECT_TRUE(progress->IsDone());
        const std::vector<RecordedCut> cuts = ReadCuts(Replay(op), "Stock Edge Prep");
        ASSERT_EQ(cuts.size(), c.heights.size());
        for (std::size_t k = 0; k < cuts.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_NEAR(cuts[k].z, c.heights[k], 1e-12);
            // Four sides take five feeds because the first goes to the corner where the cutter has
            // just plunged. The other four run round the rectangle and back to that corner.
            ASSERT_EQ(cuts[k].feeds.size(), 5u);
            // The feeds carry floats and the plunge a double. A height such as -5/3 has no exact
            // float, so the plunge height is rounded the same way before the exact comparison.
            for (const Point& p : cuts[k].feeds) EXPECT_EQ(p.z, double(float(cuts[k].z)));
        }
    }
}

// The margin is measured to the cutter's inner edge, so the centre runs one radius further out:
// low side = box minimum + margin - radius, high side = box maximum - margin + radius. With a
// 3.175 mm cutter and a margin of 2 on a 100 mm side, that is 0 + 2 - 1.5875 = 0.4125 and 100 - 2
// + 1.5875 = 99.5875.
TEST(StockEdgePrepCalculation, TheCutterRunsTheMarginsInsideTheBox)
{
    // The corners of the rectangle the cutter's centre runs on, counter-
    // clockwise from the low one and back to it. Stored as floats: 4e-6 mm
    // at 100 mm.
    struct Case {
        const char* name;
        std::shared_ptr<CTool> tool;
        double xMargin, yMargin;
        BoundingBox box;
        // The low and high corners of the centre's rectangle, not of the box. With a margin of
        // half the box they are still one diameter apart (47 and 53 for a 6 mm cutter), so the
        // rectangle does not collapse.
        double x0, y0, x1, y1;
    } const cases[] = {
        {"a 3.175 mm cutter, margins of 2 mm", MillimetreFlatTool(3.175), 2, 2, Box(0, 0, -5, 100, 50, 0), 0.4125,
         0.4125, 99.5875, 49.5875},
        {"the default tool (1/8 inch)", MakeDefaultOperationTool(), 2, 2, Box(0, 0, -5, 100, 50, 0), 0.4125, 0.4125,
         99.5875, 49.5875},
        {"margins of their own on each axis", MillimetreFlatTool(6), 5, 1, Box(-20, 10, -5, 40, 30, 0), -18, 8, 38,
         32},
        {"no margins: the cutter's edge on the box", MillimetreFlatTool(6), 0, 0, Box(0, 0, -5, 100, 50, 0), -3, -3,
         103, 53},
        {"negative margins: outside the box", MillimetreFlatTool(6), -1, -2, Box(0, 0, -5, 100, 50, 0), -4, -5, 104,
         55},
        {"margins of half the box: the cutter's edges meet", MillimetreFlatTool(6), 50, 25, Box(0, 0, -5, 100, 50, 0),
         47, 22, 53, 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rvOpStockEdgePrep op;
        op.SetTool(c.tool);
        // Depth and stepdown stay at their defaults of 2 mm each, which gives the single lap
        // expected below.
        op.SetMargins(c.xMargin, c.yMargin);
        ASSERT_TRUE(op.Calculate(c.box, RigidTransform(), MakeProgress()));
        const std::vector<Point> corners = {Point(c.x0, c.y0, 0), Point(c.x1, c.y0, 0), Point(c.x1, c.y1, 0),
                                            Point(c.x0, c.y1, 0), Point(c.x0, c.y0, 0)};
        // The outline holds doubles and so gets the tight tolerance; the looser one is for the
        // recorded moves. Its height is 0 whatever the lap, as the laps bring their own heights.
        const CPolyline& outline = op.GetOutline();
        ASSERT_EQ(outline.Size(), 5);
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(outline[i].x, corners[i].x, 1e-12);
            EXPECT_NEAR(outline[i].y, corners[i].y, 1e-12);
            EXPECT_EQ(outline[i].z, 0.0);
        }
        const std::vector<RecordedCut> cuts = ReadCuts(Replay(op), "Stock Edge Prep");
        ASSERT_EQ(cuts.size(), 1u);
        EXPECT_NEAR(cuts[0].start.x, c.x0, 4e-6);
        EXPECT_NEAR(cuts[0].start.y, c.y0, 4e-6);
        ASSERT_EQ(cuts[0].feeds.size(), 5u);
        for (std::size_t i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(cuts[0].feeds[i].x, corners[i].x, 4e-6);
            EXPECT_NEAR(cuts[0].feeds[i].y, corners[i].y, 4e-6);
        }
    }
}

TEST(StockEdgePrepCalculation, ContoursAndOriginDoNotChangeTheMoves)
{
    rvOpStockEdgePrep plain;
    // Copied before anything is added or calculated, so the two operations differ in the contour
    // alone, and their calculations in that and the origin.
    rvOpStockEdgePrep picked = plain;
    picked.AddContour(ContourSelection(CPolylinef(Pointf(2, 2, 0), Pointf(8, 2, 0), Pointf(8, 8, 0))));
    const BoundingBox box = Box(-5, -5, -6, 15, 12, 0);
    ASSERT_TRUE(plain.Calculate(box, RigidTransform(), MakeProgress()));
    // The box is passed unchanged while the origin moves to (30, 40, 5). Equal replays show that
    // the box is used in the coordinates it comes in, without being shifted by the origin.
    ASSERT_TRUE(picked.Calculate(box, RigidTransform::AtOrigin(Point(30, 40, 5)), MakeProgress()));
    EXPECT_EQ(Replay(picked), Replay(plain));
}

// The margin limit is half the box, 50 in x and 25 in y, so 50.5 and 26 are refused while exactly
// half is allowed, as the rectangle test above shows. Minus infinity is below the limit but
// refused too, with the same message. A depth of 10 by 1e-5 would need 1000000 laps, ten times the
// limit of 100000.
TEST(StockEdgePrepCalculation, ValuesThatCannotBeCutWithFailBeforeAnyMove)
{
    // Each row breaks one value of an operation that has calculated before,
    // so that a stale toolpath would show. The message names what is wrong.
    const BoundingBox good = Box(0, 0, -10, 100, 50, 0);
    // A copy of the good box with one bad coordinate, which is enough to have the whole box
    // refused.
    BoundingBox notFinite = good;
    notFinite.min.x = -kInf;
    const char* const badX = "the x margin must be a number no greater than half the machining box's size in x";
    const char* const badY = "the y margin must be a number no greater than half the machining box's size in y";
    struct Case {
        const char* name;
        double maxDepth, stepdown, xMargin, yMargin;
        BoundingBox box;
        const char* message;
    } const cases[] = {
        {"maximum depth not a number", kNaN, 2, 2, 2, good, "the maximum depth must be a number"},
        {"x margin past the middle (laps through the stock)", 2, 2, 50.5, 2, good, badX},
        {"y margin past the middle", 2, 2, 2, 26, good, badY},
        {"x margin not a number", 2, 2, kNaN, 2, good, badX},
        {"y margin not a number", 2, 2, 2, kNaN, good, badY},
        {"x margin infinitely far outside", 2, 2, -kInf, 2, good, badX},
        {"a stepdown that needs a million laps", 10, 1e-5, 2, 2, good,
         "the stepdown is too small for the depth (more than 100000 levels)"},
        {"box not finite", 2, 2, 2, 2, notFinite, "the machining box is empty, inverted or not finite"},
        {"empty box", 2, 2, 2, 2, BoundingBox(), "the machining box is empty, inverted or not finite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rvOpStockEdgePrep op;
        // Has to succeed first: it leaves real moves in the operation, without which the replay
        // check at the end could not tell cleared moves from moves that were never made.
        ASSERT_TRUE(op.Calculate(good, RigidTransform(), MakeProgress()));
        // The parameters are changed as a whole copy, so the tool and the other values not in the
        // table stay as they were in the calculation that succeeded.
        StockPrepParameters p = op.GetParameters();
        p.maxDepth = c.maxDepth;
        p.stepdown = c.stepdown;
        p.xMargin = c.xMargin;
        p.yMargin = c.yMargin;
        op.SetParameters(p);
        // The refusal arrives as an exception, not as a false result, and ThrownMessage hands back
        // its text for the comparison.
        EXPECT_EQ(rv::test::ThrownMessage([&] { op.Calculate(c.box, RigidTransform(), MakeProgress()); }), c.message);
        EXPECT_TRUE(op.IsDirty());
        EXPECT_EQ(Replay(op).size(), 1u) << "only the title: the old moves are gone, no new one was made";
    }
}

// A missing tool makes Calculate return false, where the bad values above make it throw. The
// calculation before it gives the operation moves, so that the single title entry at the end shows
// they were dropped.
TEST(StockEdgePrepCalculation, WithoutAToolNothingIsCut)
{
    rvOpStockEdgePrep op;
    ASSERT_TRUE(op.Calculate(Box(0, 0, -10, 100, 50, 0), RigidTransform(), MakeProgress()));
    StockPrepParameters toolless = op.GetParameters();
    toolless.tool.reset();
    op.SetParameters(toolless);
    EXPECT_FALSE(op.Calculate(Box(0, 0, -10, 100, 50, 0), RigidTransform(), MakeProgress()));
    EXPECT_TRUE(op.IsDirty());
    EXPECT_EQ(Replay(op).size(), 1u);
}

// Half of 20 is 10, so a margin of 10.5 is refused. Inside a set-up the exception does not reach
// the caller: Run returns false, and the message is the operation's name, a colon and the
// exception's text.
TEST_F(SetupCalculation, StockEdgeMarginTooLargeIsReportedByName)
{
    // The stock is 20 mm square: margins of 10.5 mm would cross.
    auto op = std::make_shared<rvOpStockEdgePrep>();
    op->SetMargins(10.5, 2.0);
    setup.AddOperation(op);
    EXPECT_FALSE(Run());
    EXPECT_EQ(message,
              L"Stock Edge Prep: the x margin must be a number no greater than half the machining box's size in x");
    EXPECT_TRUE(op->IsDirty());

    // Mended, the set-up cuts laps 3 mm apart from the stock top (10 mm)
    // down to 6 mm below it.
    op->SetMargins(2.0, 2.0);
    // The set-up shares this operation through its pointer, so the changes take effect in the next
    // Run without adding it again.
    op->SetMaxDepth(6.0);
    op->SetStepdownMM(3.0);
    ASSERT_TRUE(Run()) << Why();
    EXPECT_FALSE(op->IsDirty());
    const std::vector<RecordedCut> cuts = ReadCuts(Replay(*op), "Stock Edge Prep");
    ASSERT_EQ(cuts.size(), 2u);
    // Depth 6 by 3 makes two laps, at 10 - 3 = 7 and 10 - 6 = 4. These whole numbers are exact in
    // doubles, so no tolerance is needed.
    EXPECT_EQ(cuts[0].z, 7.0);
    EXPECT_EQ(cuts[1].z, 4.0);
}

}  // namespace

}  // namespace op_stock_edge_prep_calculate_test
