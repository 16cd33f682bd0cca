// The facing calculation: the levels it cuts, the shape of its moves, the
// values it refuses before any move, and how it ends without a tool, on a
// cancellation and inside a set-up.
#include "camlib/op_face.h"

#include "camlib/cam_setup.h"
#include "rv/bounding_box.h"
#include "rv/exception.h"
#include "rv/progress.h"
#include "rv/rigid_transform.h"
#include "support/recorded_cuts.h"
#include "support/recording_output.h"
#include "support/setup_calculation_fixture.h"
#include "support/thrown_message.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace op_face_calculate_test {

namespace {

using namespace camlib::test;

// Every ordered comparison with NaN is false, so a check written as "value <= 0" would let it
// through. That is why the refusal tests have rows of their own for it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Takes the lower corner first, then the upper one. Equal coordinates are allowed and give the
// flat boxes used below.
BoundingBox Box(double x0, double y0, double z0, double x1, double y1, double z1)
{
    return BoundingBox(Point(x0, y0, z0), Point(x1, y1, z1));
}

// An operation without moves still writes its title, so a result of one call is how the tests
// below recognise an empty toolpath.
std::vector<OutputCall> Replay(rvOpFace& op)
{
    RecordingOutput out;
    EXPECT_TRUE(op.Output(&out, MakeProgress()));
    return out.calls;
}

// The expected heights follow one rule: the depth is the smaller of the maximum depth and the box
// height, divided evenly into the fewest levels that do not exceed the stepdown. For 2.5 mm at 1
// mm that is three levels of 0.833 mm, at about 9.167, 8.333 and 7.5 from a top of 10. A depth of
// zero still gives one level, at the top.
TEST(FacingCalculation, LevelsOfTheEdgeCases)
{
    // The box is 20 x 10 mm from the origin; only its heights change. Every
    // pass polyline is cut at the listed heights in order before the next
    // one. The heights are computed in doubles as the plunges carry them:
    // 1e-12 mm allows for the division of the depth into levels.
    struct Case {
        const char* name;
        double boxBottom, boxTop;
        double maxDepth, stepdown;
        std::vector<double> heights;
    } const cases[] = {
        {"the defaults on a deep box: 1 mm each", 0.0, 10.0, 2.0, 1.0, {9.0, 8.0}},
        {"a box shallower than the depth: one level at its bottom", 9.5, 10.0, 2.0, 1.0, {9.5}},
        {"no depth: one level at the top", 0.0, 10.0, 0.0, 1.0, {10.0}},
        {"a stepdown beyond the depth: one level at the floor", 0.0, 10.0, 2.0, 5.0, {8.0}},
        {"a stepdown equal to the depth", 0.0, 10.0, 2.0, 2.0, {8.0}},
        {"a depth that is no multiple: even levels, none deeper than the step", 0.0, 10.0, 2.5, 1.0,
         {10.0 - 2.5 / 3, 10.0 - 5.0 / 3, 7.5}},
        {"a flat box: one level at its top", 10.0, 10.0, 2.0, 1.0, {10.0}},
        {"a box below zero", -30.0, -12.0, 1.5, 0.5, {-12.5, -13.0, -13.5}},
        {"an infinite stepdown: the whole depth at once", 0.0, 10.0, 2.0, std::numeric_limits<double>::infinity(),
         {8.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rvOpFace op;
        op.SetMaxDepth(c.maxDepth);
        op.SetStepdownMM(c.stepdown);
        ASSERT_TRUE(op.Calculate(Box(0, 0, c.boxBottom, 20, 10, c.boxTop), RigidTransform(), MakeProgress()));
        EXPECT_FALSE(op.IsDirty());
        const std::vector<RecordedCut> cuts = ReadCuts(Replay(op), "Facing");
        const std::size_t n = c.heights.size();
        ASSERT_FALSE(cuts.empty());
        // Each pass contributes one cut for every level, so the total must be a multiple of the
        // number of levels. A remainder would mean that some pass was not cut to the full depth.
        ASSERT_EQ(cuts.size() % n, 0u);
        for (std::size_t k = 0; k < cuts.size(); ++k) {
            SCOPED_TRACE(k);
            const RecordedCut& cut = cuts[k];
            // With three levels, cut 4 has k % n = 1 and is compared with cut 3, the top level of
            // the second pass.
            const RecordedCut& first = cuts[k - k % n];  // the same pass's first level
            EXPECT_NEAR(cut.z, c.heights[k % n], 1e-12);
            ASSERT_EQ(cut.feeds.size(), first.feeds.size());
            for (std::size_t i = 0; i < cut.feeds.size(); ++i) {
                EXPECT_EQ(cut.feeds[i].x, first.feeds[i].x);
                EXPECT_EQ(cut.feeds[i].y, first.feeds[i].y);
                // The plunge height is a double while the vertices are stored as floats. For a
                // height such as 9.1667 the two can differ by almost 5e-7, so the height is
                // rounded the same way before the exact comparison.
                EXPECT_EQ(cut.feeds[i].z, double(float(cut.z))) << "every vertex at the level, as stored";
            }
        }
    }
}

TEST(FacingCalculation, EachCutPlungesAtItsPassStart)
{
    rvOpFace op;
    ASSERT_TRUE(op.Calculate(Box(0, 0, 0, 20, 10, 5), RigidTransform(), MakeProgress()));
    const std::vector<RecordedCut> cuts = ReadCuts(Replay(op), "Facing");
    ASSERT_FALSE(cuts.empty());
    for (const RecordedCut& cut : cuts) {
        // One vertex would only repeat the plunge point; a real cut needs a second one to move to.
        ASSERT_GE(cut.feeds.size(), 2u);
        // The tool goes down exactly where the pass begins. A difference here would mean a
        // slanting first feed through the material.
        EXPECT_EQ(cut.start.x, cut.feeds[0].x);
        EXPECT_EQ(cut.start.y, cut.feeds[0].y);
    }
}

TEST(FacingCalculation, BoxesTheZigZagMisses)
{
    // The pocketing centres its lines on the box grown by 1 mm, 3 mm apart
    // here: a strip 1.5 mm deep in Y lies between two of them.
    struct Case {
        const char* name;
        BoundingBox box;
        std::vector<Point> pass;  // at z 0; empty: no moves
    } const cases[] = {
        {"a strip between two lines: faced along its middle", Box(0, 10, 0, 60, 11.5, 5),
         {Point(0, 10.75, 0), Point(60, 10.75, 0)}},
        {"a box without width: nothing to face", Box(5, 0, 0, 5, 20, 5), {}},
        {"a box without depth in Y: nothing to face", Box(0, 5, 0, 20, 5, 5), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rvOpFace op;
        // A box without width or depth in Y counts as calculated, with no moves. It is not an
        // error, unlike the empty or inverted boxes that are refused further down.
        ASSERT_TRUE(op.Calculate(c.box, RigidTransform(), MakeProgress()));
        const std::vector<RecordedCut> cuts = ReadCuts(Replay(op), "Facing");
        if (c.pass.empty()) {
            EXPECT_TRUE(cuts.empty());
            continue;
        }
        ASSERT_EQ(cuts.size(), 2u) << "the default two levels";
        for (const RecordedCut& cut : cuts) {
            EXPECT_EQ(cut.start, c.pass[0]);
            ASSERT_EQ(cut.feeds.size(), c.pass.size());
            for (std::size_t i = 0; i < c.pass.size(); ++i) {
                // Only X and Y are compared, because the vertices carry the height of their level
                // while the expected pass is written at z 0.
                EXPECT_EQ(cut.feeds[i].x, c.pass[i].x);
                EXPECT_EQ(cut.feeds[i].y, c.pass[i].y);
            }
        }
    }
}

TEST(FacingCalculation, ContoursDoNotChangeTheMoves)
{
    rvOpFace plain;
    // Copied before the contour is added, so the contour is the only difference between the two
    // operations.
    rvOpFace picked = plain;
    ContourSelection contour(CPolylinef(Pointf(2, 2, 0), Pointf(8, 2, 0), Pointf(8, 8, 0)));
    contour.Offset(1.0);
    picked.AddContour(contour);
    const BoundingBox box = Box(-5, -5, 0, 15, 12, 3);
    ASSERT_TRUE(plain.Calculate(box, RigidTransform(), MakeProgress()));
    ASSERT_TRUE(picked.Calculate(box, RigidTransform(), MakeProgress()));
    // Compares the complete recorded output, so a change in the order of the calls would show as
    // well as one in their values.
    EXPECT_EQ(Replay(picked), Replay(plain));
}

TEST(FacingCalculation, ValuesThatCannotBeCutWithFailBeforeAnyMove)
{
    // Each row breaks one value of an operation that has calculated before,
    // so that a stale toolpath would show. The message must name what is
    // wrong: the set-up shows it to the user after the operation's name.
    const BoundingBox good = Box(0, 0, 0, 20, 10, 10);
    BoundingBox notFinite = good;
    notFinite.max.y = kNaN;
    // The bottom is raised to 12, above the top at 10.
    BoundingBox upsideDown = good;
    upsideDown.SetMinZ(12.0);
    const char* const badBox = "the machining box is empty, inverted or not finite";
    // The two "too small" rows stand for work that would be finite but enormous: a depth of 2 mm
    // at 2e-6 mm makes a million levels, and 10 mm at a stepover of 1e-5 mm about a million lines.
    // The latter message carries the "Pocketing:" prefix, unlike the others.
    struct Case {
        const char* name;
        double stepdown, stepover, maxDepth;
        BoundingBox box;
        const char* message;
    } const cases[] = {
        {"zero stepdown", 0.0, 3.0, 2.0, good, "the stepdown must be a number greater than 0"},
        {"negative stepdown", -1.0, 3.0, 2.0, good, "the stepdown must be a number greater than 0"},
        {"stepdown not a number", kNaN, 3.0, 2.0, good, "the stepdown must be a number greater than 0"},
        {"a stepdown that needs a million levels", 2e-6, 3.0, 2.0, good,
         "the stepdown is too small for the depth (more than 100000 levels)"},
        {"zero stepover (would lay lines forever)", 1.0, 0.0, 2.0, good,
         "the stepover must be a number greater than 0"},
        {"negative stepover", 1.0, -3.0, 2.0, good, "the stepover must be a number greater than 0"},
        {"stepover not a number", 1.0, kNaN, 2.0, good, "the stepover must be a number greater than 0"},
        {"a stepover too small for the box", 1.0, 1e-5, 2.0, good,
         "Pocketing: the stepover is too small for the size of the region"},
        {"negative maximum depth (would cut above the box)", 1.0, 3.0, -1.0, good,
         "the maximum depth must be a number of 0 or more"},
        {"maximum depth not a number", 1.0, 3.0, kNaN, good, "the maximum depth must be a number of 0 or more"},
        {"box corner not a number", 1.0, 3.0, 2.0, notFinite, badBox},
        {"box upside down", 1.0, 3.0, 2.0, upsideDown, badBox},
        {"empty box", 1.0, 3.0, 2.0, BoundingBox(), badBox},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rvOpFace op;
        // Runs with the default settings and a good box, so there are moves that the refused
        // calculation has to remove.
        ASSERT_TRUE(op.Calculate(good, RigidTransform(), MakeProgress()));
        op.SetStepdownMM(c.stepdown);
        op.SetStepoverMM(c.stepover);
        op.SetMaxDepth(c.maxDepth);
        EXPECT_EQ(rv::test::ThrownMessage([&] { op.Calculate(c.box, RigidTransform(), MakeProgress()); }), c.message);
        // An operation left clean after a refusal would pass for calculated although it has no
        // moves.
        EXPECT_TRUE(op.IsDirty());
        EXPECT_EQ(Replay(op).size(), 1u) << "only the title: the old moves are gone, no new one was made";
    }
}

TEST(FacingCalculation, WithoutAToolNothingIsCut)
{
    rvOpFace op;
    ASSERT_TRUE(op.Calculate(Box(0, 0, 0, 20, 10, 10), RigidTransform(), MakeProgress()));
    // A copy of the whole parameter set; the operation changes only when it is handed back through
    // SetParameters.
    FacingParameters toolless = op.GetParameters();
    toolless.tool.reset();
    op.SetParameters(toolless);
    // A missing tool is reported by returning false, whereas the bad values above throw. The moves
    // from the first calculation must be gone all the same.
    EXPECT_FALSE(op.Calculate(Box(0, 0, 0, 20, 10, 10), RigidTransform(), MakeProgress()));
    EXPECT_TRUE(op.IsDirty());
    EXPECT_EQ(Replay(op).size(), 1u);
}

TEST(FacingCalculation, CancelledPocketingLeavesNoMoves)
{
    rvOpFace op;
    auto progress = MakeProgress();
    // Cancelled before the calculation starts, so the result does not depend on timing. Cancelling
    // ends with false and no exception, and the operation stays dirty so that it can be calculated
    // again.
    progress->Cancel();
    EXPECT_FALSE(op.Calculate(Box(0, 0, 0, 20, 10, 10), RigidTransform(), progress));
    EXPECT_TRUE(op.IsDirty());
    EXPECT_EQ(Replay(op).size(), 1u);
}

TEST(FacingCalculation, FinishesItsProgressNode)
{
    rvOpFace op;
    auto progress = MakeProgress();
    ASSERT_TRUE(op.Calculate(Box(0, 0, 0, 20, 10, 10), RigidTransform(), progress));
    // The calculation has to complete the node it was given; a caller that waits for it would
    // otherwise see unfinished work after a success.
    EXPECT_TRUE(progress->IsDone());
    // A calculation without a node makes its own.
    EXPECT_TRUE(op.Calculate(Box(0, 0, 0, 20, 10, 10), RigidTransform(), nullptr));
}

TEST_F(SetupCalculation, FacingStepdownOfZeroIsReportedByName)
{
    auto op = std::make_shared<rvOpFace>();
    op->SetStepdownMM(0.0);
    // The set-up shares this operation with the test, so the stepdown corrected through op further
    // down reaches the next run without adding it again.
    setup.AddOperation(op);
    EXPECT_FALSE(Run());
    // The set-up turns the exception into a failed run and puts the operation's name, "Face",
    // before the message.
    EXPECT_EQ(message, L"Face: the stepdown must be a number greater than 0");
    EXPECT_TRUE(op->IsDirty());

    // Mended, the same set-up faces the stock top (10 mm) at 9 and 8 mm.
    op->SetStepdownMM(1.0);
    ASSERT_TRUE(Run()) << Why();
    EXPECT_FALSE(op->IsDirty());
    const std::vector<RecordedCut> cuts = ReadCuts(Replay(*op), "Facing");
    ASSERT_GE(cuts.size(), 2u);
    // Cuts are listed level by level within a pass, so the first two are the two levels of the
    // first pass. Exact comparison works because 10 - 1 and 10 - 2 have no rounding in doubles.
    EXPECT_EQ(cuts[0].z, 9.0);
    EXPECT_EQ(cuts[1].z, 8.0);
}

}  // namespace

}  // namespace op_face_calculate_test
