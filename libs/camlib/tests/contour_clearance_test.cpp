// RaiseWhereCutterRests: a path round a part rides a holding tab wherever
// the tab meets it, its shape unchanged, and passes the drop oracle at
// every level. KeepTracedPassClear: passes traced on a net whose straight
// moves cut across a corner or a tab move off the part or climb onto it,
// and then pass the drop oracle.
#include "camlib/contour_clearance.h"

#include "camlib/cl_geometry.h"
#include "camlib/drop_cutter.h"
#include "rv/exception.h"
#include "rv/polyline.h"
#include "support/box_surfaces.h"
#include "support/tool_motion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace contour_clearance_test {

namespace {

using namespace camlib::test;

constexpr double kTolerance = 0.02;
constexpr double kFloor = 0.0;
// The drops along the result lie close enough to leave half the tolerance
// between them; the result's reduction takes a fifth.
constexpr double kAllowance = 0.7 * kTolerance;
// What the result's reduction may take off a point.
constexpr double kReduction = 0.2 * kTolerance;
// The oracle's step along the moves, mm.
constexpr double kOracleStep = 0.04;
// Float storage of the result's points.
constexpr double kFloat = 1e-5;

// A flat end mill and a ball end mill of radius 1.5.
const drop_cutter kFlat(1.5, 1.5, 0.0, 10.0, 1.5, 0.0);
const drop_cutter kBall(1.5, 1.5, 1.5, 10.0, 1.5, 0.0);

// The contour raised to z, as feed moves.
std::vector<ToolMove> Feeds(const CPolyline& path, double z)
{
    CPolyline raised = path;
    raised.RaiseZ(z);
    std::vector<ToolMove> moves;
    for (int i = 1; i < raised.Size(); ++i) moves.push_back({ToolMove::Kind::Feed, raised[i - 1], raised[i]});
    return moves;
}

double DeepestOverLevels(const CPolyline& path, const MeshHeights& heights, const std::vector<double>& levels)
{
    double deepest = 0.0;
    for (const double z : levels) deepest = std::max(deepest, DeepestGouge(Feeds(path, z), heights, kOracleStep).depth);
    return deepest;
}

double Highest(const CPolyline& path)
{
    double z = -1e300;
    for (const Point& p : path.points_) z = std::max(z, p.z);
    return z;
}

// The cutter's path round the box 0..10 square, clockwise (the box on the
// right), `away` outside its walls, each quarter circle round a corner
// taken in `chords` straight moves: fewer chords cut deeper into the corner.
CPolyline Round(double r, double away, int chords)
{
    const Point corners[4] = {Point(0, 10, 0), Point(10, 10, 0), Point(10, 0, 0), Point(0, 0, 0)};
    const double start[4] = {180, 90, 0, 270};  // degrees, clockwise from here
    CPolyline path;
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i <= chords; ++i) {
            const double a = (start[k] - 90.0 * i / chords) * std::numbers::pi / 180.0;
            path.Add(corners[k] + Point(std::cos(a), std::sin(a), 0) * (r + away));
        }
    path.Close();
    return path;
}

TEST(ContourClearance, SampleStep)
{
    struct Case {
        const char* name;
        drop_cutter cutter;
        double tolerance;
    } const cases[] = {
        {"flat, radius 1.5", kFlat, 0.02},
        {"ball, radius 1.5, fine tolerance", kBall, 0.001},
        {"a wider shank sets the radius", drop_cutter(1.5, 1.5, 0.0, 10.0, 4.0, 0.0), 0.02},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double step = ClearSampleStep(c.cutter, c.tolerance);
        const double r = c.cutter.MaxRadius();
        // The chord of that length sinks half the tolerance into the circle.
        EXPECT_NEAR(r - std::sqrt(r * r - step * step / 4.0), c.tolerance / 2.0, 1e-12);
    }
    EXPECT_EQ(ClearSampleStep(drop_cutter(), 0.02), 0.02) << "a cutter without a radius samples at the tolerance";
}

// The XY distance from p to the nearest point of the polyline.
double DistanceToPath(const Point& p, const CPolyline& path)
{
    double nearest = 1e300;
    for (int i = 1; i < path.Size(); ++i) {
        const Point a = path[i - 1], b = path[i];
        const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
        const double f = l2 > 0.0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
        nearest = std::min(nearest, std::hypot(p.x - a.x - f * dx, p.y - a.y - f * dy));
    }
    return nearest;
}

