// The pencil finish and the composite finish on the terrain of the waterline
// benchmark (100 x 100 mm, about 15,000 triangles: hills with flanks up to
// about 50 degrees, a valley, a mesa with walls steeper than 80 degrees, a
// crater and a few spires), fed as the set-up feeds a mesh; a 6 mm flat end
// mill at a tolerance of 0.01 mm, its net half its cutting width apart.
//
//   BM_PencilNet/P            the net's build at the pencil's spacing
//   BM_PencilBends            the concave bends of the built net, filtered by
//                             the region and the box's top; counter: bends
//   BM_PencilTrace            the bends traced into chains; counter: chains
//   BM_PencilProbes           each chain closed, reduced and probed on both
//                             sides (ProcessTracedChain); counters: probes
//                             (two per measured segment) and probes_per_s
//   BM_PencilPasses/P         bends, chains, probes and the passes kept on
//                             the surface (TracePasses); counters: passes,
//                             their points
//   BM_PencilCalculate/P      the whole calculation, net build included
//   BM_CompositeCalculate/P   the composite finish (waterline levels 1/20 of
//                             the terrain's height apart, parallel passes 1
//                             mm apart along X, the pencil); counters: each
//                             part's share of the time
//
// P is the processors: 1 pins the benchmark's thread, and so every pool it
// starts, to one processor; 0 leaves all of them.
#include "camlib/bend_point_filter.h"
#include "camlib/cl_geometry.h"
#include "camlib/cl_net.h"
#include "camlib/drop_cutter.h"
#include "camlib/machine_region.h"
#include "camlib/mat_side_tracer.h"
#include "camlib/op_finish.h"
#include "camlib/op_pencil.h"
#include "camlib/polygon_geometry.h"
#include "camlib/tool.h"
#include "camlib/toolpath_tuning.h"
#include "camlib/traced_chain.h"
#include "rv/face.h"
#include "rv/indexed_polygon_object.h"
#include "rv/progress.h"

#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sched.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr double kSize = 100.0;
constexpr int kCells = 87;  // 2 * 87^2 = 15,138 triangles
constexpr double kTolerance = 0.01;
constexpr int kLevels = 20;

double Height(double x, double y)
{
    double h = 9.0 * std::sin(x / 8.0) * std::cos(y / 11.0) + 3.0 * std::sin((x + y) / 17.0);
    h += 12.0 * std::exp(-((x - 28) * (x - 28) + (y - 35) * (y - 35)) / 200.0);
    h -= 6.0 * std::exp(-((x - 50) * (x - 50)) / 40.0) * (y > 20 && y < 80 ? 1.0 : 0.3);
    const double mesa = std::hypot(x - 72, y - 66);
    if (mesa < 14.0) h += 7.0;
    const double crater = std::hypot(x - 25, y - 78);
    if (crater < 9.0) h -= 5.0 * (1.0 - crater / 9.0);
    for (const auto& [sx, sy] : {std::pair{60.0, 20.0}, std::pair{85.0, 30.0}, std::pair{15.0, 12.0}}) {
        h += 8.0 * std::max(0.0, 1.0 - std::hypot(x - sx, y - sy) / 2.5);
    }
    return h;
}

struct Terrain {
    std::shared_ptr<rv::cl_geometry> surface;
    BoundingBox box;
    MachineRegion::Polylines region;
    drop_cutter cutter;
    std::shared_ptr<CTool> tool;
    int triangles = 0;
};

const Terrain& TheTerrain()
{
    static const Terrain terrain = [] {
        Terrain t;
        const double d = kSize / kCells;
        std::vector<CFace> faces;
        const auto at = [&](int i, int j) { return Point(i * d, j * d, Height(i * d, j * d)); };
        for (int j = 0; j < kCells; ++j) {
            for (int i = 0; i < kCells; ++i) {
                const Point a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), e = at(i, j + 1);
                for (const auto& [p, q, r] : {std::tuple{a, b, c}, std::tuple{a, c, e}}) {
                    Point n = (q - p).Cross(r - p);
                    n.TryMakeUnit();
                    faces.emplace_back(p, q, r, n);
                    t.box.Extend(p);
                    t.box.Extend(q);
                    t.box.Extend(r);
                }
            }
        }
        t.triangles = static_cast<int>(faces.size());
        auto geometry = std::make_shared<polygon_geometry>();
        geometry->PushMesh(std::shared_ptr<rvIndexedPolygonObject>(
            rvIndexedPolygonObject::Build(faces, MeshKind::Part)));
        t.tool = MakeTool();
        t.tool->SetUnits(1);
        t.tool->SetDiameter(6.0);
        t.tool->SetFluteLength(25.0);
        t.tool->SetShaftDiameter(6.0);
        t.tool->SetOverallLength(50.0);
        t.cutter = t.tool->MakeDropCutter(1, 0.0);
        t.surface = geometry->FeedTarget(6.0, 0.0, kTolerance, MakeProgress());
        CPolylinef outline;
        outline.Add(0, 0, 0);
        outline.Add(static_cast<float>(kSize), 0, 0);
        outline.Add(static_cast<float>(kSize), static_cast<float>(kSize), 0);
        outline.Add(0, static_cast<float>(kSize), 0);
        t.region = MachineRegion::Polylines(std::vector<CPolylinef>{outline});
        t.box.min.z -= 0.5;
        t.box.max.z += 0.5;
        return t;
    }();
    return terrain;
}

