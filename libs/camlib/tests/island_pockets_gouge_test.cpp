// Every pass of an offset pocket, joining moves included, keeps the tool
// centre inside the pocket shrunk by the first offset (the tool radius) and
// outside every island grown by it. Checked independently of the offsets:
// the passes are clipped against that region, built by the clipping
// wrapper from the outlines, and must lie inside it whole.
#include "camlib/island_pockets.h"

#include "rv/clipper_poly2.h"
#include "rv/polyline2d.h"
#include "support/outline_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace island_pockets_gouge_test {

namespace {

using camlib::test::Circle2d;
using camlib::test::Polygon2d;
using camlib::test::Rect2d;

CPolyline2d Wavy(double r, double amplitude, int waves, int n)
{
    CPolyline2d p;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * std::numbers::pi * i / n;
        const double radius = r + amplitude * std::sin(waves * a);
        p.Add(radius * std::cos(a), radius * std::sin(a));
    }
    p.Close();
    return p;
}

// The polyline as it enters the 1000-units-per-mm grid (truncated).
CPolyline2d OnGrid(const CPolyline2d& p)
{
    CPolyline2d out;
    for (const Point2d& q : p.points_) out.Add(std::trunc(q.x * 1000.0) / 1000.0, std::trunc(q.y * 1000.0) / 1000.0);
    return out;
}

struct Case {
    std::string name;
    std::vector<CPolyline2d> outlines;
    double first, step;
    bool conventional;
};

// Rings and joins may stand this far (mm) beyond the exact offset: round
// joins sink by up to 1.5 × tolerance / 6 (0.0005 at the default 0.002),
// the grid truncates by up to 0.0014 and the rings are reduced by 0.001.
constexpr double kGougeTolerance = 0.005;

TEST(IslandPocketsGouge, EveryPassStaysInsideTheToolCentreRegion)
{
    const Case cases[] = {
        {"square with a square island", {Rect2d(0, 0, 100, 100), Rect2d(40, 40, 60, 60)}, 3, 6, true},
        {"circle with three round islands",
         {Circle2d(0, 0, 40, 200), Circle2d(-15, 0, 6, 48), Circle2d(15, 5, 5, 48), Circle2d(0, -20, 4, 48)},
         1.5,
         2,
         true},
        {"L-shaped pocket with an island by the inner corner",
         {Polygon2d({{0, 0}, {60, 0}, {60, 20}, {20, 20}, {20, 60}, {0, 60}}), Rect2d(14, 14, 18, 18)},
         2,
         3,
         true},
        // Cutter-centre outlines (first offset 0) with a thin island close
        // to the wall. The barely raised vertex on the island's top gives
        // the ring above it its flattest corner, where that ring starts;
        // from there the nearest point of the wall ring lies below, 8 mm
        // away straight through the island: that join must not be made.
        {"thin island beside the wall, rings on the outlines",
         {Rect2d(0, 0, 100, 20), Polygon2d({{10, 1}, {90, 1}, {88, 2}, {50, 2.01}, {12, 2}})},
         0,
         6,
         true},
        {"wavy wall with islands, climb",
         {Wavy(30, 2, 7, 300), Rect2d(-12, -4, -6, 4), Rect2d(6, -4, 12, 4), Circle2d(0, 14, 3, 40),
          Circle2d(0, -14, 3, 40), Rect2d(-2, -2, 2, 2)},
         1,
         0.8,
         false},
        // The shape of the zig-zag check: thin islands near the walls of a
        // non-convex pocket, one too close for the tool to pass, one
        // leaving a channel, and a round one in the notch's mouth.
        {"U-shaped pocket with thin islands near the walls",
         {Polygon2d({{0, 0}, {40, 0}, {40, 30}, {25, 30}, {25, 15}, {15, 15}, {15, 30}, {0, 30}}),
          Rect2d(8, 1.8, 32, 2.4), Rect2d(35.5, 3, 36.1, 27), Circle2d(20, 10, 1.5, 24), Rect2d(4, 18, 4.5, 26)},
         1,
         0.8,
         true},
        {"islands close to each other and to the wall",
         {Rect2d(0, 0, 50, 30), Rect2d(5, 5, 15, 10), Rect2d(16, 5, 26, 10), Rect2d(30, 2, 40, 12)},
         2,
         2.5,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IslandPockets job(c.outlines);
        job.firstOffset = c.first;
        job.stepover = c.step;
        job.conventional = c.conventional;
        ASSERT_TRUE(job.Calculate());

        clipper_poly2 material;
        for (const CPolyline2d& o : c.outlines) material.AddPolyline2d(o, false);
        material.Simplify();
        const clipper_poly2 allowed = material.Offset(-(c.first - kGougeTolerance));
        ASSERT_FALSE(allowed.IsEmpty());

        double cut = 0.0;
        int paths = 0;
        for (const std::vector<CPolyline2d>& pocket : job.pockets) {
            for (const CPolyline2d& path : pocket) {
                ++paths;
                const double length = OnGrid(path).Length();
                double inside = 0.0;
                for (const CPolyline2d& piece : allowed.ClipOpen(path)) inside += piece.Length();
                EXPECT_NEAR(inside, length, 1e-6 * length) << "path " << paths << " leaves the region";
                cut += length;
            }
        }
        // Passes one stepover apart cover the region: their length is
        // about its area over the stepover.
        EXPECT_GT(paths, 0);
        EXPECT_GT(cut, 0.5 * (allowed.Area() / 1e6) / c.step);
    }
}

}  // namespace

}  // namespace island_pockets_gouge_test
