/*
 * Ties the layout's controls to the members of a roughing record. The base class is built first
 * with the record's check and tool-choice functions; the bindings then use its `values`.
 */
#include "dialogs/rough_dialog.h"

#include <wx/choice.h>
#include <wx/textctrl.h>

#include <utility>

RoughDialog::RoughDialog(wxWindow* parent, ToolChoiceServices tools)
    : ToolpathValuesDialog(parent, std::move(tools), "ROUGH_DIALOG", "rough_dialog.xrc", &CheckRoughValues,
                           &ApplyRoughToolChoice)
{
    BindNumber(RoughField::Stepover, "idStepover", "stepoverCtrl", values.stepoverPercent, kStepoverDecimals);
    BindLength(RoughField::StepDown, "idDepthPerPass", "stepdownCtrl", values.stepdown, -1);
    BindLength(RoughField::StockToLeave, "idStockToLeave", "stockToLeaveCtrl", values.stockToLeave, -1);
    // Bound with kNoField, so no RoughField stands for it; the pointer is kept for EnableWith
    // below.
    wxTextCtrl* rampAngleCtrl = BindNumber(kNoField, "idRampAngle", "rampAngleCtrl", values.rampAngle, 3);
    BindChoice("idToolpathType", "contourParallelCtrl", values.contourPath);
    BindChoice("id3D", "conformalCtrl", values.conformal);
    BindChoice("idMill", "climbCtrl", values.climb);
    wxChoice* plungeTypeCtrl = BindChoice("idPlungeType", "plungeTypeCtrl", values.ramping);
    EnableWith(rampAngleCtrl, plungeTypeCtrl, values.ramping);
}
