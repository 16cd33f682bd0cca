#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>

#include "rv/polyline.h"
#include "rv/polyline2d.h"
#include "rv/polylinef.h"
#include "rv/progress.h"
#include "support/polyline_make.h"

namespace polyline_reduce_test {

namespace {

using rv::test::Make;

CPolyline Collinear(int n)
{
    CPolyline p;
    for (int i = 0; i < n; ++i) p.Add(i, 0, 0);
    return p;
}

// A wandering line of n points about `step` apart, with a little noise.
CPolyline RandomWalk(int n, double step, unsigned seed)
{
    std::mt19937 rng(seed);
    std::normal_distribution<double> turn(0, 0.3), noise(0, step * 0.2);
    CPolyline p;
    p.Reserve(n);
    double x = 0, y = 0, heading = 0;
    for (int i = 0; i < n; ++i) {
        p.Add(x + noise(rng), y + noise(rng), 0.1 * std::sin(i * 0.01));
        heading += turn(rng) * step;
        x += step * std::cos(heading);
        y += step * std::sin(heading);
    }
    return p;
}

// Every original point lies within `bound` of the result (brute force), the
// result keeps the end points, and its points are original points in order.
// Every `stride`-th point is measured.
void ExpectFaithful(const CPolyline& original, const CPolyline& reduced, double bound, int stride)
{
    ASSERT_GE(reduced.Size(), 2);
    EXPECT_TRUE(reduced.First().IsEqualExact(original.First()));
    EXPECT_TRUE(reduced.Last().IsEqualExact(original.Last()));
    int next = 0;
    for (const Point& p : reduced.points_) {
        while (next < original.Size() && !original[next].IsEqualExact(p)) ++next;
        ASSERT_LT(next, original.Size()) << "a point that was not in the original: " << p;
    }
    double worst = 0;
    for (int i = 0; i < original.Size(); i += stride) worst = std::max(worst, reduced.Distance(original[i]));
    EXPECT_LE(worst, bound);
}

TEST(PolylineReduce, ReduceDPCases)
{
    struct Case {
        const char* name;
        CPolyline line;
        double tol;
        int removed;
        int remaining;
    };
    const Case cases[] = {
        {"five collinear points keep their ends", Collinear(5), 0.01, 3, 2},
        {"deviation 1 above the tolerance stays", Make({{0, 0, 0}, {5, 1, 0}, {10, 0, 0}}), 0.5, 0, 3},
        {"deviation equal to the tolerance goes", Make({{0, 0, 0}, {5, 1, 0}, {10, 0, 0}}), 1, 1, 2},
        {"closed square: split at the far corner, every corner stays",
         Make({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}}), 1, 0, 5},
        {"two points", Make({{0, 0, 0}, {0, 0, 0}}), 1, 0, 2},
        {"one point", Make({{1, 2, 3}}), 1, 0, 1},
        // The exact repeat is removed but not counted.
        {"exact repeat and a collinear point", Make({{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}}), 0.1, 1, 2},
        {"exact repeats only", Make({{0, 0, 0}, {0, 0, 0}, {5, 1, 0}, {5, 1, 0}, {5, 1, 0}, {10, 0, 0}}), 0.1, 0, 3},
        // A repeat within the point tolerance but not exact is an ordinary point.
        {"near repeat", Make({{0, 0, 0}, {0, 0, 1e-9}, {5, 1, 0}, {10, 0, 0}}), 0.1, 1, 3},
        {"tolerance 0 removes only points on the chord",
         Make({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 1e-9, 0}}), 0, 1, 3},
        {"negative tolerance removes nothing", Collinear(6), -1, 0, 6},
        {"NaN tolerance removes nothing", Collinear(6), std::nan(""), 0, 6},
        {"3-D deviation", Make({{0, 0, 0}, {5, 0, 2}, {10, 0, 0}}), 1.5, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPolyline p = c.line;
        const auto node = MakeProgress();
        EXPECT_EQ(p.ReduceDP(c.tol, node), c.removed);
        EXPECT_EQ(p.Size(), c.remaining);
        if (c.line.Size() > 0) {
            EXPECT_TRUE(p.First().IsEqualExact(c.line.First()));
            EXPECT_TRUE(p.Last().IsEqualExact(c.line.Last()));
        }
        CPolyline q = c.line;
        EXPECT_EQ(q.Reduce(c.tol), c.removed);
    }
}

TEST(PolylineReduce, EveryRemovedPointStaysWithinTheTolerance)
{
    // Oracle: the brute-force distance from every original point to the
    // result. Below 100000 points the bound is the tolerance itself (plus the
    // 1e-5 at which a chord counts as closed).
    for (const double tol : {0.01, 0.05, 0.5}) {
        SCOPED_TRACE(tol);
        const CPolyline original = RandomWalk(3000, 0.02, 17);
        CPolyline p = original;
        const int removed = p.Reduce(tol);
        EXPECT_EQ(removed, original.Size() - p.Size());
        EXPECT_GT(removed, 0);
        ExpectFaithful(original, p, tol + 1e-5, 1);
    }
}

TEST(PolylineReduce, LongPolylinesKeepTheirSpikesThroughThePrePass)
{
    // Above 100000 points the near-collinear pre-pass runs at half the
    // tolerance. It measures the points after an anchor against the anchor's
    // first segment only; when that segment is a spike and the following
    // points turn back close to the anchor, the spike's tip lies far from the
    // chord that replaces the run and must not be dropped.
    const double tol = 0.1;
    CPolyline original;
    for (int j = 0; j < 100000; ++j) original.Add(-10 + j * 1e-4, 10, 0);  // far away: the run ends before (0, 0)
    original.Add(0, 0, 0);
    original.Add(1, 0, 0);  // the tip of a 1 mm spike
    for (int j = 0; j < 200; ++j) original.Add(-0.0005 * j, 0.02, 0);  // back past the spike's foot
    CPolyline p = original;
    const int removed = p.Reduce(tol);
    EXPECT_EQ(removed, original.Size() - p.Size());
    EXPECT_LT(p.Size(), 10);
    EXPECT_EQ(p.Distance(Point(1, 0, 0)), 0);  // the tip is still a point of the result
    // The two passes together keep every point within 1.5 × tol (the 1e-5
    // at which a chord counts as closed on top).
    ExpectFaithful(original, p, 1.5 * tol + 1e-5, 1);
}

TEST(PolylineReduce, LongPolylinesAreFaithful)
{
    const double tol = 0.05;
    const CPolyline original = RandomWalk(120000, 0.01, 23);
    CPolyline p = original;
    const int removed = p.Reduce(tol);
    EXPECT_EQ(removed, original.Size() - p.Size());
    EXPECT_LT(p.Size(), original.Size() / 4);
    ExpectFaithful(original, p, 1.5 * tol + 1e-5, 7);
}

TEST(PolylineReduce, RemoveCollinear)
{
    struct Case {
        const char* name;
        CPolyline line;
        double tol;
        int removed;
        std::vector<Point> remaining;  // empty: unchanged
    };
    const Case cases[] = {
        {"points within tol of the run's first segment",
         Make({{0, 0, 0}, {1, 0, 0}, {1.2, 0.5, 0}, {1.1, -0.5, 0}, {5, 0, 0}, {6, 0, 0}}),
         1,
         2,
         {{0, 0, 0}, {1.1, -0.5, 0}, {5, 0, 0}, {6, 0, 0}}},
        {"a spike the next point turns back from stays",
         Make({{0, 0, 0}, {10, 0, 0}, {0, 0.5, 0}, {20, 0, 0}, {21, 0, 0}}),
         1,
         0,
         {}},
        {"two points", Make({{0, 0, 0}, {0, 0, 0}}), 1, 0, {}},
        {"negative tolerance", Make({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}}), -1, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPolyline p = c.line;
        EXPECT_EQ(p.RemoveCollinear(c.tol, nullptr), c.removed);
        const std::vector<Point>& expected = c.remaining.empty() ? c.line.points_ : c.remaining;
        ASSERT_EQ(p.Size(), static_cast<int>(expected.size()));
        for (int i = 0; i < p.Size(); ++i) EXPECT_TRUE(p[i].IsEqualExact(expected[static_cast<std::size_t>(i)])) << i;
    }
    // A killed token stops it with nothing changed.
    const auto node = MakeProgress();
    const auto token = node->GetKillFlag();
    node->Cancel();
    CPolyline p = Collinear(50);
    EXPECT_EQ(p.RemoveCollinear(2, token.get()), 0);
    EXPECT_EQ(p.Size(), 50);
}

TEST(PolylineReduce, UniquePoints)
{
    CPolyline p = Make({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 1e-12}, {1, 0, 1e-12}, {0, 0, 0}});
    EXPECT_EQ(p.UniquePoints(), 3);
    ASSERT_EQ(p.Size(), 4);
    EXPECT_TRUE(p.Last().IsEqualExact(Point(0, 0, 0)));  // only consecutive repeats go
}

