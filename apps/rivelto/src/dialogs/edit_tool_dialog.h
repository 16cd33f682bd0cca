#pragma once
// EditToolDialog: the tool library's modal tool editor, built from the
// layout resource "ID_EDIT_TOOL_DIALOG" (one of the img/*.xrc files loaded
// at start-up), whose controls it finds by name: the description, number,
// type, unit and flute count of the tool, its sizes, and its feeds and
// speeds with the automatic-parameters switch. The values and their checks
// are those of dialog_logic/tool_editor_values.h: every length is held in
// millimetres and shown in the unit chosen in the dialog.
//
// While the feeds and speeds are automatic, their greyed fields show what
// the program chooses for the tool as typed (WithAutomaticFeeds, on the
// dialog's machine in its material) and the tool keeps its own values
// underneath; turning the choice off starts the user from those values.
//
// EditTool runs it on a tool. GUI thread only.
#include "dialog_logic/tool_editor_values.h"

#include "camlib/machine.h"
#include "camlib/material.h"

#include <wx/dialog.h>

#include <memory>
#include <string>

class CTool;
class wxCheckBox;
class wxChoice;
class wxStaticBitmap;
class wxTextCtrl;

class EditToolDialog : public wxDialog {
public:
    // Loads the layout with the given parent and finds its controls. Throws
    // MissingDialogLayout when the layout is missing; when one of the
    // controls is, IsComplete is false and the dialog must not be run. The
    // automatic feeds and speeds are chosen for the machine and material.
    EditToolDialog(wxWindow* parent, const CMachine& machine, const CMaterial& material);

    bool IsComplete() const { return missing_.empty(); }
    // The names of the missing controls.
    const std::wstring& MissingParts() const { return missing_; }

    ToolEditorValues& Values() { return values_; }

    // Fills the controls from the values (the tool's type kept as it is,
    // its corner radius too) and runs the dialog modally; true for OK, after
    // which the values hold what the user confirmed.
    bool Run();
    // Shows every value in its control in the current unit; with automatic
    // feeds and speeds, those the program chooses in their place.
    void TransferToControls();
    // Reads every control into the values in the current unit (the feeds
    // and speeds only where they showed the tool's own); with validate, then
    // the checks on OK: the first failure is shown (the field's text
    // selected, the focus on it) and gives false.
    bool TransferFromControls(bool validate);
    // Taper angle enabled for the tapered types, corner radius for the flat
    // ones, the type's picture. With resetCorner a flat type's corner
    // radius becomes 0, in the value and on screen (the user chose the
    // type); a ball type's field keeps what it shows.
    void UpdateToolType(ToolEditorType type, bool resetCorner);
    // The five feeds-and-speeds fields are enabled exactly when the
    // parameters are not automatic.
    void EnableFeedsAndSpeeds(bool automatic);

private:
    template <typename Control>
    Control* Find(const char* name);
    wxTextCtrl* FieldOf(ToolEditorField field) const;
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnUnits(wxCommandEvent& event);
    void OnToolType(wxCommandEvent& event);
    void OnAutomatic(wxCommandEvent& event);

    ToolEditorValues values_;
    CMachine machine_;
    CMaterial material_;
    std::wstring missing_;
    wxTextCtrl* description_ = nullptr;
    wxTextCtrl* toolNumber_ = nullptr;
    wxTextCtrl* overallLength_ = nullptr;
    wxTextCtrl* shaftDiameter_ = nullptr;
    wxTextCtrl* fluteDiameter_ = nullptr;
    wxTextCtrl* fluteLength_ = nullptr;
    wxTextCtrl* cornerRadius_ = nullptr;
    wxTextCtrl* taperAngle_ = nullptr;
    wxChoice* numFlutes_ = nullptr;
    wxTextCtrl* feedrate_ = nullptr;
    wxTextCtrl* plungerate_ = nullptr;
    wxTextCtrl* rpm_ = nullptr;
    wxTextCtrl* stepover_ = nullptr;
    wxTextCtrl* stepdown_ = nullptr;
    wxCheckBox* automatic_ = nullptr;
    wxChoice* toolType_ = nullptr;
    wxChoice* units_ = nullptr;
    wxStaticBitmap* picture_ = nullptr;
};

// Edits the tool in the dialog (parent: the dialog's parent window), opened
// in the tool's own units, its automatic feeds and speeds chosen for the
// machine and material. True when the user confirmed: the tool then holds
// the edited values, in the unit chosen in the dialog. False, with the tool
// untouched, when the user cancelled or the pointer is empty; also when the
// layout is missing, which the user is told.
bool EditTool(const std::shared_ptr<CTool>& tool, wxWindow* parent, const CMachine& machine,
              const CMaterial& material);
