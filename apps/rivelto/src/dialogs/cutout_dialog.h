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
#include "dialogs/toolpath_dialog.h"

class CutoutDialog : public ToolpathValuesDialog<CutoutDialogValues, CutoutField> {
public:
    // Loads the layout over parent (may be null) and binds the controls.
    CutoutDialog(wxWindow* parent, ToolChoiceServices tools);
};
