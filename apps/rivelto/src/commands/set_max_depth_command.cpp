// "setmaxdepth": how deep the job's operations may cut, one depth for
// every set-up, typed in the maximum-depth dialog or taken from the stock
// (half or all of its height). OK gives the depth to every set-up as the
// user's choice; OK or not, every operation is marked for recalculation and
// the run ends done.
//
// The same object keeps the depth in step with the stock: every stock the
// document's job broadcasts (the stock command, its undo, a new part, a job
// type change) makes a depth laid out for the stock its height, while a
// depth the user chose stays as long as the stock is that deep; when the
// stock is no longer that deep, the depth becomes its height and the user
// is told. A job read from a file is installed whole and keeps its depths.
// A quick-flip job is left alone: its set-ups' depths are placed by the
// quick-flip command from the facing and the bottom offset (the first
// set-up stops short of the block's bottom), and a stock broadcast there
// (an undo of an earlier stock change) must not let the first set-up cut
// through that offset.
//
// Lengths are millimetres; the dialog and the message show the display
// unit.
#include "app/app_window.h"
#include "app/application.h"
#include "commands/command.h"
#include "dialog_logic/dimension_check.h"
#include "ui/ui_host.h"

#include "camlib/stock.h"
#include "rivelto/document.h"
#include "rivelto/event_watcher.h"
#include "rivelto/geometry.h"
#include "rivelto/job.h"
#include "rv/bounding_box.h"
#include "rv/dimension.h"
#include "rv/rigid_transform.h"
#include "rv/translate.h"

#include <memory>
#include <optional>
#include <string>

namespace {

// A length as the dialogs show it, in the display unit.
std::wstring DisplayLength(double mm, bool displayMM)
{
    Dimension length = Dimension::MM(mm);
    length.ConvertTo(displayMM ? 1 : 0);
    return DimensionFieldText(length);
}

std::wstring DepthReplacedMessage(double chosenMM, double heightMM, bool displayMM)
{
    return TranslateText("The Max Depth you set,") + L" " + DisplayLength(chosenMM, displayMM) + L", " +
           TranslateText("is deeper than the new stock: it is now the stock's height,") + L" " +
           DisplayLength(heightMM, displayMM) + L".";
}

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
        if (Ui().AskMaxDepth(units, stock, depth)) job->ChooseMaxDepth(depth);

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
        const double height = stock->GetBounds().Size().z;
        if (const std::optional<double> chosen = job->FollowStockDepth(height))
            app->ShowWarning(DepthReplacedMessage(*chosen, height, app->GetDisplayMM()));
    }
};

CCMDSetMaxDepth theSetMaxDepthCommand;

}  // namespace
