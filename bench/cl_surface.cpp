// The cutting surface's hot loops: dropping cutters onto the cutter-location
// geometry, finalising it, and building the cutter-location net.
//
// Surfaces (fed as the mesh geometry feeds a welded mesh: every vertex, every
// edge and every triangle once):
//   0  terrain 100 x 100 mm, 10^5 triangles
//   1  terrain 100 x 100 mm, 10^6 triangles
//   2  terrain 31.6 x 31.6 mm, 10^5 triangles: the local density of 1 (100
//      triangles per mm^2) on a tenth of the area, so that 1 against 2 shows
//      what the size of the mesh alone costs a drop
//   3  sphere of radius 45 mm, 2 x 10^5 triangles
// Cutters: 0 ball 6 mm, 1 flat 3 mm, 2 bull nose 6 mm with corner radius 1.
// Drops: 10^6 random axis positions (RIVELTO_BENCH_DROPS may lower the count)
// over the surface's box less the cutter's radius on every side, so that
// every cutter stands wholly over the surface on every terrain, from below
// the part; on one thread, on 8 and on all hardware threads (chunks of 1000
// on a pool made before the clock starts, its workers warmed up).
// BM_SetupFeed: the surface as the set-up calculation builds it, through
// polygon_geometry::FeedTarget with its smallest feature a third of the
// cutter's width at the tolerance's depth, for the terrains 0 and 1, the
// ball and the flat cutter, at tolerances 0.0025, 0.05 and 0.25 mm: its feed
// and Finalize time, the objects fed, its memory use and drops per second on
// one thread (at most 10^5 drops).
// BM_Growth: how the set-up's feed and a drop grow with the part: terrains
// of 10^4, 10^5 and 10^6 triangles at 10 triangles per mm^2 (1x) and at 100
// (10x), fed through polygon_geometry::FeedTarget as the set-up feeds them
// (ball 6 mm, tolerance 0.01 mm) on 1 thread and on every usable processor
// (the faster of two feeds),
// then 10^5 drops of the ball on one thread: wall and processor time of the
// feed, processor time per drop, the grid's cells and objects per cell. The
// summary gives the feed at 10^6 over the feed at 10^5 (n log n: 12x). On
// cores 2-7, 10^5 against 10^6 at both densities (fewer drops: sooner
// done, a rougher drop figure):
//   RIVELTO_BENCH_DROPS=1000 taskset -c 2-7 bench_cl_surface --benchmark_filter='BM_Growth/[12]/'
// Counters: drops per second, processor time per drop, heap allocations made
// inside the drops (counted by the replaced operator new on the threads
// while they drop) and in the whole timed loop, peak resident memory of the
// process (getrusage), load average. A summary follows Google Benchmark's
// table: throughput by threads and the speed-up, the two terrains of equal
// density, the allocations, Finalize and the net.
#include "camlib/cl_geometry.h"
#include "camlib/cl_net.h"
#include "camlib/drop_cutter.h"
#include "camlib/polygon_geometry.h"
#include "rv/face.h"
#include "rv/indexed_polygon_object.h"
#include "rv/platform/processors.h"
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
#include <limits>
#include <map>
#include <numbers>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <sys/resource.h>

namespace {
std::atomic<long long> gAllocations{0};
// Allocations made while this thread runs drops, and whether it does.
std::atomic<long long> gDropAllocations{0};
thread_local bool tDropping = false;
}  // namespace

