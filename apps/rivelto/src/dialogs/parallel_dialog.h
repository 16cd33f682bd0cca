#pragma once
// ParallelDialog: the parallel finish toolpath dialog, layout
// "PARALLEL_FINISH_DIALOG" (one of the img/*.xrc files start-up loads). It
// edits a ParallelDialogValues record (dialog_logic/parallel_finish_values.h)
// that its opener fills before Execute and reads after an OK; it never
// touches an operation.
//
// Controls by XRC id: text fields "idStepover" (percent of the tool
// diameter, 1 decimal), "idFeedrate" and "idPlungeRate" (per minute in the
// display units, 1 decimal), "idRPM", "idAngle" (degrees, 3 decimals); the
// two-item choice "idDirection" (item 1 along X); the check boxes
// "idDontMachineTop" and "idEnableAngle"; the labels "idToolText" and
// "idUnitsText"; the buttons "idToolButton", "wxID_OK" and "wxID_CANCEL".
//
// OK checks the fields (a tool, then RPM, Angle while "idEnableAngle" is
// ticked, Stepover, Feedrate, Plunge Rate); a failure is shown in an error
// box, the field's text selected and focused, and the dialog stays open.
// "Select Tool" replaces the feed and plunge rates, the spindle speed and
// the stepover with the cutting values suggested for the chosen tool.
// "idAngle" is enabled exactly while "idEnableAngle" is ticked. GUI thread
// only.
#include "dialog_logic/parallel_finish_values.h"
#include "dialogs/toolpath_dialog.h"

class ParallelDialog : public ToolpathValuesDialog<ParallelDialogValues, ParallelField> {
public:
    // Loads the layout over parent (may be null) and binds the controls.
    ParallelDialog(wxWindow* parent, ToolChoiceServices tools);
};
