// "setmachiningmargin": how far around the part's outline the operations
// machine, asked as a length in the display units in a window titled
// "Distance Around Geometry". A typed value outside
// kDistanceAroundGeometryRange (0.002 to 50 mm, 0.0001 to 2 in) is brought
// to the nearer limit without a word. OK hands the margin to every set-up;
// every operation is marked for recalculation, also when the margin did
// not change.
#include "app/app_window.h"
#include "app/application.h"
#include "commands/command.h"

#include "rivelto/document.h"
#include "rivelto/geometry.h"
#include "rivelto/job.h"
#include "rivelto/job_setting_ranges.h"
#include "rv/dimension.h"
#include "rv/translate.h"

#include <memory>

namespace {

class CCMDSetMachiningMargin : public CCAMCommand {
public:
    CCMDSetMachiningMargin() : CCAMCommand(kStateAll, "setmachiningmargin", false) {}

    Result Run(CRivelto* app, CRiveltoDoc* doc, const json_value&) override
    {
        const std::shared_ptr<CGeometry> geometry = doc->GetGeometry();
        if (!geometry || geometry->IsEmpty()) return Result::Error("No file loaded");
        const std::shared_ptr<CJob> job = doc->GetJob();
        Dimension margin(1, job->GetMachineMargin());
        const SettingRange& range = kDistanceAroundGeometryRange;
        if (!app->GetTitledDimension(TranslateText("Distance Around Geometry"),
                                     TranslateText("Enter Distance Around Geometry"), margin, range.lowerMM,
                                     range.upperMM, range.lowerInch, range.upperInch))
            return Result::Cancelled();
        job->SetMachineMargin(margin.GetMM());
        job->InvalidateAll();
        if (AppWindow* window = app->GetMainFrame()) window->RequestRedraw();
        return Result::Ok();
    }
};

CCMDSetMachiningMargin theSetMachiningMarginCommand;

}  // namespace
