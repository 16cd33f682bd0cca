// The relief's long work on a generated 2048 × 2048 picture (grey bumps,
// ridges, a raised disc and a sunk square, the grey levels of an 8-bit
// picture), made into a relief 100 mm wide and 10 mm high.
//
// BM_Smooth: ms per smoothing iteration at level 50, on 1, 2, 4 and 6 threads
// and on one per CPU the process may use: the two passes over every cell, then what the smoothing
// command does after each iteration (the heights back to the fine grid, a
// new grid for the relief, the velocities reset). The passes alone are the
// counter passes_ms.
// BM_Reduce: the adaptive reduction to 0.05 mm: insertions (passes) per
// second and the run's seconds, on 1, 2, 4, 6 and all usable threads
// sharing the raster writes and the refresh of the scan's index where an
// insertion changed much (the insertions and the scan stay on the calling
// thread).
// BM_ExportSolid: the closed solid (rvReliefModel::SaveAs3d) of a photo-like
// picture, 200 mm wide, of 1024 × 1024 and of 1181 × 1181 pixels (the image
// dialog's default: 150 pixels per inch over 200 mm): a noise field with
// soft shading, where nearly every cell bends, so the top keeps about two
// facets per cell, some 2 and 2.8 million. Written as binary STL: seconds
// per export and the facets written.
// Counters: peak resident memory of the process (getrusage), load average.
#include "rivelto/relief_model.h"
#include "rivelto/relief_picture.h"
#include "rivelto/relief_reduction.h"
#include "rivelto/relief_smoother.h"
#include "rv/progress.h"
#include "rv/quad_edge.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <thread>

#include <sched.h>
#include <sys/resource.h>

namespace {

constexpr int kSide = 2048;

double PeakResidentMB()
{
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0.0;
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double LoadAverage()
{
    std::ifstream load("/proc/loadavg");
    double one = 0.0;
    load >> one;
    return one;
}

// The CPUs the process may run on (its affinity), at least 2.
int AllThreads()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    const int cpus = sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : 0;
    return std::max(2, cpus > 0 ? cpus : static_cast<int>(std::thread::hardware_concurrency()));
}

ReliefPicture GeneratedPicture()
{
    ReliefPicture picture(kSide, kSide);
    const double pi = std::numbers::pi;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const double u = static_cast<double>(x) / (kSide - 1);
            const double v = static_cast<double>(y) / (kSide - 1);
            double g = 0.5 + 0.25 * std::sin(3 * pi * u) * std::cos(2 * pi * v) + 0.1 * std::sin(11 * pi * u * v);
            if ((u - 0.3) * (u - 0.3) + (v - 0.6) * (v - 0.6) < 0.02) g += 0.15;
            if (u > 0.6 && u < 0.8 && v > 0.2 && v < 0.35) g -= 0.2;
            const auto grey = static_cast<unsigned char>(std::clamp(g, 0.0, 1.0) * 255);
            picture.SetPixel(x, y, grey, grey, grey);
        }
    return picture;
}

// The relief, made once and shared by every benchmark.
std::shared_ptr<rvReliefModel> Relief()
{
    static const std::shared_ptr<rvReliefModel> relief = [] {
        auto r = std::make_shared<rvReliefModel>();
        r->CreateFromImage(GeneratedPicture(), 100.0 / (kSide - 1), 10.0, false, nullptr);
        return r;
    }();
    return relief;
}

