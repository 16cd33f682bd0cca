// The drilling calculation and output: holes moved into the set-up's frame,
// filtered by the boundary region, ordered, and drilled one by one; the
// titles sent with the moves; values refused by name before any move.
#include "camlib/machine_region.h"
#include "camlib/op_drilling.h"
#include "camlib/tool.h"
#include "rv/bounding_box.h"
#include "rv/coordinate_frame.h"
#include "rv/exception.h"
#include "rv/point.h"
#include "rv/point2d.h"
#include "rv/progress.h"
#include "rv/rigid_transform.h"
#include "support/op_2d_fixtures.h"
#include "support/recording_output.h"
#include "support/setup_calculation_fixture.h"
#include "support/thrown_message.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace op_drilling_calculate_test {

namespace {

using namespace camlib::test;
using rv::test::ThrownMessage;

// Stands for a coordinate that has no value. The checks that refuse it read the message, since the
// value itself compares equal to nothing.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The first corner is not repeated at the end. The region still has to take the contour as closed,
// as the tests of points inside it show.
CPolylinef Square(float x0, float y0, float x1, float y1)
{
    CPolylinef square;
    square.Add(x0, y0, 0.0f);
    square.Add(x1, y0, 0.0f);
    square.Add(x1, y1, 0.0f);
    square.Add(x0, y1, 0.0f);
    return square;
}

// A region from (-100, -100) to (100, 100) in the set-up's frame.
MachineRegion::Polylines Everywhere()
{
    return MachineRegion::Polylines(std::vector<CPolylinef>{Square(-100, -100, 100, 100)});
}

// Used both for a location in the part's frame and for the place drilled in the set-up's frame, so
// a case can state the two side by side.
struct Hole3 {
    double x, y, z;
};

// Passes nulls and an empty box for what drilling does not need and leaves the locations, the
// region, the origin and the progress to decide the result. The origin is subtracted: with (100,
// 50, 10) a location at (110, 60, 0) is drilled at (10, 10, -10).
bool Calculate(rvOpDrilling& op, const MachineRegion::Polylines& region, const Point& origin,
               std::shared_ptr<rv::progress> progress = MakeProgress())
{
    return op.Calculate(nullptr, nullptr, BoundingBox(), region, RigidTransform::AtOrigin(origin), progress);
}

// The recorded calls of drilling the holes in order: per hole an XY rapid
// at height 0, the drill (which the recording sink follows by the plunge
// the base makes of it) and a retract.
std::vector<OutputCall> Drilled(const char* title, const std::vector<Hole3>& holes)
{
    // The title comes first even when there are no holes. After it each hole gives four calls for
    // three moves, because the drill is recorded together with its plunge; this is why the tests
    // count moves by three.
    std::vector<OutputCall> calls = {CommentCall(title)};
    for (const Hole3& h : holes) {
        calls.push_back(RapidXYCall(Point(h.x, h.y, 0.0)));
        calls.push_back(DrillCall(h.z));
        calls.push_back(PlungeCall(h.z));
        calls.push_back(RetractCall());
    }
    return calls;
}

// Each case gives the locations as entered and the holes expected in drilling order. Comparing the
// whole replay checks the filter, the shift of the frame and the order at once.
TEST(DrillingCalculateTest, HolesInOrder)
{
    struct Case {
        const char* name;
        std::vector<Hole3> locations;
        Point origin;
        std::vector<Hole3> drilled;
    };
    // The start is the first location unless a later one lies both left of and below it: (-1, 5)
    // replaces (0, 10), while (5, 0) does not. From there (0, 10) is nearer than (5, 0), by
    // squared distances of 26 and 61. With the origin at x 100 the locations 150, 20 and -50
    // become 50, -80 and -150; the last is outside, and -80 does not take the start from 50, since
    // it is no lower.
    const Case cases[] = {
        {"no locations: only the title", {}, Point(), {}},
        {"one hole", {{10, 20, -5}}, Point(), {{10, 20, -5}}},
        {"moved into the set-up's frame", {{110, 60, 0}}, Point(100, 50, 10), {{10, 10, -10}}},
        {"the first hole: left of and below the one tested",
         {{0, 10, -1}, {5, 0, -2}, {-1, 5, -3}},
         Point(),
         {{-1, 5, -3}, {0, 10, -1}, {5, 0, -2}}},
        {"then always the nearest", {{0, 0, -1}, {10, 0, -1}, {1, 0, -1}, {9, 0, -1}}, Point(),
         {{0, 0, -1}, {1, 0, -1}, {9, 0, -1}, {10, 0, -1}}},
        {"outside the region: not drilled", {{5, 5, -1}, {150, 0, -1}, {0, -100.5, -1}, {6, 5, -2}}, Point(),
         {{5, 5, -1}, {6, 5, -2}}},
        {"the region is tested in the set-up's frame", {{150, 0, -1}, {20, 0, -1}, {-50, 0, -1}}, Point(100, 0, 0),
         {{50, 0, -1}, {-80, 0, -1}}},
        {"the same hole twice is drilled twice", {{3, 3, -4}, {3, 3, -4}}, Point(), {{3, 3, -4}, {3, 3, -4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rvOpDrilling op;
        for (const Hole3& h : c.locations) op.AddLocation(h.x, h.y, h.z);
        auto progress = MakeProgress();
        ASSERT_TRUE(Calculate(op, Everywhere(), c.origin, progress));
        EXPECT_FALSE(op.IsDirty());
        EXPECT_EQ(op.GetMoveCount(), 3 * static_cast<int>(c.drilled.size())) << "three moves per hole";
        EXPECT_TRUE(progress->IsDone());
        EXPECT_EQ(Replay(op), Drilled("Drilling", c.drilled));
        // Filter and shift must not touch what the user entered, so that a later calculation with
        // another region or origin starts from the full list again.
        EXPECT_EQ(op.GetLocations().size(), c.locations.size()) << "the locations themselves stay";
    }
}

// Seen from below (the frame turned 180 degrees about X, zero at the
// origin), the holes found from above are done: the top drills a through
// hole through and a blind one opens at its top alone. Only a location of
// unknown kind (from an older job file) is turned and drilled, at
// (x, -y, -z); the notice counts what is left out, as it is.
TEST(DrillingCalculateTest, SeenFromBelowTheHolesTheTopDrillsAreLeftOut)
{
    // Only the kinds differ between the cases; the positions follow from the index. The notice is
    // empty when nothing is left out, and otherwise words through holes, blind holes and the rest
    // drilled apart.
    struct Case {
        const char* name;
        std::vector<DrilledHole> holes;  // at (10, 20, -5), (30, 20, -5), ...
        std::vector<Hole3> drilled;
        std::wstring notice;
    };
    const Case cases[] = {
        {"two through holes", {DrilledHole::Through, DrilledHole::Through}, {},
         L"the top set-up drills its 2 holes through: nothing is left to drill from below"},
        {"one through hole", {DrilledHole::Through}, {},
         L"the top set-up drills its hole through: nothing is left to drill from below"},
        {"a blind hole", {DrilledHole::Blind}, {},
         L"its blind hole opens at the part's top alone: nothing is left to drill from below"},
        {"a through and two blind holes", {DrilledHole::Through, DrilledHole::Blind, DrilledHole::Blind}, {},
         L"the top set-up drills its hole through, its 2 blind holes open at the part's top alone: nothing is left "
         L"to drill from below"},
        {"a through hole and one of unknown kind", {DrilledHole::Through, DrilledHole::Unknown}, {{30, -20, 5}},
         L"the top set-up drills its hole through: those are left out, and the other hole is drilled from below"},
        {"unknown kinds alone", {DrilledHole::Unknown, DrilledHole::Unknown}, {{10, -20, 5}, {30, -20, 5}}, L""},
    };
    // X stays and Y is reversed, so Z, their cross product, points down. A location at (30, 20,
    // -5) is thus seen at (30, -20, 5).
    const RigidTransform turned = CoordinateFrame::FromAxes(Point(0, 0, 0), Point(1, 0, 0), Point(0, -1, 0))
                                      .GetTransform();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rvOpDrilling op;
        // The holes stand 20 apart in x: index 0 at x 10, index 1 at x 30, index 2 at x 50, all of
        // them inside the region before and after the turn.
        for (std::size_t i = 0; i < c.holes.size(); ++i)
            op.AddLocation(DrillLocation{Point2d(10.0 + 20.0 * static_cast<double>(i), 20), -5, c.holes[i]});
        // Called directly, because the helper above can only shift the origin and not turn the
        // frame.
        ASSERT_TRUE(op.Calculate(nullptr, nullptr, BoundingBox(), Everywhere(), turned, MakeProgress()));
        EXPECT_FALSE(op.IsDirty());
        EXPECT_EQ(Replay(op), Drilled("Drilling", c.drilled));
        EXPECT_EQ(op.GetNotice(), c.notice);
        // Seen from above the same holes are all drilled, without a word.
        ASSERT_TRUE(Calculate(op, Everywhere(), Point()));
        // The same operation is calculated a second time, so this also shows that neither the
        // moves nor the notice of the first calculation remain.
        EXPECT_EQ(op.GetMoveCount(), 3 * static_cast<int>(c.holes.size()));
        EXPECT_EQ(op.GetNotice(), L"");
    }
}

// A region without contours means that no point is inside, not that there is no limit. The
// calculation still succeeds and leaves the operation clean, with an empty toolpath.
TEST(DrillingCalculateTest, AnEmptyRegionDrillsNothing)
{
    rvOpDrilling op;
    op.AddLocation(0, 0, -1);
    EXPECT_TRUE(Calculate(op, MachineRegion::Polylines(), Point()));
    EXPECT_EQ(op.GetMoveCount(), 0);
    EXPECT_FALSE(op.IsDirty());
}

TEST(DrillingCalculateTest, AnIslandKeepsItsHolesOut)
{
    // The location at (0, 0) lies inside the outer contour and inside the island, and the island
    // wins; (20, 0) lies in the outer contour alone.
    const MachineRegion::Polylines region(std::vector<CPolylinef>{Square(-100, -100, 100, 100)},
                                          std::vector<CPolylinef>{Square(-10, -10, 10, 10)});
    rvOpDrilling op;
    op.AddLocation(0, 0, -1);
    op.AddLocation(20, 0, -2);
    ASSERT_TRUE(Calculate(op, region, Point()));
    EXPECT_EQ(Replay(op), Drilled("Drilling", {{20, 0, -2}}));
}

TEST(DrillingCalculateTest, ProgressCountsTheLocations)
{
    rvOpDrilling op;
    for (int i = 0; i < 4; ++i) op.AddLocation(i, 0, -1);
    // If only the drilled locations were counted, the progress would stop at four of five and not
    // be done.
    op.AddLocation(500, 0, -1);  // outside, counted all the same
    auto progress = MakeProgress();
    ASSERT_TRUE(Calculate(op, Everywhere(), Point(), progress));
    EXPECT_EQ(progress->GetMessage(), L"Offsetting Drill Locations");
    EXPECT_TRUE(progress->IsDone());
    EXPECT_TRUE(Calculate(op, Everywhere(), Point(), nullptr)) << "a calculation without a progress node";
    // Four holes inside the region at three moves each. Still 12 after the second calculation, so
    // it replaces the moves and does not add to them.
    EXPECT_EQ(op.GetMoveCount(), 12);
}

TEST(DrillingCalculateTest, ACancelledCalculationStaysDirty)
{
    rvOpDrilling op;
    op.AddLocation(1, 1, -1);
    auto progress = MakeProgress();
    // Cancelled before the start, so the result does not depend on when the cancel is noticed.
    progress->Cancel();
    EXPECT_FALSE(Calculate(op, Everywhere(), Point(), progress));
    EXPECT_TRUE(op.IsDirty()) << "a cancelled toolpath must be calculated again";
    // Moves can thus exist after a cancel: the dirty mark, not the move count, tells whether a
    // toolpath may be used.
    EXPECT_EQ(op.GetMoveCount(), 3) << "the calculation does not stop early";
}

// The message counts locations from one and gives the total, so a bad second location of two is "2
// of 2". The origin is checked even when there is no location to move by it.
TEST(DrillingCalculateTest, ValuesThatAreNotFiniteAreRefusedByName)
{
    struct Case {
        const char* name;
        std::vector<Hole3> locations;
        Point origin;
        const char* message;
    };
    const Case cases[] = {
        {"a depth that is not a number", {{1, 1, -1}, {2, 2, kNaN}}, Point(),
         "drill location 2 of 2 is not a finite point"},
        {"an x beyond every length", {{kInf, 1, -1}}, Point(), "drill location 1 of 1 is not a finite point"},
        {"a y that is not a number", {{1, 1, -1}, {2, 2, -1}, {1, -kNaN, 0}}, Point(),
         "drill location 3 of 3 is not a finite point"},
        {"an origin that is not a number", {{1, 1, -1}}, Point(0, kNaN, 0),
         "the set-up's origin is not a finite point"},
        {"an origin even without locations", {}, Point(-kInf, 0, 0), "the set-up's origin is not a finite point"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rvOpDrilling fresh;
        for (const Hole3& h : c.locations) fresh.AddLocation(h.x, h.y, h.z);
        EXPECT_EQ(ThrownMessage([&] { Calculate(fresh, Everywhere(), c.origin); }), c.message);
        // In the cases where good locations come before the bad one, this shows that the check
        // covers the whole list before the first move is made.
        EXPECT_EQ(fresh.GetMoveCount(), 0) << "no move before the refusal";
        EXPECT_TRUE(fresh.IsDirty());
    }
    // A calculated toolpath that a refused calculation must empty.
    rvOpDrilling calculated;
    calculated.AddLocation(0, 0, -1);
    ASSERT_TRUE(Calculate(calculated, Everywhere(), Point()));
    ASSERT_EQ(calculated.GetMoveCount(), 3);
    // The locations are unchanged and finite; the origin alone causes the refusal. The old moves
    // have to go before the exception leaves, or a toolpath for another origin would remain.
    EXPECT_THROW(Calculate(calculated, Everywhere(), Point(kNaN, 0, 0)), rv::Exception);
    EXPECT_EQ(calculated.GetMoveCount(), 0) << "the old toolpath is gone";
    EXPECT_TRUE(calculated.IsDirty());
}

// The spot setting changes the title sent with the moves only; the progress message stays
// "Drilling", and the moves have the same form as in ordinary drilling.
TEST(DrillingCalculateTest, SpotDrillingSendsItsOwnTitle)
{
    rvOpDrilling op;
    op.SetSpot(true);
    op.AddLocation(4, 5, -0.5);
    ASSERT_TRUE(Calculate(op, Everywhere(), Point()));
    auto progress = MakeProgress();
    RecordingOutput out;
    ASSERT_TRUE(op.Output(&out, progress));
    EXPECT_EQ(out.calls, Drilled("Spot Drilling", {{4, 5, -0.5}}));
    EXPECT_EQ(progress->GetMessage(), L"Drilling");
    EXPECT_TRUE(progress->IsDone());
}

TEST(DrillingCalculateTest, NoLocationsWriteOnlyTheTitle)
{
    rvOpDrilling op;
    ASSERT_TRUE(Calculate(op, Everywhere(), Point()));
    EXPECT_EQ(Replay(op), std::vector<OutputCall>{CommentCall("Drilling")});
}

TEST(DrillingCalculateTest, DisabledOrHiddenSendsNothing)
{
    for (const bool hide : {false, true}) {
        SCOPED_TRACE(hide ? "hidden" : "disabled");
        rvOpDrilling op;
        op.AddLocation(1, 2, -3);
        // Calculated while still shown and enabled, so there are moves that the switch has to hold
        // back; an operation without moves would prove less.
        ASSERT_TRUE(Calculate(op, Everywhere(), Point()));
        if (hide)
            op.SetVisible(false);
        else
            op.SetEnabled(false);
        auto progress = MakeProgress();
        RecordingOutput out;
        EXPECT_TRUE(op.Output(&out, progress));
        EXPECT_TRUE(out.calls.empty());
        EXPECT_TRUE(progress->IsDone());
    }
}

// A sink that cancels the output's progress tree at the first drill.
struct CancellingOutput : RecordingOutput {
    // Has to be the node given to Output and set beforehand, since Drill uses it without a check.
    std::shared_ptr<rv::progress> progress;
    void Drill(double z) override
    {
        // The base call records the drill and its plunge before the cancel, so both appear in the
        // calls and the retract does not.
        RecordingOutput::Drill(z);
        progress->Cancel();
    }
};

TEST(DrillingCalculateTest, CancellingTheOutputStopsAfterTheMoveThatSawIt)
{
    rvOpDrilling op;
    op.AddLocation(1, 0, -1);
    op.AddLocation(2, 0, -1);
    ASSERT_TRUE(Calculate(op, Everywhere(), Point()));
    CancellingOutput out;
    out.progress = MakeProgress();
    EXPECT_FALSE(op.Output(&out, out.progress));
    // The whole first hole is not finished: the retract is a move of its own, and the cancel is
    // seen before it. The second hole is not begun.
    EXPECT_EQ(out.calls, std::vector<OutputCall>({CommentCall("Drilling"), RapidXYCall(Point(1, 0, 0)),
                                                  DrillCall(-1), PlungeCall(-1)}));
}

TEST_F(SetupCalculation, DrillingInsideTheStockOutline)
{
    // Drilling needs no surface model: the set-up bounds it by the stock's
    // outline (0..20 in x and y, no margin), not by the part. The drill
    // stays off the part (the box 2..18 x 2..18 x 0..8): above its top, and
    // beside it.
    auto op = std::make_shared<rvOpDrilling>();
    op->SetTool(MillimetreFlatTool(3.0));
    // The first location is above the part, the second at x 30 is outside the stock's 0..20, and
    // the third is in the corner beside the part.
    op->AddLocation(10, 10, 9);
    op->AddLocation(30, 5, 4);
    op->AddLocation(0.5, 0.5, 2);
    setup.AddOperation(op);
    ASSERT_TRUE(Run()) << Why();
    EXPECT_FALSE(op->IsDirty());
    // One location dropped by the outline does not count as leaving out the operation, so no
    // reason is given.
    EXPECT_EQ(setup.WhyLeftOut(*op), L"");
    // The corner hole comes first although it was added last, as it lies left of and below (10,
    // 10).
    EXPECT_EQ(Replay(*op), Drilled("Drilling", {{0.5, 0.5, 2}, {10, 10, 9}}));
}

TEST_F(SetupCalculation, DrillingRefusesALocationThatIsNotANumberByName)
{
    auto op = std::make_shared<rvOpDrilling>();
    op->SetTool(MillimetreFlatTool(3.0));
    op->AddLocation(10, 10, 4);
    op->AddLocation(5, 5, kNaN);
    setup.AddOperation(op);
    // Through the set-up the refusal arrives as a failed run with a message, not as an exception
    // as in the direct calls above.
    EXPECT_FALSE(Run());
    // The set-up puts a prefix before the text thrown by the operation, which tells the user which
    // operation was refused.
    EXPECT_EQ(message, L"3.000 Drill: drill location 2 of 2 is not a finite point");
    EXPECT_TRUE(op->IsDirty());
    EXPECT_EQ(op->GetMoveCount(), 0);
}

}  // namespace

}  // namespace op_drilling_calculate_test
