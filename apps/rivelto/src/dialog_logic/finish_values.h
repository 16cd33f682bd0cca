#pragma once
// The 3-D finish dialog's values without the window: what the command
// copies from a composite finish (rvOpFinish: waterline, parallel and pencil
// finish with one tool) into the dialog, what it writes back after OK, the
// checks made on OK and what a tool choice replaces. The window part is
// dialogs/finish_dialog.h.
//
// Lengths are millimetres, rates millimetres per minute, the threshold
// angle degrees from the horizontal. Pure functions, safe on any thread
// once the translator is installed.
#include <memory>
#include <optional>

#include "dialog_logic/toolpath_fields.h"

class CTool;
class rvOpFinish;
struct CutParameters;

// The values as the 3-D finish dialog edits them.
struct FinishDialogValues {
    std::shared_ptr<CTool> tool;  // shared with the operation until another is chosen
    double feedrate = 0.0;
    double plungerate = 0.0;
    int rpm = 0;
    double stepoverPercent = 20.0;
    double stepdown = 0.0;          // the waterline's depth per pass
    double thresholdAngle = 45.0;   // steeper walls go to the waterline, shallower to the parallel finish
    bool dontMachineTop = false;    // "idTopOfStock"
    bool displayMM = true;          // millimetres shown, else inches
};

// The 3-D finish dialog's fields in the order of its checks; Tool is the
// check that a tool is chosen.
enum class FinishField {
    Tool,
    Feedrate,
    PlungeRate,
    RPM,
    Stepover,
    DepthPerPass,
    ThresholdAngle,
};

// "Threshold Angle": 1 … 89 degrees, written with 1 decimal in the message.
constexpr double kMinThresholdAngle = 1.0;
constexpr double kMaxThresholdAngle = 89.0;
constexpr int kThresholdAngleDecimals = 1;
// The stepover percent a dialog without a tool shows.
constexpr double kFinishPercentWithoutTool = 20.0;

// The operation's tool, rates, spindle speed, depth per pass, threshold
// angle and flag, and the stepover as a percentage of the tool diameter
// (StepoverPercent).
FinishDialogValues FinishValuesOf(const rvOpFinish& op, bool displayMM);

// The accepted values into the operation, in this order: tool, feed rate,
// plunge rate, spindle speed (after the tool, whose own speed it
// overrides), depth per pass, threshold angle, dont-machine-top, the
// stepover from the percentage of the tool's diameter (left alone without a
// tool); then the finish type becomes 3-D (all three strategies) and the
// direction along X, as this dialog offers no other.
void WriteFinishValues(const FinishDialogValues& values, rvOpFinish& op);

// The checks on OK: a tool, then "Feedrate", "Plunge Rate", "RPM",
// "Stepover", "Depth per Pass", "Threshold Angle"; the first failure, or
// nothing.
std::optional<FieldProblem<FinishField>> CheckFinishValues(const FinishDialogValues& values);

// A tool chosen with "Select Tool": the tool becomes the dialog's, and the
// cutting values suggested for it replace the feed rate, plunge rate,
// spindle speed (truncated), depth per pass and stepover percent; the
// threshold angle and the flag stay as typed.
void ApplyFinishToolChoice(FinishDialogValues& values, std::shared_ptr<CTool> tool, const CutParameters& cut);