double Spacing()
{
    return rvOpPencil::NetSpacing(TheTerrain().cutter, kTolerance);
}

void Build(rv::cl_net& net)
{
    const Terrain& t = TheTerrain();
    net.Build(t.surface, t.box, Spacing(), kTolerance / GetGridToleranceDivisor(), t.cutter, t.box.min.z, kTolerance,
              MakeProgress());
}

std::shared_ptr<rv::cl_net> TheNet()
{
    static const std::shared_ptr<rv::cl_net> net = [] {
        auto n = std::make_shared<rv::cl_net>(0.001);
        Build(*n);
        return n;
    }();
    return net;
}

std::shared_ptr<rvOpPencil> Pencil()
{
    auto op = std::make_shared<rvOpPencil>();
    op->SetTool(TheTerrain().tool);
    op->SetTolerance(Dimension::MM(kTolerance));
    return op;
}

// The bends the pencil traces, filtered as it filters them.
ClPointList Bends()
{
    const Terrain& t = TheTerrain();
    rv::cl_net& net = *TheNet();
    ClPointList bends;
    net.ForgetReportedBends();
    net.FindBendPoints(bends, GetBendAngleDegrees());
    const MachineRegion::Polylines none;
    bends.remove_if(BendPointFilter{&t.region, &none, RigidTransform(), t.box.max.z});
    return bends;
}

std::vector<ClPointList> Chains()
{
    ClPointList bends = Bends();
    std::vector<ClPointList> chains;
    MatSideTracer().Trace(bends, chains, Spacing() * std::numbers::sqrt2 * 1.1 + 1e-8);
    return chains;
}

// Pins the calling thread, and every thread it starts while pinned, to the
// first processor it may run on; gives the old set back at the end.
class OnProcessors {
public:
    explicit OnProcessors(int processors)
    {
        if (processors != 1) return;
        pinned_ = pthread_getaffinity_np(pthread_self(), sizeof(old_), &old_) == 0;
        if (!pinned_) return;
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &old_)) {
                CPU_SET(cpu, &one);
                break;
            }
        }
        pinned_ = pthread_setaffinity_np(pthread_self(), sizeof(one), &one) == 0;
    }
    ~OnProcessors()
    {
        if (pinned_) pthread_setaffinity_np(pthread_self(), sizeof(old_), &old_);
    }
    OnProcessors(const OnProcessors&) = delete;
    OnProcessors& operator=(const OnProcessors&) = delete;

private:
    cpu_set_t old_{};
    bool pinned_ = false;
};

