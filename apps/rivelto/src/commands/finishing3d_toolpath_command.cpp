// "finishing3d_toolpath": makes a 3-D finish (rvOpFinish, the composite of
// a waterline finish of the steep walls, a parallel finish of the shallow
// areas and a pencil finish of the concave edges, with one tool) or edits
// the one named by "UUID", through the 3-D finish dialog
// (UiHost::EditFinishToolpath), and hands it to the job after OK. A new
// operation starts from the saved "compositeFinishDefaults" with the
// light-cut suggestion for its tool. The dialog offers only the 3-D finish
// type along X: an accepted operation gets both, while a cancelled edit
// leaves the operation as it was. Exclusive; offered in every state.
#include "app/application.h"
#include "commands/command.h"
#include "commands/toolpath_param.h"
#include "commands/toolpath_pattern.h"
#include "dialog_logic/finish_values.h"
#include "ui/ui_host.h"

#include "camlib/feeds_speeds.h"
#include "camlib/op_finish.h"
#include "camlib/tool.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rv/dimension.h"
#include "rv/str.h"
#include "rv/translate.h"

#include <memory>
#include <string>

namespace {

// A new 3-D finish as the dialog first shows it: the saved defaults, then
// the rates, spindle speed, stepover and depth per pass suggested for its
// tool.
std::shared_ptr<rvOpFinish> NewFinish(CRivelto& app, CRiveltoDoc& doc)
{
    auto op = std::make_shared<rvOpFinish>();
    const std::shared_ptr<CTool> tool = StartNewOperation(app.GetPreferences(), doc.GetToolLibrary(), *op, true);
    const CutParameters cut = GetCutParametersLight(app.GetSelectedMachine(), doc.GetMaterial(), tool, false);
    op->SetFeedrate(Dimension::MM(cut.feedrate));
    op->SetPlungerate(Dimension::MM(cut.plungerate));
    op->SetRPM(TruncatedRPM(cut.rpm));
    op->SetStepover(Dimension::MM(cut.stepover));
    op->SetStepdown(Dimension::MM(cut.stepdown));
    return op;
}

class CCMDFinishing3dToolpath : public CCAMCommand {
public:
    CCMDFinishing3dToolpath() : CCAMCommand(kStateAll, "finishing3d_toolpath", false) {}

    // Failed with "No file loaded." without a part and with "No toolpath to
    // edit." when "UUID" names no 3-D finish; cancelled, changing nothing,
    // when the user cancels.
    Result Run(CRivelto* app, CRiveltoDoc* doc, const json_value& params) override
    {
        if (!HasGeometry(*doc)) return Result::Error(ToNarrow(TranslateText("No file loaded.")));
        const std::shared_ptr<CJob> job = doc->GetJob();
        const std::string id = ToolpathIdParam(params);
        std::shared_ptr<rvOpFinish> op;
        if (id.empty()) {
            op = NewFinish(*app, *doc);
        } else {
            op = std::dynamic_pointer_cast<rvOpFinish>(FindOperationById(job, id));
            if (!op) return Result::Error(ToNarrow(TranslateText("No toolpath to edit.")));
        }

        FinishDialogValues values = FinishValuesOf(*op, app->GetDisplayMM());
        // A tool taken over from the saved defaults or kept in the job stands
        // for the library's tool of its number.
        const ToolChoiceServices tools =
            LibraryToolChoice(*app, *doc, &GetCutParametersLight, *op, values, &ApplyFinishToolChoice);
        if (!Ui().EditFinishToolpath(values, tools))
            return Result::Cancelled();
        WriteFinishValues(values, *op);
        AcceptOperation(app->GetPreferences(), *job, op);
        return Result::Ok();
    }
};

CCMDFinishing3dToolpath theFinishing3dToolpathCommand;

}  // namespace
