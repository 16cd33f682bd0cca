// Triangulation of 10^5 random points, as the relief export meets them: in
// one sweep, and one point at a time into a quad-edge subdivision.
#include "rv/point.h"
#include "rv/quad_edge.h"
#include "rv/triangulate.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

std::vector<Point> RandomPoints(int n)
{
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> u(0.0, 100.0);
    std::vector<Point> points;
    points.reserve(n);
    for (int i = 0; i < n; ++i) points.emplace_back(u(gen), u(gen), u(gen) / 10);
    return points;
}

void BM_Triangulate(benchmark::State& state)
{
    const std::vector<Point> input = RandomPoints(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Point> points = input;
        std::vector<DelaunayTriangle> triangles;
        std::vector<DelaunayEdge> hull;
        int ntri = 0;
        state.ResumeTiming();
        benchmark::DoNotOptimize(Triangulate(points, triangles, ntri, &hull));
        benchmark::DoNotOptimize(ntri);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Triangulate)->Arg(100000)->Unit(benchmark::kMillisecond);

// Every point inserted into a fresh subdivision whose starting triangle
// encloses the 100 mm square; the subdivision is built and freed outside the
// timing.
void BM_InsertSite(benchmark::State& state)
{
    const std::vector<Point> input = RandomPoints(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto subdivision = std::make_unique<QuadEdgeSubdivision>(Point(-1000, -1000, 0), Point(1000, -1000, 0),
                                                                 Point(50, 1000, 0));
        std::vector<Point> points = input;
        state.ResumeTiming();
        int inserted = 0;
        for (Point& p : points) inserted += subdivision->InsertSite(p, nullptr);
        benchmark::DoNotOptimize(inserted);
        state.PauseTiming();
        subdivision.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_InsertSite)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
