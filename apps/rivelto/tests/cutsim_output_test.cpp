/*
 * Drives CCutsimOutput as a toolpath would, with tool changes, rapids, feeds, arcs and rotary
 * moves, and checks the height field its engine is left with. The tests read heights through
 * VisitHeights, which hands over a cell's grid indices and its z. Two pieces of state shape the
 * results: the current tool, without which moves cut nothing, and the current position, which the
 * first move after construction or Open only sets. That is why many tests call Retract before the
 * moves that are meant to cut.
 */
#include "output/cutsim_output.h"

#include "camlib/tool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace cutsim_output_test {

namespace {

struct Resolution {
    const char* name;
    Point min, max;
    int units;
    int cells;
    double cell;
};

const Resolution kResolutions[] = {
    {"100 x 60 mm: two halvings", Point(0, 0, -10), Point(100, 60, 0), 1, 1024, 0.09765625},
    {"400 mm: none", Point(-200, -200, 0), Point(200, 200, 30), 1, 4096, 0.09765625},
    {"150 mm", Point(10, 20, 0), Point(160, 170, 5), 1, 2048, 0.0732421875},
    {"30 mm: three halvings, the last above the threshold", Point(0, 0, 0), Point(30, 30, 5), 1, 512,
     0.05859375},
    {"4 inches against 0.049 / 25.4", Point(0, 0, 0), Point(4, 4, 1), 0, 2048, 0.001953125},
    {"the same box in millimetres", Point(0, 0, 0), Point(4, 4, 1), 1, 512, 0.0078125},
};

TEST(CutsimOutput, ResolutionFollowsTheStock)
{
    for (const Resolution& r : kResolutions) {
        SCOPED_TRACE(r.name);
        CCutsimOutput out(r.min, r.max, r.units, 1);
        // The default safe height is two stock thicknesses above the top: 0 + 2 * 10 = 20 for the
        // first row.
        EXPECT_DOUBLE_EQ(out.GetSafeZ(), r.max.z + 2 * (r.max.z - r.min.z));
        cutsim_engine& engine = out.GetEngine();
        EXPECT_EQ(engine.GetWidth(), r.cells);
        EXPECT_EQ(engine.GetHeight(), r.cells);
        EXPECT_DOUBLE_EQ(engine.GetCellSize(), r.cell);
        EXPECT_EQ(engine.GetTop(), r.max.z);
        EXPECT_EQ(engine.GetBottom(), r.min.z);
    }
}

TEST(CutsimOutput, CellsBeyondAShortSideStartCutThrough)
{
    CCutsimOutput out(Point(0, 0, -10), Point(100, 60, 0), 1, 1);
    // 60 / 0.09765625 = 614.4: rows up to 614 hold the stock.
    int columnsCut = 0, rowsCut = 0;
    // The row y = 0 runs along the long side, which fills the grid, so none of it may be cut. The
    // column x = 0 runs along the short side: row 614 lies at 59.96 mm, row 615 at 60.06 mm, so
    // rows 615 to 1023 start at the bottom.
    out.GetEngine().VisitHeights([&](int x, int y, double z) {
        if (y == 0 && z == -10.0) ++columnsCut;
        if (x == 0 && z == -10.0) ++rowsCut;
        if (y <= 614) {
            EXPECT_EQ(z, 0.0) << x << ", " << y;
        }
    });
    EXPECT_EQ(columnsCut, 0);
    EXPECT_EQ(rowsCut, 1024 - 615);
}

std::shared_ptr<CTool> FlatMM(double diameter)
{
    // The dimensions are meant as millimetres, so the units have to be set before the tool is
    // handed to an output, which converts from the tool's units to its own.
    auto tool = MakeFlatTool(1, diameter, 20, diameter, 50, 2);
    tool->SetUnits(1);
    return tool;
}

// Counts the cells strictly below top. Cells beyond a short side would count as well, so this
// suits a square stock such as Stock40, where an untouched field gives 0.
int Lowered(CCutsimOutput& out, double top)
{
    int n = 0;
    out.GetEngine().VisitHeights([&](int, int, double z) { n += z < top; });
    return n;
}

// A 40 x 40 x 10 mm stock: 512 cells of 0.078125.
CCutsimOutput Stock40(int threads = 0)
{
    return CCutsimOutput(Point(0, 0, -10), Point(40, 40, 0), 1, threads);
}

TEST(CutsimOutput, TheFirstMoveAndMovesBeforeAToolCutNothing)
{
    {
        SCOPED_TRACE("first move");
        CCutsimOutput out = Stock40();
        EXPECT_TRUE(out.ToolChange(FlatMM(4)));
        out.Feed(Point(20, 20, -2));  // from (0, 0, 0): only sets the position
        EXPECT_EQ(Lowered(out, 0.0), 0);
        out.Feed(Point(20, 30, -2));
        EXPECT_GT(Lowered(out, 0.0), 0);
    }
    {
        SCOPED_TRACE("before a tool change");
        CCutsimOutput out = Stock40();
        out.Retract();
        out.Rapid(Point(5, 5, -3));
        out.Feed(Point(35, 35, -3));
        EXPECT_EQ(Lowered(out, 0.0), 0);
        EXPECT_TRUE(out.ToolChange(FlatMM(4)));
        // The position was followed without a tool, so this cut starts at (35, 35, -3) and runs
        // along y = 35.
        out.Feed(Point(5, 35, -3));
        EXPECT_GT(Lowered(out, 0.0), 0);
    }
    {
        SCOPED_TRACE("Open makes the next move a first move again");
        CCutsimOutput out = Stock40();
        out.ToolChange(FlatMM(4));
        out.Retract();
        // Without this the feed would start from the retracted position and descend into the
        // stock, cutting it.
        out.Open();
        out.Feed(Point(20, 20, -2));
        EXPECT_EQ(Lowered(out, 0.0), 0);
    }
}

TEST(CutsimOutput, AnEmptyToolIsRefusedAndCutsNothing)
{
    CCutsimOutput out = Stock40();
    out.Retract();
    ASSERT_TRUE(out.ToolChange(FlatMM(4)));
    out.Feed(Point(10, 10, -1));
    out.Feed(Point(10, 30, -1));
    const int before = Lowered(out, 0.0);
    EXPECT_GT(before, 0);
    // A drilling operation without a tool.
    EXPECT_FALSE(out.ToolChange(nullptr));
    // The refused change must also drop the 4 mm cutter; if it stayed current, these moves would
    // cut fresh material.
    out.Feed(Point(30, 10, -1));
    out.Plunge(-5);
    out.Drill(-8);
    EXPECT_EQ(Lowered(out, 0.0), before);
    ASSERT_TRUE(out.ToolChange(FlatMM(2)));
    out.Feed(Point(30, 30, -1));
    EXPECT_GT(Lowered(out, 0.0), before);
}

TEST(CutsimOutput, ARapidThroughTheStockCutsLikeAFeed)
{
    const auto cut = [](bool rapid) {
        CCutsimOutput out = Stock40(1);
        out.ToolChange(FlatMM(6));
        out.Retract();
        out.RapidXY(Point(5, 20, 0));
        out.RapidZ(-2);
        if (rapid)
            out.Rapid(Point(35, 20, -2));
        else
            out.Feed(Point(35, 20, -2));
        std::vector<double> z;
        out.GetEngine().VisitHeights([&](int, int, double h) { z.push_back(h); });
        return z;
    };
    const std::vector<double> fed = cut(false);
    EXPECT_EQ(cut(true), fed);
    // Two untouched fields would compare equal too, so some cells must stand at the path's depth.
    EXPECT_NE(std::count(fed.begin(), fed.end(), -2.0), 0);
}

TEST(CutsimOutput, ARotaryMoveOfAnyAngleSweepsTheSameFullTurn)
{
    const auto turn = [](double angle) {
        CCutsimOutput out(Point(-20, -20, -20), Point(20, 20, 5), 1, 1);
        out.ToolChange(FlatMM(2));
        out.Retract();
        // This rapid already cuts, since z = 4 is below the top at 5, but no deeper than 4.
        // Heights under 0 can therefore come only from the turn.
        out.Rapid(Point(3, 0, 4));
        out.RotaryMove(angle);
        std::vector<double> z;
        out.GetEngine().VisitHeights([&](int, int, double h) { z.push_back(h); });
        return z;
    };
    const std::vector<double> a = turn(10.0);
    EXPECT_EQ(turn(270.0), a);
    // The turn passes below the top (through z = -4 at y = 0).
    EXPECT_NE(std::count_if(a.begin(), a.end(), [](double z) { return z < 0.0; }), 0);
}

TEST(CutsimOutput, Answers)
{
    CCutsimOutput out = Stock40(1);
    EXPECT_FALSE(out.SupportsRotaryAxis());
    EXPECT_FALSE(out.WantsProgramHeader());
    EXPECT_FALSE(out.CommentText("roughing"));
    EXPECT_TRUE(out.Start());
    out.SetSafeZ(12.5);
    EXPECT_EQ(out.GetSafeZ(), 12.5);
    std::vector<tri> mesh;
    EXPECT_TRUE(out.Render(mesh));
    EXPECT_FALSE(mesh.empty());
}

// Zig-zag passes of a flat cutter over the whole stock, reaching beyond its
// edges, at one depth: the stock's area times the depth comes off. The grid
// counts cell x cell about each grid point, so the error stays within the
// outline's length x cell x depth.
TEST(CutsimOutput, FacingPassesRemoveTheAreaTimesTheDepth)
{
    struct Case {
        const char* name;
        double depth;
        bool arcs;  // U-turns as arcs, outside the stock
    };
    for (const Case& c : {Case{"straight turns", 1.0, false}, Case{"arc turns", 2.5, true}}) {
        SCOPED_TRACE(c.name);
        const double dx = 40.0, dy = 25.0;
        CCutsimOutput out(Point(0, 0, -10), Point(dx, dy, 0), 1);
        out.SetSafeZ(5);
        out.Retract();
        out.SetFeedRate(1000);
        ASSERT_TRUE(out.ToolChange(FlatMM(6)));
        // At x = -4 the 3 mm radius reaches only to x = -1, so the plunge happens clear of the
        // stock. Passes 4 mm apart with a 6 mm cutter overlap by 2 mm and leave no ridges.
        out.RapidXY(Point(-4, -1, 0));
        out.Plunge(-c.depth);
        const double step = 4.0;
        bool right = true;
        for (double y = -1.0; y < dy + 3.0; y += step) {
            const double xEnd = right ? dx + 4 : -4;
            out.Feed(Point(xEnd, y, -c.depth));
            if (c.arcs) {
                const Point centre(xEnd, y + step / 2, -c.depth);
                out.ArcXY(centre, Point(xEnd, y, -c.depth), Point(xEnd, y + step, -c.depth), right);
            } else {
                out.Feed(Point(xEnd, y + step, -c.depth));
            }
            right = !right;
        }
        out.Retract();
        double removed = 0.0;
        cutsim_engine& engine = out.GetEngine();
        const double cell = engine.GetCellSize();
        engine.VisitHeights([&](int, int, double z) {
            // The grid is 40 mm square but the stock only 25 mm deep in Y. The cells beyond it
            // stand at -10 from the start and must not count as removed; the passes themselves go
            // no deeper than -2.5.
            if (z > -10.0) removed += -z * cell * cell;
        });
        const double expected = dx * dy * c.depth;
        // Half a cell along the outline, 2 * (dx + dy) long, gives (dx + dy) * cell, with one cell
        // more for the corners. At a depth of 1 this allows about 5.1 mm³ in 1000.
        EXPECT_NEAR(removed, expected, (dx + dy + cell) * cell * c.depth);
    }
}

TEST(CutsimOutput, ToolsComeInTheOutputsUnits)
{
    struct Case {
        const char* name;
        std::shared_ptr<CTool> tool;
        int units;         // of the output
        double radius;     // of the cutter in the output's units
        double stockSide;  // of a square stock in the output's units
    };
    // Both cases describe the same ball, 0.25 inch or 6.35 mm across, on a stock of the same real
    // size, each given in the unit the output does not use.
    const Case cases[] = {
        {"an inch ball in millimetres", MakeBallTool(3, 0.25, 1, 0.25, 2, 2), 1, 3.175, 40.0},
        {"a millimetre ball in inches", [] {
             auto t = MakeBallTool(3, 6.35, 20, 6.35, 50, 2);
             t->SetUnits(1);
             return t;
         }(), 0, 0.125, 40.0 / 25.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCutsimOutput out(Point(0, 0, -1), Point(c.stockSide, c.stockSide, 0), c.units, 1);
        ASSERT_TRUE(out.ToolChange(c.tool));
        // In the millimetre case the tip goes to -1.59, through the 1 mm stock, so the cell on the
        // axis cannot show the ball's shape. At 0.6 R from the axis the ball stands at -0.5 R + R
        // - 0.8 R = -0.3 R, about -0.95 mm, just above the bottom. A smaller offset or a deeper
        // feed would lose that margin.
        const double half = c.stockSide / 2, depth = c.radius / 2;
        out.Retract();
        out.Rapid(Point(half, half, 0));
        out.Feed(Point(half, half, -depth));
        // Over a cell at distance d from the axis the ball stands
        // R - sqrt(R^2 - d^2) above its tip.
        cutsim_engine& engine = out.GetEngine();
        const double cell = engine.GetCellSize();
        const int axis = static_cast<int>(std::lround(half / cell));
        const int off = static_cast<int>(0.6 * c.radius / cell);
        const double d = off * cell;
        // Makes the test fail if no visited cell matches the probed indices, when the height check
        // would never run.
        bool seen = false;
        engine.VisitHeights([&](int x, int y, double z) {
            if (x != axis || y != axis + off) return;
            seen = true;
            EXPECT_NEAR(z, -depth + c.radius - std::sqrt(c.radius * c.radius - d * d), 1e-5 * c.radius);
        });
        EXPECT_TRUE(seen);
    }
}

}  // namespace

}  // namespace cutsim_output_test
