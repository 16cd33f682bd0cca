#include "camlib/entry_ramp.h"

#include "rv/point.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace entry_ramp_test {

namespace {

constexpr double kShopPi = 3.14159;

double Slope(double angleDeg)
{
    return std::tan(angleDeg * kShopPi / 180.0);
}

CPolyline Poly(std::vector<Point> points)
{
    CPolyline p;
    p.points_ = std::move(points);
    return p;
}

CPolyline Square(double side, double z)
{
    return Poly({{0, 0, z}, {side, 0, z}, {side, side, z}, {0, side, z}, {0, 0, z}});
}

// The angle of p about c, radians.
double AngleAbout(const Point& c, const Point& p)
{
    return std::atan2(p.y - c.y, p.x - c.x);
}

TEST(Helix, WindsDownOnItsCircleAndEndsAtTheCentre)
{
    struct Case {
        const char* name;
        Point centre;
        double top, diameter, angle;
        bool ccw;
        double step;  // expected angular step, radians: acos((r - 0.075) / r)
    };
    const Case cases[] = {
        {"d6 ccw 3deg", {10, -4, -2}, 1.0, 6.0, 3.0, true, 0.2241},
        {"d6 cw 3deg", {10, -4, -2}, 1.0, 6.0, 3.0, false, 0.2241},
        // A steeper helix on a larger circle: a step of acos(9.925 / 10).
        {"d20 ccw 10deg", {0, 0, 0}, 5.0, 20.0, 10.0, true, std::acos(9.925 / 10.0)},
    };
    // Angular steps compared to 1e-4 rad: the quoted 0.2241 has 4 decimals.
    // Heights to 1e-9 mm: sums of a few hundred doubles.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPolyline helix;
        MakeHelix(helix, c.centre, c.top, c.diameter, c.angle, c.ccw);
        ASSERT_GE(helix.Size(), 3);
        const double r = c.diameter / 2.0;
        const double slope = Slope(c.angle);

        // Ends with the radial move in to the centre at the centre's height.
        EXPECT_TRUE(helix.Last().IsEqualExact(c.centre));
        const Point onCircle = helix[helix.Size() - 2];
        EXPECT_NEAR(onCircle.x, c.centre.x + r, 1e-12);
        EXPECT_NEAR(onCircle.y, c.centre.y, 1e-12);
        EXPECT_NEAR(onCircle.z, c.centre.z + slope * r, 1e-9);

        // Starts at or above the top, by less than one climb step.
        const double climb = slope * 2.0 * r * std::sin(c.step / 2.0);
        EXPECT_GE(helix.First().z, c.top);
        EXPECT_LT(helix.First().z, c.top + climb + 1e-9);
        // The descent takes its length at the slope (57.24 mm for 3 mm at 3
        // degrees), rounded up to a whole step.
        const double length = (c.top - c.centre.z) / slope;
        const double chord = 2.0 * r * std::sin(c.step / 2.0);
        EXPECT_GE(helix.LengthXY(), length - 1e-9);
        EXPECT_LT(helix.LengthXY(), length + chord + 1e-9);

        // Every point but the centre lies on the circle; each step turns the
        // same way by the same angle and descends slope times its chord.
        for (int i = 0; i + 2 < helix.Size(); ++i) {
            const Point& a = helix[i];
            const Point& b = helix[i + 1];
            EXPECT_NEAR(a.DistanceXY(c.centre), r, 1e-9);
            double turn = AngleAbout(c.centre, b) - AngleAbout(c.centre, a);
            turn = std::remainder(turn, 2.0 * std::numbers::pi);
            EXPECT_NEAR(turn, c.ccw ? c.step : -c.step, 1e-4) << "step " << i;
            EXPECT_NEAR(a.z - b.z, slope * a.DistanceXY(b), 1e-9) << "step " << i;
        }
    }
}

