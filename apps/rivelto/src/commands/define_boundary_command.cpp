// "DefineBoundary": the user draws, on the top face of the stock, the
// regions that limit machining: machine regions (the toolpaths stay inside)
// and keep-out regions (they stay out). The command alternates between the
// region-type dialog (the kind of the next region, deleting or clearing
// regions, or done) and drawing that region in the 3-D view, seen from
// above, where it takes over the mouse (UICallback): clicks on the plane
// through the stock's top give the points, a right click ends a polygon,
// Escape ends the command. Every change of the region lists is one undo
// step (commands/region_edits.h).
//
// Coordinates are millimetres in the model's frame.
#include "app/app_window.h"
#include "app/application.h"
#include "commands/command.h"
#include "commands/region_edits.h"
#include "commands/region_shapes.h"
#include "ui/ui_host.h"
#include "view/ui_callback.h"
#include "view_core/scene.h"

#include "camlib/stock.h"
#include "rivelto/document.h"
#include "rivelto/geometry.h"
#include "rivelto/job.h"
#include "rv/assert.h"
#include "rv/plane.h"
#include "rv/polylinef.h"
#include "rv/str.h"
#include "rv/translate.h"

#include <memory>

namespace {

constexpr int kEscapeKey = 27;

// The points are copied in the order given and converted to the view's own point type; no closing
// point is added here.
CPolylinef MakeLine(const std::vector<Point>& points)
{
    CPolylinef line;
    for (const Point& p : points) line.Add(Pointf(p));
    return line;
}

// One static object serves every run, so Run sets the drawing state anew and lets go of the
// document's objects at the end. Run itself only opens the dialog and waits; the drawing happens
// in OnMouse, OnKey and the dialog's callbacks, which reach the window through app_ and finish by
// clearing running_.
class CCMDDefineBoundary : public CCAMCommand, public UICallback {
public:
    CCMDDefineBoundary() : CCAMCommand(kStateAll, "DefineBoundary", false) {}

    Result Run(CRivelto* app, CRiveltoDoc* doc, const json_value&) override
    {
        geometry_ = doc->GetGeometry();
        if (!geometry_) return Result::Error(ToNarrow(TranslateText("No valid geometry.")));
        job_ = doc->GetJob();
        RV_ASSERT(job_);
        if (geometry_->IsEmpty()) {
            // The command object outlives the run, so a refused run gives back its shares of the
            // geometry and the job instead of keeping them alive until the next one.
            geometry_.reset();
            job_.reset();
            return Result::Error(ToNarrow(TranslateText("No file loaded.")));
        }
        app_ = app;
        doc_ = doc;
        // Set before the dialog opens: when the user chooses no shape there, EndDefineBoundary
        // clears it at once, and the wait below must then find it false.
        running_ = true;
        if (AppWindow* window = Window()) {
            window->SetTopView();
            window->RequestFitToWindow();
            window->RequestRedraw();
        }
        const BoundingBox stock = job_->GetStock()->GetBounds();
        // A horizontal plane at the stock's top: with a stock reaching up to z = 12, the picked
        // points lie at z = 12, whatever the part's height below them.
        plane_.N = Point(0, 0, 1);
        plane_.P = Point(0, 0, stock.max.z);
        mouseIgnored_ = true;
        startSet_ = false;
        points_.clear();
        ShowPreview({});
        ShowRegionTypeDialog();
        WaitWhile([this] { return running_; });
        // Cleared only after the wait, since EndDefineBoundary still needs app_ to find the window
        // when it removes the callback and redraws.
        app_ = nullptr;
        job_.reset();
        return Result::Ok();
    }

    // Clearing running_ lets the wait in Run end; otherwise a run left open would go on waiting.
    void OnShutdown() override
    {
        if (running_) EndDefineBoundary();
    }

    // Every path returns true, also for ignored events. A polygon collects a point per left press;
    // the other shapes keep the first point in start_ and become a region at the second. A press
    // that misses the plane changes nothing.
    bool OnMouse(const ViewMouseState& mouse) override
    {
        if (!IsRunning() || !geometry_ || mouseIgnored_) return true;
        const int x = static_cast<int>(mouse.x);
        const int y = static_cast<int>(mouse.y);
        Point hit;
        if (mouse.leftDown) {
            if (!Pick(x, y, hit)) return true;
            if (ShapeOf(mode_) == RegionMode::Polygon) {
                points_.push_back(hit);
                mouse_ = hit;
            } else if (startSet_) {
                AddRegion(TwoClickRegion(mode_, start_, hit));
                // AddRegion has already dropped the preview and shown the dialog again, which may
                // have ended the command; going on to UpdatePreview would put a preview back into
                // the view.
                return true;
            } else {
                start_ = hit;
                startSet_ = true;
                mouse_ = hit;
            }
        } else if (mouse.rightDown) {
            // With too few points the right click ends nothing: the polygon stays open and keeps
            // its points.
            if (ShapeOf(mode_) == RegionMode::Polygon && FinishPolygon()) return true;
        } else if (Pick(x, y, hit)) {
            mouse_ = hit;
        }
        UpdatePreview();
        return true;
    }

    bool OnMouseWheel(wxMouseEvent&) override { return false; }

