/*
 * Checks a software renderer that keeps colour, alpha and depth per pixel and lets the larger z
 * win. The tests start with colour arithmetic and single plots, then move on to shaded triangles,
 * depth-tested triangles and lines. Each draws into a small image and reads pixels back through
 * one helper, so expected values can be written as plain RGBA tuples.
 */
#include "camlib/shaded_image_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace shaded_image_renderer_test {

namespace {

// Copies the float's bytes so that a depth can be compared bit for bit, with no tolerance.
std::uint32_t Bits(float f)
{
    std::uint32_t b = 0;
    std::memcpy(&b, &f, 4);
    return b;
}

struct Pixel {
    int r, g, b, a;
    bool operator==(const Pixel&) const = default;
};

// Pixels are stored row by row, with three colour entries each and alpha in a separate array. In a
// 4-wide image (1, 1) gives i = 5, so its colour starts at entry 15. There is no bounds check: x
// and y must lie inside the image.
Pixel At(const ShadedImageRenderer& img, int x, int y)
{
    const std::size_t i = static_cast<std::size_t>(y * img.Width() + x);
    return {img.Rgb()[3 * i], img.Rgb()[3 * i + 1], img.Rgb()[3 * i + 2], img.Alpha()[i]};
}

TEST(RenderColour, ComponentsSaturateAt255Only)
{
    // The lower end is not clamped here, so -5 survives; negative values become 0 only when
    // plotted.
    const RenderColour c(300, -5, 10, 255.5f);
    EXPECT_EQ(c.r, 255.0f);
    EXPECT_EQ(c.g, -5.0f);
    EXPECT_EQ(c.a, 255.0f);
    const RenderColour sum = RenderColour(200, 10, 0, 0) + RenderColour(100, 10, 0, 0);
    EXPECT_EQ(sum.r, 255.0f);
    EXPECT_EQ(sum.g, 20.0f);
    EXPECT_EQ((RenderColour(100, 40, 0, 0) * 3.0).g, 120.0f);
}

TEST(ShadedImageRenderer, PixelsKeepTheNearestDepth)
{
    ShadedImageRenderer img(4, 3);
    EXPECT_EQ(Bits(img.Depth(0, 0)), 0xCB189680u);  // -1e7
    EXPECT_EQ(At(img, 3, 2), (Pixel{0, 0, 0, 0}));
    struct Case {
        const char* name;
        int x, y;
        float z;
        RenderColour colour;
        bool writeDepth;
        Pixel expected;     // pixel (1, 1) afterwards
        float depthAfter;   // depth of (1, 1) afterwards
    } const cases[] = {
        {"first plot", 1, 1, 2.0f, {10.7f, 20, 30, 0}, true, {10, 20, 30, 255}, 2.0f},
        {"lower is hidden", 1, 1, 1.0f, {99, 99, 99, 0}, true, {10, 20, 30, 255}, 2.0f},
        {"equal is hidden", 1, 1, 2.0f, {99, 99, 99, 0}, true, {10, 20, 30, 255}, 2.0f},
        {"higher without depth writes", 1, 1, 3.0f, {-7, 300, 5, 0}, false, {0, 255, 5, 255}, 2.0f},
        {"higher", 1, 1, 3.0f, {1, 2, 3, 0}, true, {1, 2, 3, 255}, 3.0f},
        {"outside: x = width", 4, 1, 9.0f, {50, 50, 50, 0}, true, {1, 2, 3, 255}, 3.0f},
        {"outside: negative y", 1, -1, 9.0f, {50, 50, 50, 0}, true, {1, 2, 3, 255}, 3.0f},
    };
    // The cases share one image and depend on their order: "higher" at z = 3 passes only because
    // the case before it left the depth at 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        img.SetWriteDepth(c.writeDepth);
        img.Plot(c.x, c.y, c.z, c.colour);
        EXPECT_EQ(At(img, 1, 1), c.expected);
        EXPECT_EQ(img.Depth(1, 1), c.depthAfter);
    }
    // Clear resets depth and alpha but leaves the old RGB values, so alpha is what marks a pixel
    // as empty.
    img.Clear();
    EXPECT_EQ(At(img, 1, 1), (Pixel{1, 2, 3, 0}));
    EXPECT_EQ(Bits(img.Depth(1, 1)), 0xCB189680u);
}

