#pragma once
// The contour and pocket dialog's values without the window: what the
// command copies from a contour or pocket operation into the dialog, what
// it writes back after OK, the checks made on OK, what a tool choice
// replaces, and the distance at which the contour picker previews the
// chosen contours. The window part is dialogs/contour_dialog.h.
//
// Lengths are millimetres and rates millimetres per minute, whatever the
// display units. Pure functions, safe on any thread once the translator is
// installed.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialog_logic/toolpath_fields.h"

class CMachineOp2D;
class CTool;
struct ContourSelection;
struct CutParameters;

// The values as the contour dialog edits them. A pocket shows and checks
// the stepover; a contour has none (its field is hidden and not checked).
struct ContourDialogValues {
    std::shared_ptr<CTool> tool;  // shared with the operation until another is chosen
    double stepoverPercent = 50.0;
    double depthPerPass = 0.0;  // the step down
    double feedrate = 0.0;
    double plungerate = 0.0;
    int rpm = 0;
    int contourCount = 0;  // contours chosen, shown as "{} Polylines Selected"
    bool isPocket = false;
    bool displayMM = true;  // millimetres shown, else inches
};

// What ended one showing of the dialog: OK (checks passed), Cancel, or the
// user asked to pick the contours in the view ("idSelectPolylines").
enum class ContourDialogEnd { Ok, Cancel, Pick };

// The dialog's fields in the order of its checks; Tool is the check that a
// tool is chosen, Polylines the check that at least one contour is.
enum class ContourField {
    Tool,
    Polylines,
    RPM,
    Stepover,
    StepDown,
    Feedrate,
    PlungeRate,
};

// The stepover percent a dialog shows for an operation without a usable
// tool; with one, the percent opens within 10 … 100.
constexpr double kContourPercentWithoutTool = 50.0;
constexpr double kContourMinOpeningPercent = 10.0;
// The smallest depth per pass (mm) the dialog opens with: the lower limit
// of "Step Down" in the display units, so that a dialog accepted untouched
// passes its own check and an accepted depth reopens as it was stored. An
// operation without a stepdown (one lap) opens with it too.
double ContourOpeningDepthFloor(bool displayMM);

// The operation's values: its tool, stepover percent (see above), depth per
// pass (at least ContourOpeningDepthFloor), rates and spindle speed,
// isPocket as given. The contour count is the opener's to set.
ContourDialogValues ContourValuesOf(const CMachineOp2D& op, bool isPocket, bool displayMM);

// The accepted values into the operation, in this order: tool (ignored when
// empty), stepover from the percent of the tool's diameter (a contour
// ignores it), stepdown, feed rate, plunge rate, spindle speed (after the
// tool, whose own speed it overrides); then the contours are replaced by
// the chosen ones, in order.
void WriteContourValues(const ContourDialogValues& values, const std::vector<ContourSelection>& contours,
                        CMachineOp2D& op);

// The checks on OK: a tool, at least one contour, then "RPM", "Stepover"
// (pocket only), "Step Down", "Feedrate", "Plunge Rate"; the first failure,
// or nothing.
std::optional<FieldProblem<ContourField>> CheckContourValues(const ContourDialogValues& values);

// "No polylines selected" (translated), shown in a box captioned "Error".
std::wstring NoPolylinesSelectedMessage();
// "{} Polylines Selected" with the count (translated, then formatted).
std::wstring PolylinesSelectedLabel(int count);

// A tool chosen with "Select Tool": the tool becomes the dialog's, and the
// cutting values suggested for it replace the feed rate, plunge rate,
// spindle speed (truncated), depth per pass and stepover percent (1 … 100).
void ApplyContourToolChoice(ContourDialogValues& values, std::shared_ptr<CTool> tool, const CutParameters& cut);

// The distance (mm) at which the picker previews the chosen contours: half
// the tool's diameter, 3 without a tool, and 1 for a radius below 0.025 mm
// (or one that is not a number), which would not show.
double ContourPickRadius(const CTool* tool);
