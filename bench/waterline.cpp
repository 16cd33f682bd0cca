// The waterline finish's hot loops on a terrain of about 50,000 triangles
// (100 x 100 mm: hills with flanks up to about 50 degrees, a valley, a mesa
// with walls steeper than 80 degrees, a crater and a few spires), fed as the
// set-up feeds a mesh; a 6 mm flat end mill at a tolerance of 0.01 mm, the
// net 0.2 mm apart, 20 levels from the terrain's top down to its bottom.
//
//   BM_WaterlineNet            the net's build (on its own pool of all
//                              hardware threads), points per line counted
//   BM_WaterlineLevels/T/R     the level tasks of the 20 levels (crossings,
//                              filtering, settling, tracing, refining,
//                              closing, orienting, splitting) on T threads
//                              (0: all); R 0 leaves the moves between
//                              crossings straight and looks for no crossing
//                              the net's lines stepped over (the time before
//                              the refinement that makes the contours
//                              exact), 1 refines (after); counters:
//                              s_per_level, wall time per level; crossings,
//                              of the net with a level, on average; profiles
//                              and their points
//   BM_WaterlineReorder        1000 stacks of one level put in order: loops
//                              of radius 0.5 to 6 mm at random over the
//                              terrain, a quarter of them open
//   BM_WaterlineCalculate/T    the whole calculation on T slicing threads
//
// Goals: 0.145 s per level on one thread; the refinement (R 1) at most
// 25 % slower than without it (R 0), on one thread pinned to one core:
//   taskset -c 3 bench/bench_waterline --benchmark_filter='Levels/threads:1'
//       --benchmark_repetitions=5
#include "camlib/cl_geometry.h"
#include "camlib/cl_net.h"
#include "camlib/clearance_target.h"
#include "camlib/machine_region.h"
#include "camlib/op_waterline.h"
#include "camlib/polygon_geometry.h"
#include "camlib/tool.h"
#include "camlib/waterline_stacks.h"
#include "rv/face.h"
#include "rv/indexed_polygon_object.h"
#include "rv/parallel_for.h"
#include "rv/progress.h"

#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr double kSize = 100.0;
constexpr int kCells = 159;  // 2 * 159^2 = 50,562 triangles
constexpr double kTolerance = 0.01;
constexpr double kSpacing = 0.2;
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

ClearanceTarget TargetOf(const Terrain& t)
{
    ClearanceTarget target;
    target.dropTarget = t.surface;
    target.region = &t.region;
    target.spareTolerance = kTolerance;
    target.floor = t.box.min.z;
    target.top = t.box.max.z;
    target.reductionTolerance = 0.2 * kTolerance;
    target.cutter = t.cutter;
    target.tolerance = kTolerance;
    target.step = kSpacing;
    return target;
}

double Stepdown(const Terrain& t)
{
    return (t.box.max.z - t.box.min.z) / (kLevels + 0.5);
}

std::shared_ptr<rv::cl_net> TheNet()
{
    static const std::shared_ptr<rv::cl_net> net = [] {
        const Terrain& t = TheTerrain();
        auto n = std::make_shared<rv::cl_net>(0.001);
        n->Build(t.surface, t.box, kSpacing, kTolerance / 5.0, t.cutter, t.box.min.z, kTolerance, MakeProgress());
        return n;
    }();
    return net;
}

void BM_WaterlineNet(benchmark::State& state)
{
    const Terrain& t = TheTerrain();
    std::size_t points = 0;
    for (auto _ : state) {
        rv::cl_net net(0.001);
        net.Build(t.surface, t.box, kSpacing, kTolerance / 5.0, t.cutter, t.box.min.z, kTolerance, MakeProgress());
        points = 0;
        for (const auto& line : net.XLines()) points += line.size();
        for (const auto& line : net.YLines()) points += line.size();
    }
    state.counters["triangles"] = t.triangles;
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_WaterlineNet)->Iterations(1)->Unit(benchmark::kSecond);

