// "cutout_toolpath": makes a 2-D cut-out operation (rvOp2D, the part cut
// free from the stock along its outline and through-openings) or edits the
// one named by "UUID", through the cut-out dialog
// (UiHost::EditCutoutToolpath), and hands it to the job after OK. A new
// operation starts from the saved "twoDFinishDefaults" (tool and climb)
// with the cut-out suggestion for its tool, a ramp entry at 3 degrees.
// After OK the operation also takes the job's tolerance, its ramp feed rate
// equals its feed rate, and arc fitting and full retracts only are off; a
// cancelled dialog changes nothing. Exclusive; offered in every state.
#include "app/application.h"
#include "commands/command.h"
#include "commands/toolpath_param.h"
#include "commands/toolpath_pattern.h"
#include "dialog_logic/cutout_values.h"
#include "ui/ui_host.h"

#include "camlib/feeds_speeds.h"
#include "camlib/op_cutout.h"
#include "camlib/tool.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rv/dimension.h"
#include "rv/str.h"
#include "rv/translate.h"

#include <memory>
#include <string>

namespace {

// The ramp angle every new cut-out opens with, degrees.
constexpr double kNewCutoutRampAngle = 3.0;

// A new cut-out as the dialog first shows it: the saved defaults, then the
// cutting values suggested for its tool, entered by a ramp.
std::shared_ptr<rvOp2D> NewCutout(CRivelto& app, CRiveltoDoc& doc)
{
    auto op = std::make_shared<rvOp2D>();
    const std::shared_ptr<CTool> tool = StartNewOperation(app.GetPreferences(), doc.GetToolLibrary(), *op, true);
    const CutParameters cut = GetCutParametersCutout(app.GetSelectedMachine(), doc.GetMaterial(), tool, false);
    op->SetFeedrate(Dimension::MM(cut.feedrate));
    op->SetPlungerate(Dimension::MM(cut.plungerate));
    op->SetRPM(TruncatedRPM(cut.rpm));
    op->SetStepdown(Dimension::MM(cut.stepdown));
    op->SetRampAngle(kNewCutoutRampAngle);
    op->SetRampEntry(true);
    return op;
}

class CCMDCutoutToolpath : public CCAMCommand {
public:
    CCMDCutoutToolpath() : CCAMCommand(kStateAll, "cutout_toolpath", false) {}

    // Failed with "No file loaded." without a part and with "No valid
    // toolpath." when "UUID" names no cut-out; cancelled, changing nothing,
    // when the user cancels.
    Result Run(CRivelto* app, CRiveltoDoc* doc, const json_value& params) override
    {
        if (!HasGeometry(*doc)) return Result::Error(ToNarrow(TranslateText("No file loaded.")));
        const std::shared_ptr<CJob> job = doc->GetJob();
        const std::string id = ToolpathIdParam(params);
        std::shared_ptr<rvOp2D> op;
        if (id.empty()) {
            op = NewCutout(*app, *doc);
        } else {
            op = std::dynamic_pointer_cast<rvOp2D>(FindOperationById(job, id));
            if (!op) return Result::Error(ToNarrow(TranslateText("No valid toolpath.")));
        }

        CutoutDialogValues values = CutoutValuesOf(*op, app->GetDisplayMM());
        // A tool taken over from the saved defaults or kept in the job stands
        // for the library's tool of its number.
        const ToolChoiceServices tools =
            LibraryToolChoice(*app, *doc, &GetCutParametersHeavy, *op, values, &ApplyCutoutToolChoice);
        if (!Ui().EditCutoutToolpath(values, tools))
            return Result::Cancelled();
        WriteCutoutValues(values, *op);
        AcceptOperation(app->GetPreferences(), *job, op);
        return Result::Ok();
    }
};

CCMDCutoutToolpath theCutoutToolpathCommand;

}  // namespace
