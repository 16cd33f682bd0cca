/*
 * Checks a grid of heights and pass numbers against independent answers. Random sweeps are turned
 * into cut shapes, which go to the grid and to a plain array that tries every cell; the resulting
 * heights are also held against a reference computed from the cutter profile. The same shapes are
 * then cut in batches, with and without a pool, and must give the same grid. Small fixed cases
 * cover tile numbering, pass bookkeeping, bounds and shapes without a usable size. Shapes must be
 * applied in list order, because a later one can take a cell's pass number over.
 */
#include "output/cutsim_grid.h"
#include "output/cutsim_sweep.h"
#include "output/cutsim_tool.h"
#include "rv/exception.h"
#include "rv/point.h"
#include "rv/thread_pool.h"
#include "support/cutsim_reference.h"
#include "support/thrown_message.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace cutsim_grid_test {

namespace {

using namespace rivelto::test;
using rv::test::ThrownMessage;

// Keeps the sweep as it was before being split into shapes, so that the reference can be worked
// out from the tool and path alone.
struct RandomSweep {
    cutsim_tool tool;
    Point from;
    Point to;
    int pass;
};

cutsim_tool Tapered(cutsim_tool tool, double angle, double shaft)
{
    tool.SetTaper(angle, shaft);
    return tool;
}

// Sweeps of flat, ball, bull-nose and tapered cutters over a grid from
// (-1.5, -2) to (9, 6.7); some start or end off the grid, some are level,
// some vertical. Pass numbers run through unrecorded ones (-1, 300, -5),
// ordinary ones and 254, the last the pass map records.
std::vector<RandomSweep> MakeSweeps(int count, unsigned seed)
{
    // Five tools and eight pass numbers have no common factor, so each tool meets each pass number
    // within 40 sweeps.
    const cutsim_tool tools[] = {
        cutsim_tool::Flat(0.8, 5), cutsim_tool::Ball(1.0, 5), cutsim_tool::Bull(0.9, 0.3, 5),
        Tapered(cutsim_tool::Flat(0.6, 5), 20.0, 1.2), Tapered(cutsim_tool::Ball(0.7, 5), 15.0, 1.3),
    };
    const int passes[] = {-1, 0, 1, 2, 254, 300, -5, 7};
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const auto between = [&](double lo, double hi) { return lo + (hi - lo) * unit(random); };
    std::vector<RandomSweep> sweeps;
    for (int i = 0; i < count; ++i) {
        RandomSweep s;
        s.tool = tools[i % 5];
        s.pass = passes[i % 8];
        s.from = Point(between(-3.0, 10.5), between(-3.5, 8.2), between(-1.0, 4.5));
        // The direction is drawn from a full turn. The length may be close to zero, which gives
        // steep sweeps that hardly move in plan.
        const double angle = between(0.0, 6.283185307179586), length = between(0.0, 3.0);
        s.to = s.from + Point(length * std::cos(angle), length * std::sin(angle), between(-2.0, 2.0));
        if (i % 3 == 0) s.to.z = s.from.z;
        // Never meets the level case, as i % 6 == 1 rules out a multiple of 3. The end may lie
        // above or below the start.
        if (i % 6 == 1) s.to = Point(s.from.x, s.from.y, s.from.z + between(-3.0, 3.0));
        sweeps.push_back(s);
    }
    return sweeps;
}

std::vector<cutsim_cut> CutsOf(const std::vector<RandomSweep>& sweeps)
{
    std::vector<cutsim_cut> cuts;
    // Keeps the order of the sweeps, which decides the pass that owns a cell in the end.
    for (const RandomSweep& s : sweeps) AppendSweep(s.tool, s.from, s.to, s.pass, cuts);
    return cuts;
}

constexpr int kW = 36, kH = 30;
// The bottom lies as deep as any sweep can go: a start at -1 and a plunge of 3 reach -4. So the
// reference needs no clamp at the bottom. Starts may be as high as 4.5, above the top, and such a
// sweep can miss the stock.
constexpr double kCell = 0.3, kTop = 4.0, kBottom = -4.0;
const Point2d kOrigin(-1.5, -2.0);

cutsim_grid MakeGrid()
{
    return cutsim_grid(kW, kH, kCell, kTop, kBottom, kOrigin);
}

// The same cuts on a plain array, every cell of the grid offered to every
// shape: what the grid must hold if it visits the right cells and keeps its
// books right.
struct Mirror {
    // Floats, so that each step rounds as a float height does and the results can be compared with
    // the grid exactly.
    std::vector<float> z = std::vector<float>(kW * kH, static_cast<float>(kTop));
    std::vector<int> pass = std::vector<int>(kW * kH, -1);
    // One entry for each of the passes 0 to 253. Pass 254 has a place in the pass map but none
    // here.
    std::vector<double> volume = std::vector<double>(254, 0.0);