TEST(Helix, AnglesBelowAQuarterDegreeCountAsAQuarter)
{
    CPolyline flat, quarter;
    MakeHelix(flat, Point(0, 0, 0), 0.5, 6.0, 0.1, true);
    MakeHelix(quarter, Point(0, 0, 0), 0.5, 6.0, 0.25, true);
    ASSERT_GT(quarter.Size(), 2);
    ASSERT_EQ(flat.Size(), quarter.Size());
    for (int i = 0; i < flat.Size(); ++i) EXPECT_TRUE(flat[i].IsEqualExact(quarter[i]));
}

TEST(Helix, NoHelixWhereNoneCanBeMade)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        double top, diameter, angle;
    };
    // The centre sits at z = 0.
    const Case cases[] = {
        {"top at the centre", 0.0, 6.0, 3.0},
        {"top below the centre", -1.0, 6.0, 3.0},
        {"radius below the step rule's 0.0375", 1.0, 0.07, 3.0},
        {"no radius", 1.0, 0.0, 3.0},
        {"negative diameter", 1.0, -6.0, 3.0},
        // A vertical ramp is a plunge; past 90 degrees the climb turns
        // negative and the helix would never reach the top.
        {"vertical", 1.0, 6.0, 90.0},
        {"past vertical", 1.0, 6.0, 120.0},
        {"half turn", 1.0, 6.0, 180.0},
        {"NaN top", nan, 6.0, 3.0},
        {"infinite top", std::numeric_limits<double>::infinity(), 6.0, 3.0},
        {"NaN angle", 1.0, 6.0, nan},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPolyline helix = Poly({{1, 2, 3}});
        MakeHelix(helix, Point(0, 0, 0), c.top, c.diameter, c.angle, true);
        EXPECT_EQ(helix.Size(), 0);
    }
}

TEST(Helix, SmallestRadiusTakesHalfTurns)
{
    // r = 0.0375: acos(-1) = π, each step crosses the circle.
    CPolyline helix;
    MakeHelix(helix, Point(0, 0, 0), 0.01, 0.075, 3.0, true);
    ASSERT_GE(helix.Size(), 3);
    EXPECT_NEAR(helix[0].DistanceXY(helix[1]), 0.075, 1e-12);
}

struct RampCase {
    const char* name;
    CPolyline pass;
    bool returnToStart;
    double maxLeg;
    double top, bottom, angle;
    bool open;
    double length;     // expected XY length of the ramp
    Point rampStart;   // expected first point of the ramp
    Point passStart;   // expected first point of pathAtDepth (= ramp end)
    int legs;          // expected number of direction reversals + 1
};

// The XY length at which a descent of h at angle degrees ends.
double RunLength(double h, double angle)
{
    return h / Slope(angle);
}

// Number of straight legs in XY: a leg ends where the direction reverses.
int CountLegs(const CPolyline& p)
{
    int legs = 1;
    for (int i = 1; i + 1 < p.Size(); ++i) {
        const Point u = p[i] - p[i - 1];
        const Point v = p[i + 1] - p[i];
        if (u.x * v.x + u.y * v.y < -1e-12 * (1 + u.LengthSquared() + v.LengthSquared())) ++legs;
    }
    return legs;
}

