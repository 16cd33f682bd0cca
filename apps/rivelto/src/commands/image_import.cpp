#include "commands/image_import.h"

#include "rivelto/relief_model.h"
#include "rivelto/relief_picture.h"
#include "rv/parallel_for.h"
#include "rv/progress.h"

#include <algorithm>
#include <utility>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

void ClampImageImportSettings(ImageImportSettings& settings)
{
    // NaN never gets through: it compares false and is replaced.
    if (!(settings.xSize >= kMinImageXYSize)) settings.xSize = kMinImageXYSize;
    if (!(settings.ySize >= kMinImageXYSize)) settings.ySize = kMinImageXYSize;
    if (!(settings.zSize >= kMinImageZSize)) settings.zSize = kMinImageZSize;
}

std::optional<PictureSize> ImageReductionTarget(const ImageImportSettings& settings, int width, int height)
{
    if (!settings.allowResize || !(settings.pixelsPerMM > 0.0) || width <= 0 || height <= 0) return std::nullopt;
    const double columns = std::trunc(settings.xSize * settings.pixelsPerMM);
    // Beyond the picture's own width (or not finite): no reduction.
    if (!(columns < width)) return std::nullopt;
    const double rows = std::trunc(columns * (static_cast<double>(height) / width));
    if (columns <= 0.0 || rows <= 0.0) return std::nullopt;
    return PictureSize{static_cast<int>(columns), static_cast<int>(rows)};
}

ReliefPicture ReducePictureNearest(const ReliefPicture& picture, int width, int height)
{
    const int sourceWidth = picture.Width();
    const int sourceHeight = picture.Height();
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    // The source column of every target column, once.
    std::vector<int> columns(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x)
        columns[static_cast<std::size_t>(x)] =
            static_cast<int>(std::int64_t{x} * sourceWidth / width);
    const unsigned char* source = picture.Bytes().data();
    unsigned char* target = rgb.data();
    const std::size_t sourceRow = static_cast<std::size_t>(sourceWidth) * 3;
    const std::size_t targetRow = static_cast<std::size_t>(width) * 3;
    ParallelFor(
        height,
        [&](int begin, int end) {
            for (int y = begin; y < end; ++y) {
                const int sy = static_cast<int>(std::int64_t{y} * sourceHeight / height);
                const unsigned char* from = source + sourceRow * static_cast<std::size_t>(sy);
                unsigned char* to = target + targetRow * static_cast<std::size_t>(y);
                for (int x = 0; x < width; ++x, to += 3)
                    std::memcpy(to, from + static_cast<std::size_t>(columns[static_cast<std::size_t>(x)]) * 3, 3);
            }
        },
        -1);
    return ReliefPicture(width, height, std::move(rgb));
}

double ImageCellSize(double xSize, int columns)
{
    return xSize / (columns - 1);
}

bool BuildReliefFromImage(const ReliefPicture& image, const ImageImportSettings& settings, rvReliefModel& relief,
                          std::shared_ptr<rv::progress> progress)
{
    const std::optional<PictureSize> target = ImageReductionTarget(settings, image.Width(), image.Height());
    bool built = false;
    if (target) {
        const ReliefPicture reduced = ReducePictureNearest(image, target->width, target->height);
        built = relief.CreateFromImage(reduced, ImageCellSize(settings.xSize, reduced.Width()), settings.zSize,
                                       !settings.blackIsLow, progress);
    } else {
        built = relief.CreateFromImage(image, ImageCellSize(settings.xSize, image.Width()), settings.zSize,
                                       !settings.blackIsLow, progress);
    }
    if (progress) progress->Finish();
    return built;
}

namespace {

ReliefImageFill& InstalledFill()
{
    static ReliefImageFill fill = BuildReliefFromImage;
    return fill;
}

}  // namespace

ReliefImageFill ReplaceReliefImageFill(ReliefImageFill fill)
{
    ReliefImageFill previous = std::move(InstalledFill());
    InstalledFill() = fill ? std::move(fill) : ReliefImageFill(BuildReliefFromImage);
    return previous;
}

const ReliefImageFill& CurrentReliefImageFill()
{
    return InstalledFill();
}
