#pragma once
// Turning a picture into a relief: the settings the user chooses in the
// image settings dialog, the reduction of the picture to the chosen
// resolution and the relief's fill. Lengths are millimetres.
//
// Pure functions except BuildReliefFromImage, which fills the relief it is
// given; any thread (the image command fills on its worker).
#include <functional>
#include <memory>
#include <optional>

class ReliefPicture;
class rvReliefModel;

namespace rv {
class progress;
}

// The resolution offered when a picture is opened: 150 pixels per inch.
inline constexpr double kDefaultImagePixelsPerMM = 150.0 / 25.4;
// Lower limits put on the accepted sizes (mm), without a message.
inline constexpr double kMinImageXYSize = 2.0;
inline constexpr double kMinImageZSize = 0.2;

struct ImageImportSettings {
    double xSize = 200.0;  // width of the relief (mm)
    double ySize = 200.0;  // depth of the relief (mm); only informs the user
    double zSize = 10.0;   // height range of the relief (mm)
    // Sampling resolution (pixels per mm) when resizing is allowed; -1 after
    // the dialog when it is not (the picture keeps its pixels).
    double pixelsPerMM = 0.0;
    bool displayMM = true;    // the dialog's fields in millimetres, else inches
    bool allowResize = true;  // the picture may be reduced to the resolution
    bool blackIsLow = true;   // black pixels are the lowest points
};

// Raises X and Y to at least 2 mm and Z to at least 0.2 mm.
void ClampImageImportSettings(ImageImportSettings& settings);

struct PictureSize {
    int width = 0;
    int height = 0;
    bool operator==(const PictureSize&) const = default;
};

// The size a width × height picture is reduced to: trunc(X size × pixels per
// mm) columns and trunc(columns × height / width) rows, when resizing is
// allowed, the resolution is above 0, both are above 0 and the columns are
// fewer than the picture has; nothing otherwise (pictures are never
// enlarged).
std::optional<PictureSize> ImageReductionTarget(const ImageImportSettings& settings, int width, int height);

// The picture scaled to width × height (each at least 1) with nearest-pixel
// sampling: target pixel (x, y) takes source pixel (x·W / width,
// y·H / height), truncated. Rows are shared out over the thread pool.
ReliefPicture ReducePictureNearest(const ReliefPicture& picture, int width, int height);

// The relief's cell size along X and Y (mm): X size / (columns − 1), so that
// the relief spans exactly the X size. columns must be at least 2.
double ImageCellSize(double xSize, int columns);

// Reduces the picture when the settings call for it, then fills the relief
// from it (rvReliefModel::CreateFromImage): cell size from the final
// columns, heights from 0 to the Z size, black high unless black is low.
// True on success, false when the progress was cancelled. Throws
// rv::Exception for a picture (after any reduction) under 2 × 2 pixels and
// std::bad_alloc when memory runs out; the relief is then unchanged.
bool BuildReliefFromImage(const ReliefPicture& image, const ImageImportSettings& settings, rvReliefModel& relief,
                          std::shared_ptr<rv::progress> progress);

// The fill the image command runs on its worker: BuildReliefFromImage
// unless a test has put another in its place to provoke a failure.
// ReplaceReliefImageFill returns the fill it replaced; an empty function
// puts BuildReliefFromImage back. GUI thread only, never during a run.
using ReliefImageFill = std::function<bool(const ReliefPicture&, const ImageImportSettings&, rvReliefModel&,
                                           std::shared_ptr<rv::progress>)>;
ReliefImageFill ReplaceReliefImageFill(ReliefImageFill fill);
const ReliefImageFill& CurrentReliefImageFill();