TEST(EntryRamp, DescendsAtTheAngleOverTheRightLength)
{
    const double L2 = RunLength(2.0, 3.0);  // 38.16 mm
    const double L60h = 60.0 * Slope(3.0);
    const double L80h = 80.0 * Slope(3.0);
    const RampCase cases[] = {
        // The first 38.16 mm of the pass walked backward to its start.
        {"open long", Poly({{0, 0, -5}, {100, 0, -5}}), false, 25.0, 0.0, -2.0, 3.0, true, L2,
         {L2, 0, 0}, {0, 0, -2}, 1},
        // Out 19.08 mm and back, arriving at the start.
        {"open long return", Poly({{0, 0, -5}, {100, 0, -5}}), true, 25.0, 0.0, -2.0, 3.0, true, L2,
         {0, 0, 0}, {0, 0, -2}, 2},
        // Three whole runs back and forth, then 8.16 mm more.
        {"open short", Poly({{0, 0, -5}, {10, 0, -5}}), false, 25.0, 0.0, -2.0, 3.0, true, L2,
         {10 - (L2 - 30), 0, 0}, {0, 0, -2}, 4},
        // Closed, longer than the descent: the ramp ends 38.16 mm along.
        {"closed long", Square(40, -5), false, 25.0, 0.0, -2.0, 3.0, false, L2, {0, 0, 0},
         {L2, 0, -2}, 1},
        // Closed, shorter: four whole turns of 8 mm, then 6.16 mm.
        {"closed short", Square(2, -5), false, 25.0, 0.0, -2.0, 3.0, false, L2, {0, 0, 0},
         {0, 2 - (L2 - 38), -2}, 1},
        // L = 60, legs of at most 25: two legs of 30 mm, out and back.
        {"closed return 2 legs", Square(40, -5), true, 25.0, 0.0, -L60h, 3.0, false, 60.0, {0, 0, 0},
         {0, 0, -L60h}, 2},
        // L = 80: three legs become four of 20 mm.
        {"closed return 4 legs", Square(40, -5), true, 25.0, 0.0, -L80h, 3.0, false, 80.0, {0, 0, 0},
         {0, 0, -L80h}, 4},
        // Legs longer than the pass: each runs a turn and a half of a 20 mm
        // square.
        {"closed return whole turns", Square(5, -5), true, 30.0, 0.0, -L60h, 3.0, false, 60.0, {0, 0, 0},
         {0, 0, -L60h}, 2},
    };
    // Lengths and heights compared to 1e-9 mm: sums of a few dozen doubles.
    for (const RampCase& c : cases) {
        SCOPED_TRACE(c.name);
        EntryRamp entry(c.pass);
        entry.returnToStart = c.returnToStart;
        entry.maxLeg = c.maxLeg;
        entry.angle = c.angle;
        ASSERT_TRUE(entry.Calculate(c.top, c.bottom));
        EXPECT_TRUE(entry.done);
        EXPECT_EQ(entry.openPath, c.open);
        const CPolyline& ramp = entry.ramp;
        ASSERT_GE(ramp.Size(), 2);
        EXPECT_NEAR(ramp.LengthXY(), c.length, 1e-9);
        EXPECT_NEAR(ramp.First().Distance(c.rampStart), 0.0, 1e-9) << ramp.First();
        EXPECT_NEAR(ramp.Last().Distance(c.passStart), 0.0, 1e-9) << ramp.Last();
        ASSERT_GT(entry.pathAtDepth.Size(), 0);
        EXPECT_NEAR(entry.pathAtDepth.First().Distance(c.passStart), 0.0, 1e-9);
        EXPECT_EQ(CountLegs(ramp), c.legs);
        // Every segment descends at the ramp's slope.
        const double slope = Slope(c.angle);
        for (int i = 1; i < ramp.Size(); ++i)
            EXPECT_NEAR(ramp[i - 1].z - ramp[i].z, slope * ramp[i - 1].DistanceXY(ramp[i]), 1e-9) << "segment " << i;
        // The pass is cut at the bottom, whatever its own heights.
        for (const Point& p : entry.pathAtDepth.points_) EXPECT_EQ(p.z, c.bottom);
    }
}

