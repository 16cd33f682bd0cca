#include "camlib/simple_linker.h"

#include "rv/polyline2d.h"
#include "support/captured_log.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace simple_linker_test {

namespace {

using cam::LinkSegment;
using cam::SimpleLinker;

// The order search as written out: the whole remaining list scanned at
// every step. The oracle for the linker's faster search.
double Cost(const std::vector<LinkSegment>& order, double w)
{
    double total = 0.0;
    for (std::size_t i = 1; i < order.size(); ++i) total += cam::LinkCost(order[i - 1].end, order[i].start, w);
    return total;
}

std::vector<LinkSegment> Greedy(std::vector<LinkSegment> list, int s, double w)
{
    std::vector<LinkSegment> out{list[s]};
    list.erase(list.begin() + s);
    while (!list.empty()) {
        std::size_t best = 0;
        double bestCost = 0.0;
        for (std::size_t j = 0; j < list.size(); ++j) {
            const double c = cam::LinkCost(out.back().end, list[j].start, w);
            if (j == 0 || c < bestCost) {
                best = j;
                bestCost = c;
            }
        }
        out.push_back(list[best]);
        list.erase(list.begin() + static_cast<long>(best));
    }
    return out;
}

std::vector<int> ReferenceOrder(const std::vector<LinkSegment>& given, double w)
{
    const int n = static_cast<int>(given.size());
    std::vector<LinkSegment> keep = given;
    if (n > 2000) {
        keep = Greedy(given, 0, w);
    } else if (n > 0) {
        double best = Cost(given, w);
        for (int s = 1; s < n; ++s) {
            std::vector<LinkSegment> candidate = Greedy(given, s, w);
            const double c = Cost(candidate, w);
            if (c < best) {
                best = c;
                keep = std::move(candidate);
            }
        }
    }
    std::vector<int> order;
    for (const LinkSegment& s : keep) order.push_back(s.index);
    return order;
}

std::vector<int> LinkerOrder(const std::vector<LinkSegment>& given, double w)
{
    SimpleLinker linker;
    linker.xWeight = w;
    linker.segments = given;
    linker.calculate();
    std::vector<int> order;
    for (const LinkSegment& s : linker.segments) order.push_back(s.index);
    return order;
}

enum class Layout {
    Scattered,  // uniform in a 100 mm square
    Lattice,    // starts and ends on a 1 mm lattice: many exactly equal costs
    Line,       // starts on one horizontal line (a box without height)
    OnePoint,   // every start and end at one point
    Zigzag,     // pocket passes: rows alternating direction
};

std::vector<LinkSegment> Make(Layout layout, int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 100.0);
    std::uniform_int_distribution<int> lattice(0, 6);
    std::vector<LinkSegment> out;
    for (int i = 0; i < n; ++i) {
        LinkSegment s;
        s.index = i;
        switch (layout) {
            case Layout::Scattered:
                s.start = {u(rng), u(rng)};
                s.end = {u(rng), u(rng)};
                break;
            case Layout::Lattice:
                s.start = {double(lattice(rng)), double(lattice(rng))};
                s.end = {double(lattice(rng)), double(lattice(rng))};
                break;
            case Layout::Line:
                s.start = {u(rng), 5.0};
                s.end = {u(rng), u(rng)};
                break;
            case Layout::OnePoint:
                s.start = s.end = {3.0, 4.0};
                break;
            case Layout::Zigzag: {
                const double y = 0.5 * (i % 40);
                const double x0 = 10.0 * (i / 40);
                s.start = {(i % 2) ? x0 + 8.0 : x0, y};
                s.end = {(i % 2) ? x0 : x0 + 8.0, y};
                break;
            }
        }
        out.push_back(s);
    }
    std::shuffle(out.begin(), out.end(), rng);
    return out;
}

