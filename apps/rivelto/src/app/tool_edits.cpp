#include "app/tool_edits.h"

#include "app/library_tool.h"
#include "commands/with_value.h"
#include "ui/ui_host.h"

#include "camlib/cam_setup.h"
#include "camlib/machine_op.h"
#include "camlib/tool.h"
#include "camlib/tool_library.h"
#include "rivelto/job.h"
#include "rv/json_value.h"
#include "rv/translate.h"

#include <algorithm>
#include <set>

namespace {

std::string ValuesText(const CTool& tool)
{
    std::string text;
    tool.ToJSON().ToCompactString(text);
    return text;
}

}  // namespace

ToolLibrarySnapshot::ToolLibrarySnapshot(const CToolLibrary& library)
{
    for (int i = 0; i < library.Count(); ++i) {
        std::shared_ptr<CTool> tool = library.GetTool(i);
        if (tool) tools_.push_back({tool, std::make_shared<const CTool>(*tool), ValuesText(*tool)});
    }
}

std::vector<EditedTool> ToolLibrarySnapshot::ChangedTools() const
{
    std::vector<EditedTool> changed;
    for (const Kept& kept : tools_)
        if (ValuesText(*kept.tool) != kept.values) changed.push_back({kept.tool, kept.copy});
    return changed;
}

int MarkOperationsUsing(CJob& job, const std::vector<EditedTool>& tools)
{
    if (tools.empty()) return 0;
    int marked = 0;
    for (const std::shared_ptr<cam_setup>& setup : job.GetSetups()) {
        for (const std::shared_ptr<CMachineOp>& op : setup->GetOperations()) {
            const std::shared_ptr<CTool> tool = op->GetTool();
            if (!tool) continue;
            const auto edited = std::find_if(tools.begin(), tools.end(), [&tool](const EditedTool& t) {
                return t.tool == tool || t.tool->GetUuid() == tool->GetUuid();
            });
            if (edited == tools.end()) continue;
            if (!op->GetToolBeforeEdit()) op->SetToolBeforeEdit(edited->tool == tool ? edited->before : tool);
            if (edited->tool != tool) {
                // SetTool takes the tool's spindle speed; the operation's own stays.
                const int rpm = op->GetRPM();
                op->SetTool(edited->tool);
                op->SetRPM(rpm);
            }
            op->MarkDirty();
            ++marked;
        }
    }
    if (marked > 0) job.MarkModified();
    return marked;
}

std::vector<std::wstring> ToolpathsUsingTool(const CJob& job, const CToolLibrary& library,
                                             const std::shared_ptr<CTool>& tool)
{
    std::vector<std::wstring> names;
    if (!tool) return names;
    std::set<std::string> seen;
    for (const std::shared_ptr<cam_setup>& setup : job.GetSetups()) {
        for (const std::shared_ptr<CMachineOp>& op : setup->GetOperations()) {
            const LibraryTool found = FindLibraryTool(library, op->GetTool());
            const bool stands = found.match == LibraryMatch::Same || found.match == LibraryMatch::Changed;
            if (stands && found.tool == tool && seen.insert(op->GetId()).second) names.push_back(op->GetName());
        }
    }
    return names;
}

bool ConfirmToolDeletion(UiHost& ui, const CJob& job, const CToolLibrary& library, const std::shared_ptr<CTool>& tool)
{
    const std::vector<std::wstring> names = ToolpathsUsingTool(job, library, tool);
    if (names.empty()) return true;
    std::wstring question = WithValue(TranslateText("These toolpaths use {}:"), tool->GetShortName()) + L"\n";
    for (const std::wstring& name : names) question += L"    " + name + L"\n";
    question += TranslateText("Delete it from the tool library? The toolpaths keep their own copy of it.");
    return ui.AskYesNo(question, TranslateText("Delete Tool"));
}
