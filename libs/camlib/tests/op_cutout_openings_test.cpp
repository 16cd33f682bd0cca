// The cut-out of parts with round openings, calculated through a set-up as
// the program calculates it: every through opening the cutter fits is cut
// all round within the tolerance, one it does not fit is named, and no feed
// descends steeper than the ramp. A plate as machinists draw one (holes of
// 8 mm with cutters from 1/8 inch to 7.5 mm) with its stock flush and with
// margins, and two distances round the part.
#include "camlib/op_cutout.h"

#include "camlib/cam_setup.h"
#include "camlib/polygon_geometry.h"
#include "camlib/stock.h"
#include "camlib/tool.h"
#include "rv/progress.h"
#include "support/box_surfaces.h"
#include "support/cell_plate.h"
#include "support/cutout_plate.h"
#include "support/hole_plate.h"
#include "support/op_2d_fixtures.h"
#include "support/sanitized_build.h"
#include "support/test_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace op_cutout_openings_test {

namespace {

using namespace camlib::test;

// The operation's tolerance, mm.
constexpr double kTolerance = 0.025;
constexpr double kStepdown = 2.0;
constexpr double kRampAngle = 3.0;  // degrees
constexpr double kFeed = 1000.0, kPlunge = 300.0, kRamp = 1000.0;  // mm per minute
// Heights and positions pass through floats in the moves.
constexpr double kFloat = 1e-5;
// A feed may be this much steeper than the ramp angle (float positions over
// short moves), degrees.
constexpr double kSteeperAllowance = 0.05;
// The cutter may enter the hole's wall by this much at the wall's corners:
// the clearance the contour keeps (0.7 of the tolerance).
constexpr double kEntryAllowance = 0.7 * kTolerance;
// Wall angles at which the wall left is measured.
constexpr int kWallSamples = 720;

struct Case {
    const char* name;
    double diameter;      // cutter, mm
    double stockMargin;   // stock beyond the plate on every side, mm
    double aroundMargin;  // distance round the part, mm
    bool ramp;
    // The through holes are cut (else named as too small).
    bool fits;
};

const Case kCases[] = {
    {"7 mm, flush", 7.0, 0.0, 7.0, false, true},
    {"7.5 mm, margins, ramped", 7.5, 5.0, 15.0, true, true},
    {"8.5 mm does not fit", 8.5, 5.0, 8.5, false, false},
};

// The rest of the table, in the shipped build only.
const Case kShippedCases[] = {
    {"1/8 inch, flush, ramped", 3.175, 0.0, 3.175, true, true},
    {"1/8 inch, margins", 3.175, 5.0, 6.35, false, true},
    {"6 mm, flush, ramped", 6.0, 0.0, 6.0, true, true},
    {"6 mm, margins", 6.0, 5.0, 12.0, false, true},
    {"6.5 mm, margins, ramped", 6.5, 5.0, 6.5, true, true},
    {"7 mm, margins, ramped", 7.0, 5.0, 14.0, true, true},
    {"7.5 mm, flush", 7.5, 0.0, 7.5, false, true},
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

double Distance2(const Point& p, const Point& a, const Point& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double l2 = dx * dx + dy * dy;
    double s = l2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0.0;
    s = std::clamp(s, 0.0, 1.0);
    return std::hypot(p.x - a.x - s * dx, p.y - a.y - s * dy);
}

struct Segment {
    Point a, b;
};

// The feed moves at the bottom inside the circle about the hole's centre.
std::vector<Segment> BottomCutsIn(const std::vector<OutputCall>& calls, const PlateHole& hole)
{
    std::vector<Segment> cuts;
    Point at(0, 0, 100);
    for (const OutputCall& c : calls) {
        Point to = at;
        if (c.kind == OutputCall::Kind::Feed || c.kind == OutputCall::Kind::Rapid) to = c.a;
        else if (c.kind == OutputCall::Kind::RapidXY) to = Point(c.a.x, c.a.y, at.z);
        else if (c.kind == OutputCall::Kind::Plunge || c.kind == OutputCall::Kind::RapidZ) to.z = c.value;
        else if (c.kind == OutputCall::Kind::Retract) to.z = 100;
        if (c.kind == OutputCall::Kind::Feed && std::fabs(at.z) < kFloat && std::fabs(to.z) < kFloat &&
            std::hypot(at.x - hole.x, at.y - hole.y) < 0.5 * hole.diameter)
            cuts.push_back({at, to});
        at = to;
    }
    return cuts;
}

// The steepest feed move that is not at the plunge rate, degrees.
double SteepestFeed(const std::vector<OutputCall>& calls)
{
    double steepest = 0.0, rate = 0.0;
    Point at(0, 0, 100);
    for (const OutputCall& c : calls) {
        if (c.kind == OutputCall::Kind::FeedRate) rate = c.value;
        Point to = at;
        if (c.kind == OutputCall::Kind::Feed || c.kind == OutputCall::Kind::Rapid) to = c.a;
        else if (c.kind == OutputCall::Kind::RapidXY) to = Point(c.a.x, c.a.y, at.z);
        else if (c.kind == OutputCall::Kind::Plunge || c.kind == OutputCall::Kind::RapidZ) to.z = c.value;
        else if (c.kind == OutputCall::Kind::Retract) to.z = 100;
        if (c.kind == OutputCall::Kind::Feed && to.z < at.z - kFloat && std::fabs(rate - kPlunge) > 1e-6) {
            const double xy = std::hypot(to.x - at.x, to.y - at.y);
            steepest = std::max(steepest, std::atan2(at.z - to.z, xy) * 180.0 / std::numbers::pi);
        }
        at = to;
    }
    return steepest;
}

// The plate's cut-out calculated through a set-up whose stock reaches the
// case's margin beyond the plate, machined the case's distance round it.
struct Calculated {
    HolePlate plate;
    std::shared_ptr<rvOp2D> op = std::make_shared<rvOp2D>();
    std::vector<OutputCall> calls;
};

void CalculatePlate(const Case& c, Calculated& out)
{
    const std::vector<Triangle> triangles = HolePlateTriangles(out.plate);
    cam_setup setup(L"Plate");
    const double m = c.stockMargin;
    const HolePlate& plate = out.plate;
    setup.SetStock(MakeRectStock(Point(-m, -m, 0), Point(plate.sizeX + m, plate.sizeY + m, plate.thickness)));
    setup.SetMaxDepth(plate.thickness);
    setup.SetMachineEntireStock(false);
    setup.SetMachineMargin(c.aroundMargin);
    rvOp2D& op = *out.op;
    op.SetTool(MillimetreFlatTool(c.diameter));
    op.SetTolerance(Dimension::MM(kTolerance));
    op.SetStepdown(Dimension::MM(kStepdown));
    op.SetRampEntry(c.ramp);
    op.SetRampAngle(kRampAngle);
    op.SetFeedrate(Dimension::MM(kFeed));
    op.SetPlungerate(Dimension::MM(kPlunge));
    op.SetRampRate(Dimension::MM(kRamp));
    setup.AddOperation(out.op);
    int code = cam_setup::kFailed;
    std::wstring message;
    ASSERT_TRUE(setup.Calculate(PartOf(triangles), MakeProgress(), &code, &message))
        << std::string(message.begin(), message.end());
    out.calls = Replay(op);
}

class CutoutOpeningsTest : public ::testing::TestWithParam<Case> {};

TEST_P(CutoutOpeningsTest, CutsEveryOpeningTheCutterFitsOrNamesIt)
{
    const Case& c = GetParam();
    Calculated calculated;
    ASSERT_NO_FATAL_FAILURE(CalculatePlate(c, calculated));
    const HolePlate& plate = calculated.plate;

    const double r = 0.5 * c.diameter;
    int through = 0;
    for (const PlateHole& hole : plate.holes) {
        if (!plate.Through(hole)) continue;
        ++through;
        SCOPED_TRACE(testing::Message() << "hole at " << hole.x << ", " << hole.y);
        const std::vector<Segment> cuts = BottomCutsIn(calculated.calls, hole);
        if (!c.fits) {
            EXPECT_TRUE(cuts.empty());
            continue;
        }
        ASSERT_FALSE(cuts.empty()) << "the hole is not cut";
        // The wall left and the wall entered, all round: the distance from
        // the wall to the cutter's axis less its radius.
        double left = -1e9, entered = -1e9;
        for (int k = 0; k < kWallSamples; ++k) {
            const double a = 2.0 * std::numbers::pi * k / kWallSamples;
            const Point w(hole.x + 0.5 * hole.diameter * std::cos(a), hole.y + 0.5 * hole.diameter * std::sin(a), 0);
            double nearest = 1e9;
            for (const Segment& s : cuts) nearest = std::min(nearest, Distance2(w, s.a, s.b));
            left = std::max(left, nearest - r);
            if (k % (kWallSamples / plate.sides) == 0) entered = std::max(entered, r - nearest);
        }
        EXPECT_LE(left, kTolerance + plate.Cusp(hole)) << "wall left";
        EXPECT_LE(entered, kEntryAllowance) << "wall entered";
    }
    const std::wstring expected =
        c.fits ? L"" : std::to_wstring(through) + L" openings are too small for the cutter and are not cut";
    EXPECT_EQ(calculated.op->GetNotice(), expected);
}

// Holds once a ramp into a closed contour continues round it until it
// reaches the pass level.
TEST_P(CutoutOpeningsTest, NoFeedDescendsSteeperThanTheRamp)
{
    const Case& c = GetParam();
    if (!c.ramp) GTEST_SKIP() << "plunged";
    Calculated calculated;
    ASSERT_NO_FATAL_FAILURE(CalculatePlate(c, calculated));
    EXPECT_LE(SteepestFeed(calculated.calls), kRampAngle + kSteeperAllowance)
        << "a feed descends steeper than the ramp at a rate other than the plunge rate";
}

// Alike holes give alike paths wherever they lie: four Ø8 holes of 32
// sides at places that fall differently on any grid, cut with a cutter
// that fits them with 0.14 mm to spare each side and with 1/8 inch. Each
// hole's lap at the bottom, seen from its centre, is the first hole's
// within the float positions of the mesh and the moves.
TEST(CutoutOpenings, AlikeHolesGiveAlikePathsWhereverTheyLie)
{
    constexpr double kAlike = 1e-4;  // mm: corners and moves pass through floats
    HolePlate plate;
    plate.sides = 32;
    plate.holes = {{10.123, 10.457, 8, 10}, {31.789, 12.031, 8, 10}, {57.31, 49.771, 8, 10}, {88.05, 30.5, 8, 10}};
    const std::vector<Triangle> triangles = HolePlateTriangles(plate);
    const BoundingBox stock(Point(0, 0, 0), Point(plate.sizeX, plate.sizeY, plate.thickness));
    for (const double diameter : {7.7, 3.175}) {
        SCOPED_TRACE(diameter);
        std::shared_ptr<rvOp2D> op;
        ASSERT_NO_FATAL_FAILURE(CutOutWholeStock(triangles, stock, diameter, 5.0, kTolerance, op));
        EXPECT_EQ(op->GetNotice(), L"");
        const std::vector<OutputCall> calls = Replay(*op);
        std::vector<std::vector<Segment>> laps;
        for (const PlateHole& hole : plate.holes) {
            std::vector<Segment> lap;
            for (const Segment& s : BottomCutsIn(calls, hole))
                lap.push_back({s.a - Point(hole.x, hole.y, 0), s.b - Point(hole.x, hole.y, 0)});
            ASSERT_FALSE(lap.empty()) << "the hole at " << hole.x << ", " << hole.y << " is not cut";
            laps.push_back(lap);
        }
        // Every end of one lap lies on the other, both ways.
        const auto apart = [](const std::vector<Segment>& a, const std::vector<Segment>& b) {
            double worst = 0.0;
            for (const Segment& s : a)
                for (const Point& p : {s.a, s.b}) {
                    double nearest = 1e9;
                    for (const Segment& t : b) nearest = std::min(nearest, Distance2(p, t.a, t.b));
                    worst = std::max(worst, nearest);
                }
            return worst;
        };
        for (std::size_t k = 1; k < laps.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_LE(apart(laps[k], laps[0]), kAlike);
            EXPECT_LE(apart(laps[0], laps[k]), kAlike);
        }
    }
}

// A plate 40 × 30 × 5 on the floor with openings and islands made of
// rectangles.
std::vector<Triangle> RectilinearPlate(const std::vector<Rect>& openings, const std::vector<Rect>& islands)
{
    return MakeCellPlate({0, 0, 40, 30}, openings, 5.0, islands).triangles;
}

// What the cutter leaves uncut in an opening it enters is named; an
// opening it cuts all round is not. The 1/8 inch cutter (reach 1.59 from
// its axis) in a 10 × 10 square with a slot leaving it, 2 wide (too
// narrow) or 4 (wide enough); round an island standing in a 20 × 14 opening 4 from its walls
// all round, or 1 from one of them; and clear of three openings of 10 × 10
// that a bar 1 wide splits into two (the cutter cannot pass between them).
TEST(CutoutOpenings, NamesAnOpeningTheCutterCannotReachAllOf)
{
    constexpr double kDiameter = 3.175;
    const wchar_t* const kSlot = L"1 slot or notch is too narrow for the cutter and is left uncut";
    struct Case {
        const char* name;
        std::vector<Rect> openings, islands;
        const wchar_t* notice;
    };
    const Case cases[] = {
        {"a slot 2 wide out of a square", {{15, 10, 25, 20}, {25, 14, 31, 16}}, {}, kSlot},
        {"a slot 4 wide out of a square", {{15, 10, 25, 20}, {25, 13, 31, 17}}, {}, L""},
        {"an island 4 from the walls", {{10, 8, 30, 22}}, {{14, 12, 26, 18}}, L""},
        {"an island 1 from a wall", {{10, 8, 30, 22}}, {{11, 12, 26, 18}}, kSlot},
    };
    const double r = 0.5 * kDiameter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<rvOp2D> op;
        ASSERT_NO_FATAL_FAILURE(CutOutWholeStock(RectilinearPlate(c.openings, c.islands),
                                                 BoundingBox(Point(0, 0, 0), Point(40, 30, 5)), kDiameter, kStepdown,
                                                 kTolerance, op));
        EXPECT_EQ(op->GetNotice(), c.notice);
        if (c.islands.empty() || c.notice[0] != L'\0') continue;
        // Round the island, clockwise (the island on the right), within the
        // tolerance of its sides: the cuts nearer to it than to the
        // opening's walls (2.4 beyond the cutter's radius).
        const Rect& island = c.islands[0];
        const PlateHole around{20, 15, 40, 5};  // the whole opening, for BottomCutsIn
        const double reach = r + 0.4;
        std::vector<Segment> near;
        for (const Segment& s : BottomCutsIn(Replay(*op), around))
            if (s.a.x > island.x0 - reach && s.a.x < island.x1 + reach && s.a.y > island.y0 - reach &&
                s.a.y < island.y1 + reach)
                near.push_back(s);
        ASSERT_FALSE(near.empty()) << "nothing is cut round the island";
        const Point centre(0.5 * (island.x0 + island.x1), 0.5 * (island.y0 + island.y1), 0);
        double turn = 0.0;
        for (const Segment& s : near) turn += (s.a - centre).Cross(s.b - centre).z;
        EXPECT_LT(turn, 0.0) << "round the island clockwise";
        double left = 0.0;
        for (double s = 0.0; s <= 1.0; s += 0.01)
            for (const Point& w : {Point(island.x0 + s * (island.x1 - island.x0), island.y0, 0),
                                   Point(island.x0 + s * (island.x1 - island.x0), island.y1, 0),
                                   Point(island.x0, island.y0 + s * (island.y1 - island.y0), 0),
                                   Point(island.x1, island.y0 + s * (island.y1 - island.y0), 0)}) {
                double nearest = 1e9;
                for (const Segment& cut : near) nearest = std::min(nearest, Distance2(w, cut.a, cut.b));
                left = std::max(left, nearest - r);
            }
        EXPECT_LE(left, kTolerance) << "wall left round the island";
    }
}

// A short slot bent at a right angle, 4 wide, through a plate 40 x 30 x 5
// on the floor, cut with a 3.5 mm cutter: the cutter's axis can stand only
// on a bent band 0.25 either side of the slot's middle, and the path along
// it must keep within the tolerance of the slot's straight walls.
TEST(CutoutOpenings, CutsASlotThatTurnsACornerAllRound)
{
    constexpr double kDiameter = 3.5;
    // The slot's walls, counter-clockwise; its corner at (12, 14) turns
    // into the slot, the others are corners the cutter cannot reach into.
    const std::vector<Point2d> slot = {{10, 10}, {16, 10}, {16, 18}, {12, 18}, {12, 14}, {10, 14}};
    constexpr int kTurning = 4;
    FaceList f;
    f.Walls({{0, 30}, {40, 30}, {40, 0}, {0, 0}}, 0.0, 5.0);
    f.Walls(slot, 0.0, 5.0);
    const double xs[] = {0, 10, 12, 16, 40}, ys[] = {0, 10, 14, 18, 30};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const double cx = 0.5 * (xs[i] + xs[i + 1]), cy = 0.5 * (ys[j] + ys[j + 1]);
            const bool open = (cy > 10 && cy < 14 && cx > 10 && cx < 16) || (cx > 12 && cx < 16 && cy > 10 && cy < 18);
            if (open) continue;
            f.Level(xs[i], ys[j], xs[i + 1], ys[j + 1], 5.0, true);
            f.Level(xs[i], ys[j], xs[i + 1], ys[j + 1], 0.0, false);
        }
    std::shared_ptr<rvOp2D> op;
    ASSERT_NO_FATAL_FAILURE(
        CutOutWholeStock(f.triangles, BoundingBox(Point(0, 0, 0), Point(40, 30, 5)), kDiameter, kStepdown, kTolerance, op));
    EXPECT_EQ(op->GetNotice(), L"");
    const PlateHole around{13, 14, 14, 5};  // a circle holding the slot, for BottomCutsIn
    const std::vector<Segment> cuts = BottomCutsIn(Replay(*op), around);
    ASSERT_FALSE(cuts.empty()) << "the slot is not cut";

