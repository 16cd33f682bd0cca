// "SaveJob": writes the document to its current job file, asking for a name
// only when it has none (never saved or opened from a job file, or a part
// loaded since).
#include "app/app_window.h"
#include "app/application.h"
#include "commands/job_save.h"

namespace {

class CCMDSaveJob : public CJobSaveCommand {
public:
    CCMDSaveJob() : CJobSaveCommand(kStateAllButRelief, "SaveJob", false) {}

    Result Run(CRivelto* app, CRiveltoDoc* doc, const json_value&) override
    {
        std::wstring path;
        if (const AppWindow* window = app->GetMainFrame()) path = window->GetCurrentFile();
        if (path.empty()) path = AskJobFileName({}, {});
        if (path.empty()) return Result::Cancelled();
        return SaveTo(*app, doc, path);
    }
};

CCMDSaveJob theSaveJobCommand;

}  // namespace