// The exact path round the box 0..10 square (its corners' arcs in chords
// that sink a fiftieth of the tolerance, as a cut-out's), raised over a
// holding tab 2 high wherever it lies: its points stay on the path, each at
// the height the cutter rests at there (the brute-force drop), the cutter
// rides the tab's top and enters neither the box nor the tab at any level,
// and the points stay within a small multiple of the path's own, however
// the tab meets the corner.
TEST(TabRiding, ATabRaisesThePathAndNeverMovesIt)
{
    const std::vector<Triangle> box = BoxTriangles(Point(0, 0, 0), Point(10, 10, 6));
    struct Case {
        const char* name;
        Point tabFrom, tabTo;  // the tab's box, reaching into the part's
    } const cases[] = {
        {"over the corner", Point(-6, -1, 0), Point(1, 1, 2)},
        {"over the corner, wider than the cutter", Point(-1.5, -6, 0), Point(2.5, 1, 2)},
        {"mid-side", Point(4, -6, 0), Point(6, 0.5, 2)},
        {"3.5 from the corner", Point(2.5, -6, 0), Point(4.5, 0.5, 2)},
    };
    // The path keeps more than its chords' sag and the reduction beyond the
    // cutter's radius.
    const double r = kFlat.MaxRadius();
    const double chord = 2.0 * std::acos(1.0 - 0.02 * kTolerance / r);  // radians
    const CPolyline path = Round(r, 0.3 * kTolerance, static_cast<int>(std::ceil(0.5 * std::numbers::pi / chord)));
    for (const drop_cutter& cutter : {kFlat, kBall}) {
        const CPolyline tabless = RaiseWhereCutterRests(path, *SurfaceOf(box), cutter, kFloor, kTolerance);
        EXPECT_LE(Highest(tabless), kFloor + kFloat);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(cutter.CornerRadius() > 0 ? "ball, " : "flat, ") + c.name);
            std::vector<Triangle> part = box;
            for (const Triangle& t : BoxTriangles(c.tabFrom, c.tabTo)) part.push_back(t);
            const MeshHeights heights(part, cutter, -1e9);
            const CPolyline ridden = RaiseWhereCutterRests(path, *SurfaceOf(part), cutter, kFloor, kTolerance);
            ASSERT_GE(ridden.Size(), 2);
            EXPECT_TRUE(ridden.IsClosed());
            double off = 0.0, apart = 0.0;
            for (const Point& p : ridden.points_) {
                off = std::max(off, DistanceToPath(p, path));
                apart = std::max(apart, std::fabs(p.z - std::max(kFloor, heights(p.x, p.y))));
            }
            EXPECT_LE(off, kFloat) << "the tab moves the path";
            EXPECT_LE(apart, kFloat) << "a point off the height the cutter rests at";
            EXPECT_NEAR(Highest(ridden), 2.0, kReduction) << "over the tab at its top";
            EXPECT_LE(DeepestOverLevels(ridden, heights, {4.0, 1.0, 0.0}), kAllowance);
            EXPECT_LE(ridden.Size(), 3 * tabless.Size()) << "the path scribbles where it meets the tab";
        }
    }
}

// Passes cut as they stand, at the heights they were traced at on a plate
// at z = 0 with the box 0..10 square and 6 high on it (and, where said, a
// tab 2 high and 2 wide running along x at y = 4 to 6).
TEST(TracedPassClearance, PassesFollowTheSurfaceTheCutterRestsOn)
{
    std::vector<Triangle> plate = BoxTriangles(Point(-10, -10, -1), Point(20, 20, 0));
    std::vector<Triangle> onPlate = plate;
    for (const Triangle& t : BoxTriangles(Point(0, 0, 0), Point(10, 10, 6))) onPlate.push_back(t);
    std::vector<Triangle> tab = plate;
    for (const Triangle& t : BoxTriangles(Point(-10, 4, 0), Point(20, 6, 2))) tab.push_back(t);
    const auto along = [](const Point& a, const Point& b) {
        CPolyline path;
        path.Add(a);
        path.Add(b);
        return path;
    };
    struct Case {
        const char* what;
        const std::vector<Triangle>* part;
        CPolyline traced;
        bool tracedGouges;  // the traced pass cuts more than 0.1 mm in
        double highest;     // of the result
        int points;         // of the result; 0: any
    };
    const double r = kBall.MaxRadius();
    const Case cases[] = {
        {"round the foot of the box, two chords a corner", &onPlate, Round(r, 0.001, 2), true, 0.0, 0},
        {"across a tab, as the tracer joins two valleys", &tab, along(Point(-5, 0, 0), Point(-5, 10, 0)), true, 2.0,
         0},
        {"along the foot of a wall: kept as it is", &onPlate,
         along(Point(-r - 0.001, 2, 0), Point(-r - 0.001, 8, 0)), false, 0.0, 2},
    };
    for (const drop_cutter& cutter : {kFlat, kBall}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(cutter.CornerRadius() > 0 ? "ball, " : "flat, ") + c.what);
            const auto surface = SurfaceOf(*c.part);
            const MeshHeights heights(*c.part, cutter, -1e9);
            const std::vector<double> asItStands = {-1e9};
            EXPECT_EQ(DeepestOverLevels(c.traced, heights, asItStands) > 0.1, c.tracedGouges);

            const CPolyline clear = KeepTracedPassClear(c.traced, *surface, cutter, -1.0, kTolerance, 0.5);
            EXPECT_LE(DeepestOverLevels(clear, heights, asItStands), kAllowance);
            EXPECT_NEAR(Highest(clear), c.highest, kFloat);
            EXPECT_EQ(clear.IsClosed(), c.traced.IsClosed());
            EXPECT_LT(clear.First().DistanceXY(c.traced.First()), kFloat) << "a start clear of the part stays";
            if (c.points > 0) {
                EXPECT_EQ(clear.Size(), c.points);
            }
        }
    }
}

TEST(ContourClearance, RefusesAToleranceNotAboveZero)
{
    const auto surface = SurfaceOf(BoxTriangles(Point(0, 0, 0), Point(10, 10, 6)));
    const CPolyline traced = Round(1.5, 0.001, 2);
    for (const double t : {0.0, -0.01, std::nan("")}) {
        SCOPED_TRACE(t);
        EXPECT_THROW(RaiseWhereCutterRests(traced, *surface, kFlat, kFloor, t), rv::Exception);
        EXPECT_THROW(KeepTracedPassClear(traced, *surface, kFlat, kFloor, t, 0.5), rv::Exception);
    }
}

}  // namespace

}  // namespace contour_clearance_test
