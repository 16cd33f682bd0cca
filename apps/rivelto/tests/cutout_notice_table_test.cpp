// The cut-out's notice on plates whose leftovers are worked out by hand,
// with both cutters (Ø3.175 and Ø6) and some plates turned 17°: a round
// cutter of radius r leaves the fillet of an inside corner of a right angle
// or wider, r (sqrt 2 - 1) deep at most, and that is never named; recesses
// wider than the cutter, however shallow, are cut to their floor and not
// named; a notch narrower than the cutter is named once; a V-notch sharper
// than a right angle of angle a is named with its tip left r / sin(a / 2) -
// r deep; a tapered slot's narrow end is named with what is left of it; a
// star's five tips are five sharp corners; a round hole the cutter fits is
// cut whatever its facets. Each plate is cut out of its whole stock,
// written and read back by rs274 (support/cutout_cuts.h); the notice is the
// one worked out, and the program read back shows it: the cutter enters no
// wall (the 3-D overlap oracle), every wall a disc of the cutter's radius
// can touch from the free side is cut within the tolerance where nothing is
// named, and the tips named are left as deep as worked out.
#include "support/box_surfaces.h"
#include "support/cutout_cuts.h"
#include "support/cutout_program.h"
#include "support/overlap_oracle.h"
#include "support/round_feature_plate.h"
#include "support/sanitized_build.h"

#include "camlib/op_cutout.h"
#include "rv/str.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <ostream>
#include <random>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace cutout_notice_table_test {

