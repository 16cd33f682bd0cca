// "SaveJobAs": writes the document to a job file the user names, the dialog
// opening on the current job file's folder and name.
#include "app/app_window.h"
#include "app/application.h"
#include "commands/job_save.h"

namespace {

class CCMDSaveJobAs : public CJobSaveCommand {
public:
    CCMDSaveJobAs() : CJobSaveCommand(kStateAllButRelief, "SaveJobAs", false) {}

    Result Run(CRivelto* app, CRiveltoDoc* doc, const json_value&) override
    {
        std::wstring folder, name;
        if (const AppWindow* window = app->GetMainFrame()) {
            const std::wstring current = window->GetCurrentFile();
            const std::size_t slash = current.find_last_of(L'/');
            if (slash == std::wstring::npos) {
                name = current;
            } else {
                folder = current.substr(0, slash);
                name = current.substr(slash + 1);
            }
        }
        const std::wstring path = AskJobFileName(folder, name);
        if (path.empty()) return Result::Cancelled();
        return SaveTo(*app, doc, path);
    }
};

CCMDSaveJobAs theSaveJobAsCommand;

}  // namespace
