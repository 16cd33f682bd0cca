// "ScaleGeometry": the user scales the loaded part by a factor per axis in
// the scale dialog. A part that would outgrow the selected machine's travel
// is warned about: No shows the dialog again with the factors entered, any
// other answer goes on. The part is scaled about the origin, the stock
// fitted to it and program zero put at the front left of its top, as one
// undo step, "Scale Geometry", which gives the part and the job back as
// they were. A flip or quick-flip block resized with the part is named,
// and so is a Max Depth the user chose that the new stock is not deep
// enough for. Every toolpath
// is marked for recalculation, and the view is fitted to the part's new
// size. The dialog takes only factors above 0.
#include "app/app_window.h"
#include "app/application.h"
#include "commands/command.h"
#include "commands/edit_changes_text.h"
#include "commands/fit_after_load.h"
#include "dialog_logic/geometry_transform_values.h"
#include "ui/ui_host.h"

#include "camlib/machine.h"
#include "rivelto/document.h"
#include "rivelto/edit_changes.h"
#include "rivelto/geometry.h"
#include "rivelto/job.h"
#include "rv/bounding_box.h"
#include "rv/translate.h"

#include <memory>

namespace {

class CCMDScale : public CCAMCommand {
public:
    CCMDScale() : CCAMCommand(kStateAll, "ScaleGeometry", false) {}

    Result Run(CRivelto* app, CRiveltoDoc* doc, const json_value&) override
    {
        const std::shared_ptr<CGeometry> geometry = doc->GetGeometry();
        if (!geometry || geometry->IsEmpty()) return Result::Error("No file loaded.");

        const std::unique_ptr<UiHost::ScaleEditor> dialog = Ui().MakeScaleDialog();
        Point min;
        Point max;
        geometry->GetBounds(min, max);
        ScaleFactors factors;
        for (;;) {
            if (!dialog->Execute(factors)) return Result::Cancelled();
            const BoundingBox scaled(Point(min.x * factors.x, min.y * factors.y, min.z * factors.z),
                                     Point(max.x * factors.x, max.y * factors.y, max.z * factors.z));
            if (app->GetSelectedMachine().FitsBox(scaled, 1)) break;
            if (Ui().AskYesNo(TranslateText("The geometry will be larger than your machine.  Continue?"),
                              TranslateText("Warning")))
                break;
        }

        EditChanges changes;
        doc->PushUndo(
            CRiveltoDoc::ScaleGeometry(doc->shared_from_this(), factors.x, factors.y, factors.z, &changes));
        TellEditChanges(*app, changes);
        AppWindow* window = app->GetMainFrame();
        if (window) window->UpdateUndoMenuItem();
        doc->GetJob()->InvalidateAll();
        // The part has a new size: the view is fitted to it as after a load.
        FitViewAfterLoad(*app, Ui());
        return Result::Ok();
    }
};

CCMDScale theScaleCommand;

}  // namespace
