#include "dialogs/finish_dialog.h"

#include "dialogs/dialog_parts.h"
#include "gui/field_helpers.h"

#include "rv/assert.h"

#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include <utility>

FinishDialog::FinishDialog(wxWindow* parent, ToolChoiceServices tools)
    : ToolpathDialog(parent, std::move(tools), "FINISH_3D_DIALOG", "finish_3d_dialog.xrc")
{
    feedrateCtrl = FindLayoutControl<wxTextCtrl>(this, "idFeedrate", "feedrateCtrl");
    plungerateCtrl = FindLayoutControl<wxTextCtrl>(this, "idPlungeRate", "plungerateCtrl");
    rpmCtrl = FindLayoutControl<wxTextCtrl>(this, "idRPM", "rpmCtrl");
    stepoverCtrl = FindLayoutControl<wxTextCtrl>(this, "idStepover", "stepoverCtrl");
    stepdownCtrl = FindLayoutControl<wxTextCtrl>(this, "idStepdown", "stepdownCtrl");
    angleCtrl = FindLayoutControl<wxTextCtrl>(this, "idAngle", "angleCtrl");
    dontMachineTopCtrl = FindLayoutControl<wxCheckBox>(this, "idTopOfStock", "dontMachineTopCtrl");

}

void FinishDialog::ShowValues()
{
    const bool mm = values.displayMM;
    SetLengthValue(feedrateCtrl, values.feedrate, mm, 1);
    SetLengthValue(plungerateCtrl, values.plungerate, mm, 1);
    SetIntValue(rpmCtrl, values.rpm);
    SetDoubleValue(stepoverCtrl, values.stepoverPercent, kStepoverDecimals);
    SetLengthValue(stepdownCtrl, values.stepdown, mm, -1);
    SetDoubleValue(angleCtrl, values.thresholdAngle, kThresholdAngleDecimals);
    SetCheckBox(dontMachineTopCtrl, values.dontMachineTop);
}

void FinishDialog::ReadValues()
{
    const bool mm = values.displayMM;
    GetLengthValue(feedrateCtrl, values.feedrate, mm);
    GetLengthValue(plungerateCtrl, values.plungerate, mm);
    GetIntValue(rpmCtrl, values.rpm);
    GetDoubleValue(stepoverCtrl, values.stepoverPercent);
    GetLengthValue(stepdownCtrl, values.stepdown, mm);
    GetDoubleValue(angleCtrl, values.thresholdAngle);
    GetCheckBox(dontMachineTopCtrl, values.dontMachineTop);
}

std::optional<ToolpathDialog::Problem> FinishDialog::CheckValues() const
{
    return ProblemOf(CheckFinishValues(values), [this](FinishField field) { return FieldOf(field); });
}

void FinishDialog::TakeToolChoice(std::shared_ptr<CTool> tool, const CutParameters& cut)
{
    ApplyFinishToolChoice(values, std::move(tool), cut);
}

wxTextCtrl* FinishDialog::FieldOf(FinishField field) const
{
    switch (field) {
    case FinishField::Feedrate: return feedrateCtrl;
    case FinishField::PlungeRate: return plungerateCtrl;
    case FinishField::RPM: return rpmCtrl;
    case FinishField::Stepover: return stepoverCtrl;
    case FinishField::DepthPerPass: return stepdownCtrl;
    case FinishField::ThresholdAngle: return angleCtrl;
    case FinishField::Tool: break;
    }
    rv::AssertionFailed("a field of the 3-D finish dialog", __FILE__, __LINE__);
}
