#include "commands/tool_change_note.h"

#include "commands/with_value.h"
#include "dialog_logic/field_text.h"

#include "camlib/tool.h"
#include "rv/str.h"
#include "rv/translate.h"

#include <utility>

std::wstring FollowedLengthText(double mm, bool displayMM)
{
    return Utf8ToWideCopy(FormatLengthWithUnit(mm, displayMM, -1));
}

std::wstring FollowedRateText(double mmPerMinute, bool displayMM)
{
    return Utf8ToWideCopy(FormatLength(mmPerMinute, displayMM, 1)) + (displayMM ? L" mm/min" : L" in/min");
}

std::wstring FollowedStepoverField() { return TranslateText("Stepover"); }
std::wstring FollowedStepDownField() { return TranslateText("Step Down"); }
std::wstring FollowedFeedrateField() { return TranslateText("Feedrate"); }
std::wstring FollowedPlungeRateField() { return TranslateText("Plunge Rate"); }
std::wstring FollowedRPMField() { return TranslateText("RPM"); }

void AddFollowedValue(std::vector<FollowedValue>& changes, std::wstring field, std::wstring before,
                      std::wstring after)
{
    if (before != after) changes.push_back({std::move(field), std::move(before), std::move(after)});
}

std::wstring ToolChangeNote(const CTool& from, const CTool& to, const std::wstring& toolpath,
                            const std::vector<FollowedValue>& changes)
{
    std::wstring note = WithValues(TranslateText("The tool library's tool #{} is now {}; toolpath '{}' was set up "
                                                 "with {}."),
                                   {std::to_wstring(to.GetToolNumber()), to.GetShortName(), toolpath,
                                    from.GetShortName()});
    if (changes.empty()) return note;
    note += L"\n" + TranslateText("The values that follow the tool are suggested for it:");
    for (const FollowedValue& change : changes)
        note += L"\n" + change.field + L": " + change.before + L" \u2192 " + change.after;
    return note;
}

std::wstring AmbiguousToolNote(const CTool& kept, const std::wstring& toolpath)
{
    return WithValues(TranslateText("Tool number {} names several tools in the tool library, none of them {}: "
                                    "toolpath '{}' keeps its own tool."),
                      {std::to_wstring(kept.GetToolNumber()), kept.GetShortName(), toolpath});
}
