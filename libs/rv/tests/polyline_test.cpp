/*
 * Exercises CPolyline through tables of hand-computed cases and through random lines compared with
 * independent calculations, namely dense sampling for distances and angle sums for winding. Most
 * tests build a line, apply a call to it or to a copy, and compare points through ExpectPoint;
 * refused calls are recognised by their exception text. Parameters and head lengths are measured
 * along the XY projection, while Distance and Densify work in three dimensions. Many expected
 * values depend on that difference.
 */
#include "rv/polyline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <string>

#include "rv/exception.h"
#include "rv/polylinef.h"
#include "support/polyline_make.h"
#include "support/thrown_message.h"

namespace polyline_test {

namespace {

using rv::test::Make;
using rv::test::ThrownMessage;

CPolyline UnitSquare()
{
    // The outline is counter-clockwise and left open, so the edge from (0, 1) back to (0, 0) is
    // implied rather than stored.
    return Make({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
}

void ExpectPoint(const Point& actual, const Point& expected, double tol)
{
    // A tolerance of 0 is allowed and then demands equal values, which some transform checks below
    // use.
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

TEST(Polyline, EmptyPolylineAnswers)
{
    CPolyline e;
    const CPolyline one = Make({{1, 2, 3}});
    // The outputs start with recognisable values so that the checks can show that a query on an
    // empty line leaves both untouched.
    Point closest(7, 7, 7);
    double distance = 42;
    EXPECT_EQ(e.Size(), 0);
    EXPECT_EQ(e.Length(), 0);
    EXPECT_EQ(e.LengthXY(), 0);
    // No real distance is negative, so -1 can mark a missing answer. The directed maximum returns
    // it when either of the two lines is empty.
    EXPECT_EQ(e.Distance(Point(1, 1, 1)), -1);
    EXPECT_EQ(e.DistanceXY(Point(1, 1, 1)), -1);
    EXPECT_EQ(e.MaxDistanceXY(one), -1);
    EXPECT_EQ(one.MaxDistanceXY(e), -1);
    EXPECT_EQ(one.MaxDistanceLimited(e, 1), -1);
    EXPECT_EQ(e.ClosestPointXY(Point(1, 1, 1), closest, distance), -1);
    EXPECT_TRUE(closest.IsEqualExact(Point(7, 7, 7)));
    EXPECT_EQ(distance, 42);
    EXPECT_EQ(e.InsertAtParameter(0.5), -1);
    EXPECT_EQ(e.Size(), 0);
    EXPECT_TRUE(e.PointAtParameter(0.3).IsEqualExact(Point()));
    EXPECT_EQ(e.HeadByLength(3).Size(), 0);
    EXPECT_FALSE(e.GetBoundingBox().IsValid());
    EXPECT_EQ(e.Orientation(), 0);
    EXPECT_EQ(e.WindingNumber(Point()), 0);
    // Index 0 comes back even though no vertex exists, so a caller has to check the size before
    // using it.
    EXPECT_EQ(e.ClosestVertex(Point(1, 1, 1)), 0);
    EXPECT_FALSE(e.RemoveLast());
    EXPECT_FALSE(e.IsClosed());
    // This is the fixed part of the figure. Each point adds 24 more, the size of three doubles, as
    // the editing test confirms with eight points.
    EXPECT_EQ(e.MemoryUsage(), 24);
}

TEST(Polyline, OnePointPolyline)
{
    const CPolyline p = Make({{0, 0, 0}});
    // The offsets form 3-4-5 and 5-12-13 triangles, so ignoring z gives 5 and including it gives
    // 13.
    EXPECT_DOUBLE_EQ(p.DistanceXY(Point(3, 4, 12)), 5);
    EXPECT_DOUBLE_EQ(p.Distance(Point(3, 4, 12)), 13);
    Point closest;
    double distance = 0;
    const CPolyline high = Make({{1, 1, 9}});
    // A one-point line reports parameter 1, whereas a line of several points with zero XY length
    // reports 0 in the ClosestPointXY test.
    EXPECT_EQ(high.ClosestPointXY(Point(4, 5, 0), closest, distance), 1);
    EXPECT_TRUE(closest.IsEqualExact(Point(1, 1, 9)));  // the point itself, with its z
    EXPECT_DOUBLE_EQ(distance, 5);
    // With no length to walk along, an inner parameter gives the origin. Only the end parameters
    // give the point itself.
    EXPECT_TRUE(high.PointAtParameter(0.5).IsEqualExact(Point()));
    EXPECT_TRUE(high.PointAtParameter(0).IsEqualExact(Point(1, 1, 9)));
    EXPECT_TRUE(high.PointAtParameter(1).IsEqualExact(Point(1, 1, 9)));
}

TEST(Polyline, ClosedAndClose)
{
    struct Case {
        const char* name;
        CPolyline line;
        // The two expectations follow different rules. IsClosed accepts a small gap between the
        // ends, passing 1e-6 and failing 2e-5, while Close appends a point unless the ends are
        // exactly equal. A line can therefore count as closed and still grow.
        bool closed;   // IsClosed
        int afterClose;  // Size after Close
    };
    const Case cases[] = {
        {"two equal points never close", Make({{0, 0, 0}, {0, 0, 0}}), false, 2},
        {"ends 2e-5 apart", Make({{0, 0, 0}, {1, 0, 0}, {2e-5, 0, 0}}), false, 4},
        {"ends 1e-6 apart", Make({{0, 0, 0}, {1, 0, 0}, {1e-6, 0, 0}}), true, 4},
        {"ends 1e-9 apart: Close still appends", Make({{0, 0, 0}, {1, 0, 0}, {0, 1e-9, 0}}), true, 4},
        {"ends exactly equal", Make({{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}), true, 3},
        {"one point", Make({{5, 5, 5}}), false, 1},
        {"open triangle", Make({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.line.IsClosed(), c.closed);
        CPolyline closed = c.line;
        closed.Close();
        EXPECT_EQ(closed.Size(), c.afterClose);
        if (c.afterClose > c.line.Size()) {
            // The appended point has to be an exact copy of the first; otherwise another Close
            // would append again.
            EXPECT_TRUE(closed.Last().IsEqualExact(closed.First()));
        }
    }
}

TEST(Polyline, TrimKeepsTheHeadAndRejectsBadIndexes)
{
    const CPolyline p = Make({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    struct Case {
        int index;
        // For accepted indexes this is the number of points kept, so Trim(2) leaves points 0 and
        // 1. An index equal to the size is refused too, although it would keep the whole line.
        int size;  // -1: throws
        const char* message;
    };
    const Case cases[] = {
        {0, 0, ""},
        {2, 2, ""},
        {3, -1, "CPolyline::Trim(), index >= size"},
        {99, -1, "CPolyline::Trim(), index >= size"},
        {-1, -1, "CPolyline::Trim(), index < 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        CPolyline q = p;
        if (c.size < 0) {
            EXPECT_EQ(ThrownMessage([&] { q.Trim(c.index); }), c.message);
            // The index is checked before anything is removed, so a refused call leaves all three
            // points.
            EXPECT_EQ(q.Size(), 3);
        } else {
            q.Trim(c.index);
            EXPECT_EQ(q.Size(), c.size);
        }
    }
}

TEST(Polyline, InsertAtClampsTheIndex)
{
    const Point m(9, 9, 9);
    struct Case {
        int index;
        bool after;
        int expectedIndex;
    };
    // InsertAt pulls -5 up to 0 and 1000 down to 3, which appends. InsertAfter places the point
    // one further on, so index 2 of three points also appends.
    const Case cases[] = {{-5, false, 0}, {1, false, 1}, {3, false, 3}, {1000, false, 3}, {2, true, 3}, {0, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        CPolyline p = Make({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
        if (c.after) p.InsertAfter(c.index, m);
        else p.InsertAt(c.index, m);
        ASSERT_EQ(p.Size(), 4);
        EXPECT_TRUE(p[c.expectedIndex].IsEqualExact(m));
    }
}

TEST(Polyline, EditingChainsAndRotatesStart)
{
    CPolyline p;
    // Push returns the line itself, which is what lets the calls and the stream operator chain.
    p.Push(0, 0, 0).Push(1, 0, 0) << Point(2, 0, 0);
    p += Point(3, 0, 0);
    // A 2-D point enters with z 0.
    p.Add(Point2d(4, 5));
    ASSERT_EQ(p.Size(), 5);
    EXPECT_TRUE(p.Last().IsEqualExact(Point(4, 5, 0)));
    EXPECT_TRUE(p.RemoveLast());
    // Four points with x 0, 1, 2, 3 remain. The point at index 2 becomes the first, and those
    // before it move to the end in their old order.
    p.RotateStart(2);
    const double xs[] = {2, 3, 0, 1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(p[i].x, xs[i]);
    p.RotateStart(0);
    EXPECT_EQ(p[0].x, 2);
    // Valid start indexes run from 0 to size - 1, so 4 is the first one refused here.
    EXPECT_EQ(ThrownMessage([&] { p.RotateStart(4); }), "CPolyline::RotateStart(), index out of range");
    p.Reverse();
    EXPECT_EQ(p[0].x, 1);
    // Source and target are the same line here. A loop that ran up to the live size would never
    // end, and growing the storage could invalidate references to the points being copied.
    EXPECT_EQ(p.AppendPolyline(p).Size(), 8);
    EXPECT_EQ(p.MemoryUsage(), 24 * 8 + 24);
}

TEST(Polyline, PointAtParameter)
{
    // The XY length is 20, so t = 0.25 means 5 along the first segment and t = 0.75 means 15,
    // which is 5 up the second. Values outside 0 to 1 clamp to the ends.
    const CPolyline p = Make({{0, 0, 1}, {10, 0, 1}, {10, 10, 1}});
    struct Case {
        double t;
        Point expected;
    };
    // The ends keep their z; inner points are XY points with z 0.
    const Case cases[] = {
        {0, {0, 0, 1}}, {-3, {0, 0, 1}}, {1, {10, 10, 1}}, {7, {10, 10, 1}},
        {0.5, {10, 0, 0}},  // the middle vertex, found as the start of the next segment
        {0.25, {5, 0, 0}}, {0.75, {10, 5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        ExpectPoint(p.PointAtParameter(c.t), c.expected, 1e-12);  // one multiply-add on values below 20
    }
    // Zero XY length: nothing qualifies.
    EXPECT_TRUE(Make({{1, 1, 0}, {1, 1, 5}}).PointAtParameter(0.5).IsEqualExact(Point()));
    // On this polyline the largest t below 1 gives a target that the
    // rounded segment sums never pass: still the end point (as an inner
    // point, z 0), not the origin.
    const CPolyline odd = Make({{4.893375219087604, 0.08468710001130475, 3},
                                {-2.06355406022581, 8.242822424474369, 3},
                                {9.714066789725749, -5.756502923476372, 3}});
    // This is the closest double below 1, so it still takes the path for inner points instead of
    // the one for the end.
    const double almostOne = std::nextafter(1.0, 0.0);
    ExpectPoint(odd.PointAtParameter(almostOne), Point(9.714066789725749, -5.756502923476372, 0), 1e-12);
    CPolyline q = odd;
    // The new point goes before the last vertex, not after it. The last two points then share
    // their XY position but differ in z, 0 against 3.
    EXPECT_EQ(q.InsertAtParameter(almostOne), 2);
    ASSERT_EQ(q.Size(), 4);
    ExpectPoint(q[2], Point(9.714066789725749, -5.756502923476372, 0), 1e-12);
}

TEST(Polyline, InsertAtParameter)
{
    const CPolyline three = Make({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}});
    {
        CPolyline p = three;
        // Parameter 0 puts a copy of the first vertex in front of it, so the line starts with a
        // zero-length segment. Parameter 1 does the same at the end and returns the old size.
        EXPECT_EQ(p.InsertAtParameter(0), 0);
        ASSERT_EQ(p.Size(), 4);
        EXPECT_TRUE(p[0].IsEqualExact(p[1]));
    }
    {
        CPolyline p = three;
        EXPECT_EQ(p.InsertAtParameter(1), 3);
        ASSERT_EQ(p.Size(), 4);
        EXPECT_TRUE(p[2].IsEqualExact(p[3]));
    }
    {
        CPolyline p = Make({{0, 0, 5}, {8, 0, 5}});
        // A quarter of the XY length 8 is x = 2. The new point gets z 0 although both neighbours
        // have z 5.
        EXPECT_EQ(p.InsertAtParameter(0.25), 1);
        ASSERT_EQ(p.Size(), 3);
        ExpectPoint(p[1], Point(2, 0, 0), 1e-12);
    }
    {
        CPolyline p = Make({{1, 1, 0}, {1, 1, 3}});
        // The same -1 reports an empty line and one without XY length; in both cases nothing is
        // inserted.
        EXPECT_EQ(p.InsertAtParameter(0.5), -1);  // zero XY length
        EXPECT_EQ(p.Size(), 2);
    }
}

TEST(Polyline, ClosestPointXY)
{
    struct Case {
        const char* name;
        CPolyline line;
        Point p;
        // The parameter is the fraction of the XY length up to the closest point. In the
        // second-segment case (10, 5) lies 15 along a length of 20, hence 0.75. Unlike the
        // one-point line above, these lines give a closest point with z 0.
        double parameter, distance;
        Point closest;
    };
    const Case cases[] = {
        {"middle of a segment, z dropped", Make({{0, 0, 2}, {10, 0, 2}}), {5, 3, 7}, 0.5, 3, {5, 0, 0}},
        {"nearest the first vertex", Make({{0, 0, 2}, {10, 0, 2}}), {-3, 4, 0}, 0, 5, {0, 0, 0}},
        {"second segment", Make({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}), {12, 5, 0}, 0.75, 2, {10, 5, 0}},
        {"zero XY length", Make({{1, 1, 0}, {1, 1, 4}}), {4, 5, 0}, 0, 5, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Point closest;
        double distance = -1;
        EXPECT_NEAR(c.line.ClosestPointXY(c.p, closest, distance), c.parameter, 1e-12);
        EXPECT_NEAR(distance, c.distance, 1e-12);
        ExpectPoint(closest, c.closest, 1e-12);
    }
}

TEST(Polyline, HeadByLength)
{
    // Each segment is 10 long in XY and climbs by 10. A length of 15 therefore ends halfway up the
    // second segment, at (10, 5, 15); measured in 3-D it would end earlier.
    const CPolyline p = Make({{0, 0, 0}, {10, 0, 10}, {10, 10, 20}});
    struct Case {
        double length;
        int size;
        Point last;
    };
    const Case cases[] = {
        {15, 3, {10, 5, 15}},    // XY length, z interpolated
        {100, 3, {10, 10, 20}},  // beyond the end: the whole polyline
        {20, 3, {10, 10, 20}},
        {0, 2, {0, 0, 0}},       // the first point twice
        {-2, 2, {-2, 0, -2}},    // extrapolated backwards along the first segment
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const CPolyline head = p.HeadByLength(c.length);
        ASSERT_EQ(head.Size(), c.size);
        ExpectPoint(head.Last(), c.last, 1e-12);
        CPolyline t = p;
        // The in-place variant must end up with as many points as the copy that HeadByLength
        // returns.
        t.TruncateToLength(c.length);
        EXPECT_EQ(t.Size(), c.size);
    }
    // A negative length on a vertical first segment has nowhere to go: a
    // finite point, not a division by zero.
    const CPolyline head = Make({{1, 1, 0}, {1, 1, 5}, {3, 1, 5}}).HeadByLength(-1);
    ASSERT_EQ(head.Size(), 2);
    EXPECT_TRUE(head.Last().IsEqualExact(Point(1, 1, 0)));
}

TEST(Polyline, DistancesAgreeWithSampling)
{
    // Oracle: the minimum over 2001 samples per segment, which lies within
    // half a sample step (at most 0.005 here) above the true distance.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-10, 10);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        CPolyline line;
        for (int i = 0; i < 6; ++i) line.Add(u(rng), u(rng), u(rng));
        const Point p(u(rng), u(rng), u(rng));
        // The start value exceeds any possible distance here, so the first sample replaces it.
        double best3 = 1e300, bestXY = 1e300;
        for (int i = 1; i < line.Size(); ++i) {
            for (int s = 0; s <= 2000; ++s) {
                const Point q = line[i - 1] + (line[i] - line[i - 1]) * (s / 2000.0);
                best3 = std::min(best3, q.Distance(p));
                bestXY = std::min(bestXY, q.DistanceXY(p));
            }
        }
        // Coordinates span 20 in each axis, so a segment is at most 20·√3, about 34.64, long.
        // Rounded up to 35, half a sample is 0.00875.
        const double step = 0.5 * 35.0 / 2000.0;  // half a sample of the longest possible segment
        // Samples lie on the line, so the sampled minimum can only be too large. The true distance
        // is bounded above by it, apart from rounding, and below by it less half a sample.
        EXPECT_LE(line.Distance(p), best3 + 1e-12);
        EXPECT_GE(line.Distance(p), best3 - step);
        EXPECT_LE(line.DistanceXY(p), bestXY + 1e-12);
        EXPECT_GE(line.DistanceXY(p), bestXY - step);
    }
    // A repeated point changes nothing.
    const CPolyline a = Make({{0, 0, 0}, {10, 0, 0}});
    const CPolyline b = Make({{0, 0, 0}, {0, 0, 0}, {10, 0, 0}, {10, 0, 0}});
    // Repeated points create zero-length segments, where projecting onto the segment would divide
    // zero by zero unless handled separately. The second query is nearest to the repeated start
    // point itself.
    EXPECT_DOUBLE_EQ(a.Distance(Point(5, 2, 0)), b.Distance(Point(5, 2, 0)));
    EXPECT_DOUBLE_EQ(a.DistanceXY(Point(-3, 4, 9)), b.DistanceXY(Point(-3, 4, 9)));
}

TEST(Polyline, MaxDistanceIsDirected)
{
    const CPolyline longLine = Make({{0, 0, 0}, {100, 0, 0}});
    const CPolyline shortLine = Make({{10, 0, 0}, {20, 0, 0}});
    // The distance runs from the calling line to the argument. The short line lies on the long
    // one, giving 0, but the far end at x = 100 is 80 away from x = 20.
    EXPECT_EQ(shortLine.MaxDistanceXY(longLine), 0);
    EXPECT_DOUBLE_EQ(longLine.MaxDistanceXY(shortLine), 80);
    // A larger maximum is cut to exactly the limit, so a result equal to the limit means at least
    // that much. A limit of 0 means no limit, and one above the true maximum changes nothing.
    EXPECT_EQ(longLine.MaxDistanceXYLimited(shortLine, 2), 2);
    EXPECT_DOUBLE_EQ(longLine.MaxDistanceXYLimited(shortLine, 0), 80);
    EXPECT_DOUBLE_EQ(longLine.MaxDistanceXYLimited(shortLine, 100), 80);
    const CPolyline raised = Make({{10, 0, 3}, {20, 0, 3}});
    // The XY variants ignore the height difference of 3 that the 3-D variant reports.
    EXPECT_EQ(raised.MaxDistanceXY(longLine), 0);
    EXPECT_DOUBLE_EQ(raised.MaxDistanceLimited(longLine, 0), 3);
    EXPECT_EQ(raised.MaxDistanceLimited(longLine, 1), 1);
}

TEST(Polyline, OrientationAndWinding)
{
    CPolyline ccw = UnitSquare();
    // Reversing has to flip both signs, while repeating the start point must change neither,
    // because the closing edge is implied in an open outline.
    CPolyline cw = ccw;
    cw.Reverse();
    CPolyline ccwClosed = ccw;
    ccwClosed.Close();
    CPolyline cwClosed = cw;
    cwClosed.Close();
    struct Case {
        const char* name;
        CPolyline line;
        int orientation;
        int insideWinding;  // of (0.5, 0.5)
    };
    const Case cases[] = {
        {"counter-clockwise", ccw, 1, 1},
        {"clockwise", cw, -1, -1},
        {"counter-clockwise, closed", ccwClosed, 1, 1},
        {"clockwise, closed", cwClosed, -1, -1},
        {"collinear", Make({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}), 0, 0},
        {"two points", Make({{0, 0, 0}, {1, 1, 0}}), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.line.Orientation(), c.orientation);
        EXPECT_EQ(c.line.WindingNumber(Point(0.5, 0.5, 7)), c.insideWinding);
        // This point lies to the right of each of the lines and outside the squares, so no line
        // may wind around it.
        EXPECT_EQ(c.line.WindingNumber(Point(2, 0.5, 0)), 0);
    }
    // A point on an edge counts nothing for that edge: the bottom edge is
    // horizontal, the upward right edge still counts (0 <= y < 1).
    EXPECT_EQ(ccw.WindingNumber(Point(0.5, 0, 0)), 1);
    // One point on the outline gives 1 and another gives 0, so a caller cannot treat the boundary
    // as uniformly inside or outside.
    EXPECT_EQ(ccw.WindingNumber(Point(1, 0.5, 0)), 0);  // on the right edge: o = 0

    CPolyline line = Make({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    // The result tells whether the wanted orientation was reached. A line without area never
    // reaches it, so false does not mean that the points were left alone.
    EXPECT_FALSE(line.MakeCCW());
    EXPECT_EQ(line[0].x, 2);  // reversed all the same
    EXPECT_TRUE(cw.MakeCCW());
    EXPECT_EQ(cw.Orientation(), 1);
    EXPECT_TRUE(cw.MakeCW());
    EXPECT_EQ(cw.Orientation(), -1);
}

TEST(Polyline, WindingNumberAgreesWithAngleSum)
{
    // Oracle: the winding number as the total turning angle of the edges seen
    // from p, divided by 2π, on a star outline traced twice for winding 2.
    CPolyline star;
    for (int k = 0; k < 10; ++k) {
        // Alternating radii 5 and 2 make the outline concave, so the winding rule is tested with
        // reflex corners too.
        const double a = 2 * std::numbers::pi * k / 10, r = (k % 2) ? 2 : 5;
        star.Add(r * std::cos(a), r * std::sin(a), 0);
    }
    CPolyline twice = star;
    // The joint between the two copies is the same edge that closes a single star, so the outline
    // is traced exactly twice.
    twice.AppendPolyline(star);
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-6, 6);
    for (const CPolyline* line : {&star, &twice}) {
        for (int i = 0; i < 400; ++i) {
            const Point p(u(rng), u(rng), 0);
            double turn = 0;
            for (int j = 0; j < line->Size(); ++j) {
                // The modulo adds the edge from the last point back to the first, which
                // WindingNumber also counts.
                const Point a = (*line)[j] - p, b = (*line)[(j + 1) % line->Size()] - p;
                turn += std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y);
            }
            // Around a closed outline the angles add up to a whole number of turns apart from
            // rounding, so rounding to the nearest integer recovers it.
            const int expected = static_cast<int>(std::lround(turn / (2 * std::numbers::pi)));
            EXPECT_EQ(line->WindingNumber(p), expected) << p;
        }
    }
}

TEST(Polyline, TransformsAndRotationSense)
{
    CPolyline p = Make({{2, 0, 3}});
    // The offset (1, 0) from the centre turns into (0, 1), which gives (1, 1), and z is kept.
    p.RotateZDeg(90, 1, 0);  // counter-clockwise about (1, 0)
    ExpectPoint(p[0], Point(1, 1, 3), 1e-15);
    CPolyline q = Make({{1, 0, 0}});
    q.RotateZDeg(90, 0, 0);
    ExpectPoint(q[0], Point(0, 1, 0), 1e-15);

    CPolyline t = Make({{1, 2, 3}, {-1, 0, 5}});
    t.Translate(1, 1);
    t.Translate(0, 0, 1);
    t.Translate(Point(1, 0, 0));
    // The three shifts add up to (2, 1, 1). Small whole numbers are exact in double, so a
    // tolerance of 0 is fair.
    ExpectPoint(t[0], Point(3, 3, 4), 0);
    // RaiseZ sets a lower bound for z. After scaling, the first point has z 8 and is lifted to 9,
    // while the second has 12 and keeps it.
    t.Scale(2).RaiseZ(9);
    ExpectPoint(t[0], Point(6, 6, 9), 0);
    ExpectPoint(t[1], Point(2, 2, 12), 0);
    t.SetZ(-1);
    EXPECT_EQ(t[1].z, -1);
    const BoundingBox box = t.GetBoundingBox();
    ExpectPoint(box.Min(), Point(2, 2, -1), 0);
    ExpectPoint(box.Max(), Point(6, 6, -1), 0);
}

TEST(Polyline, Densify)
{
    struct Case {
        const char* name;
        CPolyline line;
        // Zero, negative and NaN limits leave the line unchanged. NaN fails every ordered
        // comparison, so a guard written as maxLength <= 0 would let it through.
        double maxLength;
        bool closed;
        std::vector<Point> expected;
    };
    // A segment is cut into equal parts, as few as the limit allows. Length 2.5 with limit 1 needs
    // 3 parts of about 0.833 rather than two full ones and a remainder.
    const double third = 2.5 / 3;
    const Case cases[] = {
        {"k = 3", Make({{0, 0, 0}, {2.5, 0, 0}}), 1, false, {{0, 0, 0}, {third, 0, 0}, {2 * third, 0, 0}, {2.5, 0, 0}}},
        {"short enough", Make({{0, 0, 0}, {1, 0, 0}}), 1, false, {{0, 0, 0}, {1, 0, 0}}},
        {"closed: the closing edge filled, the start not repeated",
         Make({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}),
         1.5,
         true,
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 1, 0}, {0, 2, 0}, {0, 1, 0}}},
        {"zero-length segment", Make({{0, 0, 0}, {0, 0, 0}, {0, 0, 2}}), 1, false,
         {{0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 0, 2}}},
        {"zero maxLength: unchanged", Make({{0, 0, 0}, {5, 0, 0}}), 0, false, {{0, 0, 0}, {5, 0, 0}}},
        {"negative maxLength: unchanged", Make({{0, 0, 0}, {5, 0, 0}}), -1, true, {{0, 0, 0}, {5, 0, 0}}},
        {"NaN maxLength: unchanged", Make({{0, 0, 0}, {5, 0, 0}}), std::nan(""), false, {{0, 0, 0}, {5, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPolyline p = c.line;
        p.Densify(c.maxLength, c.closed);
        ASSERT_EQ(p.Size(), static_cast<int>(c.expected.size()));
        for (int i = 0; i < p.Size(); ++i) ExpectPoint(p[i], c.expected[static_cast<std::size_t>(i)], 1e-15);
    }
    // A maxLength so small that the result could not be indexed is refused
    // before anything is allocated.
    CPolyline p = Make({{0, 0, 0}, {1000, 0, 0}});
    // The request means 1e15 parts, far beyond what an int index can reach.
    EXPECT_EQ(ThrownMessage([&] { p.Densify(1e-12, false); }), "CPolyline::Densify(), too many points");
    EXPECT_EQ(p.Size(), 2);
}

TEST(Polyline, DensifyKeepsEveryPointAndBoundsEverySegment)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-20, 20);
    CPolyline line;
    for (int i = 0; i < 12; ++i) line.Add(u(rng), u(rng), u(rng));
    for (const bool closed : {false, true}) {
        CPolyline d = line;
        d.Densify(0.7, closed);
        // Counts the original points met so far. If one were missing or out of order, the count
        // would stop there and fall short of the line's size.
        int next = 0;
        for (int i = 0; i < d.Size(); ++i) {
            const Point& b = (i + 1 < d.Size()) ? d[i + 1] : d[0];
            // The step from the last point back to the first is bounded only for a closed line; an
            // open one may have any gap there.
            if (i + 1 < d.Size() || closed) {
                EXPECT_LE(d[i].Distance(b), 0.7 + 1e-12);
            }
            // Exact comparison demands that original vertices are copied, not recomputed by
            // interpolation.
            if (next < line.Size() && d[i].IsEqualExact(line[next])) ++next;
        }
        EXPECT_EQ(next, line.Size());  // every original point, in order
    }
}

TEST(Polyline, ConversionWithFloats)
{
    const CPolyline p = Make({{0.1, 0.2, 0.3}, {1e10, -2, 3}});
    const CPolylinef f(p);
    ASSERT_EQ(f.Size(), 2);
    EXPECT_EQ(f[0].x, 0.1f);
    EXPECT_EQ(f[1].x, 1e10f);
    const CPolyline back(f);
    // Storing 0.1 as float rounds it, and widening back to double is exact. The round trip
    // therefore returns the rounded value, not 0.1.
    EXPECT_EQ(back[0].x, static_cast<double>(0.1f));
    EXPECT_EQ(back[1].z, 3.0);
}

}  // namespace

}  // namespace polyline_test
