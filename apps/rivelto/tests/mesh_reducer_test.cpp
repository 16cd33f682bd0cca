#include "output/cutsim_grid.h"
#include "output/cutsim_sweep.h"
#include "output/mesh_reducer.h"
#include "support/captured_log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace mesh_reducer_test {

namespace {

using rv::test::CapturedLog;

// 257 x 257 cells of 0.1 from (3, -2): 25.6 mm square, top 5, bottom 0.
constexpr int kN = 257;
constexpr double kCell = 0.1, kTop = 5.0, kBottom = 0.0;
const Point2d kOrigin(3.0, -2.0);

cutsim_grid MakeGrid()
{
    return cutsim_grid(kN, kN, kCell, kTop, kBottom, kOrigin);
}

void Sweep(cutsim_grid& grid, const cutsim_tool& tool, const Point& from, const Point& to)
{
    std::vector<cutsim_cut> cuts;
    AppendSweep(tool, from, to, -1, cuts);
    grid.CutAll(cuts, nullptr);
}

struct Scene {
    const char* name;
    void (*make)(cutsim_grid& grid);
    double tolerance;  // between a top triangle and the grid points it covers
};

const Scene kScenes[] = {
    {"untouched", [](cutsim_grid&) {}, 1e-6},
    // Level passes of a flat cutter along Y face everything right of x = 16
    // down by 1: a straight step.
    {"faced step",
     [](cutsim_grid& grid) {
         for (int k = 0; k < 10; ++k)
             Sweep(grid, cutsim_tool::Flat(2.0, 10), Point(18.0 + 1.5 * k, -5, 4), Point(18.0 + 1.5 * k, 26, 4));
     },
     0.001},
    // A flat cutter below the bottom: a slot through the stock, askew.
    {"through slot",
     [](cutsim_grid& grid) { Sweep(grid, cutsim_tool::Flat(1.5, 10), Point(5, 3, -0.5), Point(25, 18, -0.5)); },
     0.001},
    // A ball 2.5 deep along X: the curved surface is kept within 0.01.
    {"ball groove",
     [](cutsim_grid& grid) { Sweep(grid, cutsim_tool::Ball(3.0, 10), Point(-2, 10, 2.5), Point(30, 10, 2.5)); },
     0.01},
};

using Index = std::pair<int, int>;

// The cell of a world vertex, which must be a grid point.
Index CellOf(const Pointf& v)
{
    const int i = static_cast<int>(std::lround((v.x - kOrigin.x) / kCell));
    const int j = static_cast<int>(std::lround((v.y - kOrigin.y) / kCell));
    EXPECT_NEAR(v.x, kOrigin.x + i * kCell, 1e-4);
    EXPECT_NEAR(v.y, kOrigin.y + j * kCell, 1e-4);
    return {i, j};
}

long long Orient(const Index& a, const Index& b, const Index& c)
{
    return static_cast<long long>(b.first - a.first) * (c.second - a.second) -
           static_cast<long long>(b.second - a.second) * (c.first - a.first);
}

struct MeshFacts {
    int top = 0;
    int walls = 0;
    double worstDistance = 0.0;  // of a covered grid point from its triangle's plane
    int overusedEdges = 0;       // edges of more than two top triangles
    int tJunctions = 0;          // vertices inside another top triangle's edge
};

// borderOnly: the distances of the top triangles with a vertex on the
// grid's border only (the other facts still count every triangle).
MeshFacts Examine(const cutsim_grid& grid, const std::vector<tri>& mesh, bool borderOnly = false)
{
    MeshFacts facts;
    const auto key = [](const Index& i) { return static_cast<long long>(i.second) * kN + i.first; };
    std::vector<long long> edges;                  // both ends' keys, the smaller first
    std::vector<char> vertices(kN * kN, 0);        // by key
    for (const tri& t : mesh) {
        if (t.a.z == kBottom || t.b.z == kBottom || t.c.z == kBottom) {
            ++facts.walls;
            continue;
        }
        ++facts.top;
        const Index idx[3] = {CellOf(t.a), CellOf(t.b), CellOf(t.c)};
        const Pointf* v[3] = {&t.a, &t.b, &t.c};
        Point corner[3];
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(v[k]->z, grid.GetZ(idx[k].first, idx[k].second)) << "top vertices carry their cell's height";
            corner[k] = Point(idx[k].first * kCell, idx[k].second * kCell, grid.GetZ(idx[k].first, idx[k].second));
            vertices[key(idx[k])] = 1;
            const long long a = key(idx[k]), b = key(idx[(k + 1) % 3]);
            edges.push_back(std::min(a, b) * kN * kN + std::max(a, b));
        }
        Point normal = (corner[1] - corner[0]).Cross(corner[2] - corner[0]);
        if (!normal.TryMakeUnit()) continue;
        const auto onBorder = [](const Index& i) {
            return i.first == 0 || i.second == 0 || i.first == kN - 1 || i.second == kN - 1;
        };
        if (borderOnly && !onBorder(idx[0]) && !onBorder(idx[1]) && !onBorder(idx[2])) continue;
        const long long area = Orient(idx[0], idx[1], idx[2]);
        const int x0 = std::min({idx[0].first, idx[1].first, idx[2].first});
        const int x1 = std::max({idx[0].first, idx[1].first, idx[2].first});
        const int y0 = std::min({idx[0].second, idx[1].second, idx[2].second});
        const int y1 = std::max({idx[0].second, idx[1].second, idx[2].second});
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const Index p{x, y};
                const long long w0 = Orient(idx[1], idx[2], p), w1 = Orient(idx[2], idx[0], p),
                                w2 = Orient(idx[0], idx[1], p);
                const bool inside = area > 0 ? (w0 >= 0 && w1 >= 0 && w2 >= 0) : (w0 <= 0 && w1 <= 0 && w2 <= 0);
                if (!inside) continue;
                const Point q(x * kCell, y * kCell, grid.GetZ(x, y));
                facts.worstDistance = std::max(facts.worstDistance, std::fabs((q - corner[0]).Dot(normal)));
            }
        }
    }
    std::sort(edges.begin(), edges.end());
    for (std::size_t i = 0; i < edges.size();) {
        std::size_t j = i;
        while (j < edges.size() && edges[j] == edges[i]) ++j;
        if (j - i > 2) ++facts.overusedEdges;
        const long long lo = edges[i] / (kN * kN), hi = edges[i] % (kN * kN);
        const int x0 = static_cast<int>(lo % kN), y0 = static_cast<int>(lo / kN);
        const int dx = static_cast<int>(hi % kN) - x0, dy = static_cast<int>(hi / kN) - y0;
        const int steps = std::gcd(std::abs(dx), std::abs(dy));
        for (int s = 1; s < steps; ++s) facts.tJunctions += vertices[key({x0 + dx / steps * s, y0 + dy / steps * s})];
        i = j;
    }
    return facts;
}