    // The wall left along every side, but within the cutter's radius of a
    // corner it cannot reach into.
    const double r = 0.5 * kDiameter;
    double left = 0.0;
    Point leftAt;
    for (std::size_t k = 0; k < slot.size(); ++k) {
        const Point2d a = slot[k], b = slot[(k + 1) % slot.size()];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        for (double s = 0.0; s <= length; s += 0.05) {
            const Point w(a.x + (b.x - a.x) * s / length, a.y + (b.y - a.y) * s / length, 0.0);
            const bool nearCorner = std::any_of(slot.begin(), slot.end(), [&](const Point2d& c) {
                return &c != &slot[kTurning] && std::hypot(w.x - c.x, w.y - c.y) < r;
            });
            if (nearCorner) continue;
            double nearest = 1e9;
            for (const Segment& cut : cuts) nearest = std::min(nearest, Distance2(w, cut.a, cut.b));
            if (nearest - r > left) {
                left = nearest - r;
                leftAt = w;
            }
        }
    }
    EXPECT_LE(left, kTolerance) << "at " << leftAt.x << ", " << leftAt.y;
}

INSTANTIATE_TEST_SUITE_P(Plate, CutoutOpeningsTest,
                         ::testing::ValuesIn(rv::test::CasesOfThisBuild(kCases, kShippedCases)),
                         [](const ::testing::TestParamInfo<Case>& info) { return TestNameOf(info.param.name); });

}  // namespace

}  // namespace op_cutout_openings_test
