// "definestock2": the user sets the block of material the job is cut from,
// as a size per axis and six margins around the part's bounding box, in the
// stock dialog (dialog_logic/stock_fields.h). On OK the block is checked
// against the selected machine's travel (a question, not an error), then it
// replaces the job's stock as one undo step "SetStock", which also places
// program zero again by the job's codes and marks every operation. A Max
// Depth the user chose that the new stock is not deep enough for becomes
// the stock's height, and the user is told. The
// part's holding tabs are rebuilt against the job's stock as it then is,
// after Cancel too.
//
// A quick-flip job gets its stock from the quick-flip command: this one
// only queues "QuickFlip" for it.
//
// Lengths are millimetres in the model's frame; the dialog shows them in
// the display units.
#include "app/app_window.h"
#include "app/application.h"
#include "commands/command.h"
#include "commands/edit_changes_text.h"
#include "dialog_logic/stock_fields.h"
#include "ui/ui_host.h"

#include "camlib/machine.h"
#include "camlib/stock.h"
#include "rivelto/document.h"
#include "rivelto/edit_changes.h"
#include "rivelto/geometry.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/undo.h"
#include "rv/bounding_box.h"
#include "rv/translate.h"

#include <memory>

namespace {

class CCMDDefineStock2 : public CCAMCommand {
public:
    CCMDDefineStock2() : CCAMCommand(kStateAll, "definestock2", false) {}

    Result Run(CRivelto* app, CRiveltoDoc* doc, const json_value&) override
    {
        const std::shared_ptr<CJob> job = doc->GetJob();
        if (job->IsQuickFlip()) {
            app->QueueCommand("QuickFlip");
            return Result::Ok();
        }
        const std::shared_ptr<CGeometry> geometry = doc->GetGeometry();
        if (!geometry) return Result::Error("No valid geometry.");
        if (geometry->IsEmpty()) return Result::Error("No file loaded.");

        const std::shared_ptr<CStock> stock = job->GetStock();
        const std::unique_ptr<UiHost::StockEditor> dialog = Ui().MakeStockDialog();
        const BoundingBox part = geometry->GetBoundsFiltered(true);
        const BoundingBox current = stock->GetBounds();
        // Every showing starts from the unchanged stock: a stock the user
        // would not have on this machine brings the dialog back without the
        // rejected edits.
        for (;;) {
            StockValues values = StockValuesFromBoxes(part, current, app->GetDisplayMM());
            if (!dialog->Execute(values)) break;
            const BoundingBox box = StockBoxFromValues(part, values);
            if (!app->GetSelectedMachine().FitsBox(box, 1) &&
                !Ui().AskYesNo(TranslateText("The stock is larger than your machine.  Continue?"),
                               TranslateText("Warning")))
                continue;
            EditChanges changes;
            if (auto entry = CRiveltoDoc::MakeStockUndo(doc->shared_from_this(), stock->FromBox(box), &changes))
                doc->PushUndo(std::move(entry));
            TellEditChanges(*app, changes);
            break;
        }

        RebuildSupports(*doc);
        if (AppWindow* window = app->GetMainFrame()) window->RequestRedraw();
        return Result::Ok();
    }

private:
    // The part's holding tabs made again to reach the job's stock.
    void RebuildSupports(CRiveltoDoc& doc)
    {
        const auto model = std::dynamic_pointer_cast<CPolygonModel2>(doc.GetGeometry());
        if (!model || model->GetSupportCount() <= 0) return;
        const auto busy = Ui().ShowBusyBox(TranslateText("Rebuilding Geometry Supports"));
        model->RebuildSupports(doc.GetJob()->GetStock()->GetBounds());
    }
};

CCMDDefineStock2 theDefineStock2Command;

}  // namespace
