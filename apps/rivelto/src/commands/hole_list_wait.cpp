#include "commands/hole_list_wait.h"

#include "app/app_window.h"
#include "commands/drill_holes.h"
#include "view_core/scene.h"
#include "view_core/shape_builders.h"

#include "camlib/hole.h"
#include "rv/bounding_box.h"
#include "rv/face.h"
#include "rv/polylinef.h"

#include <chrono>
#include <memory>

namespace {

// The longest wait for an event between two looks at the hole list.
constexpr std::chrono::milliseconds kHoleListPoll{30};

class HoleMarkers {
public:
    HoleMarkers(const BoundingBox& box, const HoleMarkerLook& look) : box_(box), look_(look) {}

    void Show(const std::vector<hole>& holes, int selected)
    {
        drawn_.clear();
        std::vector<CPolylinef> lines;
        std::vector<CFace> plain, highlighted;
        for (std::size_t i = 0; i < holes.size(); ++i) {
            const hole& h = holes[i];
            const bool isSelected = static_cast<int>(i) == selected;
            if (!h.enabled && !isSelected) continue;
            CPolylinef line;
            line.Add(Pointf(Point(h.p.x, h.p.y, box_.max.z)));
            line.Add(Pointf(Point(h.p.x, h.p.y, box_.min.z)));
            lines.push_back(std::move(line));
            AddCylinderTriangles(Point(h.p.x, h.p.y, h.zmin), Point(h.p.x, h.p.y, h.zmax + kHoleMarkerRise),
                                 0.95 * h.diameter / 2.0, look_.segments, isSelected ? highlighted : plain);
        }
        rv::scene* scene = rv::scene::Get();
        drawn_.push_back(scene->AddPolylines(lines, look_.line));
        if (!plain.empty()) drawn_.push_back(scene->AddTriangles(plain, look_.hole));
        if (!highlighted.empty()) drawn_.push_back(scene->AddTriangles(highlighted, look_.selected));
    }
    void Clear() { drawn_.clear(); }

private:
    BoundingBox box_;
    HoleMarkerLook look_;
    std::vector<std::shared_ptr<rv::scene_object>> drawn_;
};

void Redraw(AppWindow* window)
{
    if (window != nullptr) window->RequestRedraw();
}

}  // namespace

bool WaitForHoleList(UiHost& ui, AppWindow* window, const UiHost::HoleListSettings& settings,
                     std::vector<hole>& holes, const BoundingBox& markerBox, const HoleMarkerLook& look)
{
    const std::unique_ptr<UiHost::HoleList> list = ui.MakeHoleList(settings, holes);
    HoleMarkers markers(markerBox, look);
    markers.Show(holes, -1);
    Redraw(window);
    list->Show();
    // A loop of our own: the command may itself run from inside a yield,
    // where a nested yield would dispatch nothing.
    const auto loop = ui.EnterEventLoop();
    while (list->IsOpen()) {
        loop->DispatchOne(kHoleListPoll);
        if (list->TakeChanged()) {
            markers.Show(holes, list->SelectedRow());
            Redraw(window);
        }
    }
    const bool accepted = list->Accepted();
    markers.Clear();
    Redraw(window);
    return accepted;
}
