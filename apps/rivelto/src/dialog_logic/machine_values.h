#pragma once
// The checks of the machine editor's OK, without the window: the values
// read from its fields are checked one after the other and the first
// failure is given with the field to put the cursor into.
//
//   Spindle Power   the power truncated to whole watts, 1 to 11250
//   Minimum RPM     100 to 50000
//   Maximum RPM     100 to 150000
//   Minimum RPM     again, 100 to the maximum speed: a minimum above the
//                   maximum would leave the spindle no speed to run at
//   RPM Rounding    1 to 5000
//   Feedrate        10 to 25000 mm/min, or 1 to 1000 in/min
//   X, Y, Z Travel  10 to 10000 mm, or 1 to 500 in
//
// The inch limits are numbers of their own, not conversions of the
// millimetre ones. Messages are those of dialog_logic/field_ranges.h
// ("{} must be between '{}' and '{}'"). Pure functions, safe on any thread
// once the translator is installed.
#include <optional>
#include <string>

class CMachine;

// The editor's fields, in the order they are checked.
enum class MachineField { Power, MinRPM, MaxRPM, RoundRPM, Feedrate, X, Y, Z };

struct MachineFieldProblem {
    MachineField field;
    std::wstring message;
};

// Lengths and the feed in the machine are millimetres (per minute);
// displayMM says in which units the user typed them.
std::optional<MachineFieldProblem> CheckMachineValues(const CMachine& machine, bool displayMM);
