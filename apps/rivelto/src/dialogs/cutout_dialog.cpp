#include "dialogs/cutout_dialog.h"

#include <wx/choice.h>
#include <wx/textctrl.h>

#include <utility>

CutoutDialog::CutoutDialog(wxWindow* parent, ToolChoiceServices tools)
    : ToolpathValuesDialog(parent, std::move(tools), "CUTOUT_DIALOG", "cutout_dialog.xrc", &CheckCutoutValues,
                           &ApplyCutoutToolChoice)
{
    BindLength(CutoutField::StepDown, "idDepthPerPass", "stepdownCtrl", values.stepdown, -1);
    wxTextCtrl* angleCtrl =
        BindNumber(CutoutField::Angle, "idAngle", "angleCtrl", values.rampAngle, kRampAngleDecimals);
    BindChoice("idMill", "millCtrl", values.climb);
    wxChoice* plungeTypeCtrl = BindChoice("idPlungeType", "plungeTypeCtrl", values.rampEntry);
    EnableWith(angleCtrl, plungeTypeCtrl, values.rampEntry);
}
