/*
 * Cuts random sweeps into several engines and compares the grids they end with. The first test
 * feeds the same list one by one, in batches without a pool and in batches on a pool, and expects
 * equal cells. The second cuts on one thread while another reads heights and refreshes tiles, so
 * the two share one engine. Sweep order matters, since later passes take cells over.
 */
#include "output/cutsim_engine.h"
#include "rv/thread_pool.h"
#include "support/captured_log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

namespace cutsim_engine_mt_test {

namespace {

// Random sweeps over a 25.6 x 20 mm stock from the origin, top 10: level,
// inclined and plunging, some leaving the stock, with pass numbers 0 to 9
// and some unrecorded.
std::vector<cutsim_sweep> RandomSweeps(int count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const auto between = [&](double lo, double hi) { return lo + (hi - lo) * unit(random); };
    std::vector<cutsim_sweep> sweeps;
    for (int i = 0; i < count; ++i) {
        const Point from(between(-2, 27), between(-2, 22), between(4, 10));
        Point to = from + Point(between(-3, 3), between(-3, 3), between(-1, 1));
        if (i % 4 == 0) to.z = from.z;
        // Comes after the level case and overrides it: i = 36 is divisible by both 4 and 9 and
        // ends as a plunge of 1.5.
        if (i % 9 == 0) to = Point(from.x, from.y, from.z - 1.5);
        sweeps.push_back({from, to, i % 11 - 1});
    }
    return sweeps;
}

void Init(cutsim_engine& engine, const cutsim_tool& tool)
{
    engine.Init(256, 200, 0.1, 10.0, 0.0, Point2d(0, 0));
    engine.SetTool(tool);
}

cutsim_tool TaperedBall()
{
    cutsim_tool tool = cutsim_tool::Ball(1.0, 10);
    tool.SetTaper(10.0, 1.6);
    return tool;
}

struct Cell {
    double z;
    int pass;
    // Compares the heights exactly, without a tolerance, so a difference in the last bit between
    // two engines fails the test.
    bool operator==(const Cell&) const = default;
};

std::vector<Cell> Cells(const cutsim_engine& engine)
{
    std::vector<Cell> cells;
    engine.VisitHeightsAndPasses([&](int, int, double z, int pass) { cells.push_back({z, pass}); });
    return cells;
}

TEST(CutsimEngineThreads, AReplayOnAllThreadsGivesTheOneThreadGrid)
{
    const std::vector<cutsim_sweep> sweeps = RandomSweeps(1500, 5);
    for (const cutsim_tool& tool : {cutsim_tool::Flat(1.2, 10), TaperedBall()}) {
        cutsim_engine single, alone, pooled;
        Init(single, tool);
        Init(alone, tool);
        Init(pooled, tool);
        rv::ThreadPool pool;
        for (const cutsim_sweep& s : sweeps) single.CutSegment(s.from, s.to, s.pass);
        for (std::size_t i = 0; i < sweeps.size(); i += 256) {
            // The last run is shorter: 1500 sweeps make five runs of 256 and one of 220.
            const std::span<const cutsim_sweep> run(sweeps.data() + i, std::min<std::size_t>(256, sweeps.size() - i));
            alone.CutSegments(run, nullptr);
            pooled.CutSegments(run, &pool);
        }
        const std::vector<Cell> expected = Cells(single);
        EXPECT_EQ(Cells(alone), expected);
        EXPECT_EQ(Cells(pooled), expected);
        // Summed band by band, the volumes do not depend on the threads.
        EXPECT_EQ(pooled.GetRemovedVolumes(), alone.GetRemovedVolumes());
        const std::vector<double> a = alone.GetRemovedVolumes(), s = single.GetRemovedVolumes();
        // Cutting one by one adds the depths in another order than the bands do, so rounding may
        // differ. The tolerance grows with the volume.
        for (int pass = 0; pass < 254; ++pass) EXPECT_NEAR(a[pass], s[pass], 1e-9 * (1 + s[pass]));
        EXPECT_GT(a[3], 0.0);
        EXPECT_EQ(pooled.GetCutCounts().lowered, single.GetCutCounts().lowered);
    }
}

TEST(CutsimEngineThreads, ReadersSeeTheStockOnlyGoDown)
{
    cutsim_engine engine;
    Init(engine, cutsim_tool::Ball(1.0, 10));
    const std::vector<cutsim_sweep> sweeps = RandomSweeps(600, 9);
    std::atomic<bool> done{false};
    std::thread cutter([&] {
        rv::ThreadPool pool(2);
        for (std::size_t i = 0; i < 300; ++i) engine.CutSegment(sweeps[i].from, sweeps[i].to, sweeps[i].pass);
        // The first 300 sweeps go singly and the rest in ten full batches of 30, so the reader
        // meets both ways of cutting.
        for (std::size_t i = 300; i < sweeps.size(); i += 30)
            engine.CutSegments(std::span<const cutsim_sweep>(sweeps.data() + i, 30), &pool);
        done = true;
    });
    rv::test::CapturedLog quiet;  // the tile refreshes log their counts
    double previous = 1e300;
    int reads = 0;
    std::vector<tri> mesh;
    // Reads at least three times even if the cutter finishes first; otherwise the loop might
    // compare nothing.
    while (!done || reads < 3) {
        double total = 0.0;
        engine.VisitHeights([&](int, int, double z) { total += z; });
        // Needs no tolerance: the cells are added in the same order each time, and rounding cannot
        // turn smaller terms into a larger sum.
        EXPECT_LE(total, previous);
        previous = total;
        if (++reads % 4 == 0) engine.RenderTiles(mesh, 0.001, false);
        // Let the cutter have the lock now and then.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The lambda holds references to locals here, so the thread must end before they go.
    cutter.join();
    double total = 0.0;
    engine.VisitHeights([&](int, int, double z) { total += z; });
    EXPECT_LT(total, 256 * 200 * 10.0);
}

}  // namespace

}  // namespace cutsim_engine_mt_test
