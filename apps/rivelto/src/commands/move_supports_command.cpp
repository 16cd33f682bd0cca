// "MoveSupports": the user places holding tabs around a polygon part by
// clicking in the 3-D view, seen from above. The tabs' width, height and
// centre height come from the support dimensions dialog; each left click
// adds a tab from the clicked point (pulled back inside the stock's box) to
// the nearest point of the part's outline, both ends at that centre height
// (commands/support_placement.h); a right click removes the newest tab. The
// placing ends when the "Add Supports" window is closed. Tabs have no undo
// step; every change marks the job modified and its operations for
// calculating again.
//
// Lengths are millimetres in the model's frame unless a Dimension says
// otherwise.
#include "app/app_window.h"
#include "app/application.h"
#include "app/preferences.h"
#include "commands/command.h"
#include "commands/support_placement.h"
#include "ui/ui_host.h"
#include "view/ui_callback.h"
#include "view_core/scene.h"

#include "camlib/stock.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/polygon_object_build.h"
#include "rivelto/support_tab.h"
#include "rv/dimension.h"
#include "rv/plane.h"
#include "rv/polylinef.h"
#include "rv/rigid_transform.h"
#include "rv/str.h"
#include "rv/translate.h"

#include <chrono>
#include <memory>
#include <thread>

namespace {

// Cells across the part's longer side of the height map its outline is
// traced from.
constexpr int kOutlineCells = 8000;
constexpr std::chrono::milliseconds kPollInterval{10};

class CCMDMoveSupports : public CCAMCommand, public UICallback {
public:
    CCMDMoveSupports() : CCAMCommand(kStateAllButRelief, "MoveSupports", false) {}

    Result Run(CRivelto* app, CRiveltoDoc* doc, const json_value&) override
    {
        stop_ = false;
        Preferences& prefs = app->GetPreferences();
        prefs.SetDefaultDimension("SupportWidth", width_);
        prefs.SetDefaultDimension("SupportHeight", height_);
        prefs.SetDefaultDimension("SupportZ", z_);

        const std::shared_ptr<CGeometry> geometry = doc->GetGeometry();
        if (!geometry || geometry->IsEmpty()) return Result::Error(ToNarrow(TranslateText("No file loaded.")));
        const auto model = std::dynamic_pointer_cast<CPolygonModel2>(geometry);
        const std::shared_ptr<CJob> job = doc->GetJob();
        tabBox_ = job->GetStock()->GetBounds();
        if (!model)
            return Result::Error(ToNarrow(TranslateText("Supports can only be added to a polygon job")));

        {
            const auto busy = Ui().ShowBusyBox(TranslateText("Calculating outlines..."));
            Ui().Yield();
            outlines_ = TopOutline(model->GetObjectList(), kOutlineCells);
        }
        if (outlines_.empty()) return Result::Error(ToNarrow(TranslateText("No outlines found")));

        AppWindow* window = app->GetMainFrame();
        if (model->GetSupportCount() > 0 &&
            Ui().AskYesNo(TranslateText("Do you want to delete existing supports?"), L"")) {
            model->ClearSupports();
            job->PartChangedInPlace();
            if (window) window->RequestRedraw();
        }
        if (window) {
            window->SetTopView();
            window->RequestFitToWindow();
            window->RequestRedraw();
        }

        const int displayUnits = app->GetDisplayMM() ? 1 : 0;
        prefs.GetDimension("SupportWidth", width_);
        prefs.GetDimension("SupportHeight", height_);
        prefs.GetDimension("SupportZ", z_);
        width_.ConvertTo(displayUnits);
        height_.ConvertTo(displayUnits);
        z_.ConvertTo(displayUnits);
        const BoundingBox part = geometry->GetBoundsInFrame(RigidTransform(), true);
        if (!Ui().AskSupportDimensions(width_, height_, z_, Dimension::MM(part.max.z), Dimension::MM(part.min.z)) ||
            stop_)
            return Result::Cancelled();
        prefs.SetDimension("SupportWidth", width_);
        prefs.SetDimension("SupportHeight", height_);
        prefs.SetDimension("SupportZ", z_);
        zMM_ = z_.GetValueInUnits(1);

        clipBox_ = tabBox_;
        plane_.N = Point(0, 0, 1);
        plane_.P = Point(0, 0, (tabBox_.max.z + tabBox_.min.z) / 2.0);
        app_ = app;
        doc_ = doc;
        model_ = model;

        const auto instruction = Ui().ShowAddSupports();
        if (window) window->SetViewCallback(this);
        while (instruction->IsShown() && !stop_) {
            std::this_thread::sleep_for(kPollInterval);
            Ui().Yield();
        }
        if (window) {
            window->SetViewCallback(nullptr);
            window->RequestRedraw();
        }
        model_.reset();
        guidePreview_.reset();
        app_ = nullptr;
        doc_ = nullptr;
        return Result::Ok();
    }

    // The main window closes: the placing ends.
    void OnShutdown() override { stop_ = true; }

    bool OnMouse(const ViewMouseState& mouse) override
    {
        if (!model_) return true;
        AppWindow* window = app_ ? app_->GetMainFrame() : nullptr;
        Point hit;
        const bool hits =
            window && window->PickRayHit(static_cast<int>(mouse.x), static_cast<int>(mouse.y), plane_, hit);
        // A click whose line misses the plane has no place: it adds nothing.
        if (!hits && mouse.leftDown) return true;
        if (hits) {
            const std::optional<TabPlacement> tab = PlaceTab(hit, outlines_, clipBox_, zMM_);
            if (!tab) return true;
            if (!tab->onOutline) {
                guidePreview_ = rv::scene::Get()->AddPolyline(CPolylinef(Pointf(tab->start), Pointf(tab->end)),
                                                             scene_color(1, 0, 0, 1));
                guidePreview_->SetShaded(false);
            }
            if (mouse.leftDown) {
                AddTab(tab->start, tab->end);
                if (window) window->RequestRedraw();
                return true;
            }
        }
        if (mouse.rightDown && model_->GetSupportCount() > 0) {
            model_->RemoveSupport(model_->GetSupportCount() - 1);
            doc_->GetJob()->PartChangedInPlace();
        } else {
            return false;
        }
        if (window) window->RequestRedraw();
        return true;
    }

private:
    // A tab of the accepted width and height between the two points (its
    // axis); a tab that cannot be built is dropped without a message.
    void AddTab(const Point& start, const Point& end)
    {
        if (!model_) return;
        const auto busy = Ui().ShowBusyBox(TranslateText("Building Support"));
        SupportTab tab;
        tab.SetEnds(start, end);
        tab.SetSize(width_.GetValueInUnits(kUnits), height_.GetValueInUnits(kUnits));
        model_->AddSupport(tab, tabBox_);
        doc_->GetJob()->PartChangedInPlace();
    }

    static constexpr int kUnits = 1;  // tabs are built in millimetres

    Plane plane_;
    BoundingBox clipBox_;
    Dimension width_ = Dimension::Inch(0.0);
    Dimension height_ = Dimension::Inch(0.0);
    Dimension z_ = Dimension::Inch(0.0);
    double zMM_ = 0.0;
    std::shared_ptr<CPolygonModel2> model_;
    BoundingBox tabBox_;
    std::vector<CPolyline2d> outlines_;
    std::shared_ptr<rv::scene_object> guidePreview_;
    CRivelto* app_ = nullptr;
    CRiveltoDoc* doc_ = nullptr;
    bool stop_ = false;
};

CCMDMoveSupports theMoveSupportsCommand;

}  // namespace
