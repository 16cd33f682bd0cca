#include "panel_logic/job_summary.h"

#include "camlib/cam_setup.h"
#include "rivelto/document.h"
#include "rivelto/job.h"
#include "rivelto/polygon_model.h"
#include "rivelto/program_zero_place.h"
#include "rv/str.h"
#include "rv/translate.h"

#include <fmt/format.h>

namespace {

constexpr double kMillimetresPerInch = 25.4;

// "Edit" when count is 0, else the count, a blank and "Defined".
std::wstring CountOrEdit(std::size_t count)
{
    if (count == 0) return TranslateText("Edit");
    return std::to_wstring(count) + L" " + TranslateText("Defined");
}

std::wstring JobTypeText(int type)
{
    if (type == CJob::kThreeAxis) return TranslateText("3-Axis");
    if (type == CJob::kTwoSided) return TranslateText("Flip Job");
    return TranslateText("Quick Flip Job");
}

}  // namespace

std::wstring SummaryLength(double mm, bool displayMM)
{
    const double value = displayMM ? mm : mm / kMillimetresPerInch;
    return ToWide(CommaToDot(fmt::format("{:0.4f} {}", value, displayMM ? "mm" : "in")));
}

std::wstring ProgramZeroText(const CJob& job)
{
    if (job.IsQuickFlip()) {
        // The quick flip places each set-up's zero itself: each is named as
        // its program uses it.
        std::wstring text;
        for (const auto& setup : job.GetSetups()) {
            if (!text.empty()) text += L"\n";
            const std::wstring names = ZeroPlaceNames(FindZeroPlace(*setup), &TranslateText);
            text += names.empty() ? TranslateText("Custom") : names;
        }
        return text;
    }
    int x = 0;
    int y = 0;
    int z = 0;
    job.GetProgramZeroCodes(x, y, z);
    ZeroPlace place;
    place.x = ZeroAtCode(x);
    place.y = ZeroAtCode(y);
    place.z = ZeroAtCode(z);
    const std::wstring names = ZeroPlaceNames(place, &TranslateText);
    if (names.empty()) return TranslateText("Edit");
    return L" (" + names + L")";
}

JobSummary MakeJobSummary(const CRiveltoDoc& doc, bool displayMM)
{
    JobSummary summary;
    const std::shared_ptr<CJob> job = doc.GetJob();
    const CMaterial material = doc.GetMaterial();
    const auto model = std::dynamic_pointer_cast<const CPolygonModel2>(doc.GetGeometry());

    summary.rotateScale = TranslateText("Edit");
    summary.material = Utf8ToWideCopy(material.group + " - " + material.name);
    summary.stock = TranslateText("Edit");
    summary.programZeroCaption = job->IsQuickFlip()
                                     ? TranslateText("Top Zero") + L"\n" + TranslateText("Bottom Zero")
                                     : TranslateText("Program Zero");
    summary.programZero = ProgramZeroText(*job);
    summary.maxDepth = SummaryLength(job->GetMaxDepth(), displayMM);
    summary.regions = CountOrEdit(job->MachineBoundary().size() + job->MachineExclusion().size());
    if (model) summary.supports = CountOrEdit(static_cast<std::size_t>(model->GetSupportCount()));
    summary.showSupports = model != nullptr;
    summary.jobType = JobTypeText(job->GetJobType());
    summary.showJobType = model != nullptr;
    summary.tolerance = SummaryLength(job->GetTolerance(), displayMM);
    summary.area = job->GetMachineWholeStock() ? TranslateText("Whole Stock") : TranslateText("Geometry Only");
    summary.showMargin = !job->GetMachineWholeStock();
    summary.margin = SummaryLength(job->GetMachineMargin(), displayMM);
    return summary;
}
