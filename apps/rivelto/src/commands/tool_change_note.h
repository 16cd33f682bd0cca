#pragma once
// What a toolpath dialog says of its tool as it opens: the library's tool
// it took in place of the one the toolpath's values were chosen for, with
// every value that follows the tool (stepover, step down, rates, spindle
// speed) as it was and as the dialog now suggests it; or that the
// toolpath's tool number names several other tools of the library, so it
// keeps its own. Pure functions; the texts come translated.
#include <string>
#include <utility>
#include <vector>

#include "dialog_logic/toolpath_fields.h"

class CTool;

// One value that follows the tool, as the dialog shows it before and after.
struct FollowedValue {
    std::wstring field;  // "Stepover", "Step Down", "Feedrate", "Plunge Rate", "RPM"
    std::wstring before;
    std::wstring after;
};

// The values that follow the tool and differ as shown, between two records
// of one dialog's values (before and after the new tool's suggestion), in
// the display units: the stepover as a length (the dialogs' percent times
// the record's tool diameter, or the facing and stock-edge blocks' own
// length), the step down as a length, the rates per minute with 1 decimal,
// the spindle speed. Values is any of the toolpath dialogs' records or
// blocks; the members it lacks are skipped.
template <class Values>
std::vector<FollowedValue> FollowedValueChanges(const Values& before, const Values& after, bool displayMM);

// Two tools as a note names them: by their short names ("End 0.500 in,
// #201"); where those are alike, each followed by what tells it from the
// other, in its own units: the sizes that differ ("flutes 0.750 in long",
// "1.500 in overall", "shank 0.250 in", "taper 2.0°", "3 flutes") and its
// feeds and speeds where they differ: "automatic feeds and speeds", or its
// own ("its own feeds and speeds: feed 58.8 in/min, plunge 7.4 in/min,
// 10000 rpm, stepover 0.1250 in, step down 0.0679 in"; when both are their
// own, only the values that differ).
std::pair<std::wstring, std::wstring> ToolNamesApart(const CTool& a, const CTool& b);

// "The tool library's tool #201 is now End 0.500 in, #201; toolpath
// 'Roughing' was set up with End 0.250 in, #201." (the tools named apart,
// ToolNamesApart) and, when values changed, "The values that follow the
// tool are suggested for it:" with one line per value ("Stepover: 3.175 mm
// → 6.350 mm").
std::wstring ToolChangeNote(const CTool& from, const CTool& to, const std::wstring& toolpath,
                            const std::vector<FollowedValue>& changes);
// "Tool number 102 names several tools in the tool library, none of them
// End 0.125 in, #102: toolpath 'Roughing' keeps its own tool."
std::wstring AmbiguousToolNote(const CTool& kept, const std::wstring& toolpath);

// ---- Implementation of the template ----------------------------------------

std::wstring FollowedLengthText(double mm, bool displayMM);
std::wstring FollowedRateText(double mmPerMinute, bool displayMM);
std::wstring FollowedStepoverField();
std::wstring FollowedStepDownField();
std::wstring FollowedFeedrateField();
std::wstring FollowedPlungeRateField();
std::wstring FollowedRPMField();
// Appends field when the texts differ.
void AddFollowedValue(std::vector<FollowedValue>& changes, std::wstring field, std::wstring before,
                      std::wstring after);

template <class Values>
std::vector<FollowedValue> FollowedValueChanges(const Values& before, const Values& after, bool displayMM)
{
    std::vector<FollowedValue> changes;
    const auto length = [displayMM](double mm) { return FollowedLengthText(mm, displayMM); };
    if constexpr (requires { before.stepoverPercent; }) {
        const auto stepover = [](const Values& v) {
            return v.tool ? StepoverFromPercent(*v.tool, v.stepoverPercent) : 0.0;
        };
        AddFollowedValue(changes, FollowedStepoverField(), length(stepover(before)), length(stepover(after)));
    } else if constexpr (requires { before.stepover; }) {
        AddFollowedValue(changes, FollowedStepoverField(), length(before.stepover), length(after.stepover));
    }
    if constexpr (requires { before.stepdown; }) {
        AddFollowedValue(changes, FollowedStepDownField(), length(before.stepdown), length(after.stepdown));
    } else if constexpr (requires { before.depthPerPass; }) {
        AddFollowedValue(changes, FollowedStepDownField(), length(before.depthPerPass), length(after.depthPerPass));
    }
    AddFollowedValue(changes, FollowedFeedrateField(), FollowedRateText(before.feedrate, displayMM),
                     FollowedRateText(after.feedrate, displayMM));
    AddFollowedValue(changes, FollowedPlungeRateField(), FollowedRateText(before.plungerate, displayMM),
                     FollowedRateText(after.plungerate, displayMM));
    AddFollowedValue(changes, FollowedRPMField(), std::to_wstring(before.rpm), std::to_wstring(after.rpm));
    return changes;
}
