// The cut-out of parts with slots open to their side: a plate with a
// square opening joined to its side by a slot 4 wide, a fork, a clevis and
// a comb, made here as meshes of rectangles, cut out of their whole stock
// and read back by LinuxCNC's rs274. Wherever the cutter's disc, touching
// a wall of the part, stands clear of the part, that wall is cut at every
// level within the tolerance; the cutter never enters the part; a slot the
// cutter cannot enter is named; alike slots get alike paths wherever they
// lie and however the part is turned. Beside them, features near the
// cutter's size (slots a hair wider or narrower than it, notches narrower
// than it in a side or in an opening's wall, holes of 64 sides, corners
// rounded smaller than it or met by a round rib): the notice names exactly
// the features the program read back leaves, and no fillet.
#include "support/box_surfaces.h"
#include "support/cell_plate.h"
#include "support/cutout_cuts.h"
#include "support/round_feature_plate.h"
#include "support/sanitized_build.h"

#include "camlib/op_cutout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace cutout_side_slots_test {

namespace {

using namespace rivelto::test;
using camlib::test::CellPlate;
using camlib::test::MakeCellPlate;
using camlib::test::Rect;
using camlib::test::Triangle;

constexpr double kTolerance = kCutoutTolerance;
constexpr double kStepdown = kCutoutStepdown;
const wchar_t* const kSlotLeft = L"1 slot or notch is too narrow for the cutter and is left uncut";

double RectDistance(double px, double py, const Rect& r)
{
    const double dx = std::max({r.x0 - px, 0.0, px - r.x1}), dy = std::max({r.y0 - py, 0.0, py - r.y1});
    return std::hypot(dx, dy);
}

double SolidDistance(double px, double py, const std::vector<Rect>& solid)
{
    double nearest = std::numeric_limits<double>::infinity();
    for (const Rect& r : solid) nearest = std::min(nearest, RectDistance(px, py, r));
    return nearest;
}

// Every wall of the part that the cutter's disc can touch while standing
// clear of the part is cut within the tolerance at every level, and no
// cut brings the cutter into the part.
void ExpectWallsCut(const CellPlate& part, double thickness, double diameter, const Calculated& calculated)
{
    const double r = 0.5 * diameter;
    double entered = 0.0;
    for (const Cut& c : calculated.cuts) {
        const double length = std::hypot(c.b.x - c.a.x, c.b.y - c.a.y);
        const int n = std::max(1, static_cast<int>(std::ceil(length / 0.05)));
        for (int k = 0; k <= n; ++k) {
            const double x = c.a.x + (c.b.x - c.a.x) * k / n, y = c.a.y + (c.b.y - c.a.y) * k / n;
            entered = std::max(entered, r - SolidDistance(x, y, part.solid));
        }
    }
    EXPECT_LE(entered, 2.0 * kPrinted) << "the cutter enters the part";

    const int passes = static_cast<int>(std::ceil(thickness / kStepdown - 1e-9));
    for (int i = 1; i <= passes; ++i) {
        const double z = thickness * (passes - i) / passes;
        SCOPED_TRACE(::testing::Message() << "level " << z);
        const std::vector<Cut> level = AtLevel(calculated.cuts, z);
        ASSERT_FALSE(level.empty()) << "nothing is cut at this level";
        double left = 0.0;
        Point leftAt;
        // The sides of the solid cells, each point with the way out of the
        // cell; a point between two solid cells is no wall.
        for (const Rect& cell : part.solid) {
            const struct {
                double x0, y0, x1, y1, nx, ny;
            } sides[4] = {{cell.x0, cell.y0, cell.x1, cell.y0, 0, -1},
                          {cell.x1, cell.y0, cell.x1, cell.y1, 1, 0},
                          {cell.x0, cell.y1, cell.x1, cell.y1, 0, 1},
                          {cell.x0, cell.y0, cell.x0, cell.y1, -1, 0}};
            for (const auto& side : sides) {
                const double length = std::hypot(side.x1 - side.x0, side.y1 - side.y0);
                const int n = std::max(1, static_cast<int>(std::ceil(length / 0.05)));
                for (int k = 0; k <= n; ++k) {
                    const double wx = side.x0 + (side.x1 - side.x0) * k / n;
                    const double wy = side.y0 + (side.y1 - side.y0) * k / n;
                    if (SolidDistance(wx + 1e-6 * side.nx, wy + 1e-6 * side.ny, part.solid) == 0.0) continue;
                    // The disc touching the wall here, a hair out.
                    const double cx = wx + (r + 1e-3) * side.nx, cy = wy + (r + 1e-3) * side.ny;
                    if (SolidDistance(cx, cy, part.solid) < r) continue;
                    double nearest = std::numeric_limits<double>::infinity();
                    for (const Cut& c : level) nearest = std::min(nearest, SegmentDistance(wx, wy, c));
                    if (nearest - r > left) {
                        left = nearest - r;
                        leftAt = Point(wx, wy, z);
                    }
                }
            }
        }
        EXPECT_LE(left, kTolerance + 2.0 * kPrinted) << "wall left at (" << leftAt.x << ", " << leftAt.y << ")";
    }
}

// The cuts at the bottom moved by -(x, y).
std::vector<Cut> BottomCuts(const std::vector<Cut>& cuts, double x, double y)
{
    std::vector<Cut> moved;
    for (const Cut& c : AtLevel(cuts, 0.0)) moved.push_back({c.a - Point(x, y, 0), c.b - Point(x, y, 0)});
    return moved;
}

// The largest distance from a point of one list's cuts inside the box (every
// 0.01 along them) to the other list's cuts, both ways.
double ApartIn(const std::vector<Cut>& a, const std::vector<Cut>& b, const Rect& box)
{
    const auto oneWay = [&](const std::vector<Cut>& from, const std::vector<Cut>& to) {
        double worst = 0.0;
        for (const Cut& c : from) {
            const double length = std::hypot(c.b.x - c.a.x, c.b.y - c.a.y);
            const int n = std::max(1, static_cast<int>(std::ceil(length / 0.01)));
            for (int k = 0; k <= n; ++k) {
                const double x = c.a.x + (c.b.x - c.a.x) * k / n, y = c.a.y + (c.b.y - c.a.y) * k / n;
                if (!box.Holds(x, y)) continue;
                double nearest = std::numeric_limits<double>::infinity();
                for (const Cut& t : to) nearest = std::min(nearest, SegmentDistance(x, y, t));
                worst = std::max(worst, nearest);
            }
        }
        return worst;
    };
    return std::max(oneWay(a, b), oneWay(b, a));
}

// The plate 60 × 60 × 10 with a 20 × 20 opening in its middle, joined to
// its left side by a slot 4 wide and 20 long (y 28 to 32).
constexpr double kPlateThickness = 10.0;
const Rect kSlot{-1, 28, 20.5, 32};
const Rect kSquare{20, 20, 40, 40};

CellPlate SideSlotPlate()
{
    return MakeCellPlate({0, 0, 60, 60}, {kSlot, kSquare}, kPlateThickness);
}

struct SlotCase {
    double diameter;
    bool fits;
};

// The cutters that fit the slot (down to 0.05 to spare) cut it at every
// level; the ones too wide for it are named, and still cut the square
// opening behind it from above. The net the cut-out once traced on left
// the slot uncut with 3.7, 3.9 and 3.95, as its lines fell, and named
// nothing with 4.1 and 6.
const SlotCase kSlotCases[] = {
    {3.7, true},  {3.95, true}, {4.1, false},
};

// In the shipped build only.
const SlotCase kShippedSlotCases[] = {
    {3.175, true}, {3.3, true}, {3.5, true}, {3.6, true}, {3.8, true}, {3.9, true}, {6.0, false},
};

TEST(CutoutSideSlots, ASlotOpenToTheSideIsCutByEveryCutterThatFitsItOrNamed)
{
    const CellPlate part = SideSlotPlate();
    for (const SlotCase& c : rv::test::CasesOfThisBuild(kSlotCases, kShippedSlotCases)) {
        SCOPED_TRACE(::testing::Message() << "cutter " << c.diameter);
        Calculated calculated;
        ASSERT_NO_FATAL_FAILURE(CalculateAndReadBack(part.triangles, kPlateThickness, {}, c.diameter, calculated));
        EXPECT_EQ(calculated.notice, c.fits ? L"" : kSlotLeft);
        ASSERT_NO_FATAL_FAILURE(ExpectWallsCut(part, kPlateThickness, c.diameter, calculated));
        // In the slot the path runs the cutter's radius from both walls.
        const double r = 0.5 * c.diameter;
        const Rect inside{2, 28, 18, 32};
        double nearest = std::numeric_limits<double>::infinity(), furthest = 0.0;
        bool any = false;
        for (const Cut& cut : BottomCuts(calculated.cuts, 0, 0))
            for (double k = 0.0; k <= 1.0; k += 0.01) {
                const Point p = cut.a + (cut.b - cut.a) * k;
                if (!inside.Holds(p.x, p.y)) continue;
                any = true;
                const double fromWall = std::min(p.y - 28.0, 32.0 - p.y);
                nearest = std::min(nearest, fromWall);
                furthest = std::max(furthest, fromWall);
            }
        if (!c.fits) {
            EXPECT_FALSE(any) << "a cutter too wide for the slot cuts in it";
            continue;
        }
        ASSERT_TRUE(any) << "the slot is not cut at the bottom";
        EXPECT_GE(nearest, r - kPrinted);
        EXPECT_LE(furthest, r + 0.25 * kTolerance + kPrinted);
    }
}

// The same plate turned and moved gives the same path in the slot, within
// what the floats of the mesh and rs274's decimals move it.
TEST(CutoutSideSlots, TheSlotsPathDoesNotDependOnWhereThePartLies)
{
    constexpr double kDiameter = 3.9;
    const CellPlate part = SideSlotPlate();
    Calculated straight;
    ASSERT_NO_FATAL_FAILURE(CalculateAndReadBack(part.triangles, kPlateThickness, {}, kDiameter, straight));
    const Rect slot{-3, 27, 21, 33};
    const std::vector<Cut> reference = BottomCuts(straight.cuts, 0, 0);
    const PartPlacement placements[] = {{0.0, 0.3, 0.77}, {30.0, 5.0, -2.0}, {-17.0, 0.0, 0.0}};
    for (const PartPlacement& placement : placements) {
        SCOPED_TRACE(::testing::Message() << "turned " << placement.degrees << ", moved " << placement.dx << ", "
                                          << placement.dy);
        Calculated moved;
        ASSERT_NO_FATAL_FAILURE(CalculateAndReadBack(part.triangles, kPlateThickness, placement, kDiameter, moved));
        EXPECT_EQ(moved.notice, L"");
        EXPECT_LE(ApartIn(BottomCuts(moved.cuts, 0, 0), reference, slot), 4.0 * kPrinted);
    }
}

// A fork (two slots 6 wide from one side), a clevis (a slot 12 wide and 25
// deep) and a comb (ten slots 4 wide, 8 apart, 20 deep) cut with 3.5: every
// wall is cut, nothing named, and the comb's slots get alike paths.
TEST(CutoutSideSlots, ForksClevisesAndCombsAreCutAllRound)
{
    constexpr double kDiameter = 3.5, kThick = 5.0;
    struct Shape {
        const char* name;
        Rect plate;
        std::vector<Rect> slots;
    };
    std::vector<Rect> teeth;
    for (int i = 0; i < 10; ++i) teeth.push_back({6.0 + 8.0 * i, -1.0, 10.0 + 8.0 * i, 20.0});
    const Shape shapes[] = {
        {"fork", {0, 0, 60, 40}, {{-1, 8, 30, 14}, {-1, 26, 30, 32}}},
        {"clevis", {0, 0, 40, 40}, {{14, 15, 26, 41}}},
        {"comb", {0, 0, 90, 30}, teeth},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        const CellPlate part = MakeCellPlate(shape.plate, shape.slots, kThick);
        Calculated calculated;
        ASSERT_NO_FATAL_FAILURE(CalculateAndReadBack(part.triangles, kThick, {}, kDiameter, calculated));
        EXPECT_EQ(calculated.notice, L"");
        ASSERT_NO_FATAL_FAILURE(ExpectWallsCut(part, kThick, kDiameter, calculated));
        if (shape.slots.size() < 10) continue;
        // Deeper than 1 into each tooth gap, seen from the gap's corner.
        const std::vector<Cut> first = BottomCuts(calculated.cuts, 6.0, 0.0);
        for (int i = 1; i < 10; ++i) {
            SCOPED_TRACE(i);
            const double x = 6.0 + 8.0 * i;
            EXPECT_LE(ApartIn(BottomCuts(calculated.cuts, x, 0.0), first, {-0.1, 1, 4.1, 21}), 2.0 * kPrinted);
        }
    }
}


// Features near the cutter's size, each worked out by hand: cut all round
// and not named, or left uncut and named with the word that fits it. The
// notice counts exactly what the program read back leaves: a feature is
// left where its deepest point lies further than the cutter's radius and
// the tolerance from every cut at the bottom.
enum class Outcome {
    Cut,
    Left,
    Either,  // fits within the tolerance: cut all round, or left and named
};

// A rectangle taken out of the plate, and the point of its walls that lies
// furthest into it.
struct RectFeature {
    Outcome outcome;
    Rect taken;
    Point deepest;
};

struct FeatureCase {
    std::string name;
    double diameter;
    std::vector<RectFeature> features;
    bool inOpening = false;  // the features are notches in the opening's wall
};

// The plate of the features, 60 × 40 × 5.
const Rect kFeaturePlate{0, 0, 60, 40};
constexpr double kFeatureThickness = 5.0;

// A slot open to the plate's left side, 15 deep, `width` wide.
RectFeature SideSlot(Outcome outcome, double width)
{
    return {outcome, {-1, 20 - width / 2, 15, 20 + width / 2}, Point(15, 20, 0)};
}

// Five notches 2 wide, 8 apart, 0.5 to 4 deep: into the plate's front
// side, or into the top wall (y 30) of an opening 44 × 18 (x 8..52, y
// 12..30), which both cutters cut all round.
std::vector<RectFeature> Notches(bool inOpening)
{
    std::vector<RectFeature> features;
    const double depths[] = {0.5, 1.0, 2.0, 3.0, 4.0};
    for (int i = 0; i < 5; ++i) {
        const double x = 11.0 + 8.0 * i, d = depths[i];
        if (inOpening)
            features.push_back({Outcome::Left, {x, 29, x + 2, 30 + d}, Point(x + 1, 30 + d, 0)});
        else
            features.push_back({Outcome::Left, {x, -1, x + 2, d}, Point(x + 1, d, 0)});
    }
    return features;
}

const Rect kNotchedOpening{8, 12, 52, 30};

// The cutter's radius r; the tolerance t is 0.025. A slot 2r + t/2 wide
// leaves t/4 on each side: cut. One 2r + 0.003 wide leaves 0.0015: within
// the tolerance either way. One 2r - 0.5 wide cannot be entered: named. A
// notch 2 wide is narrower than both cutters: every depth from 0.5 is
// named (the cutter dips 0.355 (3.175) or 0.172 (6) into its mouth).
std::vector<FeatureCase> FeatureCases()
{
    std::vector<FeatureCase> cases;
    for (const double d : {3.175, 6.0}) {
        const std::string cutter = d == 6.0 ? ", 6" : ", 3.175";
        cases.push_back({"a slot 2r + t/2" + cutter, d, {SideSlot(Outcome::Cut, d + 0.0125)}});
        cases.push_back({"a slot 2r + 0.003" + cutter, d, {SideSlot(Outcome::Either, d + 0.003)}});
        cases.push_back({"a slot 2r - 0.5" + cutter, d, {SideSlot(Outcome::Left, d - 0.5)}});
        cases.push_back({"five notches in the side" + cutter, d, Notches(false)});
        cases.push_back({"five notches in an opening's wall" + cutter, d, Notches(true), true});
    }
    return cases;
}

// The notice for what the oracle finds left.
std::wstring NoticeOf(int openings, int slotsOrNotches)
{
    CutoutShortfalls left;
    left.tooSmall = openings;
    left.leftUncut.slots = slotsOrNotches;
    return CutoutNotice(left);
}

TEST(CutoutFeaturesLeft, EachSlotOrNotchNearTheCuttersSizeIsCutAllRoundOrNamed)
{
    for (const FeatureCase& c : FeatureCases()) {
        SCOPED_TRACE(c.name);
        std::vector<Rect> taken;
        for (const RectFeature& f : c.features) taken.push_back(f.taken);
        if (c.inOpening) taken.push_back(kNotchedOpening);
        const CellPlate part = MakeCellPlate(kFeaturePlate, taken, kFeatureThickness);
        Calculated calculated;
        ASSERT_NO_FATAL_FAILURE(CalculateAndReadBack(part.triangles, kFeatureThickness, {}, c.diameter, calculated));
        const double r = 0.5 * c.diameter;
        const std::vector<Cut> bottom = AtLevel(calculated.cuts, 0.0);
        ASSERT_FALSE(bottom.empty());
        int left = 0;
        bool anyEither = false;
        for (const RectFeature& f : c.features) {
            const double beyond = DistanceToCuts(f.deepest, bottom) - r;
            const bool isLeft = beyond > kTolerance + 2.0 * kPrinted;
            SCOPED_TRACE(::testing::Message() << "the feature reaching to (" << f.deepest.x << ", " << f.deepest.y
                                              << "), left by " << beyond);
            if (f.outcome != Outcome::Either) EXPECT_EQ(isLeft, f.outcome == Outcome::Left);
            anyEither = anyEither || f.outcome == Outcome::Either;
            left += isLeft ? 1 : 0;
        }
        EXPECT_EQ(calculated.notice, NoticeOf(0, left));
        // What a disc of the cutter's radius can touch is cut; where a slot
        // fits within the tolerance the walls are left to the count above.
        if (!anyEither) ASSERT_NO_FATAL_FAILURE(ExpectWallsCut(part, kFeatureThickness, c.diameter, calculated));
    }
}

// Round holes through a plate 40 × 40 × 5, made of 64-gons, near the
// cutter's size: Ø3.185 and Ø3.19 with the 1/8 inch cutter (its radius
// 1.5875; the flats of the 64-gons lie 0.0031 and 0.0056 outside it) are
// cut all round and not named, a Ø3.17 is too small; Ø6.02 with Ø6 (the
// flats 0.0064 outside) is cut.
TEST(CutoutFeaturesLeft, AHoleTheCutterFitsIsCutAllRoundAndNotNamed)
{
    struct Case {
        double hole, diameter;
        bool fits;
    } const cases[] = {
        {3.185, 3.175, true},
        {3.19, 3.175, true},
        {3.17, 3.175, false},
        {6.02, 6.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "hole " << c.hole << ", cutter " << c.diameter);
        const Round hole{RoundKind::Through, 20, 20, c.hole};
        std::vector<Triangle> part;
        for (const CFace& f : PlateFaces(PlateOutline{0, 0, 40, 40, kFeatureThickness}, {hole}))
            part.push_back({Point(f.p1), Point(f.p2), Point(f.p3)});
        Calculated calculated;
        ASSERT_NO_FATAL_FAILURE(CalculateAndReadBack(part, kFeatureThickness, {}, c.diameter, calculated));
        EXPECT_EQ(calculated.notice, NoticeOf(c.fits ? 0 : 1, 0));
        const double r = 0.5 * c.diameter;
        const std::vector<Point> ring = Ring(hole, 0.0);
        // The cuts inside the hole, at every level.
        std::vector<Cut> inside;
        for (const Cut& cut : calculated.cuts)
            if (std::hypot(cut.a.x - 20, cut.a.y - 20) < 1.0) inside.push_back(cut);
        if (!c.fits) {
            EXPECT_TRUE(inside.empty()) << "a hole too small for the cutter is cut";
            continue;
        }
        // Every corner of the hole's wall, and the middle of every side, is
        // reached at the bottom within the tolerance; no cut brings the
        // cutter over a side (the cutter never enters the part).
        const std::vector<Cut> bottom = AtLevel(inside, 0.0);
        ASSERT_FALSE(bottom.empty()) << "the hole is not cut at the bottom";
        double left = 0.0, entered = 0.0;
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const Point& a = ring[i];
            const Point& b = ring[(i + 1) % ring.size()];
            left = std::max({left, DistanceToCuts(a, bottom) - r, DistanceToCuts((a + b) * 0.5, bottom) - r});
            for (const Cut& cut : inside)
                entered = std::max(entered, r - SegmentDistance(cut.a.x, cut.a.y, {a, b}));
        }
        EXPECT_LE(left, kTolerance + 2.0 * kPrinted) << "the hole's wall is left";
        EXPECT_LE(entered, 2.0 * kPrinted) << "the cutter enters the part";
    }
}


