// The arithmetic of a textured ribbon: power-of-two texture sizes and where
// the image ends in them, the upside-down texel buffer with transparent
// black padding, and the ribbon's quad in the plane of u and v.
#include "view_core/texture_layout.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace texture_layout_test {

namespace {

TEST(TextureLayout, PadsToPowersOfTwoOnlyWhenASideIsNotOne)
{
    struct Case {
        int width, height;
        int textureWidth, textureHeight;
        float uMax, vMax;
    };
    const Case cases[] = {
        {100, 50, 128, 64, 0.78125f, 0.78125f},
        {64, 32, 64, 32, 1.0f, 1.0f},
        {1, 1, 1, 1, 1.0f, 1.0f},
        {3, 5, 4, 8, 0.75f, 0.625f},
        // One side a power of two and the other not: both are taken up.
        {64, 33, 64, 64, 1.0f, 33.0f / 64.0f},
        {0, 10, 0, 0, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const TextureLayout layout = LayoutTexture(c.width, c.height);
        EXPECT_EQ(layout.textureWidth, c.textureWidth);
        EXPECT_EQ(layout.textureHeight, c.textureHeight);
        EXPECT_FLOAT_EQ(layout.uMax, c.uMax);
        EXPECT_FLOAT_EQ(layout.vMax, c.vMax);
    }
}

TEST(TextureLayout, TexelsAreTheImageUpsideDownWithTransparentBlackBeyondIt)
{
    // A 3 x 2 image: pixel (column, row) has red 10 * column + row, green
    // 100 + row, blue 200; alpha 50 + column.
    const int width = 3, height = 2;
    std::vector<unsigned char> rgb, alpha;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            rgb.insert(rgb.end(), {static_cast<unsigned char>(10 * column + row),
                                   static_cast<unsigned char>(100 + row), 200});
            alpha.push_back(static_cast<unsigned char>(50 + column));
        }
    const TextureLayout layout = LayoutTexture(width, height);
    ASSERT_EQ(layout.textureWidth, 4);
    ASSERT_EQ(layout.textureHeight, 2);

    for (const bool withAlpha : {false, true}) {
        SCOPED_TRACE(withAlpha ? "with alpha" : "without alpha");
        const int channels = withAlpha ? 4 : 3;
        const std::vector<unsigned char> texels =
            FillTexture(rgb.data(), withAlpha ? alpha.data() : nullptr, layout);
        ASSERT_EQ(texels.size(), static_cast<std::size_t>(4 * 2 * channels));
        for (int k = 0; k < 2; ++k)
            for (int l = 0; l < 4; ++l) {
                SCOPED_TRACE(testing::Message() << "texel row " << k << " column " << l);
                const unsigned char* texel = &texels[(k * 4 + l) * channels];
                if (l >= width) {
                    for (int ch = 0; ch < channels; ++ch) EXPECT_EQ(texel[ch], 0);
                    continue;
                }
                const int row = height - 1 - k;
                EXPECT_EQ(texel[0], 10 * l + row);
                EXPECT_EQ(texel[1], 100 + row);
                EXPECT_EQ(texel[2], 200);
                if (withAlpha) {
                    EXPECT_EQ(texel[3], 50 + l);
                }
            }
    }
}

TEST(TextureLayout, TheRibbonLiesInThePlaneOfUAndVAcrossItsDirection)
{
    struct Case {
        const char* why;
        Point a, b;
        double width;
        Point u, v;
        bool drawn;
        std::array<Point, 4> corners;
    };
    const Case cases[] = {
        {"x-y plane, along x", Point(0, 0, 0), Point(10, 0, 0), 2, Point(1, 0, 0), Point(0, 1, 0), true,
         {Point(0, -1, 0), Point(0, 1, 0), Point(10, 1, 0), Point(10, -1, 0)}},
        {"x-z plane, along z", Point(5, 5, 0), Point(5, 5, 4), 4, Point(1, 0, 0), Point(0, 0, 1), true,
         {Point(7, 5, 0), Point(3, 5, 0), Point(3, 5, 4), Point(7, 5, 4)}},
        {"u and v not unit", Point(0, 0, 0), Point(0, 10, 0), 2, Point(3, 0, 0), Point(0, 5, 0), true,
         {Point(1, 0, 0), Point(-1, 0, 0), Point(-1, 10, 0), Point(1, 10, 0)}},
        {"a equals b", Point(1, 2, 3), Point(1, 2, 3), 2, Point(1, 0, 0), Point(0, 1, 0), false, {}},
        {"along the plane's normal", Point(0, 0, 0), Point(0, 0, 5), 2, Point(1, 0, 0), Point(0, 1, 0), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::array<Point, 4> corners;
        ASSERT_EQ(RibbonQuad(c.a, c.b, c.width, c.u, c.v, corners), c.drawn);
        if (!c.drawn) continue;
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(corners[i].x, c.corners[i].x, 1e-12);
            EXPECT_NEAR(corners[i].y, c.corners[i].y, 1e-12);
            EXPECT_NEAR(corners[i].z, c.corners[i].z, 1e-12);
        }
    }
}

}  // namespace

}  // namespace texture_layout_test
