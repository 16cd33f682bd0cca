// "open_rvf_file": a job file (".rvf") becomes the document: its part, job
// and material. The file is read on the command worker under a busy box;
// the reader installs everything or nothing, so a file that fails to load
// leaves the document as it was and the user is told why. Toolpaths that
// cannot be read are left out of an opened job, the user is told which, and
// the job stays modified, so that closing asks before a save makes the loss
// permanent. An opened job file is the current file, which "SaveJob" writes
// without asking.
//
// Parameters: "filename" (UTF-8 path; the user is asked for a file when it
// is missing or empty).
#include "app/app_window.h"
#include "app/application.h"
#include "commands/command.h"
#include "commands/fit_after_load.h"

#include "rivelto/document.h"
#include "rivelto/event_watcher.h"
#include "rivelto/job.h"
#include "rivelto/job_file.h"
#include "rv/json_value.h"
#include "rv/str.h"
#include "rv/translate.h"
#include "ui/ui_host.h"

#include <string>

namespace {

class CCMDOpenRvfFile : public CCAMCommand {
public:
    CCMDOpenRvfFile() : CCAMCommand(kStateAll, "open_rvf_file", false) {}

    Result Run(CRivelto* app, CRiveltoDoc* doc, const json_value& params) override
    {
        std::wstring path;
        params.Get("filename").GetString(path, false);
        if (path.empty()) path = app->AskOpenFileName(L"Rivelto Job (*.rvf)|*.rvf");
        if (path.empty()) return Result::Cancelled();

        bool loaded = false;
        std::wstring error;
        std::wstring leftOut;
        RunBusy([&] { loaded = LoadJobFile(doc, path, error, leftOut); }, "Loading RVF file...");
        if (!loaded) {
            Result result = Result::Error("Error loading job file:");
            result.AppendMessage("\n");
            result.AppendMessage(WideToUtf8Copy(error));
            return result;
        }

        BroadcastFileLoaded();
        if (AppWindow* window = app->GetMainFrame()) {
            window->AddRecentFile(path);
            window->OnGeometryLoaded();
            window->SetCurrentFile(path);
        }
        if (!leftOut.empty()) doc->GetJob()->MarkModified();
        if (AppWindow* window = app->GetMainFrame()) window->UpdateTitle();
        FitViewAfterLoad(*app, Ui());
        // One message for the file, naming it.
        if (!leftOut.empty()) Ui().ShowMessage(path + L"\n" + leftOut, TranslateText("Warning"));
        return Result::Ok();
    }
};

CCMDOpenRvfFile theOpenRvfFileCommand;

}  // namespace
