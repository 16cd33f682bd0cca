// The parallel finish over a relief: a 60 x 60 mm terrain of 15,138
// triangles (rolling hills, a mesa with steep sides, a sharp ridge, a crater
// and a scatter of small bumps on an 87 x 87 grid), finished along X by a
// 6 mm ball at a tolerance of 0.01 mm with raster lines 0.2 mm apart, the
// part fed to the cutting surface as the mesh geometry feeds a welded mesh.
// BM_ParallelFinish/<threads>: 1 runs the calculation with the process
// bound to one processor (every pool it makes inherits the binding); 0
// leaves every hardware thread to it.
// BM_ParallelFinishFine: the same relief on a 160 x 160 grid (51,200
// triangles), a 6 mm ball at a tolerance of 0.025 mm with raster lines
// 0.6 mm apart, every hardware thread.
// Counters: drops made (every drop of the projection, the refinement, the
// joins and the links), drops per second of the whole calculation, the
// largest arena of a pass (MB) and the peak resident memory.
#include "camlib/cl_geometry.h"
#include "camlib/machine_region.h"
#include "camlib/op_parallel_finish.h"
#include "camlib/tool.h"
#include "rv/bounding_box.h"
#include "rv/polylinef.h"
#include "rv/progress.h"
#include "rv/rigid_transform.h"

#include <benchmark/benchmark.h>

#include <sched.h>
#include <sys/resource.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int kGrid = 87;       // squares a side
constexpr int kFineGrid = 160;  // squares a side of the fine relief
constexpr double kSide = 60.0;  // mm
constexpr double kTolerance = 0.01;
constexpr double kStepover = 0.2;

using Triangle = std::array<Point, 3>;

// The drops of the threads that have ended, and those of the running thread.
std::atomic<long long> gEndedDrops{0};
struct ThreadDrops {
    long long count = 0;
    ~ThreadDrops() { gEndedDrops.fetch_add(count, std::memory_order_relaxed); }
};
thread_local ThreadDrops tDrops;

// The cutting surface, counting its drops per thread.
class CountingGeometry final : public rv::cl_geometry {
public:
    using rv::cl_geometry::cl_geometry;
    bool Drop(CLPoint& point, const drop_cutter& cutter, bool skipHidden) const override
    {
        ++tDrops.count;
        return rv::cl_geometry::Drop(point, cutter, skipHidden);
    }
};

double Height(double x, double y, std::mt19937& rng)
{
    // Rolling hills.
    double z = 6.0 + 3.0 * std::sin(x / 9.0) * std::cos(y / 7.0) + 1.5 * std::sin(0.31 * x + 0.23 * y);
    // A mesa: a plateau 6 mm up with sides rising 6 in 1 mm.
    const double r = std::hypot(x - 40.0, y - 20.0);
    z += 6.0 * std::clamp(9.0 - r, 0.0, 1.0);
    // A sharp ridge along a diagonal.
    const double d = std::fabs((x - y) / std::numbers::sqrt2 + 15.0);
    z += std::max(0.0, 4.0 - 1.5 * d);
    // A crater.
    const double c = std::hypot(x - 18.0, y - 42.0);
    z -= 3.0 * std::exp(-c * c / 20.0);
    // Small bumps.
    if (std::uniform_int_distribution<int>(0, 40)(rng) == 0) z += std::uniform_real_distribution<double>(0.2, 1.2)(rng);
    return z;
}

