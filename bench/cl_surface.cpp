// The cutting surface's hot loops: dropping cutters onto the cutter-location
// geometry, finalising it, and building the cutter-location net.
//
// Surfaces (fed as the mesh geometry feeds a welded mesh: every vertex, every
// edge and every triangle once):
//   0  terrain 100 x 100 mm, 10^5 triangles
//   1  terrain 100 x 100 mm, 10^6 triangles
//   2  terrain 31.6 x 31.6 mm, 10^5 triangles: the local density of 1, so
//      that 1 against 2 shows what the size of the mesh costs a drop
//   3  sphere of radius 45 mm, 2 x 10^5 triangles
// Cutters: 0 ball 6 mm, 1 flat 3 mm, 2 bull nose 6 mm with corner radius 1.
// Drops: 10^6 random axis positions over the surface's box, from below the
// part, on one thread or on a pool of all hardware threads (chunks of 1000).
// Counters: drops per second, processor time per drop, heap allocations per
// drop (counted by the replaced operator new), peak resident memory of the
// process, load average.
#include "camlib/cl_geometry.h"
#include "camlib/cl_net.h"
#include "camlib/drop_cutter.h"
#include "rv/progress.h"
#include "rv/thread_pool.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {
std::atomic<long long> gAllocations{0};
}  // namespace

void* operator new(std::size_t size)
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// GCC takes the malloc inside the replaced operator new for a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

constexpr double kPi = 3.141592653589793;
// The number of drops per run; the environment variable
// RIVELTO_BENCH_DROPS may lower it for single-thread runs on a busy machine.
int DropCount()
{
    static const int count = [] {
        const char* text = std::getenv("RIVELTO_BENCH_DROPS");
        const int n = text ? std::atoi(text) : 0;
        return n > 0 ? n : 1'000'000;
    }();
    return count;
}

// An indexed triangle mesh: vertices and corner index triples.
struct Mesh {
    std::vector<Point> vertices;
    std::vector<std::array<std::uint32_t, 3>> triangles;
};

Mesh TerrainMesh(int triangles, double size)
{
    const int n = static_cast<int>(std::lround(std::sqrt(triangles / 2.0)));
    const double step = size / n;
    Mesh mesh;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> noise(-0.02, 0.02);
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
            const double x = i * step, y = j * step;
            const double z = 8.0 * std::sin(x / 13.0) * std::cos(y / 9.0) + 2.0 * std::sin(0.7 * x + 0.4 * y) + noise(random);
            mesh.vertices.emplace_back(x, y, z);
        }
    }
    const auto at = [n](int i, int j) { return static_cast<std::uint32_t>(j * (n + 1) + i); };
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            mesh.triangles.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            mesh.triangles.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    }
    return mesh;
}

Mesh SphereMesh(int triangles, double radius, const Point& centre)
{
    // rings x sectors x 2 triangles, the pole caps as fans.
    const int sectors = static_cast<int>(std::lround(std::sqrt(triangles * 0.8)));
    const int rings = triangles / (2 * sectors) + 1;
    Mesh mesh;
    mesh.vertices.push_back(centre + Point(0, 0, radius));
    for (int r = 1; r < rings; ++r) {
        const double polar = kPi * r / rings;
        for (int s = 0; s < sectors; ++s) {
            const double azimuth = 2.0 * kPi * s / sectors;
            mesh.vertices.push_back(centre + Point(radius * std::sin(polar) * std::cos(azimuth),
                                                   radius * std::sin(polar) * std::sin(azimuth),
                                                   radius * std::cos(polar)));
        }
    }
    mesh.vertices.push_back(centre + Point(0, 0, -radius));
    const auto ring = [sectors](int r, int s) { return static_cast<std::uint32_t>(1 + (r - 1) * sectors + s % sectors); };
    const auto south = static_cast<std::uint32_t>(mesh.vertices.size() - 1);
    for (int s = 0; s < sectors; ++s) {
        mesh.triangles.push_back({0, ring(1, s), ring(1, s + 1)});
        for (int r = 1; r + 1 < rings; ++r) {
            mesh.triangles.push_back({ring(r, s), ring(r + 1, s), ring(r + 1, s + 1)});
            mesh.triangles.push_back({ring(r, s), ring(r + 1, s + 1), ring(r, s + 1)});
        }
        mesh.triangles.push_back({ring(rings - 1, s), south, ring(rings - 1, s + 1)});
    }
    return mesh;
}

BoundingBox BoxOf(const Mesh& mesh)
{
    BoundingBox box;
    for (const Point& p : mesh.vertices) box.Extend(p);
    return box;
}

