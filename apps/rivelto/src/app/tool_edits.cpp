#include "app/tool_edits.h"

#include "camlib/cam_setup.h"
#include "camlib/machine_op.h"
#include "camlib/tool.h"
#include "camlib/tool_library.h"
#include "rivelto/job.h"
#include "rv/json_value.h"

#include <algorithm>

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
        if (tool) tools_.emplace_back(tool, ValuesText(*tool));
    }
}

std::vector<std::shared_ptr<CTool>> ToolLibrarySnapshot::ChangedTools() const
{
    std::vector<std::shared_ptr<CTool>> changed;
    for (const auto& [tool, then] : tools_)
        if (ValuesText(*tool) != then) changed.push_back(tool);
    return changed;
}

int MarkOperationsUsing(CJob& job, const std::vector<std::shared_ptr<CTool>>& tools)
{
    if (tools.empty()) return 0;
    int marked = 0;
    for (const std::shared_ptr<cam_setup>& setup : job.GetSetups()) {
        for (const std::shared_ptr<CMachineOp>& op : setup->GetOperations()) {
            const std::shared_ptr<CTool> tool = op->GetTool();
            if (!tool) continue;
            const auto edited = std::find_if(tools.begin(), tools.end(), [&tool](const std::shared_ptr<CTool>& t) {
                return t == tool || t->GetUuid() == tool->GetUuid();
            });
            if (edited == tools.end()) continue;
            if (*edited != tool) {
                // SetTool takes the tool's spindle speed; the operation's own stays.
                const int rpm = op->GetRPM();
                op->SetTool(*edited);
                op->SetRPM(rpm);
            }
            op->MarkDirty();
            ++marked;
        }
    }
    if (marked > 0) job.MarkModified();
    return marked;
}
