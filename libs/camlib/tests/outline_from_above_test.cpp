// The part seen from above, exactly: its openings are the holes of the
// union of its triangles' shadows above the floor. Areas worked out by
// hand for plates with polygon holes; a mesh whose two halves leave a crack
// narrower than the sealing; a counterbore seen from floors below and above
// its step; holding tabs (hidden) left out; the same outline whatever the
// threads; a fine hole meshed several ways keeps its shape and sheds the
// corners it does not need.
#include "camlib/outline_from_above.h"

#include "camlib/cl_geometry.h"
#include "rv/progress.h"
#include "rv/thread_pool.h"
#include "support/box_surfaces.h"
#include "support/cl_geometry_fixtures.h"
#include "support/hole_plate.h"
#include "support/plate_meshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace outline_from_above_test {

namespace {

using namespace camlib::test;

// The sealing of the tests: a quarter of a 0.025 mm tolerance.
constexpr double kSealing = 0.025 / 4;
// Areas in mm²: the corners pass through floats (about 1e-6 mm at these
// sizes) over perimeters of tens of mm, and the sealing rounds the holes'
// corners by its square.
constexpr double kArea = 1e-3;

std::shared_ptr<rv::cl_geometry> Geometry(const std::vector<Triangle>& part, const std::vector<Triangle>& hidden = {})
{
    std::vector<Triangle> all = part;
    all.insert(all.end(), hidden.begin(), hidden.end());
    auto geometry = MakeClGeometry(BoxOf(all), static_cast<int>(all.size()), 1e-6, true);
    FeedAsMesh(*geometry, part, false);
    if (!hidden.empty()) FeedAsMesh(*geometry, hidden, true);
    geometry->Finalize(MakeProgress());
    return geometry;
}

double AreaMM(const ClipperZ::Path& path)
{
    const double s = cam::OutlineFromAbove::kScale;
    return ClipperZ::Area(path) / (s * s);
}

// The areas of the holes of the one outer boundary (mm², positive).
std::vector<double> HoleAreas(const cam::OutlineFromAbove& outline)
{
    std::vector<double> areas;
    if (outline.tree.size() != 1) return areas;
    for (const ClipperZ::PolyNode& hole : outline.tree[0].children) areas.push_back(-AreaMM(hole.contour));
    return areas;
}

// A regular n-gon with its corners on a circle of radius r.
double PolygonArea(double r, int n)
{
    return 0.5 * n * r * r * std::sin(2.0 * std::numbers::pi / n);
}

// A level square of side `size` at (x0, y0) with a square opening of side
// `hole` in its middle, facing up or down.
void SquareRing(FaceList& f, double x0, double y0, double size, double hole, double z, bool up)
{
    const double a = (size - hole) / 2, b = a + hole;
    f.Level(x0, y0, x0 + size, y0 + a, z, up);
    f.Level(x0, y0 + b, x0 + size, y0 + size, z, up);
    f.Level(x0, y0 + a, x0 + a, y0 + b, z, up);
    f.Level(x0 + b, y0 + a, x0 + size, y0 + b, z, up);
}

TEST(OutlineFromAbove, APlateWithThroughHolesHasThemAsHolesAndNotItsBlindHole)
{
    HolePlate plate;
    plate.sides = 32;
    const cam::OutlineFromAbove outline =
        cam::OutlineAboveFloor(*Geometry(HolePlateTriangles(plate)), 0.0, kSealing);
    ASSERT_EQ(outline.tree.size(), 1u);
    EXPECT_NEAR(AreaMM(outline.tree[0].contour), plate.sizeX * plate.sizeY, kArea);
    const std::vector<double> holes = HoleAreas(outline);
    ASSERT_EQ(holes.size(), 4u) << "the four through holes, not the blind one";
    for (const double area : holes) EXPECT_NEAR(area, PolygonArea(4.0, 32), kArea);
    // Each hole's corners lie on its circle.
    for (const ClipperZ::PolyNode& hole : outline.tree[0].children)
        for (const ClipperZ::IntPoint& p : hole.contour) {
            const Point2d at = outline.ToMillimetres(p);
            const double nearest = std::min({std::hypot(at.x - 10, at.y - 10), std::hypot(at.x - 90, at.y - 10),
                                             std::hypot(at.x - 10, at.y - 50), std::hypot(at.x - 90, at.y - 50)});
            EXPECT_LE(nearest, 4.0 + 1e-5);
        }
}

TEST(OutlineFromAbove, ACrackBetweenTwoHalvesOfAMeshIsSealed)
{
    // A 20 × 20 plate with a 6 × 6 opening, its top and bottom each made of
    // a left and a right half that stand 0.002 mm apart along x = 10: a
    // crack from the plate's front and back edges into the opening.
    constexpr double kGap = 0.002;
    FaceList f;
    for (const double z : {0.0, 5.0}) {
        const bool up = z > 0;
        f.Level(0, 0, 10, 7, z, up);
        f.Level(0, 13, 10, 20, z, up);
        f.Level(0, 7, 7, 13, z, up);
        f.Level(10 + kGap, 0, 20, 7, z, up);
        f.Level(10 + kGap, 13, 20, 20, z, up);
        f.Level(13, 7, 20, 13, z, up);
    }
    const auto geometry = Geometry(f.triangles);
    const cam::OutlineFromAbove open = cam::OutlineAboveFloor(*geometry, -1.0, 0.0);
    // Unsealed, the crack cuts the plate in two halves without a hole.
    ASSERT_EQ(open.tree.size(), 2u);
    EXPECT_TRUE(open.tree[0].children.empty() && open.tree[1].children.empty());
    const cam::OutlineFromAbove sealed = cam::OutlineAboveFloor(*geometry, -1.0, kSealing);
    const std::vector<double> holes = HoleAreas(sealed);
    ASSERT_EQ(holes.size(), 1u);
    EXPECT_NEAR(holes[0], 36.0, kArea);
}

TEST(OutlineFromAbove, OnlyWhatStandsAboveTheFloorCasts)
{
    // A 30 × 30 plate 10 thick with a 12 × 12 counterbore 4 deep over a 6 ×
    // 6 opening: its top, the counterbore's step at z 6 and its bottom (the
    // walls are upright and cast no shadow).
    FaceList f;
    SquareRing(f, 0, 0, 30, 12, 10, true);
    SquareRing(f, 9, 9, 12, 6, 6, true);
    SquareRing(f, 0, 0, 30, 6, 0, false);
    const auto geometry = Geometry(f.triangles);
    struct Case {
        double floor;
        double hole;  // the opening's area, mm²
        const char* why;
    };
    const Case cases[] = {
        {0.0, 36.0, "the bottom face at the floor casts nothing; the step does"},
        {-1.0, 36.0, "everything casts"},
        {6.0, 144.0, "the step at the floor casts nothing"},
        {7.0, 144.0, "the step below the floor casts nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::vector<double> holes = HoleAreas(cam::OutlineAboveFloor(*geometry, c.floor, kSealing));
        ASSERT_EQ(holes.size(), 1u);
        EXPECT_NEAR(holes[0], c.hole, kArea);
    }
    EXPECT_TRUE(cam::OutlineAboveFloor(*geometry, 10.0, kSealing).tree.empty()) << "nothing above the top";
}

TEST(OutlineFromAbove, HiddenTabsAreLeftOutAndTheSameOutlineComesWhateverTheThreads)
{
    // Ten by ten holes of Ø8 20 apart: more shadows than one piece of the
    // parallel passes takes.
    HolePlate plate;
    plate.sides = 32;
    plate.sizeX = plate.sizeY = 200;
    plate.holes.clear();
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) plate.holes.push_back({10.0 + 20 * i, 10.0 + 20 * j, 8, 10});
    // A tab across the first hole, hidden.
    const std::vector<Triangle> tab = BoxTriangles(Point(5, 8, 0), Point(15, 12, 3));
    const auto geometry = Geometry(HolePlateTriangles(plate), tab);
    cam::OutlineFromAbove one, four;
    {
        rv::ThreadPool pool(1);
        const rv::ThreadPoolScope use(pool);
        one = cam::OutlineAboveFloor(*geometry, 0.0, kSealing);
    }
    {
        rv::ThreadPool pool(4);
        const rv::ThreadPoolScope use(pool);
        four = cam::OutlineAboveFloor(*geometry, 0.0, kSealing);
    }
    const std::vector<double> holes = HoleAreas(one);
    ASSERT_EQ(holes.size(), 100u);
    for (const double area : holes) EXPECT_NEAR(area, PolygonArea(4.0, 32), kArea);
    const ClipperZ::Paths a = ClipperZ::TreePaths(one.tree), b = ClipperZ::TreePaths(four.tree);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(a[i] == b[i]) << "path " << i;
}

}  // namespace