// A plate 60 × 40 × 5 with one opening, the closed polygon `opening`
// (clockwise), its top and bottom tessellated round it.
std::vector<Triangle> PolygonOpeningPlate(const std::vector<Point2d>& opening)
{
    camlib::test::FaceList f;
    f.Walls({{0, 40}, {60, 40}, {60, 0}, {0, 0}}, 0.0, kFeatureThickness);
    f.Walls(opening, 0.0, kFeatureThickness);
    std::vector<CFace> faces;
    for (const double z : {0.0, kFeatureThickness}) {
        std::vector<Point> ring;
        for (const Point2d& p : opening) ring.emplace_back(p.x, p.y, z);
        AddPlateFace(faces, PlateOutline{0, 0, 60, 40, kFeatureThickness}, z, {ring}, z > 0.0);
    }
    for (const CFace& face : faces) f.triangles.push_back({Point(face.p1), Point(face.p2), Point(face.p3)});
    return f.triangles;
}

// The arc about (cx, cy) of radius rho from angle `from` to `to` (degrees),
// in `steps` chords, its first point left out.
void AddArc(std::vector<Point2d>& loop, double cx, double cy, double rho, double from, double to, int steps)
{
    for (int i = 1; i <= steps; ++i) {
        const double a = (from + (to - from) * i / steps) * std::numbers::pi / 180.0;
        loop.emplace_back(cx + rho * std::cos(a), cy + rho * std::sin(a));
    }
}

