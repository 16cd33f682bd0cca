#include "camlib/taper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace taper_test {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The height at which a flank reaches a radius undoes the radius at a
// height, for flat, bull and ball tips and a range of angles.
TEST(TaperHelpers, HeightAtRadiusIsTheInverseOfRadiusAtHeight)
{
    struct Case {
        double corner, radius, angle, height;
    };
    const Case cases[] = {
        {0.0, 1.0, 10.0, 5.0},   // flat tip
        {0.5, 1.5, 5.0, 20.0},   // bull nose
        {1.0, 1.0, 3.0, 12.0},   // ball nose, shallow taper
        {1.0, 1.0, 45.0, 4.0},   // ball nose, steep taper
        {0.25, 0.25, 80.0, 1.0}, // the steepest valid tool
        {0.0, 0.0, 30.0, 2.0},   // pointed tip
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "corner " << c.corner << " radius " << c.radius << " angle " << c.angle);
        const double top = TaperRadiusAtHeight(c.corner, c.radius, c.angle, c.height);
        // Tolerance: a few ulps of the lengths involved (no iteration).
        EXPECT_NEAR(TaperHeightAtRadius(c.corner, c.radius, c.angle, top), c.height, 1e-9);
    }
}

TEST(TaperHelpers, WorkedValues)
{
    struct Case {
        const char* what;
        double value, expected;
    };
    const double s45 = std::sqrt(0.5);
    const Case cases[] = {
        // Flat tip: r + h·tan a.
        {"flat tip at 45 degrees", TaperRadiusAtHeight(0.0, 1.0, 45.0, 3.0), 4.0},
        // Corner terms: 1 + sin 45 + (2 − (1 − cos 45))·1.
        {"ball tip at 45 degrees", TaperRadiusAtHeight(1.0, 1.0, 45.0, 2.0), 1.0 + s45 + (2.0 - (1.0 - s45))},
        {"straight tool keeps its radius", TaperRadiusAtHeight(0.5, 1.0, 0.0, 7.0), 1.0},
        {"taper length", TaperLength(0.5, 45.0, 1.5), 1.0},
        {"spot drill 90 degree point", TaperLength(0.0, 45.0, 3.0), 3.0},
        // No flank rises at these angles.
        {"radius, angle 90", TaperRadiusAtHeight(0.0, 1.0, 90.0, 1.0), 0.0},
        {"radius, negative angle", TaperRadiusAtHeight(0.0, 1.0, -1.0, 1.0), 0.0},
        {"radius, NaN angle", TaperRadiusAtHeight(0.0, 1.0, kNaN, 1.0), 0.0},
        {"height, angle 95", TaperHeightAtRadius(0.0, 1.0, 95.0, 2.0), 0.0},
        // A straight flank never reaches another radius: 0, not a division by
        // zero.
        {"height, straight flank", TaperHeightAtRadius(0.5, 1.0, 0.0, 2.0), 0.0},
        {"length, straight flank", TaperLength(1.0, 0.0, 2.0), 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(c.value, c.expected, 1e-12);  // closed forms, rounding only
    }
}

TEST(TaperHelpers, AdjustCutterForOffset)
{
    struct Case {
        const char* what;
        double top, radius, corner;
        double topOut, radiusOut, cornerOut;
    };
    const double x = 0.5;
    const Case cases[] = {
        {"straight ball", 2.0, 2.0, 2.0, 2.5, 2.5, 2.5},
        {"tapered ball", 3.0, 1.0, 1.0, 3.5, 1.5, 1.5},
        {"straight flat becomes a bull nose", 2.0, 2.0, 0.0, 2.5, 2.5, 0.5},
        {"tapered flat", 3.0, 1.0, 0.0, 3.5, 1.5, 0.5},
        {"straight bull", 3.0, 3.0, 1.0, 3.5, 3.5, 1.5},
        {"tapered bull", 3.0, 2.0, 1.0, 3.5, 2.5, 1.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        double top = c.top, radius = c.radius, corner = c.corner;
        AdjustCutterForOffset(top, radius, corner, x);
        EXPECT_DOUBLE_EQ(top, c.topOut);
        EXPECT_DOUBLE_EQ(radius, c.radiusOut);
        EXPECT_DOUBLE_EQ(corner, c.cornerOut);
    }
}

}  // namespace

}  // namespace taper_test
