// "open_image_file": a picture (BMP, JPEG or PNG) becomes the document's
// part as a height relief. The user sets the relief's size, height range,
// sampling resolution and which end of the grey scale is high in the image
// settings dialog; the relief is filled on a worker under the progress
// dialog "Load Image", then installed, and the job is reset around it. No
// orientation command follows and "replace" is not read: a picture always
// resets the job.
//
// Parameters:
//   "filename"  UTF-8 path; the user is asked for a file when it is missing
//               or empty, and a cancelled dialog cancels the command.
//
// A file that is no picture the program reads (another kind, damaged, over
// the size the relief allows) or a picture under 2 × 2 pixels is refused
// before the dialog with "File could not be oppened" and the reason. A
// fill that is cancelled or runs out of memory ends as "Error reading image
// file.". Either way the document is left as it was.
#include "app/app_window.h"
#include "app/application.h"
#include "commands/command.h"
#include "commands/fit_after_load.h"
#include "commands/image_import.h"
#include "dialog_logic/image_settings_fields.h"
#include "ui/ui_host.h"

#include "rivelto/document.h"
#include "rivelto/event_watcher.h"
#include "rivelto/relief_model.h"
#include "rivelto/relief_picture.h"
#include "rv/dimension.h"
#include "rv/json_value.h"
#include "rv/progress.h"
#include "rv/str.h"
#include "rv/translate.h"

#include <memory>
#include <new>
#include <string>

namespace {

constexpr const char* kOpenFailed = "File could not be oppened";

// The dialog's window onto the settings: the Y size shown keeps the
// picture's proportions; the accepted values go back into the record, the
// resolution only when resizing is allowed (-1 otherwise), then the lower
// limits.
bool AskImageSettings(UiHost& ui, ImageImportSettings& settings, int width, int height)
{
    ImageSettingsValues values;
    values.imageWidth = width;
    values.imageHeight = height;
    values.xSize = settings.xSize;
    values.ySize = settings.xSize * height / width;
    values.zSize = settings.zSize;
    values.pixelsPerMM = settings.pixelsPerMM;
    values.allowResize = settings.allowResize;
    values.blackIsLow = settings.blackIsLow;
    values.displayMM = settings.displayMM;
    if (!ui.EditImageSettings(values)) return false;
    settings.xSize = values.xSize;
    settings.ySize = values.ySize;
    settings.zSize = values.zSize;
    settings.blackIsLow = values.blackIsLow;
    settings.allowResize = values.allowResize;
    settings.pixelsPerMM = values.allowResize ? values.pixelsPerMM : -1.0;
    ClampImageImportSettings(settings);
    ui.Yield();
    return true;
}

class CCMDOpenImage : public CCAMCommand {
public:
    CCMDOpenImage() : CCAMCommand(kStateAll, "open_image_file", false) {}

    Result Run(CRivelto* app, CRiveltoDoc* doc, const json_value& params) override
    {
        std::string path;
        params.Get("filename").GetString(path, false);
        if (path.empty())
            path = WideToUtf8Copy(
                app->AskOpenFileName(L"Image files (*.bmp *.png *.jpg)|*.bmp;*.png;*.jpg;*.jpeg"));
        if (path.empty()) return Result::Cancelled();

        ImageImportSettings settings;
        settings.pixelsPerMM = kDefaultImagePixelsPerMM;
        settings.displayMM = app->GetDisplayMM();

        ReliefPicture picture;
        std::string error;
        try {
            if (!ReadReliefPicture(path, picture, error))
                return Result::Error(std::string(kOpenFailed) + "\n" + error);
        } catch (const std::bad_alloc&) {
            return Result::Error(std::string(kOpenFailed) + "\nNot enough memory for the picture");
        }
        if (picture.Width() < 2 || picture.Height() < 2)
            return Result::Error(std::string(kOpenFailed) + "\nThe picture must be at least 2 x 2 pixels");

        auto relief = std::make_shared<rvReliefModel>();
        if (!AskImageSettings(Ui(), settings, picture.Width(), picture.Height())) return Result::Cancelled();
        if (const auto target = ImageReductionTarget(settings, picture.Width(), picture.Height());
            target && (target->width < 2 || target->height < 2))
            return Result::Error("The chosen resolution leaves the picture under 2 x 2 pixels");

        bool built = false;
        const ReliefImageFill fill = CurrentReliefImageFill();
        RunWithProgress(
            [&](std::shared_ptr<rv::progress> progress) {
                try {
                    built = fill(picture, settings, *relief, progress);
                } catch (const std::bad_alloc&) {
                    built = false;  // the relief is dropped; the document never saw it
                }
            },
            "Load Image");
        if (!built) return Result::Error("Error reading image file.");

        const std::shared_ptr<CRiveltoDoc> document = doc->shared_from_this();
        doc->SetGeometry(relief);
        BroadcastFileLoaded();
        CRiveltoDoc::ResetJobForGeometry(document, app->GetDefaultRetractHeight());
        if (AppWindow* window = app->GetMainFrame()) {
            window->AddRecentFile(Utf8ToWideCopy(path));
            window->OnGeometryLoaded();
        }
        FitViewAfterLoad(*app, Ui());
        return Result::Ok();
    }
};

CCMDOpenImage theOpenImageCommand;

}  // namespace
