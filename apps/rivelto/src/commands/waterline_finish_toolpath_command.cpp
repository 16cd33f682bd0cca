// "waterline_finish_toolpath": makes a waterline (constant height) finish
// operation (rvOpWaterline) or edits the one named by "UUID", through the
// waterline dialog (UiHost::EditWaterlineFinishToolpath), and hands it to
// the job after OK with arc fitting off. A new operation starts from the
// saved "waterlineFinishDefaults" with the heavy-cut suggestion's step down,
// rates and spindle speed for its tool; the dialog's tool choice uses the
// light one. Exclusive; offered in every state.
#include "app/application.h"
#include "commands/command.h"
#include "commands/toolpath_param.h"
#include "commands/toolpath_pattern.h"
#include "dialog_logic/waterline_values.h"
#include "ui/ui_host.h"

#include "camlib/feeds_speeds.h"
#include "camlib/material.h"
#include "camlib/op_waterline.h"
#include "camlib/tool.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rv/dimension.h"
#include "rv/str.h"
#include "rv/translate.h"

#include <memory>
#include <string>

namespace {

// A new waterline finish as the dialog first shows it: the saved defaults,
// then the cutting values suggested for its tool.
std::shared_ptr<rvOpWaterline> NewWaterline(CRivelto& app, CRiveltoDoc& doc)
{
    auto op = std::make_shared<rvOpWaterline>();
    const std::shared_ptr<CTool> tool = StartNewOperation(app.GetPreferences(), doc.GetToolLibrary(), *op, true);
    const CutParameters cut = GetCutParametersHeavy(app.GetSelectedMachine(), doc.GetMaterial(), tool, false);
    op->SetFeedrate(Dimension::MM(cut.feedrate));
    op->SetPlungerate(Dimension::MM(cut.plungerate));
    op->SetRPM(TruncatedRPM(cut.rpm));
    op->SetStepdown(Dimension::MM(cut.stepdown));
    return op;
}

class CCMDWaterlineFinishToolpath : public CCAMCommand {
public:
    CCMDWaterlineFinishToolpath() : CCAMCommand(kStateAll, "waterline_finish_toolpath", false) {}

    // Failed with "No file loaded." without a part and with "Invalid
    // machine operation." when "UUID" names no waterline finish; cancelled,
    // changing nothing, when the user cancels.
    Result Run(CRivelto* app, CRiveltoDoc* doc, const json_value& params) override
    {
        if (!HasGeometry(*doc)) return Result::Error(ToNarrow(TranslateText("No file loaded.")));
        const std::shared_ptr<CJob> job = doc->GetJob();
        const std::string id = ToolpathIdParam(params);
        std::shared_ptr<rvOpWaterline> op;
        if (id.empty()) {
            op = NewWaterline(*app, *doc);
        } else {
            op = std::dynamic_pointer_cast<rvOpWaterline>(FindOperationById(job, id));
            if (!op) return Result::Error(ToNarrow(TranslateText("Invalid machine operation.")));
        }

        WaterlineDialogValues values = WaterlineValuesOf(*op, app->GetDisplayMM());
        // A tool taken over from the saved defaults or kept in the job stands
        // for the library's tool of its number.
        const ToolChoiceServices tools =
            LibraryToolChoice(*app, *doc, &GetCutParametersLight, *op, values, &ApplyWaterlineToolChoice);
        if (!Ui().EditWaterlineFinishToolpath(values, tools))
            return Result::Cancelled();
        WriteWaterlineValues(values, *op);
        AcceptOperation(app->GetPreferences(), *job, op);
        return Result::Ok();
    }
};

CCMDWaterlineFinishToolpath theWaterlineFinishToolpathCommand;

}  // namespace