Point NormalOf(const Mesh& mesh, const std::array<std::uint32_t, 3>& t)
{
    const Point &a = mesh.vertices[t[0]], &b = mesh.vertices[t[1]], &c = mesh.vertices[t[2]];
    Point n = (a - b).Cross(c - b);
    if (!n.TryMakeUnit()) return Point(0, 0, 1);
    return n.z < 0 ? n * -1.0 : n;
}

// Every vertex, every edge once and every triangle, as the mesh geometry
// feeds a welded mesh.
std::shared_ptr<rv::cl_geometry> Feed(const Mesh& mesh)
{
    auto geometry = MakeClGeometry(BoxOf(mesh), static_cast<int>(mesh.triangles.size()), 1e-6, 0.0, true);
    std::vector<Point> vertexNormals(mesh.vertices.size(), Point(0, 0, 1));
    struct Edge {
        std::uint32_t a, b, t;
    };
    std::vector<Edge> edges;
    edges.reserve(mesh.triangles.size() * 3);
    for (std::uint32_t k = 0; k < mesh.triangles.size(); ++k) {
        const auto& t = mesh.triangles[k];
        for (int c = 0; c < 3; ++c) {
            const std::uint32_t a = t[static_cast<std::size_t>(c)], b = t[static_cast<std::size_t>((c + 1) % 3)];
            edges.push_back({std::min(a, b), std::max(a, b), k});
            vertexNormals[a] = NormalOf(mesh, t);
        }
    }
    std::sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.a != r.a ? l.a < r.a : l.b < r.b; });
    edges.erase(std::unique(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.a == r.a && l.b == r.b; }),
                edges.end());
    for (std::size_t v = 0; v < mesh.vertices.size(); ++v) geometry->AddPoint(mesh.vertices[v], vertexNormals[v], false, false);
    for (const Edge& e : edges) {
        geometry->AddLine(mesh.vertices[e.a], mesh.vertices[e.b], NormalOf(mesh, mesh.triangles[e.t]), false, false);
    }
    for (const auto& t : mesh.triangles) {
        geometry->AddTriangle(mesh.vertices[t[0]], mesh.vertices[t[1]], mesh.vertices[t[2]], false);
    }
    return geometry;
}

