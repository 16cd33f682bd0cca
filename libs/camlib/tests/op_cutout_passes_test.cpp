// The depth passes of one cut-out contour, plunged (rvOp2D::CutContour) and
// ramped (RampContour), written out through the path linker as the
// calculation writes them.
#include "camlib/op_cutout.h"

#include "camlib/move.h"
#include "camlib/path_linker.h"
#include "rv/polyline.h"
#include "support/recording_output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

namespace op_cutout_passes_test {

namespace {

using namespace camlib::test;

constexpr double kFeed = 600.0;    // mm per minute
constexpr double kPlunge = 200.0;  // mm per minute
constexpr double kRamp = 300.0;    // mm per minute
// Heights pass through floats: 1e-6 below 10 mm.
constexpr double kFloat = 1e-6;

CPolyline Path(const std::vector<Point>& points)
{
    CPolyline path;
    for (const Point& p : points) path.Add(p);
    return path;
}

// The square 0..10 at height z, closed.
CPolyline Square(double z)
{
    return Path({Point(0, 0, z), Point(10, 0, z), Point(10, 10, z), Point(0, 10, z), Point(0, 0, z)});
}

rvOp2D Plunged(double stepdown)
{
    rvOp2D op;
    op.SetFeedrateMM(kFeed);
    op.SetPlungerateMM(kPlunge);
    op.SetRampRate(Dimension::MM(kRamp));
    op.SetStepdown(Dimension::MM(stepdown));
    return op;
}

// The pieces in the linker, written out as the calculation writes them.
std::vector<OutputCall> Written(PathLinker& linker)
{
    std::vector<std::shared_ptr<CMove>> moves;
    linker.Output(moves);
    RecordingOutput out;
    for (const auto& move : moves) move->Emit(&out);
    return out.calls;
}

OutputCall PlungeRateCall()
{
    return FeedRateCall(kPlunge);
}

void AppendLap(std::vector<OutputCall>& calls, const CPolyline& lap, double z)
{
    for (const Point& p : lap.points_) calls.push_back(FeedCall(Point(p.x, p.y, std::max(p.z, z))));
}

TEST(CutoutPasses, AClosedContourIsCutInEqualLapsEnteredFromTheTop)
{
    // The box 10 mm deep, stepdown 3 mm: four laps of 2.5 mm, the last at
    // the bottom. One corner stands on a tab 4 mm below the top: the laps
    // below it keep to the tab there.
    CPolyline square = Square(-10);
    square[2].z = -4.0;
    const rvOp2D op = Plunged(3.0);
    PathLinker linker;
    op.CutContour(square, 0.0, -10.0, linker);
    ASSERT_EQ(linker.Unplaced().size(), 1u);
    const PathPiece& piece = linker.Unplaced()[0];
    EXPECT_TRUE(piece.start.IsEqualExact(Point(0, 0, 0))) << "entered at the top, not at the traced height";
    EXPECT_TRUE(piece.end.IsEqualExact(Point(0, 0, -10)));

    std::vector<OutputCall> expected = {RapidXYCall(Point(0, 0, 0)), PlungeCall(0.0), RapidXYCall(Point(0, 0, -2.5))};
    for (const double level : {-2.5, -5.0, -7.5, -10.0}) {
        expected.push_back(PlungeRateCall());
        expected.push_back(PlungeCall(level));
        expected.push_back(FeedRateCall(kFeed));
        AppendLap(expected, square, level);
    }
    expected.push_back(RetractCall());
    expected.push_back(RetractCall());
    EXPECT_EQ(Written(linker), expected);
}

TEST(CutoutPasses, AnOpenContourIsEnteredAfreshForEveryPass)
{
    const CPolyline open = Path({Point(0, 0, -10), Point(10, 0, -10), Point(10, 10, -10)});
    const rvOp2D op = Plunged(3.0);
    PathLinker linker;
    op.CutContour(open, 0.0, -10.0, linker);

    // Each pass after the first feeds down to 0.2 of a pass (0.5 mm) above
    // the level cut two passes before (the top for the second pass).
    struct Pass {
        double level;
        double reentry;  // NaN: none
    } const passes[] = {{-2.5, NAN}, {-5.0, 0.0}, {-7.5, -2.0}, {-10.0, -4.5}};
    std::vector<OutputCall> expected = {RapidXYCall(Point(0, 0, 0)), PlungeCall(0.0)};
    for (const Pass& p : passes) {
        expected.push_back(RapidXYCall(Point(0, 0, p.level)));
        if (!std::isnan(p.reentry)) {
            expected.push_back(FeedRateCall(kFeed));
            expected.push_back(FeedCall(Point(0, 0, p.reentry)));
        }
        expected.push_back(PlungeRateCall());
        expected.push_back(PlungeCall(p.level));
        expected.push_back(FeedRateCall(kFeed));
        AppendLap(expected, open, p.level);
        expected.push_back(RetractCall());
    }
    expected.push_back(RetractCall());
    expected.push_back(RetractCall());
    EXPECT_EQ(Written(linker), expected);
}

TEST(CutoutPasses, EdgeCases)
{
    const rvOp2D op = Plunged(3.0);
    {
        SCOPED_TRACE("fewer than two points: nothing");
        PathLinker linker;
        op.CutContour(Path({Point(1, 1, -5)}), 0.0, -10.0, linker);
        EXPECT_TRUE(linker.Unplaced().empty());
    }
    for (const double bottom : {0.0, 2.0}) {
        SCOPED_TRACE("a bottom not below the top: no pass, only the retract");
        PathLinker linker;
        op.CutContour(Square(bottom), 0.0, bottom, linker);
        ASSERT_EQ(linker.Unplaced().size(), 1u);
        ASSERT_EQ(linker.Unplaced()[0].moves.size(), 1u);
    }
    {
        SCOPED_TRACE("a start standing above the top is entered there");
        CPolyline high = Square(-10);
        high[0].z = high[4].z = 1.0;
        PathLinker linker;
        op.CutContour(high, 0.0, -10.0, linker);
        ASSERT_EQ(linker.Unplaced().size(), 1u);
        EXPECT_EQ(linker.Unplaced()[0].start.z, 1.0);
    }
}

// The feed targets between the first and the second feed-rate change back
// to the feed rate, and so on: the ramps and laps of a ramped piece.
struct RampedCalls {
    std::vector<std::vector<Point>> ramps, laps;
    std::vector<Point> plungedTo;  // single feeds at the plunge rate
    std::vector<double> plunges;
};

RampedCalls ReadRamped(const std::vector<OutputCall>& calls)
{
    RampedCalls r;
    std::vector<Point>* into = nullptr;
    double rate = 0.0;
    for (const OutputCall& c : calls) {
        if (c.kind == OutputCall::Kind::FeedRate) {
            rate = c.value;
            if (rate == kRamp) into = &r.ramps.emplace_back();
            if (rate == kFeed) into = &r.laps.emplace_back();
            if (rate == kPlunge) into = &r.plungedTo;
        } else if (c.kind == OutputCall::Kind::Feed) {
            EXPECT_NE(into, nullptr);
            if (into) into->push_back(c.a);
        } else if (c.kind == OutputCall::Kind::Plunge) {
            r.plunges.push_back(c.value);
        }
    }
    return r;
}

void ExpectPoints(const std::vector<Point>& got, const std::vector<Point>& expected)
{
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(got[i].x, expected[i].x, kFloat);
        EXPECT_NEAR(got[i].y, expected[i].y, kFloat);
        EXPECT_NEAR(got[i].z, expected[i].z, kFloat);
    }
}

TEST(CutoutPasses, RampsGoDownAlongTheContourAtTheAngle)
{
    // Two passes of 1 mm round the square (40 mm), at 3 degrees: each ramp
    // is 1 / tan 3 = 19.08 mm long, so it reaches its level at the second
    // corner from where it starts, and the lap goes once round from there.
    const double g = std::tan(3.0 * std::numbers::pi / 180.0);
    PathLinker linker;
    RampContour(Square(-2), 0.0, -10.0, 1.0, 3.0, kPlunge, kRamp, kFeed, linker);
    ASSERT_EQ(linker.Unplaced().size(), 1u);
    EXPECT_TRUE(linker.Unplaced()[0].start.IsEqualExact(Point(0, 0, 0)));
    EXPECT_TRUE(linker.Unplaced()[0].end.IsEqualExact(Point(0, 0, -2))) << "the bottom is the contour's own";
    const RampedCalls r = ReadRamped(Written(linker));
    EXPECT_EQ(r.plunges, (std::vector<double>{0.0, 0.0})) << "the linker's entry and the piece's: to the top only";
    ASSERT_EQ(r.ramps.size(), 2u);
    ASSERT_EQ(r.laps.size(), 2u);
    ExpectPoints(r.ramps[0], {Point(10, 0, -10 * g), Point(10, 10, -1)});
    ExpectPoints(r.laps[0], {Point(0, 10, -1), Point(0, 0, -1), Point(0, 0, -1), Point(10, 0, -1), Point(10, 10, -1)});
    ExpectPoints(r.ramps[1], {Point(0, 10, -1 - 10 * g), Point(0, 0, -2)});
    ExpectPoints(r.laps[1], {Point(0, 0, -2), Point(10, 0, -2), Point(10, 10, -2), Point(0, 10, -2), Point(0, 0, -2)});
    EXPECT_TRUE(r.plungedTo.empty());
}

TEST(CutoutPasses, ARampTooLongForTheContourEndsAboveItsLevel)
{
    // An angle of 0 (or not a number) ramps at 1 degree: 57.3 mm for 1 mm,
    // longer than the 40 mm square. The walk stops after one round (its
    // five points) 40 tan 1 = 0.698 mm down; the lap at the level goes down
    // the rest on its first move.
    const double drop = 40.0 * std::tan(std::numbers::pi / 180.0);
    for (const double angle : {0.0, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(angle);
        PathLinker linker;
        RampContour(Square(-1), 0.0, -1.0, 1.0, angle, kPlunge, kRamp, kFeed, linker);
        const RampedCalls r = ReadRamped(Written(linker));
        ASSERT_EQ(r.ramps.size(), 1u);
        ASSERT_EQ(r.ramps[0].size(), 5u);
        EXPECT_NEAR(r.ramps[0].back().z, -drop, kFloat);
        ASSERT_EQ(r.laps.size(), 1u);
        for (const Point& p : r.laps[0]) EXPECT_NEAR(p.z, -1.0, kFloat);
    }
}

TEST(CutoutPasses, RampsKeepToThePartAndDropOffItAtThePlungeRate)
{
    // One corner of the square stands on a tab at the top: the ramp rises
    // onto it, then goes down to the ramp's height at the plunge rate.
    const double g = std::tan(3.0 * std::numbers::pi / 180.0);
    CPolyline square = Square(-2);
    square[2].z = 0.0;
    PathLinker linker;
    RampContour(square, 0.0, -2.0, 2.0, 3.0, kPlunge, kRamp, kFeed, linker);
    const RampedCalls r = ReadRamped(Written(linker));
    ASSERT_EQ(r.ramps.size(), 2u);
    ExpectPoints(r.ramps[0], {Point(10, 0, -10 * g), Point(10, 10, 0)});
    ExpectPoints(r.plungedTo, {Point(0, 10, -30 * g)});
    ExpectPoints(r.ramps[1], {Point(0, 10, -30 * g), Point(0, 0, -2)});
    ASSERT_EQ(r.laps.size(), 1u);
    ExpectPoints(r.laps[0], {Point(0, 0, -2), Point(10, 0, -2), Point(10, 10, 0), Point(0, 10, -2), Point(0, 0, -2)});
}

TEST(CutoutPasses, AnOpenContourIsRampedBackAndForth)
{
    const double g = std::tan(3.0 * std::numbers::pi / 180.0);
    const CPolyline line = Path({Point(0, 0, -2), Point(10, 0, -2), Point(20, 0, -2)});
    PathLinker linker;
    RampContour(line, 0.0, -2.0, 1.0, 3.0, kPlunge, kRamp, kFeed, linker);
    const RampedCalls r = ReadRamped(Written(linker));
    ASSERT_EQ(r.ramps.size(), 2u);
    ASSERT_EQ(r.laps.size(), 2u);
    // Down to -1 at the far end, back along the line at -1; down to -2 on
    // the way out again, and back.
    ExpectPoints(r.ramps[0], {Point(10, 0, -10 * g), Point(20, 0, -1)});
    ExpectPoints(r.laps[0], {Point(10, 0, -1), Point(0, 0, -1)});
    ExpectPoints(r.ramps[1], {Point(10, 0, -1 - 10 * g), Point(20, 0, -2)});
    ExpectPoints(r.laps[1], {Point(10, 0, -2), Point(0, 0, -2)});
}

}  // namespace

}  // namespace op_cutout_passes_test
