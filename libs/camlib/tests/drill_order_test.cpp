// The drilling order: the single forward pass per position against the
// search that restarts after every exchange, written out as the loop the
// order was first defined by, on random sets, grids full of ties and
// repeated points.
#include "camlib/drill_order.h"

#include "rv/point.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace drill_order_test {

namespace {

// The defining loop, word for word: the first hole by the sequential
// lower-left test, then passes over k = 1, 2, ... that exchange point k with
// the first later point strictly nearer to point k − 1 and start the pass
// again from k = 1, until a whole pass exchanges nothing.
void RestartingOrder(std::vector<Point>& p)
{
    const std::size_t n = p.size();
    if (n == 0) return;
    std::size_t b = 0;
    for (std::size_t j = 1; j < n; ++j) {
        if (p[b].x >= p[j].x && p[b].y > p[j].y) b = j;
    }
    std::swap(p[0], p[b]);
    bool exchanged = true;
    while (exchanged) {
        exchanged = false;
        for (std::size_t k = 1; k < n && !exchanged; ++k) {
            const double d = p[k - 1].DistanceXY(p[k]);
            for (std::size_t l = k + 1; l < n; ++l) {
                if (p[l].DistanceXY(p[k - 1]) < d) {
                    std::swap(p[k], p[l]);
                    exchanged = true;
                    break;
                }
            }
        }
    }
}

bool SameExactly(const std::vector<Point>& a, const std::vector<Point>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Point& p, const Point& q) { return p.IsEqualExact(q); });
}

std::string Describe(const std::vector<Point>& points)
{
    std::ostringstream text;
    for (const Point& p : points) text << '(' << p.x << ", " << p.y << ") ";
    return text.str();
}

enum class Spread {
    Uniform,   // anywhere in a 100 mm square
    Grid,      // on a 5 mm grid of 6 × 6 nodes: many equal distances
    Repeated,  // a few points, each several times
    Line,      // on one line: equal distances both ways
};

std::vector<Point> RandomSet(Spread spread, int n, std::mt19937& rng)
{
    std::uniform_real_distribution<double> anywhere(-50.0, 50.0);
    std::uniform_int_distribution<int> node(0, 5);
    std::uniform_int_distribution<int> few(0, 3);
    std::vector<Point> points;
    for (int i = 0; i < n; ++i) {
        switch (spread) {
        case Spread::Uniform: points.emplace_back(anywhere(rng), anywhere(rng), anywhere(rng)); break;
        case Spread::Grid: points.emplace_back(5.0 * node(rng), 5.0 * node(rng), -1.0 * i); break;
        case Spread::Repeated: points.emplace_back(2.0 * few(rng), 3.0 * few(rng), -2.0 * i); break;
        case Spread::Line: points.emplace_back(node(rng) - 2.5, 7.0, 0.0); break;
        }
    }
    return points;
}

TEST(DrillOrderTest, OnePassPerPositionGivesTheRestartingOrder)
{
    struct Case {
        const char* name;
        Spread spread;
        int maxCount;
    } const cases[] = {
        {"uniform", Spread::Uniform, 80},
        {"grid ties", Spread::Grid, 60},
        {"repeated points", Spread::Repeated, 25},
        {"one line", Spread::Line, 20},
    };
    std::mt19937 rng(20240611);
    for (const Case& c : cases) {
        std::uniform_int_distribution<int> count(0, c.maxCount);
        for (int trial = 0; trial < 150; ++trial) {
            const std::vector<Point> given = RandomSet(c.spread, count(rng), rng);
            SCOPED_TRACE(std::string(c.name) + ", trial " + std::to_string(trial) + ": " + Describe(given));
            std::vector<Point> expected = given;
            RestartingOrder(expected);
            std::vector<Point> ordered = given;
            cam::OrderDrillPoints(ordered);
            ASSERT_TRUE(SameExactly(ordered, expected)) << "got " << Describe(ordered);
        }
    }
}

TEST(DrillOrderTest, EveryHoleIsFollowedByTheNearestOfTheRest)
{
    // An independent check of what the order means, on a grid where most
    // candidates tie.
    std::mt19937 rng(7);
    for (int trial = 0; trial < 50; ++trial) {
        std::vector<Point> points = RandomSet(Spread::Grid, 40, rng);
        cam::OrderDrillPoints(points);
        for (std::size_t k = 1; k < points.size(); ++k) {
            const double next = points[k - 1].DistanceXY(points[k]);
            for (std::size_t l = k + 1; l < points.size(); ++l)
                ASSERT_LE(next, points[k - 1].DistanceXY(points[l])) << "trial " << trial << ", position " << k;
        }
    }
}

TEST(DrillOrderTest, SmallSets)
{
    struct Case {
        const char* name;
        std::vector<Point> given;
        std::vector<Point> ordered;
    };
    const Case cases[] = {
        {"none", {}, {}},
        {"one", {Point(3, 4, -1)}, {Point(3, 4, -1)}},
        {"left of and below the first: first", {Point(0, 10, 0), Point(5, 0, 0), Point(-1, 5, 0)},
         {Point(-1, 5, 0), Point(0, 10, 0), Point(5, 0, 0)}},
        {"lower but to the right: not first", {Point(0, 10, 0), Point(5, 0, 0)}, {Point(0, 10, 0), Point(5, 0, 0)}},
        {"along a line", {Point(0, 0, 0), Point(10, 0, 0), Point(1, 0, 0), Point(9, 0, 0)},
         {Point(0, 0, 0), Point(1, 0, 0), Point(9, 0, 0), Point(10, 0, 0)}},
        {"equally near: the one in place stays", {Point(0, 0, 0), Point(1, 0, 0), Point(-1, 0, 0)},
         {Point(0, 0, 0), Point(1, 0, 0), Point(-1, 0, 0)}},
        {"equally near and both nearer: the first met",
         {Point(0, 0, 0), Point(5, 0, 0), Point(0, 1, 0), Point(1, 0, 0)},
         {Point(0, 0, 0), Point(0, 1, 0), Point(1, 0, 0), Point(5, 0, 0)}},
        {"heights play no part", {Point(0, 0, 0), Point(3, 0, -100), Point(1, 0, 100)},
         {Point(0, 0, 0), Point(1, 0, 100), Point(3, 0, -100)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Point> points = c.given;
        cam::OrderDrillPoints(points);
        EXPECT_TRUE(SameExactly(points, c.ordered)) << Describe(points);
    }
}

}  // namespace

}  // namespace drill_order_test
