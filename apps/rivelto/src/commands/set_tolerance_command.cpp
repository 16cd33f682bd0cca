// "settolerance": the job's calculation tolerance, how far a toolpath may
// stray from the exact surface, asked as a length in the display units.
// A typed value outside kToleranceRange (0.00025 to 0.15 mm, 0.0001 to
// 0.005 in) is brought to the nearer limit without a word. OK gives the
// tolerance to every operation of every set-up and marks them all for
// recalculation.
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

class CCMDSetTolerance : public CCAMCommand {
public:
    CCMDSetTolerance() : CCAMCommand(kStateAll, "settolerance", false) {}

    Result Run(CRivelto* app, CRiveltoDoc* doc, const json_value&) override
    {
        const std::shared_ptr<CGeometry> geometry = doc->GetGeometry();
        if (!geometry || geometry->IsEmpty()) return Result::Error("No file loaded.");
        const std::shared_ptr<CJob> job = doc->GetJob();
        Dimension tolerance(1, job->GetTolerance());
        const SettingRange& range = kToleranceRange;
        if (!app->GetDimension(TranslateText("Enter Toolpath Tolerance"), tolerance, range.lowerMM, range.upperMM,
                               range.lowerInch, range.upperInch))
            return Result::Cancelled();
        job->SetTolerance(tolerance.GetMM());
        job->InvalidateAll();
        if (AppWindow* window = app->GetMainFrame()) window->RequestRedraw();
        return Result::Ok();
    }
};

CCMDSetTolerance theSetToleranceCommand;

}  // namespace
