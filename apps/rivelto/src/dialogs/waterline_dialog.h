#pragma once
// WaterlineDialog: the waterline finish toolpath dialog, layout
// "WATERLINE_FINISH_DIALOG" (one of the img/*.xrc files start-up loads). It
// edits a WaterlineDialogValues record (dialog_logic/waterline_values.h)
// that its opener fills before Execute and reads after an OK; it never
// touches an operation.
//
// Controls by XRC id: text fields "idStepdown" (a length in the display
// units), "idFeedrate" and "idPlungeRate" (per minute, 1 decimal), "idRPM",
// "idAngle" (degrees, 3 decimals); the check box "idFullRetracts"; the
// labels "idToolText" and "idUnitsText"; the buttons "idToolButton",
// "wxID_OK" and "wxID_CANCEL".
//
// OK checks the fields (a tool, then RPM, Angle, Step Down, Feedrate,
// Plunge Rate); a failure is shown in an error box, the field's text
// selected and focused, and the dialog stays open. "Select Tool" replaces
// the step down, the feed and plunge rates and the spindle speed with the
// cutting values suggested for the chosen tool. GUI thread only.
#include "dialog_logic/toolpath_fields.h"
#include "dialog_logic/waterline_values.h"

#include <wx/dialog.h>

class wxCheckBox;
class wxCommandEvent;
class wxStaticText;
class wxTextCtrl;

class WaterlineDialog : public wxDialog {
public:
    // Loads the layout over parent (may be null) and binds the handlers.
    WaterlineDialog(wxWindow* parent, ToolChoiceServices tools);

    // The units sentence, the values into the controls, then the modal
    // loop; true when it ended with OK.
    bool Execute();
    // The values into the controls, without change events.
    void TransferToControls();
    // The controls into the values; with validate, a tool is required and
    // the checks run. False, after the error box, when a check failed.
    bool ReadControls(bool validate);

    WaterlineDialogValues values;

private:
    void OnSelectTool(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    wxTextCtrl* FieldOf(WaterlineField field) const;

    ToolChoiceServices tools_;
    wxTextCtrl* stepdownCtrl = nullptr;
    wxTextCtrl* feedrateCtrl = nullptr;
    wxTextCtrl* plungerateCtrl = nullptr;
    wxTextCtrl* rpmCtrl = nullptr;
    wxTextCtrl* angleCtrl = nullptr;
    wxCheckBox* fullRetractsCtrl = nullptr;
    wxStaticText* toolTextCtrl = nullptr;
    wxStaticText* unitsTextCtrl = nullptr;
};
