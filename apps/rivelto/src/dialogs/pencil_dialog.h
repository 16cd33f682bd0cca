#pragma once
// PencilDialog: the pencil finish toolpath dialog, layout
// "PENCIL_FINISH_DIALOG" (one of the img/*.xrc files start-up loads). It
// edits a PencilDialogValues record (dialog_logic/pencil_values.h) that its
// opener fills before Execute and reads after an OK; it never touches an
// operation.
//
// Controls by XRC id: text fields "idFeedrate" and "idPlungeRate" (per
// minute in the display units, 1 decimal) and "idRPM"; the check box
// "idCutout" (cut-out only); the labels "idToolText" (the tool's short
// name) and "idUnitsText"; the buttons "idToolButton" (the tool choice),
// "wxID_OK" and "wxID_CANCEL".
//
// OK checks the fields (a tool, then RPM, Feedrate, Plunge Rate); a failure
// is shown in an error box, the field's text selected and focused, and the
// dialog stays open. "Select Tool" asks the opener's services for a tool and
// its cutting values, which replace the feed and plunge rates and the
// spindle speed; the check box keeps what was set. No control is ever
// disabled. GUI thread only.
#include "dialog_logic/pencil_values.h"
#include "dialogs/toolpath_dialog.h"

class PencilDialog : public ToolpathValuesDialog<PencilDialogValues, PencilField> {
public:
    // Loads the layout over parent (may be null) and binds the controls.
    PencilDialog(wxWindow* parent, ToolChoiceServices tools);
};
