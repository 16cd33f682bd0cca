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
#include "commands/hole_caps.h"
#include "ui/ui_host.h"
#include "view_core/scene.h"
#include "view_core/shape_builders.h"

#include "camlib/cl_geometry.h"
#include "camlib/hole.h"
#include "camlib/stock.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object.h"
#include "rivelto/polygon_object_build.h"
#include "rv/progress.h"
#include "rv/str.h"
#include "rv/translate.h"

#include <chrono>
#include <memory>
#include <vector>

namespace {

// The longest wait for an event between two looks at the hole list.
constexpr std::chrono::milliseconds kHoleListPoll{30};
// Side pieces of a marker cylinder.
constexpr int kMarkerSegments = 100;

class CCMDCapHoles : public CCAMCommand {
public:
    CCMDCapHoles() : CCAMCommand(kStateThreeAxisJob | kStateTwoSidedJob | kStateNever | kStatePolygonModel,
                                 "capholes", false)
    {
    }

    Result Run(CRivelto* app, CRiveltoDoc* doc, const json_value&) override
    {
        const auto model = std::dynamic_pointer_cast<CPolygonModel2>(doc->GetGeometry());
        if (!model) return Result::Error("Cap Holes requires a polygon model");

        Point partMin, partMax;
        model->GetBounds(partMin, partMax);
        const std::shared_ptr<CJob> job = doc->GetJob();
        const std::shared_ptr<CStock> stock = job ? job->GetStock() : nullptr;
        const BoundingBox markerBox = DrillMarkerBox(BoundingBox(partMin, partMax), stock.get());
        markerTop_ = markerBox.max.z;
        markerBottom_ = markerBox.min.z;

        std::vector<hole> holes;
        for (const auto& object : model->GetObjectList()) FindHoles(object, holes, 0.00254, kHoleSearchTolerance);
        if (holes.empty()) {
            app->ShowError(TranslateText("No holes were detected"));
            return Result::Ok();
        }
        {
            const auto busy = Ui().ShowBusyBox(TranslateText("Analyzing Geometry"));
            const auto geometry = model->BuildCLGeometry(kHoleClCellSize, kHoleClTolerance, kHoleClTolerance,
                                                         std::make_shared<rv::progress>());
            if (geometry) ClassifyHoles(holes, *geometry, partMin.z, 0, kCapTestSpread);
        }

        // The list always shows millimetres, whatever the display unit.
        UiHost::HoleListSettings settings;
        settings.displayMM = true;
        settings.diameterTolerance = kSameDiameterTolerance;
        settings.topZ = partMax.z;
        settings.bottomZ = partMin.z;
        const bool accepted = RunHoleList(app, settings, holes);
        if (!accepted) return Result::Ok();

        if (std::shared_ptr<rvPolygonObject> cap = MakeHoleCaps(holes)) model->AddObject(std::move(cap));
        if (job) job->InvalidateAll();
        RefreshView(app);
        return Result::Ok();
    }

private:
    // Shows the hole list and waits for it, the markers following its
    // changes; true when it was confirmed. The markers are gone afterwards.
    bool RunHoleList(CRivelto* app, const UiHost::HoleListSettings& settings, std::vector<hole>& holes)
    {
        const std::unique_ptr<UiHost::HoleList> list = Ui().MakeHoleList(settings, holes);
        ShowHoleMarkers(holes, -1);
        RefreshView(app);
        list->Show();
        // A loop of our own: the command may itself run from inside a yield,
        // where a nested yield would dispatch nothing.
        const auto loop = Ui().EnterEventLoop();
        while (list->IsOpen()) {
            loop->DispatchOne(kHoleListPoll);
            if (list->TakeChanged()) {
                ShowHoleMarkers(holes, list->SelectedRow());
                RefreshView(app);
            }
        }
        const bool accepted = list->Accepted();
        markers_.clear();
        RefreshView(app);
        return accepted;
    }

    // The markers of the enabled holes and of the selected one: a white
    // line from the top to the bottom of the part and stock, and a
    // translucent cylinder through the hole reaching 20 mm above its top,
    // grey, or red for the selected hole.
    void ShowHoleMarkers(const std::vector<hole>& holes, int selected)
    {
        markers_.clear();
        std::vector<CPolylinef> lines;
        std::vector<CFace> grey, red;
        for (std::size_t i = 0; i < holes.size(); ++i) {
            const hole& h = holes[i];
            const bool isSelected = static_cast<int>(i) == selected;
            if (!h.enabled && !isSelected) continue;
            CPolylinef line;
            line.Add(Pointf(Point(h.p.x, h.p.y, markerTop_)));
            line.Add(Pointf(Point(h.p.x, h.p.y, markerBottom_)));
            lines.push_back(std::move(line));
            AddCylinderTriangles(Point(h.p.x, h.p.y, h.zmin), Point(h.p.x, h.p.y, h.zmax + kHoleMarkerRise),
                                 0.95 * h.diameter / 2.0, kMarkerSegments, isSelected ? red : grey);
        }
        rv::scene* scene = rv::scene::Get();
        markers_.push_back(scene->AddPolylines(lines, scene_color(1.0f, 1.0f, 1.0f, 1.0f)));
        if (!grey.empty()) markers_.push_back(scene->AddTriangles(grey, scene_color(0.9f, 0.9f, 0.9f, 0.35f)));
        if (!red.empty()) markers_.push_back(scene->AddTriangles(red, scene_color(1.0f, 0.2f, 0.2f, 0.8f)));
    }

    static void RefreshView(CRivelto* app)
    {
        if (AppWindow* window = app->GetMainFrame()) window->RequestRedraw();
    }

    double markerTop_ = 0.0;
    double markerBottom_ = 0.0;
    std::vector<std::shared_ptr<rv::scene_object>> markers_;
};

CCMDCapHoles theCapHolesCommand;

}  // namespace
