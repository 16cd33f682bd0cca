#pragma once
// The steps every toolpath command takes around its dialog: check that
// there is a part, make a new operation from its kind's saved defaults or
// find the one to edit, and after OK hand the accepted operation to the
// job. A toolpath command calculates nothing: every setter marks the
// operation for recalculation, and the inspection command calculates.
//
// An operation being edited is not touched before the user pressed OK: a
// cancelled dialog leaves it, the job and the saved defaults exactly as
// they were (a new operation is then dropped). GUI thread only.
#include <functional>
#include <memory>
#include <string>

#include "camlib/feeds_speeds.h"
#include "camlib/machine_op.h"
#include "camlib/tool.h"
#include "commands/tool_change_note.h"
#include "dialog_logic/toolpath_fields.h"

class CJob;
class CMachine;
class CMachineOp;
class CMaterial;
class CRivelto;
class CRiveltoDoc;
class CTool;
class CToolLibrary;
class Preferences;
struct CutParameters;

// A cutting-value function of the feeds-and-speeds library
// (GetCutParametersHeavy and its kin).
using CutValuesFunction = CutParameters (*)(const CMachine&, const CMaterial&, std::shared_ptr<CTool>, bool);

// The document's tool library.
const CToolLibrary& DocumentToolLibrary(CRiveltoDoc& doc);

// True when the document holds a part that is not empty.
bool HasGeometry(const CRiveltoDoc& doc);

// A new operation's start: its kind's saved defaults (a fresh id; the
// defaults' member is created empty when missing), enabled, and the tool
// the saved one stands for in the tool library (app/library_tool.h:
// NewOperationTool), which the operation is given when giveTool is set.
// The tool.
std::shared_ptr<CTool> StartNewOperation(Preferences& prefs, const CToolLibrary& library, CMachineOp& op,
                                         bool giveTool);

// An existing operation's dialog opens with the tool library's tool of its
// tool's id or number in `tool` (app/library_tool.h: KeptOperationTool).
struct LibraryToolTaken {
    // The library's tool differs from the one the operation's values were
    // chosen for (its tool before an edit in the library, else the tool
    // it holds): they must follow the new tool, as after a tool choice.
    bool changed = false;
    std::shared_ptr<const CTool> from;  // the tool the values were chosen for
    // What the dialog says as it opens: the change (without the values,
    // which the caller adds), or that the tool's number names several other
    // tools of the library; empty when there is nothing to say.
    std::wstring note;
};
LibraryToolTaken TakeLibraryTool(const CToolLibrary& library, const CMachineOp& op, std::shared_ptr<CTool>& tool);

// What the dialog's "Select Tool" uses: the application's tool picker, and
// cut with the selected machine and the document's material as they are
// when the user chooses (not forced).
ToolChoiceServices MakeToolChoice(CRivelto& app, CRiveltoDoc& doc, CutValuesFunction cut);

// The display units of the application's dialogs (true: millimetres).
bool DialogDisplayMM(CRivelto& app);

// An operation's dialog opening: MakeToolChoice, and the record's `tool`
// takes the document's tool library's tool (TakeLibraryTool); when that
// changed it, the record's cutting values follow the new tool through apply
// (ApplyRoughToolChoice and its kin) and the services' note lists what
// changed (ToolChangeNote with FollowedValueChanges). The services.
template <class Values>
ToolChoiceServices LibraryToolChoice(CRivelto& app, CRiveltoDoc& doc, CutValuesFunction cut, const CMachineOp& op,
                                     Values& values,
                                     void (*apply)(Values&, std::shared_ptr<CTool>, const CutParameters&))
{
    ToolChoiceServices services = MakeToolChoice(app, doc, cut);
    const Values before = values;  // as the operation's own tool shows them
    const LibraryToolTaken taken = TakeLibraryTool(DocumentToolLibrary(doc), op, values.tool);
    services.toolNote = taken.note;
    if (taken.changed) {
        apply(values, values.tool, services.cutValues(values.tool));
        if (taken.from)
            services.toolNote = ToolChangeNote(*taken.from, *values.tool, op.GetName(),
                                               FollowedValueChanges(before, values, DialogDisplayMM(app)));
    }
    return services;
}

// After OK: the operation takes the job's tolerance, becomes its kind's
// saved defaults and is handed to the job. An edited one changes in the
// set-ups that hold it (the copy a two-sided job keeps in its second
// set-up is renewed, a quick-flip job's preparation cuts stay in the first
// set-up only); a new one goes to every set-up (CJob::AddOperation).
void AcceptOperation(Preferences& prefs, CJob& job, const std::shared_ptr<CMachineOp>& op);