// A Ø3.6 hole of 8,192 sides, meshed as hole_plate.h meshes it and as
// other programs would: whatever the mesh, its outline keeps the hole's
// shape, with no more than twice the corners the shape needs at the
// clean-up's distance (a 62.5th of the sealing; a chord that far inside a
// circle of radius R spans 2·sqrt(2·d·R)), not the mesh's 8,192 nor the
// folds its rounding makes.
TEST(OutlineFromAbove, AFineHoleMeshedAnyWayKeepsItsShapeWithTheCornersItNeeds)
{
    constexpr double kRadius = 0.5 * kFineHole.diameter;
    // How far the hole's corners may lie inside its circle: the Delaunay
    // wall's chords over 0.1 mm lie 0.7 µm inside, the sealing's arcs and
    // the clean-up a fraction of a micrometre.
    constexpr double kInside = 2e-3;
    // And outside: the corners written as floats 500 mm out round by up to
    // 30 nm; the rest only cuts inside.
    constexpr double kOutside = 1e-4;
    const HolePlate plate = FineHolePlate(8192);
    const double within = kSealing / 62.5;
    const double needed = 2.0 * std::numbers::pi / (2.0 * std::sqrt(2.0 * within / kRadius));
    struct Mesher {
        const char* name;
        std::vector<Triangle> triangles;
    };
    const Mesher meshers[] = {
        {"tiles fanned between the square and the polygon", HolePlateTriangles(plate)},
        {"Delaunay faces and walls", DelaunayPlateTriangles(plate, 2.5, 0.1)},
        {"Delaunay faces of their borders alone", DelaunayPlateTriangles(plate, 5.0, 0.0, false)},
        {"tiles fanned from a corner, the hole in a strip", TileFanPlateTriangles(plate, 10.0, 1.0)},
        {"Delaunay faces written as floats 500 mm away", WrittenAsFloats(DelaunayPlateTriangles(plate, 2.5), 500.0)},
    };
    for (const Mesher& m : meshers) {
        SCOPED_TRACE(m.name);
        const cam::OutlineFromAbove outline = cam::OutlineAboveFloor(*Geometry(m.triangles), 0.0, kSealing);
        ASSERT_EQ(outline.tree.size(), 1u);
        ASSERT_EQ(outline.tree[0].children.size(), 1u);
        const ClipperZ::Path& hole = outline.tree[0].children[0].contour;
        EXPECT_LE(static_cast<double>(hole.size()), 2.0 * needed);
        for (const ClipperZ::IntPoint& p : hole) {
            const Point2d at = outline.ToMillimetres(p);
            const double r = std::hypot(at.x - kFineHole.x, at.y - kFineHole.y);
            ASSERT_GE(r, kRadius - kInside) << at.x << ", " << at.y;
            ASSERT_LE(r, kRadius + kOutside) << at.x << ", " << at.y;
        }
    }
}

}  // namespace outline_from_above_test