namespace {

using namespace rivelto::test;
using camlib::test::Triangle;

constexpr double kThickness = 5.0;
constexpr double kSmall = 3.175, kLarge = 6.0;

// A plate: its outline counter-clockwise, its openings clockwise.
struct Plate {
    std::vector<Point2d> outer;
    std::vector<std::vector<Point2d>> openings;
};

// The plate's loops: its outline, then its openings.
std::vector<std::vector<Point2d>> LoopsOf(const Plate& plate)
{
    std::vector<std::vector<Point2d>> loops{plate.outer};
    loops.insert(loops.end(), plate.openings.begin(), plate.openings.end());
    return loops;
}

// The plate x 0..width, y 0..40, its front side (y 0) running through
// `front`'s points from left to right, as features cut into it.
Plate FrontPlate(const std::vector<Point2d>& front, double width = 60.0)
{
    Plate p;
    p.outer.push_back({0, 0});
    p.outer.insert(p.outer.end(), front.begin(), front.end());
    p.outer.insert(p.outer.end(), {{width, 0}, {width, 40}, {0, 40}});
    return p;
}

// A rectangular recess or notch `w` wide and `d` deep into the front side,
// its middle at x.
std::vector<Point2d> Recess(double x, double w, double d)
{
    return {{x - w / 2, 0}, {x - w / 2, d}, {x + w / 2, d}, {x + w / 2, 0}};
}

std::vector<Point2d> Joined(const std::vector<std::vector<Point2d>>& pieces)
{
    std::vector<Point2d> all;
    for (const auto& p : pieces) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// A V-notch of `degrees` into the front side at x 30, `depth` deep.
std::vector<Point2d> VNotch(double degrees, double depth)
{
    const double h = depth * std::tan(0.5 * degrees * std::numbers::pi / 180.0);
    return {{30 - h, 0}, {30, depth}, {30 + h, 0}};
}

// A slot into the front side at x 30 tapering from 8 wide at its mouth to
// 2 wide at its flat end, 21 deep.
const std::vector<Point2d> kTaperedSlot{{26, 0}, {29, 21}, {31, 21}, {34, 0}};

// A star opening about (30, 20): five tips 12 from its middle, the corners
// between them 5, clockwise.
std::vector<Point2d> Star()
{
    std::vector<Point2d> loop;
    for (int k = 0; k < 10; ++k) {
        const double rho = k % 2 == 0 ? 12.0 : 5.0, a = std::numbers::pi / 2 - k * std::numbers::pi / 5;
        loop.push_back({30 + rho * std::cos(a), 20 + rho * std::sin(a)});
    }
    return loop;
}

// A round hole about (20, 20) of the diameter as an n-gon, clockwise.
std::vector<Point2d> RoundHole(double diameter, int n)
{
    std::vector<Point2d> loop;
    for (int k = 0; k < n; ++k) {
        const double a = -2.0 * std::numbers::pi * k / n;
        loop.push_back({20 + 0.5 * diameter * std::cos(a), 20 + 0.5 * diameter * std::sin(a)});
    }
    return loop;
}

// A 40 × 18 opening (x 10..50, y 12..30) whose top wall has the recesses
// given as (middle x, width, depth), clockwise.
std::vector<Point2d> RecessedOpening(const std::vector<std::array<double, 3>>& recesses)
{
    std::vector<Point2d> loop{{10, 12}, {10, 30}};
    for (const auto& [x, w, d] : recesses)
        loop.insert(loop.end(), {{x - w / 2, 30}, {x - w / 2, 30 + d}, {x + w / 2, 30 + d}, {x + w / 2, 30}});
    loop.insert(loop.end(), {{50, 30}, {50, 12}});
    return loop;
}

// The plate as triangles: its faces at 0 and kThickness, its walls.
std::vector<Triangle> Triangles(const Plate& plate)
{
    const std::vector<std::vector<Point2d>> loops = LoopsOf(plate);
    std::vector<CFace> faces;
    for (const double z : {0.0, kThickness}) {
        std::vector<std::vector<Point>> rings;
        for (const std::vector<Point2d>& loop : loops) {
            std::vector<Point>& ring = rings.emplace_back();
            for (const Point2d& p : loop) ring.emplace_back(p.x, p.y, z);
        }
        AddFlatFace(faces, z, rings, z > 0.0);
    }
    camlib::test::FaceList f;
    for (const std::vector<Point2d>& loop : loops) f.Walls(loop, 0.0, kThickness);
    for (const CFace& face : faces) f.triangles.push_back({Point(face.p1), Point(face.p2), Point(face.p3)});
    return f.triangles;
}

// Where a named feature reaches furthest from the cut, and how far the
// cutter leaves it (mm) as worked out; below 0: left beyond the tolerance,
// by no worked-out amount (a notch narrower than the cutter). Measured from
// the cuts over the feature's own width, x0 to x1: a cut round the plate's
// outside may pass nearer through the material beside the feature.
struct Tip {
    Point2d at;
    double left;
    double x0, x1;
};

struct Row {
    std::string name;
    Plate plate;
    double diameter = 0.0;
    double degrees = 0.0;  // the plate turned about the origin
    // The notice worked out by hand.
    int slots = 0, corners = 0, tapers = 0, tooSmall = 0;
    double deepest = 0.0, longest = 0.0;  // mm
    std::vector<Tip> tips;
};

// A row that names nothing, until told.
Row RowOf(std::string name, Plate plate, double diameter, double degrees = 0.0)
{
    Row row;
    row.name = std::move(name);
    row.plate = std::move(plate);
    row.diameter = diameter;
    row.degrees = degrees;
    return row;
}

// How far the depths and lengths read back may lie from those worked out:
// the outline's sealing fills a sharp tip by up to s (1 / sin(a / 2) - 1)
// (0.018 mm at 30°), the paths keep 0.002 beyond the radius, the notice
// rounds to 0.01 and rs274 prints to 0.0006.
constexpr double kDepthTolerance = kCutoutTolerance;

// r / sin(a / 2) - r: the tip a cutter of radius r leaves in a corner of a
// degrees.
double TipLeft(double diameter, double degrees)
{
    const double r = 0.5 * diameter;
    return r / std::sin(0.5 * degrees * std::numbers::pi / 180.0) - r;
}

// What the cutter wedged in kTaperedSlot leaves of its end: its axis
// r / sin(b / 2) from the walls' meeting point, tan(b / 2) = 3 / 21, 7 beyond
// the end; from the end's corners (1 off the axis) to its edge.
double TaperLeft(double diameter)
{
    const double r = 0.5 * diameter, along = r * std::hypot(21.0, 3.0) / 3.0 - 7.0;
    return std::hypot(1.0, along) - r;
}

// The tip of a star's arm: its walls 2 atan(2.9389 / 7.9549) = 40.55°
// apart (from the tip at 12 to the corners at 5, 36° either side).
const double kStarTipDegrees = 2.0 * std::atan(5.0 * std::sin(std::numbers::pi / 5) /
                                               (12.0 - 5.0 * std::cos(std::numbers::pi / 5))) *
                               180.0 / std::numbers::pi;

std::vector<Tip> StarTips(double diameter)
{
    std::vector<Tip> tips;
    for (int k = 0; k < 5; ++k) {
        const double a = std::numbers::pi / 2 - k * 2.0 * std::numbers::pi / 5;
        tips.push_back({{30 + 12 * std::cos(a), 20 + 12 * std::sin(a)}, TipLeft(diameter, kStarTipDegrees), 18, 42});
    }
    return tips;
}

std::vector<Row> Rows()
{
    std::vector<Row> rows;
    // Recesses wider than the cutter from 0.05 deep to twice its radius:
    // the cutter reaches their floors; their corners hold its fillets.
    const Plate recessesLarge = FrontPlate(
        Joined({Recess(8, 8, 0.05), Recess(20, 8, 1), Recess(32, 8, 2), Recess(44, 8, 2.9), Recess(56, 8, 3),
                Recess(68, 8, 6), Recess(84, 12, 1), Recess(106, 20, 1)}),
        120);
    const Plate recessesSmall = FrontPlate(
        Joined({Recess(6, 5, 0.05), Recess(16, 5, 0.5), Recess(26, 5, 1), Recess(36, 5, 1.5), Recess(46, 5, 3.175)}));
    rows.push_back(RowOf("recesses 8 to 20 wide, 0.05 to 6 deep, 6", recessesLarge, kLarge));
    rows.push_back(RowOf("recesses 8 to 20 wide, 0.05 to 6 deep, 6, turned", recessesLarge, kLarge, 17));
    rows.push_back(RowOf("recesses 5 wide, 0.05 to 3.175 deep, 3.175", recessesSmall, kSmall));
    Plate inOpening = FrontPlate({});
    inOpening.openings.push_back(RecessedOpening({{20, 8, 2}, {38, 12, 1}}));
    rows.push_back(RowOf("recesses 8 × 2 and 12 × 1 in an opening's wall, 6", inOpening, kLarge));
    // Notches narrower than the cutter: named once each, however shallow,
    // where the cutter dipping into their mouth does not reach their floor
    // (the Ø6 dips 3 - sqrt(9 - 1) = 0.172 into a 2 wide one); a notch the
    // cutter reaches the floor of (the Ø6 dips 0.458 into a 3.185 wide one)
    // leaves only its corners' fillets.
    Row notches = RowOf("notches 2 wide, 0.3 to 4 deep, 6",
                      FrontPlate(Joined({Recess(10, 2, 0.3), Recess(22, 2, 1), Recess(34, 2, 2), Recess(46, 2, 4)})),
                      kLarge);
    notches.slots = 4;
    for (const auto& [x, d] : {std::pair{10.0, 0.3}, {22.0, 1.0}, {34.0, 2.0}, {46.0, 4.0}})
        notches.tips.push_back({{x, d}, -1.0, x - 1, x + 1});
    rows.push_back(notches);
    notches.name = "notches 2 wide, 0.3 to 4 deep, 6, turned";
    notches.degrees = 17;
    rows.push_back(notches);
    rows.push_back(RowOf("a notch 3.185 wide and 0.3 deep, 6", FrontPlate(Recess(30, 3.185, 0.3)), kLarge));
    // V-notches: 16 deep (30°), 12 (60°), 10 (90°) and 6 (120°), each
    // wide enough at its mouth for the cutter to touch both walls flat.
    const std::pair<double, double> vees[] = {{30, 16}, {60, 12}, {90, 10}, {120, 6}};
    for (const double d : {kSmall, kLarge})
        for (const auto& [degrees, depth] : vees) {
            Row v = RowOf("a V-notch of " + std::to_string(static_cast<int>(degrees)) + "°, " +
                            (d == kSmall ? "3.175" : "6"),
                        FrontPlate(VNotch(degrees, depth)), d);
            if (degrees < 90) {
                v.corners = 1;
                v.deepest = TipLeft(d, degrees);
                const double h = depth * std::tan(0.5 * degrees * std::numbers::pi / 180.0);
                v.tips.push_back({{30, depth}, v.deepest, 30 - h, 30 + h});
            }
            rows.push_back(v);
        }
    for (const double d : {kSmall, kLarge}) {
        Row v = RowOf(std::string("a V-notch of 30°, turned, ") + (d == kSmall ? "3.175" : "6"),
                    FrontPlate(VNotch(30, 16)), d, 17);
        v.corners = 1;
        v.deepest = TipLeft(d, 30);
        const double h = 16 * std::tan(15 * std::numbers::pi / 180.0);
        v.tips.push_back({{30, 16}, v.deepest, 30 - h, 30 + h});
        rows.push_back(v);
    }
    // The tapered slot: its end left where the cutter wedges.
    for (const double d : {kSmall, kLarge})
        for (const double degrees : {0.0, 17.0}) {
            Row t = RowOf("a tapered slot, " + std::string(d == kSmall ? "3.175" : "6") + (degrees > 0 ? ", turned" : ""),
                        FrontPlate(kTaperedSlot), d, degrees);
            t.tapers = 1;
            t.longest = TaperLeft(d);
            t.tips = {{{29, 21}, t.longest, 26, 34}, {{31, 21}, t.longest, 26, 34}};
            rows.push_back(t);
        }
    // The star: five tips.
    for (const double d : {kSmall, kLarge}) {
        Plate star = FrontPlate({});
        star.openings.push_back(Star());
        Row s = RowOf(std::string("a star, ") + (d == kSmall ? "3.175" : "6"), star, d);
        s.corners = 5;
        s.deepest = TipLeft(d, kStarTipDegrees);
        s.tips = StarTips(d);
        rows.push_back(s);
    }
    // Small round holes: Ø3.185 as 64, 256 and 1,024-gons, their flats
    // 0.003 outside the 1/8 inch cutter's radius, cut all round; Ø3.17
    // too small.
    for (const int n : {64, 256, 1024}) {
        Plate hole = FrontPlate({}, 40);
        hole.openings.push_back(RoundHole(3.185, n));
        rows.push_back(RowOf("a hole of 3.185 as a " + std::to_string(n) + "-gon, 3.175", hole, kSmall));
    }
    Plate tooSmall = FrontPlate({}, 40);
    tooSmall.openings.push_back(RoundHole(3.17, 64));
    Row small = RowOf("a hole of 3.17, 3.175", tooSmall, kSmall);
    small.tooSmall = 1;
    rows.push_back(small);
    return rows;
}

// The rows run in the sanitizer build: one of each kind.
bool RunsUnderSanitizers(const Row& row)
{
    for (const char* name : {"recesses 8 to 20 wide, 0.05 to 6 deep, 6, turned", "notches 2 wide, 0.3 to 4 deep, 6",
                             "a V-notch of 30°, 3.175", "a tapered slot, 6", "a star, 6", "a hole of 3.185 as a 256-gon, 3.175"})
        if (row.name == name) return true;
    return false;
}

// The first number before `unit` in the text, or -1.
double NumberBefore(const std::string& text, const std::string& unit)
{
    std::smatch m;
    if (!std::regex_search(text, m, std::regex("([0-9]+\\.[0-9]+) " + unit))) return -1.0;
    return std::stod(m[1].str());
}

// The distance from the tip to the cuts over x0 to x1.
double DistanceToCutsAcross(const Tip& tip, const std::vector<Cut>& cuts)
{
    double nearest = std::numeric_limits<double>::infinity();
    for (const Cut& c : cuts) {
        // The part of the cut over x0 .. x1.
        double t0 = 0.0, t1 = 1.0;
        const double dx = c.b.x - c.a.x;
        if (dx == 0.0) {
            if (c.a.x < tip.x0 || c.a.x > tip.x1) continue;
        } else {
            const double s0 = (tip.x0 - c.a.x) / dx, s1 = (tip.x1 - c.a.x) / dx;
            t0 = std::max(t0, std::min(s0, s1));
            t1 = std::min(t1, std::max(s0, s1));
            if (t0 > t1) continue;
        }
        nearest = std::min(nearest, SegmentDistance(tip.at.x, tip.at.y, {c.a + (c.b - c.a) * t0, c.a + (c.b - c.a) * t1}));
    }
    return nearest;
}

// Whether a disc of the radius centred at (x, y) stands clear of the plate.
bool ClearOf(const Plate& plate, double radius, double x, double y)
{
    const std::vector<std::vector<Point2d>> loops = LoopsOf(plate);
    if (InsidePolygon(x, y, plate.outer) &&
        std::none_of(plate.openings.begin(), plate.openings.end(),
                     [&](const std::vector<Point2d>& o) { return InsidePolygon(x, y, o); }))
        return false;
    return std::all_of(loops.begin(), loops.end(),
                       [&](const std::vector<Point2d>& l) { return PolygonDistance(x, y, l) >= radius; });
}

void PrintTo(const Row& row, std::ostream* os)
{
    *os << row.name;
}

class CutoutNoticeTable : public ::testing::TestWithParam<Row> {};

// The row's plate placed and cut out: the notice is the one worked out,
// its lengths within kDepthTolerance, and the program read back shows it.
void ExpectNoticeAndProgram(const Row& row, const PartPlacement& placement)
{
    const std::vector<Triangle> part = Triangles(row.plate);
    Calculated calculated;
    ASSERT_NO_FATAL_FAILURE(CalculateAndReadBack(part, kThickness, placement, row.diameter, calculated));

    // The notice, its lengths as worked out.
    const std::string notice = WideToUtf8Copy(calculated.notice);
    CutoutShortfalls expected;
    expected.tooSmall = row.tooSmall;
    CutoutLeftovers& left = expected.leftUncut;
    left.slots = row.slots;
    left.sharpCorners = row.corners;
    left.taperedEnds = row.tapers;
    left.deepestCorner = row.corners > 0 ? NumberBefore(notice, "mm deep") : 0.0;
    left.longestEnd = row.tapers > 0 ? NumberBefore(notice, "mm short") : 0.0;
    EXPECT_EQ(calculated.notice, CutoutNotice(expected));
    if (row.corners > 0) EXPECT_NEAR(left.deepestCorner, row.deepest, kDepthTolerance);
    if (row.tapers > 0) EXPECT_NEAR(left.longestEnd, row.longest, kDepthTolerance);

    // The program read back: the cutter enters no wall, looked at every
    // 0.05 along its path.
    const camlib::test::OverlapOracle overlap(part, camlib::test::CutterSolid{0.5 * row.diameter, 0.0, 20.0,
                                                                             0.5 * row.diameter});
    const camlib::test::OverlapReport entered = camlib::test::FollowOverlapPath(calculated.path, overlap, nullptr, 0.05);
    EXPECT_LE(entered.depth, 2.0 * kPrinted)
        << "the cutter enters the part at (" << entered.depthAt.x << ", " << entered.depthAt.y << ")";
    const std::vector<Cut> bottom = AtLevel(calculated.cuts, 0.0);
    ASSERT_FALSE(bottom.empty());
    const double r = 0.5 * row.diameter;
    // Each tip named is left as deep as worked out.
    for (const Tip& tip : row.tips) {
        SCOPED_TRACE(::testing::Message() << "the tip at (" << tip.at.x << ", " << tip.at.y << ")");
        const double left = DistanceToCutsAcross(tip, bottom) - r;
        if (tip.left < 0.0) EXPECT_GT(left, kCutoutTolerance + 2.0 * kPrinted);
        else EXPECT_NEAR(left, tip.left, kDepthTolerance);
    }
    // Where nothing is named, every wall the cutter can touch is cut.
    if (row.slots + row.corners + row.tapers + row.tooSmall == 0) {
        Point2d at;
        const double left = WallLeftUncut(LoopsOf(row.plate), r, bottom,
                                          [&](double x, double y) { return ClearOf(row.plate, r, x, y); }, at);
        EXPECT_LE(left, kCutoutTolerance + 2.0 * kPrinted) << "the wall is left at (" << at.x << ", " << at.y << ")";
    }
}

TEST_P(CutoutNoticeTable, TheNoticeNamesWhatIsLeftBeyondAFilletOnce)
{
    const Row& row = GetParam();
    if (rv::test::SanitizedBuild() && !RunsUnderSanitizers(row)) GTEST_SKIP() << "in the shipped build only";
    ASSERT_NO_FATAL_FAILURE(ExpectNoticeAndProgram(row, PartPlacement{row.degrees, 0.0, 0.0}));
}

INSTANTIATE_TEST_SUITE_P(Plates, CutoutNoticeTable, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<Row>& info) { return LettersAndDigits(info.param.name); });

// The rule checked on plates drawn at random (a fixed seed): along the
// front side three features of random kinds, widths, depths and angles,
// clear of the borders where the outcome turns (each feature's outcome
// worked out from the cutter's geometry, not from the program's rule),
// with either cutter, the plate turned and moved anywhere:
//  - a recess wider than the cutter by 0.3 to 2r, 0.05 to 2r deep: not
//    named;
//  - a notch narrower than the cutter by 0.4 or more, deeper by 0.1 than
//    the cutter dips into its mouth (r - sqrt(r² - w² / 4)): named once;
//  - a V-notch of 25° to 80°: named with its tip left r / sin(a / 2) - r;
//    of 95° to 150°: not named; deep enough for the cutter to touch both
//    walls flat.
TEST(CutoutNoticeSweep, RandomPlatesNameWhatTheirFeaturesLeave)
{
    std::mt19937 random(96);
    const auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    const int plates = rv::test::SanitizedBuild() ? 2 : 20;
    for (int k = 0; k < plates; ++k) {
        const double d = k % 2 == 0 ? kSmall : kLarge, r = 0.5 * d;
        Row row = RowOf("plate " + std::to_string(k), {}, d, uniform(0.0, 360.0));
        std::vector<Point2d> front;
        double x = r + 1.0;
        for (int f = 0; f < 3; ++f) {
            const int kind = std::uniform_int_distribution<int>(0, 3)(random);
            if (kind == 0) {
                const double w = d + uniform(0.3, d), depth = uniform(0.05, d);
                const std::vector<Point2d> recess = Recess(x + w / 2, w, depth);
                front.insert(front.end(), recess.begin(), recess.end());
                x += w;
            } else if (kind == 1) {
                const double w = uniform(0.6, d - 0.4), dip = r - std::sqrt(r * r - w * w / 4);
                const double depth = dip + uniform(0.1, 3.0);
                const std::vector<Point2d> notch = Recess(x + w / 2, w, depth);
                front.insert(front.end(), notch.begin(), notch.end());
                ++row.slots;
                row.tips.push_back({{x + w / 2, depth}, -1.0, x, x + w});
                x += w;
            } else {
                const double degrees = kind == 2 ? uniform(25.0, 80.0) : uniform(95.0, 150.0);
                const double half = 0.5 * degrees * std::numbers::pi / 180.0;
                const double depth = (r / std::tan(half) + 1.0) * std::cos(half) + uniform(1.0, 4.0);
                const double h = depth * std::tan(half);
                front.insert(front.end(), {{x, 0}, {x + h, depth}, {x + 2 * h, 0}});
                if (kind == 2) {
                    ++row.corners;
                    row.deepest = std::max(row.deepest, TipLeft(d, degrees));
                    row.tips.push_back({{x + h, depth}, TipLeft(d, degrees), x, x + 2 * h});
                }
                x += 2 * h;
            }
            x += d + 1.0;
        }
        row.plate = FrontPlate(front, x);
        const PartPlacement placement{row.degrees, uniform(-500.0, 500.0), uniform(-500.0, 500.0)};
        SCOPED_TRACE(::testing::Message() << row.name << ", cutter " << d << ", turned " << placement.degrees
                                          << ", moved " << placement.dx << ", " << placement.dy);
        ASSERT_NO_FATAL_FAILURE(ExpectNoticeAndProgram(row, placement));
    }
}

}  // namespace

}  // namespace cutout_notice_table_test
