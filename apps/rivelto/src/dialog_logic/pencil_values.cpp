/*
 * Moves a pencil operation's tool, rates, speed and flag into a struct for editing and back. The
 * struct stands apart from the operation, so edits and tool choices reach it only through
 * WritePencilValues, which does no checking of its own and relies on CheckPencilValues having
 * passed.
 */
#include "dialog_logic/pencil_values.h"

#include "camlib/feeds_speeds.h"
#include "camlib/op_pencil.h"
#include "camlib/tool.h"
#include "rv/dimension.h"

PencilDialogValues PencilValuesOf(const rvOpPencil& op, bool displayMM)
{
    PencilDialogValues values;
    values.tool = op.CopyTool();
    values.feedrate = op.GetFeedrate().GetMM();
    values.plungerate = op.GetPlungerate().GetMM();
    values.rpm = op.GetRPM();
    values.cutoutOnly = op.GetCutoutOnly();
    values.displayMM = displayMM;
    return values;
}

void WritePencilValues(const PencilDialogValues& values, rvOpPencil& op)
{
    op.SetTool(values.tool);
    op.SetFeedrateMM(values.feedrate);
    op.SetPlungerateMM(values.plungerate);
    op.SetRPM(values.rpm);
    op.SetCutoutOnly(values.cutoutOnly);
}

std::optional<FieldProblem<PencilField>> CheckPencilValues(const PencilDialogValues& values)
{
    using Problem = FieldProblem<PencilField>;
    // A passed check therefore guarantees that values.tool is set.
    if (!values.tool) return Problem{PencilField::Tool, NoToolSelectedMessage()};
    if (auto message = CheckRPM(values.rpm)) return Problem{PencilField::RPM, *message};
    if (auto message = CheckFeedrate(values.feedrate, values.displayMM))
        return Problem{PencilField::Feedrate, *message};
    if (auto message = CheckPlungeRate(values.plungerate, values.displayMM))
        return Problem{PencilField::PlungeRate, *message};
    return std::nullopt;
}

void ApplyPencilToolChoice(PencilDialogValues& values, std::shared_ptr<CTool> tool, const CutParameters& cut)
{
    // Only the struct's pointer changes here; the operation keeps its former tool until the values
    // are written.
    values.tool = std::move(tool);
    values.feedrate = cut.feedrate;
    values.plungerate = cut.plungerate;
    values.rpm = TruncatedRPM(cut.rpm);
}
