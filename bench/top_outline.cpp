// The outline of a part seen from above (TopOutline), as the machining
// boundary and the supports use it: the triangles drawn into a height map
// of `cells` cells across the part's longer side, the covered cells' borders
// traced and reduced. The map is drawn in bands of rows on a pool of the
// given number of threads, one bit a cell.
//
// The part: 200,000 triangles over a ring seen from above, the top surface
// of a washer of inner radius 12 mm and a wavy outer radius 50 ± 3 mm in
// seven waves (250 rings of 400 sectors, two triangles each), heights
// rolling between 3 and 7 mm. Its outline is two loops: the wavy rim and
// the bore.
//
// BM_TopOutline/<cells>/<threads>: seconds per outline. Counters: triangles,
// loops, vertices of the loops, the process's CPU seconds per outline (all
// threads) and its peak resident memory (MB). Pin it, for example
// `taskset -c 2-7 bench_top_outline`.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>
#include <cstddef>
#include <memory>
#include <numbers>
#include <vector>

#include "rivelto/polygon_object.h"
#include "rivelto/polygon_object_build.h"
#include "rv/face.h"
#include "rv/polyline2d.h"
#include "rv/thread_pool.h"

namespace {

constexpr int kRings = 250;
constexpr int kSectors = 400;  // 2 x 250 x 400 = 200,000 triangles
constexpr double kInner = 12.0;  // mm

Point RingPoint(int ring, int sector)
{
    const double a = 2.0 * std::numbers::pi * sector / kSectors;
    const double outer = 50.0 + 3.0 * std::sin(7.0 * a);
    const double r = kInner + (outer - kInner) * ring / kRings;
    return Point(r * std::cos(a), r * std::sin(a), 5.0 + 2.0 * std::sin(r / 4.0) * std::cos(3.0 * a));
}

std::shared_ptr<rvPolygonObject> Washer()
{
    std::vector<CFace> faces;
    faces.reserve(2 * kRings * kSectors);
    for (int ring = 0; ring < kRings; ++ring) {
        for (int sector = 0; sector < kSectors; ++sector) {
            const int next = (sector + 1) % kSectors;
            const Point a = RingPoint(ring, sector);
            const Point b = RingPoint(ring + 1, sector);
            const Point c = RingPoint(ring + 1, next);
            const Point d = RingPoint(ring, next);
            faces.emplace_back(a, b, c, Point(0, 0, 1));
            faces.emplace_back(a, c, d, Point(0, 0, 1));
        }
    }
    return std::make_shared<rvPolygonObject>(0, std::move(faces));
}

// Peak resident memory of the process so far (ru_maxrss, kilobytes).
double PeakResidentMB()
{
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0.0;
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// CPU seconds of the whole process so far, user and system.
double ProcessCpuSeconds()
{
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0.0;
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_TopOutline(benchmark::State& state)
{
    static const std::vector<std::shared_ptr<rvPolygonObject>> part = {Washer()};
    const int cells = static_cast<int>(state.range(0));
    rv::ThreadPool pool(static_cast<int>(state.range(1)));
    const rv::ThreadPoolScope use(pool);
    std::size_t loops = 0;
    std::size_t vertices = 0;
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state) {
        const std::vector<CPolyline2d> outlines = TopOutline(part, cells);
        loops = outlines.size();
        vertices = 0;
        for (const CPolyline2d& loop : outlines) vertices += static_cast<std::size_t>(loop.Size());
        benchmark::DoNotOptimize(outlines.data());
    }
    state.counters["cpu_s"] = (ProcessCpuSeconds() - cpuBefore) / static_cast<double>(state.iterations());
    state.counters["triangles"] = static_cast<double>(part[0]->TriangleCount());
    state.counters["loops"] = static_cast<double>(loops);
    state.counters["vertices"] = static_cast<double>(vertices);
    state.counters["peak_MB"] = PeakResidentMB();
}
BENCHMARK(BM_TopOutline)
    ->Args({1000, 1})
    ->Args({8000, 1})
    ->Args({8000, 6})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
