#include "commands/toolpath_pattern.h"

#include "app/application.h"
#include "app/library_tool.h"
#include "app/preferences.h"
#include "dialog_logic/operation_defaults.h"

#include "camlib/cam_setup.h"
#include "camlib/feeds_speeds.h"
#include "camlib/machine.h"
#include "camlib/machine_op.h"
#include "camlib/material.h"
#include "camlib/tool.h"
#include "camlib/tool_library.h"
#include "rivelto/document.h"
#include "rivelto/geometry.h"
#include "rivelto/job.h"
#include "rv/dimension.h"
#include "rv/translate.h"

#include <string>
#include <vector>

bool HasGeometry(const CRiveltoDoc& doc)
{
    const std::shared_ptr<CGeometry> geometry = doc.GetGeometry();
    return geometry && !geometry->IsEmpty();
}

std::shared_ptr<CTool> StartNewOperation(Preferences& prefs, const CToolLibrary& library, CMachineOp& op,
                                         bool giveTool)
{
    LoadOperationDefaults(prefs, op);
    op.SetEnabled(true);
    op.SetToolBeforeEdit(nullptr);  // its values are suggested afresh
    const std::shared_ptr<CTool> saved = op.CopyTool();
    std::shared_ptr<CTool> tool = NewOperationTool(library, saved).tool;
    if (giveTool && tool != saved) op.SetTool(tool);
    return tool;
}

const CToolLibrary& DocumentToolLibrary(CRiveltoDoc& doc)
{
    return doc.GetToolLibrary();
}

bool DialogDisplayMM(CRivelto& app)
{
    return app.GetDisplayMM();
}

LibraryToolTaken TakeLibraryTool(const CToolLibrary& library, const CMachineOp& op, std::shared_ptr<CTool>& tool)
{
    const std::shared_ptr<CTool> held = tool;
    const ToolTakenOver taken = KeptOperationTool(library, held);
    tool = taken.tool;
    LibraryToolTaken result;
    if (taken.ambiguous) {
        // Kept, or the default operation tool in place of one that cannot
        // cut (whose values must then follow it).
        if (tool) result.note = AmbiguousToolNote(*tool, op.GetName());
        result.changed = taken.changed;
        return result;
    }
    const std::shared_ptr<const CTool> before = op.GetToolBeforeEdit();
    result.from = before ? before : held;
    result.changed = taken.changed || (before && tool && !SameToolValues(*before, *tool));
    if (!result.changed || !result.from || !result.from->IsValid() || !tool) {
        result.from.reset();
        return result;
    }
    result.note = ToolChangeNote(*result.from, *tool, op.GetName(), {});
    return result;
}

ToolChoiceServices MakeToolChoice(CRivelto& app, CRiveltoDoc& doc, CutValuesFunction cut)
{
    ToolChoiceServices services;
    services.pickTool = [&app](std::shared_ptr<CTool> tool) { return app.PickTool(std::move(tool)); };
    services.cutValues = [&app, &doc, cut](const std::shared_ptr<CTool>& tool) {
        return cut(app.GetSelectedMachine(), doc.GetMaterial(), tool, false);
    };
    return services;
}

namespace {

// An edited operation back to the set-ups that hold it (op itself or a
// copy with its id): the one holding op keeps it, every other one gets a
// fresh clone in place of its copy; a set-up without it stays without it.
// False, changing nothing, when no set-up holds it.
bool UpdateOperation(CJob& job, const std::shared_ptr<CMachineOp>& op)
{
    const std::string id = op->GetId();
    std::vector<std::shared_ptr<cam_setup>> holders;
    std::shared_ptr<cam_setup> owner;
    for (const auto& setup : job.GetSetups()) {
        for (const std::shared_ptr<CMachineOp>& held : setup->GetOperations()) {
            if (held != op && held->GetId() != id) continue;
            holders.push_back(setup);
            if (held == op && !owner) owner = setup;
            break;
        }
    }
    if (holders.empty()) return false;
    if (!owner) owner = holders.front();
    for (const auto& setup : holders) setup->AddOperation(setup == owner ? op : op->Clone());
    job.ApplySettingsToSetups();
    job.MarkModified();
    return true;
}

}  // namespace

void AcceptOperation(Preferences& prefs, CJob& job, const std::shared_ptr<CMachineOp>& op)
{
    op->SetTolerance(Dimension::MM(job.GetTolerance()));
    // Its values are now the user's for the tool it holds.
    op->SetToolBeforeEdit(nullptr);
    SaveOperationDefaults(prefs, *op);
    if (!UpdateOperation(job, op)) job.AddOperation(op);
}
