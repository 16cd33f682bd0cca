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
class UiHost;
struct CutParameters;

// A cutting-value function of the feeds-and-speeds library
// (GetCutParametersHeavy and its kin).
using CutValuesFunction = CutParameters (*)(const CMachine&, const CMaterial&, std::shared_ptr<CTool>, bool);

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
// When the library's differs from the operation's, the user is told, naming
// the operation and both tools, and the result is true: the dialog's
// cutting values must then follow the new tool, as after a tool choice.
bool TakeLibraryTool(UiHost& ui, const CToolLibrary& library, const CMachineOp& op, std::shared_ptr<CTool>& tool);

// What the dialog's "Select Tool" uses: the application's tool picker, and
// cut with the selected machine and the document's material as they are
// when the user chooses (not forced).
ToolChoiceServices MakeToolChoice(CRivelto& app, CRiveltoDoc& doc, CutValuesFunction cut);

// An operation's dialog opening: MakeToolChoice, and `tool` takes the
// document's tool library's tool (TakeLibraryTool); when that changed it,
// followTool is called with the cutting values suggested for the new tool.
// The services.
ToolChoiceServices LibraryToolChoice(UiHost& ui, CRivelto& app, CRiveltoDoc& doc, CutValuesFunction cut,
                                     const CMachineOp& op, std::shared_ptr<CTool>& tool,
                                     const std::function<void(const CutParameters&)>& followTool);
// The same for a dialog's values record and its `tool`, whose cutting values
// follow a new tool through apply (ApplyRoughToolChoice and its kin).
template <class Values>
ToolChoiceServices LibraryToolChoice(UiHost& ui, CRivelto& app, CRiveltoDoc& doc, CutValuesFunction cut,
                                     const CMachineOp& op, Values& values,
                                     void (*apply)(Values&, std::shared_ptr<CTool>, const CutParameters&))
{
    const auto follow = [&values, apply](const CutParameters& cutValues) { apply(values, values.tool, cutValues); };
    return LibraryToolChoice(ui, app, doc, cut, op, values.tool, follow);
}

// After OK: the operation takes the job's tolerance, becomes its kind's
// saved defaults and is handed to the job. An edited one changes in the
// set-ups that hold it (the copy a two-sided job keeps in its second
// set-up is renewed, a quick-flip job's preparation cuts stay in the first
// set-up only); a new one goes to every set-up (CJob::AddOperation).
void AcceptOperation(Preferences& prefs, CJob& job, const std::shared_ptr<CMachineOp>& op);