// The relief on a grid of `grid` squares a side.
std::vector<Triangle> Terrain(int grid)
{
    std::mt19937 rng(20260101u);
    const double step = kSide / grid;
    std::vector<double> z(static_cast<std::size_t>((grid + 1) * (grid + 1)));
    for (int j = 0; j <= grid; ++j)
        for (int i = 0; i <= grid; ++i)
            z[static_cast<std::size_t>(j * (grid + 1) + i)] = Height(i * step, j * step, rng);
    const auto at = [&](int i, int j) {
        return Point(static_cast<float>(i * step), static_cast<float>(j * step),
                     static_cast<float>(z[static_cast<std::size_t>(j * (grid + 1) + i)]));
    };
    std::vector<Triangle> triangles;
    for (int j = 0; j < grid; ++j) {
        for (int i = 0; i < grid; ++i) {
            triangles.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            triangles.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    }
    return triangles;
}

Point Normal(const Triangle& t)
{
    Point n = (t[1] - t[0]).Cross(t[2] - t[0]);
    n.TryMakeUnit();
    return n;
}

// Every distinct vertex once (with its first triangle's normal), every
// distinct edge once, every triangle; grid sized as the set-up sizes it.
std::shared_ptr<CountingGeometry> Surface(const std::vector<Triangle>& triangles)
{
    BoundingBox box;
    for (const Triangle& t : triangles)
        for (const Point& p : t) box.Extend(p);
    const int cells = static_cast<int>(std::sqrt(static_cast<double>(triangles.size())));
    auto surface = std::make_shared<CountingGeometry>(box, cells, cells, kTolerance, true);
    using Key = std::tuple<double, double, double>;
    const auto key = [](const Point& p) { return Key(p.x, p.y, p.z); };
    std::map<Key, Point> vertices;
    std::map<std::pair<Key, Key>, std::pair<std::pair<Point, Point>, Point>> edges;
    for (const Triangle& t : triangles) {
        const Point n = Normal(t);
        for (std::size_t i = 0; i < 3; ++i) {
            vertices.emplace(key(t[i]), n);
            const Point& a = t[i];
            const Point& b = t[(i + 1) % 3];
            edges.emplace(key(a) < key(b) ? std::make_pair(key(a), key(b)) : std::make_pair(key(b), key(a)),
                          std::make_pair(std::make_pair(a, b), n));
        }
    }
    for (const auto& [k, n] : vertices)
        surface->AddPoint(Point(std::get<0>(k), std::get<1>(k), std::get<2>(k)), n, false, false);
    for (const auto& [k, e] : edges) surface->AddLine(e.first.first, e.first.second, e.second, false, false);
    for (const Triangle& t : triangles) surface->AddTriangle(t[0], t[1], t[2], false);
    surface->Finalize(MakeProgress());
    return surface;
}

// Binds the calling thread, and every thread it starts while bound, to one
// processor; the old binding comes back at the end.
class OneProcessor {
public:
    explicit OneProcessor(bool bind)
    {
        if (!bind || sched_getaffinity(0, sizeof(saved_), &saved_) != 0) return;
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &saved_)) {
                CPU_SET(cpu, &one);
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

double PeakResidentMB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// One calculation per iteration over the triangles.
void RunParallelFinish(benchmark::State& state, const std::vector<Triangle>& triangles, double tolerance,
                       double stepover, bool single)
{
    const std::shared_ptr<CountingGeometry> surface = Surface(triangles);
    const BoundingBox part = surface->GetBoundingBox();
    const BoundingBox box(Point(0, 0, part.min.z - 1.0), Point(kSide, kSide, part.max.z + 1.0));
    const auto s = static_cast<float>(kSide);
    const MachineRegion::Polylines region(
        std::vector<CPolylinef>{CPolylinef(Pointf(0, 0, 0), Pointf(s, 0, 0), Pointf(s, s, 0), Pointf(0, s, 0))});

    for (auto _ : state) {
        rvOpParallelFinish op;
        auto tool = MakeBallTool(1, 6.0, 20.0, 6.0, 50.0, 2);
        tool->SetUnits(1);
        op.SetTool(tool);
        op.SetTolerance(Dimension::MM(tolerance));
        op.SetStepover(Dimension::MM(stepover));
        op.SetDirection(static_cast<int>(RasterDirection::AlongX));

        const OneProcessor bound(single);
        gEndedDrops = 0;
        tDrops.count = 0;
        const auto start = std::chrono::steady_clock::now();
        const bool ok = op.Calculate(surface, nullptr, box, region, RigidTransform(), MakeProgress());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        if (!ok) state.SkipWithError("the calculation failed");

        const long long drops = gEndedDrops.load() + tDrops.count;
        state.counters["drops"] = static_cast<double>(drops);
        state.counters["drops_per_s"] = static_cast<double>(drops) / seconds;
        state.counters["arena_peak_MB"] = static_cast<double>(op.GetArenaPeakBytes()) / (1024.0 * 1024.0);
        state.counters["peak_rss_MB"] = PeakResidentMB();
    }
    state.counters["triangles"] = static_cast<double>(triangles.size());
}

void BM_ParallelFinish(benchmark::State& state)
{
    const bool single = state.range(0) == 1;
    static const std::vector<Triangle> triangles = Terrain(kGrid);
    RunParallelFinish(state, triangles, kTolerance, kStepover, single);
    state.SetLabel(std::string("ball 6 mm, t 0.01, stepover 0.2, ") + (single ? "one processor" : "all processors"));
}

void BM_ParallelFinishFine(benchmark::State& state)
{
    static const std::vector<Triangle> triangles = Terrain(kFineGrid);
    RunParallelFinish(state, triangles, 0.025, 0.6, false);
    state.SetLabel("51,200 triangles, ball 6 mm, t 0.025, stepover 0.6, all processors");
}
BENCHMARK(BM_ParallelFinish)
    ->ArgName("single")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_ParallelFinishFine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
