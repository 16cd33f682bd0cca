// The typical job, from the part to the G-code in memory: a generated
// terrain of 100,284 triangles (274 x 183 cells of 0.55 mm over 150 x 100 mm:
// rolling hills, sharp ridges, a V valley, a plateau behind a cliff and a
// crater, 3 to 36 mm high) in a stock of 150 x 100 x 40 mm, through the
// set-up's calculation:
//   facing 1 mm off the stock top, flat 6 mm, stepover 3;
//   roughing, flat 6 mm, stepdown 2, stepover 3, allowance 0.5;
//   parallel finish along X, ball 3 mm, stepover 0.5;
//   waterline, ball 6 mm, stepdown 1;
//   pencil, ball 3 mm;
//   composite finish (waterline, parallel, pencil), ball 6 mm, stepover 1,
//   stepdown 1.5, 45 degrees;
// every operation at tolerance 0.02 mm, posted through the generic
// millimetre configuration to memory.
//
// BM_TypicalJob/threads:N binds the calculation to N processors of the
// process's affinity set (fewer when it has fewer: the counter `cpus` says
// how many) and runs it on a pool of that many workers: wall time of the
// whole job (one set-up holding every operation, then the post), with the
// CPU seconds of all threads, the G-code size, its FNV-1a hash (the same
// for every thread count) and the peak resident memory of the run.
// BM_TypicalJobOperations/threads:N times each operation alone in a set-up
// of its own (its cutting surface built too), with its CPU seconds. OPS (a
// comma-separated list of the names facing, roughing, parallel, waterline,
// pencil and composite) limits both to those operations, for timing or
// profiling a few: OPS=parallel,facing. An operation named more than once is
// calculated that many times in a row on the same pool, and its counters are
// the medians: OPS=facing,facing,facing. BM_MemoryControl/threads:N copies
// a large array on N processors the same way: the gain the memory itself
// allows a job that streams its arrays.
#include "output/post_output.h"
#include "rivelto/setup_3axis.h"

#include "camlib/cam_setup.h"
#include "camlib/machine_op.h"
#include "camlib/op_finish.h"
#include "camlib/op_parallel_finish.h"
#include "camlib/op_pencil.h"
#include "camlib/op_waterline.h"
#include "camlib/rough_op.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "rv/parallel_for.h"
#include "rv/progress.h"
#include "rv/str.h"
#include "rv/thread_pool.h"
#include "support/bench_job.h"

#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace rivelto::bench;

constexpr double kLength = 150.0, kWidth = 100.0, kStockTop = 40.0;
constexpr int kCellsX = 274, kCellsY = 183;
constexpr double kTolerance = 0.02;

double Height(double x, double y)
{
    double z = 14.0 + 6.0 * std::sin(x / 17.0) * std::cos(y / 11.0) + 2.0 * std::sin(0.45 * x + 0.3 * y);
    z += 5.0 * std::max(0.0, 1.0 - std::fabs(y - 0.4 * x - 20.0) / 4.0);       // a sharp ridge
    z -= 6.0 * std::max(0.0, 1.0 - std::fabs(x - 0.5 * y - 95.0) / 5.0);       // a V valley
    if (x > 105.0 && y > 60.0) z += 10.0;                                         // a plateau behind a cliff
    const double crater = std::hypot(x - 40.0, y - 70.0);
    if (crater < 14.0) z -= 8.0 * (1.0 - crater / 14.0);                          // a crater
    return std::clamp(z, 3.0, 36.0);
}

std::shared_ptr<CAMGeometry> Terrain()
{
    return PartOf(HeightField(kCellsX, kCellsY, kLength, kWidth, Height));
}

template <class Op>
void Rates(Op& op, const std::shared_ptr<CTool>& tool)
{
    op.SetTool(tool);
    op.SetFeedrate(Dimension::MM(1500.0));
    op.SetPlungerate(Dimension::MM(400.0));
    op.SetRPM(18000);
    op.SetTolerance(Dimension::MM(kTolerance));
}

struct Step {
    const char* name;
    std::function<std::shared_ptr<CMachineOp>()> make;
};

