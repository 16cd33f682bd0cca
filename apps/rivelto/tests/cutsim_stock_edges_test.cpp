// The display meshes of a simulated stock that is not square: the grid is
// square, the cells beyond the stock's short side start cut through, and a
// slot is cut exactly to the stock's bottom. Cells cut through hold the
// bottom as a float; for the usual stock thicknesses (1/2", 3/4", 1")
// that float lies above the bottom, and must still show as a hole.
#include "output/cutsim_output.h"

#include "camlib/tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace cutsim_stock_edges_test {

namespace {

// 30 x 14.4 mm with program zero at the top centre: 512 cells of
// 0.05859375 across X, so the grid reaches some 15.5 mm beyond the stock in
// +Y. A flat Ø4 slot along X from -7 to 7 at y 0, down to the bottom.
constexpr double kHalfX = 15.0, kHalfY = 7.2;
constexpr double kSlotRadius = 2.0, kSlotHalf = 7.0;

struct Thickness {
    const char* name;
    double bottom;
};
const Thickness kThicknesses[] = {
    {"1/2 inch: float(-12.7) lies above -12.7", -12.7},
    {"3/4 inch", -19.05},
    {"1 inch", -25.4},
    {"10 mm: a float exactly", -10.0},
};

// Distance in XY from the slot's centre line.
double FromSlot(double x, double y)
{
    const double cx = std::clamp(x, -kSlotHalf, kSlotHalf);
    return std::hypot(x - cx, y);
}

double XYArea(const tri& t)
{
    return 0.5 * std::fabs((t.b.x - t.a.x) * (t.c.y - t.a.y) - (t.b.y - t.a.y) * (t.c.x - t.a.x));
}

// What a mesh must show: nothing beyond the stock, no surface at (or a
// hair above) the bottom, no wall without height, walls down to the bottom
// all round the slot, and the surface up to the stock's far edge.
void ExpectStockWithSlot(const std::vector<tri>& mesh, double bottom, double cell)
{
    ASSERT_FALSE(mesh.empty());
    const float floor = static_cast<float>(bottom);
    const double edge = 1e-4;  // float coordinates of a 30 mm grid
    double slotWalls = 0.0, farY = -1e9;
    int beyond = 0, lowSurface = 0, flatWalls = 0, surfaceInSlot = 0;
    for (const tri& t : mesh) {
        for (const Pointf& v : {t.a, t.b, t.c})
            beyond += std::fabs(v.x) > kHalfX + edge || std::fabs(v.y) > kHalfY + edge;
        const float low = std::min({t.a.z, t.b.z, t.c.z}), high = std::max({t.a.z, t.b.z, t.c.z});
        if (XYArea(t) > 1e-9) {
            lowSurface += low <= bottom + 0.001;
            surfaceInSlot += FromSlot((t.a.x + t.b.x + t.c.x) / 3, (t.a.y + t.b.y + t.c.y) / 3) < kSlotRadius - 2 * cell;
            for (const Pointf& v : {t.a, t.b, t.c}) farY = std::max(farY, double(v.y));
            continue;
        }
        flatWalls += high - low < 0.001;
        // A wall's first triangle (a, b, b'): a and b on top, b' below b.
        if (t.c.z != floor || t.a.z == floor || t.b.z == floor) continue;
        const double da = FromSlot(t.a.x, t.a.y), db = FromSlot(t.b.x, t.b.y);
        if (std::fabs(da - kSlotRadius) < 2 * cell && std::fabs(db - kSlotRadius) < 2 * cell)
            slotWalls += std::hypot(t.b.x - t.a.x, t.b.y - t.a.y);
    }
    EXPECT_EQ(beyond, 0) << "vertices beyond the stock";
    EXPECT_EQ(lowSurface, 0) << "surface triangles at the bottom: a sheet, a floor or a sliver";
    EXPECT_EQ(flatWalls, 0) << "walls without height";
    EXPECT_EQ(surfaceInSlot, 0) << "surface inside the slot";
    const double perimeter = 4 * kSlotHalf + 2 * std::numbers::pi * kSlotRadius;
    EXPECT_GT(slotWalls, 0.9 * perimeter) << "walls round the slot";
    EXPECT_LT(slotWalls, 1.5 * perimeter);
    EXPECT_GT(farY, kHalfY - cell - edge) << "the surface reaches the stock's +Y edge";
}

TEST(CutsimStockEdges, CellsCutThroughShowAsHolesInEveryMesh)
{
    for (const Thickness& c : kThicknesses) {
        SCOPED_TRACE(c.name);
        CCutsimOutput out(Point(-kHalfX, -kHalfY, c.bottom), Point(kHalfX, kHalfY, 0), 1, 1);
        auto tool = MakeFlatTool(1, 2 * kSlotRadius, 40, 2 * kSlotRadius, 60, 2);
        tool->SetUnits(1);
        ASSERT_TRUE(out.ToolChange(tool));
        out.Retract();
        out.Rapid(Point(-kSlotHalf, 0, 2));
        out.Feed(Point(-kSlotHalf, 0, c.bottom));
        out.Feed(Point(kSlotHalf, 0, c.bottom));
        out.Retract();
        cutsim_engine& engine = out.GetEngine();
        const double cell = engine.GetCellSize();
        ASSERT_EQ(engine.GetWidth(), 512);
        ASSERT_EQ(static_cast<float>(engine.GetCellSize()), 0.05859375f);

        std::vector<tri> reduced, tiles, full;
        ASSERT_TRUE(out.Render(reduced));
        ASSERT_TRUE(engine.RenderTiles(tiles, 0.001, true));
        ASSERT_TRUE(engine.RenderFull(full, 0.001, true));
        {
            SCOPED_TRACE("reduced");
            ExpectStockWithSlot(reduced, c.bottom, cell);
        }
        {
            SCOPED_TRACE("tiles");
            ExpectStockWithSlot(tiles, c.bottom, cell);
        }
        {
            SCOPED_TRACE("full");
            ExpectStockWithSlot(full, c.bottom, cell);
        }
    }
}

}  // namespace

}  // namespace cutsim_stock_edges_test
