#include "camlib/arc_centre_on_bisector.h"

#include "rv/arc_fit.h"
#include "rv/polyline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>

namespace arc_centre_on_bisector_test {

namespace {

// count points on the circle about (cx, cy) of radius r from angle a0
// through sweep (degrees, negative clockwise), each moved radially by
// noise × a uniform value in [-1, 1] from a seeded generator; the first
// and last points are moved too.
CPolyline NoisyArc(double cx, double cy, double r, double a0, double sweep, int count, double noise,
                   std::uint32_t seed)
{
    std::mt19937 random(seed);
    CPolyline p;
    for (int i = 0; i < count; ++i) {
        const double u = 2.0 * (random() / 4294967295.0) - 1.0;
        const double a = (a0 + sweep * i / (count - 1)) * std::numbers::pi / 180.0;
        const double ri = r + noise * u;
        p.Add(cx + ri * std::cos(a), cy + ri * std::sin(a), 0.0);
    }
    return p;
}

// The largest | |p − centre| − radius | over the arc's points.
double WorstDeviation(const CPolyline& p, const FittedArc& arc)
{
    double worst = 0;
    for (int i = arc.startIndex; i <= arc.endIndex; ++i)
        worst = std::max(worst, std::fabs(Point2d(p[i].x, p[i].y).Distance(arc.centre) - arc.radius));
    return worst;
}

TEST(CentreArcOnBisector, EndsComeToOneRadiusWithThePointsWithinTheTolerance)
{
    const double tolerance = 0.01;
    struct Case {
        const char* name;
        double r, sweep;  // mm, degrees
        int count;
        double noise;  // radial, mm
    };
    // The points stray up to half the tolerance from the true circle, the
    // ends included, so the fitted centre sits off the bisector of the ends.
    const Case cases[] = {
        {"radius 0.5", 0.5, 150, 41, 0.005},     {"radius 2", 2, 120, 61, 0.005},
        {"radius 20", 20, 90, 121, 0.005},       {"radius 200", 200, 40, 141, 0.005},
        {"radius 20 clockwise", 20, -200, 201, 0.005},
    };
    for (const Case& c : cases) {
        for (std::uint32_t seed = 1; seed <= 20; ++seed) {
            SCOPED_TRACE(testing::Message() << c.name << " seed " << seed);
            const CPolyline p = NoisyArc(3, -2, c.r, 30, c.sweep, c.count, c.noise, seed);
            FittedArc arc{};
            arc.startIndex = 0;
            arc.endIndex = p.Size() - 1;
            arc.centre = Point2d(3.0 + 0.3 * tolerance, -2.0 - 0.2 * tolerance);  // as a fitter leaves it
            arc.radius = c.r;
            arc.ccw = c.sweep > 0;
            arc.sweep = c.sweep * std::numbers::pi / 180.0;
            ASSERT_TRUE(CentreArcOnBisector(p, tolerance, arc));
            const Point2d start(p.First().x, p.First().y), end(p.Last().x, p.Last().y);
            EXPECT_TRUE(arc.start.IsEqualExact(start));
            EXPECT_TRUE(arc.end.IsEqualExact(end));
            // Both ends at one radius, to the rounding of doubles about the arc.
            EXPECT_LE(std::fabs(arc.start.Distance(arc.centre) - arc.end.Distance(arc.centre)), 1e-12 * c.r);
            EXPECT_DOUBLE_EQ(arc.radius, start.Distance(arc.centre));
            EXPECT_LE(WorstDeviation(p, arc), tolerance);
            // The sweep is the angle from start to end about the new centre,
            // in the arc's direction ...
            const Point2d u = start - arc.centre, v = end - arc.centre;
            double turn = std::atan2(u.Cross(v), u.Dot(v));
            if (c.sweep > 0 && turn < 0) turn += 2 * std::numbers::pi;
            if (c.sweep < 0 && turn > 0) turn -= 2 * std::numbers::pi;
            EXPECT_NEAR(arc.sweep, turn, 1e-9);
            // ... and the arc stays the one fitted (not its complement):
            // the centre moves by a small part of the radius.
            EXPECT_NEAR(arc.sweep, c.sweep * std::numbers::pi / 180.0, 0.1);
        }
    }
}

// 12 points on 30 degrees of a circle of radius 20, 0.009 outside and
// inside it by turns, from both ends in: the ends and every second point
// in from them outside. Within the tolerance of that circle, but a circle
// through both ends cannot come back in to their neighbours.
CPolyline ZigzagArc()
{
    CPolyline p = NoisyArc(0, 0, 20, 0, 30, 12, 0, 1);
    for (int i = 0; i < p.Size(); ++i) {
        const double scale = (std::min(i, p.Size() - 1 - i) % 2 == 0 ? 20.009 : 19.991) / 20.0;
        p.points_[i].x *= scale;
        p.points_[i].y *= scale;
    }
    return p;
}

TEST(CentreArcOnBisector, PointsThatNeedTheEndsAtTwoRadiiAreRefused)
{
    const double tolerance = 0.01;
    const CPolyline zigzag = ZigzagArc();
    const CPolyline clean = NoisyArc(0, 0, 20, 0, 30, 12, 0, 1);
    struct Case {
        const char* name;
        const CPolyline& p;
        int first, last;
        bool ccw;
        bool accepted;
    };
    const Case cases[] = {
        {"ends outside, their neighbours inside", zigzag, 0, 11, true, false},
        {"the same points on the circle", clean, 0, 11, true, true},
        // The points turn counter-clockwise about every centre near the fit.
        {"wrong direction", clean, 0, 11, false, false},
        {"indexes beyond the pass", clean, 0, 12, true, false},
        {"a single point", clean, 3, 3, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CPolyline& p = c.p;
        FittedArc arc{};
        arc.startIndex = c.first;
        arc.endIndex = c.last;
        arc.centre = Point2d(0, 0);
        arc.radius = 20;
        arc.ccw = c.ccw;
        arc.sweep = (c.ccw ? 1 : -1) * 30 * std::numbers::pi / 180.0;
        const FittedArc before = arc;
        EXPECT_EQ(CentreArcOnBisector(p, tolerance, arc), c.accepted);
        if (!c.accepted) {
            EXPECT_TRUE(arc.centre.IsEqualExact(before.centre));
            EXPECT_EQ(arc.radius, before.radius);
        } else {
            EXPECT_LE(WorstDeviation(p, arc), tolerance);
        }
    }
}

TEST(CentreArcOnBisector, ClosedCircleKeepsItsCentre)
{
    // Ends at one point: every centre is on their bisector.
    const CPolyline p = NoisyArc(1, 1, 10, 0, 360, 145, 0, 1);
    FittedArc arc{};
    arc.startIndex = 0;
    arc.endIndex = p.Size() - 1;
    arc.centre = Point2d(1.001, 0.999);
    arc.radius = 10;
    arc.ccw = true;
    arc.sweep = 2 * std::numbers::pi;
    ASSERT_TRUE(CentreArcOnBisector(p, 0.01, arc));
    EXPECT_TRUE(arc.centre.IsEqualExact(Point2d(1.001, 0.999)));
    EXPECT_DOUBLE_EQ(arc.radius, arc.start.Distance(arc.centre));
    EXPECT_NEAR(arc.sweep, 2 * std::numbers::pi, 1e-9);
}

}  // namespace

}  // namespace arc_centre_on_bisector_test
