#include "dialog_logic/toolpath_fields.h"

#include "dialog_logic/field_ranges.h"

#include "camlib/tool.h"
#include "rv/translate.h"

#include <algorithm>
#include <cmath>
#include <limits>

double StepoverPercent(double stepoverMM, const CTool* tool, double withoutTool)
{
    if (!tool) return withoutTool;
    const double diameter = tool->GetDiameterMM();
    if (!(diameter > 0.0) || !std::isfinite(diameter)) return kMaxStepoverPercent;
    const double percent = stepoverMM / diameter * 100.0;
    // A NaN stepover ends at the lower limit, as the comparisons put it.
    return std::max(kMinStepoverPercent, std::min(percent, kMaxStepoverPercent));
}

double StepoverFromPercent(const CTool& tool, double percent)
{
    return tool.GetDiameterInUnits(1) * percent / 100.0;
}

int TruncatedRPM(double rpm)
{
    if (std::isnan(rpm)) return 0;
    const double lowest = static_cast<double>(std::numeric_limits<int>::min());
    const double highest = static_cast<double>(std::numeric_limits<int>::max());
    return static_cast<int>(std::clamp(std::trunc(rpm), lowest, highest));
}

std::wstring NoToolSelectedMessage()
{
    return TranslateText("No tool selected");
}

std::optional<std::wstring> CheckLengthLimits(double mm, bool displayMM, const LengthLimits& limits,
                                              const std::wstring& fieldName)
{
    return CheckLengthRange(mm, displayMM, limits.minMM, limits.maxMM, limits.minInch, limits.maxInch, fieldName);
}

std::optional<std::wstring> CheckRPM(int rpm)
{
    return CheckIntRange(rpm, kMinRPM, kMaxRPM, TranslateText("RPM"));
}

std::optional<std::wstring> CheckStepoverPercent(double percent)
{
    return CheckDoubleRange(percent, kStepoverDecimals, kMinStepoverPercent, kMaxStepoverPercent,
                            TranslateText("Stepover"));
}

std::optional<std::wstring> CheckStepDown(double mm, bool displayMM)
{
    return CheckLengthLimits(mm, displayMM, kStepDownLimits, TranslateText("Step Down"));
}

std::optional<std::wstring> CheckFeedrate(double mmPerMinute, bool displayMM)
{
    return CheckLengthLimits(mmPerMinute, displayMM, kFeedrateLimits, TranslateText("Feedrate"));
}

std::optional<std::wstring> CheckPlungeRate(double mmPerMinute, bool displayMM)
{
    return CheckLengthLimits(mmPerMinute, displayMM, kPlungeRateLimits, TranslateText("Plunge Rate"));
}

std::optional<std::wstring> CheckSurfaceAngle(double degrees)
{
    return CheckDoubleRange(degrees, 1, kMinSurfaceAngle, kMaxSurfaceAngle, TranslateText("Angle"));
}
