#include "output/cutsim_grid.h"
#include "output/cutsim_mesh.h"
#include "support/captured_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>
#include <vector>

namespace cutsim_tiles_test {

namespace {

using rv::test::CapturedLog;

// A wall triangle has a vertex at the bottom; the top surface never has.
bool IsWall(const tri& t, double bottom)
{
    const float b = static_cast<float>(bottom);
    return t.a.z == b || t.b.z == b || t.c.z == b;
}

int SurfaceCount(const std::vector<tri>& mesh, double bottom)
{
    return static_cast<int>(std::count_if(mesh.begin(), mesh.end(), [&](const tri& t) { return !IsWall(t, bottom); }));
}

// Sets cell (x, y) of the grid to z (below its height) with a cutter that
// reaches that cell alone.
void Lower(cutsim_grid& grid, int x, int y, double z)
{
    const Point2d o = grid.Origin();
    grid.Cut(endmill(Point(o.x + x * grid.CellSize(), o.y + y * grid.CellSize(), z), 0.1 * grid.CellSize()), -1);
}

TEST(CutsimTiles, AnUncutTileIsTwoTrianglesARowPlusItsBorderWalls)
{
    // 1024 cells of 0.1: 5 x 5 tiles, the last row and column 24 cells wide.
    cutsim_grid grid(1024, 1024, 0.1, 2.0, -3.0, Point2d(-5, 7));
    std::vector<std::shared_ptr<std::vector<tri>>> meshes;
    CapturedLog log;
    grid.GetTileMeshes(meshes, 0.001);
    EXPECT_EQ(log.Text(), "Cutsim 25 tiles dirty of 25.\n");
    ASSERT_EQ(meshes.size(), 25u);
    for (int t = 0; t < 25; ++t) {
        SCOPED_TRACE(testing::Message() << "tile " << t);
        int x0, y0, x1, y1;
        ASSERT_TRUE(grid.GetTileRange(t, x0, y0, x1, y1));
        const int rows = y1 - y0 - 1;
        // Walls: one edge per quad row on the grid's first and last columns,
        // one edge for the whole first and last rows.
        const int edges = (x0 == 0 ? rows : 0) + (x1 == 1024 ? rows : 0) + (y0 == 0) + (y1 == 1024);
        ASSERT_TRUE(meshes[t]);
        EXPECT_EQ(SurfaceCount(*meshes[t], -3.0), 2 * rows);
        EXPECT_EQ(static_cast<int>(meshes[t]->size()), 2 * rows + 2 * edges);
        for (const tri& tr : *meshes[t]) {
            for (const Pointf& v : {tr.a, tr.b, tr.c}) EXPECT_TRUE(v.z == 2.0f || v.z == -3.0f);
        }
    }
    std::vector<tri> all;
    EXPECT_EQ(grid.RenderTiles(all, 0.001), 25);
    std::size_t total = 0;
    for (const auto& m : meshes) total += m->size();
    EXPECT_EQ(all.size(), total);
}

TEST(CutsimTiles, ACutInOneTileRebuildsThatTileAlone)
{
    cutsim_grid grid(1024, 1024, 0.1, 2.0, -3.0, Point2d(0, 0));
    std::vector<std::shared_ptr<std::vector<tri>>> before, after;
    grid.GetTileMeshes(before, 0.001);
    // In tile (2, 3): cells 500 .. 749 across, 750 .. 999 down.
    ASSERT_TRUE(grid.Cut(endmill_segment(Point(55, 80, 1), Point(65, 90, 1), 1.0), -1));
    ASSERT_EQ(grid.TileOf(600, 850), 17);
    {
        CapturedLog log;
        grid.GetTileMeshes(after, 0.001);
        EXPECT_EQ(log.Text(), "Cutsim 1 tiles dirty of 25.\n");
    }
    for (int t = 0; t < 25; ++t) EXPECT_EQ(after[t] == before[t], t != 17) << "tile " << t;
    EXPECT_GT(SurfaceCount(*after[17], -3.0), SurfaceCount(*before[17], -3.0));
    // A mesh handed out before keeps its triangles.
    EXPECT_EQ(SurfaceCount(*before[17], -3.0), 2 * 251);
    {
        CapturedLog log;
        grid.UpdateTiles(0.001, false);
        EXPECT_EQ(log.Text(), "Cutsim 0 tiles dirty of 25.\n");
    }
    // A cutter that finds the cells at its own height changes nothing but
    // still marks their tile: here tile (0, 0).
    ASSERT_TRUE(grid.Cut(endmill(Point(5, 5, 2.0), 1.0), 4));
    EXPECT_EQ(grid.GetRemovedVolumes()[4], 0.0);
    {
        CapturedLog log;
        grid.UpdateTiles(0.001, false);
        EXPECT_EQ(log.Text(), "Cutsim 1 tiles dirty of 25.\n");
    }
    {
        CapturedLog log;
        grid.UpdateTiles(0.001, true);
        EXPECT_EQ(log.Text(), "Cutsim 25 tiles dirty of 25.\n");
    }
}

using Edge = std::tuple<float, float, float, float>;

// The top edges of the walls that do not run along the grid's border.
std::set<Edge> InnerWallEdges(const std::vector<tri>& mesh, double bottom, float xMax, float yMax)
{
    std::set<Edge> edges;
    for (const tri& t : mesh) {
        // The first triangle of a wall is (a, b, b'): a and b on top.
        if (t.c.z != static_cast<float>(bottom) || t.a.z == t.c.z || t.b.z == t.c.z) continue;
        const bool border = (t.a.x == 0 && t.b.x == 0) || (t.a.y == 0 && t.b.y == 0) || (t.a.x == xMax && t.b.x == xMax) ||
                            (t.a.y == yMax && t.b.y == yMax);
        if (!border) edges.insert({t.a.x, t.a.y, t.b.x, t.b.y});
    }
    return edges;
}

TEST(CutsimTiles, HolesGetWallsAndTheGridKeepsItsHeights)
{
    struct Case {
        const char* name;
        double z;          // height given to cell (5, 5)
        double tolerance;  // of the mesh
        bool hole;
    };
    const Case cases[] = {
        {"cut through", -1.0, 0.001, true},
        {"within the tolerance of the bottom", -1.0 + 0.0005, 0.001, true},
        {"a negative tolerance counts by its size", -1.0 + 0.0005, -0.001, true},
        {"above the tolerance", -1.0 + 0.002, 0.001, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 12 x 10 cells of 1 from the origin, top 3, bottom -1.
        cutsim_grid grid(12, 10, 1.0, 3.0, -1.0, Point2d(0, 0));
        Lower(grid, 5, 5, c.z);
        std::vector<tri> mesh;
        grid.BuildMesh(mesh, c.tolerance, 0, 0, 12, 10);
        EXPECT_EQ(grid.GetZ(5, 5), static_cast<float>(c.z)) << "building a mesh changes no height";
        const std::set<Edge> walls = InnerWallEdges(mesh, -1.0, 11, 9);
        if (c.hole) {
            // The four triangles round (5, 5) that keep two corners become
            // walls along their far edges: a diamond.
            const std::set<Edge> diamond = {{5, 4, 4, 5}, {6, 5, 5, 4}, {4, 5, 5, 6}, {5, 6, 6, 5}};
            EXPECT_EQ(walls, diamond);
        } else {
            EXPECT_TRUE(walls.empty());
        }
        for (const tri& t : mesh) {
            if (IsWall(t, -1.0)) continue;
            for (const Pointf& v : {t.a, t.b, t.c}) EXPECT_FALSE(c.hole && v.x == 5 && v.y == 5);
        }
    }
}

TEST(CutsimTiles, AQuadAtTheBottomYieldsNothing)
{
    cutsim_grid grid(6, 6, 1.0, 3.0, -1.0, Point2d(0, 0));
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 3; ++x) grid.CutThrough(x, y, -1);
    std::vector<tri> mesh;
    grid.BuildMesh(mesh, 0.001, 0, 0, 6, 6);
    // Quads (1, 1) .. (2, 2) have four corners at the bottom: no triangle
    // touches their inside.
    for (const tri& t : mesh) {
        for (const Pointf& v : {t.a, t.b, t.c}) {
            if (v.z == -1.0f) continue;
            EXPECT_FALSE(v.x >= 1 && v.x <= 3 && v.y >= 1 && v.y <= 3) << v.x << ", " << v.y;
        }
    }
    EXPECT_EQ(grid.GetZ(2, 2), -1.0f);
}

TEST(CutsimTiles, LevelRunsMergeCornersWithinFiveThousandths)
{
    struct Case {
        double drop;  // of cell (3, 1) below 3.0
        int surface;  // surface triangles of an 8 x 4 grid
    };
    // 3.0 - 0.005 as a float lies 0.00500011 below 3: no merge. 3.0 - 0.004
    // lies 0.00399995 below: merged. Unmerged, the two quad rows through the
    // cell have a run, the two quads on each side of the cell, and a run.
    const Case cases[] = {{0.0, 6}, {0.004, 6}, {0.005, 18}, {0.1, 18}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "drop " << c.drop);
        cutsim_grid grid(8, 4, 1.0, 3.0, -1.0, Point2d(0, 0));
        if (c.drop > 0) Lower(grid, 3, 1, 3.0 - c.drop);
        std::vector<tri> mesh;
        grid.BuildMesh(mesh, 0.001, 0, 0, 8, 4);
        EXPECT_EQ(SurfaceCount(mesh, -1.0), c.surface);
    }
}

TEST(CutsimTiles, BorderWallsRunRoundTheGridOnly)
{
    cutsim_grid grid(5, 4, 1.0, 3.0, -1.0, Point2d(0, 0));
    std::vector<tri> mesh;
    grid.BuildMesh(mesh, 0.001, 0, 0, 5, 4);
    // Three quad rows of one run each: first column 3 edges, last column 3,
    // first and last row one each.
    EXPECT_EQ(SurfaceCount(mesh, -1.0), 6);
    EXPECT_EQ(mesh.size(), 6u + 2 * 8);
    for (const tri& t : mesh) {
        if (!IsWall(t, -1.0)) continue;
        for (const Pointf& v : {t.a, t.b, t.c})
            EXPECT_TRUE(v.x == 0 || v.x == 4 || v.y == 0 || v.y == 3) << v.x << ", " << v.y;
    }
}

}  // namespace

}  // namespace cutsim_tiles_test
