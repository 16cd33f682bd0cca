// The PNG form of a height map: grey levels from the lowest cell (black) to
// the highest (white), the map's last row at the top of the picture.
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "camlib/triangle_rasterizer.h"
#include "rv/grey_png.h"

namespace {

// trunc((v - lowest) * scale) as a byte; NaN cells are black.
unsigned char GreyLevel(float v, double lowest, double scale)
{
    const double g = std::trunc((static_cast<double>(v) - lowest) * scale);
    if (!(g > 0.0)) return 0;
    if (g >= 255.0) return 255;
    return static_cast<unsigned char>(g);
}

}  // namespace

bool TriangleRasterizer::WritePng(const std::string& path) const
{
    const CZData<float>& cells = map_->Data();
    const int w = cells.Width(), h = cells.Height();
    if (w <= 0 || h <= 0) return false;
    // The encoder counts bytes in int.
    if (static_cast<double>(w + 1) * h > 0x7fffffff / 2) return false;

    bool any = false;
    double lowest = 0.0, highest = 0.0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double v = cells.GetData(x, y);
            if (std::isnan(v)) continue;
            if (!any || v < lowest) lowest = v;
            if (!any || v > highest) highest = v;
            any = true;
        }
    const double scale = highest == lowest ? 1.0 : 255.0 / (highest - lowest);

    // Picture row r is map row h - 1 - r.
    std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        unsigned char* row = pixels.data() + static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w);
        for (int x = 0; x < w; ++x) row[x] = GreyLevel(cells.GetData(x, y), lowest, scale);
    }

    return rv::WriteGreyPng(path, w, h, pixels);
}
