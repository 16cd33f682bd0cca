// "pencil_finish_toolpath": makes a pencil finishing operation (rvOpPencil,
// the tool run along the concave edges of the part) or edits the one named
// by "UUID", through the pencil dialog (UiHost::EditPencilToolpath), and
// hands it to the job after OK. A new operation starts from the saved
// "pencilFinishDefaults" with the light-cut suggestion for its tool. The
// parameters the dialog does not show (full retracts, arc fitting) keep the
// defaults' or the edited operation's values. Exclusive; offered in every
// state.
#include "app/application.h"
#include "commands/command.h"
#include "commands/toolpath_param.h"
#include "commands/toolpath_pattern.h"
#include "dialog_logic/pencil_values.h"
#include "ui/ui_host.h"

#include "camlib/feeds_speeds.h"
#include "camlib/op_pencil.h"
#include "camlib/tool.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rv/dimension.h"
#include "rv/str.h"
#include "rv/translate.h"

#include <memory>
#include <string>

namespace {

// A new pencil operation as the dialog first shows it: the saved defaults,
// then the rates and spindle speed suggested for its tool.
std::shared_ptr<rvOpPencil> NewPencil(CRivelto& app, CRiveltoDoc& doc)
{
    auto op = std::make_shared<rvOpPencil>();
    const std::shared_ptr<CTool> tool = StartNewOperation(app.GetPreferences(), doc.GetToolLibrary(), *op, true);
    const CutParameters cut = GetCutParametersLight(app.GetSelectedMachine(), doc.GetMaterial(), tool, false);
    op->SetFeedrate(Dimension::MM(cut.feedrate));
    op->SetPlungerate(Dimension::MM(cut.plungerate));
    op->SetRPM(TruncatedRPM(cut.rpm));
    return op;
}

class CCMDPencilFinishToolpath : public CCAMCommand {
public:
    CCMDPencilFinishToolpath() : CCAMCommand(kStateAll, "pencil_finish_toolpath", false) {}

    // Failed with "No file loaded" without a part; cancelled, changing
    // nothing, when "UUID" names no pencil operation or the user cancels.
    Result Run(CRivelto* app, CRiveltoDoc* doc, const json_value& params) override
    {
        if (!HasGeometry(*doc)) return Result::Error(ToNarrow(TranslateText("No file loaded")));
        const std::shared_ptr<CJob> job = doc->GetJob();
        const std::string id = ToolpathIdParam(params);
        std::shared_ptr<rvOpPencil> op;
        if (id.empty()) {
            op = NewPencil(*app, *doc);
        } else {
            op = std::dynamic_pointer_cast<rvOpPencil>(FindOperationById(job, id));
            if (!op) return Result::Cancelled();
        }

        PencilDialogValues values = PencilValuesOf(*op, app->GetDisplayMM());
        // A tool taken over from the saved defaults or kept in the job stands
        // for the library's tool of its number.
        const ToolChoiceServices tools =
            LibraryToolChoice(*app, *doc, &GetCutParametersLight, *op, values, &ApplyPencilToolChoice);
        if (!Ui().EditPencilToolpath(values, tools))
            return Result::Cancelled();
        WritePencilValues(values, *op);
        AcceptOperation(app->GetPreferences(), *job, op);
        return Result::Ok();
    }
};

CCMDPencilFinishToolpath thePencilFinishToolpathCommand;

}  // namespace
