// "SetJobType": the user chooses how the part is machined, from the top
// only (a 3-axis job), from the top and then turned over about X (a flip
// job), or as a quick-flip job, which the command "QuickFlip" sets up. A
// relief and a flat drawing are always 3-axis jobs: no question is asked.
//
// Converting the job replaces its set-ups, and every toolpath with them:
// when there are toolpaths the user is asked first, each one named, and
// No changes nothing. The stock becomes the part's bounding box and program zero its
// front left top corner, and a block the user gave that it replaces is
// named with the new one; the maximum depth is the stock's height, or the
// depth the user chose while the stock is that deep (a chosen depth the
// new stock is not deep enough for is named). No undo entry: the job type
// cannot be undone.
//
// Lengths are millimetres in the part's coordinates.
#include "app/app_window.h"
#include "app/application.h"
#include "commands/command.h"
#include "commands/edit_changes_text.h"
#include "ui/ui_host.h"

#include "camlib/cam_setup.h"
#include "camlib/stock.h"
#include "rivelto/document.h"
#include "rivelto/edit_changes.h"
#include "rivelto/geometry.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/relief_model.h"
#include "rv/bounding_box.h"
#include "rv/rigid_transform.h"
#include "rv/str.h"
#include "rv/translate.h"

#include <memory>

namespace {

// The job converted by makeSetups (CJob::CreateTopSetup or
// CJob::CreateTwoSidedSetups): the stock spans the part's box without its
// holding tabs, program zero at the stock's minimum x and y and top, every
// set-up as deep as the stock is high (or as the user chose, when it fits).
// What changed beyond that: a chosen depth the new stock replaced, and a
// block the user gave (one that was not the part's own box), which the
// part's box replaces.
template <class MakeSetups>
EditChanges ConvertJob(CRiveltoDoc& doc, MakeSetups makeSetups)
{
    const std::shared_ptr<CJob> job = doc.GetJob();
    const BoundingBox part = doc.GetGeometry()->GetBoundsInFrame(RigidTransform(), true);
    EditChanges changes;
    NoteUsersBlock(*job, part, &changes, true);
    std::shared_ptr<CStock> stock = job->GetStock();
    stock = stock ? stock->FromBox(part) : MakeRectStockFromBox(part);
    makeSetups(*job);
    const BoundingBox box = stock->GetBounds();
    job->SetZeroPoint(Point(box.min.x, box.min.y, box.max.z));
    // The depth follows the stock there (CJob::SetStock): a depth the user
    // chose stays while the new stock is that deep.
    job->SetStock(stock, &changes);
    job->SetProgramZero(0, 0, 1);
    job->MarkModified();
    NoteBlockNow(*job, part, &changes);
    return changes;
}

// Each true when converted (what changed beyond the job type added to
// changes), false when the user kept the toolpaths.
bool ConvertToThreeAxisJob(UiHost& ui, CRiveltoDoc& doc, EditChanges& changes)
{
    if (!MayDropToolpaths(ui, *doc.GetJob())) return false;
    changes.Add(ConvertJob(doc, [](CJob& job) { job.CreateTopSetup(); }));
    return true;
}

bool ConvertToFlipJob(UiHost& ui, CRiveltoDoc& doc, EditChanges& changes)
{
    if (!MayDropToolpaths(ui, *doc.GetJob())) return false;
    changes.Add(ConvertJob(doc, [](CJob& job) { job.CreateTwoSidedSetups(); }));
    return true;
}

void RefreshAfterJobTypeChange(CRivelto& app)
{
    if (AppWindow* window = app.GetMainFrame()) {
        window->RebuildMenus();
        window->RequestRedraw();
    }
}

class CCMDSetJobType : public CCAMCommand {
public:
    CCMDSetJobType() : CCAMCommand(kStateAllButRelief, "SetJobType", false) {}

    Result Run(CRivelto* app, CRiveltoDoc* doc, const json_value&) override
    {
        const std::shared_ptr<CGeometry> geometry = doc->GetGeometry();
        if (!geometry || geometry->IsEmpty()) return Result::Error(ToNarrow(TranslateText("No file loaded.")));
        EditChanges changes;
        if (std::dynamic_pointer_cast<rvReliefModel>(geometry)) {
            const bool converted = ConvertToThreeAxisJob(Ui(), *doc, changes);
            RefreshAfterJobTypeChange(*app);
            TellEditChanges(*app, changes);
            return converted ? Result::Ok() : Result::Cancelled();
        }
        const auto model = std::dynamic_pointer_cast<CPolygonModel2>(geometry);
        if (!model || model->TriangleCount() == 0) {
            RefreshAfterJobTypeChange(*app);
            return Result::Error(ToNarrow(TranslateText("Polygon Geometry is empty.")));
        }
        bool converted = true;
        if (geometry->Is2D()) {
            converted = ConvertToThreeAxisJob(Ui(), *doc, changes);
        } else {
            switch (Ui().AskJobType()) {
            case UiHost::JobTypeChoice::ThreeAxis: converted = ConvertToThreeAxisJob(Ui(), *doc, changes); break;
            case UiHost::JobTypeChoice::Flip: converted = ConvertToFlipJob(Ui(), *doc, changes); break;
            // "QuickFlip" asks before it drops the toolpaths.
            case UiHost::JobTypeChoice::QuickFlip: app->QueueCommand("QuickFlip"); break;
            case UiHost::JobTypeChoice::Cancelled: break;
            }
        }
        RefreshAfterJobTypeChange(*app);
        TellEditChanges(*app, changes);
        return converted ? Result::Ok() : Result::Cancelled();
    }
};

CCMDSetJobType theSetJobTypeCommand;

}  // namespace
