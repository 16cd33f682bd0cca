// The depth passes of one cut-out contour, plunged (rvOp2D::CutContour) and
// ramped (RampContour), written out through the path linker as the
// calculation writes them.
#include "camlib/op_cutout.h"

#include "camlib/move.h"
#include "camlib/path_linker.h"
#include "rv/polyline.h"
#include "support/recording_output.h"
#include "support/sanitized_build.h"
#include "support/test_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <ostream>
#include <utility>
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
    // below it rise onto the tab there and follow the contour down from it
    // to the next corner at the plunge rate, no higher than its heights.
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
        if (level > -4.0) {
            AppendLap(expected, square, level);
            continue;
        }
        for (const Point& p : {Point(0, 0, level), Point(10, 0, level), Point(10, 10, -4)})
            expected.push_back(FeedCall(p));
        expected.push_back(PlungeRateCall());
        expected.push_back(FeedCall(Point(0, 10, level)));
        expected.push_back(FeedRateCall(kFeed));
        expected.push_back(FeedCall(Point(0, 0, level)));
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

TEST(CutoutPasses, ARampLongerThanTheContourGoesRoundUntilItReachesItsLevel)
{
    // An angle of 0 (or not a number) ramps at 1 degree: 1 / tan 1 = 57.3 mm
    // for 1 mm, longer than the 40 mm square. The ramp goes round once
    // (40 tan 1 = 0.698 mm down) and on to the second corner of the second
    // round (60 mm, past 57.3), where it reaches the level; the lap goes
    // once round from there.
    const double t = std::tan(std::numbers::pi / 180.0);
    for (const double angle : {0.0, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(angle);
        PathLinker linker;
        RampContour(Square(-1), 0.0, -1.0, 1.0, angle, kPlunge, kRamp, kFeed, linker);
        const RampedCalls r = ReadRamped(Written(linker));
        EXPECT_EQ(r.plunges, (std::vector<double>{0.0, 0.0})) << "no plunge below the top";
        ASSERT_EQ(r.ramps.size(), 1u);
        ExpectPoints(r.ramps[0], {Point(10, 0, -10 * t), Point(10, 10, -20 * t), Point(0, 10, -30 * t),
                                  Point(0, 0, -40 * t), Point(0, 0, -40 * t), Point(10, 0, -50 * t),
                                  Point(10, 10, -1)});
        ASSERT_EQ(r.laps.size(), 1u);
        ExpectPoints(r.laps[0],
                     {Point(0, 10, -1), Point(0, 0, -1), Point(0, 0, -1), Point(10, 0, -1), Point(10, 10, -1)});
    }
}

TEST(CutoutPasses, RampsKeepToThePartAndDropOffItAtThePlungeRate)
{
    // One corner of the square stands on a tab at the top: the ramp rises
    // onto it and follows the contour down from it to the ramp's height at
    // the next corner (30 mm along) at the plunge rate, then ramps on. The
    // lap comes off the tab the same way, down to its level.
    const double g = std::tan(3.0 * std::numbers::pi / 180.0);
    CPolyline square = Square(-2);
    square[2].z = 0.0;
    PathLinker linker;
    RampContour(square, 0.0, -2.0, 2.0, 3.0, kPlunge, kRamp, kFeed, linker);
    const RampedCalls r = ReadRamped(Written(linker));
    ASSERT_EQ(r.ramps.size(), 2u);
    ExpectPoints(r.ramps[0], {Point(10, 0, -10 * g), Point(10, 10, 0)});
    ExpectPoints(r.ramps[1], {Point(0, 0, -2)});
    ASSERT_EQ(r.laps.size(), 2u);
    ExpectPoints(r.laps[0], {Point(0, 0, -2), Point(10, 0, -2), Point(10, 10, 0)});
    ExpectPoints(r.laps[1], {Point(0, 0, -2)});
    ExpectPoints(r.plungedTo, {Point(0, 10, -30 * g), Point(0, 10, -2)});
    EXPECT_EQ(r.plunges, (std::vector<double>{0.0, 0.0})) << "no plunge below the top: the feeds follow the tab down";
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

// ---- Ramps of every shape, checked move by move ----------------------------

// Points pass through floats: a height below 16 mm is rounded by at most
// 5e-7, so a move's descent by at most 1e-6 more than it was made.
constexpr double kFloatDescent = 1e-6;
// XY positions below 16 mm, rounded to float, meet the contour's within
// this, mm.
constexpr double kFloatXY = 1e-5;
// A ramp's XY length, summed over up to 500 float-rounded moves, mm.
constexpr double kFloatLength = 1e-3;
// Where the tool stands before the piece: above everything.
constexpr double kAbove = 100.0;

// The closed polygon of n corners on the circle of radius r about (0, 0)
// at height z, counter-clockwise from (r, 0), its first corner repeated.
CPolyline Circle(double r, int n, double z)
{
    CPolyline circle;
    for (int i = 0; i <= n; ++i) {
        const double a = 2.0 * std::numbers::pi * (i % n) / n;
        circle.Add(Point(r * std::cos(a), r * std::sin(a), z));
    }
    return circle;
}

// The contour with the points first..last raised to z: where it crosses a
// holding tab.
CPolyline WithTab(CPolyline contour, int first, int last, double z)
{
    for (int i = first; i <= last; ++i) contour[i].z = z;
    return contour;
}

// One straight move of a written piece.
struct Travel {
    Point from, to;
    bool plunge = false;  // straight down
    double rate = 0.0;    // the rate in force, per minute; 0 before any
};

// The straight moves of written pieces, read as the calls come, from where
// the tool stands before the pieces. The calls a ramped piece does not make
// are kept in `calls`.
class TravelOutput : public RecordingOutput {
public:
    std::vector<Travel> travels;

    void SetFeedRate(double rate) override { rate_ = rate; }
    void RapidXY(const Point& target) override { at_ = Point(target.x, target.y, at_.z); }
    void Retract() override { at_.z = kAbove; }
    void Plunge(double z) override { Add(Point(at_.x, at_.y, z), true); }
    void Feed(const Point& target) override { Add(target, false); }

private:
    void Add(const Point& to, bool plunge)
    {
        travels.push_back({at_, to, plunge, rate_});
        at_ = to;
    }

    Point at_{0, 0, kAbove};
    double rate_ = 0.0;
};

// The moves of the pieces in the linker, written out as the calculation
// writes them; none but those of a ramped piece. expected: about how many.
std::vector<Travel> TravelsOf(PathLinker& linker, std::size_t expected = 0)
{
    std::vector<std::shared_ptr<CMove>> moves;
    linker.Output(moves);
    TravelOutput out;
    out.travels.reserve(expected);
    for (const auto& move : moves) move->Emit(&out);
    EXPECT_TRUE(out.calls.empty()) << "a call a ramped piece does not make: " << ::testing::PrintToString(out.calls);
    return std::move(out.travels);
}

enum class Entry {
    Ramped,     // every descent below the top ramps
    OffTheTab,  // ramps, and follows higher points down at the plunge rate
    Plunged,    // too short to carry the ramp: plunged
    PlungedCut,  // ramp entry off (rvOp2D::CutContour): every pass plunged into
};

struct RampCase {
    const char* name;
    CPolyline contour;
    double bottom;    // the passes go from 0 down to this, mm
    double stepdown;  // mm
    double angle;     // degrees; with ramp entry off, the steepest feed at the feed rate
    int passes;       // worked out by hand
    double ramp;      // a pass's depth / tan(angle), worked out by hand, mm; 0 without ramps
    Entry entry;
};

// With ramp entry off no feed at the cutting feed goes down into the
// material more steeply than this, degrees: well above the ramp angles
// cutters are made for (a few degrees, 15 to 30 at most for centre cutting
// end mills) and well below the near-vertical drop off the side of a tab
// that a feed along the contour makes, so it tells a sound path from one
// that plunges at the feed rate without restating the path's own rule.
constexpr double kSteepestCuttingFeed = 45.0;

// A closed contour whose first and last points stand on a tab: indices
// 0..last and from..n (n the closing point).
CPolyline WithTabAtStart(CPolyline contour, int last, int from, double z)
{
    for (int i = 0; i <= last; ++i) contour[i].z = z;
    for (int i = from; i < contour.Size(); ++i) contour[i].z = z;
    return contour;
}

// The axis circle of a 3.175 mm cutter in an 8 mm hole: radius 2.4125,
// 64 corners, a lap of 15.15 mm.
constexpr double kHoleAxis = 2.4125;
// The ramp angle that makes a 2 mm descent exactly 80 mm long.
const double kTwoLapsOfTheSquare = std::atan(2.0 / 80.0) * 180.0 / std::numbers::pi;

const RampCase kRampCases[] = {
    {"an 8 mm hole with a 3.175 mm cutter: a 15.15 mm lap, a 38.16 mm ramp, 2.5 laps", Circle(kHoleAxis, 64, -10), -10, 2,
     3, 5, 38.162, Entry::Ramped},
    {"a 0.44 mm bore with a 0.3175 mm cutter: a 0.38 mm lap, a 9.54 mm ramp, 25 laps", Circle(0.06125, 16, -1), -1,
     0.5, 3, 2, 9.5405, Entry::Ramped},
    {"a lap of 62.8 mm, longer than the 38.16 mm ramp", Circle(10, 64, -6), -6, 2, 3, 3, 38.162, Entry::Ramped},
    {"an 80 mm ramp: exactly two laps of the 40 mm square", Square(-4), -4, 2, kTwoLapsOfTheSquare, 2, 80.0,
     Entry::Ramped},
    {"a steep ramp of 0.175 mm, shorter than a 0.24 mm side", Circle(kHoleAxis, 64, -4), -4, 2, 85, 2, 0.17498,
     Entry::Ramped},
    {"10 mm in four passes of 2.5 at 10 degrees: 14.18 mm ramps round the square", Square(-10), -10, 3, 10, 4,
     14.178, Entry::Ramped},
    {"the smallest angle, 1 degree: 57.29 mm, two laps of a 31.4 mm circle", Circle(5, 32, -2), -2, 1, 1, 2, 57.290,
     Entry::Ramped},
    {"an open line 20 mm long: there and back once, and on", Path({Point(0, 0, -4), Point(10, 0, -4),
                                                                   Point(20, 0, -4)}),
     -4, 2, 3, 2, 38.162, Entry::Ramped},
    {"an open corner 5 mm long: 7.6 times along it, to and fro",
     Path({Point(0, 0, -2), Point(3, 0, -2), Point(3, 2, -2)}), -2, 2, 3, 1, 38.162, Entry::Ramped},
    {"an open line 100 mm long, longer than the ramp", Path({Point(0, 0, -6), Point(50, 0, -6), Point(100, 0, -6)}),
     -6, 2, 3, 3, 38.162, Entry::Ramped},
    {"an 8 mm hole crossing a tab 6 mm below the top", WithTab(Circle(kHoleAxis, 64, -10), 10, 20, -6), -10, 2, 3, 5,
     38.162, Entry::OffTheTab},
    {"a wide contour crossing a tab 3 mm below the top", WithTab(Circle(10, 64, -5), 20, 24, -3), -5, 2, 3, 3,
     31.802, Entry::OffTheTab},
    {"a contour 0.006 mm round, too short to carry a ramp", Circle(1e-6, 6, -2), -2, 2, 3, 1, 38.162, Entry::Plunged},
    {"plunged: an 8 mm hole crossing a tab 6 mm below the top", WithTab(Circle(kHoleAxis, 64, -10), 10, 20, -6), -10,
     2, kSteepestCuttingFeed, 5, 0, Entry::PlungedCut},
    {"plunged: a wide contour crossing a tab 3 mm below the top, between two levels",
     WithTab(Circle(10, 64, -5), 20, 24, -3), -5, 2, kSteepestCuttingFeed, 3, 0, Entry::PlungedCut},
    {"plunged: a contour starting on a tab 1 mm below the top", WithTabAtStart(Circle(10, 64, -4), 3, 60, -1), -4, 2,
     kSteepestCuttingFeed, 2, 0, Entry::PlungedCut},
    {"plunged: an open line crossing a tab, entered afresh for every pass",
     Path({Point(0, 0, -6), Point(10, 0, -6), Point(12, 0, -2), Point(14, 0, -2), Point(16, 0, -6), Point(30, 0, -6)}),
     -6, 2, kSteepestCuttingFeed, 3, 0, Entry::PlungedCut},
    {"plunged: off a ball cutter's rounded tab at 27, 45 and 56 degrees",
     Path({Point(0, 0, -4), Point(10, 0, -4), Point(10, 10, -1), Point(9, 10, -1.5), Point(8, 10, -2.5),
           Point(7, 10, -4), Point(0, 10, -4), Point(0, 0, -4)}),
     -4, 1, kSteepestCuttingFeed, 4, 0, Entry::PlungedCut},
};

void PrintTo(const RampCase& c, std::ostream* os)
{
    *os << c.name;
}

class RampTable : public ::testing::TestWithParam<RampCase> {};

// Each ramp goes at least its length down to its level, and at most one
// side of the contour more: it stops at the first point it reaches the
// level at. along(i): the XY length of travels[i], mm.
void ExpectRampsOfTheirLength(const std::vector<Travel>& travels, const RampCase& c,
                              const std::function<double(std::size_t)>& along)
{
    double longestSide = 0.0;
    for (int k = 0; k + 1 < c.contour.Size(); ++k)
        longestSide = std::max(longestSide, c.contour[k].DistanceXY(c.contour[k + 1]));
    int pass = 1;
    double travelled = -1.0;  // below 0 while the tool has not left the level above
    for (std::size_t i = 0; i < travels.size(); ++i) {
        const Travel& t = travels[i];
        if (pass > c.passes) break;
        const double above = c.bottom * (pass - 1) / c.passes, level = c.bottom * pass / c.passes;
        if (travelled < 0.0 && t.to.z < above - kFloatDescent) travelled = 0.0;
        if (travelled < 0.0) continue;
        travelled += along(i);
        if (t.to.z > level + kFloatDescent) continue;
        SCOPED_TRACE(::testing::Message() << "the ramp down to " << level);
        EXPECT_GE(travelled, c.ramp - kFloatLength);
        EXPECT_LE(travelled, c.ramp + longestSide + kFloatLength);
        ++pass;
        travelled = -1.0;
    }
    EXPECT_EQ(pass, c.passes + 1) << "every level reached";
}

// The level every side of the contour is cut to once the tool has been
// as deep as `deepest`: the level of the pass before the one it stands in
// (the top before any), the passes equal from 0 down to `bottom`.
double LevelCutWhole(double deepest, double bottom, int passes)
{
    if (!(deepest < -kFloatDescent)) return 0.0;
    const double step = -bottom / passes;
    const double reached = -deepest / step;  // passes, a fraction between two levels
    const double level = std::round(reached);
    if (std::fabs(reached - level) * step <= kFloatDescent) return -(level - 1.0) * step;  // on a level: its pass
    return -std::floor(reached) * step;  // between two levels: on a tab in the pass below the upper one
}

TEST_P(RampTable, NoFeedDescendsSteeperThanTheAngleAndEveryLevelIsCutWhole)
{
    const RampCase& c = GetParam();
    const double slope = std::tan(c.angle * std::numbers::pi / 180.0);
    const double depth = -c.bottom / c.passes;
    const bool plungedCut = c.entry == Entry::PlungedCut;
    if (!plungedCut) {
        ASSERT_NEAR(depth / slope, c.ramp, 1e-3) << "the table's ramp length";
    }
    PathLinker linker;
    if (plungedCut) {
        EXPECT_EQ(Plunged(c.stepdown).CutContour(c.contour, 0.0, c.bottom, linker), 0) << "no ramp asked for";
    } else {
        const int plungedForWantOfLength =
            RampContour(c.contour, 0.0, c.bottom, c.stepdown, c.angle, kPlunge, kRamp, kFeed, linker);
        EXPECT_EQ(plungedForWantOfLength, c.entry == Entry::Plunged ? c.passes : 0)
            << "the passes told as plunged into for a contour too short to carry the ramp";
    }
    const std::vector<Travel> travels = TravelsOf(linker);
    ASSERT_FALSE(travels.empty());

    // Every feed at the ramp or the cutting rate descends at the angle or
    // less; every descent that does not goes at the plunge rate, straight
    // down or along the contour's own heights off a higher point (below, the
    // tool is never under the contour), and, on a contour that carries a
    // ramp, none goes below the top where no higher point stands. Without
    // ramps, every descent into the material (below the level cut all
    // round) goes at the plunge rate.
    int plunges = 0;
    double deepest = kAbove;
    for (std::size_t i = 0; i < travels.size(); ++i) {
        const Travel& t = travels[i];
        SCOPED_TRACE(::testing::Message() << "move " << i << " from (" << t.from.x << ", " << t.from.y << ", "
                                          << t.from.z << ") to (" << t.to.x << ", " << t.to.y << ", " << t.to.z
                                          << ") at the rate " << t.rate);
        EXPECT_GE(t.to.z, c.bottom - kFloatDescent) << "below the bottom";
        const bool intoMaterial = t.to.z < t.from.z - kFloatDescent &&
                                  t.to.z < LevelCutWhole(deepest, c.bottom, c.passes) - kFloatDescent;
        deepest = std::min(deepest, t.to.z);
        const bool steep = t.from.z - t.to.z > slope * t.from.DistanceXY(t.to) + kFloatDescent;
        if (plungedCut) {
            if (intoMaterial) EXPECT_EQ(t.rate, kPlunge) << "a descent into the material not at the plunge rate";
            if (!t.plunge && t.rate == kFeed && intoMaterial)
                EXPECT_FALSE(steep) << "steeper than " << c.angle << " degrees at the cutting feed";
            if (t.rate == kPlunge && intoMaterial) ++plunges;
            continue;
        }
        if (t.plunge) {
            if (t.to.z < -kFloatDescent) ++plunges;
            continue;
        }
        if (steep) {
            EXPECT_EQ(t.rate, kPlunge) << "steeper than the angle at the rate " << t.rate;
            ++plunges;
        }
    }
    if (c.entry == Entry::Ramped) {
        EXPECT_EQ(plunges, 0) << "plunged into the material";
    } else if (plungedCut) {
        EXPECT_GE(plunges, c.passes) << "each pass entered at the plunge rate";
    } else {
        EXPECT_GT(plunges, 0);
    }

    // Nowhere along the contour does the tool go below it: its higher
    // points (tabs) are left at their heights, and so is the way between
    // two of its points.
    for (std::size_t i = 0; i < travels.size(); ++i) {
        const Travel& t = travels[i];
        for (int f = 0; f <= 8; ++f) {
            const Point q = t.from + (t.to - t.from) * (f / 8.0);
            for (int k = 0; k + 1 < c.contour.Size(); ++k) {
                const Point& a = c.contour[k];
                const Point& b = c.contour[k + 1];
                const double len2 = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
                if (len2 == 0.0) continue;
                const double u = std::clamp(((q.x - a.x) * (b.x - a.x) + (q.y - a.y) * (b.y - a.y)) / len2, 0.0, 1.0);
                const Point on = a + (b - a) * u;
                if (on.DistanceXY(q) > kFloatXY) continue;
                EXPECT_GE(q.z, on.z - kFloatDescent)
                    << "move " << i << " goes below the side from point " << k << " at (" << q.x << ", " << q.y
                    << ")";
            }
        }
    }

    // At every level, every side of the contour is cut along its heights
    // raised to the level, one way or the other: flat at the level or on a
    // tab, and up and down a tab's flank, never above it.
    for (int i = 1; i <= c.passes; ++i) {
        const double level = c.bottom * i / c.passes;
        for (int k = 0; k + 1 < c.contour.Size(); ++k) {
            Point a = c.contour[k];
            Point b = c.contour[k + 1];
            a.z = std::max(a.z, level);
            b.z = std::max(b.z, level);
            if (a.DistanceXY(b) == 0.0) continue;
            const auto at = [&](const Point& p, const Point& q) {
                return p.DistanceXY(q) <= kFloatXY && std::fabs(p.z - q.z) <= kFloatDescent;
            };
            const bool cut = std::any_of(travels.begin(), travels.end(), [&](const Travel& t) {
                return !t.plunge && ((at(t.from, a) && at(t.to, b)) || (at(t.from, b) && at(t.to, a)));
            });
            EXPECT_TRUE(cut) << "the side from point " << k << " is not cut at " << a.z << " in the pass to " << level;
        }
    }

    if (c.entry == Entry::Ramped)
        ExpectRampsOfTheirLength(travels, c, [&](std::size_t i) { return travels[i].from.DistanceXY(travels[i].to); });
}

INSTANTIATE_TEST_SUITE_P(Contours, RampTable, ::testing::ValuesIn(kRampCases),
                         [](const ::testing::TestParamInfo<RampCase>& info) { return TestNameOf(info.param.name); });

// ---- Contours of many points -----------------------------------------------

// A contour traced round a large part holds hundreds of thousands of points;
// its ramp must be as long as on a contour of few. The checks of the table
// above compare every move with every side; here each move's ends are found
// among the contour's points instead (the moves hold them rounded to
// floats, and a side of 0.008 mm at 500 mm from the origin is only about
// 130 float steps long), so that lengths and slopes are measured on the
// contour's own points.

// The straight line from (0, 0) to (length, 0) at height z in n equal
// steps.
[[maybe_unused]] CPolyline Line(double length, int n, double z)
{
    CPolyline line;
    for (int i = 0; i <= n; ++i) line.Add(Point(length * i / n, 0.0, z));
    return line;
}

// The contour's points by their XY rounded to floats, as the moves hold
// them.
class PointIndex {
public:
    explicit PointIndex(const CPolyline& contour)
    {
        keys_.reserve(contour.Size());
        for (int k = 0; k < contour.Size(); ++k) keys_.push_back(Key(contour[k]));
    }
    // The index of a point at p, -1 where none lies: the point next to
    // `near` when one is there (a move goes from one point to the next, and
    // on a closed contour from its last point to its second), else the
    // first.
    int Find(const Point& p, int near)
    {
        const std::uint64_t key = Key(p);
        const int n = static_cast<int>(keys_.size());
        for (const int k : {near - 1, near, near + 1, near + 2 - n})
            if (k >= 0 && k < n && keys_[k] == key) return k;
        if (sorted_.empty()) {
            for (int k = 0; k < n; ++k) sorted_.emplace_back(keys_[k], k);
            std::sort(sorted_.begin(), sorted_.end());
        }
        const auto it = std::lower_bound(sorted_.begin(), sorted_.end(), std::pair<std::uint64_t, int>(key, 0));
        return it != sorted_.end() && it->first == key ? it->second : -1;
    }

private:
    static std::uint64_t Key(const Point& p)
    {
        return (std::uint64_t{std::bit_cast<std::uint32_t>(static_cast<float>(p.x))} << 32) |
               std::bit_cast<std::uint32_t>(static_cast<float>(p.y));
    }
    std::vector<std::uint64_t> keys_;
    std::vector<std::pair<std::uint64_t, int>> sorted_;  // made at the first point not next to `near`
};

struct LongCase {
    const char* name;
    CPolyline (*contour)();  // made by the test that runs the case, not when the tests are listed
    double bottom;           // mm
    double stepdown;         // mm
    double angle;            // degrees
    int passes;              // worked out by hand
    double ramp;             // a pass's depth / tan(angle), worked out by hand, mm
};

const LongCase kLongCases[] = {
    {"a 1000 mm circle of 400000 points: a 3142 mm lap, a 38.16 mm ramp, two passes",
     [] { return Circle(500, 400000, -4); }, -4, 2, 3, 2, 38.162},
};

// In the shipped build only.
const LongCase kShippedLongCases[] = {
    // To and fro: 785000 moves a pass.
    {"an open line 1000 mm long of 400000 points, longer than the ramp", [] { return Line(1000, 400000, -2); }, -2, 2,
     3, 1, 38.162},
};

void PrintTo(const LongCase& c, std::ostream* os)
{
    *os << c.name;
}

class LongRampTable : public ::testing::TestWithParam<LongCase> {};

TEST_P(LongRampTable, RampsWithNoFeedSteeperThanTheAngleAndCutsEveryLevelAllRound)
{
    const LongCase& row = GetParam();
    const RampCase c{row.name,  row.contour(), row.bottom, row.stepdown, row.angle,
                     row.passes, row.ramp,     Entry::Ramped};
    const double slope = std::tan(c.angle * std::numbers::pi / 180.0);
    ASSERT_NEAR(-c.bottom / c.passes / slope, c.ramp, 1e-3) << "the table's ramp length";
    PathLinker linker;
    EXPECT_EQ(RampContour(c.contour, 0.0, c.bottom, c.stepdown, c.angle, kPlunge, kRamp, kFeed, linker), 0)
        << "passes plunged into: the contour was found too short to carry the ramp";
    const std::vector<Travel> travels = TravelsOf(linker, (c.passes + 1) * c.contour.Size());
    ASSERT_FALSE(travels.empty());

    // Where each move starts and ends on the contour; its XY length there.
    PointIndex index(c.contour);
    const int sides = c.contour.Size() - 1;
    const bool closed = c.contour.First() == c.contour.Last();
    std::vector<double> along(travels.size(), 0.0);
    // Per level, each side cut along it (from point k to k + 1, either way).
    std::vector<std::vector<bool>> cut(c.passes + 1, std::vector<bool>(sides, false));
    int plunges = 0;
    int near = 0;
    for (std::size_t i = 0; i < travels.size(); ++i) {
        const Travel& t = travels[i];
        if (t.plunge) {
            if (t.to.z < -kFloatDescent) ++plunges;
            continue;
        }
        const int a = index.Find(t.from, near), b = index.Find(t.to, a);
        near = b;
        ASSERT_TRUE(a >= 0 && b >= 0) << "move " << i << " leaves the contour's points";
        along[i] = c.contour[a].DistanceXY(c.contour[b]);
        ASSERT_LE(t.from.z - t.to.z, slope * along[i] + kFloatDescent)
            << "move " << i << " from point " << a << " at " << t.from.z << " to point " << b << " at " << t.to.z
            << " is steeper than the angle";
        // The side between them: from point k to k + 1, the closing point
        // of a closed contour being its first.
        const int from = closed && a == sides ? 0 : a, to = closed && b == sides ? 0 : b;
        const bool forward = to == from + 1 || (closed && from == sides - 1 && to == 0);
        const bool backward = from == to + 1 || (closed && to == sides - 1 && from == 0);
        if (!forward && !backward) continue;
        for (int pass = 1; pass <= c.passes; ++pass) {
            const double level = c.bottom * pass / c.passes;
            if (std::fabs(t.from.z - level) <= kFloatDescent && std::fabs(t.to.z - level) <= kFloatDescent)
                cut[pass][forward ? from : to] = true;
        }
    }
    EXPECT_EQ(plunges, 0) << "plunged into the material";
    for (int pass = 1; pass <= c.passes; ++pass) {
        const long uncut = std::find(cut[pass].begin(), cut[pass].end(), false) - cut[pass].begin();
        EXPECT_EQ(uncut, sides) << "side " << uncut << " is not cut in pass " << pass;
    }
    ExpectRampsOfTheirLength(travels, c, [&](std::size_t i) { return along[i]; });
}

INSTANTIATE_TEST_SUITE_P(Contours, LongRampTable,
                         ::testing::ValuesIn(rv::test::CasesOfThisBuild(kLongCases, kShippedLongCases)),
                         [](const ::testing::TestParamInfo<LongCase>& info) { return TestNameOf(info.param.name); });

}  // namespace

}  // namespace op_cutout_passes_test
