// "arrange": the user places the objects of a polygon model by hand in the
// 3-D view, beside the modeless "Arrange Objects" dialog (the interaction
// is commands/arrange_session.h). The command waits while the dialog is
// open. A kept arrangement moved the part: every toolpath must be
// calculated again, the selections made on the part (regions, contours,
// holes) move with the objects under them, the document is modified and its
// watchers hear of the change; a dropped one leaves the document exactly as it was. No undo
// entry either way.
#include "app/app_window.h"
#include "app/application.h"
#include "commands/arrange_session.h"
#include "commands/command.h"
#include "commands/edit_changes_text.h"
#include "commands/fit_after_load.h"
#include "ui/ui_host.h"
#include "view_core/scene.h"

#include "camlib/stock.h"
#include "rivelto/document.h"
#include "rivelto/edit_changes.h"
#include "rivelto/event_watcher.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/selection_carry.h"
#include "rv/str.h"
#include "rv/translate.h"

#include <memory>

namespace {

class CCMDArrange : public CCAMCommand {
public:
    CCMDArrange() : CCAMCommand(kStateAll, "arrange", false) {}

    Result Run(CRivelto* app, CRiveltoDoc* doc, const json_value&) override
    {
        auto model = std::dynamic_pointer_cast<CPolygonModel2>(doc->GetGeometry());
        if (!model)
            return Result::Error(ToNarrow(TranslateText("The Arrange command is only valid for Polygon Models")));
        const std::shared_ptr<CJob> job = doc->GetJob();
        const BoundingBox stockBox = job->GetStock() ? job->GetStock()->GetBounds() : model->GetBoundsFiltered(true);
        AppWindow* window = app->GetMainFrame();
        const bool displayMM = app->GetDisplayMM();
        ArrangeSession session(model, stockBox, displayMM, *rv::scene::Get(), [window] {
            if (window) window->RequestRedraw();
        });
        const std::unique_ptr<UiHost::ArrangePanel> panel = Ui().ShowArrangePanel(session, session, displayMM);
        session.SetPanel(panel.get());
        session_ = &session;
        WaitWhile([&panel] { return panel->IsOpen(); });
        session_ = nullptr;
        // The dialog gone another way than through the session drops the moves.
        session.EndArrange(false);

        if (session.WasKept()) {
            EditChanges changes;
            NoteDroppedSelections(CarrySelections(*job, model.get(), session.KeptMotions()), &changes);
            TellEditChanges(*app, changes);
            job->InvalidateAll();
            job->MarkModified();
            BroadcastGeometryChanged();
            if (window) window->RefreshJobSummary();
            // The objects may reach out of the box the view showed.
            FitViewAfterLoad(*app, Ui());
        }
        if (window) window->RequestRedraw();
        return Result::Ok();
    }

    void OnShutdown() override
    {
        if (session_) session_->EndArrange(false);
    }

private:
    ArrangeSession* session_ = nullptr;  // while Run waits
};

CCMDArrange theArrangeCommand;

}  // namespace
