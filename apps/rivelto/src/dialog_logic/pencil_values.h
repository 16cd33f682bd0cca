#pragma once
// The pencil finish dialog's values without the window: what the command
// copies from a pencil operation into the dialog, what it writes back after
// OK, the checks made on OK and what a tool choice replaces. The window part
// is dialogs/pencil_dialog.h.
//
// Rates are millimetres per minute. Pure functions, safe on any thread once
// the translator is installed.
#include <memory>
#include <optional>

#include "dialog_logic/toolpath_fields.h"

class CTool;
class rvOpPencil;
struct CutParameters;

// The values as the pencil dialog edits them.
struct PencilDialogValues {
    std::shared_ptr<CTool> tool;  // shared with the operation until another is chosen
    double feedrate = 0.0;
    double plungerate = 0.0;
    int rpm = 0;
    bool cutoutOnly = false;  // "idCutout": the operation's cut-out-only flag
    bool displayMM = true;    // millimetres shown, else inches
};

// The pencil dialog's fields in the order of its checks; Tool is the check
// that a tool is chosen.
enum class PencilField {
    Tool,
    RPM,
    Feedrate,
    PlungeRate,
};

// The operation's tool, rates (mm/min), spindle speed and cut-out-only flag.
PencilDialogValues PencilValuesOf(const rvOpPencil& op, bool displayMM);

// The accepted values into the operation, in this order: tool, feed rate,
// plunge rate, spindle speed (after the tool, whose own speed it
// overrides), cut-out only. The operation's other parameters (full
// retracts, arc fitting) are left alone.
void WritePencilValues(const PencilDialogValues& values, rvOpPencil& op);

// The checks on OK: a tool, then "RPM", "Feedrate", "Plunge Rate"; the first
// failure, or nothing.
std::optional<FieldProblem<PencilField>> CheckPencilValues(const PencilDialogValues& values);

// A tool chosen with "Select Tool": the tool becomes the dialog's, and the
// cutting values suggested for it replace the feed rate, plunge rate and
// spindle speed (truncated); the cut-out-only flag stays as set.
void ApplyPencilToolChoice(PencilDialogValues& values, std::shared_ptr<CTool> tool, const CutParameters& cut);
