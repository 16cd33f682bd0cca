#pragma once
// The facing dialog's values without the window. The dialog edits a copy
// of the facing operation's whole parameter block (FacingParameters, tool
// included), which the command copies out of the operation and, after OK,
// back into it; the stepover is shown as a percentage of the tool
// diameter. The window part is dialogs/facing_toolpath_dialog.h.
//
// Lengths are millimetres and rates millimetres per minute, whatever the
// display units. Pure functions, safe on any thread once the translator is
// installed.
#include <memory>
#include <optional>

#include "camlib/op_face.h"
#include "dialog_logic/toolpath_fields.h"

struct CutParameters;

// What the command hands the facing dialog and reads back after OK.
struct FacingDialogValues {
    FacingParameters parameters;
    bool displayMM = true;  // millimetres shown, else inches
};

// The facing dialog's fields in the order of its checks; Tool is the check
// that a tool is chosen.
enum class FacingField {
    Tool,
    RPM,
    Stepover,
    StepDown,
    Feedrate,
    PlungeRate,
    DistanceAroundStock,
    MaxDepth,
};

// "Distance Around Stock": 0 … 200 mm, 0 … 8 in.
constexpr LengthLimits kDistanceAroundStockLimits{0.0, 200.0, 0.0, 8.0};
// The stepover percent a dialog without a tool shows.
constexpr double kFacingPercentWithoutTool = kBlockPercentWithoutTool;

// The block's stepover as the dialog shows it: a percentage of the tool's
// diameter limited to 1 … 100, 50 without a tool.
double FacingStepoverPercent(const FacingParameters& block);
// The stepover percent typed back into the block: that share of the tool's
// diameter; without a tool the block's stepover stays.
void SetFacingStepoverPercent(FacingParameters& block, double percent);

// The checks on OK: a tool, then "RPM", "Stepover" (the percent as typed),
// "Step Down", "Feedrate", "Plunge Rate", "Distance Around Stock" and "Max
// Depth"; the first failure, or nothing.
std::optional<FieldProblem<FacingField>> CheckFacingValues(const FacingParameters& block, double stepoverPercent,
                                                           bool displayMM);

// A tool chosen with "Select Tool": the tool becomes the block's, and the
// cutting values suggested for it replace the feed rate, plunge rate, step
// down, spindle speed (truncated) and stepover; the distance around the
// stock, the maximum depth, the tolerance and the entry angle stay.
void ApplyFacingToolChoice(FacingParameters& block, std::shared_ptr<CTool> tool, const CutParameters& cut);
