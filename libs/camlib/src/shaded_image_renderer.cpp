#include "camlib/shaded_image_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "raster_scan.h"
#include "rv/point.h"

namespace {

// Bits 0xCB189680: the depth of an empty pixel.
constexpr float kEmptyDepth = -1e7f;

float Limit(float v)
{
    return std::min(v, 255.0f);
}

// A colour byte from a component: truncated, kept within 0 .. 255.
std::uint8_t Byte(float v)
{
    const float t = std::trunc(v);
    if (!(t > 0.0f)) return 0;
    return t >= 255.0f ? 255 : static_cast<std::uint8_t>(t);
}

// The attribute the scan conversion carries: a depth and the colour
// components, unlimited while interpolated (a product such as 200 * 2 on the
// way to 200 * 2 / 4 must not saturate); limited when the pixel is plotted.
struct DepthColour {
    float z = 0.0f;
    float c[4] = {0.0f, 0.0f, 0.0f, 0.0f};

    DepthColour() = default;
    DepthColour(float depth, const RenderColour& colour) : z(depth), c{colour.r, colour.g, colour.b, colour.a} {}

    template <class Op>
    DepthColour Map(const DepthColour& o, Op op) const
    {
        DepthColour out;
        out.z = op(z, o.z);
        for (int k = 0; k < 4; ++k) out.c[k] = op(c[k], o.c[k]);
        return out;
    }
    DepthColour operator+(const DepthColour& o) const { return Map(o, [](float a, float b) { return a + b; }); }
    DepthColour operator-(const DepthColour& o) const { return Map(o, [](float a, float b) { return a - b; }); }
    DepthColour operator*(double s) const
    {
        return Map(*this, [s](float a, float) { return static_cast<float>(a * s); });
    }
    DepthColour operator/(double s) const
    {
        return Map(*this, [s](float a, float) { return static_cast<float>(a / s); });
    }
    RenderColour Colour() const { return {c[0], c[1], c[2], c[3]}; }
};

}  // namespace

RenderColour::RenderColour(float red, float green, float blue, float alpha)
    : r(Limit(red)), g(Limit(green)), b(Limit(blue)), a(Limit(alpha))
{
}

RenderColour RenderColour::operator+(const RenderColour& o) const
{
    return {r + o.r, g + o.g, b + o.b, a + o.a};
}

RenderColour RenderColour::operator-(const RenderColour& o) const
{
    return {r - o.r, g - o.g, b - o.b, a - o.a};
}

RenderColour RenderColour::operator*(double s) const
{
    return {static_cast<float>(r * s), static_cast<float>(g * s), static_cast<float>(b * s),
            static_cast<float>(a * s)};
}

ShadedImageRenderer::ShadedImageRenderer(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      rgb_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 3, 0),
      alpha_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0),
      depth_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), kEmptyDepth)
{
}

void ShadedImageRenderer::Clear()
{
    std::fill(depth_.begin(), depth_.end(), kEmptyDepth);
    std::fill(alpha_.begin(), alpha_.end(), std::uint8_t{0});
}

void ShadedImageRenderer::Plot(int x, int y, float z, const RenderColour& colour)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const std::size_t i = Index(x, y);
    if (!(z > depth_[i])) return;
    if (writeDepth_) depth_[i] = z;
    rgb_[3 * i] = Byte(colour.r);
    rgb_[3 * i + 1] = Byte(colour.g);
    rgb_[3 * i + 2] = Byte(colour.b);
    alpha_[i] = 255;
}

void ShadedImageRenderer::DrawTriangle(float x0, float y0, float z0, const RenderColour& c0, float x1, float y1,
                                       float z1, const RenderColour& c1, float x2, float y2, float z2,
                                       const RenderColour& c2)
{
    using cam::raster::Edge;
    // Pixel positions far beyond the image are held at +-2^31 so that the
    // clipped scan stays finite.
    auto pixel = [](float v) -> std::int64_t {
        if (std::isnan(v)) return -1;
        return static_cast<std::int64_t>(std::trunc(std::clamp(v, -2147483648.0f, 2147483520.0f)));
    };
    const std::int64_t px[3] = {pixel(x0), pixel(x1), pixel(x2)};
    const std::int64_t py[3] = {pixel(y0), pixel(y1), pixel(y2)};
    const DepthColour attr[3] = {DepthColour(z0, c0), DepthColour(z1, c1), DepthColour(z2, c2)};
    Edge<DepthColour> edges[3];
    for (int k = 0; k < 3; ++k) {
        const int n = (k + 1) % 3;
        edges[k] = cam::raster::MakeEdge(px[k], py[k], attr[k], px[n], py[n], attr[n]);
    }
    auto plot = [this](int x, int y, const DepthColour& a) { Plot(x, y, a.z, a.Colour()); };
    const int tall = cam::raster::TallestEdge(edges);
    cam::raster::FillBetween(edges[tall], edges[(tall + 1) % 3], width_, height_, false, plot);
    cam::raster::FillBetween(edges[tall], edges[(tall + 2) % 3], width_, height_, false, plot);
}

void ShadedImageRenderer::DrawShadedTriangle(const float a[3], const float b[3], const float c[3])
{
    const Point pa(a[0], a[1], a[2]), pb(b[0], b[1], b[2]), pc(c[0], c[1], c[2]);
    Point n = (pa - pb).Cross(pc - pb);
    if (!n.TryMakeUnit()) return;
    const RenderColour colour = base_ * std::fabs(n.z) + ambient_;
    DrawTriangle(a[0], a[1], a[2], colour, b[0], b[1], b[2], colour, c[0], c[1], c[2], colour);
}

void ShadedImageRenderer::DrawLine(float x0, float y0, float z0, const RenderColour& c0, float x1, float y1, float z1,
                                   const RenderColour& c1)
{
    auto plot = [this](int x, int y, const DepthColour& a) { Plot(x, y, a.z, a.Colour()); };
    cam::raster::DrawLine(x0, y0, DepthColour(z0, c0), x1, y1, DepthColour(z1, c1), width_, height_, plot);
}
