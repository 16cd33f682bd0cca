#include "rv/arc_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "rv/point.h"
#include "rv/polyline.h"

namespace arc_fit_test {

namespace {

// Points on a circle about (cx, cy) from angle a0 to a1 (degrees) every
// step degrees, both ends included; z as given.
CPolyline Arc(double cx, double cy, double r, double a0, double a1, double step, double z = 0)
{
    CPolyline p;
    const int n = static_cast<int>(std::lround(std::fabs(a1 - a0) / step));
    for (int i = 0; i <= n; ++i) {
        const double a = (a0 + (a1 - a0) * i / n) * std::numbers::pi / 180;
        p.Add(cx + r * std::cos(a), cy + r * std::sin(a), z);
    }
    return p;
}

// The settings of the examples: tolerance 0.01, z tolerance 1e-8, 12
// points, radius 5 to 1000, length 1, sweep 15 degrees.
ArcFitter Standard(double tolerance = 0.01, double minRadius = 5, double maxRadius = 1000)
{
    return ArcFitter(tolerance, 1e-8, 12, minRadius, maxRadius, 1.0, 15);
}

TEST(ArcFit, ArcsOnSampledCircles)
{
    CPolyline quarter = Arc(0, 0, 10, 0, 90, 2);
    CPolyline quarterBack = quarter;
    quarterBack.Reverse();
    CPolyline full = Arc(0, 0, 10, 0, 360, 2);
    full[180] = full[0];  // repeated exactly
    CPolyline fullBack = full;
    fullBack.Reverse();
    struct Case {
        const char* name;
        CPolyline points;
        int endIndex;
        bool ccw;
        double sweep;
    };
    const Case cases[] = {
        {"quarter, counter-clockwise", quarter, 45, true, std::numbers::pi / 2},
        {"quarter, clockwise", quarterBack, 45, false, -std::numbers::pi / 2},
        {"full circle, counter-clockwise", full, 180, true, 2 * std::numbers::pi},
        {"full circle, clockwise", fullBack, 180, false, -2 * std::numbers::pi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.points.Size(), c.endIndex + 1);
        FittedArc arc;
        ASSERT_TRUE(Standard().Fit(c.points, 0, arc));
        EXPECT_EQ(arc.startIndex, 0);
        EXPECT_EQ(arc.endIndex, c.endIndex);
        EXPECT_EQ(arc.ccw, c.ccw);
        // The sweep comes from the end points' angles: exact up to rounding.
        EXPECT_NEAR(arc.sweep, c.sweep, 1e-12);
        // Centre and radius come from a grid search in steps of 0.2
        // tolerance around the three-point circle; the sampled points lie
        // on the true circle, so both are found within a few 1e-4.
        EXPECT_NEAR(arc.radius, 10, 1e-3);
        EXPECT_NEAR(arc.centre.x, 0, 1e-3);
        EXPECT_NEAR(arc.centre.y, 0, 1e-3);
        EXPECT_TRUE(arc.start.IsEqualExact(Point2d(c.points[0].x, c.points[0].y)));
        EXPECT_TRUE(arc.end.IsEqualExact(Point2d(c.points[c.endIndex].x, c.points[c.endIndex].y)));
        EXPECT_LT(arc.rms, 1e-3);
        EXPECT_GE(arc.rms, 0);
    }
}

TEST(ArcFit, NothingToFind)
{
    CPolyline line;
    for (int i = 0; i < 40; ++i) line.Add(i * 0.2, i * 0.1, 0);
    CPolyline bumpy = Arc(0, 0, 10, 0, 90, 2);
    for (int i = 1; i < bumpy.Size(); i += 2) bumpy[i].z = 1e-6;  // a z spread above 1e-8
    struct Case {
        const char* name;
        ArcFitter fitter;
        CPolyline points;
        int start;
    };
    const Case cases[] = {
        {"two points per window", ArcFitter(0.01, 1e-8, 2, 5, 1000, 1, 15), Arc(0, 0, 10, 0, 90, 2), 0},
        {"11 points, 12 wanted", Standard(), Arc(0, 0, 10, 0, 20, 2), 0},
        {"empty", Standard(), CPolyline(), 0},
        {"start beyond the end", Standard(), Arc(0, 0, 10, 0, 90, 2), 40},
        {"negative start", Standard(), Arc(0, 0, 10, 0, 90, 2), -1},
        {"straight line", Standard(), line, 0},
        {"z spread", Standard(), bumpy, 0},
        // With tolerance 0.001 the chord limit is 0.1414 mm; segments of
        // 1 degree on radius 10 are 0.1745 mm.
        {"segments longer than the chord limit", Standard(0.001), Arc(0, 0, 10, 0, 90, 1), 0},
        {"radius below the minimum", Standard(0.01, 11), Arc(0, 0, 10, 0, 90, 2), 0},
        {"radius above the maximum", Standard(0.01, 5, 9), Arc(0, 0, 10, 0, 90, 2), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FittedArc arc;
        arc.startIndex = -7;
        EXPECT_FALSE(c.fitter.Fit(c.points, c.start, arc));
        EXPECT_EQ(arc.startIndex, -7);
    }
    // The z spread that fails above passes a wider z tolerance.
    FittedArc arc;
    EXPECT_TRUE(ArcFitter(0.01, 1e-5, 12, 5, 1000, 1, 15).Fit(bumpy, 0, arc));
    EXPECT_FALSE(FitArc(bumpy, 0, 12, 0.01, arc, 5, 15, 1));
    EXPECT_TRUE(FitArc(Arc(0, 0, 10, 0, 90, 2), 0, 12, 0.01, arc, 5, 15, 1));
    EXPECT_EQ(arc.endIndex, 45);
}

TEST(ArcFit, TheSearchMovesOnOneStartIndexAtATime)
{
    // A straight lead-in of 1 mm steps ending where a quarter circle starts
    // tangentially: no window that holds lead-in points fits.
    CPolyline p;
    for (int i = 10; i >= 1; --i) p.Add(10, -i * 1.0, 0);
    p.AppendPolyline(Arc(0, 0, 10, 0, 90, 2));
    FittedArc arc;
    ASSERT_TRUE(Standard().Fit(p, 0, arc));
    EXPECT_EQ(arc.startIndex, 10);
    EXPECT_EQ(arc.endIndex, p.Size() - 1);
    // Started past the arc's first point, the arc found starts there.
    ASSERT_TRUE(Standard().Fit(p, 13, arc));
    EXPECT_EQ(arc.startIndex, 13);
}

TEST(ArcFit, PointsThatTurnBackAreNoArc)
{
    // Along the circle to 30 degrees and back to 0: every window that
    // starts on the way out (up to the point before the turn, index 14)
    // extends to the end, where the points turn the other way, and is
    // rejected although one circle holds them all. What is found runs back
    // clockwise.
    CPolyline p = Arc(0, 0, 10, 0, 30, 2);
    const CPolyline back = Arc(0, 0, 10, 28, 0, 2);
    p.AppendPolyline(back);
    ASSERT_EQ(p.Size(), 31);
    FittedArc arc;
    ASSERT_TRUE(Standard().Fit(p, 0, arc));
    EXPECT_GE(arc.startIndex, 14);
    EXPECT_EQ(arc.endIndex, 30);
    EXPECT_FALSE(arc.ccw);
    EXPECT_LT(arc.sweep, 0);
}

TEST(ArcFit, SweepMustExceedWhatAChordWithinTheToleranceCovers)
{
    // 2 acos((r − t) / r): with radius 10, 0.2831 rad (16.2°) for t = 0.1
    // and 0.0895 rad (5.1°) for t = 0.01. Arcs sampled every 0.5° keep well
    // inside the chord limit.
    struct Case {
        double tolerance;
        double sweepDegrees;
        bool found;
    };
    const Case cases[] = {{0.1, 15.5, false}, {0.1, 17, true}, {0.01, 4.5, false}, {0.01, 6, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tolerance << " " << c.sweepDegrees);
        const CPolyline p = Arc(0, 0, 10, 0, c.sweepDegrees, 0.5);
        FittedArc arc;
        const bool found = ArcFitter(c.tolerance, 1e-8, 9, 5, 1000, 0, 1).Fit(p, 0, arc);
        EXPECT_EQ(found, c.found);
        if (found) {
            EXPECT_EQ(arc.startIndex, 0);
            EXPECT_EQ(arc.endIndex, p.Size() - 1);
        }
    }
}

TEST(ArcFit, RadiusNotAboveTheToleranceIsNoArc)
{
    // Three quarters of a circle with minRadius 0: below the tolerance the
    // sagitta test has no meaning (acos of a negative ratio, a division by
    // zero at radius 0) and an end point may sit on the centre, so such a
    // circle is rejected; just above it the same shape is an arc.
    struct Case {
        double radius;  // in tolerances
        bool found;
    };
    const Case cases[] = {{0.8, false}, {0.95, false}, {1.2, true}, {3, true}};
    const double tolerance = 0.01;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        const CPolyline p = Arc(0, 0, c.radius * tolerance, 0, 270, 2);
        FittedArc arc;
        const bool found = ArcFitter(tolerance, 1e-8, 12, 0, 1000, 0, 15).Fit(p, 0, arc);
        EXPECT_EQ(found, c.found);
        if (found) {
            EXPECT_TRUE(std::isfinite(arc.sweep));
            EXPECT_TRUE(std::isfinite(arc.rms));
            EXPECT_GE(arc.radius, tolerance);
        }
    }
}

TEST(ArcFit, ThreePointCircles)
{
    Point c;
    double r = 0;
    struct Case {
        const char* name;
        Point a, b, c;
        bool ok;
        Point centre;
        double radius;
    };
    const Case cases[] = {
        {"general", {10, 0, 1}, {0, 10, 2}, {-10, 0, 3}, true, {0, 0, 1}, 10},
        {"with axis-parallel chords", {0, 0, 0}, {0, 2, 0}, {2, 2, 0}, true, {1, 1, 0}, std::sqrt(2.0)},
        {"collinear", {0, 0, 0}, {1, 1, 0}, {2, 2, 0}, false, {}, 0},
        {"all equal", {1, 1, 0}, {1, 1, 0}, {1, 1, 0}, true, {1, 1, 0}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c = Point(99, 99, 99);
        r = 99;
        EXPECT_EQ(arcfit::CircleFrom3Points(k.a, k.b, k.c, c, r), k.ok);
        if (k.ok) {
            EXPECT_NEAR(c.x, k.centre.x, 1e-12);
            EXPECT_NEAR(c.y, k.centre.y, 1e-12);
            EXPECT_EQ(c.z, k.a.z);
            EXPECT_NEAR(r, k.radius, 1e-12);
        } else {
            EXPECT_EQ(r, 99);
        }
    }
    EXPECT_FALSE(arcfit::HasAxisAlignedChord({0, 0, 0}, {0, 2, 0}, {2, 2, 0}));  // vertical, then horizontal
    EXPECT_TRUE(arcfit::HasAxisAlignedChord({0, 0, 0}, {2, 0, 0}, {2, 2, 0}));   // horizontal first
    EXPECT_TRUE(arcfit::HasAxisAlignedChord({0, 0, 0}, {1, 1, 0}, {1, 3, 0}));   // vertical second
    // An unfit order asked for directly gives no circle, not an infinite one.
    EXPECT_FALSE(arcfit::CircleFrom3PointsOrdered({0, 0, 0}, {2, 0, 0}, {2, 2, 0}, c, r));
}

TEST(ArcFit, ModuleHelpers)
{
    const CPolyline p = Arc(0, 0, 10, 0, 90, 2, 1);
    double mid = 0;
    EXPECT_NEAR(arcfit::RadiusRange(p, 0, 45, Point(0, 0, 5), mid), 0, 1e-12);
    EXPECT_NEAR(mid, 10, 1e-12);
    EXPECT_NEAR(arcfit::RadialSpread(p, 0, 45, Point(1, 0, 0)), p[45].DistanceXY(Point(1, 0, 0)) - 9, 1e-12);
    EXPECT_TRUE(arcfit::IsFlatZ(p, 0, 45, 0));
    CPolyline three;
    three.Add(0, 0, 0);
    three.Add(1, 0.05, 0.5);
    three.Add(2, 0, 0.25);
    EXPECT_FALSE(arcfit::IsFlatZ(three, 0, 2, 0.49));
    EXPECT_TRUE(arcfit::IsFlatZ(three, 0, 2, 0.5));
    EXPECT_TRUE(arcfit::IsStraight(three, 0, 2, 0.05));
    EXPECT_FALSE(arcfit::IsStraight(three, 0, 2, 0.049));
    EXPECT_TRUE(arcfit::IsStraight(three, 0, 1, 0));  // two points

    // The grid search walks from a centre 0.03 off to the true one; the
    // last level (step 0.2 × 0.01) lands within one step.
    Point centre(0.03, -0.02, 7);
    arcfit::RefineCentre(p, 0, 45, 0.04, centre, 3);
    EXPECT_NEAR(centre.x, 0, 0.002);
    EXPECT_NEAR(centre.y, 0, 0.002);
    EXPECT_EQ(centre.z, 0);

    FittedArc arc;
    arc.centre = Point2d(0, 0);
    arc.radius = 10.001;
    arc.startIndex = 0;
    arc.endIndex = 45;
    arcfit::ComputeRms(p, arc);
    EXPECT_NEAR(arc.rms, 0.001, 1e-12);
}

TEST(ArcFit, CentreAdjustments)
{
    const CPolyline p = Arc(0, 0, 10, 0, 90, 2);
    FittedArc found;
    ASSERT_TRUE(Standard().Fit(p, 0, found));
    const double tolerance = 0.01;
    struct Case {
        const char* name;
        std::function<bool(FittedArc&)> adjust;
    };
    const Case cases[] = {
        {"bisector", [&](FittedArc& a) { return arcfit::FitCentreOnBisector(tolerance, p, a); }},
        {"end normals",
         [&](FittedArc& a) { return arcfit::ArcFromEndNormals(tolerance, p, a, Point2d(0, 1), Point2d(-1, 0)); }},
        {"end tangent", [&](FittedArc& a) { return arcfit::FitCentreFromEndTangent(tolerance, p, a, Point2d(-1, 0)); }},
        {"start tangent",
         [&](FittedArc& a) { return arcfit::FitCentreFromStartTangent(tolerance, p, a, Point2d(0, 1)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FittedArc arc = found;
        arc.centre = Point2d(0.3, 0.3);  // moved away
        ASSERT_TRUE(c.adjust(arc));
        // Candidates are spaced 0.002 (bisector, tangents) apart.
        EXPECT_NEAR(arc.centre.x, 0, 0.0025);
        EXPECT_NEAR(arc.centre.y, 0, 0.0025);
        EXPECT_NEAR(arc.radius, 10, 0.0025);

        FittedArc stale = found;
        stale.endIndex = p.Size();
        const FittedArc before = stale;
        EXPECT_FALSE(c.adjust(stale));
        EXPECT_TRUE(stale.centre.IsEqualExact(before.centre));
    }
    // Tangents that do not fit the points: nothing passes, nothing changes.
    FittedArc arc = found;
    EXPECT_FALSE(arcfit::ArcFromEndNormals(tolerance, p, arc, Point2d(1, 1), Point2d(-1, 0)));
    EXPECT_FALSE(arcfit::ArcFromEndNormals(tolerance, p, arc, Point2d(0, 0), Point2d(-1, 0)));
    EXPECT_TRUE(arc.centre.IsEqualExact(found.centre));
}

}  // namespace

}  // namespace arc_fit_test
