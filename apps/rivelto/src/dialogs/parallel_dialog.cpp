/*
 * Binds the parallel finish layout's controls to the fields of the shared base's values record,
 * and passes that base the check and tool-choice functions as pointers.
 */
#include "dialogs/parallel_dialog.h"

#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include <utility>

ParallelDialog::ParallelDialog(wxWindow* parent, ToolChoiceServices tools)
    : ToolpathValuesDialog(parent, std::move(tools), "PARALLEL_FINISH_DIALOG", "parallel_finish_dialog.xrc",
                           &CheckParallelValues, &ApplyParallelToolChoice)
{
    BindNumber(ParallelField::Stepover, "idStepover", "stepoverCtrl", values.stepoverPercent, kStepoverDecimals);
    wxTextCtrl* angleCtrl = BindNumber(ParallelField::Angle, "idAngle", "angleCtrl", values.angle, 3);
    BindChoice("idDirection", "directionCtrl", values.alongX);
    wxCheckBox* enableAngleCtrl = BindCheckBox("idEnableAngle", "enableAngleCtrl", values.enableAngle);
    BindCheckBox("idDontMachineTop", "dontMachineTopCtrl", values.dontMachineTop);
    // The angle field starts in the state of values.enableAngle and then follows the check box,
    // which is why both control pointers are kept above.
    EnableWith(angleCtrl, enableAngleCtrl, values.enableAngle);
}
