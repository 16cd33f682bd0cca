#include "dialogs/parallel_dialog.h"

#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include <utility>

ParallelDialog::ParallelDialog(wxWindow* parent, ToolChoiceServices tools)
    : ToolpathValuesDialog(parent, std::move(tools), "PARALLEL_FINISH_DIALOG", "parallel_finish_dialog.xrc",
                           &CheckParallelValues, &ApplyParallelToolChoice)
{
    BindNumber(ParallelField::Stepover, "idStepover", "stepoverCtrl", values.stepoverPercent, kStepoverDecimals);
    angleCtrl = BindNumber(ParallelField::Angle, "idAngle", "angleCtrl", values.angle, 3);
    BindChoice("idDirection", "directionCtrl", values.alongX);
    BindCheckBox("idEnableAngle", "enableAngleCtrl", values.enableAngle)
        ->Bind(wxEVT_CHECKBOX, &ParallelDialog::OnEnableAngle, this);
    BindCheckBox("idDontMachineTop", "dontMachineTopCtrl", values.dontMachineTop);
    EnableWith(angleCtrl, values.enableAngle);
}

void ParallelDialog::OnEnableAngle(wxCommandEvent& event)
{
    angleCtrl->Enable(event.IsChecked());
}
