// ProcessTracedChain: when a traced chain is closed, dropped, turned round
// and found to border empty space, probed beside a box standing on the
// floor.
#include "camlib/traced_chain.h"

#include "camlib/cl_geometry.h"
#include "camlib/drop_cutter.h"
#include "support/box_surfaces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace traced_chain_test {

namespace {

using namespace camlib::test;

// A flat end mill of radius 1.5: probes stand 0.375 beside the chain.
const drop_cutter kCutter(1.5, 1.5, 0.0, 10.0, 1.5, 0.0);
constexpr double kTolerance = 0.01;
constexpr double kClosing = 1.0;
// Chains run this far outside the box's walls: the cutter clears them by
// 0.1, a probe towards the box overlaps it.
constexpr double kBeside = 1.6;

ClPointList Chain(const std::vector<Point>& points)
{
    ClPointList chain;
    for (const Point& p : points) chain.push_back(CLPoint(p));
    return chain;
}

// n points from a to b.
std::vector<Point> Line(const Point& a, const Point& b, int n)
{
    std::vector<Point> points;
    for (int i = 0; i < n; ++i) points.push_back(a + (b - a) * (static_cast<double>(i) / (n - 1)));
    return points;
}

TracedChainSettings Settings(const rv::cl_geometry& surface, bool skipHidden = false)
{
    TracedChainSettings s;
    s.cutter = &kCutter;
    s.target = &surface;
    s.floor = 0.0;
    s.tolerance = kTolerance;
    s.maxRadius = kCutter.MaxRadius();
    s.closingDistance = kClosing;
    s.skipHidden = skipHidden;
    return s;
}

TEST(TracedChain, SidesAndDirection)
{
    // The box 0..10 square and 5 high; a step 8 high on its right half.
    const auto box = SurfaceOf(BoxTriangles(Point(0, 0, 0), Point(10, 10, 5)));
    std::vector<Triangle> stepped = BoxTriangles(Point(0, 0, 0), Point(10, 10, 5));
    for (const Triangle& t : BoxTriangles(Point(5, 0, 0), Point(10, 10, 8))) stepped.push_back(t);
    const auto step = SurfaceOf(stepped);
    const auto hidden = SurfaceOf(BoxTriangles(Point(0, 0, 0), Point(10, 10, 5)), true);

    struct Case {
        const char* name;
        const rv::cl_geometry* surface;
        bool skipHidden;
        std::vector<Point> chain;
        bool through;
        Point first;  // the first point after processing
    } const cases[] = {
        {"beside the left wall going +y: the box on the right", box.get(), false,
         Line(Point(-kBeside, 1, 0), Point(-kBeside, 9, 0), 9), true, Point(-kBeside, 1, 0)},
        {"going -y: turned round", box.get(), false, Line(Point(-kBeside, 9, 0), Point(-kBeside, 1, 0), 9), true,
         Point(-kBeside, 1, 0)},
        {"along the foot of a step on the box: part on both sides", step.get(), false,
         Line(Point(5 - kBeside, 9, 5), Point(5 - kBeside, 1, 5), 9), false, Point(5 - kBeside, 1, 5)},
        {"a hidden box, hidden objects skipped: empty on both sides, left as it is", hidden.get(), true,
         Line(Point(-kBeside, 9, 0), Point(-kBeside, 1, 0), 9), true, Point(-kBeside, 9, 0)},
        {"a hidden box, not skipped", hidden.get(), false, Line(Point(-kBeside, 9, 0), Point(-kBeside, 1, 0), 9),
         true, Point(-kBeside, 1, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<processed_points> record =
            ProcessTracedChain(Chain(c.chain), Settings(*c.surface, c.skipHidden));
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(record->through, c.through);
        EXPECT_FALSE(record->closed);
        ASSERT_EQ(record->points.Size(), 2) << "collinear points reduced to the ends";
        EXPECT_LT(record->points.First().DistanceXY(c.first), 1e-6);
    }
}

TEST(TracedChain, ClosingAndShortChains)
{
    const auto box = SurfaceOf(BoxTriangles(Point(0, 0, 0), Point(10, 10, 5)));
    const double lo = -kBeside, hi = 10 + kBeside;
    // Counter-clockwise round the box (the box on the left), from the
    // middle of the front side round to `end`.
    const auto round = [&](const Point& end) {
        return std::vector<Point>{Point(5, lo, 0), Point(hi, lo, 0), Point(hi, hi, 0), Point(lo, hi, 0),
                                  Point(lo, lo, 0), end};
    };
    struct Case {
        const char* name;
        std::vector<Point> chain;
        bool present;
        bool closed;
        int size;  // points after processing
    } const cases[] = {
        {"six points, ends 0.6 apart: closed (the sixth reduced away)", round(Point(4.4, lo, 0)), true, true, 6},
        {"five points, ends 0.6 apart: open", {Point(5, lo, 0), Point(hi, lo, 0), Point(hi, hi, 0), Point(lo, hi, 0),
                                              Point(4.4, hi, 0)}, true, false, 5},
        {"six points, ends coincide: open", round(Point(5, lo, 0)), true, false, 6},
        {"six points, ends 1.5 apart: open", round(Point(3.5, lo, 0)), true, false, 6},
        {"shorter than the cutter's radius: dropped", Line(Point(lo, 1, 0), Point(lo, 2.4, 0), 8), false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<processed_points> record = ProcessTracedChain(Chain(c.chain), Settings(*box));
        ASSERT_EQ(record.has_value(), c.present);
        if (!c.present) continue;
        EXPECT_EQ(record->closed, c.closed);
        EXPECT_TRUE(record->through);
        ASSERT_EQ(record->points.Size(), c.size);
        if (c.closed) {
            EXPECT_TRUE(record->points.First().IsEqualExact(record->points.Last()));
            EXPECT_EQ(record->points.Orientation(), -1) << "turned clockwise: the box on the right";
        }
    }
}

// An outline round a 60 x 20 box: along its front wall (y = lo) from the
// left back round to x 29.5, over the obstacles standing in front of it,
// whose tops the chain's heights follow in curves of many points.
std::vector<Point> OutlineOverObstacles(const std::vector<std::pair<double, double>>& spans)
{
    const double lo = -kBeside, hi = 20 + kBeside, right = 60 + kBeside;
    const auto height = [&](double x) {
        double z = 0.0;
        for (const auto& [x0, x1] : spans) {
            // Over the top, a half ellipse as the cutter rides a round tab.
            const double u = (x - 0.5 * (x0 + x1)) / (0.5 * (x1 - x0) + kCutter.MaxRadius());
            if (std::fabs(u) < 1.0) z = 2.0 * std::sqrt(1.0 - u * u);
        }
        return z;
    };
    std::vector<Point> chain{Point(30, lo, height(30)), Point(right, lo, 0), Point(right, hi, 0), Point(lo, hi, 0)};
    for (int i = 0; lo + 0.1 * i < 29.5; ++i) chain.emplace_back(lo + 0.1 * i, lo, height(lo + 0.1 * i));
    return chain;
}

TEST(TracedChain, EmptySpaceIsMeasuredAlongTheLength)
{
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> obstacles;  // x spans in front of the box, 4 deep
        bool through;
    } const cases[] = {
        // About 18 of the outline's 173 mm lie over the tabs, but the curves
        // there keep some 180 points after the reduction and the straight
        // sides only a few.
        {"two holding tabs 6 wide: the outline still borders empty space", {{8, 14}, {20, 26}}, true},
        {"a wall all along the front: half the outline walled in on both sides", {{-1, 61}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Triangle> triangles = BoxTriangles(Point(0, 0, 0), Point(60, 20, 5));
        for (const auto& [x0, x1] : c.obstacles) {
            for (const Triangle& t : BoxTriangles(Point(x0, -4, 0), Point(x1, 0, 2))) triangles.push_back(t);
        }
        const auto surface = SurfaceOf(triangles);
        const std::optional<processed_points> record =
            ProcessTracedChain(Chain(OutlineOverObstacles(c.obstacles)), Settings(*surface));
        ASSERT_TRUE(record.has_value());
        EXPECT_TRUE(record->closed);
        EXPECT_EQ(record->through, c.through);
        EXPECT_EQ(record->points.Orientation(), -1) << "turned clockwise: the box on the right";
    }
}

}  // namespace

}  // namespace traced_chain_test
