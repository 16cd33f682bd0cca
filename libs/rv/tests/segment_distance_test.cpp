/*
 * Checks point-to-segment and point-to-line distance routines against small hand-worked geometry,
 * mostly laid out as tables. Most rows go through several variants of one calculation, such as 3D
 * and 2D, plain and squared, or double and float, so that these are held to the same answer.
 * Outputs are often preset to values no correct result has, which tells a written result from an
 * untouched one. The cases gather where the routines differ: projections that fall past an end,
 * and segments of zero or tiny length.
 */
#include "rv/segment_distance.h"

#include <gtest/gtest.h>

#include <cmath>

namespace segment_distance_test {

namespace {

// The floored-denominator distances.
TEST(DistancePointSegment, FlooredFamily)
{
    struct Case {
        const char* name;
        Point a, b, p;
        double expected;
    };
    // Every row keeps z at 0, because the loop also converts the points to Point2d and expects the
    // same distance from the 2D functions.
    const Case cases[] = {
        {"beside the middle", {0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}, 1},
        {"beyond b: clamped to b", {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, 1},
        {"before a: clamped to a", {0, 0, 0}, {1, 0, 0}, {-3, 4, 0}, 5},
        {"zero-length segment measures to its point", {0, 0, 0}, {0, 0, 0}, {3, 4, 0}, 5},
        // |v|² = 1e-6 is floored to 1e-5: t = 1e-6 / 1e-5 = 0.1, so the end
        // point b itself lies 0.0009 from the segment, not 0.
        {"short segment shrinks the parameter", {0, 0, 0}, {0.001, 0, 0}, {0.001, 0, 0}, 0.0009},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Tolerances: double arithmetic on values near 1; the float variant
        // rounds each coordinate to about 6e-8 relative.
        EXPECT_NEAR(DistancePointSegment(c.a, c.b, c.p), c.expected, 1e-15);
        EXPECT_NEAR(DistancePointSegmentSquared(c.a, c.b, c.p), c.expected * c.expected, 1e-15);
        EXPECT_NEAR(DistancePointSegmentf(Pointf(c.a), Pointf(c.b), Pointf(c.p)), c.expected, 1e-6);
        const Point2d a(c.a), b(c.b), p(c.p);
        EXPECT_NEAR(DistancePointSegment2d(a, b, p), c.expected, 1e-15);
        EXPECT_NEAR(DistancePointSegment2dSquared(a, b, p), c.expected * c.expected, 1e-15);
    }
    // This overload also reports the closest point. The start value (9, 9) is far from both
    // expected answers, so a call that failed to write it would show.
    Point2d closest(9, 9);
    EXPECT_NEAR(DistancePointSegment2dSquared(Point2d(0, 0), Point2d(0.001, 0), Point2d(0.001, 0), closest),
                0.0009 * 0.0009, 1e-18);
    // The floored t of 0.1 puts the closest point at 0.1 * 0.001 = 0.0001, which leaves 0.001 -
    // 0.0001 = 0.0009 to b.
    EXPECT_NEAR(closest.x, 0.0001, 1e-18);
    // Here |v|² = 16 is far above the floor: t = 4 / 16 = 0.25, the foot is (1, 0) and the squared
    // distance 3² = 9. All of these are exact in binary, so exact comparison is sound.
    EXPECT_EQ(DistancePointSegment2dSquared(Point2d(0, 0), Point2d(4, 0), Point2d(1, 3), closest), 9.0);
    EXPECT_TRUE(closest.IsEqualExact(Point2d(1, 0)));
}

TEST(ClosestPointOnSegment, ClampOrLine)
{
    struct Case {
        const char* name;
        Point2d a, b, p;
        // With clamp set, t is held to 0..1 and the foot stays on the segment; without it the foot
        // may lie anywhere on the line through a and b.
        bool clamp;
        double t, distance;
        Point2d foot;
    };
    // The first two rows share their points and differ only in clamp. The raw parameter is (3 * 2)
    // / (2 * 2) = 1.5: clamping makes it 1, with foot (2, 0) and distance sqrt(1 + 1), while the
    // open line keeps 1.5, with foot (3, 0) and distance 1.
    const Case cases[] = {
        {"clamped to b", {0, 0}, {2, 0}, {3, 1}, true, 1, std::sqrt(2.0), {2, 0}},
        {"on the line beyond b", {0, 0}, {2, 0}, {3, 1}, false, 1.5, 1, {3, 0}},
        {"clamped to a", {0, 0}, {2, 0}, {-1, -1}, true, 0, std::sqrt(2.0), {0, 0}},
        {"inside", {0, 0}, {2, 0}, {0.5, 2}, true, 0.25, 2, {0.5, 0}},
        {"zero-length segment", {1, 1}, {1, 1}, {4, 5}, false, 0, 5, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double t = -7;
        Point2d foot;
        EXPECT_NEAR(c.a.ClosestPointOnSegment(c.b, c.p, &foot, t, c.clamp), c.distance, 1e-15);
        // Exact comparison works because the quotients in the table, such as 6 / 4 and 1 / 4, have
        // exact binary values. New rows need the same property.
        EXPECT_EQ(t, c.t);
        EXPECT_TRUE(foot.IsEqualExact(c.foot)) << foot;

        // The same case lifted to z = 1. The segment and the point share that height, so t and
        // distance must not change, and the foot has to come back with z = 1 rather than 0.
        Point foot3;
        double t3 = -7;
        EXPECT_NEAR(Point(c.a, 1).ClosestPointOnSegment(Point(c.b, 1), Point(c.p, 1), &foot3, t3, c.clamp),
                    c.distance, 1e-15);
        EXPECT_EQ(t3, c.t);
        EXPECT_TRUE(foot3.IsEqualExact(Point(c.foot, 1)));
        // The closest point is optional.
        EXPECT_NEAR(c.a.ClosestPointOnSegment(c.b, c.p, nullptr, t, c.clamp), c.distance, 1e-15);
    }
}

TEST(ClosestPointOnLine, RestrictedToTheSegment)
{
    const Point a(0, 0, 0), b(2, 0, 0), beyond(3, 1, 0);
    double distance = -1, t = -1;
    Point foot(9, 9, 9);
    // The final argument restricts the answer to the segment. The projection has t = 6 / 4 = 1.5,
    // past b, so the call returns false and leaves distance and foot as they were.
    EXPECT_FALSE(a.ClosestPointOnLine(b, beyond, distance, &foot, t, true));
    EXPECT_EQ(t, 1.5);  // written even when refused
    EXPECT_EQ(distance, -1);
    EXPECT_TRUE(foot.IsEqualExact(Point(9, 9, 9)));

    EXPECT_TRUE(a.ClosestPointOnLine(b, beyond, distance, &foot, t, false));
    EXPECT_EQ(distance, 1);
    EXPECT_TRUE(foot.IsEqualExact(Point(3, 0, 0)));
    // The foot pointer may be null. Here t = 2 / 4 = 0.5 lies within the segment, so the
    // restricted call succeeds.
    EXPECT_TRUE(a.ClosestPointOnLine(b, Point(1, 2, 0), distance, nullptr, t, true));
    EXPECT_EQ(t, 0.5);
    EXPECT_EQ(distance, 2);

    double d2 = -1, t2 = -1;
    Point2d foot2;
    // The 2D form is called without a restriction flag and takes t by pointer; it answers for the
    // whole line, so t = 1.5 comes with a foot beyond b.
    Point2d(0, 0).ClosestPointOnLine(Point2d(2, 0), Point2d(3, 1), d2, &foot2, &t2);
    EXPECT_EQ(d2, 1);
    EXPECT_EQ(t2, 1.5);
    EXPECT_TRUE(foot2.IsEqualExact(Point2d(3, 0)));
}

TEST(DistanceToSegment, ProjectionThenNearerEnd)
{
    struct Case {
        const char* name;
        Point p;
        double distance, t;
        Point foot;
    };
    // The segment (0, 0, 0)–(2, 0, 0).
    const Case cases[] = {
        {"beyond b", {3, 1, 0}, std::sqrt(2.0), 1, {2, 0, 0}},
        {"before a", {-1, 0, 1}, std::sqrt(2.0), 0, {0, 0, 0}},
        {"beside", {1.5, 0, -2}, 2, 0.75, {1.5, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double t = -1;
        Point foot;
        EXPECT_NEAR(Point(0, 0, 0).DistanceToSegment(Point(2, 0, 0), c.p, &foot, &t), c.distance, 1e-15);
        EXPECT_EQ(t, c.t);
        EXPECT_TRUE(foot.IsEqualExact(c.foot));
        EXPECT_NEAR(Point(0, 0, 0).DistanceToSegment(Point(2, 0, 0), c.p), c.distance, 1e-15);

        double t2 = -1;
        Point2d foot2;
        // The 2D call loses z, so c.distance does not apply. For "before a" the 3D distance is
        // sqrt(2) but the 2D one is 1, so the expected value is measured from the expected foot
        // instead. The segment lies along x, so t is the same in both.
        const double d2 = Point2d(0, 0).DistanceToSegment(Point2d(2, 0), Point2d(c.p), &foot2, &t2);
        EXPECT_NEAR(d2, Point2d(c.p).Distance(Point2d(c.foot)), 1e-15);
        EXPECT_EQ(t2, c.t);
    }
}

// A zero-length segment has no direction; the projection is its point with
// t = 0, never NaN.
TEST(DistanceToSegment, ZeroLengthSegmentMeasuresToItsPoint)
{
    // The offset from a to (1, 4, 5) is (0, 3, 4), so the distance is exactly 5.
    const Point a(1, 1, 1);
    double distance = -1, t = -1;
    Point foot;
    // Restricting to the segment does not refuse this case: t = 0 counts as within it, so the call
    // returns true and fills all outputs.
    EXPECT_TRUE(a.ClosestPointOnLine(a, Point(1, 4, 5), distance, &foot, t, true));
    EXPECT_EQ(t, 0.0);
    EXPECT_EQ(distance, 5.0);
    EXPECT_TRUE(foot.IsEqualExact(a));
    EXPECT_EQ(a.DistanceToSegment(a, Point(1, 4, 5), nullptr, &t), 5.0);
    EXPECT_EQ(t, 0.0);

    const Point2d a2(1, 1);
    double t2 = -1;
    EXPECT_EQ(a2.DistanceToSegment(a2, Point2d(4, 5), nullptr, &t2), 5.0);
    EXPECT_EQ(t2, 0.0);
    a2.ClosestPointOnLine(a2, Point2d(4, 5), distance, nullptr, &t2);
    EXPECT_EQ(distance, 5.0);
}

TEST(DistancePointSegmentClamped, Cases)
{
    struct Case {
        const char* name;
        Point a, b, p;
        double expected;
    };
    // The last row has the same points as the short segment in FlooredFamily, where the result is
    // 0.0009. Here the expected distance is 0, since the point is b itself and no floor may shrink
    // the parameter.
    const Case cases[] = {
        {"ends equal within 1e-5 measure to a", {0, 0, 0}, {5e-6, 0, 0}, {0, 3, 0}, 3},
        {"beyond b", {0, 0, 0}, {1, 0, 0}, {4, 4, 0}, 5},
        {"before a", {0, 0, 0}, {1, 0, 0}, {-3, 0, 4}, 5},
        {"beside", {0, 0, 0}, {1, 0, 0}, {0.25, 0, 2}, 2},
        {"short segment measures exactly", {0, 0, 0}, {0.001, 0, 0}, {0.001, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.a.DistancePointSegmentClamped(c.b, c.p), c.expected, 1e-15);
    }
}

}  // namespace

}  // namespace segment_distance_test
