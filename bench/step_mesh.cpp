// Meshing the solids of a STEP file at the fixed deflection of 0.0025 mm and
// turning them into polygon objects (StepMeshShapes), on one thread and on
// the shared thread pool (one worker per processor the process may use), for
// the sample parts that Debian's occt-misc ships. The largest by meshing
// work is the screw (20,652 triangles, about twice the linkrods' time on one
// thread), though its one torus face holds some half of the work, and no
// face is split over threads; the linkrods (9,618 triangles over 37 faces,
// the largest face some 12 %) show how faces of like cost spread. Each file
// is read and transferred once; every meshing first removes the
// triangulations.
//
// BM_StepMeshSpeedup/<part> is the figure to trust for the gain of the
// threads: after warm-up rounds (the first meshings take their memory fresh
// from the system, a page fault per new page), each round meshes on one
// thread and then on the pool, in one process, so that a change of load or
// clock speed falls on both alike. Its counters give, in milliseconds, the
// median and the least of the rounds' wall-clock times (one_wall_med,
// one_wall_min, many_wall_med, many_wall_min) and of the process's
// processor times (all threads; above the one-thread time, it is time the
// threads lost to each other), and the gains: the ratio of the medians
// (speedup_med) and of the least times (speedup_min). A round ends with a
// control, arithmetic alone split over the pool as the faces are, and
// control_speedup_med, the ratio of its medians, says what gain the
// processors allowed at the time: near the thread count on an idle
// machine, far below it when others' work shares the processors. Run it with
// `taskset -c 2-7 bench_step_mesh --benchmark_filter=Speedup` for six
// threads (RIVELTO_BENCH_PIN_THREADS below for a busy machine).
// BM_StepMeshOneThread and BM_StepMeshAllThreads time each way on its own,
// after one unmeasured meshing. The counters give the triangles made and the
// pool's threads (Open CASCADE's own edge and check stages run on TBB's
// workers, as many as the process may use processors).
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rv/parallel_for.h"
#include "rv/thread_pool.h"
#include "step/step_mesh.h"
#include "step/step_reader.h"

#include <BRepTools.hxx>
#include <TopTools_HSequenceOfShape.hxx>
#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>
#include <time.h>

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* const kStepMeshSamples = "/usr/share/opencascade/data/step/";

const Handle(TopTools_HSequenceOfShape) & StepMeshBenchShapes(const std::string& name)
{
    static std::map<std::string, Handle(TopTools_HSequenceOfShape)> read;
    Handle(TopTools_HSequenceOfShape)& shapes = read[name];
    if (shapes.IsNull()) {
        shapes = new TopTools_HSequenceOfShape();
        const std::string path = kStepMeshSamples + name;
        if (std::filesystem::exists(path)) StepTransferRoots(path, shapes);
    }
    return shapes;
}

void StepMeshBenchClean(const Handle(TopTools_HSequenceOfShape) & shapes)
{
    for (Standard_Integer i = 1; i <= shapes->Length(); ++i) BRepTools::Clean(shapes->Value(i));
}

std::size_t StepMeshBenchTriangles(const CPolygonModel2& model)
{
    std::size_t triangles = 0;
    for (const auto& object : model.GetObjectList()) triangles += object->TriangleCount();
    return triangles;
}

// Meshes the shapes afresh into a new model; returns the triangles made.
std::size_t StepMeshBenchMesh(const Handle(TopTools_HSequenceOfShape) & shapes, bool inParallel)
{
    StepMeshBenchClean(shapes);
    CPolygonModel2 model;
    StepMeshShapes(shapes, model, inParallel);
    return StepMeshBenchTriangles(model);
}

void StepMeshBenchCounters(benchmark::State& state, std::size_t triangles, bool inParallel)
{
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["threads"] = inParallel ? rv::CurrentThreadPool().WorkerCount() : 1;
}