    void Apply(const cutsim_cut& cut)
    {
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                const int i = x + y * kW;
                // Starts from the cell's present height, so CutPixel answers against what earlier
                // cuts have left and not against the top.
                Point p(kOrigin.x + x * kCell, kOrigin.y + y * kCell, z[i]);
                if (!AsPixelShape(cut.shape).CutPixel(p)) continue;
                const float old = z[i];
                z[i] = static_cast<float>(p.z);
                // Stands after the height is stored: an unrecorded pass still lowers the cell, but
                // the cell keeps its former owner and no volume is added.
                if (cut.pass < 0 || cut.pass > 254) continue;
                pass[i] = cut.pass;
                // Depth is taken between the rounded heights, times the cell's area. A repeat at
                // the same height takes the cell over yet adds zero.
                if (cut.pass < 254) volume[cut.pass] += std::max(0.0, double(old) - double(z[i])) * kCell * kCell;
            }
        }
    }
};

TEST(CutsimGrid, RandomSweepsLeaveEveryCellAtTheLowestReference)
{
    const std::vector<RandomSweep> sweeps = MakeSweeps(240, 7);
    const std::vector<cutsim_cut> cuts = CutsOf(sweeps);
    cutsim_grid grid = MakeGrid();
    Mirror mirror;
    bool any = false;
    for (const cutsim_cut& cut : cuts) {
        // Cut stands on the left of the ||, since on the right it would be skipped once any is
        // true and the grid would miss the remaining cuts.
        any = grid.Cut(AsPixelShape(cut.shape), cut.pass) || any;
        mirror.Apply(cut);
    }
    EXPECT_TRUE(any);

    int lowered = 0, lastPass254 = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const Point cell(kOrigin.x + x * kCell, kOrigin.y + y * kCell, kTop);
            double lowest = kTop;
            for (const RandomSweep& s : sweeps) {
                // A taper widens the cutter up to its shaft. For the flat cutter of 0.6 with a
                // shaft of 1.2, a cell 1.0 from the path must still be considered.
                const double reach = s.tool.HasTaper() ? s.tool.shaftRadius : s.tool.radius;
                // Measured in plan. The small allowance keeps a cell right on the outline from
                // being dropped by rounding.
                if (Point2d(s.from).DistanceToSegment(Point2d(s.to), Point2d(cell)) > reach + 1e-9) continue;
                lowest = std::min(lowest, LowestOverSegment(ToolProfile(s.tool), s.from, s.to, cell));
            }
            SCOPED_TRACE(testing::Message() << "cell " << x << ", " << y);
            // 1e-3 for the shapes' own solutions, 1e-6 for the float heights.
            ASSERT_NEAR(grid.GetZ(x, y), lowest, 1e-3 + 1e-6);
            // Exact, unlike the check above: the mirror uses the same shapes, so only a wrongly
            // skipped cell or wrong bookkeeping can part the two.
            ASSERT_EQ(grid.GetZ(x, y), mirror.z[x + y * kW]);
            ASSERT_EQ(grid.GetPass(x, y), mirror.pass[x + y * kW]);
            if (lowest < kTop - 1e-3) ++lowered;
            if (grid.GetPass(x, y) == 254) ++lastPass254;
        }
    }
    // Guards against a test that passes on an almost untouched grid: more than 360 of the 1080
    // cells must be lowered.
    EXPECT_GT(lowered, kW * kH / 3) << "the sweeps should reach much of the grid";
    EXPECT_GT(lastPass254, 0) << "pass 254 should own some cells";
    const std::vector<double> volumes = grid.GetRemovedVolumes();
    ASSERT_EQ(volumes.size(), 254u);
    for (int pass = 0; pass < 254; ++pass) EXPECT_NEAR(volumes[pass], mirror.volume[pass], 1e-9) << "pass " << pass;
    EXPECT_GT(volumes[7], 0.0);
}

