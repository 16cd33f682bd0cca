// "setmaxdepth": how deep the job's operations may cut, one depth for
// every set-up, typed in the maximum-depth dialog or taken from the stock
// (half or all of its height). OK gives the depth to every set-up as the
// user's choice; OK or not, every operation is marked for recalculation and
// the run ends done.
//
// The depth follows the stock in the edits that change the stock
// (CJob::SetStock, which reports a chosen depth it replaced), whose
// commands tell the user of it.
//
// Lengths are millimetres; the dialog and the message show the display
// unit.
#include "app/app_window.h"
#include "app/application.h"
#include "commands/command.h"
#include "ui/ui_host.h"

#include "camlib/stock.h"
#include "rivelto/document.h"
#include "rivelto/geometry.h"
#include "rivelto/job.h"
#include "rv/bounding_box.h"
#include "rv/rigid_transform.h"
#include "rv/translate.h"

#include <memory>

namespace {

class CCMDSetMaxDepth : public CCAMCommand {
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
};

CCMDSetMaxDepth theSetMaxDepthCommand;

}  // namespace