std::vector<Step> Job()
{
    return {
        {"facing", [] { return FacingTheTop(kTolerance); }},
        {"roughing", [] {
             auto op = std::make_shared<rvOpRough>();
             Rates(*op, EndMill(6.0, false));
             op->SetStepdown(Dimension::MM(2.0));
             op->SetStepover(Dimension::MM(3.0));
             op->SetStockToLeave(Dimension::MM(0.5));
             return std::shared_ptr<CMachineOp>(op);
         }},
        {"parallel", [] {
             auto op = std::make_shared<rvOpParallelFinish>();
             Rates(*op, EndMill(3.0, true));
             op->SetStepover(Dimension::MM(0.5));
             op->SetDirection(0);
             return std::shared_ptr<CMachineOp>(op);
         }},
        {"waterline", [] {
             auto op = std::make_shared<rvOpWaterline>();
             Rates(*op, EndMill(6.0, true));
             op->SetStepdown(Dimension::MM(1.0));
             return std::shared_ptr<CMachineOp>(op);
         }},
        {"pencil", [] {
             auto op = std::make_shared<rvOpPencil>();
             Rates(*op, EndMill(3.0, true));
             return std::shared_ptr<CMachineOp>(op);
         }},
        {"composite", [] {
             auto op = std::make_shared<rvOpFinish>();
             Rates(*op, EndMill(6.0, true));
             op->SetStepover(Dimension::MM(1.0));
             op->SetStepdown(Dimension::MM(1.5));
             op->SetMaxAngle(45.0);
             return std::shared_ptr<CMachineOp>(op);
         }},
    };
}

// The steps of the job that OPS names (every step when OPS is unset or
// empty); aborts on a name that is none of the steps'.
std::vector<Step> ChosenSteps()
{
    std::vector<Step> all = Job();
    const char* wanted = std::getenv("OPS");
    if (wanted == nullptr || *wanted == '\0') return all;
    std::vector<Step> chosen;
    std::string list = wanted;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string name = list.substr(start, comma - start);
        start = comma + 1;
        if (name.empty()) continue;
        const auto step = std::find_if(all.begin(), all.end(), [&](const Step& s) { return name == s.name; });
        if (step == all.end()) {
            std::fprintf(stderr, "OPS: no operation named %s\n", name.c_str());
            std::abort();
        }
        chosen.push_back(*step);
    }
    return chosen;
}

// Binds the calling thread, and every thread it starts, to the first
// `wanted` processors it may use; restores the set after.
class Processors {
public:
    explicit Processors(int wanted)
    {
        if (sched_getaffinity(0, sizeof(saved_), &saved_) != 0) return;
        cpu_set_t some;
        CPU_ZERO(&some);
        for (int c = 0; c < CPU_SETSIZE && count_ < wanted; ++c) {
            if (CPU_ISSET(c, &saved_)) {
                CPU_SET(c, &some);
                ++count_;
            }
        }
        bound_ = sched_setaffinity(0, sizeof(some), &some) == 0;
    }
    ~Processors()
    {
        if (bound_) sched_setaffinity(0, sizeof(saved_), &saved_);
    }
    Processors(const Processors&) = delete;
    Processors& operator=(const Processors&) = delete;
    int Count() const { return count_; }

private:
    cpu_set_t saved_{};
    int count_ = 0;
    bool bound_ = false;
};

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Calculates the operations in one set-up over the terrain; aborts on a
// failure, which would make the times meaningless.
void Calculate(const std::shared_ptr<CAMGeometry>& part, const std::vector<std::shared_ptr<CMachineOp>>& ops)
{
    cam_setup setup(L"Top");
    FillSetup(setup, BoundingBox(Point(0, 0, 0), Point(kLength, kWidth, kStockTop)), ops);
    CalculateOrAbort(setup, part->Clone());
}

// The posted program's size in bytes and its 32-bit FNV-1a hash, which
// shows whether two thread counts post the same program.
struct Posted {
    std::size_t bytes = 0;
    std::uint32_t hash = 2166136261u;
};

Posted Post(const std::vector<std::shared_ptr<CMachineOp>>& ops)
{
    CPostOutput out(Dimension::MM(kTolerance));
    if (!out.LoadPost(ToWide(std::string(RIVELTO_SOURCE_DIR) + "/apps/rivelto/Posts/rs274_generic_mm.con")) ||
        !out.OpenMemory())
        std::abort();
    out.SetUnits(1);
    out.SetHome(Point(0, 0, kStockTop + 5.0));
    C3AxisSetup setup(L"Top");
    setup.SetStock(std::make_shared<CRectStock>(BoundingBox(Point(0, 0, 0), Point(kLength, kWidth, kStockTop))));
    for (const auto& op : ops) setup.AddOperation(op);
    if (!setup.Output(out, kStockTop + 5.0, true, false, MakeProgress())) std::abort();
    if (!out.Close()) std::abort();
    Posted posted;
    const auto& text = out.GetText();
    posted.bytes = text.size();
    for (const auto c : text) posted.hash = (posted.hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return posted;
}

// The median of a non-empty list (the mean of the middle two of an even
// count).
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t half = values.size() / 2;
    return values.size() % 2 == 1 ? values[half] : (values[half - 1] + values[half]) / 2.0;
}

// Every benchmark here runs once at 1, 2, 4 and 8 threads, timed by hand.
void OnThreadCounts(benchmark::internal::Benchmark* b)
{
    b->ArgName("threads")->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Iterations(1)->UseManualTime();
}

