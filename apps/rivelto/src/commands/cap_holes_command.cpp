// "capholes": closes round holes of the part that a roughing pass would
// dive into. The holes are found in the part's edges and tested with two
// drops (a cutter a little narrower and one a little wider than the hole);
// the hole list, always in millimetres, shows them (with markers in the
// view) while the user switches them on and off; on OK the chosen holes get
// flat caps, one cap object for the whole run, and every operation is
// marked for recalculation. No undo entry: "removecaps" takes the caps away.
// Exclusive; offered in every job on a mesh part.
#include "app/app_window.h"
#include "app/application.h"
#include "commands/command.h"
#include "commands/drill_holes.h"
#include "commands/find_part_holes.h"
#include "commands/hole_caps.h"
#include "commands/hole_list_wait.h"
#include "ui/ui_host.h"

#include "camlib/hole.h"
#include "camlib/stock.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rv/str.h"
#include "rv/translate.h"

#include <memory>
#include <vector>

namespace {

// White lines; grey see-through cylinders, the selected hole's red.
const HoleMarkerLook kCapMarkerLook{100, scene_color(1.0f, 1.0f, 1.0f, 1.0f), scene_color(0.9f, 0.9f, 0.9f, 0.35f),
                                 scene_color(1.0f, 0.2f, 0.2f, 0.8f)};

class CCMDCapHoles : public CCAMCommand {
public:
    CCMDCapHoles() : CCAMCommand(kStateAllButRelief, "capholes", false) {}

    Result Run(CRivelto* app, CRiveltoDoc* doc, const json_value&) override
    {
        const auto model = std::dynamic_pointer_cast<CPolygonModel2>(doc->GetGeometry());
        if (!model) return Result::Error("Cap Holes requires a polygon model");

        Point partMin, partMax;
        model->GetBounds(partMin, partMax);
        const std::shared_ptr<CJob> job = doc->GetJob();
        const std::shared_ptr<CStock> stock = job ? job->GetStock() : nullptr;
        const BoundingBox markerBox = DrillMarkerBox(BoundingBox(partMin, partMax), stock.get());

        std::vector<hole> holes;
        if (!FindAndTestHoles(Ui(), *model, partMin.z, kCapTestSpread, holes)) {
            app->ShowError(TranslateText("No holes were detected"));
            return Result::Ok();
        }

        // The list always shows millimetres, whatever the display unit.
        UiHost::HoleListSettings settings;
        settings.displayMM = true;
        settings.diameterTolerance = kSameDiameterTolerance;
        settings.topZ = partMax.z;
        settings.bottomZ = partMin.z;
        if (!WaitForHoleList(Ui(), app->GetMainFrame(), settings, holes, markerBox, kCapMarkerLook))
            return Result::Ok();

        if (std::shared_ptr<rvPolygonObject> cap = MakeHoleCaps(holes)) {
            model->AddObject(std::move(cap));
            if (job) job->PartChangedInPlace();
        } else if (job) {
            job->InvalidateAll();
        }
        if (AppWindow* window = app->GetMainFrame()) window->RequestRedraw();
        return Result::Ok();
    }
};

CCMDCapHoles theCapHolesCommand;

}  // namespace
