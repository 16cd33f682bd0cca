// One drop of each cutter shape onto a sloping triangle, a sloping edge and a
// vertex near its axis: the innermost step of every cutter-location drop.
// Items are single drops.
#include "camlib/cl_object.h"
#include "camlib/drop_cutter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

drop_cutter CutterOfShape(int shape)
{
    switch (shape) {
    case 0: return drop_cutter(3, 3, 3, 12, 3, 0);    // ball
    case 1: return drop_cutter(3, 3, 0, 12, 3, 0);    // flat
    case 2: return drop_cutter(3, 3, 1, 12, 3, 0);    // bull
    case 3: return drop_cutter(5, 0, 0, 5, 5, 0);     // 90 degree V-bit
    default: return drop_cutter(3, 1, 1, 10, 4, 0);   // tapered ball, wider shank
    }
}

const char* kShapeNames[] = {"ball", "flat", "bull", "V-bit", "tapered ball"};

// Axis positions on a small grid around the objects, so that every branch of
// the drop is taken in turn.
std::vector<Point> Axes()
{
    std::vector<Point> axes;
    for (int i = 0; i < 16; ++i) {
        for (int j = 0; j < 16; ++j) axes.emplace_back(-4.0 + 0.5 * i, -4.0 + 0.5 * j, 0.0);
    }
    return axes;
}

template <typename Drop>
void RunDrops(benchmark::State& state, Drop drop)
{
    const std::vector<Point> axes = Axes();
    std::size_t i = 0;
    for (auto _ : state) {
        Point p = axes[i];
        p.z = -1e9;
        benchmark::DoNotOptimize(drop(p));
        benchmark::DoNotOptimize(p.z);
        i = (i + 1) % axes.size();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(kShapeNames[state.range(0)]);
}

void BM_DropOnTriangle(benchmark::State& state)
{
    const drop_cutter cutter = CutterOfShape(static_cast<int>(state.range(0)));
    const rv::cl_triangle triangle(Point(-3, -2, 0), Point(4, -1, 1.5), Point(0, 4, 3));
    RunDrops(state, [&](Point& p) { return cutter.DropOnTriangle(p, triangle, nullptr); });
}
BENCHMARK(BM_DropOnTriangle)->DenseRange(0, 4);

void BM_DropOnLine(benchmark::State& state)
{
    const drop_cutter cutter = CutterOfShape(static_cast<int>(state.range(0)));
    const rv::cl_line edge(Point(-5, -1, -1), Point(5, 2, 3), Point(0, 0, 1), 1e-6);
    RunDrops(state, [&](Point& p) { return cutter.DropOnLine(p, edge, nullptr); });
}
BENCHMARK(BM_DropOnLine)->DenseRange(0, 4);

void BM_DropOnPoint(benchmark::State& state)
{
    const drop_cutter cutter = CutterOfShape(static_cast<int>(state.range(0)));
    const Point vertex(0.3, 0.2, 1.0);
    RunDrops(state, [&](Point& p) { return cutter.DropOnPoint(p, vertex); });
}
BENCHMARK(BM_DropOnPoint)->DenseRange(0, 4);

}  // namespace
