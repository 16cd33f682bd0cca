// The pick-ray tests of the view: a ray against a bounding box (slab test)
// and against a plane, line tests that also hit behind the origin, and that
// never answer true with a point that is not finite.
#include "commands/ray_intersect.h"

#include "rv/point.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ray_intersect_test {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Left in the out point by a miss: it must come back unchanged.
const Point kUntouched(-777, -777, -777);
// The box hits are sums of a few products of short decimals: exact up to
// the last bits of a double.
constexpr double kBoxTolerance = 1e-12;

// A hit where expected, within the tolerance, or a miss that left the out
// point alone.
void ExpectAnswer(bool answered, bool hits, const Point& hit, const Point& expected, double tolerance)
{
    EXPECT_EQ(answered, hits);
    if (hits) {
        EXPECT_NEAR(hit.x, expected.x, tolerance);
        EXPECT_NEAR(hit.y, expected.y, tolerance);
        EXPECT_NEAR(hit.z, expected.z, tolerance);
    } else {
        EXPECT_TRUE(hit.IsEqualExact(kUntouched));
    }
}

TEST(RayIntersectBox, SlabTestCases)
{
    const Point unitMin(-1, -1, -1), unitMax(1, 1, 1);
    struct Case {
        const char* why;
        Point origin, direction, boxMin, boxMax;
        bool hits;
        Point hit;  // when hits; exact up to the tolerance
    };
    const Case cases[] = {
        {"straight down onto the top face", {0, 0, 10}, {0, 0, -1}, unitMin, unitMax, true, {0, 0, 1}},
        {"the same ray beside a box at x 2..3", {0, 0, 10}, {0, 0, -1}, {2, -1, -1}, {3, 1, 1}, false, {}},
        {"pointing away: the line still meets the box, behind the origin", {0, 0, 10}, {0, 0, 1}, unitMin, unitMax,
         true, {0, 0, -1}},
        {"origin inside: the entry point behind it", {0, 0, 0}, {1, 0, 0}, unitMin, unitMax, true, {-1, 0, 0}},
        {"a slanted ray through the side face", {-5, 0, 0.5}, {1, 0.1, 0}, unitMin, unitMax, true, {-1, 0.4, 0.5}},
        {"a slanted ray that passes above the box", {-5, 0, 3}, {1, 0, 0.1}, unitMin, unitMax, false, {}},
        {"a negative x direction enters at the maximum face", {9, 0.5, 0.25}, {-2, 0, 0}, unitMin, unitMax, true,
         {1, 0.5, 0.25}},
        {"a direction that is not unit length", {0, 0, 10}, {0, 0, -4}, unitMin, unitMax, true, {0, 0, 1}},
        {"grazing an edge only: entry and exit at the same t", {-5, 0, -5}, {1, 0, 1}, {-1, -1, -3}, {1, 1, -1},
         false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Point hit = kUntouched;
        const bool answered = RayIntersectBox(c.origin, c.direction, c.boxMin, c.boxMax, hit);
        ExpectAnswer(answered, c.hits, hit, c.hit, kBoxTolerance);
    }
}

// A ray lying in a face of the box makes 0 x infinity in a naive slab test:
// the answer must be a finite point on the box, or a miss.
TEST(RayIntersectBox, NeverTrueWithANonFinitePoint)
{
    const Point boxMin(-1, -1, -1), boxMax(1, 1, 1);
    struct Case {
        const char* why;
        Point origin, direction;
        bool hits;
        Point hit;
    };
    const Case cases[] = {
        {"along x in the bottom face", {-5, 0, -1}, {1, 0, 0}, true, {-1, 0, -1}},
        {"along x in the top face", {-5, 0, 1}, {1, 0, 0}, true, {-1, 0, 1}},
        {"along z in the face x = min", {-1, 0, 10}, {0, 0, -1}, true, {-1, 0, 1}},
        {"along y in the face z = min, from behind", {0.5, 5, -1}, {0, 1, 0}, true, {0.5, -1, -1}},
        {"along an edge (x = min, z = min)", {-1, -7, -1}, {0, 1, 0}, true, {-1, -1, -1}},
        {"slanted within the face z = min", {-3, -2, -1}, {1, 1, 0}, true, {-1, 0, -1}},
        {"in the plane of a face but beside the box", {-5, 3, -1}, {1, 0, 0}, false, {}},
        {"a zero direction inside the box", {0, 0, 0}, {0, 0, 0}, false, {}},
        {"a zero direction outside the box", {5, 0, 0}, {0, 0, 0}, false, {}},
        {"a NaN direction", {0, 0, 10}, {kNaN, 0, -1}, false, {}},
        {"a NaN origin", {0, kNaN, 10}, {0, 0, -1}, false, {}},
        {"an infinite origin", {0, 0, kInf}, {0, 0, -1}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Point hit = kUntouched;
        const bool answered = RayIntersectBox(c.origin, c.direction, boxMin, boxMax, hit);
        ExpectAnswer(answered, c.hits, hit, c.hit, kBoxTolerance);
    }
}

TEST(RayIntersectPlane, CrossingCases)
{
    const Point up(0, 0, 1), origin0(0, 0, 0);
    struct Case {
        const char* why;
        Point origin, direction, normal, onPlane;
        bool hits;
        Point hit;
        double tolerance;  // the single-precision rounding of t, times |direction|
    };
    const Case cases[] = {
        {"straight down onto z = 0", {1, 2, 5}, {0, 0, -1}, up, origin0, true, {1, 2, 0}, 0},
        {"the origin on the plane: t = 0", {1, 2, 0}, {0, 0, -1}, up, origin0, false, {}, 0},
        {"pointing away: a hit behind the origin", {1, 2, 5}, {0, 0, 1}, up, origin0, true, {1, 2, 0}, 0},
        {"a slanted ray onto z = 3", {0, 0, 7}, {1, -2, -4}, up, {9, 9, 3}, true, {1, -2, 3}, 0},
        {"a tilted plane x + z = 2 of normal length 2", {0, 0, 0}, {1, 0, 0}, {2, 0, 2}, {2, 0, 0}, true, {2, 0, 0},
         0},
        {"a t of 1/3, rounded to single precision", {0, 0, 1}, {0, 0, -3}, up, origin0, true, {0, 0, 0}, 3 * 3e-8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Point hit = kUntouched;
        const bool answered = RayIntersectPlane(c.origin, c.direction, c.normal, c.onPlane, hit);
        ExpectAnswer(answered, c.hits, hit, c.hit, c.tolerance);
    }
}

TEST(RayIntersectPlane, AppliesTAsItsSinglePrecisionValue)
{
    // t = 0.1 becomes 0.1f, about 1.49e-9 larger: the hit lies that far
    // below the plane along the unit direction.
    Point hit;
    ASSERT_TRUE(RayIntersectPlane({0, 0, 0.1}, {0, 0, -1}, {0, 0, 1}, {0, 0, 0}, hit));
    EXPECT_EQ(hit.z, 0.1 - static_cast<double>(0.1f));
    EXPECT_NEAR(hit.z, -1.49e-9, 0.01e-9);
}

// A ray parallel to the plane gives t = +-infinity (off the plane) or NaN
// (in it): a miss, never a point at infinity.
TEST(RayIntersectPlane, NeverTrueWithANonFinitePoint)
{
    const Point up(0, 0, 1), origin0(0, 0, 0);
    struct Case {
        const char* why;
        Point origin, direction, normal, onPlane;
    };
    const Case cases[] = {
        {"parallel, above the plane", {1, 2, 5}, {1, 0, 0}, up, origin0},
        {"parallel, below the plane", {1, 2, -5}, {0, -1, 0}, up, origin0},
        {"lying in the plane", {1, 2, 0}, {1, 1, 0}, up, origin0},
        {"a zero direction", {1, 2, 5}, {0, 0, 0}, up, origin0},
        {"a zero normal", {1, 2, 5}, {0, 0, -1}, origin0, origin0},
        {"so nearly parallel that t leaves single precision", {0, 0, 1e30}, {1, 0, -1e-20}, up, origin0},
        {"a NaN origin", {kNaN, 0, 5}, {0, 0, -1}, up, origin0},
        {"an infinite direction component", {0, 0, 5}, {kInf, 0, -1}, up, origin0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Point hit = kUntouched;
        EXPECT_FALSE(RayIntersectPlane(c.origin, c.direction, c.normal, c.onPlane, hit));
        EXPECT_TRUE(hit.IsEqualExact(kUntouched));
    }
}

}  // namespace

}  // namespace ray_intersect_test