    bool OnKey(wxKeyEvent& event, bool) override
    {
        AppWindow* window = Window();
        if (!window || window->KeyCode(event) != kEscapeKey) return false;
        EndDefineBoundary();
        return true;
    }

private:
    AppWindow* Window() const { return app_ ? app_->GetMainFrame() : nullptr; }

    bool Pick(int x, int y, Point& hit) const
    {
        AppWindow* window = Window();
        return window && window->PickRayHit(x, y, plane_, hit);
    }

    void Redraw() const
    {
        if (AppWindow* window = Window()) window->RequestRedraw();
    }

    void SetCallback(UICallback* callback) const
    {
        if (AppWindow* window = Window()) window->SetViewCallback(callback);
    }

    // The region-type dialog; a shape starts its drawing, anything else
    // ends the command.
    void ShowRegionTypeDialog()
    {
        // The view callback is taken off and the mouse shut out before the dialog opens, so clicks
        // made meanwhile add no points. A shape half drawn when the instruction window's callback
        // leads here is discarded.
        mode_ = RegionMode::None;
        SetCallback(nullptr);
        points_.clear();
        mouseIgnored_ = true;
        instruction_.reset();
        // Both callbacks hand back rows read anew after the edit, because a row number passed
        // later has to match the lists as they then are.
        const int code = Ui().AskRegionType(
            RegionRows(*job_),
            [this] {
                ClearRegions(*doc_);
                RegionsChanged();
                return RegionRows(*job_);
            },
            [this](int row) {
                if (RemoveRegionRow(*doc_, row)) RegionsChanged();
                return RegionRows(*job_);
            });
        if (!IsRegionShapeCode(code)) {
            EndDefineBoundary();
            return;
        }
        mode_ = static_cast<RegionMode>(code);
        exclusion_ = IsExclusionMode(mode_);
        SetCallback(this);
        instruction_ = Ui().ShowInstruction(TranslateText("Create Region"), TranslateText(RegionInstruction(mode_)),
                                            [this] {
                                                if (running_) ShowRegionTypeDialog();
                                            });
        mouseIgnored_ = false;
        // A first click left over from an abandoned two-click shape would otherwise count as the
        // start of the new one.
        startSet_ = false;
        points_.clear();
    }

    // Lets Run return by clearing running_, but leaves job_ and app_ for Run to clear. The redraw
    // comes last so that it follows the release of the previews.
    void EndDefineBoundary()
    {
        SetCallback(nullptr);
        mode_ = RegionMode::None;
        instruction_.reset();
        doc_ = nullptr;
        geometry_.reset();
        mouseIgnored_ = true;
        shapePreview_.reset();
        guidePreview_.reset();
        running_ = false;
        Redraw();
    }

    // Needs at least three points; with two it returns false and adds nothing. The outline takes
    // the points in click order, without repeating the first.
    bool FinishPolygon()
    {
        if (points_.size() <= 2) return false;
        CPolyline outline;
        for (const Point& p : points_) outline.Add(p);
        AddRegion(std::move(outline));
        return true;
    }

    // The region is stored before the dialog comes back, because ShowRegionTypeDialog lists the
    // job's regions afresh and overwrites exclusion_ for the next shape.
    void AddRegion(CPolyline outline)
    {
        ::AddRegion(*doc_, std::move(outline), exclusion_);
        shapePreview_.reset();
        guidePreview_.reset();
        RegionsChanged();
        ShowRegionTypeDialog();
    }

    void RegionsChanged() const
    {
        if (AppWindow* window = Window()) {
            window->UpdateUndoMenuItem();
            window->RefreshToolpathList();
            window->RequestRedraw();
        }
    }

    void UpdatePreview()
    {
        ShowPreview(MakeRegionPreview(mode_, points_, startSet_, start_, mouse_));
        Redraw();
    }

    // Each call makes both scene objects anew and lets go of the previous ones; an empty preview,
    // as at the start of a run, passes two empty lists. The shape is magenta, the guide red.
    void ShowPreview(const RegionPreview& preview)
    {
        rv::scene* scene = rv::scene::Get();
        std::vector<CPolylinef> shape;
        std::vector<CPolylinef> guide;
        if (!preview.shape.empty()) shape.push_back(MakeLine(preview.shape));
        if (!preview.guide.empty()) guide.push_back(MakeLine(preview.guide));
        shapePreview_ = scene->AddPolylines(shape, scene_color(1, 0, 1, 1));
        guidePreview_ = scene->AddPolylines(guide, scene_color(1, 0, 0, 1));
    }

    RegionMode mode_ = RegionMode::None;
    // False only while a shape is being drawn; otherwise OnMouse swallows the event without
    // picking.
    bool mouseIgnored_ = true;
    Plane plane_;
    CRiveltoDoc* doc_ = nullptr;
    std::shared_ptr<CGeometry> geometry_;
    std::unique_ptr<UiHost::InstructionWindow> instruction_;
    std::vector<Point> points_;
    Point start_;
    Point mouse_;
    // Tells whether start_ holds the first click of a two-click shape; drawing a polygon leaves it
    // false.
    bool startSet_ = false;
    std::shared_ptr<CJob> job_;
    bool exclusion_ = false;
    std::shared_ptr<rv::scene_object> shapePreview_;
    std::shared_ptr<rv::scene_object> guidePreview_;
    bool running_ = false;
    CRivelto* app_ = nullptr;
};

CCMDDefineBoundary theDefineBoundaryCommand;

}  // namespace
