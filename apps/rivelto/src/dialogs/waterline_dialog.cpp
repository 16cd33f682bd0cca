#include "dialogs/waterline_dialog.h"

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

WaterlineDialog::WaterlineDialog(wxWindow* parent, ToolChoiceServices tools) : tools_(std::move(tools))
{
    LoadLayout(this, parent, "WATERLINE_FINISH_DIALOG", "waterline_finish_dialog.xrc");
    stepdownCtrl = FindLayoutControl<wxTextCtrl>(this, "idStepdown", "stepdownCtrl");
    feedrateCtrl = FindLayoutControl<wxTextCtrl>(this, "idFeedrate", "feedrateCtrl");
    plungerateCtrl = FindLayoutControl<wxTextCtrl>(this, "idPlungeRate", "plungerateCtrl");
    rpmCtrl = FindLayoutControl<wxTextCtrl>(this, "idRPM", "rpmCtrl");
    angleCtrl = FindLayoutControl<wxTextCtrl>(this, "idAngle", "angleCtrl");
    fullRetractsCtrl = FindLayoutControl<wxCheckBox>(this, "idFullRetracts", "fullRetractsCtrl");
    toolTextCtrl = FindLayoutControl<wxStaticText>(this, "idToolText", "toolTextCtrl");
    unitsTextCtrl = FindLayoutControl<wxStaticText>(this, "idUnitsText", "unitsTextCtrl");
    auto* toolButton = FindLayoutControl<wxButton>(this, "idToolButton", "toolButton");
    auto* okButton = FindLayoutControl<wxButton>(this, "wxID_OK", "okButton");
    auto* cancelButton = FindLayoutControl<wxButton>(this, "wxID_CANCEL", "cancelButton");

    toolButton->Bind(wxEVT_BUTTON, &WaterlineDialog::OnSelectTool, this);
    okButton->Bind(wxEVT_BUTTON, &WaterlineDialog::OnOK, this);
    cancelButton->Bind(wxEVT_BUTTON, &WaterlineDialog::OnCancel, this);
}

bool WaterlineDialog::Execute()
{
    SetUnitsLabel(unitsTextCtrl, values.displayMM);
    TransferToControls();
    return ShowModal() == wxID_OK;
}

void WaterlineDialog::TransferToControls()
{
    const bool mm = values.displayMM;
    SetLengthValue(stepdownCtrl, values.stepdown, mm, -1);
    SetLengthValue(feedrateCtrl, values.feedrate, mm, 1);
    SetLengthValue(plungerateCtrl, values.plungerate, mm, 1);
    SetIntValue(rpmCtrl, values.rpm);
    SetDoubleValue(angleCtrl, values.minAngle, 3);
    SetCheckBox(fullRetractsCtrl, values.fullRetractsOnly);
    // Plain text: an ampersand in a tool's name is shown, not a mnemonic.
    if (values.tool) toolTextCtrl->SetLabelText(wxString(values.tool->GetShortName()));
    FitToContent(this, {toolTextCtrl});
}

bool WaterlineDialog::ReadControls(bool validate)
{
    if (validate && !values.tool) {
        ShowErrorBox(NoToolSelectedMessage());
        return false;
    }
    const bool mm = values.displayMM;
    GetLengthValue(stepdownCtrl, values.stepdown, mm);
    GetLengthValue(feedrateCtrl, values.feedrate, mm);
    GetLengthValue(plungerateCtrl, values.plungerate, mm);
    GetIntValue(rpmCtrl, values.rpm);
    GetDoubleValue(angleCtrl, values.minAngle);
    GetCheckBox(fullRetractsCtrl, values.fullRetractsOnly);
    if (!validate) return true;

    const auto problem = CheckWaterlineValues(values);
    if (!problem) return true;
    if (problem->field == WaterlineField::Tool) {
        ShowErrorBox(problem->message);
        return false;
    }
    return ReportFieldError(FieldOf(problem->field), problem->message);
}

void WaterlineDialog::OnSelectTool(wxCommandEvent&)
{
    const std::shared_ptr<CTool> tool = tools_.pickTool(values.tool);
    if (!tool) return;
    ReadControls(false);
    ApplyWaterlineToolChoice(values, tool, tools_.cutValues(tool));
    TransferToControls();
}

void WaterlineDialog::OnOK(wxCommandEvent&)
{
    if (ReadControls(true)) EndModal(wxID_OK);
}

void WaterlineDialog::OnCancel(wxCommandEvent&)
{
    EndModal(wxID_CANCEL);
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
