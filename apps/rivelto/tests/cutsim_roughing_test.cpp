// The simulated stock after the hemisphere's roughing: no cell of the height
// field lies below the part grown by the stock to leave (less twice the
// tolerance), and the stock around the part is cleared down to it.
#include "output/cutsim_output.h"
#include "support/rough_fixtures.h"

#include "camlib/move.h"
#include "camlib/rough_op.h"
#include "camlib/tool.h"
#include "rv/progress.h"
#include "rv/str.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace cutsim_roughing_test {

namespace {

TEST(CutsimRoughing, EveryCellStandsTheAllowanceAboveTheHemisphere)
{
    struct Case {
        const char* name;
        bool ball, conformal;
        double allowance;  // mm, the stock to leave
    };
    const Case cases[] = {
        {"flat, allowance 0.5", false, false, 0.5},
        {"ball, conformal, allowance 0.5", true, true, 0.5},
        {"flat, no allowance", false, false, 0.0},
    };
    // The part's mesh lies inside the true sphere by its chord error; the
    // simulated cutter profile is exact within 1e-3 of the true one.
    constexpr double kChord = 0.014;
    constexpr double kProfile = 1e-3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camlib::test::HemisphereRoughingSettings settings;
        settings.ball = c.ball;
        settings.conformal = c.conformal;
        settings.stockToLeave = c.allowance;
        const camlib::test::HemisphereRoughing roughing = camlib::test::RoughHemisphere(settings);
        ASSERT_TRUE(roughing.calculated) << WideToUtf8Copy(roughing.message);

        const Point stockMin(-settings.stockHalf, -settings.stockHalf, 0);
        const Point stockMax(settings.stockHalf, settings.stockHalf, settings.stockTop);
        CCutsimOutput sim(stockMin, stockMax, 1);
        sim.Open();
        sim.SetSafeZ(settings.stockTop + 3);
        sim.Rapid(Point(stockMin.x - 10, stockMin.y - 10, settings.stockTop + 3));
        ASSERT_TRUE(sim.ToolChange(roughing.op->CopyTool()));
        ASSERT_TRUE(roughing.op->Output(&sim, MakeProgress()));
        sim.Flush();

        const cutsim_engine& engine = sim.GetEngine();
        const double cell = engine.GetCellSize();
        const double bound = c.allowance - 2 * settings.tolerance - kChord - kProfile;
        double worst = 1e9;
        Point worstAt;
        double lowestOnPlate = 1e9;
        engine.VisitHeights([&](int ix, int iy, double z) {
            const double x = stockMin.x + ix * cell, y = stockMin.y + iy * cell;
            if (x > stockMax.x || y > stockMax.y) return;  // beyond the stock: cut through from the start
            const double r2 = x * x + y * y, R = settings.radius;
            const double part = r2 < R * R ? std::sqrt(R * R - r2) : 0.0;
            if (z - part < worst) {
                worst = z - part;
                worstAt = Point(x, y, z);
            }
            if (r2 > (R + settings.diameter) * (R + settings.diameter)) lowestOnPlate = std::min(lowestOnPlate, z);
        });
        EXPECT_GE(worst, bound) << "cell at " << worstAt.x << ", " << worstAt.y << " stands at " << worstAt.z;
        // Cleared, not merely untouched: the plate round the part is cut
        // down to the allowance, give or take the few tolerances the last
        // layer keeps above the grown cutter's rest height (0.15 mm here
        // for the ball), against 22 mm of uncut stock.
        EXPECT_LE(lowestOnPlate, c.allowance + 4 * settings.tolerance);
    }
}

}  // namespace

}  // namespace cutsim_roughing_test
