#include "commands/tool_change_note.h"

#include "commands/with_value.h"
#include "dialog_logic/dimension_check.h"
#include "dialog_logic/field_text.h"

#include "camlib/tool.h"
#include "rv/dimension.h"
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

namespace {

// A tool's rate per minute in its own units, one decimal ("58.8 in/min").
std::wstring ToolRateText(const Dimension& rate)
{
    return rate.ToWString(1, true) + L"/min";
}

// A tool's own feeds and speeds, each as a note names it.
std::vector<std::wstring> OwnFeedsTexts(const CTool& tool)
{
    return {WithValue(TranslateText("feed {}"), ToolRateText(tool.GetFeedrate())),
            WithValue(TranslateText("plunge {}"), ToolRateText(tool.GetPlungerate())),
            WithValue(TranslateText("{} rpm"), std::to_wstring(tool.GetRPM())),
            WithValue(TranslateText("stepover {}"), DimensionFieldText(tool.GetStepover())),
            WithValue(TranslateText("step down {}"), DimensionFieldText(tool.GetDepthPerPass()))};
}

// A tool's sizes beyond its short name, each as a note names it.
std::vector<std::wstring> SizeTexts(const CTool& tool)
{
    auto length = [&tool](double value) { return Dimension(tool.GetUnits(), value).ToWString(3, true); };
    return {WithValue(TranslateText("flutes {} long"), length(tool.GetFluteLength())),
            WithValue(TranslateText("{} overall"), length(tool.GetOverallLength())),
            WithValue(TranslateText("shank {}"), length(tool.GetShaftDiameter())),
            WithValue(TranslateText("taper {}\u00b0"), Utf8ToWideCopy(formatNumber(tool.GetTaperAngle(), 1))),
            WithValue(TranslateText("{} flutes"), std::to_wstring(tool.GetNumFlutes()))};
}

std::wstring Joined(const std::vector<std::wstring>& texts)
{
    std::wstring joined;
    for (const std::wstring& text : texts) joined += (joined.empty() ? L"" : L", ") + text;
    return joined;
}

}  // namespace

std::pair<std::wstring, std::wstring> ToolNamesApart(const CTool& a, const CTool& b)
{
    std::pair<std::wstring, std::wstring> names{a.GetShortName(), b.GetShortName()};
    if (names.first != names.second) return names;
    std::vector<std::wstring> aTold, bTold;
    // Adds the texts of the two tools that differ, in order.
    auto apart = [&](const std::vector<std::wstring>& aTexts, const std::vector<std::wstring>& bTexts) {
        for (std::size_t i = 0; i < aTexts.size(); ++i) {
            if (aTexts[i] == bTexts[i]) continue;
            aTold.push_back(aTexts[i]);
            bTold.push_back(bTexts[i]);
        }
    };
    apart(SizeTexts(a), SizeTexts(b));
    if (a.GetAutomaticParameters() != b.GetAutomaticParameters()) {
        auto feeds = [](const CTool& tool) {
            return tool.GetAutomaticParameters()
                       ? TranslateText("automatic feeds and speeds")
                       : WithValue(TranslateText("its own feeds and speeds: {}"), Joined(OwnFeedsTexts(tool)));
        };
        aTold.push_back(feeds(a));
        bTold.push_back(feeds(b));
    } else if (!a.GetAutomaticParameters()) {
        apart(OwnFeedsTexts(a), OwnFeedsTexts(b));
    }
    if (!aTold.empty()) names.first += L" (" + Joined(aTold) + L")";
    if (!bTold.empty()) names.second += L" (" + Joined(bTold) + L")";
    return names;
}

std::wstring ToolChangeNote(const CTool& from, const CTool& to, const std::wstring& toolpath,
                            const std::vector<FollowedValue>& changes)
{
    const auto [fromName, toName] = ToolNamesApart(from, to);
    std::wstring note = WithValues(TranslateText("The tool library's tool #{} is now {}; toolpath '{}' was set up "
                                                 "with {}."),
                                   {std::to_wstring(to.GetToolNumber()), toName, toolpath, fromName});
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