TEST(MeshReducer, TopTrianglesFollowTheGridWithoutCracks)
{
    for (const Scene& scene : kScenes) {
        SCOPED_TRACE(scene.name);
        cutsim_grid grid = MakeGrid();
        scene.make(grid);
        {
            mesh_reducer reducer(grid, kCell, 1.0, 0.001, 10.0, kBottom);
            for (mesh_reducer_node* root : std::vector<mesh_reducer_node*>(reducer.Roots().begin(), reducer.Roots().end()))
                reducer.SplitToDepth(root, 15);
            reducer.Refine(500000);
            EXPECT_LT(reducer.NodeCount(), 500000u) << "the limit must not cut the refinement short here";
        }
        std::vector<tri> mesh;
        ASSERT_TRUE(ReduceMesh(mesh, grid, kCell, 1.0, 0.001, 10.0, kBottom));
        const MeshFacts facts = Examine(grid, mesh);
        EXPECT_LE(facts.worstDistance, scene.tolerance);
        EXPECT_EQ(facts.overusedEdges, 0);
        EXPECT_EQ(facts.tJunctions, 0);
        EXPECT_GT(facts.walls, 0);
        // Walls first, then the top.
        for (int k = 0; k < facts.walls; ++k) {
            const tri& t = mesh[k];
            ASSERT_TRUE(t.a.z == kBottom || t.b.z == kBottom || t.c.z == kBottom) << "triangle " << k;
        }
        if (std::string(scene.name) == "untouched") {
            EXPECT_EQ(facts.top, 32768);
        }
    }
}

// The triangles along the border have nothing across their hypotenuse to
// compare with. Left unsplit there, the faced step's edge would cross the
// border triangles as a slope: they would stand 0.07 mm off the cut
// surface over a step of 1, two cells wide at the border of this grid and
// wider on larger ones. The cell a split would add stands in for the
// missing neighbour, so the step is followed to the border.
TEST(MeshReducer, AStepReachingTheBorderIsFollowedThere)
{
    cutsim_grid grid = MakeGrid();
    kScenes[1].make(grid);
    ASSERT_EQ(grid.GetZ(200, 0), kTop - 1.0f);
    ASSERT_EQ(grid.GetZ(100, 0), kTop);
    std::vector<tri> mesh;
    ASSERT_TRUE(ReduceMesh(mesh, grid, kCell, 1.0, 0.001, 10.0, kBottom));
    const MeshFacts facts = Examine(grid, mesh, true);
    EXPECT_LE(facts.worstDistance, 0.001);
    EXPECT_EQ(facts.tJunctions, 0);
}

