// Ordering of drill holes. The drilling order (the first hole towards the
// lower left, then always the nearest of the rest) of 5,000 holes scattered
// over a 500 mm square, by itself and as part of the drilling operation's
// calculation; and, at 1,000 holes, the one forward pass per position
// against the search that restarts from the second hole after every
// exchange, which gives the same order in up to the order of n³ distances.
#include <benchmark/benchmark.h>

#include <random>
#include <utility>
#include <vector>

#include "camlib/drill_order.h"
#include "camlib/machine_region.h"
#include "camlib/op_drilling.h"
#include "rv/bounding_box.h"
#include "rv/point.h"
#include "rv/progress.h"
#include "rv/rigid_transform.h"

namespace {

std::vector<Point> ScatteredHoles(int n)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(0.0, 500.0), depth(-20.0, -1.0);
    std::vector<Point> holes;
    holes.reserve(n);
    for (int i = 0; i < n; ++i) holes.emplace_back(u(rng), u(rng), depth(rng));
    return holes;
}

// The search that restarts after every exchange, for comparison.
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

void BM_OrderDrillPoints(benchmark::State& state)
{
    const std::vector<Point> holes = ScatteredHoles(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<Point> points = holes;
        cam::OrderDrillPoints(points);
        benchmark::DoNotOptimize(points.data());
    }
}
BENCHMARK(BM_OrderDrillPoints)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_RestartingOrder(benchmark::State& state)
{
    const std::vector<Point> holes = ScatteredHoles(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<Point> points = holes;
        RestartingOrder(points);
        benchmark::DoNotOptimize(points.data());
    }
}
BENCHMARK(BM_RestartingOrder)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DrillingCalculation(benchmark::State& state)
{
    rvOpDrilling op;
    for (const Point& p : ScatteredHoles(static_cast<int>(state.range(0)))) op.AddLocation(p.x, p.y, p.z);
    CPolylinef square;
    square.Add(-1, -1, 0);
    square.Add(501, -1, 0);
    square.Add(501, 501, 0);
    square.Add(-1, 501, 0);
    const MachineRegion::Polylines region(std::vector<CPolylinef>{square});
    for (auto _ : state) {
        const bool ok = op.Calculate(nullptr, nullptr, BoundingBox(), region, RigidTransform(), MakeProgress());
        benchmark::DoNotOptimize(ok);
    }
    state.counters["moves"] = op.GetMoveCount();
}
BENCHMARK(BM_DrillingCalculation)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
