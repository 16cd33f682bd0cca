#include "dialog_logic/contour_values.h"

#include "camlib/contour_selection.h"
#include "camlib/feeds_speeds.h"
#include "camlib/machine_op_2d.h"
#include "camlib/tool.h"
#include "rv/dimension.h"
#include "rv/str.h"
#include "rv/translate.h"
#include "rv/translate_format.h"

#include <algorithm>
#include <cmath>

namespace {

// The stepover the dialog opens with: 10 … 100 percent of a usable tool's
// diameter, else kContourPercentWithoutTool.
double OpeningStepoverPercent(const CMachineOp2D& op, const CTool* tool)
{
    if (!tool) return kContourPercentWithoutTool;
    const double diameter = tool->GetDiameterMM();
    if (!(diameter > 0.0) || !std::isfinite(diameter)) return kContourPercentWithoutTool;
    const Dimension stepover = op.GetStepover();
    const double percent = stepover.IsSet() ? stepover.GetMM() / diameter * 100.0 : 0.0;
    // A NaN stepover ends at the lower limit, as the comparisons put it.
    return std::max(kContourMinOpeningPercent, std::min(percent, 100.0));
}

}  // namespace

double ContourOpeningDepthFloor(bool displayMM)
{
    return displayMM ? kStepDownLimits.minMM : kStepDownLimits.minInch * 25.4;
}

ContourDialogValues ContourValuesOf(const CMachineOp2D& op, bool isPocket, bool displayMM)
{
    ContourDialogValues values;
    values.tool = op.CopyTool();
    values.stepoverPercent = OpeningStepoverPercent(op, values.tool.get());
    // An unset stepdown (one lap) opens at the smallest depth; a NaN one
    // too, as the comparison puts it.
    const Dimension stepdown = op.GetStepdown();
    const double floor = ContourOpeningDepthFloor(displayMM);
    values.depthPerPass = stepdown.IsSet() ? std::max(floor, stepdown.GetMM()) : floor;
    values.feedrate = op.GetFeedrate().GetMM();
    values.plungerate = op.GetPlungerate().GetMM();
    values.rpm = op.GetRPM();
    values.isPocket = isPocket;
    values.displayMM = displayMM;
    return values;
}

void WriteContourValues(const ContourDialogValues& values, const std::vector<ContourSelection>& contours,
                        CMachineOp2D& op)
{
    op.SetTool(values.tool);
    if (values.tool) op.SetStepoverMM(values.stepoverPercent * values.tool->GetDiameterMM() / 100.0);
    op.SetStepdownMM(values.depthPerPass);
    op.SetFeedrateMM(values.feedrate);
    op.SetPlungerateMM(values.plungerate);
    op.SetRPM(values.rpm);
    op.ClearContours();
    for (const ContourSelection& contour : contours) op.AddContour(contour);
}

std::wstring NoPolylinesSelectedMessage()
{
    return TranslateText("No polylines selected");
}

std::wstring PolylinesSelectedLabel(int count)
{
    return TranslateFormat("{} Polylines Selected", count);
}

std::optional<FieldProblem<ContourField>> CheckContourValues(const ContourDialogValues& values)
{
    using Problem = FieldProblem<ContourField>;
    if (!values.tool) return Problem{ContourField::Tool, NoToolSelectedMessage()};
    if (values.contourCount < 1) return Problem{ContourField::Polylines, NoPolylinesSelectedMessage()};
    if (auto message = CheckRPM(values.rpm)) return Problem{ContourField::RPM, *message};
    if (values.isPocket) {
        if (auto message = CheckStepoverPercent(values.stepoverPercent))
            return Problem{ContourField::Stepover, *message};
    }
    if (auto message = CheckStepDown(values.depthPerPass, values.displayMM))
        return Problem{ContourField::StepDown, *message};
    if (auto message = CheckFeedrate(values.feedrate, values.displayMM))
        return Problem{ContourField::Feedrate, *message};
    if (auto message = CheckPlungeRate(values.plungerate, values.displayMM))
        return Problem{ContourField::PlungeRate, *message};
    return std::nullopt;
}

void ApplyContourToolChoice(ContourDialogValues& values, std::shared_ptr<CTool> tool, const CutParameters& cut)
{
    values.tool = std::move(tool);
    values.feedrate = cut.feedrate;
    values.plungerate = cut.plungerate;
    values.rpm = TruncatedRPM(cut.rpm);
    values.depthPerPass = cut.stepdown;
    values.stepoverPercent = StepoverPercent(cut.stepover, values.tool.get(), kContourPercentWithoutTool);
}

double ContourPickRadius(const CTool* tool)
{
    if (!tool) return 3.0;
    const double radius = tool->GetDiameterMM() / 2.0;
    if (!(radius >= 0.025)) return 1.0;
    return radius;
}