TEST(EntryRamp, ClosedPassIsRestartedWhereTheRampEnds)
{
    EntryRamp entry(Square(40, -1));
    entry.angle = 3.0;
    ASSERT_TRUE(entry.Calculate(0.0, -2.0));
    const double L = RunLength(2.0, 3.0);
    // The pass itself now starts (and ends) 38.16 mm along the square and
    // goes once round.
    ASSERT_GE(entry.path.Size(), 5);
    EXPECT_NEAR(entry.path.First().Distance(Point(L, 0, -1)), 0.0, 1e-9);
    EXPECT_TRUE(entry.path.First().IsEqualExact(entry.path.Last()));
    EXPECT_NEAR(entry.path.LengthXY(), 160.0, 1e-9);
    EXPECT_NEAR(entry.pathAtDepth.LengthXY(), 160.0, 1e-9);

    // With returnToStart the pass is left alone.
    EntryRamp back(Square(40, -1));
    back.returnToStart = true;
    ASSERT_TRUE(back.Calculate(0.0, -2.0));
    EXPECT_EQ(back.path.Size(), 5);
    EXPECT_TRUE(back.path.First().IsEqualExact(Point(0, 0, -1)));
}

TEST(EntryRamp, PassesThatCannotCarryARamp)
{
    struct Case {
        const char* name;
        CPolyline pass;
        double angle;
        bool result;
        bool done;
        int atDepthPoints;
    };
    const Case cases[] = {
        {"no point", CPolyline(), 3.0, false, true, 0},
        {"one point", Poly({{1, 1, 1}}), 3.0, false, true, 0},
        // A vertical ramp is a plunge.
        {"vertical", Poly({{0, 0, 0}, {10, 0, 0}}), 90.0, true, false, 2},
        // Without length nothing can be walked: the caller plunges.
        {"no length", Poly({{3, 3, 0}, {3, 3, 0}, {3, 3, 1}}), 3.0, true, false, 3},
        // 38 mm of ramp over 1e-9 mm of pass would take 4e10 runs.
        {"far too short", Poly({{0, 0, 0}, {1e-9, 0, 0}}), 3.0, true, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntryRamp entry(c.pass);
        entry.angle = c.angle;
        EXPECT_EQ(entry.Calculate(0.0, -2.0), c.result);
        EXPECT_EQ(entry.done, c.done);
        EXPECT_EQ(entry.ramp.Size(), 0);
        ASSERT_EQ(entry.pathAtDepth.Size(), c.atDepthPoints);
        for (const Point& p : entry.pathAtDepth.points_) EXPECT_GE(p.z, -2.0);
    }
}

TEST(EntryRamp, SmallAnglesAreRaisedToAQuarterDegree)
{
    EntryRamp entry(Poly({{0, 0, 0}, {1000, 0, 0}}));
    entry.angle = 0.1;
    ASSERT_TRUE(entry.Calculate(0.0, -1.0));
    EXPECT_EQ(entry.angle, 0.25);
    EXPECT_NEAR(entry.ramp.LengthXY(), RunLength(1.0, 0.25), 1e-9);
}

TEST(StartAtLength, RestartsAClosedPathAtADistanceAlongIt)
{
    struct Case {
        const char* name;
        CPolyline pass;
        double s;
        std::vector<Point> expected;
    };
    const Case cases[] = {
        {"mid first side", Square(10, 0), 5.0, {{5, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}, {5, 0, 0}}},
        {"third side", Square(10, 0), 25.0,
         {{5, 10, 0}, {0, 10, 0}, {0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {5, 10, 0}}},
        // z is interpolated along the segment.
        {"climbing", Poly({{0, 0, 0}, {10, 0, 10}, {0, 0, 0}}), 4.0, {{4, 0, 4}, {10, 0, 10}, {0, 0, 0}, {4, 0, 4}}},
        {"at the length", Square(10, 0), 40.0, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}}},
        {"one point", Poly({{1, 2, 3}}), 0.5, {{1, 2, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CPolyline out = StartAtLength(c.pass, c.s);
        ASSERT_EQ(out.Size(), static_cast<int>(c.expected.size()));
        for (int i = 0; i < out.Size(); ++i) EXPECT_NEAR(out[i].Distance(c.expected[i]), 0.0, 1e-12) << i;
    }
}

}  // namespace

}  // namespace entry_ramp_test
