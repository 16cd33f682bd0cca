// "open_step_file": the solids of a STEP file become the document's part,
// one polygon object per solid (step/step_reader.h). The file's numbers are
// millimetres, so no units question is asked. The job is reset for the new
// part (or, with "replace", keeps its operations, has its stock refitted
// and keeps only the selections that are on the new part, as one undo
// step; a quick-flip block's fit is judged once the part is oriented);
// then the view is fitted and the orientation command queued.
// Reading and meshing run on the GUI thread, without a busy box.
//
// Parameters (both optional):
//   "filename"  UTF-8 path; the user is asked for a file when it is missing
//               or empty
//   "replace"   true (a boolean): keep the job around the new part
//
// A file that gives no solid (unreadable, not STEP, surfaces only) is the
// error "The file contained no geometry" and leaves the document as it was;
// a STEP file that is damaged or cut short says so instead. A damaged file
// that gives some of its solids is opened with those, and a warning says
// "N of M solids could not be read" (M counts every solid the file
// declares).
#include "app/app_window.h"
#include "app/application.h"
#include "commands/command.h"
#include "commands/fit_after_load.h"
#include "commands/loaded_part.h"
#include "commands/with_value.h"
#include "step/step_reader.h"
#include "ui/ui_host.h"

#include "rivelto/document.h"
#include "rivelto/msf_model.h"
#include "rivelto/polygon_model.h"
#include "rv/dimension.h"
#include "rv/json_value.h"
#include "rv/str.h"
#include "rv/translate.h"

#include <memory>
#include <string>

namespace {

// The error of a STEP file that gave no solid because it is damaged.
constexpr const char* kDamagedStepMessage = "The STEP file is damaged or cut short.";

// "N of M solids could not be read", translated.
std::wstring UnreadSolidsText(const StepSolidCount& solids)
{
    return WithValues(TranslateText("{} of {} solids could not be read"),
                      {std::to_wstring(solids.notRead), std::to_wstring(solids.inFile)});
}

class CCMDOpenStepFile : public CCAMCommand {
public:
    CCMDOpenStepFile() : CCAMCommand(kStateAll, "open_step_file", false) {}

    Result Run(CRivelto* app, CRiveltoDoc* doc, const json_value& params) override
    {
        std::string path;
        params.Get("filename").GetString(path, false);
        if (path.empty()) path = WideToUtf8Copy(app->AskOpenFileName(L"Step files (*.step)|*.step"));
        if (path.empty()) return Result::Cancelled();
        bool replace = false;
        params.Get("replace").GetBool(replace, false);

        StepSolidCount solids;
        const std::shared_ptr<CPolygonModel2> model = LoadStepModel(path, &solids);
        if (!model) return Result::Error(solids.damaged ? kDamagedStepMessage : kNoGeometryMessage);

        InstallLoadedPart(*app, *doc, model, Utf8ToWideCopy(path), replace, true);

        if (AppWindow* window = app->GetMainFrame()) {
            window->RequestFitToWindow();
            window->RequestRedraw();
        }
        // The window lays itself out around the new part before the
        // deferred fit measures it.
        Ui().Yield();
        FitViewAfterLoad(*app, Ui());
        // A damaged file may give only some of its solids: the part is
        // opened with those, and the user is told.
        if (solids.notRead > 0) app->ShowWarning(UnreadSolidsText(solids));

        json_value orientParams;
        orientParams["fileUnitsFixed"].SetBool(true);
        app->QueueCommand("orientgeometry", orientParams);
        return Result::Ok();
    }
};

CCMDOpenStepFile theOpenStepFileCommand;

}  // namespace
