/*
 * Binds the finish toolpath's own fields to its values record, after the base class has been given
 * the layout, the check and the tool-choice function that make the shared dialog a finish dialog.
 */
#include "dialogs/finish_dialog.h"

#include <utility>

FinishDialog::FinishDialog(wxWindow* parent, ToolChoiceServices tools)
    : ToolpathValuesDialog(parent, std::move(tools), "FINISH_3D_DIALOG", "finish_3d_dialog.xrc", &CheckFinishValues,
                           &ApplyFinishToolChoice)
{
    BindNumber(FinishField::Stepover, "idStepover", "stepoverCtrl", values.stepoverPercent, kStepoverDecimals);
    BindLength(FinishField::DepthPerPass, "idStepdown", "stepdownCtrl", values.stepdown, -1);
    BindNumber(FinishField::ThresholdAngle, "idAngle", "angleCtrl", values.thresholdAngle, kThresholdAngleDecimals);
    BindCheckBox("idTopOfStock", "dontMachineTopCtrl", values.dontMachineTop);
}
