// KeepContourClear: traced contours whose straight moves cut across the
// cutter's path round a corner, a needle or a tab are moved off the part
// or raised onto it, and then pass the drop oracle at every level.
// KeepTracedPassClear does the same for passes cut at their traced heights.
#include "camlib/contour_clearance.h"

#include "camlib/cl_geometry.h"
#include "camlib/drop_cutter.h"
#include "rv/exception.h"
#include "rv/polyline.h"
#include "support/box_surfaces.h"
#include "support/tool_motion.h"

#include <gtest/gtest.h>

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

TEST(ContourClearance, CornersAreRoundedOffThePartAtTheFloor)
{
    const std::vector<Triangle> box = BoxTriangles(Point(0, 0, 0), Point(10, 10, 6));
    const auto surface = SurfaceOf(box);
    const std::vector<double> levels = {4.0, 0.0};
    for (const drop_cutter& cutter : {kFlat, kBall}) {
        SCOPED_TRACE(cutter.CornerRadius() > 0 ? "ball" : "flat");
        const MeshHeights heights(box, cutter, -1e9);
        // Two chords per corner cut 0.22 mm into the corner: the fault.
        const CPolyline traced = Round(cutter.MaxRadius(), 0.001, 2);
        ASSERT_GT(DeepestOverLevels(traced, heights, levels), 0.1);

        const CPolyline clear = KeepContourClear(traced, *surface, cutter, kFloor, kTolerance, 0.5);
        EXPECT_LE(DeepestOverLevels(clear, heights, levels), kAllowance);
        EXPECT_LE(Highest(clear), kFloor + kFloat) << "moved round the corners, never raised onto the box";
        EXPECT_TRUE(clear.First().IsEqualExact(clear.Last())) << "closed";
        EXPECT_LT(clear.First().DistanceXY(traced.First()), kFloat) << "a start clear of the box stays";
        EXPECT_EQ(clear.Orientation(), -1);
    }
}

TEST(ContourClearance, ANeedleIsGoneRound)
{
    // A needle 0.5 wide and 3 long on the box's front side; the traced
    // path cuts straight across the cutter's path round its tip.
    std::vector<Triangle> part = BoxTriangles(Point(0, 0, 0), Point(10, 10, 6));
    for (const Triangle& t : BoxTriangles(Point(4.75, -3, 0), Point(5.25, 0, 6))) part.push_back(t);
    const auto surface = SurfaceOf(part);
    const MeshHeights heights(part, kFlat, -1e9);
    const double y = -3 - 1.5;  // the cutter's path below the tip
    CPolyline traced;
    for (const Point& p : {Point(9, -1.6, 0), Point(5.25 + 1.6, -1.6, 0), Point(5.25 + 1.5, -3, 0),
                           Point(5.6, y + 0.3, 0), Point(4.4, y + 0.3, 0), Point(4.75 - 1.5, -3, 0),
                           Point(4.75 - 1.6, -1.6, 0), Point(1, -1.6, 0)})
        traced.Add(p);
    ASSERT_GT(DeepestOverLevels(traced, heights, {0.0}), 0.1);

    const CPolyline clear = KeepContourClear(traced, *surface, kFlat, kFloor, kTolerance, 0.5);
    EXPECT_LE(DeepestOverLevels(clear, heights, {3.0, 0.0}), kAllowance);
    EXPECT_LE(Highest(clear), kFloor + kFloat);
}

TEST(ContourClearance, ATabIsClimbedOver)
{
    // A tab 2 high runs from the box's right side far to the right: no
    // short move frees a path that crosses it, which climbs onto it, at the
    // tab's top even where the traced path grazes the box beside it (as a
    // path traced within the tolerance does), and not onto the box.
    std::vector<Triangle> part = BoxTriangles(Point(0, 0, 0), Point(10, 10, 6));
    for (const Triangle& t : BoxTriangles(Point(10, 4, 0), Point(30, 6, 2))) part.push_back(t);
    const auto surface = SurfaceOf(part);
    struct Case {
        const char* name;
        double x;      // the traced path, a cutter's radius 1.5 from the box's wall at 10 give or take
        double moved;  // how far its ends may move: the graze, found to a tenth of the tolerance
    } const cases[] = {
        {"0.1 clear of the box", 11.6, kFloat},
        {"grazing the box by 0.01", 11.49, 0.01 + 0.1 * kTolerance + kFloat},
    };
    for (const Case& c : cases) {
        for (const drop_cutter& cutter : {kFlat, kBall}) {
            SCOPED_TRACE(std::string(c.name) + (cutter.CornerRadius() > 0 ? ", ball" : ", flat"));
            const MeshHeights heights(part, cutter, -1e9);
            CPolyline traced;  // down the box's right side: the box on the right of travel
            traced.Add(Point(c.x, 10, 0));
            traced.Add(Point(c.x, 0, 0));
            const CPolyline clear = KeepContourClear(traced, *surface, cutter, kFloor, kTolerance, 0.5);
            EXPECT_LE(DeepestOverLevels(clear, heights, {4.0, 1.0, 0.0}), kAllowance);
            EXPECT_NEAR(Highest(clear), 2.0, kFloat) << "over the tab at its top";
            EXPECT_LT(clear.First().DistanceXY(traced.First()), c.moved);
            EXPECT_LT(clear.Last().DistanceXY(traced.Last()), c.moved);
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
        EXPECT_THROW(KeepContourClear(traced, *surface, kFlat, kFloor, t, 0.5), rv::Exception);
        EXPECT_THROW(KeepTracedPassClear(traced, *surface, kFlat, kFloor, t, 0.5), rv::Exception);
    }
}

}  // namespace

}  // namespace contour_clearance_test
