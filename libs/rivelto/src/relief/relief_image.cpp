// The relief's height image and its PNG file.
#include "rivelto/relief_image.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "rv/grey_png.h"

ReliefRange GetReliefRange(const ReliefGrid& grid, ReliefCellValue value)
{
    constexpr double kUnset = std::numeric_limits<double>::quiet_NaN();
    ReliefRange range{kUnset, kUnset};
    const int w = grid.Width(), h = grid.Height();
    for (int iy = 0; iy < h; ++iy)
        for (int ix = 0; ix < w; ++ix) {
            const double v = grid.GetData(ix, iy).*value;
            if (std::isnan(range.lowest) || v < range.lowest) range.lowest = v;
            if (std::isnan(range.highest) || v > range.highest) range.highest = v;
        }
    return range;
}

ReliefPicture MakeReliefImage(const ReliefGrid& grid, ReliefCellValue value)
{
    const ReliefRange range = GetReliefRange(grid, value);
    const int w = std::max(grid.Width(), 0), h = std::max(grid.Height(), 0);
    ReliefPicture picture(w, h);
    if (w == 0 || h == 0 || range.lowest == range.highest) return picture;
    const double scale = 255.0 / (range.highest - range.lowest);
    for (int iy = 0; iy < h; ++iy)
        for (int ix = 0; ix < w; ++ix) {
            const double v = std::min(255.0, std::max(0.0, (grid.GetData(ix, iy).*value - range.lowest) * scale));
            const auto g = static_cast<unsigned char>(v);
            picture.SetPixel(ix, h - 1 - iy, g, g, g);
        }
    return picture;
}

bool rvReliefModel::SaveAsPng(std::string path) const
{
    const std::shared_ptr<ReliefGrid> grid = GetGrid();
    if (!grid) return false;
    const ReliefPicture picture = MakeReliefImage(*grid, &ReliefPoint::z);
    if (!picture.IsValid()) return false;
    // The three channels are equal: the file holds one.
    std::vector<unsigned char> grey(static_cast<std::size_t>(picture.PixelCount()));
    const std::vector<unsigned char>& rgb = picture.Bytes();
    for (std::size_t i = 0; i < grey.size(); ++i) grey[i] = rgb[3 * i];
    return rv::WriteGreyPng(path, picture.Width(), picture.Height(), grey);
}
