// Offset pocketing of a region with islands: a wavy outline of 1000
// vertices (radius 60 ± 3 mm, nine waves) around 20 round islands of
// radius 3 mm (64 vertices each) on a 5 × 4 grid 18 mm apart, cleared at a
// stepover of 0.5 mm with the first ring 1.5 mm inside (a 3 mm tool).
//
// BM_IslandPockets/<tolerance in µm>: the whole calculation (cleaning,
// nesting, ring tree, joins, ordering) at the given arc tolerance.
// Counters: pockets, paths, and points of all paths.
#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "camlib/island_pockets.h"
#include "rv/polyline2d.h"

namespace {

CPolyline2d Circle(double cx, double cy, double r, double wave, int waves, int n)
{
    CPolyline2d c;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * std::numbers::pi * i / n;
        const double radius = r + wave * std::sin(waves * a);
        c.Add(cx + radius * std::cos(a), cy + radius * std::sin(a));
    }
    c.Close();
    return c;
}

const std::vector<CPolyline2d>& Region()
{
    static const std::vector<CPolyline2d> region = [] {
        std::vector<CPolyline2d> r{Circle(0, 0, 60, 3, 9, 1000)};
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 4; ++j) r.push_back(Circle(-36 + 18 * i, -27 + 18 * j, 3, 0, 0, 64));
        return r;
    }();
    return region;
}

void BM_IslandPockets(benchmark::State& state)
{
    // The linker's summary line per call would drown the figures.
    spdlog::set_level(spdlog::level::warn);
    const double tolerance = static_cast<double>(state.range(0)) / 1000.0;
    std::size_t paths = 0, points = 0, pockets = 0;
    for (auto _ : state) {
        IslandPockets job(Region());
        job.firstOffset = 1.5;
        job.stepover = 0.5;
        job.tolerance = tolerance;
        job.Calculate();
        pockets = job.pockets.size();
        paths = points = 0;
        for (const auto& pocket : job.pockets) {
            paths += pocket.size();
            for (const CPolyline2d& path : pocket) points += static_cast<std::size_t>(path.Size());
        }
        benchmark::DoNotOptimize(job.pockets.data());
    }
    state.counters["pockets"] = static_cast<double>(pockets);
    state.counters["paths"] = static_cast<double>(paths);
    state.counters["points"] = static_cast<double>(points);
}

BENCHMARK(BM_IslandPockets)->Arg(2)->Arg(25)->Unit(benchmark::kMillisecond);

}  // namespace
