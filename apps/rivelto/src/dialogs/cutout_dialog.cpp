#include "dialogs/cutout_dialog.h"

#include "dialogs/dialog_parts.h"
#include "gui/field_helpers.h"

#include "rv/assert.h"

#include <wx/choice.h>
#include <wx/textctrl.h>

#include <utility>

CutoutDialog::CutoutDialog(wxWindow* parent, ToolChoiceServices tools)
    : ToolpathDialog(parent, std::move(tools), "CUTOUT_DIALOG", "cutout_dialog.xrc")
{
    stepdownCtrl = FindLayoutControl<wxTextCtrl>(this, "idDepthPerPass", "stepdownCtrl");
    feedrateCtrl = FindLayoutControl<wxTextCtrl>(this, "idFeedrate", "feedrateCtrl");
    plungerateCtrl = FindLayoutControl<wxTextCtrl>(this, "idPlungeRate", "plungerateCtrl");
    rpmCtrl = FindLayoutControl<wxTextCtrl>(this, "idRPM", "rpmCtrl");
    angleCtrl = FindLayoutControl<wxTextCtrl>(this, "idAngle", "angleCtrl");
    plungeTypeCtrl = FindLayoutControl<wxChoice>(this, "idPlungeType", "plungeTypeCtrl");
    millCtrl = FindLayoutControl<wxChoice>(this, "idMill", "millCtrl");

    plungeTypeCtrl->Bind(wxEVT_CHOICE, &CutoutDialog::OnPlungeTypeChanged, this);
}

void CutoutDialog::ShowValues()
{
    const bool mm = values.displayMM;
    SetLengthValue(stepdownCtrl, values.stepdown, mm, -1);
    SetLengthValue(feedrateCtrl, values.feedrate, mm, 1);
    SetLengthValue(plungerateCtrl, values.plungerate, mm, 1);
    SetDoubleValue(angleCtrl, values.rampAngle, kRampAngleDecimals);
    SetIntValue(rpmCtrl, values.rpm);
    SetChoiceBool(millCtrl, values.climb);
    SetChoiceBool(plungeTypeCtrl, values.rampEntry);
    angleCtrl->Enable(values.rampEntry);
}

void CutoutDialog::ReadValues()
{
    const bool mm = values.displayMM;
    GetLengthValue(stepdownCtrl, values.stepdown, mm);
    GetLengthValue(feedrateCtrl, values.feedrate, mm);
    GetLengthValue(plungerateCtrl, values.plungerate, mm);
    GetDoubleValue(angleCtrl, values.rampAngle);
    GetIntValue(rpmCtrl, values.rpm);
    GetChoiceBool(millCtrl, values.climb);
    GetChoiceBool(plungeTypeCtrl, values.rampEntry);
}

std::optional<ToolpathDialog::Problem> CutoutDialog::CheckValues() const
{
    return ProblemOf(CheckCutoutValues(values), [this](CutoutField field) { return FieldOf(field); });
}

void CutoutDialog::TakeToolChoice(std::shared_ptr<CTool> tool, const CutParameters& cut)
{
    ApplyCutoutToolChoice(values, std::move(tool), cut);
}

void CutoutDialog::OnPlungeTypeChanged(wxCommandEvent& event)
{
    // Only the enabling follows the choice; the value is read on OK.
    angleCtrl->Enable(event.GetSelection() != 0);
}

wxTextCtrl* CutoutDialog::FieldOf(CutoutField field) const
{
    switch (field) {
    case CutoutField::Angle: return angleCtrl;
    case CutoutField::RPM: return rpmCtrl;
    case CutoutField::StepDown: return stepdownCtrl;
    case CutoutField::Feedrate: return feedrateCtrl;
    case CutoutField::PlungeRate: return plungerateCtrl;
    case CutoutField::Tool: break;
    }
    rv::AssertionFailed("a field of the cut-out dialog", __FILE__, __LINE__);
}
