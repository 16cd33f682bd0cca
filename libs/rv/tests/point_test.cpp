#include "rv/point.h"

#include "support/comma_locale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>

namespace point_test {

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The tolerance comparisons: a distance up to 1e-5 is equal, beyond it not;
// a NaN distance is neither equal nor unequal.
TEST(Point, ToleranceEquality)
{
    struct Case {
        const char* name;
        Point a, b;
        bool equal, unequal;
    };
    const Case cases[] = {
        {"same point", {1, 2, 3}, {1, 2, 3}, true, false},
        {"exactly 1e-5 apart counts as equal", {0, 0, 0}, {1e-5, 0, 0}, true, false},
        {"just inside, 0.99e-5", {0, 0, 0}, {0, 0.99e-5, 0}, true, false},
        {"just outside, 1.01e-5", {0, 0, 0}, {0, 0, 1.01e-5}, false, true},
        {"1.1e-5 apart", {0, 0, 0}, {1.1e-5, 0, 0}, false, true},
        {"diagonal 0.6e-5 per axis is 1.04e-5 apart", {0, 0, 0}, {0.6e-5, 0.6e-5, 0.6e-5}, false, true},
        {"NaN component", {kNaN, 0, 0}, {0, 0, 0}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.a != c.b, c.unequal);
        EXPECT_EQ(Pointf(c.a) == Pointf(c.b), c.equal);
        EXPECT_EQ(Pointf(c.a) != Pointf(c.b), c.unequal);
    }
    EXPECT_FALSE(Point(0, 0, 0).IsEqualExact(Point(1e-5, 0, 0)));
    EXPECT_FALSE(Point(0, 0, 0).IsEqualExact(Point(1.1e-5, 0, 0)));
    EXPECT_TRUE(Point(0, 0, 0).IsEqualExact(Point(-0.0, 0, 0)));
    EXPECT_FALSE(Point(kNaN, 0, 0).IsEqualExact(Point(kNaN, 0, 0)));

    EXPECT_TRUE(Point2d(0, 0) == Point2d(1e-5, 0));
    EXPECT_TRUE(Point2d(0, 0) != Point2d(0, 1.01e-5));
    EXPECT_FALSE(Point2d(0, 0) == Point2d(0, 1.01e-5));
    EXPECT_FALSE(Point2d(kNaN, 0) == Point2d(0, 0));
    EXPECT_FALSE(Point2d(kNaN, 0) != Point2d(0, 0));
    EXPECT_FALSE(Point2d(0, 0).IsEqualExact(Point2d(1e-5, 0)));
}

TEST(Point, AlmostEqualHasStrictBoundsAt1e8)
{
    struct Case {
        double a, b;
        bool expected;
    };
    const Case cases[] = {
        {1e-8, 0, false},  // exactly on the bound: outside
        {0.99e-8, 0, true},
        {-0.99e-8, 0, true},
        {-1e-8, 0, false},
        {5.0 + 0.5e-8, 5.0, true},
        {5.0 + 2e-8, 5.0, false},
        {kNaN, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        EXPECT_EQ(AlmostEqual(c.a, c.b), c.expected);
    }
}

TEST(Point, MakeUnit)
{
    struct Case {
        const char* name;
        Point in, expected;
    };
    const Case cases[] = {
        {"3-4-5", {3, 4, 0}, {0.6, 0.8, 0}},
        {"negative axis", {0, 0, -7}, {0, 0, -1}},
        // Only an exact zero length is rejected: 1e-100 squared is 1e-200,
        // still a normal double.
        {"tiny but not zero", {1e-100, 0, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Point p = c.in;
        EXPECT_TRUE(p.MakeUnit());
        EXPECT_NEAR(p.x, c.expected.x, 1e-15);
        EXPECT_NEAR(p.y, c.expected.y, 1e-15);
        EXPECT_NEAR(p.z, c.expected.z, 1e-15);
        Point q = c.in;
        EXPECT_TRUE(q.TryMakeUnit());
        EXPECT_TRUE(q.IsEqualExact(p));
    }
}

// The zero vector throws a plain C string (not rv::Exception, not a standard
// exception) and leaves the point alone; so does a vector whose squared
// length underflows to 0.
TEST(Point, MakeUnitOfZeroThrowsCString)
{
    struct Case {
        const char* name;
        Point in;
    };
    const Case cases[] = {{"origin", {0, 0, 0}}, {"squared length underflows", {1e-163, -1e-163, 1e-163}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Point p = c.in;
        try {
            p.MakeUnit();
            ADD_FAILURE() << "no exception";
        } catch (const char* text) {
            EXPECT_STREQ(text, "ERROR: Point::MakeUnit(), Point=<0,0,0>");
        }
        EXPECT_TRUE(p.IsEqualExact(c.in));
        EXPECT_FALSE(p.TryMakeUnit());
        EXPECT_TRUE(p.IsEqualExact(c.in));
    }

    Pointf f;
    try {
        f.MakeUnit();
        ADD_FAILURE() << "no exception";
    } catch (const char* text) {
        EXPECT_STREQ(text, "ERROR: Pointf::MakeUnit(), Point=<0,0,0>");
    }
    EXPECT_FALSE(f.TryMakeUnit());

    Point2d d;
    try {
        d.MakeUnit();
        ADD_FAILURE() << "no exception";
    } catch (const char* text) {
        EXPECT_STREQ(text, "ERROR: Point2d::MakeUnit(), Point=<0,0>");
    }
    EXPECT_FALSE(d.TryMakeUnit());
    EXPECT_TRUE(d.IsEqualExact(Point2d(0, 0)));
}

TEST(Point, MakeUnitOfFloatAnd2dPoints)
{
    Point2d d(0, -2);
    EXPECT_TRUE(d.MakeUnit());
    EXPECT_TRUE(d.IsEqualExact(Point2d(0, -1)));

    Pointf f(3, 4, 0);
    EXPECT_TRUE(f.MakeUnit());
    EXPECT_EQ(f.x, 3.0f / 5.0f);  // the division is done in float
    EXPECT_EQ(f.y, 4.0f / 5.0f);

    // A NaN length is not zero: the components are divided and become NaN.
    Point n(kNaN, 1, 1);
    EXPECT_TRUE(n.MakeUnit());
    EXPECT_TRUE(std::isnan(n.y));
}

TEST(Point, IndexGivesXForAnyIndexButOneAndTwo)
{
    const Point p(7, 8, 9);
    struct Case {
        int index;
        double expected;
    };
    const Case cases[] = {{0, 7}, {1, 8}, {2, 9}, {3, 7}, {7, 7}, {-1, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(p[c.index], c.expected);
    }
}

TEST(Point, Conversions)
{
    const double xyz[] = {1, 2, 3};
    EXPECT_TRUE(Point(xyz).IsEqualExact(Point(1, 2, 3)));
    EXPECT_TRUE(Point(Point2d(4, 5)).IsEqualExact(Point(4, 5, 0)));
    EXPECT_TRUE(Point(Point2d(4, 5), 6).IsEqualExact(Point(4, 5, 6)));
    EXPECT_TRUE(Point2d(Point(4, 5, 6)).IsEqualExact(Point2d(4, 5)));

    // Narrowing rounds to the nearest float.
    const Pointf f(Point(0.1, 1.0 / 3.0, -2.5));
    EXPECT_EQ(f.x, 0.1f);
    EXPECT_EQ(f.y, 1.0f / 3.0f);
    EXPECT_EQ(f.z, -2.5f);
    EXPECT_TRUE(Pointf(Point2d(0.1, 2)).IsEqualExact(Pointf(0.1f, 2.0f, 0.0f)));
    // Widening is exact.
    EXPECT_EQ(Point(f).x, static_cast<double>(0.1f));

    Point s;
    s.Set(1, 2, 3);
    EXPECT_TRUE(s.IsEqualExact(Point(1, 2, 3)));
}

// A point kept in float storage and widened back. Out of line and fed
// through a volatile, so that the optimiser compiles the narrowing on its own
// as it does inside the library's loops.
[[gnu::noinline]] Point ThroughFloat(const Point& p)
{
    return Point(Pointf(p));
}

// Every component comes back rounded to float. GCC 12 at -O2 and -O3 keeps x
// and y unrounded when its SLP vectorizer runs; the build turns it off, and
// this test fails in an optimised build without that flag.
TEST(Point, RoundTripThroughFloatRoundsEveryComponent)
{
    volatile double v = 0.1;
    const Point p(v, v + 1, v + 2);
    const Point q = ThroughFloat(p);
    EXPECT_EQ(q.x, static_cast<double>(static_cast<float>(p.x)));
    EXPECT_EQ(q.y, static_cast<double>(static_cast<float>(p.y)));
    EXPECT_EQ(q.z, static_cast<double>(static_cast<float>(p.z)));
    EXPECT_NE(q.x, p.x);
}

// A Pointf rounds a double factor to float before multiplying: 9 × 0.1 gives
// the float product 9 × 0.1f (0.9000000357627869), not the double 0.9
// rounded to float (0.8999999761581421). Oracle: python3's struct rounding.
TEST(Point, FloatPointMultipliesBySinglePrecisionFactor)
{
    Pointf p(9, 9, 9);
    const Pointf product = p * 0.1;
    EXPECT_EQ(static_cast<double>(product.x), 0.9000000357627869);
    p *= 0.1;
    EXPECT_EQ(static_cast<double>(p.y), 0.9000000357627869);
    EXPECT_NE(product.z, static_cast<float>(9.0 * 0.1));
}

TEST(Point, ProductsAndDistances)
{
    const Point a(1, 2, 3), b(4, 6, 3);
    EXPECT_EQ(a.Distance(b), 5.0);
    EXPECT_EQ(a.DistanceSquared(b), 25.0);
    EXPECT_EQ(Point(0, 0, 0).DistanceXY(Point(3, 4, 100)), 5.0);
    EXPECT_EQ(Point(0, 0, 0).DistanceXYSquared(Point(3, 4, 100)), 25.0);
    EXPECT_EQ(a.Dot(b), 4 + 12 + 9);
    EXPECT_TRUE(Point(1, 0, 0).Cross(Point(0, 1, 0)).IsEqualExact(Point(0, 0, 1)));
    EXPECT_TRUE(a.Cross(b).IsEqualExact(Point(2 * 3 - 3 * 6, 3 * 4 - 1 * 3, 1 * 6 - 2 * 4)));
    EXPECT_EQ(a.CrossZ(b), 1 * 6 - 2 * 4);
    EXPECT_EQ(Point2d(0, 0).DistanceTo(Point(3, 4, 100)), 5.0);
    EXPECT_EQ(Point2d(1, 0).Cross(Point2d(0, 1)), 1.0);

    const Pointf fa(1, 2, 3), fb(4, 6, 3);
    EXPECT_EQ(fa.Distance(fb), 5.0);
    EXPECT_EQ(fa.DistanceXY(Pointf(1, 2, -50)), 0.0);
    EXPECT_TRUE(Pointf(0, 1, 0).Cross(Pointf(0, 0, 1)).IsEqualExact(Pointf(1, 0, 0)));
    EXPECT_EQ(fa.CrossZ(fb), -2.0);
}

TEST(Point, Orient2dSignGivesTurnDirection)
{
    struct Case {
        const char* name;
        Point a, b;
        double expected;
    };
    const Case cases[] = {
        {"counter-clockwise", {1, 0, 0}, {0, 1, 0}, 1},
        {"clockwise", {0, 1, 0}, {1, 0, 0}, -1},
        {"collinear", {1, 1, 0}, {2, 2, 5}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Point(0, 0, 0).Orient2d(c.a, c.b), c.expected);
        EXPECT_EQ(Pointf(0, 0, 0).Orient2d(Pointf(c.a), Pointf(c.b)), c.expected);
    }
}

// Point rotations turn counter-clockwise seen from the tip of the axis.
TEST(Point, RotationsTurnCounterClockwise)
{
    const double quarter = std::numbers::pi / 2;
    struct Case {
        const char* name;
        char axis;
        Point in, expected;
    };
    const Case cases[] = {
        {"X takes +Y to +Z", 'x', {0, 1, 0}, {0, 0, 1}},
        {"Y takes +Z to +X", 'y', {0, 0, 1}, {1, 0, 0}},
        {"Y takes +X to -Z", 'y', {1, 0, 0}, {0, 0, -1}},
        {"Z takes +X to +Y", 'z', {1, 0, 0}, {0, 1, 0}},
        {"Z takes +Y to -X", 'z', {0, 1, 0}, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Point p = c.in;
        Pointf f(c.in);
        Point copy;
        switch (c.axis) {
        case 'x':
            p.RotateX(quarter);
            f.RotateX(quarter);
            copy = RotatedX(c.in, quarter);
            break;
        case 'y':
            p.RotateY(quarter);
            f.RotateY(quarter);
            copy = RotatedY(c.in, quarter);
            break;
        default:
            p.RotateZ(quarter);
            f.RotateZ(quarter);
            copy = RotatedZ(c.in, quarter);
            break;
        }
        // cos(π/2) is 6.1e-17 in double and -4.4e-8 once rounded to float.
        EXPECT_LT(p.Distance(c.expected), 1e-15);
        EXPECT_LT(Point(f).Distance(c.expected), 1e-7);
        EXPECT_TRUE(copy.IsEqualExact(p));
    }

    Point2d d(1, 0);
    d.Rotate(quarter);
    EXPECT_LT(d.Distance(Point2d(0, 1)), 1e-15);
}

// Degrees convert with std::numbers::pi / 180, so a quarter turn leaves
// cos 90° = 6.123233995736766e-17 in place of 0.
TEST(Point, RotationsInDegrees)
{
    Point p(1, 0, 0);
    p.RotateZDeg(90);
    EXPECT_EQ(p.x, 6.123233995736766e-17);
    EXPECT_EQ(p.y, 1.0);
    EXPECT_EQ(p.z, 0.0);

    Point q(0, 1, 0);
    q.RotateXDeg(90);
    EXPECT_LT(q.Distance(Point(0, 0, 1)), 1e-15);
    q.RotateYDeg(-90);
    EXPECT_LT(q.Distance(Point(-1, 0, 0)), 1e-15);

    Pointf f(1, 0, 0);
    Pointf& same = f.RotateZDeg(90).RotateXDeg(90);  // chained: +Y, then +Z
    EXPECT_EQ(&same, &f);
    EXPECT_LT(Point(f).Distance(Point(0, 0, 1)), 1e-7);
    f.RotateYDeg(90);
    EXPECT_LT(Point(f).Distance(Point(1, 0, 0)), 1e-7);

    Point2d d(0, 2);
    d.RotateDeg(90);
    EXPECT_LT(d.Distance(Point2d(-2, 0)), 1e-15);
}

TEST(Point, RotationThereAndBackReturns)
{
    const Point start(1.5, -2.25, 3);
    Point p = start;
    p.RotateZ(0.7);
    EXPECT_GT(p.Distance(start), 1.0);
    EXPECT_EQ(p.z, start.z);
    p.RotateZ(-0.7);
    EXPECT_LT(p.Distance(start), 1e-14);
}

TEST(Point, RotatedCopyLeavesArgumentAlone)
{
    const Point p(1, 0, 0);
    const Point r = RotatedZ(p, 1.0);
    EXPECT_TRUE(p.IsEqualExact(Point(1, 0, 0)));
    EXPECT_DOUBLE_EQ(r.x, std::cos(1.0));
}

TEST(Point, TextForm)
{
    struct Case {
        const char* name;
        std::string (*write)();
        const char* expected;
    };
    const Case cases[] = {
        {"point",
         [] {
             std::ostringstream os;
             os << Point(1, 2.5, -3);
             return os.str();
         },
         "<1.000,2.500,-3.000>"},
        {"float point",
         [] {
             std::ostringstream os;
             os << Pointf(1, 2.5f, -3);
             return os.str();
         },
         "<1.000,2.500,-3.000>"},
        {"2-D point rounds to three decimals",
         [] {
             std::ostringstream os;
             os << Point2d(0.0004, -1);
             return os.str();
         },
         "<0.000,-1.000>"},
        {"a comma locale still gets decimal points and no grouping",
         [] {
             rvtest::CommaLocale comma;
             std::ostringstream os;
             os << Point(1234.5678, 0.0005, 1e6);
             return os.str();
         },
         "<1234.568,0.001,1000000.000>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.write(), c.expected);
    }
}

TEST(Point, TextFormRestoresFlagsAndLeavesPrecisionAtThree)
{
    std::ostringstream os;
    os << std::scientific;
    os.precision(10);
    os << Point(1, 2, 3) << ' ' << 0.5;
    EXPECT_EQ(os.str(), "<1.000,2.000,3.000> 5.000e-01");
    EXPECT_EQ(os.precision(), 3);
    EXPECT_TRUE(os.flags() & std::ios_base::scientific);
}

}  // namespace

}  // namespace point_test
