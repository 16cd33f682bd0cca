#pragma once
// What the tool editor of the tool library (the layout "ID_EDIT_TOOL_DIALOG",
// dialogs/edit_tool_dialog.h) edits, without the window: the values taken
// from a tool, the checks on OK and the values written back.
//
// The editor holds every length in millimetres and every rate in
// millimetres per minute, whatever unit it shows (mm: millimetres, else
// inches); the tool keeps its own units, and the unit chosen in the editor
// becomes the tool's on OK.
//
// Pure functions, safe on any thread once the translator is installed.
#include <optional>
#include <string>

class CMachine;
class CMaterial;
class CTool;

// The items of the editor's tool type choice, in its order.
enum class ToolEditorType {
    Flat = 0,         // flat or bull nose: the corner radius is typed
    Ball = 1,         // ball nose: the corner radius is half the diameter
    TaperedFlat = 2,  // a flat or bull nose with a taper angle
    TaperedBall = 3,  // a ball nose with a taper angle
};

bool IsTaperedType(ToolEditorType type);
bool IsBallType(ToolEditorType type);

struct ToolEditorValues {
    std::wstring description;
    int toolNumber = 1;
    double overallLengthMM = 0.0;
    double shaftDiameterMM = 0.0;
    double fluteDiameterMM = 0.0;  // the tool's cutting diameter
    double fluteLengthMM = 0.0;
    double cornerRadiusMM = 0.0;
    double taperAngle = 0.0;  // degrees
    int flutesIndex = 1;      // the number of flutes - 1
    double feedrateMM = 0.0;     // mm per minute
    double plungerateMM = 0.0;   // mm per minute
    int rpm = 0;
    double stepoverPercent = 0.0;  // of the diameter
    double depthPerPassMM = 0.0;   // the step down
    bool automatic = true;         // feeds and speeds computed by the program
    ToolEditorType type = ToolEditorType::Flat;
    bool mm = true;  // shown and typed in millimetres, else inches
};

// The values of a tool: lengths and rates in millimetres, shown in the
// tool's own units. The type follows the tool's shape: a ball nose (the
// corner radius half the diameter, and not 0) opens as a ball type; a flat
// or bull nose as a flat type with its corner radius kept, so that OK
// without changes stores the tool as it was. A tool with a taper angle
// above 0 opens as the tapered form. A tool without a diameter shows a
// stepover of 0 %.
ToolEditorValues ToolEditorValuesFromTool(const CTool& tool);

// Writes the values into the tool: its units first (millimetres or inches
// as shown), so that each millimetre value is stored in them; the stepover
// percentage after the diameter, of which it is a part. The feeds and
// speeds are written even with automatic parameters on. The number of
// flutes is flutesIndex + 1; the tool's id is kept.
void StoreToolEditorValues(const ToolEditorValues& values, CTool& tool);

// The values with the feeds and speeds the program chooses for the tool they
// describe (its diameter, flute length and flutes as typed), on the machine
// in the material: those of a heavy cut (GetCutParametersHeavy), as the
// roughing, cut-out, waterline and facing toolpaths take them: feed and
// plunge rates, spindle speed, stepover percentage and step down. A tool the
// calculation refuses (no diameter, no flute length) keeps its own.
ToolEditorValues WithAutomaticFeeds(ToolEditorValues values, const CMachine& machine, const CMaterial& material);

// The fields of the editor, for the failed check to point at.
enum class ToolEditorField {
    ToolNumber,
    FluteDiameter,
    FluteLength,
    ShaftDiameter,
    OverallLength,
    TaperAngle,
    CornerRadius,
    Feedrate,
    Plungerate,
    RPM,
    Stepover,
    Stepdown,
};

struct ToolEditorProblem {
    ToolEditorField field;
    std::wstring message;  // "{} must be between '{}' and '{}'", translated
};

// The checks on OK, in the order the user is told: tool number 1 to 10000;
// flute diameter 0.01 to 100 mm (0.001 to 4 in); flute length 0.1 to 200 mm
// (0.005 to 8 in); shaft diameter 1 to 40 mm (0.05 to 2 in); an overall
// length shorter than the flute becomes the flute length; overall length
// 0.1 to 200 mm (0.005 to 8 in); for a tapered type the taper angle 0 to 80
// degrees (what the tool library accepts), for the others 0; for a ball type
// the corner radius becomes half the flute diameter, for a flat type it
// must lie from 0 to half the flute diameter. Without automatic
// parameters also: feed rate 1 to 10000 mm/min (0.1 to 1000 in/min), plunge
// rate 0 to 10000 mm/min (0 to 1000 in/min), spindle speed 100 to 100000,
// stepover 1 to 100 %, step down 0 to 50 mm (0 to 2 in). Lengths are
// compared in the unit shown. The values are adjusted as said; the first
// failure ends the checks.
std::optional<ToolEditorProblem> CheckToolEditorValues(ToolEditorValues& values);
