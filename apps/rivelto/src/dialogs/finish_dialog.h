#pragma once
// FinishDialog: the 3-D finish toolpath dialog, layout "FINISH_3D_DIALOG"
// (one of the img/*.xrc files start-up loads). It edits a
// FinishDialogValues record (dialog_logic/finish_values.h) that its opener
// fills before Execute and reads after an OK; it never touches an
// operation.
//
// Controls by XRC id: text fields "idFeedrate" and "idPlungeRate" (per
// minute in the display units, 1 decimal), "idRPM", "idStepover" (percent
// of the tool diameter, 1 decimal), "idStepdown" (the depth per pass in the
// display units) and "idAngle" (the threshold angle, degrees, 1 decimal);
// the check box "idTopOfStock" (leave the top of the stock uncut); the
// labels "idToolText" (the tool's short name) and "idUnitsText"; the buttons
// "idToolButton" (the tool choice), "wxID_OK" and "wxID_CANCEL".
//
// OK checks the fields (a tool, then Feedrate, Plunge Rate, RPM, Stepover,
// Depth per Pass, Threshold Angle); a failure is shown in an error box, the
// field's text selected and focused, and the dialog stays open. "Select
// Tool" asks the opener's services for a tool and its cutting values, which
// replace the rates, the spindle speed, the depth per pass and the
// stepover; the angle and the check box keep what was typed. No control is
// ever disabled. GUI thread only.
#include "dialog_logic/finish_values.h"
#include "dialogs/toolpath_dialog.h"

class FinishDialog : public ToolpathValuesDialog<FinishDialogValues, FinishField> {
public:
    // Loads the layout over parent (may be null) and binds the controls.
    FinishDialog(wxWindow* parent, ToolChoiceServices tools);
};