void* operator new(std::size_t size)
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (tDropping) gDropAllocations.fetch_add(1, std::memory_order_relaxed);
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
        const double polar = std::numbers::pi * r / rings;
        for (int s = 0; s < sectors; ++s) {
            const double azimuth = 2.0 * std::numbers::pi * s / sectors;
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
    auto geometry = MakeClGeometry(BoxOf(mesh), static_cast<int>(mesh.triangles.size()), 1e-6, true);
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

// Peak resident memory of the process so far (ru_maxrss, kilobytes).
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

// Random axis positions over box less `inset` on every side (the whole box
// when that leaves nothing), all starting at floor.
std::vector<CLPoint> RandomPoints(const BoundingBox& box, double inset, double floor)
{
    std::mt19937 random(42);
    const double x0 = box.min.x + inset, x1 = box.max.x - inset, y0 = box.min.y + inset, y1 = box.max.y - inset;
    std::uniform_real_distribution<double> x(x0 < x1 ? x0 : box.min.x, x0 < x1 ? x1 : box.max.x);
    std::uniform_real_distribution<double> y(y0 < y1 ? y0 : box.min.y, y0 < y1 ? y1 : box.max.y);
    const int drops = DropCount();
    std::vector<CLPoint> points;
    points.reserve(static_cast<std::size_t>(drops));
    for (int k = 0; k < drops; ++k) points.emplace_back(Point(x(random), y(random), floor));
    return points;
}

// The workers of a default pool: one per processor of the affinity set.
int AllThreads()
{
    return rv::ThreadPool::DefaultWorkerCount(static_cast<unsigned>(rv::platform::UsableProcessorCount()));
}

// What the summary needs of each run.
struct DropResult {
    double dropsPerSecond = 0.0;
    double usPerDrop = 0.0;
    double cpuUsPerDrop = 0.0;
    long long dropAllocations = 0;
    long long loopAllocations = 0;
    int drops = 0;
};
std::map<std::tuple<int, int, int>, DropResult> gDropResults;  // (surface, cutter, threads)
struct FinalizeResult {
    double feedSeconds = 0.0, finalizeSeconds = 0.0, objects = 0.0, allocations = 0.0, cells = 0.0;
};
std::map<int, FinalizeResult> gFinalizeResults;
double gNetSeconds = 0.0, gNetPoints = 0.0;

// Drops every point of [begin, end) with allocations counted as the drops'.
void DropRange(const rv::cl_geometry& surface, const drop_cutter& cutter, std::vector<CLPoint>& points, int begin,
               int end)
{
    tDropping = true;
    for (int k = begin; k < end; ++k) surface.Drop(points[static_cast<std::size_t>(k)], cutter, false);
    tDropping = false;
}

// Args: surface, cutter, threads (0: all hardware threads).
void BM_Drop(benchmark::State& state)
{
    const int surfaceIndex = static_cast<int>(state.range(0));
    const int cutterIndex = static_cast<int>(state.range(1));
    const rv::cl_geometry& surface = *Surface(surfaceIndex);
    const drop_cutter cutter = Cutter(cutterIndex);
    const int threads = state.range(2) > 0 ? static_cast<int>(state.range(2)) : AllThreads();
    const BoundingBox box = surface.GetBoundingBox();
    const std::vector<CLPoint> start = RandomPoints(box, cutter.MaxRadius(), box.min.z - 10.0);
    const int drops = static_cast<int>(start.size());
    std::vector<CLPoint> points = start;
    // The pool and each thread's drop tables exist before the clock starts:
    // one warm-up chunk per worker, each held until all have started, so
    // that every worker takes one.
    std::unique_ptr<rv::ThreadPool> pool;
    const int warm = std::min(drops, 500);
    if (threads > 1) {
        pool = std::make_unique<rv::ThreadPool>(threads);
        std::atomic<int> arrived{0};
        pool->ParallelFor(threads, [&](int, int) {
            DropRange(surface, cutter, points, 0, warm);
            arrived.fetch_add(1);
            while (arrived.load() < threads) std::this_thread::yield();
        }, 1);
    } else {
        DropRange(surface, cutter, points, 0, warm);
    }
    long long loopAllocations = 0, dropAllocations = 0;
    double seconds = 0.0, cpuSeconds = 0.0;
    const double load = LoadAverage();
    for (auto _ : state) {
        points = start;
        const long long before = gAllocations.load(), dropBefore = gDropAllocations.load();
        const auto t0 = std::chrono::steady_clock::now();
        const std::clock_t c0 = std::clock();
        if (!pool) {
            DropRange(surface, cutter, points, 0, drops);
        } else {
            pool->ParallelFor(drops, [&](int begin, int end) { DropRange(surface, cutter, points, begin, end); }, 1000);
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        cpuSeconds = static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
        state.SetIterationTime(seconds);
        loopAllocations = gAllocations.load() - before;
        dropAllocations = gDropAllocations.load() - dropBefore;
        benchmark::DoNotOptimize(points.data());
    }
    if (pool) pool->Finish(true);
    state.SetItemsProcessed(state.iterations() * drops);
    state.counters["drops_per_s"] = drops / seconds;
    state.counters["us_per_drop"] = seconds * 1e6 / drops;
    // Processor time of all threads per drop: the work, whatever the load.
    state.counters["cpu_us_per_drop"] = cpuSeconds * 1e6 / drops;
    state.counters["drops"] = drops;
    state.counters["allocs_in_drops"] = static_cast<double>(dropAllocations);
    state.counters["allocs_in_loop"] = static_cast<double>(loopAllocations);
    state.counters["threads"] = threads;
    state.counters["peak_MB"] = PeakResidentMB();
    state.counters["load"] = load;
    state.SetLabel(std::string(kSurfaceNames[surfaceIndex]) + ", " + kCutterNames[cutterIndex]);
    gDropResults[{surfaceIndex, cutterIndex, threads}] =
        DropResult{drops / seconds, seconds * 1e6 / drops, cpuSeconds * 1e6 / drops, dropAllocations, loopAllocations,
                   drops};
}

// Every surface and cutter on 1 thread, on 8 and on all hardware threads
// (when that is not 8).
void DropArguments(benchmark::internal::Benchmark* b)
{
    std::vector<int> threadCounts = {1, 8};
    if (AllThreads() != 8) threadCounts.push_back(AllThreads());
    for (int surface = 0; surface < 4; ++surface) {
        for (int cutter = 0; cutter < 3; ++cutter) {
            for (const int threads : threadCounts) b->Args({surface, cutter, threads});
        }
    }
}
BENCHMARK(BM_Drop)->Apply(DropArguments)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Feeding and finalising a surface (built afresh each time).
void BM_Finalize(benchmark::State& state)
{
    const int surfaceIndex = static_cast<int>(state.range(0));
    const Mesh mesh = MakeSurface(surfaceIndex);
    FinalizeResult result;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        auto geometry = Feed(mesh);
        const auto t1 = std::chrono::steady_clock::now();
        const long long before = gAllocations.load();
        geometry->Finalize(MakeProgress());
        const auto t2 = std::chrono::steady_clock::now();
        result.allocations = static_cast<double>(gAllocations.load() - before);
        result.feedSeconds = std::chrono::duration<double>(t1 - t0).count();
        result.finalizeSeconds = std::chrono::duration<double>(t2 - t1).count();
        result.objects =
            static_cast<double>(geometry->Points().size() + geometry->Lines().size() + geometry->Triangles().size());
        result.cells = static_cast<double>(geometry->GridWidth()) * geometry->GridHeight();
        state.SetIterationTime(result.finalizeSeconds);
        state.counters["grid_cells"] = result.cells;
        state.counters["memory_use_MB"] = geometry->MemoryUse() / 1048576.0;
    }
    state.counters["feed_s"] = result.feedSeconds;
    state.counters["finalize_s"] = result.finalizeSeconds;
    state.counters["objects"] = result.objects;
    // The cells' index lists grow by doubling: a few allocations per cell.
    state.counters["finalize_allocs"] = result.allocations;
    state.counters["peak_MB"] = PeakResidentMB();
    state.SetLabel(kSurfaceNames[surfaceIndex]);
    gFinalizeResults[surfaceIndex] = result;
}
BENCHMARK(BM_Finalize)->DenseRange(0, 3)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The mesh as a part: one indexed mesh of the surface's triangles.
const polygon_geometry& Part(int which)
{
    static polygon_geometry parts[4];
    polygon_geometry& part = parts[which];
    if (part.MeshCount() == 0) {
        const Mesh mesh = MakeSurface(which);
        std::vector<CFace> faces;
        faces.reserve(mesh.triangles.size());
        for (const auto& t : mesh.triangles) {
            faces.emplace_back(mesh.vertices[t[0]], mesh.vertices[t[1]], mesh.vertices[t[2]], NormalOf(mesh, t));
        }
        part.PushMesh(rvIndexedPolygonObject::Build(faces, MeshKind::Part));
    }
    return part;
}

const double kSetupTolerances[] = {0.0025, 0.05, 0.25};

// Args: surface, cutter, tolerance index.
void BM_SetupFeed(benchmark::State& state)
{
    const int surfaceIndex = static_cast<int>(state.range(0));
    const int cutterIndex = static_cast<int>(state.range(1));
    const double tolerance = kSetupTolerances[state.range(2)];
    const polygon_geometry& part = Part(surfaceIndex);
    const drop_cutter cutter = Cutter(cutterIndex);
    const double minFeatureSize = cutter.WidthAtDepth(tolerance) / 3.0;
    std::shared_ptr<rv::cl_geometry> surface;
    double feedSeconds = 0.0, dropSeconds = 0.0, cpuSeconds = 0.0;
    int drops = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        surface = part.FeedTarget(2.0 * cutter.MaxRadius(), minFeatureSize, tolerance, MakeProgress());
        feedSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const BoundingBox box = surface->GetBoundingBox();
        std::vector<CLPoint> points = RandomPoints(box, cutter.MaxRadius(), box.min.z - 10.0);
        points.resize(std::min<std::size_t>(points.size(), 100'000));
        drops = static_cast<int>(points.size());
        const auto t1 = std::chrono::steady_clock::now();
        const std::clock_t c1 = std::clock();
        DropRange(*surface, cutter, points, 0, drops);
        cpuSeconds = static_cast<double>(std::clock() - c1) / CLOCKS_PER_SEC;
        dropSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
        state.SetIterationTime(feedSeconds + dropSeconds);
        benchmark::DoNotOptimize(points.data());
    }
    state.counters["min_feature_mm"] = minFeatureSize;
    state.counters["feed_s"] = feedSeconds;
    state.counters["points"] = static_cast<double>(surface->Points().size());
    state.counters["lines"] = static_cast<double>(surface->Lines().size());
    state.counters["triangles"] = static_cast<double>(surface->Triangles().size());
    state.counters["memory_use_MB"] = surface->MemoryUse() / 1048576.0;
    state.counters["drops_per_s"] = drops / dropSeconds;
    // Processor time per drop: the work, whatever the load.
    state.counters["cpu_us_per_drop"] = cpuSeconds * 1e6 / drops;
    state.SetLabel(std::string(kSurfaceNames[surfaceIndex]) + ", " + kCutterNames[cutterIndex] + ", tolerance " +
                   std::to_string(tolerance));
}
BENCHMARK(BM_SetupFeed)
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1, 2}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Growth series: triangles 10^4, 10^5, 10^6 at 10 (1x) or 100 (10x)
// triangles per mm^2.
const int kGrowthTriangles[] = {10'000, 100'000, 1'000'000};
const double kGrowthDensity[] = {10.0, 100.0};

struct GrowthResult {
    double feedSeconds = 0.0, feedCpuSeconds = 0.0, cpuUsPerDrop = 0.0, cells = 0.0, listedPerCell = 0.0;
    double load = 0.0;
};
std::map<std::tuple<int, int, int>, GrowthResult> gGrowthResults;  // (triangles, density, threads)

// Processor time of the whole process, all threads, in seconds.
double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Args: triangles index, density index, threads (0: every usable processor).
void BM_Growth(benchmark::State& state)
{
    const int n = kGrowthTriangles[state.range(0)];
    const double density = kGrowthDensity[state.range(1)];
    const int threads = state.range(2) > 0 ? static_cast<int>(state.range(2)) : AllThreads();
    const double side = std::sqrt(n / density);
    polygon_geometry part;
    {
        const Mesh mesh = TerrainMesh(n, side);
        std::vector<CFace> faces;
        faces.reserve(mesh.triangles.size());
        for (const auto& t : mesh.triangles) {
            faces.emplace_back(mesh.vertices[t[0]], mesh.vertices[t[1]], mesh.vertices[t[2]], NormalOf(mesh, t));
        }
        part.PushMesh(rvIndexedPolygonObject::Build(faces, MeshKind::Part));
    }
    const drop_cutter cutter = Cutter(0);
    const double tolerance = 0.01;
    rv::ThreadPool pool(threads);
    rv::ThreadPoolScope scope(pool);
    GrowthResult result;
    result.load = LoadAverage();
    for (auto _ : state) {
        // The faster of two feeds: the first one also pays for the pages the
        // process takes from the system, which on a busy virtual machine
        // costs more than the feed's own work.
        std::shared_ptr<rv::cl_geometry> surface;
        result.feedSeconds = std::numeric_limits<double>::infinity();
        for (int run = 0; run < 2; ++run) {
            surface.reset();
            const auto t0 = std::chrono::steady_clock::now();
            const double c0 = ProcessCpuSeconds();
            surface = part.FeedTarget(2.0 * cutter.MaxRadius(), cutter.WidthAtDepth(tolerance) / 3.0, tolerance,
                                      MakeProgress());
            const double cpu = ProcessCpuSeconds() - c0;
            const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            if (wall < result.feedSeconds) {
                result.feedSeconds = wall;
                result.feedCpuSeconds = cpu;
            }
        }
        state.SetIterationTime(result.feedSeconds);
        result.cells = static_cast<double>(surface->GridWidth()) * surface->GridHeight();
        double listed = 0.0;
        for (int j = 0; j < surface->GridHeight(); ++j) {
            for (int i = 0; i < surface->GridWidth(); ++i) {
                const auto& bucket = surface->Bucket(i, j);
                listed += static_cast<double>(bucket.points.size() + bucket.lines.size() + bucket.triangles.size());
            }
        }
        result.listedPerCell = listed / std::max(result.cells, 1.0);
        if (threads == 1) {
            const BoundingBox box = surface->GetBoundingBox();
            std::vector<CLPoint> points = RandomPoints(box, cutter.MaxRadius(), box.min.z - 10.0);
            points.resize(std::min<std::size_t>(points.size(), 100'000));
            const double c1 = ProcessCpuSeconds();
            DropRange(*surface, cutter, points, 0, static_cast<int>(points.size()));
            result.cpuUsPerDrop = (ProcessCpuSeconds() - c1) * 1e6 / static_cast<double>(points.size());
            benchmark::DoNotOptimize(points.data());
        }
    }
    pool.Finish(true);
    state.counters["feed_s"] = result.feedSeconds;
    state.counters["feed_cpu_s"] = result.feedCpuSeconds;
    state.counters["cells"] = result.cells;
    state.counters["listed_per_cell"] = result.listedPerCell;
    if (threads == 1) state.counters["cpu_us_per_drop"] = result.cpuUsPerDrop;
    state.counters["load"] = result.load;
    state.SetLabel(std::to_string(n) + " triangles, " + std::to_string(static_cast<int>(density)) +
                   " per mm^2, " + std::to_string(threads) + " threads");
    gGrowthResults[{static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), threads}] = result;
}
BENCHMARK(BM_Growth)
    ->ArgsProduct({{0, 1, 2}, {0, 1}, {1, 0}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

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
        gNetSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(gNetSeconds);
        points = 0;
        for (const auto& line : net.XLines()) points += line.size();
        for (const auto& line : net.YLines()) points += line.size();
    }
    gNetPoints = static_cast<double>(points);
    state.counters["net_points"] = gNetPoints;
    state.counters["peak_MB"] = PeakResidentMB();
    state.counters["load"] = LoadAverage();
    state.SetLabel(kSurfaceNames[surfaceIndex]);
}
BENCHMARK(BM_NetBuild)->Arg(0)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void PrintSummary()
{
    if (gDropResults.empty() && gFinalizeResults.empty() && gNetPoints == 0.0 && gGrowthResults.empty()) return;
    std::printf("\n== Summary (hardware threads %u, load average %.2f)\n", std::thread::hardware_concurrency(),
                LoadAverage());
    if (!gDropResults.empty()) {
        std::vector<int> threadCounts;
        for (const auto& [key, result] : gDropResults) {
            const int t = std::get<2>(key);
            if (t != 1 && std::find(threadCounts.begin(), threadCounts.end(), t) == threadCounts.end()) {
                threadCounts.push_back(t);
            }
        }
        std::printf("\nDrops per second (%d drops per run):\n", gDropResults.begin()->second.drops);
        std::printf("  %-24s %-10s %12s", "surface", "cutter", "1 thread");
        for (const int t : threadCounts) std::printf(" %10d thr %8s", t, "speed-up");
        std::printf("\n");
        long long worstDropAllocations = 0;
        for (int surface = 0; surface < 4; ++surface) {
            for (int cutter = 0; cutter < 3; ++cutter) {
                const auto one = gDropResults.find({surface, cutter, 1});
                if (one == gDropResults.end()) continue;
                std::printf("  %-24s %-10s %12.0f", kSurfaceNames[surface], kCutterNames[cutter],
                            one->second.dropsPerSecond);
                for (const int t : threadCounts) {
                    const auto many = gDropResults.find({surface, cutter, t});
                    if (many == gDropResults.end()) {
                        std::printf(" %14s %8s", "-", "-");
                        continue;
                    }
                    std::printf(" %14.0f %7.2fx", many->second.dropsPerSecond,
                                many->second.dropsPerSecond / one->second.dropsPerSecond);
                }
                std::printf("\n");
            }
        }
        for (const auto& [key, result] : gDropResults) {
            worstDropAllocations = std::max(worstDropAllocations, result.dropAllocations);
        }
        // On a busy machine the speed-up shows the free cores, not the code;
        // processor time per drop shows whether threads slow each other.
        std::printf("\nProcessor time per drop on many threads / on 1 thread (1.00: threads do not slow each "
                    "other):\n");
        for (const int t : threadCounts) {
            double worst = 0.0, sum = 0.0;
            int n = 0;
            for (const auto& [key, result] : gDropResults) {
                if (std::get<2>(key) != t) continue;
                const auto one = gDropResults.find({std::get<0>(key), std::get<1>(key), 1});
                if (one == gDropResults.end() || one->second.cpuUsPerDrop <= 0.0) continue;
                const double ratio = result.cpuUsPerDrop / one->second.cpuUsPerDrop;
                worst = std::max(worst, ratio);
                sum += ratio;
                ++n;
            }
            if (n > 0) std::printf("  %d threads: mean %.2f, worst %.2f\n", t, sum / n, worst);
        }
        std::printf("\nSize of the mesh at equal local density (1 thread, microseconds of processor time per drop):\n");
        for (int cutter = 0; cutter < 3; ++cutter) {
            const auto big = gDropResults.find({1, cutter, 1});
            const auto small = gDropResults.find({2, cutter, 1});
            if (big == gDropResults.end() || small == gDropResults.end()) continue;
            std::printf("  %-10s 10^6 on 100 mm %.3f, 10^5 on 31.6 mm %.3f: ratio %.2f\n", kCutterNames[cutter],
                        big->second.cpuUsPerDrop, small->second.cpuUsPerDrop,
                        big->second.cpuUsPerDrop / small->second.cpuUsPerDrop);
        }
        std::printf("\nHeap allocations inside the drops: at most %lld in a run of %d drops (none per drop: a "
                    "thread's table of objects looked at doubles when a drop sees more than any before)\n",
                    worstDropAllocations, gDropResults.begin()->second.drops);
        for (const auto& [key, result] : gDropResults) {
            if (result.loopAllocations > 0) {
                std::printf("  (the pool's hand-over of %d-drop chunks: %lld in the run of %s, %s, %d threads)\n",
                            1000, result.loopAllocations, kSurfaceNames[std::get<0>(key)],
                            kCutterNames[std::get<1>(key)], std::get<2>(key));
                break;
            }
        }
    }
    if (!gFinalizeResults.empty()) {
        std::printf("\nFeed and Finalize:\n");
        for (const auto& [surface, r] : gFinalizeResults) {
            std::printf("  %-24s %9.0f objects, %7.0f cells: feed %.3f s, Finalize %.3f s, %.0f allocations "
                        "(%.1f per cell)\n",
                        kSurfaceNames[surface], r.objects, r.cells, r.feedSeconds, r.finalizeSeconds, r.allocations,
                        r.allocations / std::max(r.cells, 1.0));
        }
    }
    if (gNetPoints > 0.0) {
        std::printf("\nNet 100 x 100 mm at spacing 0.1 over %s: %.3f s, %.0f points\n", kSurfaceNames[0], gNetSeconds,
                    gNetPoints);
    }
    if (!gGrowthResults.empty()) {
        std::printf("\nGrowth of the set-up's feed and of a drop (ball 6 mm; feed wall / processor seconds; "
                    "drop: processor microseconds on 1 thread):\n");
        std::printf("  %-10s %-8s %8s %22s %22s %10s %10s %8s\n", "triangles", "per mm^2", "cells", "feed 1 thread",
                    "feed all threads", "drop us", "per cell", "load");
        for (const auto& [key, one] : gGrowthResults) {
            if (std::get<2>(key) != 1) continue;
            const auto all = gGrowthResults.find({std::get<0>(key), std::get<1>(key), AllThreads()});
            const GrowthResult many = all != gGrowthResults.end() ? all->second : GrowthResult{};
            std::printf("  %-10d %-8.0f %8.0f %10.3f / %9.3f %10.3f / %9.3f %10.3f %10.1f %8.2f\n",
                        kGrowthTriangles[std::get<0>(key)], kGrowthDensity[std::get<1>(key)], one.cells,
                        one.feedSeconds, one.feedCpuSeconds, many.feedSeconds, many.feedCpuSeconds, one.cpuUsPerDrop,
                        one.listedPerCell, one.load);
        }
        // 10^6 triangles over 10^5 at the same density: n log n is 12x.
        for (int density = 0; density < 2; ++density) {
            for (const int threads : {1, AllThreads()}) {
                const auto small = gGrowthResults.find({1, density, threads});
                const auto big = gGrowthResults.find({2, density, threads});
                if (small == gGrowthResults.end() || big == gGrowthResults.end()) continue;
                std::printf("  feed 10^6 / 10^5 at %.0f per mm^2 on %d threads: wall %.1fx, processor %.1fx\n",
                            kGrowthDensity[density], threads, big->second.feedSeconds / small->second.feedSeconds,
                            big->second.feedCpuSeconds / small->second.feedCpuSeconds);
            }
        }
    }
    std::printf("\nPeak resident memory (ru_maxrss): %.1f MB\n", PeakResidentMB());
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintSummary();
    return 0;
}
