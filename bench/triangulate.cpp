// Triangulation of 10^5 random points, as the relief export meets them.
#include "rv/point.h"
#include "rv/triangulate.h"

#include <benchmark/benchmark.h>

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

}  // namespace