TEST(CutsimGrid, BatchesByBandsGiveTheGridOfSingleCuts)
{
    const std::vector<cutsim_cut> cuts = CutsOf(MakeSweeps(240, 11));
    cutsim_grid single = MakeGrid();
    for (const cutsim_cut& cut : cuts) single.Cut(AsPixelShape(cut.shape), cut.pass);

    cutsim_grid alone = MakeGrid();
    // One batch without a pool. Its counts are the measure for the two pooled batches, whose sums
    // must not depend on the split.
    const cutsim_cut_counts counts = alone.CutAll(cuts, nullptr);
    cutsim_grid pooled = MakeGrid();
    rv::ThreadPool pool(3);
    // In two batches, as a sink that flushes now and then cuts.
    const std::size_t half = cuts.size() / 2;
    cutsim_cut_counts pooledCounts = pooled.CutAll(std::span(cuts).first(half), &pool);
    const cutsim_cut_counts rest = pooled.CutAll(std::span(cuts).subspan(half), &pool);
    pooledCounts.tested += rest.tested;
    pooledCounts.lowered += rest.lowered;

    EXPECT_GT(counts.lowered, 0u);
    EXPECT_LE(counts.lowered, counts.tested);
    EXPECT_EQ(pooledCounts.tested, counts.tested);
    EXPECT_EQ(pooledCounts.lowered, counts.lowered);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            // Heights and passes must match exactly. Equal passes show that the batches keep the
            // order of the cuts within each cell.
            ASSERT_EQ(alone.GetZ(x, y), single.GetZ(x, y)) << x << ", " << y;
            ASSERT_EQ(pooled.GetZ(x, y), single.GetZ(x, y)) << x << ", " << y;
            ASSERT_EQ(alone.GetPass(x, y), single.GetPass(x, y)) << x << ", " << y;
            ASSERT_EQ(pooled.GetPass(x, y), single.GetPass(x, y)) << x << ", " << y;
        }
    }
    const std::vector<double> a = alone.GetRemovedVolumes(), s = single.GetRemovedVolumes();
    // The depths may be summed in another order here, so the volumes get a tolerance where the
    // cells get none.
    for (int pass = 0; pass < 254; ++pass) EXPECT_NEAR(a[pass], s[pass], 1e-9) << "pass " << pass;
}

TEST(CutsimGrid, SizesTilesAndMemory)
{
    struct Case {
        int width, height;
        int across, down;
        double megabytes;
    };
    // Tiles are 250 cells wide and a started tile counts: 1024 is four tiles and 24 cells, so
    // five, and 251 already needs two. Memory is 5 bytes a cell, so 1024 x 1024 cells take 5 MB.
    const Case cases[] = {
        {1024, 1024, 5, 5, 5.0},
        {4096, 4096, 17, 17, 80.0},
        {250, 251, 1, 2, 250.0 * 251 * 5 / 1048576},
        {1, 1, 1, 1, 5.0 / 1048576},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const cutsim_grid grid(c.width, c.height, 0.1, 1.0, 0.0, Point2d(0, 0));
        EXPECT_EQ(grid.TilesAcross(), c.across);
        EXPECT_EQ(grid.TilesDown(), c.down);
        EXPECT_DOUBLE_EQ(grid.GetMemoryUseMB(), c.megabytes);
        EXPECT_EQ(grid.GetZ(c.width - 1, c.height - 1), 1.0f);
        EXPECT_EQ(grid.GetPass(c.width - 1, c.height - 1), -1);
    }
}

