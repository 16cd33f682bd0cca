/*
 * Builds reliefs from small made-up pictures with CreateFromImage and compares the stored heights
 * with values worked out by hand. The darkest grey in a picture must land on 0 and the brightest
 * on the Z size, or the other way round when inverted, with the rest linear in between. Picture
 * rows count from the top and grid rows from the bottom, so the expected values turn the rows
 * over. The last test sends requests that must throw and then checks that the relief still has the
 * state it had before the call.
 */
#include "rivelto/relief_model.h"

#include "support/relief_fixtures.h"
#include "support/thrown_message.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace relief_from_image_test {

namespace {

using rivelto::test::MakePicture;
using rv::test::ThrownMessage;

// Heights are floats: a height of at most 10 mm is kept to about 1e-6.
constexpr double kFloatHeight = 2e-6;

// Equal channels make the mean of the three equal to the level itself, so the expected heights can
// be worked out from the level alone. The level must lie in 0 to 255, as the cast would wrap
// anything larger.
void Grey(unsigned char rgb[3], int level)
{
    rgb[0] = rgb[1] = rgb[2] = static_cast<unsigned char>(level);
}

TEST(ReliefFromImage, HeightsFollowTheGreyLevel)
{
    // Each row a ramp from grey 0 to 255 across the columns, so that the
    // rows are alike and the flip cannot hide; then rows that differ.
    struct Case {
        const char* name;
        int w, h;
        std::function<int(int x, int y)> grey;             // y from the picture's top
        bool invert;
        // Kept free of the Z size, which the comparison multiplies in. The row here is a grid row,
        // counted from the bottom, unlike the row given to grey.
        std::function<double(int ix, int iy)> expected;    // relief cell, fraction of Z
    };
    // In the plain ramp, column 51 has grey 51, so 51 / 255 = 0.2 of the Z size, 2 mm of 10;
    // inverted it is 204 / 255 = 0.8, 8 mm. A picture of one grey has no range to stretch, and the
    // expected height is 0 even when inverted, not the full Z size.
    const Case cases[] = {
        {"a ramp across the columns", 256, 3, [](int x, int) { return x; }, false,
         [](int ix, int) { return ix / 255.0; }},
        {"the ramp inverted", 256, 3, [](int x, int) { return x; }, true,
         [](int ix, int) { return (255 - ix) / 255.0; }},
        {"top row white, the others black: highest at the largest Y", 3, 4,
         [](int, int y) { return y == 0 ? 255 : 0; }, false, [](int, int iy) { return iy == 3 ? 1.0 : 0.0; }},
        {"a ramp down the rows: the picture's top row is the last grid row", 2, 256,
         [](int, int y) { return y; }, false, [](int, int iy) { return (255 - iy) / 255.0; }},
        {"a picture of one grey gives zeros", 5, 4, [](int, int) { return 77; }, false,
         [](int, int) { return 0.0; }},
        {"one grey inverted gives zeros too", 5, 4, [](int, int) { return 77; }, true,
         [](int, int) { return 0.0; }},
    };
    const double zSize = 10.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReliefPicture picture = MakePicture(c.w, c.h, [&](int x, int y, unsigned char rgb[3]) { Grey(rgb, c.grey(x, y)); });
        rvReliefModel relief;
        ASSERT_TRUE(relief.CreateFromImage(picture, 0.5, zSize, c.invert, nullptr));
        ASSERT_EQ(relief.GetCellsX(), c.w);
        ASSERT_EQ(relief.GetCellsY(), c.h);
        // The first wrong cell ends the whole test, so a fault that shifts the grid gives one
        // message instead of hundreds.
        for (int iy = 0; iy < c.h; ++iy)
            for (int ix = 0; ix < c.w; ++ix) ASSERT_NEAR(relief.GetZ(ix, iy), c.expected(ix, iy) * zSize, kFloatHeight) << ix << ", " << iy;
        EXPECT_EQ(relief.GetImage(), picture);
        EXPECT_EQ(relief.GetDX(), 0.5);
        EXPECT_EQ(relief.GetDY(), 0.5);
        EXPECT_EQ(relief.GetBasePoint(), Point(0, 0, 0));
    }
}

TEST(ReliefFromImage, TheGreyIsTheMeanOfTheThreeColours)
{
    // Greys 0, 85, 170, 255 in a 2 × 2 picture, the 85 as pure red; Z 10.
    const ReliefPicture picture = MakePicture(2, 2, [](int x, int y, unsigned char rgb[3]) {
        // The mean is (255 + 0 + 0) / 3 = 85, which gives 85 / 255 × 10 = 10/3 mm. A brightness
        // that weighted the colours differently would miss that height, while the equal-channel
        // pixels could not tell the two apart.
        if (x == 1 && y == 0) {
            rgb[0] = 255;  // pure red: grey 85
            rgb[1] = rgb[2] = 0;
        } else {
            Grey(rgb, (2 * y + x) * 85);
        }
    });
    // The corners are named as seen in the picture; the checks below translate them to grid rows.
    struct Case {
        bool invert;
        double topLeft, topRight, bottomLeft, bottomRight;
    };
    // The bottom left pixel has grey (2 × 1 + 0) × 85 = 170, so its height is 170 / 255 × 10 =
    // 20/3, or 10 − 20/3 = 10/3 when inverted.
    for (const Case& c : {Case{false, 0, 10 / 3.0, 20 / 3.0, 10}, Case{true, 10, 20 / 3.0, 10 / 3.0, 0}}) {
        SCOPED_TRACE(c.invert ? "inverted" : "brighter is higher");
        rvReliefModel relief;
        ASSERT_TRUE(relief.CreateFromImage(picture, 1, 10, c.invert, nullptr));
        // The picture's top row is the grid's row 1.
        EXPECT_NEAR(relief.GetZ(0, 1), c.topLeft, kFloatHeight);
        EXPECT_NEAR(relief.GetZ(1, 1), c.topRight, kFloatHeight);
        EXPECT_NEAR(relief.GetZ(0, 0), c.bottomLeft, kFloatHeight);
        EXPECT_NEAR(relief.GetZ(1, 0), c.bottomRight, kFloatHeight);
    }
}

