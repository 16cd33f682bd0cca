// The free area of a roughing layer: the outline that the net traces runs
// onto the part between its lines; the fitted outline stays off it, by no
// more than its pull-back and its chord error.
#include "camlib/rough_free_area.h"

#include "camlib/cl_geometry.h"
#include "camlib/cl_net.h"
#include "camlib/drop_cutter.h"
#include "camlib/tool.h"
#include "rv/progress.h"
#include "support/rough_fixtures.h"
#include "support/path_gouge_oracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace rough_free_area_test {

namespace {

using namespace camlib::test;

constexpr double kTolerance = 0.05;

// Blocks turned at odd angles, a thin wall and an octagonal boss on a
// plate.
std::vector<Triangle> Part()
{
    std::vector<Triangle> part = PlateTriangles(-20, 20, 0.0);
    const auto add = [&](const Point& c, double a, double b, double h, double angle) {
        std::vector<Triangle> block = BlockTriangles(Point(-a, -b, 0), Point(a, b, h));
        for (Triangle& t : block) {
            for (Point& p : t) {
                p = Point(c.x + std::cos(angle) * p.x - std::sin(angle) * p.y,
                          c.y + std::sin(angle) * p.x + std::cos(angle) * p.y, p.z);
            }
        }
        block = RoundedToFloats(std::move(block));
        part.insert(part.end(), block.begin(), block.end());
    };
    add(Point(-5, -4, 0), 2.0, 1.3, 4.0, 0.4);
    add(Point(5, 5, 0), 3.0, 0.3, 3.0, 2.2);
    for (int k = 0; k < 4; ++k) add(Point(-4, 6, 0), 1.2, 0.5, 5.0, k * std::numbers::pi / 4);
    return part;
}

drop_cutter Cutter(bool ball)
{
    CTool tool;
    tool.SetUnits(1);
    tool.SetDiameter(6.0);
    tool.SetCornerRadius(ball ? 3.0 : 0.0);
    tool.SetShaftDiameter(6.0);
    tool.SetFluteLength(20.0);
    return tool.MakeDropCutter(1, 0.0);
}

// How far the loops run onto the part: the largest height of the cutter
// above the slice along them, sampled every 0.01 mm.
double HighestAlong(const std::vector<CPolyline>& loops, const ContactOracle& truth, double slice)
{
    double worst = -1e300;
    for (const CPolyline& loop : loops) {
        for (int i = 0; i + 1 < loop.Size(); ++i) {
            const int pieces = std::max(1, static_cast<int>(std::ceil(loop[i].DistanceXY(loop[i + 1]) / 0.01)));
            for (int k = 0; k <= pieces; ++k) {
                const Point p = loop[i] + (loop[i + 1] - loop[i]) * (static_cast<double>(k) / pieces);
                worst = std::max(worst, truth(p.x, p.y) - slice);
            }
        }
    }
    return worst;
}

TEST(RoughFreeArea, FittedOutlineStaysOffThePart)
{
    const std::vector<Triangle> part = Part();
    for (const bool ball : {false, true}) {
        for (const double slice : {0.05, 1.5, 3.5}) {
            SCOPED_TRACE(std::string(ball ? "ball" : "flat") + ", slice " + std::to_string(slice));
            const drop_cutter cutter = Cutter(ball);
            const auto target = SurfaceOf(part, cutter, kTolerance);
            const double g = kTolerance / 5;
            const double k = std::max(cutter.WidthAtDepth(kTolerance) / std::sqrt(2.0), 2 * g);
            const BoundingBox box(Point(-15, -15, 0), Point(15, 15, 6));
            rv::cl_net net(0.001);
            ASSERT_TRUE(net.Build(target, box, k, g, cutter, 0.0, kTolerance, MakeProgress()));
            std::vector<CPolyline> islands, outlines;
            TraceFreeLoops(net, slice, kTolerance, islands, outlines);
            std::vector<CPolyline> traced = islands;
            traced.insert(traced.end(), outlines.begin(), outlines.end());
            const ContactOracle truth(part, cutter, kTolerance, 0.0);

            FreeAreaFit fit;
            fit.cutter = &cutter;
            fit.floor = 0.0;
            fit.slice = slice;
            fit.tolerance = kTolerance;
            fit.netSpacing = k;
            std::vector<CPolyline> fittedOutlines, fittedIslands;
            FitFreeArea(*target, fit, traced, fittedOutlines, fittedIslands);
            std::vector<CPolyline> fitted = fittedOutlines;
            fitted.insert(fitted.end(), fittedIslands.begin(), fittedIslands.end());
            ASSERT_FALSE(fittedOutlines.empty());
            EXPECT_FALSE(fittedIslands.empty()) << "the parts inside the box are islands";
            // Nowhere on the part: the cutter rests below the slice all
            // along the fitted loops.
            EXPECT_LT(HighestAlong(fitted, truth, slice), 0.0);
            if (!ball) {
                // The flat end mill stands on a block's top wherever the
                // traced outline runs onto it: the fault the fitting mends.
                EXPECT_GT(HighestAlong(traced, truth, slice), 0.5);
            }
            // Pulled back, but not far: for the flat end mill, whose free
            // area ends at upright walls, every fitted island vertex has the
            // part within the pull-back and the chord error (2t) of it. (A
            // ball's area ends where its rest height climbs gently through
            // the slice; the net's crossings there may lie further off.)
            if (ball) continue;
            for (const CPolyline& loop : fittedIslands) {
                for (int i = 0; i < loop.Size(); ++i) {
                    const Point& p = loop[i];
                    bool near = false;
                    const double reach = FreeAreaPullBack(kTolerance) + 2 * kTolerance;
                    for (int a = 0; a < 16 && !near; ++a) {
                        const double angle = 2 * std::numbers::pi * a / 16;
                        near = truth(p.x + reach * std::cos(angle), p.y + reach * std::sin(angle)) >= slice;
                    }
                    EXPECT_TRUE(near) << "fitted vertex (" << p.x << ", " << p.y << ") far from the part";
                }
            }
        }
    }
}

}  // namespace

}  // namespace rough_free_area_test
