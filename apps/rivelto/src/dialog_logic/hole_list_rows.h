#pragma once
// What the hole list shows and does, without its window: the cells of a
// hole's row, the row's colour, the count line, the context menu's items
// and the switching on and off of holes they command. Lengths of the holes
// are millimetres; the list shows them in millimetres or inches (÷ 25.4)
// with three decimals, without a unit.
#include <string>
#include <vector>

#include "camlib/hole.h"

// The five columns: "Enabled", "Diameter", "Location (X,Y)", "Depth", "Type".
inline constexpr int kHoleListColumns = 5;
// Untranslated headings and widths (device-independent pixels).
struct HoleListColumn {
    const char* heading;
    int width;
};
const HoleListColumn& GetHoleListColumn(int column);

// The cell texts of a hole's row: "X" or nothing; the diameter; "x  , y";
// topZ − zmin; the type ("ERROR", "Blind", "Thru", "Countersink",
// translated; nothing for any other value).
std::vector<std::wstring> HoleRowCells(const hole& h, double topZ, bool displayMM);

// A row's background: light green for an enabled hole, light red otherwise.
struct HoleRowColour {
    unsigned char red, green, blue;
};
HoleRowColour GetHoleRowColour(bool enabled);

// "E of N Holes Selected" (translated), E the enabled holes of N.
std::wstring HoleCountText(const std::vector<hole>& holes);

// The context menu's commands.
enum class HoleCommand { EnableAll, DisableAll, EnableDiameter, DisableDiameter, Enable, Disable };
struct HoleMenuItem {
    const char* label;  // untranslated
    HoleCommand command;
};
// The items shown, in order: the Enable ones while a hole is off, the
// Disable ones while one is on ("Enable All", "Disable All", "Enable This
// Diameter", "Disable This Diameter", "Enable", "Disable").
std::vector<HoleMenuItem> HoleMenuItems(const std::vector<hole>& holes);

// Carries out a command: on every hole, on the holes whose diameter lies
// strictly within tolerance of diameter, or on the hole at row (a row out of
// range changes nothing). The indices of the holes it reached, in order,
// whether or not their flag changed.
std::vector<int> ApplyHoleCommand(std::vector<hole>& holes, HoleCommand command, int row, double diameter,
                                  double tolerance);