TEST(ShadedImageRenderer, ShadedTrianglesTakeTheirColourFromTheSlope)
{
    // Base (100, 50, 20), ambient (10, 10, 10): a level triangle shows
    // base + ambient, one tilted by 60 degrees base * 0.5 + ambient.
    struct Case {
        const char* name;
        float a[3], b[3], c[3];
        Pixel inside;  // pixel (5, 4)
    } const cases[] = {
        {"level, counter-clockwise", {1, 1, 0}, {12, 1, 0}, {1, 9, 0}, {110, 60, 30, 255}},
        {"level, clockwise", {1, 1, 0}, {1, 9, 0}, {12, 1, 0}, {110, 60, 30, 255}},
        {"tilted 60 degrees", {1, 1, 0}, {12, 1, 0}, {1, 9, 8 * std::sqrt(3.0f)}, {60, 35, 20, 255}},
        {"degenerate", {1, 1, 0}, {5, 5, 0}, {9, 9, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh image per case keeps earlier depths from hiding the next triangle.
        ShadedImageRenderer img(16, 12);
        img.SetBaseColour(RenderColour(100, 50, 20, 255));
        img.SetAmbientColour(RenderColour(10, 10, 10, 0));
        img.DrawShadedTriangle(c.a, c.b, c.c);
        EXPECT_EQ(At(img, 5, 4), c.inside);
        // Nothing beyond the triangle's box.
        EXPECT_EQ(At(img, 14, 10), (Pixel{0, 0, 0, 0}));
        EXPECT_EQ(At(img, 0, 0), (Pixel{0, 0, 0, 0}));
    }
}

TEST(ShadedImageRenderer, TrianglesInterpolateDepthAndHideEachOther)
{
    ShadedImageRenderer img(16, 12);
    const RenderColour red(200, 0, 0, 255), blue(0, 0, 200, 255);
    // A ramp rising 1 per pixel along x, then a level triangle at z = 6 over
    // it: left of x = 6 the level triangle is nearer, right of it the ramp.
    img.DrawTriangle(0, 0, 0, red, 15, 0, 15, red, 0, 11, 0, red);
    EXPECT_NEAR(img.Depth(4, 2), 4.0f, 1.0f);
    img.DrawTriangle(0, 0, 6, blue, 15, 0, 6, blue, 0, 11, 6, blue);
    EXPECT_EQ(At(img, 2, 2), (Pixel{0, 0, 200, 255}));
    // The ramp is at about z = 10 here, above the level triangle's 6, so red stays although blue
    // is drawn later.
    EXPECT_EQ(At(img, 10, 1), (Pixel{200, 0, 0, 255}));
}

TEST(ShadedImageRenderer, LinesInterpolateColourAlongTheirLongerAxis)
{
    ShadedImageRenderer img(10, 6);
    img.DrawLine(1, 2, 0, RenderColour(0, 0, 0, 255), 5, 4, 4, RenderColour(200, 100, 0, 255));
    // Steps along x: (1, 2), (2, 2.5), (3, 3), (4, 3.5), (5, 4).
    const Pixel expected[] = {{0, 0, 0, 255}, {50, 25, 0, 255}, {100, 50, 0, 255}, {150, 75, 0, 255}, {200, 100, 0, 255}};
    // Fractional rows are cut, not rounded: 3.5 lands in row 3.
    const int ys[] = {2, 2, 3, 3, 4};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(At(img, 1 + k, ys[k]), expected[k]) << k;
    // Halfway along the line, z is halfway from 0 to 4.
    EXPECT_FLOAT_EQ(img.Depth(3, 3), 2.0f);
}

}  // namespace

}  // namespace shaded_image_renderer_test
