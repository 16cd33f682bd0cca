#include "camlib/mat_side_tracer.h"

#include "rv/point.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace mat_side_tracer_test {

namespace {

CLPoint P(double x, double y, double z, int tag = 1)
{
    CLPoint p{Point(x, y, z)};
    p.SetTag(tag);
    return p;
}

ClPointList List(const std::vector<CLPoint>& points)
{
    return ClPointList(points.begin(), points.end());
}

std::vector<Point> Positions(const ClPointList& chain)
{
    std::vector<Point> out;
    for (const CLPoint& p : chain) out.emplace_back(p);
    return out;
}

struct Traced {
    bool result;
    std::vector<std::vector<Point>> chains;
};

Traced TraceAll(const std::vector<CLPoint>& input, double distance)
{
    MatSideTracer tracer;
    ClPointList points = List(input);
    std::vector<ClPointList> chains;
    Traced t{tracer.Trace(points, chains, distance), {}};
    EXPECT_TRUE(points.empty());
    for (const ClPointList& c : chains) t.chains.push_back(Positions(c));
    return t;
}

TEST(MatSideTracer, SideOfEachTag)
{
    struct Case {
        int tag;
        Point v;
        bool side;
    };
    // v × axis has z = v.x·axis.y − v.y·axis.x.
    const Case cases[] = {
        {1, {1, -1, 0}, true},   {1, {1, 1, 0}, false},   {1, {5, 0, 3}, true},
        {3, {1, 1, 0}, true},    {3, {-1, 1, 0}, false},  {4, {-1, 0, 0}, true},
        {4, {1, 0, 0}, false},   {2, {0, 1, 0}, true},    {2, {0, -1, 0}, false},
        {0, {0, 1, 0}, true},    {7, {0, -2, 0}, false},  {3, {0, 0, 0}, true},  // no direction: true
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(MatSideTracer::Side(c.tag, c.v), c.side) << c.v;
    }
}

TEST(MatSideTracer, ChainsByHand)
{
    // The walk A -> B runs along +x; for tag 1 the material side lies
    // towards -y (a step with y not above the current point's). The chain
    // comes out reversed: the walk back from A appends beyond it.
    const CLPoint A = P(0, 0, 0), B = P(1, 0, 0);
    struct Case {
        const char* name;
        std::vector<CLPoint> input;
        double distance;
        bool result;
        std::vector<std::vector<Point>> chains;
    };
    const Case cases[] = {
        {"nothing", {}, 1.0, true, {}},
        {"one point", {P(3, 4, 5)}, 1.0, false, {{{3, 4, 5}}}},
        {"two points", {P(0, 0, 0), P(0.5, 0.5, 2)}, 1.0, true, {{{0.5, 0.5, 2}, {0, 0, 0}}}},
        // The nearest candidates of 1.0 tie; 1.5 comes first in the input.
        {"line out of order", {P(1, 0, 0), P(0, 0, 0), P(1.5, 0, 0), P(0.5, 0, 0)}, 1.0, true,
         {{{0, 0, 0}, {0.5, 0, 0}, {1.5, 0, 0}, {1, 0, 0}}}},
        // C is better aligned but lies off the material side; D is taken.
        {"material side first", {A, B, P(2, 0.05, 0), P(1.7, -0.6, 0)}, 1.5, true,
         {{{2, 0.05, 0}, {1.7, -0.6, 0}, {1, 0, 0}, {0, 0, 0}}}},
        // Both off the side: they compete, C wins, and D, nearer and
        // ahead, is passed over and belongs to no chain.
        {"passed over", {A, B, P(2, 0.05, 0), P(1.7, 0.6, 0)}, 1.5, true, {{{2, 0.05, 0}, {1, 0, 0}, {0, 0, 0}}}},
        // E (almost straight above B) is better aligned than F but does not
        // compete; alone, from F, it is taken.
        {"steep candidate waits", {A, B, P(1.15, 0, 0.95), P(1.1, -0.9, 0.1)}, 1.0, true,
         {{{1.15, 0, 0.95}, {1.1, -0.9, 0.1}, {1, 0, 0}, {0, 0, 0}}}},
        // A level step (H) wins over a better aligned climb (G).
        {"level before climbing", {A, B, P(2, 0, 0.3), P(1.8, -0.6, 0)}, 1.1, true,
         {{{2, 0, 0.3}, {1.8, -0.6, 0}, {1, 0, 0}, {0, 0, 0}}}},
        // A lone point does not stop the tracing: the line after it is
        // still traced.
        {"lone point first", {P(100, 100, 0), P(0, 0, 0), P(1, 0, 0), P(2, 0, 0)}, 1.0, false,
         {{{100, 100, 0}}, {{2, 0, 0}, {1, 0, 0}, {0, 0, 0}}}},
        {"lone point between", {P(0, 0, 0), P(1, 0, 0), P(50, 0, 0), P(10, 0, 0), P(11, 0, 0)}, 1.0, false,
         {{{1, 0, 0}, {0, 0, 0}}, {{50, 0, 0}}, {{11, 0, 0}, {10, 0, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Traced t = TraceAll(c.input, c.distance);
        EXPECT_EQ(t.result, c.result);
        // Every case runs even when one fails: no ASSERT inside the loop.
        EXPECT_EQ(t.chains.size(), c.chains.size());
        if (t.chains.size() != c.chains.size()) continue;
        for (std::size_t i = 0; i < c.chains.size(); ++i) {
            EXPECT_EQ(t.chains[i].size(), c.chains[i].size()) << "chain " << i;
            if (t.chains[i].size() != c.chains[i].size()) continue;
            for (std::size_t k = 0; k < c.chains[i].size(); ++k)
                EXPECT_NEAR(t.chains[i][k].Distance(c.chains[i][k]), 0.0, 1e-6) << "chain " << i << " point " << k;
        }
    }
}

TEST(MatSideTracer, ALineIsOneChainWhateverPointComesFirst)
{
    std::vector<CLPoint> line;
    for (int i = 0; i < 30; ++i) line.push_back(P(0.7 * i, 3, 1, 3));
    std::mt19937 rng(5);
    for (int trial = 0; trial < 20; ++trial) {
        SCOPED_TRACE(trial);
        std::shuffle(line.begin(), line.end(), rng);
        const Traced t = TraceAll(line, 1.0);
        EXPECT_TRUE(t.result);
        ASSERT_EQ(t.chains.size(), 1u);
        ASSERT_EQ(t.chains[0].size(), 30u);
        const double sign = t.chains[0][1].x > t.chains[0][0].x ? 1.0 : -1.0;
        for (std::size_t k = 1; k < 30; ++k) EXPECT_NEAR(sign * (t.chains[0][k].x - t.chains[0][k - 1].x), 0.7, 1e-5);
    }
}

TEST(MatSideTracer, NeighbourSearchFindsWhatAScanOfEveryPointFinds)
{
    // Net-like points: a jittered lattice with tags and heights. A point
    // that is not a number makes the tracer scan every point instead of its
    // grid; it has no neighbour and ends as a chain of its own.
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> jitter(-0.2, 0.2), height(0.0, 3.0);
    std::uniform_int_distribution<int> tag(0, 7);
    std::vector<CLPoint> input;
    for (int j = 0; j < 25; ++j)
        for (int i = 0; i < 25; ++i)
            if ((i * 7 + j * 3) % 5 != 0) input.push_back(P(i + jitter(rng), j + jitter(rng), height(rng), tag(rng)));
    std::shuffle(input.begin(), input.end(), rng);
    for (double distance : {1.0 * std::sqrt(2.0) * 1.1, 0.9, 2.5}) {
        SCOPED_TRACE(distance);
        const Traced grid = TraceAll(input, distance);
        std::vector<CLPoint> withNaN = input;
        withNaN.push_back(P(std::numeric_limits<double>::quiet_NaN(), 0, 0));
        const Traced scan = TraceAll(withNaN, distance);
        ASSERT_EQ(scan.chains.size(), grid.chains.size() + 1);
        for (std::size_t i = 0; i < grid.chains.size(); ++i) {
            ASSERT_EQ(grid.chains[i].size(), scan.chains[i].size()) << i;
            for (std::size_t k = 0; k < grid.chains[i].size(); ++k)
                EXPECT_TRUE(grid.chains[i][k].IsEqualExact(scan.chains[i][k])) << i << " " << k;
        }
        EXPECT_GT(grid.chains.size(), 0u);
    }
}

}  // namespace

}  // namespace mat_side_tracer_test
