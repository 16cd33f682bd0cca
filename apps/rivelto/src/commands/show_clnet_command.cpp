// "show_clnet": shows in the 3-D view the cutter-location net that a 1/4 inch
// flat end mill makes over the part within the stock: every x and y line of
// the net in green, every concave bend of it as a small red cube. It is an
// inspection aid with no menu item, run by name. The net stays in the view
// until the command runs again, which replaces it.
//
// Failed with "No file loaded." without a part or without stock.
#include "app/app_window.h"
#include "app/application.h"
#include "commands/command.h"
#include "commands/toolpath_pattern.h"

#include "camlib/cl_geometry.h"
#include "camlib/cl_net.h"
#include "camlib/cl_point_list.h"
#include "camlib/drop_cutter.h"
#include "camlib/stock.h"
#include "camlib/toolpath_tuning.h"
#include "rivelto/document.h"
#include "rivelto/geometry.h"
#include "rivelto/job.h"
#include "rv/polylinef.h"
#include "rv/progress.h"
#include "rv/str.h"
#include "rv/translate.h"
#include "view_core/scene.h"
#include "view_core/scene_color.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double kMmPerInch = 25.4;
// The fixed values of the net, in mm: a flat end mill of 6.35 mm diameter.
constexpr double kTolerance = 0.001 * kMmPerInch;
constexpr double kCutterRadius = 0.125 * kMmPerInch;
constexpr double kFluteLength = 1.0 * kMmPerInch;
constexpr double kCubeHalfEdge = 0.003 * kMmPerInch;
// The net's own flatness limit (mm).
constexpr double kNetFlatness = 0.001;

class CCMDShowCLNet : public CCAMCommand {
public:
    CCMDShowCLNet() : CCAMCommand(kStateAll, "show_clnet", false) {}

    Result Run(CRivelto* app, CRiveltoDoc* doc, const json_value&) override
    {
        // The previous net leaves the scene first, also when this run fails.
        lineHandles_.clear();
        cubeHandles_.clear();
        Redraw(*app);

        const std::shared_ptr<CJob> job = doc->GetJob();
        const std::shared_ptr<CStock> stock = job ? job->GetStock() : nullptr;
        if (!HasGeometry(*doc) || !stock || !stock->GetBounds().IsValid())
            return Result::Error(ToNarrow(TranslateText("No file loaded.")));

        const drop_cutter cutter(kCutterRadius, kCutterRadius, 0.0, kFluteLength, kCutterRadius, 0.0);
        const double spacing = cutter.WidthAtDepth(kTolerance / std::sqrt(2.0));

        auto progress = std::make_shared<rv::progress>();
        const auto geometryProgress = progress->AddChild();
        const auto netProgress = progress->AddChild();

        const std::shared_ptr<rv::cl_geometry> geometry = doc->GetGeometry()->BuildCLGeometry(
            cutter.MaxRadius(), cutter.WidthAtDepth(kTolerance / 3.0), kTolerance, geometryProgress);
        if (!geometry) return Result::Cancelled();

        const BoundingBox box = stock->GetBounds();
        rv::cl_net net(kNetFlatness);
        if (!net.Build(geometry, box, spacing, kTolerance / GetGridToleranceDivisor(), cutter, box.min.z,
                       kTolerance, netProgress))
            return Result::Cancelled();
        ClPointList bends;
        net.FindBendPoints(bends, GetBendAngleDegrees());

        rv::scene* scene = rv::scene::Get();
        for (const auto* lines : {&net.XLines(), &net.YLines()}) {
            for (const std::vector<CLPoint>& line : *lines) {
                CPolylinef polyline;
                polyline.Reserve(static_cast<int>(line.size()));
                for (const CLPoint& point : line) polyline.Add(Pointf(point.x, point.y, point.z));
                lineHandles_.push_back(scene->AddPolyline(polyline, color_green));
            }
        }
        std::vector<Pointf> centres;
        centres.reserve(bends.size());
        for (const CLPoint& bend : bends) centres.emplace_back(bend.x, bend.y, bend.z);
        cubeHandles_.push_back(scene->AddCubes(centres, kCubeHalfEdge, color_red));

        Redraw(*app);
        return Result::Ok();
    }

private:
    static void Redraw(CRivelto& app)
    {
        if (AppWindow* window = app.GetMainFrame()) window->RequestRedraw();
    }

    // The drawables of the net shown; the scene keeps them only while
    // these handles live.
    std::vector<std::shared_ptr<rv::scene_object>> lineHandles_;
    std::vector<std::shared_ptr<rv::scene_object>> cubeHandles_;
};

CCMDShowCLNet theShowCLNetCommand;

}  // namespace
