// "drill": drilling of the round holes of the loaded part. The holes are
// found in the part's edges and tested with two drops; the hole list shows
// them (and markers in the view) while the user switches them on and off;
// the chosen holes are grouped by diameter into drills, which the drill
// list sets up; the job gets a spot-drilling operation and one drilling
// operation per drill. The drills' settings are remembered per diameter in
// the preferences' "drills". Nothing changes in the job before both lists
// are confirmed. Exclusive; offered for a three-axis job on a mesh part.
#include "app/app_window.h"
#include "app/application.h"
#include "app/preferences.h"
#include "commands/command.h"
#include "commands/drill_holes.h"
#include "commands/toolpath_param.h"
#include "ui/ui_host.h"
#include "view_core/scene.h"
#include "view_core/shape_builders.h"

#include "camlib/cl_geometry.h"
#include "camlib/op_drilling.h"
#include "camlib/stock.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object_build.h"
#include "rv/progress.h"
#include "rv/str.h"
#include "rv/translate.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

// The longest wait for an event between two looks at the hole list.
constexpr std::chrono::milliseconds kHoleListPoll{30};
// Side pieces of a marker cylinder.
constexpr int kMarkerSegments = 120;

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
        markerTop_ = markerBox.max.z;
        markerBottom_ = markerBox.min.z;

        std::vector<hole> holes;
        for (const auto& object : model->GetObjectList()) FindHoles(object, holes, 0.0, kHoleSearchTolerance);
        if (holes.empty()) {
            app->ShowError(TranslateText("No holes were detected"));
            return Result::Ok();
        }
        {
            const auto busy = Ui().ShowBusyBox(TranslateText("Analyzing Geometry"));
            const auto geometry = model->BuildCLGeometry(kHoleClCellSize, kHoleClTolerance, kHoleClTolerance,
                                                         std::make_shared<rv::progress>());
            if (geometry) ClassifyHoles(holes, *geometry, partMin.z, 0);
        }

        UiHost::HoleListSettings settings;
        settings.displayMM = displayMM;
        settings.diameterTolerance = kSameDiameterTolerance;
        settings.topZ = partMax.z;
        settings.bottomZ = partMin.z;
        const bool accepted = RunHoleList(app, settings, holes);
        if (!accepted) return Result::Cancelled();

        std::vector<drill_group> groups = GroupHolesIntoDrills(holes);
        Preferences& prefs = app->GetPreferences();
        RecallDrillSettings(prefs.MarkDirty().Get("drills"), groups);
        if (!Ui().SelectDrills(groups, displayMM)) return Result::Cancelled();
        StoreDrillSettings(prefs.MarkDirty()["drills"], groups);

        for (const drill_group& group : groups) {
            if (!group.enabled || group.holes.empty()) continue;
            if (const std::shared_ptr<rvOpDrilling> op = MakeDrillingOperation(group)) job->AddOperation(op);
        }
        return Result::Ok();
    }

private:
    // Shows the hole list and waits for it, the markers following its
    // changes; true when it was confirmed.
    bool RunHoleList(CRivelto* app, const UiHost::HoleListSettings& settings, std::vector<hole>& holes)
    {
        const std::unique_ptr<UiHost::HoleList> list = Ui().MakeHoleList(settings, holes);
        DrawMarkers(holes, -1);
        RefreshView(app);
        list->Show();
        // A loop of our own: the command may itself run from inside a yield,
        // where a nested yield would dispatch nothing.
        const auto loop = Ui().EnterEventLoop();
        while (list->IsOpen()) {
            loop->DispatchOne(kHoleListPoll);
            if (list->TakeChanged()) {
                DrawMarkers(holes, list->SelectedRow());
                RefreshView(app);
            }
        }
        const bool accepted = list->Accepted();
        markers_.clear();
        RefreshView(app);
        return accepted;
    }

    // The markers of the enabled holes and of the selected one: a line from
    // the top to the bottom of the part and stock, and a cylinder through
    // the hole reaching above its top; the selected hole's in a colour of
    // its own.
    void DrawMarkers(const std::vector<hole>& holes, int selected)
    {
        markers_.clear();
        std::vector<CPolylinef> lines;
        std::vector<CFace> cylinders, highlighted;
        for (std::size_t i = 0; i < holes.size(); ++i) {
            const hole& h = holes[i];
            const bool isSelected = static_cast<int>(i) == selected;
            if (!h.enabled && !isSelected) continue;
            CPolylinef line;
            line.Add(Pointf(Point(h.p.x, h.p.y, markerTop_)));
            line.Add(Pointf(Point(h.p.x, h.p.y, markerBottom_)));
            lines.push_back(std::move(line));
            AddCylinderTriangles(Point(h.p.x, h.p.y, h.zmax + kHoleMarkerRise), Point(h.p.x, h.p.y, h.zmin),
                                 0.95 * h.diameter / 2.0, kMarkerSegments, isSelected ? highlighted : cylinders);
        }
        rv::scene* scene = rv::scene::Get();
        markers_.push_back(scene->AddPolylines(lines, scene_color(1.0f, 1.0f, 1.0f, 1.0f)));
        markers_.push_back(scene->AddTriangles(cylinders, scene_color(0.49f, 0.49f, 0.49f, 1.0f)));
        markers_.push_back(scene->AddTriangles(highlighted, scene_color(0.49f, 0.25f, 0.25f, 1.0f)));
    }

    static void RefreshView(CRivelto* app)
    {
        if (AppWindow* window = app->GetMainFrame()) window->RequestRedraw();
    }

    double markerTop_ = 0.0;
    double markerBottom_ = 0.0;
    std::vector<std::shared_ptr<rv::scene_object>> markers_;
};

CCMDDrill theDrillCommand;

}  // namespace
