#pragma once
// The waterline finish dialog's values without the window: what the
// command copies from a waterline operation into the dialog, what it
// writes back after OK, the checks made on OK and what a tool choice
// replaces. The window part is dialogs/waterline_dialog.h.
//
// Lengths are millimetres, rates millimetres per minute, the angle
// degrees. Pure functions, safe on any thread once the translator is
// installed.
#include <memory>
#include <optional>

#include "dialog_logic/toolpath_fields.h"

class CTool;
class rvOpWaterline;
struct CutParameters;

// The values as the waterline dialog edits them.
struct WaterlineDialogValues {
    std::shared_ptr<CTool> tool;  // shared with the operation until another is chosen
    double stepdown = 0.0;        // height between levels
    double feedrate = 0.0;
    double plungerate = 0.0;
    double minAngle = 45.0;  // surfaces shallower than this are left to other finishes
    int rpm = 0;
    bool fullRetractsOnly = false;
    bool displayMM = true;  // millimetres shown, else inches
};

// The dialog's fields in the order of its checks; Tool is the check that a
// tool is chosen.
enum class WaterlineField {
    Tool,
    RPM,
    Angle,
    StepDown,
    Feedrate,
    PlungeRate,
};

// "Step Down" of the waterline: 0.001 … 100 mm, 0.001 … 4 in.
constexpr LengthLimits kWaterlineStepDownLimits{0.001, 100.0, 0.001, 4.0};

// The operation's values: tool, step down and rates in millimetres,
// spindle speed, minimum angle and the full-retracts-only flag.
WaterlineDialogValues WaterlineValuesOf(const rvOpWaterline& op, bool displayMM);

// The accepted values into the operation, in this order: tool, feed rate,
// plunge rate, spindle speed (after the tool, whose own speed it
// overrides), step down, minimum angle, full retracts only; arc fitting is
// then switched off. Nothing else of the operation changes.
void WriteWaterlineValues(const WaterlineDialogValues& values, rvOpWaterline& op);

// The checks on OK: a tool, then "RPM", "Angle", "Step Down", "Feedrate",
// "Plunge Rate"; the first failure, or nothing.
std::optional<FieldProblem<WaterlineField>> CheckWaterlineValues(const WaterlineDialogValues& values);

// A tool chosen with "Select Tool": the tool becomes the dialog's, and the
// cutting values suggested for it replace the step down, feed rate, plunge
// rate and spindle speed (truncated); the angle and the flag stay as typed.
void ApplyWaterlineToolChoice(WaterlineDialogValues& values, std::shared_ptr<CTool> tool, const CutParameters& cut);
