/*
 * Tests a machine's power, speeds, feed and travels in a fixed order and stops at the first value
 * out of range. Two local helpers tie the optional message of a range check to the field it
 * belongs to, so each step only has to return a problem if there is one.
 */
#include "dialog_logic/machine_values.h"

#include "dialog_logic/field_ranges.h"

#include "camlib/machine.h"
#include "rv/translate.h"

#include <cmath>
#include <limits>

namespace {

// The power in whole watts, truncated towards zero; a value that is no
// number or beyond an int becomes the nearest int (the lowest for NaN), so
// the range check refuses it.
int WholeWatts(double watts)
{
    // NaN has to go first: it compares false with everything, so it would pass both tests below
    // and reach a cast that is undefined for it.
    if (std::isnan(watts)) return std::numeric_limits<int>::min();
    if (watts >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (watts <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    // The fraction is dropped before the range check, so 0.9 W counts as 0 and is refused, while
    // 11250.9 W counts as 11250 and passes.
    return static_cast<int>(watts);
}

}  // namespace

std::optional<MachineFieldProblem> CheckMachineValues(const CMachine& machine, bool displayMM)
{
    const auto failed = [](MachineField field, std::optional<std::wstring> message) {
        return message ? std::optional<MachineFieldProblem>(MachineFieldProblem{field, std::move(*message)})
                       : std::nullopt;
    };
    // Takes the untranslated name and passes both pairs of limits on with displayMM, the value
    // itself staying in millimetres.
    const auto length = [&](MachineField field, double mm, double minMM, double maxMM, double minInch,
                            double maxInch, const char* name) {
        return failed(field, CheckLengthRange(mm, displayMM, minMM, maxMM, minInch, maxInch, TranslateText(name)));
    };

    if (auto problem = failed(MachineField::Power, CheckIntRange(WholeWatts(machine.spindlePowerWatts), 1, 11250,
                                                                 TranslateText("Spindle Power"))))
        return problem;
    if (auto problem =
            failed(MachineField::MinRPM, CheckIntRange(machine.minRPM, 100, 50000, TranslateText("Minimum RPM"))))
        return problem;
    if (auto problem =
            failed(MachineField::MaxRPM, CheckIntRange(machine.maxRPM, 100, 150000, TranslateText("Maximum RPM"))))
        return problem;
    // Needs the maximum checked first, so that the range 100 to maxRPM cannot be empty. A minimum
    // of 20000 with a maximum of 15000 passes the earlier checks and fails here, on the minimum's
    // field.
    if (auto problem = failed(MachineField::MinRPM,
                              CheckIntRange(machine.minRPM, 100, machine.maxRPM, TranslateText("Minimum RPM"))))
        return problem;
    if (auto problem =
            failed(MachineField::RoundRPM, CheckIntRange(machine.roundRPM, 1, 5000, TranslateText("RPM Rounding"))))
        return problem;
    if (auto problem = length(MachineField::Feedrate, machine.maxFeedrate, 10, 25000, 1, 1000, "Feedrate"))
        return problem;
    if (auto problem = length(MachineField::X, machine.x, 10, 10000, 1, 500, "X Travel")) return problem;
    if (auto problem = length(MachineField::Y, machine.y, 10, 10000, 1, 500, "Y Travel")) return problem;
    return length(MachineField::Z, machine.z, 10, 10000, 1, 500, "Z Travel");
}
