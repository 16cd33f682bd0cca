// The PNG form of a height map. The encoder is stb_image_write, compiled
// here with private linkage, so its process-wide options (the vertical flip
// among them) belong to this file alone and are never changed: the rows are
// put in picture order before encoding, and several threads may encode at
// once.
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "camlib/triangle_rasterizer.h"
#include "rv/platform/replacing_file.h"

#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

void AppendBytes(void* context, void* data, int size)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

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

    std::string png;
    if (stbi_write_png_to_func(AppendBytes, &png, w, h, 1, pixels.data(), w) == 0 || png.empty()) return false;

    rv::platform::ReplacingFile file;
    if (!file.Open(path)) return false;
    if (std::fwrite(png.data(), 1, png.size(), file.Stream()) != png.size()) {
        file.Discard();
        return false;
    }
    return file.Commit();
}
