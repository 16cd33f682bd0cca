/*
 * Checks the edge, vertex and triangle objects a cutter is dropped on: how they order their ends,
 * flag steep and flat shapes, compare with each other and answer queries in XY. The tests build
 * objects from double coordinates and hold the stored floats, flags and answers against tables
 * worked by hand. The last test has no table: it compares the triangle's rectangle answer with
 * ExactOverlap over random triangles.
 */
#include "camlib/cl_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace cl_object_test {

namespace {

using rv::cl_line;
using rv::cl_obj_point;
using rv::cl_object;
using rv::cl_triangle;

const Point kUp(0, 0, 1);

TEST(ClLine, StoredFromLowerToUpperEnd)
{
    struct Case {
        const char* what;
        Point a, b;
        double slope;
        bool horizontal, vertical;
    };
    // Slope is rise over XY run: 0.8 / 0.6 in the first two rows, 1 / 0.0009765625 = 1024 in the
    // steep one. An edge that counts as vertical gets the fixed slope 100000 instead; a run of
    // 0.00005 would otherwise give about 20000. The nearly horizontal row is flagged, yet keeps
    // its slope of 0.0005.
    const Case cases[] = {
        {"rising (0.6, 0, 0.8)", {0, 0, 0}, {0.6, 0, 0.8}, 0.8 / 0.6, false, false},
        {"given top to bottom", {0.6, 0, 0.8}, {0, 0, 0}, 0.8 / 0.6, false, false},
        {"vertical", {1, 1, 0}, {1, 1, 1}, 100000.0, false, true},
        {"upright within the float rounding of a turned part", {1, 1, 0}, {1.00005, 1, 1}, 100000.0, false, true},
        // Within the direction tolerance, but a cutter beside its top would
        // reach 1 um into it: an edge to drop on (its run is 2^-10 mm).
        {"steep, running 1 um in XY", {1, 1, 0}, {1.0009765625, 1, 1}, 1024.0, false, false},
        {"horizontal", {0, 0, 2}, {1, 0, 2}, 0.0, true, false},
        {"nearly horizontal within the tolerance", {0, 0, 0}, {1, 0, 0.0005}, 0.0005, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const cl_line line(c.a, c.b, kUp, 0.001);
        EXPECT_LE(line.P1().z, line.P2().z);
        EXPECT_NEAR(line.Slope(), c.slope, 1e-5 * std::max(1.0, c.slope));  // single precision
        EXPECT_EQ(line.IsHorizontal(), c.horizontal);
        EXPECT_EQ(line.IsVertical(), c.vertical);
        EXPECT_NEAR(line.Direction().Length(), 1.0, 1e-6);
        EXPECT_NEAR(line.Length(), c.a.Distance(c.b), 1e-6);
        EXPECT_EQ(line.GetMinZ(), std::min(c.a.z, c.b.z));
        // Only the upper heights need rounding to float before an exact comparison: 0.8 and 0.0005
        // have no exact float, while the lower heights in the table, 0, 1 and 2, do.
        EXPECT_EQ(line.GetMaxZ(), static_cast<float>(std::max(c.a.z, c.b.z)));
    }
    // Reversed input gives the same stored edge.
    const cl_line up({0, 0, 0}, {0.6, 0, 0.8}, kUp, 0.001), down({0.6, 0, 0.8}, {0, 0, 0}, kUp, 0.001);
    EXPECT_TRUE(up.P1().IsEqualExact(down.P1()));
    EXPECT_TRUE(up.Direction().IsEqualExact(down.Direction()));
    EXPECT_TRUE(up.IsSame(down));
}

// The length has to be judged after the ends are rounded to float. Near 3, floats lie about 2.4e-7
// apart, so an offset of 1e-12 disappears.
TEST(ClLine, ZeroLengthIsRefused)
{
    const auto message = [](const Point& a, const Point& b) -> std::string {
        try {
            cl_line line(a, b, kUp, 0.001);
        } catch (const char* text) {
            return text;
        }
        return "no exception";
    };
    EXPECT_EQ(message({1, 2, 3}, {1, 2, 3}), "rv::cl_line::cl_line() length is zero");
    // Distinct ends that round to the same floats: no direction is left.
    EXPECT_EQ(message({1, 2, 3}, {1, 2, 3 + 1e-12}), "rv::cl_line::cl_line() length is zero");
}

TEST(ClTriangle, CornersSortedAndNormalUp)
{
    const Point a(0, 0, 3), b(1, 0, 1), c(0, 1, 2);
    // The first three orders turn one way and the last the other, where the plain cross product is
    // (-2, -1, -1); the normal must point up for all four. The heights differ, so sorting has a
    // single answer and IsSame holds whatever the input order.
    for (const auto& order : {std::array{a, b, c}, std::array{c, a, b}, std::array{b, c, a}, std::array{c, b, a}}) {
        const cl_triangle t(order[0], order[1], order[2]);
        EXPECT_EQ(t.Corner(0).z, 1.0f);
        EXPECT_EQ(t.Corner(1).z, 2.0f);
        EXPECT_EQ(t.Corner(2).z, 3.0f);
        EXPECT_EQ(t.GetMinZ(), 1.0f);
        EXPECT_EQ(t.GetMaxZ(), 3.0f);
        EXPECT_GT(t.GetNormal().z, 0.0f);
        EXPECT_NEAR(t.GetNormal().Length(), 1.0, 1e-6);
        EXPECT_FALSE(t.IsHorizontal());
        EXPECT_FALSE(t.IsVertical());
        EXPECT_TRUE(t.IsSame(cl_triangle(a, b, c)));
    }
    // The plane z = 3 − 2x − y has the normal (2, 1, 1) / sqrt(6).
    const cl_triangle t(a, b, c);
    EXPECT_NEAR(t.GetNormal().x, 2.0 / std::sqrt(6.0), 1e-6);
    EXPECT_NEAR(t.GetNormal().y, 1.0 / std::sqrt(6.0), 1e-6);
}

TEST(ClTriangle, Flags)
{
    struct Case {
        const char* what;
        Point a, b, c;
        bool horizontal, vertical;
        float nz;
    };
    // The second row's cross product is (0, -9e-15, 1e-12), which normalizes to a z of about
    // 0.99996. Expecting 1.0 within 1e-7 shows that a triangle flagged horizontal gets the
    // straight up normal, not the computed one. Two equal corners leave a zero cross product; such
    // a triangle counts as vertical.
    const Case cases[] = {
        {"flat, given clockwise", {0, 0, 1}, {0, 1, 1}, {1, 0, 1}, true, false, 1.0f},
        {"heights within 1e-8, normal tilted", {0, 0, 0}, {1e-6, 0, 0}, {0, 1e-6, 9e-9}, true, false, 1.0f},
        {"wall", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, false, true, 0.0f},
        {"two equal corners", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, false, true, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const cl_triangle t(c.a, c.b, c.c);
        EXPECT_EQ(t.IsHorizontal(), c.horizontal);
        EXPECT_EQ(t.IsVertical(), c.vertical);
        EXPECT_NEAR(t.GetNormal().z, c.nz, 1e-7);
    }
}

TEST(ClObject, Sameness)
{
    const Point p(0, 0, 0), q(1, 0, 0), r(0, 1, 0);
    const cl_obj_point vertex(p, kUp);
    // The position tolerance lies between this check and the next: 5e-6 off in z is still the same
    // vertex, 2e-5 is not.
    EXPECT_TRUE(vertex.IsSame(cl_obj_point(Point(0, 0, 5e-6), Point(1, 0, 0)))) << "normals are ignored";
    EXPECT_FALSE(vertex.IsSame(cl_obj_point(Point(0, 0, 2e-5), kUp)));
    EXPECT_FALSE(vertex.IsSame(cl_line(p, q, kUp, 0.001))) << "other kind";
    cl_line hidden(p, q, kUp, 0.001);
    hidden.SetHidden(true);
    EXPECT_TRUE(cl_line(p, q, Point(1, 0, 0), 0.001).IsSame(hidden)) << "flags and normals are ignored";
    // Ends at one height keep the given order, so the reversed edge differs.
    EXPECT_FALSE(cl_line(q, p, kUp, 0.001).IsSame(hidden));
    // With two corners at one height the order of those two follows the
    // input, so the same corners in another order may differ.
    EXPECT_FALSE(cl_triangle(p, q, r).IsSame(cl_triangle(q, p, r)));
    EXPECT_TRUE(cl_triangle(p, q, r).IsSame(cl_triangle(p, q, r)));
}

TEST(ClObject, WithinXY)
{
    const cl_obj_point vertex(Point(1, 1, 9), kUp);
    const cl_line edge(Point(0, 0, 0), Point(4, 0, 4), kUp, 0.001);
    const cl_triangle tri(Point(0, 0, 0), Point(4, 0, 1), Point(0, 4, 2));
    struct Case {
        const char* what;
        const cl_object* object;
        Point2d p;
        double radius;
        bool within;
    };
    // A distance equal to the radius counts: (4, 5) is 3 and 4 away from the vertex, so exactly 5,
    // and the vertex's height of 9 plays no part. Past the edge's end the distance runs to the end
    // point: (5, 0.5) is about 1.118 away. The hypotenuse is x + y = 4, so (2.5, 2.5) lies 0.707
    // from it and (3, 3) 1.414.
    const Case cases[] = {
        {"vertex at the radius", &vertex, {4, 5}, 5.0, true},
        {"vertex beyond", &vertex, {4, 5}, 4.999, false},
        {"vertex under, radius 0", &vertex, {1, 1}, 0.0, true},
        {"edge beside its middle", &edge, {2, 1}, 1.0, true},
        {"edge beyond its end", &edge, {5, 0.5}, 1.0, false},
        {"edge beyond its end but reached", &edge, {5, 0}, 1.0, true},
        {"triangle inside, radius 0", &tri, {1, 1}, 0.0, true},
        {"triangle on its side", &tri, {2, 0}, 0.0, true},
        {"triangle near the hypotenuse", &tri, {2.5, 2.5}, 0.75, true},
        {"triangle far", &tri, {3, 3}, 1.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.object->IsWithinXY(c.p, c.radius), c.within);
    }
    // Three corners stacked on one XY point reach only that point.
    const cl_triangle stacked(Point(1, 1, 0), Point(1, 1, 1), Point(1, 1, 2));
    // With no area in XY every side test gives zero, which an inside test that accepts borders
    // would take as inside for any point. The distance has to decide: (5, 5) is about 5.66 away,
    // (1.5, 1) only 0.5.
    EXPECT_FALSE(stacked.IsWithinXY({5, 5}, 1.0));
    EXPECT_TRUE(stacked.IsWithinXY({1.5, 1}, 1.0));
}

TEST(ClObject, OverlapsRect)
{
    const Point2d lo(0, 0), hi(2, 1);
    struct Case {
        const char* what;
        bool overlaps, expected;
    };
    // The rectangle's border belongs to it. The edge past a corner follows x + y = 4 while the
    // corner (2, 1) sums to 3, so they miss although their bounding boxes overlap. In the row
    // "triangle left and right" neither shape holds a corner of the other; only crossing sides
    // reveal the overlap.
    const Case cases[] = {
        {"vertex on the side", cl_obj_point({2, 0.5, 0}, kUp).OverlapsRectXY(lo, hi), true},
        {"vertex outside", cl_obj_point({2.01, 0.5, 0}, kUp).OverlapsRectXY(lo, hi), false},
        {"edge through, ends outside", cl_line({-1, 0.5, 0}, {3, 0.6, 1}, kUp, 0.001).OverlapsRectXY(lo, hi), true},
        {"edge with an end inside", cl_line({1, 0.5, 0}, {5, 5, 1}, kUp, 0.001).OverlapsRectXY(lo, hi), true},
        {"edge past a corner", cl_line({1, 3, 0}, {4, 0, 1}, kUp, 0.001).OverlapsRectXY(lo, hi), false},
        {"edge along the top side", cl_line({-1, 1, 0}, {3, 1, 1}, kUp, 0.001).OverlapsRectXY(lo, hi), true},
        {"triangle around the rectangle",
         cl_triangle({-10, -10, 0}, {10, -10, 1}, {0, 10, 2}).OverlapsRectXY(lo, hi), true},
        {"triangle with a corner inside", cl_triangle({1, 0.5, 0}, {5, 5, 1}, {6, 5, 2}).OverlapsRectXY(lo, hi), true},
        {"triangle left and right", cl_triangle({-1, 0.5, 0}, {3, 0.5, 1}, {3, 0.6, 2}).OverlapsRectXY(lo, hi), true},
        {"triangle far right", cl_triangle({3, -5, 0}, {4, 5, 1}, {5, 0, 2}).OverlapsRectXY(lo, hi), false},
        {"triangle below", cl_triangle({-3, -5, 0}, {4, -1, 1}, {5, -0.1, 2}).OverlapsRectXY(lo, hi), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.overlaps, c.expected);
    }
}

// Exact overlap of a triangle and a rectangle in XY: a corner of either lies
// in the other, or two sides cross.
bool ExactOverlap(const Point& a, const Point& b, const Point& c, const Point2d& lo, const Point2d& hi)
{
    const Point corners[3] = {a, b, c};
    for (const auto& p : corners) {
        if (p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y) return true;
    }
    const Point rect[4] = {{lo.x, lo.y, 0}, {hi.x, lo.y, 0}, {hi.x, hi.y, 0}, {lo.x, hi.y, 0}};
    for (const auto& q : rect) {
        // Three signs alike put q inside or on the border; both signs are accepted because random
        // corners come in either winding.
        const double d0 = a.Orient2d(b, q), d1 = b.Orient2d(c, q), d2 = c.Orient2d(a, q);
        if ((d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0)) return true;
    }
    for (int i = 0; i < 3; ++i) {
        const Point& p = corners[i];
        const Point& r = corners[(i + 1) % 3];
        for (int j = 0; j < 4; ++j) {
            const Point& s = rect[j];
            const Point& t = rect[(j + 1) % 4];
            // By now no corner lies in the other shape, so only crossing sides are left to find:
            // two sides cross when each has its ends on opposite sides of the other.
            const double o1 = p.Orient2d(r, s), o2 = p.Orient2d(r, t), o3 = s.Orient2d(t, p), o4 = s.Orient2d(t, r);
            if (((o1 > 0) != (o2 > 0)) && ((o3 > 0) != (o4 > 0))) return true;
        }
    }
    return false;
}

// The triangle test is conservative: it never misses a real overlap (a miss
// would leave a triangle out of a grid cell and let a cutter gouge it).
TEST(ClObject, TriangleOverlapNeverMissesAgainstBruteForce)
{
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> coordinate(-4.0, 5.0);
    const Point2d lo(0, 0), hi(1, 1);
    int overlapping = 0, reportedWithout = 0;
    for (int i = 0; i < 20000; ++i) {
        // Coordinates on a float grid so that the stored corners equal the oracle's.
        const auto f = [&] { return static_cast<double>(static_cast<float>(coordinate(random))); };
        const Point a(f(), f(), 0), b(f(), f(), 1), c(f(), f(), 2);
        const cl_triangle t(a, b, c);
        const bool exact = ExactOverlap(a, b, c, lo, hi);
        const bool reported = t.OverlapsRectXY(lo, hi);
        if (exact) {
            ++overlapping;
            ASSERT_TRUE(reported) << a << b << c;
        } else if (reported) {
            ++reportedWithout;
        }
    }
    EXPECT_GT(overlapping, 1000) << "the sample must hold overlaps";
    // Answering yes to everything would never miss, but would count 20000 minus the overlaps here
    // and fail as long as at most half the sample overlaps.
    EXPECT_LT(reportedWithout, overlapping) << "conservative, but not everything";
}

}  // namespace

}  // namespace cl_object_test
