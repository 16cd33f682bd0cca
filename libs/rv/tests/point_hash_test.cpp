#include "rv/exception.h"
#include "rv/point_hash.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <tuple>
#include <vector>

namespace point_hash_test {

namespace {

TEST(PointHash, WeldsByCellNotByDistance)
{
    // Tolerance 0.01: cell k holds x in [0.01 (k - 0.5), 0.01 (k + 0.5)).
    struct Case {
        const char* why;
        double a, b;  // x of two points, y = z = 0
        bool same;
    };
    const Case cases[] = {
        {"0.002 apart across the boundary at 0.005", 0.004, 0.006, false},
        {"0.008 apart inside cell 1", 0.006, 0.014, true},
        {"-0.005 is the lower edge of cell 0", -0.005, 0.004, true},
        {"-0.0051 falls into cell -1", -0.0051, -0.005, false},
        {"exactly equal", 0.3, 0.3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        PointHash hash(0.01, 50);
        EXPECT_EQ(hash.Add(c.a, 0, 0), 0);
        EXPECT_EQ(hash.Add(c.b, 0, 0), c.same ? 0 : 1);
        ASSERT_EQ(hash.points.size(), c.same ? 1u : 2u);
        // The first point of a cell is kept as it came, not the cell centre.
        EXPECT_TRUE(hash.points[0].IsEqualExact(Point(c.a, 0, 0)));
    }
}

TEST(PointHash, KeysRoundHalfUp)
{
    PointHash hash(0.01, 5);
    struct Case {
        double x;
        std::int32_t k;
    };
    const Case cases[] = {{-0.005, 0}, {-0.0051, -1}, {0.005, 1}, {0.0049, 0}, {-0.015, -1}, {1.0, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(hash.Key(Point(c.x, 0, 0)), (CellKey3{c.k, 0, 0}));
        EXPECT_EQ(hash.Key(Point(0, c.x, 0)), (CellKey3{0, c.k, 0}));
        EXPECT_EQ(hash.Key(Point(0, 0, c.x)), (CellKey3{0, 0, c.k}));
    }
}

TEST(PointHash, EveryAxisMustAgree)
{
    PointHash hash(1.0, 7);
    EXPECT_EQ(hash.Add(0, 0, 0), 0);
    EXPECT_EQ(hash.Add(1, 0, 0), 1);
    EXPECT_EQ(hash.Add(0, 1, 0), 2);
    EXPECT_EQ(hash.Add(0, 0, 1), 3);
    EXPECT_EQ(hash.Add(0.4, 0.4, 0.4), 0);
    EXPECT_EQ(hash.Add(Point(0.9, 0.2, 0.1)), 1);
    EXPECT_EQ(hash.points.size(), 4u);
}

// Brute force: the index of the first point with the same three cells.
TEST(PointHash, AgreesWithAMapOfCellsWhateverCountItExpects)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-0.05, 0.05);
    std::vector<Point> input;
    for (int i = 0; i < 3000; ++i) input.emplace_back(coordinate(random), coordinate(random), coordinate(random));

    for (int expected : {1, 3, 500, 50000}) {
        SCOPED_TRACE(expected);
        const double tolerance = 0.01;
        PointHash hash(tolerance, expected);
        std::map<std::tuple<long, long, long>, int> cells;
        for (const Point& p : input) {
            const auto key = std::make_tuple(std::lround(std::floor(0.5 + p.x / tolerance)),
                                             std::lround(std::floor(0.5 + p.y / tolerance)),
                                             std::lround(std::floor(0.5 + p.z / tolerance)));
            const int expected = cells.emplace(key, static_cast<int>(cells.size())).first->second;
            ASSERT_EQ(hash.Add(p), expected);
        }
        EXPECT_EQ(hash.points.size(), cells.size());
    }
}

TEST(PointHash, CoordinatesBeyondTheKeyRangeAreDefined)
{
    // Clamped to the int32 range (NaN the lowest cell); under the undefined
    // behaviour sanitizer an unchecked conversion would stop the test.
    PointHash hash(0.0001, 11);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(hash.Key(Point(1e300, -1e300, nan)),
              (CellKey3{std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min(),
                        std::numeric_limits<std::int32_t>::min()}));
    EXPECT_EQ(hash.Add(1e300, 0, 0), 0);
    EXPECT_EQ(hash.Add(2e300, 0, 0), 0);
    EXPECT_EQ(hash.Add(nan, nan, nan), 1);
}

TEST(PointHash, RejectsAToleranceOrBucketCountThatCannotWork)
{
    EXPECT_THROW(PointHash(0.0, 10), rv::Exception);
    EXPECT_THROW(PointHash(-0.1, 10), rv::Exception);
    EXPECT_THROW(PointHash(std::nan(""), 10), rv::Exception);
    EXPECT_THROW(PointHash(0.1, 0), rv::Exception);
    EXPECT_THROW(PointHash2d(0.1, 0), rv::Exception);
}

TEST(PointHash2d, WeldsByCell)
{
    PointHash2d hash(0.01, 5);
    EXPECT_EQ(hash.Add(0.004, 0), 0);
    EXPECT_EQ(hash.Add(0.006, 0), 1);
    EXPECT_EQ(hash.Add(Point2d(0.014, 0.0049)), 1);
    EXPECT_EQ(hash.Add(0.014, 0.0051), 2);
    EXPECT_EQ(hash.Add(-0.005, 0), 0);
    ASSERT_EQ(hash.points.size(), 3u);
    EXPECT_TRUE(hash.points[1].IsEqualExact(Point2d(0.006, 0)));
    EXPECT_EQ(hash.Key(Point2d(-0.0051, 0.005)), (CellKey2{-1, 1}));
}

// A block of neighbouring cells, as a part's surface fills them, must spread
// over the slots the low bits of the hash pick: a table twice the block's
// size finds its first slot free for most of them. Thrown at random, 8192
// keys leave about 79% of themselves in distinct slots of 16384.
TEST(HashCell, NeighbouringCellsSpreadOverTheLowBits)
{
    constexpr std::uint32_t kMask = (1u << 14) - 1;
    constexpr double kLeastDistinct = 0.70;  // below the 0.79 of random keys, far above a weak hash
    struct Case {
        const char* what;
        int nx, ny, nz;
        int x0, y0, z0;
    } cases[] = {
        {"a block at the origin", 32, 32, 8, 0, 0, 0},
        {"a block across negative keys", 32, 32, 8, -16, -16, -4},
        {"a flat sheet", 128, 64, 1, 1000, -2000, 7},
        {"a thin column", 8, 8, 128, 0, 0, -64},
        {"a plane in 2-D", 128, 64, 0, -64, 500, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<bool> used(kMask + 1, false);
        int cells = 0, distinct = 0;
        const auto take = [&](std::uint32_t hash) {
            ++cells;
            if (!used[hash & kMask]) ++distinct;
            used[hash & kMask] = true;
        };
        for (int i = 0; i < c.nx; ++i)
            for (int j = 0; j < c.ny; ++j) {
                if (c.nz == 0) take(HashCell2(c.x0 + i, c.y0 + j));
                for (int k = 0; k < c.nz; ++k) take(HashCell3(c.x0 + i, c.y0 + j, c.z0 + k));
            }
        EXPECT_GE(distinct, kLeastDistinct * cells) << distinct << " of " << cells;
    }
}

}  // namespace

}  // namespace point_hash_test
