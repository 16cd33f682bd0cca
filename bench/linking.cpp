// Ordering of passes. The path linker orders 10,000 pieces and writes them
// as moves (both ordering passes of Output): short passes scattered over a
// 200 mm square with a direct link reach of 0.5 mm (few links, so the
// second pass orders nearly 10,000 chains too), and the rows of a raster
// finish given in shuffled order with a reach of one row spacing (most
// rows link). The simple linker orders 2000 passes (the most for which
// every greedy start is tried): scattered passes, and the rows of a zig-zag
// pocket in shuffled order.
//
// BM_PathLinkerScatteredLarge orders 40,000 scattered passes: on several
// workers the linker asks its links ahead of the order, and the cost of
// each look-ahead must not grow with the passes left.
//
// The "Plain" runs are the same searches written out without the linkers'
// shortcuts (every pair compared at every step), for comparison.
#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "camlib/link_methods.h"
#include "camlib/move.h"
#include "camlib/path_linker.h"
#include "camlib/simple_linker.h"
#include "rv/polyline.h"

namespace {

struct Pass {
    Point start, end;
    std::vector<std::shared_ptr<CMove>> moves;
};

std::vector<Pass> ScatteredPasses(int n)
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(0.0, 200.0), d(-2.0, 2.0);
    std::vector<Pass> passes;
    for (int i = 0; i < n; ++i) {
        const Point s(u(rng), u(rng), -1.0), e = s + Point(d(rng), d(rng), 0.0);
        CPolyline p;
        p.Add(s);
        p.Add(e);
        passes.push_back({s, e, {std::make_shared<CMultiLinearMove>(p)}});
    }
    return passes;
}

// Rows 0.1 mm apart, 100 mm long, alternating in direction.
std::vector<Pass> RasterPasses(int n)
{
    std::vector<Pass> passes;
    for (int i = 0; i < n; ++i) {
        const double y = 0.1 * i;
        Point s(0, y, -1), e(100, y, -1);
        if (i % 2) std::swap(s, e);
        CPolyline p;
        for (int k = 0; k <= 10; ++k) p.Add(s + (e - s) * (k / 10.0));
        passes.push_back({s, e, {std::make_shared<CMultiLinearMove>(p)}});
    }
    std::shuffle(passes.begin(), passes.end(), std::mt19937(5));
    return passes;
}

void PathLinkerOutput(benchmark::State& state, const std::vector<Pass>& passes, double reach)
{
    std::size_t chains = 0;
    for (auto _ : state) {
        PathLinker linker;
        linker.AddLinker(MakeDirectLinker(reach, 0.0));
        for (const Pass& p : passes) linker.AddMoves(p.moves, p.start, p.end);
        std::vector<std::shared_ptr<CMove>> moves;
        linker.Output(moves);
        chains = linker.Placed().size();
        benchmark::DoNotOptimize(moves.data());
    }
    state.counters["chains"] = static_cast<double>(chains);
    state.SetItemsProcessed(state.iterations() * static_cast<long>(passes.size()));
}

// One ordering pass of the path linker with every window chain compared
// with every unplaced piece at every step.
void PlainSort(std::vector<Pass>& placed, std::vector<Pass>& unplaced, double reach)
{
    if (unplaced.empty()) return;
    if (placed.empty()) {
        placed.push_back(unplaced.front());
        unplaced.erase(unplaced.begin());
    }
    while (!unplaced.empty()) {
        const std::size_t first = placed.size() > 15 ? placed.size() - 15 : 0;
        double best = -1;
        std::size_t bi = 0, bj = 0;
        for (std::size_t i = first; i < placed.size(); ++i)
            for (std::size_t j = 0; j < unplaced.size(); ++j) {
                const double d = placed[i].end.DistanceSquared(unplaced[j].start);
                if (best < 0 || d < best) {
                    best = d;
                    bi = i;
                    bj = j;
                }
            }
        if (placed[bi].end.DistanceXY(unplaced[bj].start) <= reach) {
            placed[bi].end = unplaced[bj].end;
        } else {
            placed.push_back(std::move(unplaced[bj]));
        }
        unplaced.erase(unplaced.begin() + static_cast<long>(bj));
    }
}