TEST(CutsimGrid, TileOfAndTileRange)
{
    const cutsim_grid grid(600, 260, 0.1, 1.0, 0.0, Point2d(0, 0));  // 3 x 2 tiles
    struct Case {
        int x, y, tile;
    };
    // Tiles are numbered row by row: (599, 259) is column 2 of row 1, so 2 + 1 * 3 = 5. Cells
    // outside the grid count as the nearest cell inside.
    for (const Case& c : {Case{0, 0, 0}, Case{249, 249, 0}, Case{250, 0, 1}, Case{599, 259, 5}, Case{250, 250, 4},
                          Case{-7, -7, 0}, Case{900, 900, 5}}) {
        EXPECT_EQ(grid.TileOf(c.x, c.y), c.tile) << c.x << ", " << c.y;
    }
    struct Range {
        int tile;
        bool ok;
        int x0, y0, x1, y1;
    };
    // A range overlaps its neighbours by a cell on each side, cut off at the grid's edge, and its
    // end is exclusive. Tile 1 owns columns 250 to 499 and so gets 249 to 501; tile 5 stops at the
    // width, 600.
    for (const Range& r : {Range{0, true, 0, 0, 251, 251}, Range{1, true, 249, 0, 501, 251},
                           Range{5, true, 499, 249, 600, 260}, Range{-1, false, 0, 0, 0, 0},
                           Range{6, false, 0, 0, 0, 0}}) {
        // Set to zero beforehand, so that the rows for the refused tile numbers -1 and 6 have a
        // defined value to compare.
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        EXPECT_EQ(grid.GetTileRange(r.tile, x0, y0, x1, y1), r.ok) << "tile " << r.tile;
        EXPECT_EQ(x0, r.x0);
        EXPECT_EQ(y0, r.y0);
        EXPECT_EQ(x1, r.x1);
        EXPECT_EQ(y1, r.y1);
    }
}

// The grid of 10 x 8 cells of 0.5 from (1, 2); top 3, bottom -1.
cutsim_grid SmallGrid()
{
    return cutsim_grid(10, 8, 0.5, 3.0, -1.0, Point2d(1.0, 2.0));
}

// Counts cells that differ from 3.0, the top of SmallGrid, so it fits grids with that top. The
// value is exact as a float.
int LoweredCells(const cutsim_grid& grid)
{
    int n = 0;
    for (int y = 0; y < grid.Height(); ++y)
        for (int x = 0; x < grid.Width(); ++x) n += grid.GetZ(x, y) != 3.0f;
    return n;
}

TEST(CutsimGrid, CutCases)
{
    {
        SCOPED_TRACE("a shape off the grid cuts nothing");
        cutsim_grid grid = SmallGrid();
        EXPECT_FALSE(grid.Cut(endmill(Point(-50, -50, 0), 1.0), 0));
        // Centred at x = 6.0, one cell beyond the last column at 5.5. With radius 0.2 it reaches
        // back only to 5.8.
        EXPECT_FALSE(grid.Cut(endmill(Point(1.0 + 10 * 0.5, 3.0, 0), 0.2), 0));
        EXPECT_EQ(LoweredCells(grid), 0);
    }
    {
        SCOPED_TRACE("the last column exists; one cell further does not");
        cutsim_grid grid = SmallGrid();
        // The centre falls on cell (9, 3) and the radius is below the 0.5 spacing, so exactly one
        // cell is hit.
        EXPECT_TRUE(grid.Cut(endmill(Point(1.0 + 9 * 0.5, 2.0 + 3 * 0.5, 0), 0.1), -1));
        EXPECT_EQ(grid.GetZ(9, 3), 0.0f);
        EXPECT_EQ(LoweredCells(grid), 1);
    }
    {
        SCOPED_TRACE("pass -1 records nothing");
        cutsim_grid grid = SmallGrid();
        EXPECT_TRUE(grid.Cut(endmill(Point(2.0, 3.0, 1.0), 0.6), -1));
        EXPECT_EQ(grid.GetZ(2, 2), 1.0f);
        EXPECT_EQ(grid.GetPass(2, 2), -1);
        for (double v : grid.GetRemovedVolumes()) EXPECT_EQ(v, 0.0);
    }
    {
        SCOPED_TRACE("pass 3 is stored and its depth summed");
        cutsim_grid grid = SmallGrid();
        // Radius 0.6 about cell (2, 2): the cell and its four neighbours.
        EXPECT_TRUE(grid.Cut(endmill(Point(2.0, 3.0, 1.0), 0.6), 3));
        EXPECT_EQ(LoweredCells(grid), 5);
        EXPECT_EQ(grid.GetPass(2, 2), 3);
        EXPECT_EQ(grid.GetPass(3, 2), 3);
        // A diagonal neighbour is about 0.71 away, outside the radius of 0.6, while the direct
        // ones are 0.5 away.
        EXPECT_EQ(grid.GetPass(3, 3), -1);
        // Five cells lowered from 3 to 1, each with an area of 0.5 x 0.5.
        EXPECT_DOUBLE_EQ(grid.GetRemovedVolumes()[3], 5 * 2.0 * 0.25);
        // Again at the same height: answered true, nothing removed.
        EXPECT_TRUE(grid.Cut(endmill(Point(2.0, 3.0, 1.0), 0.6), 3));
        EXPECT_DOUBLE_EQ(grid.GetRemovedVolumes()[3], 5 * 2.0 * 0.25);
        // A later pass takes the cell over.
        EXPECT_TRUE(grid.Cut(endmill(Point(2.0, 3.0, 0.5), 0.1), 8));
        EXPECT_EQ(grid.GetPass(2, 2), 8);
        // Pass 8 is credited only with what it took itself, from 1.0 down to 0.5, not with the
        // depth from the top.
        EXPECT_DOUBLE_EQ(grid.GetRemovedVolumes()[8], 0.5 * 0.25);
    }
    {
        SCOPED_TRACE("pass 254 is kept in the map and in its own depth entry");
        cutsim_grid grid = SmallGrid();
        EXPECT_TRUE(grid.Cut(endmill(Point(2.0, 3.0, 1.0), 0.6), 254));
        EXPECT_EQ(grid.GetPass(2, 2), 254);
        for (double v : grid.GetRemovedVolumes()) EXPECT_EQ(v, 0.0);
        EXPECT_TRUE(grid.Cut(endmill(Point(2.0, 3.0, 1.0), 0.6), 255));
        // Pass 255 is beyond the recorded range, so the cell keeps 254 although the cut answered
        // true.
        EXPECT_EQ(grid.GetPass(2, 2), 254);
    }
    {
        SCOPED_TRACE("cut through");
        cutsim_grid grid = SmallGrid();
        grid.CutThrough(4, 5, 2);
        // These three lie just outside the grid and must be ignored without an exception, unlike
        // reads. The count of one lowered cell below proves it.
        grid.CutThrough(-1, 0, 2);
        grid.CutThrough(10, 0, 2);
        grid.CutThrough(0, 8, 2);
        EXPECT_EQ(grid.GetZ(4, 5), -1.0f);
        EXPECT_EQ(grid.GetPass(4, 5), 2);
        EXPECT_EQ(LoweredCells(grid), 1);
        // From the top at 3 to the bottom at -1 is a depth of 4, over an area of 0.25.
        EXPECT_DOUBLE_EQ(grid.GetRemovedVolumes()[2], 4.0 * 0.25);
        grid.CutThrough(4, 4, -1);
        EXPECT_EQ(grid.GetZ(4, 4), -1.0f);
        EXPECT_EQ(grid.GetPass(4, 4), -1);
    }
}