const Handle(TopTools_HSequenceOfShape) * StepMeshBenchSample(benchmark::State& state, const std::string& name)
{
    spdlog::set_level(spdlog::level::warn);
    const Handle(TopTools_HSequenceOfShape)& shapes = StepMeshBenchShapes(name);
    if (shapes->IsEmpty()) {
        state.SkipWithError("no sample part: scripts/setup installs occt-misc");
        return nullptr;
    }
    return &shapes;
}

void StepMeshBenchOnce(benchmark::State& state, const std::string& name, bool inParallel)
{
    const Handle(TopTools_HSequenceOfShape)* shapes = StepMeshBenchSample(state, name);
    if (shapes == nullptr) return;
    std::size_t triangles = StepMeshBenchMesh(*shapes, inParallel);
    for (auto _ : state) {
        state.PauseTiming();
        StepMeshBenchClean(*shapes);
        CPolygonModel2 model;
        state.ResumeTiming();
        StepMeshShapes(*shapes, model, inParallel);
        state.PauseTiming();
        triangles = StepMeshBenchTriangles(model);
        state.ResumeTiming();
    }
    StepMeshBenchCounters(state, triangles, inParallel);
}

// Wall-clock and whole-process processor times of one meshing, in ms.
struct StepMeshBenchTimes {
    std::vector<double> wall, cpu;
};

double StepMeshBenchProcessMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

std::size_t StepMeshBenchTimed(const Handle(TopTools_HSequenceOfShape) & shapes, bool inParallel,
                               StepMeshBenchTimes& times)
{
    StepMeshBenchClean(shapes);
    CPolygonModel2 model;
    const double cpu = StepMeshBenchProcessMs();
    const auto wall = std::chrono::steady_clock::now();
    StepMeshShapes(shapes, model, inParallel);
    times.wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count());
    times.cpu.push_back(StepMeshBenchProcessMs() - cpu);
    return StepMeshBenchTriangles(model);
}

double StepMeshBenchMedian(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double StepMeshBenchLeast(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

// The control's unit of work: a chain of dependent multiply-adds, some
// 40,000 processor cycles. Not inlined, so that one thread cannot run many
// chunks side by side in vector registers, which the pool's threads, given
// one chunk at a time, could not.
[[gnu::noinline]] double StepMeshBenchControlChunk(int c)
{
    double x = c;
    for (int i = 0; i < 40000; ++i) x = x * 0.999999 + 1e-3;
    return x;
}

// The control: a fixed amount of arithmetic, without memory traffic, in
// chunks, on one thread or on the pool. Its gain is what the processors
// could give the threads at the time of the round at all, whatever the
// meshing does (others' processes on the same processors take their share).
void StepMeshBenchControl(bool inParallel, StepMeshBenchTimes& times)
{
    constexpr int kChunks = 240;
    std::vector<double> sums(kChunks);
    const auto work = [&](int begin, int end) {
        for (int c = begin; c < end; ++c) sums[static_cast<std::size_t>(c)] = StepMeshBenchControlChunk(c);
    };
    const double cpu = StepMeshBenchProcessMs();
    const auto wall = std::chrono::steady_clock::now();
    if (inParallel)
        ParallelFor(kChunks, work, 1);
    else
        work(0, kChunks);
    times.wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count());
    times.cpu.push_back(StepMeshBenchProcessMs() - cpu);
    benchmark::DoNotOptimize(sums.data());
}

// With RIVELTO_BENCH_PIN_THREADS=1 in the environment, the pool's threads
// (the calling thread among them) are bound each to its own processor of
// the affinity set before the rounds. On a busy machine the system puts a
// woken worker on the processor of the thread that woke it when none is
// idle, so the workers pile up on one processor and the pool gains nothing
// (the control shows it); bound, each thread takes its share of its own
// processor. An idle machine needs no binding.
void StepMeshBenchPinThreads()
{
    const char* pin = std::getenv("RIVELTO_BENCH_PIN_THREADS");
    if (pin == nullptr || std::string(pin) != "1") return;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0) return;
    std::vector<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) cpus.push_back(cpu);
    const int threads = std::min(rv::CurrentThreadPool().WorkerCount(), static_cast<int>(cpus.size()));
    // One chunk per thread: each waits until all have arrived, so no thread
    // takes two.
    std::atomic<int> arrived{0}, next{0};
    ParallelFor(threads, [&](int, int) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpus[static_cast<std::size_t>(next.fetch_add(1))], &one);
        pthread_setaffinity_np(pthread_self(), sizeof(one), &one);
        arrived.fetch_add(1);
        while (arrived.load() < threads) std::this_thread::yield();
    }, 1);
}

