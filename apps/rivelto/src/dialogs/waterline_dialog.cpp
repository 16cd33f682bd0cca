/*
 * Binds the step down, angle and full retract controls to the record, after the base constructor
 * has bound the rates and spindle speed and taken the check functions.
 */
#include "dialogs/waterline_dialog.h"

#include <utility>

WaterlineDialog::WaterlineDialog(wxWindow* parent, ToolChoiceServices tools)
    : ToolpathValuesDialog(parent, std::move(tools), "WATERLINE_FINISH_DIALOG", "waterline_finish_dialog.xrc",
                           &CheckWaterlineValues, &ApplyWaterlineToolChoice)
{
    BindLength(WaterlineField::StepDown, "idStepdown", "stepdownCtrl", values.stepdown, -1);
    BindNumber(WaterlineField::Angle, "idAngle", "angleCtrl", values.minAngle, 3);
    BindCheckBox("idFullRetracts", "fullRetractsCtrl", values.fullRetractsOnly);
}
