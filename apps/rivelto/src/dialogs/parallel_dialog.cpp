#include "dialogs/parallel_dialog.h"

#include "dialogs/dialog_parts.h"
#include "gui/field_helpers.h"

#include "rv/assert.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include <utility>

ParallelDialog::ParallelDialog(wxWindow* parent, ToolChoiceServices tools)
    : ToolpathDialog(parent, std::move(tools), "PARALLEL_FINISH_DIALOG", "parallel_finish_dialog.xrc")
{
    stepoverCtrl = FindLayoutControl<wxTextCtrl>(this, "idStepover", "stepoverCtrl");
    feedrateCtrl = FindLayoutControl<wxTextCtrl>(this, "idFeedrate", "feedrateCtrl");
    plungerateCtrl = FindLayoutControl<wxTextCtrl>(this, "idPlungeRate", "plungerateCtrl");
    rpmCtrl = FindLayoutControl<wxTextCtrl>(this, "idRPM", "rpmCtrl");
    angleCtrl = FindLayoutControl<wxTextCtrl>(this, "idAngle", "angleCtrl");
    directionCtrl = FindLayoutControl<wxChoice>(this, "idDirection", "directionCtrl");
    dontMachineTopCtrl = FindLayoutControl<wxCheckBox>(this, "idDontMachineTop", "dontMachineTopCtrl");
    enableAngleCtrl = FindLayoutControl<wxCheckBox>(this, "idEnableAngle", "enableAngleCtrl");

    enableAngleCtrl->Bind(wxEVT_CHECKBOX, &ParallelDialog::OnEnableAngle, this);
}

void ParallelDialog::ShowValues()
{
    const bool mm = values.displayMM;
    SetDoubleValue(stepoverCtrl, values.stepoverPercent, kStepoverDecimals);
    SetLengthValue(feedrateCtrl, values.feedrate, mm, 1);
    SetLengthValue(plungerateCtrl, values.plungerate, mm, 1);
    SetIntValue(rpmCtrl, values.rpm);
    SetDoubleValue(angleCtrl, values.angle, 3);
    SetChoiceBool(directionCtrl, values.alongX);
    SetCheckBox(enableAngleCtrl, values.enableAngle);
    SetCheckBox(dontMachineTopCtrl, values.dontMachineTop);
    angleCtrl->Enable(values.enableAngle);
}

void ParallelDialog::ReadValues()
{
    const bool mm = values.displayMM;
    GetDoubleValue(stepoverCtrl, values.stepoverPercent);
    GetLengthValue(feedrateCtrl, values.feedrate, mm);
    GetLengthValue(plungerateCtrl, values.plungerate, mm);
    GetIntValue(rpmCtrl, values.rpm);
    GetDoubleValue(angleCtrl, values.angle);
    GetChoiceBool(directionCtrl, values.alongX);
    GetCheckBox(enableAngleCtrl, values.enableAngle);
    GetCheckBox(dontMachineTopCtrl, values.dontMachineTop);
}

std::optional<ToolpathDialog::Problem> ParallelDialog::CheckValues() const
{
    return ProblemOf(CheckParallelValues(values), [this](ParallelField field) { return FieldOf(field); });
}

void ParallelDialog::TakeToolChoice(std::shared_ptr<CTool> tool, const CutParameters& cut)
{
    ApplyParallelToolChoice(values, std::move(tool), cut);
}

void ParallelDialog::OnEnableAngle(wxCommandEvent& event)
{
    angleCtrl->Enable(event.IsChecked());
}

wxTextCtrl* ParallelDialog::FieldOf(ParallelField field) const
{
    switch (field) {
    case ParallelField::RPM: return rpmCtrl;
    case ParallelField::Angle: return angleCtrl;
    case ParallelField::Stepover: return stepoverCtrl;
    case ParallelField::Feedrate: return feedrateCtrl;
    case ParallelField::PlungeRate: return plungerateCtrl;
    case ParallelField::Tool: break;
    }
    rv::AssertionFailed("a field of the parallel finish dialog", __FILE__, __LINE__);
}
