/*
 * Scans a set-up's operations once, groups them by tool number and keeps the numbers that stand
 * for different cutters. The check before saving runs that scan, and only a non-empty result is
 * worded as a question and put to the user. The result shares ownership of its operations and
 * tools, so the wording needs nothing more from the set-up than its name.
 */
#include "commands/program_tools.h"

#include "app/library_tool.h"
#include "commands/with_value.h"
#include "ui/ui_host.h"

#include "camlib/cam_setup.h"
#include "camlib/machine_op.h"
#include "camlib/tool.h"
#include "rv/dimension.h"
#include "rv/translate.h"

#include <algorithm>

namespace {

// What tells two cutters of one number apart: the short name ("End 0.125
// in, #102") and the lengths, in the tool's units.
std::wstring ClashingToolText(const CTool& tool)
{
    auto length = [&tool](double value) { return Dimension(tool.GetUnits(), value).ToWString(3, true); };
    return WithValues(TranslateText("{}, flutes {} long, {} overall, {} flutes"),
                      {tool.GetShortName(), length(tool.GetFluteLength()), length(tool.GetOverallLength()),
                       std::to_wstring(tool.GetNumFlutes())});
}

}  // namespace

std::vector<ToolNumberClash> FindToolNumberClashes(const cam_setup& setup)
{
    // Every number with its different cutters, in the order of first use.
    std::vector<ToolNumberClash> numbers;
    for (const std::shared_ptr<CMachineOp>& op : setup.GetOperations()) {
        if (!op->IsEnabled() || !op->IsVisible()) continue;
        std::shared_ptr<CTool> tool = op->GetTool();
        if (!tool) continue;
        auto number = std::find_if(numbers.begin(), numbers.end(),
                                   [&tool](const ToolNumberClash& n) { return n.number == tool->GetToolNumber(); });
        if (number == numbers.end()) {
            // The entry starts with its first use in place, so a list shorter than two later means
            // exactly one cutter.
            numbers.push_back({tool->GetToolNumber(), {{op, tool}}});
            continue;
        }
        // Compared with all cutters kept under the number, not just the first: uses A, B, B, A
        // leave A and B, each with the operation that brought it in.
        const bool known = std::any_of(number->uses.begin(), number->uses.end(), [&tool](const ToolNumberClash::Use& u) {
            return SameCutter(*u.tool, *tool);
        });
        if (!known) number->uses.push_back({op, tool});
    }
    // One cutter shared by several operations is no clash; erasing keeps the remaining numbers in
    // order of first use.
    std::erase_if(numbers, [](const ToolNumberClash& n) { return n.uses.size() < 2; });
    return numbers;
}

std::wstring ToolNumberClashQuestion(const std::vector<ToolNumberClash>& clashes, const std::wstring& setupName)
{
    std::wstring text;
    for (const ToolNumberClash& clash : clashes) {
        text += WithValues(TranslateText("Tool number {} stands for different tools in the program of {}:"),
                           {std::to_wstring(clash.number), setupName}) +
                L"\n";
        for (const ToolNumberClash::Use& use : clash.uses)
            text += L"    " + use.op->GetName() + L": " + ClashingToolText(*use.tool) + L"\n";
    }
    return text + TranslateText("The machine cannot tell them apart. Save this program all the same?");
}

bool ConfirmProgramToolNumbers(UiHost& ui, const cam_setup& setup, const std::wstring& setupName)
{
    const std::vector<ToolNumberClash> clashes = FindToolNumberClashes(setup);
    if (clashes.empty()) return true;
    // A yes means save despite the clash, the same true that a program without clashes gets
    // unasked.
    return ui.AskYesNo(ToolNumberClashQuestion(clashes, setupName), TranslateText("Warning"));
}
