/*
 * Exercises CPolyline2d through small polylines whose answers can be worked out by hand, with one
 * random comparison against a sum of triangles. Most tests walk a table: each row names its input
 * and expected results, and SCOPED_TRACE puts that name into a failure. Make2d builds the inputs,
 * ExpectPoints compares whole point lists, and ThrownMessage turns an exception into text to
 * compare. Empty, one-point and zero-length polylines recur because their special return values
 * are part of the behaviour callers see.
 */
#include "rv/polyline2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <string>

#include "rv/exception.h"
#include "rv/polyline.h"
#include "rv/polylinef.h"
#include "support/polyline_make.h"
#include "support/thrown_message.h"

namespace polyline2d_test {

namespace {

using rv::test::Make2d;
using rv::test::ThrownMessage;

// Counter-clockwise and without a repeated closing point. The area test relies on both: it
// reverses one copy and closes another to get its variants.
CPolyline2d UnitSquare()
{
    return Make2d({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
}

void ExpectPoints(const CPolyline2d& actual, const std::vector<Point2d>& expected, double tol)
{
    // A size mismatch leaves this helper before the loop can index past the shorter list, but the
    // calling test carries on. A tol of 0 demands equal coordinates.
    ASSERT_EQ(actual.Size(), static_cast<int>(expected.size()));
    for (int i = 0; i < actual.Size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[static_cast<std::size_t>(i)].x, tol) << "point " << i;
        EXPECT_NEAR(actual[i].y, expected[static_cast<std::size_t>(i)].y, tol) << "point " << i;
    }
}

TEST(Polyline2d, ConversionsWithTheThreeDimensionalPolylines)
{
    // Going to 2-D drops z and coming back fills in 0, so (1, 2, 3) returns as (1, 2, 0): the
    // round trip loses height.
    CPolyline p3;
    p3.Add(1, 2, 3);
    p3.Add(4, 5, 6);
    const CPolyline2d p2(p3);
    ExpectPoints(p2, {{1, 2}, {4, 5}}, 0);
    const CPolyline back(p2);
    ASSERT_EQ(back.Size(), 2);
    EXPECT_TRUE(back[0].IsEqualExact(Point(1, 2, 0)));
    EXPECT_TRUE(back[1].IsEqualExact(Point(4, 5, 0)));
    const CPolylinef f(Make2d({{0.1, 2}}));
    EXPECT_EQ(f[0].x, 0.1f);
    EXPECT_EQ(f[0].z, 0.0f);
    EXPECT_EQ(p2.GetPoints().size(), 2u);
}

TEST(Polyline2d, AreaOrientationAndWinding)
{
    CPolyline2d cw = UnitSquare();
    cw.Reverse();
    CPolyline2d closed = UnitSquare();
    closed.Close();
    struct Case {
        const char* name;
        CPolyline2d line;
        double area;
        int orientation, winding;  // winding of (0.5, 0.5)
    };
    // Area carries no sign: the clockwise square also has area 1, and its direction shows only in
    // Orientation and WindingNumber. Repeating the first point at the end changes none of the
    // three.
    const Case cases[] = {
        {"counter-clockwise", UnitSquare(), 1, 1, 1},
        {"clockwise", cw, 1, -1, -1},
        {"repeated closing point", closed, 1, 1, 1},
        {"two points", Make2d({{0, 0}, {1, 1}}), 0, 0, 0},
        {"collinear", Make2d({{0, 0}, {1, 0}, {3, 0}}), 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(c.line.Area(), c.area);
        EXPECT_EQ(c.line.Orientation(), c.orientation);
        EXPECT_EQ(c.line.WindingNumber(Point2d(0.5, 0.5)), c.winding);
        EXPECT_EQ(c.line.WindingNumber(Point2d(2, 0.5)), 0);
    }
    // The order matters: cw starts clockwise, so MakeCCW has something to turn, and MakeCW then
    // has to turn it back.
    EXPECT_TRUE(cw.MakeCCW());
    EXPECT_EQ(cw.Orientation(), 1);
    EXPECT_TRUE(cw.MakeCW());
    EXPECT_EQ(cw.Orientation(), -1);
}

TEST(Polyline2d, AreaAgreesWithAFanOfTriangles)
{
    // Oracle: a random star-shaped outline around the origin is the fan of
    // triangles (0, p_i, p_i+1), whose areas are |p_i × p_i+1| / 2.
    std::mt19937 rng(9);
    // Radii of at least 1 keep the vertices off the origin. With at least 5 vertices the angle
    // between neighbours is at most 72°, so each cross product is positive and the outline is
    // counter-clockwise whatever the radii.
    std::uniform_real_distribution<double> radius(1, 10);
    for (int round = 0; round < 20; ++round) {
        CPolyline2d star;
        double fan = 0;
        const int n = 5 + round;
        for (int k = 0; k < n; ++k) {
            const double a = 2 * std::numbers::pi * k / n;
            star.Add(Point2d(std::cos(a), std::sin(a)) * radius(rng));
        }
        // The modulo pairs the last vertex with the first, adding the triangle of the closing
        // side, which the polyline does not store.
        for (int k = 0; k < n; ++k) fan += std::fabs(star[k].Cross(star[(k + 1) % n])) / 2;
        EXPECT_NEAR(star.Area(), fan, 1e-12 * fan) << round;  // sums of the same products in another order
        EXPECT_EQ(star.Orientation(), 1);
    }
}

TEST(Polyline2d, IsNear)
{
    const CPolyline2d line = Make2d({{0, 0}, {10, 0}});
    struct Case {
        Point2d p;
        double r;
        bool near;
        const char* why;
    };
    // Vertices and segment interiors follow different bounds: a distance of exactly r counts at a
    // vertex but not along a segment. The point (12.5, 0) is 2.5 from the end vertex, so r = 2
    // misses it.
    const Case cases[] = {
        {{0, 2}, 2, true, "a vertex at exactly r is near"},
        {{5, 2}, 2, false, "the inside of a segment at exactly r is not"},
        {{5, 1.9}, 2, true, "closer than r"},
        {{12.5, 0}, 2, false, "beyond the end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(line.IsNear(c.p, c.r), c.near);
    }
    EXPECT_FALSE(CPolyline2d().IsNear(Point2d(), 100));
}

TEST(Polyline2d, ClosestSegment)
{
    const CPolyline2d path = Make2d({{0, 0}, {10, 0}, {10, 10}});
    const CPolyline2d square = Make2d({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    struct Case {
        const char* name;
        const CPolyline2d* line;
        Point2d p;
        bool closed;
        int segment;
    };
    // Segment i ends at vertex i, and 0 stands for the first point itself. For (-1, 8) the closing
    // side is 1 away; without it the nearest place is (0, 10) on segment 3, √5 away. For (-1, 5)
    // both (0, 0) and (0, 10) are √26 away, and a later segment must be strictly closer to replace
    // 0.
    const Case cases[] = {
        {"first segment", &path, {5, 1}, false, 1},
        {"second segment", &path, {12, 5}, false, 2},
        {"before the start: the first point", &path, {-1, 0}, false, 0},
        {"the closing segment", &square, {-1, 8}, true, 4},
        {"open: the third segment", &square, {-1, 8}, false, 3},
        {"a tie with the first point keeps 0", &square, {-1, 5}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.line->ClosestSegment(c.p, c.closed), c.segment);
    }
    // An empty polyline also gives 0, so the result alone does not tell a caller that a first
    // point exists.
    EXPECT_EQ(CPolyline2d().ClosestSegment(Point2d(1, 1), true), 0);
}

TEST(Polyline2d, DistancesAndNearestPoints)
{
    const CPolyline2d one = Make2d({{0, 0}});
    EXPECT_DOUBLE_EQ(one.Distance(Point2d(3, 4)), 5);
    // Distance marks an empty polyline with -1, whereas NearestPoint gives (0, 0), which cannot be
    // told from a real point at the origin.
    EXPECT_EQ(CPolyline2d().Distance(Point2d(3, 4)), -1);
    EXPECT_TRUE(Make2d({{1, 1}}).NearestPoint(Point2d(3, 4)).IsEqualExact(Point2d(1, 1)));
    EXPECT_TRUE(CPolyline2d().NearestPoint(Point2d(3, 4)).IsEqualExact(Point2d(0, 0)));

    const CPolyline2d path = Make2d({{0, 0}, {10, 0}, {10, 10}});
    EXPECT_DOUBLE_EQ(path.Distance(Point2d(12, 5)), 2);
    EXPECT_TRUE(path.NearestPoint(Point2d(12, 5)) == Point2d(10, 5));
    EXPECT_TRUE(path.NearestPoint(Point2d(5, -3)) == Point2d(5, 0));

    Point2d closest(7, 7);
    double distance = -1;
    EXPECT_DOUBLE_EQ(Make2d({{0, 0}, {10, 0}}).ClosestPoint(Point2d(5, 3), closest, distance), 0.5);
    EXPECT_DOUBLE_EQ(distance, 3);
    EXPECT_TRUE(closest.IsEqualExact(Point2d(5, 0)));
    // The return value is the share of the total length: the foot (10, 5) lies 10 + 5 along a path
    // of 20, hence 0.75.
    EXPECT_DOUBLE_EQ(path.ClosestPoint(Point2d(12, 5), closest, distance), 0.75);
    // Reset to a recognisable value, so the next check can show that an empty polyline leaves the
    // output point untouched.
    closest = Point2d(7, 7);
    EXPECT_EQ(CPolyline2d().ClosestPoint(Point2d(), closest, distance), -1);
    EXPECT_TRUE(closest.IsEqualExact(Point2d(7, 7)));
    EXPECT_EQ(Make2d({{2, 2}}).ClosestPoint(Point2d(5, 6), closest, distance), 1);
    EXPECT_DOUBLE_EQ(distance, 5);
    // Two coincident points give 0, while the single point above gives 1.
    EXPECT_EQ(Make2d({{2, 2}, {2, 2}}).ClosestPoint(Point2d(5, 6), closest, distance), 0);  // zero length

    const CPolyline2d shortLine = Make2d({{2, 0}, {3, 0}});
    // MaxDistance depends on direction. The short line lies on the path, so it is 0 from it, but
    // the path's corner (10, 10) is √(7² + 10²) from the short line's end (3, 0).
    EXPECT_EQ(shortLine.MaxDistance(path), 0);
    EXPECT_DOUBLE_EQ(path.MaxDistance(shortLine), std::hypot(7, 10));
    EXPECT_EQ(path.MaxDistance(CPolyline2d()), -1);
    EXPECT_EQ(path.ClosestVertex(Point2d(9, 9)), 2);
    EXPECT_EQ(path.ClosestVertex(Point(9, -1, 50)), 1);
}

TEST(Polyline2d, PointAtParameter)
{
    const CPolyline2d line = Make2d({{0, 0}, {8, 0}});
    EXPECT_TRUE(line.PointAtParameter(0.25).IsEqualExact(Point2d(2, 0)));
    // Parameters outside 0 to 1 are held at the ends. A polyline without length gives (0, 0), even
    // when its points are at (3, 3).
    EXPECT_TRUE(line.PointAtParameter(2).IsEqualExact(Point2d(8, 0)));
    EXPECT_TRUE(line.PointAtParameter(-1).IsEqualExact(Point2d(0, 0)));
    EXPECT_TRUE(CPolyline2d().PointAtParameter(0.5).IsEqualExact(Point2d()));
    EXPECT_TRUE(Make2d({{3, 3}, {3, 3}}).PointAtParameter(0.5).IsEqualExact(Point2d()));
    // For the largest t below 1 no rounded segment sum passes the target on
    // this polyline: the end, not (0, 0).
    const CPolyline2d odd = Make2d({{4.893375219087604, 0.08468710001130475},
                                  {-2.06355406022581, 8.242822424474369},
                                  {9.714066789725749, -5.756502923476372}});
    EXPECT_TRUE(odd.PointAtParameter(std::nextafter(1.0, 0.0)) == odd.LastCopy());
}

TEST(Polyline2d, IndexAtParameter)
{
    struct Case {
        const char* name;
        CPolyline2d line;
        double t, tol;
        int index;
        std::vector<Point2d> after;
    };
    // At t = 0.5 both ends are 5 away and within tol 6, and the start wins. At 0.55 the start is
    // 5.5 away, beyond tol 5, so the end at 4.5 is taken. In the second-segment row 0.75 of length
    // 8 is 6, which is 2 into that segment. Rows returning -1 leave the points unchanged.
    const Case cases[] = {
        {"inserts the middle", Make2d({{0, 0}, {10, 0}}), 0.5, 0.1, 1, {{0, 0}, {5, 0}, {10, 0}}},
        {"snaps to the start", Make2d({{0, 0}, {10, 0}}), 0.5, 6, 0, {{0, 0}, {10, 0}}},
        {"snaps to the end", Make2d({{0, 0}, {10, 0}}), 0.55, 5, 1, {{0, 0}, {10, 0}}},
        {"t beyond 1", Make2d({{0, 0}, {10, 0}}), 1.5, 1, -1, {{0, 0}, {10, 0}}},
        {"NaN t", Make2d({{0, 0}, {10, 0}}), std::nan(""), 1, -1, {{0, 0}, {10, 0}}},
        {"one point", Make2d({{0, 0}}), 0.5, 1, -1, {{0, 0}}},
        {"tol 0 always inserts", Make2d({{0, 0}, {10, 0}}), 0, 0, 1, {{0, 0}, {0, 0}, {10, 0}}},
        {"second segment", Make2d({{0, 0}, {4, 0}, {4, 4}}), 0.75, 0.1, 2, {{0, 0}, {4, 0}, {4, 2}, {4, 4}}},
        {"zero-length first segment", Make2d({{0, 0}, {0, 0}, {4, 0}}), 0, 0.1, 0, {{0, 0}, {0, 0}, {4, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The call may insert a point, so it works on a copy of the constant row.
        CPolyline2d p = c.line;
        EXPECT_EQ(p.IndexAtParameter(c.t, c.tol), c.index);
        ExpectPoints(p, c.after, 1e-12);
    }
}

TEST(Polyline2d, EditingAndTransforms)
{
    CPolyline2d p;
    p.Push(0, 0).Push(1, 0) << Point2d(2, 0);
    p += Point2d(3, 0);
    p.Add(Point(4, 0, 9));
    p.Append(Point2d(5, 0));
    p.AddZeros(2).AddZeros(-1);
    ASSERT_EQ(p.Size(), 8);
    EXPECT_TRUE(p.LastCopy().IsEqualExact(Point2d()));
    // Trim takes the number of points to keep, which must be below the current size; even keeping
    // all 8 throws.
    EXPECT_EQ(ThrownMessage([&] { p.Trim(8); }), "CPolyline2d::Trim(), index >= size");
    p.Trim(6);
    // The x values 0 to 5 become 2, 3, 4, 5, 0, 1: the points before the new start move to the end
    // in order.
    p.RotateStart(2);
    EXPECT_EQ(p.FirstCopy().x, 2);
    EXPECT_EQ(p[5].x, 1);
    EXPECT_EQ(ThrownMessage([&] { p.RotateStart(-1); }), "CPolyline2d::RotateStart(), index out of range");
    p.Trim(0);
    EXPECT_EQ(p.Size(), 0);

    CPolyline2d c = Make2d({{0, 0}, {1, 0}, {1, 1}});
    c.Close();
    ExpectPoints(c, {{0, 0}, {1, 0}, {1, 1}, {0, 0}}, 0);
    // The ends already coincide, so a second Close adds nothing.
    c.Close();
    EXPECT_EQ(c.Size(), 4);

    CPolyline2d r = Make2d({{2, 0}});
    r.RotateDeg(90, 1, 0);  // counter-clockwise about (1, 0)
    ExpectPoints(r, {{1, 1}}, 1e-15);
    r.Translate(1, 2);
    r.Translate(Point2d(-1, -1));
    ExpectPoints(r, {{1, 2}}, 1e-15);

    const CPolyline2d box = Make2d({{1, -2}, {3, 4}});
    EXPECT_TRUE(box.GetBoundingBox2d() == BoundingBox2d(Point2d(1, -2), Point2d(3, 4)));
    EXPECT_TRUE(box.GetBoundingBox() == BoundingBox(Point(1, -2, 0), Point(3, 4, 0)));
    EXPECT_FALSE(CPolyline2d().GetBoundingBox2d().IsValid());
    // Three vertices share the lowest y. The result is the one with the larger x, and the first of
    // the two equal points.
    EXPECT_EQ(Make2d({{0, 1}, {5, -1}, {7, -1}, {7, -1}}).LowestVertex(), 2);
}

TEST(Polyline2d, Densify)
{
    CPolyline2d open = Make2d({{0, 0}, {3, 0}});
    open.Densify(1, false);
    ExpectPoints(open, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 1e-15);
    CPolyline2d tri = Make2d({{0, 0}, {2, 0}, {0, 2}});
    // Sides of 2, 2.83 and 2 each need two pieces to stay within 1.5. The closing side gains its
    // midpoint (0, 1), but the first point is not repeated.
    tri.Densify(1.5, true);
    ExpectPoints(tri, {{0, 0}, {1, 0}, {2, 0}, {1, 1}, {0, 2}, {0, 1}}, 1e-15);
    CPolyline2d keep = Make2d({{0, 0}, {3, 0}});
    keep.Densify(0, true);
    keep.Densify(-2, false);
    ExpectPoints(keep, {{0, 0}, {3, 0}}, 0);
}

TEST(Polyline2d, IsNearSegment)
{
    struct Case {
        Point2d a, b, p;
        double r;
        bool near;
        const char* why;
    };
    // Unlike IsNear, this looks only at the projection onto the segment: (11, 0) is 1 from the end
    // yet not near. Ends that count as equal give false even for a point lying on them.
    const Case cases[] = {
        {{0, 0}, {10, 0}, {5, 1}, 2, true, "beside the middle"},
        {{0, 0}, {10, 0}, {5, 2}, 2, false, "at exactly r"},
        {{0, 0}, {10, 0}, {11, 0}, 2, false, "projects beyond the end"},
        {{0, 0}, {10, 0}, {10, 0.5}, 2, true, "projects onto the end"},
        {{1, 1}, {1, 1.000001}, {1, 1}, 2, false, "ends equal within 1e-5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(CPolyline2d::IsNearSegment(c.a, c.b, c.p, c.r), c.near);
    }
}

}  // namespace

}  // namespace polyline2d_test
