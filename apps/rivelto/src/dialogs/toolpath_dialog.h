#pragma once
// ToolpathDialog: what the toolpath dialogs built from a layout share (the
// roughing, 3-D finish, parallel finish, pencil, waterline and cut-out
// dialogs). Each edits its own values record (dialog_logic/*_values.h) that
// its opener fills before Execute and reads after an OK; none touches an
// operation.
//
// Shared controls by XRC id: the labels "idToolText" (the tool's short
// name, as plain text: an ampersand is shown, not a mnemonic) and
// "idUnitsText" (the units sentence); the buttons "idToolButton" (the tool
// choice), "wxID_OK" and "wxID_CANCEL". OK reads the controls and checks
// them (a tool first, then the dialog's own checks); a failure is shown in
// an error box, the field's text selected and focused, and the dialog stays
// open. "Select Tool" asks the opener's services for a tool and the cutting
// values suggested for it, keeping what was typed in the fields those
// values do not replace. Cancel ends the dialog. GUI thread only.
#include "dialog_logic/toolpath_fields.h"

#include <wx/dialog.h>

#include <memory>
#include <optional>
#include <string>

class CTool;
class wxCommandEvent;
class wxStaticText;
class wxTextCtrl;
struct CutParameters;

class ToolpathDialog : public wxDialog {
public:
    // The units sentence, the values into the controls, then the modal
    // loop; true when it ended with OK.
    bool Execute();
    // The values into the controls, without change events, and the tool's
    // short name into its label when there is a tool.
    void TransferToControls();
    // The controls into the values; with validate, first a tool is required
    // (nothing is read without one) and afterwards the checks run. False,
    // after the error box, when a check failed.
    bool ReadControls(bool validate);

protected:
    // A failed check: the message, and the field whose text is selected
    // (null for the tool, told in the error box alone).
    struct Problem {
        wxTextCtrl* field = nullptr;
        std::wstring message;
    };

    // Loads the layout over parent (may be null), finds the shared
    // controls and binds the buttons.
    ToolpathDialog(wxWindow* parent, ToolChoiceServices tools, const char* layout, const char* layoutFile);

    // A values record's failed check as a Problem: the field's control as
    // fieldOf gives it, none for the check that a tool is chosen.
    template <class Field, class FieldOf>
    static std::optional<Problem> ProblemOf(const std::optional<FieldProblem<Field>>& problem, FieldOf fieldOf)
    {
        if (!problem) return std::nullopt;
        return Problem{problem->field == Field::Tool ? nullptr : fieldOf(problem->field), problem->message};
    }

private:
    // The values' tool (empty while none is chosen) and display units.
    virtual std::shared_ptr<CTool> Tool() const = 0;
    virtual bool DisplayMM() const = 0;
    // The dialog's own fields into their controls, with the enabling that
    // follows them; and the controls back into the fields, unchecked.
    virtual void ShowValues() = 0;
    virtual void ReadValues() = 0;
    // The values' checks, after ReadValues; nothing when they pass.
    virtual std::optional<Problem> CheckValues() const = 0;
    // A chosen tool and the cutting values suggested for it into the values.
    virtual void TakeToolChoice(std::shared_ptr<CTool> tool, const CutParameters& cut) = 0;

    void OnSelectTool(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);

    ToolChoiceServices tools_;
    wxStaticText* toolTextCtrl = nullptr;
    wxStaticText* unitsTextCtrl = nullptr;
};
