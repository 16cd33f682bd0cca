// The part seen from above, exactly: its openings are the holes of the
// union of its triangles' shadows above the floor. Areas worked out by
// hand for plates with polygon holes; a mesh whose two halves leave a crack
// narrower than the sealing; a counterbore seen from floors below and above
// its step; holding tabs (hidden) left out; the same outline whatever the
// threads; a fine hole meshed several ways keeps its shape and sheds the
// corners it does not need, and has the very same outline whatever the
// mesh that puts the same corners on it and the order of its triangles.
#include "camlib/outline_from_above.h"

#include "camlib/cl_geometry.h"
#include "rv/progress.h"
#include "rv/thread_pool.h"
#include "support/box_surfaces.h"
#include "support/cl_geometry_fixtures.h"
#include "support/hole_plate.h"
#include "support/plate_meshes.h"
#include "support/sanitized_build.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace outline_from_above_test {

namespace {

using namespace camlib::test;

// The sealing of the tests: a quarter of a 0.025 mm tolerance; and the
// simplification, the cut-out's: 0.04 of it.
constexpr double kSealing = 0.025 / 4;
constexpr double kSimplify = 0.025 * 0.04;
// Areas in mm²: the corners pass through floats (about 1e-6 mm at these
// sizes) over perimeters of tens of mm, the sealing rounds the holes'
// corners (s (1 / sin(θ / 2) - 1), 30 nm at a 32-gon's corners) and its
// arcs laid out over their chords keep the walls up to 0.1 µm further in:
// under 3e-3 mm² over a hole's 25 mm.
constexpr double kArea = 3e-3;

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
        cam::OutlineAboveFloor(*Geometry(HolePlateTriangles(plate)), 0.0, kSealing, kSimplify);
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
    const cam::OutlineFromAbove open = cam::OutlineAboveFloor(*geometry, -1.0, 0.0, 0.0);
    // Unsealed, the crack cuts the plate in two halves without a hole.
    ASSERT_EQ(open.tree.size(), 2u);
    EXPECT_TRUE(open.tree[0].children.empty() && open.tree[1].children.empty());
    const cam::OutlineFromAbove sealed = cam::OutlineAboveFloor(*geometry, -1.0, kSealing, kSimplify);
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
        const std::vector<double> holes = HoleAreas(cam::OutlineAboveFloor(*geometry, c.floor, kSealing, kSimplify));
        ASSERT_EQ(holes.size(), 1u);
        EXPECT_NEAR(holes[0], c.hole, kArea);
    }
    EXPECT_TRUE(cam::OutlineAboveFloor(*geometry, 10.0, kSealing, kSimplify).tree.empty()) << "nothing above the top";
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
        one = cam::OutlineAboveFloor(*geometry, 0.0, kSealing, kSimplify);
    }
    {
        rv::ThreadPool pool(4);
        const rv::ThreadPoolScope use(pool);
        four = cam::OutlineAboveFloor(*geometry, 0.0, kSealing, kSimplify);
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
// other programs would (a fan split into slivers so thin that rounding
// turns some of them over among them), and of 8,192 and 16,384 sides opened as the STL
// command opens a file of them (welded on its 2.5 µm grid, which drops the slivers of a curve
// meshed finer than that and leaves cracks in its faces and gaps in its
// wall): whatever the mesh, its outline keeps the hole's shape, never
// inside the part, with no more than twice the corners the shape needs
// (a chord d inside a circle of radius R spans 2·sqrt(2·d·R); d is half the
// simplification, each of its two passes' share), not the mesh's corners
// nor the folds and spikes its rounding and its missing slivers make.
TEST(OutlineFromAbove, AFineHoleMeshedAnyWayKeepsItsShapeWithTheCornersItNeeds)
{
    constexpr double kRadius = 0.5 * kFineHole.diameter;
    // How far the hole's corners may lie inside its circle: the Delaunay
    // wall's chords over 0.1 mm lie 0.7 µm inside, the simplification's
    // chords 0.5 µm and the sealing's arcs a fraction of a micrometre.
    constexpr double kInside = 2e-3;
    const double d = 0.5 * kSimplify;
    const double needed = 2.0 * std::numbers::pi / (2.0 * std::sqrt(2.0 * d / kRadius));
    struct Mesher {
        const char* name;
        std::vector<Triangle> (*mesh)(const HolePlate&);
        // And outside, into the part: the corners written as floats 500 mm
        // out round by up to 30 nm; written as floats where the part lies
        // (an STL file), by up to half the floats' spacing at 20 mm, 0.95
        // µm; the rest only cuts inside.
        double outside;
        // Opened from an STL file: at 16,384 sides too.
        bool opened = false;
        // In the shipped build only (the sanitizers take seconds).
        bool shippedOnly = false;
    };
    const Mesher meshers[] = {
        {"tiles fanned between the square and the polygon", HolePlateTriangles, 1e-4},
        {"Delaunay faces and walls", [](const HolePlate& p) { return DelaunayPlateTriangles(p, 2.5, 0.1); }, 1e-4},
        {"Delaunay faces of their borders alone",
         [](const HolePlate& p) { return DelaunayPlateTriangles(p, 5.0, 0.0, false); }, 1e-4},
        {"tiles fanned from a corner, the hole in a strip",
         [](const HolePlate& p) { return TileFanPlateTriangles(p, 10.0, 1.0); }, 1e-4},
        {"Delaunay faces written as floats 500 mm away",
         [](const HolePlate& p) { return WrittenAsFloats(DelaunayPlateTriangles(p, 2.5), 500.0); }, 1e-4},
        {"Delaunay faces of their borders alone, opened from an STL file",
         [](const HolePlate& p) { return AsTheStlCommandOpensThem(DelaunayPlateTriangles(p, 5.0, 0.0, false)); },
         1e-3, true},
        {"faces fanned from the plate's corners, split at random inner points",
         [](const HolePlate& p) { return SplitCornerFanPlateTriangles(p, 120000); }, 1e-4, false, true},
        {"faces fanned from the plate's corners, opened from an STL file",
         [](const HolePlate& p) { return AsTheStlCommandOpensThem(CornerFanPlateTriangles(p)); }, 1e-3, true},
    };
    // The 16,384-gons in the shipped build only.
    for (const int sides : {8192, 16384}) {
        if (sides > 8192 && rv::test::SanitizedBuild()) continue;
        const HolePlate plate = FineHolePlate(sides);
        for (const Mesher& m : meshers) {
            SCOPED_TRACE(::testing::Message() << m.name << ", " << sides << " sides");
            if (sides > 8192 && !m.opened) continue;
            if (m.shippedOnly && rv::test::SanitizedBuild()) continue;
            const cam::OutlineFromAbove outline =
                cam::OutlineAboveFloor(*Geometry(m.mesh(plate)), 0.0, kSealing, kSimplify);
            ASSERT_EQ(outline.tree.size(), 1u);
            ASSERT_EQ(outline.tree[0].children.size(), 1u);
            const ClipperZ::Path& hole = outline.tree[0].children[0].contour;
            EXPECT_LE(static_cast<double>(hole.size()), 2.0 * needed);
            for (const ClipperZ::IntPoint& p : hole) {
                const Point2d at = outline.ToMillimetres(p);
                const double r = std::hypot(at.x - kFineHole.x, at.y - kFineHole.y);
                ASSERT_GE(r, kRadius - kInside) << at.x << ", " << at.y;
                ASSERT_LE(r, kRadius + m.outside) << at.x << ", " << at.y;
            }
        }
    }
}

// The triangles in another order, each with its corners turned round:
// the same mesh as another program would list it.
std::vector<Triangle> Shuffled(std::vector<Triangle> triangles, unsigned seed)
{
    std::mt19937 random(seed);
    std::shuffle(triangles.begin(), triangles.end(), random);
    for (Triangle& t : triangles) std::rotate(t.begin(), t.begin() + random() % 3, t.end());
    return triangles;
}

// The outline's loops (corners in units), depth first.
std::vector<ClipperZ::Path> OutlineLoops(const std::vector<Triangle>& part)
{
    return ClipperZ::TreePaths(cam::OutlineAboveFloor(*Geometry(part), 0.0, kSealing, kSimplify).tree);
}

// Two outlines the same, corner for corner (a failure names the first
// loop that differs).
void ExpectSameLoops(const std::vector<ClipperZ::Path>& loops, const std::vector<ClipperZ::Path>& reference)
{
    ASSERT_EQ(loops.size(), reference.size());
    for (std::size_t i = 0; i < loops.size(); ++i)
        EXPECT_TRUE(loops[i] == reference[i]) << "loop " << i << " of " << loops.size() << ", " << loops[i].size()
                                              << " corners against " << reference[i].size();
}

// The same plate meshed every way that puts the same corners on its
// outline has the very same outline as its corner fan, corner for corner,
// with whatever cracks the STL command leaves where it drops slivers, and
// any mesh listed in other orders has the outline it has in its own order:
// the outline is the shape's, not the mesh's. The hole's sides (5.5 µm at
// 2,048, 2.8 µm at 4,096) are so short that the outline closes two or more
// of them in a row as a crack and keeps their chord: where those chords
// fall must follow neither where the mesh lists the hole's first side nor
// where a crack from a dropped sliver reaches furthest down. (It once did:
// a corner fan split into slivers gave the cut-out other moves than a
// Delaunay mesh of the same hole.)
TEST(OutlineFromAbove, TheSameShapeMeshedAnyWayAndListedInAnyOrderHasTheSameOutline)
{
    std::vector<PlateMesher> sameCorners = SameCornerMeshers();
    sameCorners.insert(sameCorners.end(),
                       {{"corner fan, listed in another order",
                         [](const HolePlate& p) { return Shuffled(CornerFanPlateTriangles(p), 1); }},
                        {"Delaunay faces with points inside, listed in another order",
                         [](const HolePlate& p) { return Shuffled(DelaunayPlateTriangles(p, 2.5), 3); }},
                        {"Delaunay faces of their borders alone opened from an STL file, with cracks", [](const HolePlate& p) {
                             return AsTheStlCommandOpensThem(DelaunayPlateTriangles(p, 5.0, 0.0, false));
                         }}});
    const PlateMesher kReordered[] = {
        {"corner fan", CornerFanPlateTriangles},
        {"corner fan opened from an STL file",
         [](const HolePlate& p) { return AsTheStlCommandOpensThem(CornerFanPlateTriangles(p)); }},
        {"Delaunay faces of their borders alone, opened from an STL file",
         [](const HolePlate& p) { return AsTheStlCommandOpensThem(DelaunayPlateTriangles(p, 5.0, 0.0, false)); }},
    };
    // The 4,096-gons in the shipped build only (the sanitizers take seconds).
    const std::vector<int> kSides = rv::test::SanitizedBuild() ? std::vector<int>{2048} : std::vector<int>{2048, 4096};
    for (const int sides : kSides) {
        const HolePlate plate = FineHolePlate(sides);
        const std::vector<ClipperZ::Path> reference = OutlineLoops(CornerFanPlateTriangles(plate));
        ASSERT_EQ(reference.size(), 2u);
        for (const PlateMesher& m : sameCorners) {
            SCOPED_TRACE(::testing::Message() << m.name << ", " << sides << " sides");
            ExpectSameLoops(OutlineLoops(m.mesh(plate)), reference);
        }
        for (const PlateMesher& m : kReordered) {
            const std::vector<Triangle> mesh = m.mesh(plate);
            const std::vector<ClipperZ::Path> own = OutlineLoops(mesh);
            for (const unsigned seed : {2u, 4u}) {
                SCOPED_TRACE(::testing::Message() << m.name << " listed in order " << seed << ", " << sides << " sides");
                ExpectSameLoops(OutlineLoops(Shuffled(mesh, seed)), own);
            }
        }
    }
}

// A round plate Ø40 × 5 of `sides` sides about the origin with a 10 × 10
// opening in its middle, its faces strips between the circle's corners and
// points at the same angles on the opening's square (whose sides are thus
// split into many pieces on one line).
std::vector<Triangle> RoundPlateWithSquareOpening(int sides)
{
    const auto onCircle = [&](int k, double z) {
        const double a = 2.0 * std::numbers::pi * k / sides;
        return Point(20.0 * std::cos(a), 20.0 * std::sin(a), z);
    };
    const auto onSquare = [&](int k, double z) {
        const double a = 2.0 * std::numbers::pi * k / sides;
        const double c = std::cos(a), s = std::sin(a), reach = 5.0 / std::max(std::fabs(c), std::fabs(s));
        return Point(reach * c, reach * s, z);
    };
    std::vector<Triangle> t;
    for (int k = 0; k < sides; ++k) {
        const Point up(0, 0, 5);
        const Point s0 = onSquare(k, 0), s1 = onSquare(k + 1, 0), c0 = onCircle(k, 0), c1 = onCircle(k + 1, 0);
        t.push_back({s0 + up, c0 + up, c1 + up});
        t.push_back({s0 + up, c1 + up, s1 + up});
        t.push_back({s0, c1, c0});
        t.push_back({s0, s1, c1});
        t.push_back({c0, c1, c1 + up});  // the wall round the plate, facing out
        t.push_back({c0, c1 + up, c0 + up});
        t.push_back({s0, s1 + up, s1});  // the opening's wall, facing in
        t.push_back({s0, s0 + up, s1 + up});
    }
    return t;
}

// The outline of a convex curve meshed finely keeps few corners, laid
// outside it: every corner of the mesh lies inside the outline (within a
// unit's rounding), and the outline within the simplification of the
// curve. The opening's straight walls, split into thousands of pieces,
// stay exactly where they are: one edge each, on its side within a unit
// (the sealing only fills the corners between, within twice its reach).
TEST(OutlineFromAbove, ARoundPlateIsSimplifiedOutsideItAndItsStraightWallsStayExact)
{
    constexpr int kSides = 4096;
    constexpr double kUnit = 1.0 / cam::OutlineFromAbove::kScale;  // mm
    const std::vector<Triangle> plate = RoundPlateWithSquareOpening(kSides);
    const cam::OutlineFromAbove outline = cam::OutlineAboveFloor(*Geometry(plate), 0.0, kSealing, kSimplify);
    ASSERT_EQ(outline.tree.size(), 1u);
    ASSERT_EQ(outline.tree[0].children.size(), 1u);
    const ClipperZ::Path& outer = outline.tree[0].contour;
    const double needed = 2.0 * std::numbers::pi / (2.0 * std::sqrt(2.0 * 0.5 * kSimplify / 20.0));
    EXPECT_LE(static_cast<double>(outer.size()), 2.0 * needed);
    // The mesh's corners as floats, as the cutting surface holds them.
    std::vector<Point2d> corners;
    for (int k = 0; k < kSides; ++k) {
        const double a = 2.0 * std::numbers::pi * k / kSides;
        corners.emplace_back(static_cast<float>(20.0 * std::cos(a)), static_cast<float>(20.0 * std::sin(a)));
    }
    double beyond = 0.0, furthest = 0.0;
    for (std::size_t i = 0; i < outer.size(); ++i) {
        const Point2d a = outline.ToMillimetres(outer[i]), b = outline.ToMillimetres(outer[(i + 1) % outer.size()]);
        furthest = std::max(furthest, std::hypot(a.x, a.y) - 20.0);
        // Counter-clockwise: the material on the left, outside on the right.
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        for (const Point2d& c : corners)
            beyond = std::max(beyond, ((c.x - a.x) * (b.y - a.y) - (c.y - a.y) * (b.x - a.x)) / length);
    }
    EXPECT_LE(beyond, 2.0 * kUnit) << "a corner of the mesh lies outside the outline";
    EXPECT_LE(furthest, kSimplify + 2.0 * kUnit) << "the outline lies further out than the simplification";
    // Its long edges on its sides: the sealing only fills its corners,
    // within twice the sealing.
    const ClipperZ::Path& opening = outline.tree[0].children[0].contour;
    double off = 0.0;
    int walls = 0;
    for (std::size_t i = 0; i < opening.size(); ++i) {
        const Point2d a = outline.ToMillimetres(opening[i]);
        const Point2d b = outline.ToMillimetres(opening[(i + 1) % opening.size()]);
        EXPECT_LE(std::max(std::fabs(a.x), std::fabs(a.y)), 5.0 + kUnit) << "into the part at " << a.x << ", " << a.y;
        if (std::hypot(b.x - a.x, b.y - a.y) <= 4.0 * kSealing) continue;
        ++walls;
        off = std::max(off, std::fabs(a.x - b.x) < std::fabs(a.y - b.y)
                                ? std::max(std::fabs(std::fabs(a.x) - 5.0), std::fabs(std::fabs(b.x) - 5.0))
                                : std::max(std::fabs(std::fabs(a.y) - 5.0), std::fabs(std::fabs(b.y) - 5.0)));
    }
    EXPECT_EQ(walls, 4);
    EXPECT_LE(off, kUnit) << "a wall of the opening off its side";
}

}  // namespace outline_from_above_test
