#pragma once
// ContourDialog: the contour and pocket toolpath dialog, layout
// "CONTOUR_TOOLPATH_DIALOG" (one of the img/*.xrc files start-up loads). It
// edits a ContourDialogValues record (dialog_logic/contour_values.h) that
// its opener fills before Execute and reads after it; it never touches an
// operation.
//
// Controls by XRC id, beside the shared ones of ToolpathDialog: text fields
// "idStepover" (percent, 1 decimal; with its label "idStepoverLabel" hidden
// for a contour, whose stepover is neither shown nor read) and
// "idDepthPerPass" (a length in the display units, 3 decimals in mm, 4 in
// inches); the label "idPolylineLabel" ("{} Polylines Selected"); the
// button "idSelectPolylines" (ends the dialog so that the user can pick
// contours, keeping the typed values unchecked).
//
// OK checks the values (a tool, at least one contour, then RPM, Stepover
// for a pocket, Step Down, Feedrate, Plunge Rate); a missing tool or
// contour is told in an error box alone, a field's failure in an error box
// with the field's text selected and focused, and the dialog stays open.
// GUI thread only.
#include "dialog_logic/contour_values.h"
#include "dialogs/toolpath_dialog.h"

class wxCommandEvent;
class wxStaticText;
class wxTextCtrl;

class ContourDialog : public ToolpathValuesDialog<ContourDialogValues, ContourField> {
public:
    // The end code of "idSelectPolylines".
    static constexpr int kPickCode = wxID_MORE;

    // Loads the layout over parent (may be null) and binds the controls.
    ContourDialog(wxWindow* parent, ToolChoiceServices tools);

    // Title and form for values.isPocket, the contour count, the units
    // sentence and the values into the controls, then the modal loop:
    // wxID_OK, wxID_CANCEL or kPickCode.
    int Execute();

private:
    void OnSelectPolylines(wxCommandEvent& event);

    wxTextCtrl* stepoverCtrl = nullptr;
    wxStaticText* stepoverLabel = nullptr;
    wxStaticText* polylineLabel = nullptr;
};
