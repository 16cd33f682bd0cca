#pragma once
// What the drill list edits, without its window: the working copy of one
// drill's values as its fields show them, the tip-angle choice, the checks
// on OK and the write-back into the drill. Lengths are millimetres, the
// plunge rate millimetres per minute, whatever the display unit.
#include <string>

struct drill_group;

// The items of the "Tip Angle" choice, in order.
inline constexpr int kTipAngleItemCount = 4;
const char* TipAngleItem(int index);  // "flat", "90", "118", "135"

struct DrillFieldValues {
    double diameter = 0.0;
    double depth = 0.0;  // the spot drill's largest depth, else the extra break-through
    double plungeRate = 0.0;
    double tipAngle = 0.0;  // degrees, 0 for a flat drill
    int toolNumber = 1;
    int rpm = 0;
    bool enabled = false;
};

// The fields of a drill as the list loads it.
DrillFieldValues LoadDrillFields(const drill_group& group);
// The choice item that shows a tip angle: "flat" for 0, the item that reads
// the angle with no decimals, else "118".
int TipAngleItemFor(double tipAngle);
// The angle an item stands for: 0 for "flat".
double TipAngleOfItem(int index);
// "Max Drill Depth" for the spot drill, "Extra Breakthru" for the others
// (untranslated).
const char* DrillDepthLabel(const drill_group& group);
// The drill's row: "Spot Drill" (translated), else the diameter with three
// decimals in the display unit.
std::wstring DrillRowText(const drill_group& group, bool displayMM);

// The checks on OK (or before another drill is loaded), in order; each
// failure replaces the one before, so the message returned (untranslated)
// is the last failing one; empty when all pass. A break-through outside 0
// to kMaxBreakThroughMM (25 mm) and a spot depth of 0 or less are refused
// too.
std::string CheckDrillFields(const DrillFieldValues& values, bool spot);

// Writes the values back into the drill: the enabled flag and the tip
// angle always; the diameter only for the spot drill (the other drills'
// field is shown disabled and never read) and only above 0; the tool
// number above 0; the speed above 1; the plunge rate above 0.1 mm/min; the
// depth when it is one the checks accept.
void WriteBackDrillFields(const DrillFieldValues& values, drill_group& group);
