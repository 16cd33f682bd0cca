#include "dialog_logic/drill_list_values.h"

#include "camlib/drill_group.h"
#include "camlib/op_drilling.h"
#include "rv/str.h"
#include "rv/translate.h"

#include <array>

namespace {

constexpr std::array<const char*, kTipAngleItemCount> kTipAngles = {"flat", "90", "118", "135"};
// The lowest plunge rate the checks pass (exclusive), mm/min.
constexpr double kLowestPlungeRate = 0.1;

// The refusal of a break-through names the largest one.
static_assert(kMaxBreakThroughMM == 25.0, "CheckDrillFields says 25 mm");

bool DepthAccepted(double depth, bool spot)
{
    return spot ? depth > 0.0 : depth >= 0.0 && depth <= kMaxBreakThroughMM;
}

}  // namespace

const char* TipAngleItem(int index)
{
    return kTipAngles.at(static_cast<std::size_t>(index));
}

DrillFieldValues LoadDrillFields(const drill_group& group)
{
    DrillFieldValues values;
    values.enabled = group.enabled;
    values.diameter = group.diameter;
    values.toolNumber = group.toolNumber;
    values.tipAngle = group.tipAngle;
    values.plungeRate = group.plungeRate;
    values.rpm = group.rpm;
    values.depth = group.spot ? group.spotDepth : group.breakThru;
    return values;
}

int TipAngleItemFor(double tipAngle)
{
    if (tipAngle == 0.0) return 0;
    const std::string text = formatNumber(tipAngle, 0);
    for (int i = 0; i < kTipAngleItemCount; ++i) {
        if (text == kTipAngles[static_cast<std::size_t>(i)]) return i;
    }
    return 2;
}

double TipAngleOfItem(int index)
{
    if (index <= 0 || index >= kTipAngleItemCount) return 0.0;
    return ParseNumber(kTipAngles[static_cast<std::size_t>(index)]);
}

const char* DrillDepthLabel(const drill_group& group)
{
    return group.spot ? "Max Drill Depth" : "Extra Breakthru";
}

std::wstring DrillRowText(const drill_group& group, bool displayMM)
{
    if (group.spot) return TranslateText("Spot Drill");
    std::wstring text;
    formatNumber(displayMM ? group.diameter : group.diameter / 25.4, 3, text);
    return text;
}

std::string CheckDrillFields(const DrillFieldValues& values, bool spot)
{
    std::string message;
    if (values.toolNumber < 1) message = "Tool number must be greater than zero";
    if (values.tipAngle < 0.0) message = "Tip angle must be greater than zero";
    if (values.tipAngle >= 180.0) message = "Tip angle must be less than 180";
    if (!(values.diameter > 0.0)) message = "Diameter must be greater than zero";
    if (!DepthAccepted(values.depth, spot))
        message = spot              ? "Max Drill Depth must be greater than zero"
                  : values.depth > 0.0 ? "Extra Breakthru must not be more than 25 mm (0.984 in)"
                                       : "Extra Breakthru must not be negative";
    if (!(values.plungeRate > kLowestPlungeRate)) message = "Plunge rate must be greater than 0.1";
    if (values.rpm <= 1) message = "RPM must be greater than 1";
    return message;
}

void WriteBackDrillFields(const DrillFieldValues& values, drill_group& group)
{
    group.enabled = values.enabled;
    if (group.spot && values.diameter > 0.0) group.diameter = values.diameter;
    if (values.toolNumber > 0) group.toolNumber = values.toolNumber;
    group.tipAngle = values.tipAngle;
    if (values.rpm > 1) group.rpm = values.rpm;
    if (values.plungeRate > kLowestPlungeRate) group.plungeRate = values.plungeRate;
    if (DepthAccepted(values.depth, group.spot)) (group.spot ? group.spotDepth : group.breakThru) = values.depth;
}
