// "setmaxdepth": how deep the job's operations may cut, one depth for
// every set-up, typed in the maximum-depth dialog or taken from the stock
// (half or all of its height). OK gives the depth to every set-up; OK or
// not, every operation is marked for recalculation and the run ends done.
//
// The same object keeps the depth in step with the stock: every stock the
// document's job broadcasts (the stock command, its undo, a new part, a job
// type change) sets every set-up's depth to that stock's height, so a
// depth the user typed lasts until the next stock change. A job read from
// a file is installed whole and keeps its depths. A quick-flip job
// is left alone: its set-ups' depths are placed by the quick-flip command
// from the facing and the bottom offset (the first set-up stops short of
// the block's bottom), and a stock broadcast there (an undo of an earlier
// stock change) must not let the first set-up cut through that offset.
//
// Lengths are millimetres; the dialog shows the display unit.
#include "app/app_window.h"
#include "app/application.h"
#include "commands/command.h"
#include "ui/ui_host.h"

#include "camlib/stock.h"
#include "rivelto/document.h"
#include "rivelto/event_watcher.h"
#include "rivelto/geometry.h"
#include "rivelto/job.h"
#include "rv/bounding_box.h"
#include "rv/rigid_transform.h"

#include <memory>

namespace {

class CCMDSetMaxDepth : public CCAMCommand, public CEventWatcher {
public:
    CCMDSetMaxDepth() : CCAMCommand(kStateAll, "setmaxdepth", false) {}

    Result Run(CRivelto* app, CRiveltoDoc* doc, const json_value&) override
    {
        const std::shared_ptr<CGeometry> geometry = doc->GetGeometry();
        if (!geometry || geometry->IsEmpty()) return Result::Error("No file loaded.");

        const std::shared_ptr<CJob> job = doc->GetJob();
        const int units = app->GetDisplayMM() ? 1 : 0;
        BoundingBox stock;
        if (const std::shared_ptr<CStock> current = job->GetStock()) stock = current->GetBoundsIn(RigidTransform());
        double depth = job->GetMaxDepth();
        if (Ui().AskMaxDepth(units, stock, depth)) job->SetMaxDepth(depth);

        job->InvalidateAll();
        if (AppWindow* window = app->GetMainFrame()) window->RequestRedraw();
        return Result::Ok();
    }

    // A job read from a file keeps the depths it was saved with; it may be
    // installed on the command worker while the view paints it.
    void OnJobInstalled(std::shared_ptr<CStock>) override {}

    // Runs on the thread that broadcast (the GUI thread: the commands and
    // undo).
    void OnStockChanged(std::shared_ptr<CStock> stock) override
    {
        CRivelto* app = CRivelto::Live();
        if (!app || !stock) return;
        const std::shared_ptr<CJob> job = app->GetDocument()->GetJob();
        if (!job || job->IsQuickFlip()) return;
        job->SetMaxDepth(stock->GetBounds().Size().z);
    }
};

CCMDSetMaxDepth theSetMaxDepthCommand;

}  // namespace