void PlainPathLinkerOutput(benchmark::State& state, const std::vector<Pass>& passes, double reach)
{
    for (auto _ : state) {
        std::vector<Pass> placed, unplaced = passes;
        PlainSort(placed, unplaced, reach);
        std::swap(placed, unplaced);
        PlainSort(placed, unplaced, reach);
        benchmark::DoNotOptimize(placed.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(passes.size()));
}

const std::vector<Pass>& Scattered()
{
    static const std::vector<Pass> passes = ScatteredPasses(10'000);
    return passes;
}

const std::vector<Pass>& ScatteredLarge()
{
    static const std::vector<Pass> passes = ScatteredPasses(40'000);
    return passes;
}

const std::vector<Pass>& Raster()
{
    static const std::vector<Pass> passes = RasterPasses(10'000);
    return passes;
}

void BM_PathLinkerScattered(benchmark::State& state)
{
    PathLinkerOutput(state, Scattered(), 0.5);
}
BENCHMARK(BM_PathLinkerScattered)->Unit(benchmark::kMillisecond);

void BM_PathLinkerScatteredLarge(benchmark::State& state)
{
    PathLinkerOutput(state, ScatteredLarge(), 0.5);
}
BENCHMARK(BM_PathLinkerScatteredLarge)->Unit(benchmark::kMillisecond);

void BM_PathLinkerRaster(benchmark::State& state)
{
    PathLinkerOutput(state, Raster(), 0.15);
}
BENCHMARK(BM_PathLinkerRaster)->Unit(benchmark::kMillisecond);

void BM_PlainPathLinkerScattered(benchmark::State& state)
{
    PlainPathLinkerOutput(state, Scattered(), 0.5);
}
BENCHMARK(BM_PlainPathLinkerScattered)->Unit(benchmark::kMillisecond)->Iterations(1);

// ------------------------------------------------------------ simple linker

std::vector<cam::LinkSegment> ScatteredSegments(int n)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(0.0, 200.0), d(-5.0, 5.0);
    std::vector<cam::LinkSegment> out;
    for (int i = 0; i < n; ++i) {
        const Point2d s(u(rng), u(rng));
        out.push_back({s, Point2d(s.x + d(rng), s.y + d(rng)), i});
    }
    return out;
}

// Rows of a zig-zag pocket 1 mm apart, in shuffled order.
std::vector<cam::LinkSegment> ZigzagSegments(int n)
{
    std::vector<cam::LinkSegment> out;
    for (int i = 0; i < n; ++i) {
        const double y = i;
        const bool right = i % 2 == 0;
        out.push_back({Point2d(right ? 0 : 80, y), Point2d(right ? 80 : 0, y), i});
    }
    std::shuffle(out.begin(), out.end(), std::mt19937(9));
    return out;
}

void SimpleLinkerRun(benchmark::State& state, const std::vector<cam::LinkSegment>& segments)
{
    // The linker logs every ordering.
    spdlog::set_level(spdlog::level::warn);
    double ratio = 0;
    for (auto _ : state) {
        cam::SimpleLinker linker;
        linker.segments = segments;
        const double before = linker.TravelLength();
        linker.calculate();
        ratio = linker.TravelLength() / before;
    }
    state.counters["travel_ratio"] = ratio;
    state.SetItemsProcessed(state.iterations() * static_cast<long>(segments.size()));
}

// The greedy orders of the simple linker, every remaining start compared at
// every step.
void PlainSimpleLinker(benchmark::State& state, const std::vector<cam::LinkSegment>& given)
{
    const double w = 0.9;
    auto cost = [&](const std::vector<cam::LinkSegment>& order) {
        double total = 0;
        for (std::size_t i = 1; i < order.size(); ++i) total += cam::LinkCost(order[i - 1].end, order[i].start, w);
        return total;
    };
    for (auto _ : state) {
        double best = cost(given);
        std::vector<cam::LinkSegment> keep = given;
        for (std::size_t s = 1; s < given.size(); ++s) {
            std::vector<cam::LinkSegment> list = given, out{list[s]};
            list.erase(list.begin() + static_cast<long>(s));
            while (!list.empty()) {
                std::size_t bj = 0;
                double bc = 0;
                for (std::size_t j = 0; j < list.size(); ++j) {
                    const double c = cam::LinkCost(out.back().end, list[j].start, w);
                    if (j == 0 || c < bc) {
                        bj = j;
                        bc = c;
                    }
                }
                out.push_back(list[bj]);
                list.erase(list.begin() + static_cast<long>(bj));
            }
            const double c = cost(out);
            if (c < best) {
                best = c;
                keep = out;
            }
        }
        benchmark::DoNotOptimize(keep.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(given.size()));
}

void BM_SimpleLinkerScattered(benchmark::State& state)
{
    static const auto segments = ScatteredSegments(2000);
    SimpleLinkerRun(state, segments);
}
BENCHMARK(BM_SimpleLinkerScattered)->Unit(benchmark::kMillisecond);

void BM_SimpleLinkerZigzag(benchmark::State& state)
{
    static const auto segments = ZigzagSegments(2000);
    SimpleLinkerRun(state, segments);
}
BENCHMARK(BM_SimpleLinkerZigzag)->Unit(benchmark::kMillisecond);

void BM_PlainSimpleLinkerScattered(benchmark::State& state)
{
    static const auto segments = ScatteredSegments(2000);
    PlainSimpleLinker(state, segments);
}
BENCHMARK(BM_PlainSimpleLinkerScattered)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
