// Long reductions (above 32768 points) measure their chords and subdivide them on the thread
// pool: the points kept are those a plain recursive Douglas–Peucker keeps,
// whatever the number of workers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "rv/polyline.h"
#include "rv/progress.h"
#include "rv/thread_pool.h"

namespace polyline_reduce_parallel_mt_test {

namespace {

// A raster zig-zag over a rolling surface with a ridge and a step: long
// straight stretches between turns, hundreds of thousands of points after
// a dense sampling, as a finishing pass gives.
CPolyline RasterOverTerrain(int rows, int perRow)
{
    CPolyline p;
    p.Reserve(rows * perRow);
    for (int r = 0; r < rows; ++r) {
        const double y = r * 0.5;
        for (int k = 0; k < perRow; ++k) {
            const int i = r % 2 == 0 ? k : perRow - 1 - k;
            const double x = i * 0.01;
            double z = 10.0 + 3.0 * std::sin(x / 7.0) * std::cos(y / 5.0);
            z += 2.0 * std::max(0.0, 1.0 - std::fabs(x - 0.4 * y - 20.0) / 2.0);
            if (x > 30.0 && y > 4.0) z += 4.0;
            p.Add(x, y, z);
        }
    }
    return p;
}

// A closed outline (its last point on its first): the chord over the whole
// of it has ends that meet.
CPolyline WavyCircle(int n)
{
    CPolyline p;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * std::numbers::pi * i / n;
        const double r = 20.0 + 0.3 * std::sin(37.0 * a);
        p.Add(r * std::cos(a), r * std::sin(a), 0.05 * std::sin(5.0 * a));
    }
    p.Add(p[0]);
    return p;
}

// A line with a spike every 4096 points: long chords that drop nearly
// everything but the spikes.
CPolyline SpikedLine(int n)
{
    CPolyline p;
    for (int i = 0; i < n; ++i) p.Add(i * 0.001, i % 4096 == 2000 ? 1.0 : 0.0, 0.0);
    return p;
}

// A wave lower than the tolerance: one long chord that drops every inner
// point.
CPolyline GentleWave(int n)
{
    CPolyline p;
    for (int i = 0; i < n; ++i) p.Add(i * 0.001, 0.004 * std::sin(i * 0.01), 0.0);
    return p;
}

// The points a recursive Douglas–Peucker keeps: a chord's inner point
// farthest from it (the first of the farthest; from the chord's start when
// its ends meet) stays when it lies further than tol, and splits the chord.
std::vector<Point> Recursive(const CPolyline& p, double tol)
{
    std::vector<char> keep(static_cast<std::size_t>(p.Size()), 0);
    keep.front() = keep.back() = 1;
    const std::function<void(int, int)> split = [&](int b, int c) {
        const Point pb = p[b], pc = p[c];
        const Point v = pc - pb;
        double worst = tol * tol;
        int farthest = -1;
        for (int i = b + 1; i < c; ++i) {
            const double t = pb == pc ? 0.0 : std::clamp((p[i] - pb).Dot(v) / v.Dot(v), 0.0, 1.0);
            const double d2 = p[i].DistanceSquared(pb + v * t);
            if (d2 > worst) {
                worst = d2;
                farthest = i;
            }
        }
        if (farthest < 0) return;
        keep[static_cast<std::size_t>(farthest)] = 1;
        split(b, farthest);
        split(farthest, c);
    };
    split(0, p.Size() - 1);
    std::vector<Point> kept;
    for (int i = 0; i < p.Size(); ++i) {
        if (keep[static_cast<std::size_t>(i)]) kept.push_back(p[i]);
    }
    return kept;
}

std::vector<Point> ReducedOnWorkers(int workers, CPolyline p, double tol, int& removed)
{
    rv::ThreadPool pool(workers);
    const rv::ThreadPoolScope use(pool);
    removed = p.ReduceDP(tol, MakeProgress());
    std::vector<Point> kept;
    for (int i = 0; i < p.Size(); ++i) kept.push_back(p[i]);
    return kept;
}

struct Case {
    const char* name;
    std::function<CPolyline()> make;
    double tol;  // mm; under 100000 points, so no near-collinear pass runs first
};

const Case kCases[] = {
    {"raster over terrain", [] { return RasterOverTerrain(6, 6000); }, 0.005},
    {"closed wavy outline", [] { return WavyCircle(40000); }, 0.01},
    {"spiked line", [] { return SpikedLine(40000); }, 0.01},
    {"wave under the tolerance", [] { return GentleWave(40000); }, 0.01},
};

TEST(ReduceOnThePool, KeepsTheSamePointsOnOneTwoAndEightWorkers)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const CPolyline original = c.make();
        int removedOnOne = 0;
        const std::vector<Point> one = ReducedOnWorkers(1, original, c.tol, removedOnOne);
        ASSERT_GT(removedOnOne, 0);
        EXPECT_EQ(static_cast<int>(one.size()), original.Size() - removedOnOne);
        EXPECT_TRUE(one == Recursive(original, c.tol)) << one.size() << " points kept";
        for (const int workers : {2, 8}) {
            SCOPED_TRACE(workers);
            int removed = 0;
            const std::vector<Point> many = ReducedOnWorkers(workers, original, c.tol, removed);
            EXPECT_EQ(removed, removedOnOne);
            EXPECT_TRUE(many == one) << many.size() << " points kept against " << one.size();
        }
    }
}

}  // namespace

}  // namespace polyline_reduce_parallel_mt_test
