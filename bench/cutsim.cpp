// The cutting simulation replaying a roughing-like toolpath: 200,000 moves
// of a flat or a ball end mill of 6 mm round a hemisphere, level by level,
// into the grid of a 100 mm stock (1024 x 1024 cells of 0.098 mm) and of a
// 400 mm stock (4096 x 4096 cells of the same size), on 1, 2, 4 and 6
// threads and on all of them; CPU time is the process's. Reported: the replay's time, the cells handed to the cutter
// per second per core and the cells lowered, the reduced render's time and
// triangles, and the process's peak resident memory.
#include "camlib/tool.h"
#include "output/cutsim_output.h"
#include "rv/platform/processors.h"
#include "rv/thread_pool.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace {

struct Move {
    enum Kind { feed, rapid, plunge } kind;
    Point to;
};

// Raster roughing of the 100 mm square from (0, 0) round a hemisphere of
// radius 40 standing at (50, 50, -30): levels 1 mm apart from -1 to -30,
// passes along X 3 mm apart, broken where they would enter the hemisphere's
// section (grown by the cutter's radius and 0.5 to leave), with a lift, a
// rapid and a plunge over it. Cutting moves are short chords, as a dropped
// path is, sized so that the whole path holds `count` moves.
std::vector<Move> RoughingPath(std::size_t count)
{
    struct Stretch {
        double z, y, x0, x1;
    };
    std::vector<Stretch> stretches;
    for (int level = 1; level <= 30; ++level) {
        const double z = -level;
        const double h = z + 30.0;
        const double island = std::sqrt(std::max(0.0, 40.0 * 40.0 - h * h)) + 3.0 + 0.5;
        for (double y = 0.0; y <= 100.0; y += 3.0) {
            const double dy = y - 50.0;
            if (std::fabs(dy) >= island) {
                stretches.push_back({z, y, -2.0, 102.0});
                continue;
            }
            const double half = std::sqrt(island * island - dy * dy);
            stretches.push_back({z, y, -2.0, 50.0 - half});
            stretches.push_back({z, y, 50.0 + half, 102.0});
        }
    }
    double length = 0.0;
    for (const Stretch& p : stretches) length += p.x1 - p.x0;
    // A little shorter than an even share, so that rounding leaves more than
    // `count` moves; the path is then cut at `count`.
    const double chord = 0.99 * length / static_cast<double>(count - 3 * stretches.size());

    std::vector<Move> moves;
    moves.reserve(count + 64);
    for (const Stretch& p : stretches) {
        moves.push_back({Move::rapid, Point(p.x0, p.y, p.z + 2.0)});
        moves.push_back({Move::plunge, Point(p.x0, p.y, p.z)});
        const int n = std::max(1, static_cast<int>(std::lround((p.x1 - p.x0) / chord)));
        for (int i = 1; i <= n; ++i) moves.push_back({Move::feed, Point(p.x0 + (p.x1 - p.x0) * i / n, p.y, p.z)});
        moves.push_back({Move::rapid, Point(p.x1, p.y, p.z + 2.0)});
    }
    moves.resize(std::min(moves.size(), count));
    return moves;
}

const std::vector<Move>& Path()
{
    static const std::vector<Move> path = RoughingPath(200000);
    return path;
}

std::shared_ptr<CTool> Cutter(bool ball)
{
    auto tool = ball ? MakeBallTool(1, 6.0, 20, 6.0, 50, 2) : MakeFlatTool(1, 6.0, 20, 6.0, 50, 2);
    tool->SetUnits(1);
    return tool;
}

double PeakResidentMB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// range(0): 0 flat, 1 ball; range(1): cells across (1024 or 4096);
// range(2): threads (0: all).
void BM_CutsimReplay(benchmark::State& state)
{
    const bool ball = state.range(0) == 1;
    const int cells = static_cast<int>(state.range(1));
    const int threads = static_cast<int>(state.range(2));
    // All threads: a default pool's workers, one per processor of the
    // process's affinity set.
    const int cores = threads > 0 ? threads
                                  : rv::ThreadPool::DefaultWorkerCount(
                                        static_cast<unsigned>(rv::platform::UsableProcessorCount()));
    // Both stocks have cells of 100 / 1024 mm; the path lies inside each.
    const double side = cells == 1024 ? 100.0 : 400.0;
    const Point low(50.0 - side / 2, 50.0 - side / 2, -35.0), high(50.0 + side / 2, 50.0 + side / 2, 0.0);
    const std::vector<Move>& path = Path();
    for (auto _ : state) {
        CCutsimOutput out(low, high, 1, threads);
        out.SetSafeZ(5.0);
        out.Retract();
        out.ToolChange(Cutter(ball));
        const auto start = std::chrono::steady_clock::now();
        for (const Move& m : path) {
            switch (m.kind) {
            case Move::feed: out.Feed(m.to); break;
            case Move::rapid: out.Rapid(m.to); break;
            case Move::plunge: out.Plunge(m.to.z); break;
            }
        }
        cutsim_engine& engine = out.GetEngine();
        const double replay = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(replay);

        std::vector<tri> mesh;
        const auto renderStart = std::chrono::steady_clock::now();
        out.Render(mesh);
        const double render = std::chrono::duration<double>(std::chrono::steady_clock::now() - renderStart).count();

        const cutsim_cut_counts counts = engine.GetCutCounts();
        state.counters["moves"] = static_cast<double>(path.size());
        state.counters["tested"] = static_cast<double>(counts.tested);
        state.counters["lowered"] = static_cast<double>(counts.lowered);
        state.counters["tested_per_core_s"] = static_cast<double>(counts.tested) / (replay * cores);
        state.counters["render_s"] = render;
        state.counters["triangles"] = static_cast<double>(mesh.size());
        state.counters["peak_rss_MB"] = PeakResidentMB();
    }
    state.SetLabel(std::string(ball ? "ball" : "flat") + " 6 mm, " + std::to_string(cells) + "^2, " +
                   (threads > 0 ? std::to_string(threads) + " thread" : "all threads"));
}
BENCHMARK(BM_CutsimReplay)
    ->ArgsProduct({{0, 1}, {1024, 4096}, {1, 2, 4, 6, 0}})
    ->Iterations(1)
    ->UseManualTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kSecond);

}  // namespace