TEST(PolylineReduce, ACancelPressedBeforeTheCallStaysPressed)
{
    const CPolyline original = RandomWalk(500, 0.02, 3);
    for (const bool chunks : {false, true}) {
        SCOPED_TRACE(chunks ? "ReduceInChunks" : "ReduceDP");
        const auto node = MakeProgress();
        node->Cancel();
        CPolyline p = original;
        EXPECT_EQ(chunks ? p.ReduceInChunks(0.1, node, 100) : p.ReduceDP(0.1, node), 0);
        EXPECT_EQ(p.Size(), original.Size());
        EXPECT_TRUE(node->IsCancelled());
    }
    // Reduce marks the node done but leaves it cancelled.
    const auto node = MakeProgress();
    node->Cancel();
    CPolyline p = original;
    EXPECT_EQ(p.Reduce(0.1, node), 0);
    EXPECT_TRUE(node->IsCancelled());
    EXPECT_EQ(node->GetProgress(), 1.0);
}

TEST(PolylineReduce, ProgressNodeIsResetAndMarkedDone)
{
    const auto node = MakeProgress();
    node->CreateChildren(3);
    CPolyline p = Collinear(10);
    EXPECT_EQ(p.ReduceDP(0.1, node), 8);
    EXPECT_FALSE(node->HasChildren());  // reset for this reduction
    EXPECT_EQ(node->GetProgress(), 0.0);  // and not advanced: the caller marks it done
    CPolyline q = Collinear(10);
    EXPECT_EQ(q.Reduce(0.1, node), 8);
    EXPECT_EQ(node->GetProgress(), 1.0);
    // A null node runs without cancellation.
    CPolyline r = Collinear(10);
    EXPECT_EQ(r.ReduceDP(0.1, nullptr), 8);
}

