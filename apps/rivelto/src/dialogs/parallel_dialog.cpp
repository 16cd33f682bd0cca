#include "dialogs/parallel_dialog.h"

#include "gui/dialog_layout.h"
#include "dialogs/dialog_parts.h"
#include "gui/fit_to_content.h"
#include "gui/field_helpers.h"
#include "gui/field_validation.h"
#include "gui/message_box.h"

#include "camlib/feeds_speeds.h"
#include "camlib/tool.h"
#include "rv/assert.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

ParallelDialog::ParallelDialog(wxWindow* parent, ToolChoiceServices tools) : tools_(std::move(tools))
{
    LoadLayout(this, parent, "PARALLEL_FINISH_DIALOG", "parallel_finish_dialog.xrc");
    stepoverCtrl = FindLayoutControl<wxTextCtrl>(this, "idStepover", "stepoverCtrl");
    feedrateCtrl = FindLayoutControl<wxTextCtrl>(this, "idFeedrate", "feedrateCtrl");
    plungerateCtrl = FindLayoutControl<wxTextCtrl>(this, "idPlungeRate", "plungerateCtrl");
    rpmCtrl = FindLayoutControl<wxTextCtrl>(this, "idRPM", "rpmCtrl");
    angleCtrl = FindLayoutControl<wxTextCtrl>(this, "idAngle", "angleCtrl");
    directionCtrl = FindLayoutControl<wxChoice>(this, "idDirection", "directionCtrl");
    dontMachineTopCtrl = FindLayoutControl<wxCheckBox>(this, "idDontMachineTop", "dontMachineTopCtrl");
    enableAngleCtrl = FindLayoutControl<wxCheckBox>(this, "idEnableAngle", "enableAngleCtrl");
    toolTextCtrl = FindLayoutControl<wxStaticText>(this, "idToolText", "toolTextCtrl");
    unitsTextCtrl = FindLayoutControl<wxStaticText>(this, "idUnitsText", "unitsTextCtrl");
    auto* toolButton = FindLayoutControl<wxButton>(this, "idToolButton", "toolButton");
    auto* okButton = FindLayoutControl<wxButton>(this, "wxID_OK", "okButton");
    auto* cancelButton = FindLayoutControl<wxButton>(this, "wxID_CANCEL", "cancelButton");

    toolButton->Bind(wxEVT_BUTTON, &ParallelDialog::OnSelectTool, this);
    okButton->Bind(wxEVT_BUTTON, &ParallelDialog::OnOK, this);
    cancelButton->Bind(wxEVT_BUTTON, &ParallelDialog::OnCancel, this);
    enableAngleCtrl->Bind(wxEVT_CHECKBOX, &ParallelDialog::OnEnableAngle, this);
}

bool ParallelDialog::Execute()
{
    SetUnitsLabel(unitsTextCtrl, values.displayMM);
    angleCtrl->Enable(values.enableAngle);
    TransferToControls();
    return ShowModal() == wxID_OK;
}

void ParallelDialog::TransferToControls()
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
    // Plain text: an ampersand in a tool's name is shown, not a mnemonic.
    if (values.tool) toolTextCtrl->SetLabelText(wxString(values.tool->GetShortName()));
    FitToContent(this, {toolTextCtrl});
}

bool ParallelDialog::ReadControls(bool validate)
{
    if (validate && !values.tool) {
        ShowErrorBox(NoToolSelectedMessage());
        return false;
    }
    const bool mm = values.displayMM;
    GetDoubleValue(stepoverCtrl, values.stepoverPercent);
    GetLengthValue(feedrateCtrl, values.feedrate, mm);
    GetLengthValue(plungerateCtrl, values.plungerate, mm);
    GetIntValue(rpmCtrl, values.rpm);
    GetDoubleValue(angleCtrl, values.angle);
    GetChoiceBool(directionCtrl, values.alongX);
    GetCheckBox(enableAngleCtrl, values.enableAngle);
    GetCheckBox(dontMachineTopCtrl, values.dontMachineTop);
    if (!validate) return true;

    const auto problem = CheckParallelValues(values);
    if (!problem) return true;
    if (problem->field == ParallelField::Tool) {
        ShowErrorBox(problem->message);
        return false;
    }
    return ReportFieldError(FieldOf(problem->field), problem->message);
}

void ParallelDialog::OnSelectTool(wxCommandEvent&)
{
    const std::shared_ptr<CTool> tool = tools_.pickTool(values.tool);
    if (!tool) return;
    ReadControls(false);
    ApplyParallelToolChoice(values, tool, tools_.cutValues(tool));
    TransferToControls();
}

void ParallelDialog::OnOK(wxCommandEvent&)
{
    if (ReadControls(true)) EndModal(wxID_OK);
}

void ParallelDialog::OnCancel(wxCommandEvent&)
{
    EndModal(wxID_CANCEL);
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
