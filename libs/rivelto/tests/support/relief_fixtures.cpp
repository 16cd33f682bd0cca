#include "support/relief_fixtures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "rv/platform/processors.h"

namespace rivelto::test {

std::shared_ptr<rvReliefModel> MakeRelief(int w, int h, double dx, double dy, const Point& base,
                                          const CellHeight& height)
{
    auto relief = std::make_shared<rvReliefModel>();
    relief->CreateFromImage(ReliefPicture(w, h), dx, 1.0, false, nullptr);
    if (dy != dx) relief->Scale(1.0, dy / dx, 1.0);
    auto grid = std::make_shared<ReliefGrid>(w, h, ReliefPoint{});
    for (int iy = 0; iy < h; ++iy)
        for (int ix = 0; ix < w; ++ix) grid->GetData(ix, iy).z = static_cast<float>(height(ix, iy));
    relief->ReplaceGrid(grid);
    relief->Translate(base - relief->GetBasePoint());
    return relief;
}

ReliefPicture MakePicture(int w, int h, const PixelColour& colour)
{
    ReliefPicture picture(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char rgb[3] = {0, 0, 0};
            colour(x, y, rgb);
            picture.SetPixel(x, y, rgb[0], rgb[1], rgb[2]);
        }
    return picture;
}

double BumpyHeight(int ix, int iy, int w, int h, double amplitude)
{
    const double u = static_cast<double>(ix) / (w - 1);
    const double v = static_cast<double>(iy) / (h - 1);
    const double pi = std::numbers::pi;
    double z = 0.5 + 0.25 * std::sin(3 * pi * u) * std::cos(2 * pi * v) + 0.1 * std::sin(11 * pi * u * v);
    // A raised disc and a sunk square: steps.
    if ((u - 0.3) * (u - 0.3) + (v - 0.6) * (v - 0.6) < 0.02) z += 0.15;
    if (u > 0.6 && u < 0.8 && v > 0.2 && v < 0.35) z -= 0.2;
    return amplitude * std::clamp(z, 0.0, 1.0);
}

std::shared_ptr<rvReliefModel> MakeBumpyRelief(int w, int h, double dx, double dy, const Point& base,
                                               double amplitude)
{
    return MakeRelief(w, h, dx, dy, base, [=](int ix, int iy) { return BumpyHeight(ix, iy, w, h, amplitude); });
}

int ManyThreads()
{
    return std::max(4, rv::platform::UsableProcessorCount());
}

}  // namespace rivelto::test
