// The contour calculation: the laps it cuts every outline at, the frame its
// outlines are moved into, its progress, the values it refuses before any
// move, and its message inside a set-up.
#include "camlib/op_contour.h"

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

namespace op_contour_calculate_test {

namespace {

using namespace camlib::test;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Lap heights are stored in the outline's floats: 5e-7 mm below 10 mm.
constexpr double kFloatHeight = 5e-7;

// A contour operation with a 4 mm cutter and the given paths picked.
rvOpContour ContourOf(const std::vector<CPolylinef>& paths)
{
    rvOpContour op;
    op.SetTool(MillimetreFlatTool(4.0));
    for (const CPolylinef& path : paths) op.AddContour(ContourSelection(path));
    return op;
}

// The laps of every outline in order: laps[k] holds the heights of the k-th
// outline's laps. Each lap is closed, flat at its level and plunged into at
// its start.
void ExpectLaps(const std::vector<RecordedCut>& cuts, const std::vector<std::vector<double>>& laps)
{
    std::size_t k = 0;
    for (std::size_t outline = 0; outline < laps.size(); ++outline) {
        const RecordedCut* first = nullptr;
        for (const double height : laps[outline]) {
            SCOPED_TRACE("outline " + std::to_string(outline) + ", lap at " + std::to_string(height));
            ASSERT_LT(k, cuts.size());
            const RecordedCut& cut = cuts[k++];
            if (first == nullptr) first = &cut;
            EXPECT_NEAR(cut.z, height, kFloatHeight);
            ASSERT_GE(cut.feeds.size(), 3u);
            EXPECT_EQ(cut.feeds.front(), cut.feeds.back()) << "the lap is closed";
            EXPECT_EQ(cut.start.x, cut.feeds[0].x);
            EXPECT_EQ(cut.start.y, cut.feeds[0].y);
            ASSERT_EQ(cut.feeds.size(), first->feeds.size());
            for (std::size_t i = 0; i < cut.feeds.size(); ++i) {
                EXPECT_EQ(cut.feeds[i].z, cut.z);
                EXPECT_EQ(cut.feeds[i].x, first->feeds[i].x);
                EXPECT_EQ(cut.feeds[i].y, first->feeds[i].y);
            }
        }
    }
    EXPECT_EQ(k, cuts.size()) << "no more laps than these";
}

TEST(ContourCalculation, LapsOfEveryOutline)
{
    const CPolylinef sloped(Pointf(0, 0, -2), Pointf(20, 0, -4), Pointf(20, 20, -6), Pointf(0, 20, -3),
                            Pointf(0, 0, -2));
    struct Case {
        const char* name;
        std::vector<CPolylinef> paths;
        double boxTop;
        Dimension stepdown;
        std::vector<std::vector<double>> laps;
    } const cases[] = {
        {"no stepdown: one lap at the outline's height", {ToPolylinef(RectLoop(0, 0, 20, 20), -3)}, 0, Dimension(),
         {{-3}}},
        {"top 0, outline at -6, stepdown 2.5", {ToPolylinef(RectLoop(0, 0, 20, 20), -6)}, 0, Dimension::MM(2.5),
         {{-2, -4, -6}}},
        {"a stepdown beyond the depth: one lap", {ToPolylinef(RectLoop(0, 0, 20, 20), -3)}, 0, Dimension::MM(10),
         {{-3}}},
        {"an infinite stepdown: one lap", {ToPolylinef(RectLoop(0, 0, 20, 20), -3)}, 0, Dimension::MM(kInf), {{-3}}},
        {"a stepdown in inches (2.54 mm)", {ToPolylinef(RectLoop(0, 0, 20, 20), -5)}, 0, Dimension::Inch(0.1),
         {{-2.5, -5}}},
        {"a path at several heights: laps down to its lowest point", {sloped}, 0, Dimension::MM(2.5), {{-2, -4, -6}}},
        {"each outline down to its own height, in the order picked",
         {ToPolylinef(RectLoop(0, 0, 20, 20), -6), ToPolylinef(CircleLoop(40, 10, 6, 48), -2)}, 0,
         Dimension::MM(2.5), {{-2, -4, -6}, {-2}}},
        {"an outline at the top: one lap there", {ToPolylinef(RectLoop(0, 0, 20, 20), 5)}, 5, Dimension::MM(1),
         {{5}}},
        {"an outline above the top: one lap at its height", {ToPolylinef(RectLoop(0, 0, 20, 20), 5)}, 0,
         Dimension::MM(1), {{5}}},
        {"an outline far above the top: one lap all the same", {ToPolylinef(RectLoop(0, 0, 20, 20), 9)}, 0,
         Dimension::MM(2), {{9}}},
        {"a box above the outline: laps from its top", {ToPolylinef(RectLoop(0, 0, 20, 20), -1)}, 7,
         Dimension::MM(3), {{7 - 8.0 / 3, 7 - 16.0 / 3, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rvOpContour op = ContourOf(c.paths);
        op.SetStepdown(c.stepdown);
        ASSERT_TRUE(op.Calculate(Box(-20, -20, -30, 60, 40, c.boxTop), RigidTransform(), MakeProgress()));
        EXPECT_FALSE(op.IsDirty());
        ExpectLaps(ReadCuts(Replay(op), "Contour"), c.laps);
    }
}

TEST(ContourCalculation, OutlinesAreMovedIntoTheSetUpFrame)
{
    // The path picked 100 mm to the right, 40 mm down and 1 mm lower, in a
    // frame whose origin lies there, gives the laps of the path picked at
    // the origin; its offsets stay in model coordinates.
    const Point origin(100, -40, -1);
    rvOpContour atOrigin = ContourOf({ToPolylinef(RectLoop(0, 0, 20, 10), -3)});
    rvOpContour moved = ContourOf({ToPolylinef(Shifted(RectLoop(0, 0, 20, 10), 100, -40), -4)});
    atOrigin.SetStepdownMM(1.5);
    moved.SetStepdownMM(1.5);
    const BoundingBox box = Box(-20, -20, -30, 60, 40, 0);
    ASSERT_TRUE(atOrigin.Calculate(box, RigidTransform(), MakeProgress()));
    ASSERT_TRUE(moved.Calculate(box, RigidTransform::AtOrigin(origin), MakeProgress()));
    const std::vector<RecordedCut> a = ReadCuts(Replay(atOrigin), "Contour");
    const std::vector<RecordedCut> b = ReadCuts(Replay(moved), "Contour");
    ExpectLaps(b, {{-1.5, -3}});
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 0; k < a.size(); ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(a[k].feeds.size(), b[k].feeds.size());
        for (std::size_t i = 0; i < a[k].feeds.size(); ++i) {
            // Float sums of the move: one float step at 120 mm.
            EXPECT_NEAR(a[k].feeds[i].x, b[k].feeds[i].x, 2e-5);
            EXPECT_NEAR(a[k].feeds[i].y, b[k].feeds[i].y, 2e-5);
        }
    }
    const ContourSelection& kept = moved.GetContours()->front();
    ASSERT_EQ(kept.offsets.size(), 1u) << "the offsets stay in the selection";
    EXPECT_GT(kept.offsets[0].GetBoundingBox().min.x, 100.0);
}

TEST(ContourCalculation, ProgressCountsTheSelectionsAndEnds)
{
    rvOpContour op = ContourOf({ToPolylinef(RectLoop(0, 0, 20, 20), -3), ToPolylinef(RectLoop(30, 0, 50, 20), -3)});
    auto progress = MakeProgress();
    ASSERT_TRUE(op.Calculate(Box(-20, -20, -30, 60, 40, 0), RigidTransform(), progress));
    EXPECT_TRUE(progress->IsDone());
    EXPECT_EQ(progress->GetMessage(), L"Offsetting Slot Locations");
    // A calculation without a node makes its own.
    EXPECT_TRUE(op.Calculate(Box(-20, -20, -30, 60, 40, 0), RigidTransform(), nullptr));
}

TEST(ContourCalculation, ValuesThatCannotBeCutWithFailBeforeAnyMove)
{
    // Each row breaks one value of a contour that has calculated before, so
    // that a stale toolpath would show. The message names what is wrong.
    const BoundingBox good = Box(-20, -20, -30, 60, 40, 0);
    BoundingBox notFinite = good;
    notFinite.max.z = kInf;
    BoundingBox upsideDown = good;
    upsideDown.SetMinZ(12.0);
    const char* const badBox = "the machining box is empty, inverted or not finite";
    const char* const badStepdown = "the stepdown must be a number greater than 0";
    struct Case {
        const char* name;
        Dimension stepdown;
        BoundingBox box;
        const char* message;
    } const cases[] = {
        {"zero stepdown", Dimension::MM(0.0), good, badStepdown},
        {"negative stepdown", Dimension::MM(-2.5), good, badStepdown},
        {"stepdown not a number", Dimension::MM(kNaN), good, badStepdown},
        {"a stepdown that needs half a million laps", Dimension::MM(1e-5), good,
         "the stepdown is too small for the depth (more than 100000 levels)"},
        {"box top not finite", Dimension::MM(2.0), notFinite, badBox},
        {"box upside down", Dimension::MM(2.0), upsideDown, badBox},
        {"empty box", Dimension::MM(2.0), BoundingBox(), badBox},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second outline is the one too deep for the tiny stepdown: no
        // lap of the first may be left behind.
        rvOpContour op = ContourOf({ToPolylinef(RectLoop(0, 0, 20, 20), 0), ToPolylinef(RectLoop(30, 0, 50, 20), -5)});
        ASSERT_TRUE(op.Calculate(good, RigidTransform(), MakeProgress()));
        op.SetStepdown(c.stepdown);
        EXPECT_EQ(rv::test::ThrownMessage([&] { op.Calculate(c.box, RigidTransform(), MakeProgress()); }), c.message);
        EXPECT_TRUE(op.IsDirty());
        EXPECT_EQ(Replay(op).size(), 1u) << "only the title: the old moves are gone, no new one was made";
    }
}

TEST_F(SetupCalculation, ContourStepdownOfZeroIsReportedByName)
{
    // The set-up's box runs from 4 mm to the stock top at 10 mm; the path
    // is picked at the box bottom, round the part's outline and outside it
    // (inside, it would cut into the part and be left out of the program).
    auto op = std::make_shared<rvOpContour>();
    op->SetTool(MillimetreFlatTool(3.0));
    ContourSelection outline(ToPolylinef(RectLoop(2, 2, 18, 18), 4.0f));
    outline.flip = true;
    op->AddContour(outline);
    op->SetStepdownMM(-1.0);
    setup.AddOperation(op);
    EXPECT_FALSE(Run());
    EXPECT_EQ(message, L"Contour: the stepdown must be a number greater than 0");
    EXPECT_TRUE(op->IsDirty());

    // Mended, the same set-up cuts the outline at 7 and 4 mm.
    op->SetStepdownMM(3.0);
    ASSERT_TRUE(Run()) << Why();
    EXPECT_FALSE(op->IsDirty());
    ExpectLaps(ReadCuts(Replay(*op), "Contour"), {{7.0, 4.0}});
}

}  // namespace

}  // namespace op_contour_calculate_test