TEST(MeshReducer, TheThroughSlotIsWalledWhereTheSurfaceMeetsTheBottom)
{
    cutsim_grid grid = MakeGrid();
    kScenes[2].make(grid);
    std::vector<tri> mesh;
    ReduceMesh(mesh, grid, kCell, 1.0, 0.001, 10.0, kBottom);
    // Every wall top that is not on the grid's border lies on a grid point
    // next to a cell cut through.
    int inner = 0;
    for (const tri& t : mesh) {
        if (t.c.z != kBottom || t.a.z == kBottom || t.b.z == kBottom) continue;
        for (const Pointf& v : {t.a, t.b}) {
            const Index c = CellOf(v);
            if (c.first == 0 || c.second == 0 || c.first == kN - 1 || c.second == kN - 1) continue;
            ++inner;
            bool nearHole = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) nearHole = nearHole || grid.GetZ(c.first + dx, c.second + dy) <= kBottom;
            EXPECT_TRUE(nearHole) << c.first << ", " << c.second;
        }
    }
    EXPECT_GT(inner, 100);
}

TEST(MeshReducer, RenderingChangesNoHeightAndPrintsItsCount)
{
    cutsim_grid grid = MakeGrid();
    kScenes[2].make(grid);
    // Cell (120, 125) is the world point (15, 10.5), the middle of the slot.
    const float slot = grid.GetZ(120, 125);
    ASSERT_EQ(slot, -0.5f);
    std::vector<tri> mesh;
    CapturedLog log;
    testing::internal::CaptureStdout();
    grid.RenderReduced(mesh);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(grid.GetZ(120, 125), slot);
    EXPECT_NE(log.Text().find("ReduceMesh: First pass triangle count "), std::string::npos);
    EXPECT_NE(printed.find("Render " + std::to_string(mesh.size()) + " triangles\n"), std::string::npos) << printed;
}

TEST(MeshReducer, AGridCutThroughEverywhereRendersNothing)
{
    cutsim_grid grid(200, 150, 0.5, 3.0, -1.0, Point2d(0, 0));
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) grid.CutThrough(x, y, -1);
    std::vector<tri> mesh;
    testing::internal::CaptureStdout();
    grid.RenderReduced(mesh);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(mesh.empty());
    EXPECT_NE(printed.find("Render 0 triangles\n"), std::string::npos) << printed;
}

TEST(MeshReducer, SplitsAreCrackFreeAndStopAtSingleCells)
{
    const cutsim_grid grid(9, 9, 1.0, 1.0, 0.0, Point2d(0, 0));
    mesh_reducer reducer(grid, 1.0, 1.0, 0.001, 10.0, 0.0);
    mesh_reducer_node* t0 = reducer.Roots()[0];
    mesh_reducer_node* t1 = reducer.Roots()[1];
    EXPECT_TRUE(t0->apex == (mesh_reducer_index{0, 0}));
    EXPECT_TRUE(t1->apex == (mesh_reducer_index{8, 8}));
    reducer.ForceSplit(t0);
    // Both roots split together at the centre of their shared hypotenuse.
    ASSERT_FALSE(t1->IsLeaf());
    EXPECT_TRUE(t0->leftChild->apex == (mesh_reducer_index{4, 4}));
    EXPECT_EQ(t0->leftChild->rightNeighbour, t1->rightChild);
    EXPECT_EQ(t1->rightChild->leftNeighbour, t0->leftChild);
    EXPECT_EQ(reducer.NodeCount(), 6u);
    // A child with its hypotenuse on the border splits alone; its child
    // across from the other child of t0 forces that one to split first.
    reducer.ForceSplit(t0->leftChild);
    EXPECT_TRUE(t0->rightChild->IsLeaf());
    EXPECT_EQ(t0->leftChild->leftChild->baseNeighbour, t0->rightChild);
    reducer.ForceSplit(t0->leftChild->leftChild);
    ASSERT_FALSE(t0->rightChild->IsLeaf());
    EXPECT_EQ(t0->leftChild->leftChild->baseNeighbour, t0->rightChild->rightChild);
    EXPECT_EQ(t0->rightChild->rightChild->baseNeighbour, t0->leftChild->leftChild);
    EXPECT_EQ(reducer.NodeCount(), 14u);
    // A hypotenuse of one cell each way is not split further.
    mesh_reducer_node unit;
    unit.apex = {3, 3};
    unit.left = {4, 3};
    unit.right = {3, 4};
    EXPECT_FALSE(reducer.CanSplit(&unit));
    unit.left = {5, 3};
    unit.right = {3, 5};
    EXPECT_TRUE(reducer.CanSplit(&unit));
}

}  // namespace

}  // namespace mesh_reducer_test
