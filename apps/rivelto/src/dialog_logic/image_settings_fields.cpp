/*
 * Links the picture dialog's size and density fields and decides what pressing OK leads to. Each
 * linking function works from the picture's pixel counts plus the one value just typed, and gives
 * nothing for input it cannot divide by. CheckImageSettings works on its own copy, adjusts it and
 * returns it with the verdict of the first test that applies, so the caller's values change only
 * if it takes the copy over.
 */
#include "dialog_logic/image_settings_fields.h"

#include "app/unit_constants.h"
#include "rv/translate.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

using rivelto_units::kMMPerInch;

namespace {

bool IsPositive(double value)
{
    // Infinity passes a plain comparison with 0 and would turn a density into 0, so it is refused
    // along with NaN.
    return std::isfinite(value) && value > 0.0;
}

// trunc(value) as a pixel count that an int holds; a count beyond the
// refused side is kept just beyond it.
int PixelCount(double value)
{
    const double count = std::trunc(value);
    // The negated comparison is true for NaN as well, so NaN ends on the refused side and never
    // reaches the cast.
    if (!(count < kImageMaxReliefSide)) return kImageMaxReliefSide;
    // Converting a double outside int's range is undefined, so very negative counts are raised to
    // the lowest int first.
    return static_cast<int>(std::max(count, static_cast<double>(std::numeric_limits<int>::min())));
}

}  // namespace

double ImageDensityShown(double pixelsPerMM, bool displayMM)
{
    return displayMM ? pixelsPerMM : pixelsPerMM * kMMPerInch;
}

double ImageDensityFromShown(double shown, bool displayMM)
{
    return displayMM ? shown : shown / kMMPerInch;
}

std::optional<double> ImageYForX(const ImageSettingsValues& values, double xSize)
{
    if (!IsPositive(xSize) || values.imageWidth <= 0 || values.imageHeight <= 0) return std::nullopt;
    // The cast keeps the ratio from being an integer division: a 600 by 400 picture at X 90 gives
    // Y 60, where 400 / 600 in ints would give 0.
    return xSize * (static_cast<double>(values.imageHeight) / values.imageWidth);
}

std::optional<double> ImageXForY(const ImageSettingsValues& values, double ySize)
{
    if (!IsPositive(ySize) || values.imageWidth <= 0 || values.imageHeight <= 0) return std::nullopt;
    return ySize * (static_cast<double>(values.imageWidth) / values.imageHeight);
}

std::optional<double> ImageDensityForX(const ImageSettingsValues& values, double xSize)
{
    if (!IsPositive(xSize)) return std::nullopt;
    // The picture's width is not tested: a width of 0 gives density 0, which CheckImageSettings
    // refuses unless another is entered.
    return values.imageWidth / xSize;
}

std::optional<ImageSizes> ImageSizesForDensity(const ImageSettingsValues& values, double pixelsPerMM)
{
    if (!IsPositive(pixelsPerMM)) return std::nullopt;
    return ImageSizes{values.imageWidth / pixelsPerMM, values.imageHeight / pixelsPerMM};
}

ImageSettingsCheck CheckImageSettings(ImageSettingsValues values, bool resizeTicked)
{
    // NaN is refused here too.
    if (!(values.pixelsPerMM > 0.0)) return {ImageSettingsVerdict::DensityNotPositive, values};
    if (resizeTicked) {
        // Runs after the check above, so a density of 0 is refused rather than lifted to 1, while
        // 0.5 becomes 1. The counts below use the raised density: X 30.25 at density 2 is 60.5,
        // kept as 60 pixels.
        values.pixelsPerMM = std::max(1.0, values.pixelsPerMM);
        values.imageWidth = PixelCount(values.xSize * values.pixelsPerMM);
        values.imageHeight = PixelCount(values.ySize * values.pixelsPerMM);
    }
    values.allowResize = resizeTicked;
    if (values.imageWidth >= kImageMaxReliefSide || values.imageHeight >= kImageMaxReliefSide)
        return {ImageSettingsVerdict::TooLarge, values};
    // Both limits are per millimetre, but they differ: 300 per inch is about 11.81, so a density
    // of 11.9 is questioned in inch display and accepted in millimetres.
    const double limit = values.displayMM ? kImageHighDensityMM : kImageHighDensityInch;
    if (values.pixelsPerMM > limit) return {ImageSettingsVerdict::AskHighDensity, values};
    return {ImageSettingsVerdict::Accept, values};
}

std::wstring ImageSettingsCaption()
{
    return TranslateText("Open Bitmap");
}

std::wstring ImageDimensionsMessage()
{
    return TranslateText("Image dimensions must be greater than zero");
}

std::wstring ImageDensityNotPositiveMessage()
{
    return TranslateText("Pixels per In/MM must be greater than zero");
}

std::wstring ImageTooLargeMessage()
{
    return TranslateText("The settings chosen will create a relief with a dimension > ") +
           std::to_wstring(kImageMaxReliefSide) + L" " +
           TranslateText("pixels.\n  Please adjust settings to reduce relief size.");
}

std::wstring ImageHighDensityQuestion(bool displayMM)
{
    // The numbers 12 and 300 are spelled out in the texts and must follow kImageHighDensityMM and
    // kImageHighDensityInch if those change.
    return displayMM ? TranslateText("Excessive memory use and calculation time can result if more than 12 "
                                     "pixels/MM are used.  Do you want to continue?")
                     : TranslateText("Excessive memory use and calculation time can result if more than 300 "
                                     "pixels/inch are used.  Do you want to continue?");
}

std::wstring ImageUnitsLabel(bool displayMM)
{
    return displayMM ? TranslateText("Units are MM") : TranslateText("Units are Inch");
}

std::wstring ImageDensityLabel(bool displayMM)
{
    return displayMM ? TranslateText("Pixels/MM") : TranslateText("Pixels/Inch");
}
