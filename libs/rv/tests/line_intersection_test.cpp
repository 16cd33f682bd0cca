/*
 * Checks geometry on lines: closest and crossing points of two lines or segments, the distance
 * between lines, and lines or segments against a circle, a triangle and the z axis. The table
 * tests preset the outputs to marker values, -9 and kUntouched, before calling a routine, so that
 * a write on failure is noticed as well as a wrong result. Random lines are checked by properties
 * the answer must have, not by stored numbers.
 */
#include "rv/line_intersection.h"

#include "rv/face.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace line_intersection_test {

namespace {

// Lies away from the expected results, so finding it in an output means nothing was written.
// Tables also use it as the expected point where no point exists.
const Point kUntouched(99, 99, 99);

TEST(IntersectLines3d, CrossingAndSegments)
{
    struct Case {
        const char* name;
        Point p1, p2, p3, p4;
        int lines;
        // Positions along p1-p2 and p3-p4, with 0 at the first point and 1 at the second. In the
        // last case the second line starts at y = 1 and runs 2 upwards, so y = 0 needs 1 + 2 * mub
        // = 0, which gives -0.5: a hit for the lines but not for the segments.
        double mua, mub;
        Point pa;
        int segments;
    };
    const Case cases[] = {
        // Skew: the second line runs 1 above the first; pa is on the first.
        {"crossing over the start", {0, 0, 0}, {1, 0, 0}, {0, -1, 1}, {0, 1, 1}, 1, 0, 0.5, {0, 0, 0}, 1},
        {"second line at x = 2", {0, 0, 0}, {1, 0, 0}, {2, -1, 1}, {2, 1, 1}, 1, 2, 0.5, {2, 0, 0}, 0},
        {"meeting in the plane", {0, 0, 0}, {4, 4, 0}, {4, 0, 0}, {0, 4, 0}, 1, 0.5, 0.5, {2, 2, 0}, 1},
        {"before the second segment", {0, 0, 0}, {4, 0, 0}, {2, 1, 0}, {2, 3, 0}, 1, 0.5, -0.5, {2, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double mua = -9, mub = -9;
        Point pa = kUntouched;
        EXPECT_EQ(c.p1.IntersectLines3d(c.p2, c.p3, c.p4, mua, mub, pa), c.lines);
        EXPECT_NEAR(mua, c.mua, 1e-15);
        EXPECT_NEAR(mub, c.mub, 1e-15);
        EXPECT_LE(pa.Distance(c.pa), 1e-15);

        double smua = -9, smub = -9;
        Point spa = kUntouched;
        // The ends belong to the segment: the first case has mua = 0 and still counts. With mua =
        // 2 the crossing lies past p2 and is refused.
        EXPECT_EQ(IntersectSegments3d(c.p1, c.p2, c.p3, c.p4, smua, smub, spa), c.segments);
        if (c.segments) {
            EXPECT_LE(spa.Distance(c.pa), 1e-15);
            // Compared without tolerance, because the segment form must report the same parameter
            // as the line form.
            EXPECT_EQ(smua, mua);
        } else {
            EXPECT_EQ(smua, -9);  // nothing written
            EXPECT_TRUE(spa.IsEqualExact(kUntouched));
        }

        Point closest = kUntouched;
        // A third routine must find the same point on the first line, also where that point lies
        // outside the segment.
        EXPECT_EQ(c.p1.ClosestPointOnLineToLine(c.p2, c.p3, c.p4, closest), 1);
        EXPECT_LE(closest.Distance(c.pa), 1e-15);
    }
}

// Parallel lines and zero directions have no single closest point: every
// routine says so and leaves its outputs alone. (The closest point of one
// line to a parallel one used to be reported as found without being
// written.)
TEST(IntersectLines3d, ParallelAndDegenerateLinesAreNotFound)
{
    struct Case {
        const char* name;
        Point p1, p2, p3, p4;
    };
    // A direction counts as zero within a tolerance: in the last case p3 and p4 are 1e-9 apart and
    // are still refused.
    const Case cases[] = {
        {"parallel", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 1, 0}},
        {"parallel, opposite and apart in z", {0, 0, 0}, {0, 0, 5}, {3, 3, 1}, {3, 3, -1}},
        {"same line", {0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}},
        {"first direction zero", {1, 1, 1}, {1, 1, 1}, {0, 0, 0}, {1, 0, 0}},
        {"second direction zero", {0, 0, 0}, {1, 0, 0}, {5, 5, 5}, {5, 5, 5 + 1e-9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Shared by the calls below and checked after the last one, so a stray write by any of
        // them is caught.
        Point pa = kUntouched, pb = kUntouched;
        double mua = -9, mub = -9, distance = -9;
        EXPECT_EQ(c.p1.ClosestPointOnLineToLine(c.p2, c.p3, c.p4, pa), 0);
        EXPECT_EQ(c.p1.IntersectLines3d(c.p2, c.p3, c.p4, mua, mub, pa), 0);
        EXPECT_EQ(IntersectSegments3d(c.p1, c.p2, c.p3, c.p4, mua, mub, pa), 0);
        EXPECT_FALSE(c.p1.ClosestPointsOnTwoLines(c.p2, c.p3, c.p4, pa, pb, mua, mub));
        EXPECT_FALSE(DistanceBetweenLines(c.p1, c.p2, c.p3, c.p4, distance));
        Point2d pa2(99, 99);
        // Seen in XY, the two vertical lines of the second case shrink to points, so the 2D
        // routine has to refuse them too.
        EXPECT_FALSE(Point2d(c.p1).IntersectLines2d(Point2d(c.p2), Point2d(c.p3), Point2d(c.p4), pa2, &mua, &mub));
        EXPECT_TRUE(pa.IsEqualExact(kUntouched));
        EXPECT_TRUE(pb.IsEqualExact(kUntouched));
        EXPECT_TRUE(pa2.IsEqualExact(Point2d(99, 99)));
        EXPECT_EQ(mua, -9);
        EXPECT_EQ(mub, -9);
        EXPECT_EQ(distance, -9);
    }
}

TEST(IntersectLines2d, Crossing)
{
    Point2d pa;
    double mua = 0, mub = 0;
    // The x axis meets the vertical line x = 2 at (2, 0). That is twice the length of the first
    // pair, so mua is 2, and halfway from y = -1 to y = 1, so mub is 0.5.
    EXPECT_TRUE(Point2d(0, 0).IntersectLines2d(Point2d(1, 0), Point2d(2, -1), Point2d(2, 1), pa, &mua, &mub));
    EXPECT_TRUE(pa.IsEqualExact(Point2d(2, 0)));
    EXPECT_EQ(mua, 2);
    EXPECT_EQ(mub, 0.5);
    // The parameters are optional.
    EXPECT_TRUE(Point2d(0, 0).IntersectLines2d(Point2d(1, 1), Point2d(0, 4), Point2d(4, 0), pa));
    EXPECT_TRUE(pa.IsEqualExact(Point2d(2, 2)));
}

// Oracle: the connection of the two closest points is perpendicular to both
// lines, and its length is the distance between them.
TEST(ClosestPointsOnTwoLines, ConnectionIsPerpendicularToBoth)
{
    Point pa, pb;
    double mua = 0, mub = 0, distance = 0;
    // The x axis and a line parallel to y one unit above it. They are closest at x = 0, y = 0,
    // halfway along the second pair, which gives mub = 0.5 and a distance of 1.
    EXPECT_TRUE(Point(0, 0, 0).ClosestPointsOnTwoLines(Point(1, 0, 0), Point(0, -1, 1), Point(0, 1, 1), pa, pb, mua,
                                                       mub));
    EXPECT_TRUE(pa.IsEqualExact(Point(0, 0, 0)));
    EXPECT_TRUE(pb.IsEqualExact(Point(0, 0, 1)));
    EXPECT_EQ(mub, 0.5);
    EXPECT_TRUE(DistanceBetweenLines(Point(0, 0, 0), Point(1, 0, 0), Point(0, -1, 1), Point(0, 1, 1), distance));
    EXPECT_EQ(distance, 1);

    // A fixed seed, so that a failing index i can be run again with the same points.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> coordinate(-10, 10);
    auto randomPoint = [&] { return Point(coordinate(random), coordinate(random), coordinate(random)); };
    for (int i = 0; i < 500; ++i) {
        const Point p1 = randomPoint(), p2 = randomPoint(), p3 = randomPoint(), p4 = randomPoint();
        SCOPED_TRACE(i);
        // Random directions are practically never parallel, so a false result is an error. It ends
        // the test because the checks below use the outputs.
        ASSERT_TRUE(p1.ClosestPointsOnTwoLines(p2, p3, p4, pa, pb, mua, mub));
        const Point connection = pb - pa;
        // Kept at full length because mua and mub count in multiples of these vectors. The
        // perpendicularity checks divide the length out again, so their tolerance is a distance
        // along the line.
        const Point d1 = p2 - p1, d2 = p4 - p3;
        // Relative to the lengths involved (up to about 35 each).
        EXPECT_NEAR(connection.Dot(d1) / d1.Length(), 0.0, 1e-9);
        EXPECT_NEAR(connection.Dot(d2) / d2.Length(), 0.0, 1e-9);
        // Ties the parameters to the points: a right point with a wrong parameter would pass the
        // checks above.
        EXPECT_LE(pa.Distance(p1 + d1 * mua), 1e-12);
        EXPECT_LE(pb.Distance(p3 + d2 * mub), 1e-12);
        ASSERT_TRUE(DistanceBetweenLines(p1, p2, p3, p4, distance));
        EXPECT_NEAR(distance, connection.Length(), 1e-12);
    }
}

TEST(IntersectLineCircle2d, Cases)
{
    struct Case {
        const char* name;
        Point p1, p2, centre;
        double radius;
        int result;
        // The larger parameter comes first. In the first case x = -2 + 4t reaches 1 at t = 0.75,
        // where z = 4t = 3, and -1 at t = 0.25. A tangent reports its one point twice.
        double t1, t2;
        Point q1, q2;
    };
    const Case cases[] = {
        {"secant, z interpolated", {-2, 0, 0}, {2, 0, 4}, {0, 0, 0}, 1, 2, 0.75, 0.25, {1, 0, 3}, {-1, 0, 1}},
        {"tangent at y = 1", {-2, 1, 0}, {2, 1, 0}, {0, 0, 0}, 1, 1, 0.5, 0.5, {0, 1, 0}, {0, 1, 0}},
        {"miss at y = 2", {-2, 2, 0}, {2, 2, 0}, {0, 0, 0}, 1, 0, 0, 0, kUntouched, kUntouched},
        {"whole line, beyond the points", {10, 5, 0}, {11, 5, 0}, {0, 5, 7}, 2, 2, -8, -12, {2, 5, 0}, {-2, 5, 0}},
        {"line without XY extent", {0, 0, 0}, {0, 0, 5}, {0, 0, 0}, 1, 0, 0, 0, kUntouched, kUntouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // On a miss the parameters are expected to become 0, not to stay at -9, while the points
        // are left alone. So t alone cannot tell a miss from a hit at p1; the result can.
        double t1 = -9, t2 = -9;
        Point q1 = kUntouched, q2 = kUntouched;
        // The points do not limit the line: from x = 10 in steps of 1, x = 2 is reached at t = -8.
        // The height of the centre plays no part, as z comes from the line.
        EXPECT_EQ(IntersectLineCircle2d(c.p1, c.p2, c.centre, c.radius, t1, t2, q1, q2), c.result);
        EXPECT_NEAR(t1, c.t1, 1e-15);
        EXPECT_NEAR(t2, c.t2, 1e-15);
        EXPECT_LE(q1.Distance(c.q1), 1e-14) << q1;
        EXPECT_LE(q2.Distance(c.q2), 1e-14) << q2;
    }
}

// The triangle (0,0,0), (1,0,0), (0,1,0); margins of 1e-4 beyond the
// segment's ends and the triangle's edges.
TEST(IntersectTriangle, SegmentsAndLines)
{
    const Point t0(0, 0, 0), t1(1, 0, 0), t2(0, 1, 0);
    struct Case {
        const char* name;
        Point a, b;
        // The line form ignores where the points end, so the two differ when the segment stops
        // early. From z = 1 to z = 0.5 the plane is reached at r = 2. Ending at z = 0.00005 gives
        // r of about 1.00005, inside the margin; ending at 0.001 gives about 1.001, outside it.
        bool segment, line;
        bool segmentWrites;  // the segment reaches the plane, so hit is written
        Point hit;           // also written when the triangle is missed
    };
    const Case cases[] = {
        {"through the inside", {0.25, 0.25, 1}, {0.25, 0.25, -1}, true, true, true, {0.25, 0.25, 0}},
        {"stops short (r = 2)", {0.25, 0.25, 1}, {0.25, 0.25, 0.5}, false, true, false, {0.25, 0.25, 0}},
        {"ends 0.00005 above: within the margin", {0.25, 0.25, 1}, {0.25, 0.25, 0.00005}, true, true, true,
         {0.25, 0.25, 0}},
        {"ends 0.001 above", {0.25, 0.25, 1}, {0.25, 0.25, 0.001}, false, true, false, {0.25, 0.25, 0}},
        {"just outside the corner (s within the margin)", {1.00005, 0, 1}, {1.00005, 0, -1}, true, true, true,
         {1.00005, 0, 0}},
        {"outside the corner", {1.001, 0, 1}, {1.001, 0, -1}, false, false, true, {1.001, 0, 0}},
        {"beyond the hypotenuse", {0.6, 0.6, 1}, {0.6, 0.6, -1}, false, false, true, {0.6, 0.6, 0}},
        {"slanted", {0, 0, 1}, {0.5, 0.5, -1}, true, true, true, {0.25, 0.25, 0}},
        {"parallel to the plane", {0.2, 0.2, 1}, {0.3, 0.2, 1}, false, false, false, kUntouched},
        {"lying in the plane", {0.2, 0.2, 0}, {0.3, 0.2, 0}, false, false, false, kUntouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Point hit = kUntouched;
        EXPECT_EQ(IntersectSegmentTriangle(t0, t1, t2, c.a, c.b, hit), c.segment);
        // A segment that reaches the plane but misses the triangle still writes hit, so callers
        // must go by the return value and not by a changed point.
        EXPECT_LE(hit.Distance(c.segmentWrites ? c.hit : kUntouched), 1e-15) << hit;
        Point lineHit = kUntouched;
        EXPECT_EQ(IntersectLineTriangle(t0, t1, t2, c.a, c.b, lineHit), c.line);
        // The line form writes the plane point even where the segment falls short; just the
        // parallel cases leave it untouched.
        EXPECT_LE(lineHit.Distance(c.hit), 1e-15) << lineHit;
        // The face form takes its plane from the stored normal.
        Point faceHit = kUntouched;
        const CFace face(t0, t1, t2, Point(0, 0, 1));
        EXPECT_EQ(IntersectSegmentFace(face, c.a, c.b, faceHit), c.segment);
    }
}

TEST(IntersectTriangle, DegenerateTriangleOrNormalIsNeverHit)
{
    Point hit;
    // Collinear corners: no plane normal at all.
    EXPECT_FALSE(IntersectLineTriangle(Point(0, 0, 0), Point(1, 1, 0), Point(2, 2, 0), Point(1, 1, 1),
                                       Point(1, 1, -1), hit));
    // A face whose stored normal is zero has no plane either.
    const CFace noNormal(Point(0, 0, 0), Point(1, 0, 0), Point(0, 1, 0), Point(0, 0, 0));
    // These corners span a good triangle, so the refusal shows that the plane comes from the
    // stored normal and is not worked out from the corners.
    EXPECT_FALSE(IntersectSegmentFace(noNormal, Point(0.2, 0.2, 1), Point(0.2, 0.2, -1), hit));
    // A face with a proper normal but two equal corners: the plane is hit,
    // the triangle has no inside.
    const CFace sliver(Point(0, 0, 0), Point(0, 0, 0), Point(0, 1, 0), Point(0, 0, 1));
    // The segment passes through (0, 0.5, 0), right on the line between the corners, and still
    // must not count, because the corners enclose no area.
    EXPECT_FALSE(IntersectSegmentFace(sliver, Point(0, 0.5, 1), Point(0, 0.5, -1), hit));
}

TEST(ClosestPointToZAxisXY, Cases)
{
    struct Case {
        const char* name;
        Point a, b;
        bool found;
        // May lie outside 0 to 1: from x = 3 towards x = 2 the axis is reached at t = 3. Distance
        // is measured in XY and z just follows the line, so the first case gives t = 0.5 and z =
        // 1. A vertical line has the same distance everywhere and so no nearest point.
        double t;
        Point point;
    };
    const Case cases[] = {
        {"slanted line", {1, -1, 0}, {1, 1, 2}, true, 0.5, {1, 0, 1}},
        {"through the axis", {-2, -2, 4}, {2, 2, 0}, true, 0.5, {0, 0, 2}},
        {"nearest point beyond b", {3, 0, 0}, {2, 0, 0}, true, 3, {0, 0, 0}},
        {"vertical line", {1, 1, 0}, {1, 1, 5}, false, -9, kUntouched},
        {"zero direction", {1, 1, 0}, {1, 1, 0}, false, -9, kUntouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Point out = kUntouched;
        double t = -9;
        EXPECT_EQ(c.a.ClosestPointToZAxisXY(c.b, out, t), c.found);
        EXPECT_EQ(t, c.t);
        EXPECT_LE(out.Distance(c.point), 1e-15);

        Point outf = kUntouched;
        double tf = -9;
        // The Pointf form still returns its result in a Point and a double. The position gets a
        // wider tolerance, but t must match exactly, which these small whole coordinates allow.
        EXPECT_EQ(Pointf(c.a).ClosestPointToZAxisXY(Pointf(c.b), outf, tf), c.found);
        EXPECT_EQ(tf, c.t);
        EXPECT_LE(outf.Distance(c.point), 1e-6);
    }
}

}  // namespace

}  // namespace line_intersection_test