TEST(PolylineReduce, ReduceInChunks)
{
    struct Case {
        const char* name;
        CPolyline line;
        int chunk;
        int removed;
        std::vector<double> xs;  // the x of the points left
    };
    const Case cases[] = {
        {"chunks of 3: the joins stay", Collinear(7), 3, 2, {0, 2, 3, 5, 6}},
        {"chunk 0: one chunk", Collinear(7), 0, 5, {0, 6}},
        {"chunk larger than the polyline", Collinear(7), 100, 5, {0, 6}},
        {"empty polyline, chunk 0", CPolyline(), 0, 0, {}},
        {"empty polyline, chunk 5", CPolyline(), 5, 0, {}},
        {"huge chunk", Collinear(4), 2147483647, 2, {0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPolyline p = c.line;
        const auto node = MakeProgress();
        EXPECT_EQ(p.ReduceInChunks(0.01, node, c.chunk), c.removed);
        ASSERT_EQ(p.Size(), static_cast<int>(c.xs.size()));
        for (int i = 0; i < p.Size(); ++i) EXPECT_EQ(p[i].x, c.xs[static_cast<std::size_t>(i)]);
        EXPECT_EQ(node->GetProgress(), 1.0);
    }
}

TEST(PolylineReduce, FloatAnd2dCases)
{
    struct Case {
        const char* name;
        std::vector<Point2d> points;
        double tol;
        int removedFloat, removed2d;  // the 2-D reduction also drops a short last step
        int left2d;
    };
    const Case cases[] = {
        {"five collinear", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, 0.01, 3, 3, 2},
        {"deviation above", {{0, 0}, {5, 1}, {10, 0}}, 0.5, 0, 0, 3},
        {"deviation equal", {{0, 0}, {5, 1}, {10, 0}}, 1, 1, 1, 2},
        {"closed square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, 1, 0, 0, 5},
        {"two points shorter than tol", {{0, 0}, {0.5, 0}}, 1, 0, 1, 1},
        {"two points exactly tol apart", {{0, 0}, {0.5, 0}}, 0.5, 0, 0, 2},
        {"reduced to a short chord", {{0, 0}, {0.1, 0.01}, {0.2, 0}}, 0.5, 1, 2, 1},
        {"one point", {{3, 3}}, 1, 0, 0, 1},
        {"NaN tolerance", {{0, 0}, {1, 0}, {2, 0}}, std::nan(""), 0, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPolylinef f;
        CPolyline2d d;
        for (const Point2d& q : c.points) {
            f.Add(Pointf(q));
            d.Add(q);
        }
        EXPECT_EQ(f.Reduce(c.tol), c.removedFloat);
        EXPECT_EQ(f.Size(), static_cast<int>(c.points.size()) - c.removedFloat);
        EXPECT_EQ(d.Reduce(c.tol), c.removed2d);
        EXPECT_EQ(d.Size(), c.left2d);
        EXPECT_TRUE(d.FirstCopy().IsEqualExact(c.points.front()));
    }
}

TEST(PolylineReduce, TheThreeReductionsAgree)
{
    // Three implementations of one subdivision: on points that floats hold
    // exactly they keep the same points.
    std::mt19937 rng(29);
    std::uniform_int_distribution<int> u(0, 400);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        CPolyline p;
        for (int i = 0; i < 200; ++i) {
            const double a = 2 * std::numbers::pi * i / 200;
            p.Add(std::round(40 * std::cos(a) * 4) / 4 + u(rng) / 64.0, std::round(40 * std::sin(a) * 4) / 4, 0);
        }
        CPolylinef f(p);
        CPolyline2d d(p);
        // The float and 2-D reductions count exact repeats; the 3-D one
        // removes them uncounted.
        const int repeats = CPolyline(p).UniquePoints();
        const double tol = 0.5 + round * 0.1;
        const int n = p.Reduce(tol);
        EXPECT_EQ(f.Reduce(tol), n + repeats);
        EXPECT_EQ(d.Reduce(tol), n + repeats);
        ASSERT_EQ(f.Size(), p.Size());
        ASSERT_EQ(d.Size(), p.Size());
        for (int i = 0; i < p.Size(); ++i) {
            EXPECT_TRUE(Point(f[i]).IsEqualExact(p[i]));
            EXPECT_TRUE(d[i].IsEqualExact(Point2d(p[i].x, p[i].y)));
        }
    }
}

}  // namespace

}  // namespace polyline_reduce_test
