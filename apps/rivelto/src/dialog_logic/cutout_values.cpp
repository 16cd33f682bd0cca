#include "dialog_logic/cutout_values.h"

#include "dialog_logic/field_ranges.h"

#include "camlib/feeds_speeds.h"
#include "camlib/op_cutout.h"
#include "camlib/tool.h"
#include "rv/dimension.h"
#include "rv/translate.h"

CutoutDialogValues CutoutValuesOf(const rvOp2D& op, bool displayMM)
{
    CutoutDialogValues values;
    values.tool = op.CopyTool();
    values.stepdown = op.GetStepdown().GetMM();
    values.feedrate = op.GetFeedrate().GetMM();
    values.plungerate = op.GetPlungerate().GetMM();
    values.rpm = op.GetRPM();
    values.rampAngle = op.GetRampAngle();
    values.rampEntry = op.GetRampEntry();
    values.climb = op.GetClimb();
    values.displayMM = displayMM;
    return values;
}

void WriteCutoutValues(const CutoutDialogValues& values, rvOp2D& op)
{
    op.SetTool(values.tool);
    op.SetStepdown(Dimension::MM(values.stepdown));
    op.SetFeedrateMM(values.feedrate);
    op.SetPlungerateMM(values.plungerate);
    op.SetRampRate(Dimension::MM(values.feedrate));
    op.SetRPM(values.rpm);
    op.SetRampAngle(values.rampAngle);
    op.SetRampEntry(values.rampEntry);
    op.SetClimb(values.climb);
    op.SetEnableArcFit(false);
    op.SetFullRetractsOnly(false);
}

std::optional<FieldProblem<CutoutField>> CheckCutoutValues(const CutoutDialogValues& values)
{
    using Problem = FieldProblem<CutoutField>;
    if (!values.tool) return Problem{CutoutField::Tool, NoToolSelectedMessage()};
    if (auto message = CheckDoubleRange(values.rampAngle, kRampAngleDecimals, kMinRampAngle, kMaxRampAngle,
                                        TranslateText("Angle")))
        return Problem{CutoutField::Angle, *message};
    if (auto message = CheckRPM(values.rpm)) return Problem{CutoutField::RPM, *message};
    if (auto message = CheckStepDown(values.stepdown, values.displayMM))
        return Problem{CutoutField::StepDown, *message};
    if (auto message = CheckFeedrate(values.feedrate, values.displayMM))
        return Problem{CutoutField::Feedrate, *message};
    if (auto message = CheckPlungeRate(values.plungerate, values.displayMM))
        return Problem{CutoutField::PlungeRate, *message};
    return std::nullopt;
}

void ApplyCutoutToolChoice(CutoutDialogValues& values, std::shared_ptr<CTool> tool, const CutParameters& cut)
{
    values.tool = std::move(tool);
    values.stepdown = cut.stepdown;
    values.feedrate = cut.feedrate;
    values.plungerate = cut.plungerate;
    values.rpm = TruncatedRPM(cut.rpm);
}