TEST(SimpleLinker, OrderEqualsTheWholeListSearch)
{
    struct Case {
        const char* name;
        Layout layout;
        int n;
        double w;
    };
    const Case cases[] = {
        {"none", Layout::Scattered, 0, 0.9},
        {"one", Layout::Scattered, 1, 0.9},
        {"two", Layout::Scattered, 2, 0.9},
        {"scattered 60", Layout::Scattered, 60, 0.9},
        {"scattered 250", Layout::Scattered, 250, 0.9},
        {"lattice ties 150", Layout::Lattice, 150, 0.9},
        {"lattice unweighted", Layout::Lattice, 150, 1.0},
        {"line of starts", Layout::Line, 120, 0.9},
        {"one point", Layout::OnePoint, 40, 0.9},
        {"zigzag 200", Layout::Zigzag, 200, 0.9},
        // Past the full-search limit only the greedy order from the first.
        {"greedy only 2001", Layout::Scattered, 2001, 0.9},
        {"greedy only lattice 2100", Layout::Lattice, 2100, 0.9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<LinkSegment> given = Make(c.layout, c.n, 17u + static_cast<unsigned>(c.n));
        EXPECT_EQ(LinkerOrder(given, c.w), ReferenceOrder(given, c.w));
    }
}

TEST(SimpleLinker, SmallCasesByHand)
{
    struct Case {
        const char* name;
        std::vector<LinkSegment> given;
        double w;
        std::vector<int> expected;
    };
    const Case cases[] = {
        // The cheaper order A, C, B would need a greedy start at A, which is
        // not tried; from B and from C cost more than the order given.
        {"given order kept",
         {{{0, 0}, {10, 0}, 0}, {{30, 0}, {40, 0}, 1}, {{20, 0}, {25, 0}, 2}},
         0.9,
         {0, 1, 2}},
        // Both travels are 10 long; 10 in x costs 81, 10 in y 100.
        {"x travel is cheaper", {{{0, 0}, {0, 0}, 0}, {{0, 10}, {10, 0}, 1}}, 0.9, {1, 0}},
        // Unweighted the two costs are equal and the order given stays.
        {"equal costs keep the given order", {{{0, 0}, {0, 0}, 0}, {{0, 10}, {10, 0}, 1}}, 1.0, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LinkerOrder(c.given, c.w), c.expected);
    }
}

TEST(SimpleLinker, PastTheLimitTheGreedyOrderWinsEvenWhenLonger)
{
    // 0, then -1.5, then 1 ... 1999 along x: the order given. The greedy
    // order from 0 runs right to 1999 and comes back for -1.5.
    std::vector<LinkSegment> given;
    given.push_back({{0, 0}, {0, 0}, 0});
    given.push_back({{-1.5, 0}, {-1.5, 0}, 1});
    for (int i = 1; i < 2000; ++i) given.push_back({{double(i), 0}, {double(i), 0}, i + 1});
    ASSERT_EQ(given.size(), 2001u);
    SimpleLinker linker;
    linker.segments = given;
    const double before = linker.TravelCost();
    linker.calculate();
    EXPECT_GT(linker.TravelCost(), before);
    EXPECT_EQ(linker.segments.back().index, 1);
    EXPECT_EQ(linker.segments.front().index, 0);
}

TEST(LinkPolylines, ReordersAndReportsTheTravelRatio)
{
    auto line = [](double x0, double y0, double x1, double y1) {
        CPolyline2d p;
        p.Add(x0, y0);
        p.Add(x1, y1);
        return p;
    };
    // Two equal rows given far from each other's ends: reordered they run
    // end to start.
    std::vector<CPolyline2d> passes{line(0, 0, 10, 0), line(0, 1, 10, 1), line(10, 0.5, 0, 0.5)};
    const double ratio = cam::LinkPolylines(passes);
    ASSERT_EQ(passes.size(), 3u);
    // From (0,1)-(10,1): to (10,0.5)-(0,0.5), to (0,0)-(10,0): 0.5 + 0.5.
    EXPECT_EQ(passes[0].FirstCopy(), Point2d(0, 1));
    EXPECT_EQ(passes[1].FirstCopy(), Point2d(10, 0.5));
    EXPECT_EQ(passes[2].FirstCopy(), Point2d(0, 0));
    // Before: (10,0)->(0,1) = sqrt(101), (10,1)->(10,0.5) = 0.5.
    EXPECT_NEAR(ratio, 1.0 / (std::sqrt(101.0) + 0.5), 1e-12);

    // Nothing to order: a ratio of 0 and nothing lost.
    std::vector<CPolyline2d> one{line(1, 2, 3, 4)};
    EXPECT_EQ(cam::LinkPolylines(one), 0.0);
    ASSERT_EQ(one.size(), 1u);
    std::vector<CPolyline2d> none;
    EXPECT_EQ(cam::LinkPolylines(none), 0.0);
    EXPECT_TRUE(none.empty());
}

TEST(LinkPolylines, EmptyPolylinesAndGroupsAreDropped)
{
    auto point = [](double x, double y) {
        CPolyline2d p;
        p.Add(x, y);
        return p;
    };
    // An empty pass has no first point to travel to; it carries nothing.
    std::vector<CPolyline2d> passes{CPolyline2d(), point(5, 0), CPolyline2d(), point(0, 0), point(1, 0)};
    cam::LinkPolylines(passes);
    ASSERT_EQ(passes.size(), 3u);
    for (const CPolyline2d& p : passes) EXPECT_EQ(p.Size(), 1);

    // A group runs from its first point to its last, skipping empty
    // polylines; a group without a point goes.
    std::vector<std::vector<CPolyline2d>> groups{
        {CPolyline2d(), point(20, 0), point(21, 0), CPolyline2d()},
        {},
        {CPolyline2d()},
        {point(0, 0), point(1, 0)},
        {point(10, 0), point(11, 0)},
    };
    const double ratio = cam::LinkPolylineGroups(groups);
    ASSERT_EQ(groups.size(), 3u);
    // Travel before: (21,0)->(0,0) 21, (1,0)->(10,0) 9; after: 9 + 9.
    EXPECT_EQ(groups[0].front().FirstCopy(), Point2d(0, 0));
    EXPECT_EQ(groups[1].front().FirstCopy(), Point2d(10, 0));
    EXPECT_EQ(groups[2].size(), 4u);
    EXPECT_NEAR(ratio, 18.0 / 30.0, 1e-12);
}

TEST(SimpleLinker, LogsFromThreeSegments)
{
    struct Case {
        const char* name;
        std::vector<LinkSegment> given;
        std::string expected;
    };
    const Case cases[] = {
        {"two: no line", {{{0, 0}, {1, 0}, 0}, {{5, 0}, {6, 0}, 1}}, ""},
        {"three kept",
         {{{0, 0}, {10, 0}, 0}, {{30, 0}, {40, 0}, 1}, {{20, 0}, {25, 0}, 2}},
         "[info] cam::SimpleLinker::calculate(3) - 100.0%, -> 0.0\n"},
        // 39 + 39 before; the greedy orders from B (B, C, A) and from C
        // (C, A, B) cost the same and travel 42; the first found stays.
        {"three reordered",
         {{{0, 0}, {1, 0}, 0}, {{40, 0}, {41, 0}, 1}, {{2, 0}, {3, 0}, 2}},
         "[info] cam::SimpleLinker::calculate(3) - 53.8%, -> 36.0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rv::test::CapturedLog log("[%l] %v");
        SimpleLinker linker;
        linker.segments = c.given;
        linker.calculate();
        EXPECT_EQ(log.Text(), c.expected);
    }
}

}  // namespace

}  // namespace simple_linker_test
