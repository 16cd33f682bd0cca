// "removecaps": takes every cap that "capholes" put on the part away again
// and marks every operation for recalculation (also when there was none).
// No undo entry. Exclusive; offered in every job on a mesh part.
#include "app/app_window.h"
#include "app/application.h"
#include "commands/command.h"
#include "commands/hole_caps.h"

#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"

#include <memory>

namespace {

class CCMDRemoveCaps : public CCAMCommand {
public:
    CCMDRemoveCaps() : CCAMCommand(kStateAllButRelief, "removecaps", false) {}

    Result Run(CRivelto* app, CRiveltoDoc* doc, const json_value&) override
    {
        const auto model = std::dynamic_pointer_cast<CPolygonModel2>(doc->GetGeometry());
        if (!model || model->IsEmpty()) return Result::Error("No file loaded.");
        const int removed = RemoveCapObjects(*model);
        if (const std::shared_ptr<CJob> job = doc->GetJob()) {
            if (removed > 0) job->PartChangedInPlace();
            else job->InvalidateAll();
        }
        if (AppWindow* window = app->GetMainFrame()) window->RequestRedraw();
        return Result::Ok();
    }
};

CCMDRemoveCaps theRemoveCapsCommand;

}  // namespace
