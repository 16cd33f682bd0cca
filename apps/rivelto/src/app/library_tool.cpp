#include "app/library_tool.h"

#include "camlib/tool.h"
#include "camlib/tool_library.h"
#include "rv/dimension.h"

#include <algorithm>
#include <cmath>

namespace {

// Sizes that read back from a file written with six decimals in
// millimetres, or converted between inches and millimetres, agree to this
// (mm).
constexpr double kSizeToleranceMM = 1e-4;
// Taper angles, degrees.
constexpr double kAngleTolerance = 1e-6;
// Rates and cutting lengths, as a part of their size.
constexpr double kRelativeTolerance = 1e-6;

bool NearlyRelative(double a, double b)
{
    return std::abs(a - b) <= kRelativeTolerance * std::max({std::abs(a), std::abs(b), 1e-9});
}

}  // namespace

bool SameCutter(const CTool& a, const CTool& b)
{
    const double sizes[][2] = {{a.GetDiameterMM(), b.GetDiameterMM()},
                               {a.GetCornerRadiusMM(), b.GetCornerRadiusMM()},
                               {a.GetFluteLengthMM(), b.GetFluteLengthMM()},
                               {a.GetOverallLengthMM(), b.GetOverallLengthMM()},
                               {a.GetShaftDiameterMM(), b.GetShaftDiameterMM()}};
    for (const auto& size : sizes)
        if (!(std::abs(size[0] - size[1]) <= kSizeToleranceMM)) return false;
    return a.IsBall() == b.IsBall() && a.IsFlat() == b.IsFlat() &&
           std::abs(a.GetTaperAngle() - b.GetTaperAngle()) <= kAngleTolerance &&
           a.GetNumFlutes() == b.GetNumFlutes();
}

bool SameToolValues(const CTool& a, const CTool& b)
{
    if (!SameCutter(a, b) || a.GetToolNumber() != b.GetToolNumber() || a.GetRPM() != b.GetRPM() ||
        a.GetAutomaticParameters() != b.GetAutomaticParameters())
        return false;
    return NearlyRelative(a.GetFeedrate().GetMM(), b.GetFeedrate().GetMM()) &&
           NearlyRelative(a.GetPlungerate().GetMM(), b.GetPlungerate().GetMM()) &&
           NearlyRelative(a.GetStepover().GetMM(), b.GetStepover().GetMM()) &&
           NearlyRelative(a.GetDepthPerPass().GetMM(), b.GetDepthPerPass().GetMM());
}

LibraryTool FindLibraryTool(const CToolLibrary& library, const std::shared_ptr<CTool>& tool)
{
    if (!tool) return {};
    if (library.IndexOf(tool) >= 0) return {tool, LibraryMatch::Same};
    auto compared = [&tool](std::shared_ptr<CTool> found) {
        const LibraryMatch match = SameToolValues(*found, *tool) ? LibraryMatch::Same : LibraryMatch::Changed;
        return LibraryTool{std::move(found), match};
    };
    if (std::shared_ptr<CTool> found = library.FindByUuid(tool->GetUuid())) return compared(std::move(found));
    std::shared_ptr<CTool> sameCutter;
    std::shared_ptr<CTool> first;
    bool oneCutter = true;
    for (int i = 0; i < library.Count(); ++i) {
        std::shared_ptr<CTool> candidate = library.GetTool(i);
        if (candidate->GetToolNumber() != tool->GetToolNumber()) continue;
        if (SameToolValues(*candidate, *tool)) return {candidate, LibraryMatch::Same};
        if (!sameCutter && SameCutter(*candidate, *tool)) sameCutter = candidate;
        if (!first)
            first = std::move(candidate);
        else if (!SameCutter(*candidate, *first))
            oneCutter = false;
    }
    if (sameCutter) return compared(std::move(sameCutter));
    if (first && oneCutter) return compared(std::move(first));
    if (first) return {tool, LibraryMatch::Ambiguous};
    return {tool, LibraryMatch::None};
}

namespace {

// The tool an operation gets in place of one that cannot cut: the default
// operation tool, or the library's of its number. Its cutting values were
// not made for it, whatever the operation held.
ToolTakenOver ReplacementTool(const CToolLibrary& library)
{
    const LibraryTool found = FindLibraryTool(library, MakeDefaultOperationTool());
    return {found.tool, true, found.match == LibraryMatch::Ambiguous};
}

}  // namespace

ToolTakenOver NewOperationTool(const CToolLibrary& library, const std::shared_ptr<CTool>& saved)
{
    if (!saved) return ReplacementTool(library);
    return KeptOperationTool(library, saved);
}

ToolTakenOver KeptOperationTool(const CToolLibrary& library, const std::shared_ptr<CTool>& held)
{
    if (!held) return {};
    if (!held->IsValid()) return ReplacementTool(library);
    const LibraryTool found = FindLibraryTool(library, held);
    return {found.tool, found.match == LibraryMatch::Changed, found.match == LibraryMatch::Ambiguous};
}
