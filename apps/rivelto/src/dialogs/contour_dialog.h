#pragma once
// ContourDialog: the contour and pocket toolpath dialog, layout
// "CONTOUR_TOOLPATH_DIALOG" (one of the img/*.xrc files start-up loads). It
// edits a ContourDialogValues record (dialog_logic/contour_values.h) that
// its opener fills before Execute and reads after it; it never touches an
// operation.
//
// Controls by XRC id: text fields "idStepover" (percent, 1 decimal; with
// its label "idStepoverLabel" hidden for a contour), "idDepthPerPass" (a
// length in the display units, 3 decimals in mm, 4 in inches),
// "idFeedrate" and "idPlungeRate" (per minute, 1 decimal) and "idRPM"; the
// labels "idPolylineLabel" ("{} Polylines Selected"), "idToolText" and
// "idUnitsText"; the buttons "idSelectPolylines" (ends the dialog so that
// the user can pick contours, keeping the typed values unchecked),
// "idToolButton", "wxID_OK" and "wxID_CANCEL".
//
// OK checks the values (a tool, at least one contour, then RPM, Stepover
// for a pocket, Step Down, Feedrate, Plunge Rate); a failure is shown in an
// error box, the field's text selected and focused, and the dialog stays
// open. GUI thread only.
#include "dialog_logic/contour_values.h"
#include "dialog_logic/toolpath_fields.h"

#include <wx/dialog.h>

class wxCommandEvent;
class wxStaticText;
class wxTextCtrl;

class ContourDialog : public wxDialog {
public:
    // The end code of "idSelectPolylines".
    static constexpr int kPickCode = wxID_MORE;

    // Loads the layout over parent (may be null) and binds the handlers.
    ContourDialog(wxWindow* parent, ToolChoiceServices tools);

    // Title and form for values.isPocket, the units sentence, the contour
    // count, the values into the controls, then the modal loop: wxID_OK,
    // wxID_CANCEL or kPickCode.
    int Execute();
    // The values into the controls, without change events.
    void TransferToControls();
    // The controls into the values; with validate, first a tool is
    // required and afterwards the checks run. False, after the error box,
    // when a check failed.
    bool ReadControls(bool validate);

    ContourDialogValues values;

private:
    void OnSelectPolylines(wxCommandEvent& event);
    void OnSelectTool(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    wxTextCtrl* FieldOf(ContourField field) const;

    ToolChoiceServices tools_;
    wxTextCtrl* stepoverCtrl = nullptr;
    wxTextCtrl* stepdownCtrl = nullptr;
    wxTextCtrl* feedrateCtrl = nullptr;
    wxTextCtrl* plungerateCtrl = nullptr;
    wxTextCtrl* rpmCtrl = nullptr;
    wxStaticText* stepoverLabel = nullptr;
    wxStaticText* polylineLabel = nullptr;
    wxStaticText* toolTextCtrl = nullptr;
    wxStaticText* unitsTextCtrl = nullptr;
};
