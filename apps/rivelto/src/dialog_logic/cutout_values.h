#pragma once
// The cut-out dialog's values without the window: what the command copies
// from a cut-out operation (rvOp2D) into the dialog, what it writes back
// after OK, the checks made on OK and what a tool choice replaces. The
// window part is dialogs/cutout_dialog.h.
//
// Lengths are millimetres, rates millimetres per minute, the ramp angle
// degrees, whatever the display units. Pure functions, safe on any thread
// once the translator is installed.
#include <memory>
#include <optional>

#include "dialog_logic/toolpath_fields.h"

class CTool;
class rvOp2D;
struct CutParameters;

// The values as the cut-out dialog edits them.
struct CutoutDialogValues {
    std::shared_ptr<CTool> tool;  // shared with the operation until another is chosen
    double stepdown = 0.0;        // depth per pass
    double feedrate = 0.0;
    double plungerate = 0.0;
    double rampAngle = 3.0;
    int rpm = 0;
    bool rampEntry = true;   // "idPlungeType" item 1: ramp down along the contour
    bool climb = true;       // "idMill" item 1: climb milling
    bool displayMM = true;   // millimetres shown, else inches
};

// The cut-out dialog's fields in the order of its checks; Tool is the
// check that a tool is chosen.
enum class CutoutField {
    Tool,
    Angle,
    RPM,
    StepDown,
    Feedrate,
    PlungeRate,
};

// "Angle": 0.5 … 90 degrees, written with 1 decimal; the operation itself
// keeps angles within 1 … 89.
constexpr double kMinRampAngle = 0.5;
constexpr double kMaxRampAngle = 90.0;
constexpr int kRampAngleDecimals = 1;

// The operation's values: its tool, step down, rates, spindle speed, ramp
// angle, ramp entry and climb.
CutoutDialogValues CutoutValuesOf(const rvOp2D& op, bool displayMM);

// The accepted values into the operation, in this order: tool, step down,
// feed rate, plunge rate, ramp rate (always the feed rate), spindle speed
// (after the tool, whose own speed it overrides), ramp angle, ramp entry,
// climb; then arc fitting and full retracts only are switched off. The
// job's tolerance is the command's to set.
void WriteCutoutValues(const CutoutDialogValues& values, rvOp2D& op);

// The checks on OK: a tool, then "Angle" (also while its field is
// disabled), "RPM", "Step Down", "Feedrate", "Plunge Rate"; the first
// failure, or nothing.
std::optional<FieldProblem<CutoutField>> CheckCutoutValues(const CutoutDialogValues& values);

// A tool chosen with "Select Tool": the tool becomes the dialog's, and the
// cutting values suggested for it replace the step down, the feed and
// plunge rates and the spindle speed (truncated); the ramp angle, ramp
// entry and climb stay as typed.
void ApplyCutoutToolChoice(CutoutDialogValues& values, std::shared_ptr<CTool> tool, const CutParameters& cut);
