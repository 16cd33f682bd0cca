// "SetProgramZero3a": the user places the program zero of a 3-axis or
// two-sided job (the origin of the set-ups' frames, where the written
// coordinates count from) in the program-zero dialog: by a position code
// per axis on the stock (dialog_logic/program_zero_choice.h) or by a typed
// point; a coordinate typed as the dialog shows a side or the middle of the
// stock is that place. On OK the job gets the point, then the codes of the
// axes that follow the stock (so a later stock change moves the zero with
// it), and every operation is marked for recalculation. Cancel leaves the job as it
// was: its zero, its codes and its toolpaths. No undo entry.
//
// A quick-flip job is refused: its zeros are placed by the quick-flip
// command; the refusal says where each set-up's zero is. Lengths are millimetres in the model's frame.
#include "app/app_window.h"
#include "app/application.h"
#include "commands/command.h"
#include "dialog_logic/program_zero_choice.h"
#include "ui/ui_host.h"

#include "camlib/cam_setup.h"
#include "camlib/stock.h"
#include "rivelto/document.h"
#include "rivelto/geometry.h"
#include "rivelto/job.h"
#include "rivelto/program_zero_place.h"
#include "rv/bounding_box.h"
#include "rv/rigid_transform.h"
#include "rv/str.h"
#include "rv/translate.h"

#include <memory>

namespace {

// Why the quick flip's zeros stay as they are, and where they are: one line
// per set-up.
std::wstring QuickFlipZeroMessage(const CJob& job)
{
    std::wstring text = TranslateText("Program Zero cannot be changed for Quick Flip jobs.");
    for (const auto& setup : job.GetSetups()) text += L"\n" + SetupZeroWords(*setup) + L".";
    return text;
}

class CCMDSetZero3a : public CCAMCommand {
public:
    CCMDSetZero3a() : CCAMCommand(kStateThreeAxisJob | kStateNever | kStatePolygonModel | kStateReliefModel,
                                  "SetProgramZero3a", false)
    {
    }

    Result Run(CRivelto* app, CRiveltoDoc* doc, const json_value&) override
    {
        const std::shared_ptr<CJob> job = doc->GetJob();
        if (job->IsQuickFlip()) return Result::Error(ToNarrow(QuickFlipZeroMessage(*job)));
        const std::shared_ptr<CGeometry> geometry = doc->GetGeometry();
        if (!geometry || geometry->IsEmpty()) return Result::Error("No file loaded");

        const BoundingBox stock = job->GetStock()->GetBoundsIn(RigidTransform());
        ProgramZeroChoice choice;
        const bool ok = Ui().AskProgramZero(job, stock.min, stock.max, app->GetDisplayMM(), choice);
        if (ok) {
            MatchTypedPlaces(choice, stock.min, stock.max, app->GetDisplayMM());
            job->SetZeroPoint(choice.offset);
            if (choice.xMode != kZeroCustom || choice.yMode != kZeroCustom || choice.zMode != kZeroCustom)
                job->SetProgramZero(choice.xMode, choice.yMode, choice.zMode);
            job->InvalidateAll();
        }
        if (AppWindow* window = app->GetMainFrame()) window->RequestRedraw();
        return ok ? Result::Ok() : Result::Cancelled();
    }
};

CCMDSetZero3a theSetZero3aCommand;

}  // namespace