// Each benchmark iteration is one measured round (one thread, then the
// pool); the warm-up rounds come before the first.
constexpr int kStepMeshWarmUpRounds = 3;
constexpr int kStepMeshRounds = 11;

void StepMeshBenchSpeedup(benchmark::State& state, const std::string& name)
{
    const Handle(TopTools_HSequenceOfShape)* shapes = StepMeshBenchSample(state, name);
    if (shapes == nullptr) return;
    StepMeshBenchPinThreads();
    StepMeshBenchTimes one, many, controlOne, controlMany;
    for (int round = 0; round < kStepMeshWarmUpRounds; ++round) {
        StepMeshBenchMesh(*shapes, false);
        StepMeshBenchMesh(*shapes, true);
    }
    std::size_t triangles = 0;
    for (auto _ : state) {
        const std::size_t alone = StepMeshBenchTimed(*shapes, false, one);
        triangles = StepMeshBenchTimed(*shapes, true, many);
        StepMeshBenchControl(false, controlOne);
        StepMeshBenchControl(true, controlMany);
        if (alone != triangles) state.SkipWithError("the threads made other triangles than one thread");
    }
    StepMeshBenchCounters(state, triangles, true);
    state.counters["one_wall_med"] = StepMeshBenchMedian(one.wall);
    state.counters["one_wall_min"] = StepMeshBenchLeast(one.wall);
    state.counters["one_cpu_med"] = StepMeshBenchMedian(one.cpu);
    state.counters["many_wall_med"] = StepMeshBenchMedian(many.wall);
    state.counters["many_wall_min"] = StepMeshBenchLeast(many.wall);
    state.counters["many_cpu_med"] = StepMeshBenchMedian(many.cpu);
    state.counters["speedup_med"] = state.counters["one_wall_med"] / state.counters["many_wall_med"];
    state.counters["speedup_min"] = state.counters["one_wall_min"] / state.counters["many_wall_min"];
    state.counters["control_speedup_med"] =
        StepMeshBenchMedian(controlOne.wall) / StepMeshBenchMedian(controlMany.wall);
}

// The runs, named as the parts' benchmarks are ("BM_StepMeshOneThread/screw"):
// the gain of each part first, then each part on one thread, then each on
// the pool.
[[maybe_unused]] const bool kStepMeshRegistered = [] {
    for (const std::string part : {"screw", "linkrods"}) {
        const std::string name = "BM_StepMeshSpeedup/" + part;
        benchmark::RegisterBenchmark(name.c_str(), StepMeshBenchSpeedup, part + ".step")
            ->Unit(benchmark::kMillisecond)
            ->Iterations(kStepMeshRounds)
            ->MeasureProcessCPUTime()
            ->UseRealTime();
    }
    for (const bool inParallel : {false, true}) {
        for (const std::string part : {"screw", "linkrods"}) {
            const std::string name = (inParallel ? "BM_StepMeshAllThreads/" : "BM_StepMeshOneThread/") + part;
            benchmark::RegisterBenchmark(name.c_str(), StepMeshBenchOnce, part + ".step", inParallel)
                ->Unit(benchmark::kMillisecond)
                ->MeasureProcessCPUTime()
                ->UseRealTime();
        }
    }
    return true;
}();

}  // namespace
