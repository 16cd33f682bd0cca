/*
 * Carries a parallel finish operation's parameters into a plain struct for editing and back again.
 * The stepover is a length in the operation but a percentage of the tool's diameter in the struct,
 * so both conversions depend on the tool held at that moment. CheckParallelValues belongs before
 * WriteParallelValues, which writes what it is given without checking.
 */
#include "dialog_logic/parallel_finish_values.h"

#include "camlib/feeds_speeds.h"
#include "camlib/op_parallel_finish.h"
#include "camlib/tool.h"
#include "rv/dimension.h"

ParallelDialogValues ParallelValuesOf(const rvOpParallelFinish& op, bool displayMM)
{
    ParallelDialogValues values;
    values.tool = op.CopyTool();
    values.feedrate = op.GetFeedrate().GetMM();
    values.plungerate = op.GetPlungerate().GetMM();
    values.rpm = op.GetRPM();
    values.dontMachineTop = op.GetDontMachineTop();
    values.angle = op.GetMaxAngle();
    values.enableAngle = op.GetLimitSurfaceAngle();
    values.direction = op.GetDirection();
    values.alongX = values.direction == 0;
    values.displayMM = displayMM;
    values.stepoverPercent =
        StepoverPercent(op.GetStepover().GetMM(), values.tool.get(), kParallelPercentWithoutTool);
    return values;
}

int ParallelDirectionCode(const ParallelDialogValues& values)
{
    // Code 2 shows as alongX false. Left alone, false equals (2 == 0) and 2 is kept; switched to X
    // the two differ and 0 results. Code 0 switched away from X gives 1.
    if (values.alongX == (values.direction == 0)) return values.direction;
    return values.alongX ? 0 : 1;
}

void WriteParallelValues(const ParallelDialogValues& values, rvOpParallelFinish& op)
{
    op.SetTool(values.tool);
    op.SetFeedrateMM(values.feedrate);
    op.SetPlungerateMM(values.plungerate);
    op.SetRPM(values.rpm);
    op.SetDontMachineTop(values.dontMachineTop);
    op.SetMaxAngle(values.angle);
    op.SetLimitSurfaceAngle(values.enableAngle);
    op.SetDirection(ParallelDirectionCode(values));
    // The percentage means nothing without a diameter, so the operation keeps its stepover when
    // there is no tool.
    if (values.tool) op.SetStepover(Dimension::MM(StepoverFromPercent(*values.tool, values.stepoverPercent)));
}

std::optional<FieldProblem<ParallelField>> CheckParallelValues(const ParallelDialogValues& values)
{
    using Problem = FieldProblem<ParallelField>;
    if (!values.tool) return Problem{ParallelField::Tool, NoToolSelectedMessage()};
    if (auto message = CheckRPM(values.rpm)) return Problem{ParallelField::RPM, *message};
    // An angle left out of range must not block OK while the limit is switched off.
    if (values.enableAngle)
        if (auto message = CheckSurfaceAngle(values.angle)) return Problem{ParallelField::Angle, *message};
    if (auto message = CheckStepoverPercent(values.stepoverPercent))
        return Problem{ParallelField::Stepover, *message};
    if (auto message = CheckFeedrate(values.feedrate, values.displayMM))
        return Problem{ParallelField::Feedrate, *message};
    if (auto message = CheckPlungeRate(values.plungerate, values.displayMM))
        return Problem{ParallelField::PlungeRate, *message};
    return std::nullopt;
}

void ApplyParallelToolChoice(ParallelDialogValues& values, std::shared_ptr<CTool> tool, const CutParameters& cut)
{
    // The tool is replaced first because the stepover percentage below is worked out from
    // values.tool; the parameter is empty after the move.
    values.tool = std::move(tool);
    values.feedrate = cut.feedrate;
    values.plungerate = cut.plungerate;
    values.rpm = TruncatedRPM(cut.rpm);
    values.stepoverPercent = StepoverPercent(cut.stepover, values.tool.get(), kParallelPercentWithoutTool);
}
