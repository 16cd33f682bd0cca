// Roughing by levels: a relief of 49,928 triangles (a 158 x 158 height map
// over 100 x 100 mm: waves, a plateau behind a cliff, a crater and a few
// needles, 1 to 27 mm high) in a stock of 100 x 100 x 30 mm, roughed with a
// flat end mill of 6 mm, tolerance 0.01 mm, stepdown 2 mm, stepover 3 mm,
// no stock to leave, over the whole stock; conformal passes off and on.
//
// BM_Rough/<conformal>/<threads>: threads 1 runs the whole calculation with
// the process bound to one processor (every pool the calculation makes
// inherits the binding); 0 leaves all hardware threads. The net is built
// first, timed on its own (the operation's own build then finds it made);
// then the layers. Counters: the net's build time, the layers, the time per
// layer, the moves, and the peak resident memory of the process so far
// (getrusage).
#include "camlib/cl_geometry.h"
#include "camlib/cl_net.h"
#include "camlib/machine_region.h"
#include "camlib/move.h"
#include "camlib/polygon_geometry.h"
#include "camlib/rough_op.h"
#include "camlib/tool.h"
#include "camlib/toolpath_tuning.h"
#include "rv/polylinef.h"
#include "rv/progress.h"
#include "rv/rigid_transform.h"
#include "support/bench_job.h"

#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace rivelto::bench;

constexpr double kSize = 100.0;
constexpr double kStockTop = 30.0;
constexpr int kCells = 158;
constexpr double kTolerance = 0.01;

double Height(double x, double y)
{
    double z = 9.0 + 5.0 * std::sin(x / 13.0) * std::cos(y / 9.0) + 1.5 * std::sin(0.7 * x + 0.4 * y);
    if (x > 60.0 && y > 55.0) z += 8.0;                                          // a plateau behind a cliff
    const double crater = std::hypot(x - 30.0, y - 70.0);
    if (crater < 12.0) z -= 7.0 * (1.0 - crater / 12.0);                         // a crater
    for (const auto& [nx, ny] : {std::pair{20.0, 20.0}, {75.0, 30.0}, {50.0, 50.0}}) {
        if (std::hypot(x - nx, y - ny) < 1.0) z += 10.0;                       // needles
    }
    return std::clamp(z, 1.0, 27.0);
}

std::shared_ptr<polygon_geometry> Relief()
{
    return PartOf(HeightField(kCells, kCells, kSize, kSize, Height));
}

std::shared_ptr<CTool> FlatSix()
{
    auto tool = std::make_shared<CTool>();
    tool->SetUnits(1);
    tool->SetDiameter(6.0);
    tool->SetShaftDiameter(6.0);
    tool->SetFluteLength(40.0);
    tool->SetOverallLength(70.0);
    return tool;
}

// Binds the calling thread, and every thread it starts, to one processor
// for its lifetime; restores the mask after.
class OneProcessor {
public:
    explicit OneProcessor(bool bind)
    {
        if (!bind || sched_getaffinity(0, sizeof(saved_), &saved_) != 0) return;
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int c = 0; c < CPU_SETSIZE; ++c) {
            if (CPU_ISSET(c, &saved_)) {
                CPU_SET(c, &one);
                break;
            }
        }
        bound_ = sched_setaffinity(0, sizeof(one), &one) == 0;
    }
    ~OneProcessor()
    {
        if (bound_) sched_setaffinity(0, sizeof(saved_), &saved_);
    }
    OneProcessor(const OneProcessor&) = delete;
    OneProcessor& operator=(const OneProcessor&) = delete;

private:
    cpu_set_t saved_{};
    bool bound_ = false;
};

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Args: conformal (0 or 1), threads (1, or 0 for all).
void BM_Rough(benchmark::State& state)
{
    spdlog::set_level(spdlog::level::warn);
    const bool conformal = state.range(0) != 0;
    const bool single = state.range(1) == 1;
    static const std::shared_ptr<polygon_geometry> part = Relief();
    const std::shared_ptr<CTool> tool = FlatSix();
    const drop_cutter cutter = tool->MakeDropCutter(1, 0.0);
    static const std::shared_ptr<rv::cl_geometry> surface =
        part->FeedTarget(6.0, cutter.WidthAtDepth(kTolerance) / 3.0, kTolerance, MakeProgress());

    CPolylinef square;
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {kSize, 0.0}, {kSize, kSize}, {0.0, kSize}})
        square.Add(Pointf(static_cast<float>(x), static_cast<float>(y), 0.0f));
    const MachineRegion::Polylines region({square});
    const BoundingBox box(Point(0, 0, 0), Point(kSize, kSize, kStockTop));
    const double resolution = kTolerance / GetGridToleranceDivisor();
    const double spacing = std::max(cutter.WidthAtDepth(kTolerance) / std::sqrt(2.0), 2.0 * resolution);

    double netSeconds = 0.0, levelSeconds = 0.0;
    int levels = 0;
    std::size_t moves = 0;
    for (auto _ : state) {
        const OneProcessor binding(single);
        rvOpRough op;
        op.SetTool(tool);
        op.SetTolerance(Dimension::MM(kTolerance));
        op.SetStepdown(Dimension::MM(2.0));
        op.SetStepover(Dimension::MM(3.0));
        op.SetStockToLeave(Dimension::MM(0.0));
        op.SetConformal(conformal);
        auto net = std::make_shared<rv::cl_net>(0.001);

        const auto start = std::chrono::steady_clock::now();
        net->Build(surface, box, spacing, resolution, cutter, box.min.z, kTolerance, MakeProgress());
        netSeconds = Seconds(start);
        const auto layers = std::chrono::steady_clock::now();
        op.Calculate(surface, net, box, region, RigidTransform(), MakeProgress());
        levelSeconds = Seconds(layers);
        state.SetIterationTime(Seconds(start));

        moves = op.GetMoves().size();
        levels = 0;
        for (const auto& m : op.GetMoves()) levels += dynamic_cast<const CCommentMove*>(m.get()) != nullptr;
        benchmark::DoNotOptimize(moves);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["net_s"] = netSeconds;
    state.counters["levels"] = levels;
    state.counters["s_per_level"] = levels > 0 ? levelSeconds / levels : 0.0;
    state.counters["moves"] = static_cast<double>(moves);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["threads"] = single ? 1 : 0;
}

BENCHMARK(BM_Rough)
    ->ArgNames({"conformal", "threads"})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
