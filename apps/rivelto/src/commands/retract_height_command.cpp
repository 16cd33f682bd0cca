// "RetractHeight": the height above the stock's top to which the tool
// retracts between cuts, asked in the retract-height dialog as a length
// with its unit. It opens on the job's clearance in the display units (a
// new job's -1, automatic, shows as -1.000 mm or -0.0394 in, which OK
// refuses until a positive length is typed). OK stores the clearance in
// the job in millimetres and remembers it, in the unit it was typed in, as
// the preference "RetractHeight" that the next part loaded starts from.
// No operation is marked: the clearance only moves the rapids.
#include "app/app_window.h"
#include "app/application.h"
#include "commands/command.h"
#include "ui/ui_host.h"

#include "rivelto/document.h"
#include "rivelto/geometry.h"
#include "rivelto/job.h"
#include "rv/dimension.h"

#include <memory>

namespace {

class CCMDRetractHeight : public CCAMCommand {
public:
    CCMDRetractHeight() : CCAMCommand(kStateAll, "RetractHeight", false) {}

    Result Run(CRivelto* app, CRiveltoDoc* doc, const json_value&) override
    {
        const std::shared_ptr<CJob> job = doc->GetJob();
        const double startMM = job->GetRetractHeightSetting();
        Dimension height(1, startMM);
        height.ConvertTo(app->GetDisplayMM() ? 1 : 0);
        const Dimension shown = height;
        const std::shared_ptr<CGeometry> geometry = doc->GetGeometry();
        if (!geometry || geometry->IsEmpty()) return Result::Error("No file loaded");

        if (!Ui().AskRetractHeight(height)) return Result::Cancelled();
        // A length handed back as it was shown is the clearance as it was,
        // not its conversion there and back.
        const bool unchanged = height.GetUnits() == shown.GetUnits() && height.GetValue() == shown.GetValue();
        job->SetRetractHeight(unchanged ? startMM : height.GetMM());
        app->GetPreferences().SetDimension("RetractHeight", height);
        if (AppWindow* window = app->GetMainFrame()) window->RequestRedraw();
        return Result::Ok();
    }
};

CCMDRetractHeight theRetractHeightCommand;

}  // namespace
