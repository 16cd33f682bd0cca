// The image settings dialog's linked fields and its OK check, in millimetre
// and inch display: proportions kept, the density following the X size while
// the picture keeps its pixels, the 90000-pixel, 300-per-inch and 12-per-mm
// boundaries, and sizes of 0 (or no number) that leave the linked fields
// alone instead of giving an infinite density.
#include "dialog_logic/image_settings_fields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace image_settings_fields_test {

namespace {

// Checks the arithmetic that ties a picture's pixel counts to its physical size and density, then
// the verdict given on OK. Picture supplies settings with just the pixel counts filled in, and
// each test adds what it needs. Densities are held per millimetre throughout; the display unit
// matters when a density is shown or typed, and when OK picks its limit. An empty optional means
// that the linked field is to be left alone.
ImageSettingsValues Picture(int w, int h)
{
    ImageSettingsValues values;
    values.imageWidth = w;
    values.imageHeight = h;
    return values;
}

// NaN compares false with every number, so a guard written only as "typed <= 0" would let it
// through.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(ImageSettingsFields, LinkedSizesKeepTheProportionsAndZeroLeavesThemAlone)
{
    struct Case {
        const char* why;
        int w, h;
        double typed;
        std::optional<double> yForX, xForY, densityForX;
    };
    // The typed number is tried once as X and once as Y. For 1000 x 500 pixels and 200, Y is 200 *
    // 500 / 1000 = 100, X is 200 * 1000 / 500 = 400, and the density is 1000 / 200 = 5. A picture
    // without columns has no proportions to keep, but its density is still defined: 0 / 100 = 0.
    const Case cases[] = {
        {"1000 x 500 at X 200", 1000, 500, 200.0, 100.0, 400.0, 5.0},
        {"X 100 for 1000 pixels is 10 per mm", 1000, 500, 100.0, 50.0, 200.0, 10.0},
        {"4000 pixels at X 100 is 40 per mm", 4000, 3000, 100.0, 75.0, 400.0 / 3.0, 40.0},
        {"0 (or a text that is no number) changes nothing", 1000, 500, 0.0, std::nullopt, std::nullopt, std::nullopt},
        {"a negative size changes nothing", 1000, 500, -5.0, std::nullopt, std::nullopt, std::nullopt},
        {"NaN changes nothing", 1000, 500, kNaN, std::nullopt, std::nullopt, std::nullopt},
        {"an infinite size changes nothing", 1000, 500, std::numeric_limits<double>::infinity(), std::nullopt,
         std::nullopt, std::nullopt},
        {"a picture without pixels", 0, 500, 100.0, std::nullopt, std::nullopt, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const ImageSettingsValues values = Picture(c.w, c.h);
        const auto y = ImageYForX(values, c.typed);
        const auto x = ImageXForY(values, c.typed);
        const auto density = ImageDensityForX(values, c.typed);
        // These must be ASSERTs: the blocks below dereference the expected optional after testing
        // only the actual one, so both have to agree on being filled.
        ASSERT_EQ(y.has_value(), c.yForX.has_value());
        ASSERT_EQ(x.has_value(), c.xForY.has_value());
        ASSERT_EQ(density.has_value(), c.densityForX.has_value());
        if (y) {
            EXPECT_NEAR(*y, *c.yForX, 1e-9);
        }
        if (x) {
            EXPECT_NEAR(*x, *c.xForY, 1e-9);
        }
        if (density) {
            EXPECT_NEAR(*density, *c.densityForX, 1e-9);
        }
    }
}

TEST(ImageSettingsFields, ADensityGivesTheSizesOfThePixelsInEitherDisplay)
{
    struct Case {
        const char* why;
        double shown;
        bool displayMM;
        std::optional<ImageSizes> sizes;
    };
    // 508 / 25.4 is 20 per mm, and 1000 and 500 pixels at that density measure 50 and 25 mm.
    const Case cases[] = {
        {"20 per mm", 20.0, true, ImageSizes{50.0, 25.0}},
        {"508 per inch is 20 per mm", 508.0, false, ImageSizes{50.0, 25.0}},
        {"0 changes nothing", 0.0, true, std::nullopt},
        {"negative changes nothing", -3.0, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const double perMM = ImageDensityFromShown(c.shown, c.displayMM);
        // The round trip is checked for 0 and -3 too: the unit conversion passes them through, and
        // refusing them is left to ImageSizesForDensity.
        EXPECT_NEAR(ImageDensityShown(perMM, c.displayMM), c.shown, 1e-9);
        const auto sizes = ImageSizesForDensity(Picture(1000, 500), perMM);
        ASSERT_EQ(sizes.has_value(), c.sizes.has_value());
        if (!sizes) continue;
        EXPECT_NEAR(sizes->xSize, c.sizes->xSize, 1e-9);
        EXPECT_NEAR(sizes->ySize, c.sizes->ySize, 1e-9);
    }
}

TEST(ImageSettingsFields, OkChecksTheDensityTheReliefSizeAndCostlyDensities)
{
    using V = ImageSettingsVerdict;
    struct Case {
        const char* why;
        int w, h;
        double x, y, perMM;
        bool resize, displayMM;
        V verdict;
        int targetW, targetH;  // the image size after OK
        double perMMAfter;
    };
    // With resizing, the target is size times density with the fraction cut: 100 * 150 / 25.4 =
    // 590.55 gives 590. The cut also decides the size limit, since 8999.95 * 10 = 89999.5 passes
    // as 89999 where rounding would reach 90000 and be refused. Without resizing the picture's own
    // pixels are judged. TooLarge goes before AskHighDensity: 450 per mm is far above 12, yet the
    // row expects a refusal. For the X of 1e300 the width is expected to stop at 90000, while the
    // height is still 10 * 5 = 50.
    const Case cases[] = {
        {"defaults, mm", 1000, 500, 200, 100, 150 / 25.4, true, true, V::Accept, 1181, 590, 150 / 25.4},
        {"a density of 0 (a field without a number)", 1000, 500, 0, 0, 0, true, true, V::DensityNotPositive, 1000,
         500, 0},
        {"a negative density", 1000, 500, 200, 100, -1, false, false, V::DensityNotPositive, 1000, 500, -1},
        {"a density under 1 becomes 1 when resizing", 1000, 500, 200, 100, 0.5, true, true, V::Accept, 200, 100, 1},
        {"exactly 12 per mm asks nothing", 1000, 500, 200, 100, 12, true, true, V::Accept, 2400, 1200, 12},
        {"above 12 per mm asks", 1000, 500, 200, 100, 12.001, true, true, V::AskHighDensity, 2400, 1200, 12.001},
        {"exactly 300 per inch asks nothing", 1000, 500, 200, 100, 300 / 25.4, true, false, V::Accept, 2362, 1181,
         300 / 25.4},
        {"12 per mm is 304.8 per inch: asks in inch display", 1000, 500, 200, 100, 12, true, false,
         V::AskHighDensity, 2400, 1200, 12},
        {"4000 pixels over X 100 kept whole is 40 per mm: asks", 4000, 2000, 100, 50, 40, false, true,
         V::AskHighDensity, 4000, 2000, 40},
        {"a target of exactly 90000 columns is refused", 1000, 500, 9000, 4500, 10, true, true, V::TooLarge, 90000,
         45000, 10},
        {"89999 columns pass the size check", 1000, 500, 8999.95, 10, 10, true, true, V::Accept, 89999, 100, 10},
        {"a picture 90000 wide kept whole is refused", 90000, 10, 200, 1, 450, false, true, V::TooLarge, 90000, 10,
         450},
        {"the same picture reduced below 90000 passes", 90000, 10, 200, 1, 5, true, true, V::Accept, 1000, 5, 5},
        {"a huge X is refused, not overflowed", 1000, 500, 1e300, 10, 5, true, true, V::TooLarge, 90000, 50, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ImageSettingsValues values = Picture(c.w, c.h);
        values.xSize = c.x;
        values.ySize = c.y;
        values.zSize = 10;
        values.pixelsPerMM = c.perMM;
        // The density stays per mm either way; this flag selects the limit. 300 per inch is about
        // 11.81 per mm, so 12 is accepted in millimetre display but asks in inch display.
        values.displayMM = c.displayMM;
        const ImageSettingsCheck check = CheckImageSettings(values, c.resize);
        EXPECT_EQ(check.verdict, c.verdict);
        // After this verdict only the width is compared, with the picture's own, to show that no
        // target size was applied; the row's remaining expected columns are not read.
        if (c.verdict == V::DensityNotPositive) {
            EXPECT_EQ(check.values.imageWidth, c.w);
            continue;
        }
        EXPECT_EQ(check.values.imageWidth, c.targetW);
        EXPECT_EQ(check.values.imageHeight, c.targetH);
        // The density can come back changed: 0.5 is raised to 1, which is why that row's target is
        // 200 x 100.
        EXPECT_NEAR(check.values.pixelsPerMM, c.perMMAfter, 1e-12);
        EXPECT_EQ(check.values.allowResize, c.resize);
    }
}

TEST(ImageSettingsFields, MessagesAndLabels)
{
    EXPECT_EQ(ImageSettingsCaption(), L"Open Bitmap");
    EXPECT_EQ(ImageTooLargeMessage(),
              L"The settings chosen will create a relief with a dimension > 90000 pixels.\n  Please adjust settings "
              L"to reduce relief size.");
    // The number quoted follows the display unit and matches the limits in the OK table, 12 per mm
    // and 300 per inch, so a changed limit needs its text changed too.
    EXPECT_EQ(ImageHighDensityQuestion(true), L"Excessive memory use and calculation time can result if more than "
                                              L"12 pixels/MM are used.  Do you want to continue?");
    EXPECT_EQ(ImageHighDensityQuestion(false), L"Excessive memory use and calculation time can result if more than "
                                               L"300 pixels/inch are used.  Do you want to continue?");
    EXPECT_EQ(ImageUnitsLabel(false), L"Units are Inch");
    EXPECT_EQ(ImageDensityLabel(true), L"Pixels/MM");
}

}  // namespace

}  // namespace image_settings_fields_test
