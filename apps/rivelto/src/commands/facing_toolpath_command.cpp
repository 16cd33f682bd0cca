// "facing_toolpath": makes a facing operation (rvOpFace, the top of the
// stock milled flat) or edits the one named by "UUID". The dialog
// (UiHost::EditFacingToolpath) edits a copy of the operation's whole
// parameter block, which replaces the operation's after OK. A new operation
// starts from the saved "faceDefaults" with the heavy-cut suggestion for
// its tool. Exclusive; offered in every state.
#include "app/application.h"
#include "commands/command.h"
#include "commands/toolpath_param.h"
#include "commands/toolpath_pattern.h"
#include "dialog_logic/facing_values.h"
#include "ui/ui_host.h"

#include "camlib/feeds_speeds.h"
#include "camlib/op_face.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rv/str.h"
#include "rv/translate.h"

#include <memory>
#include <string>

namespace {

class CCMDFacingToolpath : public CCAMCommand {
public:
    CCMDFacingToolpath() : CCAMCommand(kStateAll, "facing_toolpath", false) {}

    // Failed with "No file loaded" without a part and with "No toolpath."
    // when "UUID" names no facing operation; cancelled, changing nothing,
    // when the user cancels.
    Result Run(CRivelto* app, CRiveltoDoc* doc, const json_value& params) override
    {
        if (!HasGeometry(*doc)) return Result::Error(ToNarrow(TranslateText("No file loaded")));
        const std::shared_ptr<CJob> job = doc->GetJob();
        const std::string id = ToolpathIdParam(params);
        std::shared_ptr<rvOpFace> op;
        if (id.empty()) {
            op = std::make_shared<rvOpFace>();
            const std::shared_ptr<CTool> tool = StartNewOperation(app->GetPreferences(), doc->GetToolLibrary(), *op, false);
            op->ApplyCutParameters(app->GetSelectedMachine(), doc->GetMaterial(), tool);
        } else {
            op = std::dynamic_pointer_cast<rvOpFace>(FindOperationById(job, id));
            if (!op) return Result::Error(ToNarrow(TranslateText("No toolpath.")));
        }

        FacingDialogValues values;
        values.displayMM = app->GetDisplayMM();
        values.parameters = op->GetParameters();
        // A tool taken over from the saved defaults or kept in the job stands
        // for the library's tool of its number.
        const ToolChoiceServices tools =
            LibraryToolChoice(*app, *doc, &GetCutParametersHeavy, *op, values.parameters, &ApplyFacingToolChoice);
        if (!Ui().EditFacingToolpath(values, tools))
            return Result::Cancelled();
        op->SetParameters(values.parameters);
        // Edited or new, the operation goes to the job again, so that the
        // copy a two-sided job keeps in its second set-up takes the edit.
        AcceptOperation(app->GetPreferences(), *job, op);
        return Result::Ok();
    }
};

CCMDFacingToolpath theFacingToolpathCommand;

}  // namespace
