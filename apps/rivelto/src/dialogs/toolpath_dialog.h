#pragma once
// ToolpathDialog: what the toolpath dialogs built from a layout share (the
// roughing, 3-D finish, parallel finish, pencil, waterline, cut-out and
// contour or pocket dialogs). Each edits its own values record
// (dialog_logic/*_values.h) that its opener fills before Execute and reads
// after an OK (or, for the contour dialog, after a pick); none touches an
// operation.
//
// Shared controls by XRC id: the text fields "idFeedrate" and
// "idPlungeRate" (per minute in the display units, 1 decimal) and "idRPM";
// the labels "idToolText" (the tool's short name, as plain text: an
// ampersand is shown, not a mnemonic) and "idUnitsText" (the units
// sentence); the buttons "idToolButton" (the tool choice), "wxID_OK" and
// "wxID_CANCEL". Each dialog binds its other controls to members of its
// record when it is built.
//
// OK reads the controls and checks them (a tool first, then the record's
// own checks); a failure is shown in an error box, the field's text
// selected and focused (a check of no field, such as the tool, is told in
// the box alone), and the dialog stays open. "Select Tool" asks the
// opener's services for a tool and the cutting values suggested for it,
// keeping what was typed in the fields those values do not replace. Cancel
// ends the dialog. GUI thread only.
#include "dialog_logic/toolpath_fields.h"

#include <wx/dialog.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CTool;
class wxCheckBox;
class wxChoice;
class wxCommandEvent;
class wxStaticText;
class wxTextCtrl;
struct CutParameters;

class ToolpathDialog : public wxDialog {
public:
    // FillControls, then the modal loop; true when it ended with OK.
    bool Execute();
    // The values into the controls, without change events, in the order
    // they were bound (a binding made inactive skipped); then the tool's
    // short name into its label when there is a tool.
    void TransferToControls();
    // The controls into the values; with validate, first a tool is required
    // (nothing is read without one) and afterwards the checks run. False,
    // after the error box, when a check failed.
    bool ReadControls(bool validate);

protected:
    // A failed check: the message, and the field whose control is selected
    // (a field bound to no control, such as the tool, is told in the error
    // box alone).
    struct Problem {
        int field;
        std::wstring message;
    };
    // The field of a control that no check names.
    static constexpr int kNoField = -2;

    // Loads the layout over parent (may be null), finds the shared controls
    // and binds the buttons.
    ToolpathDialog(wxWindow* parent, ToolChoiceServices tools, const char* layout, const char* layoutFile);

    // The control with the XRC id (member names it in the check of a layout
    // that lacks it), bound to value, which lives as long as the dialog (a
    // member of its values record). A check that fails on field (a dialog's
    // field enumerator) selects the control.
    // A length or rate in millimetres, shown in the display units with
    // decimals digits (-1: the unit's 3 or 4).
    wxTextCtrl* BindLength(int field, const char* xrcId, const char* member, double& mm, int decimals);
    // A plain number with decimals digits.
    wxTextCtrl* BindNumber(int field, const char* xrcId, const char* member, double& value, int decimals);
    wxTextCtrl* BindInt(int field, const char* xrcId, const char* member, int& value);
    // A two-item choice (item 1 true) and a check box: no check names them.
    wxChoice* BindChoice(const char* xrcId, const char* member, bool& value);
    wxCheckBox* BindCheckBox(const char* xrcId, const char* member, bool& value);
    // Control enabled exactly when enabled is set: by TransferToControls,
    // and when source (the choice or check box bound to enabled) changes,
    // after enabled is read from it.
    void EnableWith(wxWindow* control, wxWindow* source, const bool& enabled);
    // The bindings of control show and read its value only while active is
    // set (a field that some uses of the dialog hide); active lives as long
    // as the dialog.
    void ActiveWhile(const wxWindow* control, const bool& active);
    // The units sentence and the values into the controls.
    void FillControls();

private:
    struct Binding {
        int field;
        wxWindow* control;
        std::function<void()> show;
        std::function<void()> read;
        const bool* active = nullptr;  // null: always active
    };

    // The values' tool (empty while none is chosen) and display units.
    virtual std::shared_ptr<CTool> Tool() const = 0;
    virtual bool DisplayMM() const = 0;
    // The values' checks, after reading the controls; nothing when they
    // pass.
    virtual std::optional<Problem> CheckValues() const = 0;
    // A chosen tool and the cutting values suggested for it into the values.
    virtual void TakeToolChoice(std::shared_ptr<CTool> tool, const CutParameters& cut) = 0;

    void AddBinding(int field, wxWindow* control, std::function<void()> show, std::function<void()> read);
    static bool IsActive(const Binding& binding);
    // The text field bound to field; null when none is.
    wxTextCtrl* ControlOf(int field) const;
    void OnSelectTool(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);

    ToolChoiceServices tools_;
    std::vector<Binding> bindings_;
    wxStaticText* toolTextCtrl = nullptr;
    wxStaticText* unitsTextCtrl = nullptr;
};

// A toolpath dialog over a values record of type Values, whose checks name
// their fields by the enumerators of Field. Values has the members tool,
// feedrate, plungerate, rpm and displayMM; Field has Tool, Feedrate,
// PlungeRate and RPM.
template <class Values, class Field>
class ToolpathValuesDialog : public ToolpathDialog {
public:
    Values values;

protected:
    // The checks on OK: the first failure, or nothing.
    using CheckFunction = std::optional<FieldProblem<Field>> (*)(const Values&);
    // A chosen tool and its suggested cutting values into the values.
    using ToolChoiceFunction = void (*)(Values&, std::shared_ptr<CTool>, const CutParameters&);

    // The shared controls, the rates and the spindle speed bound first.
    ToolpathValuesDialog(wxWindow* parent, ToolChoiceServices tools, const char* layout, const char* layoutFile,
                         CheckFunction check, ToolChoiceFunction applyToolChoice)
        : ToolpathDialog(parent, std::move(tools), layout, layoutFile), check_(check), applyToolChoice_(applyToolChoice)
    {
        BindLength(Field::Feedrate, "idFeedrate", "feedrateCtrl", values.feedrate, 1);
        BindLength(Field::PlungeRate, "idPlungeRate", "plungerateCtrl", values.plungerate, 1);
        BindInt(FieldNumber(Field::RPM), "idRPM", "rpmCtrl", values.rpm);
    }

    using ToolpathDialog::BindLength;
    using ToolpathDialog::BindNumber;
    wxTextCtrl* BindLength(Field field, const char* xrcId, const char* member, double& mm, int decimals)
    {
        return BindLength(FieldNumber(field), xrcId, member, mm, decimals);
    }
    wxTextCtrl* BindNumber(Field field, const char* xrcId, const char* member, double& value, int decimals)
    {
        return BindNumber(FieldNumber(field), xrcId, member, value, decimals);
    }

    static int FieldNumber(Field field) { return static_cast<int>(field); }

private:
    std::shared_ptr<CTool> Tool() const final { return values.tool; }
    bool DisplayMM() const final { return values.displayMM; }
    std::optional<Problem> CheckValues() const final
    {
        const std::optional<FieldProblem<Field>> problem = check_(values);
        if (!problem) return std::nullopt;
        return Problem{FieldNumber(problem->field), problem->message};
    }
    void TakeToolChoice(std::shared_ptr<CTool> tool, const CutParameters& cut) final
    {
        applyToolChoice_(values, std::move(tool), cut);
    }

    CheckFunction check_;
    ToolChoiceFunction applyToolChoice_;
};
