// A relief's heights from its picture.
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "relief/relief_values.h"
#include "rivelto/relief_model.h"
#include "rv/almost_equal.h"
#include "rv/assert.h"
#include "rv/exception.h"
#include "rv/perf_timer.h"
#include "rv/progress.h"

using rivelto_relief::IsPositiveFinite;

namespace {

// Fills grid (the picture's size) with the heights of the picture: two
// passes of one progress step per row. False when cancelled; the grid then
// holds a part of the work.
bool FillHeights(const ReliefPicture& picture, double zSize, bool invert, rv::progress& progress, ReliefGrid& grid)
{
    const int w = picture.Width();
    const int h = picture.Height();
    const double scale = (invert ? -zSize : zSize) / 256.0;
    std::optional<double> lowest;
    double highest = 0.0;
    for (int i = 0; i < h; ++i) {
        if (!progress.Step()) return false;
        // Picture row i (from the top) is grid row h − 1 − i.
        ReliefPoint* row = &grid.GetData(0, h - 1 - i);
        const unsigned char* pixel = picture.Pixel(0, i);
        for (int j = 0; j < w; ++j, pixel += 3) {
            const double grey = (pixel[0] + pixel[1] + pixel[2]) / 3.0;
            // The range is taken of the heights as stored: the second pass
            // then maps them onto exactly 0 to the Z size.
            const double v = static_cast<float>(grey * scale);
            row[j].z = static_cast<float>(v);
            if (!lowest) {
                lowest = v;
                highest = v;
            }
            lowest = std::min(*lowest, v);
            highest = std::max(highest, v);
        }
    }
    const double low = lowest.value_or(0.0);
    const double factor = AlmostEqual(low, highest) ? 0.0 : zSize / (highest - low);
    const float top = static_cast<float>(zSize);
    for (int iy = 0; iy < h; ++iy) {
        if (!progress.Step()) return false;
        ReliefPoint* row = &grid.GetData(0, iy);
        // (highest − lowest) × factor may round a hair above the Z size.
        for (int ix = 0; ix < w; ++ix) row[ix].z = std::min(static_cast<float>((row[ix].z - low) * factor), top);
    }
    return true;
}

}  // namespace

bool rvReliefModel::BuildHeights(double zSize, bool invert, std::shared_ptr<rv::progress> progress)
{
    RV_ASSERT(IsPositiveFinite(zSize));
    if (!progress) progress = MakeProgress();
    PerfTimer timer;
    timer.Start();
    const std::shared_ptr<const ReliefPicture> picture = image_;
    progress->Reset(2 * picture->Height());
    // Built aside and installed whole: a cancel leaves the grid as it was.
    auto grid = std::make_shared<ReliefGrid>(picture->Width(), picture->Height(), ReliefPoint{});
    if (!FillHeights(*picture, zSize, invert, *progress, *grid)) return false;
    InstallGrid(std::move(grid));
    progress->Finish();
    timer.Log("Time to build all points:");
    return true;
}

bool rvReliefModel::CreateFromImage(const ReliefPicture& picture, double cellSize, double zSize, bool invert,
                                    std::shared_ptr<rv::progress> progress)
{
    if (picture.Width() < 2 || picture.Height() < 2)
        throw rv::Exception("rvReliefModel::CreateFromImage - the picture must be at least 2 x 2 pixels");
    if (!IsPositiveFinite(cellSize))
        throw rv::Exception("rvReliefModel::CreateFromImage - the cell size must be positive");
    if (!IsPositiveFinite(zSize)) throw rv::Exception("rvReliefModel::CreateFromImage - the Z size must be positive");
    if (!progress) progress = MakeProgress();

    // Everything is had before anything changes: a failed allocation leaves
    // the relief as it was.
    auto image = std::make_shared<const ReliefPicture>(picture);
    auto grid = std::make_shared<ReliefGrid>(picture.Width(), picture.Height(), ReliefPoint{});

    PerfTimer timer;
    timer.Start();
    progress->Reset(2 * picture.Height());
    const bool built = FillHeights(*image, zSize, invert, *progress, *grid);
    // A cancelled build leaves a grid of zeros at the new size with the new
    // spacings and base point, and the previous picture.
    if (!built) {
        for (int iy = 0; iy < grid->Height(); ++iy) {
            ReliefPoint* row = &grid->GetData(0, iy);
            std::fill(row, row + grid->Width(), ReliefPoint{});
        }
    }
    dx_ = cellSize;
    dy_ = cellSize;
    base_ = Point(0, 0, 0);
    if (built) image_ = std::move(image);
    InstallGrid(std::move(grid));
    if (!built) return false;
    progress->Finish();
    timer.Log("Time to build all points:");
    return true;
}
