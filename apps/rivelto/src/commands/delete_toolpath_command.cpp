// "DeleteToolpath": removes one operation of the job, named by "UUID", from
// every set-up, or, without an id, every operation of the job; each after
// the user confirmed. No undo entry: the question says so.
#include "app/application.h"
#include "commands/command.h"
#include "commands/toolpath_param.h"
#include "commands/with_value.h"

#include "camlib/machine_op.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rv/translate.h"

namespace {

class CCMDDeleteToolpath : public CCAMCommand {
public:
    CCMDDeleteToolpath() : CCAMCommand(kStateAll, "DeleteToolpath", false) {}

    Result Run(CRivelto* app, CRiveltoDoc* doc, const json_value& params) override
    {
        const std::string id = ToolpathIdParam(params);
        const std::shared_ptr<CJob> job = doc->GetJob();
        if (id.empty()) {
            if (app->AskYesNo(TranslateText("Are you sure you want to delete all toolpaths?  This cannot be undone."),
                              TranslateText("Confirm")))
                job->ClearOperations();
            return Result::Ok();
        }
        const std::shared_ptr<CMachineOp> op = FindOperationById(job, id);
        if (!op) return Result::Error("Toolpath not found");
        const std::wstring question =
            WithValue(TranslateText("Are you sure you want to delete '{}'?  This cannot be undone."), op->GetName());
        if (app->AskYesNo(question, TranslateText("Confirm"))) job->RemoveOperation(op);
        return Result::Ok();
    }
};

CCMDDeleteToolpath theDeleteToolpathCommand;

}  // namespace