void BM_Smooth(benchmark::State& state)
{
    const int workers = state.range(0) == 0 ? AllThreads() : static_cast<int>(state.range(0));
    const auto original = Relief();
    const int iterations = 10;
    double passes = 0.0;
    double total = 0.0;
    for (auto _ : state) {
        // A copy of its own, so that every run smooths the same heights.
        auto relief = std::dynamic_pointer_cast<rvReliefModel>(original->Clone());
        ReliefSmoother smoother(workers);
        smoother.SetStrength(50);
        smoother.LoadRelief(*relief);
        smoother.BuildCoarse(1);
        using Clock = std::chrono::steady_clock;
        Clock::time_point stepStart;
        double afterSteps = 0.0;
        const Clock::time_point start = Clock::now();
        smoother.Iterate(iterations, [&](int i) {
            if (i > 0) {
                const Clock::time_point now = Clock::now();
                passes += std::chrono::duration<double>(now - stepStart).count();
                smoother.ResampleToFine();
                smoother.StoreRelief(*relief);
                smoother.ResetVelocities();
                afterSteps += std::chrono::duration<double>(Clock::now() - now).count();
            }
            stepStart = Clock::now();
            return true;
        });
        passes += std::chrono::duration<double>(Clock::now() - stepStart).count();
        total += std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        benchmark::DoNotOptimize(afterSteps);
    }
    const double runs = static_cast<double>(state.iterations()) * iterations;
    state.counters["ms_per_iteration"] = 1000.0 * total / runs;
    state.counters["passes_ms"] = 1000.0 * passes / runs;
    state.counters["threads"] = workers;
    state.counters["peak_MB"] = PeakResidentMB();
    state.counters["load"] = LoadAverage();
}
BENCHMARK(BM_Smooth)->Arg(1)->Arg(2)->Arg(4)->Arg(6)->Arg(0)->Iterations(2)->UseManualTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

void BM_Reduce(benchmark::State& state)
{
    const auto relief = Relief();
    ReliefReductionOptions options;
    options.workers = state.range(0) == 0 ? AllThreads() : static_cast<int>(state.range(0));
    int passes = 0;
    std::size_t triangles = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ReliefReduction r = ReduceRelief(*relief, 0.05, options);
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        passes += r.passes;
        std::vector<TrianglePoints> out;
        triangles = static_cast<std::size_t>(r.subdivision->Triangles(out, true));
    }
    state.counters["insertions_per_s"] = passes / seconds;
    state.counters["passes"] = static_cast<double>(passes) / static_cast<double>(state.iterations());
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["seconds"] = seconds / static_cast<double>(state.iterations());
    state.counters["threads"] = options.workers;
    state.counters["peak_MB"] = PeakResidentMB();
    state.counters["load"] = LoadAverage();
}
BENCHMARK(BM_Reduce)->Arg(1)->Arg(2)->Arg(4)->Arg(6)->Arg(0)->Iterations(1)->UseManualTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// A photo-like picture: shading from a few waves plus a noise of a few grey
// levels from pixel to pixel, as a scanned photograph gives.
ReliefPicture PhotoLikePicture(int side)
{
    ReliefPicture picture(side, side);
    std::uint32_t state = 12345u;
    const double pi = std::numbers::pi;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            state = state * 1664525u + 1013904223u;
            const double noise = static_cast<double>(state >> 24) / 255.0 - 0.5;
            const double u = static_cast<double>(x) / side;
            const double v = static_cast<double>(y) / side;
            const double g = 0.5 + 0.3 * std::sin(2 * pi * u) * std::sin(3 * pi * v) + 0.04 * noise;
            const auto grey = static_cast<unsigned char>(std::clamp(g, 0.0, 1.0) * 255);
            picture.SetPixel(x, y, grey, grey, grey);
        }
    return picture;
}

void BM_ExportSolid(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    rvReliefModel relief;
    relief.CreateFromImage(PhotoLikePicture(side), 200.0 / (side - 1), 5.0, false, nullptr);
    const std::string path = "/tmp/rivelto_bench_relief_solid.stl";
    double seconds = 0.0;
    double facets = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::wstring message;
        const bool saved = relief.SaveAs3d(path, MakeProgress(), message);
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        if (!saved) state.SkipWithError("the solid was not written");
        std::FILE* file = std::fopen(path.c_str(), "rb");
        std::uint32_t count = 0;
        if (file) {
            std::fseek(file, 80, SEEK_SET);
            if (std::fread(&count, 4, 1, file) != 1) count = 0;
            std::fclose(file);
        }
        facets = count;
    }
    std::remove(path.c_str());
    state.counters["seconds"] = seconds / static_cast<double>(state.iterations());
    state.counters["facets"] = facets;
    state.counters["peak_MB"] = PeakResidentMB();
    state.counters["load"] = LoadAverage();
}
BENCHMARK(BM_ExportSolid)->Arg(1024)->Arg(1181)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
