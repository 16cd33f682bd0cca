#include "support/picture_files.h"

#include <algorithm>
#include <cmath>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace rivelto::test {

namespace {

void Append(void* context, void* data, int size)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

}  // namespace

int ConeOnRampGrey(int x, int y, int w, int h)
{
    const double ramp = 40.0 + 100.0 * x / (w - 1);
    const double radius = 0.35 * h;
    const double d = std::hypot(x - 0.5 * (w - 1), y - 0.5 * (h - 1));
    const double cone = d < radius ? 110.0 * (1.0 - d / radius) : 0.0;
    return std::clamp(static_cast<int>(std::lround(ramp + cone)), 0, 255);
}

ReliefPicture ConeOnRamp(int w, int h)
{
    std::vector<unsigned char> rgb;
    rgb.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) rgb.insert(rgb.end(), 3, static_cast<unsigned char>(ConeOnRampGrey(x, y, w, h)));
    return ReliefPicture(w, h, std::move(rgb));
}

void ConeOnRampRange(int w, int h, int& lowest, int& highest)
{
    lowest = 255;
    highest = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int g = ConeOnRampGrey(x, y, w, h);
            lowest = std::min(lowest, g);
            highest = std::max(highest, g);
        }
}

std::string EncodePicture(const ReliefPicture& picture, PictureKind kind)
{
    std::string out;
    const int w = picture.Width();
    const int h = picture.Height();
    const unsigned char* pixels = picture.Bytes().data();
    switch (kind) {
    case PictureKind::Png: stbi_write_png_to_func(Append, &out, w, h, 3, pixels, w * 3); break;
    case PictureKind::Bmp: stbi_write_bmp_to_func(Append, &out, w, h, 3, pixels); break;
    case PictureKind::Jpeg: stbi_write_jpg_to_func(Append, &out, w, h, 3, pixels, 100); break;
    }
    return out;
}

const char* PictureExtension(PictureKind kind)
{
    switch (kind) {
    case PictureKind::Png: return "png";
    case PictureKind::Bmp: return "bmp";
    case PictureKind::Jpeg: return "jpg";
    }
    return "";
}

}  // namespace rivelto::test
