// The cutter-location geometry: grid sizing, what the add operations keep,
// how objects are listed and sorted in the cells, and the drop against the
// brute-force drop over every object and against analytic surfaces.
#include "camlib/cl_geometry.h"

#include "camlib/toolpath_tuning.h"
#include "rv/exception.h"
#include "rv/progress.h"
#include "support/cl_geometry_fixtures.h"
#include "support/plate_meshes.h"
#include "support/sanitized_build.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>

namespace cl_geometry_test {

namespace {

using camlib::test::AllCutterShapes;
using camlib::test::BoxOf;
using camlib::test::ChordError;
using camlib::test::DropOnEveryObject;
using camlib::test::FeedAsMesh;
using camlib::test::FeedByAdd;
using camlib::test::DelaunayPlateTriangles;
using camlib::test::CornerFanPlateTriangles;
using camlib::test::FineHolePlate;
using camlib::test::SplitCornerFanPlateTriangles;
using camlib::test::SphereCap;
using camlib::test::SphereTip;
using camlib::test::Terrain;
using camlib::test::TileFanPlateTriangles;
using camlib::test::Triangle;

bool SameBits(const CLPoint& a, const CLPoint& b)
{
    return std::memcmp(&a, &b, sizeof(CLPoint)) == 0;
}

TEST(ClGeometry, GridSizing)
{
    struct Case {
        const char* why;
        BoundingBox box;
        int triangles;
        int width, height;
    } cases[] = {
        {"sqrt(100 / 4) = 5 is raised to the minimum 30", BoundingBox(Point(0, 0, 0), Point(10, 10, 1)), 100, 31, 31},
        {"sqrt(1e6 / 4) = 500: 4 triangles a cell", BoundingBox(Point(0, 0, 0), Point(10, 10, 1)), 1000000, 501, 501},
        {"square cells, the short side in proportion", BoundingBox(Point(0, 0, 0), Point(100, 50, 1)), 250000, 354,
         177},
        {"sqrt(250000 / 4) = 250", BoundingBox(Point(0, 0, 0), Point(10, 10, 1)), 250000, 251, 251},
        {"sqrt(10000 / 4) = 50", BoundingBox(Point(0, 0, 0), Point(10, 10, 1)), 10000, 51, 51},
        {"a thin box keeps 2 cells across; along it the cells hold a few triangles each",
         BoundingBox(Point(0, 0, 0), Point(100, 0.1, 1)), 10000, 1119, 3},
        {"a box 4 times as long as wide: 4 times the cells along it", BoundingBox(Point(0, 0, 0), Point(40, 10, 1)),
         10000, 101, 26},
        {"a box of no extent: 2 by 2 cells, no NaN", BoundingBox(Point(5, 5, 0), Point(5, 5, 0)), 10000, 3, 3},
        {"an empty box counts as a point", BoundingBox(), 10, 3, 3},
        {"a negative triangle count counts as none", BoundingBox(Point(0, 0, 0), Point(10, 10, 1)), -5, 31, 31},
        {"a huge box stays within the maximum", BoundingBox(Point(0, 0, 0), Point(1e12, 1e12, 1)), 1000000, 501,
         501},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto geometry = MakeClGeometry(c.box, c.triangles, 1e-6, true);
        EXPECT_EQ(geometry->GridWidth(), c.width);
        EXPECT_EQ(geometry->GridHeight(), c.height);
        EXPECT_FALSE(geometry->IsFinalized());
    }
    // Only the XY extent counts.
    BoundingBox flat;
    flat.ExtendX(0);
    flat.ExtendX(100);
    flat.ExtendY(0);
    flat.ExtendY(50);
    const auto geometry = MakeClGeometry(flat, 250000, 1e-6, true);
    EXPECT_EQ(geometry->GridWidth(), 354);
    EXPECT_EQ(geometry->GridHeight(), 177);
    EXPECT_DOUBLE_EQ(geometry->CellWidth(), 100.0 / 353);
    // The largest count holds while the cells average at most 8 triangles
    // (10000 on 40 x 40 cells: 6); a denser part gets more cells.
    const int largest = GetClGridMaxCells();
    SetClGridMaxCells(40);
    const auto dense = MakeClGeometry(BoundingBox(Point(0, 0, 0), Point(10, 10, 1)), 40000, 1e-6, true);
    const auto sparse = MakeClGeometry(BoundingBox(Point(0, 0, 0), Point(10, 10, 1)), 10000, 1e-6, true);
    SetClGridMaxCells(largest);
    EXPECT_EQ(dense->GridWidth(), 71);
    EXPECT_EQ(sparse->GridWidth(), 41);
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_THROW(MakeClGeometry(BoundingBox(Point(0, 0, 0), Point(inf, 1, 1)), 10, 1e-6, true), rv::Exception);
}

TEST(ClGeometry, CellsOfPositions)
{
    // 10 x 10 box, 31 x 31 cells of 1/3 mm centred from 0 to 10.
    const auto geometry = MakeClGeometry(BoundingBox(Point(0, 0, 0), Point(10, 10, 1)), 100, 1e-6, true);
    ASSERT_EQ(geometry->GridWidth(), 31);
    const double w = geometry->CellWidth();
    struct Case {
        const char* why;
        double x;
        int cell;
    } cases[] = {
        {"the origin is the centre of cell 0", 0.0, 0},
        {"exactly on the border between cells 0 and 1: the higher", 0.5 * w, 1},
        {"the maximum corner is the centre of the last cell", 10.0, 30},
        {"left of the grid: the first cell", -100.0, 0},
        {"right of the grid: the last cell", 1e300, 30},
        {"not a number: the first cell", std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(geometry->CellX(c.x), c.cell);
        EXPECT_EQ(geometry->CellY(c.x), c.cell);
    }
    // A vertex on a cell border is listed once, in the higher cell.
    geometry->AddPoint(Point(0.5 * w, 2.0, 1.0), Point(0, 0, 1), false, false);
    geometry->Finalize(MakeProgress());
    EXPECT_TRUE(geometry->Bucket(0, 6).points.empty());
    EXPECT_EQ(geometry->Bucket(1, 6).points.size(), 1u);
}

TEST(ClGeometry, BoxOfNoExtentSendsLookupsToTheEnds)
{
    // A wall in the plane x = 5: no extent in x, cell width 0.
    const auto geometry = MakeClGeometry(BoundingBox(Point(5, 0, 0), Point(5, 10, 10)), 100, 1e-6, true);
    EXPECT_EQ(geometry->CellWidth(), 0.0);
    EXPECT_EQ(geometry->CellX(4.0), 0);
    EXPECT_EQ(geometry->CellX(5.0), 0);
    EXPECT_EQ(geometry->CellX(6.0), geometry->GridWidth() - 1);
    geometry->Add(Point(5, 1, 0), Point(5.0, 2, 0), Point(5, 1.5, 8), false);
    geometry->Finalize(MakeProgress());
    CLPoint p(Point(5.5, 1.5, -100));
    ASSERT_TRUE(geometry->Drop(p, drop_cutter(1, 1, 0, 10, 1, 0), false));
    // The flat bottom's rim reaches the upper corner of the wall.
    EXPECT_FLOAT_EQ(p.z, 8.0f);

    // A box of no extent at all: cells of 0 by 0, every lookup at one end or
    // the other.
    const auto dot = MakeClGeometry(BoundingBox(Point(2, 3, 0), Point(2, 3, 0)), 1, 1e-6, true);
    EXPECT_EQ(dot->CellHeight(), 0.0);
    dot->AddPoint(Point(2, 3, 1), Point(0, 0, 1), false, false);
    dot->Add(Point(1, 2, 0), Point(3, 2, 0), Point(2, 4, 0.5), false);
    dot->Finalize(MakeProgress());
    const drop_cutter ball(1, 1, 1, 10, 1, 0);
    for (const double x : {2.0, 2.5, 1.5}) {
        SCOPED_TRACE(x);
        CLPoint q(Point(x, 3, -100));
        ASSERT_TRUE(dot->Drop(q, ball, false));
        // The ball rests on the vertex at z = 1, |x - 2| away.
        EXPECT_NEAR(q.z, 1.0 - (1.0 - std::sqrt(1.0 - (x - 2) * (x - 2))), 1e-6);
    }
}

TEST(ClGeometry, WhatTheAddOperationsKeep)
{
    const auto geometry = MakeClGeometry(BoundingBox(Point(-10, -10, -10), Point(10, 10, 10)), 100, 1e-6, true);
    // A sloping triangle: itself, three edges, three corners.
    geometry->Add(Point(0, 0, 0), Point(4, 0, 1), Point(0, 4, 2), false);
    EXPECT_EQ(geometry->Triangles().size(), 1u);
    EXPECT_EQ(geometry->Lines().size(), 3u);
    EXPECT_EQ(geometry->Points().size(), 3u);
    EXPECT_TRUE(geometry->VerticalFaces().empty());

    // An upright triangle: not stored; its two edges from the highest corner,
    // of which the upright one is not stored either; three corners.
    geometry->Add(Point(5, 0, 0), Point(5, 0, 3), Point(5, 2, 0), true);
    EXPECT_EQ(geometry->Triangles().size(), 1u);
    ASSERT_EQ(geometry->Lines().size(), 4u);
    EXPECT_FLOAT_EQ(geometry->Lines()[3].P2().z, 3.0f);
    EXPECT_TRUE(geometry->Lines()[3].IsHidden());
    EXPECT_EQ(geometry->Points().size(), 6u);
    EXPECT_EQ(geometry->VerticalFaces().size(), 1u);

    // Within 3 degrees of upright: stored and recorded.
    const double tilt = std::tan(2.0 * std::numbers::pi / 180.0);
    geometry->AddTriangle(Point(-5, 0, 0), Point(-5, 3, 0), Point(-5 + 4 * tilt, 0, 4), false);
    EXPECT_EQ(geometry->Triangles().size(), 2u);
    EXPECT_EQ(geometry->VerticalFaces().size(), 2u);

    // Two equal corners: degenerate, counted as upright.
    geometry->AddTriangle(Point(1, 1, 1), Point(1, 1, 1), Point(2, 2, 2), false);
    EXPECT_EQ(geometry->Triangles().size(), 2u);
    EXPECT_EQ(geometry->VerticalFaces().size(), 3u);

    struct LineCase {
        const char* why;
        Point a, b;
        bool added;
        bool stored;
    } lines[] = {
        {"exactly equal ends are refused", Point(1, 1, 1), Point(1, 1, 1), false, false},
        {"ends that round to the same floats are refused", Point(1, 1, 1), Point(1 + 1e-12, 1, 1), false, false},
        {"an upright edge counts as added but is not stored", Point(1, 1, 1), Point(1, 1, 3), true, false},
        {"a sloping edge is stored", Point(1, 1, 1), Point(2, 1, 3), true, true},
        {"an end that is not finite is refused", Point(1, 1, 1), Point(std::nan(""), 1, 3), false, false},
    };
    for (const LineCase& c : lines) {
        SCOPED_TRACE(c.why);
        const std::size_t before = geometry->Lines().size();
        EXPECT_EQ(geometry->AddLine(c.a, c.b, Point(0, 0, 1), false, false), c.added);
        EXPECT_EQ(geometry->Lines().size(), before + (c.stored ? 1u : 0u));
    }
    EXPECT_FALSE(geometry->AddPoint(Point(std::nan(""), 0, 0), Point(0, 0, 1), false, false));
}

// The geometry's direction tolerance is the machining tolerance, up to a
// tenth of a millimetre: an edge within it of upright may still lean by
// degrees. A needle whose tip lies just beyond a flat cutter's rim meets the
// rim lower down its edge, and the cutter must stop there.
TEST(ClGeometry, SteepEdgeWithinTheToleranceHoldsTheCutter)
{
    const auto geometry = MakeClGeometry(BoundingBox(Point(-5, -5, 0), Point(5, 5, 4)), 10, 0.1, true);
    ASSERT_TRUE(geometry->AddLine(Point(0, 0, 0), Point(0.3, 0, 3.9), Point(0, 0, 1), false, false));
    ASSERT_TRUE(geometry->AddLine(Point(2, 2, 0), Point(2, 2, 3.9), Point(0, 0, 1), false, false));
    EXPECT_EQ(geometry->Lines().size(), 1u);  // the exactly upright edge is left out
    geometry->Finalize(MakeProgress());

    // Axis 1.75 from the foot, 2.05 from the tip: the rim of radius 2 meets
    // the edge 0.25 from the foot in XY, at 3.9 * 0.25 / 0.3 = 3.25.
    CLPoint p(Point(-1.75, 0, -1));
    ASSERT_TRUE(geometry->Drop(p, drop_cutter(2, 2, 0, 10, 2, 0), false));
    EXPECT_NEAR(p.z, 3.25, 1e-5);  // heights are stored as floats
}

// Every list of every cell runs from the highest point down, and holds no
// two same objects next to each other.
template <class T>
void ExpectSortedWithoutNeighbouringDuplicates(const rv::cl_geometry::cell_list& list,
                                               const rv::platform::LargePageVector<T>& objects)
{
    for (std::size_t k = 1; k < list.size(); ++k) {
        ASSERT_GE(objects[list[k - 1]].GetMaxZ(), objects[list[k]].GetMaxZ());
        ASSERT_FALSE(objects[list[k - 1]].IsSame(objects[list[k]]));
    }
}

TEST(ClGeometry, FinalizedCellsAreSortedAndMerged)
{
    const std::vector<Triangle> terrain = Terrain(12, 20.0, 7);
    const auto geometry = MakeClGeometry(BoxOf(terrain), static_cast<int>(terrain.size()), 1e-6, true);
    FeedByAdd(*geometry, terrain, false);
    auto node = MakeProgress();
    EXPECT_TRUE(geometry->Finalize(node));
    EXPECT_TRUE(geometry->IsFinalized());
    EXPECT_DOUBLE_EQ(node->GetProgress(), 1.0);
    std::size_t listedLines = 0;
    for (int j = 0; j < geometry->GridHeight(); ++j) {
        for (int i = 0; i < geometry->GridWidth(); ++i) {
            const auto& b = geometry->Bucket(i, j);
            ExpectSortedWithoutNeighbouringDuplicates(b.points, geometry->Points());
            ExpectSortedWithoutNeighbouringDuplicates(b.lines, geometry->Lines());
            ExpectSortedWithoutNeighbouringDuplicates(b.triangles, geometry->Triangles());
            listedLines += b.lines.size();
        }
    }
    EXPECT_GT(listedLines, 0u);
    // Shared edges, added once per triangle, took the more upward normal of
    // the two: each pair of same edges ends with equal normals.
    const auto& lines = geometry->Lines();
    int pairs = 0;
    for (std::size_t a = 0; a < lines.size() && pairs < 50; ++a) {
        for (std::size_t b = a + 1; b < lines.size(); ++b) {
            if (!lines[a].IsSame(lines[b])) continue;
            ++pairs;
            EXPECT_EQ(lines[a].GetNormal().z, lines[b].GetNormal().z);
        }
    }
    EXPECT_GT(pairs, 0);
    // The box of the listed edges and triangles.
    const BoundingBox bounds = geometry->GetBoundingBox();
    EXPECT_TRUE(bounds == BoxOf(terrain));
}

struct DropCase {
    const char* name;
    std::vector<Triangle> triangles;
    bool byAdd;
    int cells = 0;  // cells per side; 0: as MakeClGeometry sizes the grid
};

// Random axis positions over the box and a margin around it, from random
// floors: far below (everything counts), within the part (some objects
// cannot lift the cutter) and above it (nothing may lift it).
std::vector<CLPoint> RandomPoints(const BoundingBox& box, int count, unsigned seed)
{
    std::mt19937 random(seed);
    const double margin = 4.0;
    std::uniform_real_distribution<double> x(box.min.x - margin, box.max.x + margin);
    std::uniform_real_distribution<double> y(box.min.y - margin, box.max.y + margin);
    std::uniform_real_distribution<double> z(box.min.z - 1.0, box.max.z + 1.0);
    std::vector<CLPoint> points;
    for (int k = 0; k < count; ++k) {
        CLPoint p(Point(x(random), y(random), k % 3 == 0 ? -1000.0 : z(random)));
        points.push_back(p);
    }
    return points;
}

void ExpectDropsEqualBruteForce(const rv::cl_geometry& geometry, const std::vector<CLPoint>& points, bool skipHidden)
{
    for (const auto& [name, cutter] : AllCutterShapes()) {
        SCOPED_TRACE(name);
        int raised = 0;
        for (const CLPoint& start : points) {
            CLPoint p = start;
            const bool result = geometry.Drop(p, cutter, skipHidden);
            const auto expected = DropOnEveryObject(geometry, cutter, start, skipHidden);
            ASSERT_EQ(result, expected.raised) << "at " << Point(start);
            if (!result) {
                ASSERT_TRUE(SameBits(p, start)) << "a drop that raised nothing changed the point at " << Point(start);
                continue;
            }
            ++raised;
            // Bit for bit: the grid and its pruning lose nothing.
            ASSERT_EQ(p.z, expected.z) << "at " << Point(start);
            ASSERT_EQ(p.x, start.x);
            ASSERT_EQ(p.y, start.y);
            ASSERT_NE(p.GetContactKind(), ContactKind::None);
            ASSERT_FALSE(p.HasNoNormal());
        }
        EXPECT_GT(raised, static_cast<int>(points.size()) / 4);
    }
}

// A 30 × 30 × 10 plate with a Ø3.6 hole of `sides` sides in its middle.
camlib::test::HolePlate MiddleHolePlate(int sides)
{
    camlib::test::HolePlate plate;
    plate.sizeX = plate.sizeY = 30.0;
    plate.thickness = 10.0;
    plate.sides = sides;
    plate.holes = {{15.0, 15.0, 3.6, 10.0}};
    return plate;
}

TEST(ClGeometry, DropEqualsTheDropOnEveryObject)
{
    const DropCase cases[] = {
        {"terrain fed as a mesh", Terrain(24, 30.0, 1), false},
        {"terrain fed triangle by triangle", Terrain(24, 30.0, 2, -12.0, 5.0), true},
        {"sphere cap", SphereCap(12.0, 6.0, 10.0, 80.0), false},
        // Closed at both poles: the lower half lies under the upper one, and
        // points start inside the sphere as well as below and above it.
        {"whole sphere fed as a mesh", SphereCap(12.0, 9.0, 12.0, 180.0), false},
        {"whole sphere triangle by triangle, fine grid", SphereCap(12.0, 12.0, 15.0, 180.0), true, 120},
        // Cells of 0.15 mm: a cutter spans many blocks of cells.
        {"terrain on a fine grid", Terrain(24, 30.0, 3), false, 200},
        // Long slivers, each crossing a few cells of the many rows of its
        // box: fans from the tiles' centres and from a fine hole's corners,
        // and Delaunay triangles from a fine hole to far points.
        {"fanned tiles on a fine grid", TileFanPlateTriangles(FineHolePlate(512), 10.0, 1.0), false, 200},
        {"fanned tiles triangle by triangle", TileFanPlateTriangles(FineHolePlate(512), 10.0, 1.0), true, 120},
        {"Delaunay faces and walls", DelaunayPlateTriangles(FineHolePlate(512), 5.0, 0.2), false},
        // Slivers across the plate: its faces fanned from its corners and
        // split at random inner points, the cells widened to hold them.
        {"corner fan split at random points", SplitCornerFanPlateTriangles(MiddleHolePlate(1024), 6000), false},
        {"split corner fan triangle by triangle, fine grid",
         SplitCornerFanPlateTriangles(MiddleHolePlate(512), 3000, 3), true, 200},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.name);
        const BoundingBox box = BoxOf(c.triangles);
        const auto geometry = c.cells > 0
                                  ? std::make_shared<rv::cl_geometry>(box, c.cells, c.cells, 1e-6, true)
                                  : MakeClGeometry(box, static_cast<int>(c.triangles.size()), 1e-6, true);
        if (c.byAdd) {
            FeedByAdd(*geometry, c.triangles, false);
        } else {
            FeedAsMesh(*geometry, c.triangles, false);
        }
        geometry->Finalize(MakeProgress());
        // Sixty points a case: the brute force over every object is most of
        // the test's time.
        ExpectDropsEqualBruteForce(*geometry, RandomPoints(box, 60, 11), false);
    }
}

// A cell of a plate's top meshed in slivers lists thousands of exactly
// level triangles; a drop passes over them all where no near cell has one
// under the axis. Axes where that is decided by a hair: on the level
// triangles' corners and sides, a hair inside and outside the hole's rim and
// the plate's sides, on cell borders and in the hole; and a level triangle
// added over the hole after the cells were sorted. Each drop bit for bit
// the drop onto every object.
TEST(ClGeometry, DropByTheLevelFacesEdgesEqualsTheDropOnEveryObject)
{
    const struct {
        const char* name;
        std::vector<Triangle> triangles;
    } cases[] = {
        {"corner fan", CornerFanPlateTriangles(MiddleHolePlate(1024))},
        {"corner fan split at random points", SplitCornerFanPlateTriangles(MiddleHolePlate(1024), 6000, 5)},
    };
    for (const auto& c : cases) {
        // The split fan alone under the sanitizers (the drops onto every
        // object take seconds there).
        if (rv::test::SanitizedBuild() && &c == &cases[0]) continue;
        SCOPED_TRACE(c.name);
        const BoundingBox box = BoxOf(c.triangles);
        const auto geometry = MakeClGeometry(box, static_cast<int>(c.triangles.size()), 1e-6, true);
        FeedAsMesh(*geometry, c.triangles, false);
        geometry->Finalize(MakeProgress());
        std::vector<CLPoint> points;
        const auto at = [&](double x, double y) {
            points.emplace_back(Point(x, y, points.size() % 2 == 0 ? -1000.0 : 9.0));
        };
        // Corners and mid-sides of the top's level triangles, every 97th.
        const auto& triangles = geometry->Triangles();
        for (std::size_t k = 0; k < triangles.size(); k += 97) {
            const rv::cl_triangle& t = triangles[k];
            if (t.Corner(0).z != 10.0f || t.Corner(1).z != 10.0f || t.Corner(2).z != 10.0f) continue;
            at(t.Corner(k % 3).x, t.Corner(k % 3).y);
            const auto& a = t.Corner((k + 1) % 3);
            const auto& b = t.Corner((k + 2) % 3);
            at(0.5 * (static_cast<double>(a.x) + b.x), 0.5 * (static_cast<double>(a.y) + b.y));
        }
        for (const double off : {-1e-3, -2e-6, -1e-7, 0.0, 1e-7, 2e-6, 1e-3}) {
            for (int k = 0; k < 8; ++k) {
                const double angle = 2.0 * std::numbers::pi * (k + 0.37) / 8.0;
                at(15.0 + (1.8 + off) * std::cos(angle), 15.0 + (1.8 + off) * std::sin(angle));
            }
            at(off, 7.3);
            at(30.0 + off, 21.1);
            at(13.2, off);
            at(4.4, 30.0 + off);
        }
        for (int i = 0; i < geometry->GridWidth(); i += 2) {
            at(geometry->OriginX() + (i + 0.5) * geometry->CellWidth(), 15.0 + 0.3 * i);
        }
        at(15.0, 15.0);
        at(15.2, 14.9);
        ExpectDropsEqualBruteForce(*geometry, points, false);
        // Over the hole, added after the sort: its cells are read whole.
        geometry->Add(Point(14.0, 14.0, 10.5), Point(16.0, 14.0, 10.5), Point(15.0, 16.0, 10.5), false);
        ExpectDropsEqualBruteForce(*geometry, {CLPoint(Point(15.0, 15.0, -1000.0)), CLPoint(Point(15.1, 14.5, 0.0))},
                                   false);
    }
}

// The cells' lists hold a few entries an object however long and thin the
// triangles: the same plate meshed well, fanned from its corners and split
// into ever more slivers keeps to a bound of entries an object, where
// listing each sliver in every cell of the count-sized grid it crosses
// takes entries as the slivers' length over the shrinking cells, tens an
// object at these sizes and more the finer the mesh. A well-shaped mesh
// keeps the grid sized from its count.
TEST(ClGeometry, ListedEntriesStayLinearWhateverTheShape)
{
    // The grid's budget: 4 entries an object and 16 a cell of the grid as
    // sized from the count (about 4 triangles a cell), so at most about 11
    // entries a triangle of the part whatever its shape; the estimate it
    // keeps to bounds the entries from above.
    constexpr double kEntriesPerObject = 4.0, kEntriesPerCell = 16.0;
    const struct {
        const char* name;
        std::vector<Triangle> triangles;
        bool gridKept;
    } cases[] = {
        {"Delaunay", DelaunayPlateTriangles(MiddleHolePlate(1024), 0.5), true},
        {"corner fan", CornerFanPlateTriangles(MiddleHolePlate(4096)), false},
        {"split fan 10k", SplitCornerFanPlateTriangles(MiddleHolePlate(1024), 10000), false},
        {"split fan 40k", SplitCornerFanPlateTriangles(MiddleHolePlate(1024), 40000), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto geometry = MakeClGeometry(BoxOf(c.triangles), static_cast<int>(c.triangles.size()), 1e-6, true);
        const int width = geometry->GridWidth(), height = geometry->GridHeight();
        FeedAsMesh(*geometry, c.triangles, false);
        geometry->Finalize(MakeProgress());
        const double objects = static_cast<double>(geometry->Points().size() + geometry->Lines().size() +
                                                   geometry->Triangles().size());
        const double cells = static_cast<double>(width) * height;
        EXPECT_LE(static_cast<double>(geometry->ListedEntries()), kEntriesPerObject * objects + kEntriesPerCell * cells);
        EXPECT_EQ(geometry->GridWidth() == width && geometry->GridHeight() == height, c.gridKept)
            << geometry->GridWidth() << " x " << geometry->GridHeight() << " cells, made " << width << " x "
            << height;
    }
}

TEST(ClGeometry, DropSkipsHiddenObjectsWhenAsked)
{
    // The spikes of one terrain over a lower visible one: with skip hidden
    // only the visible one holds the cutter.
    const std::vector<Triangle> visible = Terrain(16, 20.0, 3);
    std::vector<Triangle> hidden = Terrain(16, 20.0, 4);
    for (Triangle& t : hidden) {
        for (Point& p : t) p.z += 2.0;
    }
    BoundingBox box = BoxOf(visible);
    box.Union(BoxOf(hidden));
    const auto geometry = MakeClGeometry(box, 1024, 1e-6, true);
    FeedAsMesh(*geometry, visible, false);
    FeedAsMesh(*geometry, hidden, true);
    geometry->Finalize(MakeProgress());
    const std::vector<CLPoint> points = RandomPoints(BoxOf(visible), 60, 5);
    ExpectDropsEqualBruteForce(*geometry, points, true);
    ExpectDropsEqualBruteForce(*geometry, points, false);
    const drop_cutter ball(2, 2, 2, 10, 2, 0);
    for (const CLPoint& start : points) {
        CLPoint skipping = start, seeing = start;
        if (geometry->Drop(skipping, ball, true)) {
            EXPECT_FALSE(skipping.IsUnsupported());
        }
        // The hidden terrain stands 2 mm higher: the cutter rests on it.
        if (geometry->Drop(seeing, ball, false) && seeing.z > skipping.z + 0.5f) {
            EXPECT_TRUE(seeing.IsUnsupported());
        }
    }
}

TEST(ClGeometry, DropAboveEverythingChangesNothing)
{
    const std::vector<Triangle> terrain = Terrain(8, 10.0, 5);
    const auto geometry = MakeClGeometry(BoxOf(terrain), 128, 1e-6, true);
    FeedAsMesh(*geometry, terrain, false);
    geometry->Finalize(MakeProgress());
    for (const auto& [name, cutter] : AllCutterShapes()) {
        SCOPED_TRACE(name);
        CLPoint p(Point(5, 5, 100));
        p.SetTag(3);
        const CLPoint before = p;
        EXPECT_FALSE(geometry->Drop(p, cutter, false));
        EXPECT_TRUE(SameBits(p, before));
        // Far away from the part: nothing either.
        CLPoint away(Point(500, -300, -100));
        const CLPoint awayBefore = away;
        EXPECT_FALSE(geometry->Drop(away, cutter, false));
        EXPECT_TRUE(SameBits(away, awayBefore));
    }
}

TEST(ClGeometry, ObjectsOutsideTheBoxAreKept)
{
    // The box given covers only part of the mesh (the border cells take the
    // rest): a cutter over the part outside still rests on it.
    const std::vector<Triangle> terrain = Terrain(16, 20.0, 6);
    const auto geometry = MakeClGeometry(BoundingBox(Point(5, 5, 0), Point(12, 12, 1)), 512, 1e-6, true);
    FeedAsMesh(*geometry, terrain, false);
    geometry->Finalize(MakeProgress());
    ExpectDropsEqualBruteForce(*geometry, RandomPoints(BoxOf(terrain), 80, 9), false);
}

TEST(ClGeometry, CancelledSortLeavesTheGeometryNotFinalisedButExact)
{
    const std::vector<Triangle> terrain = Terrain(16, 20.0, 8);
    const auto geometry = MakeClGeometry(BoxOf(terrain), 512, 1e-6, true);
    FeedByAdd(*geometry, terrain, false);
    auto node = MakeProgress();
    node->Cancel();
    EXPECT_TRUE(geometry->Finalize(node));
    EXPECT_FALSE(geometry->IsFinalized());
    // Unsorted cells are scanned whole: no early stop on a wrong order.
    ExpectDropsEqualBruteForce(*geometry, RandomPoints(BoxOf(terrain), 60, 10), false);
    // The next Finalize sorts them.
    EXPECT_TRUE(geometry->Finalize(MakeProgress()));
    EXPECT_TRUE(geometry->IsFinalized());
    ExpectDropsEqualBruteForce(*geometry, RandomPoints(BoxOf(terrain), 60, 12), false);

    // A second terrain, 1.5 mm higher over part of the first, added to the
    // sorted geometry and the sort of the cells it touched cancelled (as in a
    // cancelled vertical-surface step): sorted and unsorted cells side by
    // side, the new objects behind lower ones in the unsorted lists.
    std::vector<Triangle> higher = Terrain(12, 10.0, 9, 4.0, 6.0);
    for (Triangle& t : higher) {
        for (Point& p : t) p.z += 1.5;
    }
    FeedByAdd(*geometry, higher, false);
    EXPECT_FALSE(geometry->IsFinalized());
    auto again = MakeProgress();
    again->Cancel();
    EXPECT_FALSE(geometry->SortBuckets(again));
    EXPECT_FALSE(geometry->IsFinalized());
    ExpectDropsEqualBruteForce(*geometry, RandomPoints(BoxOf(higher), 60, 13), false);
    EXPECT_TRUE(geometry->Finalize(MakeProgress()));
    EXPECT_TRUE(geometry->IsFinalized());
    ExpectDropsEqualBruteForce(*geometry, RandomPoints(BoxOf(higher), 60, 15), false);
}

TEST(ClGeometry, AddAfterFinalizeIsSeenAtOnce)
{
    // Cells of 5 mm. In the cell under the axis: a spike that lifts a ball
    // of radius 3 to 7.88 from 2.8 mm away, and a level triangle at 3. A
    // level triangle at 8 added after finalisation lands behind the one at 3
    // in the cell's list: a drop that trusted the old order would stop at
    // the triangle at 3 and leave the cutter 0.12 mm inside the new one.
    rv::cl_geometry geometry(BoundingBox(Point(0, 0, 0), Point(10, 10, 10)), 2, 2, 1e-6, true);
    geometry.AddPoint(Point(7.4, 5, 9.8), Point(0, 0, 1), false, false);
    geometry.AddTriangle(Point(3, 3, 3), Point(7, 3, 3), Point(5, 7, 3), false);
    geometry.Finalize(MakeProgress());
    const drop_cutter ball(3, 3, 3, 12, 3, 0);
    CLPoint before(Point(4.6, 5, -100));
    ASSERT_TRUE(geometry.Drop(before, ball, false));
    EXPECT_NEAR(before.z, 9.8 - (3.0 - std::sqrt(9.0 - 2.8 * 2.8)), 1e-5);

    geometry.AddTriangle(Point(3.5, 3.5, 8), Point(6.5, 3.5, 8), Point(5, 6.5, 8), false);
    EXPECT_FALSE(geometry.IsFinalized());
    CLPoint p(Point(4.6, 5, -100));
    ASSERT_TRUE(geometry.Drop(p, ball, false));
    EXPECT_FLOAT_EQ(p.z, 8.0f);
    geometry.Finalize(MakeProgress());
    EXPECT_TRUE(geometry.IsFinalized());
    p = CLPoint(Point(4.6, 5, -100));
    ASSERT_TRUE(geometry.Drop(p, ball, false));
    EXPECT_FLOAT_EQ(p.z, 8.0f);
}

TEST(ClGeometry, VerticalSurfacesAndReset)
{
    // A block 4 mm high with upright walls, fed triangle by triangle.
    std::vector<Triangle> block;
    const Point c[8] = {Point(0, 0, 0), Point(6, 0, 0), Point(6, 6, 0), Point(0, 6, 0),
                        Point(0, 0, 4), Point(6, 0, 4), Point(6, 6, 4), Point(0, 6, 4)};
    block.push_back({c[4], c[5], c[6]});
    block.push_back({c[4], c[6], c[7]});
    for (int k = 0; k < 4; ++k) {
        const Point &a = c[k], &b = c[(k + 1) % 4], &at = c[k + 4], &bt = c[(k + 1) % 4 + 4];
        block.push_back({a, b, bt});
        block.push_back({a, bt, at});
    }
    const auto geometry = MakeClGeometry(BoundingBox(Point(-5, -5, 0), Point(11, 11, 4)), 100, 1e-6, true);
    FeedByAdd(*geometry, block, false);
    geometry->Finalize(MakeProgress());
    EXPECT_EQ(geometry->VerticalFaces().size(), 8u);
    const auto points = geometry->Points();
    const auto lines = geometry->Lines();
    const auto triangles = geometry->Triangles();

    // A flat cutter of radius 1 whose rim stops 0.2 short of a wall stays
    // down; with copies 0.5 out from the walls it climbs.
    const drop_cutter flat(1, 1, 0, 10, 1, 0);
    CLPoint near(Point(-1.2, 3, -10));
    EXPECT_FALSE(geometry->Drop(near, flat, false));
    auto node = MakeProgress();
    EXPECT_TRUE(geometry->FindVerticalSurfaces(0.5, node));
    EXPECT_TRUE(geometry->IsFinalized());
    EXPECT_EQ(geometry->Points().size(), points.size() + 6 * 8);
    near = CLPoint(Point(-1.2, 3, -10));
    ASSERT_TRUE(geometry->Drop(near, flat, false));
    EXPECT_NEAR(near.z, 4.0, 1e-6);
    ExpectDropsEqualBruteForce(*geometry, RandomPoints(geometry->GetBoundingBox(), 40, 14), false);

    // Reset removes exactly the copies, keeping the order of the rest.
    geometry->Reset();
    EXPECT_TRUE(geometry->IsFinalized());
    ASSERT_EQ(geometry->Points().size(), points.size());
    ASSERT_EQ(geometry->Lines().size(), lines.size());
    ASSERT_EQ(geometry->Triangles().size(), triangles.size());
    for (std::size_t k = 0; k < points.size(); ++k) EXPECT_TRUE(geometry->Points()[k].IsSame(points[k]));
    for (std::size_t k = 0; k < lines.size(); ++k) EXPECT_TRUE(geometry->Lines()[k].IsSame(lines[k]));
    near = CLPoint(Point(-1.2, 3, -10));
    EXPECT_FALSE(geometry->Drop(near, flat, false));

    // A cancel stops the vertical-surface step.
    auto cancelled = MakeProgress();
    cancelled->Cancel();
    EXPECT_FALSE(geometry->FindVerticalSurfaces(0.5, cancelled));
}

TEST(ClGeometry, MemoryUse)
{
    const auto geometry = MakeClGeometry(BoundingBox(Point(0, 0, 0), Point(10, 10, 1)), 100, 1e-6, true);
    EXPECT_EQ(geometry->MemoryUse(), 72 * 31 * 31 + 8 + 264);
    geometry->Add(Point(0, 0, 0), Point(4, 0, 1), Point(0, 4, 2), false);
    EXPECT_EQ(geometry->MemoryUse(), 72 * 31 * 31 + 8 + 264 + 72 + 3 * 80 + 3 * 48);
}

// Drops onto tessellated surfaces against their exact heights: a plane
// (exact up to float rounding) and a sphere (never below by more than the
// chord error, never above).
TEST(ClGeometry, DropsMatchAnalyticSurfaces)
{
    struct Cutter {
        const char* name;
        drop_cutter cutter;
    } cutters[] = {
        {"ball 6", drop_cutter(3, 3, 3, 12, 3, 0)},
        {"flat 3", drop_cutter(1.5, 1.5, 0, 12, 1.5, 0)},
        {"bull 6 r1", drop_cutter(3, 3, 1, 12, 3, 0)},
    };
    const double S = 20.0;
    const std::vector<Triangle> cap = SphereCap(S, 2.0, 4.0, 70.0);
    const double chord = ChordError(cap, S);
    ASSERT_LT(chord, 0.05);
    const auto sphere = MakeClGeometry(BoxOf(cap), static_cast<int>(cap.size()), 1e-6, true);
    FeedAsMesh(*sphere, cap, false);
    sphere->Finalize(MakeProgress());

    // The plane z = 0.3x − 0.2y + 1 as a 20 x 20 grid of squares.
    std::vector<Triangle> plane;
    const auto z = [](double x, double y) { return 0.3 * x - 0.2 * y + 1.0; };
    for (int j = 0; j < 20; ++j) {
        for (int i = 0; i < 20; ++i) {
            const double x = -20 + 2.0 * i, y = -20 + 2.0 * j;
            const Point a(x, y, z(x, y)), b(x + 2, y, z(x + 2, y)), c(x + 2, y + 2, z(x + 2, y + 2)),
                d(x, y + 2, z(x, y + 2));
            plane.push_back({a, b, c});
            plane.push_back({a, c, d});
        }
    }
    const auto flat = MakeClGeometry(BoxOf(plane), 800, 1e-6, true);
    FeedAsMesh(*flat, plane, false);
    flat->Finalize(MakeProgress());
    const double g = std::hypot(0.3, 0.2);

    for (const Cutter& c : cutters) {
        SCOPED_TRACE(c.name);
        for (double D = 0.0; D <= 12.0; D += 1.5) {
            for (double azimuth : {0.0, 37.0, 160.0, 255.0}) {
                const double a = azimuth * std::numbers::pi / 180.0;
                const Point axis(D * std::cos(a), D * std::sin(a), -100.0);
                SCOPED_TRACE(testing::Message() << "axis " << axis);
                CLPoint p(axis);
                ASSERT_TRUE(sphere->Drop(p, c.cutter, false));
                const double exact = SphereTip(c.cutter, S, D);
                // Float corners near 20 carry 2e-6 of rounding.
                constexpr double kRounding = 1e-5;
                EXPECT_GE(p.z, exact - chord - kRounding);
                EXPECT_LE(p.z, exact + kRounding);

                // The plane: the cutter's profile rests where its slope
                // matches the plane's gradient.
                CLPoint q(axis);
                ASSERT_TRUE(flat->Drop(q, c.cutter, false));
                const double f = c.cutter.FlatRadius(), C = c.cutter.CornerRadius();
                const double rise = g * f + C * (std::sqrt(1.0 + g * g) - 1.0);
                // Heights up to 10 in floats: 2e-6.
                EXPECT_NEAR(q.z, z(axis.x, axis.y) + rise, 1e-5);
                EXPECT_NEAR(q.GetNormalZ(), 1.0 / std::sqrt(1.0 + g * g), 1e-5);
            }
        }
    }
}

}  // namespace

}  // namespace cl_geometry_test
