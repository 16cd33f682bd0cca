// Overhead of the parallel loop on tiny items: one multiply-add per index over
// 10^6 floats. ParallelFor runs on the process's shared pool; the pooled
// variant on a pool of its own; the plain loop is the single-thread baseline.
#include "rv/parallel_for.h"
#include "rv/thread_pool.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kItems = 1'000'000;

struct Data {
    std::vector<float> in = std::vector<float>(kItems, 1.5f);
    std::vector<float> out = std::vector<float>(kItems, 0.0f);
    void Run(int begin, int end)
    {
        for (int i = begin; i < end; ++i) out[static_cast<size_t>(i)] = in[static_cast<size_t>(i)] * 2.0f + 1.0f;
    }
};

void BM_PlainLoop(benchmark::State& state)
{
    Data data;
    for (auto _ : state) {
        data.Run(0, kItems);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMicrosecond);

// Automatic grain (-1) and the fixed grain of 1000 that long loops pass.
void BM_ParallelForSharedPool(benchmark::State& state)
{
    Data data;
    const int grain = static_cast<int>(state.range(0));
    for (auto _ : state) {
        ParallelFor(kItems, [&](int begin, int end) { data.Run(begin, end); }, grain);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_ParallelForSharedPool)->Arg(-1)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ParallelForReusedPool(benchmark::State& state)
{
    Data data;
    const int grain = static_cast<int>(state.range(0));
    rv::ThreadPool pool;
    for (auto _ : state) {
        pool.ParallelFor(kItems, [&](int begin, int end) { data.Run(begin, end); }, grain);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_ParallelForReusedPool)->Arg(-1)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The fixed cost of one call alone: an empty loop of two single-item chunks
// handed to the waiting workers and waited for.
void BM_ParallelForPerCall(benchmark::State& state)
{
    for (auto _ : state) ParallelFor(2, [](int, int) {}, -1);
}
BENCHMARK(BM_ParallelForPerCall)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
