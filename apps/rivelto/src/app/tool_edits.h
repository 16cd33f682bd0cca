#pragma once
// Edits made to the tool library's tools in place (the tool dialog edits
// the library's own tool objects, which the job's operations share or hold
// copies of): which tools changed while the dialog was open, the
// operations that must be calculated again because their tool changed
// under them, and the question before a tool that toolpaths use is
// deleted.
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CJob;
class CTool;
class CToolLibrary;
class UiHost;

// A library tool edited in place: the object, and a copy of it as it was.
struct EditedTool {
    std::shared_ptr<CTool> tool;
    std::shared_ptr<const CTool> before;
};

// The library's tools and their values at one moment.
class ToolLibrarySnapshot {
public:
    explicit ToolLibrarySnapshot(const CToolLibrary& library);

    // The tools of the snapshot whose values differ now (the same objects,
    // whether or not they are still in the library), in library order.
    std::vector<EditedTool> ChangedTools() const;

private:
    struct Kept {
        std::shared_ptr<CTool> tool;
        std::shared_ptr<const CTool> copy;  // as it was
        std::string values;                 // the text of its values then
    };
    std::vector<Kept> tools_;
};

// Marks for recalculation every operation, in every set-up of the job,
// whose tool is one of these very objects or a copy of one (the same id:
// taken over from the saved defaults or read from a job file). A copy is
// replaced by the library's object, the operation keeping its own spindle
// speed and rates, so that its next calculation and its program use the
// edited tool; the operation remembers the tool its values were chosen for
// (CMachineOp::SetToolBeforeEdit: the tool as it was, or its copy; an
// earlier one stays), for its dialog to say what changed. The job is marked
// modified when any operation was (its file holds the operations' tools).
// The number of operations marked.
int MarkOperationsUsing(CJob& job, const std::vector<EditedTool>& tools);

// The names of the toolpaths of the job whose tool stands for this tool of
// the library (app/library_tool.h, FindLibraryTool: the very object, one
// with its id, or its number and cutter), each once (a two-sided job's
// copy in its second set-up is the same toolpath), in set-up and list
// order.
std::vector<std::wstring> ToolpathsUsingTool(const CJob& job, const CToolLibrary& library,
                                             const std::shared_ptr<CTool>& tool);

// Before the tool is deleted from the library: true when no toolpath of the
// job uses it; otherwise the user is asked, the toolpaths named, and true
// only for Yes.
bool ConfirmToolDeletion(UiHost& ui, const CJob& job, const CToolLibrary& library,
                         const std::shared_ptr<CTool>& tool);
