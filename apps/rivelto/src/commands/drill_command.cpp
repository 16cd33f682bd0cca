// "drill": drilling of the round holes of the loaded part. The holes are
// found in the part's edges and tested with two drops; the hole list shows
// them (and markers in the view) while the user switches them on and off;
// the chosen holes are grouped by diameter into drills, numbered apart from
// each other and from the job's other cutters, which the drill list sets
// up; the job gets a spot-drilling operation and one drilling operation per
// drill. The drills' settings are remembered per diameter in
// the preferences' "drills". Nothing changes in the job before both lists
// are confirmed. Exclusive; offered for a three-axis job on a mesh part.
#include "app/app_window.h"
#include "app/application.h"
#include "app/preferences.h"
#include "commands/command.h"
#include "commands/drill_holes.h"
#include "commands/find_part_holes.h"
#include "commands/hole_list_wait.h"
#include "commands/toolpath_param.h"
#include "ui/ui_host.h"

#include "camlib/hole.h"
#include "camlib/op_drilling.h"
#include "camlib/stock.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rv/str.h"
#include "rv/translate.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// White lines; grey cylinders, the selected hole's dark red.
const HoleMarkerLook kMarkerLook{120, scene_color(1.0f, 1.0f, 1.0f, 1.0f), scene_color(0.49f, 0.49f, 0.49f, 1.0f),
                                 scene_color(0.49f, 0.25f, 0.25f, 1.0f)};
// The test cutters are this much narrower and wider than a hole (a fraction
// of its diameter).
constexpr double kDrillTestSpread = 0.1;

class CCMDDrill : public CCAMCommand {
public:
    CCMDDrill() : CCAMCommand(kStateThreeAxisJob | kStatePolygonModel, "drill", false) {}

    Result Run(CRivelto* app, CRiveltoDoc* doc, const json_value& params) override
    {
        if (!ToolpathIdParam(params).empty()) return Result::Error(ToNarrow(TranslateText("Drill edit not supported")));
        const auto model = std::dynamic_pointer_cast<CPolygonModel2>(doc->GetGeometry());
        if (!model) return Result::Error(ToNarrow(TranslateText("No valid geometry.")));
        const std::shared_ptr<CJob> job = doc->GetJob();
        if (!job || job->GetSetupCount() == 0) return Result::Error(ToNarrow(TranslateText("Job has no setups")));

        const bool displayMM = app->GetDisplayMM();
        Point partMin, partMax;
        model->GetExtents(partMin, partMax);
        const std::shared_ptr<CStock> stock = job->GetStock();
        const BoundingBox markerBox = DrillMarkerBox(BoundingBox(partMin, partMax), stock.get());

        std::vector<hole> holes;
        if (!FindAndTestHoles(Ui(), *model, partMin.z, kDrillTestSpread, holes)) {
            app->ShowError(TranslateText("No holes were detected"));
            return Result::Ok();
        }

        UiHost::HoleListSettings settings;
        settings.displayMM = displayMM;
        settings.diameterTolerance = kSameDiameterTolerance;
        settings.topZ = partMax.z;
        settings.bottomZ = partMin.z;
        if (!WaitForHoleList(Ui(), app->GetMainFrame(), settings, holes, markerBox, kMarkerLook))
            return Result::Cancelled();

        std::vector<drill_group> groups = GroupHolesIntoDrills(holes);
        Preferences& prefs = app->GetPreferences();
        RecallDrillSettings(prefs.MarkDirty().Get("drills"), groups);
        NumberDrillTools(groups, JobCutters(*job));
        if (!Ui().SelectDrills(groups, displayMM)) return Result::Cancelled();
        StoreDrillSettings(prefs.MarkDirty()["drills"], groups);

        for (const drill_group& group : groups) {
            if (!group.enabled || group.holes.empty()) continue;
            if (const std::shared_ptr<rvOpDrilling> op = MakeDrillingOperation(group)) job->AddOperation(op);
        }
        return Result::Ok();
    }
};

CCMDDrill theDrillCommand;

}  // namespace
