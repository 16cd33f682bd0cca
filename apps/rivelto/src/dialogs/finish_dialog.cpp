#include "dialogs/finish_dialog.h"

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
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

FinishDialog::FinishDialog(wxWindow* parent, ToolChoiceServices tools) : tools_(std::move(tools))
{
    LoadLayout(this, parent, "FINISH_3D_DIALOG", "finish_3d_dialog.xrc");
    feedrateCtrl = FindLayoutControl<wxTextCtrl>(this, "idFeedrate", "feedrateCtrl");
    plungerateCtrl = FindLayoutControl<wxTextCtrl>(this, "idPlungeRate", "plungerateCtrl");
    rpmCtrl = FindLayoutControl<wxTextCtrl>(this, "idRPM", "rpmCtrl");
    stepoverCtrl = FindLayoutControl<wxTextCtrl>(this, "idStepover", "stepoverCtrl");
    stepdownCtrl = FindLayoutControl<wxTextCtrl>(this, "idStepdown", "stepdownCtrl");
    angleCtrl = FindLayoutControl<wxTextCtrl>(this, "idAngle", "angleCtrl");
    dontMachineTopCtrl = FindLayoutControl<wxCheckBox>(this, "idTopOfStock", "dontMachineTopCtrl");
    toolTextCtrl = FindLayoutControl<wxStaticText>(this, "idToolText", "toolTextCtrl");
    unitsTextCtrl = FindLayoutControl<wxStaticText>(this, "idUnitsText", "unitsTextCtrl");
    auto* toolButton = FindLayoutControl<wxButton>(this, "idToolButton", "toolButton");
    auto* okButton = FindLayoutControl<wxButton>(this, "wxID_OK", "okButton");
    auto* cancelButton = FindLayoutControl<wxButton>(this, "wxID_CANCEL", "cancelButton");

    toolButton->Bind(wxEVT_BUTTON, &FinishDialog::OnSelectTool, this);
    okButton->Bind(wxEVT_BUTTON, &FinishDialog::OnOK, this);
    cancelButton->Bind(wxEVT_BUTTON, &FinishDialog::OnCancel, this);
}

bool FinishDialog::Execute()
{
    SetUnitsLabel(unitsTextCtrl, values.displayMM);
    TransferToControls();
    return ShowModal() == wxID_OK;
}

void FinishDialog::TransferToControls()
{
    const bool mm = values.displayMM;
    SetLengthValue(feedrateCtrl, values.feedrate, mm, 1);
    SetLengthValue(plungerateCtrl, values.plungerate, mm, 1);
    SetIntValue(rpmCtrl, values.rpm);
    SetDoubleValue(stepoverCtrl, values.stepoverPercent, kStepoverDecimals);
    SetLengthValue(stepdownCtrl, values.stepdown, mm, -1);
    SetDoubleValue(angleCtrl, values.thresholdAngle, kThresholdAngleDecimals);
    SetCheckBox(dontMachineTopCtrl, values.dontMachineTop);
    // Plain text: an ampersand in a tool's name is shown, not a mnemonic.
    if (values.tool) toolTextCtrl->SetLabelText(wxString(values.tool->GetShortName()));
    FitToContent(this, {toolTextCtrl});
}

bool FinishDialog::ReadControls(bool validate)
{
    if (validate && !values.tool) {
        ShowErrorBox(NoToolSelectedMessage());
        return false;
    }
    const bool mm = values.displayMM;
    GetLengthValue(feedrateCtrl, values.feedrate, mm);
    GetLengthValue(plungerateCtrl, values.plungerate, mm);
    GetIntValue(rpmCtrl, values.rpm);
    GetDoubleValue(stepoverCtrl, values.stepoverPercent);
    GetLengthValue(stepdownCtrl, values.stepdown, mm);
    GetDoubleValue(angleCtrl, values.thresholdAngle);
    GetCheckBox(dontMachineTopCtrl, values.dontMachineTop);
    if (!validate) return true;

    const auto problem = CheckFinishValues(values);
    if (!problem) return true;
    if (problem->field == FinishField::Tool) {
        ShowErrorBox(problem->message);
        return false;
    }
    return ReportFieldError(FieldOf(problem->field), problem->message);
}

void FinishDialog::OnSelectTool(wxCommandEvent&)
{
    const std::shared_ptr<CTool> tool = tools_.pickTool(values.tool);
    if (!tool) return;
    ReadControls(false);
    ApplyFinishToolChoice(values, tool, tools_.cutValues(tool));
    TransferToControls();
}

void FinishDialog::OnOK(wxCommandEvent&)
{
    if (ReadControls(true)) EndModal(wxID_OK);
}

void FinishDialog::OnCancel(wxCommandEvent&)
{
    EndModal(wxID_CANCEL);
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
