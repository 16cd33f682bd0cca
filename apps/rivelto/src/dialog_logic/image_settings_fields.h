#pragma once
// The image settings dialog's values and the rules that link its fields:
// the X and Y sizes keep the picture's proportions, and while the picture
// may not be resized the pixel density is the picture's width over the X
// size (so typing one of them sets the other). OK checks the density, the
// size of the relief it makes and asks before costly densities.
//
// Lengths are millimetres, the density pixels per millimetre; the dialog
// shows lengths in the display units and the density per millimetre or per
// inch (25.4 mm). Pure functions, safe on any thread. The window is
// dialogs/image_settings_dialog.h.
#include <optional>
#include <string>

// A relief side the dialog refuses: this many pixels or more.
inline constexpr int kImageMaxReliefSide = 90000;
// Densities above these are questioned on OK (pixels per mm; 300 per inch).
inline constexpr double kImageHighDensityMM = 12.0;
inline constexpr double kImageHighDensityInch = 300.0 / 25.4;
// The key of the remembered answer of both density questions.
inline constexpr const char* kImageDensityQuestionName = "DPITooHigh";

struct ImageSettingsValues {
    int imageWidth = 0;   // pixels; the reduction target after OK with Allow Resize
    int imageHeight = 0;  // pixels; likewise
    double xSize = 0.0;   // mm
    double ySize = 0.0;   // mm
    double zSize = 0.0;   // mm
    double pixelsPerMM = 0.0;
    bool allowResize = false;
    bool blackIsLow = true;  // "Black is Z-"
    bool displayMM = true;
};

// The density as the field shows it (per inch in inch display) and back.
double ImageDensityShown(double pixelsPerMM, bool displayMM);
double ImageDensityFromShown(double shown, bool displayMM);

// The Y size that keeps the picture's proportions for an X size, and the
// other way round; nothing when the size typed is not above 0 (0 is what a
// text that is not a number reads as) or the picture has no pixel, so that
// the linked field stays as it was.
std::optional<double> ImageYForX(const ImageSettingsValues& values, double xSize);
std::optional<double> ImageXForY(const ImageSettingsValues& values, double ySize);
// The density that keeps the picture's pixels over an X size (image width
// / X size); nothing when the X size is not above 0.
std::optional<double> ImageDensityForX(const ImageSettingsValues& values, double xSize);
// The X and Y sizes of the picture's pixels at a density (pixels per mm);
// nothing when the density is not above 0.
struct ImageSizes {
    double xSize = 0.0;
    double ySize = 0.0;
};
std::optional<ImageSizes> ImageSizesForDensity(const ImageSettingsValues& values, double pixelsPerMM);

// What OK does with the values read from the fields.
enum class ImageSettingsVerdict {
    Accept,              // the dialog closes with OK
    DensityNotPositive,  // "Pixels per In/MM must be greater than zero"; stays open
    TooLarge,            // a side of 90000 pixels or more; stays open
    AskHighDensity,      // the density question; Yes (or a stored Yes) closes with OK
};
struct ImageSettingsCheck {
    ImageSettingsVerdict verdict = ImageSettingsVerdict::Accept;
    // The values after OK's changes: with Allow Resize ticked the density is
    // at least 1 and the image size is the target's (trunc(X × density) by
    // trunc(Y × density)); allow resize recorded.
    ImageSettingsValues values;
};
// values holds what was read from the fields (density per mm); resizeTicked
// is the Allow Resize box.
ImageSettingsCheck CheckImageSettings(ImageSettingsValues values, bool resizeTicked);

// The dialog's texts, translated.
std::wstring ImageSettingsCaption();         // "Open Bitmap", of every message box
std::wstring ImageDimensionsMessage();       // a picture without pixels
std::wstring ImageDensityNotPositiveMessage();
std::wstring ImageTooLargeMessage();
std::wstring ImageHighDensityQuestion(bool displayMM);
std::wstring ImageUnitsLabel(bool displayMM);    // "Units are MM" / "Units are Inch"
std::wstring ImageDensityLabel(bool displayMM);  // "Pixels/MM" / "Pixels/Inch"
