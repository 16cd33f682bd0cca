#pragma once
// The parallel finish dialog's values without the window: what the command
// copies from a parallel finish operation into the dialog, what it writes
// back after OK, the checks made on OK and what a tool choice replaces.
// The window part is dialogs/parallel_dialog.h.
//
// Rates are millimetres per minute, the angle degrees. Pure functions, safe
// on any thread once the translator is installed.
#include <memory>
#include <optional>

#include "dialog_logic/toolpath_fields.h"

class CTool;
class rvOpParallelFinish;
struct CutParameters;

// The values as the parallel finish dialog edits them.
struct ParallelDialogValues {
    std::shared_ptr<CTool> tool;  // shared with the operation until another is chosen
    double stepoverPercent = 50.0;
    double feedrate = 0.0;
    double plungerate = 0.0;
    double angle = 0.0;  // the steepest surface cut, degrees
    int rpm = 0;
    // "idDirection": item 1 (true) for passes along X (direction code 0),
    // item 0 for the other directions.
    bool alongX = true;
    bool dontMachineTop = false;
    bool enableAngle = false;  // "idEnableAngle": the angle limits the surface cut
    bool displayMM = true;     // millimetres shown, else inches
    // The operation's direction code as it was (0 along X, 1 along Y, 2
    // both); kept when the choice is left as it showed it.
    int direction = 0;
};

// The dialog's fields in the order of its checks; Tool is the check that a
// tool is chosen.
enum class ParallelField {
    Tool,
    RPM,
    Angle,
    Stepover,
    Feedrate,
    PlungeRate,
};

// The stepover percent a dialog without a tool shows.
constexpr double kParallelPercentWithoutTool = 50.0;

// The operation's values: tool, rates in mm/min, spindle speed, the flags,
// the maximum surface angle, direction (alongX for code 0) and the
// stepover as a percentage of the tool diameter.
ParallelDialogValues ParallelValuesOf(const rvOpParallelFinish& op, bool displayMM);

// The accepted values into the operation, in this order: tool, feed rate,
// plunge rate, spindle speed (after the tool, whose own speed it
// overrides), dont-machine-top, the angle (also when not enabled), the
// enable-angle flag, the direction, and last the stepover from the
// percentage of the tool's diameter (left alone without a tool). The
// direction is the operation's own when the choice still shows it (so
// passes both ways stay both ways), else 0 along X and 1 along Y.
void WriteParallelValues(const ParallelDialogValues& values, rvOpParallelFinish& op);

// The direction code the values stand for (see WriteParallelValues).
int ParallelDirectionCode(const ParallelDialogValues& values);

// The checks on OK: a tool, then "RPM", "Angle" (only while enabled),
// "Stepover", "Feedrate", "Plunge Rate"; the first failure, or nothing.
std::optional<FieldProblem<ParallelField>> CheckParallelValues(const ParallelDialogValues& values);

// A tool chosen with "Select Tool": the tool becomes the dialog's, and the
// cutting values suggested for it replace the feed rate, plunge rate,
// spindle speed (truncated) and stepover percent; the angle and the flags
// stay as typed.
void ApplyParallelToolChoice(ParallelDialogValues& values, std::shared_ptr<CTool> tool, const CutParameters& cut);