TEST(CutsimGrid, ReadsOutsideTheGridThrow)
{
    const cutsim_grid grid = SmallGrid();
    // The texts are compared letter for letter, so rewording a message breaks this test. Both
    // getters must report the coordinate that is out of range.
    EXPECT_EQ(ThrownMessage([&] { (void)grid.GetPass(10, 0); }), "CZData::GetData- x > Width or < 0");
    EXPECT_EQ(ThrownMessage([&] { (void)grid.GetPass(-1, 0); }), "CZData::GetData- x > Width or < 0");
    EXPECT_EQ(ThrownMessage([&] { (void)grid.GetPass(0, 8); }), "CZData::GetData const- y > Height or < 0");
    EXPECT_EQ(ThrownMessage([&] { (void)grid.GetZ(0, -1); }), "CZData::GetData const- y > Height or < 0");
}

TEST(CutsimGrid, ShapesWithoutAFiniteReachCutNothing)
{
    cutsim_grid grid = SmallGrid();
    const double nan = std::nan(""), inf = HUGE_VAL;
    // Converting NaN or infinity to an integer cell index is undefined in C++, so such shapes must
    // be turned away before their cell range is worked out.
    EXPECT_FALSE(grid.Cut(endmill(Point(2, 3, 0), nan), 0));
    EXPECT_FALSE(grid.Cut(endmill(Point(nan, 3, 0), 1.0), 0));
    EXPECT_FALSE(grid.Cut(endmill_segment(Point(2, 3, 0), Point(inf, 3, 0), 1.0), 0));
    EXPECT_FALSE(grid.Cut(endmill(Point(2, 3, 0), -1.0), 0));
    EXPECT_EQ(LoweredCells(grid), 0);
    // A cutter far wider than the grid covers all of it.
    EXPECT_TRUE(grid.Cut(endmill(Point(2, 3, 0), 1e9), -1));
    EXPECT_EQ(LoweredCells(grid), 80);
}

}  // namespace

}  // namespace cutsim_grid_test
