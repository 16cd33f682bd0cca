#pragma once
// CutoutDialog: the 2-D cut-out toolpath dialog, layout "CUTOUT_DIALOG"
// (one of the img/*.xrc files start-up loads). It edits a
// CutoutDialogValues record (dialog_logic/cutout_values.h) that its opener
// fills before Execute and reads after an OK; it never touches an
// operation.
//
// Controls by XRC id (and window name): text fields "idDepthPerPass" (a
// length in the display units, 3 decimals in mm, 4 in inches),
// "idFeedrate" and "idPlungeRate" (per minute, 1 decimal), "idRPM",
// "idAngle" (degrees, 1 decimal); the two-item choices "idPlungeType"
// (plunge, ramp) and "idMill" (conventional, climb); the labels
// "idToolText" (the tool's short name) and "idUnitsText"; the buttons
// "idToolButton" (the tool choice), "wxID_OK" and "wxID_CANCEL".
//
// OK checks the fields (a tool, then Angle, RPM, Step Down, Feedrate,
// Plunge Rate); a failure is shown in an error box, the field's text
// selected and focused, and the dialog stays open. "Select Tool" asks the
// opener's services for a tool and its cutting values, which replace the
// step down, the rates and the spindle speed; the angle and the two
// choices keep what was typed. The angle is enabled only while
// "idPlungeType" shows a ramp entry. GUI thread only.
#include "dialog_logic/cutout_values.h"
#include "dialog_logic/toolpath_fields.h"

#include <wx/dialog.h>

class wxChoice;
class wxCommandEvent;
class wxStaticText;
class wxTextCtrl;

class CutoutDialog : public wxDialog {
public:
    // Loads the layout over parent (may be null) and binds the handlers.
    CutoutDialog(wxWindow* parent, ToolChoiceServices tools);

    // The units sentence, the values into the controls, the angle enabled
    // or not, then the modal loop; true when it ended with OK.
    bool Execute();
    // The values into the controls, without change events.
    void TransferToControls();
    // The controls into the values; with validate, first a tool is
    // required and afterwards the checks run (see the file comment). False,
    // after the error box, when a check failed.
    bool ReadControls(bool validate);

    CutoutDialogValues values;

private:
    void OnSelectTool(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnPlungeTypeChanged(wxCommandEvent& event);
    wxTextCtrl* FieldOf(CutoutField field) const;

    ToolChoiceServices tools_;
    wxTextCtrl* stepdownCtrl = nullptr;
    wxTextCtrl* feedrateCtrl = nullptr;
    wxTextCtrl* plungerateCtrl = nullptr;
    wxTextCtrl* rpmCtrl = nullptr;
    wxTextCtrl* angleCtrl = nullptr;
    wxChoice* plungeTypeCtrl = nullptr;
    wxChoice* millCtrl = nullptr;
    wxStaticText* toolTextCtrl = nullptr;
    wxStaticText* unitsTextCtrl = nullptr;
};