void BM_PencilNet(benchmark::State& state)
{
    const OnProcessors pin(static_cast<int>(state.range(0)));
    std::size_t points = 0;
    for (auto _ : state) {
        rv::cl_net net(0.001);
        Build(net);
        points = 0;
        for (const auto& line : net.XLines()) points += line.size();
        for (const auto& line : net.YLines()) points += line.size();
    }
    state.counters["triangles"] = TheTerrain().triangles;
    state.counters["spacing"] = Spacing();
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_PencilNet)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_PencilBends(benchmark::State& state)
{
    TheNet();
    std::size_t bends = 0;
    for (auto _ : state) bends = Bends().size();
    state.counters["bends"] = static_cast<double>(bends);
}
BENCHMARK(BM_PencilBends)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_PencilTrace(benchmark::State& state)
{
    const ClPointList bends = Bends();
    std::size_t chains = 0;
    for (auto _ : state) {
        ClPointList points = bends;
        std::vector<ClPointList> traced;
        MatSideTracer().Trace(points, traced, Spacing() * std::numbers::sqrt2 * 1.1 + 1e-8);
        chains = traced.size();
    }
    state.counters["bends"] = static_cast<double>(bends.size());
    state.counters["chains"] = static_cast<double>(chains);
}
BENCHMARK(BM_PencilTrace)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_PencilProbes(benchmark::State& state)
{
    const Terrain& t = TheTerrain();
    const std::vector<ClPointList> chains = Chains();
    TracedChainSettings settings;
    settings.cutter = &t.cutter;
    settings.target = t.surface.get();
    settings.floor = t.box.min.z;
    settings.tolerance = kTolerance;
    settings.maxRadius = t.cutter.MaxRadius();
    settings.closingDistance = Spacing() * std::numbers::sqrt2 * 1.1 + 1e-8;
    settings.skipHidden = true;
    long probes = 0;
    std::size_t kept = 0;
    for (auto _ : state) {
        probes = 0;
        kept = 0;
        for (const ClPointList& chain : chains) {
            const std::optional<processed_points> record = ProcessTracedChain(chain, settings);
            if (!record) continue;
            ++kept;
            const CPolyline& p = record->points;
            for (int i = 0; i + 1 < p.Size(); ++i) probes += p[i].DistanceXY(p[i + 1]) > 0.0 ? 2 : 0;
        }
    }
    state.counters["chains"] = static_cast<double>(chains.size());
    state.counters["kept"] = static_cast<double>(kept);
    state.counters["probes"] = static_cast<double>(probes);
    state.counters["probes_per_s"] =
        benchmark::Counter(static_cast<double>(probes), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PencilProbes)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_PencilPasses(benchmark::State& state)
{
    const Terrain& t = TheTerrain();
    const auto op = Pencil();
    rv::cl_net& net = *TheNet();
    const OnProcessors pin(static_cast<int>(state.range(0)));
    std::size_t passes = 0, points = 0;
    for (auto _ : state) {
        const rvOpPencil::passes_t made =
            op->TracePasses(net, t.surface, t.cutter, kTolerance, t.box, t.region, RigidTransform());
        passes = points = 0;
        for (const auto* list : {&made.pencil, &made.closed, &made.open}) {
            passes += list->size();
            for (const CPolyline& p : *list) points += static_cast<std::size_t>(p.Size());
        }
    }
    state.counters["passes"] = static_cast<double>(passes);
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_PencilPasses)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_PencilCalculate(benchmark::State& state)
{
    const Terrain& t = TheTerrain();
    const OnProcessors pin(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const auto op = Pencil();
        auto net = std::make_shared<rv::cl_net>(0.001);
        benchmark::DoNotOptimize(op->Calculate(t.surface, net, t.box, t.region, RigidTransform(), MakeProgress()));
    }
}
BENCHMARK(BM_PencilCalculate)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_CompositeCalculate(benchmark::State& state)
{
    const Terrain& t = TheTerrain();
    const OnProcessors pin(static_cast<int>(state.range(0)));
    using Clock = std::chrono::steady_clock;
    double shares[3] = {0, 0, 0};
    for (auto _ : state) {
        rvOpFinish op;
        op.SetTool(t.tool);
        op.SetTolerance(Dimension::MM(kTolerance));
        op.SetStepdown(Dimension::MM((t.box.max.z - t.box.min.z) / (kLevels + 0.5)));
        op.SetStepover(Dimension::MM(1.0));
        auto progress = MakeProgress();
        auto net = std::make_shared<rv::cl_net>(0.001);
        // The parts' ends, seen on the progress tree: the waterline's and the
        // parallel finish's nodes are finished when they end.
        Clock::time_point ends[2];
        std::atomic<bool> done{false};
        std::thread watch([&] {
            int next = 0;
            while (!done && next < 2) {
                if (progress->ChildCount() == 3 && progress->GetChild(next)->GetProgress() >= 1.0)
                    ends[next++] = Clock::now();
                else
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
        const Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(op.Calculate(t.surface, net, t.box, t.region, RigidTransform(), progress));
        const Clock::time_point end = Clock::now();
        done = true;
        watch.join();
        const double total = std::chrono::duration<double>(end - start).count();
        shares[0] = std::chrono::duration<double>(ends[0] - start).count() / total;
        shares[1] = std::chrono::duration<double>(ends[1] - ends[0]).count() / total;
        shares[2] = std::chrono::duration<double>(end - ends[1]).count() / total;
    }
    state.counters["waterline_share"] = shares[0];
    state.counters["parallel_share"] = shares[1];
    state.counters["pencil_share"] = shares[2];
}
BENCHMARK(BM_CompositeCalculate)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The calculations log their timings at info level; the tables are easier
// to read without them.
const bool kQuiet = [] {
    spdlog::set_level(spdlog::level::warn);
    return true;
}();

}  // namespace
