// The 3-D overlap oracle against depths worked out by hand: floors, walls
// entered sideways, an overhang the shank runs into (where a drop would
// put the cutter on top), a wider shank over a wall, the rounded rim of a
// bull nose on a spike.
#include "support/overlap_oracle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace overlap_oracle_test {

namespace {

using namespace camlib::test;

std::vector<Triangle> Quad(const Point& a, const Point& b, const Point& c, const Point& d)
{
    return {Triangle{a, b, c}, Triangle{a, c, d}};
}

// The level square of half-width h about the origin at height z.
std::vector<Triangle> Floor(double h, double z)
{
    return Quad(Point(-h, -h, z), Point(h, -h, z), Point(h, h, z), Point(-h, h, z));
}

// The upright sheet x = 0 from z0 to z1, y from -10 to 10.
std::vector<Triangle> Wall(double z0, double z1)
{
    return Quad(Point(0, -10, z0), Point(0, 10, z0), Point(0, 10, z1), Point(0, -10, z1));
}

// A pyramid of base half-width 0.2 about (x, y) on z = 0, its apex at height h.
std::vector<Triangle> Spike(double x, double y, double h)
{
    const Point apex(x, y, h);
    const Point c[4] = {Point(x - 0.2, y - 0.2, 0), Point(x + 0.2, y - 0.2, 0), Point(x + 0.2, y + 0.2, 0),
                        Point(x - 0.2, y + 0.2, 0)};
    std::vector<Triangle> t;
    for (int i = 0; i < 4; ++i) t.push_back(Triangle{c[i], c[(i + 1) % 4], apex});
    return t;
}

struct Case {
    const char* why;
    std::vector<Triangle> part;
    CutterSolid cutter;
    Point tip;
    double depth;
};

const CutterSolid kBall{3, 3, 20, 3};
const CutterSolid kFlat{3, 0, 20, 3};
const CutterSolid kBull{3, 1, 20, 3};
// A 3 mm end mill on a 6 mm shank above 5 mm of flutes.
const CutterSolid kSmallFlat{1.5, 0, 5, 3};

TEST(OverlapOracle, DepthsWorkedOutByHand)
{
    const Case cases[] = {
        {"ball 0.02 into a floor", Floor(10, 0), kBall, Point(1, 2, -0.02), 0.02},
        {"flat 0.02 into a floor", Floor(10, 0), kFlat, Point(1, 2, -0.02), 0.02},
        {"bull 0.02 into a floor", Floor(10, 0), kBull, Point(1, 2, -0.02), 0.02},
        {"ball resting on a floor", Floor(10, 0), kBall, Point(1, 2, 0.0), 0.0},
        {"ball 0.01 above a floor", Floor(10, 0), kBall, Point(1, 2, 0.01), 0.0},
        {"flat 0.01 into a wall, sideways", Wall(-5, 5), kFlat, Point(-2.99, 0, 0), 0.01},
        {"ball 0.01 into a wall, sideways", Wall(-5, 5), kBall, Point(-2.99, 0, 0), 0.01},
        {"flat 0.01 clear of a wall", Wall(-5, 5), kFlat, Point(-3.01, 0, 0), 0.0},
        // A drop would rest the cutter on the overhang, 10 mm up.
        {"shank 0.5 into an overhang", Quad(Point(0, -5, 10), Point(10, -5, 10), Point(10, 5, 10), Point(0, 5, 10)),
         kFlat, Point(-2.5, 0, 0), 0.5},
        {"beside an overhang, clear of it", Quad(Point(0, -5, 10), Point(10, -5, 10), Point(10, 5, 10), Point(0, 5, 10)),
         kFlat, Point(-3.01, 0, 0), 0.0},
        {"wider shank above a wall it clears", Wall(-5, 4), kSmallFlat, Point(-2, 0, 0), 0.0},
        {"wider shank 0.5 into a wall", Wall(-5, 6), kSmallFlat, Point(-2.5, 0, 0), 0.5},
        {"wider shank 0.25 down onto a wall", Wall(-5, 5.25), kSmallFlat, Point(-2, 0, 0), 0.25},
        // The rim's tube (radius 1 about the circle rho 2, h 1) holds the
        // apex (rho 2.5, h 0.3) at 1 - hypot(0.5, 0.7) below its surface.
        {"bull rim over a spike", Spike(2.5, 0, 0.3), kBull, Point(0, 0, 0), 1 - std::hypot(0.5, 0.7)},
        {"ball over the same spike", Spike(2.5, 0, 0.3), kBall, Point(0, 0, 0), 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const OverlapOracle oracle(c.part, c.cutter);
        EXPECT_NEAR(oracle.Depth(c.tip), c.depth, 1e-4);
    }
}

TEST(OverlapOracle, FollowsAPathAndMeasuresItAgainstTheDrop)
{
    // A line 0.05 below a floor and one 0.05 above it.
    const std::vector<Triangle> floor = Floor(20, 0);
    const OverlapOracle overlap(floor, kBall);
    const ContactOracle drop(floor, drop_cutter(3, 3, 3, 20, 3, 0), 1e-9, -10);
    const OverlapReport low = FollowOverlapPath({Point(-5, 0, -0.05), Point(5, 0, -0.05)}, overlap, &drop, 0.05);
    EXPECT_NEAR(low.depth, 0.05, 1e-4);
    EXPECT_NEAR(low.vertical, 0.05, 1e-6);
    EXPECT_GE(low.samples, 201);
    const OverlapReport high = FollowOverlapPath({Point(-5, 0, 0.05), Point(5, 0, 0.05)}, overlap, &drop, 0.05);
    EXPECT_EQ(high.depth, 0.0);
    EXPECT_NEAR(high.vertical, -0.05, 1e-6);
}

}  // namespace

}  // namespace overlap_oracle_test