Mesh MakeSurface(int which)
{
    switch (which) {
    case 0: return TerrainMesh(100'000, 100.0);
    case 1: return TerrainMesh(1'000'000, 100.0);
    case 2: return TerrainMesh(100'000, 100.0 / std::sqrt(10.0));
    default: return SphereMesh(200'000, 45.0, Point(50, 50, 0));
    }
}

const char* kSurfaceNames[] = {"terrain 1e5 on 100 mm", "terrain 1e6 on 100 mm", "terrain 1e5 on 31.6 mm",
                               "sphere 2e5"};

double PeakResidentMB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0.0;
}

double LoadAverage()
{
    std::ifstream load("/proc/loadavg");
    double one = 0.0;
    load >> one;
    return one;
}

// Finalised surfaces, built on first use and kept for the whole run.
std::shared_ptr<rv::cl_geometry> Surface(int which)
{
    static std::shared_ptr<rv::cl_geometry> surfaces[4];
    auto& surface = surfaces[which];
    if (!surface) {
        surface = Feed(MakeSurface(which));
        surface->Finalize(MakeProgress());
    }
    return surface;
}

drop_cutter Cutter(int which)
{
    switch (which) {
    case 0: return drop_cutter(3, 3, 3, 20, 3, 0);     // ball 6
    case 1: return drop_cutter(1.5, 1.5, 0, 20, 1.5, 0);  // flat 3
    default: return drop_cutter(3, 3, 1, 20, 3, 0);     // bull 6 r1
    }
}
const char* kCutterNames[] = {"ball 6", "flat 3", "bull 6 r1"};

std::vector<CLPoint> RandomPoints(const BoundingBox& box, double floor)
{
    std::mt19937 random(42);
    std::uniform_real_distribution<double> x(box.min.x, box.max.x), y(box.min.y, box.max.y);
    const int drops = DropCount();
    std::vector<CLPoint> points;
    points.reserve(static_cast<std::size_t>(drops));
    for (int k = 0; k < drops; ++k) points.emplace_back(Point(x(random), y(random), floor));
    return points;
}

// Args: surface, cutter, threads (0: all hardware threads).
void BM_Drop(benchmark::State& state)
{
    const int surfaceIndex = static_cast<int>(state.range(0));
    const rv::cl_geometry& surface = *Surface(surfaceIndex);
    const drop_cutter cutter = Cutter(static_cast<int>(state.range(1)));
    const int threads = state.range(2) > 0 ? static_cast<int>(state.range(2))
                                           : rv::ThreadPool::DefaultWorkerCount(std::thread::hardware_concurrency());
    const BoundingBox box = surface.GetBoundingBox();
    const std::vector<CLPoint> start = RandomPoints(box, box.min.z - 10.0);
    const int drops = static_cast<int>(start.size());
    std::vector<CLPoint> points;
    long long allocations = 0;
    double seconds = 0.0, cpuSeconds = 0.0;
    const double load = LoadAverage();
    for (auto _ : state) {
        points = start;
        const long long before = gAllocations.load();
        const auto t0 = std::chrono::steady_clock::now();
        const std::clock_t c0 = std::clock();
        if (threads == 1) {
            for (CLPoint& p : points) surface.Drop(p, cutter, false);
        } else {
            rv::ThreadPool pool(threads);
            pool.ParallelFor(drops, [&](int begin, int end) {
                for (int k = begin; k < end; ++k) surface.Drop(points[static_cast<std::size_t>(k)], cutter, false);
            }, 1000);
            pool.Finish(true);
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        cpuSeconds = static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
        state.SetIterationTime(seconds);
        allocations = gAllocations.load() - before;
        benchmark::DoNotOptimize(points.data());
    }
    state.SetItemsProcessed(state.iterations() * drops);
    state.counters["drops_per_s"] = drops / seconds;
    state.counters["us_per_drop"] = seconds * 1e6 / drops;
    // Processor time of all threads per drop: the work, whatever the load.
    state.counters["cpu_us_per_drop"] = cpuSeconds * 1e6 / drops;
    state.counters["drops"] = drops;
    state.counters["allocs_per_drop"] = static_cast<double>(allocations) / drops;
    state.counters["threads"] = threads;
    state.counters["peak_MB"] = PeakResidentMB();
    state.counters["load"] = load;
    state.SetLabel(std::string(kSurfaceNames[surfaceIndex]) + ", " + kCutterNames[state.range(1)]);
}
BENCHMARK(BM_Drop)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2}, {1, 0}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Feeding and finalising a surface (built afresh each time).
void BM_Finalize(benchmark::State& state)
{
    const int surfaceIndex = static_cast<int>(state.range(0));
    const Mesh mesh = MakeSurface(surfaceIndex);
    double feedSeconds = 0.0, finalizeSeconds = 0.0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        auto geometry = Feed(mesh);
        const auto t1 = std::chrono::steady_clock::now();
        geometry->Finalize(MakeProgress());
        const auto t2 = std::chrono::steady_clock::now();
        feedSeconds = std::chrono::duration<double>(t1 - t0).count();
        finalizeSeconds = std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(finalizeSeconds);
        state.counters["grid_cells"] = static_cast<double>(geometry->GridWidth()) * geometry->GridHeight();
        state.counters["memory_use_MB"] = geometry->MemoryUse() / 1048576.0;
    }
    state.counters["feed_s"] = feedSeconds;
    state.counters["finalize_s"] = finalizeSeconds;
    state.counters["peak_MB"] = PeakResidentMB();
    state.SetLabel(kSurfaceNames[surfaceIndex]);
}
BENCHMARK(BM_Finalize)->DenseRange(0, 3)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A net over the 100 x 100 mm terrain of 10^5 triangles, spacing
// 0.1 mm, ball 6 mm, refinement resolution 0.02 mm, deviation 0.005 mm.
void BM_NetBuild(benchmark::State& state)
{
    const int surfaceIndex = static_cast<int>(state.range(0));
    const std::shared_ptr<rv::cl_geometry> target = Surface(surfaceIndex);
    const BoundingBox box(Point(0, 0, 0), Point(100, 100, 10));
    std::size_t points = 0;
    for (auto _ : state) {
        rv::cl_net net(0.001);
        const auto t0 = std::chrono::steady_clock::now();
        net.Build(target, box, 0.1, 0.02, Cutter(0), -20.0, 0.005, MakeProgress());
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        points = 0;
        for (const auto& line : net.XLines()) points += line.size();
        for (const auto& line : net.YLines()) points += line.size();
    }
    state.counters["net_points"] = static_cast<double>(points);
    state.counters["peak_MB"] = PeakResidentMB();
    state.counters["load"] = LoadAverage();
    state.SetLabel(kSurfaceNames[surfaceIndex]);
}
BENCHMARK(BM_NetBuild)->Arg(0)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
