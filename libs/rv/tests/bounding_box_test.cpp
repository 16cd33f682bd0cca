/*
 * Pins down the rules of the 3D and 2D bounding boxes: how they grow, combine, contain, intersect
 * and compare. A box carries validity apart from its corners, and an empty box has zero corners,
 * so the tests check IsValid as well as coordinates. Union and IntersectionXY treat an empty
 * operand as absent and return the other box, while containment and IntersectsXY answer false for
 * it. The XY variants ignore z when they decide. Corners are compared exactly through
 * ExpectCorners, whereas the boxes' own == allows a small tolerance.
 */
#include "rv/bounding_box.h"
#include "rv/bounding_box2d.h"

#include <gtest/gtest.h>

#include <random>

namespace bounding_box_test {

namespace {

// Compares without tolerance and does not look at validity. An empty box passes for one at the
// origin here, so callers check IsValid separately where it matters.
void ExpectCorners(const BoundingBox& b, const Point& min, const Point& max)
{
    EXPECT_TRUE(b.min.IsEqualExact(min)) << b.min << " != " << min;
    EXPECT_TRUE(b.max.IsEqualExact(max)) << b.max << " != " << max;
}

// The corners may come in any order, since the constructor sorts them per axis: Box(5, 0, 0, 0, 5,
// 5) becomes (0, 0, 0) to (5, 5, 5).
BoundingBox Box(double x0, double y0, double z0, double x1, double y1, double z1)
{
    return BoundingBox(Point(x0, y0, z0), Point(x1, y1, z1));
}

TEST(BoundingBox, NewBoxIsEmpty)
{
    const BoundingBox b;
    EXPECT_FALSE(b.IsValid());
    EXPECT_TRUE(b.Size().IsEqualExact(Point(0, 0, 0)));
    EXPECT_TRUE(b.Center().IsEqualExact(Point(0, 0, 0)));
    // The corners of an empty box are at the origin, yet it does not contain the origin: validity
    // is decisive, not the coordinates.
    EXPECT_FALSE(b.Contains(Point(0, 0, 0)));
    EXPECT_FALSE(b.ContainsXY(Point(0, 0, 0)));
    EXPECT_EQ(b.Volume(), 0.0);

    const BoundingBox2d b2;
    EXPECT_FALSE(b2.IsValid());
    EXPECT_FALSE(b2.Contains(Point2d(0, 0)));
    EXPECT_TRUE(b2.Size().IsEqualExact(Point2d(0, 0)));
}

TEST(BoundingBox, Growth)
{
    BoundingBox b;
    // The first point replaces the zero corners instead of joining them; otherwise min would stay
    // at (0, 0, 0).
    b.Extend(Point(1, 2, 3));
    EXPECT_TRUE(b.IsValid());
    ExpectCorners(b, {1, 2, 3}, {1, 2, 3});
    EXPECT_EQ(b.Volume(), 0.0);
    // Each axis grows on its own: x to -1..1, y to 2..5 and z to 0..3, hence the volume 2 × 3 × 3
    // = 18 and the centre (0, 3.5, 1.5).
    b += Point(-1, 5, 0);
    ExpectCorners(b, {-1, 2, 0}, {1, 5, 3});
    EXPECT_EQ(b.Volume(), 2.0 * 3.0 * 3.0);
    EXPECT_TRUE(b.Center().IsEqualExact(Point(0, 3.5, 1.5)));

    ExpectCorners(Box(5, 0, 0, 0, 5, 5), {0, 0, 0}, {5, 5, 5});

    b.Reset();
    EXPECT_FALSE(b.IsValid());
    ExpectCorners(b, {0, 0, 0}, {0, 0, 0});
}

// A box with only some axis flags counts as empty: the next Extend restarts
// it at the point and the axis range gathered so far is lost.
TEST(BoundingBox, AxisOnlyGrowth)
{
    BoundingBox b;
    b.ExtendX(-4);
    b.ExtendX(7);
    EXPECT_FALSE(b.IsValid());
    EXPECT_FALSE(b.Contains(Point(0, 0, 0)));
    b.Extend(Point(5, 5, 5));
    ExpectCorners(b, {5, 5, 5}, {5, 5, 5});

    BoundingBox c;
    c.ExtendX(1);
    c.ExtendY(2);
    c.ExtendZ(3);
    c.ExtendZ(-3);
    // Once x, y and z have each been extended, the box is valid without any call to Extend.
    EXPECT_TRUE(c.IsValid());
    ExpectCorners(c, {1, 2, -3}, {1, 2, 3});
}

TEST(BoundingBox, UnionWithEmptyBoxChangesNothing)
{
    const BoundingBox valid = Box(0, 0, 0, 1, 2, 3);
    BoundingBox b = valid;
    b.Union(BoundingBox());
    ExpectCorners(b, {0, 0, 0}, {1, 2, 3});
    b += BoundingBox();
    ExpectCorners(b, {0, 0, 0}, {1, 2, 3});

    BoundingBox u = BoundingBox().Unioned(valid);
    EXPECT_TRUE(u.IsValid());
    ExpectCorners(u, {0, 0, 0}, {1, 2, 3});
    u = valid.Unioned(BoundingBox());
    ExpectCorners(u, {0, 0, 0}, {1, 2, 3});
    // Takes the smaller min and larger max per axis: x joins 0..1 and -1..0, y joins 0..2 and 5..6
    // including the gap between them, and z stays 0..3.
    u = valid.Unioned(Box(-1, 5, 1, 0, 6, 2));
    ExpectCorners(u, {-1, 0, 0}, {1, 6, 3});
    ExpectCorners(valid, {0, 0, 0}, {1, 2, 3});  // Unioned leaves its operands alone

    BoundingBox e;
    e += valid;
    ExpectCorners(e, {0, 0, 0}, {1, 2, 3});
}

// Containment is inclusive and exact: the boundary is inside, 1e-12 beyond
// it is not.
TEST(BoundingBox, ContainsPoint)
{
    const BoundingBox b = Box(0, 0, 0, 1, 1, 1);
    struct Case {
        const char* name;
        Point p;
        bool inside, insideXY;
    };
    // The offset 1e-12 is far above the spacing of doubles near 1, so 1 + 1e-12 really is a
    // different number and a hidden tolerance would show up.
    const Case cases[] = {
        {"centre", {0.5, 0.5, 0.5}, true, true},
        {"on the top face", {0.5, 0.5, 1}, true, true},
        {"on a corner", {0, 0, 0}, true, true},
        {"1e-12 above the top", {0.5, 0.5, 1 + 1e-12}, false, true},
        {"1e-12 beyond x max", {1 + 1e-12, 0.5, 0.5}, false, false},
        {"1e-12 below y min", {0.5, -1e-12, 0.5}, false, false},
        {"far below in z", {0.5, 0.5, -100}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(b.Contains(c.p), c.inside);
        EXPECT_EQ(b.ContainsXY(c.p), c.insideXY);
    }
}

TEST(BoundingBox, ContainsBox)
{
    const BoundingBox b = Box(0, 0, 0, 4, 4, 4);
    struct Case {
        const char* name;
        BoundingBox o;
        bool inside, insideXY;
    };
    // The zero corners of the empty box lie within b, so its row passes only if validity is tested
    // before the coordinates.
    const Case cases[] = {
        {"itself", b, true, true},
        {"strictly inside", Box(1, 1, 1, 2, 2, 2), true, true},
        {"taller", Box(1, 1, -1, 2, 2, 5), false, true},
        {"sticks out in x", Box(1, 1, 1, 5, 2, 2), false, false},
        {"empty", BoundingBox(), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(b.Contains(c.o), c.inside);
        EXPECT_EQ(b.ContainsXY(c.o), c.insideXY);
    }
    EXPECT_FALSE(BoundingBox().Contains(BoundingBox()));
}

TEST(BoundingBox, IntersectsXY)
{
    const BoundingBox unit = Box(0, 0, 0, 1, 1, 1);
    struct Case {
        const char* name;
        BoundingBox o;
        bool expected;
    };
    // Bounds are closed, so touching at an edge or corner counts. The empty box has its corners on
    // a corner of the unit box, and only its validity makes the answer false.
    const Case cases[] = {
        {"overlapping", Box(0.5, 0.5, 0, 2, 2, 1), true},
        {"shared edge", Box(1, 0, 0, 2, 1, 1), true},
        {"shared corner", Box(1, 1, 0, 2, 2, 1), true},
        {"inside", Box(0.2, 0.2, 0.2, 0.3, 0.3, 0.3), true},
        {"apart in z only", Box(0, 0, 5, 1, 1, 6), true},
        {"gap in x", Box(2, 0, 0, 3, 1, 1), false},
        {"gap in y", Box(0, -3, 0, 1, -2, 1), false},
        {"empty", BoundingBox(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(unit.IntersectsXY(c.o), c.expected);
        // The relation must hold the same way with the operands swapped.
        EXPECT_EQ(c.o.IntersectsXY(unit), c.expected);
    }
}

// Boxes that do not overlap have no intersection: the result is an empty
// box, never the gap between them.
TEST(BoundingBox, IntersectionXY)
{
    const BoundingBox unit = Box(0, 0, 0, 1, 1, 1);
    struct Case {
        const char* name;
        BoundingBox a, b;
        bool valid;
        Point min, max;
    };
    // A real overlap is flat, with z set to 0: in the first row x is max(0, 0.5) to min(1, 2), y
    // is max(0, -1) to min(1, 0.5), and the z ranges 0..1 and 3..4 play no part. Equal XY bounds
    // or an empty operand instead return a whole input box with its own z.
    const Case cases[] = {
        {"overlap, z range 0 to 0", unit, Box(0.5, -1, 3, 2, 0.5, 4), true, {0.5, 0, 0}, {1, 0.5, 0}},
        {"same XY bounds keep the first box, z included", Box(0, 0, 2, 1, 1, 3), Box(0, 0, -5, 1, 1, 9), true,
         {0, 0, 2}, {1, 1, 3}},
        {"shared edge gives the flat edge box", unit, Box(1, 0, 0, 2, 1, 1), true, {1, 0, 0}, {1, 1, 0}},
        {"gap in x is empty", unit, Box(2, 0, 0, 3, 1, 0), false, {0, 0, 0}, {0, 0, 0}},
        {"gap in y is empty", unit, Box(0, 1.5, 0, 1, 2, 1), false, {0, 0, 0}, {0, 0, 0}},
        {"first empty gives the second", BoundingBox(), Box(2, 2, 2, 3, 3, 3), true, {2, 2, 2}, {3, 3, 3}},
        {"second empty gives the first", unit, BoundingBox(), true, {0, 0, 0}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BoundingBox r = c.a.IntersectionXY(c.b);
        EXPECT_EQ(r.IsValid(), c.valid);
        ExpectCorners(r, c.min, c.max);
    }
}

// Oracle: on small integer boxes the intersection exists exactly when the
// boxes intersect, and lies inside both in XY.
TEST(BoundingBox, IntersectionAgreesWithIntersects)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(0, 6);
    // With only seven values per coordinate, touching, flat and identical boxes come up often. The
    // boxes are always valid, which the comparison below needs: with one empty operand
    // IntersectionXY returns the other box although IntersectsXY is false.
    auto randomBox = [&] {
        return Box(coordinate(random), coordinate(random), 0, coordinate(random), coordinate(random), 1);
    };
    for (int i = 0; i < 2000; ++i) {
        const BoundingBox a = randomBox(), b = randomBox();
        SCOPED_TRACE(testing::Message() << a.min << a.max << " with " << b.min << b.max);
        const BoundingBox r = a.IntersectionXY(b);
        ASSERT_EQ(r.IsValid(), a.IntersectsXY(b));
        // An empty result is skipped because no box contains an empty one.
        if (r.IsValid()) {
            EXPECT_TRUE(a.ContainsXY(r));
            EXPECT_TRUE(b.ContainsXY(r));
        }
    }
}

TEST(BoundingBox, ToleranceEquality)
{
    const BoundingBox a = Box(0, 0, 0, 1, 1, 1);
    // Differences of 1e-6 pass and 2e-5 fails, so the tolerance lies between them.
    EXPECT_TRUE(a == Box(1e-6, 0, -1e-6, 1, 1 + 1e-6, 1));
    EXPECT_FALSE(a == Box(2e-5, 0, 0, 1, 1, 1));
    EXPECT_FALSE(a == BoundingBox());
    EXPECT_TRUE(BoundingBox() == BoundingBox());
    // The single point at the origin has the corners of an empty box; only
    // the validity tells them apart.
    BoundingBox origin;
    origin.Extend(Point(0, 0, 0));
    EXPECT_FALSE(origin == BoundingBox());
}

TEST(BoundingBox, ScaleAndExpand)
{
    BoundingBox b = Box(0, 0, 0, 1, 2, 3);
    b.Scale(25.4);
    EXPECT_TRUE(b.IsValid());
    // Each corner is the exact double product (3 × 25.4 is 76.19999999999999).
    ExpectCorners(b, {0, 0, 0}, {25.4, 2 * 25.4, 3 * 25.4});
    // The tolerant == accepts the rounded decimal 76.2, which the exact comparison above would
    // reject.
    EXPECT_TRUE(b == Box(0, 0, 0, 25.4, 50.8, 76.2));

    BoundingBox e = Box(0, 0, 0, 1, 1, 1);
    // The margin is added on both sides of x and y, so 0..1 becomes -2..3, and z is untouched.
    e.ExpandXY(2);
    ExpectCorners(e, {-2, -2, 0}, {3, 3, 1});

    BoundingBox empty;
    // Expanding must not turn the zero corners of an empty box into a real box from -2 to 2.
    empty.ExpandXY(2);
    EXPECT_FALSE(empty.IsValid());
    ExpectCorners(empty, {0, 0, 0}, {0, 0, 0});

    BoundingBox z = Box(0, 0, 0, 1, 1, 1);
    z.SetMinZ(-5);
    z.SetMaxZ(7);
    ExpectCorners(z, {0, 0, -5}, {1, 1, 7});
}

TEST(BoundingBox2d, TwinOperations)
{
    // Given with the larger corner first, to show that the 2D constructor sorts as well.
    const BoundingBox2d unit(Point2d(1, 1), Point2d(0, 0));
    EXPECT_TRUE(unit.min.IsEqualExact(Point2d(0, 0)));
    EXPECT_TRUE(unit.max.IsEqualExact(Point2d(1, 1)));
    EXPECT_TRUE(unit.Contains(Point2d(1, 0.5)));
    EXPECT_TRUE(unit.ContainsXY(Point2d(0, 0)));
    EXPECT_FALSE(unit.Contains(Point2d(1 + 1e-12, 0.5)));
    EXPECT_TRUE(unit.Contains(BoundingBox2d(Point2d(0.2, 0.2), Point2d(1, 1))));
    EXPECT_FALSE(unit.ContainsXY(BoundingBox2d(Point2d(0.2, 0.2), Point2d(1.1, 1))));

    const BoundingBox2d edge(Point2d(1, 0), Point2d(2, 1));
    const BoundingBox2d apart(Point2d(2, 0), Point2d(3, 1));
    EXPECT_TRUE(unit.IntersectsXY(edge));
    EXPECT_FALSE(unit.IntersectsXY(apart));
    EXPECT_FALSE(unit.IntersectsXY(BoundingBox2d()));

    // Only the line x = 1 is shared, so the result has no width but is still valid, unlike the
    // empty result for the box that lies apart.
    const BoundingBox2d flat = unit.IntersectionXY(edge);
    EXPECT_TRUE(flat.IsValid());
    EXPECT_TRUE(flat.min.IsEqualExact(Point2d(1, 0)));
    EXPECT_TRUE(flat.max.IsEqualExact(Point2d(1, 1)));
    EXPECT_FALSE(unit.IntersectionXY(apart).IsValid());
    EXPECT_TRUE(BoundingBox2d().IntersectionXY(apart) == apart);

    // Starts empty and takes on the unit box, then the point makes it (-1, 0) to (1, 3). Expanding
    // by 1 gives (-2, -1) to (2, 4), and scaling by 2 about the origin gives (-4, -2) to (4, 8),
    // centred at (0, 3).
    BoundingBox2d grown;
    grown += unit;
    grown += Point2d(-1, 3);
    EXPECT_TRUE(grown == BoundingBox2d(Point2d(-1, 0), Point2d(1, 3)));
    grown.ExpandXY(1);
    EXPECT_TRUE(grown == BoundingBox2d(Point2d(-2, -1), Point2d(2, 4)));
    grown.Scale(2);
    EXPECT_TRUE(grown == BoundingBox2d(Point2d(-4, -2), Point2d(4, 8)));
    EXPECT_TRUE(grown.Center().IsEqualExact(Point2d(0, 3)));
    EXPECT_FALSE(grown == BoundingBox2d());
    EXPECT_TRUE(BoundingBox2d().Unioned(unit) == unit);
}

}  // namespace

}  // namespace bounding_box_test