TEST(ReliefFromImage, HeightsStayWithinZeroAndTheZSize)
{
    // Greys a third of a level apart, and far apart: the heights span
    // exactly 0 to the Z size, none beyond either end (stored as floats).
    struct Case {
        const char* why;
        unsigned char low[3], high[3];
        double zSize;
    };
    const Case cases[] = {
        {"greys a third of a level apart", {85, 85, 85}, {85, 85, 86}, 10},
        {"a third apart near white", {254, 254, 255}, {255, 255, 255}, 7.3},
        {"black and white", {0, 0, 0}, {255, 255, 255}, 0.2},
        {"two colours of one grey and one a third above", {255, 0, 0}, {0, 128, 128}, 3.7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Inverting swaps which colour must reach exactly 0 and which the Z size, so rounding is
        // tried at both ends.
        for (const bool invert : {false, true}) {
            const ReliefPicture picture = MakePicture(17, 13, [&](int x, int y, unsigned char rgb[3]) {
                // Scatters both colours over the picture: pixel (0, 0) gives 0 and takes low,
                // pixel (1, 0) gives 7 % 5 = 2 and takes high. Both must occur, or the picture
                // would be of one grey and have no range.
                const unsigned char* from = (x * 7 + y * 3) % 5 < 2 ? c.low : c.high;
                std::copy(from, from + 3, rgb);
            });
            rvReliefModel relief;
            ASSERT_TRUE(relief.CreateFromImage(picture, 1, c.zSize, invert, nullptr));
            float lowest = 1e30f, highest = -1e30f;
            for (int y = 0; y < 13; ++y)
                for (int x = 0; x < 17; ++x) {
                    lowest = std::min(lowest, relief.GetGrid()->GetData(x, y).z);
                    highest = std::max(highest, relief.GetGrid()->GetData(x, y).z);
                }
            EXPECT_EQ(lowest, 0.0f);
            // The limit is rounded to float like the heights. 0.2 as a float is slightly more than
            // 0.2 as a double, so a correct top height would fail against the double.
            EXPECT_LE(highest, static_cast<float>(c.zSize));
            EXPECT_NEAR(highest, c.zSize, 1e-5 * c.zSize);
        }
    }
}

TEST(ReliefFromImage, BadRequestsAreRefusedAndChangeNothing)
{
    // Large enough to pass the size check, so that in the cases using it only the cell size or the
    // Z size can be the reason for refusal.
    const ReliefPicture good(4, 3);
    struct Case {
        const char* why;
        ReliefPicture picture;
        double cell;
        double z;
        const char* message;
    };
    // NaN compares false with everything, so a test for "zero or less" would let it through, and
    // infinity does count as positive; each therefore has its own case.
    const Case cases[] = {
        {"one column", ReliefPicture(1, 5), 1, 1, "rvReliefModel::CreateFromImage - the picture must be at least 2 x 2 pixels"},
        {"one row", ReliefPicture(5, 1), 1, 1, "rvReliefModel::CreateFromImage - the picture must be at least 2 x 2 pixels"},
        {"no picture", ReliefPicture(), 1, 1, "rvReliefModel::CreateFromImage - the picture must be at least 2 x 2 pixels"},
        {"cell size 0", good, 0, 1, "rvReliefModel::CreateFromImage - the cell size must be positive"},
        {"cell size negative", good, -0.5, 1, "rvReliefModel::CreateFromImage - the cell size must be positive"},
        {"cell size NaN", good, NAN, 1, "rvReliefModel::CreateFromImage - the cell size must be positive"},
        {"cell size infinite", good, INFINITY, 1, "rvReliefModel::CreateFromImage - the cell size must be positive"},
        {"Z size 0", good, 1, 0, "rvReliefModel::CreateFromImage - the Z size must be positive"},
        {"Z size NaN", good, 1, NAN, "rvReliefModel::CreateFromImage - the Z size must be positive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        rvReliefModel relief;
        // Moves the base point off the origin, so that a refused call that reset it would be
        // noticed.
        relief.Translate(Point(1, 2, 3));
        // Read after the move, so that only a change made by the refused call can alter it.
        const int count = relief.GetChangeCount().GetCount();
        // The refusal comes as an exception with exactly this text, not as a false return value.
        EXPECT_EQ(ThrownMessage([&] { relief.CreateFromImage(c.picture, c.cell, c.z, false, nullptr); }), c.message);
        // No build has succeeded on this relief, so the 100 cells, the 100 × 100 picture and the
        // 0.01 spacing are what a new relief starts with.
        EXPECT_EQ(relief.GetCellsX(), 100);
        EXPECT_EQ(relief.GetImage(), ReliefPicture(100, 100));
        EXPECT_EQ(relief.GetDX(), 0.01);
        EXPECT_EQ(relief.GetBasePoint(), Point(1, 2, 3));
        EXPECT_EQ(relief.GetChangeCount().GetCount(), count);
    }
}

}  // namespace

}  // namespace relief_from_image_test
