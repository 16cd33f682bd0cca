#include "output/cutsim_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <numbers>
#include <vector>

namespace cutsim_engine_test {

namespace {


// A 40 x 30 grid of cells of 0.5 from (0, 0), top 10, bottom 0.
void InitSmall(cutsim_engine& engine)
{
    ASSERT_TRUE(engine.Init(40, 30, 0.5, 10.0, 0.0, Point2d(0, 0)));
}

std::vector<double> Heights(const cutsim_engine& engine)
{
    std::vector<double> z;
    engine.VisitHeights([&](int, int, double h) { z.push_back(h); });
    return z;
}

const tri kSentinel{Pointf(1, 2, 3), Pointf(4, 5, 6), Pointf(7, 8, 9)};

bool IsSentinel(const std::vector<tri>& list)
{
    return list.size() == 1 && list[0].a.x == 1 && list[0].c.z == 9;
}

TEST(CutsimEngine, WithoutAGrid)
{
    cutsim_engine engine;
    EXPECT_EQ(engine.GetCellSize(), 0.001);
    EXPECT_EQ(engine.GetWidth(), 0);
    EXPECT_EQ(engine.GetHeight(), 0);
    EXPECT_EQ(engine.GetMemoryUseMB(), 0.0);
    EXPECT_TRUE(engine.GetRemovedVolumes().empty());
    EXPECT_EQ(engine.GetTop(), 0.0);
    int visits = 0;
    engine.VisitHeights([&](int, int, double) { ++visits; });
    EXPECT_EQ(visits, 0);
    std::vector<tri> list{kSentinel};
    EXPECT_FALSE(engine.RenderReduced(list, true));
    EXPECT_FALSE(engine.RenderFull(list, 0.001, true));
    EXPECT_FALSE(engine.RenderTiles(list, 0.001, true));
    EXPECT_TRUE(IsSentinel(list));
    engine.SetTool(cutsim_tool::Flat(1.0, 5.0));
    EXPECT_FALSE(engine.CutSegment(Point(0, 0, 0), Point(1, 1, 0), -1));
    engine.CutThrough(0, 0, 1);
}

TEST(CutsimEngine, CutsNeedATool)
{
    cutsim_engine engine;
    InitSmall(engine);
    EXPECT_FALSE(engine.HasTool());
    EXPECT_FALSE(engine.CutSegment(Point(5, 5, 5), Point(15, 5, 5), 0));
    EXPECT_FALSE(engine.CutAt(Point(5, 5, 5), 0));
    const cutsim_sweep sweeps[] = {{Point(5, 5, 5), Point(15, 5, 5), 0}};
    EXPECT_FALSE(engine.CutSegments(sweeps, nullptr));
    for (double z : Heights(engine)) ASSERT_EQ(z, 10.0);

    engine.SetTool(cutsim_tool::Flat(1.0, 5.0));
    EXPECT_TRUE(engine.CutSegment(Point(5, 5, 5), Point(15, 5, 5), 0));
    // A new grid forgets the cutter.
    InitSmall(engine);
    EXPECT_FALSE(engine.CutSegment(Point(5, 5, 5), Point(15, 5, 5), 0));
    engine.SetTool(cutsim_tool::Flat(1.0, 5.0));
    EXPECT_TRUE(engine.CutAt(Point(5, 5, 5), 0));
    engine.ClearTool();
    EXPECT_FALSE(engine.CutSegment(Point(5, 8, 5), Point(15, 8, 5), 0));
    int low = 0;
    engine.VisitHeights([&](int, int, double z) { low += z < 10.0; });
    EXPECT_EQ(low, 13) << "only the stamp before ClearTool: the cells within 1 of (5, 5)";
}

TEST(CutsimEngine, RendersRunOnChangeOrWhenForced)
{
    cutsim_engine engine;
    InitSmall(engine);
    // A new engine counts as changed.
    std::vector<tri> list;
    EXPECT_TRUE(engine.RenderReduced(list, false));
    EXPECT_FALSE(list.empty());
    list = {kSentinel};
    EXPECT_FALSE(engine.RenderReduced(list, false));
    EXPECT_FALSE(engine.RenderFull(list, 0.001, false));
    EXPECT_FALSE(engine.RenderTiles(list, 0.001, false));
    EXPECT_TRUE(IsSentinel(list)) << "an unforced render of an unchanged grid leaves the list";
    // The reduced mesh is appended; the others replace the list.
    EXPECT_TRUE(engine.RenderReduced(list, true));
    EXPECT_GT(list.size(), 1u);
    EXPECT_EQ(list[0].a.x, 1.0f);
    list = {kSentinel};
    EXPECT_TRUE(engine.RenderFull(list, 0.001, true));
    EXPECT_NE(list[0].a.x, 1.0f);
    list = {kSentinel};
    EXPECT_TRUE(engine.RenderTiles(list, 0.001, true));
    EXPECT_NE(list[0].a.x, 1.0f);

    // A cut-through is no change; a cut is.
    engine.CutThrough(3, 3, -1);
    list = {kSentinel};
    EXPECT_FALSE(engine.RenderTiles(list, 0.001, false));
    engine.SetTool(cutsim_tool::Ball(1.0, 5.0));
    EXPECT_TRUE(engine.CutSegment(Point(5, 5, 9), Point(15, 5, 9), -1));
    EXPECT_TRUE(engine.RenderTiles(list, 0.001, false));
    EXPECT_FALSE(engine.RenderTiles(list, 0.001, false));
    // The tile meshes are handed out whether or not anything changed.
    std::vector<std::shared_ptr<std::vector<tri>>> tiles;
    EXPECT_TRUE(engine.GetTileMeshes(tiles, 0.001, 0));
    EXPECT_EQ(tiles.size(), 1u);
}

TEST(CutsimEngine, RendersChangeNoHeightAndNoVolume)
{
    cutsim_engine engine;
    InitSmall(engine);
    engine.SetTool(cutsim_tool::Flat(2.0, 5.0));
    // A slot through the bottom, a pocket just above it (within a mesh's
    // tolerance), and an ordinary cut.
    engine.CutSegment(Point(3, 3, -1), Point(12, 3, -1), 0);
    engine.CutSegment(Point(3, 9, 0.0005), Point(12, 9, 0.0005), 1);
    engine.CutSegment(Point(3, 12, 6), Point(16, 12, 6), 2);
    const std::vector<double> heights = Heights(engine);
    const std::vector<double> volumes = engine.GetRemovedVolumes();
    std::vector<tri> list;
    ASSERT_TRUE(engine.RenderReduced(list, true));
    ASSERT_TRUE(engine.RenderFull(list, 0.001, true));
    ASSERT_TRUE(engine.RenderTiles(list, 0.001, true));
    EXPECT_EQ(Heights(engine), heights);
    EXPECT_EQ(engine.GetRemovedVolumes(), volumes);
    EXPECT_GT(volumes[0], 0.0);
    EXPECT_GT(volumes[1], 0.0);
}

TEST(CutsimEngine, ATaperAddsItsConeToTheSweep)
{
    const auto lowered = [](const cutsim_tool& tool) {
        cutsim_engine engine;
        engine.Init(40, 30, 0.5, 10.0, 0.0, Point2d(0, 0));
        engine.SetTool(tool);
        engine.CutSegment(Point(5, 7, 6), Point(15, 7, 6), -1);
        int n = 0;
        engine.VisitHeights([&](int, int, double z) { n += z < 10.0; });
        return n;
    };
    cutsim_tool tapered = cutsim_tool::Flat(1.0, 5.0);
    tapered.SetTaper(20.0, 3.0);
    cutsim_tool zeroAngle = cutsim_tool::Flat(1.0, 5.0);
    zeroAngle.SetTaper(0.0, 3.0);
    const int plain = lowered(cutsim_tool::Flat(1.0, 5.0));
    EXPECT_EQ(lowered(zeroAngle), plain);
    // The cone reaches 3 from the path where the plain cutter reaches 1.
    EXPECT_GT(lowered(tapered), plain + 2 * 2 * 10 * 2);
}

TEST(CutsimEngine, PassNumbers)
{
    struct Case {
        int pass;
        int recorded;  // what the pass map shows afterwards
    };
    const Case cases[] = {{0, 0}, {3, 3}, {254, 254}, {-1, -1}, {-3, -1}, {255, -1}, {1000, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pass " << c.pass);
        cutsim_engine engine;
        InitSmall(engine);
        engine.SetTool(cutsim_tool::Flat(1.0, 5.0));
        EXPECT_TRUE(engine.CutAt(Point(10, 10, 4), c.pass));
        int seen = -2;
        engine.VisitHeightsAndPasses([&](int x, int y, double z, int pass) {
            if (x == 20 && y == 20) {
                EXPECT_EQ(z, 4.0);
                seen = pass;
            }
        });
        EXPECT_EQ(seen, c.recorded);
        const std::vector<double> volumes = engine.GetRemovedVolumes();
        ASSERT_EQ(volumes.size(), 254u);
        for (int pass = 0; pass < 254; ++pass) {
            // 13 cells of 0.25 lowered by 6.
            EXPECT_EQ(volumes[pass], pass == c.pass ? 13 * 0.25 * 6.0 : 0.0) << "pass " << pass;
        }
    }
}

TEST(CutsimEngine, VisitsGoRowByRow)
{
    cutsim_engine engine;
    engine.Init(3, 2, 1.0, 1.0, 0.0, Point2d(0, 0));
    std::vector<std::pair<int, int>> order;
    engine.VisitHeights([&](int x, int y, double) { order.emplace_back(x, y); });
    const std::vector<std::pair<int, int>> expected = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}};
    EXPECT_EQ(order, expected);
}

TEST(CutsimEngine, StampsTheCutterAtAPoint)
{
    struct Case {
        const char* name;
        cutsim_tool tool;
        double dx;  // from the stamp, along X
        double z;   // expected height
    };
    const Case cases[] = {
        {"flat", cutsim_tool::Flat(2.0, 5.0), 1.5, 4.0},
        {"ball", cutsim_tool::Ball(2.0, 5.0), 1.5, 4.0 + 2.0 - std::sqrt(4.0 - 2.25)},
        {"bull", cutsim_tool::Bull(2.0, 1.0, 5.0), 1.5, 4.0 + 1.0 - std::sqrt(1.0 - 0.25)},
        {"bull flat part", cutsim_tool::Bull(2.0, 1.0, 5.0), 0.5, 4.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cutsim_engine engine;
        InitSmall(engine);
        engine.SetTool(c.tool);
        EXPECT_TRUE(engine.CutAt(Point(10, 10, 4), -1));
        engine.VisitHeights([&](int x, int y, double z) {
            if (x == static_cast<int>(std::lround((10 + c.dx) / 0.5)) && y == 20) {
                EXPECT_NEAR(z, c.z, 1e-6);
            }
        });
    }
}

// Volumes of straight level slots against their closed forms: a section
// along the path plus the two half ends, which make one whole solid of
// revolution. The grid counts each cell's depth over the area cell x cell
// about its grid point, so a cell on the outline is counted whole or not at
// all: the error stays within the outline's length x cell x depth, and
// shrinks with the cell.
struct SlotCase {
    const char* name;
    cutsim_tool tool;
    double depth;
    double section;    // area across the slot
    double ends;       // volume of the two ends together
    double halfWidth;  // at the top
};

SlotCase FlatSlot()
{
    const double r = 3.0, d = 1.5;
    return {"flat: 2RdL + pi R^2 d", cutsim_tool::Flat(r, 10), d, 2 * r * d, std::numbers::pi * r * r * d, r};
}

SlotCase BallSlot()
{
    const double r = 3.0, d = 1.2;
    const double half = std::sqrt(2 * r * d - d * d);
    const double segment = r * r * std::acos((r - d) / r) - (r - d) * half;
    return {"ball: circular segment x L + spherical cap", cutsim_tool::Ball(r, 10), d, segment,
            std::numbers::pi * d * d * (3 * r - d) / 3, half};
}

SlotCase VSlot()
{
    // A flat tip of radius 0.2 with flanks at 30 degrees from the axis.
    const double r0 = 0.2, angle = 30.0, d = 2.0;
    cutsim_tool tool = cutsim_tool::Flat(r0, 10);
    tool.SetTaper(angle, 4.0);
    const double r1 = r0 + d * std::tan(angle * std::numbers::pi / 180);
    return {"V: trapezoid x L + frustum", tool, d, (r0 + r1) * d, std::numbers::pi * d / 3 * (r0 * r0 + r0 * r1 + r1 * r1), r1};
}

// The slot's path runs slightly askew (0.37 across 20) from a point off any
// cell boundary; the placements shift it by fractions of a cell, so that the
// outline's error averages over where it falls between grid points.
const Point kSlotStart(4.0, 3.6, 0.0);
const Point kSlotAlong(20.0, 0.37, 0.0);
const double kShifts[] = {0.0, 0.013, 0.031, 0.047, 0.071, 0.089};

double SlotVolume(const SlotCase& c, double cell, double shift)
{
    cutsim_engine engine;
    // 30 x 12 mm from (-1.234, -2.345), top 5.
    engine.Init(static_cast<int>(30 / cell), static_cast<int>(12 / cell), cell, 5.0, -5.0, Point2d(-1.234, -2.345));
    engine.SetTool(c.tool);
    const Point start = kSlotStart + Point(shift, 0.7 * shift, 5.0 - c.depth);
    engine.CutSegment(start, start + kSlotAlong, 0);
    return engine.GetRemovedVolumes()[0];
}

TEST(CutsimEngine, SlotVolumesMatchTheirClosedForms)
{
    const double length = std::hypot(kSlotAlong.x, kSlotAlong.y);
    for (const SlotCase& c : {FlatSlot(), BallSlot(), VSlot()}) {
        SCOPED_TRACE(c.name);
        const double closed = c.section * length + c.ends;
        const double outline = 2 * length + 2 * std::numbers::pi * c.halfWidth;
        double previous = 0.0;
        for (double cell : {0.1, 0.05}) {
            SCOPED_TRACE(testing::Message() << "cell " << cell);
            double mean = 0.0;
            for (double shift : kShifts) {
                const double volume = SlotVolume(c, cell, shift);
                const double error = std::fabs(volume - closed);
                EXPECT_LE(error, outline * cell * c.depth) << volume << " against " << closed;
                mean += error / std::size(kShifts);
            }
            if (previous > 0.0) {
                EXPECT_LT(mean, previous) << "halving the cell must bring the count closer";
            }
            previous = mean;
        }
    }
}

}  // namespace

}  // namespace cutsim_engine_test
