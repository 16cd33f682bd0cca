#include "dialogs/cutout_dialog.h"

#include <wx/choice.h>
#include <wx/textctrl.h>

#include <utility>

CutoutDialog::CutoutDialog(wxWindow* parent, ToolChoiceServices tools)
    : ToolpathValuesDialog(parent, std::move(tools), "CUTOUT_DIALOG", "cutout_dialog.xrc", &CheckCutoutValues,
                           &ApplyCutoutToolChoice)
{
    BindLength(CutoutField::StepDown, "idDepthPerPass", "stepdownCtrl", values.stepdown, -1);
    angleCtrl = BindNumber(CutoutField::Angle, "idAngle", "angleCtrl", values.rampAngle, kRampAngleDecimals);
    BindChoice("idMill", "millCtrl", values.climb);
    BindChoice("idPlungeType", "plungeTypeCtrl", values.rampEntry)
        ->Bind(wxEVT_CHOICE, &CutoutDialog::OnPlungeTypeChanged, this);
    EnableWith(angleCtrl, values.rampEntry);
}

void CutoutDialog::OnPlungeTypeChanged(wxCommandEvent& event)
{
    // Only the enabling follows the choice; the value is read on OK.
    angleCtrl->Enable(event.GetSelection() != 0);
}
