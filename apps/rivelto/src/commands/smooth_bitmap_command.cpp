// "SmoothBitmap": softens the steps and noise a picture left in the relief.
// The user picks the smoothness level in the smoothing dialog (reached
// through the relief operations' edit hook, installed by the window); the
// relief is then relaxed on a worker under the progress dialog "Smooth
// Relief" while the view follows the settling surface. The whole run is one
// undo step "Smooth Relief" that puts the grid from before back.
//
// Cancel in the progress dialog stops the run at its next iteration: the
// partly smoothed grid stays, the undo step is pushed as for a complete run
// and the command reports itself cancelled. Cancel in the level dialog
// changes nothing.
#include "app/app_window.h"
#include "app/application.h"
#include "commands/command.h"

#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/relief_model.h"
#include "rivelto/relief_operation.h"
#include "rivelto/undo.h"
#include "rv/assert.h"
#include "rv/translate.h"

#include <memory>
#include <vector>

namespace {

class CCMDSmoothBitmap : public CCAMCommand {
public:
    // Offered for a relief in any job.
    CCMDSmoothBitmap()
        : CCAMCommand(kStateThreeAxisJob | kStateTwoSidedJob | kStateNever | kStateReliefModel, "SmoothBitmap", false)
    {
    }

    Result Run(CRivelto* app, CRiveltoDoc* doc, const json_value&) override
    {
        // Held for the whole run: the worker smooths this relief even if the
        // document were to let it go meanwhile.
        const auto relief = std::dynamic_pointer_cast<rvReliefModel>(doc->GetGeometry());
        if (!relief) return Result::Error("Geometry is not bitmap or relief");

        const auto smoothing = std::make_shared<rvRopSmoothRelief>(50, -1);
        // The parameters' own undo entry is dropped: the operation lives for
        // this run only.
        std::shared_ptr<undo::rvUndo> editUndo;
        if (!smoothing->Edit(*relief, editUndo)) return Result::Cancelled();

        std::shared_ptr<undo::rvUndo> undo;
        ReliefApplyResult applied = ReliefApplyResult::Failed;
        RunWithProgress(
            [&](std::shared_ptr<rv::progress> progress) {
                applied = smoothing->ApplyWithProgress(*relief, undo, std::move(progress));
            },
            "Smooth Relief");
        if (applied == ReliefApplyResult::Failed) return Result::Error("Error smooting relief.");

        RV_ASSERT(undo.get());
        doc->PushUndo(MakeUndoVec(TranslateText("Smooth Relief"), {undo}));
        doc->GetJob()->InvalidateAll();
        if (AppWindow* window = app->GetMainFrame()) window->RequestRedraw();
        return applied == ReliefApplyResult::Cancelled ? Result::Cancelled() : Result::Ok();
    }
};

CCMDSmoothBitmap theSmoothBitmapCommand;

}  // namespace