// A 20 × 16 opening (x 20..40, y 12..28) with its corners rounded 1,
// clockwise.
std::vector<Point2d> RoundedOpening()
{
    std::vector<Point2d> loop{{20, 27}};
    AddArc(loop, 21, 27, 1, 180, 90, 16);
    loop.emplace_back(39, 28);
    AddArc(loop, 39, 27, 1, 90, 0, 16);
    loop.emplace_back(40, 13);
    AddArc(loop, 39, 13, 1, 0, -90, 16);
    loop.emplace_back(21, 12);
    AddArc(loop, 21, 13, 1, -90, -180, 16);
    return loop;
}

// A 30 × 20 opening (x 15..45, y 10..30) with a round rib of radius 5
// standing out of its bottom wall at x 30, clockwise.
std::vector<Point2d> RibbedOpening()
{
    std::vector<Point2d> loop{{15, 10}, {15, 30}, {45, 30}, {45, 10}, {35, 10}};
    AddArc(loop, 30, 10, 5, 0, 180, 64);
    loop.pop_back();  // (25, 10) closes the loop
    loop.emplace_back(25, 10);
    return loop;
}

// Openings whose corners are fillets of the Ø6 cutter and nothing more:
// corners rounded 1, and the corners where a round rib of radius 5 meets
// a wall (the rib bulges toward the cutter, so the fillet reaches past
// the line touching the rib). Every wall a disc of the cutter's radius can
// touch from inside the opening is cut at the bottom within the
// tolerance, the cutter never enters the part, and nothing is named.
TEST(CutoutFeaturesLeft, TheFilletsOfRoundedAndBulgingCornersAreNotNamed)
{
    constexpr double kDiameter = 6.0;
    const double r = 0.5 * kDiameter;
    const struct {
        const char* name;
        std::vector<Point2d> opening;
    } cases[] = {{"corners rounded 1", RoundedOpening()}, {"a round rib on a wall", RibbedOpening()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Calculated calculated;
        ASSERT_NO_FATAL_FAILURE(
            CalculateAndReadBack(PolygonOpeningPlate(c.opening), kFeatureThickness, {}, kDiameter, calculated));
        EXPECT_EQ(calculated.notice, L"");
        std::vector<Cut> inside;
        for (const Cut& cut : AtLevel(calculated.cuts, 0.0))
            if (InsidePolygon(cut.a.x, cut.a.y, c.opening)) inside.push_back(cut);
        ASSERT_FALSE(inside.empty()) << "the opening is not cut";
        double entered = 0.0;
        for (const Cut& cut : inside) entered = std::max(entered, r - PolygonDistance(cut.a.x, cut.a.y, c.opening));
        // Into the opening: to the right of its clockwise sides.
        Point2d leftAt;
        const double left = WallLeftUncut({c.opening}, r, inside, [&](double x, double y) {
            return InsidePolygon(x, y, c.opening) && PolygonDistance(x, y, c.opening) >= r;
        }, leftAt);
        EXPECT_LE(left, kTolerance + 2.0 * kPrinted) << "wall left at (" << leftAt.x << ", " << leftAt.y << ")";
        EXPECT_LE(entered, 2.0 * kPrinted) << "the cutter enters the part";
    }
}

}  // namespace

}  // namespace cutout_side_slots_test
