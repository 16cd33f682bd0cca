// "rename_toolpath": asks for a new name of the operation named by "UUID".
// An empty name gives the operation its kind's default name back. Every
// copy of the operation, in each set-up, takes the name.
#include "app/application.h"
#include "commands/command.h"
#include "commands/toolpath_param.h"

#include "camlib/cam_setup.h"
#include "camlib/machine_op.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rv/translate.h"

namespace {

class CCMDRenameToolpath : public CCAMCommand {
public:
    CCMDRenameToolpath() : CCAMCommand(kStateAll, "rename_toolpath", false) {}

    Result Run(CRivelto* app, CRiveltoDoc* doc, const json_value& params) override
    {
        const std::string id = ToolpathIdParam(params);
        if (id.empty()) return Result::Error("No toolpath ID.");
        const std::shared_ptr<CJob> job = doc->GetJob();
        const std::shared_ptr<CMachineOp> op = FindOperationById(job, id);
        if (!op) return Result::Error("Toolpath not found");
        std::wstring name = op->GetName();
        if (!app->GetText(TranslateText("Enter new toolpath name"), name)) return Result::Ok();
        // The copy a two-sided job keeps in its second set-up (same id) is
        // renamed too, so that the list and both programs agree. The name is
        // saved with the job.
        for (const auto& setup : job->GetSetups()) {
            for (const auto& held : setup->GetOperations())
                if (held->GetId() == id) held->SetName(name);
        }
        job->MarkModified();
        return Result::Ok();
    }
};

CCMDRenameToolpath theRenameToolpathCommand;

}  // namespace
