#include "dialogs/rough_dialog.h"

#include "dialogs/dialog_parts.h"
#include "gui/field_helpers.h"

#include "rv/assert.h"

#include <wx/choice.h>
#include <wx/textctrl.h>

#include <utility>

RoughDialog::RoughDialog(wxWindow* parent, ToolChoiceServices tools)
    : ToolpathDialog(parent, std::move(tools), "ROUGH_DIALOG", "rough_dialog.xrc")
{
    stepoverCtrl = FindLayoutControl<wxTextCtrl>(this, "idStepover", "stepoverCtrl");
    stepdownCtrl = FindLayoutControl<wxTextCtrl>(this, "idDepthPerPass", "stepdownCtrl");
    feedrateCtrl = FindLayoutControl<wxTextCtrl>(this, "idFeedrate", "feedrateCtrl");
    plungerateCtrl = FindLayoutControl<wxTextCtrl>(this, "idPlungeRate", "plungerateCtrl");
    stockToLeaveCtrl = FindLayoutControl<wxTextCtrl>(this, "idStockToLeave", "stockToLeaveCtrl");
    rpmCtrl = FindLayoutControl<wxTextCtrl>(this, "idRPM", "rpmCtrl");
    rampAngleCtrl = FindLayoutControl<wxTextCtrl>(this, "idRampAngle", "rampAngleCtrl");
    contourParallelCtrl = FindLayoutControl<wxChoice>(this, "idToolpathType", "contourParallelCtrl");
    conformalCtrl = FindLayoutControl<wxChoice>(this, "id3D", "conformalCtrl");
    climbCtrl = FindLayoutControl<wxChoice>(this, "idMill", "climbCtrl");
    plungeTypeCtrl = FindLayoutControl<wxChoice>(this, "idPlungeType", "plungeTypeCtrl");

    plungeTypeCtrl->Bind(wxEVT_CHOICE, &RoughDialog::OnPlungeTypeChanged, this);
}

void RoughDialog::ShowValues()
{
    const bool mm = values.displayMM;
    SetDoubleValue(stepoverCtrl, values.stepoverPercent, kStepoverDecimals);
    SetLengthValue(stepdownCtrl, values.stepdown, mm, -1);
    SetLengthValue(feedrateCtrl, values.feedrate, mm, 1);
    SetLengthValue(plungerateCtrl, values.plungerate, mm, 1);
    SetLengthValue(stockToLeaveCtrl, values.stockToLeave, mm, -1);
    SetIntValue(rpmCtrl, values.rpm);
    SetDoubleValue(rampAngleCtrl, values.rampAngle, 3);
    SetChoiceBool(contourParallelCtrl, values.contourPath);
    SetChoiceBool(conformalCtrl, values.conformal);
    SetChoiceBool(climbCtrl, values.climb);
    SetChoiceBool(plungeTypeCtrl, values.ramping);
    rampAngleCtrl->Enable(values.ramping);
}

void RoughDialog::ReadValues()
{
    const bool mm = values.displayMM;
    GetDoubleValue(stepoverCtrl, values.stepoverPercent);
    GetLengthValue(stepdownCtrl, values.stepdown, mm);
    GetLengthValue(feedrateCtrl, values.feedrate, mm);
    GetLengthValue(plungerateCtrl, values.plungerate, mm);
    GetLengthValue(stockToLeaveCtrl, values.stockToLeave, mm);
    GetIntValue(rpmCtrl, values.rpm);
    GetDoubleValue(rampAngleCtrl, values.rampAngle);
    GetChoiceBool(contourParallelCtrl, values.contourPath);
    GetChoiceBool(conformalCtrl, values.conformal);
    GetChoiceBool(climbCtrl, values.climb);
    GetChoiceBool(plungeTypeCtrl, values.ramping);
}

std::optional<ToolpathDialog::Problem> RoughDialog::CheckValues() const
{
    return ProblemOf(CheckRoughValues(values), [this](RoughField field) { return FieldOf(field); });
}

void RoughDialog::TakeToolChoice(std::shared_ptr<CTool> tool, const CutParameters& cut)
{
    ApplyRoughToolChoice(values, std::move(tool), cut);
}

void RoughDialog::OnPlungeTypeChanged(wxCommandEvent&)
{
    ReadControls(false);
    rampAngleCtrl->Enable(values.ramping);
}

wxTextCtrl* RoughDialog::FieldOf(RoughField field) const
{
    switch (field) {
    case RoughField::RPM: return rpmCtrl;
    case RoughField::StockToLeave: return stockToLeaveCtrl;
    case RoughField::Stepover: return stepoverCtrl;
    case RoughField::StepDown: return stepdownCtrl;
    case RoughField::Feedrate: return feedrateCtrl;
    case RoughField::PlungeRate: return plungerateCtrl;
    case RoughField::Tool: break;
    }
    rv::AssertionFailed("a field of the roughing dialog", __FILE__, __LINE__);
}
