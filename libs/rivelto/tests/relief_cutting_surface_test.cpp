/*
 * Checks that the geometry a relief gives to the cutter calculation stands on the relief's own
 * world points. BuildCLGeometry makes points when the smaller side reaches a minimum number of
 * cells and triangles otherwise, so reliefs on both sides of that limit are built and their
 * positions, counts and dropped cutter heights compared. The limit is a global tuning value,
 * lowered through ReliefMinCells to keep the grids small and put back afterwards. The height map
 * from MakeCAMGeometry is held against the same world points.
 */
#include "rivelto/relief_model.h"

#include "camlib/cl_geometry.h"
#include "camlib/cl_point.h"
#include "camlib/drop_cutter.h"
#include "camlib/heightmap_geometry.h"
#include "camlib/toolpath_tuning.h"
#include "rv/json_value.h"
#include "rv/progress.h"
#include "support/relief_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

namespace relief_cutting_surface_test {

namespace {

using rivelto::test::MakeRelief;

using Key = std::tuple<float, float, float>;

// The tuple gives points an order for std::set and compares without a tolerance, so a coordinate
// that differs in its last bit makes a different key.
Key KeyOf(const Pointf& p)
{
    return {p.x, p.y, p.z};
}

std::set<Key> WorldPoints(const rvReliefModel& relief)
{
    std::set<Key> keys;
    for (int iy = 0; iy < relief.GetCellsY(); ++iy)
        for (int ix = 0; ix < relief.GetCellsX(); ++ix) {
            Pointf p;
            relief.GetPoint(ix, iy, p);
            keys.insert(KeyOf(p));
        }
    return keys;
}

double Wavy(int ix, int iy)
{
    return 2 + std::sin(ix * 0.05) * std::cos(iy * 0.07);
}

// The tuning value, set for one test and put back.
class ReliefMinCells {
public:
    // The old value has to be read before the body sets the new one.
    // ThreeHundredCellsEachWayMakePoints sets no limit of its own and needs the 300 back.
    explicit ReliefMinCells(int cells) : old_(GetReliefMinCells()) { SetReliefMinCells(cells); }
    ~ReliefMinCells() { SetReliefMinCells(old_); }

private:
    int old_;
};

TEST(ReliefCuttingSurface, LargeReliefsBecomePointsSmallOnesTriangles)
{
    // The program's threshold is 300 cells; the cases use 30 to stay quick.
    EXPECT_EQ(GetReliefMinCells(), 300);
    EXPECT_TRUE(GetReliefOption());
    const ReliefMinCells threshold(30);
    struct Case {
        int w, h;
        bool points;
        const char* why;
    };
    // 30 × 30 gives 900 points, 30 × 29 gives 2 · 29 · 28 = 1624 triangles. 29 × 40 has 1160
    // cells, more than the first, and still gives triangles, 2 · 28 · 39 = 2184, as the total
    // doesn't count.
    const Case cases[] = {
        {30, 30, true, "both sides at the minimum: one point per cell"},
        {30, 29, false, "one side short of it: two triangles per cell"},
        {29, 40, false, "the smaller side decides"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto relief = MakeRelief(c.w, c.h, 0.1, 0.2, Point(-3, 4, 1.5), Wavy);
        const auto cl = relief->BuildCLGeometry(0.5, 0.1, 0.2, MakeProgress());
        ASSERT_NE(cl, nullptr);
        EXPECT_TRUE(cl->IsFinalized());
        EXPECT_FALSE(cl->IsMeshGeometry());
        const std::set<Key> world = WorldPoints(*relief);
        // Corners shared by neighbouring triangles fall together in the set, so both forms can be
        // compared with the same set of world points.
        std::set<Key> seen;
        if (c.points) {
            EXPECT_TRUE(cl->Triangles().empty());
            ASSERT_EQ(cl->Points().size(), static_cast<std::size_t>(c.w) * c.h);
            for (const auto& p : cl->Points()) seen.insert(KeyOf(p.Position()));
        } else {
            EXPECT_EQ(cl->Triangles().size(), 2u * (c.w - 1) * (c.h - 1));
            for (const auto& t : cl->Triangles())
                for (int k = 0; k < 3; ++k) seen.insert(KeyOf(t.Corner(k)));
        }
        // Both forms stand on the relief's world points, all of them.
        EXPECT_TRUE(seen == world);
    }
}

TEST(ReliefCuttingSurface, ThreeHundredCellsEachWayMakePoints)
{
    const auto square = MakeRelief(300, 300, 0.1, 0.1, Point(), [](int, int) { return 1.0; });
    const auto points = square->BuildCLGeometry(0.5, 0.1, 0.2, nullptr);
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->Points().size(), 90000u);
    EXPECT_TRUE(points->Triangles().empty());
    // Triangles bring their corners along as point objects too.
    const auto oneRowShort = MakeRelief(300, 299, 0.1, 0.1, Point(), [](int, int) { return 1.0; });
    const auto triangles = oneRowShort->BuildCLGeometry(0.5, 0.1, 0.2, nullptr);
    ASSERT_NE(triangles, nullptr);
    EXPECT_EQ(triangles->Triangles().size(), 2u * 299 * 298);
}

TEST(ReliefCuttingSurface, BothFormsCarryTheCutterOnTheWorldPoints)
{
    // A flat cutter of a radius far below the spacing, dropped on grid
    // points, rests on the point itself (points) or within the slope times
    // the radius of it (triangles): the slope is below 0.9, so 1e-3.
    const double radius = 0.001;
    const drop_cutter cutter(radius, radius, 0, 254, radius, 0);
    const ReliefMinCells threshold(30);
    for (const int side : {30, 29}) {
        SCOPED_TRACE(side);
        const auto relief = MakeRelief(side, side, 0.1, 0.1, Point(5, 5, -2), Wavy);
        const auto cl = relief->BuildCLGeometry(0.5, 0.1, 0.2, nullptr);
        ASSERT_NE(cl, nullptr);
        // The steps pick 30 grid points for either size. With 29 rows, row 28 is the outermost, so
        // the cutter is dropped on the border too.
        for (int iy = 0; iy < side; iy += 7)
            for (int ix = 0; ix < side; ix += 5) {
                const Point p = relief->GetPoint(ix, iy);
                // Starts far below the relief, so the height found afterwards comes from the
                // contact and not from the starting value.
                CLPoint cl_point(Point(p.x, p.y, -100));
                ASSERT_TRUE(cl->Drop(cl_point, cutter, false));
                EXPECT_NEAR(cl_point.z, p.z, 1e-3) << ix << ", " << iy;
            }
    }
}

TEST(ReliefCuttingSurface, AReliefOneCellWideHasNoTriangles)
{
    rvReliefModel relief;
    json_value node;
    ASSERT_TRUE(node.Parse(R"({"image": {"w": 1, "h": 1, "data": "AAAA"},
        "relief": {"w": 1, "h": 4, "data": [1, 2, 3, 4]}, "startPoint": {"x": 0, "y": 0, "z": 0}, "dx": 1, "dy": 1})"));
    ASSERT_TRUE(relief.SerializeData(node, json_archive_read));
    // A grid of 1 × 4 has 2 · 0 · 3 = 0 triangles. The result is an empty geometry and not null,
    // which is what a cancelled build gives, so a caller has to treat the two differently.
    const auto cl = relief.BuildCLGeometry(0.5, 0.1, 0.2, nullptr);
    ASSERT_NE(cl, nullptr);
    EXPECT_TRUE(cl->Triangles().empty());
    EXPECT_TRUE(cl->Points().empty());
}

TEST(ReliefCuttingSurface, CancelledBuildGivesNothing)
{
    const auto relief = MakeRelief(20, 20, 0.1, 0.1, Point(), Wavy);
    const auto progress = MakeProgress();
    progress->Cancel();
    EXPECT_EQ(relief->BuildCLGeometry(0.5, 0.1, 0.2, progress), nullptr);
}

TEST(ReliefCuttingSurface, HeightMapPointsAreTheWorldPoints)
{
    // Scaled in Z, the base z is no longer 0: it is counted once.
    const auto relief = MakeRelief(7, 5, 0.5, 0.25, Point(1, 2, 0), [](int ix, int iy) { return ix * 0.5 + iy; });
    ASSERT_TRUE(relief->Scale(1, 1, 3));
    ASSERT_NE(relief->GetBasePoint().z, 0.0);
    const auto map = std::dynamic_pointer_cast<heightmap_geometry>(relief->MakeCAMGeometry());
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->Width(), 7);
    ASSERT_EQ(map->Height(), 5);
    EXPECT_EQ(map->DX(), relief->GetDX());
    EXPECT_EQ(map->DY(), relief->GetDY());
    double highest = -1e300;
    for (int iy = 0; iy < 5; ++iy)
        for (int ix = 0; ix < 7; ++ix) {
            // Compared exactly, so both have to arrive at the same position. Adding the base z a
            // second time would shift each cell by that amount.
            EXPECT_EQ(map->CellPoint(ix, iy), relief->GetPoint(ix, iy));
            highest = std::max(highest, map->CellPoint(ix, iy).z);
        }
    Point min, max;
    ASSERT_TRUE(relief->GetBounds(min, max));
    EXPECT_EQ(highest, max.z);
    EXPECT_EQ(map->GetBounds(false).Max().z, max.z);
}

}  // namespace

}  // namespace relief_cutting_surface_test
