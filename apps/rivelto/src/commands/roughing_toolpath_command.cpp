// "roughing_toolpath": makes a roughing operation (rvOpRough, roughing by
// levels) or edits the one named by "UUID", through the roughing dialog
// (UiHost::EditRoughToolpath), and hands it to the job after OK. A new
// operation starts from the saved "roughDefaults" with the heavy-cut
// suggestion for its tool and the material's finish allowance as the stock
// to leave. Exclusive; offered in every state.
#include "app/application.h"
#include "commands/command.h"
#include "commands/toolpath_param.h"
#include "commands/toolpath_pattern.h"
#include "dialog_logic/rough_values.h"
#include "ui/ui_host.h"

#include "camlib/feeds_speeds.h"
#include "camlib/material.h"
#include "camlib/rough_op.h"
#include "camlib/tool.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rv/dimension.h"
#include "rv/str.h"
#include "rv/translate.h"

#include <memory>
#include <string>

namespace {

// A new roughing operation as the dialog first shows it: the saved
// defaults, then the cutting values suggested for its tool, then the stock
// to leave from the material (which keeps its finish allowance in inches).
std::shared_ptr<rvOpRough> NewRoughing(CRivelto& app, CRiveltoDoc& doc)
{
    auto op = std::make_shared<rvOpRough>();
    const std::shared_ptr<CTool> tool = StartNewOperation(app.GetPreferences(), doc.GetToolLibrary(), *op, true);
    const CMaterial material = doc.GetMaterial();
    const CutParameters cut = GetCutParametersHeavy(app.GetSelectedMachine(), material, tool, false);
    op->SetFeedrate(Dimension::MM(cut.feedrate));
    op->SetPlungerate(Dimension::MM(cut.plungerate));
    op->SetRPM(TruncatedRPM(cut.rpm));
    op->SetStepover(Dimension::MM(cut.stepover));
    op->SetStepdown(Dimension::MM(cut.stepdown));
    op->SetStockToLeave(Dimension::MM(material.finishAllowance * 25.4));
    return op;
}

class CCMDRoughingToolpath : public CCAMCommand {
public:
    CCMDRoughingToolpath() : CCAMCommand(kStateAll, "roughing_toolpath", false) {}

    // Failed with "No file loaded" without a part; cancelled, changing
    // nothing, when "UUID" names no roughing operation or the user cancels.
    Result Run(CRivelto* app, CRiveltoDoc* doc, const json_value& params) override
    {
        if (!HasGeometry(*doc)) return Result::Error(ToNarrow(TranslateText("No file loaded")));
        const std::shared_ptr<CJob> job = doc->GetJob();
        const std::string id = ToolpathIdParam(params);
        std::shared_ptr<rvOpRough> op;
        if (id.empty()) {
            op = NewRoughing(*app, *doc);
        } else {
            op = std::dynamic_pointer_cast<rvOpRough>(FindOperationById(job, id));
            if (!op) return Result::Cancelled();
        }

        RoughDialogValues values = RoughValuesOf(*op, app->GetDisplayMM());
        // A tool taken over from the saved defaults or kept in the job stands
        // for the library's tool of its number.
        const ToolChoiceServices tools =
            LibraryToolChoice(*app, *doc, &GetCutParametersHeavy, *op, values, &ApplyRoughToolChoice);
        if (!Ui().EditRoughToolpath(values, tools))
            return Result::Cancelled();
        WriteRoughValues(values, *op);
        AcceptOperation(app->GetPreferences(), *job, op);
        return Result::Ok();
    }
};

CCMDRoughingToolpath theRoughingToolpathCommand;

}  // namespace
