// "parallel_finish_toolpath": makes a parallel (raster) finish operation
// (rvOpParallelFinish) or edits the one named by "UUID", through the
// parallel finish dialog (UiHost::EditParallelFinishToolpath), and hands it
// to the job after OK. A new operation starts from the saved
// "parallelFinishDefaults" with the heavy-cut suggestion's rates, spindle
// speed and stepover for its tool. Exclusive; offered in every state.
#include "app/application.h"
#include "commands/command.h"
#include "commands/toolpath_param.h"
#include "commands/toolpath_pattern.h"
#include "dialog_logic/parallel_finish_values.h"
#include "ui/ui_host.h"

#include "camlib/feeds_speeds.h"
#include "camlib/material.h"
#include "camlib/op_parallel_finish.h"
#include "camlib/tool.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rv/dimension.h"
#include "rv/str.h"
#include "rv/translate.h"

#include <memory>
#include <string>

namespace {

// A new parallel finish as the dialog first shows it: the saved defaults,
// then the cutting values suggested for its tool.
std::shared_ptr<rvOpParallelFinish> NewParallelFinish(CRivelto& app, CRiveltoDoc& doc)
{
    auto op = std::make_shared<rvOpParallelFinish>();
    const std::shared_ptr<CTool> tool = StartNewOperation(app.GetPreferences(), doc.GetToolLibrary(), *op, true);
    const CutParameters cut = GetCutParametersHeavy(app.GetSelectedMachine(), doc.GetMaterial(), tool, false);
    op->SetFeedrate(Dimension::MM(cut.feedrate));
    op->SetPlungerate(Dimension::MM(cut.plungerate));
    op->SetRPM(TruncatedRPM(cut.rpm));
    op->SetStepover(Dimension::MM(cut.stepover));
    return op;
}

class CCMDParallelFinishToolpath : public CCAMCommand {
public:
    CCMDParallelFinishToolpath() : CCAMCommand(kStateAll, "parallel_finish_toolpath", false) {}

    // Failed with "No file loaded" without a part; cancelled, changing
    // nothing, when "UUID" names no parallel finish or the user cancels.
    // The dialog's tool choice uses the light-cut suggestion.
    Result Run(CRivelto* app, CRiveltoDoc* doc, const json_value& params) override
    {
        if (!HasGeometry(*doc)) return Result::Error(ToNarrow(TranslateText("No file loaded")));
        const std::shared_ptr<CJob> job = doc->GetJob();
        const std::string id = ToolpathIdParam(params);
        std::shared_ptr<rvOpParallelFinish> op;
        if (id.empty()) {
            op = NewParallelFinish(*app, *doc);
        } else {
            op = std::dynamic_pointer_cast<rvOpParallelFinish>(FindOperationById(job, id));
            if (!op) return Result::Cancelled();
        }

        ParallelDialogValues values = ParallelValuesOf(*op, app->GetDisplayMM());
        // A tool taken over from the saved defaults or kept in the job stands
        // for the library's tool of its number.
        const ToolChoiceServices tools =
            LibraryToolChoice(*app, *doc, &GetCutParametersLight, *op, values, &ApplyParallelToolChoice);
        if (!Ui().EditParallelFinishToolpath(values, tools))
            return Result::Cancelled();
        WriteParallelValues(values, *op);
        AcceptOperation(app->GetPreferences(), *job, op);
        return Result::Ok();
    }
};

CCMDParallelFinishToolpath theParallelFinishToolpathCommand;

}  // namespace
