#pragma once
// What the toolpath parameter dialogs share without the window: the
// stepover as a percentage of the tool diameter, the fields that recur in
// them with their limits, the failure a check on OK reports, and what the
// "Select Tool" button needs of the application.
//
// Lengths are millimetres and rates millimetres per minute; a check is made
// in the display units of the caller's displayMM (the preference
// "DisplayMM"). Limits are inclusive, and the inch limits are numbers of
// their own, not converted millimetre limits. Pure functions, safe on any
// thread once the translator is installed.
#include <functional>
#include <memory>
#include <optional>
#include <string>

class CTool;
struct CutParameters;

// ---- Stepover percent --------------------------------------------------------

// The stepover (mm) as a percentage of the tool's diameter, limited to 1 …
// 100; withoutTool when there is no tool. A tool without a usable diameter
// (0, negative, not finite) gives 100: any stepover is wider than it.
double StepoverPercent(double stepoverMM, const CTool* tool, double withoutTool);
// The stepover (mm) that percent of the tool's diameter makes.
double StepoverFromPercent(const CTool& tool, double percent);

// The suggested spindle speed as the operation keeps it: truncated toward
// zero, within the range of an int (0 for a value that is not a number).
int TruncatedRPM(double rpm);

// ---- Recurring fields and their limits ----------------------------------------

// A length or rate field's inclusive limits, each pair in its own unit
// (millimetres, or millimetres per minute; inches, or inches per minute).
struct LengthLimits {
    double minMM;
    double maxMM;
    double minInch;
    double maxInch;
};

// "Feedrate": 1 … 10000 mm/min, 0.1 … 1000 in/min.
constexpr LengthLimits kFeedrateLimits{1.0, 10000.0, 0.1, 1000.0};
// "Plunge Rate": like the feed rate. A plunge rate of 0 would stall every
// entry move of the toolpath, so the lower limit is above 0.
constexpr LengthLimits kPlungeRateLimits{1.0, 10000.0, 0.1, 1000.0};
// "Step Down": 0.001 … 50 mm, 0.001 … 2 in. A step down of 0 cuts no
// deeper at each level and never reaches the bottom, so the lower limit is
// above 0.
constexpr LengthLimits kStepDownLimits{0.001, 50.0, 0.001, 2.0};
// "RPM": 100 … 100000.
constexpr int kMinRPM = 100;
constexpr int kMaxRPM = 100000;
// "Stepover": 1 … 100 percent, written with 1 decimal in the message.
constexpr double kMinStepoverPercent = 1.0;
constexpr double kMaxStepoverPercent = 100.0;
constexpr int kStepoverDecimals = 1;
// "Max Depth" of the facing and stock-edge dialogs: 0 … 75 mm, 0 … 3 in.
constexpr LengthLimits kMaxDepthLimits{0.0, 75.0, 0.0, 3.0};
// The stepover percent the facing and stock-edge dialogs show without a tool.
constexpr double kBlockPercentWithoutTool = 50.0;
// "Angle" of the finish dialogs (surface angle limits): 0.1 … 89 degrees,
// written with 1 decimal in the message.
constexpr double kMinSurfaceAngle = 0.1;
constexpr double kMaxSurfaceAngle = 89.0;

// A failed check of a dialog on OK: the field that failed (for the dialog
// to select and focus) and the message to show. Each dialog's Field has a
// value Tool for the check that a tool is chosen, which selects no field.
template <class Field>
struct FieldProblem {
    Field field;
    std::wstring message;
};

// "No tool selected" (translated).
std::wstring NoToolSelectedMessage();

// A length or rate (mm, mm/min) checked against limits in the display
// units; fieldName comes translated.
std::optional<std::wstring> CheckLengthLimits(double mm, bool displayMM, const LengthLimits& limits,
                                              const std::wstring& fieldName);

// The checks of the recurring fields, in the order the dialogs make them;
// each gives the message of a failure (field_ranges.h) or nothing. The field
// names are translated here.
std::optional<std::wstring> CheckRPM(int rpm);
std::optional<std::wstring> CheckStepoverPercent(double percent);
std::optional<std::wstring> CheckStepDown(double mm, bool displayMM);
std::optional<std::wstring> CheckFeedrate(double mmPerMinute, bool displayMM);
std::optional<std::wstring> CheckPlungeRate(double mmPerMinute, bool displayMM);
std::optional<std::wstring> CheckSurfaceAngle(double degrees);

// ---- The tool choice ------------------------------------------------------------

// What a toolpath dialog's "Select Tool" asks of the application; the
// command that opens the dialog fills it.
struct ToolChoiceServices {
    // The tool picker over the document's tool library with the dialog's
    // tool (may be empty) selected (CRivelto::PickTool): the chosen tool,
    // or the given one when nothing was chosen.
    std::function<std::shared_ptr<CTool>(std::shared_ptr<CTool>)> pickTool;
    // The cutting values the command suggests for a tool (never empty) on
    // the selected machine in the document's material.
    std::function<CutParameters(const std::shared_ptr<CTool>&)> cutValues;
    // What the dialog says of its tool as it opens (the library's tool it
    // took with the values that changed, or a tool number that names
    // several tools); empty: nothing.
    std::wstring toolNote;
};