void BM_WaterlineLevels(benchmark::State& state)
{
    const Terrain& t = TheTerrain();
    const ClearanceTarget target = TargetOf(t);
    rvOpWaterline op;
    op.SetTool(t.tool);
    op.SetTolerance(Dimension::MM(kTolerance));
    op.SetStepdown(Dimension::MM(Stepdown(t)));
    op.SetWorkingState(TheNet(), t.box, &target);
    op.SetRefineContours(state.range(1) != 0);
    std::size_t profiles = 0, points = 0, crossings = 0;
    const int threads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        op.MakeLevels(MakeProgress());
        std::vector<rvOpWaterline::level_t>& levels = op.Levels();
        state.ResumeTiming();
        const auto task = [&](int begin, int end) {
            for (int i = begin; i < end; ++i) op.SliceLevel(levels[static_cast<std::size_t>(i)]);
        };
        if (threads == 1)
            task(0, static_cast<int>(levels.size()));
        else
            ParallelFor(static_cast<int>(levels.size()), task, -1);
        state.PauseTiming();
        profiles = points = crossings = 0;
        for (const auto& level : levels) {
            ClPointList list;
            TheNet()->FindLevelCrossings(list, level.height);
            crossings += list.size();
            profiles += level.profiles.size();
            for (const auto& p : level.profiles) points += static_cast<std::size_t>(p->path.Size());
        }
        state.ResumeTiming();
    }
    state.counters["levels"] = static_cast<double>(op.Levels().size());
    state.counters["profiles"] = static_cast<double>(profiles);
    state.counters["points"] = static_cast<double>(points);
    state.counters["crossings"] = static_cast<double>(crossings) / kLevels;
    state.counters["s_per_level"] = benchmark::Counter(static_cast<double>(kLevels),
                                                       benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}
BENCHMARK(BM_WaterlineLevels)
    ->ArgNames({"threads", "refine"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

void BM_WaterlineReorder(benchmark::State& state)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> at(0.0, kSize), radius(0.5, 6.0);
    std::vector<std::shared_ptr<rvOpWaterline::stack_t>> given;
    for (int k = 0; k < 1000; ++k) {
        auto stack = std::make_shared<rvOpWaterline::stack_t>();
        const double cx = at(rng), cy = at(rng), r = radius(rng);
        const bool open = k % 4 == 0;
        const int n = 48;
        for (int i = 0; i <= (open ? n / 2 : n); ++i) {
            const double a = 2.0 * std::numbers::pi * (i % n) / n;
            stack->path.Add(cx + r * std::cos(a), cy + r * std::sin(a), 5.0);
        }
        stack->height = 5.0;
        given.push_back(stack);
    }
    for (auto _ : state) {
        std::vector<std::shared_ptr<rvOpWaterline::stack_t>> stacks = given;
        ReorderStacks(stacks, MakeProgress());
        benchmark::DoNotOptimize(stacks.data());
    }
    state.counters["stacks"] = 1000;
}
BENCHMARK(BM_WaterlineReorder)->Iterations(1)->Unit(benchmark::kSecond);

void BM_WaterlineCalculate(benchmark::State& state)
{
    const Terrain& t = TheTerrain();
    for (auto _ : state) {
        rvOpWaterline op;
        op.SetTool(t.tool);
        op.SetTolerance(Dimension::MM(kTolerance));
        op.SetStepdown(Dimension::MM(Stepdown(t)));
        op.SetSliceThreads(static_cast<int>(state.range(0)));
        // The net of the other benchmarks: the operation's own spacing
        // would differ from 0.2 mm, so the calculation builds its own.
        auto net = std::make_shared<rv::cl_net>(0.001);
        benchmark::DoNotOptimize(op.Calculate(t.surface, net, t.box, t.region, RigidTransform(), MakeProgress()));
    }
    state.counters["spacing"] = rvOpWaterline::SampleSpacing(t.cutter, kTolerance);
}
BENCHMARK(BM_WaterlineCalculate)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The calculations log their timings at info level; the tables are easier
// to read without them.
const bool kQuiet = [] {
    spdlog::set_level(spdlog::level::warn);
    return true;
}();

}  // namespace
