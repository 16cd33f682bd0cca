#include "view_core/texture_layout.h"

#include <cmath>

namespace {

bool IsWhole(float value)
{
    return value == std::floor(value);
}

int NextPowerOfTwo(int size)
{
    return 1 << static_cast<int>(std::ceil(std::log2(static_cast<float>(size))));
}

}  // namespace

TextureLayout LayoutTexture(int width, int height)
{
    TextureLayout layout;
    if (width <= 0 || height <= 0) return layout;
    layout.width = width;
    layout.height = height;
    const bool powers = IsWhole(std::log2(static_cast<float>(width))) && IsWhole(std::log2(static_cast<float>(height)));
    layout.textureWidth = powers ? width : NextPowerOfTwo(width);
    layout.textureHeight = powers ? height : NextPowerOfTwo(height);
    layout.uMax = static_cast<float>(width) / static_cast<float>(layout.textureWidth);
    layout.vMax = static_cast<float>(height) / static_cast<float>(layout.textureHeight);
    return layout;
}

std::vector<unsigned char> FillTexture(const unsigned char* rgb, const unsigned char* alpha,
                                       const TextureLayout& layout)
{
    const int channels = alpha ? 4 : 3;
    std::vector<unsigned char> texels(static_cast<std::size_t>(layout.textureWidth) * layout.textureHeight * channels,
                                      0);
    for (int k = 0; k < layout.height; ++k) {
        const int row = layout.height - 1 - k;
        for (int l = 0; l < layout.width; ++l) {
            const std::size_t pixel = static_cast<std::size_t>(row) * layout.width + l;
            unsigned char* texel = &texels[(static_cast<std::size_t>(k) * layout.textureWidth + l) * channels];
            texel[0] = rgb[pixel * 3];
            texel[1] = rgb[pixel * 3 + 1];
            texel[2] = rgb[pixel * 3 + 2];
            if (alpha) texel[3] = alpha[pixel];
        }
    }
    return texels;
}

bool RibbonQuad(const Point& a, const Point& b, double width, const Point& u, const Point& v,
                std::array<Point, 4>& corners)
{
    Point n = u.Cross(v);
    n.TryMakeUnit();
    const Point d = b - a;
    if (d.LengthSquared() == 0.0) return false;
    Point o = d.Cross(n);
    if (!o.TryMakeUnit()) return false;
    o *= width / 2;
    corners = {a + o, a - o, b - o, b + o};
    return true;
}
