#pragma once
// ShadedImageRenderer: a small software renderer that draws flat-shaded
// triangles and lines into an RGB image with an alpha channel, keeping the
// highest z per pixel in a depth buffer (a view from above: larger z is
// nearer). Pixel coordinates run x right and y along the image rows from
// row 0; positions outside the image are skipped.
#include <cstdint>
#include <vector>

// A colour of four float components. Each component is limited to at most
// 255 whenever a colour is made (there is no lower limit), so sums and
// products saturate at 255.
struct RenderColour {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;

    RenderColour() = default;
    RenderColour(float red, float green, float blue, float alpha);

    RenderColour operator+(const RenderColour& o) const;
    RenderColour operator-(const RenderColour& o) const;
    RenderColour operator*(double s) const;
};

class ShadedImageRenderer {
public:
    // A width x height image, black, transparent, with every depth at -1e7.
    // A negative side counts as 0.
    ShadedImageRenderer(int width, int height);

    // Every depth back to -1e7 and every alpha to 0; colours stay.
    void Clear();

    // When false, plotted pixels no longer raise the depth buffer.
    void SetWriteDepth(bool on) { writeDepth_ = on; }
    // The colour of a shaded triangle is base * |n.z| + ambient; both start
    // as (1, 1, 1, 1).
    void SetBaseColour(const RenderColour& c) { base_ = c; }
    void SetAmbientColour(const RenderColour& c) { ambient_ = c; }

    // One pixel: drawn when z is above the stored depth; its RGB becomes the
    // colour's r, g, b truncated to integers, its alpha 255.
    void Plot(int x, int y, float z, const RenderColour& colour);
    // A triangle with a colour per corner, interpolated with z across it;
    // corner x and y are truncated to pixels. The last pixel of each row
    // is not drawn, nor are the sides.
    void DrawTriangle(float x0, float y0, float z0, const RenderColour& c0, float x1, float y1, float z1,
                      const RenderColour& c1, float x2, float y2, float z2, const RenderColour& c2);
    // The triangle a, b, c (x, y, z each) in one colour from its normal
    // (a - b) x (c - b); nothing for a degenerate triangle.
    void DrawShadedTriangle(const float a[3], const float b[3], const float c[3]);
    // A line with colour and z interpolated between its ends, one pixel per
    // unit along its longer axis.
    void DrawLine(float x0, float y0, float z0, const RenderColour& c0, float x1, float y1, float z1,
                  const RenderColour& c1);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Row-major: 3 bytes (r, g, b) per pixel, and 1 byte of alpha.
    const std::vector<std::uint8_t>& Rgb() const { return rgb_; }
    const std::vector<std::uint8_t>& Alpha() const { return alpha_; }
    float Depth(int x, int y) const { return depth_[Index(x, y)]; }

private:
    std::size_t Index(int x, int y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
    }

    bool writeDepth_ = true;
    int width_;
    int height_;
    std::vector<std::uint8_t> rgb_;
    std::vector<std::uint8_t> alpha_;
    RenderColour base_{1.0f, 1.0f, 1.0f, 1.0f};
    RenderColour ambient_{1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<float> depth_;
};
