#include "dialog_logic/waterline_values.h"

#include "camlib/feeds_speeds.h"
#include "camlib/op_waterline.h"
#include "camlib/tool.h"
#include "rv/dimension.h"
#include "rv/translate.h"

WaterlineDialogValues WaterlineValuesOf(const rvOpWaterline& op, bool displayMM)
{
    WaterlineDialogValues values;
    values.tool = op.CopyTool();
    values.stepdown = op.GetStepdown().GetMM();
    values.feedrate = op.GetFeedrate().GetMM();
    values.plungerate = op.GetPlungerate().GetMM();
    values.rpm = op.GetRPM();
    values.minAngle = op.GetMinAngle();
    values.fullRetractsOnly = op.GetFullRetractsOnly();
    values.displayMM = displayMM;
    return values;
}

void WriteWaterlineValues(const WaterlineDialogValues& values, rvOpWaterline& op)
{
    op.SetTool(values.tool);
    op.SetFeedrateMM(values.feedrate);
    op.SetPlungerateMM(values.plungerate);
    op.SetRPM(values.rpm);
    op.SetStepdown(Dimension::MM(values.stepdown));
    op.SetMinAngle(values.minAngle);
    op.SetFullRetractsOnly(values.fullRetractsOnly);
    op.SetEnableArcFit(false);
}

std::optional<FieldProblem<WaterlineField>> CheckWaterlineValues(const WaterlineDialogValues& values)
{
    using Problem = FieldProblem<WaterlineField>;
    if (!values.tool) return Problem{WaterlineField::Tool, NoToolSelectedMessage()};
    if (auto message = CheckRPM(values.rpm)) return Problem{WaterlineField::RPM, *message};
    if (auto message = CheckSurfaceAngle(values.minAngle)) return Problem{WaterlineField::Angle, *message};
    if (auto message = CheckLengthLimits(values.stepdown, values.displayMM, kWaterlineStepDownLimits,
                                         TranslateText("Step Down")))
        return Problem{WaterlineField::StepDown, *message};
    if (auto message = CheckFeedrate(values.feedrate, values.displayMM))
        return Problem{WaterlineField::Feedrate, *message};
    if (auto message = CheckPlungeRate(values.plungerate, values.displayMM))
        return Problem{WaterlineField::PlungeRate, *message};
    return std::nullopt;
}

void ApplyWaterlineToolChoice(WaterlineDialogValues& values, std::shared_ptr<CTool> tool, const CutParameters& cut)
{
    values.tool = std::move(tool);
    values.stepdown = cut.stepdown;
    values.feedrate = cut.feedrate;
    values.plungerate = cut.plungerate;
    values.rpm = TruncatedRPM(cut.rpm);
}