void BM_TypicalJob(benchmark::State& state)
{
    spdlog::set_level(spdlog::level::warn);
    static const std::shared_ptr<CAMGeometry> part = Terrain();
    const std::vector<Step> job = ChosenSteps();
    for (auto _ : state) {
        const Processors processors(static_cast<int>(state.range(0)));
        rv::ThreadPool pool;
        const rv::ThreadPoolScope use(pool);
        ResetPeakMemory();
        std::vector<std::shared_ptr<CMachineOp>> ops;
        for (const Step& step : job) ops.push_back(step.make());
        const double cpu = ProcessCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        Calculate(part, ops);
        const Posted posted = Post(ops);
        state.SetIterationTime(Seconds(start));
        state.counters["cpu_s"] = ProcessCpuSeconds() - cpu;
        state.counters["gcode_MB"] = static_cast<double>(posted.bytes) / 1e6;
        state.counters["gcode_fnv"] = static_cast<double>(posted.hash);
        state.counters["peak_rss_MB"] = StatusMegabytes("VmHWM");
        state.counters["cpus"] = processors.Count();
        state.counters["workers"] = pool.WorkerCount();
    }
}
BENCHMARK(BM_TypicalJob)
    ->Apply(OnThreadCounts)
    ->Unit(benchmark::kSecond);

// Each operation of the job alone, in a set-up of its own (its cutting
// surface built too): wall and CPU seconds and the size of its posted
// program per operation as counters.
void BM_TypicalJobOperations(benchmark::State& state)
{
    spdlog::set_level(spdlog::level::warn);
    static const std::shared_ptr<CAMGeometry> part = Terrain();
    const std::vector<Step> job = ChosenSteps();
    for (auto _ : state) {
        const Processors processors(static_cast<int>(state.range(0)));
        rv::ThreadPool pool;
        const rv::ThreadPoolScope use(pool);
        const auto all = std::chrono::steady_clock::now();
        // Wall and CPU seconds of every calculation of each operation.
        std::map<std::string, std::pair<std::vector<double>, std::vector<double>>> times;
        for (const Step& step : job) {
            const double cpu = ProcessCpuSeconds();
            const auto start = std::chrono::steady_clock::now();
            const std::shared_ptr<CMachineOp> op = step.make();
            Calculate(part, {op});
            times[step.name].first.push_back(Seconds(start));
            times[step.name].second.push_back(ProcessCpuSeconds() - cpu);
            const Posted posted = Post({op});
            state.counters[std::string(step.name) + "_gcode_B"] = static_cast<double>(posted.bytes);
            state.counters[std::string(step.name) + "_gcode_fnv"] = static_cast<double>(posted.hash);
        }
        state.SetIterationTime(Seconds(all));
        for (auto& [name, seconds] : times) {
            state.counters[name + "_s"] = Median(seconds.first);
            state.counters[name + "_cpu_s"] = Median(seconds.second);
        }
        state.counters["cpus"] = processors.Count();
    }
}
BENCHMARK(BM_TypicalJobOperations)
    ->Apply(OnThreadCounts)
    ->Unit(benchmark::kSecond);

// The control: what the processors and the memory allow at that moment.
// A copy of 64 MiB, larger than the caches, in pieces on the pool, 21 times:
// the median seconds of one copy (copy_s) and the bytes read and written per
// second (GB_s). A job whose stages stream their arrays through memory gains
// no more from N threads than this copy does.
void BM_MemoryControl(benchmark::State& state)
{
    constexpr std::size_t kFloats = std::size_t{16} << 20;
    constexpr int kCopies = 21;
    std::vector<float> from(kFloats, 1.25f), to(kFloats, 0.0f);
    for (auto _ : state) {
        const Processors processors(static_cast<int>(state.range(0)));
        rv::ThreadPool pool;
        const rv::ThreadPoolScope use(pool);
        std::vector<double> seconds;
        for (int k = 0; k < kCopies; ++k) {
            const auto start = std::chrono::steady_clock::now();
            ParallelForPieces(kFloats, std::size_t{1} << 16, [&](std::size_t, std::size_t first, std::size_t last) {
                std::copy(from.data() + first, from.data() + last, to.data() + first);
            });
            seconds.push_back(Seconds(start));
            from[static_cast<std::size_t>(k)] += to[kFloats - 1 - static_cast<std::size_t>(k)];
        }
        benchmark::DoNotOptimize(to.data());
        const double median = Median(seconds);
        state.SetIterationTime(median);
        state.counters["copy_s"] = median;
        state.counters["GB_s"] = 2.0 * sizeof(float) * kFloats / median / 1e9;
        state.counters["cpus"] = processors.Count();
    }
}
BENCHMARK(BM_MemoryControl)
    ->Apply(OnThreadCounts)
    ->Unit(benchmark::kMillisecond);

}  // namespace
