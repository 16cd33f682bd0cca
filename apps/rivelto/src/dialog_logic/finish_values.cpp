#include "dialog_logic/finish_values.h"

#include "dialog_logic/field_ranges.h"

#include "camlib/feeds_speeds.h"
#include "camlib/op_finish.h"
#include "camlib/tool.h"
#include "rv/dimension.h"
#include "rv/translate.h"

FinishDialogValues FinishValuesOf(const rvOpFinish& op, bool displayMM)
{
    FinishDialogValues values;
    values.tool = op.CopyTool();
    values.feedrate = op.GetFeedrate().GetMM();
    values.plungerate = op.GetPlungerate().GetMM();
    values.rpm = op.GetRPM();
    values.stepdown = op.GetStepdown().GetMM();
    values.dontMachineTop = op.GetDontMachineTop();
    values.thresholdAngle = op.GetMaxAngle();
    values.displayMM = displayMM;
    values.stepoverPercent =
        StepoverPercent(op.GetStepover().GetMM(), values.tool.get(), kFinishPercentWithoutTool);
    return values;
}

void WriteFinishValues(const FinishDialogValues& values, rvOpFinish& op)
{
    op.SetTool(values.tool);
    op.SetFeedrateMM(values.feedrate);
    op.SetPlungerateMM(values.plungerate);
    op.SetRPM(values.rpm);
    op.SetStepdown(Dimension::MM(values.stepdown));
    op.SetMaxAngle(values.thresholdAngle);
    op.SetDontMachineTop(values.dontMachineTop);
    if (values.tool) op.SetStepover(Dimension::MM(StepoverFromPercent(*values.tool, values.stepoverPercent)));
    op.SetFinishType(rvOpFinish::kFinish3D);
    op.SetDirection(0);
}

std::optional<FieldProblem<FinishField>> CheckFinishValues(const FinishDialogValues& values)
{
    using Problem = FieldProblem<FinishField>;
    if (!values.tool) return Problem{FinishField::Tool, NoToolSelectedMessage()};
    if (auto message = CheckFeedrate(values.feedrate, values.displayMM))
        return Problem{FinishField::Feedrate, *message};
    if (auto message = CheckPlungeRate(values.plungerate, values.displayMM))
        return Problem{FinishField::PlungeRate, *message};
    if (auto message = CheckRPM(values.rpm)) return Problem{FinishField::RPM, *message};
    if (auto message = CheckStepoverPercent(values.stepoverPercent)) return Problem{FinishField::Stepover, *message};
    if (auto message =
            CheckLengthLimits(values.stepdown, values.displayMM, kStepDownLimits, TranslateText("Depth per Pass")))
        return Problem{FinishField::DepthPerPass, *message};
    if (auto message = CheckDoubleRange(values.thresholdAngle, kThresholdAngleDecimals, kMinThresholdAngle,
                                        kMaxThresholdAngle, TranslateText("Threshold Angle")))
        return Problem{FinishField::ThresholdAngle, *message};
    return std::nullopt;
}

void ApplyFinishToolChoice(FinishDialogValues& values, std::shared_ptr<CTool> tool, const CutParameters& cut)
{
    values.tool = std::move(tool);
    values.feedrate = cut.feedrate;
    values.plungerate = cut.plungerate;
    values.rpm = TruncatedRPM(cut.rpm);
    values.stepdown = cut.stepdown;
    values.stepoverPercent = StepoverPercent(cut.stepover, values.tool.get(), kFinishPercentWithoutTool);
}
