#include "dialogs/waterline_dialog.h"

#include "dialogs/dialog_parts.h"
#include "gui/field_helpers.h"

#include "rv/assert.h"

#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include <utility>

WaterlineDialog::WaterlineDialog(wxWindow* parent, ToolChoiceServices tools)
    : ToolpathDialog(parent, std::move(tools), "WATERLINE_FINISH_DIALOG", "waterline_finish_dialog.xrc")
{
    stepdownCtrl = FindLayoutControl<wxTextCtrl>(this, "idStepdown", "stepdownCtrl");
    feedrateCtrl = FindLayoutControl<wxTextCtrl>(this, "idFeedrate", "feedrateCtrl");
    plungerateCtrl = FindLayoutControl<wxTextCtrl>(this, "idPlungeRate", "plungerateCtrl");
    rpmCtrl = FindLayoutControl<wxTextCtrl>(this, "idRPM", "rpmCtrl");
    angleCtrl = FindLayoutControl<wxTextCtrl>(this, "idAngle", "angleCtrl");
    fullRetractsCtrl = FindLayoutControl<wxCheckBox>(this, "idFullRetracts", "fullRetractsCtrl");

}

void WaterlineDialog::ShowValues()
{
    const bool mm = values.displayMM;
    SetLengthValue(stepdownCtrl, values.stepdown, mm, -1);
    SetLengthValue(feedrateCtrl, values.feedrate, mm, 1);
    SetLengthValue(plungerateCtrl, values.plungerate, mm, 1);
    SetIntValue(rpmCtrl, values.rpm);
    SetDoubleValue(angleCtrl, values.minAngle, 3);
    SetCheckBox(fullRetractsCtrl, values.fullRetractsOnly);
}

void WaterlineDialog::ReadValues()
{
    const bool mm = values.displayMM;
    GetLengthValue(stepdownCtrl, values.stepdown, mm);
    GetLengthValue(feedrateCtrl, values.feedrate, mm);
    GetLengthValue(plungerateCtrl, values.plungerate, mm);
    GetIntValue(rpmCtrl, values.rpm);
    GetDoubleValue(angleCtrl, values.minAngle);
    GetCheckBox(fullRetractsCtrl, values.fullRetractsOnly);
}

std::optional<ToolpathDialog::Problem> WaterlineDialog::CheckValues() const
{
    return ProblemOf(CheckWaterlineValues(values), [this](WaterlineField field) { return FieldOf(field); });
}

void WaterlineDialog::TakeToolChoice(std::shared_ptr<CTool> tool, const CutParameters& cut)
{
    ApplyWaterlineToolChoice(values, std::move(tool), cut);
}

wxTextCtrl* WaterlineDialog::FieldOf(WaterlineField field) const
{
    switch (field) {
    case WaterlineField::RPM: return rpmCtrl;
    case WaterlineField::Angle: return angleCtrl;
    case WaterlineField::StepDown: return stepdownCtrl;
    case WaterlineField::Feedrate: return feedrateCtrl;
    case WaterlineField::PlungeRate: return plungerateCtrl;
    case WaterlineField::Tool: break;
    }
    rv::AssertionFailed("a field of the waterline dialog", __FILE__, __LINE__);
}
