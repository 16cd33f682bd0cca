#pragma once
// RoughDialog: the roughing toolpath dialog, layout "ROUGH_DIALOG" (one of
// the img/*.xrc files start-up loads). It edits a RoughDialogValues record
// (dialog_logic/rough_values.h) that its opener fills before Execute and
// reads after an OK; it never touches an operation.
//
// Controls by XRC id (and window name): text fields "idStepover" (percent
// of the tool diameter, 1 decimal), "idDepthPerPass" and "idStockToLeave"
// (lengths in the display units), "idFeedrate" and "idPlungeRate" (per
// minute, 1 decimal), "idRPM", "idRampAngle" (degrees, 3 decimals); the
// two-item choices "idToolpathType", "id3D", "idMill" and "idPlungeType";
// the labels "idToolText" (the tool's short name) and "idUnitsText"; the
// buttons "idToolButton" (the tool choice), "wxID_OK" and "wxID_CANCEL".
//
// OK checks the fields (a tool, then RPM, Stock To Leave, Stepover, Step
// Down, Feedrate, Plunge Rate); a failure is shown in an error box, the
// field's text selected and focused, and the dialog stays open. "Select
// Tool" asks the opener's services for a tool and its cutting values,
// which replace the feed and plunge rates, the spindle speed, the step down
// and the stepover; the other fields keep what was typed. The ramp angle
// is enabled only while "idPlungeType" shows a ramping entry. GUI thread
// only.
#include "dialog_logic/rough_values.h"
#include "dialogs/toolpath_dialog.h"

class RoughDialog : public ToolpathValuesDialog<RoughDialogValues, RoughField> {
public:
    // Loads the layout over parent (may be null) and binds the controls.
    RoughDialog(wxWindow* parent, ToolChoiceServices tools);
};
