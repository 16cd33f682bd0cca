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
#include "dialog_logic/waterline_values.h"
#include "dialogs/toolpath_dialog.h"

class WaterlineDialog : public ToolpathValuesDialog<WaterlineDialogValues, WaterlineField> {
public:
    // Loads the layout over parent (may be null) and binds the controls.
    WaterlineDialog(wxWindow* parent, ToolChoiceServices tools);
};
