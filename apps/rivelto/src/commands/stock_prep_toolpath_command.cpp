// "StockPrepToolpath": makes a stock-edge preparation operation
// (rvOpStockEdgePrep, the sides of the stock squared down to a depth) or
// edits the one named by "UUID". The dialog (UiHost::EditStockPrepToolpath)
// edits a copy of the operation's whole parameter block, which replaces the
// operation's after OK. A new operation starts from the saved
// "stockEdgePrepDefaults" with the heavy-cut suggestion for its tool.
// Exclusive; offered in every state.
#include "app/application.h"
#include "commands/command.h"
#include "commands/toolpath_param.h"
#include "commands/toolpath_pattern.h"
#include "dialog_logic/stock_prep_values.h"
#include "ui/ui_host.h"

#include "camlib/feeds_speeds.h"
#include "camlib/op_stock_edge_prep.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rv/str.h"
#include "rv/translate.h"

#include <memory>
#include <string>

namespace {

class CCMDStockPrepToolpath : public CCAMCommand {
public:
    CCMDStockPrepToolpath() : CCAMCommand(kStateAll, "StockPrepToolpath", false) {}

    // Failed with "No file loaded" without a part; cancelled, changing
    // nothing, when "UUID" names no stock-edge preparation operation or the
    // user cancels.
    Result Run(CRivelto* app, CRiveltoDoc* doc, const json_value& params) override
    {
        if (!HasGeometry(*doc)) return Result::Error(ToNarrow(TranslateText("No file loaded")));
        const std::shared_ptr<CJob> job = doc->GetJob();
        const std::string id = ToolpathIdParam(params);
        std::shared_ptr<rvOpStockEdgePrep> op;
        if (id.empty()) {
            op = std::make_shared<rvOpStockEdgePrep>();
            const std::shared_ptr<CTool> tool = StartNewOperation(app->GetPreferences(), doc->GetToolLibrary(), *op, false);
            op->ApplyCutParameters(app->GetSelectedMachine(), doc->GetMaterial(), tool);
        } else {
            op = std::dynamic_pointer_cast<rvOpStockEdgePrep>(FindOperationById(job, id));
            if (!op) return Result::Cancelled();
        }

        StockPrepDialogValues values;
        values.displayMM = app->GetDisplayMM();
        values.parameters = op->GetParameters();
        // A tool taken over from the saved defaults or kept in the job stands
        // for the library's tool of its number.
        const ToolChoiceServices tools = LibraryToolChoice(*app, *doc, &GetCutParametersHeavy, *op,
                                                           values.parameters, &ApplyStockPrepToolChoice);
        if (!Ui().EditStockPrepToolpath(values, tools))
            return Result::Cancelled();
        op->SetParameters(values.parameters);
        // Edited or new, the operation goes to the job again, so that the
        // copy a two-sided job keeps in its second set-up takes the edit.
        AcceptOperation(app->GetPreferences(), *job, op);
        return Result::Ok();
    }
};

CCMDStockPrepToolpath theStockPrepToolpathCommand;

}  // namespace
