/*
 * Checks how a drop_cutter works out its profile from the sizes it is given, without dropping it
 * on anything. The tests build cutters straight from sizes, from a taper angle or from a CTool
 * with units of its own, then compare the derived radii and heights with closed-form values. The
 * width tests ask how wide a cutter is at a given depth, where round tips follow ChordWidth and
 * pointed cones follow their slope. Each test makes its own cutters, so no test depends on another
 * having run.
 */
#include "camlib/drop_cutter.h"

#include "camlib/taper.h"
#include "camlib/tool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace drop_cutter_test {

namespace {

// Closed-form values: a few ulps of rounding only.
constexpr double kExact = 1e-12;

TEST(DropCutter, ShapeFromSizes)
{
    struct Case {
        const char* what;
        double top, tip, corner, flute, shank;
        // Sizes expected back. For the straight bull made from 3, 3, 1, 10, 3 the flat is 3 − 1 =
        // 2, the corner arc ends at radius 3 and height 1, and the cone height is the rest of the
        // flutes, 10 − 1 = 9.
        double radius, cornerOut, flat, tangentR, tangentH, cone, shankOut;
        bool tapered, hasCorner;
    };
    const Case cases[] = {
        {"straight flat", 2, 2, 0, 10, 2, 2, 0, 2, 2, 0, 10, 2, false, false},
        {"straight ball", 2, 2, 2, 10, 2, 2, 2, 0, 2, 2, 8, 2, false, true},
        {"straight bull", 3, 3, 1, 10, 3, 3, 1, 2, 3, 1, 9, 3, false, true},
        {"corner above the tip radius becomes a ball", 2, 2, 5, 10, 2, 2, 2, 0, 2, 2, 8, 2, false, true},
        {"top below the tip radius becomes straight", 1, 2, 0, 10, 2, 2, 0, 2, 2, 0, 10, 2, false, false},
        {"shank below the top is raised", 3, 3, 0, 10, 2, 3, 0, 3, 3, 0, 10, 3, false, false},
        {"90 degree V-bit", 5, 0, 0, 5, 5, 5, 0, 0, 0, 0, 5, 5, true, false},
        {"tapered flat", 3, 1, 0, 10, 4, 3, 0, 1, 1, 0, 10, 4, true, false},
        // A straight ball whose flute length is 0 stays a ball (it is not
        // turned into a cone with a flat tip).
        {"straight ball without flute length", 2, 2, 2, 0, 2, 2, 2, 0, 2, 2, -2, 2, false, true},
        {"empty", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const drop_cutter cutter(c.top, c.tip, c.corner, c.flute, c.shank, 0.0);
        EXPECT_NEAR(cutter.GetRadius(), c.radius, kExact);
        EXPECT_NEAR(cutter.CornerRadius(), c.cornerOut, kExact);
        EXPECT_NEAR(cutter.FlatRadius(), c.flat, kExact);
        EXPECT_NEAR(cutter.TangentRadius(), c.tangentR, kExact);
        EXPECT_NEAR(cutter.TangentHeight(), c.tangentH, kExact);
        EXPECT_NEAR(cutter.ConeHeight(), c.cone, kExact);
        EXPECT_NEAR(cutter.ShankRadius(), c.shankOut, kExact);
        EXPECT_NEAR(cutter.MaxRadius(), std::max(c.radius, c.shankOut), kExact);
        // Holds for a negative cone height too: the straight ball with flute length 0 gives 2 +
        // (−2) = 0.
        EXPECT_NEAR(cutter.FluteLength(), cutter.TangentHeight() + cutter.ConeHeight(), kExact);
        EXPECT_NEAR(cutter.TipRadius(), c.flat + c.cornerOut, kExact);
        EXPECT_EQ(cutter.IsTapered(), c.tapered);
        EXPECT_EQ(cutter.HasCorner(), c.hasCorner);
    }
}

TEST(DropCutter, TaperedCutterWithoutFluteLengthGetsOne)
{
    // Top radius 3 and tip radius 1 differ, so this cutter needs a cone with some height. Its
    // flute length of 0 is replaced by 1.0, while the straight ball in the table above keeps its
    // 0.
    const drop_cutter cutter(3, 1, 0, 0, 3, 0);
    EXPECT_DOUBLE_EQ(cutter.FluteLength(), 1.0);
    EXPECT_TRUE(cutter.IsTapered());
}

// The cone of a tapered ball nose touches the ball: its line from the tangent
// point to the top of the flutes lies exactly one corner radius from the
// ball's centre, and the tangent point lies below the equator.
TEST(DropCutter, TaperedBallConeTouchesTheBall)
{
    // Tip and corner radius are both 1, so there is no flat and the ball's centre sits on the axis
    // at height 1. The tangent point comes out near radius 0.977, height 0.786.
    const drop_cutter cutter(3, 1, 1, 10, 3, 0);
    EXPECT_TRUE(cutter.IsTapered());
    EXPECT_TRUE(cutter.HasCorner());
    EXPECT_LT(cutter.TangentHeight(), 1.0);
    EXPECT_GT(cutter.TangentHeight(), 0.0);
    EXPECT_NEAR(cutter.FluteLength(), 10.0, kExact);
    const double px = cutter.TangentRadius(), py = cutter.TangentHeight();
    const double dx = 3.0 - px, dy = 10.0 - py;
    // Distance from the centre (0, 1) to the line through (px, py) along (dx, dy).
    const double distance = std::fabs(dx * (1.0 - py) - dy * (0.0 - px)) / std::hypot(dx, dy);
    EXPECT_NEAR(distance, 1.0, 1e-12);
    // The tangent point lies on the ball.
    EXPECT_NEAR(std::hypot(px, py - 1.0), 1.0, 1e-12);
}

TEST(DropCutter, Equality)
{
    const drop_cutter a(2, 2, 0.5, 10, 3, 0.0);
    EXPECT_TRUE(a == drop_cutter(2, 2, 0.5, 10, 3, 0.0));
    EXPECT_FALSE(a == drop_cutter(2, 2, 0.5, 10, 3, 0.1)) << "the offset counts";
    EXPECT_FALSE(a == drop_cutter(2, 2, 0.5, 10, 4, 0.0)) << "the shank counts";
    // Comparing the object with itself also rules out a shortcut on equal addresses: operator==
    // has to look at the sizes.
    const drop_cutter nan(2, 2, 0.5, std::nan(""), 3, 0.0);
    EXPECT_FALSE(nan == nan) << "a NaN never compares equal";
}

TEST(DropCutter, WidthAtDepth)
{
    struct Case {
        const char* what;
        drop_cutter cutter;
        double depth, width;
    };
    // A 60 degree V-bit has flanks 30 degrees off its axis, so its radius at height h is h·tan
    // 30°. Flutes 5 high then end at radius 5·tan 30°, and at depth 2 the width is 4·tan 30°.
    const double tan30 = std::tan(std::numbers::pi / 6.0);
    const Case cases[] = {
        {"flat, chord of its radius", {2, 2, 0, 10, 2, 0}, 0.1, 2.0 * std::sqrt(0.39)},
        {"ball", {2, 2, 2, 10, 2, 0}, 0.5, 2.0 * std::sqrt(1.75)},
        {"ball deeper than its radius", {2, 2, 2, 10, 2, 0}, 3.0, 4.0},
        {"bull: chord of the larger of flat and corner", {3, 3, 1, 10, 3, 0}, 0.5, 2.0 * std::sqrt(1.75)},
        // A pointed cone is as wide as twice its radius at that depth: a
        // 90 degree V-bit cuts 2h wide at depth h.
        {"90 degree V-bit at 0.5", {5, 0, 0, 5, 5, 0}, 0.5, 1.0},
        {"90 degree V-bit at 1", {5, 0, 0, 5, 5, 0}, 1.0, 2.0},
        {"90 degree V-bit at 2.5", {5, 0, 0, 5, 5, 0}, 2.5, 5.0},
        {"90 degree V-bit below its flutes", {5, 0, 0, 5, 5, 0}, 6.0, 10.0},
        {"60 degree V-bit at 2", {5 * tan30, 0, 0, 5, 5, 0}, 2.0, 4.0 * tan30},
        {"depth 0 counts as 0.001", {2, 2, 2, 10, 2, 0}, 0.0, ChordWidth(0.001, 2.0)},
        {"negative depth counts as 0.001", {5, 0, 0, 5, 5, 0}, -1.0, 0.002},
        {"empty cutter falls back to the depth", {}, 0.25, 0.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(c.cutter.WidthAtDepth(c.depth), c.width, kExact);
    }
}

TEST(DropCutter, ChordWidth)
{
    struct Case {
        double depth, radius, width;
    };
    // A circle of radius R cut d above its lowest point has a chord of 2·sqrt(2Rd − d²): 0.5 and 2
    // give 2·sqrt(2 − 0.25). Past the radius the full diameter is expected, and so it is for a
    // negative depth, which is why WidthAtDepth must raise small depths to 0.001 first.
    const Case cases[] = {
        {0.5, 2.0, 2.0 * std::sqrt(1.75)}, {2.0, 2.0, 4.0}, {2.5, 2.0, 4.0}, {0.0, 2.0, 0.0}, {-0.1, 2.0, 4.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.depth << " " << c.radius);
        EXPECT_NEAR(ChordWidth(c.depth, c.radius), c.width, kExact);
    }
}

TEST(DropCutter, MadeFromATaperAngle)
{
    // The flank gains tan 10° per unit of height: 1 + 10·tan 10° ≈ 2.76, still inside the shank
    // radius 3, so the flutes keep their full length.
    const double top = 1.0 + 10.0 * std::tan(10.0 * std::numbers::pi / 180.0);
    EXPECT_TRUE(MakeDropCutterFromTaper(1.0, 0.0, 10.0, 10.0, 3.0, 0.0) == drop_cutter(top, 1.0, 0.0, 10.0, 3.0, 0.0));
    // The flank reaches the shank (radius 2) below the flute top.
    const drop_cutter cut = MakeDropCutterFromTaper(1.0, 0.0, 20.0, 10.0, 2.0, 0.0);
    EXPECT_NEAR(cut.GetRadius(), 2.0, kExact);
    // At full length the flank would reach 1 + 20·tan 10° ≈ 4.53. It grows from 1 to 2 within 1 /
    // tan 10° ≈ 5.67, and the flutes end there.
    EXPECT_NEAR(cut.FluteLength(), 1.0 / std::tan(10.0 * std::numbers::pi / 180.0), 1e-9);
    // No flute length: twice the tip radius.
    EXPECT_NEAR(MakeDropCutterFromTaper(1.5, 1.5, 0.0, 0.0, 1.5, 0.0).FluteLength(), 3.0, kExact);
}

TEST(DropCutter, MadeFromATool)
{
    struct Case {
        const char* what;
        // Units are 0 for inches and 1 for millimetres, both here and in the units asked for
        // below. Tools are given by diameter and cutters by radius, so 0.25 inch becomes 0.25 ·
        // 25.4 / 2 = 3.175.
        int toolUnits;
        double diameter, corner, flute, shaft, taper;
        int units;
        double offset;
        double radius, tip, cornerOut, fluteOut, shank;
    };
    const double shankHeight = 1.0 / std::tan(10.0 * std::numbers::pi / 180.0);
    const Case cases[] = {
        {"straight flat grown by 0.5 becomes a bull nose", 1, 6, 0, 20, 6, 0, 1, 0.5, 3.5, 3.5, 0.5, 20, 3.5},
        {"no flute length: twice the grown radius", 1, 6, 0, 0, 6, 0, 1, 0.5, 3.5, 3.5, 0.5, 7, 3.5},
        {"inch ball asked in millimetres", 0, 0.25, 0.125, 1, 0.25, 0, 1, 0, 3.175, 3.175, 3.175, 25.4, 3.175},
        {"ball corner is set from the diameter", 1, 6, 3 - 5e-9, 20, 6, 0, 1, 0, 3, 3, 3, 20, 3},
        {"millimetre tool asked in inches", 1, 25.4, 0, 50.8, 25.4, 0, 0, 0, 0.5, 0.5, 0, 2, 0.5},
        {"taper reaching the shank", 1, 2, 0, 20, 4, 10, 1, 0, 2, 1, 0, shankHeight, 2},
        {"wide shank stays ungrown", 1, 6, 0, 20, 10, 0, 1, 0.5, 3.5, 3.5, 0.5, 20, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTool tool;
        tool.SetUnits(c.toolUnits);
        tool.SetDiameter(c.diameter);
        tool.SetCornerRadius(c.corner);
        tool.SetFluteLength(c.flute);
        tool.SetShaftDiameter(c.shaft);
        tool.SetTaperAngle(c.taper);
        const drop_cutter cutter = tool.MakeDropCutter(c.units, c.offset);
        EXPECT_NEAR(cutter.GetRadius(), c.radius, 1e-9);
        EXPECT_NEAR(cutter.TipRadius(), c.tip, 1e-9);
        // The tolerance has to stay below 5e-9, or the ball whose corner is entered as 3 − 5e-9
        // would pass without its corner being set to 3.
        EXPECT_NEAR(cutter.CornerRadius(), c.cornerOut, 1e-9);
        EXPECT_NEAR(cutter.FluteLength(), c.fluteOut, 1e-9);
        EXPECT_NEAR(cutter.ShankRadius(), c.shank, 1e-9);
        EXPECT_EQ(cutter.GetOffset(), c.offset);
    }
}

}  // namespace

}  // namespace drop_cutter_test
